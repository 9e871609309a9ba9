// The "EDIT" system class, the native edit control that the skinned edits
// and the grid's in-place editor subclass and whose default processing they
// rely on: typing at the caret over the selection, Backspace and Delete,
// caret movement (Shift selects), mouse and drag selection, a blinking
// caret, single-line auto-scroll, multi-line layout (word wrap without
// ES_AUTOHSCROLL) with vertical scroll, margins and the formatting
// rectangle, read-only, the clipboard, one step of undo, EN_* notifications
// to the parent and painting with the brush and colours of the parent's
// WM_CTLCOLOREDIT answer (WM_CTLCOLORSTATIC when read-only or disabled).
//
// Sections: state / layout / editing / clipboard / painting / procedure.
#include <algorithm>
#include <cmath>
#include <cwchar>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/TextMeasurer.h"
#include "platform/win/Clipboard.h"
#include "platform/win/Input.h"
#include "platform/win/Message.h"
#include "platform/win/Metrics.h"
#include "platform/win/Window.h"
#include "platform/win/detail/Core.h"

namespace {

// ---- State ---------------------------------------------------------------------------

constexpr int kStateSlot = 0;
// Refresh starts the timer under this id and WM_KILLFOCUS stops it by the same id; setting it
// again while it runs restarts the interval instead of adding a second timer.
constexpr UINT_PTR kBlinkTimer = 0xED17;
constexpr UINT kBlinkMs = 530;
constexpr int kDefaultLimit = 32767;
constexpr int kWheelLines = 3;

// A visual line: text[start, end) without its line break.
struct Line {
  // Positions are indexes into Edit::text. For "ab\r\ncd" the lines are {0, 2} and {4, 6}, so a
  // gap of two between one line's end and the next line's start marks a hard break, and no gap
  // marks a wrap.
  int start = 0;
  int end = 0;
};

// Consecutive typing (or deleting) is undone as one step.
enum class Run { kNone, kInsert, kDelete };

// The state of one edit window, allocated in WM_NCCREATE and deleted in WM_NCDESTROY. Derived
// fields go stale in a fixed order: the font sets lineHeight, lineHeight and the client size set
// rect, rect and text set lines, and lines bound firstLine and xOffset. Whoever changes one must
// recompute those after it.
struct Edit {
  std::wstring text;
  int anchor = 0;  // the fixed end of the selection
  int caret = 0;   // the moving end, where the caret is
  HFONT font = nullptr;
  LOGFONTW logFont{};
  int lineHeight = 12;
  int aveCharWidth = 6;
  int leftMargin = 0;
  int rightMargin = 0;
  // True once EM_SETRECT gave a rectangle; a new size, style or font then leaves rect alone, until
  // EM_SETMARGINS or a null EM_SETRECT brings the default back.
  bool explicitRect = false;
  RECT rect{};  // the formatting rectangle, client coordinates
  // Checked by Replace alone, so text given through WM_SETTEXT or at creation may be longer.
  int limit = kDefaultLimit;
  int xOffset = 0;    // pixels scrolled to the left
  int firstLine = 0;  // the top visible line of a multi-line edit
  // Holds at least one line from WM_NCCREATE on, even for empty text, because LayOut pushes a line
  // for whatever it is given. Painting, hit testing and caret movement index it without checking.
  std::vector<Line> lines;
  bool focused = false;
  // The blink phase. PaintText draws the caret only while this and focused are both set.
  bool caretOn = false;
  bool dragging = false;
  bool modified = false;
  bool canUndo = false;
  // The snapshot of text and selection that Undo swaps with the current ones; it means something
  // only while canUndo is true.
  std::wstring undoText;
  int undoAnchor = 0;
  int undoCaret = 0;
  // What the last edit was. While it stays the same, further typing or deleting takes no new
  // snapshot, so undo goes back to before the first character of the run.
  Run run = Run::kNone;
};

// The pointer sits in the window's own extra storage. It is null before WM_NCCREATE and after
// WM_NCDESTROY, so code that ran foreign handlers can call this again to learn whether its Edit
// still exists.
Edit* StateOf(HWND hwnd) { return reinterpret_cast<Edit*>(GetWindowLongPtr(hwnd, kStateSlot)); }

// Read afresh at each use instead of cached, so a style changed from outside takes effect at the
// next message.
DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE)); }

bool IsMultiLine(HWND hwnd) { return (StyleOf(hwnd) & ES_MULTILINE) != 0; }

bool IsReadOnly(HWND hwnd) { return (StyleOf(hwnd) & ES_READONLY) != 0; }

// Word wrap: a multi-line edit that does not scroll sideways.
bool Wraps(HWND hwnd) {
  DWORD s = StyleOf(hwnd);
  return (s & ES_MULTILINE) && !(s & ES_AUTOHSCROLL);
}

// anchor may lie on either side of caret, depending on the direction of selecting; code that needs
// an ordered range goes through these two.
int SelMin(const Edit& e) { return std::min(e.anchor, e.caret); }
int SelMax(const Edit& e) { return std::max(e.anchor, e.caret); }

// SendMessage runs the parent's handler before returning, and that handler may destroy this
// window. Callers therefore make this their last use of the Edit, or check IsWindow afterwards.
void Notify(HWND hwnd, WORD code) {
  HWND parent = GetParent(hwnd);
  if (parent == nullptr) return;
  SendMessage(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(hwnd)), code),
              reinterpret_cast<LPARAM>(hwnd));
}

// The window title follows the text, so that the default procedure and the
// window manager's own lookups see it too.
void MirrorTitle(HWND hwnd, const Edit& e) {
  // Calls the default procedure directly: sending WM_SETTEXT to the window would come back to
  // SetText, which resets the caret, the undo step and the modified flag.
  DefWindowProc(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(e.text.c_str()));
}

// ---- Layout ----------------------------------------------------------------------------

zt::gdi::TextMeasurer& Measurer() { return zt::gdi::GetTextMeasurer(); }

// Empty text is answered here, without asking the measurer.
int WidthOf(const Edit& e, std::wstring_view s) { return s.empty() ? 0 : Measurer().Width(e.logFont, s); }

// Takes no ownership of the handle. e.font keeps exactly what was given, null included, so that
// WM_GETFONT returns it, while logFont describes the font really used for measuring.
void UseFont(Edit& e, HFONT font) {
  e.font = font;
  HGDIOBJ f = font != nullptr ? reinterpret_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT);
  // A handle that cannot be described falls back to the system font, so logFont is filled either
  // way.
  if (GetObjectW(f, sizeof(LOGFONTW), &e.logFont) == 0)
    GetObjectW(GetStockObject(SYSTEM_FONT), sizeof(LOGFONTW), &e.logFont);
  zt::gdi::FontMetrics m = Measurer().Metrics(e.logFont);
  // At least 1, because ResetRect, VisibleLines and PositionAt divide by it.
  e.lineHeight = std::max(1, m.height);
  e.aveCharWidth = std::max(1, m.aveCharWidth);
}

