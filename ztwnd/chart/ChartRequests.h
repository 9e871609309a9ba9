// The data-centre requests of the chart windows: the subscriptions they ask
// for and the reading of a queued envelope (its response, a broken link,
// the exchange's entry and the contract). Their replies come by the queue
// form of framework/WindowRoad.h.
//
// Threading: pure functions, any thread.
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
