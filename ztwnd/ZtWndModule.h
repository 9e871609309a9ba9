// The ztwnd module: its handle, its own application object and its resource
// table. A dialog template joins the table when the library loads, through a
// DialogResource defined beside the class that uses it, under an id of
// Resource.h:
//   const zt::wnd::DialogResource kDispatchTemplate(IDD_DISPATCH_WND, MakeTemplate());
// Code of the library that loads a template puts the module's resources
// first with AFX_MANAGE_STATE(AfxGetStaticModuleState()) (WinApp.h).
// Registration runs during static initialisation; the getters, any thread.
#pragma once

#include "platform/mfc/WinApp.h"
#include "platform/win/Dialog.h"
#include "ztwnd/ZtWndExport.h"

namespace zt::wnd {

ZTWND_API HMODULE ModuleHandle();
// The library's application object (a CZTWndApp), null before it is made
// or after it is gone.
ZTWND_API CWinApp* ModuleApp();

class DialogResource {
 public:
  DialogResource(UINT id, DLGTEMPLATEEX tmpl);
};

}  // namespace zt::wnd