// The default formatting rectangle: the client area less the margins; a
// multi-line edit shows whole lines only.
void ResetRect(HWND hwnd, Edit& e) {
  RECT c{};
  GetClientRect(hwnd, &c);
  // Margins wider than the client area give an empty rectangle, not one with right before left.
  e.rect = RECT{c.left + e.leftMargin, c.top, std::max(c.left + e.leftMargin, c.right - e.rightMargin), c.bottom};
  if (IsMultiLine(hwnd)) {
    // With a client height of 50 and lines of 13 pixels this gives 3 rows and a bottom at 39. A
    // client area lower than one line still gets one row; PaintText clips to the client area as
    // well.
    int rows = std::max(1, static_cast<int>(c.bottom - c.top) / e.lineHeight);
    e.rect.bottom = e.rect.top + rows * e.lineHeight;
  }
}

int RectWidth(const Edit& e) { return std::max(0, static_cast<int>(e.rect.right - e.rect.left)); }

// Never 0, so paging moves by at least one line and ScrollToCaret has a line to put the caret on.
int VisibleLines(const Edit& e) { return std::max(1, static_cast<int>(e.rect.bottom - e.rect.top) / e.lineHeight); }

// Visual lines of `text`: hard lines end at CR LF; a wrapping edit breaks
// them after the last blank that fits (or inside a word longer than the
// line), blanks staying at the end of their line.
std::vector<Line> LayOut(HWND hwnd, const Edit& e, const std::wstring& text) {
  std::vector<Line> out;
  if (!IsMultiLine(hwnd)) {
    out.push_back(Line{0, static_cast<int>(text.size())});
    return out;
  }
  bool wrap = Wraps(hwnd);
  int width = RectWidth(e);
  int n = static_cast<int>(text.size());
  int start = 0;
  std::vector<int> widths;
  while (true) {
    size_t br = text.find(L"\r\n", static_cast<size_t>(start));
    int end = br == std::wstring::npos ? n : static_cast<int>(br);
    // An empty hard line, or any hard line without wrapping, becomes one visual line and needs no
    // measuring.
    if (!wrap || end == start) {
      out.push_back(Line{start, end});
    } else {
      // widths[i] is the width of the hard line's first i + 1 characters. Measuring once per hard
      // line lets prefix() give the width of any piece as a difference of two entries.
      Measurer().PrefixWidths(e.logFont, std::wstring_view(text).substr(start, end - start), widths);
      auto prefix = [&](int pos) { return pos <= start ? 0 : widths[static_cast<size_t>(pos - start - 1)]; };
      int pos = start;
      while (pos < end) {
        int base = prefix(pos);
        int fit = pos;
        while (fit < end && prefix(fit + 1) - base <= width) ++fit;
        while (fit < end && text[static_cast<size_t>(fit)] == L' ') ++fit;
        // The rest fits, counting blanks that hang over the right edge.
        if (fit >= end) {
          out.push_back(Line{pos, end});
          break;
        }
        // With room for 5 characters of equal width, "abc defg" reaches fit = 5; the search back
        // finds the blank at index 3 and cuts at 4, giving {0, 4} and {4, 8}. In "ab cd ef" the
        // blank at 5 is taken along first, so the cut is at 6.
        int cut = fit;
        for (int i = fit; i > pos; --i) {
          if (text[static_cast<size_t>(i - 1)] == L' ') {
            cut = i;
            break;
          }
        }
        // Each line takes at least one character even when none fits, as with an empty rectangle;
        // without this the loop would not advance.
        if (cut == pos) cut = pos + 1;
        out.push_back(Line{pos, cut});
        pos = cut;
      }
    }
    // Text that ends in CR LF runs the loop once more and gets an empty last line, where the caret
    // can stand after the break.
    if (br == std::wstring::npos) break;
    start = end + 2;
  }
  return out;
}

void Relayout(HWND hwnd, Edit& e) { e.lines = LayOut(hwnd, e, e.text); }

// The visual line a position belongs to (a position at a wrap belongs to
// the line it starts).
int LineOf(const Edit& e, int pos) {
  auto it = std::upper_bound(e.lines.begin(), e.lines.end(), pos, [](int p, const Line& l) { return p < l.start; });
  return std::max(0, static_cast<int>(it - e.lines.begin()) - 1);
}

// The view points into e.text and is invalid as soon as the text changes.
std::wstring_view LineText(const Edit& e, int line) {
  const Line& l = e.lines[static_cast<size_t>(line)];
  return std::wstring_view(e.text).substr(static_cast<size_t>(l.start), static_cast<size_t>(l.end - l.start));
}

// Where a line's first character is drawn.
int LineLeft(HWND hwnd, const Edit& e, int line) {
  int x = e.rect.left - e.xOffset;
  // One pixel is kept for a caret behind the last character. With a width of 100 and 30 pixels of
  // text, room is 69: right-aligned text ends at 99, and the caret takes the last pixel column.
  int room = RectWidth(e) - 1 - WidthOf(e, LineText(e, line));
  // A line that fills the rectangle starts at the left whatever its alignment, so that xOffset
  // alone decides which part of it is seen.
  if (room <= 0) return x;
  DWORD s = StyleOf(hwnd);
  if (s & ES_RIGHT) return x + room;
  if (s & ES_CENTER) return x + room / 2;
  return x;
}

int LineTop(const Edit& e, int line) { return e.rect.top + (line - e.firstLine) * e.lineHeight; }

// Gives the top left corner of the caret in client coordinates, which lies outside the rectangle
// when the position is scrolled out of view. pos must be within the text.
POINT PositionOf(HWND hwnd, const Edit& e, int pos) {
  int line = LineOf(e, pos);
  const Line& l = e.lines[static_cast<size_t>(line)];
  int x = LineLeft(hwnd, e, line) + WidthOf(e, std::wstring_view(e.text).substr(static_cast<size_t>(l.start),
                                                                                static_cast<size_t>(pos - l.start)));
  return POINT{x, LineTop(e, line)};
}

