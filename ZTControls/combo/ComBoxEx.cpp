/*
 * Implements a drop-down selector as two cooperating windows: the combo owns the items, and a
 * top-most popup reads them through a pointer. A click runs ShowCombList, which shows the list,
 * sets its highlight to the selection and places it. A chosen row comes back through
 * SetListButtonDown, which stores it and posts the notifications; the list then hides itself and
 * calls the same method with -1, which resets the button but keeps the selection. The open list
 * and its two hooks are globals of the process, and Hide gives them up.
 */
#include "ZTControls/combo/ComBoxEx.h"

#include <algorithm>
#include <optional>
#include <string>

#include "ZTControls/ControlMessages.h"
#include "ZTControls/drawing/ImageOpt.h"
#include "ZTControls/drawing/MemDC.h"
#include "platform/win/Input.h"
#include "platform/win/Metrics.h"
#include "platform/win/Window.h"
#include "ztbase/config/ZtCfg.h"

namespace {

constexpr COLORREF kOpenLine = RGB(6, 99, 187);
constexpr COLORREF kLine = RGB(151, 153, 156);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// The process's open combo list and its hooks.
HWND g_shownList = nullptr;
// A hook procedure receives no object pointer, so the handles cannot be members of a list.
HHOOK g_keyboardHook = nullptr;
HHOOK g_mouseHook = nullptr;

}  // namespace

// ---- The list ---------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CComboxList, CListPopup)
  ON_WM_CREATE()
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CComboxList::CComboxList() : CListPopup(kRowHeight) {}

// Destroying the window here, while the object is still a CComboxList, lets messages sent on the
// way out reach this class's own overrides.
CComboxList::~CComboxList() { DestroyWindow(); }

// Gives addresses, not values, so the shared hook code of CListPopup works on the globals of this
// kind of list.
CListPopup::HookSlots CComboxList::Slots() {
  return HookSlots{&g_keyboardHook, &g_mouseHook, &g_shownList, WM_COMBOLIST_MOUSEHOOK};
}

LRESULT CALLBACK CComboxList::KeyboardProc(int code, WPARAM wParam, LPARAM lParam) {
  return KeyboardHook(Slots(), code, wParam, lParam);
}

LRESULT CALLBACK CComboxList::MouseProc(int code, WPARAM wParam, LPARAM lParam) {
  return MouseHook(Slots(), code, wParam, lParam);
}

HWND CComboxList::ShownList() { return g_shownList; }

bool CComboxList::HooksInstalled() { return g_keyboardHook != nullptr || g_mouseHook != nullptr; }

BOOL CComboxList::Create(CComBoxEx* combo, const std::vector<ComboItem>* items) {
  // Both pointers are set before the window is created because OnCreate runs inside CreateList and
  // reads m_pCombo for the font. They are borrowed: the combo and its items must outlive the list.
  m_pCombo = combo;
  m_pItems = items;
  return CreateList(nullptr);
}

int CComboxList::OnCreate(LPCREATESTRUCT cs) {
  if (CListPopup::OnCreate(cs) == -1) return -1;
  LOGFONTW lf = m_pCombo != nullptr ? m_pCombo->GetFontStyle() : LOGFONTW{};
  m_font.CreateFontIndirect(&lf);
  return 0;
}

int CComboxList::ItemCount() const { return m_pItems != nullptr ? static_cast<int>(m_pItems->size()) : 0; }

// A row outside the items, -1 included, gives an empty text.
CString CComboxList::ItemText(int row) const {
  return row >= 0 && row < ItemCount() ? (*m_pItems)[static_cast<size_t>(row)].text : CString();
}

// Covers a combo whose window is already gone. The pointer itself is still followed, which holds
// because the combo owns the list and destroys it first.
bool CComboxList::ComboAlive() const { return m_pCombo != nullptr && ::IsWindow(m_pCombo->GetSafeHwnd()); }

