#include "ztwnd/chartdraw/Legends.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "ztbase/global/GlobalKeys.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztbase/text/Encoding.h"
#include "ztwnd/chartdraw/ChartColors.h"
#include "ztwnd/chartdraw/ChartText.h"
#include "ztwnd/chartdraw/detail/PaintSupport.h"

using namespace chartdraw_detail;

namespace {

constexpr float kTitleIndent = 5;
constexpr float kFirstGap = 30;  // from the title to the first value
constexpr float kGap = 20;       // between two values

// How a row of values is written, widest first: a row that does not fit
// its pane takes the next form, and the last form shows the values that fit
// followed by an ellipsis, so a value is never left out unseen.
struct LegendForm {
  bool wide;   // the legend rule's gaps; else kTightGap after the title and between values
  bool named;  // each value after its label; else the value alone, in its line's colour
};
constexpr float kTightGap = 8;
constexpr LegendForm kLegendForms[] = {{true, true}, {false, true}, {false, false}};
constexpr const char* kEllipsis = "…";

// In wire period order, 1 (Min1) to 15 (Min3).
constexpr const char* kPeriodTexts[] = {"[1分钟]",   "[5分钟]",   "[15分钟]",  "[30分钟]", "[60分钟]",
                                        "[120分钟]", "[180分钟]", "[240分钟]", "[日K]",    "[周K]",
                                        "[月K]",     "[季度线]",  "[半年线]",  "[年线]",   "[3分钟]"};

// The width a legend text measures, 100 when it cannot be measured.
float LegendWidth(const std::string& text, CDC* dc) {
  Gdiplus::RectF bounds;
  return MeasureText(text, bounds, GetChartFont(), dc) ? bounds.Width : 100;
}

// A legend text at x on the pane's top, as wide as it measures, 12 high.
DrawElement LegendElement(std::string text, float x, float width, const MultiItem& pane, COLORREF color) {
  return ChartTextElement(std::move(text), {x, static_cast<float>(pane.rect.top), width, 12}, color,
                          Gdiplus::StringAlignmentNear);
}

DrawElement LegendElement(std::string text, float x, const MultiItem& pane, COLORREF color, CDC* dc) {
  const float width = LegendWidth(text, dc);
  return LegendElement(std::move(text), x, width, pane, color);
}

std::string WholeOf(std::int64_t value) {
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(value));
  return buffer;
}

std::string ValueText(ValueForm form, const IndicatorValues& values, int index) {
  switch (form) {
    case ValueForm::kPrice: return FormatForCurObj(values[index], "fmt_price");
    case ValueForm::kTwoDecimals: return FloatToText(static_cast<float>(values[index]));
    case ValueForm::kWhole: return values.IsWhole() ? WholeOf(values.Whole(index)) : WholeToText(values[index]);
  }
  return {};
}

// The right edge of a placed label, whole pixels as the next one is placed by.
float RightOf(const DrawElement& label) {
  return static_cast<float>(static_cast<int>(label.m_rcBox.X + label.m_rcBox.Width));
}

// Where a row starts: the legend rule's origin (for an overlay 5 px short
// of its period title's end) and the title's end itself.
struct RowStart {
  float origin;
  float titleEnd;
};

// One value of a row, with its label ("MA5: 400.19") or alone ("400.19"),
// each measured once.
struct LegendLabel {
  std::string named;
  std::string bare;
  float namedWidth = 0;
  float bareWidth = -1;  // measured when first needed
  COLORREF color = 0;
};

// The values of a row in the form.
std::vector<DrawElement> LegendRow(std::vector<LegendLabel>& labels, const LegendForm& form, const RowStart& start,
                                   const MultiItem& pane, CDC* dc) {
  std::vector<DrawElement> row;
  const float first = form.wide ? start.origin + kFirstGap : start.titleEnd + kTightGap;
  const float gap = form.wide ? kGap : kTightGap;
  for (LegendLabel& label : labels) {
    const float x = row.empty() ? first : RightOf(row.back()) + gap;
    if (form.named) {
      row.push_back(LegendElement(label.named, x, label.namedWidth, pane, label.color));
    } else {
      if (label.bareWidth < 0) label.bareWidth = LegendWidth(label.bare, dc);
      row.push_back(LegendElement(label.bare, x, label.bareWidth, pane, label.color));
    }
  }
  return row;
}

void BuildLegends(DrawContextMap* contexts, const CDrawMulti* panes, CDC* dc, int period, CDrawItem& target,
                  bool values, bool crossShown, int n, int c) {
  if (panes == nullptr || dc == nullptr) return;
  for (int i = 0; i < panes->GetCount(); ++i) {
    MultiItemPtr pane = panes->GetItem(i);
    if (pane->type == DrawContext::kNone) {
      DrawPeriodTitle(dc, *pane, period);
      continue;
    }
    std::shared_ptr<DrawContext> context = FindContext(contexts, pane->type);
    if (context == nullptr) continue;
    const IndicatorSpec* spec = IndicatorOfKind(pane->type);
    if (spec == nullptr || spec->klineKind != pane->type) continue;
    std::shared_ptr<google::protobuf::Message> reply = values ? context->GetKline() : nullptr;
    BuildIndicatorLegend(*spec, target, reply.get(), dc, *pane, period, crossShown, n, c);
  }
}

}  // namespace

