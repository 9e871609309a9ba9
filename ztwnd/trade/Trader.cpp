/*
 * Runs the trade login and keeps the account's fund records up to date from server replies. A
 * reply reaches OnTradeRespone, is parked in m_spReplies under a dispatcher id, and is parsed
 * later by the handler of that id. ReqFundInfo starts a chain: OnProceFundData rebuilds the
 * records and asks for the risk figures, then OnProceReqRiskQuery writes those into the same
 * records and raises ZTM_FUND_UPDATED. Server errors travel in a similar way through three lists,
 * each with its own id and box prefix.
 */
#include "ztwnd/trade/Trader.h"

#include <utility>

#include "ZTControls/msgbox/ZTMessageBox.h"
#include "protocol/msgid.pb.h"
#include "protocol/trade.pb.h"
#include "ztbase/global/GlobalKeys.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztbase/log/Log.h"
#include "ztbase/text/Encoding.h"
#include "ztdatacenter/trade/TradeApi.h"
#include "ztwnd/ZtWndModule.h"
#include "ztwnd/framework/DispatchIds.h"
#include "ztwnd/framework/MsgDipatch.h"
#include "ztwnd/framework/store/DataStorage.h"
#include "ztwnd/trade/TradeSysHandle.h"

namespace {

constexpr char kLogCategory[] = "TRADER";
// Means that no request has been made since the login; the header starts both request ids with the
// same all-ones value.
constexpr std::uint64_t kNoRequest = ~std::uint64_t{0};
// The trade system window tells of a login elsewhere itself.
constexpr std::int64_t kErrUserNotLogin = 7000;

void LogInfo(const char* utf8) {
  zt_log::CLog::GetInstance().OutputA(PRI_INFO, kLogCategory, "%s", zt::Utf8ToGbk(utf8).c_str());
}

// Over the trade window while one is open.
int ShowBox(const std::wstring& text) { return CZTMessageBox(pTradeSysWnd.load(), text.c_str(), L"提示", MB_OK); }

// One box per queued error, prefix and text; the list is empty afterwards.
void ShowErrors(CReqMgr& list, const wchar_t* prefix, bool skipNotLogin) {
  for (const ReqItem& item : list.TakeAll()) {
    // A skipped error has already been taken off the list, so it does not come back with the next
    // box.
    if (skipNotLogin && item.nErrorCode == kErrUserNotLogin) continue;
    ShowBox(prefix + zt::Utf8ToWide(item.strErrorMsg));
  }
}

// The body of a reply as `Reply`; false when it has no head to read.
template <class Reply>
bool ParseReply(const ztproto::BaseMsg& msg, Reply& reply) {
  // Partial parsing accepts a message whose required fields are unset, so the separate has_head
  // test is what rejects a reply without a head.
  return msg.has_body() && reply.ParsePartialFromString(msg.body().msgdata()) && reply.has_head();
}

}  // namespace

BEGIN_ZT_MSGMAP(CTrader, CZtCmdTarget)
  ON_ZT_MSG(ZTM_TRADE_SVR_ERR, &CTrader::OutputTradeSvrErr)
  ON_ZT_MSG(ZTM_TRADE_CFG_SVR_ERR, &CTrader::OutputCfgSvrErr)
  ON_ZT_MSG(ZTM_TRADE_QUOTE_SVR_ERR, &CTrader::OutputQuoteSvrErr)
  ON_ZT_MSG(ZTM_TRADE_FUND_DATA, &CTrader::OnProceFundData)
  ON_ZT_MSG(ZTM_TRADE_RISK_DATA, &CTrader::OnProceReqRiskQuery)
END_ZT_MSGMAP()

CTrader* CTrader::GetInstance() {
  static CTrader instance;
  return &instance;
}

CTrader::CTrader()
    : m_spReplies(std::make_shared<CInitDataMap>()),
      m_spTaskMgr(std::make_shared<CTradeTaskMgr>()),
      m_spCfgSvrErr(std::make_shared<CReqMgr>()),
      m_spTradeSvrErr(std::make_shared<CReqMgr>()),
      m_spQuoteSvrErr(std::make_shared<CReqMgr>()) {}

CTrader::~CTrader() = default;

bool CTrader::Login() {
  if (!CDataStorage::GetInstance()->IsLogin(true)) {
    CZTMessageBox(L"请先登录行情，再登录交易!");
    return false;
  }
  if (!m_loginDlgOpener) return false;
  INT_PTR result;
  {
    // The macro switches MFC to this module's state up to the end of the block, so resources are
    // looked up here while the dialog runs. The caller's state is back before ZTM_TRADE_LOGIN is
    // raised.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    result = m_loginDlgOpener();
  }
  if (result != IDOK) return false;
  CMsgDipatch::GetInstance()->Dispatch(ZTM_TRADE_LOGIN);
  return true;
}

