// The browser runtime, shaped after the embedding runtime's version 1
// interface and holding only what the browser window and its client use:
// settings and initialisation with the build-revision query, task posting,
// asynchronous creation of a browser as a child window, the browser's
// calls, the client with its five handler kinds, and the global cookie
// manager. The engine is WebKitGTK under the gtk backend and a recorder
// under headless (Recorder.h).
//
// Threads: everything runs on the UI thread of the window layer, the one
// that called CefInitialize. The engine's events reach the handlers on that
// thread, from its message loop, so a handler's SendMessage to a window is
// a direct call. The program's calls into a browser (loads, reload, back,
// stop, close) and the tasks of CefPostTask are posted and run from the
// loop too: a handler may make them without re-entering the engine.
// CefPostTask may be called from any thread; everything else only on the
// UI thread. The menu and keyboard handlers are asked while the engine
// waits for their answer: they must not run a message loop.
//
// Sections: initialisation and tasks / browsers / the client and its
// handlers / cookies.
#pragma once

#include <ctime>

#include "platform/base/Windows.h"
#include "platform/web/CefBase.h"
#include "platform/web/WebExport.h"

class CefClient;

// ---- Initialisation and tasks ---------------------------------------------------

struct CefSettings {
  // Accepted for the interface's sake: one thread serves the runtime here.
  bool multi_threaded_message_loop = false;
  CefString user_agent;  // empty: the engine's own
};

class ZTWEB_API CefApp : public virtual CefBase {};

// The runtime's build revision (1123; zt::web::SetBuildRevisionForTesting
// changes it).
ZTWEB_API int cef_build_revision();
// Once per process, on the UI thread, before any browser. False when it ran
// before or the thread has no window layer.
ZTWEB_API bool CefInitialize(const CefSettings& settings, CefRefPtr<CefApp> application);

class ZTWEB_API CefTask : public virtual CefBase {
 public:
  virtual void Execute(CefThreadId threadId) = 0;
};

// Queues the task for the runtime's thread `threadId` (any id runs on the UI
// thread's loop). False before initialisation; the task is then dropped.
ZTWEB_API bool CefPostTask(CefThreadId threadId, CefRefPtr<CefTask> task);
ZTWEB_API bool CefCurrentlyOn(CefThreadId threadId);

// ---- Browsers ---------------------------------------------------------------------

struct CefWindowInfo {
  HWND m_hWndParent = nullptr;
  DWORD m_dwStyle = 0;
  int m_x = 0;
  int m_y = 0;
  int m_nWidth = 0;
  int m_nHeight = 0;

  // A visible child of `parent` at `rect` (child, visible, clip children,
  // clip siblings, tab stop: 0x56010000).
  void SetAsChild(HWND parent, RECT rect) {
    m_hWndParent = parent;
    m_dwStyle = WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_TABSTOP | WS_VISIBLE;
    m_x = rect.left;
    m_y = rect.top;
    m_nWidth = rect.right - rect.left;
    m_nHeight = rect.bottom - rect.top;
  }
};

struct CefBrowserSettings {
  bool drag_drop_disabled = false;  // no drops of addresses from other windows
};

class ZTWEB_API CefFrame : public virtual CefBase {
 public:
  // Loads the address in this frame (posted).
  virtual void LoadURL(const CefString& url) = 0;
  virtual bool IsMain() = 0;
  // The address the frame shows now; empty before its first page.
  virtual CefString GetURL() = 0;
};

class ZTWEB_API CefBrowser : public virtual CefBase {
 public:
  // Asks for a browser with its own child window as `windowInfo` says,
  // showing `url` (none when empty). It comes into being later, from the
  // loop: the life-span handler's OnAfterCreated then hands it over. False,
  // and never a browser, without an initialised runtime or a client.
  static bool CreateBrowser(CefWindowInfo& windowInfo, CefRefPtr<CefClient> client, const CefString& url,
                            const CefBrowserSettings& settings);

  // The browser's own child window.
  virtual HWND GetWindowHandle() = 0;
  virtual void StopLoad() = 0;
  virtual void ParentWindowWillClose() = 0;
  // Closes the browser and destroys its window (posted).
  virtual void CloseBrowser() = 0;
  virtual bool CanGoBack() = 0;
  virtual void GoBack() = 0;
  virtual void Reload() = 0;
  virtual CefRefPtr<CefFrame> GetMainFrame() = 0;
};

// ---- The client and its handlers ---------------------------------------------------

class ZTWEB_API CefRequest : public virtual CefBase {
 public:
  virtual CefString GetURL() = 0;
};

