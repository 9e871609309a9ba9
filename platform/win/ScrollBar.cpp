// Scroll information, the native bars' tracking and the "SCROLLBAR" class.
#include "platform/win/ScrollBar.h"

#include <algorithm>

#include "platform/gdi/DeviceContext.h"
#include "platform/win/Input.h"
#include "platform/win/Message.h"
#include "platform/win/Metrics.h"
#include "platform/win/Window.h"
#include "platform/win/detail/Core.h"

using namespace zt::win;
using namespace zt::win::detail;

namespace {

// The highest position the bar can reach, since the last page has to fit in the range. With nMin
// 0, nMax 99 and nPage 10 it is 99 - 9 = 90; a page of 0 or 1 takes nothing off. A page as long as
// the range gives nMin, which means nothing to scroll.
int MaxPos(const SCROLLINFO& si) { return si.nMax - std::max(static_cast<int>(si.nPage) - 1, 0); }

// The order matters: the range is put right first, the page is cut to that range, and the position
// is then bounded by both. Range 0..9 with page 20 and position 5 ends as page 10, position 0.
void Clamp(SCROLLINFO& si) {
  if (si.nMax < si.nMin) si.nMax = si.nMin;
  UINT range = static_cast<UINT>(si.nMax - si.nMin) + 1;
  if (si.nPage > range) si.nPage = range;
  // The upper bound is held at nMin or above, because std::clamp is undefined when its bounds are
  // crossed.
  si.nPos = std::clamp(si.nPos, si.nMin, std::max(si.nMin, MaxPos(si)));
}

// Applies the masked fields; true when range or page (and so the need for
// a bar) may have changed.
bool Apply(ScrollBarState& s, const SCROLLINFO& in) {
  if (in.fMask & SIF_PAGE) s.info.nPage = in.nPage;
  if (in.fMask & SIF_RANGE) {
    s.info.nMin = in.nMin;
    s.info.nMax = in.nMax;
  }
  if (in.fMask & SIF_POS) s.info.nPos = in.nPos;
  // Done once, after all the fields are in, so that a position sent together with a new range is
  // judged by the new range and not the old one.
  Clamp(s.info);
  return (in.fMask & (SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL)) != 0;
}

void Copy(const ScrollBarState& s, SCROLLINFO* out) {
  if (out->fMask & SIF_PAGE) out->nPage = s.info.nPage;
  if (out->fMask & SIF_RANGE) {
    out->nMin = s.info.nMin;
    out->nMax = s.info.nMax;
  }
  if (out->fMask & SIF_POS) out->nPos = s.info.nPos;
  // The track position is live only while Track drags the thumb; at other times the current
  // position is reported in its place.
  if (out->fMask & SIF_TRACKPOS) out->nTrackPos = s.tracking ? s.info.nTrackPos : s.info.nPos;
}

bool IsControl(const Window& w) { return w.cls && w.cls->name == L"SCROLLBAR"; }

// Null means there is no such bar: no window from FindOwn, SB_CTL on a window of another class, or
// a value such as SB_BOTH. A control keeps its state in slot 0, the slot SB_HORZ uses in other
// windows.
ScrollBarState* StateOf(HWND hwnd, int bar) {
  Window* w = FindOwn(hwnd);
  if (w == nullptr) return nullptr;
  if (bar == SB_CTL) return IsControl(*w) ? &w->bars[0] : nullptr;
  if (bar != SB_HORZ && bar != SB_VERT) return nullptr;
  return &w->bars[bar];
}

// Geometry of a bar along its axis: arrows, shaft and thumb (window or
// control coordinates).
struct BarLayout {
  bool vertical = true;
  RECT rect{};
  int arrow = 0;
  // The starts are absolute along the axis, in the coordinates of rect, and not offsets into the
  // shaft.
  int thumbStart = 0;
  int thumbLength = 0;
  int shaftStart = 0;
  int shaftLength = 0;
};

// Worked through for a bar from 0 to 200 with arrows of 17, range 0..99, page 10 and position 45:
// the shaft starts at 17 and is 166 long, the thumb is 166 * 10 / 100 = 16 long, and it starts at
// 17 + 150 * 45 / 90 = 92.
BarLayout Layout(const RECT& rect, bool vertical, const SCROLLINFO& si) {
  BarLayout b;
  b.vertical = vertical;
  b.rect = rect;
  int length = vertical ? rect.bottom - rect.top : rect.right - rect.left;
  int start = vertical ? rect.top : rect.left;
  // On a short bar the two arrows share the length: 20 pixels give 10 to each and leave no shaft.
  b.arrow = std::min(GetSystemMetrics(vertical ? SM_CYVSCROLL : SM_CXHSCROLL), length / 2);
  b.shaftStart = start + b.arrow;
  b.shaftLength = std::max(0, length - 2 * b.arrow);
  int range = si.nMax - si.nMin + 1;
  int minThumb = 8;
  // Without a page there is no proportion to show, so the thumb takes the system's fixed size. The
  // product is formed in 64 bits because a large page would overflow an int.
  b.thumbLength = si.nPage == 0
                      ? GetSystemMetrics(vertical ? SM_CYVTHUMB : SM_CXHTHUMB)
                      : static_cast<int>(static_cast<long long>(b.shaftLength) * si.nPage / std::max(range, 1));
  // The minimum gives way when the shaft itself is shorter, which also keeps the bounds of the
  // clamp in order.
  b.thumbLength = std::clamp(b.thumbLength, std::min(minThumb, b.shaftLength), b.shaftLength);
  // At least 1, to avoid dividing by zero when the page covers the range.
  int span = std::max(MaxPos(si) - si.nMin, 1);
  b.thumbStart = b.shaftStart +
                 static_cast<int>(static_cast<long long>(b.shaftLength - b.thumbLength) * (si.nPos - si.nMin) / span);
  return b;
}

// The reverse of the thumb start in Layout, rounded to the nearest position by adding half of the
// free length. With the numbers given there, a thumb at 92 is offset 75 of 150, and (75 * 90 + 75)
// / 150 gives 45 again. Dragging past either end stays at the first or last position.
int PositionAt(const BarLayout& b, const SCROLLINFO& si, int thumbStart) {
  int free = std::max(b.shaftLength - b.thumbLength, 1);
  int span = MaxPos(si) - si.nMin;
  int offset = std::clamp(thumbStart - b.shaftStart, 0, free);
  return si.nMin + static_cast<int>((static_cast<long long>(offset) * span + free / 2) / free);
}

// The tracking of a press on a bar: arrows and shaft scroll once, the
// thumb is dragged until the button is released.
void Track(HWND hwnd, HWND notify, int bar, bool control, POINT screen) {
  ScrollBarState* s = StateOf(hwnd, control ? SB_CTL : bar);
  Window* w = Find(hwnd);
  if (s == nullptr || w == nullptr || s->arrows == ESB_DISABLE_BOTH) return;
  bool vertical = control ? (w->style & SBS_VERT) != 0 : bar == SB_VERT;
  // A control's bar fills its client area and is measured from the client origin; a window's own
  // bar lies in the frame and is measured from the window origin.
  RECT rect =
      control ? RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top} : ScrollBarRect(*w, bar);
  POINT origin = control ? ClientScreenOrigin(*w) : WindowScreenOrigin(*w);
  int along = vertical ? screen.y - origin.y : screen.x - origin.x;
  // Taken once at the press and kept for the whole drag, so the pixel geometry stays fixed while
  // the window handles the scroll messages.
  BarLayout b = Layout(rect, vertical, s->info);
  UINT message = vertical ? WM_VSCROLL : WM_HSCROLL;
  LPARAM ctl = control ? reinterpret_cast<LPARAM>(hwnd) : 0;
  int start = vertical ? rect.top : rect.left;
  int end = vertical ? rect.bottom : rect.right;
  // Only the low 16 bits of the position fit in the message: 70000 arrives as 4464. A window with
  // a larger range must ask GetScrollInfo for SIF_TRACKPOS while it handles the message.
  auto send = [&](int code, int pos) {
    SendMessage(notify, message, MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(pos)), ctl);
  };
  if (along < start + b.arrow) {
    send(SB_LINEUP, 0);
  } else if (along >= end - b.arrow) {
    send(SB_LINEDOWN, 0);
  } else if (along < b.thumbStart) {
    send(SB_PAGEUP, 0);
  } else if (along >= b.thumbStart + b.thumbLength) {
    send(SB_PAGEDOWN, 0);
  } else {
    // The distance from the thumb's start to the pointer is kept, so the thumb does not jump.
    // Pressed at 100 with the thumb at 92, the grab is 8, and moving to 110 asks for a thumb at
    // 102.
    int grab = along - b.thumbStart;
    s->tracking = true;
    s->info.nTrackPos = s->info.nPos;
    SetCapture(hwnd);
    MSG msg;
    // A nested message loop: Track does not return until the button is released, the capture is
    // lost, the window is gone or the program quits.
    while (IsWindow(hwnd) && GetCapture() == hwnd) {
      if (!GetMessage(&msg, nullptr, 0, 0)) {
        // The quit message has been taken from the queue here, so it is posted again for the outer
        // loop to see.
        PostQuitMessage(static_cast<int>(msg.wParam));
        break;
      }
      if (msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONUP) {
        // The messages sent or dispatched so far may have destroyed the window, so the state is
        // looked up anew on each round.
        s = StateOf(hwnd, control ? SB_CTL : bar);
        if (s == nullptr) break;
        int a = vertical ? msg.pt.y - origin.y : msg.pt.x - origin.x;
        s->info.nTrackPos = PositionAt(b, s->info, a - grab);
        // Only nTrackPos changes during a drag. The notified window has to set nPos itself, or the
        // thumb returns to its old place.
        send(msg.message == WM_MOUSEMOVE ? SB_THUMBTRACK : SB_THUMBPOSITION, s->info.nTrackPos);
        if (msg.message == WM_LBUTTONUP) break;
        continue;
      }
      // Other mouse messages are dropped during the drag; the rest, such as paints and timers,
      // still reach their windows.
      if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) continue;
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    // Leaving the loop on the button or on quit still holds the capture, while losing it to
    // another window must not release that window's capture.
    if (GetCapture() == hwnd) ReleaseCapture();
    if ((s = StateOf(hwnd, control ? SB_CTL : bar)) != nullptr) s->tracking = false;
  }
  if (IsWindow(notify)) send(SB_ENDSCROLL, 0);
}

}  // namespace

