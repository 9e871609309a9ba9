// The main pane of a time-share chart (kind 1): the intraday grid, the
// price line of the current trading day (and, in two-day mode, of the day
// before in the left half) with a gradient fill under it, the price scale
// left of the pane and the percentage scale right of it. It is also where
// the chart's raw data become what every later painter of the chart reads
// from the kind-1 context: base price, trading unit, price range, slot
// pitch, each day's first slot and the record sets of the lines and the
// scale. UI thread only, under the window's reader lock, first among the
// chart's panes.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "platform/mfc/Gdi.h"
#include "protocol/quote.pb.h"
#include "ztwnd/ZtWndExport.h"
#include "ztwnd/chartdraw/ChartGdiTools.h"
#include "ztwnd/chartdraw/DrawContext.h"

// True when the pane was drawn from data. False for an empty rectangle, no
// kind-1 context or no session length (nothing drawn); after the grid for
// an unknown contract or one without a previous price, and without minutes;
// with the placeholder scale in one-day mode without the day's data.
ZTWND_API bool DrawMinLineMainPane(ChartGdiTools& tools, DrawContextMap* contexts, const RECT* rect, CDC* dc);

// "QuoteCurObjName": where the global store keeps the display name of the
// current contract (UTF-8).
ZTWND_API std::string GlobalKeyQuoteCurObjName();
// The change of the level against the base in percent, "12.34%" or
// "-12.34%" (also for a level equal to the base); "N/A" for a level from
// 1e9 and for a change no label has room for.
ZTWND_API std::string PercentChangeText(float level, float base);
// Minutes from the time of day of `start` on the date of `time` to `time`;
// -1 when either has no local calendar time.
ZTWND_API std::int32_t MinuteSlotOnSameDay(std::int64_t start, std::int64_t time);

// The trading days a two-day chart names over its halves, "2026/03/02":
// the previous day's by the date of its last minute, today's by the
// exchange's trading day; empty where the context has none.
ZTWND_API std::pair<std::string, std::string> TwoDayDates(DrawContext& main);

// The minutes a data slot holds: null without a QuoteData with Mins.
ZTWND_API const ztproto::QuoteMin* MinutesOf(const google::protobuf::Message* slot);
// The minute points of a day: entries that every list of the points holds.
ZTWND_API int MinutePoints(const ztproto::QuoteMin& mins);