void CTrader::SetLoginDlgOpener(LoginDlgOpener opener) { m_loginDlgOpener = std::move(opener); }

void CTrader::Init() {
  // The dialog calls Init before it returns, thus before Login raises ZTM_TRADE_LOGIN. A fund
  // request made in answer to that id therefore keeps its request id.
  m_nFundReqId = kNoRequest;
  m_nRiskReqId = kNoRequest;
  m_spTaskMgr->ResetTaskId();
  LogInfo("交易登录成功");
}

void CTrader::UnInit() {
  CTradeApi* api = AfxGetTradeApi();
  // Both callbacks are removed while the client still exists; api must not be used after
  // DeleteTradeApi.
  api->DelCallback(m_nRiskReqId);
  api->DelCallback(m_nFundReqId);
  CTradeApi::DeleteTradeApi();
  m_spTaskMgr->Clear();
  LogInfo("退出交易");
}

bool CTrader::IsLogin(bool bPrompt) {
  bool login = false;
  if (!ZtGlobal::GetInstance()->GetBool(zt::gkey::TradeisLogin, login)) login = false;
  if (!login && bPrompt) ShowBox(L"交易未登录，请登录后操作");
  return login;
}

TradeReplyCallback CTrader::ReplyCallback() {
  // The instance lives to the end of the process.
  return [this](std::shared_ptr<ztproto::BaseMsg> msg) { OnTradeRespone(std::move(msg)); };
}

std::uint64_t CTrader::ReqFundInfo() {
  m_nFundReqId = AfxGetTradeApi()->FundQuery(ReplyCallback());
  return m_nFundReqId;
}

std::uint64_t CTrader::ReqRiskQuery() {
  m_nRiskReqId = AfxGetTradeApi()->RiskQuery(ReplyCallback());
  return m_nRiskReqId;
}

void CTrader::SetFundData(const FundVec& funds, const FundMap& map) {
  // The containers are copied but the records are not: they stay shared with the caller, and a
  // later SetRiskData changes them there too. Both arguments should point to the same records,
  // because risk figures are written through m_vecFund alone.
  m_vecFund = funds;
  m_mapFund = map;
  CMsgDipatch::GetInstance()->Dispatch(ZTM_FUND_UPDATED);
}

void CTrader::SetRiskData(const zt_trade::RiskInfo& risk) {
  for (const FundPtr& fund : m_vecFund) {
    fund->RiskDegree = risk.RiskDegree;
    fund->RiskGrade = risk.RiskGrade;
    fund->DebtCall = risk.DebtCall;
  }
  CMsgDipatch::GetInstance()->Dispatch(ZTM_RISK_UPDATED);
}

void CTrader::AddTradeSrvErrInfo(ReqItem item) {
  // Queued before the id is raised, so that the handler finds the error when it takes the list.
  m_spTradeSvrErr->Put(item);
  CMsgDipatch::GetInstance()->Dispatch(ZTM_TRADE_SVR_ERR);
}

void CTrader::AddCfgSrvErrInfo(ReqItem item) {
  m_spCfgSvrErr->Put(item);
  CMsgDipatch::GetInstance()->Dispatch(ZTM_TRADE_CFG_SVR_ERR);
}

void CTrader::AddQuoteSrvErrInfo(ReqItem item) {
  m_spQuoteSvrErr->Put(item);
  CMsgDipatch::GetInstance()->Dispatch(ZTM_TRADE_QUOTE_SVR_ERR);
}

void CTrader::OnTradeRespone(std::shared_ptr<ztproto::BaseMsg> msg) {
  // A reply that comes in after the logout is dropped here. The login test runs without a prompt
  // because this may be the trading thread, where no box should open.
  if (!msg || !IsLogin(false)) return;
  CMsgDipatch* dispatcher = CMsgDipatch::GetInstance();
  // The error itself is not queued: 28 shows only what AddTradeSrvErrInfo put.
  if (msg->head().error().code() != 0) {
    dispatcher->Dispatch(ZTM_TRADE_SVR_ERR);
    return;
  }
  switch (msg->head().msgid()) {
    case ztproto::Msg_RspFundQuery:
      // The reply is stored before its id is raised, so the handler finds it. The move leaves msg
      // empty, so its head must not be read after this point.
      m_spReplies->Push(ZTM_TRADE_FUND_DATA, true, std::move(msg));
      dispatcher->Dispatch(ZTM_TRADE_FUND_DATA);
      break;
    case ztproto::Msg_RspRiskQuery:
      m_spReplies->Push(ZTM_TRADE_RISK_DATA, true, std::move(msg));
      dispatcher->Dispatch(ZTM_TRADE_RISK_DATA);
      break;
    default: break;
  }
}

