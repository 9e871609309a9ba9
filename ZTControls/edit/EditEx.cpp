/*
 * Runs a native edit whose background is a bitmap, redrawn when the state changes and handed to
 * Windows as a pattern brush by CtlColor. A typed character goes from OnChar through the optional
 * checkers to one typing rule, whose default processing ends in DefWindowProc. There a password
 * edit works out its real text from what the native control did to the mask. m_nLastState holds
 * the state painted last, and setting it to -1 makes the next CreateBrush redraw even when the
 * state is the same. Several handlers recheck the window after a message sent to the parent, which
 * may have destroyed it.
 */
#include "ZTControls/edit/EditEx.h"

#include <algorithm>

#include "ZTControls/ControlMessages.h"
#include "ZTControls/drawing/ImageOpt.h"
#include "ZTControls/edit/NumberText.h"
#include "ztbase/config/ZtCfg.h"

namespace {

constexpr UINT kBackspace = 8;
constexpr UINT kEnter = 13;
constexpr wchar_t kDefaultMask = L'*';

bool IsDigit(UINT c) { return c >= L'0' && c <= L'9'; }
bool IsLetter(UINT c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }
// GetKeyState sets the top bit while the key is down, which makes its SHORT negative.
bool CtrlHeld() { return ::GetKeyState(VK_CONTROL) < 0; }

COLORREF ToColor(const TRgbBytes& c) { return RGB(c.r, c.g, c.b); }

// Bytes of the text in the narrow code page (GBK): characters it cannot
// hold count one byte, as their "?" does.
int GbkLength(const CString& text) { return static_cast<int>(ZtCfg::UNICODEtoGBK(text.Str()).size()); }

// The longest prefix of `text` that fits `limit` GBK bytes, at least one character.
int FittingPrefix(const CString& text, int limit) {
  int bytes = 0;
  // With a limit of 5 and three two-byte characters the sum runs 2, 4, 6, so the loop stops at i =
  // 2 and two characters fit.
  for (int i = 0; i < text.GetLength(); ++i) {
    bytes += GbkLength(CString(text[i]));
    if (bytes > limit) return std::max(i, 1);
  }
  return text.GetLength();
}

}  // namespace

IMPLEMENT_DYNAMIC(CEditEx, CEdit)

BEGIN_MESSAGE_MAP(CEditEx, CEdit)
  ON_WM_CREATE()
  ON_WM_ERASEBKGND()
  ON_WM_SETFOCUS()
  ON_WM_KILLFOCUS()
  ON_WM_CHAR()
  ON_EN_CHANGE_REFLECT(&CEditEx::OnEnChange)
  ON_WM_CTLCOLOR_REFLECT()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_PAINT()
  ON_WM_KEYDOWN()
  ON_WM_KEYUP()
  ON_WM_ENABLE()
  ON_WM_SIZE()
  ON_MESSAGE(WM_EDITEX_CALENDARUPDATE, &CEditEx::OnCalendarUpdate)
END_MESSAGE_MAP()

CEditEx::CEditEx() {
  ZtCfg cfg;
  m_lfFont = cfg.GetFontStyle(0);
  m_lfDefault = m_lfFont;
}

// Destroyed here, while the members that the message handlers use still exist.
CEditEx::~CEditEx() { DestroyWindow(); }

// ---- Creation and checkers -------------------------------------------------------------

CEditEx* CEditEx::GetEditExCtrl(UINT id, CWnd* parent) {
  auto edit = std::make_unique<CEditEx>();
  const DWORD style =
      WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;
  // On failure the unique_ptr deletes the object, so the caller has nothing to free.
  if (!edit->CreateEx(0, L"EDIT", nullptr, style, CRect(0, 0, 0, 0), parent, id)) return nullptr;
  edit->m_nIndex = static_cast<int>(id);
  return edit.release();
}

void CEditEx::SetInputChecker(CEditCheckerBase* checker) { m_pChecker.reset(checker); }

