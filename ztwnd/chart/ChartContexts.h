// The draw contexts of the chart windows: the kinds a K-line chart and a
// time-share chart keep one context of each, and the refill of a window's
// map with fresh contexts (FindContext, beside the map, looks one up).
// Used on the thread that owns the map (the UI thread), under the window's
// lock where it has one.
#pragma once

#include <memory>
#include <span>

#include "ztwnd/ZtWndExport.h"
#include "ztwnd/chartdraw/DrawContext.h"

// The contexts of a K-line chart, in the order they are made.
inline constexpr DrawContext::DataType kKlineContextTypes[] = {
    DrawContext::kKlineMain, DrawContext::kSpare,      DrawContext::kKlineMa,    DrawContext::kKlineBoll,
    DrawContext::kKlineVol,  DrawContext::kKlineMacd,  DrawContext::kKlineKdj,   DrawContext::kKlineRsi,
    DrawContext::kKlineCr,   DrawContext::kKlinePsy,   DrawContext::kKlineWr,    DrawContext::kKlineDma,
    DrawContext::kKlineTrix, DrawContext::kKlineBias,  DrawContext::kKlineBrar,  DrawContext::kKlineCci,
    DrawContext::kKlineDmi,  DrawContext::kKlineLabel, DrawContext::kKlineCross, DrawContext::kDateStrip,
};

// The contexts of a time-share chart, in the order they are made.
inline constexpr DrawContext::DataType kMinContextTypes[] = {
    DrawContext::kMinMain,    DrawContext::kSpare,     DrawContext::kTimeAxis, DrawContext::kMinCross,
    DrawContext::kMinAverage, DrawContext::kMinVolume, DrawContext::kMinLabel,
};

// Empties the map and makes one fresh context of each kind.
ZTWND_API void ResetContexts(DrawContextMap& contexts, std::span<const DrawContext::DataType> types);
