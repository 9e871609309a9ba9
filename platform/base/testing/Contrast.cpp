#include "platform/base/testing/Contrast.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <vector>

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

// How far a pixel lies from the blends of the ground and the ink colour,
// relative to their distance; negative when it is no ink: ink is at least a
// third of the way from the ground to the ink colour, and near the line
// between them (anti-aliased edges are blends of the two; a border line of
// another colour is not ink).
double InkOffset(COLORREF pixel, COLORREF ink, COLORREF ground) {
  const double d[3] = {double(GetRValue(ink)) - GetRValue(ground), double(GetGValue(ink)) - GetGValue(ground),
                       double(GetBValue(ink)) - GetBValue(ground)};
  const double p[3] = {double(GetRValue(pixel)) - GetRValue(ground), double(GetGValue(pixel)) - GetGValue(ground),
                       double(GetBValue(pixel)) - GetBValue(ground)};
  const double dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
  if (dd < 1) return -1;
  const double t = (p[0] * d[0] + p[1] * d[1] + p[2] * d[2]) / dd;
  double off = 0;
  for (int i = 0; i < 3; ++i) off += (p[i] - t * d[i]) * (p[i] - t * d[i]);
  return t > 1.0 / 3 && off < 0.0625 * dd ? off / dd : -1;
}

bool Inky(COLORREF pixel, COLORREF ink, COLORREF ground) { return InkOffset(pixel, ink, ground) >= 0; }

}  // namespace

double ContrastRatio(COLORREF a, COLORREF b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

namespace {

// How near a point lies to a box's centre: 1 there, 0 on its edge.
double Centrality(const RECT& box, POINT at) {
  const double dx = std::fabs(at.x + 0.5 - (box.left + box.right) / 2.0) * 2 / (box.right - box.left);
  const double dy = std::fabs(at.y + 0.5 - (box.top + box.bottom) / 2.0) * 2 / (box.bottom - box.top);
  return 1 - std::max(dx, dy);
}

// The tight box of each text's ink. It leaves out rows and columns inky
// nearly end to end (a rule or grid line of the text's colour crossing the
// line box), and pixels in another text's line box that are that text's ink
// by a closer colour (the anti-aliased edge of a neighbour's glyph) or, of
// the same colour, lie nearer its centre.
void InkBoxes(const Picture& picture, std::vector<TextContrast>& texts) {
  for (size_t i = 0; i < texts.size(); ++i) {
    TextContrast& t = texts[i];
    const RECT b = t.box;
    const int w = b.right - b.left;
    const int h = b.bottom - b.top;
    std::vector<char> inky(static_cast<size_t>(w * h));
    std::vector<int> perRow(static_cast<size_t>(h)), perColumn(static_cast<size_t>(w));
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const POINT at{b.left + x, b.top + y};
        const COLORREF c = ColorOf(picture.At(at.x, at.y));
        const double own = InkOffset(c, t.ink, t.ground);
        if (own < 0) continue;
        ++perRow[static_cast<size_t>(y)];
        ++perColumn[static_cast<size_t>(x)];
        bool theirs = false;
        for (size_t j = 0; j < texts.size() && !theirs; ++j) {
          if (j == i || !PtInRect(&texts[j].box, at)) continue;
          const double other = InkOffset(c, texts[j].ink, texts[j].ground);
          if (other < 0) continue;
          // Ink of one colour belongs to the text it lies more centrally in.
          theirs = std::fabs(other - own) < 1e-9 ? Centrality(texts[j].box, at) > Centrality(b, at) : other < own;
        }
        if (!theirs) inky[static_cast<size_t>(y * w + x)] = 1;
      }
    }
    for (int y = 0; y < h; ++y) {
      if (perRow[static_cast<size_t>(y)] * 20 >= w * 19) continue;
      for (int x = 0; x < w; ++x) {
        if (perColumn[static_cast<size_t>(x)] * 20 >= h * 19 || !inky[static_cast<size_t>(y * w + x)]) continue;
        const LONG px = b.left + x;
        const LONG py = b.top + y;
        if (t.inkBox.right <= t.inkBox.left) {
          t.inkBox = RECT{px, py, px + 1, py + 1};
        } else {
          t.inkBox = RECT{std::min(t.inkBox.left, px), std::min(t.inkBox.top, py), std::max(t.inkBox.right, px + 1),
                          std::max(t.inkBox.bottom, py + 1)};
        }
      }
    }
  }
}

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
    // The edges the line box was cut at, where the outermost pixels hold
    // ink; inky end to end, they are a border line of the text's colour
    // along the edge, not glyphs.
    auto inkAlong = [&](int x0, int y0, int dx, int dy, int n) {
      int inky = 0;
      for (int k = 0; k < n; ++k) {
        if (Inky(ColorOf(picture.At(x0 + k * dx, y0 + k * dy)), t.ink, t.ground)) ++inky;
      }
      return inky > 0 && inky * 20 < n * 19;
    };
    const int w = b.right - b.left;
    const int h = b.bottom - b.top;
    if (mark.line.left < b.left && inkAlong(b.left, b.top, 0, 1, h)) t.cutAt.push_back("left");
    if (mark.line.top < b.top && inkAlong(b.left, b.top, 1, 0, w)) t.cutAt.push_back("top");
    if (mark.line.right > b.right && inkAlong(b.right - 1, b.top, 0, 1, h)) t.cutAt.push_back("right");
    if (mark.line.bottom > b.bottom && inkAlong(b.left, b.bottom - 1, 1, 0, w)) t.cutAt.push_back("bottom");
    t.disabled = disabledAt(POINT{(b.left + b.right) / 2, (b.top + b.bottom) / 2});
    out.push_back(std::move(t));
  }
  InkBoxes(picture, out);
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

