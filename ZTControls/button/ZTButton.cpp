/*
 * Keeps a fill, an image and a caption colour for the button's states plus a current one of each.
 * Setters and mouse handlers copy a state's values into the current ones and invalidate, and
 * OnPaint draws the frame from those. A pointer move asks for a leave notice and picks the hover
 * look, a press takes the capture, and a release inside the client area sends the click. Leaving
 * ends a press and restores the normal look. Sent notifications run the parent's code at once and
 * may destroy the button, so handlers check a saved window handle afterwards.
 */
#include "ZTControls/button/ZTButton.h"

#include <algorithm>

#include "ZTControls/ControlMessages.h"
#include "ZTControls/drawing/ImageOpt.h"
#include "ZTControls/drawing/MemDC.h"
#include "platform/win/Input.h"
#include "ztbase/config/ZtCfg.h"

namespace {

// Marks a caption colour as not given. For hover and press the caption then keeps its current
// colour; a missing normal colour becomes black and a missing disabled one kDisabledText.
constexpr COLORREF kNone = static_cast<COLORREF>(-1);
constexpr COLORREF kDisabledText = RGB(106, 133, 119);

COLORREF OrBlack(COLORREF c) { return c == kNone ? RGB(0, 0, 0) : c; }

// A null image measures 0, so size sums need no test of their own.
int WidthOf(Gdiplus::Image* image) { return image != nullptr ? static_cast<int>(image->GetWidth()) : 0; }
int HeightOf(Gdiplus::Image* image) { return image != nullptr ? static_cast<int>(image->GetHeight()) : 0; }

}  // namespace

IMPLEMENT_DYNAMIC(CZTButton, CWnd)

BEGIN_MESSAGE_MAP(CZTButton, CWnd)
  ON_WM_CREATE()
  ON_WM_PAINT()
  ON_WM_SIZE()
  ON_WM_MOVE()
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSELEAVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

CZTButton::CZTButton() = default;

// The window goes with the object, so deleting the button is enough to remove it from its parent.
CZTButton::~CZTButton() { DestroyWindow(); }

// ---- Creation and placement ----------------------------------------------------

BOOL CZTButton::CreateEx(DWORD style, CWnd* parent, UINT id) {
  m_nIndex = static_cast<int>(id);
  return CWnd::CreateEx(0, nullptr, nullptr, style, CRect(0, 0, 0, 0), parent, id);
}

CZTButton* CZTButton::GetBtnCtrlEx(const wchar_t* text, COLORREF background, COLORREF hoverText, int id,
                                   Gdiplus::Image* normal, Gdiplus::Image* hover, Gdiplus::Image* pressed,
                                   Gdiplus::Image* disabled, CWnd* parent) {
  auto* button = new CZTButton;
  button->SetImageList(normal, hover, pressed, disabled);
  button->m_clrBack = background;
  button->m_clrTextHover = hoverText;
  button->m_clrTextPressed = kNone;
  button->m_clrTextNormal = button->m_clrTextCurrent = RGB(0, 0, 0);
  button->m_clrTextDisabled = kDisabledText;
  button->m_strText = text != nullptr ? text : L"";
  button->m_nIndex = id;
  if (!button->CWnd::CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, CRect(0, 0, 0, 0), parent,
                              static_cast<UINT>(id))) {
    // When the window cannot be created the object is deleted here, so callers must be ready for
    // null.
    delete button;
    return nullptr;
  }
  button->ShowWindow(SW_SHOW);
  return button;
}

void CZTButton::MoveToPoint(CPoint pt) {
  CRect rc;
  GetClientRect(&rc);
  MoveWindow(pt.x, pt.y, rc.Width(), rc.Height());
  Repaint();
}

void CZTButton::MoveWindowEx(CPoint pt) {
  // Without a current image the button is as large as its caption.
  const int width = CaptionWidth() + WidthOf(m_pImgCurrent) + 4;
  // A caption 40 wide with an image of 16 by 20 gives a button of 60 by 22.
  const int height = HeightOf(m_pImgCurrent) + 2;
  m_rcPlace = CRect(pt.x, pt.y, pt.x + width, pt.y + height);
  MoveWindow(&m_rcPlace);
  Repaint();
}

int CZTButton::MoveWindowOnRight(CRect rc, bool autoWidth, int minWidth) {
  if (autoWidth) {
    // With rc from 100 to 200, a caption 50 wide and minWidth 40, the width is 58 and the left
    // edge moves to 142. Without autoWidth, minWidth has no effect.
    const int width = std::max(CaptionWidth() + 8, minWidth);
    rc.left = rc.right - width;
  }
  m_rcPlace = rc;
  MoveWindow(&rc);
  Repaint();
  return rc.Width();
}

