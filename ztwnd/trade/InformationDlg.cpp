/*
 * Shows a notice as a modal popup: the caller stores a text and a title, runs the dialog, and the
 * window builds its controls from those strings while it is being created. Because OnCreate reads
 * them once, SetNotice has to be called first; a later call leaves an open dialog unchanged. The
 * text box is laid out again on each resize, and teardown releases the controls before the base
 * class handles the destruction.
 */
#include "ztwnd/trade/InformationDlg.h"

#include "ZTControls/ControlMessages.h"
#include "ZTControls/button/ButtonFace.h"
#include "ZTControls/drawing/MemDC.h"
#include "ztwnd/Resource.h"
#include "ztwnd/ZtWndModule.h"
#include "ztwnd/framework/WndHelpers.h"
#include "ztwnd/trade/TradeSkin.h"

namespace {

DLGTEMPLATEEX InformationTemplate() {
  DLGTEMPLATEEX t;
  t.style = WS_POPUP | WS_SYSMENU | DS_SETFONT | DS_CENTER;
  t.cx = 704;
  t.cy = 262;
  t.pointSize = 8;
  t.faceName = L"MS Shell Dlg";
  return t;
}

// Built during static initialisation under IDD_INFORMATION, the id the constructor passes to
// CPopupWindow; the two have to match.
const zt::wnd::DialogResource kInformationTemplate(IDD_INFORMATION, InformationTemplate());

constexpr COLORREF kWhite = RGB(255, 255, 255);

}  // namespace

IMPLEMENT_DYNAMIC(CInformationDlg, CPopupWindow)

BEGIN_MESSAGE_MAP(CInformationDlg, CPopupWindow)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_DESTROY()
  ON_WM_PAINT()
  ON_MESSAGE(WM_ZTBUTTON_DOWN, &CInformationDlg::OnButtonDown)
END_MESSAGE_MAP()

CInformationDlg::CInformationDlg(CWnd* parent) : CPopupWindow(IDD_INFORMATION, parent) {}
CInformationDlg::~CInformationDlg() { DestroyWindow(); }

void CInformationDlg::SetNotice(CString text, CString title) {
  m_strText = std::move(text);
  m_strTitle = std::move(title);
}

int CInformationDlg::OnCreate(LPCREATESTRUCT cs) {
  if (CPopupWindow::OnCreate(cs) == -1) return -1;
  m_pClose = std::make_unique<CZTButton>();
  m_pClose->CreateEx(WS_CHILD | WS_VISIBLE, this, kCloseId);
  m_pClose->SetPureButton(1, zt_controls::kTradeBlue, zt_controls::kTradeBlueHover, zt_controls::kTradeBluePressed,
                          zt_controls::kFaceDisabled);
  m_pClose->SetBackColor(kWhite);
  m_pClose->SetPureTextColor(0xE6E6E6, static_cast<COLORREF>(-1), static_cast<COLORREF>(-1), 0xE6E6E6);
  m_pClose->SetButtonText(L"关闭");

  m_pText = std::make_unique<CEditEx>();
  m_pText->Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, CRect(0, 0, 0, 0), this,
                  kTextId);
  m_pText->SetReadOnly(TRUE);
  m_pText->SetFatherBackColor(kWhite);
  m_pText->SetBkGndColor(kWhite, kWhite, kWhite);
  m_pText->SetDrawBorder(false);
  LOGFONTW font = TradeSkin.LoginFont;
  m_pText->SetFont(font);
  m_pText->SetWindowText(m_strText);
  SetTitleText(m_strTitle);
  return 0;
}

void CInformationDlg::OnSize(UINT type, int cx, int cy) {
  CPopupWindow::OnSize(type, cx, cy);
  // A size message can arrive before OnCreate has made the text box.
  if (!m_pText || m_pText->GetSafeHwnd() == nullptr) return;
  CRect client;
  GetClientRect(&client);
  // The margins are 20 left, 18 right, 15 under the title bar and 20 at the bottom. With a client
  // area of 700 by 260 and a title height of 30, the box is 662 by 195 at (20, 45).
  m_pText->MoveWindow(client.left + 20, client.top + GetTitleHeight() + 15, client.Width() - 38,
                      client.Height() - GetTitleHeight() - 35);
  // The dialog closes from its title bar; its own button stays hidden.
  if (m_pClose && m_pClose->GetSafeHwnd() != nullptr) m_pClose->ShowWindow(SW_HIDE);
}

void CInformationDlg::OnDestroy() {
  if (m_pText && m_pText->GetSafeHwnd() != nullptr) m_pText->DestroyWindow();
  if (m_pClose && m_pClose->GetSafeHwnd() != nullptr) m_pClose->DestroyWindow();
  m_pText.reset();
  m_pClose.reset();
  CPopupWindow::OnDestroy();
}

void CInformationDlg::OnPaint() {
  CPaintDC paint(this);
  XXXMS_MEMDC dc(&paint);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, kWhite);
}

LRESULT CInformationDlg::OnButtonDown(WPARAM, LPARAM) {
  // Posted rather than sent, so that closing, which deletes the button, starts only after this
  // handler has returned.
  PostMessage(WM_CLOSE);
  return 0;
}
