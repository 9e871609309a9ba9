// Resource ids of the ztwnd module. Ids belong to the module: the program
// and ztbrowser number their own apart, and the same number may name
// another resource there. Templates are registered with the module's
// resources by a zt::wnd::DialogResource beside the class that uses them.
#pragma once

#include "platform/base/Windows.h"

// ---- Dialog templates ------------------------------------------------------
constexpr UINT IDD_TRACKING_CROSS_INFO_DLG = 2007;  // the cross-hair info dialog
constexpr UINT IDD_DISPATCH_WND = 2018;             // the dispatcher's hidden window
constexpr UINT IDD_WIZARD_WND = 2002;               // the keyboard wizard
constexpr UINT IDD_CHECK_NEW_VERSION = 2015;        // the new-version notice
constexpr UINT IDD_DOWNLOAD = 2016;                 // the update download window
constexpr UINT IDD_WARNING_LIST = 2001;             // the warning list host
constexpr UINT IDD_CEF_POPUP_WND = 2004;            // popup browser pages: sized by their address
constexpr UINT IDD_WARNING_SETTING = 2005;          // the warning condition host
constexpr UINT IDD_WARN_REMIND = 2017;              // the fired-warning tip
constexpr UINT IDD_ORDER_CONFIRM = 2009;            // the order confirmation box
constexpr UINT IDD_INFORMATION = 2011;              // the notice dialog of the trade window
constexpr UINT IDD_EXIT_TYPE_SET = 2013;            // the exit-behaviour dialog
// Shared by the stop-loss popup of the position list and the quote login
// window, each of which sizes itself: registered in SharedTemplates.cpp.
constexpr UINT IDD_SURPLUS_LOSS_WND = 2006;
constexpr UINT IDD_PROXY_SETTING = 131;  // the proxy settings dialog
