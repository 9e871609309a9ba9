// Request ids, the reply-callback registry of the plain path, the request
// records and the dispatch of what the links report.
#include "ztdatacenter/quote/DataCenter.h"

#include "ztdatacenter/lock/ZTLock.h"
#include "ztdatacenter/quote/Envelopes.h"

namespace {

// Guards the request-record tables of every instance; lives for the process.
CZTCriticalSection& RequestTableLock() {
  static CZTCriticalSection* lock = new CZTCriticalSection;
  return *lock;
}

using zt_quote::ReqIdOf;

}  // namespace

int CDataCenter::NewReqID() {
  return m_nReqIdCounter.Exclusive([](std::int32_t& last) { return ++last; });
}

std::string CDataCenter::MakeKey(const ztproto::Request&) { return std::string(); }

int CDataCenter::Req(ztproto::BaseMsg msg, QuoteReplyCallback callback) {
  // Login, static-exchange and indicator bodies are no Request: they keep
  // the defaults, so Sub is not SubOn and they are one-shot.
  ztproto::Request req;
  req.ParsePartialFromString(msg.body().msgdata());
  const std::int32_t id = ReqIdOf(msg);
  const bool keep = req.sub() == ztproto::SubOn;
  m_replyRegistry.Add(id, callback);
  CZTLock lock(RequestTableLock());
  m_mapReqRecord.try_emplace(id, tagReqRecord{id, MakeKey(req), keep});
  return id;
}

int CDataCenter::Req2(ztproto::BaseMsg msg, QuoteReplyCallback callback) {
  const std::int32_t id = ReqIdOf(msg);
  m_replyRegistry.Add(id, callback);
  CZTLock lock(RequestTableLock());
  m_mapReqRecord.try_emplace(id, tagReqRecord{id, std::string(), true});
  return id;
}

void CDataCenter::Forget(int reqId) {
  m_replyRegistry.Remove(reqId);
  CZTLock lock(RequestTableLock());
  m_mapReqRecord.erase(reqId);
}

bool CDataCenter::CloseReq(int reqId) {
  CloseReqBS(reqId);
  {
    std::lock_guard<std::mutex> lock(m_indicatorLock);
    m_indicatorWaits.erase(reqId);
  }
  {
    std::lock_guard<std::mutex> lock(m_sessionLock);
    m_pushSubs.erase(reqId);
  }
  Forget(reqId);
  return true;
}

void CDataCenter::UpdateReset(int, google::protobuf::Message*) {}

void CDataCenter::Update(std::int32_t status, std::shared_ptr<ztproto::BaseMsg> msg) {
  if (status != 0) {
    m_nLinkStatus = status;
    std::int32_t none = 0;
    m_nFirstLinkError.compare_exchange_strong(none, status);
    if (m_nStop == 0) {
      m_hReconnectEvent.SetEvent();
    }
    return;
  }
  m_nLinkStatus = 0;
  Dispatch(std::move(msg));
}

void CDataCenter::Dispatch(std::shared_ptr<ztproto::BaseMsg> msg) {
  if (!msg || CheckMarketRetsetBS(msg)) {
    return;
  }
  const std::int32_t id = ReqIdOf(*msg);
  RouteReplyBS(id, msg);

  m_replyRegistry.Invoke(id, id, msg.get());

  bool erased = false;
  {
    CZTLock lock(RequestTableLock());
    auto it = m_mapReqRecord.find(id);
    if (it != m_mapReqRecord.end() && !it->second.bKeep) {
      m_mapReqRecord.erase(it);
      erased = true;
    }
  }
  if (erased) {
    m_replyRegistry.Remove(id);
  }
}

int CDataCenter::sendMsgToServer(const std::shared_ptr<ztproto::BaseMsg>& msg, serverTypeID server) {
  const bool quote = server == ServerType_Quote && m_pQuoteLink;
  const bool indicator = server == ServerType_Indicator && m_pIndicatorLink;
  if (!quote && !indicator) {
    return -1;
  }
  std::string bytes;
  if (!msg->IsInitialized() || !msg->SerializeToString(&bytes)) {
    return -1;
  }
  const auto length = static_cast<std::int32_t>(bytes.size());
  // The quote link queues and answers its status; the indicator link
  // answers the bytes it queued, or -1 when its queues are full.
  return quote ? m_pQuoteLink->SendData(bytes.data(), length) : m_pIndicatorLink->SendData(bytes.data(), length);
}
