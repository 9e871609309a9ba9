/*
 * Shows a cell's full text in a popup over the cell when the cell is too narrow for it. ShowTip
 * creates the window if needed, measures the text and captures the mouse; HideTip only hides the
 * window, so it can be used again. While the tip has the mouse, moves outside the hover area and
 * button messages hide it or are handed on by PassOn to the window under the pointer. ShowTip
 * needs the parent grid, which OpenWindow sets.
 */
#include "ZTControls/grid/TitleTip.h"

#include "ZTControls/grid/GridCtrl.h"
#include "platform/mfc/WinApp.h"
#include "platform/win/Input.h"
#include "platform/win/Message.h"

IMPLEMENT_DYNAMIC(CTitleTip, CWnd)

BEGIN_MESSAGE_MAP(CTitleTip, CWnd)
  ON_WM_MOUSEMOVE()
  ON_WM_PAINT()
END_MESSAGE_MAP()

namespace {

bool RegisterTipClass() {
  HINSTANCE instance = AfxGetInstanceHandle();
  WNDCLASS cls{};
  // The constructor and OpenWindow both come here, and registering a name a second time would
  // fail, so an existing class counts as success.
  if (::GetClassInfo(instance, kTitleTipClassName, &cls)) return true;
  cls.style = CS_SAVEBITS;
  cls.lpfnWndProc = ::DefWindowProc;
  cls.hInstance = instance;
  cls.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
  cls.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_INFOBK + 1));
  cls.lpszClassName = kTitleTipClassName;
  return AfxRegisterClass(&cls) != FALSE;
}

}  // namespace

CTitleTip::CTitleTip() : m_dwDblClickMsecs(::GetDoubleClickTime()) { RegisterTipClass(); }

CTitleTip::~CTitleTip() { DestroyWindow(); }

BOOL CTitleTip::OpenWindow(CGridCtrl* grid) {
  if (::IsWindow(m_hWnd)) return TRUE;
  m_pParentWnd = grid;
  // A class that cannot be registered makes no window (and no exception).
  if (!RegisterTipClass()) return FALSE;
  m_bCreated = CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kTitleTipClassName, nullptr, WS_BORDER | WS_POPUP,
                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr);
  return m_bCreated;
}

BOOL CTitleTip::DestroyWindow() {
  m_bCreated = FALSE;
  return ::IsWindow(m_hWnd) ? CWnd::DestroyWindow() : FALSE;
}

// The rectangles are in the parent's client coordinates. A tip already visible is left as it is,
// so a new text needs HideTip first.
void CTitleTip::ShowTip(LPCTSTR text, int, LPCRECT hover, const LOGFONTW* font, COLORREF textClr, COLORREF backClr,
                        LPCRECT title) {
  if (m_pParentWnd == nullptr || title == nullptr || text == nullptr) return;
  if (!::IsWindow(m_hWnd) && !OpenWindow(m_pParentWnd)) return;
  if (::IsRectEmpty(title) || IsWindowVisible()) return;

  // Kept on the screen: the tip moves before the pointer is tested against it.
  m_rectHover = hover != nullptr ? CRect(*hover) : CRect(*title);
  // PtInRect leaves out the right and bottom edges; one pixel more makes them count as inside.
  m_rectHover.right++;
  m_rectHover.bottom++;
  m_pParentWnd->ClientToScreen(&m_rectHover);
  // No tips while the program is not the active one.
  if (::GetFocus() == nullptr) return;

  CRect rect(*title);
  m_rectTitle = CRect(-1, -1, rect.Width(), rect.Height() + 1);
  m_pParentWnd->ClientToScreen(&rect);

  m_strShown = CString(L" ") + text + L" ";
  m_crText = textClr;
  m_crBack = backClr;
  // The old font must be released before a new one is created in the same object. Without a font
  // given, the parent's is used.
  m_font.DeleteObject();
  if (font != nullptr) m_font.CreateFontIndirect(font);
  CClientDC dc(this);
  CFont* useFont = m_font.GetSafeHandle() != nullptr ? &m_font : m_pParentWnd->GetFont();
  CFont* old = useFont != nullptr ? dc.SelectObject(useFont) : nullptr;
  const CSize size = dc.GetTextExtent(m_strShown);
  TEXTMETRIC metrics{};
  dc.GetTextMetrics(&metrics);
  if (old != nullptr) dc.SelectObject(old);
  const int width = size.cx + metrics.tmOverhang;
  // Only a text the cell cannot show.
  if (rect.Width() < width) {
    // As wide as the text and as high as the cell: an 80 pixel cell with a 120 pixel text gets a
    // 120 pixel tip. It is not activated, so the focus stays where it was.
    SetWindowPos(&wndTop, rect.left, rect.top, width, rect.Height(), SWP_SHOWWINDOW | SWP_NOACTIVATE);
    Paint(&dc);
    // With the capture, moves outside the tip arrive here too, and OnMouseMove can notice the
    // pointer leaving.
    SetCapture();
  }
}

