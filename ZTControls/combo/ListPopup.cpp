/*
 * Runs a popup list that stores no items: the derived class supplies their count and text whenever
 * rows are measured, scrolled or painted. Two indices carry the state, the highlighted row and the
 * first row shown, and UpdateScrollBar brings the bar into line with the second after scrolling or
 * resizing. Keys arrive as WM_KEYDOWN, many of them posted by KeyboardHook, and OnKeyDown turns
 * them into a move of the highlight or a call to the derived class. InstallHooks and RemoveHooks
 * work on slots the derived class hands over, so the hook procedures need no object.
 */
#include "ZTControls/combo/ListPopup.h"

#include <algorithm>

#include "ZTControls/ControlsModule.h"
#include "platform/mfc/WinApp.h"
#include "platform/win/Input.h"
#include "platform/win/Window.h"

const wchar_t CListPopup::kClassName[] = L"ComboxExListClass";

BEGIN_MESSAGE_MAP(CListPopup, CWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_SIZE()
  ON_WM_ERASEBKGND()
  ON_WM_VSCROLL()
  ON_WM_MOUSEWHEEL()
  ON_WM_MOUSELEAVE()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
  ON_WM_KEYDOWN()
END_MESSAGE_MAP()

BOOL CListPopup::RegisterWindowClass() { return RegisterPlainClass(kClassName); }

BOOL CListPopup::RegisterPlainClass(const wchar_t* name) {
  HINSTANCE instance = AfxGetInstanceHandle();
  WNDCLASS cls{};
  // A class already known to this module counts as success, so constructors and other callers can
  // repeat the call freely.
  if (::GetClassInfo(instance, name, &cls)) return TRUE;
  cls.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  cls.lpfnWndProc = ::DefWindowProc;
  cls.hInstance = instance;
  cls.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
  cls.lpszClassName = name;
  return AfxRegisterClass(&cls);
}

// Registering here guarantees that the window class exists before CreateList names it.
CListPopup::CListPopup(int rowHeight) : m_nRowHeight(rowHeight) { RegisterWindowClass(); }

CListPopup::~CListPopup() = default;

BOOL CListPopup::CreateList(CWnd* owner) {
  return CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kClassName, L"", WS_POPUP | WS_CLIPCHILDREN, 0, 0, 0, 0,
                  owner != nullptr ? owner->GetSafeHwnd() : nullptr, nullptr);
}

int CListPopup::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  m_pScroll = std::make_unique<CSkinScrollBar>();
  // Starts empty and hidden; UpdateScrollBar gives the bar its place and shows it once there are
  // more rows than a page.
  m_pScroll->Create(WS_CHILD | SBS_VERT, CRect(0, 0, 0, 0), this, kScrollBarId);
  return 0;
}

// A list destroyed while shown takes its hooks along.
void CListPopup::OnDestroy() {
  const HookSlots slots = Hooks();
  // The slots belong to the kind of list, not to this window, so a list destroyed while another
  // one is shown must leave that one's hooks alone.
  if (*slots.shown == m_hWnd) RemoveHooks(slots);
  CWnd::OnDestroy();
}

// ---- Rows and scrolling ----------------------------------------------------------------------

CRect CListPopup::RowsArea() const {
  CRect rc;
  GetClientRect(&rc);
  if (m_pScroll != nullptr && m_pScroll->GetSafeHwnd() != nullptr && m_pScroll->IsWindowVisible()) {
    rc.right -= m_pScroll->GetScrollWidth();
  }
  return rc;
}

// The row is counted from the first one shown: with rows 24 high and m_nFirst 3, a point at y 50
// gives 50 / 24 + 3 = 5. The height test also guards the division.
int CListPopup::RowAt(CPoint point) const {
  const CRect rows = RowsArea();
  if (!rows.PtInRect(point) || m_nRowHeight <= 0) return -1;
  const int row = (point.y - rows.top) / m_nRowHeight + m_nFirst;
  // A place taller than the items has no item below the last one.
  return row < ItemCount() ? row : -1;
}

// Leaves a margin inside each row's slot, so neighbours stay apart and the side borders stay
// visible. With height 24 and m_nFirst 2, row 3 has the slot 24 to 48 and gets top 25 and bottom
// 46.
CRect CListPopup::GetRowRect(int row) const {
  const CRect rows = RowsArea();
  const int top = rows.top + (row - m_nFirst) * m_nRowHeight + 1;
  return CRect(rows.left + 1, top, rows.right - 1, top + m_nRowHeight - 3);
}

void CListPopup::MoveHot(int delta) {
  const int count = ItemCount();
  if (count == 0) return;
  // With no highlight (-1) either arrow lands on row 0, since both -2 and 0 clamp to 0. The empty
  // list has to return earlier because std::clamp needs a lower bound no greater than the upper.
  m_nHot = std::clamp(m_nHot + delta, 0, count - 1);
  EnsureVisible(m_nHot);
  Invalidate();
}

