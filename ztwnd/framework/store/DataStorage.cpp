// The store's frame: the instance, the reply callbacks and the routing of
// replies into the queues, Init, UnInit, Exit, the login test, the
// session's login sent again and the error boxes. Contracts, pushes,
// warnings, the watch list and the trade settings live in the files
// beside it.
#include "ztwnd/framework/store/DataStorage.h"

#include <ctime>

#include "ZTControls/msgbox/ZTMessageBox.h"
#include "protocol/msgid.pb.h"
#include "protocol/user.pb.h"
#include "ztbase/cmd/CmdCenter.h"
#include "ztbase/cmd/UrlParameter.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/log/Log.h"
#include "ztbase/text/Encoding.h"
#include "ztbase/text/StrFormat.h"
#include "ztwnd/framework/DispatchIds.h"
#include "ztwnd/framework/MsgDipatch.h"
#include "ztwnd/framework/store/LoginRecord.h"

namespace {

constexpr const char* kLogCategory = "ztwnd";
// OutputCfgSvrErr passes over errors with this code, with neither a box nor a log line.
constexpr std::int64_t kErrNoData = 9000;

int ShowBox(const std::wstring& text) { return CZTMessageBox(text.c_str(), L"提示", 0); }

// Where a configuration answer waits, and whether it replaces an unhandled
// one of its kind; key 0: dropped.
struct CfgRoute {
  std::int64_t key = 0;
  bool replace = true;
};

// The key is both the place in the queue and the message id dispatched for it, so UpdateCfgTrade
// needs no second table. Warning answers of five kinds share one key and therefore do not replace
// each other; for the other keys the newest waiting answer is enough.
CfgRoute RouteOf(int msgId) {
  switch (msgId) {
    case ztproto::Config_RspTradeBaseConfigSet:
    case ztproto::Config_RspTradeBaseConfigGet: return {ZTM_TRADE_SETTING_QUEUED, true};
    case ztproto::Config_RspTradeRspGoldPriceWarningSet:
    case ztproto::Config_RspTradeRspGoldPriceWarningGet:
    case ztproto::Config_RspTradeRspGoldPriceWarningDelete:
    case ztproto::Config_RspTradeReqWarningResultGet:
    case ztproto::Config_RspTradeRspWarningResultClearAll: return {ZTM_WARNING_QUEUED, false};
    case ztproto::Config_RspActiveContractCodeGet: return {ZTM_ACTIVE_QUEUED, true};
    case ztproto::Config_RspOptionalShareSet:
    case ztproto::Config_RspOptionalShareGet:
    case ztproto::Config_RspOptionalShareDelete: return {ZTM_OPTIONAL_QUEUED, true};
    default: return {};
  }
}

}  // namespace

// The reply callbacks only queue a message and dispatch one of these ids; the work on it goes on
// in the handler named here.
BEGIN_ZT_MSGMAP(CDataStorage, CZtCmdTarget)
  ON_ZT_MSG(ZTM_ACTIVE_QUEUED, &CDataStorage::ProceActiveData)
  ON_ZT_MSG(ZTM_WARNING_QUEUED, &CDataStorage::ProceWarningData)
  ON_ZT_MSG(ZTM_STATIC_QUEUED, &CDataStorage::ProceMsgResponseQueue)
  ON_ZT_MSG(ZTM_PUSH_QUEUED, &CDataStorage::ProcesPushData)
  ON_ZT_MSG(ZTM_QUOTE_SVR_ERR, &CDataStorage::OutputQuoteSvrErr)
  ON_ZT_MSG(ZTM_CFG_SVR_ERR, &CDataStorage::OutputCfgSvrErr)
  ON_ZT_MSG(ZTM_OPTIONAL_QUEUED, &CDataStorage::ProceOptionalContract)
  ON_ZT_MSG(ZTM_TRADE_SETTING_QUEUED, &CDataStorage::ProceTradeSettingData)
  ON_ZT_MSG(ZTM_RELOGIN_QUEUED, &CDataStorage::ProcesRelogin)
END_ZT_MSGMAP()

// ---- The instance and its life ----------------------------------------------------

CDataStorage* CDataStorage::GetInstance() {
  // Built on the first call, which the language makes safe between threads, so the pointer is
  // never null.
  static CDataStorage instance;
  return &instance;
}

// The queue must exist before ReadUser runs, as that writes the tourist flag into it.
CDataStorage::CDataStorage() : m_spDataQueue(std::make_shared<DataQueue>()) { ReadUser(); }

CDataStorage::~CDataStorage() = default;

void CDataStorage::LogInfo(const std::string& line) {
  // The log files are GBK, as the wide log calls write them.
  zt_log::CLog::GetInstance().OutputA(PRI_INFO, kLogCategory, "%s", zt::Utf8ToGbk(line).c_str());
}