void CComboxList::Show() {
  if (!ComboAlive()) return;
  const int count = ItemCount();
  // Two items give 50 pixels and, with a page of five rows, twelve give 125. An empty list keeps
  // the height of three rows, 75.
  m_nListHeight = kRowHeight * (count == 0 ? 3 : std::min(count, kPageRows));
  m_pCombo->GetWindowRect(&m_rcCombo);
  CRect rc(m_rcCombo.left, m_rcCombo.bottom, m_rcCombo.right, m_rcCombo.bottom + m_nListHeight);
  // Kept on the screen.
  const int screenX = ::GetSystemMetrics(SM_CXSCREEN);
  const int screenY = ::GetSystemMetrics(SM_CYSCREEN);
  // The right edge is corrected before the left, so the left edge wins when both stick out. On a
  // screen 1920 wide, a list from 1850 to 1950 moves by -32 to 1818 to 1918.
  if (rc.right > screenX) rc.OffsetRect(screenX - 2 - rc.right, 0);
  if (rc.left < 0) rc.OffsetRect(2 - rc.left, 0);
  // The list flips so that its bottom meets the combo's top. With a combo from 1000 to 1025, a
  // list 125 high and a screen 1080 high, 1025 to 1150 becomes 875 to 1000.
  if (rc.bottom > screenY) rc.OffsetRect(0, m_rcCombo.top - rc.bottom);
  SetWindowPos(&wndTopMost, rc.left, rc.top, rc.Width(), rc.Height(), SWP_NOACTIVATE | SWP_SHOWWINDOW);
  InstallHooks(Slots(), m_hWnd, &KeyboardProc, &MouseProc);
  UpdateScrollBar();
  Invalidate();
}

// The opening row is remembered beside the highlight so that a later choice can be compared with
// it in SetListButtonDown.
void CComboxList::ResetState(int row) {
  m_bTracking = 0;
  m_nHot = row;
  m_nHotAtOpen = row;
  EnsureVisible(row);
  Invalidate();
}

void CComboxList::Hide(BOOL notifyCombo) {
  // Only the list recorded as open may take the hooks down; hiding another one must leave them
  // working for the open list.
  if (g_shownList == m_hWnd) RemoveHooks(Slots());
  ShowWindow(SW_HIDE);
  if (!ComboAlive()) return;
  // The -1 resets the combo's button and leaves its selection alone, so this is also right just
  // after a row was chosen.
  m_pCombo->SetListButtonDown(-1, -1);
  if (notifyCombo) m_pCombo->PostMessage(WM_COMBOBOXEX_LISTHIDDEN, 0, 0);
  if (CWnd* parent = m_pCombo->GetParent()) parent->PostMessage(WM_COMBOBOXEX_LISTHIDDEN, 0, 0);
}

void CComboxList::CloseAndFocus(bool parent) {
  Hide(TRUE);
  if (!ComboAlive()) return;
  CWnd* target = parent ? m_pCombo->GetParent() : m_pCombo;
  if (target != nullptr) target->SetFocus();
}

LRESULT CComboxList::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Answers the mouse hook: 0 leaves the list open for an event that hits it, 1 reports that the
  // list was closed.
  if (message == WM_COMBOLIST_MOUSEHOOK) {
    if (HitsList(lParam)) return 0;
    Hide(TRUE);
    return 1;
  }
  // The program lost the desktop: a click elsewhere is not ours to see.
  if (message == WM_ACTIVATEAPP && wParam == FALSE && IsWindowVisible()) Hide(TRUE);
  return CListPopup::WindowProc(message, wParam, lParam);
}

void CComboxList::ChooseByKey() {
  // The choice is handed over before the list closes, so the combo's queue holds SELCHANGE with
  // the row first and the -1 from Hide after it.
  if (ComboAlive()) m_pCombo->SetListButtonDown(m_nHot, m_nHotAtOpen);
  CloseAndFocus(false);
}

void CComboxList::CloseByKey(bool toParent) {
  CloseAndFocus(toParent);
  // A list opened without a highlight forgets the one set since then; otherwise the highlight
  // stays.
  if (m_nHotAtOpen == -1) m_nHot = -1;
}

