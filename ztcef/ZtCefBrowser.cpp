/*
 * Hosts a runtime browser in a child window. OnCreate makes the client and requests the browser
 * with the main address; the client keeps the browser when it arrives and sends
 * WM_CEF_BROWSER_CREATED, upon which the browser is fitted to the window. Until then Browser()
 * gives null and the operations that use it return early. Cookie calls need only the client and
 * are posted to the IO thread as tasks.
 */
#include "ztcef/ZtCefBrowser.h"

#include <functional>

#include "ztbase/text/Encoding.h"

namespace {

constexpr int kRevision = 1123;
constexpr char kUserAgent[] =
    "Mozilla/5.0 (Windows NT 6.1;WOW64)AppleWebKit/537.22(KHTML,like Gecko) Chrome/25.0.1364.152 Safari/537.22";

// A cookie call for the runtime's IO thread.
class CookieTask final : public CefTask {
 public:
  // The call runs later on another thread, so it must own what it captures; the cookie methods
  // below capture their strings by value.
  explicit CookieTask(std::function<void(CefCookieManager&)> call) : call_(std::move(call)) {}
  void Execute(CefThreadId) override {
    // Without a global manager the call is dropped, and the caller is not told.
    if (CefRefPtr<CefCookieManager> manager = CefCookieManager::GetGlobalManager()) call_(*manager);
  }

 private:
  std::function<void(CefCookieManager&)> call_;
  IMPLEMENT_REFCOUNTING(CookieTask);
};

std::string UrlOf(CUrlHandle::URL_TYPE type) {
  std::string url;
  CUrlHandle::GetUrlByType(url, type, "");
  return url;
}

}  // namespace

IMPLEMENT_DYNAMIC(CZtCefBrowser, CWnd)

BEGIN_MESSAGE_MAP(CZtCefBrowser, CWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_DESTROY()
  ON_MESSAGE(WM_CEF_BROWSER_CREATED, &CZtCefBrowser::OnBrowserCreated)
  ON_MESSAGE(WM_CEF_GO_BACK, &CZtCefBrowser::OnGoBack)
END_MESSAGE_MAP()

void CZtCefBrowser::GlobInit() {
  CefSettings settings;
  settings.multi_threaded_message_loop = true;
  settings.user_agent = CefString(std::string(kUserAgent) + " moxuantai");
  // The settings are passed to CefInitialize only when the revision matches the one this code
  // expects.
  if (cef_build_revision() == kRevision) CefInitialize(settings, nullptr);
}

CZtCefBrowser::CZtCefBrowser() = default;

CZtCefBrowser::~CZtCefBrowser() = default;

void CZtCefBrowser::SetMainURL(const CString& url) { m_strMainUrl = zt::GbkToWide(zt::WideToGbk(url.Str())); }

// This overload converts straight from UTF-8, without the pass through GBK that the text overload
// makes.
void CZtCefBrowser::SetMainURL(CUrlHandle::URL_TYPE type) { m_strMainUrl = zt::Utf8ToWide(UrlOf(type)); }

void CZtCefBrowser::Navigate(CUrlHandle::URL_TYPE type, const std::string& suffix) {
  std::string url = UrlOf(type);
  if (type == CUrlHandle::f10) url += suffix;
  Navigate(url);
}

void CZtCefBrowser::Navigate(const std::string& url) {
  CefRefPtr<CefBrowser> browser = Browser();
  // Nothing is remembered here: a Navigate before the browser exists leaves the main address
  // unchanged, so the first page must be set with SetMainURL.
  if (browser == nullptr) return;
  CefString address(url);
  browser->GetMainFrame()->LoadURL(address);
  // OnCreate has already used the main address by now, so the new value serves IsSetUrl.
  m_strMainUrl = address.ToWString();
}

void CZtCefBrowser::Reload() {
  if (CefRefPtr<CefBrowser> browser = Browser()) browser->Reload();
}

bool CZtCefBrowser::CanGoBack() {
  CefRefPtr<CefBrowser> browser = Browser();
  return browser != nullptr && browser->CanGoBack();
}

bool CZtCefBrowser::IsSetUrl() const { return !m_strMainUrl.IsEmpty(); }

void CZtCefBrowser::SetInModalFlag() {
  if (m_Client != nullptr) m_Client->SetInModalFlag();
}

void CZtCefBrowser::SetEnglishInPut() {
  if (CefRefPtr<CefBrowser> browser = Browser())
    ImmAssociateContextEx(browser->GetWindowHandle(), nullptr, IACE_CHILDREN);
}

void CZtCefBrowser::SetCookie(const std::string& value) {
  // The client exists from OnCreate on, so a cookie can be queued before the browser itself has
  // arrived.
  if (m_Client == nullptr) return;
  std::string url = UrlOf(CUrlHandle::cookieUrl);
  CefCookie cookie;
  cookie.name = UrlOf(CUrlHandle::cookieName);
  cookie.value = value;
  cookie.domain = UrlOf(CUrlHandle::cookieDomain);
  cookie.path = "/";
  CefPostTask(TID_IO, new CookieTask([url, cookie](CefCookieManager& m) { m.SetCookie(url, cookie); }));
}

void CZtCefBrowser::DeleteCookie() {
  if (m_Client == nullptr) return;
  std::string url = UrlOf(CUrlHandle::cookieUrl);
  std::string name = UrlOf(CUrlHandle::cookieName);
  CefPostTask(TID_IO, new CookieTask([url, name](CefCookieManager& m) { m.DeleteCookies(url, name); }));
  // The session cookie goes in a task of its own, because each DeleteCookies call names one
  // cookie.
  CefPostTask(TID_IO, new CookieTask([url](CefCookieManager& m) { m.DeleteCookies(url, "PHPSESSID"); }));
}

int CZtCefBrowser::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  // The client needs the window handle as its message target, and it must exist before
  // CreateBrowser, which takes it as the receiver of callbacks.
  m_Client = new CWebClient(m_hWnd);
  CRect client;
  GetClientRect(&client);
  CefWindowInfo info;
  info.SetAsChild(m_hWnd, client);
  CefBrowserSettings settings;
  settings.drag_drop_disabled = true;
  CefBrowser::CreateBrowser(info, m_Client.get(), m_strMainUrl.Str(), settings);
  return 0;
}