// The character boundary nearest to a client point (points above, below or
// beside the text give the nearest line and its ends).
int PositionAt(HWND hwnd, const Edit& e, POINT p) {
  // Rounds down, not towards zero: a point one pixel above the rectangle means the line before
  // firstLine. Dragging past the top scrolls through this, since MoveCaret then brings that line
  // into view.
  int line = e.firstLine + static_cast<int>(std::floor(static_cast<double>(p.y - e.rect.top) / e.lineHeight));
  line = std::clamp(line, 0, static_cast<int>(e.lines.size()) - 1);
  const Line& l = e.lines[static_cast<size_t>(line)];
  int x = p.x - LineLeft(hwnd, e, line);
  std::wstring_view s = LineText(e, line);
  std::vector<int> widths;
  if (!s.empty()) Measurer().PrefixWidths(e.logFont, s, widths);
  // Compares x with each boundary, starting with the line's start at 0. With boundaries at 0, 6,
  // 12 and 18, x = 10 gives 2; at x = 9 the distances to 6 and 12 are equal and the earlier one
  // stays, giving 1.
  int best = 0;
  int bestDistance = std::abs(x);
  for (size_t i = 0; i < widths.size(); ++i) {
    int d = std::abs(x - widths[i]);
    if (d < bestDistance) {
      bestDistance = d;
      best = static_cast<int>(i) + 1;
    }
  }
  int pos = l.start + best;
  // A position at a wrap inside the line's trailing blank shows at the next line.
  bool wrapped =
      static_cast<size_t>(line) + 1 < e.lines.size() && e.lines[static_cast<size_t>(line) + 1].start == l.end;
  // LineOf counts the end of a wrapped line to the next line, so a click there would put the caret
  // one line too low; one position back stays on the line that was hit. The test on l.start keeps
  // the result from leaving the line.
  if (wrapped && pos == l.end && pos > l.start) --pos;
  return pos;
}

// Needs current lines and rect, so it runs after Relayout. It does not follow the caret;
// ScrollToCaret does that and then ends here.
void ClampScroll(HWND hwnd, Edit& e) {
  int maxFirst = std::max(0, static_cast<int>(e.lines.size()) - VisibleLines(e));
  e.firstLine = std::clamp(e.firstLine, 0, maxFirst);
  if (Wraps(hwnd)) {
    e.xOffset = 0;
    return;
  }
  int widest = 0;
  for (int i = 0; i < static_cast<int>(e.lines.size()); ++i) widest = std::max(widest, WidthOf(e, LineText(e, i)));
  // The extra pixel is the caret's. With a widest line of 150 and a rectangle of 100 the offset
  // ends at 51, the same value ScrollToCaret picks for a caret at 150.
  e.xOffset = std::clamp(e.xOffset, 0, std::max(0, widest + 1 - RectWidth(e)));
}

// Moves the view by the least that shows the caret, and not at all when it is in view already.
// Like ClampScroll it needs lines that match the text.
void ScrollToCaret(HWND hwnd, Edit& e) {
  int line = LineOf(e, e.caret);
  if (line < e.firstLine) e.firstLine = line;
  int visible = VisibleLines(e);
  if (line >= e.firstLine + visible) e.firstLine = line - visible + 1;
  if (!Wraps(hwnd)) {
    const Line& l = e.lines[static_cast<size_t>(line)];
    int x = WidthOf(
        e, std::wstring_view(e.text).substr(static_cast<size_t>(l.start), static_cast<size_t>(e.caret - l.start)));
    int width = RectWidth(e);
    if (x - e.xOffset > width - 1) e.xOffset = x - width + 1;
    // Tested last, so that in a very narrow rectangle the left edge wins.
    if (x < e.xOffset) e.xOffset = x;
  }
  ClampScroll(hwnd, e);
}

// Whether `text` can be shown without scrolling where the style forbids it:
// a single-line edit without ES_AUTOHSCROLL takes what fits its width, a
// multi-line edit without ES_AUTOVSCROLL what fits its height.
bool Fits(HWND hwnd, const Edit& e, const std::wstring& text) {
  DWORD s = StyleOf(hwnd);
  if (!(s & ES_MULTILINE)) return (s & ES_AUTOHSCROLL) || WidthOf(e, text) <= RectWidth(e);
  if (s & ES_AUTOVSCROLL) return true;
  // Lays out the whole candidate text, since an insertion can move the wraps of everything after
  // it.
  return static_cast<int>(LayOut(hwnd, e, text).size()) <= VisibleLines(e);
}

// ---- Editing ---------------------------------------------------------------------------

void Blink(HWND hwnd, UINT, UINT_PTR, DWORD);

// Painting of what changed; the caret shows at once after any move. The
// blink timer calls its procedure directly, so a subclass's WM_TIMER
// handling never sees it.
void Refresh(HWND hwnd, Edit& e) {
  // Starting the timer again gives the caret a full interval in the visible phase, so it does not
  // blink out while the user types or moves.
  e.caretOn = true;
  if (e.focused) SetTimer(hwnd, kBlinkTimer, kBlinkMs, Blink);
  InvalidateRect(hwnd, nullptr, FALSE);
}

// Must run before the text or the selection changes, and replaces the single earlier snapshot.
void SaveUndo(Edit& e) {
  e.undoText = e.text;
  e.undoAnchor = e.anchor;
  e.undoCaret = e.caret;
  e.canUndo = true;
}

// The parent hears of a change last: its handler may change or destroy the edit.
void Changed(HWND hwnd, bool truncated) {
  if (truncated) Notify(hwnd, EN_MAXTEXT);
  // Each notification may have destroyed the window, so it is checked again before the next one.
  // After this function returns, the caller's Edit reference may be dangling.
  if (!IsWindow(hwnd)) return;
  Notify(hwnd, EN_UPDATE);
  if (!IsWindow(hwnd)) return;
  Notify(hwnd, EN_CHANGE);
}

