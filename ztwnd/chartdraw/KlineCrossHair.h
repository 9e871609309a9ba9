// The cross-hair of a K-line chart, painted on the cross-hair layer after
// the panes: the two lines through the bar under the mouse (or the cursor
// bar in keyboard mode), the pane legends at that bar, the bar handed to
// the cross-hair data dialog, and the time and price boxes on the axes.
// The mouse point lives in the kind-36 context, the pane under it in the
// kind-39 context; the bars in the candle records the main pane published.
// UI thread only.
#pragma once
#include "platform/mfc/Gdi.h"
#include "ztwnd/ZtWndExport.h"
#include "ztwnd/chartdraw/ChartGdiTools.h"
#include "ztwnd/chartdraw/DrawContext.h"
#include "ztwnd/chartdraw/DrawMulti.h"

// Lines (when shown) and legends; false for an empty chart area and without
// the main and cross-hair contexts, the series or its candle records. Left
// of the chart the dialog is not told and the cursor bar stays.
ZTWND_API bool DrawKlineCrossHair(ChartGdiTools& tools, DrawContextMap* contexts, RECT* rect, CDC* crossDc, bool shown,
                                  const CDrawMulti* panes, CDC* legendDc, bool keyboard);

// The time box under the chart area and the price box right of it: in
// keyboard mode the cursor bar's close on the main pane, in mouse mode the
// value at the mouse on the pane under it (kinds 0, 8-20), read on the scale
// that pane's painter published.
ZTWND_API bool DrawCrossHairAxisLabels(DrawContextMap* contexts, RECT* rect, CDC* dc, bool keyboard);
