#include "platform/base/testing/Contrast.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

#include "platform/base/WideText.h"
#include "platform/win/Window.h"

namespace zt_test {

namespace {

double Channel(int value) {
  const double c = value / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(COLORREF c) {
  return 0.2126 * Channel(GetRValue(c)) + 0.7152 * Channel(GetGValue(c)) + 0.0722 * Channel(GetBValue(c));
}

COLORREF ColorOf(std::uint32_t argb) { return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF); }

// The deepest visible window under a point of the screen.
HWND WindowAt(HWND hwnd, POINT screen) {
  for (HWND child = GetWindow(hwnd, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    RECT r{};
    GetWindowRect(child, &r);
    if (IsWindowVisible(child) && PtInRect(&r, screen)) return WindowAt(child, screen);
  }
  return hwnd;
}

unsigned Rgb(COLORREF c) { return (unsigned{GetRValue(c)} << 16) | (unsigned{GetGValue(c)} << 8) | GetBValue(c); }

// A line box narrower or lower than this is a clipped sliver, not text.
constexpr int kLeastSide = 3;

}  // namespace

double ContrastRatio(COLORREF a, COLORREF b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

namespace {

// Each mark against the picture; `disabledAt` says whether the window at a
// point of the picture is disabled.
template <class DisabledAt>
std::vector<TextContrast> Judge(const Picture& picture, const std::vector<zt::gdi::TextMark>& marks,
                                DisabledAt disabledAt) {
  std::vector<TextContrast> out;
  for (const zt::gdi::TextMark& mark : marks) {
    const RECT b{std::max<LONG>(mark.box.left, 0), std::max<LONG>(mark.box.top, 0),
                 std::min<LONG>(mark.box.right, picture.width), std::min<LONG>(mark.box.bottom, picture.height)};
    if (b.right - b.left < kLeastSide || b.bottom - b.top < kLeastSide) continue;
    // Ink covers less of a line box than what lies behind it; anti-aliased
    // edges are many colours of a few pixels each.
    std::map<COLORREF, int> counts;
    for (int y = b.top; y < b.bottom; ++y) {
      for (int x = b.left; x < b.right; ++x) {
        const COLORREF c = ColorOf(picture.At(x, y));
        if (c != mark.color) ++counts[c];
      }
    }
    TextContrast t;
    t.text = mark.text;
    t.box = b;
    t.ink = mark.color;
    t.ground = mark.color;  // nothing but ink: the text cannot be told from its ground
    int most = 0;
    for (const auto& [c, n] : counts) {
      if (n > most) {
        most = n;
        t.ground = c;
      }
    }
    t.ratio = ContrastRatio(t.ink, t.ground);
    t.disabled = disabledAt(POINT{(b.left + b.right) / 2, (b.top + b.bottom) / 2});
    out.push_back(std::move(t));
  }
  return out;
}

testing::AssertionResult Readable(const std::vector<TextContrast>& texts) {
  if (texts.empty()) return testing::AssertionFailure() << "no text found";
  std::ostringstream bad;
  int failures = 0;
  for (const TextContrast& t : texts) {
    const double least = t.disabled ? kReadableDisabledContrast : kReadableContrast;
    if (t.ratio >= least) continue;
    ++failures;
    char line[160];
    std::snprintf(line, sizeof line, " %.2f:1 (ink #%06X on #%06X) at (%ld,%ld)-(%ld,%ld)%s: ", t.ratio, Rgb(t.ink),
                  Rgb(t.ground), static_cast<long>(t.box.left), static_cast<long>(t.box.top),
                  static_cast<long>(t.box.right), static_cast<long>(t.box.bottom), t.disabled ? " disabled" : "");
    bad << "\n" << line << zt::WideToUtf8Text(t.text);
  }
  if (failures == 0) return testing::AssertionSuccess();
  return testing::AssertionFailure() << failures << " of " << texts.size() << " texts below " << kReadableContrast
                                     << ":1 (" << kReadableDisabledContrast << ":1 disabled)" << bad.str();
}

}  // namespace

std::vector<TextContrast> TextContrasts(HWND hwnd, const zt::gdi::TextSpy& spy) {
  RECT window{};
  GetWindowRect(hwnd, &window);
  return Judge(PictureOf(hwnd), spy.On(hwnd), [&](POINT p) {
    return !IsWindowEnabled(WindowAt(hwnd, POINT{window.left + p.x, window.top + p.y}));
  });
}

std::vector<TextContrast> TextContrasts(HDC memoryDc, const zt::gdi::TextSpy& spy) {
  return Judge(PictureOf(memoryDc), spy.On(memoryDc), [](POINT) { return false; });
}

testing::AssertionResult AllTextReadable(HWND hwnd, const zt::gdi::TextSpy& spy,
                                         const std::function<bool(const TextContrast&)>& shownDisabled) {
  std::vector<TextContrast> texts = TextContrasts(hwnd, spy);
  if (shownDisabled) {
    for (TextContrast& t : texts) t.disabled = t.disabled || shownDisabled(t);
  }
  return Readable(texts);
}

testing::AssertionResult AllTextReadable(HDC memoryDc, const zt::gdi::TextSpy& spy) {
  return Readable(TextContrasts(memoryDc, spy));
}

}  // namespace zt_test
