#include "ztwnd/chartdraw/IntradayTimeAxis.h"

#include "ztwnd/chartdraw/ChartColors.h"
#include "ztwnd/chartdraw/ChartText.h"
#include "ztwnd/chartdraw/detail/PaintSupport.h"

using namespace chartdraw_detail;

namespace {

constexpr float kLabelGap = 4;

bool Shown(LabelWidth width, float paneWidth) {
  switch (width) {
    case LabelWidth::kFrom600: return paneWidth >= 600;
    case LabelWidth::kFrom1200: return paneWidth >= 1200;
    case LabelWidth::kAny: break;
  }
  return true;
}

}  // namespace

std::vector<TimeAxisLabel> IntradayAxisLabels(int sessionMins, std::int64_t start, float width) {
  return IntradayAxisLabels(ChartSessionLayout(sessionMins, 0, {}).get(), start, width);
}

std::vector<TimeAxisLabel> IntradayAxisLabels(const DrawContext& main, float width) {
  return IntradayAxisLabels(SessionLayoutOf(main).get(), main.m_View.m_nStartTime, width);
}

std::vector<TimeAxisLabel> IntradayAxisLabels(const SessionLayout* layout, std::int64_t start, float width) {
  std::vector<TimeAxisLabel> labels;
  if (layout == nullptr) return labels;
  auto clock = [&](int minutes) { return TimeToHourMinute(start + static_cast<std::int64_t>(minutes) * 60); };
  for (const AxisLabel& label : layout->labels) {
    if (!Shown(label.width, width)) continue;
    std::string text = clock(label.first);
    if (label.second != AxisLabel::kNone && (!label.secondAbove1200 || width > 1200)) {
      text += "/" + clock(label.second);
    }
    labels.push_back({label.slot, std::move(text)});
  }
  return labels;
}

bool DrawIntradayTimeAxis(DrawContextMap* contexts, const RECT* rect, CDC* dc) {
  if (IsEmptyRect(rect)) return false;
  Gdiplus::Graphics graphics(dc->GetSafeHdc());
  std::shared_ptr<DrawContext> main = FindContext(contexts, DrawContext::kMinMain);
  if (main == nullptr) return false;
  const int sessionMins = main->m_View.m_nSessionMins;
  const float width = static_cast<float>(rect->right - rect->left);
  CDrawItem texts(CDrawItem::kScale);
  for (TimeAxisLabel& label : IntradayAxisLabels(*main, width)) {
    const float pitch = width / static_cast<float>(sessionMins);
    const float x = static_cast<float>(rect->left + static_cast<double>(label.slot) * pitch);
    texts.m_vecTexts.push_back(ChartTextElement(std::move(label.text),
                                                {x, static_cast<float>(rect->bottom - 25), 100, 20}, GetColorT1(),
                                                Gdiplus::StringAlignmentCenter));
  }
  // Each label is centred on its slot by its measured size; one that would
  // touch the last label drawn (a narrow pane) is left out.
  const HDC hdc = dc->GetSafeHdc();
  float lastRight = -1e9f;
  for (const DrawElement& element : texts.m_vecTexts) {
    std::wstring wide;
    if (!AnsiToWide(element.m_strText, wide)) continue;
    Gdiplus::Font font(hdc, &element.m_font);
    Gdiplus::StringFormat format;
    format.SetLineAlignment(static_cast<Gdiplus::StringAlignment>(element.m_nAlign1));
    format.SetAlignment(static_cast<Gdiplus::StringAlignment>(element.m_nAlign2));
    Gdiplus::RectF measured;
    graphics.MeasureString(wide.c_str(), static_cast<INT>(wide.size()), &font, Gdiplus::RectF(), &measured);
    Gdiplus::SolidBrush brush{Gdiplus::Color(element.m_clrText)};
    const Gdiplus::RectF box(element.m_rcBox.X - measured.Width * 0.5f, element.m_rcBox.Y, measured.Width,
                             measured.Height);
    if (box.X < lastRight + kLabelGap) continue;
    lastRight = box.X + box.Width;
    graphics.DrawString(wide.c_str(), static_cast<INT>(wide.size()), &font, box, &format, &brush);
  }
  return true;
}
