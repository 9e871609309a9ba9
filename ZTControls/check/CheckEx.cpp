/*
 * Draws a check box from images and flips its state on a mouse press followed by a release. The
 * images, caption and font set beforehand decide both the size, worked out in MoveWindowEx, and
 * the picture, composed in OnPaint, so they have to be in place before MoveWindowEx is called. A
 * click changes m_nChecked first and then reports it to the parent synchronously, while SetValue
 * changes the same field silently. Most setters only store their value, and it shows at the next
 * repaint.
 */
#include "ZTControls/check/CheckEx.h"

#include <algorithm>

#include "ZTControls/ControlMessages.h"
#include "ZTControls/drawing/ImageOpt.h"
#include "ZTControls/drawing/MemDC.h"
#include "platform/mfc/WinApp.h"
#include "ztbase/config/ZtCfg.h"

namespace {

constexpr const wchar_t* kClassName = L"CheckEx";

int WidthOf(Gdiplus::Image* image) { return image != nullptr ? static_cast<int>(image->GetWidth()) : 0; }
int HeightOf(Gdiplus::Image* image) { return image != nullptr ? static_cast<int>(image->GetHeight()) : 0; }

// Keeps `given` in `held` when it is an image, giving the one held back.
void Replace(CSkinImage& held, Gdiplus::Image* given) {
  // A null argument keeps the present image, so SetImageEx can exchange the picture of one state
  // and leave the other three alone.
  if (given != nullptr && given != held) held = CSkinImage::Adopt(given);
}

}  // namespace

IMPLEMENT_DYNAMIC(CCheckEx, CWnd)

BEGIN_MESSAGE_MAP(CCheckEx, CWnd)
  ON_WM_PAINT()
  ON_WM_LBUTTONUP()
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CCheckEx::CCheckEx() : m_lfFont(ZtCfg().GetFontStyle(0)) {}

// The window goes while the object is still a CCheckEx and its members still exist, so messages
// sent during destruction find both.
CCheckEx::~CCheckEx() { DestroyWindow(); }

int CCheckEx::RegisterWindowClass() {
  HINSTANCE instance = AfxGetInstanceHandle();
  WNDCLASS cls{};
  // Registering a name twice in one module fails, so a class that already exists counts as
  // success.
  if (::GetClassInfo(instance, kClassName, &cls)) return TRUE;
  cls.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  cls.lpfnWndProc = ::DefWindowProc;
  cls.hInstance = instance;
  cls.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
  cls.hbrBackground = nullptr;
  cls.lpszClassName = kClassName;
  return AfxRegisterClass(&cls);
}

int CCheckEx::Create(CWnd* parent, UINT id) {
  return CWnd::CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP, CRect(0, 0, 0, 0),
                        parent, id);
}

CCheckEx* CCheckEx::GetCheckExCtrl(int checked, const CString& caption, COLORREF background, UINT id, CWnd* parent) {
  auto* check = new CCheckEx;
  if (!check->Create(parent, id)) {
    delete check;
    return nullptr;
  }
  // The id doubles as the index, which OnLButtonUp sends to the parent as lParam.
  check->m_nIndex = static_cast<int>(id);
  check->m_nChecked = checked;
  check->m_strCaption = caption;
  check->m_clrBack = background;
  check->ShowWindow(SW_SHOW);
  return check;
}

// ---- Setters -------------------------------------------------------------------------------

void CCheckEx::SetImageEx(Gdiplus::Image* unchecked, Gdiplus::Image* checked, Gdiplus::Image* uncheckedDisabled,
                          Gdiplus::Image* checkedDisabled) {
  Replace(m_pUnchecked, unchecked);
  Replace(m_pChecked, checked);
  Replace(m_pUncheckedDisabled, uncheckedDisabled);
  Replace(m_pCheckedDisabled, checkedDisabled);
}

void CCheckEx::SetImgCheckFlag(int on, Gdiplus::Image* image) {
  m_bImgCheck = on;
  // Only the pointer is stored, so the image must stay valid as long as OnPaint or MoveWindowEx
  // may use it.
  m_pCheckImage = image;
}

void CCheckEx::SetValue(int checked) {
  m_nChecked = checked;
  // No erase is requested because OnPaint fills the whole client area itself.
  if (GetSafeHwnd() != nullptr) Invalidate(FALSE);
}

void CCheckEx::SetGrayColor(COLORREF color) {
  m_clrGray = color;
  m_bGray = 1;
}

