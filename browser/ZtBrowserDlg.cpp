/*
 * Registers the program's dialog templates and runs the main window that hosts the title bar and
 * the page. OnCreate makes both children with empty rectangles and reads the command line between
 * them, because the page needs its address before it is created. OnSize then does all the placing,
 * of the window itself as well as of the children. OnDestroy ends the children's windows before
 * their objects.
 */
#include "browser/ZtBrowserDlg.h"

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <string>

#include "platform/gdi/Icon.h"
#include "platform/win/Dialog.h"
#include "platform/win/Resource.h"
#include "ztbase/text/Encoding.h"

namespace {

constexpr int kBorderAllowance = 2;  // what the address reader adds to each size

}  // namespace

// Stands in for a compiled resource script and must run before either dialog is opened. The main
// template has no items, since its children are made in OnCreate.
void RegisterBrowserResources() {
  const HMODULE module = zt::win::RegisterModule(L"ztbrowser");
  DLGTEMPLATEEX main;
  main.style = WS_POPUP | WS_VISIBLE | WS_BORDER | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_SYSMENU | DS_SETFONT;
  main.exStyle = WS_EX_APPWINDOW;
  main.cx = 320;
  main.cy = 200;
  main.caption = L"ztbrowser";
  zt::win::AddDialogTemplate(module, CztbrowserDlg::kTemplateId, main);

  DLGTEMPLATEEX about;
  about.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER | DS_SETFONT;
  about.cx = 170;
  about.cy = 62;
  about.caption = L"关于 ztbrowser";
  DLGITEMTEMPLATEEX text;
  text.className = L"STATIC";
  text.text = L"ztbrowser，1.0 版";
  text.style = WS_CHILD | WS_VISIBLE | SS_LEFT;
  text.x = 42;
  text.y = 14;
  text.cx = 114;
  text.cy = 8;
  about.items.push_back(text);
  DLGITEMTEMPLATEEX ok;
  ok.className = L"BUTTON";
  ok.text = L"确定";
  ok.id = IDOK;
  ok.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON;
  ok.x = 113;
  ok.y = 41;
  ok.cx = 50;
  ok.cy = 14;
  about.items.push_back(ok);
  zt::win::AddDialogTemplate(module, CztbrowserDlg::kAboutTemplateId, about);
  zt::win::AddStringResource(module, CztbrowserDlg::kAboutStringId, L"关于 ztbrowser(&A)...");
}

BEGIN_MESSAGE_MAP(CztbrowserDlg, CDialog)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_WM_SYSCOMMAND()
  ON_MESSAGE(WM_QUERYDRAGICON, &CztbrowserDlg::OnQueryDragIcon)
  ON_MESSAGE(WM_BROWSER_RESIZE, &CztbrowserDlg::OnBrowserResize)
  ON_MESSAGE(WM_CEF_BEFORE_BROWSE, &CztbrowserDlg::OnBeforeBrowse)
END_MESSAGE_MAP()

CztbrowserDlg::CztbrowserDlg(std::string commandLine, CWnd* parent)
    : CDialog(kTemplateId, parent), m_commandLine(std::move(commandLine)) {
  std::memset(&m_params, 0, sizeof m_params);
  m_hIcon = ::LoadIcon(AfxGetInstanceHandle(), MAKEINTRESOURCE(kIconId));
}

CztbrowserDlg::~CztbrowserDlg() = default;

CSize CztbrowserDlg::RequestedSize() const {
  // Takes the reader's allowance off again: a stored width of 1002 gives 1000. With no address the
  // parameters are zero, and the floor keeps the size at 0 instead of -2.
  return CSize(std::max(0, m_params.width - kBorderAllowance), std::max(0, m_params.height - kBorderAllowance));
}

void CztbrowserDlg::ReadCommandLine() {
  std::memset(&m_params, 0, sizeof m_params);
  // The program's own path comes first; the address is what follows it.
  size_t start = std::string::npos;
  // npos is the largest size_t, so a scheme that is not found never wins the minimum; with both
  // present, the earlier one does.
  for (const char* scheme : {"qw://", "qm://"}) start = std::min(start, m_commandLine.find(scheme));
  // Leaves the parameters zeroed: an empty page address and a requested size of 0 by 0.
  if (start == std::string::npos) return;
  const std::string address = m_commandLine.substr(start);
  CUrlHandle().GetParam(address, m_params);
  // The reader takes a whole address without url= for the page; here it names none.
  if (zt::WideToGbk(std::wstring(m_params.url)) == address) m_params.url[0] = L'\0';
}

int CztbrowserDlg::OnCreate(LPCREATESTRUCT cs) {
  if (CDialog::OnCreate(cs) == -1) return -1;
  m_pTitle = std::make_unique<CBrowserTitleWnd>();
  m_pTitle->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, kTitleBarId);
  ReadCommandLine();
  m_pBrowser = std::make_unique<CZtCefBrowser>();
  m_pBrowser->SetMainURL(CString(m_params.url));
  m_pBrowser->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, kBrowserId);
  return 0;
}