void CZtCefBrowser::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  // Sizes that arrive before the browser exists have no effect here; OnBrowserCreated makes up for
  // them.
  FitBrowser();
}

void CZtCefBrowser::OnPaint() {
  // CPaintDC validates the update region even when there is no browser; without it WM_PAINT would
  // keep coming.
  CPaintDC dc(this);
  CefRefPtr<CefBrowser> browser = Browser();
  if (browser == nullptr) return;
  // The repaint is passed on to the first child of the browser's own window, without erasing its
  // background.
  if (HWND view = ::GetWindow(browser->GetWindowHandle(), GW_CHILD)) ::InvalidateRect(view, nullptr, FALSE);
}

// TRUE reports the background as erased, so nothing is painted under the browser and it does not
// flicker.
BOOL CZtCefBrowser::OnEraseBkgnd(CDC*) { return TRUE; }

void CZtCefBrowser::OnDestroy() {
  CWnd::OnDestroy();
  CefRefPtr<CefBrowser> browser = Browser();
  if (browser == nullptr) return;
  browser->StopLoad();
  // The browser is told that its parent is closing before it is asked to close itself.
  browser->ParentWindowWillClose();
  browser->CloseBrowser();
}

LRESULT CZtCefBrowser::OnBrowserCreated(WPARAM, LPARAM) {
  FitBrowser();
  return 0;
}

LRESULT CZtCefBrowser::OnGoBack(WPARAM, LPARAM) {
  CefRefPtr<CefBrowser> browser = Browser();
  // The history is checked again here, since a posted message may arrive after it has changed.
  if (browser != nullptr && browser->CanGoBack()) browser->GoBack();
  return 0;
}

// Covers both early states: no client before OnCreate, and a client whose browser has not been
// created yet.
CefRefPtr<CefBrowser> CZtCefBrowser::Browser() { return m_Client != nullptr ? m_Client->GetBrowser() : nullptr; }

void CZtCefBrowser::FitBrowser() {
  CefRefPtr<CefBrowser> browser = Browser();
  if (browser == nullptr) return;
  CRect client;
  // The browser window is a child, so its position is relative to this client area and starts at
  // 0, 0.
  GetClientRect(&client);
  ::MoveWindow(browser->GetWindowHandle(), 0, 0, client.Width(), client.Height(), TRUE);
}
