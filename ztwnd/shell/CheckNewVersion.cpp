/*
 * Shows a fixed-size modal notice of a new release: painted lines with the offered and the running
 * version, a read-only description and two buttons. The caller sets both texts before the modal
 * run, because OnCreate copies the description into the edit box once. Resize places the window
 * and its children together, and the button handler ends the run with the caller's answer.
 */
#include "ztwnd/shell/CheckNewVersion.h"

#include <cstdlib>

#include "ZTControls/ControlMessages.h"
#include "ZTControls/button/ButtonFace.h"
#include "ZTControls/drawing/MemDC.h"
#include "platform/win/Metrics.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/text/Encoding.h"
#include "ztwnd/Resource.h"
#include "ztwnd/ZtWndModule.h"
#include "ztwnd/framework/WndHelpers.h"
#include "ztwnd/shell/UpdateCheck.h"

namespace {

constexpr COLORREF kBlue = zt_controls::kBlue;
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kBack = RGB(249, 249, 249);
constexpr COLORREF kUpgradePressed = RGB(6, 123, 255);
constexpr COLORREF kCancelActiveText = RGB(230, 230, 230);
constexpr int kLineHeight = 12;
constexpr const wchar_t* kProductName = L"默玄台";

// DS_CENTER: the class library leaves the place Resize gives it on creation
// (a box it had to place itself would be centred over its owner).
DLGTEMPLATEEX CheckTemplate() {
  DLGTEMPLATEEX t;
  t.style = WS_POPUP | WS_VISIBLE | WS_SYSMENU | WS_MAXIMIZEBOX | DS_SETFONT | DS_CENTER;
  t.cx = 276;
  t.cy = 206;
  return t;
}

const zt::wnd::DialogResource kCheckTemplate(IDD_CHECK_NEW_VERSION, CheckTemplate());

// Draws the pieces of one line after each other from x, each at its measured width.
struct LinePen {
  CDC* dc;
  int x;
  int top;
  LOGFONTW font;

  // The 400 pixel box is just room to draw in; x moves on by the width DrawGdipText returns, so
  // the next piece follows directly. LOGFONT heights may be negative, hence the absolute value,
  // and a height of 0 falls back to kLineHeight.
  void Piece(const CString& text, bool bold) {
    const RECT box{x, top, x + 400, top + kLineHeight};
    const int height = font.lfHeight != 0 ? std::abs(font.lfHeight) : kLineHeight;
    x += DrawGdipText(dc, bold ? kBlue : kBlack, text, box, height, font.lfFaceName, 0, 1, bold ? 700 : 400);
  }
};

}  // namespace

BEGIN_MESSAGE_MAP(CCheckNewVersion, CPopupWindow)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_DESTROY()
  ON_WM_PAINT()
  ON_MESSAGE(WM_ZTBUTTON_UP, &CCheckNewVersion::OnZTButtonUp)
END_MESSAGE_MAP()

CCheckNewVersion::CCheckNewVersion() : CPopupWindow(IDD_CHECK_NEW_VERSION, nullptr) {}
CCheckNewVersion::CCheckNewVersion(UINT templateId, CWnd* parent) : CPopupWindow(templateId, parent) {}
// Destroys the window while the members still exist, since OnDestroy resets them.
CCheckNewVersion::~CCheckNewVersion() { DestroyWindow(); }

void CCheckNewVersion::PreSubclassWindow() {
  ModifyStyle(WS_MAXIMIZEBOX, 0);
  CPopupWindow::PreSubclassWindow();
}

