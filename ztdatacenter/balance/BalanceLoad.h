// CBalanceLoad: the process-wide client of the balance-load server, which
// names the quote, trade and trade-configuration servers to use. It keeps
// their addresses (host:port) in the global store under IpAddrTcp,
// IpAddrTrade and IpAddrConfig: the configured ones from construction on,
// replaced by those of an answer to one of its own requests, item by item,
// when they are well-formed. A failed link is reconnected by a thread of
// its own, with a pause between attempts (the quote side's reconnection
// pause, TQuoteTimings::reconnectPauseMs).
//
// Threading: getInstance and DestroyBalanceLoad follow the rule of
// zt::SingletonHolder (ztbase/util/SingletonHolder.h): any thread; a status
// callback that calls getInstance while DestroyBalanceLoad runs gets the
// instance being destroyed and does not wait. ReqBalanceServerAddr and
// closeReq may be called from any thread. The status callback runs on the
// link's receive thread with no lock held, after the addresses were stored;
// it must not call closeReq for its own id.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "platform/base/Event.h"
#include "protocol/loadbalance.pb.h"
#include "ztdatacenter/ZtDataCenterExport.h"
#include "ztdatacenter/balance/BalanceTcpLink.h"
#include "ztdatacenter/quote/DataCenter.h"
#include "ztdatacenter/quote/ReplyRegistry.h"
#include "ztdatacenter/quote/WorkerThread.h"

// The global-store keys of the three addresses.
ZTDATACENTER_API std::string MakeIpAddrTcpKey();
ZTDATACENTER_API std::string MakeIpAddrTradeKey();
ZTDATACENTER_API std::string MakeIpAddrConfigKey();

// Whether the text is an address the links can use: a host of letters,
// digits, '.', '-' or '_' (at most 89 characters), one ':' and a decimal
// port from 1 to 65535.
ZTDATACENTER_API bool IsServerAddress(const std::string& text);

class ZTDATACENTER_API CBalanceLoad final : public CDataUpdate {
 public:
  // The instance, built on first use: that connects to the balance-load
  // server (for at most the connect bound) and stores the configured addresses.
  static CBalanceLoad* getInstance();
  // Destroys the instance, if any; a later getInstance builds a new one.
  static void DestroyBalanceLoad();

  ~CBalanceLoad();
  CBalanceLoad(const CBalanceLoad&) = delete;
  CBalanceLoad& operator=(const CBalanceLoad&) = delete;

  // Sends the request under a new id, registered first; returns the id. The
  // callback gets 0 after each answer to that id was stored. A request the
  // link cannot write is lost (the failure starts a reconnection) and its
  // callback forgotten.
  int ReqBalanceServerAddr(ztproto::LbReq req, StatusCallback callback);
  // The body length written, or -1.
  int sendMsgToServer(const std::shared_ptr<ztproto::BaseMsg>& msg);
  // The link's listener.
  void Update(std::int32_t status, std::shared_ptr<ztproto::BaseMsg> msg) override;
  // Closes the link and connects it again, pausing between failed
  // attempts, until one succeeds or the instance stops.
  void ReConnectService();
  static unsigned ReConnectThreadProc(CBalanceLoad* balance);
  // Forgets the callback of the id, waiting while it runs on another thread.
  void closeReq(int reqId);

 private:
  CBalanceLoad();

  bool Stopping();
  // Stores an answered address under the key when it is well-formed.
  void StoreAddress(const char* key, const std::string& value, std::string& kept);

  std::atomic<std::int32_t> m_nReqID{0};
  CEvent m_hReconnectEvent{FALSE, TRUE};
  zt_quote::CWorkerThread m_hThread;
  std::mutex m_addressLock;  // the three kept addresses
  std::string m_strQuoteAddr;
  std::string m_strTradeAddr;
  std::string m_strConfigAddr;
  CReplyRegistry<StatusCallback> m_registry;
  std::unique_ptr<CBalanceTcpLink> m_pLink;
  CEvent m_hStopEvent{FALSE, TRUE};
};
