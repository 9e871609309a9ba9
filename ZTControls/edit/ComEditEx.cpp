/*
 * Turns clicks in the strips and the Up and Down keys into steps of the edit's number. Both ways
 * end in Step, which reads the text, moves its leading number by one unit of the last decimal and
 * enters the result through SetInputString. The click areas, the text area, the margins and the
 * painted dividers are each worked out from m_eType and the two strip widths, so a change to one
 * has to be carried into the others. Each left press also posts a heap copy of the earlier text,
 * whose ownership passes to the parent.
 */
#include "ZTControls/edit/ComEditEx.h"

#include <memory>
#include <string>

#include "ZTControls/ControlMessages.h"
#include "ZTControls/drawing/ImageOpt.h"
#include "ZTControls/edit/NumberText.h"
#include "platform/win/Layer.h"

namespace {

// The step edit draws its frame in fixed colours, whatever the edit's border colours.
constexpr COLORREF kFrameHot = RGB(6, 99, 187);
constexpr COLORREF kFrame = RGB(151, 153, 156);

// A missing image measures 0, so positions can be computed before anyone checks for null.
int WidthOf(Gdiplus::Image* image) { return image != nullptr ? static_cast<int>(image->GetWidth()) : 0; }
int HeightOf(Gdiplus::Image* image) { return image != nullptr ? static_cast<int>(image->GetHeight()) : 0; }

}  // namespace

IMPLEMENT_DYNAMIC(CComEditEx, CEditEx)

BEGIN_MESSAGE_MAP(CComEditEx, CEditEx)
  ON_WM_CREATE()
  ON_WM_MOUSEHOVER()
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_SETCURSOR()
  ON_WM_KEYDOWN()
END_MESSAGE_MAP()

CComEditEx::CComEditEx() = default;

// Destroys the window while the overrides and images of this class still exist.
CComEditEx::~CComEditEx() { DestroyWindow(); }

void CComEditEx::FreeQueuedText(const MSG& msg) {
  // wParam is a heap pointer in this message only; deleting it for another message would free
  // something that is no CString.
  if (msg.message == WM_SPINVALUE_CHANGED) delete reinterpret_cast<CString*>(msg.wParam);
}

// ---- Areas and steps --------------------------------------------------------------------

CRect CComEditEx::GetLowClickArea() {
  CRect rc;
  GetClientRect(&rc);
  switch (m_eType) {
    case COMEDITEX_TYPE_BOTHSIDES: return CRect(rc.left, rc.top, rc.left + m_nLeftWidth, rc.bottom);
    // At a height of 25 the middle is row 12: rows 0 to 11 raise and 12 to 24 lower. PtInRect
    // leaves out the bottom edge, so no row belongs to both halves.
    case COMEDITEX_TYPE_RIGHT: return CRect(rc.right - m_nRightWidth, rc.top + rc.Height() / 2, rc.right, rc.bottom);
    default: return CRect(0, 0, 0, 0);
  }
}

CRect CComEditEx::GetHightClickArea() {
  CRect rc;
  GetClientRect(&rc);
  switch (m_eType) {
    case COMEDITEX_TYPE_BOTHSIDES: return CRect(rc.right - m_nRightWidth, rc.top, rc.right, rc.bottom);
    case COMEDITEX_TYPE_RIGHT: return CRect(rc.right - m_nRightWidth, rc.top, rc.right, rc.top + rc.Height() / 2);
    default: return CRect(0, 0, 0, 0);
  }
}

CRect CComEditEx::GetTextArea() {
  CRect rc;
  GetClientRect(&rc);
  if (m_eType == COMEDITEX_TYPE_BOTHSIDES) {
    rc.left += m_nLeftWidth;
    rc.right -= m_nRightWidth;
  } else if (m_eType == COMEDITEX_TYPE_RIGHT) {
    rc.right -= m_nRightWidth;
  }
  // An unknown type has no strips, so the whole client area counts as text.
  return rc;
}

void CComEditEx::Step(bool up) {
  CString text;
  GetWindowText(text);
  if (text.IsEmpty()) return;
  const double value = zt_controls::LeadingDecimal(text);
  // With m_nDigit 2, "12.30" steps up to "12.31"; with 0, "12" becomes "13".
  SetInputString(zt_controls::FixedText(zt_controls::Stepped(value, m_nDigit, up), m_nDigit));
}

void CComEditEx::ClickLow() { Step(false); }

void CComEditEx::ClickHight() { Step(true); }

// ---- Messages -----------------------------------------------------------------------------

int CComEditEx::OnCreate(LPCREATESTRUCT cs) {
  if (CEditEx::OnCreate(cs) == -1) return -1;
  // Assigned, not combined, so a type set before creation is replaced.
  m_dwExType = EX_NUMBER;
  // Margins are the strip width plus 3: 23 and 23 with the default widths, or 3 and 23 for the
  // right-hand type. The type is read here, so it should be set before creation.
  const int left = m_eType == COMEDITEX_TYPE_BOTHSIDES ? m_nLeftWidth + 3 : 3;
  SetMargins(static_cast<UINT>(left), static_cast<UINT>(m_nRightWidth + 3));
  // Images are loaded only where the pointer is still null; one set earlier stays.
  if (m_pMinus == nullptr) m_pMinus = CSkinImage(std::string("img0\\btn\\btn_icon3.png"));
  if (m_pPlus == nullptr) m_pPlus = CSkinImage(std::string("img0\\btn\\btn_icon2.png"));
  if (m_pArrow == nullptr) m_pArrow = CSkinImage(std::string("img0\\jiantou\\jiantou_do1.png"));
  // The edit installs the hook itself, so that no receiver can forget it.
  if (HWND parent = ::GetParent(m_hWnd)) zt::win::SetPostDiscardHook(parent, &FreeQueuedText);
  return 0;
}