void CEditEx::SetInputDataChecker(CEditDataChecker* checker) { m_pDataChecker.reset(checker); }

// ---- Setters -----------------------------------------------------------------------------

void CEditEx::SetFont(LOGFONTW& font) {
  m_lfFont = font;
  m_font.DeleteObject();
  m_font.CreateFontIndirect(&m_lfFont);
  // Before the window exists only the font is built; OnCreate finds it and sends it.
  if (GetSafeHwnd() != nullptr) SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font.GetSafeHandle()), TRUE);
}

void CEditEx::SetDefaultTextFont(LOGFONTW& font, COLORREF color) {
  m_lfDefault = font;
  m_clrDefault = color;
  if (GetSafeHwnd() != nullptr) SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font.GetSafeHandle()), TRUE);
}

void CEditEx::SetBkGndColor(COLORREF normal, COLORREF focused, COLORREF disabled) {
  // The slots follow the numbers CurrentState returns, so PaintSkin can index them by state.
  m_clrBack[0] = normal;
  m_clrBack[1] = focused;
  m_clrBack[2] = disabled;
}

void CEditEx::SetBorderColor(COLORREF normal, COLORREF hot) {
  m_clrBorderNormal = normal;
  m_clrBorderHot = hot;
}

void CEditEx::SetCornorSize(int width, int height) {
  m_nCornorWidth = width;
  m_nCornorHeight = height;
}

void CEditEx::SetEditStyle(EmEditStyle style) {
  const TEditStyle colours = ZtCfg().GetEditStyle(style);
  SetBkGndColor(ToColor(colours.bkgndnormal), ToColor(colours.bkgndfocus), ToColor(colours.bkgnddisable));
  m_clrFatherBack = ToColor(colours.fatherback);
}

void CEditEx::SetInputString(const CString& text) {
  // Without a window nothing is stored, so this must follow creation.
  if (GetSafeHwnd() == nullptr) return;
  if (IsPassword()) {
    // Set before the mask, whose length comes from it. SetWindowText does not pass through the
    // password tracking, so the real text has to be stored by hand.
    m_strPsw = text;
    SetWindowText(CString(m_chPswReplaced != 0 ? m_chPswReplaced : kDefaultMask, m_strPsw.GetLength()));
  } else {
    SetWindowText(text);
  }
  const int end = GetWindowTextLength();
  SetSel(end, end, end == 0);
  // Whether the hint shows depends on the text, not on the state, so a redraw is forced.
  m_nLastState = -1;
  CreateBrush();
  Invalidate(FALSE);
}

void CEditEx::SetReadOnlyEx(int readOnly, int clear) {
  if (GetSafeHwnd() == nullptr) return;
  SendMessage(EM_SETREADONLY, static_cast<WPARAM>(readOnly), 0);
  m_bReadOnly = readOnly;
  if (clear) SetWindowText(L"");
  // Read-only paints in the disabled colour whatever the state number.
  m_nLastState = -1;
  CreateBrush();
  Invalidate(FALSE);
}

void CEditEx::SetValRange(double low, double high) {
  m_dLow = low;
  m_dHigh = high;
  // This switches on the check in GetValidStr only; TypeNumber checks the same limits after
  // SetCtrlInput(true).
  m_bRangeSet = true;
}

bool CEditEx::GetValidStr(CString& text) {
  text.Empty();
  if (GetSafeHwnd() != nullptr) GetWindowText(text);
  // Empty text passes even when a range is set.
  if (!m_bRangeSet || text.IsEmpty()) return true;
  const double value = zt_controls::LeadingDecimal(text);
  // Both limits are allowed values: with a range of 1 to 10, a value of 10 passes and 10.5 is
  // refused.
  if (value < m_dLow || value > m_dHigh) {
    text.Empty();
    return false;
  }
  return true;
}

void CEditEx::SetPointLength(int digits) {
  m_nPointLength = digits;
  m_bPointLimit = 1;
}

