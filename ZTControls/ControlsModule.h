// The module of the controls library: the handle under which its dialog
// templates, strings and images are registered in the platform's resource
// table (zt::win::AddDialogTemplate, AddStringResource, AddDataResource),
// and which its code makes current (AFX_MANAGE_STATE) while it looks them
// up. Its resources (the message box's dialog template 2003) are
// registered by the first call. Any thread.
#pragma once

#include "ZTControls/ZTControlsExport.h"
#include "platform/base/Windows.h"

ZTCONTROLS_API HMODULE ZtControlsModule();
