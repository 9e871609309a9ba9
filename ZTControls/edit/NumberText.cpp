#include "ZTControls/edit/NumberText.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <string>

namespace zt_controls {

namespace {

// More decimals than a double holds only make long texts.
constexpr int kMaxDigits = 20;

int ClampDigits(int digits) { return std::clamp(digits, 0, kMaxDigits); }

}  // namespace

double LeadingDecimal(const CString& text) {
  const std::wstring& s = text.Str();
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == L'+' || s[i] == L'-')) negative = s[i++] == L'-';
  std::string plain;
  bool point = false;
  bool digits = false;
  for (; i < s.size(); ++i) {
    const wchar_t c = s[i];
    if (c >= L'0' && c <= L'9') {
      plain += static_cast<char>(c);
      digits = true;
    } else if (c == L'.' && !point) {
      plain += '.';
      point = true;
    } else {
      break;
    }
  }
  if (!digits) return 0;
  double value = 0;
  const std::from_chars_result read =
      std::from_chars(plain.data(), plain.data() + plain.size(), value, std::chars_format::fixed);
  if (read.ec == std::errc::result_out_of_range) {
    // Too large when a digit other than 0 comes before the point, else too small.
    const size_t first = plain.find_first_not_of("0");
    value = first != std::string::npos && first < plain.find('.') ? DBL_MAX : 0;
  }
  return negative ? -value : value;
}

CString FixedText(double value, int digits) {
  if (value == 0 || std::isnan(value)) value = 0;  // no "-0.00"
  CString text;
  text.Format(L"%.*f", ClampDigits(digits), value);
  return text;
}

double Stepped(double value, int digits, bool up) {
  const int n = ClampDigits(digits);
  const double scale = std::pow(10.0, n);
  double result = up ? value + 1 / scale : value - 1 / scale;
  // Rounding is only needed (and only safe) where a double still has decimals.
  if (std::fabs(result) < 1e15) result = std::round(result * scale) / scale;
  return result > 0 ? result : 0;
}

}  // namespace zt_controls
