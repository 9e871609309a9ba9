/*
 * Paints the cross-hair of a K-line chart with its pane legends, and the time and price boxes on
 * the axes. DrawKlineCrossHair turns the pointer, or the stored cursor in keyboard mode, into an
 * index among the visible candles, stores it in the main context's view and derives from it the
 * bar in the whole series. DrawCrossHairAxisLabels reads that stored index in keyboard mode, so it
 * relies on the cursor being set first; in mouse mode it works from the label context's own point.
 * Both need the candle records of the main pane, and the price box also needs the scale that the
 * pane under it has published.
 */
#include "ztwnd/chartdraw/KlineCrossHair.h"

#include <algorithm>

#include "protocol/quote.pb.h"
#include "ztwnd/chartdraw/CrossInfo.h"
#include "ztwnd/chartdraw/DateStrip.h"
#include "ztwnd/chartdraw/KlineIndicatorPanes.h"
#include "ztwnd/chartdraw/KlineMainPane.h"
#include "ztwnd/chartdraw/Legends.h"
#include "ztwnd/chartdraw/detail/PaintSupport.h"

using namespace chartdraw_detail;

namespace {

constexpr float kBoxHeight = 18.0f;
constexpr float kTimeBoxWidth = 73.0f;
constexpr float kMinuteTimeBoxWidth = 103.0f;  // date and time
constexpr float kPriceBoxWidth = 73.0f;
constexpr float kPriceTextInset = 10.0f;  // the price starts this far into its box

bool IsMinutePeriod(int period) { return (period >= 1 && period <= 8) || period == 15; }

// The candle whose body starts at or left of x while the next one's starts
// right of it; -1 when none does.
int RecordAt(const CDrawItem& candles, float x) {
  // A record owns the stretch from its body's left edge to the next body's left edge, so the gap
  // after a candle counts as that candle. With a body width of 8 and closes at x 104 and 114, the
  // edges are 100 and 110: 107 gives record 0, 99 gives -1, and anything from 110 on gives record
  // 1 if it is the last.
  const auto& records = candles.m_vecCandles;
  const float half = candles.m_fBodyWidth / 2;
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (records[i].close.X - half > x) continue;
    if (i + 1 == records.size() || records[i + 1].close.X - half > x) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

bool DrawKlineCrossHair(ChartGdiTools& tools, DrawContextMap* contexts, RECT* rect, CDC* crossDc, bool shown,
                        const CDrawMulti* panes, CDC* legendDc, bool keyboard) {
  if (IsEmptyRect(rect)) return false;
  std::shared_ptr<DrawContext> main = FindContext(contexts, DrawContext::kKlineMain);
  std::shared_ptr<DrawContext> cross = FindContext(contexts, DrawContext::kKlineCross);
  if (main == nullptr || cross == nullptr) return false;
  CDrawItem legends(CDrawItem::kScale);
  ViewState& view = main->m_View;
  const DrawItemPtr candles = main->m_MainItem;
  if (candles == nullptr) {
    // Without a main item there are no bars to index, so the legends show titles only and the call
    // still counts as drawn.
    BuildPaneLegendTitles(contexts, panes, legendDc, view.m_nPeriod, legends);
    DrawTextElements(legendDc, legends);
    return true;
  }
  const auto series = std::dynamic_pointer_cast<ztproto::QuoteKline>(main->GetKline());
  if (series == nullptr || candles->m_vecCandles.empty()) return false;
  const int n = series->id_size();

  // The pointer's share of the width is scaled to the number of bars shown: 250 pixels into a
  // chart 800 wide with 100 bars gives 31.
  int u = keyboard ? view.m_nCrossIndex
                   : static_cast<int>((cross->m_CrossX - rect->left) * view.m_nShowCount / (rect->right - rect->left));
  int c = u;
  Gdiplus::PointF point(cross->m_CrossX, cross->m_CrossY);
  // A negative index, from a pointer left of the chart or an unset keyboard cursor, skips this
  // block: the stored cursor is kept and the negative value goes on to the legends as it is.
  if (u >= 0) {
    // When fewer candles exist than the view has room for, a pointer in the empty part on the
    // right picks the last candle.
    u = std::min(u, static_cast<int>(candles->m_vecCandles.size()) - 1);
    if (keyboard) point = candles->m_vecCandles[u].close;
    view.m_nCrossIndex = u;
    // Changes the index in view into an index in the series: with 500 bars, 100 shown and offset
    // 0, index 99 becomes 499 and index 0 becomes 400; offset -20 moves both back by 20. The inner
    // max keeps the upper bound from falling below the lower one when the series is empty.
    c = std::clamp(u + view.m_nOffset - view.m_nShowCount + n, 0, std::max(n - 1, 0));
    if (shown) SendKlineCrossInfo(series.get(), c, n, *main);
  }
  BuildPaneLegends(contexts, panes, legendDc, view.m_nPeriod, legends, shown, n, c);
  DrawTextElements(legendDc, legends);

  if (shown) {
    const COLORREF color = GetColorCrossline();
    const int x = static_cast<int>(point.X);
    const int y = static_cast<int>(point.Y);
    Line(tools, crossDc, color, rect->left, y, rect->right, y);
    Line(tools, crossDc, color, x, rect->top, x, rect->bottom);
  }
  return true;
}

bool DrawCrossHairAxisLabels(DrawContextMap* contexts, RECT* rect, CDC* dc, bool keyboard) {
  if (IsEmptyRect(rect)) return false;
  std::shared_ptr<DrawContext> main = FindContext(contexts, DrawContext::kKlineMain);
  std::shared_ptr<DrawContext> label = FindContext(contexts, DrawContext::kKlineLabel);
  if (main == nullptr || label == nullptr || main->m_MainItem == nullptr) return false;
  const auto series = std::dynamic_pointer_cast<ztproto::QuoteKline>(main->GetKline());
  const CDrawItem& candles = *main->m_MainItem;
  if (series == nullptr || candles.m_vecCandles.empty()) return false;
  const ViewState& view = main->m_View;
  if (keyboard && view.m_nCrossIndex < 0) return false;
  // In mouse mode this may be negative; it is used as an index only in keyboard mode, where the
  // test above has ruled that out.
  const int cursor = std::min(view.m_nCrossIndex, static_cast<int>(candles.m_vecCandles.size()) - 1);
  const Gdiplus::PointF crossPoint = keyboard ? candles.m_vecCandles[cursor].close : Gdiplus::PointF();

  Gdiplus::Graphics graphics(dc->GetSafeHdc());
  const Gdiplus::ARGB outline = ColorRefToArgb(GetColorOutlinecolor());
  const Gdiplus::ARGB fill = ColorRefToArgb(GetColorFillcolor());
  const COLORREF text = GetColorTextT4();
  // The outline is made by filling the whole box and then filling it again one pixel further in,
  // so the order of the two fills matters.
  auto box = [&](const Gdiplus::RectF& r) {
    Gdiplus::SolidBrush border{Gdiplus::Color(outline)};
    graphics.FillRectangle(&border, r);
    Gdiplus::SolidBrush inside{Gdiplus::Color(fill)};
    graphics.FillRectangle(&inside, Gdiplus::RectF(r.X + 1, r.Y + 1, r.Width - 2, r.Height - 2));
  };

  // Time box, centred under the bar.
  const bool minutes = IsMinutePeriod(view.m_nPeriod);
  const float width = minutes ? kMinuteTimeBoxWidth : kTimeBoxWidth;
  const float x = keyboard ? crossPoint.X : label->m_LabelX;
  const int record = keyboard ? cursor : RecordAt(candles, label->m_LabelX);
  std::string when;
  if (record >= 0) {
    const std::int64_t time = candles.m_vecCandles[record].time;
    const KlineWindow window = KlineWindow::Of(*main);
    // Adding the window's first bar turns the record number into a series index, so only the
    // series' last bar counts as newest, not merely the last one in view.
    const bool newest = window.first + record == series->id_size() - 1;
    when = minutes ? FormatTimeYmdHm(time)
                   : FormatTimeYmd(KlineBarDate(view.m_nPeriod, view.m_strTradingDay, time, newest));
  }
  // With no record under the pointer the box is still painted, but its text stays empty.
  const Gdiplus::RectF timeBox(x - width / 2, static_cast<float>(rect->bottom), width, kBoxHeight);
  box(timeBox);
  DrawElementText(graphics, dc->GetSafeHdc(), ChartTextElement(when, timeBox, text, Gdiplus::StringAlignmentCenter));

  // Price box: the value at the cross-hair's height on the scale of the
  // pane it lies in, worded as that pane's axis words it. The keyboard
  // cross-hair sits on a close in the main pane wherever the pointer rests;
  // the mouse's reads the pane under it, never the date strip, whose
  // rectangle is no price scale.
  const DrawContext::DataType kind = keyboard ? DrawContext::kKlineMain : label->m_LabelType;
  const bool priced =
      kind == DrawContext::kKlineMain || (kind >= DrawContext::kKlineVol && kind <= DrawContext::kKlineDmi);
  std::shared_ptr<DrawContext> pane = priced ? FindContext(contexts, kind) : nullptr;
  // A pane without a published height is skipped, which also keeps the division below away from
  // zero.
  if (pane != nullptr && pane->m_View.m_fBottomY > pane->m_View.m_fTopY) {
    const ViewState& scale = pane->m_View;
    const float y = keyboard ? crossPoint.Y : label->m_LabelY;
    // Linear reading between the pane's edges: with prices 10 to 20 over y 300 up to 100, a
    // cross-hair at y 250 reads 10 + 50 * 10 / 200 = 12.5.
    const double value = scale.m_dBottomPrice + (scale.m_fBottomY - y) * (scale.m_dTopPrice - scale.m_dBottomPrice) /
                                                    (scale.m_fBottomY - scale.m_fTopY);
    const std::string price = kind == DrawContext::kKlineMain
                                  ? FormatForCurObj(value, "fmt_price")
                                  : IndicatorScaleText(value, scale.m_dTopPrice, kind == DrawContext::kKlineVol);
    const float right = static_cast<float>(rect->right);
    box(Gdiplus::RectF(right, y - kBoxHeight / 2, kPriceBoxWidth, kBoxHeight));
    DrawElementText(
        graphics, dc->GetSafeHdc(),
        ChartTextElement(price, Gdiplus::RectF(right + kPriceTextInset, y - kBoxHeight / 2, kPriceBoxWidth, kBoxHeight),
                         text, Gdiplus::StringAlignmentNear));
  }
  return true;
}
