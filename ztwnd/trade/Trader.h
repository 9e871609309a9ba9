// CTrader: the process-wide trade login state. Login is the entry of the
// trade login (it needs a quote login, runs the trade-account login dialog
// through the opener that dialog installs, and raises ZTM_TRADE_LOGIN on
// success); the dialog calls Init after the trade server accepted the
// account, and the trade system window calls UnInit when it goes. Beside
// that it keeps the account's fund records per currency with their risk
// figures, three lists of server errors shown as message boxes, and the
// trade task queue.
//
// Threading: GetInstance, the Add*ErrInfo calls and the reply callbacks
// (OnTradeRespone, UpdateCfgTrade), any thread: the callbacks only queue
// the reply and raise a dispatcher id. Everything else, and the fund
// records, the UI thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/base/Windows.h"
#include "protocol/base.pb.h"
#include "ztwnd/ZtWndExport.h"
#include "ztwnd/framework/InitDataMap.h"
#include "ztwnd/framework/ZtCmdTarget.h"
#include "ztwnd/framework/store/ReqMgr.h"
#include "ztwnd/trade/AccountMoneyInfo.h"
#include "ztwnd/trade/TradeTaskMgr.h"

class ZTWND_API CTrader : public CZtCmdTarget {
 public:
  using FundPtr = std::shared_ptr<zt_trade::AccountMoneyInfo>;
  using FundVec = std::vector<FundPtr>;                      // in reply order
  using FundMap = std::unordered_map<std::string, FundPtr>;  // by currency id
  // Runs the trade-account login dialog modally and returns how it ended
  // (IDOK after a login, which called Init); the dialog is gone on return.
  using LoginDlgOpener = std::function<INT_PTR()>;

  static CTrader* GetInstance();
  ~CTrader() override;

  // The quote login first (the store prompts a guest), then the dialog;
  // true, with ZTM_TRADE_LOGIN raised, when it ended with IDOK. False
  // without an opener.
  bool Login();
  // Installed by the trade-account login dialog when it is built.
  void SetLoginDlgOpener(LoginDlgOpener opener);

  // After a successful trade login: request ids to all ones, task ids from 0.
  void Init();
  // Drops the fund and risk callbacks, destroys the trading client and
  // empties the task queue.
  void UnInit();
  // The global "Trade" + "isLogin"; false when absent. With `bPrompt` a
  // box tells a user who is not logged in.
  bool IsLogin(bool bPrompt);

  std::shared_ptr<CTradeTaskMgr> GetTradeTaskMgrPtr() const { return m_spTaskMgr; }

  // Ask for the funds (their reply then asks for the risk figures); the
  // request id.
  std::uint64_t ReqFundInfo();
  std::uint64_t ReqRiskQuery();
  std::uint64_t GetFundReqId() const { return m_nFundReqId; }
  std::uint64_t GetRiskReqId() const { return m_nRiskReqId; }

  const FundVec& GetFundDataVec() const { return m_vecFund; }
  const FundMap& GetFundDataMap() const { return m_mapFund; }
  // Replaces the records by copies and raises ZTM_FUND_UPDATED.
  void SetFundData(const FundVec& funds, const FundMap& map);
  // Copies the figures into every record and raises ZTM_RISK_UPDATED.
  void SetRiskData(const zt_trade::RiskInfo& risk);

  // Queue an error for its box and raise 28, 29 or 30.
  void AddTradeSrvErrInfo(ReqItem item);
  void AddCfgSrvErrInfo(ReqItem item);
  void AddQuoteSrvErrInfo(ReqItem item);

  // The reply callback of the fund and risk requests (trading thread).
  void OnTradeRespone(std::shared_ptr<ztproto::BaseMsg> msg);
  // A configuration reply: its error queued for its box (any thread).
  void UpdateCfgTrade(std::shared_ptr<ztproto::BaseMsg> msg);

  // Dispatcher handlers (UI thread).
  bool OutputTradeSvrErr(int id);
  bool OutputCfgSvrErr(int id);
  bool OutputQuoteSvrErr(int id);
  bool OnProceFundData(int id);
  bool OnProceReqRiskQuery(int id);

 private:
  CTrader();
  TradeReplyCallback ReplyCallback();

  std::uint64_t m_nFundReqId = ~std::uint64_t{0};
  std::uint64_t m_nRiskReqId = ~std::uint64_t{0};
  FundVec m_vecFund;
  FundMap m_mapFund;
  // Fund replies under ZTM_TRADE_FUND_DATA, risk replies under ZTM_TRADE_RISK_DATA.
  std::shared_ptr<CInitDataMap> m_spReplies;
  std::shared_ptr<CTradeTaskMgr> m_spTaskMgr;
  std::shared_ptr<CReqMgr> m_spCfgSvrErr;
  std::shared_ptr<CReqMgr> m_spTradeSvrErr;
  std::shared_ptr<CReqMgr> m_spQuoteSvrErr;
  LoginDlgOpener m_loginDlgOpener;

  DECLARE_ZT_MSGMAP()
};
