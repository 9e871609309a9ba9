// Resending after a reconnection: the session's login first, its push
// subscriptions once the server accepted it, and every kept subscription
// under the id it was first sent with, so that callers keep receiving data
// without doing anything; K-line and minute subscribers are told first,
// with the code of the link error that broke the connection.
#include <tuple>

#include "platform/base/Winsock.h"
#include "protocol/errorcode.pb.h"
#include "ztbase/log/Log.h"
#include "ztdatacenter/quote/DataCenter.h"
#include "ztdatacenter/quote/Envelopes.h"
#include "ztdatacenter/quote/Subscriptions.h"

namespace {

constexpr const char* kLogCategory = "ztwnd";

// Pairs a link status with the code subscribers see; ErrorCodeOfStatus takes the first row whose
// status matches.
struct TStatusCode {
  std::int32_t status;
  ztproto::BaseErrorCode code;
};

// Winsock number -> error code. The last three rows pair as listed: the
// number here given as WSAEDISCON is 10094 (Winsock itself calls 10101 so).
constexpr TStatusCode kStatusCodes[] = {
    {WSAEINTR, ztproto::ErrBaseSckInterrupted},
    {WSAEACCES, ztproto::ErrBaseSckPermissionDenied},
    {WSAEFAULT, ztproto::ErrBaseSckBadAddr},
    {WSAEINVAL, ztproto::ErrBaseSckInvalidArgument},
    {WSAEMFILE, ztproto::ErrBaseSckOpenTooMuchSck},
    {WSAEINPROGRESS, ztproto::ErrBaseSckOperationNowInProgress},
    {WSAEALREADY, ztproto::ErrBaseSckOperationHasInProgress},
    {WSAENOTSOCK, ztproto::ErrBaseSckOperationNonSck},
    {WSAEDESTADDRREQ, ztproto::ErrBaseSckDestAddrError},
    {WSAEMSGSIZE, ztproto::ErrBaseSckMsgTooLong},
    {WSAEPROTOTYPE, ztproto::ErrBaseSckProtocolWrongType},
    {WSAENOPROTOOPT, ztproto::ErrBaseSckBadProtocolOption},
    {WSAEPROTONOSUPPORT, ztproto::ErrBaseSckProtocolNotSupport},
    {WSAESOCKTNOSUPPORT, ztproto::ErrBaseSckSckTypeError},
    {WSAEOPNOTSUPP, ztproto::ErrBaseSckOperationError},
    {WSAEPFNOSUPPORT, ztproto::ErrBaseSckProtocolFamilyError},
    {WSAEAFNOSUPPORT, ztproto::ErrBaseSckAddrFamilyError},
    {WSAEADDRINUSE, ztproto::ErrBaseSckAddrInUse},
    {WSAEADDRNOTAVAIL, ztproto::ErrBaseSckAddrAssignError},
    {WSAENETDOWN, ztproto::ErrBaseSckNetHasClosed},
    {WSAENETUNREACH, ztproto::ErrBaseSckNetUnreachable},
    {WSAENETRESET, ztproto::ErrBaseSckNetReset},
    {WSAECONNABORTED, ztproto::ErrBaseSckConnAbortBySoftware},
    {WSAECONNRESET, ztproto::ErrBaseSckConnResetByPeer},
    {WSAENOBUFS, ztproto::ErrBaseSckBufferNoEnough},
    {WSAEISCONN, ztproto::ErrBaseSckHasInConn},
    {WSAENOTCONN, ztproto::ErrBaseSckNoInConn},
    {WSAESHUTDOWN, ztproto::ErrBaseSckNoSndAfterSckClosed},
    {WSAETIMEDOUT, ztproto::ErrBaseSckConnTimeOut},
    {WSAECONNREFUSED, ztproto::ErrBaseSckConnRefused},
    {WSAEHOSTDOWN, ztproto::ErrBaseSckHostIsDown},
    {WSAEHOSTUNREACH, ztproto::ErrBaseSckNoRouteToHost},
    {WSAEPROCLIM, ztproto::ErrBaseSckTooManyProcesses},
    {WSASYSNOTREADY, ztproto::ErrBaseSckNetSubSystemUnavailable},
    {WSAVERNOTSUPPORTED, ztproto::ErrBaseSckWinsockVersionOutRange},
    {WSANOTINITIALISED, ztproto::ErrBaseSckWSAStartupNotPerformSucc},
    {10094, ztproto::ErrBaseSckHostNotFound},
    {WSAHOST_NOT_FOUND, ztproto::ErrBaseSckNoAuthorHostNotFound},
    {WSATRY_AGAIN, ztproto::ErrBaseSckDataError},
};

}  // namespace

