// The recorder: the browser engine of the headless backend, for tests of
// browser hosts. It loads nothing; it keeps each browser's history with an
// index, one cookie map for the process and a log of the calls the program
// made into the runtime, and it plays page events that a test scripts
// (a navigation in the main frame or a sub-frame, a title, a key, a context
// menu), returning the handler's answer.
//
// A navigation that is not cancelled enters the history when it is in the
// main frame and its address is neither empty nor of the schemes "qw" and
// "qm", which load nothing. The history moves only through such navigations, Reload
// and GoBack; the title only through scripted titles.
//
// UI thread only, like the rest of the runtime.
#pragma once

#include <string>
#include <vector>

#include "platform/base/Windows.h"
#include "platform/web/Cef.h"
#include "platform/web/WebExport.h"

namespace zt::web::recorder {

// True when the recorder is the engine of this process (headless backend).
ZTWEB_API bool Active();

// The browser whose window is a child of `parent` (or is `parent`), if one
// exists.
ZTWEB_API CefRefPtr<CefBrowser> BrowserIn(HWND parent);
// Browsers created so far and not yet closed.
ZTWEB_API int OpenBrowsers();

enum class Frame { kMain, kSub };

// The page navigates: the request handler decides. True when it cancelled.
ZTWEB_API bool Navigate(CefRefPtr<CefBrowser> browser, const std::string& url, Frame frame = Frame::kMain,
                        cef_handler_navtype_t type = NAVTYPE_LINKCLICKED);
ZTWEB_API void Title(CefRefPtr<CefBrowser> browser, const std::wstring& title);
// A key reaches the page; the keyboard handler's answer.
ZTWEB_API bool Key(CefRefPtr<CefBrowser> browser, cef_handler_keyevent_type_t type, int code, int modifiers,
                   bool afterScript);
// The user asks for the context menu; the menu handler's answer (true: none).
ZTWEB_API bool ContextMenu(CefRefPtr<CefBrowser> browser, int x, int y);

ZTWEB_API std::vector<std::string> History(CefRefPtr<CefBrowser> browser);
ZTWEB_API int HistoryIndex(CefRefPtr<CefBrowser> browser);  // -1 while empty

struct StoredCookie {
  std::string url;  // the address it was set for
  std::string name;
  std::string value;
  std::string domain;
  std::string path;
  bool secure = false;
  bool httponly = false;
  bool has_expires = false;
};
ZTWEB_API std::vector<StoredCookie> Cookies();

// The calls the program made into the runtime, in order, as text:
// "CefInitialize <user agent>", "CreateBrowser <url>", "LoadURL <url>",
// "Reload", "GoBack", "StopLoad", "ParentWindowWillClose", "CloseBrowser",
// "SetCookie <url> <name>=<value>; domain=<d>; path=<p>",
// "DeleteCookies <url> <name>", "VisitUrlCookies <url>".
ZTWEB_API std::vector<std::string> Calls();
ZTWEB_API void ClearCalls();

}  // namespace zt::web::recorder
