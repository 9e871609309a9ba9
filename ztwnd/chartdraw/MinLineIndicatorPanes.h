// The indicator panes a time-share chart can show under its main pane in
// place of its volume (kinds 23 to 34), one painter driven by the indicator
// table: the intraday grid with three horizontal lines, the value lists of
// the pane's reply right-aligned on the ends of the day's price segments
// (MACD with its sticks from the zero level) and the value labels right of
// the pane. The range is stored in the pane's own context. UI thread only,
// under the window's reader lock, after the main pane.
#pragma once

#include "platform/mfc/Gdi.h"
#include "ztwnd/ZtWndExport.h"
#include "ztwnd/chartdraw/ChartGdiTools.h"
#include "ztwnd/chartdraw/DrawContext.h"

// The painter of every kind from 23 (MACD) to 34 (DMI). False for an empty
// rectangle, without the kind-1 context or a session length (nothing
// drawn), and with the grid alone when the pane's context, the day's
// segments, the reply or one of its value lists is missing.
ZTWND_API bool DrawMinLineIndicatorPane(ChartGdiTools& tools, DrawContextMap* contexts, RECT* rect,
                                        DrawContext::DataType kind, CDC* dc);
