// Scroll information of windows (SB_HORZ, SB_VERT) and of scroll-bar
// controls (SB_CTL) in the Windows shape. A window keeps its own scroll
// information even when a skinned frame hides the bars. Setting a range or
// page shows the bar when there is something to scroll and hides it (or,
// with SIF_DISABLENOSCROLL, disables it) when not; showing or hiding a bar
// changes the client area (WM_NCCALCSIZE, then WM_SIZE). UI thread only.
#pragma once

#include "platform/PlatformExport.h"
#include "platform/base/Windows.h"

// Returns the new position.
ZTPLATFORM_API int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw);
ZTPLATFORM_API BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info);
// Returns the previous position.
ZTPLATFORM_API int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw);
ZTPLATFORM_API int GetScrollPos(HWND hwnd, int bar);
ZTPLATFORM_API BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw);
ZTPLATFORM_API BOOL GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos);
ZTPLATFORM_API BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show);
ZTPLATFORM_API BOOL EnableScrollBar(HWND hwnd, UINT bar, UINT arrows);
