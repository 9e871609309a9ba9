// The request operations: how each request is enveloped, registered and
// handed to its link, and the subscription records ReqQuote keeps.
#include "ztdatacenter/quote/DataCenter.h"

#include "protocol/clientinfo.pb.h"
#include "ztdatacenter/quote/Envelopes.h"

namespace {

constexpr const char* kClientType = "pc";
constexpr const char* kClientVersion = "1.3.1.117";

using zt_quote::NewEnvelope;

}  // namespace

// Answers the request's id, or -1 when it failed and nothing stays registered. With push the
// record is kept whatever the body holds; without it Req reads the body as a Request and keeps the
// record only for SubOn, so otherwise the first reply drops record and callback.
int CDataCenter::PlainRequest(ztproto::EnumMsgID msgId, const google::protobuf::Message& body, bool push,
                              const QuoteReplyCallback& callback, serverTypeID server) {
  // A body the peer could not parse is refused here, not sent.
  if (!body.IsInitialized()) {
    return -1;
  }
  const std::int32_t id = NewReqID();
  std::shared_ptr<ztproto::BaseMsg> msg = NewEnvelope(id, msgId, body);
  // Registered before it is sent, so that an answer at once finds it.
  if (push) {
    Req2(*msg, callback);
  } else {
    Req(*msg, callback);
  }
  if (sendMsgToServer(msg, server) == -1) {
    Forget(id);
    return -1;
  }
  return id;
}

int CDataCenter::ReqQuote(ztproto::Request req, QuoteReplyCallback callback) {
  switch (req.service()) {
    case ztproto::ServiceStaticCode:
    case ztproto::ServiceDyna:
    case ztproto::ServiceMmp: return ReqQuoteBS(req, callback);
    default: break;
  }
  const int id = ReqQuote2(req, callback);
  if (id == -1) {
    return -1;
  }
  const bool keep = req.sub() == ztproto::SubOn;
  switch (req.service()) {
    case ztproto::ServiceTick: {
      tagBSTickReq record;
      record.nReqID = id;
      record.nKind = ReqKind_Tick;
      record.bKeep = keep;
      record.nCount = req.has_count() ? static_cast<std::int32_t>(req.count()) : 0;
      record.vecObjs.assign(req.objs().begin(), req.objs().end());
      m_tickReqTable.Put(id, record);
      m_reqKindMap.Put(id, std::int32_t{ReqKind_Tick});
      break;
    }
    case ztproto::ServiceKline:
    case ztproto::ServiceMin: {
      const bool kline = req.service() == ztproto::ServiceKline;
      tagBSKLineReq record;
      record.nReqID = id;
      record.nKind = kline ? ReqKind_KLine : ReqKind_Min;
      record.bKeep = keep;
      record.nPeriod = req.period();
      record.strObj = req.objs_size() > 0 ? req.objs(0) : std::string();
      // Unlike ticks, which are recorded with bKeep either way, a one-shot request here leaves
      // only its kind: a ServiceMin request without SubOn puts ReqKind_Min into m_reqKindMap and
      // touches neither table nor registry.
      if (keep) {
        (kline ? m_klineReqTable : m_minReqTable).Put(id, record);
        (kline ? m_klineRegistry : m_minRegistry).Add(id, callback);
      }
      m_reqKindMap.Put(id, record.nKind);
      break;
    }
    default: break;
  }
  return id;
}

// Passing false for push does not make a subscription one-shot: Req finds SubOn in the body and
// keeps the record.
int CDataCenter::ReqQuote2(ztproto::Request req, QuoteReplyCallback callback) {
  return PlainRequest(ztproto::Msg_Request, req, false, callback, ServerType_Quote);
}

// Registers through Req2, because the body is no Request for Req to read Sub from, and later
// pushes must still find the callback.
int CDataCenter::ReqPushData(ztproto::PushSubReq req, QuoteReplyCallback callback) {
  const int id = PlainRequest(ztproto::Msg_PushSubReq, req, true, callback, ServerType_Quote);
  // Live until its id is closed; sent again after a reconnection's login.
  if (id != -1 && req.type() == ztproto::PushSubReqOn) {
    std::lock_guard<std::mutex> lock(m_sessionLock);
    m_pushSubs[id] = req;
  }
  return id;
}

int CDataCenter::ReqUserLogin(ztproto::UserLoginReq req, QuoteReplyCallback callback) {
  // Wraps the caller's callback so that the login is stored once the server accepted it and before
  // the caller hears of it; a refused login leaves the earlier m_sessionLogin in place.
  QuoteReplyCallback remembering = [this, req, callback](int id, google::protobuf::Message* msg) {
    if (zt_quote::IsAcceptedLogin(msg)) {
      std::lock_guard<std::mutex> lock(m_sessionLock);
      m_sessionLogin = req;
    }
    // Called with m_sessionLock released, so the callback may go straight on to ReqPushData, which
    // takes the same non-recursive mutex.
    if (callback) callback(id, msg);
  };
  return PlainRequest(ztproto::Msg_UserLoginReq, req, false, remembering, ServerType_Quote);
}

int CDataCenter::ReqStatic2(ztproto::StaticReq req, QuoteReplyCallback callback) {
  return PlainRequest(ztproto::Msg_StaticReq, req, false, callback, ServerType_Quote);
}

int CDataCenter::ReqBalanceServerAddr(ztproto::Request req, QuoteReplyCallback callback) {
  return PlainRequest(ztproto::Msg_LbReq, req, false, callback, ServerType_Quote);
}

// Sends SubOff under the subscription's own id, naming the service but no objects, then drops the
// local state whether or not the send succeeded. A failed request's -1 may be passed in and does
// nothing.
void CDataCenter::ReqCancel(int reqId, ztproto::ServiceType service) {
  if (reqId == -1) {
    return;
  }
  ztproto::Request off;
  off.set_service(service);
  off.set_sub(ztproto::SubOff);
  sendMsgToServer(NewEnvelope(reqId, ztproto::Msg_Request, off), ServerType_Quote);
  CloseReq(reqId);
}

// Registers no callback or record under the fresh id.
void CDataCenter::SendVisonInfo() {
  ztproto::ClientInfoSetReq info;
  info.set_clienttype(kClientType);
  info.set_clientversion(kClientVersion);
  sendMsgToServer(NewEnvelope(NewReqID(), ztproto::Msg_ClientInfoSetReq, info), ServerType_Quote);
}