const char* PeriodText(int period) {
  if (period < 1 || period > static_cast<int>(std::size(kPeriodTexts))) return "";
  return kPeriodTexts[period - 1];
}

float DrawPeriodTitle(CDC* dc, const MultiItem& pane, int period) {
  const std::wstring title =
      zt::Utf8ToWide(ZtGlobal::GetInstance()->GetStr(zt::gkey::QuoteCurObjName)) + zt::Utf8ToWide(PeriodText(period));
  Gdiplus::Graphics graphics(dc->GetSafeHdc());
  UseLayerText(graphics);
  Gdiplus::SolidBrush brush(Gdiplus::Color(ColorRefToArgb(GetColorT1())));
  LOGFONTW logfont = GetChartFont();
  Gdiplus::Font font(dc->GetSafeHdc(), &logfont);
  Gdiplus::StringFormat format;
  format.SetAlignment(Gdiplus::StringAlignmentNear);
  format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
  Gdiplus::RectF measured;
  graphics.MeasureString(title.c_str(), static_cast<INT>(title.size()), &font, Gdiplus::PointF(0, 0), &measured);
  if (!title.empty()) {
    graphics.DrawString(title.c_str(), static_cast<INT>(title.size()), &font,
                        Gdiplus::RectF(static_cast<float>(pane.rect.left) + kTitleIndent,
                                       static_cast<float>(pane.rect.top), measured.Width, 12),
                        &format, &brush);
  }
  return measured.Width;
}

void BuildIndicatorLegend(const IndicatorSpec& spec, CDrawItem& target, const google::protobuf::Message* reply, CDC* dc,
                          const MultiItem& pane, int period, bool crossShown, int n, int c) {
  if (dc == nullptr) return;
  RowStart start{};
  if (spec.title == nullptr) {
    const float width = DrawPeriodTitle(dc, pane, period);
    if (reply == nullptr) return;
    start.origin = static_cast<float>(pane.rect.left + static_cast<int>(width));
    start.titleEnd = start.origin + kTitleIndent;
  } else {
    DrawElement title =
        LegendElement(spec.title, static_cast<float>(pane.rect.left) + kTitleIndent, pane, GetColorT1(), dc);
    start.origin = RightOf(title);
    start.titleEnd = start.origin;
    target.m_vecTexts.push_back(std::move(title));
    if (reply == nullptr) return;
    // Volumes show only where the volume pane does.
    if (spec.type == ztproto::VOL && !IsCurObjOutsideCondition0()) return;
  }
  // The values end at the newest bar. A bar before the first of them, or a
  // record or list the reply lacks (the chart holds fewer bars than the
  // indicator needs), reads "-".
  std::vector<LegendLabel> labels;
  for (const IndicatorSeries& series : spec.series) {
    const IndicatorValues list(reply, spec, series);
    const int length = list.size();
    const int index = crossShown ? length - (n - c) : length - 1;
    LegendLabel label;
    label.bare = index >= 0 && index < length ? ValueText(spec.form, list, index) : "-";
    label.named = series.label + label.bare;
    label.namedWidth = LegendWidth(label.named, dc);
    label.color = GetChartColor(series.labelColor);
    labels.push_back(std::move(label));
  }
  const float right = static_cast<float>(pane.rect.right);
  std::vector<DrawElement> row;
  for (const LegendForm& form : kLegendForms) {
    row = LegendRow(labels, form, start, pane, dc);
    if (row.empty() || RightOf(row.back()) <= right) break;
  }
  // Even values alone run over the scale beside the pane: those that fit,
  // then the ellipsis where the rest would be.
  if (!row.empty() && RightOf(row.back()) > right) {
    DrawElement more = LegendElement(kEllipsis, 0, pane, GetColorT1(), dc);
    while (!row.empty() && RightOf(row.back()) + kTightGap + more.m_rcBox.Width > right) row.pop_back();
    more.m_rcBox.X = (row.empty() ? start.titleEnd : RightOf(row.back())) + kTightGap;
    if (more.m_rcBox.X + more.m_rcBox.Width <= right) row.push_back(std::move(more));
  }
  for (DrawElement& label : row) target.m_vecTexts.push_back(std::move(label));
}

void BuildPaneLegends(DrawContextMap* contexts, const CDrawMulti* panes, CDC* dc, int period, CDrawItem& target,
                      bool crossShown, int n, int c) {
  BuildLegends(contexts, panes, dc, period, target, true, crossShown, n, c);
}

void BuildPaneLegendTitles(DrawContextMap* contexts, const CDrawMulti* panes, CDC* dc, int period, CDrawItem& target) {
  BuildLegends(contexts, panes, dc, period, target, false, false, 0, 0);
}