int CZTButton::MoveWindowOnLeft(CRect rc, bool autoWidth, int minWidth) {
  if (autoWidth) {
    // Mirrors MoveWindowOnRight: the left edge stays and the right one moves, so the same numbers
    // give 100 to 158.
    const int width = std::max(CaptionWidth() + 8, minWidth);
    rc.right = rc.left + width;
  }
  m_rcPlace = rc;
  MoveWindow(&rc);
  Repaint();
  return rc.Width();
}

// Measures with the font and text held now, so set both before placing a button by its caption; a
// later change does not resize it.
int CZTButton::CaptionWidth() { return CImageOpt::GetTextSize(nullptr, m_font, m_strText.GetString()).cx; }

// ---- Appearance ------------------------------------------------------------------

void CZTButton::SetImageList(Gdiplus::Image* normal, Gdiplus::Image* hover, Gdiplus::Image* pressed,
                             Gdiplus::Image* disabled) {
  // Only the pointers are stored, and painting reads them, so the images must outlive their use
  // here.
  m_pImgNormal = normal;
  m_pImgHover = hover;
  m_pImgPressed = pressed;
  m_pImgDisabled = disabled;
  m_pImgCurrent = normal;
  if (GetSafeHwnd() != nullptr) Repaint();
}

void CZTButton::SetIconImg(Gdiplus::Image* icon, int centred, int dx, int dy, Gdiplus::Image* pressedIcon) {
  m_pIcon = icon;
  m_bIconCentred = centred;
  m_nIconDx = dx;
  m_nIconDy = dy;
  // When this is null, OnPaint goes on showing the ordinary icon during a press.
  m_pIconPressed = pressedIcon;
}

void CZTButton::SetPureButton(int flat, COLORREF normal, COLORREF hover, COLORREF pressed, COLORREF disabled) {
  m_bFlat = flat;
  m_clrNormal = normal;
  m_clrHover = hover;
  m_clrPressed = pressed;
  m_clrDisabled = disabled;
  m_clrCurrent = normal;
}

void CZTButton::SetPureTextColor(COLORREF normal, COLORREF hover, COLORREF pressed, COLORREF disabled) {
  m_clrTextNormal = OrBlack(normal);
  m_clrTextHover = hover;
  m_clrTextPressed = pressed;
  m_clrTextDisabled = disabled == kNone ? kDisabledText : disabled;
  m_clrTextCurrent = m_clrTextNormal;
}

void CZTButton::SetBtnCheckedStatus(COLORREF background, COLORREF hoverBackground, COLORREF text, COLORREF hoverText,
                                    Gdiplus::Image* icon) {
  m_bFlat = TRUE;
  m_clrNormal = m_clrCurrent = background;
  m_clrHover = hoverBackground;
  m_clrTextNormal = m_clrTextCurrent = OrBlack(text);
  m_clrTextHover = hoverText;
  // Replaces only a missing colour; one set earlier stays. The pressed and disabled fills are left
  // as they were too.
  if (m_clrTextDisabled == kNone) m_clrTextDisabled = kDisabledText;
  m_pIcon = icon;
  Repaint();
}

// Does not change the caption on screen: the new colour shows once the normal colour is copied to
// the current one, on a leave or when the button is enabled.
void CZTButton::SetBtnNormalTextClr(COLORREF color) { m_clrTextNormal = OrBlack(color); }

void CZTButton::SetBtnNormalClr(COLORREF color) { m_clrNormal = OrBlack(color); }

void CZTButton::SetBackColor(COLORREF color) { m_clrBack = color; }

void CZTButton::SetBorder(int on, COLORREF color) {
  m_bBorder = on;
  m_clrBorder = color;
}

void CZTButton::SetCornorSize(int size) { m_nCorner = size; }

void CZTButton::SetDefAlign(int centred, int dx, int dy) {
  m_bTextCentred = centred;
  m_nTextDx = dx;
  m_nTextDy = dy;
}

