// The indicator panes under a K-line chart (kinds 8 to 20), one painter
// driven by the indicator table: the frame and its three grid lines, the
// value lists of the pane's reply as lines under the candles the main pane
// drew in the same paint (VOL with its bars first, MACD with its sticks
// last), and the value labels right of the pane. The value range is widened
// over everything the pane draws before anything is placed, stored with the
// pixel rows it spans in the pane's own context for the cross-hair. UI thread only, under the window's
// reader lock, after the main pane was painted.
#pragma once

#include <string>

#include "platform/mfc/Gdi.h"
#include "ztwnd/ZtWndExport.h"
#include "ztwnd/chartdraw/ChartGdiTools.h"
#include "ztwnd/chartdraw/DrawContext.h"

// The painter of every kind from 8 (VOL) to 20 (DMI): false for an empty
// rectangle and whenever it drew less than the whole indicator (the frame
// alone without data, the VOL bars alone without their averages).
ZTWND_API bool DrawKlineIndicatorPane(ChartGdiTools& tools, DrawContextMap* contexts, RECT* rect,
                                      DrawContext::DataType kind, CDC* dc);

// The header band, the four edges and grid lines at the plotting area's
// top (5 px down), middle and bottom, in "line".
ZTWND_API void DrawKlineIndicatorFrame(ChartGdiTools& tools, const RECT& rect, CDC* dc);
// Labels of the largest value and, from 24 px of height, the middle one,
// right of the plotting area whose top `rect` gives. Values below 1 read
// with two decimals, others as whole numbers (`whole` always: volumes).
ZTWND_API void DrawIndicatorScaleLabels(const RECT& rect, CDC* dc, double maximum, double minimum, bool whole = false);
// A value as those labels read it on a pane whose largest value is `maximum`.
ZTWND_API std::string IndicatorScaleText(double value, double maximum, bool whole);