void CEditEx::MoveToPoint(CPoint pt) {
  CRect rc;
  GetClientRect(&rc);
  // The size comes from the client area, which equals the window size as long as the edit has no
  // border or scroll bar.
  MoveWindow(pt.x, pt.y, rc.Width(), rc.Height());
  Invalidate(FALSE);
}

// ---- Notifications -------------------------------------------------------------------------

LRESULT CEditEx::SendToParent(UINT message, WPARAM wParam, LPARAM lParam) {
  // Sent, so the parent's handler has finished on return and may have destroyed this edit. Callers
  // that go on afterwards must test a saved handle.
  CWnd* parent = GetParent();
  return parent != nullptr ? parent->SendMessage(message, wParam, lParam) : 0;
}

BOOL CEditEx::PostToParent(UINT message, WPARAM wParam, LPARAM lParam) {
  // Posted, so the parent handles it later; never pass the address of a local through here.
  CWnd* parent = GetParent();
  return parent != nullptr ? parent->PostMessage(message, wParam, lParam) : FALSE;
}

void CEditEx::SendSpecialKey(UINT ch) {
  CString text;
  GetWindowText(text);
  // The parent gets a pointer to a local string, valid only during the call, which is why this is
  // sent and not posted.
  SendToParent(WM_EDITEX_SPECIALKEY, ch, reinterpret_cast<LPARAM>(&text));
}

void CEditEx::Refresh() {
  CreateBrush();
  Invalidate(FALSE);
}

// ---- Background ------------------------------------------------------------------------------

int CEditEx::CurrentState() const {
  // Disabled wins over read-only, and read-only over focus, so a read-only edit never counts as
  // focused.
  if (!IsWindowEnabled()) return 2;
  if (m_bReadOnly) return 0;
  return ::GetFocus() == m_hWnd ? 1 : 0;
}

bool CEditEx::TakeNewState() {
  const int state = CurrentState();
  if (state == m_nLastState) return false;
  // The state is recorded before anything is painted, so a caller that gets true must paint; a
  // second call would return false.
  m_nLastState = state;
  return true;
}

void CEditEx::PaintBitmap(bool limitRegion, const std::function<void(Gdiplus::Graphics&, const CRect&)>& draw) {
  CRect rc;
  GetClientRect(&rc);
  if (limitRegion && (GetStyle() & ES_MULTILINE)) {
    CRect text;
    GetRect(&text);
    // The system owns the region after this call, so it is not deleted here. With a 50 pixel
    // client area and a text rectangle ending at 45, the lowest 5 rows are cut off.
    SetWindowRgn(::CreateRectRgn(rc.left, rc.top, rc.right, std::min(text.bottom, rc.bottom)), FALSE);
  }
  m_brushBack.DeleteObject();
  m_bmpBack.DeleteObject();
  // An empty client area leaves no pattern brush, and CtlColor then falls back to a solid one.
  if (rc.Width() <= 0 || rc.Height() <= 0) return;
  CClientDC window(this);
  CImageOpt::CreateBitmapSection(&window, rc.Width(), rc.Height(), &m_bmpBack);
  CDC memory;
  memory.CreateCompatibleDC(&window);
  CBitmap* old = memory.SelectObject(&m_bmpBack);
  {
    // The inner scope ends the Graphics before the bitmap is taken out of the device context it
    // draws on.
    Gdiplus::Graphics graphics(memory.m_hDC);
    draw(graphics, rc);
  }
  // A bitmap still selected into a device context cannot be deleted, which the next repaint needs
  // to do.
  memory.SelectObject(old);
  m_brushBack.CreatePatternBrush(&m_bmpBack);
}

void CEditEx::DrawHint(Gdiplus::Graphics& graphics) {
  // Relies on TakeNewState having just stored the state; 1 means focused.
  if (m_nLastState == 1 || m_strDefault.IsEmpty() || GetWindowTextLength() != 0) return;
  CClientDC window(this);
  Gdiplus::Font font(window.m_hDC, &m_lfDefault);
  Gdiplus::SolidBrush brush(OpaqueColor(m_clrDefault));
  graphics.DrawString(m_strDefault.GetString(), -1, &font, Gdiplus::PointF(0, 0), &brush);
}

