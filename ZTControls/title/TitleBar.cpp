/*
 * Builds, lays out and paints a caption bar, and turns clicks on it into system commands for its
 * parent window. OnCreate loads the images and makes the three system buttons, OnSize places them
 * and the added ones, and OnDestroy releases what OnCreate made. Setters only store state, which
 * the next paint or layout reads. ParentStyle and ParentZoomed are asked afresh at each use, so
 * the bar holds no copy of the parent's state. Button clicks come back through OnZTButtonUp, while
 * presses on the bare bar go through the mouse handlers.
 */
#include "ZTControls/title/TitleBar.h"

#include "ZTControls/ControlMessages.h"
#include "ZTControls/drawing/ImageOpt.h"
#include "ZTControls/drawing/MemDC.h"
#include "platform/win/Input.h"
#include "ztbase/config/ZtCfg.h"

namespace {

constexpr COLORREF kHover = RGB(209, 209, 209);
constexpr COLORREF kPressed = RGB(184, 184, 184);
constexpr COLORREF kDisabled = RGB(204, 204, 204);
constexpr int kDefaultLogoX = 7;
constexpr int kTitleGap = 3;  // between the logo and the title

// A null image counts as 0 pixels, so layout sums need no null check of their own.
int WidthOf(Gdiplus::Image* image) { return image != nullptr ? static_cast<int>(image->GetWidth()) : 0; }
int HeightOf(Gdiplus::Image* image) { return image != nullptr ? static_cast<int>(image->GetHeight()) : 0; }

}  // namespace

IMPLEMENT_DYNAMIC(CTitleBar, CWnd)

