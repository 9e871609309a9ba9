// Resource ids of the ztclient module. Ids belong to the module: ztwnd and
// ztbrowser number their own apart, and the same number may name another
// resource there (2000 is the trade window's template only here).
#pragma once

#include "platform/base/Windows.h"

constexpr UINT IDD_ABOUTBOX = 100;         // the About box
constexpr UINT IDS_ABOUTBOX = 101;         // the system-menu entry of the About box
constexpr UINT IDD_ZTCLIENT_DIALOG = 102;  // the main window
constexpr UINT IDR_MAINFRAME = 128;        // the program's icon
constexpr UINT IDD_TRADE_SYS_WND = 2000;   // the trade system window, 850 x 318 dialog units
constexpr UINT IDM_ABOUTBOX = 0x0010;      // the About entry's system command
