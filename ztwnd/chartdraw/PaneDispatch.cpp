/*
 * Maps each pane kind to the function that paints it and walks a K-line window's contexts through
 * that map. ChartGdiTools::DrawByDataType hands the built-in rows to DispatchPane, which looks up
 * the kind and calls its painter. DrawKlinePanes calls DrawByDataType for every rectangle of each
 * context it does not skip. Small adapters give painters with other parameter lists the common
 * signature.
 */
#include "ztwnd/chartdraw/PaneDispatch.h"

#include "ztwnd/chartdraw/ChartGdiTools.h"
#include "ztwnd/chartdraw/DateStrip.h"
#include "ztwnd/chartdraw/DrawMulti.h"
#include "ztwnd/chartdraw/IntradayTimeAxis.h"
#include "ztwnd/chartdraw/KlineIndicatorPanes.h"
#include "ztwnd/chartdraw/KlineMainPane.h"
#include "ztwnd/chartdraw/MinLineIndicatorPanes.h"
#include "ztwnd/chartdraw/MinLineMainPane.h"
#include "ztwnd/chartdraw/MinLineVolumePane.h"

namespace {

// Kinds not listed have no painter either: 3, 4, 38 and above.
bool DateStrip(ChartGdiTools&, DrawContextMap* contexts, RECT* rect, DrawContext::DataType, CDC* dc) {
  return DrawKlineDateStrip(contexts, rect, dc);
}
// An adapter is needed because a PanePainter pointer cannot hold a function that takes const RECT*
// and no kind.
bool MinMain(ChartGdiTools& tools, DrawContextMap* contexts, RECT* rect, DrawContext::DataType, CDC* dc) {
  return DrawMinLineMainPane(tools, contexts, rect, dc);
}
bool MinAverage(ChartGdiTools& tools, DrawContextMap* contexts, RECT* rect, DrawContext::DataType, CDC* dc) {
  return DrawMinLineAveragePane(tools, contexts, rect, dc);
}
bool MinVolume(ChartGdiTools& tools, DrawContextMap* contexts, RECT* rect, DrawContext::DataType, CDC* dc) {
  return DrawMinLineVolPane(tools, contexts, rect, dc);
}
bool TimeAxis(ChartGdiTools&, DrawContextMap* contexts, RECT* rect, DrawContext::DataType, CDC* dc) {
  return DrawIntradayTimeAxis(contexts, rect, dc);
}

// The lookup stops at the first row of a kind, so a second row for it would never be reached.
// Kinds that share a painter are told apart by the kind argument. A null row gives the same false
// as a missing one.
constexpr PanePainterRow kRows[] = {
    {DrawContext::kKlineMain, &DrawKlineCandlePane},
    {DrawContext::kMinMain, &MinMain},
    {DrawContext::kSpare, nullptr},
    {DrawContext::kQuotePanel, nullptr},  // info layouts paint themselves
    {DrawContext::kKlineMa, &DrawKlineMaPane},
    {DrawContext::kKlineBoll, &DrawKlineBollPane},
    {DrawContext::kKlineVol, &DrawKlineIndicatorPane},
    {DrawContext::kKlineMacd, &DrawKlineIndicatorPane},
    {DrawContext::kKlineKdj, &DrawKlineIndicatorPane},
    {DrawContext::kKlineRsi, &DrawKlineIndicatorPane},
    {DrawContext::kKlineCr, &DrawKlineIndicatorPane},
    {DrawContext::kKlinePsy, &DrawKlineIndicatorPane},
    {DrawContext::kKlineWr, &DrawKlineIndicatorPane},
    {DrawContext::kKlineDma, &DrawKlineIndicatorPane},
    {DrawContext::kKlineTrix, &DrawKlineIndicatorPane},
    {DrawContext::kKlineBias, &DrawKlineIndicatorPane},
    {DrawContext::kKlineBrar, &DrawKlineIndicatorPane},
    {DrawContext::kKlineCci, &DrawKlineIndicatorPane},
    {DrawContext::kKlineDmi, &DrawKlineIndicatorPane},
    {DrawContext::kMinAverage, &MinAverage},
    {DrawContext::kMinVolume, &MinVolume},
    {DrawContext::kMinMacd, &DrawMinLineIndicatorPane},
    {DrawContext::kMinKdj, &DrawMinLineIndicatorPane},
    {DrawContext::kMinRsi, &DrawMinLineIndicatorPane},
    {DrawContext::kMinCr, &DrawMinLineIndicatorPane},
    {DrawContext::kMinPsy, &DrawMinLineIndicatorPane},
    {DrawContext::kMinWr, &DrawMinLineIndicatorPane},
    {DrawContext::kMinDma, &DrawMinLineIndicatorPane},
    {DrawContext::kMinTrix, &DrawMinLineIndicatorPane},
    {DrawContext::kMinBias, &DrawMinLineIndicatorPane},
    {DrawContext::kMinBrar, &DrawMinLineIndicatorPane},
    {DrawContext::kMinCci, &DrawMinLineIndicatorPane},
    {DrawContext::kMinDmi, &DrawMinLineIndicatorPane},
    {DrawContext::kDateStrip, &DateStrip},
    {DrawContext::kKlineCross, nullptr},  // cross-hairs and labels are painted on their own layers
    {DrawContext::kTimeAxis, &TimeAxis},
};

// A null pointer and a rectangle with swapped edges count as empty too.
bool IsEmpty(const RECT* r) { return r == nullptr || r->right <= r->left || r->bottom <= r->top; }

}  // namespace

std::span<const PanePainterRow> PanePainters() { return kRows; }

bool DispatchPane(std::span<const PanePainterRow> rows, ChartGdiTools& tools, DrawContextMap* contexts, RECT* rect,
                  DrawContext::DataType kind, CDC* dc) {
  // This runs before the lookup, so it also holds for rows other than the built-in ones. For the
  // remaining kinds an empty or null rectangle reaches the painter.
  if ((kind == DrawContext::kMinAverage || kind == DrawContext::kDateStrip) && IsEmpty(rect)) return false;
  for (const PanePainterRow& row : rows) {
    if (row.kind == kind) return row.paint != nullptr && row.paint(tools, contexts, rect, kind, dc);
  }
  return false;
}

bool ChartGdiTools::DrawByDataType(DrawContextMap* contexts, RECT* rect, DrawContext::DataType kind, CDC* dc) {
  return DispatchPane(PanePainters(), *this, contexts, rect, kind, dc);
}

void DrawKlinePanes(ChartGdiTools& tools, DrawContextMap& contexts, const CDrawMulti& panes, CDC* dc) {
  int at = 0;
  // Only whether such a pane exists matters; the index written to `at` is not used.
  const bool overlay = panes.FindByType(DrawContext::kKlineMa, at) || panes.FindByType(DrawContext::kKlineBoll, at);
  for (const auto& [kind, context] : contexts) {
    // Painting the candle pane as well would draw the candles twice.
    if (context == nullptr || (kind == DrawContext::kKlineMain && overlay)) continue;
    // Each rectangle is a copy, so a painter may change it without touching the pane list. The
    // result is ignored, so a pane that draws nothing does not stop the rest. The map being walked
    // goes to the painter, which must not erase the current entry.
    for (RECT rect : panes.GetRectsOfType(kind)) tools.DrawByDataType(&contexts, &rect, kind, dc);
  }
}
