// The background lines of every pane of a time-share chart: vertical lines
// at the trading-hour marks of the chart's session layout (solid at period
// starts, breaks and ends, dotted at hour marks, the day divider of a
// two-day chart) and evenly spaced horizontal lines. Each line gets a pen of
// its own in the tool set's pen object. UI thread only.
#pragma once

#include "platform/mfc/Gdi.h"
#include "ztwnd/ZtWndExport.h"
#include "ztwnd/chartdraw/ChartGdiTools.h"
#include "ztwnd/chartdraw/SessionLayouts.h"

// Clears the header band above the pane and draws the vertical lines of the
// layout at x = left + slot * pitch. Nothing without a tool set or a
// context; without a layout the band alone.
ZTWND_API void DrawIntradayGrid(ChartGdiTools* tools, const RECT& rect, CDC* dc, const SessionLayout* layout,
                                float pitch);
// The same for the layout of a session length (ChartSessionLayout of one
// day without trading times); nothing for a negative length.
ZTWND_API void DrawIntradayGrid(ChartGdiTools* tools, const RECT& rect, CDC* dc, int sessionMins, float pitch);
// rows + 1 lines in "line" from the pane's top edge to its bottom edge.
ZTWND_API void DrawHorizontalGridLines(ChartGdiTools* tools, const RECT& rect, CDC* dc, int rows);

ZTWND_API void DrawGridLineSolid(float x1, float y1, float x2, float y2, CDC* dc, ChartGdiTools& tools, COLORREF color);
ZTWND_API void DrawGridLineDotted(float x1, float y1, float x2, float y2, CDC* dc, ChartGdiTools& tools,
                                  COLORREF color);
