// The ztclient module: its handle and its resource table (the main window,
// the About box, the trade window's template, the icon and the About
// entry's text). The table is filled while the library loads; code of the
// library that loads a resource puts the module first with
// AFX_MANAGE_STATE(AfxGetStaticModuleState()). Any thread.
#pragma once

#include "client/ClientExport.h"
#include "platform/base/Windows.h"

namespace zt::client {

// The module of the client's resources (registered as "ztclient").
ZTCLIENT_API HMODULE ModuleHandle();
// The program's icon (resource 128), made once and kept for the process.
ZTCLIENT_API HICON ProgramIcon();

}  // namespace zt::client