void CEditEx::PaintSkin(bool limitRegion) {
  if (!TakeNewState()) return;
  PaintBitmap(limitRegion, [this](Gdiplus::Graphics& graphics, const CRect& rc) {
    // The parent's colour fills the whole rectangle first, so it shows outside the rounded
    // corners.
    Gdiplus::SolidBrush father(OpaqueColor(m_clrFatherBack));
    graphics.FillRectangle(&father, rc.left, rc.top, rc.Width(), rc.Height());
    // A read-only edit has state 0 when enabled, so its disabled colour must be chosen by the
    // flag.
    const COLORREF fill = m_bReadOnly ? m_clrBack[2] : m_clrBack[m_nLastState];
    // One less in each direction keeps the right and bottom outline inside the bitmap: at a width
    // of 100 the border runs from 0 to 99.
    CImageOpt::FillRoundRectangle(graphics, OpaqueColor(fill), rc.left, rc.top, rc.Width() - 1, rc.Height() - 1,
                                  m_nCornorWidth, m_nCornorHeight);
    if (m_bDrawBorder) {
      CImageOpt::DrawRoundRectange(graphics, OpaqueColor(m_nLastState == 1 ? m_clrBorderHot : m_clrBorderNormal),
                                   rc.left, rc.top, rc.Width() - 1, rc.Height() - 1, m_nCornorWidth, m_nCornorHeight);
    }
    DrawHint(graphics);
  });
}

// Virtual, so the handlers here also repaint with a subclass's own look.
void CEditEx::CreateBrush() { PaintSkin(true); }

HBRUSH CEditEx::CtlColor(CDC* dc, UINT) {
  if (dc == nullptr) return nullptr;
  // Catches a state change that no handler has painted yet; it costs little when the state is
  // unchanged.
  CreateBrush();
  HBRUSH brush = static_cast<HBRUSH>(m_brushBack.GetSafeHandle());
  if (brush == nullptr) {
    const int state = std::max(CurrentState(), 0);
    m_brushSolid.DeleteObject();
    // Kept in a member because Windows uses the brush after this method returns.
    m_brushSolid.CreateSolidBrush(m_bReadOnly ? m_clrBack[2] : m_clrBack[state]);
    brush = static_cast<HBRUSH>(m_brushSolid.GetSafeHandle());
  }
  dc->SetTextColor(m_clrText);
  // Otherwise the text would be drawn on solid boxes over the skin.
  dc->SetBkMode(TRANSPARENT);
  return brush;
}

// Claims the erase as done, since the brush covers the background during painting; erasing first
// would flicker.
BOOL CEditEx::OnEraseBkgnd(CDC*) { return TRUE; }

void CEditEx::OnPaint() {
  CPaintDC paint(this);
  CRect rc;
  GetClientRect(&rc);
  paint.IntersectClipRect(&rc);
  // Has the native control draw its content into this paint's device context.
  SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(paint.m_hDC), PRF_CLIENT);
}

// ---- Creation, size, enable, focus -------------------------------------------------------------

int CEditEx::OnCreate(LPCREATESTRUCT cs) {
  if (CEdit::OnCreate(cs) == -1) return -1;
  ModifyStyle(WS_CLIPCHILDREN, 0);
  // A font given through SetFont before creation is kept.
  if (m_font.GetSafeHandle() == nullptr) m_font.CreateFontIndirect(&m_lfFont);
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font.GetSafeHandle()), TRUE);
  SetMargins(static_cast<UINT>(m_nLeftMargin), static_cast<UINT>(m_nRightMargin));
  return 0;
}

void CEditEx::OnSize(UINT type, int cx, int cy) {
  CEdit::OnSize(type, cx, cy);
  // The state is usually unchanged by a resize, but the bitmap must get the new size.
  m_nLastState = -1;
  CreateBrush();
}

