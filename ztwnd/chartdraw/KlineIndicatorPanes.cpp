/*
 * Paints one indicator pane below a K-line chart: frame, bars, sticks or lines, and the scale
 * labels. DrawKlineIndicatorPane takes its x positions from the main pane's candle records, so the
 * main pane must have been laid out first. It gathers the value range over the bars in view,
 * adjusts it for MACD and for flat data, and draws each series through Range::Y. At the end it
 * stores the range and plot edges in the pane's own context, from where the cross-hair reads
 * prices back.
 */
#include "ztwnd/chartdraw/KlineIndicatorPanes.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ztwnd/chartdraw/ChartColors.h"
#include "ztwnd/chartdraw/ChartText.h"
#include "ztwnd/chartdraw/IndicatorTable.h"
#include "ztwnd/chartdraw/KlineMainPane.h"
#include "ztwnd/chartdraw/detail/PaintSupport.h"

using namespace chartdraw_detail;

namespace {

constexpr int kPlotGap = 5;  // the plotting area starts this far under the pane's top

struct Range {
  double top;
  double bottom;
  double yTop;
  double yBottom;
  // Maps a value to a pixel, with larger values higher up: for a range of 10 to 20 over y 305 up
  // to 105, 15 gives 305 - 0.5 * 200 = 205. The caller must make sure top and bottom differ, or
  // this divides by zero.
  int Y(double value) const {
    return static_cast<int>(static_cast<float>(yBottom - (value - bottom) / (top - bottom) * (yBottom - yTop)));
  }
};

void Widen(double value, Range& range) {
  // One NaN or infinite value would spoil the scale of the whole pane, so such values are passed
  // over.
  if (!std::isfinite(value)) return;
  range.top = std::max(range.top, value);
  range.bottom = std::min(range.bottom, value);
}

}  // namespace

void DrawKlineIndicatorFrame(ChartGdiTools& tools, const RECT& rect, CDC* dc) {
  DrawPaneEdges(tools, rect, dc);
  const COLORREF color = GetColorLine();
  const float g = static_cast<float>(rect.top + kPlotGap);
  // Works out as half the plot height: for a plot from 105 to 205, 98 * 0.5 + 1 = 50, and the
  // lines fall at 105, 155 and 205.
  const float step = static_cast<float>(rect.bottom - (rect.top + kPlotGap) - 2) * 0.5f + 1;
  for (int i = 0; i < 3; ++i) {
    const int y = static_cast<int>(g + static_cast<float>(i) * step);
    Line(tools, dc, color, rect.left, y, rect.right, y);
  }
}

std::string IndicatorScaleText(double value, double maximum, bool whole) {
  // The form depends on the scale's maximum and not on the value itself, so all labels of a pane
  // look alike: 0.4 keeps its decimals under a maximum of 0.8 but is written whole under 12.
  return !whole && maximum < 1 ? FloatToText(static_cast<float>(value)) : WholeToText(value);
}

void DrawIndicatorScaleLabels(const RECT& rect, CDC* dc, double maximum, double minimum, bool whole) {
  const int height = rect.bottom - rect.top;
  Gdiplus::Graphics graphics(dc->GetSafeHdc());
  const float lift = LabelLift(graphics, dc->GetSafeHdc());
  // Runs from the maximum at the top line to the midpoint at the middle line; a range of 0 to 200
  // is labelled 200 and 100. The minimum gets no label, and a pane lower than 24 pixels keeps the
  // top one alone.
  for (int i = 2; i >= 1; --i) {
    if (i == 1 && height < 24) break;
    const double value = minimum + (maximum - minimum) * 0.5 * i;
    const std::string text = IndicatorScaleText(value, maximum, whole);
    const float y =
        static_cast<float>(rect.top) + (static_cast<float>(height - 2) * 0.5f + 1) * static_cast<float>(2 - i) - lift;
    DrawElementText(graphics, dc->GetSafeHdc(),
                    ChartTextElement(text, {static_cast<float>(rect.right + 10), y, 100, 20}, GetColorT1(),
                                     Gdiplus::StringAlignmentNear));
  }
}

