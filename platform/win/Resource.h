// Modules and their resources: each library registers its module and puts
// its dialog templates, strings and data blobs (images) in the module's
// table, built in code. Lookups by the current resource module search it
// first and then every other module. Registration may happen from any
// thread (usually during static initialisation); lookups are read-only.
#pragma once

#include <string>
#include <vector>

#include "platform/PlatformExport.h"
#include "platform/base/Windows.h"
#include "platform/win/Dialog.h"

// ---- Modules -----------------------------------------------------------------
// NULL gives the program's own module.
ZTPLATFORM_API HMODULE GetModuleHandle(LPCWSTR moduleName);
inline HMODULE GetModuleHandleW(LPCWSTR n) { return GetModuleHandle(n); }
ZTPLATFORM_API DWORD GetModuleFileName(HMODULE module, LPWSTR buffer, DWORD size);
inline DWORD GetModuleFileNameW(HMODULE m, LPWSTR b, DWORD s) { return GetModuleFileName(m, b, s); }

// ---- Resource functions of the Windows shape ---------------------------------
ZTPLATFORM_API HRSRC FindResource(HMODULE module, LPCWSTR name, LPCWSTR type);
inline HRSRC FindResourceW(HMODULE m, LPCWSTR n, LPCWSTR t) { return FindResource(m, n, t); }
ZTPLATFORM_API DWORD SizeofResource(HMODULE module, HRSRC resource);
ZTPLATFORM_API HGLOBAL LoadResource(HMODULE module, HRSRC resource);
ZTPLATFORM_API LPVOID LockResource(HGLOBAL resource);
ZTPLATFORM_API BOOL FreeResource(HGLOBAL resource);
ZTPLATFORM_API int LoadString(HINSTANCE instance, UINT id, LPWSTR buffer, int count);
inline int LoadStringW(HINSTANCE i, UINT id, LPWSTR b, int n) { return LoadString(i, id, b, n); }

namespace zt::win {

// The module of a library: registered once by name, the same handle after.
ZTPLATFORM_API HMODULE RegisterModule(const std::wstring& name);
// The module whose resources lookups try first.
ZTPLATFORM_API HMODULE GetResourceModule();
ZTPLATFORM_API void SetResourceModule(HMODULE module);

ZTPLATFORM_API void AddDialogTemplate(HMODULE module, UINT id, DLGTEMPLATEEX tmpl);
ZTPLATFORM_API void AddStringResource(HMODULE module, UINT id, std::wstring text);
ZTPLATFORM_API void AddDataResource(HMODULE module, LPCWSTR type, UINT id, std::vector<BYTE> bytes);
// The template of a dialog id: the given module first (or the current
// resource module when NULL), then any other; null when none has it.
ZTPLATFORM_API const DLGTEMPLATEEX* FindDialogTemplate(HMODULE module, UINT id);
ZTPLATFORM_API const std::wstring* FindStringResource(HMODULE module, UINT id);

}  // namespace zt::win
