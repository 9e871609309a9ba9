// CWebClient: the client of one CZtCefBrowser, through which the browser
// runtime reports what happens in the page. It keeps the browser once it
// exists, hands navigations and title changes to the browser window's
// parent (0x8066, 0x8067, sent), keys the page left to the browser window
// (WM_KEYDOWN, posted), suppresses the context menu, and reads the page's
// two focus signals ("qw://" or "qm://" with "inputType?status=focus" or
// "inputType?status=blur").
//
// An own-scheme address other than the focus signals is a command to the
// host: it reaches the parent only from a main-frame navigation of a page
// the client trusts (an address "urlCfg.json" names, or a file in the
// program folder); from a sub-frame or any other page it is cancelled
// unseen.
//
// Threads: the runtime calls the handlers on the UI thread, from its loop;
// SetInModalFlag and GetBrowser are called on the UI thread too.
#pragma once

#include "platform/base/Windows.h"
#include "platform/web/Cef.h"
#include "ztcef/ZtCefExport.h"

class ZTCEF_API CWebClient : public CefClient,
                             public CefLifeSpanHandler,
                             public CefRequestHandler,
                             public CefMenuHandler,
                             public CefDisplayHandler,
                             public CefKeyboardHandler {
 public:
  // `owner`: the browser window that made the client.
  explicit CWebClient(HWND owner);

  // The browser once the runtime created it, else null.
  CefRefPtr<CefBrowser> GetBrowser();
  // Keys are no longer forwarded; there is no way back.
  void SetInModalFlag() { m_bInModal = true; }

  // CefClient: five handler kinds, this object for each.
  CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() override { return this; }
  CefRefPtr<CefRequestHandler> GetRequestHandler() override { return this; }
  CefRefPtr<CefMenuHandler> GetMenuHandler() override { return this; }
  CefRefPtr<CefDisplayHandler> GetDisplayHandler() override { return this; }
  CefRefPtr<CefKeyboardHandler> GetKeyboardHandler() override { return this; }

  void OnAfterCreated(CefRefPtr<CefBrowser> browser) override;
  bool OnBeforeBrowse(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, CefRefPtr<CefRequest> request,
                      NavType navType, bool isRedirect) override;
  bool OnBeforeMenu(CefRefPtr<CefBrowser> browser, const CefMenuInfo& menuInfo) override;
  void OnTitleChange(CefRefPtr<CefBrowser> browser, const CefString& title) override;
  bool OnKeyEvent(CefRefPtr<CefBrowser> browser, KeyEventType type, int code, int modifiers, bool isSystemKey,
                  bool isAfterJavaScript) override;

 private:
  HWND m_hOwner;
  CefRefPtr<CefBrowser> m_Browser;
  bool m_bInputFocus = false;
  bool m_bInModal = false;

  IMPLEMENT_REFCOUNTING(CWebClient);
  IMPLEMENT_LOCKING(CWebClient);
};