void CComboxList::OnLButtonDown(UINT flags, CPoint point) {
  CRect client;
  GetClientRect(&client);
  if (client.PtInRect(point)) {
    if (ComboAlive()) m_pCombo->ClickInList();
  } else {
    // While a window holds the mouse capture, a press outside its client area can arrive here too;
    // it closes the list instead of counting as a click in it.
    Hide(TRUE);
    if (ComboAlive()) m_pCombo->HiderCalendar();
  }
  CListPopup::OnLButtonDown(flags, point);
}

// Works like ChooseByKey but leaves the focus where it is.
void CComboxList::ChooseByClick() {
  if (ComboAlive()) m_pCombo->SetListButtonDown(m_nHot, m_nHotAtOpen);
  Hide(TRUE);
}

void CComboxList::OnPaint() {
  CPaintDC paint(this);
  CRect rc;
  GetClientRect(&rc);
  XXXMS_MEMDC dc(&paint, rc);
  ZtCfg cfg;
  const COLORREF hot = cfg.GetColor("clrBorderEditHot1");
  // The rows are white whatever the skin, and the skin's "T1" is made for
  // dark grounds: rows not highlighted take the combo's own text colour.
  const COLORREF text = ComboAlive() ? m_pCombo->GetTextColor() : RGB(0, 0, 0);
  // The values follow the member order of ListLook, so a change of that order has to be matched
  // here.
  const ListLook look{kWhite, cfg.GetColor("clrBorderEditNor1"), kWhite, hot, text, kWhite, kWhite, kWhite, kWhite,
                      kWhite};
  PaintRows(dc, look, &m_font);
}

// ---- The combo ----------------------------------------------------------------------------------

const wchar_t CComBoxEx::kClassName[] = L"ComboxExCtrl";

IMPLEMENT_DYNAMIC(CComBoxEx, CWnd)

BEGIN_MESSAGE_MAP(CComBoxEx, CWnd)
  ON_WM_PAINT()
  ON_WM_CREATE()
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSELEAVE()
  ON_WM_SIZE()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CComBoxEx::CComBoxEx() {
  // The window class must exist before Create names it, and the constructor is the one step that
  // comes before every Create.
  CListPopup::RegisterPlainClass(kClassName);
  TZtImgInfoNew catalogue;
  ZtCfg().GetZtNewImg(catalogue);
  if (!catalogue.downarrow.empty()) {
    // The four button states share one picture. With no catalogue entry they stay without one:
    // GetHeight then answers 20 and OnPaint draws no button.
    for (CSkinImage& image : m_btnImages) image = CSkinImage(catalogue.downarrow);
  }
}

CComBoxEx::~CComBoxEx() {
  // An open list goes with its hooks before the combo does.
  if (IsListVisible()) m_pList->Hide(FALSE);
  m_items.clear();
  // The list points at this combo and at m_items, so it is destroyed while both still exist.
  m_pList.reset();
  DestroyWindow();
}

int CComBoxEx::Create(const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(kClassName, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, rect, parent, id);
}

CComBoxEx* CComBoxEx::GetCombCtrl(UINT id, CWnd* parent) {
  auto* combo = new CComBoxEx();
  // The combo starts with an empty rectangle; when the caller sizes it, OnSize computes the
  // layout.
  combo->Create(CRect(0, 0, 0, 0), parent, id);
  combo->SetIndex(static_cast<int>(id));
  combo->ShowWindow(SW_SHOW);
  return combo;
}

int CComBoxEx::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  GetClientRect(&m_rcBack);
  m_rcText.SetRectEmpty();
  m_rcButton.SetRectEmpty();
  // The font description must be set before the list is created below, because
  // CComboxList::OnCreate copies it.
  m_lf = ZtCfg().GetFontStyle(1);
  m_font.CreateFontIndirect(&m_lf);
  m_pList = std::make_unique<CComboxList>();
  m_pList->Create(this, &m_items);
  return 0;
}

// ---- Items ------------------------------------------------------------------------------------------