testing::AssertionResult Apart(const std::vector<TextContrast>& marks) {
  if (marks.empty()) return testing::AssertionFailure() << "no text found";
  std::ostringstream bad;
  int failures = 0;
  auto where = [](const RECT& r) {
    std::ostringstream s;
    s << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
    return s.str();
  };
  for (size_t i = 0; i < marks.size(); ++i) {
    for (size_t j = i + 1; j < marks.size(); ++j) {
      const RECT& a = marks[i].inkBox;
      const RECT& b = marks[j].inkBox;
      if (a.right <= a.left || b.right <= b.left) continue;
      // Ink boxes that touch run together as much as ones that overlap.
      if (std::max(a.left, b.left) > std::min(a.right, b.right) ||
          std::max(a.top, b.top) > std::min(a.bottom, b.bottom)) {
        continue;
      }
      ++failures;
      bad << "\n " << zt::WideToUtf8Text(marks[i].text) << " " << where(a) << " over "
          << zt::WideToUtf8Text(marks[j].text) << " " << where(b);
    }
  }
  if (failures == 0) return testing::AssertionSuccess();
  return testing::AssertionFailure() << failures << " pairs of " << marks.size() << " texts overlap" << bad.str();
}

testing::AssertionResult Whole(const std::vector<TextContrast>& texts) {
  if (texts.empty()) return testing::AssertionFailure() << "no text found";
  std::ostringstream bad;
  int failures = 0;
  for (const TextContrast& t : texts) {
    if (t.cutAt.empty()) continue;
    ++failures;
    bad << "\n cut at";
    for (const char* side : t.cutAt) bad << " " << side;
    bad << " (" << t.box.left << "," << t.box.top << ")-(" << t.box.right << "," << t.box.bottom
        << "): " << zt::WideToUtf8Text(t.text);
  }
  if (failures == 0) return testing::AssertionSuccess();
  return testing::AssertionFailure() << failures << " of " << texts.size() << " texts cut off" << bad.str();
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

testing::AssertionResult AllTextApart(HWND hwnd, const zt::gdi::TextSpy& spy) {
  return Apart(TextContrasts(hwnd, spy));
}

testing::AssertionResult AllTextApart(HDC memoryDc, const zt::gdi::TextSpy& spy) {
  return Apart(TextContrasts(memoryDc, spy));
}

testing::AssertionResult AllTextWhole(HWND hwnd, const zt::gdi::TextSpy& spy) {
  return Whole(TextContrasts(hwnd, spy));
}

testing::AssertionResult AllTextWhole(HDC memoryDc, const zt::gdi::TextSpy& spy) {
  return Whole(TextContrasts(memoryDc, spy));
}

}  // namespace zt_test
