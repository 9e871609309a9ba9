// The controls gallery as a program of its own, for the Xvfb test. It runs
// on whatever backend the environment picks, with the skin of the program
// folder, and says on stdout what its buttons report:
//   backend <name>
//   ready <native window> <l t r b of the flat button to hover> <l t r b of the tip's tool>
//   leave <index>      the gallery received WM_ZTBUTTON_LEAVE
//   tip <l t r b>      answer to "tip" on stdin: the tip's window, when shown
//   popup <native window> <l t r b of its title bar>
//                      answer to "popup": the popup gallery, opened
//   msgbox <native window>
//                      after "msgbox": a message box (MB_YESNO) is shown
//   msgbox result <n>  what it returned
//   combo <native window> <l t r b of the contract combo> <l t r b of a window to click>
//                      answer to "combo": the combo gallery, opened
//   list 1             the contract combo's list was shown
//   hidden             a combo list was hidden
//   state <shown> <first row> <selection>
//                      answer to "state": the contract combo's list
//   clicks <n>         answer to "clicks": left button downs the window to click received
// It ends when its stdin ends or says "quit".
#include <memory>
#include <string>

#include "ZTControls/ControlMessages.h"
#include "ZTControls/msgbox/ZTMessageBox.h"
#include "ZTControls/tests/BoxScript.h"
#include "ZTControls/tests/ComboGallery.h"
#include "ZTControls/tests/Gallery.h"
#include "ZTControls/tests/GalleryProgram.h"
#include "ZTControls/tests/PopupGallery.h"
#include "platform/gtk/GtkBackend.h"

namespace {

using controls_gallery::Say;
using controls_gallery::Text;
using controls_gallery::WM_GALLERY_COMMAND;

class CProgramWnd : public controls_gallery::CGalleryWnd {
 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_GALLERY_COMMAND) {
      std::unique_ptr<std::string> line = TakeOwned<std::string>(lParam);
      if (!line) return 0;
      if (*line == "tip") {
        CRect rc;
        Tip().GetWindowRect(&rc);
        Say(Tip().IsWindowVisible() ? "tip " + Text(rc) : "tip hidden");
      } else if (*line == "popup") {
        OpenPopup();
      } else if (*line == "msgbox") {
        RunMessageBox();
      } else if (*line == "combo") {
        OpenCombo();
      } else if (*line == "state" && combo_ != nullptr) {
        CComboxList& list = *combo_->Contracts().GetList();
        Say("state " + std::to_string(combo_->Contracts().IsListVisible()) + " " + std::to_string(list.GetFirstRow()) +
            " " + std::to_string(combo_->Contracts().GetCurSel()));
      } else if (*line == "clicks") {
        Say("clicks " + std::to_string(clicks_));
      } else if (*line == "quit") {
        DestroyWindow();
      }
      return 0;
    }
    if (message == WM_DESTROY) {
      popup_.reset();
      combo_.reset();
      ::PostQuitMessage(0);
    }
    return controls_gallery::CGalleryWnd::WindowProc(message, wParam, lParam);
  }

 private:
  void OpenPopup() {
    if (popup_ == nullptr) {
      popup_ = std::make_unique<controls_gallery::CPopupGallery>();
      if (!popup_->Build(nullptr)) {
        Say("popup failed");
        return;
      }
    }
    CRect bar;
    popup_->GetTitleBar()->GetWindowRect(&bar);
    Say("popup " + std::to_string(zt::gtk::NativeWindowId(popup_->m_hWnd)) + " " + Text(bar));
  }
  void OpenCombo() {
    if (combo_ == nullptr) {
      combo_ = std::make_unique<controls_gallery::CComboGallery>();
      if (!combo_->Build()) {
        Say("combo failed");
        return;
      }
      combo_->onNotify = [](UINT message, WPARAM, LPARAM lParam) {
        if (message == WM_COMBOBOXEX_SHOWLIST) Say("list " + std::to_string(lParam));
        if (message == WM_COMBOBOXEX_LISTHIDDEN) Say("hidden");
      };
      combo_->Target().onClick = [this] { ++clicks_; };
    }
    CRect contracts;
    combo_->Contracts().GetWindowRect(&contracts);
    CRect target;
    combo_->Target().GetWindowRect(&target);
    Say("combo " + std::to_string(zt::gtk::NativeWindowId(combo_->m_hWnd)) + " " + Text(contracts) + " " +
        Text(target));
  }
  void RunMessageBox() {
    script_.Then([](CMsgBoxDlgEx& box) { Say("msgbox " + std::to_string(zt::gtk::NativeWindowId(box.m_hWnd))); });
    const int result = CZTMessageBox(L"确定撤销这笔委托吗？", L"提示", MB_YESNO);
    Say("msgbox result " + std::to_string(result));
  }

  std::unique_ptr<controls_gallery::CPopupGallery> popup_;
  std::unique_ptr<controls_gallery::CComboGallery> combo_;
  int clicks_ = 0;
  zt_controls_test::BoxScript script_;
};

}  // namespace

// Leak checks of sanitizer builds: fontconfig keeps its caches until the
// process ends.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

int main() {
  if (!controls_gallery::StartProgram()) return 1;
  CProgramWnd wnd;
  wnd.onButton = [](UINT message, LPARAM index) {
    if (message == WM_ZTBUTTON_LEAVE) Say("leave " + std::to_string(index));
  };
  if (!wnd.Build()) {
    Say("failed");
    return 1;
  }
  CRect hover;
  wnd.Button(controls_gallery::kFlat + 1)->GetWindowRect(&hover);
  CRect tool;
  wnd.Button(controls_gallery::kTipTool)->GetWindowRect(&tool);
  Say("ready " + std::to_string(zt::gtk::NativeWindowId(wnd.m_hWnd)) + " " + Text(hover) + " " + Text(tool));
  return controls_gallery::RunCommands(wnd.m_hWnd);
}