// Reading the user also refreshes the tourist flag in the shared queue. The callbacks hold the
// queue and not the store, and by this flag they drop pushes and configuration answers.
TUserInfo CDataStorage::ReadUser() {
  TUserInfo user;
  ZtCfg().GetUserInfo(user);
  m_spDataQueue->bTourist = user.isTourist;
  return user;
}

bool CDataStorage::Init() {
  // The user is read before any request goes out: the configuration client needs the id, and the
  // tourist flag decides whether the answers are kept.
  const std::string userId = ReadUser().id;
  CTradeCfgApi::GetInstance()->SetQuoteUserId(userId);
  LogInfo(zt::StringPrintf("配置数据中心设置配置服务器用户id = %s", userId.c_str()));
  if (CDataCenter* center = CDataCenter::getInstance()) center->SetReloginHandler(CreateReloginCallBack());
  ReqPushData();
  ReqActiveContracts();
  ReqWarningDatas();
  ReqOptionalContracts();
  // Tells that the requests have been issued, not that their replies are in.
  CMsgDipatch::GetInstance()->Dispatch(ZTM_STORAGE_INITED);
  return false;
}

bool CDataStorage::UnInit() {
  // Reads the instance pointer directly, because getInstance would create a data centre just to
  // take the handler away.
  if (CDataCenter* center = CDataCenter::m_pInstance.load()) center->SetReloginHandler(nullptr);
  QuitPushData();
  // Without a configuration client no callback waits.
  if (CTradeCfgApi* api = CTradeCfgApi::m_pInstance.load()) {
    for (std::int64_t id : {m_nActiveReqId, m_nWarningReqId, m_nOptionalReqId}) {
      // An id of -1 means there is no request whose callback could be waiting.
      if (id != -1) api->DelCallback(static_cast<std::uint64_t>(id));
    }
  }
  CTradeCfgApi::DestoryInstance();
  // The queues are emptied after the client is gone, so what it queued up to then goes too.
  // Contracts, their subscriptions and the queued quote replies are left alone here; Exit clears
  // those.
  m_spDataQueue->spCfgData->Clear();
  m_spDataQueue->spPushData->Clear();
  m_spDataQueue->spRelogin->Clear();
  m_mapWarnInfos.clear();
  m_vecWarnInfos.clear();
  m_mapWarnResultInfos.clear();
  m_vecWarnResultInfos.clear();
  m_mapActiveContracts.clear();
  m_vecActiveContracts.clear();
  m_strCurrWarningTip.clear();
  m_mapOptional.clear();
  m_vecOptional.clear();
  m_spDataQueue->spQuoteSvrErr->TakeAll();
  m_spDataQueue->spCfgSvrErr->TakeAll();
  ReadUser();
  CMsgDipatch::GetInstance()->Dispatch(ZTM_STORAGE_UNINITED);
  return false;
}

void CDataStorage::Exit() {
  // Nothing to cancel: leave the data centre alone (asking for it would make one).
  if (!m_vecStaticReq.empty() || !m_mapDynaReq.empty() || !m_mapMmpReq.empty()) {
    if (CDataCenter* center = CDataCenter::getInstance()) {
      // Each id is cancelled under the service it was requested from, which is why the three lists
      // are kept apart.
      for (std::int64_t id : m_vecStaticReq) center->ReqCancel(static_cast<int>(id), ztproto::ServiceStaticCode);
      for (const auto& [obj, id] : m_mapDynaReq) center->ReqCancel(static_cast<int>(id), ztproto::ServiceDyna);
      for (const auto& [obj, id] : m_mapMmpReq) center->ReqCancel(static_cast<int>(id), ztproto::ServiceMmp);
    }
  }
  m_vecStaticReq.clear();
  m_setStaticMarkets.clear();
  m_mapDynaReq.clear();
  m_spDataQueue->spQuoteData->Clear();
  m_mapMmpReq.clear();
  // The map and the vector share their objects, so both are cleared for the contracts to be
  // released.
  m_mapContracts.clear();
  m_vecContracts.clear();
}

// Without the prompt this is a plain test. With it, a tourist who confirms the box gets the login
// window, and the answer comes from reading the user again afterwards, so closing that window
// without logging in still gives false.
bool CDataStorage::IsLogin(bool bPrompt) {
  if (!ReadUser().isTourist) return true;
  if (!bPrompt) return false;
  if (ShowBox(L"您好，请先登录默玄台客户端!") != IDOK) return false;
  CUrlParameter params("", false, false);
  params.SetString("Wnd", "userLoginWnd");
  params.SetString("Status", "Open");
  // The main window runs the login window to its end before this returns.
  CCmdCenter::getInstance()->SendCmdToWnd("ztclientDlg?" + params.GetUrlParameter());
  return !ReadUser().isTourist;
}