void CEditEx::OnEnable(BOOL enable) {
  CEdit::OnEnable(enable);
  // No reset of m_nLastState is needed, because entering or leaving the disabled state is itself a
  // change.
  Refresh();
}

void CEditEx::OnSetFocus(CWnd* oldWnd) {
  CEdit::OnSetFocus(oldWnd);
  CreateBrush();
  if (m_bSelAllOnFocus) SetSel(0, -1);
  // The index travels in LPARAM here, while the kill-focus message carries the window handle in
  // WPARAM.
  PostToParent(WM_EDITEX_SETFOCUS, 0, m_nIndex);
  Invalidate(FALSE);
}

void CEditEx::OnKillFocus(CWnd* newWnd) {
  CEdit::OnKillFocus(newWnd);
  CreateBrush();
  PostToParent(WM_EDITEX_KILLFOCUS, reinterpret_cast<WPARAM>(m_hWnd), 0);
  Invalidate(FALSE);
}

LRESULT CEditEx::OnCalendarUpdate(WPARAM, LPARAM) {
  // Passes the notice on with this edit's index in place of the incoming parameters.
  PostToParent(WM_EDITEX_CALENDARUPDATE, static_cast<WPARAM>(m_nIndex), 0);
  return 1;
}

// ---- Mouse ---------------------------------------------------------------------------------------

void CEditEx::OnLButtonDown(UINT, CPoint point) {
  // Capture brings the button-up here even when the mouse is released outside the edit.
  SetCapture();
  // Skipped when read-only, so the native control neither takes the focus nor places the caret.
  if (!m_bReadOnly) Default();
  SendToParent(WM_EDITEX_CLICK, static_cast<WPARAM>(GetDlgCtrlID()), MAKELPARAM(point.x, point.y));
}

void CEditEx::OnLButtonUp(UINT, CPoint) {
  ::ReleaseCapture();
  Default();
  RedrawWindow();
}

void CEditEx::OnMouseMove(UINT, CPoint) {
  // Tracking is a one-time request: the first move arms it and clears the flag, and OnMouseLeave
  // sets the flag for the next entry.
  if (m_bTracking) {
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE | TME_HOVER, m_hWnd, HOVER_DEFAULT};
    ::TrackMouseEvent(&track);
    m_bTracking = 0;
  }
  Default();
}

void CEditEx::OnMouseHover(UINT, CPoint) {
  m_bHover = 1;
  Invalidate(FALSE);
}

void CEditEx::OnMouseLeave() {
  m_bHover = 0;
  m_bTracking = 1;
  Invalidate(FALSE);
}

// ---- Keys ------------------------------------------------------------------------------------------

BOOL CEditEx::PreTranslateMessage(MSG* msg) {
  const bool keyDown = msg->message == WM_KEYDOWN;
  if (IsPassword()) {
    // No paste into a password, and no context menu to paste from.
    if (msg->message == WM_RBUTTONUP) return TRUE;
    if (keyDown && msg->wParam == 'V' && CtrlHeld()) return TRUE;
  }
  if (keyDown && ::GetFocus() == m_hWnd) {
    // Returning TRUE ends the key here, so OnKeyDown and OnChar do not see these shortcuts. The
    // sent messages still pass through DefWindowProc, where a paste is put to the parent and a
    // password's undo is refused.
    if (CtrlHeld()) {
      switch (msg->wParam) {
        case 'A': SendMessage(EM_SETSEL, 0, -1); return TRUE;
        case 'C': SendMessage(WM_COPY); return TRUE;
        case 'X': SendMessage(WM_CUT); return TRUE;
        case 'Z': SendMessage(WM_UNDO); return TRUE;
        case 'V': SendMessage(WM_PASTE); return TRUE;
        default: break;
      }
    }
    // The sent message reaches OnKeyDown, which reports the key to the parent unless the edit is
    // read-only.
    if (msg->wParam == VK_ESCAPE) {
      // Kept from the dialog, which would close on it.
      SendMessage(WM_KEYDOWN, VK_ESCAPE, msg->lParam);
      return TRUE;
    }
    if (msg->wParam == VK_UP || msg->wParam == VK_DOWN) {
      // Saved because the members cannot be relied on once the parent has destroyed the edit. If
      // it survives, the arrow goes on to OnKeyDown as well.
      HWND self = m_hWnd;
      SendToParent(WM_EDITEX_UPDOWN, static_cast<WPARAM>(GetDlgCtrlID()), static_cast<LPARAM>(msg->wParam));
      if (!::IsWindow(self)) return TRUE;
    }
  }
  return CEdit::PreTranslateMessage(msg);
}

