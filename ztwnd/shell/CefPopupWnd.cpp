#include "ztwnd/shell/CefPopupWnd.h"

#include <algorithm>
#include <cstdint>
#include <cwctype>

#include "platform/win/Metrics.h"
#include "ztbase/text/Encoding.h"
#include "ztcef/ZtCefBrowser.h"
#include "ztwnd/Resource.h"
#include "ztwnd/ZtWndModule.h"

namespace {

// An empty template: the address sizes the window and Resize places it, so
// the dialog is not centred on its owner (DS_ABSALIGN).
DLGTEMPLATEEX PopupTemplate() {
  DLGTEMPLATEEX t;
  t.style = WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_CLIPCHILDREN | DS_SETFONT | DS_ABSALIGN;
  t.cx = 200;
  t.cy = 120;
  return t;
}

const zt::wnd::DialogResource kPopupTemplate(IDD_CEF_POPUP_WND, PopupTemplate());

bool IsOwnScheme(const std::wstring& address) {
  std::wstring head = address.substr(0, 5);
  std::transform(head.begin(), head.end(), head.begin(), [](wchar_t c) { return std::towlower(c); });
  return head == L"qw://" || head == L"qm://";
}

}  // namespace

IMPLEMENT_DYNAMIC(CCefPopupWnd, CPopupWindow)

BEGIN_MESSAGE_MAP(CCefPopupWnd, CPopupWindow)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_DESTROY()
  ON_MESSAGE(WM_CEF_TITLE_CHANGE, &CCefPopupWnd::OnBrowserTitleChange)
  ON_MESSAGE(WM_CEF_BEFORE_BROWSE, &CCefPopupWnd::OnCefBeforeBrower)
  ON_MESSAGE(WM_CEF_POPUP_SHOW_SELF, &CCefPopupWnd::OnCefPopShowSelf)
END_MESSAGE_MAP()

CCefPopupWnd::CCefPopupWnd(UINT templateId, CWnd* parent)
    : CPopupWindow(templateId, parent), m_pParam(std::make_unique<URL_HANDLE_RESULT>()) {
  SetUrl("");
}

CCefPopupWnd::CCefPopupWnd(UINT templateId, CWnd* parent, const std::string& url) : CCefPopupWnd(templateId, parent) {
  SetUrl(url);
}

CCefPopupWnd::CCefPopupWnd(UINT templateId, CWnd* parent, CUrlHandle::URL_TYPE type)
    : CCefPopupWnd(templateId, parent) {
  std::string url;
  CUrlHandle::GetUrlByType(url, type, "");
  SetUrl(url);
}

CCefPopupWnd::~CCefPopupWnd() { DestroyWindow(); }

INT_PTR CCefPopupWnd::DoModal() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return CPopupWindow::DoModal();
}

void CCefPopupWnd::SetUrl(const std::string& url) { CUrlHandle().GetParam(url, *m_pParam); }

void CCefPopupWnd::PreSubclassWindow() {
  CPopupWindow::PreSubclassWindow();
  ModifyWndStyleByUrl();
}

void CCefPopupWnd::ModifyWndStyleByUrl() {
  if (m_pParam->resize == 0) ModifyStyle(WS_MAXIMIZEBOX, 0);
}

int CCefPopupWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CPopupWindow::OnCreate(cs) == -1) return -1;
  m_pBrowser = std::make_unique<CZtCefBrowser>();
  m_pBrowser->SetMainURL(CString(m_pParam->url));
  if (!m_pBrowser->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, kBrowserId)) return -1;
  m_pBrowser->SetInModalFlag();
  return 0;
}

void CCefPopupWnd::OnSize(UINT type, int cx, int cy) {
  CPopupWindow::OnSize(type, cx, cy);
  Resize();
}

void CCefPopupWnd::Resize() {
  const int title = GetTitleHeight();
  if (!IsZoomed()) {
    // The address's numbers are the page's; a window larger than the screen
    // (or a sum past the integer range) helps no one.
    const std::int64_t screenW = ::GetSystemMetrics(SM_CXSCREEN);
    const std::int64_t screenH = ::GetSystemMetrics(SM_CYSCREEN);
    const std::int64_t width = std::clamp<std::int64_t>(m_pParam->width, 0, screenW);
    const std::int64_t height = std::clamp<std::int64_t>(std::int64_t{m_pParam->height} + title, 0, screenH);
    // MoveWindow re-enters here only when the size changes, and then sizes
    // to the same numbers.
    MoveWindow(static_cast<int>((screenW - width) / 2), static_cast<int>((screenH - height) / 2),
               static_cast<int>(width), static_cast<int>(height));
  }
  if (m_pBrowser && m_pBrowser->GetSafeHwnd() != nullptr) {
    CRect client;
    GetClientRect(&client);
    client.top = std::min<LONG>(client.top + title, client.bottom);
    m_pBrowser->MoveWindow(&client);
  }
}

void CCefPopupWnd::OnDestroy() {
  CPopupWindow::OnDestroy();
  if (m_pBrowser) {
    m_pBrowser->DestroyWindow();
    m_pBrowser.reset();
  }
}

LRESULT CCefPopupWnd::OnBrowserTitleChange(WPARAM wParam, LPARAM) {
  const wchar_t* page = reinterpret_cast<const wchar_t*>(wParam);
  SetTitleText(m_pParam->title[0] != L'\0' ? CString(m_pParam->title) : CString(page != nullptr ? page : L""));
  return 0;
}

LRESULT CCefPopupWnd::OnCefBeforeBrower(WPARAM wParam, LPARAM) {
  const wchar_t* text = reinterpret_cast<const wchar_t*>(wParam);
  std::wstring address = text != nullptr ? text : L"";
  if (!IsOwnScheme(address)) return 0;

  m_strUrl = zt::WideToGbk(address);
  URL_HANDLE_RESULT link{};
  CUrlHandle().GetParam(m_strUrl, link);
  const std::wstring cmd = link.cmd;
  // Older pages wrote the command after a blank; both forms open the popup.
  // A link naming no web page (a popup's own address is its page then)
  // would open popups without end.
  const std::wstring page = link.url;
  if ((cmd == L"webkitdlg" || cmd == L" webkitdlg") && !page.empty() && !IsOwnScheme(page)) {
    PostMessage(WM_CEF_POPUP_SHOW_SELF, 0, 0);
  } else if (cmd == L"login") {
    m_strUser = zt::WideToGbk(link.user);
    EndDialog(IDCANCEL);
  } else if (cmd == L"openBrowser") {
    CUrlHandle::ShowWebWithDefaultBrowser(std::wstring(link.url));
  }
  // Own-scheme addresses are commands, never pages.
  return 1;
}

LRESULT CCefPopupWnd::OnCefPopShowSelf(WPARAM, LPARAM) {
  CCefPopupWnd nested(IDD_CEF_POPUP_WND, this, m_strUrl);
  nested.DoModal();
  return 0;
}
