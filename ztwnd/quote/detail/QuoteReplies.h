// What the quote panels' windows share of the quote data centre's road:
// a subscription whose replies are copied into a window's reply queue
// (held weakly, so a window that is gone drops them), and the reading of
// the queued envelopes. Subscribe may be called on the UI thread only; its
// callback runs on data-centre threads (or, for cached static codes, on
// the caller's thread before Subscribe returns).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/base/Windows.h"
#include "protocol/base.pb.h"
#include "protocol/quote.pb.h"
#include "protocol/service.pb.h"
#include "ztwnd/framework/MsgQueue.h"
#include "ztwnd/quote/QuoteTickWnd.h"

namespace zt_quote_detail {

// Which ticks a tick request asks for.
struct TickRange {
  int start = 0;
  int count = -1;
};

// SubOn request of one id (with the range, when given); each reply is
// pushed on the queue, its head's ReqID set to the request id, and, when
// `notify` is set, `message` is posted to it with lParam 1. The data
// centre's request id, -1 without a data centre.
int Subscribe(const std::string& id, ztproto::ServiceType service, const TickRange* ticks,
              std::weak_ptr<MsgQueue> queue, HWND notify, UINT message);

// Cancels a kept request (ids below 0 are none) and forgets it.
void Cancel(int& reqId, ztproto::ServiceType service);

// Whether a queued reply belongs to the request kept: replies of a request
// cancelled while they waited in the queue are stale.
bool IsReplyOf(const ztproto::BaseMsg& msg, int reqId);

// The response an envelope carries: false for another message id, a body
// that does not parse, or no data.
bool ResponseOf(const ztproto::BaseMsg& msg, ztproto::Response& rsp);

// One record per index the tick columns all have (lists shorter than the
// ids are read to the shortest one).
std::vector<CQuoteTickWnd::tagGVTick> TicksOf(const ztproto::QuoteTick& ticks);

}  // namespace zt_quote_detail
