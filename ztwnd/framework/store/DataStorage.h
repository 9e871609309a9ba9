// CDataStorage: the client's one store of what it knows from the servers:
// the contracts with their static data, trading periods, latest snapshot
// and five-level book, the active contract list, the pushed warning tip.
// The windows read it through the getters and ask it for data; the client
// program drives its life: ReqStatic after every quote login (the login
// window), Init for a user who is not a guest, UnInit and Init again on a
// new login, Exit at shutdown before the data centre goes.
//
// Threading: the store's data lives on the UI thread. Reply callbacks run
// on the data centre's and the configuration client's threads and touch
// only the store's DataQueue (each queue and error list under its own
// lock), the guest flag in it and the dispatcher; the store's handlers,
// which its ZT_MSGMAP binds to the ids the callbacks raise, fold the queued
// replies in on the UI thread and raise the ids windows listen to
// (ZTM_DYNA_UPDATED, ZTM_MMP_UPDATED, ZTM_CONTRACTS_LOADED, ...). Every
// public operation, GetInstance first, runs on the UI thread.
//
// Sections: the instance and its life; contracts and trading times; push
// subscription; price warnings; the getters; replies and their queues.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "protocol/base.pb.h"
#include "ztbase/config/Accounts.h"
#include "ztdatacenter/quote/DataCenter.h"
#include "ztdatacenter/tradecfg/TradeCfgApi.h"
#include "ztwnd/ZtWndExport.h"
#include "ztwnd/framework/InitDataMap.h"
#include "ztwnd/framework/ZtCmdTarget.h"
#include "ztwnd/framework/store/Contract.h"
#include "ztwnd/framework/store/ReqMgr.h"

class ZTWND_API CDataStorage : public CZtCmdTarget {
 public:
  using ContractPtr = std::shared_ptr<ztwnd_data::Contract>;
  using ContractMap = std::unordered_map<std::string, ContractPtr>;  // by instrument id
  using ContractVec = std::vector<ContractPtr>;                       // in arrival order
  using ActiveMap = std::unordered_map<std::string, std::string>;     // instrument id -> itself
  using ActiveVec = std::vector<std::string>;                         // in the server's order
  using ReqIdMap = std::unordered_map<std::string, std::int64_t>;     // instrument id -> request id

  // The queues between the reply callbacks and the UI thread, and the guest
  // flag the callbacks read. The store holds the only strong reference; a
  // callback locks its weak one for one call, so a reply that comes after
  // the store is gone is dropped.
  struct DataQueue {
    std::shared_ptr<CReqMgr> spQuoteSvrErr = std::make_shared<CReqMgr>();
    std::shared_ptr<CReqMgr> spCfgSvrErr = std::make_shared<CReqMgr>();
    // Keyed by the dispatcher id that announces them (19 to 22).
    std::shared_ptr<CInitDataMap> spCfgData = std::make_shared<CInitDataMap>();
    // Static codes, snapshots and books, keyed by quote request id.
    std::shared_ptr<CInitDataMap> spQuoteData = std::make_shared<CInitDataMap>();
    // Pushed messages, keyed by the request id they came under.
    std::shared_ptr<CInitDataMap> spPushData = std::make_shared<CInitDataMap>();
    // The stored user is a guest: configuration replies and pushes are dropped.
    std::atomic<bool> bTourist{true};
  };

  // ---- The instance and its life ------------------------------------------------
  // Made at the first call (on the UI thread), destroyed at process exit.
  static CDataStorage* GetInstance();
  ~CDataStorage() override;

  // For the stored user, who is not a guest: subscribes the pushes, asks for
  // the active contracts, the warnings and the watch list, and raises
  // ZTM_STORAGE_INITED at once. False.
  bool Init();
  // Ends the pushes, forgets the configuration client and every per-user
  // table and error, and raises ZTM_STORAGE_UNINITED; contracts, their
  // subscriptions and the static-code requests stay. False.
  bool UnInit();
  // Cancels the static-code, snapshot and book subscriptions and drops the
  // contracts.
  void Exit();
  // True for a logged-in user. For a guest false, unless `bPrompt`: then a
  // box offers the login window, and true when the user logged in there.
  bool IsLogin(bool bPrompt);

  // The clock of IsTradeTime and GetCurrTime (tests); null restores the
  // system clock.
  void SetClock(zt_trade_cfg::Clock clock);

