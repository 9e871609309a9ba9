// The date strip under a K-line chart (kind 35): a date or time label every
// few bars of the candles the main pane drew in the same paint, worded by
// the chart's period and the bars in view; and the date formatters it
// shares with the cross-hair labels. Formatters take 64-bit times in
// seconds since 1970 (a negative time counts as 0) and read local time:
// any thread. The strip paints on the UI thread.
#pragma once

#include <cstdint>
#include <string>

#include "platform/mfc/Gdi.h"
#include "ztwnd/ZtWndExport.h"
#include "ztwnd/chartdraw/DrawContext.h"

// False without the main context's candle record set (the main pane has
// not been painted with data).
ZTWND_API bool DrawKlineDateStrip(DrawContextMap* contexts, RECT* rect, CDC* dc);

ZTWND_API std::string FormatTimeYmd(std::int64_t time);    // 2016/01/28
ZTWND_API std::string FormatTimeDay(std::int64_t time);    // 28
ZTWND_API std::string FormatTimeYm(std::int64_t time);     // 2016/01
ZTWND_API std::string FormatTimeMd(std::int64_t time);     // 01/28
ZTWND_API std::string FormatTimeYmdHm(std::int64_t time);  // 2016/01/28 09:30

// The local midnight of a YYYYMMDD trading day; 0 for an empty or
// malformed text and when that time would not be positive.
ZTWND_API std::int64_t TradingDayToTime(const std::string& tradingDay);

// The time a K-line chart dates a bar by (`period` the wire PeriodType):
// the bar's own time, which the feed gives as its start: the trading day of
// a day bar, the first trading day of a longer bar's week, month or year.
// The newest day bar takes the trading day, as its running bar may carry
// another time; a longer one keeps its own first day like every bar before
// it.
ZTWND_API std::int64_t KlineBarDate(std::int32_t period, const std::string& tradingDay, std::int64_t time, bool newest);
