/*
 * Keeps the addresses of the quote, trade and configuration servers, first from the configuration
 * and later from a balance server's answers. A request is registered under its number and sent
 * over the link; Update receives the answer, matches it by that number, stores the usable
 * addresses in ZtGlobal and calls the requester back. A connection failure also arrives in Update,
 * which only wakes a separate thread that reconnects until it succeeds or the instance stops. The
 * addresses are guarded by m_addressLock, and the thread must have ended before the link is
 * destroyed.
 */
#include "ztdatacenter/balance/BalanceLoad.h"

#include <pthread.h>

#include "protocol/msgid.pb.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/global/GlobalKeys.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztbase/log/Log.h"
#include "ztbase/text/StrFormat.h"
#include "ztbase/util/SingletonHolder.h"
#include "ztdatacenter/quote/QuoteTimings.h"

namespace {

constexpr const char* kLogCategory = "ztwnd";
// Exactly 15 characters, the most Linux accepts for a thread name; with a longer one the naming
// call fails.
constexpr const char* kReconnectThreadName = "zt-lb-reconnect";

std::atomic<CBalanceLoad*> g_published{nullptr};

}  // namespace

std::string MakeIpAddrTcpKey() { return zt::gkey::IpAddrTcp; }
std::string MakeIpAddrTradeKey() { return zt::gkey::IpAddrTrade; }
std::string MakeIpAddrConfigKey() { return zt::gkey::IpAddrConfig; }

// Accepts "host:port" with a host of 1 to 89 letters, digits, dots, hyphens or underscores and a
// port from 1 to 65535. The split is at the first colon, so in "a:1:2" the port reads "1:2" and is
// refused.
bool IsServerAddress(const std::string& text) {
  const size_t colon = text.find(':');
  if (colon == std::string::npos || colon == 0 || colon > 89) {
    return false;
  }
  for (size_t i = 0; i < colon; ++i) {
    const char c = text[i];
    const bool ok =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
    if (!ok) return false;
  }
  const std::string port = text.substr(colon + 1);
  // Five digits at most keep the value at 99999 or below, so the sum cannot overflow an int before
  // the range check. "65536" fails there, while "00080" passes as 80.
  if (port.empty() || port.size() > 5) {
    return false;
  }
  int value = 0;
  for (char c : port) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return value >= 1 && value <= 65535;
}

namespace {
// Initialised at compile time, so it can be used from other static initialisers whatever their
// order.
constinit zt::SingletonHolder<CBalanceLoad> g_instance{g_published};
}  // namespace

CBalanceLoad* CBalanceLoad::getInstance() {
  return g_instance.Get([] { return new (std::nothrow) CBalanceLoad(); });
}

// Deleted outside the holder's lock: the link's receive thread, which the
// destructor joins, may be in a status callback that calls getInstance.
void CBalanceLoad::DestroyBalanceLoad() { g_instance.Destroy(); }

CBalanceLoad::CBalanceLoad() {
  zt_log::CLog& log = zt_log::CLog::GetInstance();
  // The thread starts before the link exists. It touches the link only once the reconnect event is
  // set, which Update does when the link reports a failure.
  if (m_hThread.Start([this] { ReConnectThreadProc(this); })) {
    log.OutputA(PRI_INFO, kLogCategory,
                "m_hThread = CreateThread(NULL, 0, ReConnectThreadProc, this, 0, NULL); m_hThread = %d\n",
                m_hThread.Handle());
  }

  // A failed connection is reported to Update, which starts the reconnection.
  m_pLink = std::make_unique<CBalanceTcpLink>(
      [this](std::int32_t status, std::shared_ptr<ztproto::BaseMsg> msg) { Update(status, std::move(msg)); });
  m_pLink->Connect();

  // Until an answer comes, the configured addresses hold; written whole,
  // however long the host.
  ZtCfg cfg;
  // The link is already connected, so its receive thread may be in Update and reach for the same
  // addresses.
  std::lock_guard<std::mutex> lock(m_addressLock);
  m_strQuoteAddr = zt::StringPrintf("%s:%d", cfg.GetTcpIP().c_str(), cfg.GetTcpPort());
  m_strTradeAddr = zt::StringPrintf("%s:%d", cfg.GetTradeIP().c_str(), cfg.GetTradePort());
  m_strConfigAddr = zt::StringPrintf("%s:%d", cfg.GetTradeCfgIP().c_str(), cfg.GetTradeCfgPort());
  ZtGlobal* global = ZtGlobal::GetInstance();
  global->Set(MakeIpAddrTcpKey(), m_strQuoteAddr, true);
  global->Set(MakeIpAddrTradeKey(), m_strTradeAddr, true);
  global->Set(MakeIpAddrConfigKey(), m_strConfigAddr, true);
}

CBalanceLoad::~CBalanceLoad() {
  // Set before the reconnect event, so that the woken thread finds the stop and does not begin
  // another reconnection. The two events cover both places where it can sleep: the wait for work
  // and the pause between attempts.
  m_hStopEvent.SetEvent();
  m_hReconnectEvent.SetEvent();
  if (m_hThread.Joinable()) {
    const int handle = m_hThread.Handle();
    // Has to come before the link is released, because ReConnectService uses the link without
    // asking whether it is there.
    m_hThread.Join();
    zt_log::CLog::GetInstance().OutputA(PRI_INFO, kLogCategory,
                                        "WaitForSingleObject(m_hThread, INFINITE); m_hThread = %d\n", handle);
  }
  // Closes the link and joins its receive thread.
  m_pLink.reset();
}

