// The main pane of a K-line chart: candles over a price grid, the price
// labels right of the pane, marks at the highest High and lowest Low in
// view and, for kinds 6 and 7, the MA or BOLL overlay lines. One scale
// serves all of them: the candles' range widened over the overlay values in
// view. Each paint publishes, in the kind-0 context, the bar count, the
// visible count and offset after their clamps, the scale with the pixel
// rows it spans, the bar pitch, the candle record set (m_MainItem) and the
// scale record set (m_ScaleItem), which the date strip, the indicator panes
// and the cross-hair read. UI thread only, under the window's reader lock.
#pragma once

#include <cstdint>

#include "platform/mfc/Gdi.h"
#include "ztwnd/ZtWndExport.h"
#include "ztwnd/chartdraw/ChartGdiTools.h"
#include "ztwnd/chartdraw/DrawContext.h"

// The painters of kinds 0, 6 and 7: false for an empty rectangle, without
// a K-line series and, for 6 and 7, when the overlay had no lines to draw.
ZTWND_API bool DrawKlineCandlePane(ChartGdiTools& tools, DrawContextMap* contexts, RECT* rect,
                                   DrawContext::DataType kind, CDC* dc);
ZTWND_API bool DrawKlineMaPane(ChartGdiTools& tools, DrawContextMap* contexts, RECT* rect, DrawContext::DataType kind,
                               CDC* dc);
ZTWND_API bool DrawKlineBollPane(ChartGdiTools& tools, DrawContextMap* contexts, RECT* rect, DrawContext::DataType kind,
                                 CDC* dc);

// Grid rows of a main pane of the height: 4 below 200 px, 6 below 400, else 9.
ZTWND_API int MainPaneRows(int height);
// The header band, the four edges and rows + 1 grid lines 18 px inside the
// top and bottom, all in "line".
ZTWND_API void DrawPaneFrameAndGrid(ChartGdiTools& tools, const RECT& rect, CDC* dc, int rows);
// Appends rows + 1 price labels, lowest first, right of the rectangle
// (already shrunk by the 18-px margins).
ZTWND_API void BuildPriceScaleLabels(CDrawItem& scale, const RECT& shrunk, double maximum, double minimum, int rows);
// Up candles outlined in "K7", down ones filled in "K8", flat ones as a
// cross in "K7".
ZTWND_API void PaintCandles(ChartGdiTools& tools, CDC* dc, const CDrawItem& candles);

// Which candle record shows which value of a list aligned with the K-line
// series at its end (its last value is the latest bar's), from what the
// main pane published.
struct ZTWND_API KlineWindow {
  std::int64_t first = 0;  // series index of the first candle record
  std::int64_t total = 0;  // bars in the series
  int records = 0;         // candle records drawn

  static KlineWindow Of(const DrawContext& main);
  // Index into a list of the length of the value under the record; -1 when
  // the list has none there.
  int ValueIndex(int record, int length) const;
};
