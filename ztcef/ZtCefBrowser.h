// CZtCefBrowser: the one browser window of the system, a child window that
// hosts one browser of the runtime (platform/web/Cef.h) with CWebClient as
// its client. It knows nothing of the pages: navigations and titles go to
// its parent, which decides.
//
// Messages of this window class (the numbers are fixed):
//   WM_CEF_BROWSER_CREATED (2024)  client -> this window, sent, 0, 0: the
//     browser exists and is fitted to the client area.
//   WM_CEF_BEFORE_BROWSE (0x8066)  client -> parent, sent. wParam: the
//     address, a zero-terminated const wchar_t* valid only during the call
//     (a host that keeps it copies it); lParam 0. A result of exactly 1
//     cancels the navigation; anything else lets it load.
//   WM_CEF_TITLE_CHANGE (0x8067)  client -> parent, sent. wParam: the title,
//     a const wchar_t* valid only during the call; lParam 0.
//   WM_CEF_GO_BACK (1246)  anyone -> this window, posted, 0, 0: one page back
//     when the history allows it.
// And one of the windows that host it:
//   WM_BROWSER_RESIZE (0x8064)  -> the host, 0, 0: move the browser to its
//     place in the host. Nothing in the system sends it today; the hosts
//     still answer it.
//
// Threads: UI thread only. The browser comes into being after creation,
// from the message loop; until then the browser operations do nothing.
#pragma once

#include <string>

#include "platform/mfc/Afx.h"
#include "platform/web/Cef.h"
#include "ztbase/url/UrlHandle.h"
#include "ztcef/WebClient.h"
#include "ztcef/ZtCefExport.h"

constexpr UINT WM_CEF_BROWSER_CREATED = 2024;
constexpr UINT WM_CEF_BEFORE_BROWSE = 0x8066;
constexpr UINT WM_CEF_TITLE_CHANGE = 0x8067;
constexpr UINT WM_CEF_GO_BACK = 1246;
constexpr UINT WM_BROWSER_RESIZE = 0x8064;

class ZTCEF_API CZtCefBrowser : public CWnd {
  DECLARE_DYNAMIC(CZtCefBrowser)

 public:
  // Once per process, on the UI thread, before any browser window: the
  // runtime with its user agent, when its revision is 1123; else nothing,
  // and no browser is ever made.
  static void GlobInit();

  CZtCefBrowser();
  ~CZtCefBrowser() override;

  // The address loaded when the browser is made (call before Create). The
  // text passes through GBK: characters GBK cannot hold are lost.
  void SetMainURL(const CString& url);
  void SetMainURL(CUrlHandle::URL_TYPE type);
  // Loads the type's address in the main frame (for f10 with the suffix,
  // the instrument id, appended) and makes it the main address.
  void Navigate(CUrlHandle::URL_TYPE type, const std::string& suffix);
  // Loads a UTF-8 address in the main frame and makes it the main address.
  void Navigate(const std::string& url);
  void Reload();
  bool CanGoBack();
  // Whether a main address is set.
  bool IsSetUrl() const;
  // Keys of the page are no longer forwarded (modal pop-up pages).
  void SetInModalFlag();
  // Typing goes in as plain keys: the browser's windows lose the input method.
  void SetEnglishInPut();
  // The login cookie (name, domain and address from "urlCfg.json"), set by a
  // task on the runtime's IO thread: it exists once the task has run.
  void SetCookie(const std::string& value);
  // Deletes the login cookie and "PHPSESSID" of the cookie address (tasks).
  void DeleteCookie();

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnDestroy();
  afx_msg LRESULT OnBrowserCreated(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGoBack(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  CefRefPtr<CefBrowser> Browser();
  void FitBrowser();

  CefRefPtr<CWebClient> m_Client;
  CString m_strMainUrl;
};
