/*
 * Scrolling state lives in the window's own scroll information, not in members. A size change runs
 * FitBar for each direction, which sets the position back to 0; line and page codes go through
 * Scroll, thumb codes through WindowProc. These paths end in Resize with the new offsets, and
 * OnPaint later passes the same offsets to DrawMain. OnCreate wraps the panel in a frame, and the
 * placement methods look that frame up again through Frame() on each call.
 */
#include "ZTControls/scroll/ScrollPanel.h"

#include <algorithm>

#include "ZTControls/drawing/MemDC.h"
#include "ZTControls/scroll/SkinScrollWnd.h"
#include "ztbase/config/ZtCfg.h"

IMPLEMENT_DYNAMIC(CScrollPanel, CWnd)

BEGIN_MESSAGE_MAP(CScrollPanel, CWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_HSCROLL()
  ON_WM_VSCROLL()
  ON_WM_MOUSEWHEEL()
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CScrollPanel::CScrollPanel() = default;

// Destroying the panel unwraps it and deletes its frame (the frame's hook).
CScrollPanel::~CScrollPanel() { DestroyWindow(); }

// ---- The frame ---------------------------------------------------------------------------------

CSkinScrollWnd* CScrollPanel::Frame() const {
  CSkinScrollWnd* frame = CSkinScrollWnd::FromWrapped(GetSafeHwnd());
  if (frame == nullptr || frame->GetSafeHwnd() == nullptr) return nullptr;
  // A frame counts only while its clip window is the panel's direct parent. Otherwise the result
  // is null and the methods that forward to the frame do nothing.
  return ::GetParent(m_hWnd) == frame->LimitWnd().GetSafeHwnd() ? frame : nullptr;
}

CWnd* CScrollPanel::GetFaceParent() {
  CSkinScrollWnd* frame = Frame();
  return frame != nullptr ? frame->GetParent() : nullptr;
}

void CScrollPanel::GetWindowRect(RECT* rect) {
  if (CSkinScrollWnd* frame = Frame(); frame != nullptr && rect != nullptr) frame->GetWindowRect(rect);
}

void CScrollPanel::MoveWindow(const RECT* rect, BOOL repaint) {
  if (CSkinScrollWnd* frame = Frame(); frame != nullptr && rect != nullptr) frame->MoveWindow(rect, repaint);
}

void CScrollPanel::ShowWindow(int show) {
  if (CSkinScrollWnd* frame = Frame()) frame->ShowWindow(show);
}

// ---- Content and scroll information ---------------------------------------------------------------

void CScrollPanel::DrawMain(CDC*, int, int) {}

void CScrollPanel::Resize(UINT, int, int, int, int) { Invalidate(); }

void CScrollPanel::SetFixedSize(int width, int height) {
  m_nFixWidth = width;
  m_nFixHeight = height;
}

// At scroll position 40 this gives -40, so a drawing method adds the offset to a content
// coordinate to get the window coordinate.
int CScrollPanel::GetPosOffsetX() {
  SCROLLINFO info{};
  return -GetScrollPos32(SB_HORZ, info, FALSE);
}

int CScrollPanel::GetPosOffsetY() {
  SCROLLINFO info{};
  return -GetScrollPos32(SB_VERT, info, FALSE);
}

int CScrollPanel::GetScrollPos32(int bar, SCROLLINFO& info, BOOL track) {
  info.cbSize = sizeof(SCROLLINFO);
  info.fMask = SIF_ALL;
  if (!CWnd::GetScrollInfo(bar, &info, SIF_ALL)) return 0;
  return track ? info.nTrackPos : info.nPos;
}

// Unlike the reading method, this leaves fMask to the caller: the fields it names are the ones
// that change.
int CScrollPanel::SetScrollPos32(int bar, SCROLLINFO& info, BOOL redraw) {
  info.cbSize = sizeof(SCROLLINFO);
  return ::SetScrollInfo(m_hWnd, bar, &info, redraw);
}

// ---- Messages ----------------------------------------------------------------------------------------------

int CScrollPanel::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  ModifyStyle(0, WS_CLIPCHILDREN);
  // The pointer is not kept, since Frame() finds it again through the window. On a null result the
  // panel is still created, just without a frame.
  if (CSkinScrollWnd* frame = SkinWndScroll(this)) {
    frame->SetCornerColor(RGB(255, 255, 255));
    frame->HorzBar().SetBackColor(RGB(255, 255, 255));
    frame->VertBar().SetBackColor(RGB(255, 255, 255));
    frame->LimitWnd().SetBackColor(RGB(255, 255, 255));
    // The panel is not shown yet while it is created: its frame is what
    // the creator asked to be visible.
    if (cs->style & WS_VISIBLE) frame->ShowWindow(SW_SHOW);
  }
  m_font = ZtCfg().GetFontStyle(0);
  return 0;
}

