/*
 * Registers the message box's dialog template under the library's module handle when that handle
 * is first asked for, and returns the same handle on later calls.
 */
#include "ZTControls/ControlsModule.h"

#include "ZTControls/msgbox/MsgBoxDlgEx.h"
#include "platform/mfc/WinApp.h"
#include "platform/win/Resource.h"

ZT_DEFINE_MODULE_STATE(L"ztcontrols")

namespace {

// The library's resource table, built in code.
void AddResources(HMODULE module) {
  DLGTEMPLATEEX box;
  box.style = WS_POPUP | DS_SETFONT | DS_FIXEDSYS;
  box.cx = 253;
  box.cy = 155;
  box.pointSize = 8;
  box.faceName = L"MS Shell Dlg";
  zt::win::AddDialogTemplate(module, CMsgBoxDlgEx::IDD, std::move(box));
}

}  // namespace

HMODULE ZtControlsModule() {
  // The initializer of a local static runs once, even when threads make the first call together.
  static const HMODULE module = [] {
    HMODULE m = AfxGetStaticModuleState()->module;
    AddResources(m);
    return m;
  }();
  return module;
}
