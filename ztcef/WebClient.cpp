/*
 * Turns the runtime's callbacks into window messages. Navigations and titles are sent
 * synchronously to the owner's parent, so pointers into local strings stay valid for the call,
 * while keys are posted to the owner. The focus signals seen in OnBeforeBrowse set the flag that
 * OnKeyEvent later reads to leave typing to the page.
 */
#include "ztcef/WebClient.h"

#include "platform/win/Message.h"
#include "platform/win/Window.h"
#include "ztcef/PageSender.h"
#include "ztcef/ZtCefBrowser.h"

namespace {

constexpr wchar_t kFocusSignal[] = L"inputType?status=focus";
constexpr wchar_t kBlurSignal[] = L"inputType?status=blur";

bool IsOwnScheme(const std::wstring& url) {
  if (url.size() < 5) return false;
  std::wstring head = url.substr(0, 5);
  for (wchar_t& c : head) {
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  }
  return head == L"qw://" || head == L"qm://";
}

}  // namespace

CWebClient::CWebClient(HWND owner) : m_hOwner(owner) {}

CefRefPtr<CefBrowser> CWebClient::GetBrowser() {
  AutoLock<CWebClient> lock(this);
  return m_Browser;
}

void CWebClient::OnAfterCreated(CefRefPtr<CefBrowser> browser) {
  {
    // The lock ends with this block, before the message is sent: the owner's handler calls
    // GetBrowser, which takes the same lock.
    AutoLock<CWebClient> lock(this);
    m_Browser = browser;
  }
  if (m_hOwner != nullptr) SendMessage(m_hOwner, WM_CEF_BROWSER_CREATED, 0, 0);
}

bool CWebClient::OnBeforeBrowse(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame, CefRefPtr<CefRequest> request,
                                NavType, bool) {
  HWND parent = GetParent(m_hOwner);
  // Without a parent the navigation goes on, and focus signals are not read either.
  if (parent == nullptr) return false;
  std::wstring url = request->GetURL().ToWString();
  if (IsOwnScheme(url)) {
    if (url.find(kFocusSignal) != std::wstring::npos) {
      m_bInputFocus = true;
      return true;
    }
    if (url.find(kBlurSignal) != std::wstring::npos) {
      m_bInputFocus = false;
      return true;
    }
    // A command to the host, accepted only from the host's own pages.
    if (frame == nullptr || !frame->IsMain() || !zt::cef::IsTrustedSender(frame->GetURL().ToWString())) return true;
  }
  // Ordinary addresses skip the block above and reach the parent from sub-frames too.
  return SendMessage(parent, WM_CEF_BEFORE_BROWSE, reinterpret_cast<WPARAM>(url.c_str()), 0) == 1;
}

bool CWebClient::OnBeforeMenu(CefRefPtr<CefBrowser>, const CefMenuInfo&) { return true; }

void CWebClient::OnTitleChange(CefRefPtr<CefBrowser>, const CefString& title) {
  HWND parent = GetParent(m_hOwner);
  if (parent == nullptr) return;
  std::wstring text = title.ToWString();
  SendMessage(parent, WM_CEF_TITLE_CHANGE, reinterpret_cast<WPARAM>(text.c_str()), 0);
}

bool CWebClient::OnKeyEvent(CefRefPtr<CefBrowser>, KeyEventType type, int code, int, bool, bool isAfterJavaScript) {
  // The key goes to the owner only after the page's scripts have had it and while no input field
  // has the focus. False leaves it with the browser.
  if (m_bInModal || type != KEYEVENT_RAWKEYDOWN || !isAfterJavaScript || m_bInputFocus) return false;
  PostMessage(m_hOwner, WM_KEYDOWN, static_cast<WPARAM>(code), 0);
  return true;
}