void CEditEx::OnKeyDown(UINT ch, UINT, UINT) {
  const bool special = ch == VK_RETURN || ch == VK_ESCAPE || ch == VK_UP || ch == VK_DOWN;
  if (special && !m_bReadOnly) {
    // LPARAM is the window handle here but a string pointer in SendSpecialKey. The key codes
    // differ between the two: there they are backspace, digits and the point. Default is not
    // called, so the arrows do not move the caret.
    PostToParent(WM_EDITEX_SPECIALKEY, ch, reinterpret_cast<LPARAM>(m_hWnd));
  } else {
    Default();
    HWND self = m_hWnd;
    SendToParent(WM_EDITEX_KEYDOWN, 0, GetDlgCtrlID());
    if (!::IsWindow(self)) return;
  }
  Invalidate(FALSE);
}

void CEditEx::OnKeyUp(UINT, UINT, UINT) { SendToParent(WM_EDITEX_KEYUP, 0, 0); }

// ---- Characters -----------------------------------------------------------------------------------

void CEditEx::OnChar(UINT ch, UINT repeat, UINT flags) {
  if (!m_bReturnEnable && ch == kEnter) return;
  CString text;
  GetWindowText(text);
  // The text may have been emptied through SetWindowText, which the password tracking does not
  // follow.
  if (text.IsEmpty()) m_strPsw.Empty();
  if (text.GetLength() <= 2) Invalidate(FALSE);
  const int id = GetDlgCtrlID();
  // Being posted, this reaches the parent after the character has been processed, even if a rule
  // drops it.
  if (m_pChecker == nullptr && (IsDigit(ch) || IsLetter(ch) || ch == L'.')) PostToParent(WM_EDITEX_CHAR, id, 0);

  HWND self = m_hWnd;
  // Without an input checker, backspace skips the data checker and the typing rules, which would
  // otherwise drop it.
  if (ch == kBackspace && m_pChecker == nullptr) {
    Default();  // a password loses the same character (DefWindowProc)
    CreateBrush();
    if (m_dwExType & EX_PRICE) {
      // Sent after the deletion, so the parent gets the shortened text.
      SendSpecialKey(kBackspace);
      if (!::IsWindow(self)) return;
    }
    Invalidate(FALSE);
    return;
  }
  // The data checker can only refuse the character; it runs before the input checker.
  if (m_pDataChecker != nullptr && !m_pDataChecker->OnChar(this, ch, 0)) return;
  if (m_pChecker != nullptr) {
    // An input checker replaces the typing rules: this branch returns before them and does not
    // call Default itself.
    if (!m_pChecker->OnChar(this, ch, repeat, flags)) return;
    if (ch == kBackspace) {
      SendSpecialKey(kBackspace);
      if (!::IsWindow(self)) return;
      if (m_dwExType & EX_PRICE) PostToParent(WM_EDITEX_CHAR, id, 0);
    } else {
      PostToParent(WM_EDITEX_CHAR, id, 0);
    }
    Refresh();
    return;
  }

  if (m_dwExType & EX_NUMBER) {
    TypeNumber(ch);
  } else if (m_dwExType & EX_DATEUNIT) {
    TypeDateUnit(ch, false);
  } else if (m_dwExType & EX_DATEUNIT_MONTH) {
    TypeDateUnit(ch, true);
  } else if (m_dwExType & EX_PRICE) {
    TypePrice(ch);
  } else if (m_dwExType & EX_BYTELENGTH) {
    TypeByteLength();
  } else if (IsPassword()) {
    Default();  // the real text follows in DefWindowProc
    if (GetWindowTextLength() == 0) m_strPsw.Empty();
    Refresh();
  } else {
    Default();
    Refresh();
  }
}