// Scrolls as little as needed: with 12 items and m_nFirst 0, row 6 gives 6 - 5 + 1 = 2, so rows 2
// to 6 show. The final clamp also pulls the view back when the list has become shorter. Repainting
// is left to the caller.
void CListPopup::EnsureVisible(int row) {
  const int last = std::max(ItemCount() - kPageRows, 0);
  if (row < 0) {
    m_nFirst = 0;
  } else if (row < m_nFirst) {
    m_nFirst = row;
  } else if (row >= m_nFirst + kPageRows) {
    m_nFirst = row - kPageRows + 1;
  }
  m_nFirst = std::clamp(m_nFirst, 0, last);
  UpdateScrollBar();
}

void CListPopup::UpdateScrollBar() {
  if (m_pScroll == nullptr || m_pScroll->GetSafeHwnd() == nullptr) return;
  const int count = ItemCount();
  if (count <= kPageRows) {
    m_nFirst = 0;
    if (m_pScroll->IsWindowVisible()) m_pScroll->ShowWindow(SW_HIDE);
    return;
  }
  CRect rc;
  GetClientRect(&rc);
  const int width = m_pScroll->GetScrollWidth();
  m_pScroll->MoveWindow(rc.right - width, rc.top, width, rc.Height());
  // The range ends at the last item and the page is taken off by the Win32 scroll rules: 12 items
  // give a highest position of 11 - 5 + 1 = 7, the same limit OnVScroll and EnsureVisible clamp
  // to.
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, count - 1, static_cast<UINT>(kPageRows), m_nFirst, -1};
  m_pScroll->SetScrollInfo(&si, TRUE);
  if (!m_pScroll->IsWindowVisible()) m_pScroll->ShowWindow(SW_SHOW);
}

void CListPopup::OnVScroll(UINT code, UINT pos, CScrollBar*) {
  const int last = std::max(ItemCount() - kPageRows, 0);
  int first = m_nFirst;
  switch (code) {
    case SB_LINEUP: first -= 1; break;
    case SB_LINEDOWN: first += 1; break;
    case SB_PAGEUP: first -= kPageRows; break;
    case SB_PAGEDOWN: first += kPageRows; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: first = static_cast<int>(pos); break;
    default: return;
  }
  first = std::clamp(first, 0, last);
  // At either end nothing changes, so neither the bar nor the rows are redrawn.
  if (first == m_nFirst) return;
  m_nFirst = first;
  UpdateScrollBar();
  Invalidate();
}

// Scrolls one row per wheel message, however large the delta, by posting the bar's own line
// commands so that OnVScroll does the clamping and repainting.
BOOL CListPopup::OnMouseWheel(UINT, short delta, CPoint) {
  if (delta > 0) PostMessage(WM_VSCROLL, SB_LINEUP, 0);
  if (delta < 0) PostMessage(WM_VSCROLL, SB_LINEDOWN, 0);
  return TRUE;
}

void CListPopup::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  UpdateScrollBar();
}

// Claims the erase as done, because PaintRows fills the whole client area itself and an extra
// erase would flicker.
BOOL CListPopup::OnEraseBkgnd(CDC*) { return TRUE; }

void CListPopup::TrackLeave() {
  if (m_bTracking) return;
  TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
  // A leave request is used up by one WM_MOUSELEAVE, after which OnMouseLeave clears the flag and
  // the next move arms it again. If the call fails the flag stays 0 and the next move retries.
  m_bTracking = ::TrackMouseEvent(&track);
}

void CListPopup::OnMouseLeave() { m_bTracking = 0; }

// ---- Keys and mouse ------------------------------------------------------------------------------------

void CListPopup::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  // Keys are posted by the hook, so one may still be waiting in the queue when the list has
  // already been hidden; it must not choose or close a second time.
  if (!IsWindowVisible()) return;
  switch (key) {
    case VK_LEFT:
    case VK_UP: MoveHot(-1); break;
    case VK_RIGHT:
    case VK_DOWN: MoveHot(1); break;
    case VK_RETURN: ChooseByKey(); break;
    case VK_ESCAPE:
    case VK_TAB:
    case VK_MENU:
    case VK_LMENU:
    case VK_RMENU: CloseByKey(key != VK_ESCAPE); break;
    default: CWnd::OnKeyDown(key, repeat, flags); break;
  }
}

void CListPopup::OnMouseMove(UINT flags, CPoint point) {
  if (RowsArea().PtInRect(point)) {
    const int row = RowAt(point);
    if (row != m_nHot) {
      const int previous = m_nHot;
      m_nHot = row;
      // Called after m_nHot has changed, so an override can compare the old row with the new one.
      // The new row is -1 when the mouse is below the last item.
      HotMoved(previous);
      Invalidate();
    }
    if (GetFocus() != this) SetFocus();
    TrackLeave();
  }
  CWnd::OnMouseMove(flags, point);
}

void CListPopup::OnLButtonUp(UINT flags, CPoint point) {
  // Tests the area, not an item: a release below the last row also reaches ChooseByClick, possibly
  // with m_nHot at -1.
  if (RowsArea().PtInRect(point) && IsWindowVisible()) {
    ChooseByClick();
    return;
  }
  CWnd::OnLButtonUp(flags, point);
}

// ---- Painting ----------------------------------------------------------------------------------------

