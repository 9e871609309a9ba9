// The quote-account login window as a program of its own for the Xvfb
// test: the configuration of the program folder (ZT_PROGRAM_DIR), the quote
// server at 127.0.0.1 and the port given as its argument. It says on stdout:
//   backend <name>
//   ready <native window> <screen rectangles of the account edit and the proxy button>
//   told <target>?<parameters>     for each notice of a login
//   result <DoModal's result> <the stored account>
//   bye
#include <chrono>
#include <string>
#include <thread>

#include "ZTControls/edit/EditEx.h"
#include "platform/gtk/GtkBackend.h"
#include "platform/gtk/tests/ProgramIo.h"
#include "platform/mfc/Afx.h"
#include "platform/win/Layer.h"
#include "ztbase/cmd/CmdCenter.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/global/GlobalKeys.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztbase/style/StyleFiles.h"
#include "ztdatacenter/quote/DataCenter.h"
#include "ztwnd/Resource.h"
#include "ztwnd/shell/UserLoginWnd.h"

namespace {

using xharness::Say;

class ShownReporter final : public zt::win::MessageObserver {
 public:
  void OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM, zt::win::Delivery) override {
    if (message != WM_SHOWWINDOW || !wParam || said_) return;
    auto* wnd = dynamic_cast<CUserLoginWnd*>(CWnd::FromHandlePermanent(hwnd));
    if (wnd == nullptr) return;
    said_ = true;
    auto at = [&](UINT id) {
      CRect rc;
      wnd->GetDlgItem(id)->GetWindowRect(&rc);
      return " " + std::to_string(rc.left) + " " + std::to_string(rc.top) + " " + std::to_string(rc.right) + " " +
             std::to_string(rc.bottom);
    };
    Say("ready " + std::to_string(zt::gtk::NativeWindowId(hwnd)) + at(CUserLoginWnd::kAccountId) +
        at(CUserLoginWnd::kProxyId));
  }

 private:
  bool said_ = false;
};

}  // namespace

// Leak checks of sanitizer builds: fontconfig keeps its caches until the
// process ends.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

int main(int argc, char** argv) {
  Say(std::string("backend ") + zt::win::GetBackend().Name());
  if (argc < 2) {
    Say("failed: no quote port");
    return 1;
  }
  ZtCfg cfg;
  cfg.LoadConfigFile("config.json");
  cfg.LoadLayOutFile("layout.json");
  cfg.LoadOtherFile();
  ZtButtonStyle().LoadButtonColorFile("buttoncolor.json");
  ZtGlobal::GetInstance()->Set(zt::gkey::IpAddrTcp, std::string("127.0.0.1:") + argv[1], false);
  CDataCenter* center = CDataCenter::getInstance();
  for (int i = 0; i < 1000 && center->GetConStatus() != 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  for (const char* target : {"ztclientDlg", "navigationWnd", "titleWnd"}) {
    CCmdCenter::getInstance()->Register(target, [](std::string name, std::string params) {
      Say("told " + name + "?" + params);
      return true;
    });
  }
  ShownReporter reporter;
  zt::win::AddMessageObserver(&reporter);
  INT_PTR result = 0;
  {
    CUserLoginWnd login(IDD_SURPLUS_LOSS_WND, nullptr);
    result = login.DoModal();
  }
  zt::win::RemoveMessageObserver(&reporter);
  TUserInfo info;
  ZtCfg().GetUserInfo(info);
  Say("result " + std::to_string(result) + " " + info.mxtusername);
  CDataCenter::DestroyDataCenter();
  Say("bye");
  return 0;
}
