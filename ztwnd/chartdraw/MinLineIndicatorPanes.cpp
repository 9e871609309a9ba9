/*
 * Paints one indicator pane of a time-share chart: the grid, then the reply's value lists as lines
 * or sticks on one common scale, then the scale labels. The lists are read through the table row
 * of the kind and their range is found first. Their x positions are borrowed from the segments the
 * main pane left in the kind-1 context, so that pane must be painted before. The range ends up in
 * the pane's own context.
 */
#include "ztwnd/chartdraw/MinLineIndicatorPanes.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ztwnd/chartdraw/ChartColors.h"
#include "ztwnd/chartdraw/IndicatorTable.h"
#include "ztwnd/chartdraw/IntradayGrid.h"
#include "ztwnd/chartdraw/KlineIndicatorPanes.h"
#include "ztwnd/chartdraw/detail/PaintSupport.h"

using namespace chartdraw_detail;

bool DrawMinLineIndicatorPane(ChartGdiTools& tools, DrawContextMap* contexts, RECT* rect, DrawContext::DataType kind,
                              CDC* dc) {
  if (IsEmptyRect(rect)) return false;
  const RECT pane = *rect;
  std::shared_ptr<DrawContext> main = FindContext(contexts, DrawContext::kMinMain);
  std::shared_ptr<DrawContext> own = FindContext(contexts, kind);
  if (main == nullptr) return false;
  const int sessionMins = main->m_View.m_nSessionMins;
  if (sessionMins < 1) return false;
  // The session length as stored, also for 376 and 752.
  DrawIntradayGrid(&tools, pane, dc, SessionLayoutOf(*main).get(),
                   static_cast<float>(pane.right - pane.left) / static_cast<float>(sessionMins));
  DrawHorizontalGridLines(&tools, pane, dc, 2);

  const IndicatorSpec* spec = IndicatorOfKind(kind);
  if (spec == nullptr || spec->minKind != kind || own == nullptr || main->m_MainItem == nullptr) return false;
  // In two-day mode these are today's segments alone, so the values stand in the right half.
  const std::vector<LineRecord>& segments = main->m_MainItem->m_vecLines;
  const int records = static_cast<int>(segments.size());
  // Held until the end because the value lists are built on its raw pointer.
  std::shared_ptr<google::protobuf::Message> reply = own->GetKline();
  std::vector<IndicatorValues> lists;
  for (const IndicatorSeries& series : spec->series) lists.emplace_back(reply.get(), *spec, series);
  if (std::any_of(lists.begin(), lists.end(), [](const IndicatorValues& v) { return v.empty(); })) return false;

  // Every list shows its first values, as many as the session has slots;
  // the range spans all of them.
  auto inView = [&](const IndicatorValues& values) { return std::min(values.size(), sessionMins); };
  double top = 0;
  double bottom = 0;
  bool seeded = false;
  for (const IndicatorValues& values : lists) {
    for (int i = 0; i < inView(values); ++i) {
      if (!std::isfinite(values[i])) continue;
      // The first finite value sets both ends; starting from 0 would stretch a range of 50 to 60
      // down to 0.
      top = seeded ? std::max(top, values[i]) : values[i];
      bottom = seeded ? std::min(bottom, values[i]) : values[i];
      seeded = true;
    }
  }
  if (kind == DrawContext::kMinMacd) {
    // Symmetric around zero, so the sticks start from the pane's middle.
    const double reach = std::max(std::fabs(top), std::fabs(bottom));
    top = reach;
    bottom = -reach;
  }
  // A flat range has no scale: it widens by 1 around its value (MACD
  // around zero), so the lines sit mid-pane.
  if (top == bottom) {
    top += 1;
    bottom -= 1;
  }
  const double yTop = pane.top;
  const double yBottom = pane.bottom;
  auto y = [&](double value) {
    // On a pane from 100 to 200 with a range of 0 to 80, the value 20 lands at 200 - 0.25 * 100 =
    // 175.
    return static_cast<int>(static_cast<float>(yBottom - (value - bottom) / (top - bottom) * (yBottom - yTop)));
  };
  // The k-th value from the right stands at the end of the k-th segment
  // from the right.
  auto x = [&](int k) { return static_cast<int>(segments[static_cast<std::size_t>(records - 1 - k)].to.X); };

  for (std::size_t l = 0; l < lists.size(); ++l) {
    const IndicatorSeries& series = spec->series[l];
    const IndicatorValues& values = lists[l];
    const int n = inView(values);
    // Keeps x(k) inside the segment list: 100 values on 60 segments draw the last 60.
    const int points = std::min(n, records);
    if (series.role == SeriesRole::kSticks) {
      const int middle = pane.bottom - (pane.bottom - pane.top) / 2;
      for (int k = 0; k < points; ++k) {
        const double value = values[n - 1 - k];
        if (!std::isfinite(value)) continue;
        Line(tools, dc, value >= 0 ? GetColorK7() : GetColorK8(), x(k), y(value), x(k), middle);
      }
      continue;
    }
    if (points < 2) continue;
    ChartGdiTools::BorrowedPen pen(tools, dc, GetChartColor(series.color));
    bool started = false;
    for (int k = 0; k < points; ++k) {
      const double value = values[n - 1 - k];
      // A gap is bridged: the next finite value is joined to the last one drawn.
      if (!std::isfinite(value)) continue;
      if (started) {
        dc->LineTo(x(k), y(value));
      } else {
        dc->MoveTo(x(k), y(value));
        started = true;
      }
    }
  }
  DrawIndicatorScaleLabels(pane, dc, top, bottom);
  // Stored after the widening, so they match the scale just drawn.
  own->m_View.m_dTopPrice = top;
  own->m_View.m_dBottomPrice = bottom;
  return true;
}