bool DrawKlineIndicatorPane(ChartGdiTools& tools, DrawContextMap* contexts, RECT* rect, DrawContext::DataType kind,
                            CDC* dc) {
  if (IsEmptyRect(rect)) return false;
  // The frame comes before the data checks, so a pane whose values are not there yet still shows
  // its grid.
  DrawKlineIndicatorFrame(tools, *rect, dc);
  const IndicatorSpec* spec = IndicatorOfKind(kind);
  if (spec == nullptr || spec->klineKind != kind) return false;
  const bool isVol = kind == DrawContext::kKlineVol;
  if (isVol && !IsCurObjOutsideCondition0()) return false;
  std::shared_ptr<DrawContext> main = FindContext(contexts, DrawContext::kKlineMain);
  std::shared_ptr<DrawContext> own = FindContext(contexts, kind);
  if (main == nullptr || own == nullptr || main->m_MainItem == nullptr) return false;
  const CDrawItem& candles = *main->m_MainItem;
  const KlineWindow window = KlineWindow::Of(*main);
  if (window.records < 1) return false;
  // Holding the shared pointer here keeps the reply alive while the lists built from its raw
  // pointer are read.
  std::shared_ptr<google::protobuf::Message> reply = own->GetKline();
  std::vector<IndicatorValues> lists;
  for (const IndicatorSeries& series : spec->series) lists.emplace_back(reply.get(), *spec, series);
  // VOL draws its bars before it needs its averages; the others need all.
  const bool complete = std::none_of(lists.begin(), lists.end(), [](const IndicatorValues& v) { return v.empty(); });
  if (lists.front().empty() || (!isVol && !complete)) return false;

  RECT plot = *rect;
  plot.top += kPlotGap;
  Range range{0, 0, static_cast<double>(plot.top), static_cast<double>(plot.bottom)};
  // Seeded as the pane would read its latest value in view; volumes from 0.
  const IndicatorValues& seed = lists.front();
  // With 100 values, offset 0 seeds from index 99 and offset -30 from index 69. The clamp is valid
  // because the first list is known not to be empty by now.
  const int seedAt =
      static_cast<int>(std::clamp<std::int64_t>(seed.size() + main->m_View.m_nOffset, 1, seed.size())) - 1;
  range.top = range.bottom = isVol ? 0.0 : (std::isfinite(seed[seedAt]) ? seed[seedAt] : 0.0);
  for (const IndicatorValues& values : lists) {
    for (int i = 0; i < window.records; ++i) {
      const int index = window.ValueIndex(i, values.size());
      if (index >= 0) Widen(values[index], range);
    }
  }
  if (kind == DrawContext::kKlineMacd) {
    // The range is made symmetric so that zero lies at mid-pane: 0.3 and -0.5 become 0.5 and -0.5.
    // The sticks below start from the pane's middle and rely on this.
    const double reach = std::max(std::fabs(range.top), std::fabs(range.bottom));
    range.top = reach;
    range.bottom = -reach;
  }
  // A flat range has no scale: it widens by 1 around its value (MACD:
  // around zero), so lines sit mid-pane. Volumes all 0 draw no bars and
  // keep their range of 0 for the labels.
  const Range stored = range;
  const bool noVolume = isVol && range.top == range.bottom;
  if (range.top == range.bottom) {
    range.top += 1;
    if (!isVol) range.bottom -= 1;
  }

  for (std::size_t l = 0; l < lists.size(); ++l) {
    const IndicatorSeries& series = spec->series[l];
    const IndicatorValues& values = lists[l];
    if (series.role == SeriesRole::kBars) {
      if (noVolume) continue;
      const int half = static_cast<int>(candles.m_fBodyWidth) / 2;
      for (int i = 0; i < window.records; ++i) {
        const int index = window.ValueIndex(i, values.size());
        if (index < 0) continue;
        const CandleRecord& c = candles.m_vecCandles[static_cast<std::size_t>(i)];
        const int x = static_cast<int>(c.close.X);
        // FillRect leaves out the right edge, so the extra 1 centres the bar on x: a body width of
        // 7 gives half = 3 and a bar 7 pixels wide.
        RECT bar{x - half, range.Y(values[index]), x + half + 1, plot.bottom};
        // Screen y grows downwards, so open.Y >= close.Y means the candle closed at or above its
        // open.
        dc->FillRect(&bar, c.open.Y >= c.close.Y ? &tools.m_brushK7 : &tools.m_brushK8);
      }
    } else if (series.role == SeriesRole::kSticks) {
      const int middle = plot.bottom - (plot.bottom - plot.top) / 2;
      for (int i = window.records - 1; i >= 0; --i) {
        const int index = window.ValueIndex(i, values.size());
        if (index < 0 || !std::isfinite(values[index])) continue;
        const int x = static_cast<int>(candles.m_vecCandles[static_cast<std::size_t>(i)].close.X);
        Line(tools, dc, values[index] >= 0 ? GetColorK7() : GetColorK8(), x, range.Y(values[index]), x, middle);
      }
    } else if (complete) {
      ChartGdiTools::BorrowedPen pen(tools, dc, GetChartColor(series.color));
      int points = 0;
      for (int i = window.records - 1; i >= 0; --i) {
        const int index = window.ValueIndex(i, values.size());
        // Missing and non-finite values are skipped without lifting the pen, so the line runs
        // straight across such a gap.
        if (index < 0 || !std::isfinite(values[index])) continue;
        const int x = static_cast<int>(candles.m_vecCandles[static_cast<std::size_t>(i)].close.X);
        if (points++ == 0) {
          dc->MoveTo(x, range.Y(values[index]));
        } else {
          dc->LineTo(x, range.Y(values[index]));
        }
      }
    }
  }
  // Volume bars may already be painted here while an average is still missing. The pane then gets
  // no labels, and the scale stored earlier is left as it was.
  if (!complete) return false;
  const Range& shown = noVolume ? stored : range;
  DrawIndicatorScaleLabels(plot, dc, shown.top, shown.bottom, isVol);
  // DrawCrossHairAxisLabels turns a height back into a value with these four fields, so they must
  // describe the same range and plot area that the series were drawn with.
  own->m_View.m_dTopPrice = shown.top;
  own->m_View.m_dBottomPrice = shown.bottom;
  own->m_View.m_fTopY = static_cast<float>(plot.top);
  own->m_View.m_fBottomY = static_cast<float>(plot.bottom);
  return true;
}