  // ---- Contracts and trading times ------------------------------------------------
  // Subscribes the static code table of every shown market that needs one,
  // each market once.
  void ReqStatic();
  void ReqActiveContracts();
  // Subscribe the snapshot (book) of the instrument id, once per id.
  void ReqDyna(const std::string& instrumentId);
  void ReqMmp(const std::string& instrumentId);
  // Whether the contract trades at the store's clock plus 25 minutes.
  bool IsTradeTime(const std::string& instrumentId);
  // The time `time` (hour * 100 + minute, negative on the day before) of the
  // trading day "YYYYMMDD" in seconds since 1970; 2400 ends the day. A day
  // that cannot be converted counts as -1 before the day's shift.
  static std::int64_t GetTimeFromTimeInt(std::int64_t time, const std::string& tradingDay);

  // Handlers of ZTM_STATIC_QUEUED and ZTM_ACTIVE_QUEUED.
  bool ProceMsgResponseQueue(int id);
  bool ProceActiveData(int id);

  // ---- Push subscription ------------------------------------------------------------
  void ReqPushData();
  void QuitPushData();
  // Handler of ZTM_PUSH_QUEUED: true when a tip was stored.
  bool ProcesPushData(int id);

  // ---- Price warnings -------------------------------------------------------------------
  // The warning list (207), then the fired warnings (211).
  void ReqWarningDatas();
  void ReqWarningListDatas();
  void ReqWarningResultDatas();

  // ---- Getters (UI thread; no lock) -----------------------------------------------------
  const ContractMap& GetContractsMap() const { return m_mapContracts; }
  const ContractVec& GetContractsVec() const { return m_vecContracts; }
  const ActiveMap& GetActiveContractsMap() const { return m_mapActiveContracts; }
  const ActiveVec& GetActiveContractsVec() const { return m_vecActiveContracts; }
  // The JSON text of the last pushed warning tip.
  const std::string& GetCurrWarningTipJson() const { return m_strCurrWarningTip; }

  // Handlers of ZTM_QUOTE_SVR_ERR and ZTM_CFG_SVR_ERR: one box per error.
  bool OutputQuoteSvrErr(int id);
  bool OutputCfgSvrErr(int id);

 private:
  friend class CDataStorageProbe;  // tests

  CDataStorage();

  // ---- Replies and their queues ------------------------------------------------------
  // Each request gets a fresh callable holding a weak reference to the
  // queues. The quote callable runs on a data-centre thread (or on the UI
  // thread when the centre answers from its cache), the configuration
  // callable on the configuration client's thread.
  QuoteReplyCallback CreateQuoteCallBack();
  TradeReplyCallback CreateCfgTradeCallBack();
  static void UpdateQuote(int reqId, google::protobuf::Message* msg, const std::shared_ptr<DataQueue>& queue);
  static void UpdateCfgTrade(const std::shared_ptr<ztproto::BaseMsg>& msg, const std::shared_ptr<DataQueue>& queue);

  // The local wall-clock time in milliseconds since 1970, counted as if it
  // were UTC, as decimal text.
  std::string GetCurrTime();
  // Reads the stored user; refreshes the guest flag.
  TUserInfo ReadUser();
  std::chrono::system_clock::time_point Now() const;
  // Records a refusal in a configuration answer's own head and raises
  // ZTM_CFG_SVR_ERR.
  void PutCfgRefusal(const ztproto::BaseMsg& reply, const std::string& text);

  // The contract of the id, made and listed when new.
  ztwnd_data::Contract& FindOrAddContract(const std::string& instrumentId);
  void FoldStaticCodes(const ztproto::Response& rsp, bool& seen);
  void FoldDyna(const ztproto::Response& rsp, bool& seen);
  void FoldMmp(const ztproto::Response& rsp, bool& seen);
  bool ProcesActiveContracts(const ztproto::BaseMsg& reply);
  // Subscribes one service of the instrument id into the map, once.
  void Subscribe(ztproto::ServiceType service, const std::string& instrumentId, ReqIdMap& subscriptions);

  std::shared_ptr<DataQueue> m_spDataQueue;
  ContractMap m_mapContracts;
  ContractVec m_vecContracts;
  ActiveMap m_mapActiveContracts;
  ActiveVec m_vecActiveContracts;
  std::string m_strCurrWarningTip;
  ReqIdMap m_mapDynaReq;
  ReqIdMap m_mapMmpReq;
  std::vector<std::int64_t> m_vecStaticReq;
  std::set<std::string> m_setStaticMarkets;  // the markets m_vecStaticReq subscribes
  std::int64_t m_nActiveReqId = -1;
  std::int64_t m_nWarningReqId = -1;
  std::int64_t m_nPushReqId = -1;
  std::int64_t m_nOptionalReqId = -1;
  zt_trade_cfg::Clock m_clock;

  DECLARE_ZT_MSGMAP()
};
