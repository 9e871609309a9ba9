/*
 * A frame takes the wrapped window's place in its parent and holds a clip window, with the wrapped
 * window inside, and two skinned bars. The platform's bars stay on the wrapped window, but the
 * clip hides the strip they occupy. HookWndProc lets the original procedure handle a message, then
 * AfterWrapped places or refreshes the skinned bars. In the other direction, OnBarScroll passes
 * the user's scrolling to the wrapped window. While m_bOp is set, the hook does not react to
 * changes the frame itself causes.
 */
#include "ZTControls/scroll/SkinScrollWnd.h"

#include <memory>

#include "ZTControls/ControlMessages.h"
#include "platform/win/Metrics.h"

namespace {

// The class-specific style bit the frame carries.
constexpr DWORD kFrameClassBit = 0x100;

// The tracking position is left out, because it matters only during a drag and would report
// differences that need no redraw.
bool SameInfo(const SCROLLINFO& a, const SCROLLINFO& b) {
  return a.nMin == b.nMin && a.nMax == b.nMax && a.nPage == b.nPage && a.nPos == b.nPos;
}

}  // namespace

// ---- The clip window ---------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(SSCLimitWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

int SSCLimitWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  ModifyStyle(WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0);
  return 0;
}

// Nothing is drawn, but the paint DC must exist: it validates the area, and without that the
// system would keep sending WM_PAINT.
void SSCLimitWnd::OnPaint() { CPaintDC dc(this); }

BOOL SSCLimitWnd::OnEraseBkgnd(CDC*) { return TRUE; }

// ---- The frame ----------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CSkinScrollWnd, CWnd)

BEGIN_MESSAGE_MAP(CSkinScrollWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_TIMER()
END_MESSAGE_MAP()

CSkinScrollWnd::CSkinScrollWnd() = default;

CSkinScrollWnd::~CSkinScrollWnd() {
  // Destroying the frame also destroys its child windows, so the wrapped window is handed back to
  // its parent first.
  if (m_hWrapped != nullptr) UnskinWindow();
  DestroyWindow();
}

CSkinScrollWnd* CSkinScrollWnd::FromWrapped(HWND wrapped) {
  if (wrapped == nullptr || !::IsWindow(wrapped)) return nullptr;
  // The user data is a frame pointer only while the hook is installed, so the procedure is
  // compared before the value is read as one.
  if (reinterpret_cast<WNDPROC>(::GetWindowLongPtr(wrapped, GWLP_WNDPROC)) != &HookWndProc) return nullptr;
  return reinterpret_cast<CSkinScrollWnd*>(::GetWindowLongPtr(wrapped, GWLP_USERDATA));
}

BOOL CSkinScrollWnd::SkinWindow(CWnd* window) {
  HWND hwnd = window != nullptr ? window->GetSafeHwnd() : nullptr;
  // Refuses a missing window, one that is wrapped already, and a frame that is already in use.
  if (hwnd == nullptr || FromWrapped(hwnd) != nullptr || m_hWnd != nullptr) return FALSE;
  CWnd* parent = window->GetParent();
  if (parent == nullptr) return FALSE;
  CRect rc;
  ::GetWindowRect(hwnd, &rc);
  parent->ScreenToClient(&rc);
  const UINT id = static_cast<UINT>(window->GetDlgCtrlID());
  const DWORD style = window->GetStyle();
  const DWORD exStyle = window->GetExStyle();
  CRect inner(0, 0, rc.Width(), rc.Height());

  DWORD frameEx = (exStyle & WS_EX_TOOLWINDOW) ? (WS_EX_TOOLWINDOW | WS_EX_TOPMOST) : 0;
  // Visibility is copied, so a window wrapped while hidden gets a hidden frame, which the caller
  // has to show.
  DWORD frameStyle = WS_CHILD | WS_CLIPCHILDREN | kFrameClassBit | (style & WS_VISIBLE);
  // The frame draws the window's border and client edge from now on.
  if (style & WS_BORDER) {
    frameStyle |= WS_BORDER;
    // Remembered so that UnskinWindow can give the style back.
    m_dwTakenStyle = WS_BORDER;
    window->ModifyStyle(WS_BORDER, 0);
    // The frame keeps the old outer size and its border uses some of it: with 1-pixel borders a
    // window 200 wide leaves 198 inside.
    inner.right -= 2 * ::GetSystemMetrics(SM_CXBORDER);
    inner.bottom -= 2 * ::GetSystemMetrics(SM_CYBORDER);
  }
  if (exStyle & WS_EX_CLIENTEDGE) {
    frameEx |= WS_EX_CLIENTEDGE;
    m_dwTakenExStyle = WS_EX_CLIENTEDGE;
    window->ModifyStyleEx(WS_EX_CLIENTEDGE, 0);
    inner.right -= 2 * ::GetSystemMetrics(SM_CXEDGE);
    inner.bottom -= 2 * ::GetSystemMetrics(SM_CYEDGE);
  }
  // The frame takes over the window's control id and rectangle, so a lookup by id in the parent
  // now finds the frame.
  if (!CreateEx(frameEx, nullptr, L"SkinScrollBarFrame", frameStyle, rc, parent, id)) return FALSE;
  m_wndLimit.Create(nullptr, L"LIMIT", WS_CHILD | WS_VISIBLE, inner, this, kLimitId);
  // The bars start hidden and without size; PlaceBars positions and shows them when the wrapped
  // window has the matching scroll style.
  m_sbHorz.Create(WS_CHILD | SBS_HORZ, CRect(0, 0, 0, 0), this, kHorzBarId);
  m_sbVert.Create(WS_CHILD | SBS_VERT, CRect(0, 0, 0, 0), this, kVertBarId);
  m_nScrollHei = m_sbHorz.GetScrollWidth();
  m_nScrollWid = m_sbVert.GetScrollWidth();

  m_hWrapped = hwnd;
  window->SetParent(&m_wndLimit);
  ::SetWindowLongPtr(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  // The user data is set before the hook goes in, because the hook finds its frame through it.
  m_funOldProc =
      reinterpret_cast<WNDPROC>(::SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HookWndProc)));
  ::MoveWindow(hwnd, inner.left, inner.top, inner.Width(), inner.Height(), TRUE);
  // The window's size may not have changed: lay the bars out once now.
  ::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  // The window can change its scroll information without any message the hook reacts to, so the
  // bars are also compared twice a second.
  SetTimer(kSyncTimer, 500);
  return TRUE;
}