// Drawn by ShowTip at once and by OnPaint later. CLR_DEFAULT leaves the background unfilled or the
// device's text colour unchanged.
void CTitleTip::Paint(CDC* pDC) {
  CFont* useFont =
      m_font.GetSafeHandle() != nullptr ? &m_font : (m_pParentWnd != nullptr ? m_pParentWnd->GetFont() : nullptr);
  CFont* old = useFont != nullptr ? pDC->SelectObject(useFont) : nullptr;
  CRect client;
  GetClientRect(&client);
  if (m_crBack != CLR_DEFAULT) pDC->FillSolidRect(&client, m_crBack);
  if (m_crText != CLR_DEFAULT) pDC->SetTextColor(m_crText);
  pDC->SetBkMode(TRANSPARENT);
  pDC->TextOut(0, 0, m_strShown);
  if (old != nullptr) pDC->SelectObject(old);
}

void CTitleTip::OnPaint() {
  CPaintDC dc(this);
  Paint(&dc);
}

void CTitleTip::HideTip() {
  if (!::IsWindow(m_hWnd)) return;
  // Released only if this window holds it, so another window's capture is not broken.
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  ShowWindow(SW_HIDE);
}

void CTitleTip::PassOn(UINT clientMessage, UINT nonClientMessage, WPARAM wParam, POINT screen) {
  CWnd* target = CWnd::WindowFromPoint(screen);
  if (target == nullptr) return;
  // If the tip itself is still under the pointer, the message goes to the grid instead of back to
  // the tip.
  if (target == this) target = m_pParentWnd;
  if (target == nullptr) return;
  const LRESULT hit = target->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
  // Client messages carry client coordinates; non-client ones carry screen coordinates and the hit
  // code in wParam. The target's own hit test decides which kind it gets.
  if (hit == HTCLIENT) {
    POINT client = screen;
    target->ScreenToClient(&client);
    target->PostMessage(clientMessage, wParam, MAKELPARAM(client.x, client.y));
  } else {
    target->PostMessage(nonClientMessage, static_cast<WPARAM>(hit), MAKELPARAM(screen.x, screen.y));
  }
}

void CTitleTip::OnMouseMove(UINT nFlags, CPoint point) {
  POINT screen = point;
  ClientToScreen(&screen);
  if (m_rectHover.PtInRect(screen)) return;
  // Hidden before passing on, so that the search by point finds the window beneath.
  HideTip();
  PassOn(WM_MOUSEMOVE, WM_NCMOUSEMOVE, nFlags, screen);
}

BOOL CTitleTip::PreTranslateMessage(MSG* pMsg) {
  switch (pMsg->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      HideTip();
      if (m_pParentWnd != nullptr) m_pParentWnd->PostMessage(pMsg->message, pMsg->wParam, pMsg->lParam);
      return TRUE;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
      bool doubleClick = false;
      if (pMsg->message == WM_LBUTTONDOWN) {
        const DWORD now = ::GetTickCount();
        // Double clicks are timed here because the window class lacks CS_DBLCLKS and gets no
        // double-click message. The unsigned difference survives a wrap of the tick count: from
        // 0xFFFFFFF0 to 0x10 is 32 ms.
        doubleClick = m_dwLastLButtonDown != static_cast<DWORD>(-1) && now - m_dwLastLButtonDown <= m_dwDblClickMsecs;
        m_dwLastLButtonDown = now;
      }
      // The casts keep the sign, since captured positions may lie left of or above the tip: 0xFFF6
      // means -10.
      POINT screen{static_cast<short>(LOWORD(pMsg->lParam)), static_cast<short>(HIWORD(pMsg->lParam))};
      ClientToScreen(&screen);
      HideTip();
      UINT clientMessage = pMsg->message;
      UINT nonClientMessage = pMsg->message == WM_LBUTTONDOWN   ? WM_NCLBUTTONDOWN
                              : pMsg->message == WM_RBUTTONDOWN ? WM_NCRBUTTONDOWN
                                                                : WM_NCMBUTTONDOWN;
      if (doubleClick) {
        clientMessage = WM_LBUTTONDBLCLK;
        nonClientMessage = WM_NCLBUTTONDBLCLK;
      }
      PassOn(clientMessage, nonClientMessage, pMsg->wParam, screen);
      return TRUE;
    }
    // The release of a press that hid the tip still comes here (the press
    // grabbed the pointer for this window): the window that took the press
    // must see it too, or it stays in the middle of a click.
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
      POINT screen{static_cast<short>(LOWORD(pMsg->lParam)), static_cast<short>(HIWORD(pMsg->lParam))};
      ClientToScreen(&screen);
      const UINT nonClientMessage = pMsg->message == WM_LBUTTONUP   ? WM_NCLBUTTONUP
                                    : pMsg->message == WM_RBUTTONUP ? WM_NCRBUTTONUP
                                                                    : WM_NCMBUTTONUP;
      PassOn(pMsg->message, nonClientMessage, pMsg->wParam, screen);
      return TRUE;
    }
    default: break;
  }
  // An inactive program shows no tip.
  if (::GetFocus() == nullptr) {
    HideTip();
    return TRUE;
  }
  return CWnd::PreTranslateMessage(pMsg);
}