void CDataStorage::SetClock(zt_trade_cfg::Clock clock) { m_clock = std::move(clock); }

void CDataStorage::SetRandomSource(RandomSource random) { m_random = std::move(random); }

std::chrono::system_clock::time_point CDataStorage::Now() const {
  // An unset clock falls back to the system's; SetClock lets a caller fix the time.
  return m_clock ? m_clock() : std::chrono::system_clock::now();
}

std::string CDataStorage::GetCurrTime() {
  return std::to_string(static_cast<std::uint64_t>(zt_trade_cfg::LocalEpochMillis(Now())));
}

// ---- Replies and their queues -----------------------------------------------------

QuoteReplyCallback CDataStorage::CreateQuoteCallBack() {
  // Captures a weak pointer to the queue and not the store, so a reply that comes after the store
  // is gone is dropped. The locked pointer keeps the queue alive while the reply is being sorted.
  return [queue = std::weak_ptr<DataQueue>(m_spDataQueue)](int reqId, google::protobuf::Message* msg) {
    if (std::shared_ptr<DataQueue> strong = queue.lock()) UpdateQuote(reqId, msg, strong);
  };
}

QuoteReplyCallback CDataStorage::CreateReloginCallBack() {
  return [queue = std::weak_ptr<DataQueue>(m_spDataQueue)](int, google::protobuf::Message* msg) {
    // The cast gives null both for a null message and for one of another type.
    const auto* received = dynamic_cast<const ztproto::BaseMsg*>(msg);
    std::shared_ptr<DataQueue> strong = queue.lock();
    if (received == nullptr || !strong) return;
    // One fixed key with replacement keeps only the newest login reply waiting; ProcesRelogin
    // takes it by the same key. The message is copied because the queue outlasts this call.
    strong->spRelogin->Push(0, true, std::make_shared<ztproto::BaseMsg>(*received));
    CMsgDipatch::GetInstance()->Dispatch(ZTM_RELOGIN_QUEUED);
  };
}

TradeReplyCallback CDataStorage::CreateCfgTradeCallBack() {
  return [queue = std::weak_ptr<DataQueue>(m_spDataQueue)](std::shared_ptr<ztproto::BaseMsg> msg) {
    if (std::shared_ptr<DataQueue> strong = queue.lock()) UpdateCfgTrade(msg, strong);
  };
}

// Sorts a reply by its head: an error goes to the error queue whatever its kind, a response to the
// quote queue, and a push to the push queue unless the user is a tourist. Other message ids are
// dropped.
void CDataStorage::UpdateQuote(int reqId, google::protobuf::Message* msg, const std::shared_ptr<DataQueue>& queue) {
  const auto* received = dynamic_cast<const ztproto::BaseMsg*>(msg);
  if (received == nullptr) return;
  // The centre's envelope lives only during this call.
  auto copy = std::make_shared<ztproto::BaseMsg>(*received);
  const ztproto::BaseHead& head = copy->head();
  if (head.error().code() != 0) {
    // The request id is widened with its sign before it becomes unsigned, so -1 is stored as
    // 18446744073709551615.
    queue->spQuoteSvrErr->Put({head.error().code(), static_cast<std::uint64_t>(static_cast<std::int64_t>(reqId)),
                               static_cast<std::uint64_t>(head.msgid()), 0, head.error().message()});
    CMsgDipatch::GetInstance()->Dispatch(ZTM_QUOTE_SVR_ERR);
    return;
  }
  if (head.msgid() == ztproto::Msg_Response) {
    queue->spQuoteData->Push(reqId, true, std::move(copy));
    CMsgDipatch::GetInstance()->DispatchDelayMsg(ZTM_STATIC_QUEUED);
  } else if (head.msgid() == ztproto::Msg_PushData && !queue->bTourist) {
    // Keyed by request id with replacement, so of several unhandled pushes for one subscription
    // only the newest is worked on.
    queue->spPushData->Push(reqId, true, std::move(copy));
    CMsgDipatch::GetInstance()->Dispatch(ZTM_PUSH_QUEUED);
  }
}

void CDataStorage::UpdateCfgTrade(const std::shared_ptr<ztproto::BaseMsg>& msg,
                                  const std::shared_ptr<DataQueue>& queue) {
  // For a tourist even errors are dropped here, whereas UpdateQuote still reports them.
  if (!msg || queue->bTourist) return;
  const ztproto::BaseHead& head = msg->head();
  if (head.error().code() != 0) {
    queue->spCfgSvrErr->Put(
        {head.error().code(), head.reqid(), static_cast<std::uint64_t>(head.msgid()), 0, head.error().message()});
    CMsgDipatch::GetInstance()->Dispatch(ZTM_CFG_SVR_ERR);
    return;
  }
  const CfgRoute route = RouteOf(head.msgid());
  if (route.key == 0) return;
  // The message is shared with the queue and not copied, since it already arrives as a shared
  // pointer.
  queue->spCfgData->Push(route.key, route.replace, msg);
  CMsgDipatch::GetInstance()->Dispatch(static_cast<int>(route.key));
}

