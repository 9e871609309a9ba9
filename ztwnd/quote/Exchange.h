// CExchange: the model behind one load of the quote list: the rows of one
// market or of the watch list, a calculator per contract, the quote
// subscriptions of every row and the replies waiting to be applied. Only
// the newest unapplied reply of each request is kept, so a burst of pushes
// costs one application per row at the next Update.
//
// Threading: StoreReply runs on data-centre threads (or inside ReqQuote on
// the caller's thread) and touches only the reply store, under its lock;
// everything else runs on the UI thread. Requests hold a weak reference to
// the store, so a reply that comes after the table is gone is dropped.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "protocol/base.pb.h"
#include "protocol/service.pb.h"
#include "ztdatacenter/lock/ZTLock.h"
#include "ztwnd/ZtWndExport.h"
#include "ztwnd/infolayout/LuaCalculator.h"

class CDataCenter;

namespace google::protobuf {
class Message;
}

class ZTWND_API CExchange {
 public:
  using RowPtr = std::shared_ptr<lua_calculator>;

  // The replies that arrived since the last Update, by request id.
  struct ReplyStore {
    CZTCriticalSection lock;
    std::map<int, std::shared_ptr<ztproto::BaseMsg>> replies;
  };

  explicit CExchange(std::string marketId);
  // Cancels every subscription of the table.
  virtual ~CExchange();
  CExchange(const CExchange&) = delete;
  CExchange& operator=(const CExchange&) = delete;

  // Which quotes AddContract subscribes for each new row (all on at first).
  void SetReqSwitches(bool dyna, bool mmp, bool tick);

  // Adds a row and subscribes its quotes; an id already present is ignored.
  void AddContract(const std::string& id);
  // Drops every row whose id is not among `ids` (a contract the exchange no
  // longer lists) and ends its subscriptions; the exchange's static codes
  // stay subscribed.
  void RetainContracts(const std::vector<std::string>& ids);
  // Applies the stored replies to the rows.
  void Update();
  // The display positions of the rows whose values changed since the last
  // call; false when rows were added or reordered meanwhile (any row may
  // have moved: the caller takes them all).
  bool TakeChangedRows(std::vector<int>& positions);
  // Sorts the rows by a variable: mode -1 puts the greater number first
  // (the smaller text first), any other mode the reverse; "Index" with mode
  // 0 restores the order of adding.
  void Sort(const std::string& field, int mode);

  // The contract id of the row at that display position; empty outside.
  std::string GetObj(int position) const;
  int GetRowCount() const { return static_cast<int>(m_vecRows.size()); }
  RowPtr GetRow(int position) const;
  const std::string& GetMarketId() const { return m_strMarketId; }

  void ReqExchangeStatic(const std::string& exchange);
  void ReqContractQuotes(const std::string& id);
  int SendQuoteRequest(const std::string& obj, ztproto::ServiceType service);

  // The callback of every request: keeps a copy of the envelope as the
  // newest unapplied reply of the request.
  static void StoreReply(const std::weak_ptr<ReplyStore>& store, int reqId, google::protobuf::Message* msg);

 private:
  friend class CExchangeProbe;  // tests

  struct RowRequests {
    int dyna = -1;
    int mmp = -1;
    int tick = -1;
  };

  void ApplyResponse(const ztproto::Response& rsp);
  void CancelRow(const RowRequests& req);
  lua_calculator* FindRow(const std::string& id) const;
  // The row, noted as changed; null when there is none.
  lua_calculator* ChangeRow(const std::string& id);

  CDataCenter* m_pDataCenter;
  std::map<std::string, RowPtr> m_mapRows;
  std::vector<RowPtr> m_vecRows;
  int m_nNextIndex = 0;
  std::string m_strMarketId;
  std::map<std::string, int> m_mapStaticReq;
  std::map<std::string, int> m_mapExchangeRows;
  std::map<std::string, RowRequests> m_mapRowReq;
  std::shared_ptr<ReplyStore> m_spReplies;
  std::unordered_set<const lua_calculator*> m_setChanged;
  bool m_bReordered = true;
  bool m_bReqDyna = true;
  bool m_bReqMmp = true;
  bool m_bReqTick = true;
};