BEGIN_MESSAGE_MAP(CTitleBar, CWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_WM_DESTROY()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_ERASEBKGND()
  ON_MESSAGE(WM_ZTBUTTON_DOWN, &CTitleBar::OnZTButtonDown)
  ON_MESSAGE(WM_ZTBUTTON_UP, &CTitleBar::OnZTButtonUp)
END_MESSAGE_MAP()

CTitleBar::CTitleBar() = default;

// Destroying the window here, while the object is still a CTitleBar, lets WM_DESTROY reach
// OnDestroy; in the base destructor this class's message map would no longer apply.
CTitleBar::~CTitleBar() { DestroyWindow(); }

// ---- Look --------------------------------------------------------------------------

void CTitleBar::Repaint() {
  if (GetSafeHwnd() != nullptr) Invalidate(FALSE);
}

void CTitleBar::HideDividingLine(bool shown) {
  m_bLineShown = shown;
  Repaint();
}

void CTitleBar::SetDividingLine(int width, COLORREF color) {
  m_nLineWidth = width;
  m_clrLine = color;
  Repaint();
}

int CTitleBar::UsableHeight(int height) const { return m_bLineShown ? height - m_nLineWidth : height; }

// ---- Added buttons -------------------------------------------------------------------

void CTitleBar::AddBtn(int index, CZTButton* button) {
  // The first registration of an index wins. The rectangle starts empty, so a layout that runs
  // before SetBtnRc gives the button no size.
  if (button == nullptr || m_addedBtns.count(index) != 0) return;
  m_addedBtns[index] = TAddedBtn{button, CRect(0, 0, 0, 0)};
}

void CTitleBar::ShowBtn(int index, int show) {
  auto it = m_addedBtns.find(index);
  if (it == m_addedBtns.end() || it->second.button->GetSafeHwnd() == nullptr) return;
  it->second.button->ShowWindow(show);
  it->second.button->Invalidate(FALSE);
}

void CTitleBar::SetBtnRc(int index, CRect rc) {
  auto it = m_addedBtns.find(index);
  if (it == m_addedBtns.end()) return;
  // Stored before the window check, so a rectangle set before the bar exists is applied by its
  // first layout.
  it->second.rc = rc;
  if (GetSafeHwnd() == nullptr) return;
  CRect client;
  GetClientRect(&client);
  // Posted, so the layout runs once the caller is back in the message loop. OnSize reads the
  // client rectangle itself and passes these sizes only to the base class.
  PostMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
}

void CTitleBar::SetBtnToolTip(int index, CString text) {
  auto it = m_addedBtns.find(index);
  if (it == m_addedBtns.end()) return;
  // The tip window is made on first use; if that fails, the button simply has no tip.
  if (m_tip.GetSafeHwnd() == nullptr && !m_tip.Create(this)) return;
  m_tip.AddTool(it->second.button, text.GetString(), nullptr);
}

void CTitleBar::RemoveToolTip(int index) {
  auto it = m_addedBtns.find(index);
  if (it != m_addedBtns.end()) m_tip.RemoveTool(it->second.button);
}

CZTButton* CTitleBar::GetSysBtn(int index) const {
  return index >= 0 && index < static_cast<int>(m_sysBtns.size()) ? m_sysBtns[index].get() : nullptr;
}

BOOL CTitleBar::PreTranslateMessage(MSG* msg) {
  // The tip sees the mouse only through messages relayed here, before they are dispatched.
  if (m_tip.GetSafeHwnd() != nullptr) m_tip.RelayEvent(msg);
  return CWnd::PreTranslateMessage(msg);
}

// ---- Parent ------------------------------------------------------------------------------

DWORD CTitleBar::ParentStyle() const {
  CWnd* parent = GetParent();
  return parent != nullptr ? parent->GetStyle() : 0;
}

bool CTitleBar::ParentZoomed() const {
  CWnd* parent = GetParent();
  return parent != nullptr && parent->IsZoomed();
}

// ---- Creation and layout -------------------------------------------------------------------

int CTitleBar::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  // The catalogue's paths are relative to the program folder.
  TZtImgInfoNew catalogue;
  ZtCfg().GetZtNewImg(catalogue);
  const auto& window = catalogue.window;
  // The order must match EmWindowImage, whose values index m_windowImgs: entry 4, for example, is
  // kImgMinimizeOff.
  const std::string paths[6] = {window.bigwindows.bigwindows_nor,  window.minwindows.miniwindow_nor,
                                "img0/window/ui_kit_03.png",       window.closewindows.closewindow_nor,
                                window.minwindows.miniwindow_down, window.bigwindows.bigwindows_down};
  for (size_t i = 0; i < m_windowImgs.size(); ++i) m_windowImgs[i] = CSkinImage(paths[i]);
  const char* closePaths[3] = {"img0/btn/close_nor.png", "img0/btn/close_hover.png", "img0/btn/close_click.png"};
  for (size_t i = 0; i < m_closeImgs.size(); ++i) m_closeImgs[i] = CSkinImage(std::string(closePaths[i]));

  const DWORD parentStyle = ParentStyle();
  for (int i = 0; i < 3; ++i) {
    auto button = std::make_unique<CZTButton>();
    button->CreateEx(WS_CHILD | WS_VISIBLE, this, kFirstSysBtnId + static_cast<UINT>(i));
    button->SetIndex(i);
    button->SetBackColor(m_clrBack);
    button->SetCornorSize(0);
    m_sysBtns[i] = std::move(button);
  }
  struct {
    int index;
    DWORD boxStyle;
    EmWindowImage on, off;
  } const boxes[] = {{kMinimize, WS_MINIMIZEBOX, kImgMinimize, kImgMinimizeOff},
                     {kMaximize, WS_MAXIMIZEBOX, kImgMaximize, kImgMaximizeOff}};
  for (const auto& box : boxes) {
    CZTButton& button = *m_sysBtns[box.index];
    if (parentStyle & box.boxStyle) {
      button.SetPureButton(1, m_clrBack, kHover, kPressed, kDisabled);
      button.SetIconImg(m_windowImgs[box.on], 1, 0, 0, nullptr);
    } else {
      // Hover and pressed take the background colour, so a disabled button shows no reaction to
      // the pointer.
      button.SetPureButton(1, m_clrBack, m_clrBack, m_clrBack, kDisabled);
      button.SetIconImg(m_windowImgs[box.off], 1, 0, 0, nullptr);
      button.EnableButton(0);
    }
  }
  m_sysBtns[kClose]->SetImageList(m_closeImgs[0], m_closeImgs[1], m_closeImgs[2], nullptr);
  // Both are hidden only when the parent has neither style. With WS_MINIMIZEBOX alone, the
  // maximise button stays visible but disabled.
  if (!(parentStyle & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX))) {
    m_sysBtns[kMinimize]->ShowWindow(SW_HIDE);
    m_sysBtns[kMaximize]->ShowWindow(SW_HIDE);
  }
  return 0;
}

void CTitleBar::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  // The close button is created last, so once it exists the other two do as well. A WM_SIZE that
  // comes earlier has nothing to lay out.
  if (m_sysBtns[kClose] == nullptr) return;
  if (ParentStyle() & WS_MAXIMIZEBOX) {
    Gdiplus::Image* icon = m_windowImgs[ParentZoomed() ? kImgRestore : kImgMaximize];
    m_sysBtns[kMaximize]->SetIconImg(icon, 1, 0, 0, nullptr);
    m_sysBtns[kMaximize]->Invalidate(FALSE);
  }
  CRect client;
  GetClientRect(&client);
  const int height = kSysBtnSize - (m_bLineShown ? m_nLineWidth : 0);
  int x = client.right;
  // Placed from the right edge inwards: at a client width of 800, close goes to 766, maximise to
  // 732 and minimise to 698.
  for (int index : {kClose, kMaximize, kMinimize}) {
    CZTButton& button = *m_sysBtns[index];
    // Hidden buttons take no place (the style bit: the bar may not be shown yet).
    if (!(button.GetStyle() & WS_VISIBLE)) continue;
    x -= kSysBtnSize;
    button.MoveWindow(x, 0, kSysBtnSize, height);
  }
  for (auto& [index, added] : m_addedBtns) {
    if (added.button->GetSafeHwnd() != nullptr) added.button->MoveWindow(&added.rc);
  }
}