void CEditEx::CutDecimals() {
  if (!m_bPointLimit) return;
  CString text;
  GetWindowText(text);
  const int point = text.Find(L'.');
  // With a limit of 2, "12.345" has its point at 2 and 6 - 2 - 1 = 3 decimals, so the first 2 + 1
  // + 2 = 5 characters stay: "12.34".
  if (point < 0 || text.GetLength() - point - 1 <= m_nPointLength) return;
  int start = 0;
  int end = 0;
  GetSel(start, end);
  text = text.Left(point + 1 + std::max(m_nPointLength, 0));
  SetWindowText(text);
  // SetWindowText resets the caret, so the selection is put back, held within the shorter text.
  SetSel(std::min(start, text.GetLength()), std::min(end, text.GetLength()));
}

void CEditEx::TypeNumber(UINT ch) {
  CString text;
  GetWindowText(text);
  const bool digit = IsDigit(ch);
  if (m_bInteger && !digit) return;
  if (ch == L'-' && !m_bAllowNegative) return;
  // The text was read before the insertion, so a point found in it is an earlier one.
  if (ch == L'.' && (text.Find(L'.') >= 0 || !m_bAllowDot)) return;
  if (ch == L'-' && text.Find(L'-') >= 0) return;
  if (!digit && ch != L'.' && ch != L'-') return;
  Default();
  CutDecimals();
  // Checked after the insertion because the new value depends on the caret and selection. Empty
  // text passes.
  if (m_bCheckRange) {
    GetWindowText(text);
    const double value = zt_controls::LeadingDecimal(text);
    if (!text.IsEmpty() && (value < m_dLow || value > m_dHigh)) {
      int start = 0;
      int end = 0;
      GetSel(start, end);
      text = text.Left(text.GetLength() - 1);
      SetWindowText(text);
      SetSel(std::min(start, text.GetLength()), std::min(end, text.GetLength()));
    }
  }
  Refresh();
}

void CEditEx::TypeDateUnit(UINT ch, bool months) {
  const UINT upper = (ch >= L'a' && ch <= L'z') ? ch - L'a' + L'A' : ch;
  const bool unit = upper == L'Y' || upper == L'D' || (months && upper == L'M');
  if (!IsDigit(ch) && ch != L'.' && !unit) return;
  const MSG* current = AfxGetCurrentMessage();
  // Default would deliver the character as typed, so the upper-cased one is passed on directly:
  // "y" goes in as "Y".
  DefWindowProc(WM_CHAR, upper, current != nullptr ? current->lParam : 0);
  Refresh();
}

void CEditEx::TypePrice(UINT ch) {
  CString text;
  GetWindowText(text);
  if (ch == L'.' && text.Find(L'.') >= 0) return;
  // A side chosen from the book stays until it is deleted.
  if (text == L"Bid" || text == L"Ofr") return;
  if (!IsDigit(ch) && ch != L'.') return;
  Default();
  CutDecimals();
  CreateBrush();
  HWND self = m_hWnd;
  // Sent after the decimals are cut, so the parent sees the text the edit keeps.
  SendSpecialKey(ch);
  if (::IsWindow(self)) Invalidate(FALSE);
}

void CEditEx::TypeByteLength() {
  CString text;
  GetWindowText(text);
  // Only a text already over the limit refuses; the change handler cuts the rest.
  if (GbkLength(text) > m_nTextLength) return;
  // At exactly the limit the character still goes in, and the change notification raised during
  // this call lets OnEnChange trim the end.
  Default();
  Refresh();
}