bool CZTButton::SetButtonStyle(EmButtonStyle style) {
  // One colour serves normal and hover, and kNone for pressed lets the caption keep it through a
  // press.
  auto caption = [this](COLORREF c) {
    m_clrTextNormal = m_clrTextHover = m_clrTextCurrent = c;
    m_clrTextDisabled = kDisabledText;
    m_clrTextPressed = kNone;
  };
  m_nCorner = 2;
  switch (style) {
    case 0:
    // Styles 0 and 1 change only the corner in this switch, so the caption colours set before stay
    // in force.
    case 1: m_nCorner = 0; break;
    case 2: caption(RGB(202, 204, 208)); break;
    case 3: caption(RGB(230, 230, 230)); break;
    case 4: caption(RGB(0, 0, 0)); break;
    case 5: caption(RGB(250, 0, 250)); break;
    case 6:
      m_bBorder = TRUE;
      m_clrBorder = RGB(151, 153, 156);
      break;
    case 7:
    case 8:
    case 9:
    case 10:
    case 12: caption(RGB(255, 255, 255)); break;
    case 11:
      caption(RGB(100, 100, 100));
      m_nCorner = 0;
      m_bBorder = TRUE;
      m_clrBorder = RGB(151, 153, 156);
      break;
    default: break;
  }
  // The fills for normal, hover and pressed come from the style table, whatever the switch chose;
  // the disabled grey is fixed.
  const TButtonStyle colours = ZtButtonStyle().GetButtonStyle(style);
  m_bFlat = TRUE;
  m_clrNormal = m_clrCurrent = RGB(colours.normal.r, colours.normal.g, colours.normal.b);
  m_clrHover = RGB(colours.hot.r, colours.hot.g, colours.hot.b);
  m_clrPressed = RGB(colours.press.r, colours.press.g, colours.press.b);
  m_clrDisabled = RGB(204, 204, 204);
  return true;
}

void CZTButton::SetFont(LOGFONTW font) {
  m_font = font;
  Repaint();
}

void CZTButton::SetFont(CFont* font) {
  if (font == nullptr) return;
  // The description is copied, so the button does not need the CFont afterwards.
  font->GetLogFont(&m_font);
  Repaint();
}

void CZTButton::SetBtnTextFont(int style) {
  if (style < 0) return;
  m_font = ZtCfg().GetFontStyle(style);
}

void CZTButton::SetButtonText(CString text) { m_strText = text; }

void CZTButton::EnableButton(int enabled) {
  // Reduced to 0 or 1 and passed on to the window as well. The current image and colours are then
  // picked anew, which drops a hover or pressed look.
  m_bEnabled = enabled != 0;
  if (GetSafeHwnd() != nullptr) EnableWindow(m_bEnabled);
  if (m_bEnabled) {
    m_pImgCurrent = m_pImgNormal;
    m_clrCurrent = m_clrNormal;
    if (m_clrTextNormal != kNone) m_clrTextCurrent = m_clrTextNormal;
  } else {
    m_pImgCurrent = m_pImgDisabled;
    m_clrCurrent = m_clrDisabled;
    if (m_clrTextDisabled != kNone) m_clrTextCurrent = m_clrTextDisabled;
  }
  Repaint();
}

void CZTButton::DisableButton(int enabled) { EnableButton(enabled); }

BOOL CZTButton::PreTranslateMessage(MSG* msg) { return CWnd::PreTranslateMessage(msg); }

void CZTButton::CustomDraw(CDC*) {}

void CZTButton::Repaint() {
  // No background erase is asked for, since OnPaint fills the whole client area itself; erasing
  // first would only flicker.
  if (GetSafeHwnd() != nullptr) Invalidate(FALSE);
}

// The parent's handler has run to its end when this returns, and may have destroyed the button.
// Callers must not touch members afterwards without checking the window.
LRESULT CZTButton::Notify(UINT message) {
  CWnd* parent = GetParent();
  return parent != nullptr ? parent->SendMessage(message, 0, m_nIndex) : 0;
}

// Queued, so the parent handles it after the current handler has gone on; FALSE also stands for
// having no parent.
BOOL CZTButton::PostNotify(UINT message) {
  CWnd* parent = GetParent();
  return parent != nullptr ? parent->PostMessage(message, 0, m_nIndex) : FALSE;
}

// ---- Messages ----------------------------------------------------------------------

int CZTButton::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  m_pImgCurrent = m_pImgNormal;
  // Overwrites a font chosen before the window existed, so fonts have to be set after creation.
  m_font = ZtCfg().GetFontStyle(1);
  return 0;
}

void CZTButton::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  // The outline is rebuilt only here, from the flat flag and corner held at this moment; set both
  // before the button is sized. The system owns the region after SetWindowRgn, so it is not
  // deleted here.
  if (m_bFlat) SetWindowRgn(::CreateRoundRectRgn(0, 0, cx, cy, m_nCorner, m_nCorner), TRUE);
}

void CZTButton::OnMove(int x, int y) {
  CWnd::OnMove(x, y);
  Repaint();
}