// Replaces text[from, to) with `insert`, cut to the text limit and to what
// fits; the caret goes after the insertion. False when nothing changed.
bool Replace(HWND hwnd, Edit& e, int from, int to, std::wstring insert) {
  int len = static_cast<int>(e.text.size());
  from = std::clamp(from, 0, len);
  to = std::clamp(to, from, len);
  bool truncated = false;
  // The text being replaced counts as free room: with a limit of 10, a length of 8 and 3
  // characters selected, 5 may come in. Text already longer than the limit would give a negative
  // number, hence the 0.
  int room = std::max(0, e.limit - (len - (to - from)));
  // A cut never splits a line break.
  auto cutAt = [&insert](size_t n) {
    // If the cut would fall between CR and LF, the CR goes too: for "ab\r\ncd" a cut at 3 becomes
    // 2.
    if (n > 0 && n < insert.size() && insert[n - 1] == L'\r' && insert[n] == L'\n') --n;
    return n;
  };
  if (static_cast<int>(insert.size()) > room) {
    insert.resize(cutAt(static_cast<size_t>(room)));
    truncated = true;
  }
  auto with = [&](size_t count) {
    std::wstring t = e.text;
    t.replace(static_cast<size_t>(from), static_cast<size_t>(to - from), insert, 0, count);
    return t;
  };
  std::wstring next = with(insert.size());
  if (!insert.empty() && !Fits(hwnd, e, next)) {
    size_t lo = 0;  // the longest part of the insertion that still fits
    // The whole insertion is known not to fit, so the search starts one below it. The loop keeps
    // lo at a length that fits, 0 being taken without a test. With 5 characters of which 3 fit, it
    // tries 2, 3 and 4 and ends at 3.
    size_t hi = insert.size() - 1;
    while (lo < hi) {
      // Rounds up: with hi = lo + 1, rounding down would try lo again without end.
      size_t mid = (lo + hi + 1) / 2;
      if (Fits(hwnd, e, with(mid))) lo = mid;
      else hi = mid - 1;
    }
    lo = cutAt(lo);
    insert.resize(lo);
    next = with(lo);
    truncated = true;
  }
  // An insertion cut down to nothing still deletes a selection, which is a change; without a
  // selection there is none, and the parent hears of the limit alone.
  if (insert.empty() && from == to) {
    if (truncated) Notify(hwnd, EN_MAXTEXT);
    return false;
  }
  e.text = std::move(next);
  e.anchor = e.caret = from + static_cast<int>(insert.size());
  e.modified = true;
  // The order matters: scrolling reads the new lines, and the parent is told once text, title and
  // scroll position agree.
  Relayout(hwnd, e);
  ScrollToCaret(hwnd, e);
  MirrorTitle(hwnd, e);
  Refresh(hwnd, e);
  Changed(hwnd, truncated);
  return true;
}

// Line breaks of inserted text: a single-line edit keeps what comes before
// the first one, a multi-line edit gets CR LF for each.
std::wstring Normalize(HWND hwnd, std::wstring_view s) {
  if (!IsMultiLine(hwnd)) {
    // Without a break this is npos, and substr then takes the whole string: "ab\ncd" becomes "ab",
    // "abcd" stays.
    size_t br = s.find_first_of(L"\r\n");
    return std::wstring(s.substr(0, br));
  }
  std::wstring out;
  for (size_t i = 0; i < s.size(); ++i) {
    wchar_t c = s[i];
    if (c == L'\r' || c == L'\n') {
      out += L"\r\n";
      // Skips the LF of a pair, so CR LF counts as one break; "a\rb\r\nc" gets two breaks, not
      // three.
      if (c == L'\r' && i + 1 < s.size() && s[i + 1] == L'\n') ++i;
    } else {
      out += c;
    }
  }
  return out;
}

void Type(HWND hwnd, Edit& e, const std::wstring& s) {
  if (IsReadOnly(hwnd)) return;
  // Typing over a selection starts a new undo step even within a run, so undo brings the replaced
  // text back.
  if (e.run != Run::kInsert || SelMin(e) != SelMax(e)) SaveUndo(e);
  e.run = Run::kInsert;
  Replace(hwnd, e, SelMin(e), SelMax(e), s);
}

// The position before or after `pos`, stepping over a CR LF pair at once.
int Previous(const Edit& e, int pos) {
  if (pos >= 2 && e.text.compare(static_cast<size_t>(pos - 2), 2, L"\r\n") == 0) return pos - 2;
  return std::max(0, pos - 1);
}

int Next(const Edit& e, int pos) {
  int len = static_cast<int>(e.text.size());
  if (pos + 2 <= len && e.text.compare(static_cast<size_t>(pos), 2, L"\r\n") == 0) return pos + 2;
  return std::min(len, pos + 1);
}

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

// Goes back over blanks, then over the word: in "ab cd  " position 7 goes to 3. Line breaks count
// as blanks, so the move crosses lines.
int WordLeft(const Edit& e, int pos) {
  while (pos > 0 && IsBlank(e.text[static_cast<size_t>(pos - 1)])) --pos;
  while (pos > 0 && !IsBlank(e.text[static_cast<size_t>(pos - 1)])) --pos;
  return pos;
}

// Goes over the rest of the word, then over the blanks behind it, ending at the start of the next
// word: in "ab  cd" position 0 goes to 4.
int WordRight(const Edit& e, int pos) {
  int len = static_cast<int>(e.text.size());
  while (pos < len && !IsBlank(e.text[static_cast<size_t>(pos)])) ++pos;
  while (pos < len && IsBlank(e.text[static_cast<size_t>(pos)])) ++pos;
  return pos;
}

// Deletes the selection, or the character before (`back`) or after the caret.
void Delete(HWND hwnd, Edit& e, bool back) {
  if (IsReadOnly(hwnd)) return;
  int from = SelMin(e);
  int to = SelMax(e);
  if (from == to) {
    if (back) from = Previous(e, from);
    else to = Next(e, to);
  }
  // Backspace at the start or Delete at the end leaves before the snapshot is taken, so the
  // earlier undo step survives.
  if (from == to) return;
  if (e.run != Run::kDelete || SelMin(e) != SelMax(e)) SaveUndo(e);
  e.run = Run::kDelete;
  Replace(hwnd, e, from, to, std::wstring());
}

// Does not scroll; MoveCaret adds that, and EM_SETSEL leaves it to EM_SCROLLCARET. Moving the
// selection ends the run, so typing at the new place is a separate undo step.
void Select(HWND hwnd, Edit& e, int anchor, int caret) {
  int len = static_cast<int>(e.text.size());
  e.anchor = std::clamp(anchor, 0, len);
  e.caret = std::clamp(caret, 0, len);
  e.run = Run::kNone;
  Refresh(hwnd, e);
}

void MoveCaret(HWND hwnd, Edit& e, int pos, bool extend) {
  // Without extend both ends go to pos; with it the anchor stays and the selection grows or
  // shrinks.
  Select(hwnd, e, extend ? e.anchor : pos, pos);
  ScrollToCaret(hwnd, e);
}

// The position on another visual line below the caret's x.
int LineMove(HWND hwnd, const Edit& e, int lines) {
  int line = std::clamp(LineOf(e, e.caret) + lines, 0, static_cast<int>(e.lines.size()) - 1);
  POINT p = PositionOf(hwnd, e, e.caret);
  // LineTop and PositionAt both count from firstLine, so the target line comes back exactly even
  // when it is scrolled out of view.
  return PositionAt(hwnd, e, POINT{p.x, LineTop(e, line)});
}