void CListPopup::PaintRows(CDC& dc, const ListLook& look, CFont* font) {
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(client, look.back);
  CBrush border(look.border);
  dc.FrameRect(client, &border);
  CFont* oldFont = dc.SelectObject(font);
  dc.SetBkMode(TRANSPARENT);
  const CRect rows = RowsArea();
  for (int row = m_nFirst; row < ItemCount(); ++row) {
    CRect rc = GetRowRect(row);
    // Stops at the first row that starts below the area; a row only partly inside is still drawn.
    if (rc.top >= rows.bottom) break;
    const bool hot = row == m_nHot;
    dc.FillSolidRect(rc, hot ? look.rowHot : look.rowNormal);
    CPen top(PS_SOLID, 1, hot ? look.topHot : look.topNormal);
    CPen* oldPen = dc.SelectObject(&top);
    dc.MoveTo(rc.left, rc.top);
    dc.LineTo(rc.right, rc.top);
    CPen bottom(PS_SOLID, 1, hot ? look.bottomHot : look.bottomNormal);
    dc.SelectObject(&bottom);
    dc.MoveTo(rc.left, rc.bottom - 1);
    dc.LineTo(rc.right, rc.bottom - 1);
    // Both pens are locals, and GDI does not delete a pen that is still selected, so the old one
    // goes back before they are destroyed.
    dc.SelectObject(oldPen);
    CRect text(rc);
    text.DeflateRect(1, 1);
    text.left += 10;
    dc.SetTextColor(hot ? look.textHot : look.textNormal);
    const CString item = ItemText(row);
    dc.DrawText(item, &text, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
  }
  dc.SelectObject(oldFont);
}

// ---- Hooks --------------------------------------------------------------------------------------------

BOOL CListPopup::HitsList(LPARAM hookEvent) const {
  // The structure is valid only while the hook call runs, so this has to be called while handling
  // the message MouseHook sends, not later. Its point is in screen coordinates, hence the window
  // rectangle.
  const auto* event = reinterpret_cast<const MSLLHOOKSTRUCT*>(hookEvent);
  if (event == nullptr) return FALSE;
  CRect rc;
  GetWindowRect(&rc);
  return rc.PtInRect(event->pt);
}

// The keyboard hook is tied to the calling thread, while the low-level mouse hook covers the whole
// desktop. Windows calls the latter on the installing thread, which must therefore keep pumping
// messages.
void CListPopup::InstallHooks(const HookSlots& slots, HWND list, HOOKPROC keyboard, HOOKPROC mouse) {
  // Showing a shown list again must not leave its first pair behind.
  RemoveHooks(slots);
  *slots.shown = list;
  *slots.keyboard = ::SetWindowsHookEx(WH_KEYBOARD, keyboard, nullptr, ::GetCurrentThreadId());
  // A failed mouse hook leaves the keyboard: the list then closes by keys only.
  *slots.mouse = ::SetWindowsHookEx(WH_MOUSE_LL, mouse, ZtControlsModule(), 0);
}

void CListPopup::RemoveHooks(const HookSlots& slots) {
  if (*slots.keyboard != nullptr) ::UnhookWindowsHookEx(*slots.keyboard);
  *slots.keyboard = nullptr;
  if (*slots.mouse != nullptr) ::UnhookWindowsHookEx(*slots.mouse);
  *slots.mouse = nullptr;
  *slots.shown = nullptr;
}

LRESULT CListPopup::KeyboardHook(const HookSlots& slots, int code, WPARAM wParam, LPARAM lParam) {
  const HWND list = *slots.shown;
  if (code >= 0 && list != nullptr && ::IsWindow(list)) {
    const bool up = (static_cast<DWORD>(lParam) & 0x80000000u) != 0;
    switch (wParam) {
      case VK_LEFT:
      case VK_UP:
      case VK_RIGHT:
      case VK_DOWN:
        // Bit 31 of lParam is set on release. Released arrows pass on, so one press does not move
        // the highlight twice.
        if (up) break;
        ::PostMessage(list, WM_KEYDOWN, wParam, lParam);
        return 1;
      case VK_TAB:
      case VK_RETURN:
      case VK_ESCAPE:
      case VK_MENU:  // the hook is told Alt, not which one
      case VK_LMENU:
      case VK_RMENU: ::PostMessage(list, WM_KEYDOWN, wParam, lParam); return 1;
      default: break;
    }
  }
  return ::CallNextHookEx(*slots.keyboard, code, wParam, lParam);
}

LRESULT CListPopup::MouseHook(const HookSlots& slots, int code, WPARAM wParam, LPARAM lParam) {
  const HWND list = *slots.shown;
  if (code == HC_ACTION && wParam == WM_LBUTTONDOWN && list != nullptr && ::IsWindow(list)) {
    // Sent rather than posted, because the answer decides here and now whether the click is
    // swallowed, and lParam must still be valid when the list reads it.
    if (::SendMessage(list, slots.mouseMessage, WM_LBUTTONDOWN, lParam) == 1) return 1;
  }
  return ::CallNextHookEx(*slots.mouse, code, wParam, lParam);
}