namespace zt::win::detail {

// The strip lies just outside the client rectangle, in the same coordinates. Each bar spans only
// the client's side, so the corner between two bars belongs to neither.
RECT ScrollBarRect(const Window& w, int bar) {
  const RECT& c = w.client;
  if (bar == SB_VERT) {
    int sb = GetSystemMetrics(SM_CXVSCROLL);
    if (w.exStyle & WS_EX_LEFTSCROLLBAR) return RECT{c.left - sb, c.top, c.left, c.bottom};
    return RECT{c.right, c.top, c.right + sb, c.bottom};
  }
  int sb = GetSystemMetrics(SM_CYHSCROLL);
  return RECT{c.left, c.bottom, c.right, c.bottom + sb};
}

void TrackScrollBar(HWND hwnd, int bar, POINT screen) { Track(hwnd, hwnd, bar, false, screen); }

// Uses the same Layout as Track, so that the parts are drawn where presses find them. A bar with
// nothing to scroll is drawn as disabled, with grey arrows and no thumb.
void PaintScrollBar(HDC dc, const RECT& rect, bool vertical, const ScrollBarState& state) {
  const BarLayout b = Layout(rect, vertical, state.info);
  const bool enabled = state.arrows != ESB_DISABLE_BOTH && MaxPos(state.info) > state.info.nMin;
  auto along = [&](int start, int length) {
    return vertical ? RECT{rect.left, start, rect.right, start + length}
                    : RECT{start, rect.top, start + length, rect.bottom};
  };
  RECT shaft = along(b.shaftStart, b.shaftLength);
  FillRect(dc, &shaft, GetSysColorBrush(COLOR_SCROLLBAR));

  // The two arrow buttons with their triangles.
  const COLORREF glyph = GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
  HBRUSH glyphBrush = CreateSolidBrush(glyph);
  HPEN glyphPen = CreatePen(PS_SOLID, 1, glyph);
  HGDIOBJ oldBrush = SelectObject(dc, reinterpret_cast<HGDIOBJ>(glyphBrush));
  HGDIOBJ oldPen = SelectObject(dc, reinterpret_cast<HGDIOBJ>(glyphPen));
  const int start = vertical ? rect.top : rect.left;
  const int end = vertical ? rect.bottom : rect.right;
  for (int i = 0; i < 2; ++i) {
    RECT button = along(i == 0 ? start : end - b.arrow, b.arrow);
    FillRect(dc, &button, GetSysColorBrush(COLOR_3DFACE));
    DrawEdge(dc, &button, EDGE_RAISED, BF_RECT);
    const int cx = (button.left + button.right) / 2;
    const int cy = (button.top + button.bottom) / 2;
    // A 17 by 17 button gives h = 4: the up arrow has its tip at cy - 3 and its base at cy + 2,
    // from cx - 4 to cx + 4.
    const int h = std::max(1, std::min(button.right - button.left, button.bottom - button.top) / 4);
    // The first button points up (left), the second down (right).
    const int toward = i == 0 ? -1 : 1;
    POINT points[3];
    if (vertical) {
      points[0] = POINT{cx, cy + toward * (h / 2 + 1)};
      points[1] = POINT{cx - h, cy - toward * (h / 2)};
      points[2] = POINT{cx + h, cy - toward * (h / 2)};
    } else {
      points[0] = POINT{cx + toward * (h / 2 + 1), cy};
      points[1] = POINT{cx - toward * (h / 2), cy - h};
      points[2] = POINT{cx - toward * (h / 2), cy + h};
    }
    Polygon(dc, points, 3);
  }
  // The old objects go back first, as GDI objects must not be deleted while selected into a device
  // context.
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(reinterpret_cast<HGDIOBJ>(glyphBrush));
  DeleteObject(reinterpret_cast<HGDIOBJ>(glyphPen));

  if (enabled && b.thumbLength < b.shaftLength) {
    RECT thumb = along(b.thumbStart, b.thumbLength);
    FillRect(dc, &thumb, GetSysColorBrush(COLOR_3DFACE));
    DrawEdge(dc, &thumb, EDGE_RAISED, BF_RECT);
  }
}

// The public functions reach a control through these messages when called with SB_CTL. Unlike
// SetScrollInfo on a window's own bar, they never show or hide the control.
LRESULT ScrollBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(hwnd);
  if (w == nullptr) return 0;
  ScrollBarState& s = w->bars[0];
  switch (message) {
    case SBM_SETSCROLLINFO: {
      auto* si = reinterpret_cast<const SCROLLINFO*>(lParam);
      if (si == nullptr) return s.info.nPos;
      Apply(s, *si);
      if (wParam) InvalidateRect(hwnd, nullptr, TRUE);
      return s.info.nPos;
    }
    case SBM_GETSCROLLINFO: {
      auto* si = reinterpret_cast<SCROLLINFO*>(lParam);
      if (si == nullptr) return FALSE;
      Copy(s, si);
      return TRUE;
    }
    case SBM_SETPOS: {
      int old = s.info.nPos;
      s.info.nPos = static_cast<int>(wParam);
      Clamp(s.info);
      if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
      return old;
    }
    case SBM_GETPOS: return s.info.nPos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
      int old = s.info.nPos;
      s.info.nMin = static_cast<int>(wParam);
      s.info.nMax = static_cast<int>(lParam);
      Clamp(s.info);
      if (message == SBM_SETRANGEREDRAW) InvalidateRect(hwnd, nullptr, TRUE);
      // The position from before the change is returned, even if the new range has just pulled it
      // in.
      return old;
    }
    case SBM_GETRANGE:
      if (wParam != 0) *reinterpret_cast<int*>(wParam) = s.info.nMin;
      if (lParam != 0) *reinterpret_cast<int*>(lParam) = s.info.nMax;
      return 0;
    case SBM_ENABLE_ARROWS:
      s.arrows = static_cast<UINT>(wParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    case WM_LBUTTONDOWN:
    // A double click counts as a second press; otherwise every other one of a series of quick
    // clicks would be lost.
    case WM_LBUTTONDBLCLK: {
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ClientToScreen(hwnd, &p);
      HWND parent = GetParent(hwnd);
      // The scroll messages go to the parent, so without one the press has no effect.
      if (parent != nullptr) Track(hwnd, parent, SB_CTL, true, p);
      return 0;
    }
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

}  // namespace zt::win::detail

int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw) {
  if (info == nullptr) return 0;
  if (bar == SB_CTL)
    return static_cast<int>(SendMessage(hwnd, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(info)));
  ScrollBarState* s = StateOf(hwnd, bar);
  if (s == nullptr) return 0;
  bool rangeChanged = Apply(*s, *info);
  // Read before ShowScrollBar, which can send frame and size messages whose handlers may change or
  // free this state.
  int pos = s->info.nPos;
  // A change of position alone never shows or hides the bar.
  if (rangeChanged) {
    bool scrollable = MaxPos(s->info) > s->info.nMin;
    if (scrollable) {
      // This also undoes an earlier EnableScrollBar, since the arrows follow the range from here
      // on.
      s->arrows = ESB_ENABLE_BOTH;
      ShowScrollBar(hwnd, bar, TRUE);
    } else if (info->fMask & SIF_DISABLENOSCROLL) {
      s->arrows = ESB_DISABLE_BOTH;
      ShowScrollBar(hwnd, bar, TRUE);
    } else {
      ShowScrollBar(hwnd, bar, FALSE);
    }
  }
  if (redraw && IsWindowVisible(hwnd))
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_NOCHILDREN);
  return pos;
}

BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info) {
  if (info == nullptr || (info->fMask & SIF_ALL) == 0) return FALSE;
  if (bar == SB_CTL) return SendMessage(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)) ? TRUE : FALSE;
  ScrollBarState* s = StateOf(hwnd, bar);
  if (s == nullptr) return FALSE;
  Copy(*s, info);
  return TRUE;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
  if (bar == SB_CTL) return static_cast<int>(SendMessage(hwnd, SBM_SETPOS, static_cast<WPARAM>(pos), redraw));
  ScrollBarState* s = StateOf(hwnd, bar);
  if (s == nullptr) return 0;
  int old = s->info.nPos;
  // With only SIF_POS set, the range, the page and the visibility of the bar stay as they are.
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, pos, 0};
  SetScrollInfo(hwnd, bar, &si, redraw);
  return old;
}

int GetScrollPos(HWND hwnd, int bar) {
  if (bar == SB_CTL) return static_cast<int>(SendMessage(hwnd, SBM_GETPOS, 0, 0));
  ScrollBarState* s = StateOf(hwnd, bar);
  return s == nullptr ? 0 : s->info.nPos;
}

BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
  if (bar == SB_CTL) {
    SendMessage(hwnd, redraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE, static_cast<WPARAM>(minPos), maxPos);
    return TRUE;
  }
  // The page set earlier is kept and cut to the new range. A range such as 0..0 leaves nothing to
  // scroll and so hides the bar.
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE, minPos, maxPos, 0, 0, 0};
  SetScrollInfo(hwnd, bar, &si, redraw);
  return StateOf(hwnd, bar) != nullptr ? TRUE : FALSE;
}

