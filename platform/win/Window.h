// Windows, classes and the window tree of the Windows shape: creation and
// destruction, styles and window longs, text, placement and coordinates,
// show, minimise and maximise, window regions and enumeration.
// Windows belong to the thread that made them and are touched only there;
// IsWindow, IsWindowVisible, GetWindowThreadProcessId may be called from any
// thread. A call on a destroyed handle fails; handles are never reused.
#pragma once

#include "platform/PlatformExport.h"
#include "platform/base/Windows.h"

// ---- Classes ----------------------------------------------------------------
ZTPLATFORM_API ATOM RegisterClassEx(const WNDCLASSEXW* cls);
ZTPLATFORM_API ATOM RegisterClass(const WNDCLASSW* cls);
ZTPLATFORM_API BOOL UnregisterClass(LPCWSTR className, HINSTANCE instance);
ZTPLATFORM_API BOOL GetClassInfoEx(HINSTANCE instance, LPCWSTR className, WNDCLASSEXW* cls);
ZTPLATFORM_API BOOL GetClassInfo(HINSTANCE instance, LPCWSTR className, WNDCLASSW* cls);
ZTPLATFORM_API int GetClassName(HWND hwnd, LPWSTR buffer, int count);
ZTPLATFORM_API ULONG_PTR GetClassLongPtr(HWND hwnd, int index);
ZTPLATFORM_API ULONG_PTR SetClassLongPtr(HWND hwnd, int index, LONG_PTR value);
inline ATOM RegisterClassExW(const WNDCLASSEXW* cls) { return RegisterClassEx(cls); }
inline ATOM RegisterClassW(const WNDCLASSW* cls) { return RegisterClass(cls); }

// ---- Creation and destruction ----------------------------------------------
// hWndParent is the parent of a WS_CHILD window and the owner of any other;
// hMenu carries the control id of a child. NULL when the class is unknown,
// the parent invalid, or WM_NCCREATE/WM_CREATE refused the window.
ZTPLATFORM_API HWND CreateWindowEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                                   int width, int height, HWND hWndParent, HMENU hMenu, HINSTANCE instance,
                                   LPVOID param);
inline HWND CreateWindow(LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width, int height,
                         HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  return CreateWindowEx(0, className, windowName, style, x, y, width, height, parent, menu, instance, param);
}
inline HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                            int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  return CreateWindowEx(exStyle, className, windowName, style, x, y, width, height, parent, menu, instance, param);
}
// Sends WM_DESTROY (parent before children) and WM_NCDESTROY (children
// before parent), destroys owned windows first and drops the window's posted
// messages: owned payloads are freed, the rest go through its discard hook.
ZTPLATFORM_API BOOL DestroyWindow(HWND hwnd);
ZTPLATFORM_API BOOL IsWindow(HWND hwnd);
ZTPLATFORM_API DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId);
ZTPLATFORM_API DWORD GetCurrentThreadId();

// The default procedure every window procedure ends in.
ZTPLATFORM_API LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
inline LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hwnd, message, wParam, lParam);
}
ZTPLATFORM_API LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// ---- Window longs, styles and text -------------------------------------------
// GWLP_WNDPROC swaps the window procedure (subclassing); GWL_STYLE and
// GWL_EXSTYLE send WM_STYLECHANGING and WM_STYLECHANGED; non-negative
// indexes address the class's extra window bytes.
ZTPLATFORM_API LONG_PTR GetWindowLongPtr(HWND hwnd, int index);
ZTPLATFORM_API LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value);
ZTPLATFORM_API LONG GetWindowLong(HWND hwnd, int index);
ZTPLATFORM_API LONG SetWindowLong(HWND hwnd, int index, LONG value);
ZTPLATFORM_API BOOL SetWindowText(HWND hwnd, LPCWSTR text);
ZTPLATFORM_API int GetWindowText(HWND hwnd, LPWSTR buffer, int count);
ZTPLATFORM_API int GetWindowTextLength(HWND hwnd);
ZTPLATFORM_API int GetDlgCtrlID(HWND hwnd);
ZTPLATFORM_API int SetDlgCtrlID(HWND hwnd, int id);

