// The test driver of the headless backend: user input (mouse, keys and
// input-method characters), pumping the UI thread's queue, a manual clock,
// scripted popup-menu choices and the pixels of top-level windows.
// Input may be injected from any thread; it is routed when the UI thread
// retrieves it. Pumping runs on the UI thread (the test's thread).
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/PlatformExport.h"
#include "platform/base/Windows.h"
#include "platform/win/Backend.h"

namespace zt::headless {

// ---- Input (screen coordinates) ----------------------------------------------
ZTPLATFORM_API void MoveMouse(int x, int y);
// The pointer moves to the point first when it is elsewhere.
ZTPLATFORM_API void MouseDown(int x, int y, int button = VK_LBUTTON);
ZTPLATFORM_API void MouseUp(int x, int y, int button = VK_LBUTTON);
ZTPLATFORM_API void Click(int x, int y, int button = VK_LBUTTON);
ZTPLATFORM_API void DoubleClick(int x, int y, int button = VK_LBUTTON);
ZTPLATFORM_API void Wheel(int x, int y, int delta);
ZTPLATFORM_API void KeyDown(UINT vk);
ZTPLATFORM_API void KeyUp(UINT vk);
// Down and up; with several keys, all go down in order and up in reverse
// (so {VK_CONTROL, 'K'} is Ctrl+K).
ZTPLATFORM_API void PressKeys(std::initializer_list<UINT> keys);
inline void PressKey(UINT vk) { PressKeys({vk}); }
// Characters to the focus window as WM_CHAR, as a keyboard layout makes them.
ZTPLATFORM_API void TypeText(const std::wstring& text);
// Text an input method composed, to the focus window as WM_IME_CHAR.
ZTPLATFORM_API void ImeText(const std::wstring& text);
// A point of a window's client area on the screen.
ZTPLATFORM_API POINT ScreenPoint(HWND hwnd, int clientX, int clientY);

// ---- Pumping -------------------------------------------------------------------
// Processes everything that is ready without waiting; returns how many
// messages were handled.
ZTPLATFORM_API int RunUntilIdle();
// Pumps (waiting for messages) until `done` holds or `timeoutMs` of real time
// passed; returns `done()`.
ZTPLATFORM_API bool RunUntil(const std::function<bool()>& done, DWORD timeoutMs = 5000);

// ---- Clock -----------------------------------------------------------------------
// While it lives the layer's clock moves only by Advance.
class ZTPLATFORM_API ManualClock {
 public:
  ManualClock();
  ~ManualClock();
  ManualClock(const ManualClock&) = delete;
  ManualClock& operator=(const ManualClock&) = delete;
  // Moves time on; due timers and hover fire at the next retrieval, due
  // multimedia timers (MmSystem.h) before it returns.
  void Advance(DWORD ms);
};

// ---- Menus -----------------------------------------------------------------------
// The next popup menu chooses `id` (0 dismisses it).
ZTPLATFORM_API void QueueMenuChoice(UINT id);
ZTPLATFORM_API void QueueMenuScript(std::function<UINT(const win::MenuRequest&)> script);
ZTPLATFORM_API std::vector<win::MenuRequest> TrackedMenus();
ZTPLATFORM_API void ClearMenus();

// ---- Output ----------------------------------------------------------------------
ZTPLATFORM_API win::SurfaceView Surface(HWND topLevel);
// The ARGB pixel under a client point of any window (0 when off-surface).
ZTPLATFORM_API std::uint32_t PixelAt(HWND hwnd, int clientX, int clientY);
ZTPLATFORM_API HCURSOR CurrentCursor();

}  // namespace zt::headless
