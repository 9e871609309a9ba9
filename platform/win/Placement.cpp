// Geometry of the window tree: non-client areas, z-order, SetWindowPos,
// show states, coordinates, window regions and hit testing.
#include <algorithm>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiObject.h"
#include "platform/win/Backend.h"
#include "platform/win/Input.h"
#include "platform/win/Layered.h"
#include "platform/win/Message.h"
#include "platform/win/Metrics.h"
#include "platform/win/Window.h"
#include "platform/win/detail/Core.h"

using namespace zt::win;
using namespace zt::win::detail;
using zt::gdi::Region;

namespace zt::win::detail {

namespace {

// Keeps the rectangles, styles, stacking and visibility of the windows in the table behind G(). A
// top-level window's `rect` is in screen coordinates, a child's in its parent's client
// coordinates, and `client` is measured from the window's own corner. Moves, sizes, restacks,
// shows and hides meet in SetWindowPos, which asks the window by message, commits under the lock,
// invalidates, tells the backend and then settles focus and activation. ShowWindow and
// ApplyShowState work out a target and go through it. Handlers may destroy the window, so these
// three hold a shared_ptr and test IsWindow after sending.
int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

bool HasThickFrame(DWORD style) {
  // WS_DLGFRAME without WS_BORDER rules the sizing frame out. A full caption sets both bits, so a
  // captioned window with WS_THICKFRAME still counts.
  return (style & WS_THICKFRAME) && (style & (WS_DLGFRAME | WS_BORDER)) != WS_DLGFRAME;
}
bool HasDialogFrame(DWORD style, DWORD exStyle) {
  return (exStyle & WS_EX_DLGMODALFRAME) || ((style & WS_DLGFRAME) && !(style & WS_THICKFRAME));
}
// A window that is neither child nor popup has a thin border even without WS_BORDER.
bool HasThinFrame(DWORD style) { return (style & WS_BORDER) || !(style & (WS_CHILD | WS_POPUP)); }

// A window owned by a topmost window lies in the topmost band with it, so
// that it stays above its owner (a dialog opened by a topmost login window).
bool IsTopmost(HWND hwnd) {
  // Takes no lock: Restack calls this while SetWindowPos holds it exclusively, and locking again
  // would deadlock.
  const Globals& g = G();
  // The depth limit ends the walk even if owners form a ring.
  for (int depth = 0; hwnd != nullptr && depth < 64; ++depth) {
    auto it = g.windows.find(hwnd);
    if (it == g.windows.end()) return false;
    if (it->second->exStyle & WS_EX_TOPMOST) return true;
    hwnd = it->second->owner;
  }
  return false;
}

// Keeps the topmost band first and owned windows above their owners.
void NormalizeTopLevels(HWND raised) {
  Globals& g = G();
  std::vector<HWND>& list = g.topLevels;
  if (raised != nullptr) {
    std::vector<HWND> owned;
    // Collects what `raised` owns, directly or through other owned windows. The test against
    // `owned` below visits each window once, so a ring of owners ends too.
    std::vector<HWND> frontier{raised};
    while (!frontier.empty()) {
      HWND o = frontier.back();
      frontier.pop_back();
      for (HWND h : list) {
        auto it = g.windows.find(h);
        if (it != g.windows.end() && it->second->owner == o && h != raised &&
            std::find(owned.begin(), owned.end(), h) == owned.end()) {
          owned.push_back(h);
          frontier.push_back(h);
        }
      }
    }
    if (!owned.empty()) {
      // Rebuilt in list order, because the search above finds the windows in another order and
      // their stacking among themselves must stay.
      std::vector<HWND> ordered;
      for (HWND h : list) {
        if (std::find(owned.begin(), owned.end(), h) != owned.end()) ordered.push_back(h);
      }
      std::erase_if(list, [&](HWND h) { return std::find(ordered.begin(), ordered.end(), h) != ordered.end(); });
      // `raised` must be in the list, as it is after Restack has inserted it. With O owning D, [O,
      // A, D, B] becomes [D, O, A, B].
      auto at = std::find(list.begin(), list.end(), raised);
      list.insert(at, ordered.begin(), ordered.end());
    }
  }
  // The stable form keeps the order within the topmost band and within the rest.
  std::stable_partition(list.begin(), list.end(), [](HWND h) { return IsTopmost(h); });
}

// Moves the window in its sibling list for SetWindowPos's insertAfter.
void Restack(Window& w, HWND after) {
  Globals& g = G();
  bool top = w.parent == nullptr;
  // Both lists run from top to bottom: the first entry is the uppermost sibling.
  std::vector<HWND>& list = top ? g.topLevels : g.windows.at(w.parent)->children;
  // Message-only windows take no part in the stacking.
  if (top && w.messageOnly) return;
  // Removed first, so the place found below is right for the list without it. A window named as
  // its own `after` is then not found and goes to the front.
  std::erase(list, w.handle);
  if (after == HWND_TOPMOST) {
    // The bit decides the band, so it must change before IsTopmost is asked below. A child gets no
    // bit and simply goes to the top of its siblings.
    if (top) w.exStyle |= WS_EX_TOPMOST;
    after = HWND_TOP;
  } else if (after == HWND_NOTOPMOST) {
    if (top) w.exStyle &= ~WS_EX_TOPMOST;
    after = HWND_TOP;
  } else if (after == HWND_BOTTOM && top) {
    // Going to the bottom also leaves the topmost band; otherwise the partition would lift the
    // window back above the normal ones.
    w.exStyle &= ~WS_EX_TOPMOST;
  }
  if (after == HWND_TOP) {
    auto at = list.begin();
    if (top && !IsTopmost(w.handle)) {
      // A normal window goes to the top of its own band, just below the last topmost one.
      at = std::find_if(list.begin(), list.end(), [](HWND h) { return !IsTopmost(h); });
    }
    list.insert(at, w.handle);
  } else if (after == HWND_BOTTOM) {
    list.push_back(w.handle);
  } else {
    auto it = std::find(list.begin(), list.end(), after);
    // An `after` that is not a sibling puts the window at the front.
    list.insert(it == list.end() ? list.begin() : it + 1, w.handle);
  }
  // Only a raise takes the owned windows along; the bands are put in order either way.
  if (top) NormalizeTopLevels(after == HWND_TOP ? w.handle : nullptr);
}

RECT ScreenRectOf(const Window& w) {
  POINT o = WindowScreenOrigin(w);
  return RECT{o.x, o.y, o.x + Width(w.rect), o.y + Height(w.rect)};
}

bool HitWindow(HWND hwnd, POINT pt, HWND* out, LRESULT* code, const ThreadQueue* self) {
  std::shared_ptr<Window> w = Ref(hwnd);
  // False means that the point goes on to the next window below, here and in the returns that
  // follow.
  if (!w || !(w->style & WS_VISIBLE)) return false;
  POINT o = WindowScreenOrigin(*w);
  RECT r{o.x, o.y, o.x + Width(w->rect), o.y + Height(w->rect)};
  if (pt.x < r.left || pt.x >= r.right || pt.y < r.top || pt.y >= r.bottom) return false;
  // The shape is in window coordinates, so points cut away by SetWindowRgn fall through.
  if (w->shape && !w->shape->Contains(pt.x - o.x, pt.y - o.y)) return false;
  if (w->style & WS_DISABLED) {
    // A disabled child lets its parent have the point. A disabled top-level window keeps it and
    // reports HTERROR, so nothing behind it is hit.
    if (w->parent != nullptr) return false;
    *out = hwnd;
    *code = HTERROR;
    return true;
  }
  RECT c{o.x + w->client.left, o.y + w->client.top, o.x + w->client.right, o.y + w->client.bottom};
  if (pt.x >= c.left && pt.x < c.right && pt.y >= c.top && pt.y < c.bottom) {
    // A copy, since the WM_NCHITTEST sent further down can run code that changes the child list.
    std::vector<HWND> children = w->children;
    for (HWND ch : children) {
      if (HitWindow(ch, pt, out, code, self)) return true;
    }
  }
  LRESULT ht = HTCLIENT;
  // Only windows of the calling thread are asked; one of another thread counts as HTCLIENT, so no
  // message crosses threads.
  if (w->queue.get() == self) {
    ht = SendMessage(hwnd, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
  }
  // The window declines the point, and the caller tries the sibling below or the parent.
  if (ht == HTTRANSPARENT) return false;
  *out = hwnd;
  *code = ht;
  return true;
}

// Invalidates what a window covered in its parent (it moved or hid).
void ExposeParent(Window& w, const RECT& oldRect) {
  // Only children uncover something here; a top-level window has no parent to repaint.
  if (w.parent == nullptr) return;
  Window* p = Find(w.parent);
  if (p == nullptr) return;
  Region r(oldRect);  // parent client coordinates
  InvalidateTree(*p, &r, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

MINMAXINFO DefaultMinMax(const Window& w) {
  RECT work{};
  SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  SIZE f = FrameSize(w.style, w.exStyle);
  MINMAXINFO mmi{};
  // The frame is pushed outside the work area. With a 1920 x 1040 area at the origin and a frame
  // of 4, the window is 1928 x 1048 at (-4, -4) and its inside fills the area.
  mmi.ptMaxSize = POINT{Width(work) + 2 * f.cx, Height(work) + 2 * f.cy};
  mmi.ptMaxPosition = POINT{work.left - f.cx, work.top - f.cy};
  mmi.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  mmi.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
  if (w.parent != nullptr) {
    Window* p = Find(w.parent);
    if (p != nullptr) {
      // A maximized child fills its parent's client area in the same way, in that area's
      // coordinates.
      mmi.ptMaxSize = POINT{Width(p->client) + 2 * f.cx, Height(p->client) + 2 * f.cy};
      mmi.ptMaxPosition = POINT{-f.cx, -f.cy};
    }
  }
  return mmi;
}

RECT MaximizedRect(HWND hwnd) {
  Window* w = Find(hwnd);
  // The window must exist; ApplyShowState has checked it.
  MINMAXINFO mmi = DefaultMinMax(*w);
  SendMessage(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
  // The handler may have changed any field. The largest tracking size also caps the maximized
  // size, but is itself never taken as less than the smallest: size 1928, max track 800 and min
  // track 100 give 800.
  int cx = std::min(mmi.ptMaxSize.x, std::max(mmi.ptMaxTrackSize.x, mmi.ptMinTrackSize.x));
  int cy = std::min(mmi.ptMaxSize.y, std::max(mmi.ptMaxTrackSize.y, mmi.ptMinTrackSize.y));
  return RECT{mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, mmi.ptMaxPosition.x + cx, mmi.ptMaxPosition.y + cy};
}

}  // namespace

SIZE FrameSize(DWORD style, DWORD exStyle) {
  int f = 0;
  // The sizing frame holds the window border; without WS_BORDER it is
  // that much thinner (a borderless resizable popup paints its own line).
  if (HasThickFrame(style))
    f = GetSystemMetrics(SM_CXFRAME) - ((style & WS_BORDER) ? 0 : GetSystemMetrics(SM_CXBORDER));
  else if (HasDialogFrame(style, exStyle)) f = GetSystemMetrics(SM_CXDLGFRAME);
  else if (HasThinFrame(style)) f = GetSystemMetrics(SM_CXBORDER);
  // The same thickness on both axes; 0 for a child or popup without any border style.
  return SIZE{f, f};
}

POINT WindowScreenOrigin(const Window& w) {
  POINT p{w.rect.left, w.rect.top};
  HWND parent = w.parent;
  while (parent != nullptr) {
    Window* pw = Find(parent);
    if (pw == nullptr) break;
    // Each level adds the parent's place and the offset of its client area. A child at (10, 20) in
    // a window at (100, 100) whose client starts at (4, 27) lies at (114, 147).
    p.x += pw->rect.left + pw->client.left;
    p.y += pw->rect.top + pw->client.top;
    parent = pw->parent;
  }
  return p;
}

POINT ClientScreenOrigin(const Window& w) {
  POINT p = WindowScreenOrigin(w);
  return POINT{p.x + w.client.left, p.y + w.client.top};
}

RECT DefaultClientRect(DWORD style, DWORD exStyle, int width, int height) {
  // Works from the outside in, in coordinates of the window's own corner: frame, caption, edges,
  // then scroll bars from what is left.
  RECT r{0, 0, width, height};
  // A minimized window has no client area, whatever its other styles.
  if (style & WS_MINIMIZE) return RECT{0, 0, 0, 0};
  SIZE f = FrameSize(style, exStyle);
  r.left += f.cx;
  r.right -= f.cx;
  r.top += f.cy;
  r.bottom -= f.cy;
  // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, and only both together mean a caption.
  if ((style & WS_CAPTION) == WS_CAPTION) {
    r.top += GetSystemMetrics((exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
  }
  if (exStyle & WS_EX_CLIENTEDGE) {
    int e = GetSystemMetrics(SM_CXEDGE);
    r.left += e;
    r.right -= e;
    r.top += e;
    r.bottom -= e;
  }
  if (exStyle & WS_EX_STATICEDGE) {
    r.left += 1;
    r.right -= 1;
    r.top += 1;
    r.bottom -= 1;
  }
  if (style & WS_VSCROLL) {
    int sb = GetSystemMetrics(SM_CXVSCROLL);
    // The vertical bar may use up the whole width, while the horizontal bar below appears only if
    // a row of client remains.
    if (r.right - r.left >= sb) {
      if (exStyle & WS_EX_LEFTSCROLLBAR) r.left += sb;
      else r.right -= sb;
    }
  }
  if (style & WS_HSCROLL) {
    int sb = GetSystemMetrics(SM_CYHSCROLL);
    if (r.bottom - r.top > sb) r.bottom -= sb;
  }
  // A window smaller than its frame gives an empty rectangle, not an inverted one.
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

void RecalcClient(Window& w) {
  RECT r = w.rect;
  // With FALSE the message carries one RECT: the window rectangle goes in and the client rectangle
  // comes back in the same coordinates.
  SendMessage(w.handle, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&r));
  // The handler may have destroyed the window, and then `w` must not be touched.
  Window* again = Find(w.handle);
  if (again == nullptr) return;
  w.client = RECT{r.left - w.rect.left, r.top - w.rect.top, r.right - w.rect.left, r.bottom - w.rect.top};
}

LRESULT DefaultNcHitTest(const Window& w, POINT pt) {
  POINT o = WindowScreenOrigin(w);
  int x = pt.x - o.x;
  int y = pt.y - o.y;
  int width = Width(w.rect);
  int height = Height(w.rect);
  if (x < 0 || y < 0 || x >= width || y >= height) return HTNOWHERE;
  DWORD style = w.style;
  // The whole minimized window acts as its caption, so it can be dragged anywhere.
  if (style & WS_MINIMIZE) return HTCAPTION;
  if (x >= w.client.left && x < w.client.right && y >= w.client.top && y < w.client.bottom) return HTCLIENT;
  // The bars lie outside the client rectangle, so they are tested before the frame and caption
  // rules claim the point.
  for (int bar : {SB_VERT, SB_HORZ}) {
    if (!(style & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL))) continue;
    RECT sb = ScrollBarRect(w, bar);
    if (x >= sb.left && x < sb.right && y >= sb.top && y < sb.bottom) return bar == SB_VERT ? HTVSCROLL : HTHSCROLL;
  }
  if ((style & WS_VSCROLL) && (style & WS_HSCROLL)) {
    RECT v = ScrollBarRect(w, SB_VERT);
    RECT h = ScrollBarRect(w, SB_HORZ);
    // The square where both bars would meet: the columns of the vertical one and the rows of the
    // horizontal one.
    if (x >= v.left && x < v.right && y >= h.top && y < h.bottom) return HTSIZE;
  }
  SIZE f = FrameSize(style, w.exStyle);
  // A maximized window offers no sizing edges; its frame falls to the HTBORDER branch below.
  if (HasThickFrame(style) && !(style & WS_MAXIMIZE)) {
    // Corners reach further along the edge than the frame is thick, which makes them easier to
    // grab. With a caption of 23 and a frame of 4, the left edge above y = 27 is HTTOPLEFT.
    int corner = GetSystemMetrics(SM_CYCAPTION) + f.cy;
    bool left = x < f.cx;
    bool right = x >= width - f.cx;
    bool topEdge = y < f.cy;
    bool bottomEdge = y >= height - f.cy;
    if (left || right) {
      if (y < corner) return left ? HTTOPLEFT : HTTOPRIGHT;
      if (y >= height - corner) return left ? HTBOTTOMLEFT : HTBOTTOMRIGHT;
      return left ? HTLEFT : HTRIGHT;
    }
    if (topEdge || bottomEdge) {
      if (x < corner) return topEdge ? HTTOPLEFT : HTBOTTOMLEFT;
      if (x >= width - corner) return topEdge ? HTTOPRIGHT : HTBOTTOMRIGHT;
      return topEdge ? HTTOP : HTBOTTOM;
    }
  } else if (x < f.cx || x >= width - f.cx || y < f.cy || y >= height - f.cy) {
    return HTBORDER;
  }
  if ((style & WS_CAPTION) == WS_CAPTION) {
    int capH = GetSystemMetrics((w.exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
    if (y >= f.cy && y < f.cy + capH) {
      // Buttons are counted from the right. With a width of 200, a frame of 4 and buttons of 20,
      // close starts at 176, maximize at 156 and minimize at 136.
      int button = GetSystemMetrics(SM_CXSIZE);
      int right = width - f.cx;
      if (style & WS_SYSMENU) {
        if (x >= right - button) return HTCLOSE;
        right -= button;
        // Either style reserves both places, so a window with only one of the boxes still answers
        // for two.
        if (style & (WS_MAXIMIZEBOX | WS_MINIMIZEBOX)) {
          if (x >= right - button) return HTMAXBUTTON;
          right -= button;
          if (x >= right - button) return HTMINBUTTON;
        }
        if (!(w.exStyle & WS_EX_TOOLWINDOW) && x < f.cx + button) return HTSYSMENU;
      }
      return HTCAPTION;
    }
  }
  // What is left, such as the strip of a client edge, counts as border.
  return HTBORDER;
}

bool HitTest(POINT screen, HWND* hwnd, LRESULT* code) {
  // Copied under the lock and walked without it: HitWindow sends messages, and a handler that
  // calls SetWindowPos needs the lock exclusively.
  std::vector<HWND> tops;
  {
    std::shared_lock lock(G().lock);
    tops = G().topLevels;
  }
  const ThreadQueue* self = CurrentQueue().get();
  for (HWND t : tops) {
    if (HitWindow(t, screen, hwnd, code, self)) return true;
  }
  *hwnd = nullptr;
  *code = HTNOWHERE;
  return false;
}

bool IsVisibleChain(const Window& w) {
  // Takes the lock itself, so it must not be called while the thread holds it.
  std::shared_lock lock(G().lock);
  const Window* cur = &w;
  while (cur != nullptr) {
    if (!(cur->style & WS_VISIBLE) || cur->destroyed) return false;
    // The chain must end at a real top-level window; one below a message-only window is not
    // visible.
    if (cur->parent == nullptr) return !cur->messageOnly;
    auto it = G().windows.find(cur->parent);
    cur = it == G().windows.end() ? nullptr : it->second.get();
  }
  return false;
}

HWND RootOf(HWND hwnd) {
  Globals& g = G();
  std::shared_lock lock(g.lock);
  auto it = g.windows.find(hwnd);
  while (it != g.windows.end() && it->second->parent != nullptr) it = g.windows.find(it->second->parent);
  // Null for an unknown handle, and also when a parent on the way is no longer in the table.
  return it == g.windows.end() ? nullptr : it->first;
}

void UnlinkFromTree(Window& w) {
  // Only the list entry goes; `w.parent` stays as it is, and no lock is taken here.
  Globals& g = G();
  if (w.parent != nullptr) {
    auto it = g.windows.find(w.parent);
    if (it != g.windows.end()) std::erase(it->second->children, w.handle);
  } else {
    std::erase(g.topLevels, w.handle);
  }
}

// The end of the child list is the bottom of the stack.
void LinkChildBottom(Window& parent, HWND child) { parent.children.push_back(child); }

void LinkTopLevel(Window& w) {
  Globals& g = G();
  auto at = g.topLevels.begin();
  // IsTopmost looks the window up in the table, so it must be registered before it is linked. It
  // then starts at the top of its band.
  if (!IsTopmost(w.handle)) {
    at = std::find_if(g.topLevels.begin(), g.topLevels.end(), [](HWND h) { return !IsTopmost(h); });
  }
  g.topLevels.insert(at, w.handle);
  NormalizeTopLevels(nullptr);
}

void NotifyBackendStacking() {
  std::vector<HWND> tops;
  {
    std::shared_lock lock(G().lock);
    tops = G().topLevels;
  }
  GetBackend().StackingChanged(tops);
}

void NotifyBackendGeometry(Window& w) {
  // The backend knows only real top-level windows; children and message-only windows are not
  // reported.
  if (w.parent != nullptr || w.messageOnly) return;
  GetBackend().TopLevelChanged(w.handle, w.rect, (w.style & WS_VISIBLE) != 0);
}

void LeaveHiddenWindow(HWND hwnd) {
  std::shared_ptr<Window> w = Ref(hwnd);
  if (!w) return;
  ThreadQueue& q = *w->queue;
  // Capture goes first, then focus, then activation, and each also counts when a child of the
  // hidden window holds it.
  if (q.capture != nullptr && (q.capture == hwnd || IsChild(hwnd, q.capture))) ReleaseCapture();
  if (q.focus != nullptr && (q.focus == hwnd || IsChild(hwnd, q.focus))) {
    // Focus moves to the parent if there is one. An active top-level window leaves it alone here,
    // since ActivateOtherWindow follows.
    if (w->parent != nullptr && IsWindow(w->parent)) SetFocus(w->parent);
    else if (q.active != hwnd) SetFocus(nullptr);
  }
  if (q.active == hwnd) ActivateOtherWindow(hwnd);
}

void ApplyShowState(HWND hwnd, int command) {
  std::shared_ptr<Window> w = Ref(hwnd);
  if (!w) return;
  DWORD style = w->style;
  RECT target = w->rect;
  switch (command) {
    case SW_MAXIMIZE: {
      if ((style & WS_MAXIMIZE) && !(style & WS_MINIMIZE)) return;
      // Saved only from the normal state, so maximizing a minimized window keeps the earlier
      // normal rectangle.
      if (!(style & (WS_MINIMIZE | WS_MAXIMIZE))) w->normalRect = w->rect;
      // The bits must change before SetWindowPos runs below, because it stores the new rectangle
      // as `normalRect` unless one of them is set.
      SetStyleBits(*w, WS_MAXIMIZE, WS_MINIMIZE);
      target = MaximizedRect(hwnd);
      break;
    }
    case SW_MINIMIZE: {
      if (style & WS_MINIMIZE) return;
      // Read from the old style; the restore branch uses it to return to the maximized state.
      w->restoreToMaximized = (style & WS_MAXIMIZE) != 0;
      if (!(style & WS_MAXIMIZE)) w->normalRect = w->rect;
      SetStyleBits(*w, WS_MINIMIZE, WS_MAXIMIZE);
      int cx = GetSystemMetrics(SM_CXMINIMIZED);
      int cy = GetSystemMetrics(SM_CYMINIMIZED);
      if (w->parent != nullptr) {
        Window* p = Find(w->parent);
        int ph = p != nullptr ? Height(p->client) : 0;
        // A minimized child sits in the lower left corner of the parent's client area: a height of
        // 300 and an icon height of 28 put its top at 272.
        target = RECT{0, ph - cy, cx, ph};
      } else {
        // A minimized top-level window is parked far outside the screen instead of being hidden,
        // so WS_VISIBLE stays as it was.
        target = RECT{-32000, -32000, -32000 + cx, -32000 + cy};
      }
      if (w->queue->active == hwnd) ActivateOtherWindow(hwnd);
      break;
    }
    default: {  // restore
      if (style & WS_MINIMIZE) {
        if (w->restoreToMaximized) {
          SetStyleBits(*w, WS_MAXIMIZE, WS_MINIMIZE);
          target = MaximizedRect(hwnd);
        } else {
          SetStyleBits(*w, 0, WS_MINIMIZE | WS_MAXIMIZE);
          target = w->normalRect;
        }
      } else if (style & WS_MAXIMIZE) {
        SetStyleBits(*w, 0, WS_MAXIMIZE);
        target = w->normalRect;
      } else {
        // Already in the normal state, so there is nothing to move.
        return;
      }
      break;
    }
  }
  // The messages for the size and the activation above may have destroyed the window.
  if (!IsWindow(hwnd)) return;
  // SWP_FRAMECHANGED has the client area worked out again even if the size stays the same, since
  // the frame depends on the style.
  SetWindowPos(hwnd, nullptr, target.left, target.top, Width(target), Height(target),
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

}  // namespace zt::win::detail

// ---- SetWindowPos and friends ------------------------------------------------------

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  std::shared_ptr<Window> w = Ref(hwnd);
  // Only the thread that owns the window may move it, and the desktop cannot be moved.
  if (!w || IsDesktop(hwnd) || w->queue != CurrentQueue()) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  RECT old = w->rect;
  bool wasVisible = (w->style & WS_VISIBLE) != 0;
  // A show of a visible window or a hide of a hidden one is dropped, so the steps below act only
  // on a real change.
  if ((flags & SWP_SHOWWINDOW) && wasVisible) flags &= ~SWP_SHOWWINDOW;
  if ((flags & SWP_HIDEWINDOW) && !wasVisible) flags &= ~SWP_HIDEWINDOW;
  // Fills in the present values, so that the WM_WINDOWPOSCHANGING handler sees a complete
  // rectangle.
  if (flags & SWP_NOMOVE) {
    x = old.left;
    y = old.top;
  }
  if (flags & SWP_NOSIZE) {
    cx = Width(old);
    cy = Height(old);
  }
  WINDOWPOS wp{hwnd, insertAfter, x, y, std::max(cx, 0), std::max(cy, 0), flags};
  if (!(flags & SWP_NOSENDCHANGING)) {
    SendMessage(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    if (!IsWindow(hwnd)) return FALSE;
  }
  // The handler may have changed the position, size and flags in `wp`, so they are read back from
  // it.
  flags = wp.flags;
  RECT nr{wp.x, wp.y, wp.x + std::max(wp.cx, 0), wp.y + std::max(wp.cy, 0)};
  bool moved = nr.left != old.left || nr.top != old.top;
  bool sized = Width(nr) != Width(old) || Height(nr) != Height(old);
  // Set in `wp` only, to tell WM_WINDOWPOSCHANGED what really happened; the local `flags` keep the
  // request.
  if (!moved) wp.flags |= SWP_NOMOVE;
  if (!sized) wp.flags |= SWP_NOSIZE;
  RECT newClient = w->client;
  if (sized || (flags & SWP_FRAMECHANGED)) {
    NCCALCSIZE_PARAMS p{};
    // On entry the three rectangles are the new window, the old window and the old client; on
    // return the first holds the new client area.
    p.rgrc[0] = nr;
    p.rgrc[1] = old;
    p.rgrc[2] = RECT{old.left + w->client.left, old.top + w->client.top, old.left + w->client.right,
                     old.top + w->client.bottom};
    p.lppos = &wp;
    SendMessage(hwnd, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&p));
    if (!IsWindow(hwnd)) return FALSE;
    // Back from the parent's coordinates to the window's own corner, the form in which `client` is
    // kept.
    newClient =
        RECT{p.rgrc[0].left - nr.left, p.rgrc[0].top - nr.top, p.rgrc[0].right - nr.left, p.rgrc[0].bottom - nr.top};
  }
  bool restacked = false;
  {
    // Covers only the commit. No message may be sent inside, because a handler that asks for the
    // lock would wait for its own thread.
    std::unique_lock lock(G().lock);
    w->rect = nr;
    w->client = newClient;
    if (!(flags & SWP_NOZORDER) && !w->messageOnly) {
      Restack(*w, insertAfter);
      restacked = true;
    }
    if (flags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
    if (flags & SWP_HIDEWINDOW) w->style &= ~WS_VISIBLE;
  }
  // Follows plain moves only, so a minimized or maximized window keeps the rectangle to restore.
  if (!(w->style & (WS_MAXIMIZE | WS_MINIMIZE))) w->normalRect = nr;
  bool top = w->parent == nullptr && !w->messageOnly;
  if (!(flags & SWP_NOREDRAW)) {
    if (flags & SWP_SHOWWINDOW) {
      InvalidateTree(*w, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    } else if (flags & SWP_HIDEWINDOW) {
      ExposeParent(*w, old);
    } else if (wasVisible && (moved || sized || (flags & SWP_FRAMECHANGED))) {
      // A child that moved or shrank uncovers its parent at the old place.
      if (!top && (moved || sized)) ExposeParent(*w, old);
      // A top-level window that only moved is not invalidated; the backend is told its new place
      // below.
      if (!top || sized || (flags & SWP_FRAMECHANGED)) {
        InvalidateTree(*w, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
      }
    }
  }
  if (top) {
    NotifyBackendGeometry(*w);
    // Sent after the geometry, so the backend already knows the place and visibility of a window
    // when its order arrives.
    if (restacked || (flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW))) NotifyBackendStacking();
  }
  // Runs after WS_VISIBLE is cleared and may send focus and activation messages, hence the
  // IsWindow test that follows.
  if (flags & SWP_HIDEWINDOW) LeaveHiddenWindow(hwnd);
  // Still TRUE: the change itself was made before the window went away.
  if (!IsWindow(hwnd)) return TRUE;
  if (top && !(flags & SWP_NOACTIVATE) && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED)) {
    SetActiveWindow(hwnd);
  }
  if (!IsWindow(hwnd)) return TRUE;
  // Sent last, when rectangle, style and order are final, so a handler that reads them gets the
  // new state.
  SendMessage(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  // The null `insertAfter` would mean HWND_TOP; SWP_NOZORDER keeps it from raising the window.
  return SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
  Window* w = Find(hwnd);
  if (w == nullptr || rect == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  *rect = IsDesktop(hwnd) ? w->rect : ScreenRectOf(*w);
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
  Window* w = Find(hwnd);
  if (w == nullptr || rect == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  *rect = RECT{0, 0, Width(w->client), Height(w->client)};
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT point) {
  Window* w = Find(hwnd);
  if (w == nullptr || point == nullptr) return FALSE;
  // For the desktop, client and screen coordinates are the same.
  POINT o = IsDesktop(hwnd) ? POINT{0, 0} : ClientScreenOrigin(*w);
  point->x += o.x;
  point->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT point) {
  Window* w = Find(hwnd);
  if (w == nullptr || point == nullptr) return FALSE;
  POINT o = IsDesktop(hwnd) ? POINT{0, 0} : ClientScreenOrigin(*w);
  point->x -= o.x;
  point->y -= o.y;
  return TRUE;
}

int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  POINT a{0, 0};
  POINT b{0, 0};
  // Null and the desktop both stand for the screen, whose origin is (0, 0).
  if (from != nullptr && !IsDesktop(from)) {
    Window* w = Find(from);
    if (w == nullptr) return 0;
    a = ClientScreenOrigin(*w);
  }
  if (to != nullptr && !IsDesktop(to)) {
    Window* w = Find(to);
    if (w == nullptr) return 0;
    b = ClientScreenOrigin(*w);
  }
  // With origins (100, 50) and (30, 80) the shift is (70, -30), so the point (5, 5) becomes (75,
  // -25).
  int dx = a.x - b.x;
  int dy = a.y - b.y;
  for (UINT i = 0; points != nullptr && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  // The shift is packed with x in the low word. The result is 0 for an unknown window, but also
  // when both origins coincide.
  return static_cast<int>(MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy)));
}

BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle) {
  if (rect == nullptr) return FALSE;
  const int big = 10000;
  // Measures the margins on a trial window of 10000 x 10000, large enough not to be clamped. A
  // frame of 4 and a caption of 23 give {4, 27, 9996, 9996}, so {0, 0, 100, 50} grows to {-4, -27,
  // 104, 54}. WS_MINIMIZE is masked because it would give an empty client.
  RECT c = DefaultClientRect(style & ~(WS_VSCROLL | WS_HSCROLL | WS_MINIMIZE), exStyle, big, big);
  rect->left -= c.left;
  rect->top -= c.top;
  rect->right += big - c.right;
  rect->bottom += big - c.bottom;
  // DefaultClientRect knows no menu, so one menu row is added on top here.
  if (menu) rect->top -= GetSystemMetrics(SM_CYMENU);
  return TRUE;
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement) {
  Window* w = Find(hwnd);
  if (w == nullptr || placement == nullptr) return FALSE;
  placement->flags = w->restoreToMaximized ? 2u : 0u;  // WPF_RESTORETOMAXIMIZED
  placement->showCmd = (w->style & WS_MINIMIZE)   ? SW_SHOWMINIMIZED
                       : (w->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                                                  : SW_SHOWNORMAL;
  placement->ptMinPosition = POINT{-1, -1};
  placement->ptMaxPosition = POINT{-1, -1};
  // While the window is minimized or maximized, `rect` is not the normal place, so the saved one
  // is given.
  placement->rcNormalPosition = (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) ? w->normalRect : w->rect;
  return TRUE;
}

BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement) {
  Window* w = FindOwn(hwnd);
  if (w == nullptr || placement == nullptr) return FALSE;
  const RECT& r = placement->rcNormalPosition;
  if (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) {
    // Only remembered for now; the restore in ApplyShowState moves the window there.
    w->normalRect = r;
  } else {
    SetWindowPos(hwnd, nullptr, r.left, r.top, Width(r), Height(r), SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // Goes by the handle and not by `w`, which the messages of SetWindowPos may have made invalid.
  ShowWindow(hwnd, static_cast<int>(placement->showCmd));
  return TRUE;
}

// ---- Show state --------------------------------------------------------------------

BOOL ShowWindow(HWND hwnd, int command) {
  std::shared_ptr<Window> w = Ref(hwnd);
  if (!w || IsDesktop(hwnd) || w->queue != CurrentQueue()) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // The result is this earlier visibility, not success: showing a hidden window returns FALSE.
  bool wasVisible = (w->style & WS_VISIBLE) != 0;
  bool child = w->parent != nullptr;
  bool activate = false;
  switch (command) {
    case SW_HIDE:
      if (!wasVisible) return FALSE;
      // The window hears of it while it is still visible, and may destroy itself before the hide.
      SendMessage(hwnd, WM_SHOWWINDOW, FALSE, 0);
      if (IsWindow(hwnd)) {
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      return TRUE;
    case SW_SHOWMINNOACTIVE:
    case SW_MINIMIZE:
    // ApplyShowState changes geometry and state bits only; a hidden window becomes visible in the
    // common part below.
    case SW_FORCEMINIMIZE: ApplyShowState(hwnd, SW_MINIMIZE); break;
    case SW_SHOWMINIMIZED:
      ApplyShowState(hwnd, SW_MINIMIZE);
      activate = true;
      break;
    case SW_SHOWMAXIMIZED:
      ApplyShowState(hwnd, SW_MAXIMIZE);
      activate = true;
      break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
      ApplyShowState(hwnd, SW_RESTORE);
      activate = true;
      break;
    case SW_SHOWNOACTIVATE: ApplyShowState(hwnd, SW_RESTORE); break;
    case SW_SHOW: activate = true; break;
    case SW_SHOWNA:
    default: break;
  }
  if (!IsWindow(hwnd)) return wasVisible ? TRUE : FALSE;
  if (command == SW_MINIMIZE || command == SW_SHOWMINNOACTIVE || command == SW_FORCEMINIMIZE) activate = false;
  // Children and windows left minimized are never activated from here.
  activate = activate && !child && !(w->style & WS_MINIMIZE);
  if (!wasVisible) {
    SendMessage(hwnd, WM_SHOWWINDOW, TRUE, 0);
    if (!IsWindow(hwnd)) return FALSE;
    // Without SWP_NOZORDER the null `insertAfter` acts as HWND_TOP, so a window to be activated is
    // also raised; the others appear at their present place in the order.
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE | (activate ? 0 : SWP_NOZORDER | SWP_NOACTIVATE));
  } else if (activate) {
    SetActiveWindow(hwnd);
  }
  return wasVisible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hwnd) {
  Globals& g = G();
  std::shared_lock lock(g.lock);
  auto it = g.windows.find(hwnd);
  if (it == g.windows.end() || it->second->destroyed) return FALSE;
  // The desktop counts as visible whatever its style says.
  if (it->first == g.desktop) return TRUE;
  const Window* cur = it->second.get();
  while (true) {
    // Each ancestor must be visible as well: a shown child of a hidden parent is not visible.
    if (!(cur->style & WS_VISIBLE)) return FALSE;
    if (cur->parent == nullptr) return cur->messageOnly ? FALSE : TRUE;
    auto p = g.windows.find(cur->parent);
    if (p == g.windows.end()) return FALSE;
    cur = p->second.get();
  }
}

BOOL IsZoomed(HWND hwnd) {
  Window* w = Find(hwnd);
  return w != nullptr && (w->style & WS_MAXIMIZE) ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd) {
  Window* w = Find(hwnd);
  return w != nullptr && (w->style & WS_MINIMIZE) ? TRUE : FALSE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  std::shared_ptr<Window> w = Ref(hwnd);
  if (!w || w->queue != CurrentQueue()) return FALSE;
  // Returned at the end: TRUE means that the window was disabled before the call.
  bool wasDisabled = (w->style & WS_DISABLED) != 0;
  if (enable && wasDisabled) {
    SetStyleBits(*w, 0, WS_DISABLED);
    SendMessage(hwnd, WM_ENABLE, TRUE, 0);
  } else if (!enable && !wasDisabled) {
    // Sent while the window is still enabled, so that it can end a drag or another mode first.
    SendMessage(hwnd, WM_CANCELMODE, 0, 0);
    if (!IsWindow(hwnd)) return FALSE;
    SetStyleBits(*w, WS_DISABLED, 0);
    ThreadQueue& q = *w->queue;
    // A disabled window must keep neither focus nor capture, and the same holds for its children.
    if (q.focus != nullptr && (q.focus == hwnd || IsChild(hwnd, q.focus))) SetFocus(nullptr);
    if (q.capture != nullptr && (q.capture == hwnd || IsChild(hwnd, q.capture))) ReleaseCapture();
    if (IsWindow(hwnd)) SendMessage(hwnd, WM_ENABLE, FALSE, 0);
  }
  return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd) {
  Window* w = Find(hwnd);
  return w != nullptr && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL ShowOwnedPopups(HWND owner, BOOL show) {
  // Collected first: ShowWindow sends messages and takes the lock exclusively, so it cannot run
  // inside the loop over the list.
  std::vector<HWND> owned;
  {
    std::shared_lock lock(G().lock);
    for (HWND t : G().topLevels) {
      auto it = G().windows.find(t);
      if (it != G().windows.end() && it->second->owner == owner && (it->second->style & WS_POPUP)) owned.push_back(t);
    }
  }
  for (HWND h : owned) ShowWindow(h, show ? SW_SHOWNA : SW_HIDE);
  return TRUE;
}

// ---- Regions and hit testing ------------------------------------------------------

int SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw) {
  Window* w = FindOwn(hwnd);
  if (w == nullptr) return 0;
  if (region == nullptr) {
    w->shape.reset();
  } else {
    std::shared_ptr<Region> r = zt::gdi::FindRegion(region);
    if (r == nullptr) return 0;
    // The window keeps its own copy and the handle is deleted, so on success the caller's region
    // is gone. On a return of 0 it still belongs to the caller.
    w->shape = std::make_unique<Region>(*r);
    DeleteObject(region);
  }
  if (redraw && IsWindowVisible(hwnd)) {
    // A smaller shape uncovers parts of the parent within the unchanged rectangle.
    if (w->parent != nullptr) ExposeParent(*w, w->rect);
    InvalidateTree(*w, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  }
  NotifyBackendGeometry(*w);
  return 1;
}

int GetWindowRgn(HWND hwnd, HRGN region) {
  Window* w = Find(hwnd);
  std::shared_ptr<Region> out = zt::gdi::FindRegion(region);
  // A window without a shape gives ERROR too, and `region` stays untouched.
  if (w == nullptr || out == nullptr || !w->shape) return ERROR;
  *out = *w->shape;
  return out->Complexity();
}

HWND WindowFromPoint(POINT point) {
  HWND hwnd = nullptr;
  // Starts as a miss; the code HitTest finds is not passed on to the caller.
  LRESULT code = HTNOWHERE;
  HitTest(point, &hwnd, &code);
  return hwnd;
}

HWND ChildWindowFromPointEx(HWND parent, POINT point, UINT flags) {
  Window* p = Find(parent);
  if (p == nullptr) return nullptr;
  // `point` is in the parent's client coordinates, like the rectangles of its children.
  RECT c{0, 0, Width(p->client), Height(p->client)};
  if (point.x < c.left || point.x >= c.right || point.y < c.top || point.y >= c.bottom) return nullptr;
  // The list starts with the uppermost child, so the first match is the one on top. Grandchildren
  // are not searched.
  for (HWND h : p->children) {
    Window* w = Find(h);
    if (w == nullptr) continue;
    if ((flags & CWP_SKIPINVISIBLE) && !(w->style & WS_VISIBLE)) continue;
    if ((flags & CWP_SKIPDISABLED) && (w->style & WS_DISABLED)) continue;
    if ((flags & CWP_SKIPTRANSPARENT) && (w->exStyle & WS_EX_TRANSPARENT)) continue;
    const RECT& r = w->rect;
    if (point.x < r.left || point.x >= r.right || point.y < r.top || point.y >= r.bottom) continue;
    if (w->shape && !w->shape->Contains(point.x - r.left, point.y - r.top)) continue;
    return h;
  }
  // Inside the parent but on no child that passed the filters.
  return parent;
}

HWND ChildWindowFromPoint(HWND parent, POINT point) { return ChildWindowFromPointEx(parent, point, CWP_ALL); }

BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF key, BYTE alpha, DWORD flags) {
  Window* w = FindOwn(hwnd);
  if (w == nullptr || !(w->exStyle & WS_EX_LAYERED)) return FALSE;
  w->layerKey = key;
  // The alpha takes the top byte and the flags the rest: alpha 128 with flags 2 is stored as
  // 0x80000002.
  w->layerFlags = flags | (static_cast<DWORD>(alpha) << 24);
  return TRUE;
}

BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* key, BYTE* alpha, DWORD* flags) {
  Window* w = Find(hwnd);
  // Without any flag stored there are no attributes to report.
  if (w == nullptr || !(w->exStyle & WS_EX_LAYERED) || (w->layerFlags & 0x00FFFFFF) == 0) return FALSE;
  if (key != nullptr) *key = w->layerKey;
  if (alpha != nullptr) *alpha = static_cast<BYTE>(w->layerFlags >> 24);
  if (flags != nullptr) *flags = w->layerFlags & 0x00FFFFFF;
  return TRUE;
}

// ---- Geometry for the drawing layer --------------------------------------------

namespace zt::win {

POINT ClientOrigin(HWND hwnd) {
  Window* w = Find(hwnd);
  // An offset within the window, not a place on the screen; an unknown window gives (0, 0).
  return w == nullptr ? POINT{0, 0} : POINT{w->client.left, w->client.top};
}

HWND TopLevelOf(HWND hwnd) { return RootOf(hwnd); }

gdi::Region VisibleRegion(HWND hwnd, bool clientOnly) {
  Window* w = Find(hwnd);
  // A hidden ancestor leaves nothing to draw on, so the region is empty.
  if (w == nullptr || !IsVisibleChain(*w)) return Region();
  // The region stays in this window's own coordinates throughout, with (0, 0) at its outer corner,
  // even for the client area alone.
  Region r(clientOnly ? w->client : RECT{0, 0, Width(w->rect), Height(w->rect)});
  if (w->shape) r.Intersect(*w->shape);
  if (w->style & WS_CLIPCHILDREN) {
    for (HWND c : w->children) {
      Window* cw = Find(c);
      if (cw == nullptr || !(cw->style & WS_VISIBLE)) continue;
      Region cr(RECT{0, 0, Width(cw->rect), Height(cw->rect)});
      if (cw->shape) cr.Intersect(*cw->shape);
      // A child's rectangle counts from the client corner, so the client offset is added to reach
      // window coordinates.
      cr.Offset(w->client.left + cw->rect.left, w->client.top + cw->rect.top);
      r.Subtract(cr);
    }
  }
  // Walk up: clip to each parent's client area and by the siblings above.
  int dx = 0;  // this window's origin in the current ancestor's window coordinates
  int dy = 0;
  const Window* cur = w;
  while (cur->parent != nullptr) {
    Window* p = Find(cur->parent);
    if (p == nullptr) break;
    if (cur->style & WS_CLIPSIBLINGS) {
      for (HWND s : p->children) {
        // Siblings in front of `cur` in the list lie above it; from `cur` on, nothing covers it.
        if (s == cur->handle) break;
        Window* sw = Find(s);
        if (sw == nullptr || !(sw->style & WS_VISIBLE)) continue;
        Region sr(RECT{0, 0, Width(sw->rect), Height(sw->rect)});
        if (sw->shape) sr.Intersect(*sw->shape);
        // Both rectangles are in the parent's client coordinates, so their difference less `dx`
        // leads back to this window. At the first level, with `cur` at (50, 0) and a sibling at
        // (40, 10), the shift is (-10, 10).
        sr.Offset(sw->rect.left - cur->rect.left - dx, sw->rect.top - cur->rect.top - dy);
        r.Subtract(sr);
      }
    }
    // Added after the siblings, which still count from `cur`, and before the clip, which counts
    // from the parent.
    dx += cur->rect.left + p->client.left;
    dy += cur->rect.top + p->client.top;
    Region pc(p->client);
    // A shape on an ancestor cuts its descendants too.
    if (p->shape) pc.Intersect(*p->shape);
    pc.Offset(-dx, -dy);
    r.Intersect(pc);
    cur = p;
  }
  return r;
}

}  // namespace zt::win

// ---- Rectangles ---------------------------------------------------------------------

BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom) {
  if (rect == nullptr) return FALSE;
  *rect = RECT{left, top, right, bottom};
  return TRUE;
}

BOOL SetRectEmpty(LPRECT rect) { return SetRect(rect, 0, 0, 0, 0); }

BOOL CopyRect(LPRECT dest, const RECT* src) {
  if (dest == nullptr || src == nullptr) return FALSE;
  *dest = *src;
  return TRUE;
}

BOOL InflateRect(LPRECT rect, int dx, int dy) {
  if (rect == nullptr) return FALSE;
  // Negative values shrink the rectangle, and a large one can turn it inside out, which
  // IsRectEmpty reports as empty.
  rect->left -= dx;
  rect->right += dx;
  rect->top -= dy;
  rect->bottom += dy;
  return TRUE;
}

BOOL OffsetRect(LPRECT rect, int dx, int dy) {
  if (rect == nullptr) return FALSE;
  rect->left += dx;
  rect->right += dx;
  rect->top += dy;
  rect->bottom += dy;
  return TRUE;
}

BOOL IsRectEmpty(const RECT* rect) {
  // Null counts as empty, so callers need no test of their own.
  return rect == nullptr || rect->right <= rect->left || rect->bottom <= rect->top ? TRUE : FALSE;
}

BOOL PtInRect(const RECT* rect, POINT p) {
  // Right and bottom are outside, so neighbouring rectangles never share a point.
  return rect != nullptr && p.x >= rect->left && p.x < rect->right && p.y >= rect->top && p.y < rect->bottom ? TRUE
                                                                                                             : FALSE;
}

BOOL IntersectRect(LPRECT dest, const RECT* a, const RECT* b) {
  if (dest == nullptr || a == nullptr || b == nullptr) return FALSE;
  // Built in a local, so `dest` may be `a` or `b`.
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  // Rectangles that only touch do not intersect: {0, 0, 10, 10} and {10, 0, 20, 10} give zeros and
  // FALSE.
  if (IsRectEmpty(&r)) {
    *dest = RECT{0, 0, 0, 0};
    return FALSE;
  }
  *dest = r;
  return TRUE;
}

BOOL UnionRect(LPRECT dest, const RECT* a, const RECT* b) {
  if (dest == nullptr || a == nullptr || b == nullptr) return FALSE;
  // An empty rectangle is left out; otherwise {0, 0, 0, 0} would stretch the union to the origin.
  bool ea = IsRectEmpty(a);
  bool eb = IsRectEmpty(b);
  if (ea && eb) {
    *dest = RECT{0, 0, 0, 0};
    return FALSE;
  }
  if (ea) *dest = *b;
  else if (eb) *dest = *a;
  else
    *dest = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                 std::max(a->bottom, b->bottom)};
  return TRUE;
}

BOOL SubtractRect(LPRECT dest, const RECT* a, const RECT* b) {
  if (dest == nullptr || a == nullptr || b == nullptr) return FALSE;
  RECT r = *a;
  RECT i{};
  if (IntersectRect(&i, a, b)) {
    // Cuts only where the rest is still one rectangle: `b` must span the full height or width of
    // `a` and reach one of its sides. {0, 0, 100, 50} less {60, 0, 200, 50} is {0, 0, 60, 50}; a
    // strip through the middle changes nothing.
    if (i.top == r.top && i.bottom == r.bottom) {
      if (i.left == r.left) r.left = i.right;
      else if (i.right == r.right) r.right = i.left;
    } else if (i.left == r.left && i.right == r.right) {
      if (i.top == r.top) r.top = i.bottom;
      else if (i.bottom == r.bottom) r.bottom = i.top;
    }
  }
  *dest = r;
  // FALSE when `b` covered all of `a`, or when `a` was empty from the start.
  return IsRectEmpty(&r) ? FALSE : TRUE;
}

BOOL EqualRect(const RECT* a, const RECT* b) {
  // Two null pointers do not count as equal.
  return a != nullptr && b != nullptr && a->left == b->left && a->top == b->top && a->right == b->right &&
                 a->bottom == b->bottom
             ? TRUE
             : FALSE;
}