CSize CCheckEx::CaptionSize(CDC* dc) { return CImageOpt::GetTextSize(dc, m_lfFont, m_strCaption.GetString()); }

void CCheckEx::MoveWindowEx(CPoint pt) {
  // The 6 pixels are the gap of 3 that OnPaint leaves after the box and 3 more behind the content.
  // A 16x16 box with a caption 60 wide gives 16 + 6 + 60 = 82 by 2 + 16 = 18.
  int width = WidthOf(m_pChecked) + 6;
  int height = 2 + HeightOf(m_pChecked);
  if (m_bImgCheck) {
    width += WidthOf(m_pCheckImage);
    height = 2 + std::max(HeightOf(m_pChecked), HeightOf(m_pCheckImage));
  } else {
    CClientDC dc(this);
    width += CaptionSize(&dc).cx;
  }
  MoveWindow(pt.x, pt.y, width, height);
  Invalidate(FALSE);
  m_rcWindow = CRect(pt.x, pt.y, pt.x + width, pt.y + height);
}

// ---- Messages --------------------------------------------------------------------------------

void CCheckEx::OnLButtonDown(UINT flags, CPoint point) {
  m_bPressed = 1;
  CWnd::OnLButtonDown(flags, point);
}

void CCheckEx::OnLButtonUp(UINT flags, CPoint point) {
  // A release without a press before it, such as a drag that began in another window, must not
  // toggle.
  if (!m_bPressed) {
    CWnd::OnLButtonUp(flags, point);
    return;
  }
  CWnd::OnLButtonUp(flags, point);
  // Any nonzero state counts as checked: after SetValue(2) a click gives 0.
  m_nChecked = m_nChecked ? 0 : 1;
  // The parent may destroy the box here: nothing of it is touched after.
  HWND self = m_hWnd;
  if (CWnd* parent = GetParent()) parent->SendMessage(WM_CHECKEX_CHANGED, static_cast<WPARAM>(m_nChecked), m_nIndex);
  // The handle was copied before the send because reading m_hWnd now could touch a deleted object.
  if (!::IsWindow(self)) return;
  m_bPressed = 0;
  Invalidate(FALSE);
}

void CCheckEx::OnPaint() {
  CPaintDC paint(this);
  CRect rc;
  GetClientRect(&rc);
  XXXMS_MEMDC dc(&paint, rc);
  dc.FillSolidRect(rc, m_clrBack);
  Gdiplus::Graphics graphics(dc.m_hDC);
  const CSize caption = CaptionSize(&dc);
  // The taller of box and content sets the row in which both are centred. With a 16 pixel box and
  // a caption 14 high, row is 16, the box starts at 0 and the text at 1.
  const int row = m_bImgCheck ? std::max(HeightOf(m_pCheckImage), HeightOf(m_pChecked))
                              : std::max(static_cast<int>(caption.cy), HeightOf(m_pChecked));
  const bool enabled = IsWindowEnabled() != FALSE;
  Gdiplus::Image* box =
      enabled ? (m_nChecked ? m_pChecked : m_pUnchecked) : (m_nChecked ? m_pCheckedDisabled : m_pUncheckedDisabled);
  if (box != nullptr && WidthOf(m_pUnchecked) > 0) {
    // Each state is drawn at the size of the unchecked image, so the box does not change size when
    // toggled; without an unchecked image no box is drawn.
    graphics.DrawImage(box, 0, (row - HeightOf(m_pChecked)) / 2, WidthOf(m_pUnchecked), HeightOf(m_pUnchecked));
  }
  const int x = WidthOf(m_pUnchecked) + 3;
  if (m_bImgCheck) {
    if (m_pCheckImage != nullptr) {
      graphics.DrawImage(m_pCheckImage, x, (row - HeightOf(m_pCheckImage)) / 2, WidthOf(m_pCheckImage),
                         HeightOf(m_pCheckImage));
    }
  } else if (!m_strCaption.IsEmpty()) {
    Gdiplus::Font font(dc.m_hDC, &m_lfFont);
    Gdiplus::SolidBrush brush(OpaqueColor(m_bGray && !enabled ? m_clrGray : m_clrText));
    graphics.DrawString(m_strCaption.GetString(), -1, &font,
                        Gdiplus::PointF(static_cast<float>(x), static_cast<float>((row - caption.cy) / 2)), &brush);
  }
}
