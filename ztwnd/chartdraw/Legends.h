// The one-line legends along the top of a K-line chart's panes: the period
// title (contract name and period) on the main pane, followed by the MA or
// BOLL values when it shows an overlay, and on each indicator pane its title
// and the value of each of its lines in the line's colour, all from the
// indicator table. Values are those of the bar under the cross-hair while it
// is shown, else the latest. The builders append DrawElements to a text
// record set that the caller paints (DrawTextElements); the period title is
// drawn at once. UI thread only, while the chart paints.
#pragma once

#include "platform/mfc/Gdi.h"
#include "ztwnd/ZtWndExport.h"
#include "ztwnd/chartdraw/DrawContext.h"
#include "ztwnd/chartdraw/DrawMulti.h"
#include "ztwnd/chartdraw/IndicatorTable.h"

// Titles and values of every pane of the list. `n` is the K-line series'
// bar count, `c` the bar under the cross-hair (negative left of the chart).
ZTWND_API void BuildPaneLegends(DrawContextMap* contexts, const CDrawMulti* panes, CDC* dc, int period,
                                CDrawItem& target, bool crossShown, int n, int c);
// Titles only, before the main pane has bars.
ZTWND_API void BuildPaneLegendTitles(DrawContextMap* contexts, const CDrawMulti* panes, CDC* dc, int period,
                                     CDrawItem& target);
// The legend of one pane from its indicator's row; a null reply gives the
// title alone (overlays: the period title, drawn at once).
ZTWND_API void BuildIndicatorLegend(const IndicatorSpec& spec, CDrawItem& target,
                                    const google::protobuf::Message* reply, CDC* dc, const MultiItem& pane, int period,
                                    bool crossShown, int n, int c);

// The contract's name ("QuoteCurObjName") followed by the period's text
// ("[日K]"), drawn at the pane's left + 5 on its top without grey edges, as
// the legends are; returns its measured width, without the 5-px indent.
ZTWND_API float DrawPeriodTitle(CDC* dc, const MultiItem& pane, int period);
// The bracketed text of a wire period, empty for a value without one.
ZTWND_API const char* PeriodText(int period);
