// The dispatcher ids: one numbering shared by the client store, the trade
// classes, the quote panels, the shell windows and the client program's main
// window. Raised with CMsgDipatch::Dispatch (or DispatchDelayMsg where
// marked) on any thread; handled by the ZT_MSGMAP entries named, on the UI
// thread. The data of an id travels apart, in a reply queue or the raiser's
// members.
#pragma once

// Raised by: CDataStorage::ProceMsgResponseQueue, when it stored dyna snapshots.
// Handled by: CTradeScrollWnd, CTabListArea, CTabVeneerBar, CWarningWnd.
constexpr int ZTM_DYNA_UPDATED = 0;
// Raised by: CDataStorage::ProceMsgResponseQueue, when static code tables became contracts.
// Handled by: CWizardSrvContractData::Update.
constexpr int ZTM_CONTRACTS_LOADED = 1;
// Raised by: CDataStorage::ProceMsgResponseQueue, when it stored five-level books.
// Handled by: CTabVeneerBar.
constexpr int ZTM_MMP_UPDATED = 2;
// Raised by: CDataStorage::ProcesGetWarningInfo.
// Handled by: CQuoteWnd::CallBackWarn, CWarningWnd.
constexpr int ZTM_WARNINGS_UPDATED = 3;
// Raised by: CDataStorage::ProcesWarningResultInfo.
// Handled by: CWarningWnd.
constexpr int ZTM_WARNING_RESULTS_UPDATED = 4;
// Raised by: CDataStorage::ProcesActiveContracts.
// Handled by: nothing.
constexpr int ZTM_ACTIVE_CONTRACTS_UPDATED = 5;
// Raised by: CDataStorage::ProceOptionalContract.
// Handled by: CZXPZ::NotifyZXPZ.
constexpr int ZTM_OPTIONAL_UPDATED = 6;
// Raised by: CDataStorage::Init.
// Handled by: CZXPZ::NotifyZXPZ, CZTCLIENTDlg::OnLoginCookieChanged.
constexpr int ZTM_STORAGE_INITED = 7;
// Raised by: CDataStorage::UnInit.
// Handled by: CZXPZ::NotifyZXPZ, CZTCLIENTDlg::OnLoginCookieChanged.
constexpr int ZTM_STORAGE_UNINITED = 8;
// Raised by: CDataStorage::ProcesPushData.
// Handled by: CZTCLIENTDlg::OnShowWarningTip.
constexpr int ZTM_WARNING_TIP_PUSHED = 9;
// Raised by: CTrader::SetFundData, CTrader::OnProceReqRiskQuery.
// Handled by: nothing.
constexpr int ZTM_FUND_UPDATED = 10;
// Raised by: CTrader::SetRiskData, after copying the risk values into every fund record.
// Handled by: nothing.
constexpr int ZTM_RISK_UPDATED = 11;
// Raised by: CDataStorage::ProceTradeSettingData.
// Handled by: nothing.
constexpr int ZTM_TRADE_SETTING_UPDATED = 12;
// Raised by: CTrader::Login.
// Handled by: CTitleWnd::ProcessTradeLoginWnd, CZTCLIENTDlg::CreateTradeSysWnd.
constexpr int ZTM_TRADE_LOGIN = 13;
// Raised by: the CTradeSysWnd destructor, CTradeSysWnd::ClearSrc.
// Handled by: CTitleWnd::ProcessTradeLoginWnd, CZTCLIENTDlg::CreateTradeSysWnd.
constexpr int ZTM_TRADE_WND_CLOSED = 14;
// Raised by: CDataStorage::UpdateQuote, for an error reply.
// Handled by: CDataStorage::OutputQuoteSvrErr.
constexpr int ZTM_QUOTE_SVR_ERR = 15;
// Raised by: CDataStorage::UpdateCfgTrade, for an error reply; for a failed reply,
// CDataStorage::ProcesActiveContracts, ProcesGetWarningInfo, ProcesWarningResultInfo,
// ProceOptionalContract, ProcesWarningSet, ProcesWarningDelete, ProcesWarningDeleteAll,
// ProceTradeSettingData.
// Handled by: CDataStorage::OutputCfgSvrErr.
constexpr int ZTM_CFG_SVR_ERR = 16;
// Raised by: CDataStorage::UpdateQuote, for a quote reply, with DispatchDelayMsg.
// Handled by: CDataStorage::ProceMsgResponseQueue.
constexpr int ZTM_STATIC_QUEUED = 17;
// Raised by: CDataStorage::UpdateQuote, for push data.
// Handled by: CDataStorage::ProcesPushData.
constexpr int ZTM_PUSH_QUEUED = 18;
// Raised by: CDataStorage::UpdateCfgTrade.
// Handled by: CDataStorage::ProceWarningData.
constexpr int ZTM_WARNING_QUEUED = 19;
// Raised by: CDataStorage::UpdateCfgTrade.
// Handled by: CDataStorage::ProceActiveData.
constexpr int ZTM_ACTIVE_QUEUED = 20;
// Raised by: CDataStorage::UpdateCfgTrade.
// Handled by: CDataStorage::ProceOptionalContract.
constexpr int ZTM_OPTIONAL_QUEUED = 21;
// Raised by: CDataStorage::UpdateCfgTrade.
// Handled by: CDataStorage::ProceTradeSettingData.
constexpr int ZTM_TRADE_SETTING_QUEUED = 22;
// Raised by: the trade-service reply callback of an ITradeBusiness task.
// Handled by: ITradeBusiness::DispatchCallBack.
constexpr int ZTM_BUSINESS_TRADE_RSP = 23;
// Raised by: the configuration-service reply callback of an ITradeBusiness task.
// Handled by: ITradeBusiness::DispatchCallBack.
constexpr int ZTM_BUSINESS_CFG_RSP = 24;
// Raised by: the quote-service reply callback of an ITradeBusiness task.
// Handled by: ITradeBusiness::DispatchCallBack.
constexpr int ZTM_BUSINESS_QUOTE_RSP = 25;
// Raised by: nothing.
// Handled by: CTradeTaskMgr::ExcuteTask.
constexpr int ZTM_TASK_EXECUTE = 26;
// Raised by: nothing.
// Handled by: CTradeTaskMgr::ClearWasteVec.
constexpr int ZTM_TASK_CLEAR = 27;
// Raised by: CTrader::AddTradeSrvErrInfo; CTrader::OnTradeRespone, for an error reply.
// Handled by: CTrader::OutputTradeSvrErr.
constexpr int ZTM_TRADE_SVR_ERR = 28;
// Raised by: CTrader::AddCfgSrvErrInfo.
// Handled by: CTrader::OutputCfgSvrErr.
constexpr int ZTM_TRADE_CFG_SVR_ERR = 29;
// Raised by: CTrader::AddQuoteSrvErrInfo.
// Handled by: CTrader::OutputQuoteSvrErr.
constexpr int ZTM_TRADE_QUOTE_SVR_ERR = 30;
// Raised by: CTrader::OnTradeRespone, for a fund reply.
// Handled by: CTrader::OnProceFundData.
constexpr int ZTM_TRADE_FUND_DATA = 31;
// Raised by: CTrader::OnTradeRespone, for a risk reply.
// Handled by: CTrader::OnProceReqRiskQuery.
constexpr int ZTM_TRADE_RISK_DATA = 32;
// Raised by: the store's re-login callback, when the reply to the session's
// login sent again after a reconnection came.
// Handled by: CDataStorage::ProcesRelogin.
constexpr int ZTM_RELOGIN_QUEUED = 33;
// Raised by: CDataStorage::ProcesRelogin, when the server accepted that
// login (the account record holds the new token and cookie).
// Handled by: CZTCLIENTDlg::OnQuoteRelogin.
constexpr int ZTM_QUOTE_RELOGGED_IN = 34;
// Raised by: CDataStorage::ProcesRelogin, when the server refused it
// (CDataStorage::GetReloginRefusal holds the server's text).
// Handled by: CZTCLIENTDlg::OnQuoteLoginRefused.
constexpr int ZTM_QUOTE_LOGIN_REFUSED = 35;
