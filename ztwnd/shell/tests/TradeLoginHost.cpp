// The trade-account login dialog on a real display: runs CTradeLoginDlg
// modally over WebKitGTK with the configuration of the program folder. It
// says on stdout
//   "ready <window> <l t r b>"  when the dialog shows (its window rectangle)
//   "form" or "page"            for each "state" read on stdin
// and takes "quit" on stdin (the dialog closes), then says "bye".
#include <memory>
#include <string>

#include "platform/gtk/GtkBackend.h"
#include "platform/gtk/tests/ProgramIo.h"
#include "platform/mfc/Afx.h"
#include "platform/win/Layer.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/style/StyleFiles.h"
#include "ztcef/ZtCefBrowser.h"
#include "ztwnd/shell/TradeLoginDlg.h"

namespace {

constexpr UINT WM_HOST_COMMAND = WM_APP + 1;  // lParam: the key of an owned std::string

using xharness::Say;

CTradeLoginDlg* g_dialog = nullptr;

class ShownReporter final : public zt::win::MessageObserver {
 public:
  void OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM, zt::win::Delivery) override {
    if (message != WM_SHOWWINDOW || !wParam || g_dialog == nullptr || hwnd != g_dialog->m_hWnd) return;
    RECT rc{};
    ::GetWindowRect(hwnd, &rc);
    Say("ready " + std::to_string(zt::gtk::NativeWindowId(hwnd)) + " " + std::to_string(rc.left) + " " +
        std::to_string(rc.top) + " " + std::to_string(rc.right) + " " + std::to_string(rc.bottom));
  }
};

class CommandWnd : public CWnd {
 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != WM_HOST_COMMAND) return CWnd::WindowProc(message, wParam, lParam);
    std::unique_ptr<std::string> line = zt::win::TakeOwned<std::string>(lParam);
    if (!line || g_dialog == nullptr || g_dialog->GetSafeHwnd() == nullptr) return 0;
    if (*line == "state") Say(g_dialog->PageShown() ? "page" : "form");
    if (*line == "quit") g_dialog->PostMessage(WM_COMMAND, IDCANCEL, 0);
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
  ZtCfg cfg;
  cfg.LoadConfigFile("config.json");
  cfg.LoadLayOutFile("layout.json");
  cfg.LoadOtherFile();
  ZtButtonStyle().LoadButtonColorFile("buttoncolor.json");
  CZtCefBrowser::GlobInit();
  CommandWnd commands;
  commands.CreateEx(0, nullptr, L"commands", WS_POPUP, CRect(0, 0, 1, 1), nullptr, 0);
  xharness::ReadCommands(commands.m_hWnd, WM_HOST_COMMAND);
  ShownReporter reporter;
  zt::win::AddMessageObserver(&reporter);
  {
    CTradeLoginDlg dialog;
    g_dialog = &dialog;
    dialog.DoModal();
    g_dialog = nullptr;
  }
  zt::win::RemoveMessageObserver(&reporter);
  commands.DestroyWindow();
  Say("bye");
  return 0;
}
