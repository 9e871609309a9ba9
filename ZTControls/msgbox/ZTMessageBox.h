// CZTMessageBox: the system's message box, in the platform's argument order
// and MB_ type codes (the low four bits choose the buttons: MB_OK,
// MB_OKCANCEL, MB_ABORTRETRYIGNORE, MB_YESNOCANCEL, MB_YESNO,
// MB_RETRYCANCEL; icon and default-button bits change nothing). Each call
// runs a skinned box (CMsgBoxDlgEx) modally, centred on the screen, and
// returns IDOK, IDCANCEL, IDABORT, IDRETRY, IDIGNORE, IDYES or IDNO; the
// close button and Escape give IDCANCEL. The usual caption is "提示".
// Boxes opened inside a box's handlers nest and return in order.
//
// UI thread only. A worker thread (a reply callback) asks the UI thread
// instead: PostZTMessageBox posts the box to one of the UI thread's
// windows under a message id of that window's own, and the window's handler
// of that id shows it with ShowPostedZTMessageBox(lParam).
#pragma once

#include <string>

#include "ZTControls/ZTControlsExport.h"
#include "platform/base/Windows.h"

// The box is modal to the top-level window of `owner`: that window takes
// no input while the box shows and is active again after it. Without an
// owner (null, or a window that is gone) the main window is the owner.
ZTCONTROLS_API int CZTMessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type);
ZTCONTROLS_API int CZTMessageBox(const wchar_t* text, const wchar_t* caption, UINT type);
// An empty caption.
ZTCONTROLS_API int CZTMessageBox(const wchar_t* text, UINT type);
// An empty caption and MB_OK.
ZTCONTROLS_API int CZTMessageBox(const wchar_t* text);
// A question: MB_OKCANCEL with the OK button named for what it does.
ZTCONTROLS_API int CZTAskBox(const wchar_t* text, const wchar_t* caption, const wchar_t* okText);

// Any thread: posts `message` to `window` (a window of the UI thread) with
// a copy of the box's texts; FALSE when the window is gone.
ZTCONTROLS_API BOOL PostZTMessageBox(HWND window, UINT message, std::wstring text, std::wstring caption, UINT type);
// UI thread, in the window's handler of that message: shows the posted box
// and returns its result; -1 when lParam carries no posted box.
ZTCONTROLS_API int ShowPostedZTMessageBox(LPARAM lParam);
