/*
 * Keeps a table of the text drawn on pixel surfaces, so that a TextSpy can report which strings a
 * device context or window shows and where. MarkText adds an entry, CoverMarks drops what is
 * painted over, CopyMarks carries entries along with copied pixels, and ForgetMarks drops a
 * surface's entries. Both On overloads read the table back through MarksOn. The recording
 * functions don't check the spy count themselves; TrackingText exposes it. One mutex guards the
 * table.
 */
#include "platform/gdi/DrawingSpy.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <mutex>

#include "platform/gdi/internal/Dc.h"
#include "platform/gdi/internal/PixelSurface.h"
#include "platform/gdi/internal/TextMarks.h"
#include "platform/win/Backend.h"
#include "platform/win/Layer.h"
#include "platform/win/Window.h"

namespace zt::gdi {

namespace {

std::atomic<int> g_textSpies{0};

// Marks by the pixels they lie on: the contexts of one window each wrap the
// window's back-store anew, so the pixels, not the wrapper, name the place.
struct MarkTable {
  std::mutex mutex;
  std::map<const void*, std::vector<TextMark>> bySurface;
};

MarkTable& Table() {
  static MarkTable table;
  return table;
}

// The pointer must not be null. The key is only an address, so marks left behind would show up on
// a later surface whose pixels start at the same place.
const void* Key(const PixelSurface* s) { return s->Row(0); }

// Rectangles that don't meet give an inverted result, so test it with Empty: spans 0..10 and
// 20..30 give left 20, right 10.
RECT Intersect(const RECT& a, const RECT& b) {
  return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}

bool Empty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

bool Inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// Marks wholly under `area` are drawn over.
void Cover(std::vector<TextMark>& marks, const RECT& area) {
  // A partly covered mark stays whole: a box spanning 0..50 survives an area spanning 0..49.
  std::erase_if(marks, [&](const TextMark& m) { return Inside(m.box, area); });
}

}  // namespace

bool TrackingText() { return g_textSpies.load(std::memory_order_relaxed) > 0; }

void MarkText(const PixelSurface* surface, const RECT& box, const RECT& line, COLORREF color, std::wstring_view text) {
  if (surface == nullptr || Empty(box)) return;
  // Also true for empty text, so neither blank nor empty strings leave a mark.
  if (std::all_of(text.begin(), text.end(), [](wchar_t c) { return c == L' ' || c == L'\t'; })) return;
  MarkTable& t = Table();
  std::lock_guard lock(t.mutex);
  std::vector<TextMark>& marks = t.bySurface[Key(surface)];
  // The same text drawn again in its place replaces the old one.
  std::erase_if(marks, [&](const TextMark& m) { return Inside(m.box, box) && Inside(box, m.box); });
  // Appending keeps the marks in drawing order; the mask drops the colour's top byte.
  marks.push_back(TextMark{box, line, color & 0xFFFFFFu, std::wstring(text)});
}

void CoverMarks(const PixelSurface* surface, const RECT& area) {
  if (surface == nullptr || Empty(area)) return;
  MarkTable& t = Table();
  std::lock_guard lock(t.mutex);
  auto it = t.bySurface.find(Key(surface));
  if (it != t.bySurface.end()) Cover(it->second, area);
}

void CopyMarks(const PixelSurface* from, const RECT& fromArea, const PixelSurface* to, const RECT& toArea,
               const RECT& toClip, bool covers) {
  if (from == nullptr || to == nullptr || Empty(fromArea) || Empty(toArea)) return;
  MarkTable& t = Table();
  std::lock_guard lock(t.mutex);
  const RECT drawn = Intersect(toArea, toClip);
  // Collected apart from the table because source and destination may share pixels, as in a
  // scroll; changing that vector inside the loop would invalidate its iterators.
  std::vector<TextMark> carried;
  if (auto it = t.bySurface.find(Key(from)); it != t.bySurface.end()) {
    // The Empty check above rules out a zero divisor. Copying a width of 100 onto 50 gives 0.5, so
    // a left edge 20 into the source lands 10 into the target.
    const double fx = static_cast<double>(toArea.right - toArea.left) / (fromArea.right - fromArea.left);
    const double fy = static_cast<double>(toArea.bottom - toArea.top) / (fromArea.bottom - fromArea.top);
    auto move = [&](const RECT& r) {
      return RECT{toArea.left + static_cast<LONG>(std::lround((r.left - fromArea.left) * fx)),
                  toArea.top + static_cast<LONG>(std::lround((r.top - fromArea.top) * fy)),
                  toArea.left + static_cast<LONG>(std::lround((r.right - fromArea.left) * fx)),
                  toArea.top + static_cast<LONG>(std::lround((r.bottom - fromArea.top) * fy))};
    };
    for (const TextMark& m : it->second) {
      const RECT part = Intersect(m.box, fromArea);
      if (Empty(part)) continue;
      const RECT moved = Intersect(move(part), drawn);
      if (!Empty(moved)) carried.push_back(TextMark{moved, move(m.line), m.color, m.text});
    }
  }
  std::vector<TextMark>& marks = t.bySurface[Key(to)];
  // Must come before the insert: the carried boxes all lie inside `drawn` and would be erased too.
  if (covers) Cover(marks, drawn);
  marks.insert(marks.end(), carried.begin(), carried.end());
}

void ForgetMarks(const PixelSurface* surface) {
  if (surface == nullptr) return;
  MarkTable& t = Table();
  std::lock_guard lock(t.mutex);
  t.bySurface.erase(Key(surface));
}

TextSpy::TextSpy() {
  // Only the first of several overlapping spies clears the table; a nested one sees the marks
  // already there.
  if (g_textSpies.fetch_add(1) == 0) {
    std::lock_guard lock(Table().mutex);
    Table().bySurface.clear();
  }
}

TextSpy::~TextSpy() { g_textSpies.fetch_sub(1); }

namespace {

// The marks on `pixels` inside `visible`, moved so that `origin` is (0,0).
std::vector<TextMark> MarksOn(const void* pixels, POINT origin, const RECT& visible) {
  MarkTable& t = Table();
  std::lock_guard lock(t.mutex);
  std::vector<TextMark> out;
  auto it = t.bySurface.find(pixels);
  if (it == t.bySurface.end()) return out;
  for (const TextMark& m : it->second) {
    RECT box = Intersect(m.box, visible);
    if (Empty(box)) continue;
    auto shift = [&](const RECT& r) {
      return RECT{r.left - origin.x, r.top - origin.y, r.right - origin.x, r.bottom - origin.y};
    };
    // Only the box is cut to the visible part; the line rectangle keeps its full extent.
    out.push_back(TextMark{shift(box), shift(m.line), m.color, m.text});
  }
  return out;
}

}  // namespace

std::vector<TextMark> TextSpy::On(HDC hdc) const {
  std::shared_ptr<Dc> dc = LookUpDc(hdc);
  if (dc == nullptr || dc->Target() == nullptr) return {};
  // The region's bounding rectangle is used, so text in a gap of a complex region is still
  // reported.
  return MarksOn(Key(dc->Target()), dc->Origin(), dc->Visible().Bounds());
}

std::vector<TextMark> TextSpy::On(HWND hwnd) const {
  HWND top = win::TopLevelOf(hwnd);
  if (top == nullptr) return {};
  const win::SurfaceView view = win::GetBackend().Surface(top);
  if (view.pixels == nullptr) return {};
  RECT w{}, t{};
  GetWindowRect(hwnd, &w);
  GetWindowRect(top, &t);
  const POINT at{w.left - t.left, w.top - t.top};
  // Positions count from the window rectangle's corner, not the client area's. With the top-level
  // at (100,100) and a child at (130,150), `at` is (30,50), and a mark at (35,52) is reported at
  // (5,2).
  return MarksOn(view.pixels, at, RECT{at.x, at.y, at.x + (w.right - w.left), at.y + (w.bottom - w.top)});
}

}  // namespace zt::gdi
