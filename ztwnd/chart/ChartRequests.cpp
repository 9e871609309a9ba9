/*
 * Builds chart subscriptions and reads queued envelopes: the link check uses only the head, the
 * parse unpacks the body, and the finders scan in order and return the first match.
 */
#include "ztwnd/chart/ChartRequests.h"

#include <cstdint>
#include <utility>

#include "protocol/errorcode.pb.h"

ztproto::Request SubscribeRequest(ztproto::ServiceType service, const std::string& contract, int period) {
  ztproto::Request req = zt_quote::Subscription(service, contract);
  req.set_period(static_cast<ztproto::PeriodType>(period));
  return req;
}

// rsp may be overwritten even when the result is false, so use its contents only after true.
bool ParseServiceReply(const ztproto::BaseMsg& msg, ztproto::Response& rsp) {
  return rsp.ParseFromString(msg.body().msgdata()) && rsp.result() == ztproto::ErrServiceOK;
}

bool IsLinkBroken(const ztproto::BaseMsg& msg) {
  const std::int64_t code = msg.head().error().code();
  return code >= ztproto::ErrBaseSckInterrupted && code <= ztproto::ErrBaseSckOthers;
}

// The pointer refers into rsp and must not outlive or survive changes to it.
const ztproto::QuoteData* FindReplyEntry(const ztproto::Response& rsp, const std::string& obj) {
  for (const ztproto::QuoteData& data : rsp.data()) {
    if (data.obj() == obj) return &data;
  }
  return nullptr;
}

const ztproto::InstrumentInfo* FindContract(const ztproto::StaticCode& codes, const std::string& contract) {
  for (const ztproto::InstrumentInfo& instrument : codes.instruments()) {
    if (instrument.instrumentid() + "." + codes.exchangeid() == contract) return &instrument;
  }
  return nullptr;
}
