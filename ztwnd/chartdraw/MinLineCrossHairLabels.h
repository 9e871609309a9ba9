// The three boxes on the edges of a time-share chart while its cross-hair
// is shown: the clock time of the slot under it below the chart, the price
// at the pointer left of the chart and its change against the base price
// right of it. Drawn on the cross-hair layer after the cross-hair lines,
// whenever the mouse or the cursor keys move it. UI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "platform/gdi/GdiPlus.h"
#include "platform/mfc/Gdi.h"
#include "ztwnd/ZtWndExport.h"
#include "ztwnd/chartdraw/DrawContext.h"
#include "ztwnd/chartdraw/SessionLayouts.h"

// True when the boxes were drawn; false for an empty chart area, without the
// kind-1 or kind-40 context, without a session length and for a cursor left
// of the chart. A pointer over another pane than the main or the volume
// pane gives the time box alone.
ZTWND_API bool DrawMinLineCrossHairLabels(DrawContextMap* contexts, const RECT* rect, CDC* dc, bool keyboard);

// The clock time ("HH:MM", local) the time axis gives slot `slot` of the
// layout's session starting at `start`; that of the time 0 without a layout.
ZTWND_API std::string MinuteIndexToTime(const SessionLayout* layout, std::int64_t start, int slot);
// The same for the layout of a session length (ChartSessionLayout of one
// day without trading times).
ZTWND_API std::string MinuteIndexToTime(int sessionMins, std::int64_t start, int slot);
// The local time "HH:MM"; a negative time counts as 0.
ZTWND_API std::string FormatHourMinute(std::int64_t time);
// Fills the box in the border colour and, one pixel inside, in the inside
// colour, with the brush given.
ZTWND_API void FillLabelBox(Gdiplus::Graphics& graphics, Gdiplus::SolidBrush& brush, Gdiplus::ARGB inside,
                            Gdiplus::ARGB border, float x, float y, float width, float height);
// The change of the value against the base in percent: "1.23%", "-1.23%"
// or "0.00%"; "N/A" for a change no box has room for.
ZTWND_API std::string FormatPercentChange(float value, float base);
