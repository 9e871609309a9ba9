// Messages of the Windows shape: SendMessage (synchronous, re-entrant; from
// another thread it waits until the window's thread answers it inside any of
// its loops or waits), PostMessage (any thread, FIFO per thread queue,
// refused for a destroyed window), the message loop calls, timers, and
// invalidation with WM_PAINT and WM_TIMER made when the queue is empty.
// Retrieval order: sent messages, posted messages, WM_QUIT, input, WM_PAINT,
// WM_TIMER. Timers use the layer's clock (a manual clock in tests).
#pragma once

#include "platform/PlatformExport.h"
#include "platform/base/Windows.h"

// ---- Sending and posting ----------------------------------------------------
ZTPLATFORM_API LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
inline LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return SendMessage(hwnd, message, wParam, lParam);
}
// FALSE (and nothing queued) when the window does not exist; the caller then
// still owns any payload. A NULL window posts to the calling thread.
ZTPLATFORM_API BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
inline BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return PostMessage(hwnd, message, wParam, lParam);
}
ZTPLATFORM_API BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
ZTPLATFORM_API void PostQuitMessage(int exitCode);
ZTPLATFORM_API BOOL InSendMessage();

// ---- Retrieval and dispatch -------------------------------------------------
// GetMessage waits; it returns FALSE for WM_QUIT, -1 for a bad window filter.
ZTPLATFORM_API BOOL GetMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax);
ZTPLATFORM_API BOOL PeekMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
ZTPLATFORM_API BOOL WaitMessage();
ZTPLATFORM_API LRESULT DispatchMessage(const MSG* msg);
// Posts WM_CHAR (WM_SYSCHAR with Alt) for a key down that makes a character.
ZTPLATFORM_API BOOL TranslateMessage(const MSG* msg);
ZTPLATFORM_API DWORD GetMessageTime();
ZTPLATFORM_API DWORD GetMessagePos();
ZTPLATFORM_API DWORD GetQueueStatus(UINT flags);
inline BOOL GetMessageW(LPMSG m, HWND h, UINT a, UINT b) { return GetMessage(m, h, a, b); }
inline BOOL PeekMessageW(LPMSG m, HWND h, UINT a, UINT b, UINT r) { return PeekMessage(m, h, a, b, r); }
inline LRESULT DispatchMessageW(const MSG* m) { return DispatchMessage(m); }

// ---- Timers and the clock -----------------------------------------------------
// A timer is per window and id: setting an existing id replaces it. Elapses
// below USER_TIMER_MINIMUM are raised to it. With a NULL window the return
// value is a new id.
ZTPLATFORM_API UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc);
ZTPLATFORM_API BOOL KillTimer(HWND hwnd, UINT_PTR id);
// Milliseconds of the layer's clock.
ZTPLATFORM_API DWORD GetTickCount();
ZTPLATFORM_API ULONGLONG GetTickCount64();

// ---- Invalidation and painting -------------------------------------------------
// The update region accumulates; WM_ERASEBKGND is sent by BeginPaint only
// when some invalidation asked for erase. Hidden windows are not invalidated.
ZTPLATFORM_API BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
ZTPLATFORM_API BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase);
ZTPLATFORM_API BOOL ValidateRect(HWND hwnd, const RECT* rect);
ZTPLATFORM_API BOOL ValidateRgn(HWND hwnd, HRGN region);
ZTPLATFORM_API BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase);
ZTPLATFORM_API int GetUpdateRgn(HWND hwnd, HRGN region, BOOL erase);
ZTPLATFORM_API BOOL UpdateWindow(HWND hwnd);
ZTPLATFORM_API BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags);
ZTPLATFORM_API HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT paint);
ZTPLATFORM_API BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);
ZTPLATFORM_API HDC GetDC(HWND hwnd);
ZTPLATFORM_API HDC GetWindowDC(HWND hwnd);
ZTPLATFORM_API int ReleaseDC(HWND hwnd, HDC dc);
ZTPLATFORM_API HWND WindowFromDC(HDC dc);