void CComBoxEx::AddString(const CString& text, const CString& value) {
  m_items.push_back(ComboItem{text, value});
  // Items may be added before the window exists; the text is then measured without a device
  // context of the combo.
  std::optional<CClientDC> dc;
  if (m_hWnd != nullptr) dc.emplace(this);
  // A text 80 pixels wide with the default indent of 5 asks for 80 + 25 = 105. The widest result
  // so far is kept.
  const int width = CImageOpt::GetTextSize(dc ? &*dc : nullptr, m_lf, text.GetString()).cx + 5 * m_nLeftSpace;
  m_nMaxWidth = std::max(m_nMaxWidth, width);
}

void CComBoxEx::DelString(const CString& text) {
  auto it = std::find_if(m_items.begin(), m_items.end(), [&](const ComboItem& item) { return item.text == text; });
  if (it == m_items.end()) return;
  const int removed = static_cast<int>(it - m_items.begin());
  m_items.erase(it);
  // The selection stays with its item.
  if (removed == m_nCurSel) {
    m_nCurSel = -1;
  } else if (removed < m_nCurSel) {
    --m_nCurSel;
  }
}

void CComBoxEx::DelAllString() { m_items.clear(); }

void CComBoxEx::SetCurSel(int index) {
  if (index == m_nCurSel) return;
  m_nCurSel = index;
  if (m_hWnd != nullptr) Invalidate();
}

int CComBoxEx::SetCurSel(const CString& value) {
  for (size_t i = 0; i < m_items.size(); ++i) {
    if (m_items[i].value == value) {
      SetCurSel(static_cast<int>(i));
      return TRUE;
    }
  }
  return FALSE;
}

const wchar_t* CComBoxEx::GetDataValue(int index) const {
  return index >= 0 && index < GetCount() ? m_items[static_cast<size_t>(index)].value.GetString() : L"";
}

const wchar_t* CComBoxEx::GetDataText(int index) const {
  return index >= 0 && index < GetCount() ? m_items[static_cast<size_t>(index)].text.GetString() : L"";
}

// ---- Look -------------------------------------------------------------------------------------------

void CComBoxEx::SetFont(LOGFONTW font) {
  m_lf = font;
  // The old GDI font has to be released before the same wrapper can take a new one.
  m_font.DeleteObject();
  m_font.CreateFontIndirect(&m_lf);
  if (m_hWnd != nullptr) Invalidate();
}

void CComBoxEx::SetMargin(int rx, int ry) {
  m_nRadiusX = rx;
  m_nRadiusY = ry;
}

int CComBoxEx::GetHeight() const {
  return m_btnImages[0] != nullptr ? static_cast<int>(m_btnImages[0]->GetHeight()) : 20;
}

void CComBoxEx::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  Layout();
}

void CComBoxEx::Layout() {
  GetClientRect(&m_rcBack);
  // The text has the whole client area until a button is known to take its share.
  m_rcText = m_rcBack;
  const Gdiplus::Image* button = m_btnImages[0];
  // The height is the divisor below, so a picture of height 0 is treated like none.
  if (button == nullptr || button->GetHeight() == 0) return;
  const int height = m_rcBack.Height();
  // Scales the button to the combo's height and keeps its proportions; multiplying first limits
  // the rounding to one division. A 20x25 picture in a client area of 200x30 becomes 20 * 30 / 25
  // = 24 wide, so the button spans 176 to 200 and the text ends at 175.
  const int width = static_cast<int>(button->GetWidth()) * height / static_cast<int>(button->GetHeight());
  m_rcButton = CRect(m_rcBack.right - width, m_rcBack.top, m_rcBack.right, m_rcBack.bottom);
  m_rcText.right = m_rcButton.left - 1;
}

// Claims the erase as done, since OnPaint fills the full area; a separate erase would flicker.
BOOL CComBoxEx::OnEraseBkgnd(CDC*) { return TRUE; }

