/*
 * Binds ztwnd's own module state, so handle, application object and dialog templates are looked up
 * in this library's state.
 */
#include "ztwnd/ZtWndModule.h"

#include "platform/win/Resource.h"

ZT_DEFINE_MODULE_STATE(L"ztwnd")

namespace zt::wnd {

HMODULE ModuleHandle() { return AfxGetStaticModuleState()->module; }

CWinApp* ModuleApp() { return AfxGetStaticModuleState()->m_pCurrentWinApp; }

DialogResource::DialogResource(UINT id, DLGTEMPLATEEX tmpl) {
  zt::win::AddDialogTemplate(ModuleHandle(), id, std::move(tmpl));
}

}  // namespace zt::wnd
