#include "ztwnd/chartdraw/PaneDispatch.h"

#include "ztwnd/chartdraw/ChartGdiTools.h"

namespace {

// Kinds not listed have no painter either: 3, 4 and 38 and above.
constexpr PanePainterRow kRows[] = {
    {DrawContext::kSpare, nullptr},
    {DrawContext::kQuotePanel, nullptr},   // info layouts paint themselves
    {DrawContext::kKlineCross, nullptr},   // cross-hairs and labels are painted on their own layers
};

bool IsEmpty(const RECT* r) { return r == nullptr || r->right <= r->left || r->bottom <= r->top; }

}  // namespace

std::span<const PanePainterRow> PanePainters() { return kRows; }

bool DispatchPane(std::span<const PanePainterRow> rows, ChartGdiTools& tools, DrawContextMap* contexts, RECT* rect,
                  DrawContext::DataType kind, CDC* dc) {
  if ((kind == DrawContext::kMinAverage || kind == DrawContext::kDateStrip) && IsEmpty(rect)) return false;
  for (const PanePainterRow& row : rows) {
    if (row.kind == kind) return row.paint != nullptr && row.paint(tools, contexts, rect, kind, dc);
  }
  return false;
}

bool ChartGdiTools::DrawByDataType(DrawContextMap* contexts, RECT* rect, DrawContext::DataType kind, CDC* dc) {
  return DispatchPane(PanePainters(), *this, contexts, rect, kind, dc);
}