// True only for an answer whose head carries SUCCESS. An answer without a head or a code is
// reported whatever `refusal` says. A coded refusal is reported under kReport, and under
// kReportWithText only if it brings a message; without one the caller just gets false.
bool CDataStorage::AcceptCfgAnswer(const ztproto::BaseMsg& reply, const ztproto::RspConfigHead* head, Refusal refusal) {
  const bool headed = head != nullptr && head->has_hrspcode();
  if (headed && head->hrspcode() == ztproto::SUCCESS) return true;
  const bool report =
      !headed || refusal == Refusal::kReport || (refusal == Refusal::kReportWithText && head->has_hrspmsg());
  if (report) {
    // The code -1 differs from kErrNoData, so OutputCfgSvrErr does not skip this entry.
    m_spDataQueue->spCfgSvrErr->Put({-1, reply.head().reqid(), static_cast<std::uint64_t>(reply.head().msgid()), 0,
                                     head != nullptr ? head->hrspmsg() : std::string()});
    CMsgDipatch::GetInstance()->Dispatch(ZTM_CFG_SVR_ERR);
  }
  return false;
}

// ---- The session's login sent again ------------------------------------------------

bool CDataStorage::ProcesRelogin(int) {
  const std::vector<CInitDataMap::MsgPtr> replies = m_spDataQueue->spRelogin->TakeAll(0);
  // An empty queue is normal when an earlier dispatch has already taken the reply.
  if (replies.empty() || !replies.back()) return false;
  const ztproto::BaseMsg& reply = *replies.back();
  ztproto::UserLoginRsp rsp;
  // The body is parsed only if the message id fits; a wrong id or an unreadable body counts as a
  // refusal below.
  const bool parsed = reply.head().msgid() == ztproto::Msg_UserLoginRsp && rsp.ParseFromString(reply.body().msgdata());
  if (parsed && rsp.code() == 0) {
    // Starts from the stored user, so that details the login result does not set are kept.
    TUserInfo info = ReadUser();
    const std::time_t now = std::chrono::system_clock::to_time_t(Now());
    std::tm local{};
    localtime_r(&now, &local);
    // The formatted time takes 19 characters and a terminator, as in "2000-01-31 08:05:09".
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    ztwnd_data::TakeLoginResult(rsp.result(), text, info);
    // Saved before the dispatch, so that whoever handles the message reads the new user.
    ZtCfg().SetUserInfo(info);
    LogInfo("行情服务器重新登录");
    CMsgDipatch::GetInstance()->Dispatch(ZTM_QUOTE_RELOGGED_IN);
  } else {
    // The server's own text is used only if the reply was readable and has one. It is stored
    // before the dispatch so that handlers find it.
    m_strReloginRefusal = parsed && !rsp.msg().empty() ? zt::Utf8ToWide(rsp.msg()) : L"登录失败！";
    LogInfo("行情服务器重新登录被拒绝");
    CMsgDipatch::GetInstance()->Dispatch(ZTM_QUOTE_LOGIN_REFUSED);
  }
  return true;
}

// ---- Error boxes -------------------------------------------------------------------

bool CDataStorage::OutputQuoteSvrErr(int) {
  // The queue is emptied before the first box opens; errors that arrive while a box is up stay
  // queued for their own dispatch.
  const std::vector<ReqItem> errors = m_spDataQueue->spQuoteSvrErr->TakeAll();
  for (const ReqItem& error : errors) ShowBox(L"行情服务器:" + zt::Utf8ToWide(error.strErrorMsg));
  return !errors.empty();
}

bool CDataStorage::OutputCfgSvrErr(int) {
  bool shown = false;
  for (const ReqItem& error : m_spDataQueue->spCfgSvrErr->TakeAll()) {
    if (error.nErrorCode == kErrNoData) continue;
    LogInfo(zt::StringPrintf("配置请求错误，请求ID =%llu,错误码 =%llu,请求类型=%llu,错误消息=%s",
                             static_cast<unsigned long long>(error.nReqID),
                             static_cast<unsigned long long>(error.nErrorCode),
                             static_cast<unsigned long long>(error.nMsgID), error.strErrorMsg.c_str()));
    ShowBox(L"配置服务器:" + zt::Utf8ToWide(error.strErrorMsg));
    // Set only for errors really shown, so a batch of nothing but kErrNoData returns false.
    shown = true;
  }
  return shown;
}
