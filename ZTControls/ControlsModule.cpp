#include "ZTControls/ControlsModule.h"

#include "platform/mfc/WinApp.h"

ZT_DEFINE_MODULE_STATE(L"ztcontrols")

HMODULE ZtControlsModule() { return AfxGetStaticModuleState()->module; }
