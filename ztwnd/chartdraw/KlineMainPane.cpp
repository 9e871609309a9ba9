/*
 * Paints the candle pane of a K-line chart in one pass and publishes the geometry that other
 * painters need to line up with it. The three public painters share one routine and differ only in
 * the kind they fix, which picks the overlay. That routine clamps the view, finds the extremes,
 * widens them over the overlay values, and only then turns prices into pixel rows, because
 * candles, labels, marks and lines use the same scale. The view and the two item sets are written
 * to the main context before drawing starts. KlineWindow later rebuilds from them which series bar
 * a candle record stands for.
 */
#include "ztwnd/chartdraw/KlineMainPane.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "protocol/quote.pb.h"
#include "ztwnd/chartdraw/ChartColors.h"
#include "ztwnd/chartdraw/ChartText.h"
#include "ztwnd/chartdraw/IndicatorTable.h"
#include "ztwnd/chartdraw/detail/PaintSupport.h"

using namespace chartdraw_detail;

namespace {

constexpr float kMaxPitch = 250.0f;  // widest bar spacing
constexpr int kMargin = 18;          // grid and candles keep off the pane's top and bottom
constexpr float kMarkReach = 92.0f;  // a mark left of its bar needs this much room

// Maps values onto the pane between its margins.
struct Scale {
  // Rows grow downward, so top maps to yTop and bottom to yBottom. With values 10 to 20 on rows 18
  // to 118, 15 lands on 118 - 0.5 * 100 = 68. The two values must differ, since their difference
  // is the divisor.
  double top;
  double bottom;
  double yTop;
  double yBottom;
  float Y(double value) const {
    return static_cast<float>(yBottom - (value - bottom) / (top - bottom) * (yBottom - yTop));
  }
};

void Widen(double value, double& top, double& bottom) {
  // A NaN or infinity in an overlay list must not reach the range, or the rows computed from it
  // would be unusable.
  if (!std::isfinite(value)) return;
  top = std::max(top, value);
  bottom = std::min(bottom, value);
}

// A line through the values under the candle records, right to left.
void DrawOverlayLine(ChartGdiTools& tools, CDC* dc, COLORREF color, const CDrawItem& candles, const KlineWindow& window,
                     const IndicatorValues& values, const Scale& scale) {
  ChartGdiTools::BorrowedPen pen(tools, dc, color);
  bool started = false;
  for (int i = static_cast<int>(candles.m_vecCandles.size()) - 1; i >= 0; --i) {
    const int index = window.ValueIndex(i, values.size());
    // A skipped value does not break the line: the next usable one is joined straight to the last
    // point drawn. Records older than the list's first value give -1, so the line ends there.
    if (index < 0 || !std::isfinite(values[index])) continue;
    const int x = static_cast<int>(candles.m_vecCandles[static_cast<std::size_t>(i)].close.X);
    const int y = static_cast<int>(scale.Y(values[index]));
    if (started) {
      dc->LineTo(x, y);
    } else {
      dc->MoveTo(x, y);
      started = true;
    }
  }
}

bool PaintMainPane(ChartGdiTools& tools, DrawContextMap* contexts, RECT* rect, DrawContext::DataType kind, CDC* dc) {
  if (IsEmptyRect(rect)) return false;
  const RECT pane = *rect;
  const int rows = MainPaneRows(pane.bottom - pane.top);
  // Drawn before the data is looked up, so a pane without a series still shows its frame and grid.
  DrawPaneFrameAndGrid(tools, pane, dc, rows);

  std::shared_ptr<DrawContext> main = FindContext(contexts, DrawContext::kKlineMain);
  if (main == nullptr) return false;
  // The shared pointer must stay in scope: kline is a raw pointer into the same message.
  std::shared_ptr<google::protobuf::Message> message = main->GetKline();
  auto* kline = dynamic_cast<ztproto::QuoteKline*>(message.get());
  if (kline == nullptr) return false;
  // A reply whose lists differ in length has only the bars all of them hold.
  const int n = std::min({kline->id_size(), kline->time_size(), kline->high_size(), kline->open_size(),
                          kline->low_size(), kline->close_size()});
  if (n < 1) return false;

  ViewState& view = main->m_View;
  const float width = static_cast<float>(pane.right - pane.left);
  int visible = std::clamp(view.m_nShowCount, 1, n);  // a count of 0 shows one bar
  float pitch = width / static_cast<float>(visible);
  // A few bars on a wide pane do not stretch; the count grows instead. Width 1000 with 2 bars
  // gives a pitch of 500, which becomes 250 with 4 slots. The count stays at least 1, because this
  // branch needs a width above 250, and it may now exceed n.
  if (pitch > kMaxPitch) {
    pitch = kMaxPitch;
    visible = static_cast<int>(width / kMaxPitch);
  }
  // An offset of 0 ends the view at the newest bar and a negative one moves it back: 500 bars, 100
  // visible and offset -50 show bars 350 to 449.
  std::int64_t first = static_cast<std::int64_t>(n) - visible + view.m_nOffset;
  if (first <= 0) {
    first = 0;
    // The offset is rewritten to match the clamped start, so total - count + offset gives 0 again
    // when KlineWindow::Of repeats the sum. With 2 bars in 4 slots it becomes 2.
    view.m_nOffset = visible - n;
  }
  view.m_nShowCount = visible;
  view.m_nTotal = n;
  const int begin = static_cast<int>(first);
  const int end = static_cast<int>(std::min<std::int64_t>(first + visible, n));

  // The extremes in view. Zero Lows (all Lows not above zero under MA) are
  // gaps of the feed: the running minimum takes their place, in the series.
  double high = kline->high(begin);
  double low = kline->low(begin);
  int highAt = begin;
  int lowAt = begin;
  for (int j = begin; j < end; ++j) {
    // Ties move the mark to the later bar, here and for the low below.
    if (kline->high(j) >= high) {
      high = kline->high(j);
      highAt = j;
    }
    double barLow = kline->low(j);
    if (kind == DrawContext::kKlineMa ? barLow <= 0 : barLow == 0) {
      barLow = low;
      // The candles further down read the low from the series again, so the replacement has to be
      // stored there. Lows of 10, 0, 12 become 10, 10, 12, and the low mark moves to the second
      // bar.
      kline->set_low(j, low);
    }
    if (barLow <= low) {
      low = barLow;
      lowAt = j;
    }
  }

  const KlineWindow window{first, n, end - begin};
  const IndicatorSpec* overlay = kind == DrawContext::kKlineMain ? nullptr : IndicatorOfKind(kind);
  std::shared_ptr<google::protobuf::Message> reply;
  std::vector<IndicatorValues> lines;
  if (overlay != nullptr) {
    // The overlay's values come from the context of its own kind, while the bars come from the
    // main one. The reply is held at function scope so that it outlives the lists built from it.
    if (std::shared_ptr<DrawContext> own = FindContext(contexts, kind)) reply = own->GetKline();
    for (const IndicatorSeries& series : overlay->series) lines.emplace_back(reply.get(), *overlay, series);
  }
  // One empty list drops the whole overlay: the scale stays on the candles alone, and the function
  // returns false after painting them.
  const bool drawOverlay = overlay != nullptr &&
                           std::none_of(lines.begin(), lines.end(), [](const IndicatorValues& v) { return v.empty(); });

  // One scale for candles, labels, marks and overlay lines.
  double top = high;
  double bottom = low;
  if (drawOverlay) {
    for (const IndicatorValues& values : lines) {
      for (int i = 0; i < window.records; ++i) {
        const int index = window.ValueIndex(i, values.size());
        if (index >= 0) Widen(values[index], top, bottom);
      }
    }
  }
  // A flat range would make the scale divide by zero. With a single price of 10 the range becomes
  // 9.9 to 10, which puts the price on the top grid line.
  if (top == bottom) bottom = top - 0.1;
  const RECT shrunk{pane.left, pane.top + kMargin, pane.right, pane.bottom - kMargin};
  const Scale scale{top, bottom, static_cast<double>(shrunk.top), static_cast<double>(shrunk.bottom)};

  DrawItemPtr candles = MakeDrawItemPtr(CDrawItem::kCandles);
  candles->m_fBodyWidth = 0.6f * pitch;
  candles->m_clrUp = ColorRefToArgb(GetColorK7());
  candles->m_clrDown = ColorRefToArgb(GetColorK8());
  Gdiplus::PointF highPoint;
  Gdiplus::PointF lowPoint;
  for (int i = 0; i < window.records; ++i) {
    const int j = begin + i;
    // Centre of the bar's slot. The four points of a record share this x, which the overlay lines
    // reuse.
    const float x = static_cast<float>(i) * pitch + static_cast<float>(pane.left) + pitch * 0.5f;
    CandleRecord record;
    record.high = {x, scale.Y(kline->high(j))};
    record.low = {x, scale.Y(kline->low(j))};
    record.open = {x, scale.Y(kline->open(j))};
    record.close = {x, scale.Y(kline->close(j))};
    record.time = kline->time(j);
    if (j == highAt) highPoint = record.high;
    if (j == lowAt) lowPoint = record.low;
    candles->m_vecCandles.push_back(record);
  }

  DrawItemPtr scaleItem = MakeDrawItemPtr(CDrawItem::kScale);
  BuildPriceScaleLabels(*scaleItem, shrunk, top, bottom, rows);
  // The room counted in bars: at a pitch of 10 it is 9.2, so an extreme at record 10 has its mark
  // on the left and one at record 9 on the right.
  const float reach = kMarkReach / pitch;
  const bool highLeft = static_cast<float>(highAt - begin) > reach;
  const bool lowLeft = static_cast<float>(lowAt - begin) > reach;
  auto mark = [&](double value, const Gdiplus::PointF& at, float y, bool left) {
    // The box is 80 wide, so on the left it ends 12 px before the bar, the same gap as on the
    // right.
    const float x = left ? at.X - kMarkReach : at.X + 12;
    scaleItem->m_vecTexts.push_back(
        ChartTextElement(FormatForCurObj(value, "fmt_price"), {x, y, 80, 12}, GetColorT1(),
                         left ? Gdiplus::StringAlignmentFar : Gdiplus::StringAlignmentNear));
  };
  mark(high, highPoint, highPoint.Y - 18, highLeft);
  mark(low, lowPoint, lowPoint.Y + 6, lowLeft);

  view.m_dTopPrice = top;
  view.m_dBottomPrice = bottom;
  view.m_fTopY = static_cast<float>(shrunk.top);
  view.m_fBottomY = static_cast<float>(shrunk.bottom);
  view.m_dBarPitch = pitch;
  main->m_MainItem = candles;
  main->m_ScaleItem = scaleItem;

  Gdiplus::Graphics graphics(dc->GetSafeHdc());
  PaintCandles(tools, dc, *candles);
  const float lift = LabelLift(graphics, dc->GetSafeHdc());
  // The two marks were appended last, so the entries before them are the price labels, and only
  // those are lifted. Another text added after the labels would need this count changed.
  const std::size_t labels = scaleItem->m_vecTexts.size() - 2;
  for (std::size_t i = 0; i < scaleItem->m_vecTexts.size(); ++i) {
    DrawElementText(graphics, dc->GetSafeHdc(), scaleItem->m_vecTexts[i], i < labels ? -lift : 0.0f);
  }
  const std::vector<Gdiplus::Image*>& images = view.m_vecMarkImages;
  // The images are used as a set of four: 0 and 1 for the low, right and left of the bar, 2 and 3
  // for the high, left and right. With fewer, or a null among them, only the texts mark the
  // extremes.
  if (images.size() >= 4 && std::none_of(images.begin(), images.begin() + 4, [](auto* i) { return i == nullptr; })) {
    auto put = [&](Gdiplus::Image* image, float x, float y) {
      const float w = static_cast<float>(image->GetWidth());
      const float h = static_cast<float>(image->GetHeight());
      graphics.DrawImage(image, x, y, w - 1, h);
    };
    Gdiplus::Image* highImage = images[highLeft ? 2 : 3];
    put(highImage, highLeft ? highPoint.X - static_cast<float>(highImage->GetWidth()) : highPoint.X,
        highPoint.Y - static_cast<float>(highImage->GetHeight()));
    Gdiplus::Image* lowImage = images[lowLeft ? 1 : 0];
    put(lowImage, lowLeft ? lowPoint.X - static_cast<float>(lowImage->GetWidth()) : lowPoint.X, lowPoint.Y);
  }
  if (overlay == nullptr) return true;
  if (!drawOverlay) return false;
  for (std::size_t l = 0; l < lines.size(); ++l) {
    DrawOverlayLine(tools, dc, GetChartColor(overlay->series[l].color), *candles, window, lines[l], scale);
  }
  return true;
}

}  // namespace

