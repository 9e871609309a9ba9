// The data-centre road of the chart windows: a reply callback copies the
// received envelope, stamped with the request id it was asked under, into
// the window's reply queue and posts the window's drain message.
//
// Threading: the callbacks run on data-centre threads and touch only the
// queue and PostMessage. They hold the queue weakly, so a reply that
// arrives after the window is gone is dropped.
#pragma once

#include <memory>

#include "platform/base/Windows.h"
#include "ztdatacenter/quote/DataCenter.h"
#include "ztwnd/ZtWndExport.h"
#include "ztwnd/framework/MsgQueue.h"

namespace google::protobuf {
class Message;
}

// Queues a copy of msg (a BaseMsg; anything else is dropped) with reqId as
// its request id, when the queue still exists, and posts `message` to hwnd.
// A shared subscription's pushes carry the first asker's id: the stamp
// keeps the window's own.
ZTWND_API void QueueChartReply(const std::weak_ptr<MsgQueue>& queue, HWND hwnd, UINT message, int reqId,
                               google::protobuf::Message* msg);

// A data-centre callback that queues into `queue` as QueueChartReply does.
ZTWND_API QuoteReplyCallback ChartReplyCallback(const std::shared_ptr<MsgQueue>& queue, HWND hwnd, UINT message);