bool Undo(HWND hwnd, Edit& e) {
  if (!e.canUndo) return false;
  // Swapping keeps the undone text as the new snapshot, and canUndo stays true: a second undo puts
  // the change back.
  std::swap(e.text, e.undoText);
  std::swap(e.anchor, e.undoAnchor);
  std::swap(e.caret, e.undoCaret);
  e.run = Run::kNone;
  e.modified = true;
  Relayout(hwnd, e);
  ScrollToCaret(hwnd, e);
  MirrorTitle(hwnd, e);
  Refresh(hwnd, e);
  Changed(hwnd, false);
  return true;
}

// Starts afresh, without the text limit or any change to line breaks, and sends nothing to the
// parent itself. The caret and both scroll offsets are 0, so no scrolling is needed.
void SetText(HWND hwnd, Edit& e, LPCWSTR text) {
  e.text = text != nullptr ? text : L"";
  e.anchor = e.caret = 0;
  e.xOffset = 0;
  e.firstLine = 0;
  e.canUndo = false;
  e.modified = false;
  e.run = Run::kNone;
  Relayout(hwnd, e);
  MirrorTitle(hwnd, e);
  Refresh(hwnd, e);
}

// ---- Clipboard -------------------------------------------------------------------------

void Copy(HWND hwnd, const Edit& e) {
  if (SelMin(e) == SelMax(e)) return;
  std::wstring s = e.text.substr(static_cast<size_t>(SelMin(e)), static_cast<size_t>(SelMax(e) - SelMin(e)));
  if (!OpenClipboard(hwnd)) return;
  EmptyClipboard();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (s.size() + 1) * sizeof(wchar_t));
  if (block != nullptr) {
    std::wmemcpy(static_cast<wchar_t*>(GlobalLock(block)), s.c_str(), s.size() + 1);
    GlobalUnlock(block);
    // The clipboard owns the block from here on, so it is not freed.
    SetClipboardData(CF_UNICODETEXT, block);
  }
  CloseClipboard();
}

void Paste(HWND hwnd, Edit& e) {
  if (IsReadOnly(hwnd) || !OpenClipboard(hwnd)) return;
  std::wstring s;
  if (HANDLE block = GetClipboardData(CF_UNICODETEXT)) {
    const auto* p = static_cast<const wchar_t*>(GlobalLock(block));
    // The size of the block bounds the search for the terminating zero, as another program's data
    // may lack one. The block remains the clipboard's and is copied, not freed.
    if (p != nullptr) s.assign(p, wcsnlen(p, GlobalSize(block) / sizeof(wchar_t)));
    GlobalUnlock(block);
  }
  // Closed before the text changes, so that the parent's EN_* handlers do not run with the
  // clipboard still open.
  CloseClipboard();
  s = Normalize(hwnd, s);
  if (s.empty()) return;
  SaveUndo(e);
  e.run = Run::kNone;
  Replace(hwnd, e, SelMin(e), SelMax(e), s);
}

void Cut(HWND hwnd, Edit& e) {
  if (IsReadOnly(hwnd) || SelMin(e) == SelMax(e)) return;
  Copy(hwnd, e);
  // Copy left text and selection as they were, so the snapshot still holds what is about to be
  // removed.
  SaveUndo(e);
  e.run = Run::kNone;
  Replace(hwnd, e, SelMin(e), SelMax(e), std::wstring());
}

// ---- Painting --------------------------------------------------------------------------

void PaintText(HWND hwnd, Edit& e, HDC dc) {
  DWORD style = StyleOf(hwnd);
  bool disabled = (style & WS_DISABLED) != 0;
  UINT colourMessage = (disabled || (style & ES_READONLY)) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
  HBRUSH brush = nullptr;
  if (HWND parent = GetParent(hwnd)) {
    // The parent sets text and background colours in dc while it answers, so this comes before any
    // drawing, and before SaveDC, whose later restores then keep those colours.
    brush = reinterpret_cast<HBRUSH>(
        SendMessage(parent, colourMessage, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)));
    if (StateOf(hwnd) != &e) return;  // the parent's answer destroyed the edit
  }
  if (brush == nullptr) brush = zt::win::detail::DefaultControlColours(dc, colourMessage);
  RECT client{};
  GetClientRect(hwnd, &client);
  FillRect(dc, &client, brush);
  // Set after the parent's answer, so a disabled edit is grey whatever text colour the parent
  // chose.
  if (disabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  int saved = SaveDC(dc);
  SelectObject(dc, reinterpret_cast<HGDIOBJ>(e.font != nullptr ? e.font : GetStockObject(SYSTEM_FONT)));
  IntersectClipRect(dc, std::max(e.rect.left, client.left), std::max(e.rect.top, client.top),
                    std::min(e.rect.right, client.right), std::min(e.rect.bottom, client.bottom));
  bool showSelection = SelMin(e) != SelMax(e) && (e.focused || (style & ES_NOHIDESEL));
  // One line more than the visible ones, for a rectangle whose height is no multiple of the line
  // height; the clip region cuts off what hangs over.
  int last = std::min(static_cast<int>(e.lines.size()), e.firstLine + VisibleLines(e) + 1);
  for (int i = e.firstLine; i < last; ++i) {
    const Line& l = e.lines[static_cast<size_t>(i)];
    int x = LineLeft(hwnd, e, i);
    int y = LineTop(e, i);
    std::wstring_view s = LineText(e, i);
    if (!s.empty()) TextOutW(dc, x, y, s.data(), static_cast<int>(s.size()));
    // The part of the selection on this line: a selection of 2 to 6 covers 4 to 6 on the line {4,
    // 8}. Line breaks lie outside l.end and get no highlight.
    int from = std::max(SelMin(e), l.start);
    int to = std::min(SelMax(e), l.end);
    if (!showSelection || from >= to) continue;
    int x0 = x + WidthOf(e, s.substr(0, static_cast<size_t>(from - l.start)));
    int x1 = x + WidthOf(e, s.substr(0, static_cast<size_t>(to - l.start)));
    int savedText = SaveDC(dc);
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    RECT band{x0, y, x1, y + e.lineHeight};
    std::wstring_view part = s.substr(static_cast<size_t>(from - l.start), static_cast<size_t>(to - from));
    // Draws the selected part a second time over the plain text, in an opaque band as wide as the
    // text measured for it.
    ExtTextOutW(dc, x0, y, ETO_OPAQUE | ETO_CLIPPED, &band, part.data(), static_cast<UINT>(part.size()), nullptr);
    RestoreDC(dc, savedText);
  }
  if (e.focused && e.caretOn) {
    POINT p = PositionOf(hwnd, e, e.caret);
    int line = LineOf(e, e.caret);
    if (line >= e.firstLine && line < e.firstLine + VisibleLines(e)) {
      // Held one pixel inside the right edge, since at rect.right the clip region would hide it.
      RECT caret{std::min(p.x, static_cast<int>(e.rect.right) - 1), p.y,
                 std::min(p.x, static_cast<int>(e.rect.right) - 1) + 1, p.y + e.lineHeight};
      InvertRect(dc, &caret);
    }
  }
  RestoreDC(dc, saved);
}