void CEditEx::OnEnChange() {
  if (m_dwExType & EX_BYTELENGTH) {
    CString text;
    GetWindowText(text);
    // Catches pasted text too, which does not pass through OnChar.
    if (GbkLength(text) > m_nTextLength) {
      text = text.Left(FittingPrefix(text, m_nTextLength));
      SetWindowText(text);
      SetSel(text.GetLength(), text.GetLength());
    }
  }
  // Posted after the trimming, so the parent reads the final text. The reflected handler consumes
  // EN_CHANGE, so this message stands in for it.
  PostToParent(WM_EDITEX_CHANGED, 0, GetDlgCtrlID());
}

// ---- Default processing: paste and the password ------------------------------------------------------

LRESULT CEditEx::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PASTE: {
      HWND self = m_hWnd;
      // A nonzero answer from the parent stops the paste.
      if (SendToParent(WM_EDITEX_QUERYPASTE, 0, reinterpret_cast<LPARAM>(m_hWnd)) != 0) return 1;
      if (!::IsWindow(self) || IsPassword()) return 0;
      break;
    }
    case WM_UNDO:
    case EM_UNDO:
      // The edit's undo would bring back replacement characters the real text cannot follow.
      if (IsPassword()) return 0;
      break;
    // These can change the text under the mask. WM_SETTEXT is not among them, so whoever calls
    // SetWindowText must keep m_strPsw right.
    case WM_CHAR:
    case WM_KEYDOWN:
    case WM_CUT:
    case WM_CLEAR:
    case EM_REPLACESEL:
      if (IsPassword()) return DefaultKeepingPassword(message, wParam, lParam);
      break;
    default: break;
  }
  return CEdit::DefWindowProc(message, wParam, lParam);
}

LRESULT CEditEx::DefaultKeepingPassword(UINT message, WPARAM wParam, LPARAM lParam) {
  int start = 0;
  int end = 0;
  GetSel(start, end);
  const BOOL wasModified = GetModify();
  // The modify flag serves as a change detector: cleared here, it is set again only if the native
  // control alters the text.
  SetModify(FALSE);
  HWND self = m_hWnd;
  const LRESULT result = CEdit::DefWindowProc(message, wParam, lParam);
  if (!::IsWindow(self)) return result;
  const BOOL changed = GetModify();
  if (!changed) {
    SetModify(wasModified);
    return result;
  }
  // One range changed: what is left of the old selection start and right
  // of the caret stayed, and what lies between is new (typed in clear).
  CString shown;
  GetWindowText(shown);
  int caret = 0;
  int caretEnd = 0;
  GetSel(caret, caretEnd);
  // Real text "abcd", characters 1 to 3 selected, "x" typed: the edit shows "*x*" with the caret
  // at 2. Kept is min(1, 2, 4) = 1, tail is min(3 - 2, 4 - 1) = 1, typed is "x", and the result is
  // "axd".
  const int kept = std::min({start, caret, m_strPsw.GetLength()});
  // The second bound keeps the tail from overlapping the kept start.
  const int tail = std::min(shown.GetLength() - caret, m_strPsw.GetLength() - kept);
  const CString typed = shown.Mid(kept, caret - kept);
  // Backspace at the end of "abcd" moves the caret from 4 to 3, so kept is 3, tail 0 and typed
  // empty, which leaves "abc".
  m_strPsw = m_strPsw.Left(kept) + typed + m_strPsw.Right(std::max(tail, 0));
  // A pure deletion leaves only mask characters, so nothing needs hiding.
  if (!typed.IsEmpty()) ShowMask();
  // Setting the mask text clears the flag, and the user's change must still be reported.
  SetModify(TRUE);
  return result;
}

void CEditEx::ShowMask() {
  int start = 0;
  int end = 0;
  GetSel(start, end);
  // m_strPsw must already hold the new text, since it decides the number of mask characters.
  SetWindowText(CString(m_chPswReplaced != 0 ? m_chPswReplaced : kDefaultMask, m_strPsw.GetLength()));
  const int length = m_strPsw.GetLength();
  SetSel(std::min(start, length), std::min(end, length));
}