void CScrollPanel::FitBar(int bar, int client, int content) {
  // The zeros matter: SIF_POS with nPos 0 is what scrolls back to the start on each size change,
  // in both branches.
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_POS, 0, 0, 0, 0, 0};
  if (client < content) {
    ::ShowScrollBar(m_hWnd, bar, TRUE);
    si.fMask |= SIF_PAGE;
    // The range 0..content holds content + 1 units, so the highest position is content - client +
    // 1. Content 500 in a client of 200 gives 301, the limit Scroll also uses.
    si.nMax = content;
    si.nPage = static_cast<UINT>(client);
    ::SetScrollInfo(m_hWnd, bar, &si, FALSE);
  } else {
    ::SetScrollInfo(m_hWnd, bar, &si, TRUE);
    ::ShowScrollBar(m_hWnd, bar, FALSE);
  }
}

void CScrollPanel::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  // The vertical bar must be settled first, because the width given to the horizontal one is
  // measured after it.
  FitBar(SB_VERT, cy, m_nFixHeight);
  // Showing the vertical bar narrows the client area.
  CRect rc;
  GetClientRect(&rc);
  FitBar(SB_HORZ, rc.Width(), m_nFixWidth);
  Resize(type, cx, cy, GetPosOffsetX(), GetPosOffsetY());
}

void CScrollPanel::ResizeNow(UINT type) {
  CRect rc;
  GetClientRect(&rc);
  Resize(type, rc.Width(), rc.Height(), GetPosOffsetX(), GetPosOffsetY());
}

void CScrollPanel::Scroll(int bar, UINT code) {
  SCROLLINFO si{};
  const int p = GetScrollPos32(bar, si, FALSE);
  // With content 500 and client 200 this is 300. The steps down are capped at top + 1 = 301, the
  // last position the platform accepts for this range and page.
  const int top = si.nMax - static_cast<int>(si.nPage);  // M - P
  CRect rc;
  GetClientRect(&rc);
  const int client = bar == SB_VERT ? rc.Height() : rc.Width();
  if (client >= (bar == SB_VERT ? m_nFixHeight : m_nFixWidth)) return;
  int next = p;
  switch (code) {
    case SB_LINEUP:
      if (p >= 1) next = std::max(p - m_nLineStep, 0);
      break;
    case SB_PAGEUP:
      if (p >= 1) next = std::max(p - static_cast<int>(si.nPage), 0);
      break;
    case SB_LINEDOWN:
      // A vertical line step still moves from 300 to 301, while a horizontal one stops once it has
      // reached 300. From 290 a vertical step gives min(310, 301) = 301.
      if (bar == SB_VERT ? p <= top : p < top) next = std::min(p + m_nLineStep, top + 1);
      break;
    case SB_PAGEDOWN:
      if (p < top) next = std::min(p + static_cast<int>(si.nPage), top + 1);
      break;
    default: return;
  }
  ::SetScrollPos(m_hWnd, bar, next, TRUE);
  // Invalidated here as well, so that a Resize override that does not repaint still shows the
  // moved content.
  if (next != p) Invalidate();
  ResizeNow(0);
}

void CScrollPanel::OnVScroll(UINT code, UINT, CScrollBar*) { Scroll(SB_VERT, code); }

void CScrollPanel::OnHScroll(UINT code, UINT, CScrollBar*) { Scroll(SB_HORZ, code); }

LRESULT CScrollPanel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Thumb codes are handled before the message map, because Scroll ignores them. This path does
  // not invalidate by itself: the repaint during a drag comes from Resize, so an override has to
  // invalidate the panel.
  if ((message == WM_VSCROLL || message == WM_HSCROLL) &&
      (LOWORD(wParam) == SB_THUMBTRACK || LOWORD(wParam) == SB_THUMBPOSITION)) {
    const int bar = message == WM_VSCROLL ? SB_VERT : SB_HORZ;
    const int pos = HIWORD(wParam);  // the message holds 16 bits of it
    if (pos != ::GetScrollPos(m_hWnd, bar)) {
      ::SetScrollPos(m_hWnd, bar, pos, TRUE);
      ResizeNow(0);
    }
    return 0;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

BOOL CScrollPanel::OnMouseWheel(UINT flags, short delta, CPoint point) {
  // The size of delta is not used: 120 and 240 both give one line step of 20 pixels. The step is
  // posted, so it runs after this handler returns.
  if (delta > 0) PostMessage(WM_VSCROLL, SB_LINEUP, 0);
  if (delta < 0) PostMessage(WM_VSCROLL, SB_LINEDOWN, 0);
  return CWnd::OnMouseWheel(flags, delta, point);
}

void CScrollPanel::OnLButtonDown(UINT flags, CPoint point) {
  // Wheel messages go to the window with the focus, so a click makes the wheel work here.
  SetFocus();
  CWnd::OnLButtonDown(flags, point);
}

BOOL CScrollPanel::OnEraseBkgnd(CDC*) { return FALSE; }

void CScrollPanel::OnPaint() {
  CPaintDC paint(this);
  CRect rc;
  GetClientRect(&rc);
  paint.FillSolidRect(rc, m_clrBk);
  // Declared after the paint DC it is built on, so it is destroyed first, while that DC still
  // exists.
  XXXMS_MEMDC dc(&paint, rc);
  dc.FillSolidRect(rc, m_clrBk);
  DrawMain(&dc, GetPosOffsetX(), GetPosOffsetY());
}
