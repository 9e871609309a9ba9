// The popup browser window on a real display: runs a CCefPopupWnd modally
// on the customer-service page (the "kfIndex" address of the program
// folder's "urlCfg.json") over WebKitGTK. It says on stdout
//   "ready <window>"                  when the first popup shows
//   "popup <depth> <window> <l t r b>" for every popup shown, nested ones too
// and takes "quit" on stdin (all popups close), then says "bye".
#include <memory>
#include <string>
#include <vector>

#include "platform/gtk/GtkBackend.h"
#include "platform/gtk/tests/ProgramIo.h"
#include "platform/mfc/Afx.h"
#include "platform/win/Layer.h"
#include "ztcef/ZtCefBrowser.h"
#include "ztwnd/Resource.h"
#include "ztwnd/shell/CefPopupWnd.h"

namespace {

constexpr UINT WM_HOST_COMMAND = WM_APP + 1;  // lParam: the key of an owned std::string

using xharness::Say;

std::vector<HWND> g_popups;

class ShownReporter final : public zt::win::MessageObserver {
 public:
  void OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM, zt::win::Delivery) override {
    if (message != WM_SHOWWINDOW || !wParam) return;
    if (dynamic_cast<CCefPopupWnd*>(CWnd::FromHandlePermanent(hwnd)) == nullptr) return;
    g_popups.push_back(hwnd);
    const unsigned long xid = zt::gtk::NativeWindowId(hwnd);
    if (g_popups.size() == 1) Say("ready " + std::to_string(xid));
    RECT rc{};
    ::GetWindowRect(hwnd, &rc);
    Say("popup " + std::to_string(g_popups.size()) + " " + std::to_string(xid) + " " + std::to_string(rc.left) + " " +
        std::to_string(rc.top) + " " + std::to_string(rc.right) + " " + std::to_string(rc.bottom));
  }
};

class CommandWnd : public CWnd {
 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != WM_HOST_COMMAND) return CWnd::WindowProc(message, wParam, lParam);
    std::unique_ptr<std::string> line = zt::win::TakeOwned<std::string>(lParam);
    if (line && *line == "quit") {
      for (HWND popup : g_popups) ::PostMessage(popup, WM_COMMAND, IDCANCEL, 0);
    }
    return 0;
  }
};

}  // namespace

// Leak checks of sanitizer builds: fontconfig and WebKit keep their
// process-wide state until the process ends.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libjavascriptcoregtk-4.1.so\nleak:libwebkit2gtk-4.1.so\n";
}

int main() {
  Say(std::string("backend ") + zt::win::GetBackend().Name());
  CZtCefBrowser::GlobInit();
  CommandWnd commands;
  commands.CreateEx(0, nullptr, L"commands", WS_POPUP, CRect(0, 0, 1, 1), nullptr, 0);
  xharness::ReadCommands(commands.m_hWnd, WM_HOST_COMMAND);
  ShownReporter reporter;
  zt::win::AddMessageObserver(&reporter);
  {
    CCefPopupWnd popup(IDD_CEF_POPUP_WND, nullptr, CUrlHandle::kfIndex);
    popup.SetTitleText(L"在线客服");
    popup.DoModal();
  }
  zt::win::RemoveMessageObserver(&reporter);
  commands.DestroyWindow();
  Say("bye");
  return 0;
}
