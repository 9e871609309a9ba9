// Dialog boxes of the Windows shape over templates built in code: the
// dialog class "#32770", template registration per module, dialog units,
// modal and modeless creation, and the dialog manager (Tab and Shift+Tab
// among WS_TABSTOP controls, arrows in a group, Enter for the default
// button, Esc for IDCANCEL, all subject to WM_GETDLGCODE). UI thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/PlatformExport.h"
#include "platform/base/Windows.h"

// One control of a dialog template; positions in dialog units.
struct DLGITEMTEMPLATEEX {
  std::wstring className;  // "BUTTON", "EDIT", "STATIC", "SCROLLBAR" or a registered class
  std::wstring text;
  WORD id = 0;
  DWORD style = WS_CHILD | WS_VISIBLE;
  DWORD exStyle = 0;
  short x = 0;
  short y = 0;
  short cx = 0;
  short cy = 0;
};

// A dialog template: the client size is cx x cy dialog units. With
// DS_SETFONT the font decides the dialog units (the 8-point dialog font gives
// 6 x 13 pixel base units); without it the system font's 8 x 16 apply.
struct DLGTEMPLATEEX {
  DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  DWORD exStyle = 0;
  short x = 0;
  short y = 0;
  short cx = 0;
  short cy = 0;
  std::wstring caption;
  std::wstring className;  // empty: the dialog class
  WORD pointSize = 8;
  WORD weight = FW_NORMAL;
  std::wstring faceName = L"MS Shell Dlg";
  std::vector<DLGITEMTEMPLATEEX> items;
};
using LPCDLGTEMPLATE = const DLGTEMPLATEEX*;

// ---- Creation ----------------------------------------------------------------
// Makes the dialog and its controls, sends WM_INITDIALOG (focus goes to the
// first tab stop when it answers TRUE) and shows it when WS_VISIBLE is set.
ZTPLATFORM_API HWND CreateDialogIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE tmpl, HWND parent, DLGPROC proc,
                                              LPARAM initParam);
// Template by id from the module's resources (see Resource.h).
ZTPLATFORM_API HWND CreateDialogParam(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC proc,
                                      LPARAM initParam);
// Runs the dialog modally: the owner is disabled meanwhile and the loop keeps
// dispatching every other window's messages.
ZTPLATFORM_API INT_PTR DialogBoxIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE tmpl, HWND parent, DLGPROC proc,
                                              LPARAM initParam);
ZTPLATFORM_API INT_PTR DialogBoxParam(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC proc,
                                      LPARAM initParam);
ZTPLATFORM_API BOOL EndDialog(HWND dialog, INT_PTR result);
ZTPLATFORM_API LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// ---- Dialog manager ----------------------------------------------------------
// TRUE when the message was meant for the dialog or one of its controls; it
// has then been processed (translated and dispatched where not consumed).
ZTPLATFORM_API BOOL IsDialogMessage(HWND dialog, LPMSG msg);
inline BOOL IsDialogMessageW(HWND d, LPMSG m) { return IsDialogMessage(d, m); }
ZTPLATFORM_API HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
ZTPLATFORM_API HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
ZTPLATFORM_API BOOL MapDialogRect(HWND dialog, LPRECT rect);
ZTPLATFORM_API LONG GetDialogBaseUnits();
ZTPLATFORM_API BOOL SetDlgItemText(HWND dialog, int id, LPCWSTR text);
ZTPLATFORM_API UINT GetDlgItemText(HWND dialog, int id, LPWSTR buffer, int count);
ZTPLATFORM_API BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
ZTPLATFORM_API UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
ZTPLATFORM_API LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
ZTPLATFORM_API BOOL CheckDlgButton(HWND dialog, int id, UINT check);
ZTPLATFORM_API UINT IsDlgButtonChecked(HWND dialog, int id);
