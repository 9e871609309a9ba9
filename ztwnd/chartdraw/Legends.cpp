#include "ztwnd/chartdraw/Legends.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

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

// In wire period order, 1 (Min1) to 15 (Min3).
constexpr const char* kPeriodTexts[] = {"[1分钟]",   "[5分钟]",   "[15分钟]",  "[30分钟]", "[60分钟]",
                                        "[120分钟]", "[180分钟]", "[240分钟]", "[日K]",    "[周K]",
                                        "[月K]",     "[季度线]",  "[半年线]",  "[年线]",   "[3分钟]"};

// A legend text at x on the pane's top, as wide as it measures (100 when
// it cannot be measured), 12 high.
DrawElement LegendElement(std::string text, float x, const MultiItem& pane, COLORREF color, CDC* dc) {
  DrawElement element = ChartTextElement(std::move(text), {x, static_cast<float>(pane.rect.top), 100, 12}, color,
                                         Gdiplus::StringAlignmentNear);
  Gdiplus::RectF bounds;
  if (MeasureText(element.m_strText, bounds, element.m_font, dc)) element.m_rcBox.Width = bounds.Width;
  return element;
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
  float origin = 0;
  if (spec.title == nullptr) {
    const float width = DrawPeriodTitle(dc, pane, period);
    if (reply == nullptr) return;
    origin = static_cast<float>(pane.rect.left + static_cast<int>(width));
  } else {
    DrawElement title =
        LegendElement(spec.title, static_cast<float>(pane.rect.left) + kTitleIndent, pane, GetColorT1(), dc);
    origin = static_cast<float>(static_cast<int>(title.m_rcBox.X + title.m_rcBox.Width));
    target.m_vecTexts.push_back(std::move(title));
    if (reply == nullptr) return;
    // Volumes show only where the volume pane does.
    if (spec.type == ztproto::VOL && !IsCurObjOutsideCondition0()) return;
  }
  float next = origin;  // right edge of the last label placed
  for (std::size_t s = 0; s < spec.series.size(); ++s) {
    const IndicatorSeries& series = spec.series[s];
    // The values end at the newest bar. A bar before the first of them,
    // or a record or list the reply lacks (the chart holds fewer bars than
    // the indicator needs), reads "-".
    const IndicatorValues values(reply, spec, series);
    const int length = values.size();
    const int index = crossShown ? length - (n - c) : length - 1;
    const std::string value = index >= 0 && index < length ? ValueText(spec.form, values, index) : "-";
    const float x = s == 0 ? origin + kFirstGap : next + kGap;
    DrawElement label = LegendElement(series.label + value, x, pane, GetChartColor(series.labelColor), dc);
    next = static_cast<float>(static_cast<int>(label.m_rcBox.X + label.m_rcBox.Width));
    // A narrow pane shows the values that fit; the rest would run over the
    // scale beside it and out of the window.
    if (next > static_cast<float>(pane.rect.right)) break;
    target.m_vecTexts.push_back(std::move(label));
  }
}

void BuildPaneLegends(DrawContextMap* contexts, const CDrawMulti* panes, CDC* dc, int period, CDrawItem& target,
                      bool crossShown, int n, int c) {
  BuildLegends(contexts, panes, dc, period, target, true, crossShown, n, c);
}

void BuildPaneLegendTitles(DrawContextMap* contexts, const CDrawMulti* panes, CDC* dc, int period, CDrawItem& target) {
  BuildLegends(contexts, panes, dc, period, target, false, false, 0, 0);
}
