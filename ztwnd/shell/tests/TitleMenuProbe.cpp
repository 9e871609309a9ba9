// A main window with the title bar along its top, as a program of its own
// for the Xvfb test. It says on stdout:
//   backend <name>
//   ready <native window> <l t r b of the "分析" button on the screen>
//   step <page type> <1 for a K-line chart, else 0>   a step was made
// It ends when its stdin ends or says "quit".
#include <memory>
#include <string>

#include "ZTControls/drawing/ImageOpt.h"
#include "platform/gtk/GtkBackend.h"
#include "platform/gtk/tests/ProgramIo.h"
#include "platform/mfc/Afx.h"
#include "platform/win/PostedPayload.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/style/StyleFiles.h"
#include "ztwnd/framework/StepManager.h"
#include "ztwnd/shell/TitleWnd.h"

namespace {

constexpr UINT WM_PROBE_COMMAND = WM_APP + 1;  // lParam: the key of an owned std::string

using xharness::Say;

class CProbeWnd : public CWnd {
 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_STEP_MANAGER) {
      const STEP_CONF step = AfxGetStepManager().GetCurrentStep();
      Say("step " + std::to_string(step.m_PageType) + " " +
          std::to_string(step.m_ContractDetailsSC.bIsKLineWnd ? 1 : 0));
      return 0;
    }
    if (message == WM_PROBE_COMMAND) {
      std::unique_ptr<std::string> line = zt::win::TakeOwned<std::string>(lParam);
      if (line && *line == "quit") DestroyWindow();
      return 0;
    }
    if (message == WM_DESTROY) ::PostQuitMessage(0);
    return CWnd::WindowProc(message, wParam, lParam);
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
  CProbeWnd main;
  if (!main.CreateEx(0, nullptr, L"title bar", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, CRect(40, 40, 1040, 640),
                     nullptr, 0)) {
    Say("failed");
    return 1;
  }
  AfxGetStepManager().AddHwnd(main.m_hWnd);
  {
    CTitleWnd title;
    title.Create(&main, 1000);
    title.MoveWindow(0, 0, 1000, CTitleWnd::kHeight);
    CRect button;
    title.GetButton(CTitleWnd::kAnalyzeMenu)->GetWindowRect(&button);
    Say("ready " + std::to_string(zt::gtk::NativeWindowId(main.m_hWnd)) + " " + std::to_string(button.left) + " " +
        std::to_string(button.top) + " " + std::to_string(button.right) + " " + std::to_string(button.bottom));
    xharness::ReadCommands(main.m_hWnd, WM_PROBE_COMMAND);
    while (AfxPumpMessage()) {
    }
  }
  Say("bye");
  return 0;
}