// ---- Tree and z-order --------------------------------------------------------
// GetParent gives the parent of a child and the owner of a WS_POPUP window.
ZTPLATFORM_API HWND GetParent(HWND hwnd);
ZTPLATFORM_API HWND SetParent(HWND hwnd, HWND newParent);
ZTPLATFORM_API HWND GetAncestor(HWND hwnd, UINT flags);
ZTPLATFORM_API HWND GetWindow(HWND hwnd, UINT relation);
ZTPLATFORM_API HWND GetTopWindow(HWND hwnd);
ZTPLATFORM_API HWND GetDesktopWindow();
ZTPLATFORM_API BOOL IsChild(HWND parent, HWND hwnd);
ZTPLATFORM_API HWND GetDlgItem(HWND dialog, int id);
ZTPLATFORM_API BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam);
ZTPLATFORM_API BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam);
ZTPLATFORM_API BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM lParam);
ZTPLATFORM_API HWND FindWindow(LPCWSTR className, LPCWSTR windowName);
ZTPLATFORM_API HWND FindWindowEx(HWND parent, HWND childAfter, LPCWSTR className, LPCWSTR windowName);
ZTPLATFORM_API BOOL BringWindowToTop(HWND hwnd);

// ---- Placement and coordinates -------------------------------------------------
// WM_SIZE and WM_MOVE follow (from the default WM_WINDOWPOSCHANGED) only
// when the client size or position really changed.
ZTPLATFORM_API BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
ZTPLATFORM_API BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
ZTPLATFORM_API BOOL GetWindowRect(HWND hwnd, LPRECT rect);
ZTPLATFORM_API BOOL GetClientRect(HWND hwnd, LPRECT rect);
ZTPLATFORM_API BOOL ClientToScreen(HWND hwnd, LPPOINT point);
ZTPLATFORM_API BOOL ScreenToClient(HWND hwnd, LPPOINT point);
ZTPLATFORM_API int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count);
ZTPLATFORM_API BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle);
inline BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) { return AdjustWindowRectEx(rect, style, menu, 0); }
ZTPLATFORM_API BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement);
ZTPLATFORM_API BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement);

// ---- Show state --------------------------------------------------------------
// Returns whether the window was visible before. SW_MAXIMIZE fills the work
// area (after WM_GETMINMAXINFO), SW_MINIMIZE iconises, SW_RESTORE undoes
// either; WM_SIZE carries SIZE_MAXIMIZED, SIZE_MINIMIZED or SIZE_RESTORED.
ZTPLATFORM_API BOOL ShowWindow(HWND hwnd, int command);
ZTPLATFORM_API BOOL IsWindowVisible(HWND hwnd);
ZTPLATFORM_API BOOL IsZoomed(HWND hwnd);
ZTPLATFORM_API BOOL IsIconic(HWND hwnd);
ZTPLATFORM_API BOOL EnableWindow(HWND hwnd, BOOL enable);
ZTPLATFORM_API BOOL IsWindowEnabled(HWND hwnd);
ZTPLATFORM_API BOOL ShowOwnedPopups(HWND owner, BOOL show);

// ---- Window regions and hit testing ------------------------------------------
// The region (window coordinates) clips hit testing and painting; the
// window owns it afterwards. NULL removes it.
ZTPLATFORM_API int SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw);
ZTPLATFORM_API int GetWindowRgn(HWND hwnd, HRGN region);
// The topmost visible window under a screen point, honouring regions,
// disabled children and HTTRANSPARENT answers.
ZTPLATFORM_API HWND WindowFromPoint(POINT point);
ZTPLATFORM_API HWND ChildWindowFromPoint(HWND parent, POINT point);
ZTPLATFORM_API HWND ChildWindowFromPointEx(HWND parent, POINT point, UINT flags);
ZTPLATFORM_API BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF key, BYTE alpha, DWORD flags);

// ---- Rectangles ----------------------------------------------------------------
ZTPLATFORM_API BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom);
ZTPLATFORM_API BOOL SetRectEmpty(LPRECT rect);
ZTPLATFORM_API BOOL CopyRect(LPRECT dest, const RECT* src);
ZTPLATFORM_API BOOL InflateRect(LPRECT rect, int dx, int dy);
ZTPLATFORM_API BOOL OffsetRect(LPRECT rect, int dx, int dy);
ZTPLATFORM_API BOOL IsRectEmpty(const RECT* rect);
ZTPLATFORM_API BOOL PtInRect(const RECT* rect, POINT point);
ZTPLATFORM_API BOOL IntersectRect(LPRECT dest, const RECT* a, const RECT* b);
ZTPLATFORM_API BOOL UnionRect(LPRECT dest, const RECT* a, const RECT* b);
ZTPLATFORM_API BOOL SubtractRect(LPRECT dest, const RECT* a, const RECT* b);
ZTPLATFORM_API BOOL EqualRect(const RECT* a, const RECT* b);