enum cef_handler_navtype_t {
  NAVTYPE_LINKCLICKED = 0,
  NAVTYPE_FORMSUBMITTED,
  NAVTYPE_BACKFORWARD,
  NAVTYPE_RELOAD,
  NAVTYPE_FORMRESUBMITTED,
  NAVTYPE_OTHER,
  NAVTYPE_LINKDROPPED,
};

enum cef_handler_keyevent_type_t {
  KEYEVENT_RAWKEYDOWN = 0,
  KEYEVENT_KEYDOWN,
  KEYEVENT_KEYUP,
  KEYEVENT_CHAR,
};

enum cef_handler_keyevent_modifiers_t {
  KEY_SHIFT = 1 << 0,
  KEY_CTRL = 1 << 1,
  KEY_ALT = 1 << 2,
  KEY_META = 1 << 3,
};

// Where the context menu was asked for, in the browser window's client area.
struct CefMenuInfo {
  int x = 0;
  int y = 0;
};

class ZTWEB_API CefLifeSpanHandler : public virtual CefBase {
 public:
  virtual void OnAfterCreated(CefRefPtr<CefBrowser> browser);
  // The browser is closing: it drops its client after this.
  virtual void OnBeforeClose(CefRefPtr<CefBrowser> browser);
};

class ZTWEB_API CefRequestHandler : public virtual CefBase {
 public:
  typedef cef_handler_navtype_t NavType;
  // Every navigation of a frame, before anything is loaded (the first load
  // of the main address too); true cancels it. A page's request to open a
  // new window comes as a navigation of a frame that is not the main one.
  virtual bool OnBeforeBrowse(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, CefRefPtr<CefRequest> request,
                              NavType navType, bool isRedirect);
};

class ZTWEB_API CefMenuHandler : public virtual CefBase {
 public:
  // True: no context menu.
  virtual bool OnBeforeMenu(CefRefPtr<CefBrowser> browser, const CefMenuInfo& menuInfo);
};

class ZTWEB_API CefDisplayHandler : public virtual CefBase {
 public:
  virtual void OnTitleChange(CefRefPtr<CefBrowser> browser, const CefString& title);
};

class ZTWEB_API CefKeyboardHandler : public virtual CefBase {
 public:
  typedef cef_handler_keyevent_type_t KeyEventType;
  // A key of the page: `code` is the virtual key, `isAfterJavaScript` says
  // the page's scripts saw it and did not take it. True: the key is taken.
  virtual bool OnKeyEvent(CefRefPtr<CefBrowser> browser, KeyEventType type, int code, int modifiers, bool isSystemKey,
                          bool isAfterJavaScript);
};

// The handlers of one browser; null for a kind it does not handle.
class ZTWEB_API CefClient : public virtual CefBase {
 public:
  virtual CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler();
  virtual CefRefPtr<CefRequestHandler> GetRequestHandler();
  virtual CefRefPtr<CefMenuHandler> GetMenuHandler();
  virtual CefRefPtr<CefDisplayHandler> GetDisplayHandler();
  virtual CefRefPtr<CefKeyboardHandler> GetKeyboardHandler();
};

// ---- Cookies -------------------------------------------------------------------------

struct CefCookie {
  CefString name;
  CefString value;
  CefString domain;  // empty: a cookie of the address's host only
  CefString path;
  bool secure = false;
  bool httponly = false;
  bool has_expires = false;  // false: it lasts as long as the runtime
  std::time_t expires = 0;
};

class ZTWEB_API CefCookieVisitor : public virtual CefBase {
 public:
  // Once per cookie (`count` of `total`); false stops the visit.
  virtual bool Visit(const CefCookie& cookie, int count, int total, bool& deleteCookie) = 0;
};

// The one cookie store that every browser of the process shares. Its calls
// belong on the runtime's IO thread (a task posted to TID_IO); they return
// false anywhere else, for an address that is not http, https or file, and
// for a cookie whose domain does not cover the address's host.
class ZTWEB_API CefCookieManager : public virtual CefBase {
 public:
  static CefRefPtr<CefCookieManager> GetGlobalManager();

  // Sets the cookie for the address (its path "/" when empty).
  virtual bool SetCookie(const CefString& url, const CefCookie& cookie) = 0;
  // Deletes the cookies named `cookieName` (all when empty) that the
  // address would be sent, whatever their path.
  virtual bool DeleteCookies(const CefString& url, const CefString& cookieName) = 0;
  // Visits the cookies the address would be sent (the visit may come later,
  // from the loop).
  virtual bool VisitUrlCookies(const CefString& url, bool includeHttpOnly, CefRefPtr<CefCookieVisitor> visitor) = 0;
};

namespace zt::web {

// The revision cef_build_revision reports from now on (tests).
ZTWEB_API void SetBuildRevisionForTesting(int revision);

}  // namespace zt::web