void CSkinScrollWnd::UnskinWindow() {
  HWND hwnd = m_hWrapped;
  if (hwnd == nullptr) return;
  // Cleared first, so a further call, such as the one from the destructor, finds nothing to do.
  m_hWrapped = nullptr;
  CWnd* parent = GetParent();
  CRect rc;
  // The frame's present rectangle, not the one from wrapping time, is where the window is put
  // back.
  GetWindowRect(&rc);
  if (parent != nullptr) parent->ScreenToClient(&rc);
  if (::IsWindow(hwnd)) {
    ::SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_funOldProc));
    ::SetWindowLongPtr(hwnd, GWLP_USERDATA, 0);
    CWnd::ModifyStyle(hwnd, 0, m_dwTakenStyle, 0);
    CWnd::ModifyStyleEx(hwnd, 0, m_dwTakenExStyle, 0);
    ::SetParent(hwnd, parent != nullptr ? parent->m_hWnd : nullptr);
    ::MoveWindow(hwnd, rc.left, rc.top, rc.Width(), rc.Height(), TRUE);
  }
  // Comes after the window has left the clip; otherwise it would be destroyed along with the
  // frame.
  DestroyWindow();
}

// ---- The wrapped window's hook ------------------------------------------------------------------------

LRESULT CALLBACK CSkinScrollWnd::HookWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CSkinScrollWnd* frame = FromWrapped(hwnd);
  if (frame == nullptr) return ::DefWindowProc(hwnd, message, wParam, lParam);
  // Copied to a local, since the frame may be deleted before the last use of this pointer.
  const WNDPROC old = frame->m_funOldProc;
  if (message == WM_DESTROY) {
    // Unwrapping deletes the frame, so the original procedure then sees WM_DESTROY on a window
    // that is no longer hooked.
    UnskinWndScroll(CWnd::FromHandle(hwnd));
    return ::CallWindowProc(old, hwnd, message, wParam, lParam);
  }
  // The original procedure goes first, because AfterWrapped adjusts its results, such as the
  // client rectangle computed for WM_NCCALCSIZE.
  const LRESULT result = ::CallWindowProc(old, hwnd, message, wParam, lParam);
  // The window may have been unwrapped while it handled the message.
  frame = FromWrapped(hwnd);
  if (frame != nullptr && !frame->m_bOp) frame->AfterWrapped(message, wParam, lParam);
  return result;
}

