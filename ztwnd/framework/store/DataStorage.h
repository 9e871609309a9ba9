// CDataStorage: the client's one store of what it knows from the servers:
// the contracts with their static data, trading periods, latest snapshot
// and five-level book, the active contract list, the pushed warning tip,
// and the user's price warnings, watch list and trade settings, which live
// on the configuration server: the store sends every change there and
// rebuilds its copy only from the server's list answers.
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
// public operation, GetInstance first, runs on the UI thread. Handlers run
// inside nested loops too (a message box) and rebuild whole tables: do not
// hold a reference into a table across a modal call.
//
// Sections: the instance and its life; contracts and trading times; push
// subscription; price warnings; watch list; trade settings; the getters;
// replies and their queues.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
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
#include "ztwnd/framework/store/OptionalContract.h"
#include "ztwnd/framework/store/ReqMgr.h"
#include "ztwnd/framework/store/TradeSetting.h"
#include "ztwnd/framework/store/WarningInfo.h"

class ZTWND_API CDataStorage : public CZtCmdTarget {
 public:
  using ContractPtr = std::shared_ptr<ztwnd_data::Contract>;
  using ContractMap = std::unordered_map<std::string, ContractPtr>;  // by instrument id
  using ContractVec = std::vector<ContractPtr>;                      // in arrival order
  using ActiveMap = std::unordered_map<std::string, std::string>;    // instrument id -> itself
  using ActiveVec = std::vector<std::string>;                        // in the server's order
  using ReqIdMap = std::unordered_map<std::string, std::int64_t>;    // instrument id -> request id
  using WarningPtr = std::shared_ptr<ztwnd_data::TWarningInfo>;
  using WarningMap = std::unordered_map<std::string, WarningPtr>;  // by instrument id
  using WarningVec = std::vector<WarningPtr>;                      // in the order the server's rows name them
  using WarningResultPtr = std::shared_ptr<ztwnd_data::TWarningResultInfo>;
  using WarningResultMap = std::unordered_map<std::string, WarningResultPtr>;         // by contract, the first
  using WarningResultVec = std::vector<WarningResultPtr>;                             // every one, the server's order
  using OptionalMap = std::unordered_map<std::string, ztwnd_data::OptionalContract>;  // by contract code
  using OptionalVec = std::vector<ztwnd_data::OptionalContract>;
  // Draws the numbers warning ids are made from: the runtime's rand() unless
  // a test sets another.
  using RandomSource = std::function<unsigned()>;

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
    // The reply to the session's login sent again, under key 0.
    std::shared_ptr<CInitDataMap> spRelogin = std::make_shared<CInitDataMap>();
    // The stored user is a guest: configuration replies and pushes are dropped.
    std::atomic<bool> bTourist{true};
  };

  // ---- The instance and its life ------------------------------------------------
  // Made at the first call (on the UI thread), destroyed at process exit.
  static CDataStorage* GetInstance();
  ~CDataStorage() override;

  // For the stored user, who is not a guest: hears of the session's login
  // sent again, subscribes the pushes, asks for the active contracts, the
  // warnings and the watch list, and raises ZTM_STORAGE_INITED at once.
  // False.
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
  // The random source of warning ids (tests); null restores rand().
  void SetRandomSource(RandomSource random);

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

  // ---- The session's login sent again -----------------------------------------------
  // Handler of ZTM_RELOGIN_QUEUED: an accepted login goes into the account
  // record (new token, ticket and cookie) and raises ZTM_QUOTE_RELOGGED_IN;
  // a refused one keeps its text and raises ZTM_QUOTE_LOGIN_REFUSED. True
  // when a reply was handled.
  bool ProcesRelogin(int id);
  // The server's text of the last refused re-login.
  const std::wstring& GetReloginRefusal() const { return m_strReloginRefusal; }

  // ---- Price warnings -------------------------------------------------------------------
  // The writes offer a guest the login window and send nothing for a guest.
  // They leave the tables alone: a success answer brings the lists again. A
  // warning of a contract the store does not hold is not sent.
  //
  // Adds the contract's warning under a new id; a contract that has one
  // gets a box instead.
  void WarningAdd(const ztwnd_data::TWarningInfo& info);
  // Replaces the contract's stored warning (`info` carries its id) and
  // switches it on.
  void WarningModify(const ztwnd_data::TWarningInfo& info);
  // Sends the stored warning again, switched off when `disable`, else on.
  void WarningDisable(const std::string& instrumentId, const bool& disable);
  void WarningDelete(const std::string& instrumentId);
  // Every stored warning in one request; none: nothing is sent.
  void WarningDeleteAll();
  // Clears the fired warnings on the server.
  void WaringClearHistory();
  // The warning list (207), then the fired warnings (211).
  void ReqWarningDatas();
  void ReqWarningListDatas();
  void ReqWarningResultDatas();
  // Handler of ZTM_WARNING_QUEUED: the result of the last answer handled.
  bool ProceWarningData(int id);

  // ---- Watch list ---------------------------------------------------------------------
  // Every operation but ReqOptionalContracts offers a guest the login window
  // and sends nothing for a guest.
  //
  // Appends the entry to the vector and sends the whole vector; a code
  // already listed gets a box instead.
  void AddOptionalContract(const ztwnd_data::OptionalContract& entry);
  // Sends the entries as the user's list (the server adds or updates them).
  void AddOptionalContracts(const std::vector<ztwnd_data::OptionalContract>& entries);
  // Asks the server to remove the listed entry of that code (no exchange).
  void DeleteOptionalContract(const std::string& contractCode);
  // Asks the server to remove every entry of the vector, also of none.
  void DeleteOptionalContractAll();
  void ReqOptionalContracts();
  // Handler of ZTM_OPTIONAL_QUEUED; raises ZTM_OPTIONAL_UPDATED per answer. False.
  bool ProceOptionalContract(int id);

  // ---- Trade settings -------------------------------------------------------------------
  // Sends the switches; the store's record changes only when the server's
  // settings come back (the set's answer asks for them).
  void SetTradeSeting(const ztwnd_data::TradeSettingData& setting);
  void ReqTradeSetting();
  // Handler of ZTM_TRADE_SETTING_QUEUED: the server's switches go into the
  // store and into "DealInfo" of "config.json". False.
  bool ProceTradeSettingData(int id);

  // ---- Getters (UI thread; no lock) -----------------------------------------------------
  const ContractMap& GetContractsMap() const { return m_mapContracts; }
  const ContractVec& GetContractsVec() const { return m_vecContracts; }
  const ActiveMap& GetActiveContractsMap() const { return m_mapActiveContracts; }
  const ActiveVec& GetActiveContractsVec() const { return m_vecActiveContracts; }
  const WarningMap& GetWarnInfosMap() const { return m_mapWarnInfos; }
  const WarningVec& GetWarnInfosVec() const { return m_vecWarnInfos; }
  const WarningResultMap& GetWarnResultInfosMap() const { return m_mapWarnResultInfos; }
  const WarningResultVec& GetWarnResultInfosVec() const { return m_vecWarnResultInfos; }
  // The JSON text of the last pushed warning tip.
  std::string GetCurrWarningTipJson() const { return m_strCurrWarningTip; }
  // The tip as one line, "Ag(T+D) 日涨幅达2.5%"; empty when it is not JSON.
  static std::wstring FormatJsonWarningTipInfo(const std::string& tipJson);
  const OptionalMap& GetOptionalContractMap() const { return m_mapOptional; }
  // The server's list in its order, then the entries added since.
  const OptionalVec& GetOptionalContractVec() const { return m_vecOptional; }
  const ztwnd_data::TradeSettingData& GetTradeSetting() const { return m_tradeSetting; }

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
  // Queues the re-login reply for the UI thread.
  QuoteReplyCallback CreateReloginCallBack();
  TradeReplyCallback CreateCfgTradeCallBack();
  static void UpdateQuote(int reqId, google::protobuf::Message* msg, const std::shared_ptr<DataQueue>& queue);
  static void UpdateCfgTrade(const std::shared_ptr<ztproto::BaseMsg>& msg, const std::shared_ptr<DataQueue>& queue);

  // The local wall-clock time in milliseconds since 1970, counted as if it
  // were UTC, as decimal text.
  std::string GetCurrTime();
  // Reads the stored user; refreshes the guest flag.
  TUserInfo ReadUser();
  std::chrono::system_clock::time_point Now() const;
  // What a configuration answer whose own head refuses is reported as.
  enum class Refusal {
    kReport,          // always
    kReportWithText,  // only when the head carries a text
    kQuiet,           // never
  };
  // Whether the answer's head (null when it has none) says SUCCESS. An
  // answer without head or code is a failure, always reported: read as
  // proto2 reads it, it would say SUCCESS and wipe what the store keeps.
  // A reported refusal is put on the configuration errors with code -1 and
  // raises ZTM_CFG_SVR_ERR.
  bool AcceptCfgAnswer(const ztproto::BaseMsg& reply, const ztproto::RspConfigHead* head, Refusal refusal);
  // Parses the answer's body as far as it reads (fields left out keep their
  // wire defaults), then AcceptCfgAnswer.
  template <typename Rsp>
  bool ParseCfgAnswer(const ztproto::BaseMsg& reply, Rsp& rsp, Refusal refusal) {
    rsp.ParsePartialFromString(reply.body().msgdata());
    return AcceptCfgAnswer(reply, rsp.has_head() ? &rsp.head() : nullptr, refusal);
  }
  // A line at priority 6 under "ztwnd".
  static void LogInfo(const std::string& line);

  // The contract of the id, made and listed when new.
  ztwnd_data::Contract& FindOrAddContract(const std::string& instrumentId);
  void FoldStaticCodes(const ztproto::Response& rsp, bool& seen);
  void FoldDyna(const ztproto::Response& rsp, bool& seen);
  void FoldMmp(const ztproto::Response& rsp, bool& seen);
  bool ProcesActiveContracts(const std::shared_ptr<ztproto::BaseMsg>& reply);
  // Subscribes one service of the instrument id into the map, once.
  void Subscribe(ztproto::ServiceType service, const std::string& instrumentId, ReqIdMap& subscriptions);

  // ---- Price warnings (private) ---------------------------------------------------
  using WarningRow = ztproto::TradeReqGoldPriceWarningSet_ReqGoldPriceWarningSet;
  // The fields every row of the warning shares; empty when the store does
  // not hold its contract.
  WarningRow ConvertBaseData(const ztwnd_data::TWarningInfo& info);
  // Appends the six condition rows, "1" to "6", made from `common`.
  void ConvertBaseDataVector(std::vector<WarningRow>& rows, const WarningRow& common,
                             const ztwnd_data::TWarningInfo& info, bool disable);
  // Sends the warning's six rows under the action.
  void SendWarning(const ztwnd_data::TWarningInfo& info, ztproto::GoldPriceWarningSetEnum action, bool disable);
  // Sixteen characters: the current-time text with random letters and
  // digits put in before its last character.
  std::string GenerateId();
  // Cuts the instrument id before its last point (none: kept whole).
  static void DeleteMarketCode(std::string& instrumentId);
  // A change answered: on success the lists are asked for again.
  template <typename Rsp>
  bool WarningsChanged(const ztproto::BaseMsg& reply);
  bool ProcesWarningSet(const std::shared_ptr<ztproto::BaseMsg>& reply);
  bool ProcesGetWarningInfo(const std::shared_ptr<ztproto::BaseMsg>& reply);
  bool ProcesWarningDelete(const std::shared_ptr<ztproto::BaseMsg>& reply);
  bool ProcesWarningResultInfo(const std::shared_ptr<ztproto::BaseMsg>& reply);
  bool ProcesWarningDeleteAll(const std::shared_ptr<ztproto::BaseMsg>& reply);

  std::shared_ptr<DataQueue> m_spDataQueue;
  ContractMap m_mapContracts;
  ContractVec m_vecContracts;
  WarningMap m_mapWarnInfos;
  WarningVec m_vecWarnInfos;
  WarningResultMap m_mapWarnResultInfos;
  WarningResultVec m_vecWarnResultInfos;
  ActiveMap m_mapActiveContracts;
  ActiveVec m_vecActiveContracts;
  std::string m_strCurrWarningTip;
  std::wstring m_strReloginRefusal;
  OptionalMap m_mapOptional;
  OptionalVec m_vecOptional;
  ztwnd_data::TradeSettingData m_tradeSetting;
  ReqIdMap m_mapDynaReq;
  ReqIdMap m_mapMmpReq;
  std::vector<std::int64_t> m_vecStaticReq;
  std::set<std::string> m_setStaticMarkets;  // the markets m_vecStaticReq subscribes
  std::int64_t m_nActiveReqId = -1;
  std::int64_t m_nWarningReqId = -1;
  std::int64_t m_nPushReqId = -1;
  std::int64_t m_nOptionalReqId = -1;
  zt_trade_cfg::Clock m_clock;
  RandomSource m_random;

  DECLARE_ZT_MSGMAP()
};
