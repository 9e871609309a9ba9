/*
 * Draws the vertical and horizontal background lines of a time-share pane. The session-length
 * overload looks up a layout and forwards to the layout overload, which walks the slots from left
 * to right and asks Holds which lines each one carries. The solid and dotted entry points differ
 * only in pen style and meet in GridLine.
 */
#include "ztwnd/chartdraw/IntradayGrid.h"

#include <algorithm>
#include <span>

#include "ztwnd/chartdraw/ChartColors.h"

namespace {

void GridLine(float x1, float y1, float x2, float y2, CDC* dc, ChartGdiTools& tools, COLORREF color, int style) {
  ChartGdiTools::BorrowedPen pen(tools, dc, color, style);
  dc->MoveTo(static_cast<int>(x1), static_cast<int>(y1));
  dc->LineTo(static_cast<int>(x2), static_cast<int>(y2));
}

// Binary search needs the slots in ascending order; in an unsorted list a mark could be missed and
// its line left out.
bool Holds(std::span<const int> slots, int slot) { return std::binary_search(slots.begin(), slots.end(), slot); }

}  // namespace

void DrawGridLineSolid(float x1, float y1, float x2, float y2, CDC* dc, ChartGdiTools& tools, COLORREF color) {
  GridLine(x1, y1, x2, y2, dc, tools, color, PS_SOLID);
}

void DrawGridLineDotted(float x1, float y1, float x2, float y2, CDC* dc, ChartGdiTools& tools, COLORREF color) {
  GridLine(x1, y1, x2, y2, dc, tools, color, PS_DOT);
}

void DrawIntradayGrid(ChartGdiTools* tools, const RECT& rect, CDC* dc, int sessionMins, float pitch) {
  if (sessionMins < 0) return;
  // The temporary that owns the layout lives until this statement ends, so the raw pointer stays
  // valid for the whole call.
  DrawIntradayGrid(tools, rect, dc, ChartSessionLayout(sessionMins, 0, {}).get(), pitch);
}

void DrawIntradayGrid(ChartGdiTools* tools, const RECT& rect, CDC* dc, const SessionLayout* layout, float pitch) {
  if (tools == nullptr || dc == nullptr) return;
  const COLORREF line = GetColorLine();
  tools->FillPaneBackground(RECT{rect.left, rect.top - 15, rect.right, rect.top}, dc, false);
  if (layout == nullptr) return;
  const float top = static_cast<float>(rect.top);
  const float bottom = static_cast<float>(rect.bottom);
  const COLORREF divider = GetColorDoubleMinLine();
  // Slot order; where a slot carries more than one line the later kind
  // lies on top: dotted, then solid, then the divider.
  const int last = std::max({layout->solid.back(), layout->dotted.empty() ? 0 : layout->dotted.back(),
                             layout->divider.empty() ? 0 : layout->divider.back()});
  for (int slot = 0; slot <= last; ++slot) {
    // Multiplying from the left edge for each slot, instead of adding pitch up, keeps rounding
    // errors from growing across the pane.
    const float x = static_cast<float>(rect.left) + static_cast<float>(slot) * pitch;
    if (Holds(layout->dotted, slot)) DrawGridLineDotted(x, top, x, bottom, dc, *tools, line);
    if (Holds(layout->solid, slot)) DrawGridLineSolid(x, top, x, bottom, dc, *tools, line);
    if (Holds(layout->divider, slot)) DrawGridLineSolid(x, top, x, bottom, dc, *tools, divider);
  }
}

void DrawHorizontalGridLines(ChartGdiTools* tools, const RECT& rect, CDC* dc, int rows) {
  if (tools == nullptr || dc == nullptr || rows < 1) return;
  const COLORREF line = GetColorLine();
  const float height = static_cast<float>(rect.bottom - rect.top);
  const float step = (height - static_cast<float>(rows)) / static_cast<float>(rows) + 1;
  for (int i = 0; i <= rows; ++i) {
    const float y = static_cast<float>(rect.top) + static_cast<float>(i) * step;
    DrawGridLineSolid(static_cast<float>(rect.left), y, static_cast<float>(rect.right), y, dc, *tools, line);
  }
}