int CCheckNewVersion::OnCreate(LPCREATESTRUCT cs) {
  if (CPopupWindow::OnCreate(cs) == -1) return -1;
  SetTitleText(L"发现新版本");
  m_clrBack = kBack;

  LOGFONTW editFont = ZtCfg().GetFontStyle(4);
  editFont.lfHeight = 17;
  m_pEdit.reset(CEditEx::GetEditExCtrl(kEditId, this));
  if (m_pEdit) {
    m_pEdit->ModifyStyle(0, ES_READONLY | WS_VSCROLL);
    m_pEdit->SetReadOnly(TRUE);
    m_pEdit->SetFont(editFont);
    // Read here once: a description set later does not reach the edit box.
    m_pEdit->SetWindowText(m_strDescription);
  }

  zt_controls::ButtonFace upgrade = zt_controls::BlueFace(kBack);
  upgrade.fill.pressed = kUpgradePressed;
  m_pUpgrade = zt_controls::MakeFacedButton(this, kUpgradeId, L"升级", upgrade);

  zt_controls::ButtonFace cancel = zt_controls::OutlinedFace(kBlue, kBack);
  cancel.fill.disabled = kWhite;
  cancel.text = {kBlue, kCancelActiveText, kCancelActiveText, kWhite};
  m_pCancel = zt_controls::MakeFacedButton(this, kCancelId, L"取消", cancel);
  return 0;
}

void CCheckNewVersion::Resize() {
  const int x = (::GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2;
  const int title = GetTitleHeight();
  // The title height is taken off as well, so the window sits half a title above the middle. With
  // a 1080 pixel screen and a 30 pixel title, y is (1080 - 30 - 310) / 2 = 370, not 385.
  const int y = (::GetSystemMetrics(SM_CYSCREEN) - title - kHeight) / 2;
  SetWindowPos(nullptr, x, y, kWidth, kHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  CRect client;
  GetClientRect(&client);
  const int width = client.Width();
  if (m_pEdit) m_pEdit->MoveWindow(client.left + 21, title + 134, width - 41, 90);
  // Both buttons are 84 wide with a gap of 10 and a right margin of 20: in a client width of 415
  // they span 217 to 301 and 311 to 395.
  if (m_pUpgrade) m_pUpgrade->MoveWindow(width - 198, title + 235, 84, 30);
  if (m_pCancel) m_pCancel->MoveWindow(width - 104, title + 235, 84, 30);
}

void CCheckNewVersion::OnSize(UINT type, int cx, int cy) {
  CPopupWindow::OnSize(type, cx, cy);
  // The cancel button is made last, so once it exists all the children have been set up. Resize
  // changes the window's size and can lead back here, but the second pass asks for the same size
  // and the chain ends.
  if (m_pCancel) Resize();
}

void CCheckNewVersion::OnDestroy() {
  CPopupWindow::OnDestroy();
  m_pUpgrade.reset();
  m_pCancel.reset();
  m_pEdit.reset();
}

void CCheckNewVersion::OnPaint() {
  CPaintDC paint(this);
  XXXMS_MEMDC dc(&paint);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, kBack);
  const int title = GetTitleHeight();
  const LOGFONTW font = ZtCfg().GetFontStyle(3);
  // Below the title the four lines start at 25, 53, 81 and 115. The last ends at 127, which leaves
  // 7 pixels before the edit box at 134; a change to the spacing here must be matched in Resize.
  LinePen pen{&dc, client.left + 21, client.top + title + 25, font};
  pen.Piece(L"尊敬的用户:", false);
  pen.x = client.left + 28;
  pen.top += kLineHeight + 16;
  pen.Piece(L"发现新的版本  ", false);
  pen.Piece(m_strVersion, true);
  pen.x = client.left + 28;
  pen.top += kLineHeight + 16;
  pen.Piece(L"您当前的版本  ", false);
  pen.Piece(CString(zt::Utf8ToWide(kClientVersion).c_str()), true);
  pen.x = client.left + 21;
  pen.top += kLineHeight + 22;
  pen.Piece(kProductName, false);
  pen.Piece(m_strVersion, true);
  pen.Piece(L"描述:", false);
}

LRESULT CCheckNewVersion::OnZTButtonUp(WPARAM, LPARAM lParam) {
  if (lParam == kUpgradeId) EndDialog(IDOK);
  if (lParam == kCancelId) EndDialog(IDCANCEL);
  return 1;
}