void PaintBorder(HWND hwnd) {
  DWORD style = StyleOf(hwnd);
  auto ex = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_EXSTYLE));
  if (!(style & WS_BORDER) && !(ex & WS_EX_CLIENTEDGE)) return;
  HDC dc = GetWindowDC(hwnd);
  if (dc == nullptr) return;
  RECT r{};
  GetWindowRect(hwnd, &r);
  // A window DC has its origin at the window's corner, so the screen rectangle is moved to 0, 0.
  OffsetRect(&r, -r.left, -r.top);
  if (ex & WS_EX_CLIENTEDGE) {
    DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT);
  } else {
    FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
  }
  ReleaseDC(hwnd, dc);
}

// Toggles the phase and repaints a strip three pixels wide around the caret, not the whole edit.
void Blink(HWND hwnd, UINT, UINT_PTR, DWORD) {
  Edit* e = StateOf(hwnd);
  if (e == nullptr || !e->focused) return;
  e->caretOn = !e->caretOn;
  POINT p = PositionOf(hwnd, *e, e->caret);
  RECT caret{p.x - 1, p.y, p.x + 2, p.y + e->lineHeight};
  InvalidateRect(hwnd, &caret, FALSE);
}

// ---- Keys ------------------------------------------------------------------------------

void KeyDown(HWND hwnd, Edit& e, UINT vk) {
  bool shift = GetKeyState(VK_SHIFT) < 0;
  bool ctrl = GetKeyState(VK_CONTROL) < 0;
  bool multi = IsMultiLine(hwnd);
  int len = static_cast<int>(e.text.size());
  bool selection = SelMin(e) != SelMax(e);
  switch (vk) {
    case VK_LEFT:
    case VK_RIGHT: {
      bool left = vk == VK_LEFT;
      int to = 0;
      // Without Shift or Ctrl an arrow drops the selection and goes to its end on that side: with
      // 2 to 5 selected, Left goes to 2 and Right to 5, wherever the caret was.
      if (!shift && selection && !ctrl) to = left ? SelMin(e) : SelMax(e);
      else if (ctrl) to = left ? WordLeft(e, e.caret) : WordRight(e, e.caret);
      else to = left ? Previous(e, e.caret) : Next(e, e.caret);
      MoveCaret(hwnd, e, to, shift);
      break;
    }
    case VK_UP:
    case VK_DOWN:
      if (!multi) {
        // In a single-line edit Up and Down act as Left and Right, with Shift and Ctrl read again
        // in the nested call.
        KeyDown(hwnd, e, vk == VK_UP ? VK_LEFT : VK_RIGHT);
        break;
      }
      MoveCaret(hwnd, e, LineMove(hwnd, e, vk == VK_UP ? -1 : 1), shift);
      break;
    case VK_PRIOR:
    case VK_NEXT:
      if (multi) MoveCaret(hwnd, e, LineMove(hwnd, e, (vk == VK_PRIOR ? -1 : 1) * VisibleLines(e)), shift);
      break;
    case VK_HOME:
    case VK_END: {
      const Line& l = e.lines[static_cast<size_t>(LineOf(e, e.caret))];
      int to = vk == VK_HOME ? (ctrl ? 0 : l.start) : (ctrl ? len : l.end);
      MoveCaret(hwnd, e, to, shift);
      break;
    }
    case VK_DELETE:
      // Sent as a message, like the keys in Char, so a subclass can step in. The handler may
      // destroy the edit, so e is not used after it.
      if (shift) SendMessage(hwnd, WM_CUT, 0, 0);
      else Delete(hwnd, e, false);
      break;
    case VK_INSERT:
      if (ctrl) SendMessage(hwnd, WM_COPY, 0, 0);
      else if (shift) SendMessage(hwnd, WM_PASTE, 0, 0);
      break;
    default: break;
  }
}

void Char(HWND hwnd, Edit& e, wchar_t c) {
  bool multi = IsMultiLine(hwnd);
  switch (c) {
    case 0x01:  // Ctrl+A
      Select(hwnd, e, 0, static_cast<int>(e.text.size()));
      return;
    // The clipboard keys go through the messages, so that a subclass sees
    // every copy, cut, paste and undo whatever its source.
    case 0x03:  // Ctrl+C
      SendMessage(hwnd, WM_COPY, 0, 0);
      return;
    case 0x16:  // Ctrl+V
      SendMessage(hwnd, WM_PASTE, 0, 0);
      return;
    case 0x18:  // Ctrl+X
      SendMessage(hwnd, WM_CUT, 0, 0);
      return;
    case 0x1A:  // Ctrl+Z
      SendMessage(hwnd, WM_UNDO, 0, 0);
      return;
    // Backspace arrives as a character, whereas the Delete key has none and is handled in KeyDown.
    case 0x08: Delete(hwnd, e, true); return;
    case L'\r':
    case L'\n':
      // A single-line edit drops Enter and Tab here instead of inserting them.
      if (multi) Type(hwnd, e, L"\r\n");
      return;
    case L'\t':
      if (multi) Type(hwnd, e, L"\t");
      return;
    default: break;
  }
  // Ctrl combinations not handled above arrive as control characters, Ctrl+Backspace as 0x7F, and
  // must not end up in the text.
  if (c < 0x20 || c == 0x7F) return;
  Type(hwnd, e, std::wstring(1, c));
}

// ---- Mouse -----------------------------------------------------------------------------

