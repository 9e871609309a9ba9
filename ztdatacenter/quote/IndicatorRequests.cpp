// Indicator requests: sent over the indicator link, and answered within a
// bound whatever the service does. A request the service does not answer
// in time, or one that was waiting when the service went, gets a failed
// answer instead, so that a chart never waits on its indicators.
#include "protocol/errorcode.pb.h"
#include "ztbase/log/Log.h"
#include "ztdatacenter/quote/DataCenter.h"
#include "ztdatacenter/quote/Envelopes.h"
#include "ztdatacenter/quote/QuoteTimings.h"

namespace {

constexpr const char* kLogCategory = "ztwnd";

using Clock = std::chrono::steady_clock;

}  // namespace

int CDataCenter::ReqIndicator(ztproto::IndiReq req, QuoteReplyCallback callback) {
  if (!req.IsInitialized()) {
    return -1;
  }
  const std::int32_t id = NewReqID();
  std::shared_ptr<ztproto::BaseMsg> msg = zt_quote::NewEnvelope(id, ztproto::Msg_Request, req);
  Req(*msg, callback);
  // Waiting before it is sent: an answer at once finds its wait.
  bool first = false;
  {
    std::lock_guard<std::mutex> lock(m_indicatorLock);
    // With no waits the watch thread sleeps without limit, so the first one must wake it to take
    // up a deadline. While indicatorReplyMs stays the same, later requests fall due no earlier
    // than those already waiting, and the thread finds them when it next looks.
    first = m_indicatorWaits.empty();
    m_indicatorWaits[id] = TIndicatorWait{Clock::now() + std::chrono::milliseconds(GetQuoteTimings().indicatorReplyMs)};
  }
  if (first) {
    m_hIndicatorWatchEvent.SetEvent();
  }
  if (sendMsgToServer(msg, ServerType_Indicator) == -1) {
    {
      std::lock_guard<std::mutex> lock(m_indicatorLock);
      // Left in place, the wait would expire and the callback would get a failed answer for a
      // request already refused with -1.
      m_indicatorWaits.erase(id);
    }
    Forget(id);
    return -1;
  }
  return id;
}

void CDataCenter::UpdateIndicator(std::shared_ptr<ztproto::BaseMsg> msg) {
  if (!msg) {
    return;
  }
  // Whoever takes the wait answers the request: a reply that comes after
  // its failed answer reaches nobody.
  const std::int32_t id = zt_quote::ReqIdOf(*msg);
  {
    std::lock_guard<std::mutex> lock(m_indicatorLock);
    if (m_indicatorWaits.erase(id) == 0) {
      return;
    }
  }
  // Runs outside m_indicatorLock, since the callback may send the next ReqIndicator, which takes
  // that lock.
  Dispatch(std::move(msg));
}

// Answers nobody itself: it marks the waits as lost and due now, and the watch thread then
// delivers the failed answers. The lost mark keeps them from counting as a stall.
void CDataCenter::FailIndicatorRequests() {
  {
    std::lock_guard<std::mutex> lock(m_indicatorLock);
    if (m_indicatorWaits.empty()) {
      return;
    }
    for (auto& [id, wait] : m_indicatorWaits) {
      wait.lost = true;
      wait.deadline = Clock::now();
    }
  }
  m_hIndicatorWatchEvent.SetEvent();
}

void CDataCenter::SetIndicatorStallHandler(std::function<void()> handler) {
  std::lock_guard<std::mutex> lock(m_indicatorLock);
  m_indicatorStallHandler = std::move(handler);
}

DWORD CDataCenter::NextIndicatorDeadlineMs() {
  std::lock_guard<std::mutex> lock(m_indicatorLock);
  if (m_indicatorWaits.empty()) {
    return INFINITE;
  }
  Clock::time_point next = Clock::time_point::max();
  for (const auto& [id, wait] : m_indicatorWaits) next = std::min(next, wait.deadline);
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()).count();
  // The cast drops fractions, so 12.7 ms left becomes 12 and is answered as 13, which keeps the
  // wait from ending just before the deadline. Less than 1 ms left, or an overdue wait, gives 0.
  return left > 0 ? static_cast<DWORD>(left) + 1 : 0;
}

void CDataCenter::FailExpiredIndicatorRequests() {
  std::vector<std::int32_t> expired;
  bool stalled = false;
  std::function<void()> onStall;
  {
    std::lock_guard<std::mutex> lock(m_indicatorLock);
    const Clock::time_point now = Clock::now();
    for (auto it = m_indicatorWaits.begin(); it != m_indicatorWaits.end();) {
      if (it->second.deadline > now) {
        ++it;
        continue;
      }
      // One wait that ran out by time is enough: two lost and one timed out make a stall, and the
      // log line calls all three unanswered in time.
      stalled = stalled || !it->second.lost;
      expired.push_back(it->first);
      it = m_indicatorWaits.erase(it);
    }
    onStall = m_indicatorStallHandler;
  }
  if (expired.empty()) {
    return;
  }
  zt_log::CLog::GetInstance().OutputA(PRI_WARN, kLogCategory, "indicator service: %zu request(s) %s\n", expired.size(),
                                      stalled ? "unanswered in time" : "lost with the service");
  // The lock is released by now, and the waits are already gone, so a late reply is dropped by
  // UpdateIndicator. Dispatch treats the failed answer like a real one and clears the one-shot
  // registration.
  for (const std::int32_t id : expired) {
    auto failed = std::make_shared<ztproto::BaseMsg>();
    failed->mutable_head()->set_reqid(zt_quote::WireReqId(id));
    failed->mutable_head()->set_msgid(ztproto::Msg_IndiRsp);
    ztproto::BaseError* error = failed->mutable_head()->mutable_error();
    error->set_code(ztproto::ErrBaseSckConnTimeOut);
    error->set_message("no answer from the indicator service");
    Dispatch(std::move(failed));
  }
  if (stalled && onStall) {
    onStall();
  }
}

// Setting m_nStop alone does not end a sleeping thread: with no request waiting the wait has no
// limit, so the event must be set too.
unsigned CDataCenter::IndicatorWatchThreadProc(CDataCenter* center) {
  while (center->m_nStop == 0) {
    center->m_hIndicatorWatchEvent.Wait(center->NextIndicatorDeadlineMs());
    if (center->m_nStop != 0) {
      break;
    }
    center->FailExpiredIndicatorRequests();
  }
  return 0;
}
