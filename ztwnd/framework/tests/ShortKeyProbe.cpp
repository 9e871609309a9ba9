// A main window with the short keys of its program folder, as a program of
// its own for the Xvfb test. It says on stdout what the keys did:
//   backend <name>
//   keys <Init's result>
//   ready <native window>
//   cmd <parameters>   the command-bus target "probe" received a command
//   step <page type>   the window received WM_STEP_MANAGER
// It ends when its stdin ends or says "quit".
#include <memory>
#include <string>

#include "platform/gtk/GtkBackend.h"
#include "platform/gtk/tests/ProgramIo.h"
#include "platform/mfc/Afx.h"
#include "ztbase/cmd/CmdCenter.h"
#include "ztbase/config/ZtCfg.h"
#include "ztwnd/framework/StepManager.h"
#include "ztwnd/framework/tests/ShortKeyHost.h"

namespace {

constexpr UINT WM_PROBE_COMMAND = WM_APP + 1;  // lParam: the key of an owned std::string

using xharness::Say;

class CProbeWnd : public zt_test::CShortKeyHost {
 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_STEP_MANAGER) {
      Say("step " + std::to_string(AfxGetStepManager().GetCurrentStep().m_PageType));
      return 0;
    }
    if (message == WM_PROBE_COMMAND) {
      std::unique_ptr<std::string> line = TakeOwned<std::string>(lParam);
      if (line && *line == "quit") DestroyWindow();
      return 0;
    }
    if (message == WM_DESTROY) ::PostQuitMessage(0);
    return zt_test::CShortKeyHost::WindowProc(message, wParam, lParam);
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
  if (!ZtCfg().LoadConfigFile("config.json")) {
    Say("no configuration");
    return 1;
  }
  CCmdCenter::getInstance()->Register("probe", [](std::string, std::string params) {
    Say("cmd " + params);
    return true;
  });
  CProbeWnd wnd;
  if (!wnd.CreateEx(0, nullptr, L"short keys", WS_POPUP | WS_VISIBLE, CRect(100, 100, 400, 260), nullptr, 0)) {
    Say("failed");
    return 1;
  }
  wnd.SetFocus();
  AfxGetStepManager().AddHwnd(wnd.m_hWnd);
  Say("keys " + std::to_string(wnd.accelerators.Init()));
  Say("ready " + std::to_string(zt::gtk::NativeWindowId(wnd.m_hWnd)));
  xharness::ReadCommands(wnd.m_hWnd, WM_PROBE_COMMAND);
  while (AfxPumpMessage()) {
  }
  wnd.accelerators.UnInit();
  CCmdCenter::getInstance()->UnRegister("probe");
  Say("bye");
  return 0;
}