void CTrader::UpdateCfgTrade(std::shared_ptr<ztproto::BaseMsg> msg) {
  if (!msg || !IsLogin(false)) return;
  const ztproto::BaseHead& head = msg->head();
  // Shown on the UI thread, with the prefix of the configuration errors.
  if (head.error().code() != 0) {
    AddCfgSrvErrInfo(
        {head.error().code(), head.reqid(), static_cast<std::uint64_t>(head.msgid()), 0, head.error().message()});
  }
}

bool CTrader::OutputTradeSvrErr(int) {
  // Of the three lists, this one alone leaves out kErrUserNotLogin.
  ShowErrors(*m_spTradeSvrErr, L"交易服务器:", true);
  return true;
}

bool CTrader::OutputCfgSvrErr(int) {
  ShowErrors(*m_spCfgSvrErr, L"配置服务器:", false);
  return true;
}

bool CTrader::OutputQuoteSvrErr(int) {
  ShowErrors(*m_spQuoteSvrErr, L"行情服务器:", false);
  return true;
}

bool CTrader::OnProceFundData(int) {
  std::vector<ztproto::TradeRspFundQuery> replies;
  for (const auto& msg : m_spReplies->TakeAll(ZTM_TRADE_FUND_DATA)) {
    ztproto::TradeRspFundQuery reply;
    if (ParseReply(*msg, reply)) replies.push_back(std::move(reply));
  }
  // A reply that cannot be read leaves the records as they are.
  if (replies.empty()) return true;
  // Cleared once, ahead of the loop, so that several waiting replies add up to one set of records.
  // If each readable reply carries a failure code, the records end up empty.
  m_vecFund.clear();
  m_mapFund.clear();
  for (const auto& reply : replies) {
    if (reply.head().hrspcode() != 0) continue;
    for (const auto& entry : reply.fundquery()) {
      auto fund = std::make_shared<zt_trade::AccountMoneyInfo>();
      fund->CurrencyId = entry.currencyid();
      fund->CurrBal = entry.currbal();
      fund->CurrCanUse = entry.currcanuse();
      fund->CurrCanGet = entry.currcanget();
      fund->ExchFrozBal = entry.exchfrozbal();
      fund->PosiMargin = entry.posimargin();
      fund->StorMargin = entry.stormargin();
      fund->ExchFare = entry.exchfare();
      fund->FloatSurplus = entry.floatsurplus();
      // Computed here rather than taken from the reply: a balance of 1000 with a floating result
      // of -50 gives 950.
      fund->DynamicEquity = fund->CurrBal + fund->FloatSurplus;
      m_vecFund.push_back(fund);
      // The map shares the record with the vector, so risk figures written through the vector show
      // up here too. If a currency comes twice, the vector holds both records and the map the
      // later one.
      m_mapFund[fund->CurrencyId] = fund;
    }
  }
  // Asked for only now, because the answer is written into the records just built.
  // ZTM_FUND_UPDATED is left to the risk handler.
  ReqRiskQuery();
  return true;
}

bool CTrader::OnProceReqRiskQuery(int) {
  for (const auto& msg : m_spReplies->TakeAll(ZTM_TRADE_RISK_DATA)) {
    ztproto::TradeRspRiskQuery reply;
    // The size test also protects the next line, where an empty list would give index -1.
    if (!ParseReply(*msg, reply) || reply.head().hrspcode() != 0 || reply.riskquery_size() == 0) continue;
    // Only the last entry counts, and each usable reply overwrites the one before it, so the
    // latest figures remain.
    const auto& last = reply.riskquery(reply.riskquery_size() - 1);
    for (const FundPtr& fund : m_vecFund) {
      fund->RiskDegree = last.riskdegree();
      fund->RiskGrade = last.riskgrade();
      fund->DebtCall = last.debtcall();
    }
  }
  // Raised even when no risk reply was usable, so that listeners still learn of the new fund
  // records.
  CMsgDipatch::GetInstance()->Dispatch(ZTM_FUND_UPDATED);
  return true;
}