BOOL GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos) {
  if (bar == SB_CTL) {
    SendMessage(hwnd, SBM_GETRANGE, reinterpret_cast<WPARAM>(minPos), reinterpret_cast<LPARAM>(maxPos));
    return TRUE;
  }
  ScrollBarState* s = StateOf(hwnd, bar);
  if (s == nullptr) return FALSE;
  if (minPos != nullptr) *minPos = s->info.nMin;
  if (maxPos != nullptr) *maxPos = s->info.nMax;
  return TRUE;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
  Window* w = FindOwn(hwnd);
  if (w == nullptr) return FALSE;
  if (bar == SB_CTL) {
    ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE);
    return TRUE;
  }
  // Any value other than SB_VERT and SB_HORZ, such as SB_BOTH, stands for both bars.
  DWORD bits = bar == SB_VERT ? WS_VSCROLL : bar == SB_HORZ ? WS_HSCROLL : (WS_VSCROLL | WS_HSCROLL);
  DWORD style = w->style;
  DWORD next = show ? (style | bits) : (style & ~bits);
  // Nothing changes, so the frame is not recalculated; repeated SetScrollInfo calls with the same
  // outcome end here.
  if (next == style) return TRUE;
  SetStyleBits(*w, show ? bits : 0, show ? 0 : bits);
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  return TRUE;
}

BOOL EnableScrollBar(HWND hwnd, UINT bar, UINT arrows) {
  if (bar == SB_CTL) return SendMessage(hwnd, SBM_ENABLE_ARROWS, arrows, 0) ? TRUE : FALSE;
  Window* w = FindOwn(hwnd);
  if (w == nullptr) return FALSE;
  // Only stores the flags that Track and PaintScrollBar read.
  if (bar == SB_HORZ || bar == SB_BOTH) w->bars[SB_HORZ].arrows = arrows;
  if (bar == SB_VERT || bar == SB_BOTH) w->bars[SB_VERT].arrows = arrows;
  return TRUE;
}
