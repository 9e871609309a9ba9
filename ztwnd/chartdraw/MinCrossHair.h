// The cross-hair of a time-share chart of one or two trading days, painted
// on the cross-hair layer after the panes: the lines through the minute
// under the mouse (or the cursor slot in keyboard mode), the one-line
// readout along the top of the price and volume panes, and the minute
// handed to the cross-hair data dialog. The mouse point lives in the
// kind-38 context; the minutes, the slot layout and the reference price in
// the kind-1 context, as the time-share main pane published them.
// UI thread only.
#pragma once
#include "platform/mfc/Gdi.h"
#include "protocol/quote.pb.h"
#include "ztwnd/ZtWndExport.h"
#include "ztwnd/chartdraw/ChartGdiTools.h"
#include "ztwnd/chartdraw/DrawContext.h"
#include "ztwnd/chartdraw/DrawMulti.h"

// Readout and (when shown) lines at the minute of the slot under the point;
// false without the contexts, without a paint of the minute line (the
// readout then shows placeholders), without minute slots or minutes, and
// left of the chart. In one-day mode without today's minutes only the
// lines are drawn.
ZTWND_API bool DrawMinLineCrossHair(ChartGdiTools& tools, DrawContextMap* contexts, RECT* rect, CDC* crossDc,
                                    bool shown, const CDrawMulti* panes, CDC* readoutDc, bool keyboard);

// The readout of minute i (the last minute when not shown or past the end)
// for the price pane (kind 1) and the volume pane (22) of the list; the
// contract's name is drawn at once, the rest appended to `target`.
ZTWND_API void BuildMinReadout(const CDrawMulti* panes, CDC* dc, bool shown, int i, const ztproto::QuoteMin& mins,
                               CDrawItem& target, const DrawContext& main);

// The same readout with fixed values, before there are minutes.
ZTWND_API void BuildMinReadoutPlaceholder(const CDrawMulti* panes, CDC* dc, CDrawItem& target, const DrawContext& main);