// Searches the table from the top. WSAECONNRESET (10054) gives ErrBaseSckConnResetByPeer, while
// the link's own statuses 6001 and 60001 have no row and give ErrBaseSckOthers. Zero would give
// that too, so GetErrorMsgBS rules it out first.
std::int64_t CDataCenter::ErrorCodeOfStatus(std::int32_t status) {
  for (const TStatusCode& row : kStatusCodes) {
    if (row.status == status) return row.code;
  }
  return ztproto::ErrBaseSckOthers;
}

// Leaves the message untouched and returns false while no link error is recorded.
bool CDataCenter::GetErrorMsgBS(std::shared_ptr<ztproto::BaseMsg>& msg) {
  // Read once, so the test and the conversion below work on the same value.
  const std::int32_t first = m_nFirstLinkError;
  if (first == 0) {
    return false;
  }
  msg->mutable_head()->mutable_error()->set_code(ErrorCodeOfStatus(first));
  return true;
}

// Sends the login ahead of the kept subscriptions. Push subscriptions are not sent here: they wait
// for OnRelogin to see the login accepted.
void CDataCenter::SendAllReq() {
  // Nobody is to hear of a resend while the centre goes.
  if (m_nStop != 0) {
    return;
  }
  SendVisonInfo();
  SendSessionLogin();
  ResendBS(m_staticCodeReqTable, ztproto::ServiceStaticCode);
  ResendBS(m_dynaReqTable, ztproto::ServiceDyna);
  ResendBS(m_mmpReqTable, ztproto::ServiceMmp);

  std::map<std::int32_t, tagBSTickReq> ticks;
  // The loop runs over a copy, so table changes made during the sends do not disturb the
  // iteration.
  m_tickReqTable.ReadCopy(ticks);
  for (const auto& [id, record] : ticks) {
    // One-time requests are not sent again; only records that outlive a delivery are.
    if (!record.bKeep) continue;
    ztproto::Request req = zt_quote::Subscription(ztproto::ServiceTick);
    // A record with count 20 goes out with start -1 and count 20; with count 0 both fields stay
    // unset, as the request had no count.
    if (record.nCount != 0) {
      req.set_start(-1);
      req.set_count(record.nCount);
    }
    for (const std::string& obj : record.vecObjs) req.add_objs(obj);
    sendMsgToServer(zt_quote::NewEnvelope(id, ztproto::Msg_Request, req), ServerType_Quote);
  }

  // K-line and minute records have the same type, so one loop serves both; the tuples hold
  // pointers, which keeps the tables and registries themselves from being copied.
  for (auto [table, registry, service] : {std::make_tuple(&m_klineReqTable, &m_klineRegistry, ztproto::ServiceKline),
                                          std::make_tuple(&m_minReqTable, &m_minRegistry, ztproto::ServiceMin)}) {
    std::map<std::int32_t, tagBSKLineReq> records;
    table->ReadCopy(records);
    for (const auto& [id, record] : records) {
      if (!record.bKeep) continue;
      // Told before the request is sent again, so the subscriber hears of the break ahead of any
      // data this resend brings.
      NoticeBS(*registry, id);
      ztproto::Request req = zt_quote::Subscription(service);
      req.set_period(static_cast<ztproto::PeriodType>(record.nPeriod));
      req.add_objs(record.strObj);
      sendMsgToServer(zt_quote::NewEnvelope(id, ztproto::Msg_Request, req), ServerType_Quote);
    }
  }
}

