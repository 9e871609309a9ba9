/*
 * Turns chart values into text and puts text on a device context through GDI+. The number helpers
 * print into fixed stack buffers, so their range checks come before the print. The wide-text
 * conversion is the gate for UTF-8 input: measuring and element drawing give up when it yields
 * nothing. The contract-dependent helpers read the current instrument id on each call, so a change
 * of contract takes effect at the next one.
 */
#include "ztwnd/chartdraw/ChartText.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "ztbase/config/ZtCfg.h"
#include "ztbase/format/DataFormatter.h"
#include "ztbase/global/GlobalKeys.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztbase/text/Encoding.h"
#include "ztwnd/chartdraw/ChartColors.h"
#include "ztwnd/chartdraw/detail/PaintSupport.h"
#include "ztwnd/infolayout/InfoLayoutConfig.h"

namespace {

constexpr int kChartFontStyle = 6;
constexpr float kTextLimit = 1e10f;

std::tm LocalTime(std::int64_t time) {
  std::time_t t = static_cast<std::time_t>(time);
  std::tm local{};
  // localtime_r fills the caller's own struct, where localtime would share one between threads.
  localtime_r(&t, &local);
  return local;
}

std::string CurObjId() { return ZtGlobal::GetInstance()->GetStr(GlobalKeyQuoteCurObjID()); }

}  // namespace

LOGFONTW GetChartFont() { return ZtCfg().GetFontStyle(kChartFontStyle); }

std::string FloatToText(float value) {
  // The negated comparison also catches NaN. The longest text let through has 14 characters (sign,
  // ten digits, point, two decimals) plus the terminator.
  if (!(std::fabs(value) < kTextLimit)) return "N/A";
  char buffer[16];
  // A small negative value rounds to zero: no "-0.00".
  const double rounded = std::round(static_cast<double>(value) * 100) / 100;
  // -0.004 rounds to -0, which equals 0, and prints as 0.00; other values go to %.2f unrounded.
  std::snprintf(buffer, sizeof buffer, "%.2f", rounded == 0 ? 0.0 : static_cast<double>(value));
  return buffer;
}

std::string IntToText(std::int32_t value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%d", value);
  return buffer;
}

std::string WholeToText(double value) {
  // The limit lies just under 2^63, about 9.223e18, so the cast below cannot overflow; -1234.9
  // becomes -1234.
  if (!(std::fabs(value) < 9.2e18)) return "N/A";
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(value));
  return buffer;
}

std::string TimeToHourMinute(std::int64_t time) {
  std::tm local = LocalTime(time < 0 ? 0 : time);
  char buffer[16];
  if (std::strftime(buffer, sizeof buffer, "%H:%M", &local) == 0) return {};
  return buffer;
}

std::string GlobalKeyQuoteCurObjID() { return zt::gkey::QuoteCurObjID; }

std::string FormatForCurObj(double value, const std::string& format) {
  CDataFormatter* formatter = CDataFormatter::GetInstance();
  // The formatter is one shared instance, so the contract is selected before each format instead
  // of relying on an earlier call.
  formatter->SelectFmtObj(CurObjId());
  return formatter->Format(format, value);
}

int GetDateBoundary(std::int64_t a, std::int64_t b) {
  std::tm da = LocalTime(a);
  std::tm db = LocalTime(b);
  if (da.tm_year > db.tm_year) return 0;
  // An earlier year ends the comparison here; otherwise December 2025 against January 2026 would
  // count as a later month.
  if (da.tm_year != db.tm_year) return -1;
  if (da.tm_mon > db.tm_mon) return 1;
  if (da.tm_mon != db.tm_mon) return -1;
  return da.tm_mday > db.tm_mday ? 2 : -1;
}

bool AnsiToWide(const std::string& text, std::wstring& wide) {
  std::wstring converted = zt::Utf8ToWide(text);
  if (converted.empty()) return false;
  wide = std::move(converted);
  return true;
}

bool MeasureText(const std::string& text, Gdiplus::RectF& bounds, const LOGFONTW& font, CDC* dc) {
  std::wstring wide;
  if (!AnsiToWide(text, wide)) return false;
  Gdiplus::Graphics graphics(dc->GetSafeHdc());
  Gdiplus::Font gdiFont(dc->GetSafeHdc(), &font);
  // The empty layout rectangle sets no bounds, so the text is measured without wrapping.
  graphics.MeasureString(wide.c_str(), static_cast<INT>(wide.size()), &gdiFont, Gdiplus::RectF(), &bounds);
  return true;
}

float DrawTextAtLeft(CDC* dc, const RECT& pane, const std::wstring& text) {
  Gdiplus::Graphics graphics(dc->GetSafeHdc());
  chartdraw_detail::UseLayerText(graphics);
  Gdiplus::SolidBrush brush(Gdiplus::Color(ColorRefToArgb(GetColorT1())));
  LOGFONTW chartFont = GetChartFont();
  Gdiplus::Font font(dc->GetSafeHdc(), &chartFont);
  Gdiplus::RectF measured;
  // Measured first because this width becomes that of the drawing box below.
  graphics.MeasureString(text.c_str(), static_cast<INT>(text.size()), &font, Gdiplus::RectF(), &measured);
  Gdiplus::StringFormat format;
  format.SetAlignment(Gdiplus::StringAlignmentNear);
  format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
  graphics.DrawString(text.c_str(), static_cast<INT>(text.size()), &font,
                      Gdiplus::RectF(15, static_cast<Gdiplus::REAL>(pane.top), measured.Width, 12), &format, &brush);
  return measured.Width;
}

bool IsCurObjOutsideCondition0() {
  std::shared_ptr<CItemTable> table = GetInfoLayoutConfig().Find(0);
  return table == nullptr || table->GetIndex(CurObjId()) == 0;
}

void DrawElementText(Gdiplus::Graphics& graphics, HDC hdc, const DrawElement& element, float dy) {
  std::wstring wide;
  if (!AnsiToWide(element.m_strText, wide)) return;
  Gdiplus::Font font(hdc, &element.m_font);
  Gdiplus::StringFormat format;
  // The stored numbers go to GDI+ as they are: 0 near, 1 centre, 2 far.
  format.SetLineAlignment(static_cast<Gdiplus::StringAlignment>(element.m_nAlign1));
  format.SetAlignment(static_cast<Gdiplus::StringAlignment>(element.m_nAlign2));
  Gdiplus::SolidBrush brush(Gdiplus::Color(element.m_clrText));
  // A copy, so the shift by dy does not build up in the element when it is drawn again.
  Gdiplus::RectF box = element.m_rcBox;
  box.Y += dy;
  graphics.DrawString(wide.c_str(), static_cast<INT>(wide.size()), &font, box, &format, &brush);
}

void DrawTextElements(CDC* dc, const CDrawItem& item) {
  Gdiplus::Graphics graphics(dc->GetSafeHdc());
  chartdraw_detail::UseLayerText(graphics);
  for (const DrawElement& element : item.m_vecTexts) DrawElementText(graphics, dc->GetSafeHdc(), element);
}