POINT PointOf(LPARAM lParam) { return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

void ButtonDown(HWND hwnd, LPARAM lParam, bool word) {
  // The focus comes first, then the click places the caret: a selection
  // made by a set-focus handler does not survive a click.
  if (GetFocus() != hwnd) SetFocus(hwnd);
  // Fetched after SetFocus, whose handlers may have destroyed the edit; that is why this function
  // takes no Edit reference.
  Edit* e = StateOf(hwnd);
  if (e == nullptr) return;
  int pos = PositionAt(hwnd, *e, PointOf(lParam));
  if (word) {
    // Grows to the blanks on both sides: in "ab cd ef" a double click at 4 selects 3 to 5.
    int from = pos;
    int to = pos;
    while (from > 0 && !IsBlank(e->text[static_cast<size_t>(from - 1)])) --from;
    while (to < static_cast<int>(e->text.size()) && !IsBlank(e->text[static_cast<size_t>(to)])) ++to;
    Select(hwnd, *e, from, to);
  } else {
    MoveCaret(hwnd, *e, pos, GetKeyState(VK_SHIFT) < 0);
  }
  e->dragging = true;
  // With the capture, mouse moves outside the window still arrive and a drag can scroll the text.
  if (GetCapture() != hwnd) SetCapture(hwnd);
}

// ---- Procedure -------------------------------------------------------------------------

LRESULT GetSel(const Edit& e, WPARAM wParam, LPARAM lParam) {
  auto from = static_cast<DWORD>(SelMin(e));
  auto to = static_cast<DWORD>(SelMax(e));
  // Either pointer may be null. They receive the full positions, while the packed result holds
  // each as at most 65535.
  if (auto* p = reinterpret_cast<DWORD*>(wParam)) *p = from;
  if (auto* p = reinterpret_cast<DWORD*>(lParam)) *p = to;
  return static_cast<LRESULT>(
      MAKELONG(static_cast<WORD>(std::min<DWORD>(from, 0xFFFF)), static_cast<WORD>(std::min<DWORD>(to, 0xFFFF))));
}

// Any case that notifies the parent or sends a message does so as its last use of e, because the
// window and e may be gone afterwards. New cases must keep to that.
LRESULT Messages(HWND hwnd, Edit& e, UINT message, WPARAM wParam, LPARAM lParam) {
  int len = static_cast<int>(e.text.size());
  switch (message) {
    case WM_GETTEXT: {
      auto* out = reinterpret_cast<LPWSTR>(lParam);
      if (out == nullptr || wParam == 0) return 0;
      // wParam counts the terminating zero: with a buffer of 4, "hello" gives "hel" and returns 3.
      size_t n = std::min(e.text.size(), static_cast<size_t>(wParam) - 1);
      std::wmemcpy(out, e.text.c_str(), n);
      out[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: return len;
    case WM_SETTEXT:
      SetText(hwnd, e, reinterpret_cast<LPCWSTR>(lParam));
      // A multi-line edit does not report text that it was given.
      if (!IsMultiLine(hwnd)) Changed(hwnd, false);
      return TRUE;
    case WM_SETFONT:
      // The order follows the dependencies: the line height decides the rectangle, its width the
      // wrapping, and the number of lines the scroll range.
      UseFont(e, reinterpret_cast<HFONT>(wParam));
      if (!e.explicitRect) ResetRect(hwnd, e);
      Relayout(hwnd, e);
      ClampScroll(hwnd, e);
      if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(e.font);
    case WM_SIZE:
    case WM_STYLECHANGED:
      if (!e.explicitRect) ResetRect(hwnd, e);
      Relayout(hwnd, e);
      ClampScroll(hwnd, e);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      if (!IsMultiLine(hwnd)) return code;
      // A multi-line edit takes Enter only with ES_WANTRETURN; Esc and Tab
      // stay with the dialog.
      const MSG* m = reinterpret_cast<const MSG*>(lParam);
      // lParam carries the message in question, or null for a general query, which gets the answer
      // with DLGC_WANTALLKEYS.
      if (m != nullptr && m->message == WM_KEYDOWN) {
        if (m->wParam == VK_ESCAPE || m->wParam == VK_TAB) return code;
        if (m->wParam == VK_RETURN && !(StyleOf(hwnd) & ES_WANTRETURN)) return code;
      }
      return code | DLGC_WANTALLKEYS;
    }
    case WM_SETFOCUS:
      // Set before Refresh, which starts the blink timer only for a focused edit.
      e.focused = true;
      Refresh(hwnd, e);
      Notify(hwnd, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      e.focused = false;
      e.dragging = false;
      KillTimer(hwnd, kBlinkTimer);
      InvalidateRect(hwnd, nullptr, FALSE);
      Notify(hwnd, EN_KILLFOCUS);
      return 0;
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_KEYDOWN: KeyDown(hwnd, e, static_cast<UINT>(wParam)); return 0;
    case WM_CHAR: Char(hwnd, e, static_cast<wchar_t>(wParam)); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: ButtonDown(hwnd, lParam, message == WM_LBUTTONDBLCLK); return 0;
    case WM_MOUSEMOVE:
      if (e.dragging && GetCapture() == hwnd) {
        int pos = PositionAt(hwnd, e, PointOf(lParam));
        // Moves within the same character are ignored, so they neither repaint nor restart the
        // blinking.
        if (pos != e.caret) MoveCaret(hwnd, e, pos, true);
      }
      return 0;
    case WM_LBUTTONUP:
      if (e.dragging) {
        // Cleared first, since releasing the capture sends WM_CAPTURECHANGED back to this window.
        e.dragging = false;
        if (GetCapture() == hwnd) ReleaseCapture();
      }
      return 0;
    case WM_CAPTURECHANGED: e.dragging = false; return 0;
    case WM_MOUSEWHEEL:
      if (!IsMultiLine(hwnd)) return DefWindowProc(hwnd, message, wParam, lParam);
      // A notch away from the user is positive and shows earlier lines: 120 moves the view 3 lines
      // up, -240 moves it 6 down. The caret keeps its position in the text.
      e.firstLine -= static_cast<SHORT>(HIWORD(wParam)) / WHEEL_DELTA * kWheelLines;
      ClampScroll(hwnd, e);
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_COPY: Copy(hwnd, e); return 0;
    case WM_CUT: Cut(hwnd, e); return 0;
    case WM_PASTE: Paste(hwnd, e); return 0;
    case WM_CLEAR:
      if (!IsReadOnly(hwnd) && SelMin(e) != SelMax(e)) {
        SaveUndo(e);
        e.run = Run::kNone;
        Replace(hwnd, e, SelMin(e), SelMax(e), std::wstring());
      }
      return 0;
    case WM_UNDO:
    case EM_UNDO: return Undo(hwnd, e) ? TRUE : FALSE;
    case EM_CANUNDO: return e.canUndo ? TRUE : FALSE;
    case EM_EMPTYUNDOBUFFER:
      e.canUndo = false;
      e.run = Run::kNone;
      return 0;
    case EM_GETMODIFY: return e.modified ? TRUE : FALSE;
    case EM_SETMODIFY: e.modified = wParam != 0; return 0;
    case EM_GETSEL: return GetSel(e, wParam, lParam);
    case EM_SETSEL: {
      // Narrowed to a signed 32-bit value first, so that -1 is recognised even when the caller
      // passed it as an unsigned 0xFFFFFFFF.
      auto from = static_cast<int>(static_cast<LONG>(wParam));
      auto to = static_cast<int>(static_cast<LONG>(lParam));
      if (from == -1) {
        Select(hwnd, e, e.caret, e.caret);  // drops the selection
        return 0;
      }
      if (from < 0) from = 0;
      // A negative end means the end of the text, so 0 and -1 select everything. A start behind
      // the end is allowed and puts the caret in front of the anchor.
      if (to < 0 || to > len) to = len;
      Select(hwnd, e, from, to);
      return 0;
    }
    case EM_REPLACESEL: {
      auto* s = reinterpret_cast<LPCWSTR>(lParam);
      if (wParam) SaveUndo(e);
      else e.canUndo = false;
      e.run = Run::kNone;
      Replace(hwnd, e, SelMin(e), SelMax(e), s != nullptr ? s : L"");
      return 0;
    }
    case EM_SCROLLCARET:
      ScrollToCaret(hwnd, e);
      InvalidateRect(hwnd, nullptr, FALSE);
      return TRUE;
    case EM_SETREADONLY:
      SetWindowLongPtr(hwnd, GWL_STYLE,
                       static_cast<LONG_PTR>(wParam ? (StyleOf(hwnd) | ES_READONLY) : (StyleOf(hwnd) & ~ES_READONLY)));
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    case EM_SETMARGINS: {
      // Compared before the flag tests, because EC_USEFONTINFO has both margin bits set and would
      // otherwise be read as two explicit margins.
      if (wParam == EC_USEFONTINFO) {
        e.leftMargin = e.rightMargin = e.aveCharWidth / 2;
      } else {
        if (wParam & EC_LEFTMARGIN) e.leftMargin = std::max(0, static_cast<int>(static_cast<SHORT>(LOWORD(lParam))));
        if (wParam & EC_RIGHTMARGIN) e.rightMargin = std::max(0, static_cast<int>(static_cast<SHORT>(HIWORD(lParam))));
      }
      e.explicitRect = false;
      ResetRect(hwnd, e);
      Relayout(hwnd, e);
      ClampScroll(hwnd, e);
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    }
    case EM_GETMARGINS: return MAKELONG(static_cast<WORD>(e.leftMargin), static_cast<WORD>(e.rightMargin));
    case EM_GETRECT:
      if (auto* r = reinterpret_cast<RECT*>(lParam)) *r = e.rect;
      return 0;
    case EM_SETRECT:
    case EM_SETRECTNP:
      if (const auto* r = reinterpret_cast<const RECT*>(lParam)) {
        e.rect = *r;
        e.explicitRect = true;
      } else {
        e.explicitRect = false;
        ResetRect(hwnd, e);
      }
      Relayout(hwnd, e);
      ClampScroll(hwnd, e);
      if (message == EM_SETRECT) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case EM_LIMITTEXT:
      // 0 asks for the largest limit. The cap keeps the value within int, and text already present
      // is not shortened.
      e.limit = wParam == 0 ? 0x7FFFFFFE : static_cast<int>(std::min<WPARAM>(wParam, 0x7FFFFFFE));
      return 0;
    case EM_GETLIMITTEXT: return e.limit;
    case EM_GETLINECOUNT: return static_cast<LRESULT>(e.lines.size());
    case EM_GETFIRSTVISIBLELINE:
      if (IsMultiLine(hwnd)) return e.firstLine;
      // For a single-line edit the answer is not a line but the first character visible at the
      // left edge.
      return PositionAt(hwnd, e, POINT{static_cast<int>(e.rect.left), static_cast<int>(e.rect.top)});
    case EM_LINEINDEX: {
      auto line = static_cast<int>(static_cast<LONG_PTR>(wParam));
      if (line == -1) line = LineOf(e, e.caret);
      if (line < 0 || line >= static_cast<int>(e.lines.size())) return -1;
      return e.lines[static_cast<size_t>(line)].start;
    }
    case EM_LINELENGTH: {
      auto pos = static_cast<int>(static_cast<LONG_PTR>(wParam));
      // wParam is a character position, not a line number; a negative one means the caret's line.
      // The length leaves out the line break.
      const Line& l = e.lines[static_cast<size_t>(LineOf(e, pos < 0 ? e.caret : std::min(pos, len)))];
      return l.end - l.start;
    }
    case EM_LINEFROMCHAR: {
      auto pos = static_cast<int>(static_cast<LONG_PTR>(wParam));
      // A negative position asks for the line where the selection starts, not for the caret's.
      return LineOf(e, pos < 0 ? SelMin(e) : std::min(pos, len));
    }
    case EM_POSFROMCHAR: {
      auto pos = static_cast<int>(wParam);
      if (pos < 0 || pos >= len) return -1;
      POINT p = PositionOf(hwnd, e, pos);
      return MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
    }
    case EM_CHARFROMPOS: {
      int pos = PositionAt(hwnd, e, PointOf(lParam));
      return MAKELONG(static_cast<WORD>(pos), static_cast<WORD>(LineOf(e, pos)));
    }
    case WM_ERASEBKGND: return 1;  // the paint fills the background with the parent's brush
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      if (dc != nullptr) PaintText(hwnd, e, dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_PRINTCLIENT:
      if (lParam & PRF_CLIENT) PaintText(hwnd, e, reinterpret_cast<HDC>(wParam));
      return 0;
    case WM_NCPAINT: PaintBorder(hwnd); return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

}  // namespace

namespace zt::win::detail {

LRESULT EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* e = new Edit;
    SetWindowLongPtr(hwnd, kStateSlot, reinterpret_cast<LONG_PTR>(e));
    auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
    // An integer resource id in place of a name is not a string pointer and must not be read as
    // one.
    if (cs != nullptr && cs->lpszName != nullptr && !IS_INTRESOURCE(cs->lpszName)) e->text = cs->lpszName;
    UseFont(*e, nullptr);
    // The rectangle is still empty here. This layout is there so that lines is not empty for
    // messages that come before WM_CREATE, which lays out again with the real client size.
    Relayout(hwnd, *e);
    return DefWindowProc(hwnd, message, wParam, lParam);
  }
  Edit* e = StateOf(hwnd);
  if (message == WM_NCDESTROY) {
    // Cleared before the delete, so that messages arriving later find null and go to the default
    // procedure.
    SetWindowLongPtr(hwnd, kStateSlot, 0);
    delete e;
    return DefWindowProc(hwnd, message, wParam, lParam);
  }
  // Messages can arrive before WM_NCCREATE has made the state, or after WM_NCDESTROY has removed
  // it.
  if (e == nullptr) return DefWindowProc(hwnd, message, wParam, lParam);
  if (message == WM_CREATE) {
    ResetRect(hwnd, *e);
    Relayout(hwnd, *e);
    return 0;
  }
  return Messages(hwnd, *e, message, wParam, lParam);
}

}  // namespace zt::win::detail