bool CBalanceLoad::Stopping() { return m_hStopEvent.Wait(0) == WAIT_OBJECT_0; }

int CBalanceLoad::ReqBalanceServerAddr(ztproto::LbReq req, StatusCallback callback) {
  const std::int32_t id = ++m_nReqID;
  auto msg = std::make_shared<ztproto::BaseMsg>();
  // Widened with its sign, and Update takes the low 32 bits back: -1 travels as 0xFFFFFFFFFFFFFFFF
  // and is read as -1 again.
  msg->mutable_head()->set_reqid(static_cast<std::uint64_t>(static_cast<std::int64_t>(id)));
  msg->mutable_head()->set_msgid(ztproto::Msg_LbReq);
  req.SerializeToString(msg->mutable_body()->mutable_msgdata());
  // Registered before it is sent, so that an answer at once finds it.
  m_registry.Add(id, callback);
  if (sendMsgToServer(msg) == -1) {
    // Never sent, so never answered.
    m_registry.Remove(id);
  }
  // The number is returned even when sending failed; the callback is then not called.
  return id;
}

int CBalanceLoad::sendMsgToServer(const std::shared_ptr<ztproto::BaseMsg>& msg) {
  std::string bytes;
  if (!m_pLink || !msg->SerializeToString(&bytes)) {
    return -1;
  }
  return m_pLink->SendData(bytes.data(), static_cast<std::int32_t>(bytes.size()));
}

void CBalanceLoad::Update(std::int32_t status, std::shared_ptr<ztproto::BaseMsg> msg) {
  if (status != 0) {
    if (!Stopping()) {
      // Only wakes the thread. This runs in the link's callback, and the reconnection closes that
      // very link.
      m_hReconnectEvent.SetEvent();
    }
    return;
  }
  if (!msg || msg->head().msgid() != ztproto::Msg_LbRsp) {
    return;
  }
  const auto id = static_cast<std::int32_t>(static_cast<std::uint32_t>(msg->head().reqid()));
  ztproto::LbRsp rsp;
  if (!rsp.ParseFromString(msg->body().msgdata())) {
    zt_log::CLog::GetInstance().OutputA(PRI_WARN, kLogCategory, "balance: the answer to request %d does not parse\n",
                                        id);
    return;
  }
  // Only an answer to a request of ours may move the servers.
  const bool ours = m_registry.Use(id, [&](const StatusCallback& callback) {
    // By position, whatever their Type; an item that is not there changes nothing.
    {
      // Held for the addresses alone and released before the callback, which may therefore take
      // its time or ask for them.
      std::lock_guard<std::mutex> lock(m_addressLock);
      if (rsp.items_size() > 0) StoreAddress(zt::gkey::IpAddrTcp, rsp.items(0).lbvalue(), m_strQuoteAddr);
      if (rsp.items_size() > 1) StoreAddress(zt::gkey::IpAddrTrade, rsp.items(1).lbvalue(), m_strTradeAddr);
      if (rsp.items_size() > 2) StoreAddress(zt::gkey::IpAddrConfig, rsp.items(2).lbvalue(), m_strConfigAddr);
    }
    if (callback) callback(0);
  });
  if (!ours) {
    zt_log::CLog::GetInstance().OutputA(PRI_WARN, kLogCategory,
                                        "balance: dropped an answer to request %d, not asked for\n", id);
  }
}

// The caller holds m_addressLock. An unusable value leaves both the member and the global entry as
// they were, so the two stay equal.
void CBalanceLoad::StoreAddress(const char* key, const std::string& value, std::string& kept) {
  if (!IsServerAddress(value)) {
    zt_log::CLog::GetInstance().OutputA(
        PRI_WARN, kLogCategory, "balance: %s keeps %s; the answer's address is no host:port\n", key, kept.c_str());
    return;
  }
  kept = value;
  ZtGlobal::GetInstance()->Set(key, value, true);
}

// An answer that arrives after this finds no request, moves no address and is logged as not asked
// for.
void CBalanceLoad::closeReq(int reqId) { m_registry.Remove(reqId); }

unsigned CBalanceLoad::ReConnectThreadProc(CBalanceLoad* balance) {
  pthread_setname_np(pthread_self(), kReconnectThreadName);
  while (!balance->Stopping()) {
    balance->m_hReconnectEvent.Wait();
    // The destructor sets the reconnect event too, so waking up does not yet mean that there is a
    // connection to restore.
    if (balance->Stopping()) {
      break;
    }
    balance->ReConnectService();
    // Drops the failures the attempts reported meanwhile.
    balance->m_hReconnectEvent.ResetEvent();
  }
  return 0;
}

void CBalanceLoad::ReConnectService() {
  m_pLink->Close();
  // Tries without a limit, pausing after each failure; a stop during the pause ends the method
  // with the link still unconnected.
  while (m_pLink->Connect() != 0) {
    // The pause ends early when the instance stops.
    if (Stopping() || m_hStopEvent.Wait(static_cast<DWORD>(GetQuoteTimings().reconnectPauseMs)) == WAIT_OBJECT_0) {
      return;
    }
  }
}