bool DrawKlineCandlePane(ChartGdiTools& tools, DrawContextMap* contexts, RECT* rect, DrawContext::DataType, CDC* dc) {
  return PaintMainPane(tools, contexts, rect, DrawContext::kKlineMain, dc);
}

bool DrawKlineMaPane(ChartGdiTools& tools, DrawContextMap* contexts, RECT* rect, DrawContext::DataType, CDC* dc) {
  return PaintMainPane(tools, contexts, rect, DrawContext::kKlineMa, dc);
}

bool DrawKlineBollPane(ChartGdiTools& tools, DrawContextMap* contexts, RECT* rect, DrawContext::DataType, CDC* dc) {
  return PaintMainPane(tools, contexts, rect, DrawContext::kKlineBoll, dc);
}

int MainPaneRows(int height) {
  if (height < 200) return 4;
  return height < 400 ? 6 : 9;
}

void DrawPaneFrameAndGrid(ChartGdiTools& tools, const RECT& rect, CDC* dc, int rows) {
  DrawPaneEdges(tools, rect, dc);
  const COLORREF color = GetColorLine();
  const int top = rect.top + kMargin;
  const int bottom = rect.bottom - kMargin;
  for (int i = 0; i <= rows; ++i) {
    // Multiplying before dividing keeps the rounding from adding up, so the last line falls
    // exactly on bottom. A span of 214 in 6 rows starts with a step of 35 and still ends at 214.
    const int y = top + i * (bottom - top) / rows;
    Line(tools, dc, color, rect.left, y, rect.right, y);
  }
}