void CZTButton::OnMouseMove(UINT flags, CPoint point) {
  // TRUE means that tracking still has to be requested. A request is used up by one leave, so
  // OnMouseLeave sets the flag again and the next move renews it.
  if (m_bTracking) {
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE | TME_HOVER, m_hWnd, HOVER_DEFAULT};
    ::TrackMouseEvent(&track);
    m_bTracking = FALSE;
  }
  // Moves during a press are skipped so that the hover look does not replace the pressed one.
  if (m_bEnabled && !m_bPressed) {
    m_pImgCurrent = m_pImgHover;
    m_clrCurrent = m_clrHover;
    if (m_clrTextHover != kNone) m_clrTextCurrent = m_clrTextHover;
    // Repaints only on the first move over the button, while the notification below goes out for
    // each move.
    if (!m_bHovering) {
      m_bHovering = TRUE;
      Repaint();
    }
    // The handle is copied to a local because the member may no longer exist after the parent's
    // handler.
    HWND self = m_hWnd;
    Notify(WM_ZTBUTTON_MOVE);
    if (!::IsWindow(self)) return;
  }
  CWnd::OnMouseMove(flags, point);
}

void CZTButton::OnMouseLeave() {
  if (m_bEnabled) {
    m_pImgCurrent = m_pImgNormal;
    m_clrCurrent = m_clrNormal;
    m_bTracking = TRUE;
    // A press that leaves ends here: the release outside is ignored, so the
    // capture must not outlive it.
    if (m_bPressed && ::GetCapture() == m_hWnd) ::ReleaseCapture();
    m_bPressed = FALSE;
    m_bHovering = FALSE;
    if (m_clrTextNormal != kNone) m_clrTextCurrent = m_clrTextNormal;
    PostNotify(WM_ZTBUTTON_LEAVE);
    Repaint();
  }
  CWnd::OnMouseLeave();
}

void CZTButton::OnLButtonDown(UINT flags, CPoint point) {
  if (!m_bEnabled) {
    CWnd::OnLButtonDown(flags, point);
    return;
  }
  m_pImgCurrent = m_pImgPressed;
  m_clrCurrent = m_clrPressed;
  if (m_clrTextPressed != kNone) m_clrTextCurrent = m_clrTextPressed;
  Repaint();
  m_bPressed = TRUE;
  // The capture brings later mouse messages here, so the release is seen by the button that took
  // the press.
  SetCapture();
  // The parent may destroy the button here: nothing of it is touched after.
  HWND self = m_hWnd;
  Notify(WM_ZTBUTTON_DOWN);
  if (::IsWindow(self)) CWnd::OnLButtonDown(flags, point);
}

void CZTButton::OnLButtonUp(UINT flags, CPoint point) {
  // A release counts only after a press on this button; one that began elsewhere, or was ended by
  // a leave, sends no click.
  if (!m_bEnabled || !m_bPressed) {
    CWnd::OnLButtonUp(flags, point);
    return;
  }
  m_pImgCurrent = m_pImgNormal;
  m_clrCurrent = m_clrNormal;  // the caption keeps its colour until the leave
  Repaint();
  // The press and the capture end before the parent is told, so a click handler that opens a
  // window or deletes the button leaves neither behind.
  m_bPressed = FALSE;
  ::ReleaseCapture();
  CRect rc;
  GetClientRect(&rc);
  HWND self = m_hWnd;
  if (rc.PtInRect(point)) Notify(WM_ZTBUTTON_UP);
  if (::IsWindow(self)) CWnd::OnLButtonUp(flags, point);
}

void CZTButton::OnRButtonDown(UINT flags, CPoint point) {
  HWND self = m_hWnd;
  if (m_bEnabled) Notify(WM_ZTBUTTON_RDOWN);
  if (::IsWindow(self)) CWnd::OnRButtonDown(flags, point);
}

// ---- Painting ------------------------------------------------------------------------

