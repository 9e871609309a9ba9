// The seam between the runtime and its engines (the recorder, WebKitGTK):
// what a page view does for a browser, what it reports back, and the cookie
// store. UI thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/base/Windows.h"
#include "platform/web/Cef.h"

namespace zt::web::detail {

// What an engine reports about its page; the browser hands it to the
// client's handlers. Addresses are UTF-8.
class PageEvents {
 public:
  virtual ~PageEvents() = default;
  // A frame is about to navigate to `url`; `frameUrl` is what that frame
  // shows now. True cancels.
  virtual bool BeforeBrowse(const std::string& url, bool mainFrame, const std::string& frameUrl,
                            cef_handler_navtype_t type, bool redirect) = 0;
  virtual void TitleChanged(const std::wstring& title) = 0;
  // True when the handler took the key.
  virtual bool KeyEvent(cef_handler_keyevent_type_t type, int code, int modifiers, bool systemKey,
                        bool afterScript) = 0;
  // True: no context menu.
  virtual bool ContextMenu(int x, int y) = 0;
};

// The page view of one browser, shown at the browser's window.
class Engine {
 public:
  virtual ~Engine() = default;
  virtual void Load(const std::string& url) = 0;
  virtual void Reload() = 0;
  virtual void Stop() = 0;
  virtual bool CanGoBack() = 0;
  virtual void GoBack() = 0;
  // The address the main frame shows now (empty before the first page).
  virtual std::string MainUrl() = 0;
  // The view goes; no event is reported after this.
  virtual void Close() = 0;
};

class CookieStore {
 public:
  virtual ~CookieStore() = default;
  virtual bool Set(const std::string& url, const CefCookie& cookie) = 0;
  virtual bool Delete(const std::string& url, const std::string& name) = 0;
  virtual bool Visit(const std::string& url, bool includeHttpOnly, CefRefPtr<CefCookieVisitor> visitor) = 0;
};

// The engine of the process, chosen at initialisation by the backend.
class EngineKind {
 public:
  virtual ~EngineKind() = default;
  virtual bool IsRecorder() const = 0;
  virtual std::unique_ptr<Engine> MakeEngine(HWND window, PageEvents& events, const CefBrowserSettings& settings) = 0;
  virtual CookieStore& Cookies() = 0;
};

std::unique_ptr<EngineKind> MakeRecorder();
// Null when WebKit cannot serve (no GTK display).
std::unique_ptr<EngineKind> MakeWebKit(const CefSettings& settings);

// Whether an address is of the schemes "qw" or "qm" (any letter case),
// which load nothing.
bool IsOwnScheme(const std::string& url);

}  // namespace zt::web::detail