BOOL CztbrowserDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CString about;
  about.LoadString(kAboutStringId);
  // FALSE asks for this window's own copy of the system menu, so the added entry affects no other
  // window.
  if (CMenu* menu = GetSystemMenu(FALSE); menu != nullptr && !about.IsEmpty()) {
    menu->AppendMenu(MF_SEPARATOR);
    menu->AppendMenu(MF_STRING, kAboutCommand, about);
  }
  SetIcon(m_hIcon, TRUE);
  SetIcon(m_hIcon, FALSE);
  // No taskbar button.
  ModifyStyleEx(WS_EX_APPWINDOW, WS_EX_TOOLWINDOW);
  return TRUE;
}

void CztbrowserDlg::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  // A window neither maximised nor minimised is always put back to the requested size and place,
  // so restoring it also recentres it. MoveWindow can re-enter this handler; the nested call asks
  // for the same rectangle, so the size no longer changes and the recursion ends.
  if (!IsZoomed() && !IsIconic()) {
    const CSize size = RequestedSize();
    const int x = (::GetSystemMetrics(SM_CXSCREEN) - size.cx) / 2;
    // On a 1920 x 1080 screen a request for 1000 x 600 puts the corner at 460, 220.
    const int y = (::GetSystemMetrics(SM_CYSCREEN) - size.cy - kTitleHeight) / 2;
    MoveWindow(x, y, size.cx, size.cy, TRUE);
  }
  CRect client;
  GetClientRect(&client);
  // Sizes can arrive before OnCreate has made the children or after OnDestroy has dropped them, so
  // object and window are both checked.
  if (m_pTitle && m_pTitle->GetSafeHwnd() != nullptr) {
    m_pTitle->MoveWindow(client.left, client.top, client.Width(), kTitleHeight);
  }
  if (m_pBrowser && m_pBrowser->GetSafeHwnd() != nullptr) {
    // The page gets what lies below the title: a client 600 high leaves 560 from y = 40. The floor
    // avoids a negative height in a client lower than the title.
    m_pBrowser->MoveWindow(client.left, client.top + kTitleHeight, client.Width(),
                           std::max(0, client.Height() - kTitleHeight));
  }
}

void CztbrowserDlg::OnPaint() {
  if (!IsIconic()) {
    CDialog::OnPaint();
    return;
  }
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, ::GetSysColor(COLOR_3DFACE));
  // Adding 1 rounds an odd remainder up: a 32-pixel icon in a 35-pixel client starts at 2.
  const int x = (client.Width() - ::GetSystemMetrics(SM_CXICON) + 1) / 2;
  const int y = (client.Height() - ::GetSystemMetrics(SM_CYICON) + 1) / 2;
  if (m_hIcon != nullptr) ::DrawIcon(dc.GetSafeHdc(), x, y, m_hIcon);
}

void CztbrowserDlg::OnSysCommand(UINT id, LPARAM lParam) {
  // The system uses the low four bits of a WM_SYSCOMMAND id itself, so they are masked off: 0x12
  // still matches 0x10. kAboutCommand must keep those bits zero.
  if ((id & 0xFFF0) == kAboutCommand) {
    CDialog(kAboutTemplateId, this).DoModal();
    return;
  }
  CDialog::OnSysCommand(id, lParam);
}

LRESULT CztbrowserDlg::OnQueryDragIcon(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(m_hIcon); }

LRESULT CztbrowserDlg::OnBrowserResize(WPARAM, LPARAM) {
  if (m_pBrowser && m_pBrowser->GetSafeHwnd() != nullptr) {
    CRect client;
    GetClientRect(&client);
    m_pBrowser->MoveWindow(&client);
  }
  return 0;
}

LRESULT CztbrowserDlg::OnBeforeBrowse(WPARAM wParam, LPARAM) {
  const auto* address = reinterpret_cast<const wchar_t*>(wParam);
  if (address == nullptr) return 0;
  std::wstring scheme;
  for (size_t i = 0; i < 5 && address[i] != L'\0'; ++i) scheme += static_cast<wchar_t>(std::towlower(address[i]));
  return scheme == L"qw://" || scheme == L"qm://" ? 1 : 0;
}

void CztbrowserDlg::OnDestroy() {
  CDialog::OnDestroy();
  // Each child's window is destroyed while its object is still alive to handle the closing
  // messages; only then is the object freed. The reset pointers also make a later OnSize skip
  // them.
  if (m_pTitle && m_pTitle->GetSafeHwnd() != nullptr) m_pTitle->DestroyWindow();
  m_pTitle.reset();
  if (m_pBrowser && m_pBrowser->GetSafeHwnd() != nullptr) m_pBrowser->DestroyWindow();
  m_pBrowser.reset();
}
