/*
 * Works out a clock time from the slot under the cursor and a value from the pointer's height, and
 * writes them into bordered boxes around the chart. DrawMinLineCrossHairLabels reads the pointer
 * from the kind-40 context and the scale from the context of the pane under it, so that pane must
 * have stored its range before. In keyboard mode it uses the slot that DrawMinLineCrossHair left
 * in m_nCrossIndex. Times come from the session layout, or from the minute itself where no table
 * knows the length.
 */
#include "ztwnd/chartdraw/MinLineCrossHairLabels.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "ztwnd/chartdraw/ChartColors.h"
#include "ztwnd/chartdraw/ChartText.h"
#include "ztwnd/chartdraw/MinLineMainPane.h"
#include "ztwnd/chartdraw/SessionLayouts.h"
#include "ztwnd/chartdraw/detail/PaintSupport.h"

using namespace chartdraw_detail;

namespace {

// Odd, so that x - 36 puts x on the box's middle pixel.
constexpr float kBoxWidth = 73;
constexpr float kBoxHeight = 18;
// Below this limit a text such as -9999998976.00% has at most 15 characters and fits the 16-byte
// buffer with its end mark.
constexpr float kPercentLimit = 1e10f;

void BoxText(Gdiplus::Graphics& graphics, const Gdiplus::Font& font, Gdiplus::SolidBrush& brush,
             const std::string& text, const Gdiplus::RectF& box, Gdiplus::StringAlignment alignment) {
  std::wstring wide;
  if (!AnsiToWide(text, wide)) return;
  Gdiplus::StringFormat format;
  format.SetAlignment(alignment);
  format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
  // FillLabelBox leaves the shared brush in the inside colour, so the text colour must be set
  // again before drawing.
  brush.SetColor(Gdiplus::Color(ColorRefToArgb(GetColorTextT4())));
  graphics.DrawString(wide.c_str(), static_cast<INT>(wide.size()), &font, box, &format, &brush);
}

// The time of the minute drawn at the slot; nullopt where no minute is.
std::optional<std::int64_t> BarTime(DrawContext& main, int slot) {
  const ViewState& view = main.m_View;
  std::shared_ptr<google::protobuf::Message> day = main.GetKline();
  int index = slot - view.m_nFirstSlot;
  // In two-day mode slots below half belong to the previous day, the rest to today. With half 240
  // and first slot 0, slot 250 is today's index 10.
  if (view.m_nDayMode == 1) {
    const int half = view.m_nSessionMins / 2;
    if (slot < half) {
      day = main.GetMin();
      index = slot - view.m_nSlotBase;
    } else {
      index = slot - half - view.m_nFirstSlot;
    }
  }
  const ztproto::QuoteMin* mins = MinutesOf(day.get());
  if (mins == nullptr || index < 0 || index >= mins->time_size()) return std::nullopt;
  return mins->time(index);
}

}  // namespace

std::string FormatHourMinute(std::int64_t time) { return TimeToHourMinute(time); }

std::string MinuteIndexToTime(int sessionMins, std::int64_t start, int slot) {
  return MinuteIndexToTime(ChartSessionLayout(sessionMins, 0, {}).get(), start, slot);
}

std::string MinuteIndexToTime(const SessionLayout* layout, std::int64_t start, int slot) {
  if (layout == nullptr) return FormatHourMinute(0);
  // A second-day slot is folded back onto the first day's slots before the skips are added. With a
  // start of 09:00 and a skip of 900 seconds from slot 75, slot 80 gives 10:20 plus 15 minutes,
  // 10:35.
  const int u = layout->secondDayFrom > 0 && slot >= layout->secondDayFrom ? slot - layout->secondDayShift : slot;
  std::int64_t time = start + static_cast<std::int64_t>(u) * 60;
  for (const SlotSkip& skip : layout->skips) {
    if (u >= skip.fromSlot) time += skip.seconds;
  }
  return FormatHourMinute(time);
}

void FillLabelBox(Gdiplus::Graphics& graphics, Gdiplus::SolidBrush& brush, Gdiplus::ARGB inside, Gdiplus::ARGB border,
                  float x, float y, float width, float height) {
  // The border is what remains visible of the outer fill, so it must come first: a 73 by 18 box
  // leaves 71 by 16 inside.
  brush.SetColor(Gdiplus::Color(border));
  graphics.FillRectangle(&brush, x, y, width, height);
  brush.SetColor(Gdiplus::Color(inside));
  graphics.FillRectangle(&brush, x + 1, y + 1, width - 2, height - 2);
}

