// Menus of the Windows shape: popup menus built in code and TrackPopupMenu,
// which runs a modal loop of its own (other windows' posted messages and
// timers keep being dispatched) until the backend reports a choice or a
// dismissal (in tests: a scripted choice). UI thread only.
#pragma once

#include "platform/PlatformExport.h"
#include "platform/base/Windows.h"

ZTPLATFORM_API HMENU CreatePopupMenu();
ZTPLATFORM_API HMENU CreateMenu();
ZTPLATFORM_API BOOL DestroyMenu(HMENU menu);
ZTPLATFORM_API BOOL IsMenu(HMENU menu);
// MF_STRING, MF_SEPARATOR, MF_POPUP (idNewItem is the submenu), MF_GRAYED,
// MF_DISABLED, MF_CHECKED, MF_DEFAULT.
ZTPLATFORM_API BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idNewItem, LPCWSTR text);
ZTPLATFORM_API BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idNewItem, LPCWSTR text);
ZTPLATFORM_API BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idNewItem, LPCWSTR text);
// RemoveMenu keeps a submenu alive; DeleteMenu destroys it.
ZTPLATFORM_API BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
ZTPLATFORM_API BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
// Return the previous state, or -1 when there is no such item.
ZTPLATFORM_API UINT EnableMenuItem(HMENU menu, UINT idOrPosition, UINT enable);
ZTPLATFORM_API DWORD CheckMenuItem(HMENU menu, UINT idOrPosition, UINT check);
ZTPLATFORM_API UINT GetMenuState(HMENU menu, UINT idOrPosition, UINT flags);
ZTPLATFORM_API int GetMenuItemCount(HMENU menu);
ZTPLATFORM_API UINT GetMenuItemID(HMENU menu, int position);
ZTPLATFORM_API HMENU GetSubMenu(HMENU menu, int position);
ZTPLATFORM_API int GetMenuString(HMENU menu, UINT idOrPosition, LPWSTR buffer, int count, UINT flags);
ZTPLATFORM_API BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition);
// The window's system menu (restore, move, size, minimise, maximise, close).
ZTPLATFORM_API HMENU GetSystemMenu(HWND hwnd, BOOL revert);
// With TPM_RETURNCMD returns the chosen command id (0 when dismissed);
// otherwise posts WM_COMMAND to `owner` and returns TRUE.
ZTPLATFORM_API BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect);
ZTPLATFORM_API BOOL EndMenu();
inline BOOL AppendMenuW(HMENU m, UINT f, UINT_PTR id, LPCWSTR t) { return AppendMenu(m, f, id, t); }