void CComBoxEx::OnPaint() {
  CPaintDC paint(this);
  CRect rc;
  GetClientRect(&rc);
  XXXMS_MEMDC dc(&paint, rc);
  // The parent's colour stays visible in the corners outside the rounded box.
  dc.FillSolidRect(rc, m_clrParentBk);
  const COLORREF line = IsWindowEnabled() && m_nBtnState == kButtonOpen ? kOpenLine : kLine;
  {
    // The enclosing block ends the GDI+ object, and with it any drawing still pending, before
    // plain GDI uses the same device context for the text.
    Gdiplus::Graphics graphics(dc.m_hDC);
    CImageOpt::FillRoundRectangle(graphics, OpaqueColor(m_clrBoxFill), 0, 0, rc.Width() - 1, rc.Height() - 1,
                                  m_nRadiusX, m_nRadiusY);
    CImageOpt::DrawRoundRectange(graphics, OpaqueColor(line), 0, 0, rc.Width() - 1, rc.Height() - 1, 4, 4);
    // Slot 3 is the picture for a combo without items; otherwise the state selects 0 to 2.
    Gdiplus::Image* button = m_btnImages[m_items.empty() ? 3 : std::clamp(m_nBtnState, 0, 2)];
    if (button != nullptr && !m_rcButton.IsRectEmpty()) {
      graphics.DrawImage(button,
                         Gdiplus::Rect(m_rcButton.left, m_rcButton.top, m_rcButton.Width(), m_rcButton.Height()));
    }
  }
  // An index out of range falls back to the first item unless m_bDftNoSel is set. This affects the
  // display only: with three items and selection -1, item 0 is shown while GetCurSel still answers
  // -1. The test below catches the empty combo.
  const int shown = m_nCurSel >= 0 && m_nCurSel < GetCount() ? m_nCurSel : (m_bDftNoSel ? -1 : 0);
  if (shown >= 0 && shown < GetCount()) {
    CFont* old = dc.SelectObject(&m_font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(m_clrText);
    CRect text(m_rcText);
    text.left += m_nLeftSpace;
    dc.DrawText(m_items[static_cast<size_t>(shown)].text, &text,
                (m_bCenter ? DT_CENTER : DT_LEFT) | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    dc.SelectObject(old);
  }
  if (m_bDrawLine && !m_rcButton.IsRectEmpty()) {
    CPen pen(PS_SOLID, 1, line);
    CPen* old = dc.SelectObject(&pen);
    dc.MoveTo(m_rcButton.left, m_rcButton.top + 1);
    dc.LineTo(m_rcButton.left, m_rcButton.bottom - 3);
    // The pen is a local object and must be out of the device context before it is destroyed.
    dc.SelectObject(old);
  }
}

// ---- Mouse ------------------------------------------------------------------------------------------

void CComBoxEx::PostToParent(UINT message, WPARAM wParam, LPARAM lParam) const {
  if (CWnd* parent = GetParent()) parent->PostMessage(message, wParam, lParam);
}

void CComBoxEx::OnLButtonDown(UINT flags, CPoint point) {
  // The click is reported even when there are no items and no list opens.
  PostToParent(WM_COMBOBOXEX_CLICK, 0, 0);
  if (!m_items.empty()) {
    m_bPressed = 1;
    ShowCombList(true);
  }
  CWnd::OnLButtonDown(flags, point);
}

void CComBoxEx::OnLButtonUp(UINT flags, CPoint point) {
  if (!m_items.empty()) {
    if (GetCapture() == this) ReleaseCapture();
    m_bPressed = 0;
    // The open look stays while the list is open.
    if (!IsListVisible()) m_nBtnState = kButtonHover;
    Invalidate();
  }
  CWnd::OnLButtonUp(flags, point);
}

void CComBoxEx::OnMouseMove(UINT flags, CPoint point) {
  if (!m_items.empty()) {
    // TrackMouseEvent gives one leave message per request, so OnMouseLeave clears the flag and the
    // next move asks again.
    if (!m_bTracking) {
      TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
      m_bTracking = ::TrackMouseEvent(&track);
    }
    // Hover replaces only the normal look; the look of an open list must survive mouse moves.
    if (!m_bPressed && m_nBtnState == kButtonNormal) {
      m_nBtnState = kButtonHover;
      Invalidate();
    }
  }
  CWnd::OnMouseMove(flags, point);
}

void CComBoxEx::OnMouseLeave() {
  m_bTracking = 0;
  // Only the hover look is taken back here, so an open list keeps its button when the mouse moves
  // on to the list.
  if (!m_bPressed && m_nBtnState == kButtonHover) {
    m_nBtnState = kButtonNormal;
    Invalidate();
  }
}

// ---- The list ------------------------------------------------------------------------------------------

int CComBoxEx::IsListVisible() const {
  return m_pList != nullptr && m_pList->GetSafeHwnd() != nullptr && m_pList->IsWindowVisible();
}

void CComBoxEx::ShowCombList(bool activate) {
  // The list is created in OnCreate, so before that there is nothing to open.
  if (m_pList == nullptr || m_pList->GetSafeHwnd() == nullptr) return;
  if (IsListVisible()) {
    if (activate) {
      m_pList->Hide(TRUE);
      m_nBtnState = kButtonNormal;
      SetFocus();
    } else {
      m_pList->Show();
    }
  } else {
    m_pList->Show();
    // Must follow Show and use the current selection: this row is both the first highlight and the
    // one a later choice is compared with.
    m_pList->ResetState(m_nCurSel);
    // Below the combo, or above it where the work area ends.
    CRect client;
    GetClientRect(&client);
    ClientToScreen(&client);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(MONITORINFO);
    ::GetMonitorInfo(::MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST), &monitor);
    const int height = m_pList->GetListHeight();
    CRect rc(client.left, client.bottom, client.right, client.bottom + height);
    // Uses the work area of the combo's monitor and replaces the position Show chose from the
    // primary screen. With a client area from 1000 to 1025, a list 125 high and a work area ending
    // at 1040, 1150 is too low, so the list goes to 873 to 998.
    if (rc.bottom > monitor.rcWork.bottom)
      rc = CRect(client.left, client.top - 2 - height, client.right, client.top - 2);
    m_pList->SetWindowPos(&wndTopMost, rc.left, rc.top, rc.Width(), rc.Height(), SWP_NOACTIVATE);
    if (activate) m_pList->SetFocus();
    m_nBtnState = kButtonOpen;
  }
  Invalidate();
  // Opening and closing both end here; lParam tells the parent which it was.
  PostToParent(WM_COMBOBOXEX_SHOWLIST, reinterpret_cast<WPARAM>(this), IsListVisible());
}

// The combo takes the focus even when no list was open.
void CComBoxEx::HideDropList(bool notify) {
  if (IsListVisible()) m_pList->Hide(notify ? TRUE : FALSE);
  m_nBtnState = kButtonNormal;
  if (m_hWnd != nullptr) {
    SetFocus();
    Invalidate();
  }
}

// Hides nothing itself: it only posts a message, and the parent decides what to do.
void CComBoxEx::HiderCalendar() { PostToParent(WM_COMBOBOXEX_HIDECALENDAR, 0, 0); }

void CComBoxEx::ClickInList() { PostToParent(WM_COMBOBOXEX_CLICKINLIST, 0, 0); }

void CComBoxEx::SetListButtonDown(int row, int rowAtOpen) {
  // A negative row stands for closing: the selection stays and the parent is not told. The
  // receiver must cast wParam back to int to see -1.
  if (row < 0) {
    m_nBtnState = kButtonNormal;
    Invalidate();
    PostMessage(WM_COMBOBOXEX_SELCHANGE, static_cast<WPARAM>(row), m_nIndex);
    return;
  }
  // Choosing the selected row again posts nothing; the button is reset by the -1 call that Hide
  // makes next.
  if (row == m_nCurSel) return;
  m_nCurSel = row;
  m_bPressed = 0;
  m_nBtnState = kButtonNormal;
  Invalidate();
  PostMessage(WM_COMBOBOXEX_SELCHANGE, static_cast<WPARAM>(row), m_nIndex);
  // The parent hears only of a row other than the one at opening. If the list opened on row 2 and
  // SetCurSel(0) ran meanwhile, choosing row 2 is stored and posted to the combo but not to the
  // parent.
  if (row != rowAtOpen) PostToParent(WM_COMBOBOXEX_SELCHANGE, static_cast<WPARAM>(row), m_nIndex);
}
