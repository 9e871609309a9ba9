// The indicator requests of the K-line chart and the filing of their
// answers: the IndiReq a K-line window sends for its period over its whole
// series, the split of an IndiRsp into one reply per indicator, each in
// the context of the pane kind that draws it, and the routing of a K-line
// chart's queued replies. Pure functions and constant data: any thread
// (the contexts follow their own rule; the routing runs where the chart's
// replies are drained).
#pragma once

#include <cstdint>

#include "protocol/base.pb.h"
#include "protocol/indicator.pb.h"
#include "protocol/service.pb.h"
#include "ztwnd/ZtWndExport.h"
#include "ztwnd/chartdraw/DrawContext.h"

// Season, HalfYear and Year ask only for MA and VOL, over short averages.
ZTWND_API bool IsLongKLinePeriod(int period);

// The MA lengths the chart's legend names, in its order.
inline constexpr int kMaLengths[] = {5, 10, 20};

// Types and every parameter list for the wire PeriodType, SrcData a copy
// of the K-lines; an MA length is asked for once the K-lines hold as many
// bars.
ZTWND_API ztproto::IndiReq BuildKLineIndiReq(int period, const ztproto::QuoteKline& klines);

// For each entry of Types, in order: an IndiRsp with that type alone and
// all its results replaces the data of the K-line context that draws it,
// which is marked updated. An indicator the service left without results
// so shows nothing, while the others still update; results of a type not
// listed, types outside 1 to 15 and types without a context are skipped.
// Returns how many were filed.
ZTWND_API int FileIndicatorReply(const ztproto::IndiRsp& reply, DrawContextMap& contexts);

// What a K-line chart (the full one, a cell's) does with the replies of its
// road: static codes, then the history, then the live bars, each response
// with the request id it was asked under.
class ZTWND_API KlineReplyHandler {
 public:
  virtual void OnStaticCodeReply(const ztproto::Response& rsp) = 0;
  virtual void OnHistKlineReply(std::int64_t reqId, const ztproto::Response& rsp) = 0;
  virtual void OnKlineReply(std::int64_t reqId, const ztproto::Response& rsp) = 0;
  // The answer to the last indicator request was filed, or none came in
  // time and the panes keep what they had: the chart redraws.
  virtual void OnIndicatorsAnswered() = 0;

 protected:
  ~KlineReplyHandler() = default;
};

// One queued envelope: a response to its service's handler (one that does
// not parse is dropped), an indicator answer filed into `contexts` when it
// answers `indicatorReqId` (-1 for none asked), anything else ignored.
ZTWND_API void RouteKlineReply(const ztproto::BaseMsg& msg, int indicatorReqId, DrawContextMap& contexts,
                               KlineReplyHandler& handler);
