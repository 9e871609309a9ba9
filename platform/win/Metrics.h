// The screen of the Windows shape: system metrics, system colours, the
// monitor with its work area and the system parameters, all from one fixed
// table that agrees with itself (the headless screen is 1920 x 1080 with a
// 1920 x 1040 work area at 96 DPI). Callable from any thread.
#pragma once

#include "platform/PlatformExport.h"
#include "platform/base/Windows.h"

ZTPLATFORM_API int GetSystemMetrics(int index);
ZTPLATFORM_API DWORD GetSysColor(int index);
ZTPLATFORM_API BOOL SystemParametersInfo(UINT action, UINT uiParam, PVOID pvParam, UINT winIni);
inline BOOL SystemParametersInfoW(UINT a, UINT u, PVOID p, UINT w) { return SystemParametersInfo(a, u, p, w); }
ZTPLATFORM_API HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags);
ZTPLATFORM_API HMONITOR MonitorFromPoint(POINT point, DWORD flags);
ZTPLATFORM_API HMONITOR MonitorFromRect(const RECT* rect, DWORD flags);
ZTPLATFORM_API BOOL GetMonitorInfo(HMONITOR monitor, LPMONITORINFO info);
inline BOOL GetMonitorInfoW(HMONITOR m, LPMONITORINFO i) { return GetMonitorInfo(m, i); }
