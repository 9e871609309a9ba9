// The two painters that complete a time-share chart from the minutes its
// main pane placed: the average-price line of each shown day over the main
// pane (kind 21) and the volume pane under it (kind 22) with its grid, one
// bar per minute and three volume labels left of the pane. A day's value of
// minute i stands at the end of its price segment i. The volume pane keeps
// its range in its own context for the cross-hair's labels. UI thread only,
// under the window's reader lock, after the main pane.
#pragma once

#include "platform/mfc/Gdi.h"
#include "ztwnd/ZtWndExport.h"
#include "ztwnd/chartdraw/ChartGdiTools.h"
#include "ztwnd/chartdraw/DrawContext.h"

// False without the kind-1 context, without price segments of either day,
// and (after the previous day's line) when the current day has no minutes.
ZTWND_API bool DrawMinLineAveragePane(ChartGdiTools& tools, DrawContextMap* contexts, const RECT* rect, CDC* dc);
// True when the volumes were drawn; the grid alone for a contract without
// volumes, and whenever minutes or segments are missing. Minutes without
// volume at all show labels of 0 and no bars.
ZTWND_API bool DrawMinLineVolPane(ChartGdiTools& tools, DrawContextMap* contexts, const RECT* rect, CDC* dc);

// A line with the selected pen, its ends truncated to whole pixels.
ZTWND_API void DrawGdiLine(float x1, float y1, float x2, float y2, CDC* dc);
