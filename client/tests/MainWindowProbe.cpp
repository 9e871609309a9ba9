// The main window as a program of its own for the Xvfb test, on the
// program folder ZT_PROGRAM_DIR names (no servers: the panes stay empty).
// It says on stdout:
//   backend <name>
//   ready <native window> <l t r b>     its window rectangle on the screen
//   placed <l t r b> <work l t r b>     after "maximize": the window and the work area
//   restored <l t r b>                  after "restore": the window
// It ends when its stdin ends or says "quit".
#include <memory>
#include <string>

#include "client/ZTCLIENTDlg.h"
#include "platform/gtk/GtkBackend.h"
#include "platform/gtk/tests/ProgramIo.h"
#include "platform/mfc/WinApp.h"
#include "platform/win/Metrics.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/style/StyleFiles.h"
#include "ztcef/ZtCefBrowser.h"

namespace {

constexpr UINT WM_PROBE_COMMAND = WM_APP + 1;  // lParam: the key of an owned std::string

using xharness::Say;

std::string Rect(const RECT& r) {
  return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
         std::to_string(r.bottom);
}

class CProbeDlg : public CZTCLIENTDlg {
 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_PROBE_COMMAND) {
      std::unique_ptr<std::string> line = TakeOwned<std::string>(lParam);
      if (line && *line == "maximize") {
        SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
        CRect window;
        GetWindowRect(&window);
        RECT work{};
        SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
        Say("placed " + Rect(window) + " " + Rect(work));
      }
      if (line && *line == "restore") {
        SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
        CRect window;
        GetWindowRect(&window);
        Say("restored " + Rect(window));
      }
      if (line && *line == "quit") DestroyWindow();
      return 0;
    }
    if (message == WM_DESTROY) ::PostQuitMessage(0);
    return CZTCLIENTDlg::WindowProc(message, wParam, lParam);
  }
};

}  // namespace

// Leak checks of sanitizer builds: fontconfig keeps its caches until the
// process ends.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

int main() {
  Say(std::string("backend ") + zt::win::GetBackend().Name());
  ZtCfg cfg;
  if (!cfg.LoadConfigFile("config.json") || !cfg.LoadLayOutFile("layout.json")) {
    Say("no configuration");
    return 1;
  }
  cfg.LoadOtherFile();
  ZtButtonStyle().LoadButtonColorFile("buttoncolor.json");
  CZtCefBrowser::GlobInit();
  {
    CProbeDlg dlg;
    if (!dlg.Create()) {
      Say("failed");
      return 1;
    }
    dlg.MoveWindow(40, 30, 1300, 760);
    dlg.ShowWindow(SW_SHOW);
    CRect window;
    dlg.GetWindowRect(&window);
    Say("ready " + std::to_string(zt::gtk::NativeWindowId(dlg.m_hWnd)) + " " + Rect(window));
    xharness::ReadCommands(dlg.m_hWnd, WM_PROBE_COMMAND);
    while (AfxPumpMessage()) {
    }
  }
  Say("bye");
  return 0;
}
