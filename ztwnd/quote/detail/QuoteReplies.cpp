/*
 * Helpers for a window that asks the data center for quotes: Subscribe returns the request id,
 * IsReplyOf matches replies against it, ResponseOf and TicksOf unpack them, and Cancel ends the
 * request. A negative id means that no request is open.
 */
#include "ztwnd/quote/detail/QuoteReplies.h"

#include <algorithm>
#include <cstdint>

#include "protocol/msgid.pb.h"
#include "ztdatacenter/quote/DataCenter.h"
#include "ztdatacenter/quote/Subscriptions.h"
#include "ztwnd/framework/WindowRoad.h"

namespace zt_quote_detail {

int Subscribe(const std::string& id, ztproto::ServiceType service, const TickRange* ticks,
              std::weak_ptr<MsgQueue> queue, HWND notify, UINT message) {
  CDataCenter* center = CDataCenter::getInstance();
  if (center == nullptr) return -1;
  ztproto::Request req = zt_quote::Subscription(service, id);
  if (ticks != nullptr) {
    req.set_start(ticks->start);
    req.set_count(ticks->count);
  }
  return center->ReqQuote(std::move(req), QueueReplyCallback(std::move(queue), notify, message, 1));
}

void Cancel(int& reqId, ztproto::ServiceType service) {
  if (reqId < 0) return;
  if (CDataCenter* center = CDataCenter::getInstance()) center->ReqCancel(reqId, service);
  // Reset even without a data center, so a second Cancel does nothing.
  reqId = -1;
}

bool IsReplyOf(const ztproto::BaseMsg& msg, int reqId) {
  // The sign is tested first, since -1 cast to an unsigned 64-bit value would become a huge id
  // instead of matching nothing.
  return reqId >= 0 && msg.head().reqid() == static_cast<std::uint64_t>(reqId);
}

bool ResponseOf(const ztproto::BaseMsg& msg, ztproto::Response& rsp) {
  if (!msg.has_head() || msg.head().msgid() != ztproto::Msg_Response || !msg.has_body()) return false;
  if (!rsp.ParsePartialFromString(msg.body().msgdata())) return false;
  return rsp.data_size() > 0;
}

std::vector<CQuoteTickWnd::tagGVTick> TicksOf(const ztproto::QuoteTick& ticks) {
  // The columns are parallel, so the shortest one sets the length: 5 ids, 5 times, 4 prices and 5
  // volumes give 4 ticks.
  const int count = std::min({ticks.id_size(), ticks.time_size(), ticks.price_size(), ticks.volume_size()});
  std::vector<CQuoteTickWnd::tagGVTick> out;
  out.reserve(static_cast<size_t>(std::max(count, 0)));
  for (int i = 0; i < count; ++i) {
    CQuoteTickWnd::tagGVTick tick;
    tick.Time = ticks.time(i);
    tick.Price = ticks.price(i);
    tick.Volume = ticks.volume(i);
    out.push_back(tick);
  }
  return out;
}

}  // namespace zt_quote_detail
