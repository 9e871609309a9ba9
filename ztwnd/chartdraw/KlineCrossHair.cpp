#include "ztwnd/chartdraw/KlineCrossHair.h"

#include <algorithm>

#include "protocol/quote.pb.h"
#include "ztwnd/chartdraw/CrossInfo.h"
#include "ztwnd/chartdraw/DateStrip.h"
#include "ztwnd/chartdraw/KlineMainPane.h"
#include "ztwnd/chartdraw/Legends.h"
#include "ztwnd/chartdraw/detail/PaintSupport.h"

using namespace chartdraw_detail;

namespace {

bool IsMinutePeriod(int period) { return (period >= 1 && period <= 8) || period == 15; }

// The candle whose body starts at or left of x while the next one's starts
// right of it; -1 when none does.
int RecordAt(const CDrawItem& candles, float x) {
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
    BuildPaneLegendTitles(contexts, panes, legendDc, view.m_nPeriod, legends);
    DrawTextElements(legendDc, legends);
    return true;
  }
  const auto series = std::dynamic_pointer_cast<ztproto::QuoteKline>(main->GetKline());
  if (series == nullptr || candles->m_vecCandles.empty()) return false;
  const int n = series->id_size();

  int u = keyboard ? view.m_nCrossIndex
                   : static_cast<int>((cross->m_CrossX - rect->left) * view.m_nShowCount / (rect->right - rect->left));
  int c = u;
  Gdiplus::PointF point(cross->m_CrossX, cross->m_CrossY);
  if (u >= 0) {
    u = std::min(u, static_cast<int>(candles->m_vecCandles.size()) - 1);
    if (keyboard) point = candles->m_vecCandles[u].close;
    view.m_nCrossIndex = u;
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
  const int cursor = std::min(view.m_nCrossIndex, static_cast<int>(candles.m_vecCandles.size()) - 1);
  const Gdiplus::PointF crossPoint = keyboard ? candles.m_vecCandles[cursor].close : Gdiplus::PointF();

  Gdiplus::Graphics graphics(dc->GetSafeHdc());
  const Gdiplus::ARGB outline = ColorRefToArgb(GetColorOutlinecolor());
  const Gdiplus::ARGB fill = ColorRefToArgb(GetColorFillcolor());
  const COLORREF text = GetColorTextT4();
  auto box = [&](const Gdiplus::RectF& r) {
    Gdiplus::SolidBrush border{Gdiplus::Color(outline)};
    graphics.FillRectangle(&border, r);
    Gdiplus::SolidBrush inside{Gdiplus::Color(fill)};
    graphics.FillRectangle(&inside, Gdiplus::RectF(r.X + 1, r.Y + 1, r.Width - 2, r.Height - 2));
  };

  // Time box, centred under the bar.
  const bool minutes = IsMinutePeriod(view.m_nPeriod);
  const float width = minutes ? 103.0f : 73.0f;
  const float x = keyboard ? crossPoint.X : label->m_LabelX;
  const int record = keyboard ? cursor : RecordAt(candles, label->m_LabelX);
  std::string when;
  if (record >= 0) {
    const std::int64_t time = candles.m_vecCandles[record].time;
    const KlineWindow window = KlineWindow::Of(*main);
    if (minutes) {
      when = FormatTimeYmdHm(time);
    } else if (window.first + record == series->id_size() - 1) {
      when = FormatTimeYmd(TradingDayToTime(view.m_strTradingDay));
    } else {
      when = FormatTimeYmd(time);
    }
  }
  const Gdiplus::RectF timeBox(x - width / 2, static_cast<float>(rect->bottom), width, 18);
  box(timeBox);
  DrawElementText(graphics, dc->GetSafeHdc(), ChartTextElement(when, timeBox, text, Gdiplus::StringAlignmentCenter));

  // Price box; never over the date strip, whose rectangle is no price scale.
  const DrawContext::DataType kind = label->m_LabelType;
  const bool priced =
      kind == DrawContext::kKlineMain || (kind >= DrawContext::kKlineVol && kind <= DrawContext::kKlineDmi);
  std::shared_ptr<DrawContext> pane = priced ? FindContext(contexts, kind) : nullptr;
  if (pane != nullptr) {
    float y;
    float bottom;
    float top;
    if (keyboard) {
      y = crossPoint.Y;
      bottom = static_cast<float>(rect->bottom);
      top = static_cast<float>(rect->top);
    } else {
      y = label->m_LabelY;
      bottom = static_cast<float>(label->m_LabelRect.bottom);
      top = static_cast<float>(label->m_LabelRect.top);
    }
    const float high = static_cast<float>(pane->m_View.m_dTopPrice);
    const float low = static_cast<float>(pane->m_View.m_dBottomPrice);
    const float value = bottom == top ? low : (bottom - y) * (high - low) / (bottom - top) + low;
    std::string price;
    if (kind == DrawContext::kKlineMain) {
      price = FormatForCurObj(value, "fmt_price");
    } else {
      price = IntToText(static_cast<std::int32_t>(value));
    }
    box(Gdiplus::RectF(static_cast<float>(rect->right), y - 9, 73, 18));
    DrawElementText(graphics, dc->GetSafeHdc(),
                    ChartTextElement(price, Gdiplus::RectF(static_cast<float>(rect->right) + 10, y - 9, 73, 18), text,
                                     Gdiplus::StringAlignmentNear));
  }
  return true;
}
