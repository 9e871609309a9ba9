/*
 * Shows one fired warning in a corner popup that manages its own life. Creation builds the button
 * and starts the timer; OnInitDialog and each later WM_SIZE go through ResetPos, which moves,
 * shows and lays out the window. Timer and button both send IDCANCEL, and OnCancel, OnDestroy and
 * PostNcDestroy then run in turn and end in delete this, before the send returns.
 */
#include "ztwnd/shell/WarnRemindWnd.h"

#include "ZTControls/ControlMessages.h"
#include "ZTControls/button/ZTButton.h"
#include "ZTControls/drawing/MemDC.h"
#include "platform/win/Metrics.h"
#include "ztbase/config/ZtCfg.h"
#include "ztwnd/Resource.h"
#include "ztwnd/ZtWndModule.h"
#include "ztwnd/framework/store/DataStorage.h"
#include "ztwnd/framework/store/Warner.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kFoot = RGB(240, 243, 250);
constexpr COLORREF kButtonFace = RGB(26, 143, 245);
constexpr COLORREF kDisabledFace = RGB(204, 204, 204);
constexpr int kFootHeight = 46;

// A small tip; the client area is what counts, the frame is the popup's.
// It places itself (DS_ABSALIGN: never centred on its owner).
DLGTEMPLATEEX RemindTemplate() {
  DLGTEMPLATEEX t;
  t.style = WS_POPUP | WS_SYSMENU | DS_SETFONT | DS_ABSALIGN;
  t.cx = 200;  // 300 by about 150 pixels
  t.cy = 92;
  t.caption = L"金价提醒";
  return t;
}

const zt::wnd::DialogResource kRemindTemplate(IDD_WARN_REMIND, RemindTemplate());

}  // namespace

IMPLEMENT_DYNAMIC(CWarnRemindWnd, CPopupWindow)

BEGIN_MESSAGE_MAP(CWarnRemindWnd, CPopupWindow)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_WM_DESTROY()
  ON_WM_TIMER()
  ON_MESSAGE(WM_ZTBUTTON_DOWN, &CWarnRemindWnd::OnButtonDown)
END_MESSAGE_MAP()

CWarnRemindWnd::CWarnRemindWnd() = default;

CWarnRemindWnd::CWarnRemindWnd(UINT templateId, CWnd* parent) : CPopupWindow(templateId, parent) {}

CWarnRemindWnd::~CWarnRemindWnd() = default;

// May be called before the window exists: the text then waits for the first paint.
void CWarnRemindWnd::SetWarningRstInfo(const std::string& json) {
  m_strTip = CDataStorage::FormatJsonWarningTipInfo(json);
  if (GetSafeHwnd() != nullptr) Invalidate(FALSE);
}

int CWarnRemindWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CPopupWindow::OnCreate(cs) == -1) return -1;
  m_pButton = std::make_unique<CZTButton>();
  m_pButton->CreateEx(WS_CHILD | WS_VISIBLE, this, kResultsId);
  m_pButton->SetIndex(kResultsId);
  m_pButton->SetPureButton(1, kButtonFace, kButtonFace, kButtonFace, kDisabledFace);
  m_pButton->SetPureTextColor(kWhite, kWhite, kWhite, kWhite);
  m_pButton->SetBackColor(kFoot);
  m_pButton->SetButtonText(L"查看预警结果");
  SetTimer(kCloseTimer, kCloseAfterMs, nullptr);
  return 0;
}

BOOL CWarnRemindWnd::OnInitDialog() {
  CPopupWindow::OnInitDialog();
  ResetPos();
  return TRUE;
}

void CWarnRemindWnd::OnSize(UINT type, int cx, int cy) {
  CPopupWindow::OnSize(type, cx, cy);
  ResetPos();
}

// Moves the window by the distance between the two corners, so a frame may hang over the edge.
// With the work area ending at 1920, 1040 and the client area at 1500, 700, it shifts by 420 and
// 340; the next call finds 0 and 0 and skips the move.
void CWarnRemindWnd::ResetPos() {
  RECT work{};
  ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  CRect window, client;
  GetWindowRect(&window);
  GetClientRect(&client);
  ClientToScreen(&client);
  // The client area's bottom-right corner on the work area's.
  const int dx = work.right - client.right;
  const int dy = work.bottom - client.bottom;
  if (dx != 0 || dy != 0) {
    // SWP_NOSIZE keeps the move from raising another WM_SIZE, which would come back here.
    SetWindowPos(nullptr, window.left + dx, window.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ShowWindow(SW_SHOW);
  Resize();
}

void CWarnRemindWnd::Resize() {
  CRect rc;
  GetClientRect(&rc);
  m_ptText = CPoint(rc.left + 20, rc.top + GetTitleHeight() + 15);
  // 90 by 25 pixels, within the foot band: 11 pixels below its top, 10 above its bottom.
  m_rcButton = CRect(rc.right - 100, rc.bottom - 35, rc.right - 10, rc.bottom - 10);
  if (m_pButton && m_pButton->GetSafeHwnd() != nullptr) m_pButton->MoveWindow(&m_rcButton);
}

void CWarnRemindWnd::OnPaint() {
  CPaintDC paint(this);
  XXXMS_MEMDC dc(&paint);
  CRect rc;
  GetClientRect(&rc);
  dc.FillSolidRect(&rc, kWhite);
  dc.FillSolidRect(rc.left, rc.bottom - kFootHeight, rc.Width(), kFootHeight, kFoot);
  DrawTipText(&dc);
}

void CWarnRemindWnd::DrawTipText(CDC* pDC) {
  LOGFONTW lf = ZtCfg().GetFontStyle(0);
  CFont font;
  font.CreateFontIndirect(&lf);
  CFont* old = pDC->SelectObject(&font);
  pDC->SetBkMode(TRANSPARENT);
  pDC->SetTextColor(RGB(0, 0, 0));
  CString text(m_strTip.c_str());
  pDC->TextOut(m_ptText.x, m_ptText.y, text);
  // The font is a local, so it must leave the DC before its destructor deletes it.
  pDC->SelectObject(old);
}

void CWarnRemindWnd::OnTimer(UINT_PTR id) {
  if (id == kCloseTimer) {
    // This object is deleted when the send returns, so no member may be touched after it.
    SendMessage(WM_COMMAND, IDCANCEL, 0);
    return;
  }
  CPopupWindow::OnTimer(id);
}

LRESULT CWarnRemindWnd::OnButtonDown(WPARAM, LPARAM lParam) {
  if (static_cast<UINT>(lParam) != kResultsId) return 0;
  SendMessage(WM_COMMAND, IDCANCEL, 0);
  // The tip is gone by now; the facade is process-wide.
  CWarner::AfxGetWarnManager()->ShowWarningListWnd(false);
  return 0;
}

// The base would end a modal loop; a modeless dialog has to be destroyed instead.
void CWarnRemindWnd::OnCancel() { DestroyWindow(); }

void CWarnRemindWnd::OnDestroy() {
  KillTimer(kCloseTimer);
  if (m_pButton) m_pButton->DestroyWindow();
  CPopupWindow::OnDestroy();
}

void CWarnRemindWnd::PostNcDestroy() {
  CWarner* warner = CWarner::AfxGetWarnManager();
  // The facade may hold another tip by now; only a pointer to this one is cleared. The object must
  // come from new, since it deletes itself next.
  if (warner->GetTipWnd() == this) warner->SetCloseTipWnd();
  delete this;
}
