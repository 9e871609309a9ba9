// The indicator requests of the K-line chart and the filing of their
// answers: the IndiReq a K-line window sends for its period over its whole
// series, and the split of an IndiRsp into one reply per indicator, each
// in the context of the pane kind that draws it. Pure functions and
// constant data: any thread (the contexts follow their own rule).
#pragma once

#include "protocol/indicator.pb.h"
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
