// A host window for the browser on a real display: a top-level window with
// a CZtCefBrowser child showing the page "pages/start.html" of the program
// folder. It
// says on stdout what the browser sends it ("browse <address>", "title
// <title>"), answering own-scheme addresses 1 (handled) and others 0, and
// the keys the page left to the program ("key <virtual key>", as the loop
// sees them posted to the browser window). It takes commands on stdin,
// read by a thread of its own that posts them:
//   cookie <value>  sets the login cookie
//   cookies         prints what the engine's store holds for the cookie
//                   address ("cookies n=v; n=v")
//   back            prints "back 1" or "back 0" (whether the history allows it)
//   quit
#include <memory>
#include <string>

#include "platform/base/Paths.h"
#include "platform/gtk/GtkBackend.h"
#include "platform/gtk/tests/ProgramIo.h"
#include "platform/mfc/Afx.h"
#include "platform/win/Layer.h"
#include "ztbase/text/Encoding.h"
#include "ztcef/ZtCefBrowser.h"
#include "ztcef/tests/BrowserHostLayout.h"

namespace {

constexpr UINT WM_HOST_COMMAND = WM_APP + 1;  // lParam: the key of an owned std::string

using xharness::Say;

// Prints the cookies it is shown once the visit is over (when it is let go).
class CookiePrinter final : public CefCookieVisitor {
 public:
  ~CookiePrinter() override { Say("cookies " + seen_); }
  bool Visit(const CefCookie& cookie, int count, int, bool&) override {
    if (count > 0) seen_ += "; ";
    seen_ += cookie.name.ToString() + "=" + cookie.value.ToString();
    return true;
  }

 private:
  std::string seen_;
  IMPLEMENT_REFCOUNTING(CookiePrinter);
};

class VisitTask final : public CefTask {
 public:
  void Execute(CefThreadId) override {
    std::string url;
    CUrlHandle::GetUrlByType(url, CUrlHandle::cookieUrl, "");
    CefCookieManager::GetGlobalManager()->VisitUrlCookies(url, true, new CookiePrinter);
  }
  IMPLEMENT_REFCOUNTING(VisitTask);
};

class HostWnd : public CWnd {
 public:
  CZtCefBrowser browser;

  BOOL Build(const std::wstring& page) {
    RECT w = host_layout::kWindow;
    if (!CreateEx(0, nullptr, L"浏览器", WS_POPUP | WS_CLIPCHILDREN, w.left, w.top, w.right - w.left, w.bottom - w.top,
                  nullptr, nullptr)) {
      return FALSE;
    }
    browser.SetMainURL(CString(page));
    if (!browser.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, host_layout::kBrowser, this, 100)) return FALSE;
    ShowWindow(SW_SHOW);
    return TRUE;
  }

 protected:
  afx_msg void OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, host_layout::kGround);
    CRect caption(client.left + 16, client.top, client.right, host_layout::kBrowser.top);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(0xFF, 0xFF, 0xFF));
    dc.DrawText(L"资讯 · 浏览器窗口", &caption, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  }

  afx_msg LRESULT OnBeforeBrowse(WPARAM wParam, LPARAM) {
    std::wstring address = reinterpret_cast<const wchar_t*>(wParam);
    Say("browse " + zt::WideToUtf8(address));
    return address.rfind(L"qw://", 0) == 0 || address.rfind(L"qm://", 0) == 0 ? 1 : 0;
  }

  afx_msg LRESULT OnTitleChange(WPARAM wParam, LPARAM) {
    Say("title " + zt::WideToUtf8(reinterpret_cast<const wchar_t*>(wParam)));
    return 0;
  }

  afx_msg LRESULT OnHostCommand(WPARAM, LPARAM lParam) {
    std::unique_ptr<std::string> line = TakeOwned<std::string>(lParam);
    if (!line) return 0;
    if (line->rfind("cookie ", 0) == 0) {
      browser.SetCookie(line->substr(7));
    } else if (*line == "cookies") {
      CefPostTask(TID_IO, new VisitTask);
    } else if (*line == "back") {
      Say(browser.CanGoBack() ? "back 1" : "back 0");
    } else if (*line == "quit") {
      DestroyWindow();
    }
    return 0;
  }

  afx_msg void OnDestroy() {
    CWnd::OnDestroy();
    ::PostQuitMessage(0);
  }

  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(HostWnd, CWnd)
  ON_WM_PAINT()
  ON_WM_DESTROY()
  ON_MESSAGE(WM_CEF_BEFORE_BROWSE, &HostWnd::OnBeforeBrowse)
  ON_MESSAGE(WM_CEF_TITLE_CHANGE, &HostWnd::OnTitleChange)
  ON_MESSAGE(WM_HOST_COMMAND, &HostWnd::OnHostCommand)
END_MESSAGE_MAP()

}  // namespace

// Leak checks of sanitizer builds: fontconfig keeps its caches, and WebKit
// its process-wide state (the runtime has no shutdown), until the process
// ends.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libjavascriptcoregtk-4.1.so\nleak:libwebkit2gtk-4.1.so\n";
}

int main() {
  Say(std::string("backend ") + zt::win::GetBackend().Name());
  CZtCefBrowser::GlobInit();
  HostWnd wnd;
  if (!wnd.Build(zt::Utf8ToWide("file://" + zt::GetProgramFolder() + "pages/start.html"))) {
    Say("failed");
    return 1;
  }
  Say("ready " + std::to_string(zt::gtk::NativeWindowId(wnd.m_hWnd)));
  xharness::ReadCommands(wnd.m_hWnd, WM_HOST_COMMAND);
  MSG msg;
  while (::GetMessage(&msg, nullptr, 0, 0)) {
    if (msg.message == WM_KEYDOWN && msg.hwnd == wnd.browser.GetSafeHwnd()) Say("key " + std::to_string(msg.wParam));
    if (!zt::win::PreTranslate(&msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessage(&msg);
    }
  }
  Say("bye");
  return 0;
}
