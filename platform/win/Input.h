// Input of the Windows shape: mouse capture, keyboard focus and activation,
// key state, the cursor, mouse tracking (hover and leave, one shot per
// request), in-process hooks and accelerator tables. The focus rule: the
// window losing the focus gets WM_KILLFOCUS before the new one gets
// WM_SETFOCUS, and during WM_KILLFOCUS GetFocus already returns the new
// window. UI thread only, except GetAsyncKeyState and GetCursorPos.
#pragma once

#include "platform/PlatformExport.h"
#include "platform/base/Windows.h"

// ---- Capture --------------------------------------------------------------
// The loser of the capture gets WM_CAPTURECHANGED (lParam the new capture).
ZTPLATFORM_API HWND SetCapture(HWND hwnd);
ZTPLATFORM_API BOOL ReleaseCapture();
ZTPLATFORM_API HWND GetCapture();

// ---- Focus and activation ------------------------------------------------
ZTPLATFORM_API HWND SetFocus(HWND hwnd);
ZTPLATFORM_API HWND GetFocus();
ZTPLATFORM_API HWND SetActiveWindow(HWND hwnd);
ZTPLATFORM_API HWND GetActiveWindow();
ZTPLATFORM_API BOOL SetForegroundWindow(HWND hwnd);
ZTPLATFORM_API HWND GetForegroundWindow();
ZTPLATFORM_API HWND GetLastActivePopup(HWND owner);

// ---- Key state and the cursor -----------------------------------------------
// GetKeyState: the state as of the message being processed (bit 15 down,
// bit 0 toggled); GetAsyncKeyState: the state now.
ZTPLATFORM_API SHORT GetKeyState(int virtualKey);
ZTPLATFORM_API SHORT GetAsyncKeyState(int virtualKey);
ZTPLATFORM_API BOOL GetKeyboardState(BYTE* state);
ZTPLATFORM_API BOOL GetCursorPos(LPPOINT point);
// Moves the pointer as if the user did (a mouse move follows).
ZTPLATFORM_API BOOL SetCursorPos(int x, int y);
ZTPLATFORM_API BOOL ClipCursor(const RECT* rect);
ZTPLATFORM_API BOOL GetClipCursor(LPRECT rect);
ZTPLATFORM_API HCURSOR LoadCursor(HINSTANCE instance, LPCWSTR name);
ZTPLATFORM_API HICON LoadIcon(HINSTANCE instance, LPCWSTR name);
ZTPLATFORM_API HCURSOR SetCursor(HCURSOR cursor);
ZTPLATFORM_API HCURSOR GetCursor();
ZTPLATFORM_API UINT GetDoubleClickTime();
ZTPLATFORM_API BOOL SetDoubleClickTime(UINT ms);
inline HCURSOR LoadCursorW(HINSTANCE i, LPCWSTR n) { return LoadCursor(i, n); }

// ---- Mouse tracking ---------------------------------------------------------
// TME_LEAVE posts WM_MOUSELEAVE once when the pointer leaves the window (at
// once when it is already outside); TME_HOVER posts WM_MOUSEHOVER once after
// the pointer rested for the hover time. Each must be asked for again.
ZTPLATFORM_API BOOL TrackMouseEvent(TRACKMOUSEEVENT* track);
inline BOOL _TrackMouseEvent(TRACKMOUSEEVENT* track) { return TrackMouseEvent(track); }

// ---- Hooks ----------------------------------------------------------------
// In-process hooks: WH_KEYBOARD (key messages of the thread as they are
// retrieved), WH_MOUSE (mouse messages as they are retrieved), WH_KEYBOARD_LL
// and WH_MOUSE_LL (every input event before it is routed). A non-zero
// answer swallows the event: no window receives it.
ZTPLATFORM_API HHOOK SetWindowsHookEx(int idHook, HOOKPROC proc, HINSTANCE module, DWORD threadId);
inline HHOOK SetWindowsHookExW(int id, HOOKPROC p, HINSTANCE m, DWORD t) { return SetWindowsHookEx(id, p, m, t); }
ZTPLATFORM_API BOOL UnhookWindowsHookEx(HHOOK hook);
ZTPLATFORM_API LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);

// ---- Accelerators -----------------------------------------------------------
ZTPLATFORM_API HACCEL CreateAcceleratorTable(LPACCEL entries, int count);
inline HACCEL CreateAcceleratorTableW(LPACCEL e, int n) { return CreateAcceleratorTable(e, n); }
ZTPLATFORM_API BOOL DestroyAcceleratorTable(HACCEL table);
ZTPLATFORM_API int CopyAcceleratorTable(HACCEL table, LPACCEL entries, int count);
// For WM_KEYDOWN/WM_SYSKEYDOWN (virtual-key entries, exact Shift/Ctrl/Alt
// match) and WM_CHAR/WM_SYSCHAR (character entries): sends WM_COMMAND with
// HIWORD(wParam) 1 to `hwnd` and returns TRUE after it was handled.
ZTPLATFORM_API int TranslateAccelerator(HWND hwnd, HACCEL table, LPMSG msg);
inline int TranslateAcceleratorW(HWND h, HACCEL t, LPMSG m) { return TranslateAccelerator(h, t, m); }

// ---- Input method -------------------------------------------------------------
// The input method is not modelled yet; associating a context is recorded only.
constexpr DWORD IACE_CHILDREN = 0x0001;
ZTPLATFORM_API BOOL ImmAssociateContextEx(HWND hwnd, void* context, DWORD flags);