void CComEditEx::OnLButtonDown(UINT flags, CPoint point) {
  // Taken before the step, so the receiver can compare it with the edit's new text. A press
  // outside the strips posts the unchanged text.
  auto before = std::make_unique<CString>();
  GetWindowText(*before);
  if (GetLowClickArea().PtInRect(point)) {
    ClickLow();
  } else if (GetHightClickArea().PtInRect(point)) {
    ClickHight();
  }
  // The receiver deletes the text; a post that fails leaves it here.
  CString* text = before.release();
  if (!PostToParent(WM_SPINVALUE_CHANGED, reinterpret_cast<WPARAM>(text), m_nIndex)) delete text;
  CEditEx::OnLButtonDown(flags, point);
}

void CComEditEx::OnMouseMove(UINT flags, CPoint point) {
  CEditEx::OnMouseMove(flags, point);
  // Set after the base handler, so the arrow is what remains over the strips.
  if (!GetTextArea().PtInRect(point)) ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
}

BOOL CComEditEx::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  // Margins are set again on each cursor message and so follow a later SetType. They replace the
  // values of OnCreate: with the default widths, 21 and 20, or 1 and 20 for the right-hand type.
  if (m_eType == COMEDITEX_TYPE_RIGHT) {
    SetMargins(1, static_cast<UINT>(m_nRightWidth));
  } else {
    SetMargins(static_cast<UINT>(m_nLeftWidth + 1), static_cast<UINT>(m_nRightWidth));
  }
  CPoint cursor;
  ::GetCursorPos(&cursor);
  ScreenToClient(&cursor);
  if (GetTextArea().PtInRect(cursor)) return CEditEx::OnSetCursor(wnd, hitTest, message);
  // TRUE ends the cursor handling here, which keeps the arrow chosen in OnMouseMove.
  return TRUE;
}

void CComEditEx::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
  if (ch == VK_UP) {
    ClickHight();
  } else if (ch == VK_DOWN) {
    ClickLow();
  }
  // The base gets the arrow keys as well, after the step. A step by key posts no
  // WM_SPINVALUE_CHANGED.
  CEditEx::OnKeyDown(ch, repeat, flags);
}

// ---- Painting -------------------------------------------------------------------------------

void CComEditEx::CreateBrush() {
  // Without a new state the bitmap already painted still holds.
  if (!TakeNewState()) return;
  PaintBitmap(true, [this](Gdiplus::Graphics& graphics, const CRect& rc) {
    // The parent's colour shows in the corners outside the rounded frame.
    Gdiplus::SolidBrush father(OpaqueColor(m_clrFatherBack));
    graphics.FillRectangle(&father, rc.left, rc.top, rc.Width(), rc.Height());
    // Without a border the dividers and icons go too, although the strips still take clicks.
    if (m_bDrawBorder) {
      CImageOpt::DrawRoundRectange(graphics, OpaqueColor(m_nLastState == 1 ? kFrameHot : kFrame), rc.left, rc.top,
                                   rc.Width() - 1, rc.Height() - 1, m_nCornorWidth, m_nCornorHeight);
      Gdiplus::Pen pen(OpaqueColor(kFrame), 1);
      auto divider = [&](int x) { graphics.DrawLine(&pen, x, rc.top - 1, x, rc.bottom - 1); };
      auto icon = [&](Gdiplus::Image* image, int x) {
        if (image == nullptr) return;
        // Centred, then one pixel lower: an icon 10 high in a height of 26 starts at 9.
        graphics.DrawImage(image, x, rc.top + (rc.Height() - HeightOf(image)) / 2 + 1, WidthOf(image), HeightOf(image));
      };
      // Centres the icon in the strip: with the right edge at 100, a strip of 20 and an icon of
      // 10, it starts at 85 and leaves 5 on each side.
      const int rightIconX = rc.right - (WidthOf(m_pPlus) + m_nRightWidth) / 2;
      if (m_eType == COMEDITEX_TYPE_BOTHSIDES) {
        divider(rc.left + m_nLeftWidth);
        divider(rc.right - m_nRightWidth);
        icon(m_pMinus, rc.left + (m_nLeftWidth - WidthOf(m_pMinus)) / 2);
        icon(m_pPlus, rightIconX);
      } else if (m_eType == COMEDITEX_TYPE_RIGHT) {
        divider(rc.right - m_nRightWidth);
        icon(m_pArrow, rc.right - (WidthOf(m_pArrow) + m_nRightWidth) / 2);
      }
    }
    DrawHint(graphics);
  });
}