void BuildPriceScaleLabels(CDrawItem& scale, const RECT& shrunk, double maximum, double minimum, int rows) {
  const float high = static_cast<float>(maximum);
  const float low = static_cast<float>(minimum);
  const float height = static_cast<float>(shrunk.bottom - shrunk.top);
  for (int i = 0; i <= rows; ++i) {
    // Value and row run in opposite directions: i = 0 is the minimum at the lower edge. For 10 to
    // 20 in 4 rows the labels read 10, 12.5, 15, 17.5, 20, in step with the grid when both get the
    // same row count.
    const float value = low + static_cast<float>(i) * (high - low) / static_cast<float>(rows);
    const float y = static_cast<float>(shrunk.top) + static_cast<float>(rows - i) * height / static_cast<float>(rows);
    scale.m_vecTexts.push_back(ChartTextElement(FormatForCurObj(value, "fmt_price"),
                                                {static_cast<float>(shrunk.right + 10), y, 73, 20}, GetColorT1(),
                                                Gdiplus::StringAlignmentNear));
  }
}

void PaintCandles(ChartGdiTools& tools, CDC* dc, const CDrawItem& candles) {
  const COLORREF up = GetColorK7();
  const COLORREF down = GetColorK8();
  // Truncated, so thin bars shrink to one column: a body of 6 gives 3 and a width of 7 px, one of
  // 1.8 gives 0 and a width of 1.
  const int half = static_cast<int>(candles.m_fBodyWidth * 0.5f);
  ChartGdiTools::ScopedSelect brush(dc, tools.m_nullBrush.GetSafeHandle());
  for (const CandleRecord& c : candles.m_vecCandles) {
    const int x = static_cast<int>(c.high.X);
    const int yHigh = static_cast<int>(c.high.Y);
    const int yLow = static_cast<int>(c.low.Y);
    const int yOpen = static_cast<int>(c.open.Y);
    const int yClose = static_cast<int>(c.close.Y);
    // A larger Y is a lower price, so this is a close above the open. The wick is drawn in two
    // parts around the body, because the body is hollow and a single line would show through it.
    if (c.open.Y > c.close.Y) {
      ChartGdiTools::BorrowedPen pen(tools, dc, up);
      dc->MoveTo(x, yHigh);
      dc->LineTo(x, yClose);
      dc->Rectangle(x - half, yClose, x + half + 1, yClose + std::max(1, yOpen - yClose));
      dc->MoveTo(x, yOpen);
      dc->LineTo(x, yLow);
    } else if (c.open.Y < c.close.Y) {
      ChartGdiTools::BorrowedPen pen(tools, dc, down);
      dc->MoveTo(x, yHigh);
      dc->LineTo(x, yLow);
      // The fill covers the wick drawn through it. The right and bottom edges are exclusive, hence
      // the + 1, and the minimum of 1 keeps a body visible when open and close truncate to the
      // same row.
      RECT body{x - half, yOpen, x + half + 1, yOpen + std::max(1, yClose - yOpen)};
      dc->FillRect(&body, &tools.m_brushK8);
    } else {
      ChartGdiTools::BorrowedPen pen(tools, dc, up);
      dc->MoveTo(x, yHigh);
      dc->LineTo(x, yLow);
      dc->MoveTo(x - half, yOpen);
      dc->LineTo(x + half, yOpen);
    }
  }
}

KlineWindow KlineWindow::Of(const DrawContext& main) {
  KlineWindow window;
  window.total = main.m_View.m_nTotal;
  // The same sum and lower clamp as in the paint, so the result matches the records drawn as long
  // as the view has not changed since.
  window.first = std::max<std::int64_t>(0, window.total - main.m_View.m_nShowCount + main.m_View.m_nOffset);
  window.records = main.m_MainItem == nullptr ? 0 : static_cast<int>(main.m_MainItem->m_vecCandles.size());
  return window;
}

int KlineWindow::ValueIndex(int record, int length) const {
  // Counts from the end of both lists. With 100 bars, 81 values and first = 10, record 0 gives -9
  // and so -1, while record 9 gets value 0.
  const std::int64_t index = first + record - total + length;
  return index >= 0 && index < length ? static_cast<int>(index) : -1;
}