// Serves the three tables whose records carry only object names, with no period or count. Each
// request keeps its table key as its id, so replies still find their subscriber.
void CDataCenter::ResendBS(const CGuardedStore<std::map<std::int32_t, tagBSReq>>& table, ztproto::ServiceType service) {
  std::map<std::int32_t, tagBSReq> records;
  table.ReadCopy(records);
  for (const auto& [id, record] : records) {
    if (!record.bKeep) continue;
    ztproto::Request req = zt_quote::Subscription(service);
    for (const std::string& obj : record.vecObjs) req.add_objs(obj);
    sendMsgToServer(zt_quote::NewEnvelope(id, ztproto::Msg_Request, req), ServerType_Quote);
  }
}

// Hands one subscriber a reply without a body, made locally rather than received. The envelope is
// released when this method returns, so the callback must not keep the pointer.
void CDataCenter::NoticeBS(CReplyRegistry<QuoteReplyCallback>& registry, std::int32_t reqId) {
  auto notice = std::make_shared<ztproto::BaseMsg>();
  notice->mutable_head()->set_reqid(zt_quote::WireReqId(reqId));
  notice->mutable_head()->set_msgid(ztproto::Msg_Response);
  // The result is not needed: with no link error recorded, the notice still goes out, just without
  // a code.
  GetErrorMsgBS(notice);
  registry.Invoke(reqId, reqId, notice.get());
}

// ---- The session ------------------------------------------------------------------

void CDataCenter::SetReloginHandler(QuoteReplyCallback handler) {
  std::lock_guard<std::mutex> lock(m_sessionLock);
  m_reloginHandler = std::move(handler);
}

// Later reconnections send no login until one is stored again. The push subscriptions stay, and a
// login already sent is not withdrawn.
void CDataCenter::ForgetUserLogin() {
  std::lock_guard<std::mutex> lock(m_sessionLock);
  m_sessionLogin.reset();
}

// Takes what it needs under the lock and sends after releasing it, because the answer's handler,
// OnRelogin, takes the same lock.
void CDataCenter::SendSessionLogin() {
  std::optional<ztproto::UserLoginReq> login;
  std::int32_t unanswered = -1;
  {
    std::lock_guard<std::mutex> lock(m_sessionLock);
    login = m_sessionLogin;
    // Reading and resetting in one locked step means an unanswered login is closed only once; -1
    // stands for none.
    unanswered = std::exchange(m_nReloginReqId, -1);
  }
  // The connection that one went out on is gone, and its answer with it.
  if (unanswered != -1) CloseReq(unanswered);
  if (!login) return;
  const int id = PlainRequest(
      ztproto::Msg_UserLoginReq, *login, false, [this](int id, google::protobuf::Message* msg) { OnRelogin(id, msg); },
      ServerType_Quote);
  std::lock_guard<std::mutex> lock(m_sessionLock);
  m_nReloginReqId = id;
}

// Runs on the answer to the login sent again. State changes happen under the lock; the sends and
// the handler call follow outside it.
void CDataCenter::OnRelogin(int reqId, google::protobuf::Message* msg) {
  const bool accepted = zt_quote::IsAcceptedLogin(msg);
  std::map<std::int32_t, ztproto::PushSubReq> pushes;
  QuoteReplyCallback handler;
  {
    std::lock_guard<std::mutex> lock(m_sessionLock);
    m_nReloginReqId = -1;
    if (accepted) {
      // After a refusal this copy stays empty, so the loop below sends nothing, while m_pushSubs
      // itself is kept.
      pushes = m_pushSubs;
    } else {
      // Sent again at every reconnection it would be refused each time.
      m_sessionLogin.reset();
    }
    // Copied so that it can be called unlocked: a handler that calls ForgetUserLogin or
    // SetReloginHandler would otherwise block on m_sessionLock.
    handler = m_reloginHandler;
  }
  zt_log::CLog::GetInstance().OutputA(
      accepted ? PRI_INFO : PRI_WARN, kLogCategory,
      accepted ? "quote link: logged in again\n" : "quote link: the login sent again was refused\n");
  for (const auto& [id, req] : pushes) {
    sendMsgToServer(zt_quote::NewEnvelope(id, ztproto::Msg_PushSubReq, req), ServerType_Quote);
  }
  // Called for a refusal as well as an acceptance, and after the push subscriptions have been
  // passed on for sending.
  if (handler) handler(reqId, msg);
}
