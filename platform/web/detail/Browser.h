// The runtime's browser: its child window, its engine and its client. It
// turns the engine's reports into handler calls and posts the program's
// calls to the engine. UI thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/web/Cef.h"
#include "platform/web/detail/Engine.h"

namespace zt::web::detail {

class BrowserImpl final : public CefBrowser, public PageEvents {
 public:
  BrowserImpl(HWND window, CefRefPtr<CefClient> client);

  // Makes the engine, hands the browser to the client, loads `url`.
  void Start(const CefBrowserSettings& settings, const std::string& url);
  // The window is being destroyed: the engine goes and the client is dropped.
  void WindowGone();

  Engine* engine() { return engine_.get(); }
  bool closed() const { return closed_; }
  void LoadInMainFrame(const std::string& url);
  std::string MainFrameUrl();

  // CefBrowser
  HWND GetWindowHandle() override { return window_; }
  void StopLoad() override;
  void ParentWindowWillClose() override;
  void CloseBrowser() override;
  bool CanGoBack() override;
  void GoBack() override;
  void Reload() override;
  CefRefPtr<CefFrame> GetMainFrame() override;

  // PageEvents
  bool BeforeBrowse(const std::string& url, bool mainFrame, const std::string& frameUrl, cef_handler_navtype_t type,
                    bool redirect) override;
  void TitleChanged(const std::wstring& title) override;
  bool KeyEvent(cef_handler_keyevent_type_t type, int code, int modifiers, bool systemKey, bool afterScript) override;
  bool ContextMenu(int x, int y) override;

 private:
  // Runs `call` on the engine later, from the loop, unless closed by then.
  void PostToEngine(void (Engine::*call)());

  HWND window_;
  CefRefPtr<CefClient> client_;
  std::unique_ptr<Engine> engine_;
  bool closed_ = false;

  IMPLEMENT_REFCOUNTING(BrowserImpl);
};

}  // namespace zt::web::detail
