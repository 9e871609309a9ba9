/*
 * Replaces a dialog's frame with its own title bar, border and background. The title bar object
 * exists from construction to destruction, while its window is made in OnCreate, sized in OnSize
 * and destroyed in OnDestroy. Derived classes must chain these three handlers, or the bar is
 * missing, unsized or left behind.
 */
#include "ZTControls/popup/PopupWindow.h"

#include "ZTControls/drawing/ImageOpt.h"
#include "ZTControls/drawing/MemDC.h"
#include "ztbase/config/ZtCfg.h"

void CPopupTitle::DrawMain(CDC* pDC) {
  // Calls back into the popup only while its window exists.
  if (m_pOwner != nullptr && m_pOwner->GetSafeHwnd() != nullptr) m_pOwner->DrawTitle(this, pDC);
}

IMPLEMENT_DYNAMIC(CPopupWindow, CDialog)

BEGIN_MESSAGE_MAP(CPopupWindow, CDialog)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_NCCALCSIZE()
  ON_WM_NCACTIVATE()
  ON_WM_NCPAINT()
  ON_WM_ERASEBKGND()
  ON_WM_PAINT()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CPopupWindow::CPopupWindow() { Init(); }

CPopupWindow::CPopupWindow(UINT templateId, CWnd* parent) : CDialog(templateId, parent) { Init(); }

CPopupWindow::~CPopupWindow() {
  // The window goes first: its destruction still reaches the title bar.
  DestroyWindow();
}

void CPopupWindow::Init() {
  // Made before any window, so the title, line and logo setters can be called on a popup not yet
  // shown.
  m_pTitle = std::make_unique<CPopupTitle>(this);
  m_pTitle->SetBackColor(m_clrBack);
  m_pTitle->HideDividingLine(true);
  m_pTitle->SetDividingLine(1, RGB(196, 199, 204));
}

int CPopupWindow::GetTitleHeight() const { return m_nTitleHeight <= 0 ? kDefaultTitleHeight : m_nTitleHeight; }

void CPopupWindow::SetTitleText(CString text) {
  m_pTitle->SetTitleText(text);
  if (m_pTitle->GetSafeHwnd() != nullptr) m_pTitle->Invalidate(FALSE);
}

void CPopupWindow::HideDividingLine(bool shown) { m_pTitle->HideDividingLine(shown); }

void CPopupWindow::SetDividingLine(int width, COLORREF color) { m_pTitle->SetDividingLine(width, color); }

void CPopupWindow::CancleMxtLogo(bool cancel) { m_pTitle->SetDrawTitle(!cancel); }

void CPopupWindow::DrawTitle(CTitleBar*, CDC*) {}

void CPopupWindow::DoDataExchange(CDataExchange*) {}

// ---- Creation and destruction ---------------------------------------------------------------

int CPopupWindow::OnCreate(LPCREATESTRUCT cs) {
  if (CDialog::OnCreate(cs) == -1) return -1;
  m_pLogo = CSkinImage(std::string("img0/Pop_up_box_logo.png"));
  m_pTitle->SetTitleIcon(m_pLogo);
  // Created with no size; OnSize gives it its width and height. A failure here makes the creation
  // of the whole popup fail.
  if (!m_pTitle->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, kTitleBarId)) return -1;
  ModifyStyle(WS_CAPTION | WS_THICKFRAME, 0);
  return 0;
}

void CPopupWindow::OnDestroy() {
  CDialog::OnDestroy();
  m_pTitle->DestroyWindow();
  // The bar lets go of the icon before the logo it came from is released; OnCreate sets both again
  // at the next showing.
  m_pTitle->SetTitleIcon(nullptr);
  m_pLogo.Reset();
}

void CPopupWindow::OnSize(UINT type, int cx, int cy) {
  // WM_SIZE can arrive before OnCreate has made the bar.
  if (m_pTitle->GetSafeHwnd() != nullptr) m_pTitle->MoveWindow(0, 0, cx, GetTitleHeight());
  CDialog::OnSize(type, cx, cy);
}

// ---- Frame -------------------------------------------------------------------------------------

void CPopupWindow::OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params) {
  // The first rectangle is also the whole RECT of the FALSE form.
  ::InflateRect(&params->rgrc[0], -m_nBorder, -m_nBorder);
  // The rectangle is already smaller by the border on each side, so with a border of 1 a window
  // 300 wide keeps 298 for the default calculation. PaintFrame fills the ring left over.
  CDialog::OnNcCalcSize(calcValidRects, params);
}

void CPopupWindow::PaintFrame() {
  if (IsZoomed()) return;
  CRect rc;
  GetWindowRect(&rc);
  const int width = rc.Width();
  const int height = rc.Height();
  const int b = m_nBorder;
  const COLORREF color = ZtCfg().GetColor("clrBorder");
  // A window context starts at the window's top left corner, frame included, so the strips use (0,
  // 0) and not screen coordinates.
  CWindowDC dc(this);
  dc.FillSolidRect(0, 0, b, height, color);
  dc.FillSolidRect(0, 0, width, b, color);
  dc.FillSolidRect(width - b, 0, b, height, color);
  dc.FillSolidRect(0, height - b, width, b, color);
}

// The base is not called, as its default painting would draw the system's frame.
void CPopupWindow::OnNcPaint() { PaintFrame(); }

BOOL CPopupWindow::OnNcActivate(BOOL active) {
  // Active and inactive popups look alike.
  if (active) PaintFrame();
  // TRUE lets the change of activation go on; skipping the base keeps the system from drawing its
  // caption.
  return TRUE;
}

// ---- Client area ---------------------------------------------------------------------------------

BOOL CPopupWindow::OnEraseBkgnd(CDC*) { return TRUE; }

// Fills the whole update area, which is needed because OnEraseBkgnd reports the background as done
// without drawing it.
void CPopupWindow::OnPaint() {
  CPaintDC paint(this);
  XXXMS_MEMDC dc(&paint);
  dc.FillSolidRect(&paint.m_ps.rcPaint, m_clrBack);
}
