/*
 * Draws the browser's title strip and turns mouse input on it into system commands and caption
 * messages for the parent window, which does the actual moving, sizing and closing. The
 * constructor loads the images, OnCreate builds three buttons that borrow them, and OnSize places
 * the buttons and picks the maximise icon from the parent's state. A button's release comes back
 * through OnButtonUp with the index it was given at creation. OnDestroy takes buttons and images
 * down again, in that order.
 */
#include "browser/BrowserTitleWnd.h"

#include <string>

#include "ZTControls/ControlMessages.h"
#include "ZTControls/drawing/ImageOpt.h"
#include "ztbase/config/ZtCfg.h"

namespace {

constexpr COLORREF kDisabled = RGB(204, 204, 204);
constexpr COLORREF kCloseHover = RGB(232, 17, 35);
constexpr COLORREF kClosePressed = RGB(241, 112, 122);

// An image of the program folder through the image cache; null for none.
CSkinImage ProgramImage(const std::string& path) { return path.empty() ? CSkinImage() : CSkinImage(path); }

}  // namespace

BEGIN_MESSAGE_MAP(CBrowserTitleWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
  ON_MESSAGE(WM_ZTBUTTON_UP, &CBrowserTitleWnd::OnButtonUp)
END_MESSAGE_MAP()

CBrowserTitleWnd::CBrowserTitleWnd() {
  TZtImgInfoNew images;
  ZtCfg().GetZtNewImg(images);
  m_minimiseImg = ProgramImage(images.window.minwindows.miniwindow_nor);
  m_maximiseImg = ProgramImage(images.window.bigwindows.bigwindows_nor);
  m_closeImg = ProgramImage(images.window.closewindows.closewindow_nor);
  m_restoreImg = ProgramImage(kRestoreImage);
  m_maximiseShown = m_maximiseImg;
}

// The window has to go while this class's members and message map still exist; otherwise OnDestroy
// would not run and the buttons would leak.
CBrowserTitleWnd::~CBrowserTitleWnd() {
  if (m_hWnd != nullptr) DestroyWindow();
}

int CBrowserTitleWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  Gdiplus::Image* icons[] = {m_minimiseImg, m_maximiseImg, m_closeImg};
  for (int i = 0; i < 3; ++i) {
    auto* button = new CZTButton();
    if (!button->CreateEx(WS_CHILD | WS_VISIBLE, this, m_nextId++)) {
      // This button is not in m_buttons yet, so it is freed here; those made earlier stay in the
      // list for OnDestroy.
      delete button;
      return -1;
    }
    button->SetIndex(i);  // the index the button reports, not its id
    const bool close = i == 2;
    button->SetPureButton(1, m_background, close ? kCloseHover : m_hover, close ? kClosePressed : m_pressed, kDisabled);
    button->SetIconImg(icons[i], 1, 0, 0, nullptr);
    m_buttons.push_back(button);
  }
  // Set only once all three buttons exist. OnSize takes null to mean there is nothing to lay out,
  // which covers sizes arriving before creation ends or after OnDestroy.
  m_pMaximise = m_buttons[1];
  return 0;
}

void CBrowserTitleWnd::OnDestroy() {
  for (CZTButton* button : m_buttons) {
    if (button->GetSafeHwnd() != nullptr) button->DestroyWindow();
    delete button;
  }
  m_buttons.clear();
  m_pMaximise = nullptr;
  // The buttons were given plain pointers to these images, so the images are released only after
  // the buttons are deleted. m_maximiseShown points at one of them too and is cleared with them.
  for (CSkinImage* image : {&m_minimiseImg, &m_maximiseImg, &m_closeImg, &m_restoreImg}) image->Reset();
  m_maximiseShown = nullptr;
  CWnd::OnDestroy();
}

void CBrowserTitleWnd::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  if (m_pMaximise == nullptr) return;
  CWnd* parent = GetParent();
  m_maximiseShown = parent != nullptr && parent->IsZoomed() ? m_restoreImg : m_maximiseImg;
  m_pMaximise->SetIconImg(m_maximiseShown, 1, 0, 0, nullptr);
  CRect client;
  GetClientRect(&client);
  for (size_t i = 0; i < m_buttons.size(); ++i) {
    // Counts back from the right edge: in a client 1000 wide the buttons start at 865, 910 and
    // 955.
    const int x = client.right - 3 * kButtonWidth + kButtonWidth * static_cast<int>(i);
    m_buttons[i]->MoveWindow(x, client.top, kButtonWidth, kButtonHeight);
  }
  m_pMaximise->Invalidate();
}

void CBrowserTitleWnd::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, m_background);
}

void CBrowserTitleWnd::OnLButtonDown(UINT flags, CPoint point) {
  // Dragging the title bar moves the whole window.
  ::ReleaseCapture();
  CPoint screen = point;
  ClientToScreen(&screen);
  // Posted, so this handler finishes before the parent starts its move loop. Non-client mouse
  // messages carry screen coordinates, hence the conversion above.
  if (CWnd* parent = GetParent()) parent->PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(screen.x, screen.y));
  CWnd::OnLButtonDown(flags, point);
}

void CBrowserTitleWnd::OnLButtonDblClk(UINT flags, CPoint point) {
  ToggleParentZoom(MAKELPARAM(point.x, point.y));
  CWnd::OnLButtonDblClk(flags, point);
}

void CBrowserTitleWnd::ToggleParentZoom(LPARAM point) {
  CWnd* parent = GetParent();
  if (parent == nullptr) return;
  // The parent's state is read at the moment of the call, so the button and the double click share
  // one toggle and no flag is kept here.
  parent->SendMessage(WM_SYSCOMMAND, parent->IsZoomed() ? SC_RESTORE : SC_MAXIMIZE, point);
}

LRESULT CBrowserTitleWnd::OnButtonUp(WPARAM, LPARAM lParam) {
  CWnd* parent = GetParent();
  if (parent == nullptr) return 0;
  // The cases are the SetIndex values from OnCreate, not window ids; reordering the icons there
  // means reordering these.
  switch (lParam) {
    case 0: parent->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0); break;
    case 1: ToggleParentZoom(0); break;
    case 2: parent->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0); break;
    default: break;
  }
  return 0;
}