void CSkinScrollWnd::AfterWrapped(UINT message, WPARAM wParam, LPARAM lParam) {
  const DWORD style = static_cast<DWORD>(::GetWindowLongPtr(m_hWrapped, GWL_STYLE));
  const DWORD exStyle = static_cast<DWORD>(::GetWindowLongPtr(m_hWrapped, GWL_EXSTYLE));
  switch (message) {
    case WM_ERASEBKGND:
      if (style & WS_VSCROLL) Sync(SB_VERT, TRUE);
      if (style & WS_HSCROLL) Sync(SB_HORZ, TRUE);
      break;
    case WM_NCCALCSIZE:
      // lParam points to NCCALCSIZE_PARAMS only when wParam is nonzero; otherwise it is a plain
      // rectangle.
      if (wParam != 0 && lParam != 0) PlaceBars(reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam));
      break;
    case WM_WINDOWPOSCHANGED: {
      // With a left bar the window sits one bar to the left in the clip, so
      // that the clip shows its client area and not its own bar's place.
      const int x = ((style & WS_VSCROLL) && (exStyle & WS_EX_LEFTSCROLLBAR)) ? -m_nScrollWid : 0;
      CRect rc;
      ::GetWindowRect(m_hWrapped, &rc);
      m_wndLimit.ScreenToClient(&rc);
      // Moving the window sends this message again, so it is moved only when it is out of place;
      // the second pass then finds nothing to do.
      if (rc.left != x) {
        ::SetWindowPos(m_hWrapped, nullptr, x, rc.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      break;
    }
    default: break;
  }
}

void CSkinScrollWnd::PlaceBars(NCCALCSIZE_PARAMS* params) {
  RECT& rc = params->rgrc[0];  // the window's client area in the clip window
  const DWORD style = static_cast<DWORD>(::GetWindowLongPtr(m_hWrapped, GWL_STYLE));
  const DWORD exStyle = static_cast<DWORD>(::GetWindowLongPtr(m_hWrapped, GWL_EXSTYLE));
  const BOOL vertical = (style & WS_VSCROLL) != 0;
  const BOOL horizontal = (style & WS_HSCROLL) != 0;
  const BOOL left = (exStyle & WS_EX_LEFTSCROLLBAR) != 0;
  const int system = ::GetSystemMetrics(SM_CXVSCROLL);
  if (vertical) {
    if (left) {
      rc.left -= system - m_nScrollWid;
    } else {
      // Swaps the room kept for the platform's bar for that of the skinned one. In a window 300
      // wide with a platform bar of 17 and a skinned one of 12, the client's right edge goes from
      // 283 to 288 and the bar fills 288 to 300.
      rc.right += system - m_nScrollWid;
    }
  }
  if (horizontal) rc.bottom += system - m_nScrollHei;

  CRect client(rc);
  // The bars are children of the frame, not of the clip, so the rectangle is converted before they
  // are placed.
  m_wndLimit.MapWindowPoints(this, &client);
  if (vertical) {
    const int x = left ? client.left - m_nScrollWid : client.right;
    m_sbVert.MoveWindow(x, client.top, m_nScrollWid, client.Height());
  }
  if (horizontal) m_sbHorz.MoveWindow(client.left, client.bottom, client.Width(), m_nScrollHei);
  m_sbVert.ShowWindow(vertical ? SW_SHOW : SW_HIDE);
  m_sbHorz.ShowWindow(horizontal ? SW_SHOW : SW_HIDE);
  m_nAngleType = vertical && horizontal ? (left ? kCornerLeft : kCornerRight) : kNoCorner;
  // Sent, not posted: OnMoved resizes the clip before the size calculation returns.
  SendMessage(WM_SKINSCROLL_MOVED, vertical, left);
}

BOOL CSkinScrollWnd::Sync(int bar, BOOL redraw) {
  if (m_hWrapped == nullptr) return FALSE;
  SCROLLINFO now{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
  if (!::GetScrollInfo(m_hWrapped, bar, &now)) return FALSE;
  CSkinScrollBar& skin = bar == SB_VERT ? m_sbVert : m_sbHorz;
  SCROLLINFO shown{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
  skin.GetScrollInfo(&shown, SIF_ALL);
  // Without this test the timer would repaint both bars at each tick.
  if (SameInfo(now, shown)) return FALSE;
  skin.SetScrollInfo(&now, redraw);
  // The bar is enabled while there is something to scroll: a range of 0..99 with a page of 100
  // fits completely and disables it.
  skin.EnableWindow(now.nMax >= static_cast<int>(now.nPage));
  return TRUE;
}

// ---- Frame messages ----------------------------------------------------------------------------------

LRESULT CSkinScrollWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SKINSCROLL_MOVED: OnMoved(static_cast<BOOL>(wParam), static_cast<BOOL>(lParam)); return 0;
    case WM_SKINSCROLL_TRACK:
      // The drag's start and end are passed on to the wrapped window, which cannot hear them from
      // the bar directly.
      if (m_hWrapped != nullptr) ::PostMessage(m_hWrapped, WM_SKINSCROLL_TRACK, wParam, lParam);
      return 0;
    case WM_VSCROLL:
    case WM_HSCROLL: {
      const HWND bar = reinterpret_cast<HWND>(lParam);
      // Only the frame's own two bars are handled here; scroll messages from other senders go to
      // the base class.
      if (bar != nullptr && (bar == m_sbVert.m_hWnd || bar == m_sbHorz.m_hWnd)) {
        OnBarScroll(message, wParam);
        return 0;
      }
      break;
    }
    default: break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

int CSkinScrollWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  ModifyStyle(WS_CLIPCHILDREN, 0);
  return 0;
}

void CSkinScrollWnd::OnMoved(BOOL vertical, BOOL left) {
  m_bOp = TRUE;
  CRect rc;
  GetClientRect(&rc);
  if (m_sbHorz.IsWindowVisible()) rc.bottom -= m_nScrollHei;
  if (vertical) {
    if (left) {
      rc.left += m_nScrollWid;
    } else {
      rc.right -= m_nScrollWid;
    }
  }
  // The clip is cut down to the area beside the skinned bars: a client of 300 by 200 with two bars
  // of 12 leaves 288 by 188.
  m_wndLimit.MoveWindow(&rc, FALSE);
  m_bOp = FALSE;
}

void CSkinScrollWnd::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  // The first WM_SIZE can arrive while the frame is being created, before the clip window exists.
  if (m_wndLimit.GetSafeHwnd() == nullptr) return;
  // The clip gets the full area first. Resizing the wrapped window then makes the hook place the
  // bars, and that cuts the clip down again.
  m_wndLimit.MoveWindow(0, 0, cx, cy);
  if (m_hWrapped != nullptr) ::MoveWindow(m_hWrapped, 0, 0, cx, cy, TRUE);
}

void CSkinScrollWnd::OnBarScroll(UINT message, WPARAM wParam) {
  if (m_hWrapped == nullptr) return;
  // Keeps the hook from updating the bars while the wrapped window scrolls. The message goes out
  // with lParam 0, as if it came from the window's own standard bar.
  m_bOp = TRUE;
  ::SendMessage(m_hWrapped, message, wParam, 0);
  m_bOp = FALSE;
  // During a drag the bar keeps its own tracking position; writing the window's information back
  // would overwrite it. After other codes, the position the window settled on is shown.
  if (LOWORD(wParam) == SB_THUMBTRACK || m_hWrapped == nullptr) return;
  const int bar = message == WM_VSCROLL ? SB_VERT : SB_HORZ;
  SCROLLINFO now{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
  if (::GetScrollInfo(m_hWrapped, bar, &now)) (bar == SB_VERT ? m_sbVert : m_sbHorz).SetScrollInfo(&now, TRUE);
}

void CSkinScrollWnd::OnTimer(UINT_PTR id) {
  if (id != kSyncTimer) {
    CWnd::OnTimer(id);
    return;
  }
  for (int bar : {SB_VERT, SB_HORZ}) {
    CSkinScrollBar& skin = bar == SB_VERT ? m_sbVert : m_sbHorz;
    // A dragged bar is skipped, or the update would pull the thumb from under the pointer.
    if (skin.IsWindowVisible() && !skin.IsDragging()) Sync(bar, TRUE);
  }
}

void CSkinScrollWnd::OnPaint() {
  CPaintDC dc(this);
  // Tested after the paint DC is made, so the area is validated even when there is no corner to
  // fill between two bars.
  if (m_nAngleType == kNoCorner) return;
  CRect rc;
  GetClientRect(&rc);
  const int left = m_nAngleType == kCornerLeft ? rc.left : rc.right - m_nScrollWid;
  dc.FillSolidRect(left, rc.bottom - m_nScrollHei, m_nScrollWid, m_nScrollHei, m_clrCorner);
}

BOOL CSkinScrollWnd::OnEraseBkgnd(CDC*) { return TRUE; }

// ---- Exports ----------------------------------------------------------------------------------------------

CSkinScrollWnd* SkinWndScroll(CWnd* window) {
  auto frame = std::make_unique<CSkinScrollWnd>();
  if (!frame->SkinWindow(window)) return nullptr;
  // From here the wrapped window's user data holds the frame, and UnskinWndScroll deletes it, at
  // the latest when the window is destroyed.
  return frame.release();
}

BOOL UnskinWndScroll(CWnd* window) {
  CSkinScrollWnd* frame = CSkinScrollWnd::FromWrapped(window != nullptr ? window->GetSafeHwnd() : nullptr);
  // Unwrapping a window that has no frame counts as success, so the call can be repeated.
  if (frame == nullptr) return TRUE;
  frame->UnskinWindow();
  delete frame;
  return TRUE;
}
