// Extensions of our own beside the Windows shape, for the MFC classes, the
// drawing layer, the backends and tests: the discard hook of posted
// messages, message observers, the one-shot creation hook, the pre-translate
// hook of the layer's own loops, the clock, and input injection.
// UI thread only unless a function says otherwise.
#pragma once

#include <functional>

#include "platform/PlatformExport.h"
#include "platform/base/Windows.h"
#include "platform/gdi/Region.h"

namespace zt::win {

// ---- Posted payloads ----------------------------------------------------------
// Called for each plain message still queued for `hwnd` when the window is
// destroyed, so that a heap payload travelling in wParam/lParam is freed.
// (A post to a window that is already gone fails and leaves the payload
// with the poster.) An empty function removes the hook. One hook per
// window: new code posts owned payloads instead (PostedPayload.h), which
// need no hook.
using PostDiscardProc = std::function<void(const MSG& msg)>;
ZTPLATFORM_API BOOL SetPostDiscardHook(HWND hwnd, PostDiscardProc proc);

// ---- Observation (the message spy of tests) ---------------------------------------
enum class Delivery { kSent, kPosted };
class ZTPLATFORM_API MessageObserver {
 public:
  virtual ~MessageObserver();
  // Every message a window procedure receives, on the window's thread,
  // before the procedure runs.
  virtual void OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, Delivery how) = 0;
};
ZTPLATFORM_API void AddMessageObserver(MessageObserver* observer);
ZTPLATFORM_API void RemoveMessageObserver(MessageObserver* observer);

// ---- Creation hook -----------------------------------------------------------------
// Called once, on this thread, for the next window created here, right
// after its handle exists and before any message reaches it (the class
// library attaches its object and subclasses the window there).
using CreateHookProc = std::function<void(HWND hwnd)>;
ZTPLATFORM_API void SetCreateHook(CreateHookProc proc);
// True when the hook was still pending (and is now dropped).
ZTPLATFORM_API bool ClearCreateHook();

// ---- Loops of the layer ------------------------------------------------------------
// The filter that the application loop applies before translating and
// dispatching (the class library's pre-translate chain). The layer's own
// pumps (RunUntilIdle of tests, DialogBox loops) use it too.
using PreTranslateProc = BOOL (*)(MSG* msg);
ZTPLATFORM_API void SetPreTranslateHook(PreTranslateProc proc);
// Applies the hook; FALSE when there is none or it did not consume.
ZTPLATFORM_API BOOL PreTranslate(MSG* msg);
// Called when a pump of the layer finds the queue empty (temporary objects
// of the class library are released there).
using IdleProc = void (*)();
ZTPLATFORM_API void SetIdleHook(IdleProc proc);
// Retrieves and processes (pre-translate, translate, dispatch) every message
// that is ready, without waiting; returns how many. WM_QUIT is left queued.
ZTPLATFORM_API int PumpPending();
// Waits up to `timeoutMs` of real time (or a timer's due time) for something
// to retrieve; true when there is.
ZTPLATFORM_API bool WaitForMessages(DWORD timeoutMs);

// ---- Clock ------------------------------------------------------------------------
// Milliseconds of the layer's clock: the steady clock, or a manual one that
// moves only when advanced (timers, hover, double clicks and message times
// all follow it). Any thread.
ZTPLATFORM_API ULONGLONG ClockNow();
ZTPLATFORM_API void UseManualClock(bool manual);
// Returns once the multimedia timers due by the new time have run.
ZTPLATFORM_API void AdvanceManualClock(DWORD ms);
ZTPLATFORM_API bool IsManualClock();

// ---- Input -----------------------------------------------------------------------
// One event as the user made it; queued for the UI thread, which routes it
// (hooks, capture, hit testing, focus) when it retrieves it. Any thread.
// kChar reaches the focus window as WM_CHAR, kImeChar (text an input
// method composed) as WM_IME_CHAR. kAppActive and kAppInactive: the program
// gained or lost the desktop's focus; every top-level window of the UI
// thread gets WM_ACTIVATEAPP, after a loss no window is active and GetFocus
// returns null, and a gain activates and focuses again what was before.
struct InputEvent {
  enum class Kind {
    kMouseMove,
    kButtonDown,
    kButtonUp,
    kWheel,
    kKeyDown,
    kKeyUp,
    kChar,
    kImeChar,
    kAppActive,
    kAppInactive
  };
  Kind kind = Kind::kMouseMove;
  POINT pt{0, 0};      // screen point of mouse events
  int button = 0;      // VK_LBUTTON, VK_RBUTTON or VK_MBUTTON
  int wheelDelta = 0;  // multiples of WHEEL_DELTA
  UINT vk = 0;         // virtual key of key events
  // kChar, kImeChar: the character. kKeyDown: the character the keyboard
  // layout gives the key, which TranslateMessage makes (0: the US layout's).
  wchar_t ch = 0;
};
ZTPLATFORM_API void InjectInput(const InputEvent& event);

// ---- Geometry for the drawing layer ------------------------------------------------
// What of the window can be seen, in window coordinates: its rectangle (or
// client area) cut by its ancestors' client areas and its region, less the
// siblings above it (WS_CLIPSIBLINGS) and its children (WS_CLIPCHILDREN).
ZTPLATFORM_API gdi::Region VisibleRegion(HWND hwnd, bool clientOnly);
// The offset of the client area inside the window rectangle.
ZTPLATFORM_API POINT ClientOrigin(HWND hwnd);
// The top-level window a window lives in (itself for a top-level).
ZTPLATFORM_API HWND TopLevelOf(HWND hwnd);

}  // namespace zt::win
