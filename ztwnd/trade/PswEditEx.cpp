/*
 * Adds a keyboard button to the right end of a password edit. The button is no window of its own:
 * it is a strip of the edit's background bitmap, hit-tested in the mouse handlers, and a press
 * tells the parent which edit wants the soft keyboard. Hover and size changes reset the remembered
 * state, so that CreateBrush draws the background and icon anew.
 */
#include "ztwnd/trade/PswEditEx.h"

#include "ZTControls/drawing/ImageOpt.h"
#include "ztwnd/trade/TradeMessages.h"

IMPLEMENT_DYNAMIC(CPswEditEx, CEditEx)

BEGIN_MESSAGE_MAP(CPswEditEx, CEditEx)
  ON_WM_MOUSEHOVER()
  ON_WM_MOUSELEAVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_SETCURSOR()
  ON_WM_SIZE()
END_MESSAGE_MAP()

CPswEditEx::CPswEditEx()
    : m_pImgNormal(std::string("img0/keyboard/jianpan_01.png")),
      m_pImgHover(std::string("img0/keyboard/jianpan_03.png")) {}

CPswEditEx::~CPswEditEx() = default;

CRect CPswEditEx::GetButtonRect() const {
  return CRect(m_nButtonX, m_nButtonY, m_nButtonX + m_nButtonWidth, m_nButtonY + m_nButtonHeight);
}

bool CPswEditEx::InTextArea(CPoint point) const {
  CRect rc;
  GetClientRect(&rc);
  rc.right -= kButtonWidth;
  return rc.PtInRect(point) != FALSE;
}

// The skinned background, then the keyboard icon centred in the button.
void CPswEditEx::CreateBrush() {
  const int before = m_nLastState;
  CEditEx::CreateBrush();
  // An unchanged state means the base kept its bitmap, which already has the icon on it.
  if (m_nLastState == before || m_bmpBack.GetSafeHandle() == nullptr) return;
  Gdiplus::Image* icon = m_bOverButton && m_pImgHover != nullptr ? m_pImgHover : m_pImgNormal;
  if (icon == nullptr) return;
  CClientDC window(this);
  CDC memory;
  memory.CreateCompatibleDC(&window);
  CBitmap* old = memory.SelectObject(&m_bmpBack);
  {
    Gdiplus::Graphics graphics(memory.m_hDC);
    // A strip 30 wide with an icon 20 wide leaves 5 on each side.
    const CRect button = GetButtonRect();
    graphics.DrawImage(icon, button.left + (button.Width() - m_nIconWidth) / 2,
                       button.top + (button.Height() - m_nIconHeight) / 2, m_nIconWidth, m_nIconHeight);
  }
  memory.SelectObject(old);
  // A pattern brush does not follow later changes to its bitmap, so it is made again once the icon
  // is drawn.
  m_brushBack.DeleteObject();
  m_brushBack.CreatePatternBrush(&m_bmpBack);
}

void CPswEditEx::SetOverButton(bool over) {
  // Mouse moves come in a stream; only crossing the button's edge costs a redraw.
  if (over == m_bOverButton) return;
  m_bOverButton = over;
  m_nLastState = -1;
  CreateBrush();
  RedrawWindow();
}

void CPswEditEx::OnLButtonDown(UINT flags, CPoint point) {
  const bool onButton = GetButtonRect().PtInRect(point) != FALSE;
  SetOverButton(onButton);
  // The control id sent here is what CModifyPasswordWnd::OnShowKeyboard looks up with GetEdit.
  if (onButton) PostToParent(WM_PSWEDIT_KEYBOARD, 0, GetCtrlID());
  CEditEx::OnLButtonDown(flags, point);
}

void CPswEditEx::OnMouseMove(UINT flags, CPoint point) {
  SetOverButton(GetButtonRect().PtInRect(point) != FALSE);
  if (!InTextArea(point)) ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
  CEditEx::OnMouseMove(flags, point);
}

void CPswEditEx::OnMouseLeave() {
  SetOverButton(false);
  CEditEx::OnMouseLeave();
}

BOOL CPswEditEx::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  POINT pt{};
  ::GetCursorPos(&pt);
  ScreenToClient(&pt);
  if (InTextArea(CPoint(pt))) return CEditEx::OnSetCursor(wnd, hitTest, message);
  // TRUE ends the cursor handling, so the arrow set by OnMouseMove stays over the button.
  return TRUE;
}

void CPswEditEx::OnSize(UINT type, int cx, int cy) {
  CEditEx::OnSize(type, cx, cy);
  // The strip must be placed before CreateBrush, which reads it through GetButtonRect.
  m_nButtonX = cx - kButtonWidth;
  m_nButtonY = 0;
  m_nButtonWidth = kButtonWidth;
  m_nButtonHeight = cy;
  m_nLastState = -1;
  CreateBrush();
}