void CTitleBar::OnDestroy() {
  m_tip.DestroyWindow();
  // The buttons go before the images they were given. Added buttons are left alone, as the caller
  // owns them.
  for (auto& button : m_sysBtns) button.reset();
  for (CSkinImage& image : m_windowImgs) image.Reset();
  for (CSkinImage& image : m_closeImgs) image.Reset();
  CWnd::OnDestroy();
}

// ---- Painting ---------------------------------------------------------------------------------

BOOL CTitleBar::OnEraseBkgnd(CDC*) { return TRUE; }

// Later steps paint over earlier ones: background, line, title, then DrawMain. The memory DC is
// declared after the paint DC, so it is destroyed first, while its target is still valid.
void CTitleBar::OnPaint() {
  CPaintDC paint(this);
  XXXMS_MEMDC dc(&paint);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(client, m_clrBack);
  if (m_bLineShown) {
    CPen pen(PS_SOLID, m_nLineWidth, m_clrLine);
    CPen* old = dc.SelectObject(&pen);
    dc.MoveTo(client.left, client.bottom - m_nLineWidth);
    dc.LineTo(client.right, client.bottom - m_nLineWidth);
    // The pen must be out of the DC before its destructor deletes it.
    dc.SelectObject(old);
  }
  DrawTitle(&dc);
  DrawMain(&dc);
}

void CTitleBar::DrawTitle(CDC* pDC) {
  LOGFONTW lf = ZtCfg().GetFontStyle(5);
  Gdiplus::Graphics graphics(pDC->m_hDC);
  Gdiplus::Font font(pDC->m_hDC, &lf);
  Gdiplus::SolidBrush brush(Gdiplus::Color(255, 0, 0, 0));
  CRect client;
  GetClientRect(&client);
  const int height = UsableHeight(client.Height());
  const int x = m_nLogoPos == -1 ? kDefaultLogoX : m_nLogoPos;
  if (m_pLogo != nullptr && m_bShowLogo) {
    const int w = WidthOf(m_pLogo);
    const int h = HeightOf(m_pLogo);
    // The explicit size keeps the logo at its pixel size; without it GDI+ would scale by the
    // image's resolution.
    graphics.DrawImage(m_pLogo, x, (height - h) / 2, w, h);
  }
  // A 16 pixel logo at 7 puts the title at 26. With the logo switched on but none set, the width
  // is 0 and the title starts at 10.
  const int titleX = m_bShowLogo ? x + WidthOf(m_pLogo) + kTitleGap : x;
  Gdiplus::RectF bounds;
  graphics.MeasureString(m_strTitle.GetString(), -1, &font, Gdiplus::PointF(0, 0), &bounds);
  graphics.DrawString(m_strTitle.GetString(), -1, &font,
                      Gdiplus::PointF(static_cast<float>(titleX), (height - bounds.Height) * 0.5f), &brush);
}

void CTitleBar::DrawMain(CDC*) {}

// ---- Mouse --------------------------------------------------------------------------------------

void CTitleBar::OnLButtonDown(UINT flags, CPoint point) {
  CWnd::OnLButtonDown(flags, point);
  CWnd* parent = GetParent();
  if (parent == nullptr) return;
  // The parent's move loop takes the capture and follows the pointer.
  ::ReleaseCapture();
  CPoint screen = point;
  ClientToScreen(&screen);
  // The message carries screen coordinates. The WORD casts keep a negative x, as on a monitor to
  // the left, from spilling its sign bits into y. Posting lets this handler return before the move
  // loop starts.
  parent->PostMessage(WM_NCLBUTTONDOWN, HTCAPTION,
                      MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
}

void CTitleBar::OnLButtonDblClk(UINT flags, CPoint point) {
  CWnd::OnLButtonDblClk(flags, point);
  CWnd* parent = GetParent();
  if (parent == nullptr || !(parent->GetStyle() & WS_MAXIMIZEBOX)) return;
  parent->SendMessage(WM_SYSCOMMAND, parent->IsZoomed() ? SC_RESTORE : SC_MAXIMIZE, 0);
}

LRESULT CTitleBar::OnZTButtonDown(WPARAM, LPARAM) { return 0; }

LRESULT CTitleBar::OnZTButtonUp(WPARAM wParam, LPARAM lParam) {
  CWnd* parent = GetParent();
  if (parent == nullptr) return 0;
  switch (static_cast<int>(lParam)) {
    case kMinimize: parent->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0); break;
    case kMaximize: parent->SendMessage(WM_SYSCOMMAND, parent->IsZoomed() ? SC_RESTORE : SC_MAXIMIZE, 0); break;
    // Closing may destroy the parent and this bar before SendMessage returns, so no member may be
    // touched after it.
    case kClose: parent->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0); break;
    default: parent->SendMessage(WM_TITLEBAR_BUTTONUP, wParam, lParam); break;
  }
  return 0;
}
