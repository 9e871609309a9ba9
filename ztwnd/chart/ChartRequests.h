// The data-centre road of the chart windows: the subscriptions they ask
// for, a reply callback that copies the received envelope, stamped with
// the request id it was asked under, into the window's reply queue and
// posts the window's drain message (the queue form of
// framework/WindowRoad.h), and the reading of a queued envelope
// (its response, a broken link, the exchange's entry and the contract).
//
// Threading: the callbacks run on data-centre threads and touch only the
// queue and PostMessage. They hold the queue weakly, so a reply that
// arrives after the window is gone is dropped. The other functions are
// pure: any thread.
#pragma once

#include <memory>
#include <string>

#include "platform/base/Windows.h"
#include "protocol/base.pb.h"
#include "protocol/static.pb.h"
#include "protocol/service.pb.h"
#include "ztdatacenter/quote/DataCenter.h"
#include "ztdatacenter/quote/Subscriptions.h"
#include "ztwnd/ZtWndExport.h"
#include "ztwnd/framework/MsgQueue.h"

namespace google::protobuf {
class Message;
}

// Queues a copy of msg (a BaseMsg; anything else is dropped) with reqId as
// its request id, when the queue still exists, and posts `message` to hwnd
// (QueueReply with lParam 0).
ZTWND_API void QueueChartReply(const std::weak_ptr<MsgQueue>& queue, HWND hwnd, UINT message, int reqId,
                               google::protobuf::Message* msg);

// A data-centre callback that queues into `queue` as QueueChartReply does.
ZTWND_API QuoteReplyCallback ChartReplyCallback(const std::shared_ptr<MsgQueue>& queue, HWND hwnd, UINT message);

// A subscription (SubOn) to the service for a contract's bars at a wire period.
ZTWND_API ztproto::Request SubscribeRequest(ztproto::ServiceType service, const std::string& contract, int period);

// The Response the envelope carries; false when it does not parse or
// reports a failed service.
ZTWND_API bool ParseServiceReply(const ztproto::BaseMsg& msg, ztproto::Response& rsp);

// Whether the envelope reports the link to the quote server broken.
ZTWND_API bool IsLinkBroken(const ztproto::BaseMsg& msg);

// The reply's entry for the object (the exchange, for static codes); null
// when it has none.
ZTWND_API const ztproto::QuoteData* FindReplyEntry(const ztproto::Response& rsp, const std::string& obj);

// The instrument of the static codes whose id with its exchange
// ("CODE.EXCHANGE") is the contract; null when there is none.
ZTWND_API const ztproto::InstrumentInfo* FindContract(const ztproto::StaticCode& codes, const std::string& contract);