std::string FormatPercentChange(float value, float base) {
  float change = 0;
  const char* form = "%.2f%%";
  if (value > base) {
    change = (value - base) / base * 100;
  } else if (value < base) {
    change = (base - value) / base * 100;
    form = "-%.2f%%";
  }
  // A base of 0 makes the change infinite; the negated test sends that, and a change that is no
  // number, to N/A.
  if (!(std::fabs(change) < kPercentLimit)) return "N/A";
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, form, static_cast<double>(change));
  return buffer;
}

bool DrawMinLineCrossHairLabels(DrawContextMap* contexts, const RECT* rect, CDC* dc, bool keyboard) {
  if (IsEmptyRect(rect)) return false;
  std::shared_ptr<DrawContext> main = FindContext(contexts, DrawContext::kMinMain);
  std::shared_ptr<DrawContext> label = FindContext(contexts, DrawContext::kMinLabel);
  if (main == nullptr || label == nullptr) return false;
  const ViewState& view = main->m_View;
  const int sessionMins = view.m_nSessionMins;
  if (sessionMins < 1) return false;
  const float left = static_cast<float>(rect->left);
  const float width = static_cast<float>(rect->right - rect->left);
  float x = label->m_LabelX;
  int slot = 0;
  if (keyboard) {
    slot = view.m_nCrossIndex;
    if (slot < 0) return false;
    const float pitch = width / static_cast<float>(SlotColumns(sessionMins));
    x = left + static_cast<float>(slot + 1) * pitch;
  } else {
    slot = static_cast<int>((x - left) * static_cast<float>(sessionMins) / width);
  }

  const HDC hdc = dc->GetSafeHdc();
  Gdiplus::Graphics graphics(hdc);
  Gdiplus::SolidBrush brush{Gdiplus::Color(ColorRefToArgb(GetColorTextT4()))};
  LOGFONTW logfont = GetChartFont();
  Gdiplus::Font font(hdc, &logfont);
  const Gdiplus::ARGB inside = ColorRefToArgb(GetColorFillcolor());
  const Gdiplus::ARGB border = ColorRefToArgb(GetColorOutlinecolor());

  const float bottom = static_cast<float>(rect->bottom);
  FillLabelBox(graphics, brush, inside, border, x - 36, bottom, kBoxWidth, kBoxHeight);
  // A length no table knows reads the minute's own time where one is drawn.
  const std::shared_ptr<const SessionLayout> layout = SessionLayoutOf(*main);
  const std::optional<std::int64_t> bar =
      FindSessionLayout(sessionMins) == nullptr ? BarTime(*main, slot) : std::nullopt;
  BoxText(graphics, font, brush,
          bar ? FormatHourMinute(*bar) : MinuteIndexToTime(layout.get(), view.m_nStartTime, slot),
          {x - 36, bottom, kBoxWidth, kBoxHeight}, Gdiplus::StringAlignmentCenter);

  const DrawContext::DataType kind = label->m_LabelType;
  if (kind != DrawContext::kMinMain && kind != DrawContext::kMinVolume) return true;
  std::shared_ptr<DrawContext> under = FindContext(contexts, kind);
  const float paneTop = static_cast<float>(label->m_LabelRect.top);
  const float paneBottom = static_cast<float>(label->m_LabelRect.bottom);
  // A pane without height has no scale to read, and the division below would have a zero divisor.
  // The time box is already drawn, so the result is true.
  if (under == nullptr || paneBottom <= paneTop) return true;
  const float top = static_cast<float>(under->m_View.m_dTopPrice);
  const float low = static_cast<float>(under->m_View.m_dBottomPrice);
  // The inverse of the pane's value-to-y mapping: a range of 100 to 110 on a pane from 20 to 220
  // gives y 70 the value 100 + 150 * 10 / 200 = 107.5.
  const float value = low + (paneBottom - label->m_LabelY) * (top - low) / (paneBottom - paneTop);
  const float y = label->m_LabelY - 9;
  FillLabelBox(graphics, brush, inside, border, left - 73, y, kBoxWidth, kBoxHeight);
  // The text ends 10 px short of the box's right edge, in line with the main pane's scale labels.
  BoxText(graphics, font, brush,
          kind == DrawContext::kMinMain ? FormatForCurObj(value, "fmt_price") : WholeToText(value),
          {left - 73, y, 63, kBoxHeight}, Gdiplus::StringAlignmentFar);

  const double base = view.m_dBasePrice;
  if (kind != DrawContext::kMinMain || !(base > 0)) return true;
  const float right = static_cast<float>(rect->right);
  FillLabelBox(graphics, brush, inside, border, right, y, kBoxWidth, kBoxHeight);
  BoxText(graphics, font, brush, FormatPercentChange(value, static_cast<float>(base)),
          {right + 10, y, kBoxWidth, kBoxHeight}, Gdiplus::StringAlignmentNear);
  return true;
}