void CZTButton::DrawNineSlice(Gdiplus::Graphics& graphics, const CRect& rc) {
  Gdiplus::Image* image = m_pImgCurrent;
  const int c = m_nCorner;
  const int W = static_cast<int>(image->GetWidth());
  const int H = static_cast<int>(image->GetHeight());
  const int L = rc.left;
  const int T = rc.top;
  const int R = rc.right;
  const int B = rc.bottom;
  Gdiplus::ImageAttributes attributes;
  // Mirrors the image at its edges when scaling samples beyond them, which keeps dark or faint
  // seams from showing between the slices.
  attributes.SetWrapMode(Gdiplus::WrapModeTileFlipXY, Gdiplus::Color(255, 0, 0, 0));
  struct Piece {
    Gdiplus::Rect dest;
    int sx, sy, sw, sh;
  };
  // The corners keep their size, the edges stretch one way and the centre both. With corner 2, a
  // 20 by 20 image on a 100 by 30 button has its 16 by 16 centre drawn at 96 by 26.
  const Piece pieces[] = {
      {{L + c, T + c, R - L - 2 * c, B - T - 2 * c}, c, c, W - 2 * c, H - 2 * c},  // centre
      {{L, T, c, c}, 0, 0, c, c},                                                  // top-left
      {{L, T + c, c, B - T - 2 * c}, 0, c, c, H - 2 * c},                          // left
      {{L, B - c, c, c}, 0, H - c, c, c},                                          // bottom-left
      {{L + c, B - c, R - L - 2 * c, c}, c, H - c, W - 2 * c, c},                  // bottom
      {{R - c, B - c, c, c}, W - c, H - c, c, c},                                  // bottom-right
      {{R - c, T + c, c, B - T - 2 * c}, W - c, c, c, H - 2 * c},                  // right
      {{R - c, T, c, c}, W - c, 0, c, c},                                          // top-right
      {{L + c, T, R - L - 2 * c, c}, c, 0, W - 2 * c, c},                          // top
  };
  for (const Piece& p : pieces) {
    // A corner of 0 leaves only the centre, which then covers the whole button; buttons or images
    // too small for two corners lose their middle pieces.
    if (p.dest.Width <= 0 || p.dest.Height <= 0 || p.sw <= 0 || p.sh <= 0) continue;
    graphics.DrawImage(image, p.dest, p.sx, p.sy, p.sw, p.sh, Gdiplus::UnitPixel, &attributes);
  }
}

void CZTButton::OnPaint() {
  CPaintDC paint(this);
  CRect rc;
  GetClientRect(&rc);
  // Drawing goes to a memory DC, so the layers below do not appear one by one on screen.
  XXXMS_MEMDC dc(&paint, rc);
  dc.FillSolidRect(rc, m_clrBack);
  {
    // The block ends this Graphics before CustomDraw is handed the same DC.
    Gdiplus::Graphics graphics(dc.m_hDC);
    if (m_bFlat) {
      dc.FillSolidRect(rc, m_clrCurrent);
    } else if (m_pImgCurrent != nullptr) {
      DrawNineSlice(graphics, rc);
    }
    Gdiplus::Image* icon = m_bPressed && m_pIconPressed != nullptr ? m_pIconPressed : m_pIcon;
    if (icon != nullptr) {
      const int iw = static_cast<int>(icon->GetWidth());
      const int ih = static_cast<int>(icon->GetHeight());
      // A 16 wide icon centred on a 30 wide button starts at 15 - 8 = 7 plus the offset;
      // uncentred, the offset counts from the top-left corner.
      const int x = m_bIconCentred ? (rc.left + rc.right) / 2 - iw / 2 + m_nIconDx : rc.left + m_nIconDx;
      const int y = m_bIconCentred ? (rc.top + rc.bottom) / 2 - ih / 2 + m_nIconDy : rc.top + m_nIconDy;
      graphics.DrawImage(icon, x, y);
    }
    if (m_bBorder) {
      CImageOpt::DrawRoundRectange(graphics, OpaqueColor(m_clrBorder), rc.left, rc.top, rc.Width() - 2, rc.Height() - 2,
                                   m_nCorner, m_nCorner);
    }
  }
  // Runs before the caption, so the text lies on top of what a derived class draws, and only when
  // the flag is on.
  if (m_bCustomDraw) CustomDraw(&dc);
  if (!m_strText.IsEmpty()) {
    Gdiplus::Graphics graphics(dc.m_hDC);
    Gdiplus::Font font(dc.m_hDC, &m_font);
    Gdiplus::SolidBrush brush(OpaqueColor(m_bEnabled ? m_clrTextCurrent : m_clrTextDisabled));
    Gdiplus::RectF bounds;
    graphics.MeasureString(m_strText.GetString(), -1, &font, Gdiplus::PointF(0, 0), &bounds);
    // With the default offsets of -1, a 60 by 16 caption on a 100 by 30 button starts at x 20 - 1
    // = 19 and y 7 + 1 - 1 = 7. Uncentred text takes x from the offset alone but is still centred
    // vertically.
    const float x = m_bTextCentred ? (rc.Width() - bounds.Width) * 0.5f + m_nTextDx : static_cast<float>(m_nTextDx);
    const float y = (rc.Height() - bounds.Height) * 0.5f + 1 + m_nTextDy;
    graphics.DrawString(m_strText.GetString(), -1, &font, Gdiplus::PointF(x, y), &brush);
  }
}
