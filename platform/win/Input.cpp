// Input: raw events become messages (hooks, capture, hit testing, focus),
// mouse tracking, capture, focus and activation, key state, the cursor,
// hooks, TranslateMessage and accelerators.
#include <algorithm>
#include <cstdlib>

#include "platform/base/HandleTable.h"
#include "platform/win/Backend.h"
#include "platform/win/Input.h"
#include "platform/win/Message.h"
#include "platform/win/Metrics.h"
#include "platform/win/Window.h"
#include "platform/win/detail/Core.h"

using namespace zt::win;
using namespace zt::win::detail;
using zt::win::InputEvent;

namespace {

// Atomic because it belongs to the whole process: a thread can set it while another thread's
// CookMouse compares click times against it.
std::atomic<UINT> g_doubleClickTime{500};
// Handles of the hook procedures now running on this thread, innermost last. CallFrom pushes and
// pops around each call, and CallNextHookEx reads the back entry to learn which hook is asking for
// the next one.
thread_local std::vector<HHOOK> t_hookStack;

using AccelTable = std::vector<ACCEL>;

// The table is allocated once and never freed, so it stays usable while other statics are being
// destroyed at exit. Entries are shared pointers to const vectors, which lets a lookup keep its
// accelerators alive after the handle is removed.
zt::HandleTable<HACCEL, const AccelTable>& Accels() {
  static auto* t = new zt::HandleTable<HACCEL, const AccelTable>(0x30000);
  return *t;
}

bool IsExtendedKey(UINT vk) {
  switch (vk) {
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
    case VK_INSERT:
    case VK_DELETE:
    case VK_RCONTROL:
    case VK_RMENU:
    case VK_DIVIDE:
    case VK_NUMLOCK:
    case VK_LWIN:
    case VK_RWIN:
    case VK_APPS: return true;
    default: return false;
  }
}

// Folds a left or right modifier into its common code. The key arrays keep both, so code asking
// for VK_SHIFT need not test each side.
UINT GenericKey(UINT vk) {
  switch (vk) {
    case VK_LSHIFT:
    case VK_RSHIFT: return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL: return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU: return VK_MENU;
    default: return vk;
  }
}

// Callers do arithmetic on the result, relying on the message numbers running down, up,
// double-click for each button, in the same order for the non-client set. A right press is 0x204,
// so its release is 0x205, and its non-client form is 0x204 - 0x201 + 0xA1 = 0xA4. An unlisted
// button counts as the left one.
UINT ButtonDownMessage(int button) {
  switch (button) {
    case VK_RBUTTON: return WM_RBUTTONDOWN;
    case VK_MBUTTON: return WM_MBUTTONDOWN;
    default: return WM_LBUTTONDOWN;
  }
}

bool Down(const BYTE* keys, int vk) { return (keys[vk] & 0x80) != 0; }

// The character a key makes on a US layout, or 0.
wchar_t CharOfKey(UINT vk, const BYTE* keys) {
  bool shift = Down(keys, VK_SHIFT);
  bool ctrl = Down(keys, VK_CONTROL);
  bool alt = Down(keys, VK_MENU);
  bool caps = (keys[VK_CAPITAL] & 1) != 0;
  // Ctrl+Alt makes no character here. On layouts that use the pair as AltGr, the character has to
  // come from the event through layoutChars instead.
  if (ctrl && alt) return 0;
  if (vk >= 'A' && vk <= 'Z') {
    // Ctrl with a letter gives the ASCII control codes 1 to 26: Ctrl+C is 'C' - 'A' + 1 = 3.
    if (ctrl) return static_cast<wchar_t>(vk - 'A' + 1);
    // Shift and Caps Lock cancel each other, so Shift+A under Caps Lock gives a small letter.
    bool upper = shift != caps;
    return static_cast<wchar_t>(upper ? vk : vk - 'A' + 'a');
  }
  if (vk >= '0' && vk <= '9') {
    if (ctrl) return 0;
    // Indexed by digit, which is why the string starts with the shifted 0: Shift+2 reads index 2,
    // '@'.
    static const wchar_t kShifted[] = L")!@#$%^&*(";
    return shift ? kShifted[vk - '0'] : static_cast<wchar_t>(vk);
  }
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return ctrl ? 0 : static_cast<wchar_t>('0' + vk - VK_NUMPAD0);
  switch (vk) {
    case VK_SPACE: return L' ';
    case VK_RETURN: return ctrl ? L'\n' : L'\r';
    case VK_BACK: return ctrl ? 0x7F : 0x08;
    case VK_TAB: return ctrl ? 0 : L'\t';
    case VK_ESCAPE: return 0x1B;
    case VK_CANCEL: return ctrl ? 0x03 : 0;
    case VK_MULTIPLY: return L'*';
    case VK_ADD: return L'+';
    case VK_SUBTRACT: return L'-';
    case VK_DECIMAL: return L'.';
    case VK_DIVIDE: return L'/';
    default: break;
  }
  struct Oem {
    UINT vk;
    wchar_t plain;
    wchar_t shifted;
    wchar_t control;
  };
  static const Oem kOem[] = {
      {VK_OEM_1, L';', L':', 0},        {VK_OEM_PLUS, L'=', L'+', 0},   {VK_OEM_COMMA, L',', L'<', 0},
      {VK_OEM_MINUS, L'-', L'_', 0x1F}, {VK_OEM_PERIOD, L'.', L'>', 0}, {VK_OEM_2, L'/', L'?', 0},
      {VK_OEM_3, L'`', L'~', 0},        {VK_OEM_4, L'[', L'{', 0x1B},   {VK_OEM_5, L'\\', L'|', 0x1C},
      {VK_OEM_6, L']', L'}', 0x1D},     {VK_OEM_7, L'\'', L'"', 0}};
  for (const Oem& o : kOem) {
    // Ctrl takes precedence over Shift, and a zero in the control column means that the
    // combination makes no character.
    if (o.vk == vk) return ctrl ? o.control : shift ? o.shifted : o.plain;
  }
  return 0;
}

// The cast to WORD keeps the low 16 bits of a negative offset, which happens when a captured mouse
// is left of or above the client area. Screen x 90 with an origin of 100 gives -10, stored as
// 0xFFF6; a receiver must read it back as a signed short.
LPARAM ClientLParam(const Window& w, POINT screen) {
  POINT o = ClientScreenOrigin(w);
  return MAKELPARAM(static_cast<WORD>(screen.x - o.x), static_cast<WORD>(screen.y - o.y));
}

LPARAM ScreenLParam(POINT p) { return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)); }

// Compares the new pointer position with the leave and hover requests set by TrackMouseEvent. The
// client and non-client parts of one window count as different places, so moving from the client
// area to the caption ends a client request.
void TrackPointer(ThreadQueue& q, HWND under, LRESULT hit, POINT pt) {
  bool nonClient = hit != HTCLIENT;
  if (q.leaveTrack != nullptr) {
    bool stillIn = under == q.leaveTrack && nonClient == q.leaveNonClient;
    if (!stillIn) {
      HWND h = q.leaveTrack;
      bool nc = q.leaveNonClient;
      // A leave request is good for one message, so it is cleared before posting and the window
      // must ask again. A hover request for the same window goes with it.
      q.leaveTrack = nullptr;
      if (q.hoverTrack == h) q.hoverTrack = nullptr;
      PostMessage(h, nc ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0);
    }
  }
  if (q.hoverTrack != nullptr) {
    if (under != q.hoverTrack || nonClient != q.hoverNonClient) {
      q.hoverTrack = nullptr;
    } else {
      int hw = 4;
      int hh = 4;
      SystemParametersInfo(SPI_GETMOUSEHOVERWIDTH, 0, &hw, 0);
      SystemParametersInfo(SPI_GETMOUSEHOVERHEIGHT, 0, &hh, 0);
      // Movement beyond half the hover size restarts the wait from the new point. With a size of
      // 4, a drift of 2 pixels keeps the timer running and 3 restarts it.
      if (std::abs(pt.x - q.hoverStart.x) > hw / 2 || std::abs(pt.y - q.hoverStart.y) > hh / 2) {
        q.hoverStart = pt;
        q.hoverDue = zt::win::ClockNow() + q.hoverTime;
      }
    }
  }
  q.mouseWindow = under;
  q.mouseHit = hit;
}

// Turns one raw mouse event into at most one message. False means that the event was used up
// without one: a hook refused it, no window of this queue takes it, or a handler ate the click or
// destroyed the target.
bool CookMouse(ThreadQueue& q, const RawInput& raw, MSG* out) {
  const InputEvent& e = raw.event;
  UINT llMessage = WM_MOUSEMOVE;
  if (e.kind == InputEvent::Kind::kButtonDown) llMessage = ButtonDownMessage(e.button);
  else if (e.kind == InputEvent::Kind::kButtonUp) llMessage = ButtonDownMessage(e.button) + 1;
  else if (e.kind == InputEvent::Kind::kWheel) llMessage = WM_MOUSEWHEEL;
  MSLLHOOKSTRUCT ll{e.pt, e.kind == InputEvent::Kind::kWheel ? MAKELONG(0, static_cast<WORD>(e.wheelDelta)) : 0u,
                    LLMHF_INJECTED, raw.time, 0};
  // The low-level hook runs before the queue's key state, position and tracking change, so a
  // refused event leaves them as they were. InjectInput has already updated the global cursor and
  // async key state by then.
  if (CallHooks(WH_MOUSE_LL, HC_ACTION, llMessage, reinterpret_cast<LPARAM>(&ll)) != 0) return false;
  if (e.kind == InputEvent::Kind::kButtonDown) q.keys[e.button] |= 0x80;
  if (e.kind == InputEvent::Kind::kButtonUp) q.keys[e.button] &= static_cast<BYTE>(~0x80);
  q.msgPos = e.pt;
  q.lastMouse = e.pt;
  HWND under = nullptr;
  LRESULT hit = HTNOWHERE;
  HitTest(e.pt, &under, &hit);
  TrackPointer(q, under, hit, e.pt);
  // Capture overrides hit testing, but TrackPointer above still gets the window really under the
  // pointer. A wheel turn over no window falls back to the focus window.
  HWND target = q.capture != nullptr ? q.capture : under;
  if (e.kind == InputEvent::Kind::kWheel && target == nullptr) target = q.focus;
  if (target == nullptr) return false;
  // On HTERROR the window gets only WM_SETCURSOR, carrying the mouse message in its high word so
  // that it can react to the press. The mouse message itself is dropped.
  if (q.capture == nullptr && hit == HTERROR) {
    SendMessage(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
                MAKELPARAM(static_cast<WORD>(HTERROR), static_cast<WORD>(llMessage)));
    return false;
  }
  Window* tw = Find(target);
  if (tw == nullptr || tw->queue.get() != &q) return false;
  // With capture, everything is reported as client input, even when the pointer is over a caption
  // or outside the window.
  bool client = q.capture != nullptr || hit == HTCLIENT;
  // A press first activates (WM_MOUSEACTIVATE, which may eat the click),
  // then WM_SETCURSOR goes to the window under the pointer, then the mouse
  // message itself: the order Windows keeps, so a window shows its cursor
  // for the click it is about to get. Each send may destroy the target.
  if (e.kind == InputEvent::Kind::kButtonDown && q.capture == nullptr) {
    HWND top = RootOf(target);
    if (top != q.active) {
      LRESULT ma = SendMessage(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top),
                               MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(llMessage)));
      // A reply of 0 is treated like MA_ACTIVATE, so a window procedure that returns 0 for
      // messages it doesn't know is still activated by a click.
      if (ma == MA_ACTIVATE || ma == MA_ACTIVATEANDEAT || ma == 0) {
        Window* topw = Find(top);
        if (topw != nullptr && !(topw->exStyle & WS_EX_NOACTIVATE)) SetActiveWindow(top);
      }
      if (ma == MA_ACTIVATEANDEAT || ma == MA_NOACTIVATEANDEAT) return false;
      if (!IsWindow(target)) return false;
    }
  }
  if (q.capture == nullptr && e.kind != InputEvent::Kind::kWheel) {
    SendMessage(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
                MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(llMessage)));
    if (!IsWindow(target)) return false;
  }
  // The pointer is looked up again because the sends above ran window procedures, which may have
  // destroyed the window that the earlier lookup found.
  tw = Find(target);
  if (tw == nullptr) return false;
  UINT id = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  switch (e.kind) {
    case InputEvent::Kind::kMouseMove: id = client ? WM_MOUSEMOVE : WM_NCMOUSEMOVE; break;
    case InputEvent::Kind::kButtonDown: {
      UINT downMsg =
          client ? ButtonDownMessage(e.button) : ButtonDownMessage(e.button) - WM_LBUTTONDOWN + WM_NCLBUTTONDOWN;
      int cx = GetSystemMetrics(SM_CXDOUBLECLK);
      int cy = GetSystemMetrics(SM_CYDOUBLECLK);
      // The second press must match in window, message, time and place. Comparing the message also
      // separates buttons and client from non-client presses. The time difference is unsigned
      // 32-bit, so it survives a wrap: 5 - 0xFFFFFFFB is 10. Client double-clicks need CS_DBLCLKS
      // on the class, while non-client ones do not.
      bool dbl = q.clickArmed && q.clickWindow == target && q.clickMessage == downMsg &&
                 raw.time - q.clickTime <= GetDoubleClickTime() && std::abs(e.pt.x - q.clickPoint.x) <= cx / 2 &&
                 std::abs(e.pt.y - q.clickPoint.y) <= cy / 2 && (!client || (tw->cls && (tw->cls->style & CS_DBLCLKS)));
      if (dbl) {
        id = downMsg + 2;
        // Disarming makes a third quick press an ordinary first press instead of a second
        // double-click.
        q.clickArmed = false;
      } else {
        id = downMsg;
        q.clickArmed = true;
        q.clickWindow = target;
        q.clickMessage = downMsg;
        q.clickTime = raw.time;
        q.clickPoint = e.pt;
      }
      break;
    }
    case InputEvent::Kind::kButtonUp:
      id = client ? ButtonDownMessage(e.button) + 1
                  : ButtonDownMessage(e.button) + 1 - WM_LBUTTONDOWN + WM_NCLBUTTONDOWN;
      break;
    case InputEvent::Kind::kWheel: id = WM_MOUSEWHEEL; break;
    default: return false;
  }
  // Wheel messages carry screen coordinates even over the client area, so this test has to come
  // before the client one.
  if (id == WM_MOUSEWHEEL) {
    wParam = MAKEWPARAM(static_cast<WORD>(MouseKeyFlags(q)), static_cast<WORD>(e.wheelDelta));
    lParam = ScreenLParam(e.pt);
  } else if (client) {
    wParam = MouseKeyFlags(q);
    lParam = ClientLParam(*tw, e.pt);
  } else {
    wParam = static_cast<WPARAM>(hit);
    lParam = ScreenLParam(e.pt);
  }
  *out = MSG{target, id, wParam, lParam, raw.time, e.pt};
  return true;
}

// Turns a raw key event into a message for the focus window. Hooks see the key state from before
// the event, while the message is built from the state after it.
bool CookKey(ThreadQueue& q, const RawInput& raw, MSG* out) {
  const InputEvent& e = raw.event;
  bool down = e.kind == InputEvent::Kind::kKeyDown;
  UINT vk = e.vk & 0xFF;
  UINT generic = GenericKey(vk);
  bool altBefore = Down(q.keys, VK_MENU);
  KBDLLHOOKSTRUCT kb{vk, 0,
                     LLKHF_INJECTED | (down ? 0u : LLKHF_UP) | (altBefore ? LLKHF_ALTDOWN : 0u) |
                         (IsExtendedKey(vk) ? LLKHF_EXTENDED : 0u),
                     raw.time, 0};
  WPARAM llMessage = down ? (altBefore ? WM_SYSKEYDOWN : WM_KEYDOWN) : (altBefore ? WM_SYSKEYUP : WM_KEYUP);
  if (CallHooks(WH_KEYBOARD_LL, HC_ACTION, llMessage, reinterpret_cast<LPARAM>(&kb)) != 0) return false;
  // Read before the loop below changes the state, because it is what tells a first press from an
  // auto-repeat in bit 30 of lParam.
  bool wasDown = Down(q.keys, static_cast<int>(generic));
  // Keeps the character supplied with the event under both codes. The message carries only the
  // generic key, and TranslateMessage looks the character up by that.
  if (down) q.layoutChars[vk] = q.layoutChars[generic] = e.ch;
  for (UINT k : {vk, generic}) {
    if (down) {
      if (!wasDown) q.keys[k] ^= 0x01;
      q.keys[k] |= 0x80;
    } else {
      q.keys[k] &= static_cast<BYTE>(~0x80);
    }
  }
  bool alt = Down(q.keys, VK_MENU);
  bool ctrl = Down(q.keys, VK_CONTROL);
  HWND target = q.focus;
  bool sys = false;
  // With no focus window, keys go to the active window as system keys, so menu shortcuts still
  // work but no ordinary typing arrives.
  if (target == nullptr) {
    target = q.active;
    sys = true;
  }
  if (target == nullptr || !IsWindow(target)) return false;
  // Alt is tested by its own code too, since on its release the state above is already cleared.
  // Ctrl+Alt combinations stay ordinary keys, which AltGr typing depends on.
  if (generic == VK_MENU || generic == VK_F10 || (alt && !ctrl)) sys = true;
  UINT id = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  bool context = alt || (generic == VK_MENU && !down);
  // Repeat count 1, with bit 24 for extended, 29 for Alt, 30 for previously down and 31 for
  // release. Without Alt, the right arrow gives 0x01000001 on its first press, 0x41000001 on a
  // repeat and 0xC1000001 on release.
  DWORD lp = 1u | (IsExtendedKey(vk) ? (1u << 24) : 0u) | (context ? (1u << 29) : 0u) |
             ((down ? wasDown : true) ? (1u << 30) : 0u) | (down ? 0u : (1u << 31));
  *out = MSG{target, id, generic, static_cast<LPARAM>(lp), raw.time, q.msgPos};
  return true;
}

// The caller must hold hookLock, and the pointer is good only while it does: adding a hook may
// move the vector's elements.
Hook* FindHook(HHOOK h) {
  for (Hook& hook : G().hooks) {
    if (hook.handle == h) return &hook;
  }
  return nullptr;
}

// Calls the newest live hook of `idHook` older than position `below`
// (the end of the chain for SIZE_MAX).
LRESULT CallFrom(int idHook, size_t below, int code, WPARAM wParam, LPARAM lParam) {
  Globals& g = G();
  HOOKPROC proc = nullptr;
  HHOOK handle = nullptr;
  DWORD self = GetCurrentThreadId();
  {
    std::lock_guard lock(g.hookLock);
    size_t i = std::min(below, g.hooks.size());
    // New hooks are appended, so walking backwards calls the newest first. `below` itself is
    // excluded because the index drops before it is used.
    while (i > 0) {
      --i;
      const Hook& h = g.hooks[i];
      if (h.id == idHook && !h.removed && (h.threadId == 0 || h.threadId == self)) {
        proc = h.proc;
        handle = h.handle;
        break;
      }
    }
    if (proc == nullptr) return 0;
    // While the depth is above zero, removed hooks are only marked and not erased. That keeps
    // positions in the vector steady for CallNextHookEx while procedures run.
    ++g.hookCallDepth;
  }
  t_hookStack.push_back(handle);
  // Called without hookLock, so the procedure may itself add, remove or chain hooks, each of which
  // takes that lock.
  LRESULT result = proc(code, wParam, lParam);
  t_hookStack.pop_back();
  std::lock_guard lock(g.hookLock);
  // The last call to finish erases the hooks that were marked while procedures were running.
  if (--g.hookCallDepth == 0) std::erase_if(g.hooks, [](const Hook& h) { return h.removed; });
  return result;
}

// Picks the window to activate when `leaving` gives up activation: its owner if usable, otherwise
// the first usable one in the top-level list. Windows owned by `leaving` are passed over.
HWND NextActiveCandidate(HWND leaving) {
  Window* lw = Find(leaving);
  std::shared_ptr<ThreadQueue> q = CurrentQueue();
  auto usable = [&](HWND h) {
    Window* w = Find(h);
    return w != nullptr && h != leaving && w->queue == q && !w->destroying && (w->style & WS_VISIBLE) &&
           !(w->style & (WS_DISABLED | WS_MINIMIZE)) && w->owner != leaving;
  };
  if (lw != nullptr && lw->owner != nullptr) {
    if (usable(lw->owner)) return lw->owner;
    // An owner disabled by its modal box gets the activation back when the
    // box's loop ends; no unrelated window takes it meanwhile.
    Window* ow = Find(lw->owner);
    if (ow != nullptr && (ow->style & WS_VISIBLE) && (ow->style & WS_DISABLED)) return nullptr;
  }
  std::vector<HWND> tops;
  {
    // The list is copied so that the lock is not held while each candidate is looked up and
    // tested.
    std::shared_lock lock(G().lock);
    tops = G().topLevels;
  }
  for (HWND t : tops) {
    if (usable(t)) return t;
  }
  return nullptr;
}

}  // namespace

namespace zt::win::detail {

WPARAM MouseKeyFlags(const ThreadQueue& q) {
  WPARAM f = 0;
  if (Down(q.keys, VK_LBUTTON)) f |= MK_LBUTTON;
  if (Down(q.keys, VK_RBUTTON)) f |= MK_RBUTTON;
  if (Down(q.keys, VK_MBUTTON)) f |= MK_MBUTTON;
  if (Down(q.keys, VK_SHIFT)) f |= MK_SHIFT;
  if (Down(q.keys, VK_CONTROL)) f |= MK_CONTROL;
  return f;
}

// Whether the program has lost the desktop's focus, and what was active
// and focused then (UI thread).
thread_local bool t_appInactive = false;
thread_local HWND t_activeBefore = nullptr;
thread_local HWND t_focusBefore = nullptr;

void AppActivation(ThreadQueue& q, bool active) {
  // Repeated notices of the same state do nothing. The flag starts as false, so an activation
  // notice before any deactivation is ignored as well.
  if (t_appInactive == !active) return;
  t_appInactive = !active;
  std::vector<HWND> tops;
  {
    // The windows of this queue are collected under the lock and messaged after it is released,
    // since a handler may create or destroy top-level windows. The IsWindow test then skips those
    // destroyed by an earlier handler.
    std::shared_lock lock(G().lock);
    for (HWND t : G().topLevels) {
      auto it = G().windows.find(t);
      if (it != G().windows.end() && it->second->queue.get() == &q) tops.push_back(t);
    }
  }
  for (HWND t : tops) {
    if (IsWindow(t)) SendMessage(t, WM_ACTIVATEAPP, active ? TRUE : FALSE, 0);
  }
  if (!active) {
    // Saved before SetActiveWindow(nullptr), which clears both the active and the focus window.
    t_activeBefore = q.active;
    t_focusBefore = q.focus;
    SetActiveWindow(nullptr);
    return;
  }
  // A window activated in the meantime keeps its place; the old one returns only if nothing is
  // active and it is still visible.
  if (q.active == nullptr && IsWindowVisible(t_activeBefore)) SetActiveWindow(t_activeBefore);
  // Activation may have focused the window itself: the focus goes back
  // where it was.
  if (IsWindowVisible(t_focusBefore) && RootOf(t_focusBefore) == q.active) SetFocus(t_focusBefore);
}

// Takes raw events until one yields a message, and returns false once the queue is empty. Events
// that are refused or have no target are used up on the way.
bool CookInput(ThreadQueue& q, MSG* msg) {
  while (true) {
    RawInput raw;
    {
      // The lock covers only the removal of one event. Cooking runs hooks and window procedures,
      // and these may call InjectInput, which locks the same mutex.
      std::lock_guard lock(q.mutex);
      if (q.input.empty()) return false;
      raw = q.input.front();
      q.input.pop_front();
    }
    switch (raw.event.kind) {
      case InputEvent::Kind::kKeyDown:
      case InputEvent::Kind::kKeyUp:
        if (CookKey(q, raw, msg)) return true;
        break;
      case InputEvent::Kind::kChar:
      case InputEvent::Kind::kImeChar:
        // Ready-made characters need a focus window; unlike keys, they do not fall back to the
        // active one and are dropped.
        if (q.focus != nullptr && IsWindow(q.focus)) {
          UINT id = raw.event.kind == InputEvent::Kind::kChar ? WM_CHAR : WM_IME_CHAR;
          *msg = MSG{q.focus, id, static_cast<WPARAM>(raw.event.ch), 1, raw.time, q.msgPos};
          return true;
        }
        break;
      case InputEvent::Kind::kAppActive:
      case InputEvent::Kind::kAppInactive: AppActivation(q, raw.event.kind == InputEvent::Kind::kAppActive); break;
      default:
        if (CookMouse(q, raw, msg)) return true;
        break;
    }
  }
}

// Runs the WH_KEYBOARD or WH_MOUSE hooks for a message about to be returned. True means that it
// must be discarded, which can happen only when it is being removed: a peek that leaves it queued
// ignores the hook's answer.
bool RunRemovalHooks(const MSG& msg, bool remove) {
  int code = remove ? HC_ACTION : HC_NOREMOVE;
  if (msg.message == WM_KEYDOWN || msg.message == WM_KEYUP || msg.message == WM_SYSKEYDOWN ||
      msg.message == WM_SYSKEYUP) {
    return CallHooks(WH_KEYBOARD, code, msg.wParam, msg.lParam) != 0 && remove;
  }
  bool mouse = (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) ||
               (msg.message >= WM_NCMOUSEMOVE && msg.message <= WM_NCMBUTTONDBLCLK);
  if (mouse) {
    // Non-client mouse messages are numbered below WM_MOUSEFIRST, so one comparison separates the
    // two. Their wParam already holds the hit-test code that the hook structure needs.
    bool client = msg.message >= WM_MOUSEFIRST;
    MOUSEHOOKSTRUCT mh{msg.pt, msg.hwnd, static_cast<UINT>(client ? HTCLIENT : msg.wParam), 0};
    return CallHooks(WH_MOUSE, code, msg.message, reinterpret_cast<LPARAM>(&mh)) != 0 && remove;
  }
  return false;
}

LRESULT CallHooks(int idHook, int code, WPARAM wParam, LPARAM lParam) {
  return CallFrom(idHook, SIZE_MAX, code, wParam, lParam);
}

void CheckHover(ThreadQueue& q) {
  if (q.hoverTrack == nullptr || zt::win::ClockNow() < q.hoverDue) return;
  HWND h = q.hoverTrack;
  bool nc = q.hoverNonClient;
  // A hover request also ends with its first message, and clearing it here stops the next check
  // from posting another.
  q.hoverTrack = nullptr;
  Window* w = Find(h);
  if (w == nullptr) return;
  POINT cursor{};
  GetCursorPos(&cursor);
  if (nc) PostMessage(h, WM_NCMOUSEHOVER, static_cast<WPARAM>(q.mouseHit), ScreenLParam(cursor));
  else PostMessage(h, WM_MOUSEHOVER, MouseKeyFlags(q), ClientLParam(*w, cursor));
}

// Gives the time at which CheckHover will have something to do. `due` is written only when the
// result is true.
bool HoverPending(const ThreadQueue& q, ULONGLONG* due) {
  if (q.hoverTrack == nullptr) return false;
  *due = q.hoverDue;
  return true;
}

// Drops a window from all input state without sending it messages. Clearing the click record keeps
// a later press from being paired with one on this window.
void ForgetWindowInput(ThreadQueue& q, HWND hwnd) {
  if (q.focus == hwnd) q.focus = nullptr;
  if (q.active == hwnd) q.active = nullptr;
  if (q.capture == hwnd) {
    q.capture = nullptr;
    zt::win::GetBackend().CaptureChanged(nullptr);
  }
  if (q.leaveTrack == hwnd) q.leaveTrack = nullptr;
  if (q.hoverTrack == hwnd) q.hoverTrack = nullptr;
  if (q.mouseWindow == hwnd) q.mouseWindow = nullptr;
  if (q.clickWindow == hwnd) q.clickArmed = false;
}

void ActivateOtherWindow(HWND leaving) {
  HWND next = NextActiveCandidate(leaving);
  SetActiveWindow(next);
}

}  // namespace zt::win::detail

// Updates the global cursor and async key state at once and queues the event for later cooking.
// GetAsyncKeyState can therefore show a key down before GetKeyState does.
void zt::win::InjectInput(const InputEvent& event) {
  Globals& g = G();
  InputEvent e = event;
  {
    std::lock_guard lock(g.inputLock);
    bool mouse = e.kind == InputEvent::Kind::kMouseMove || e.kind == InputEvent::Kind::kButtonDown ||
                 e.kind == InputEvent::Kind::kButtonUp || e.kind == InputEvent::Kind::kWheel;
    if (mouse) {
      if (g.clipCursor) {
        // The clip's right and bottom edges are exclusive: with a clip from 0 to 100, x = 250
        // becomes 99. The max keeps the upper bound from falling below the lower one for an empty
        // rectangle, which std::clamp does not allow.
        e.pt.x = std::clamp(e.pt.x, g.cursorClip.left, std::max(g.cursorClip.left, g.cursorClip.right - 1));
        e.pt.y = std::clamp(e.pt.y, g.cursorClip.top, std::max(g.cursorClip.top, g.cursorClip.bottom - 1));
      }
      g.cursor = e.pt;
    }
    if (e.kind == InputEvent::Kind::kButtonDown) g.asyncKeys[e.button & 0xFF] |= 0x80;
    if (e.kind == InputEvent::Kind::kButtonUp) g.asyncKeys[e.button & 0xFF] &= static_cast<BYTE>(~0x80);
    if (e.kind == InputEvent::Kind::kKeyDown || e.kind == InputEvent::Kind::kKeyUp) {
      for (UINT k : {e.vk & 0xFF, GenericKey(e.vk & 0xFF)}) {
        if (e.kind == InputEvent::Kind::kKeyDown) g.asyncKeys[k] |= 0x80;
        else g.asyncKeys[k] &= static_cast<BYTE>(~0x80);
      }
    }
  }
  std::shared_ptr<ThreadQueue> q = InputQueue();
  // With no input queue set, the event goes to the calling thread's own queue.
  if (!q) q = CurrentQueue();
  std::lock_guard lock(q->mutex);
  q->input.push_back(RawInput{e, static_cast<DWORD>(ClockNow())});
  WakeQueue(*q);
}

// ---- Capture -----------------------------------------------------------------

HWND SetCapture(HWND hwnd) {
  ThreadQueue& q = *CurrentQueue();
  HWND old = q.capture;
  // A window that FindOwn does not accept leaves the capture as it was, and the current holder is
  // returned.
  if (hwnd != nullptr && FindOwn(hwnd) == nullptr) return old;
  q.capture = hwnd;
  zt::win::GetBackend().CaptureChanged(hwnd);
  // Sent after the new capture is stored, so a handler that calls GetCapture sees the new holder.
  // Capturing the same window again sends nothing.
  if (old != nullptr && old != hwnd && IsWindow(old)) {
    SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  }
  return old;
}

BOOL ReleaseCapture() {
  ThreadQueue& q = *CurrentQueue();
  HWND old = q.capture;
  if (old == nullptr) return TRUE;
  q.capture = nullptr;
  zt::win::GetBackend().CaptureChanged(nullptr);
  if (IsWindow(old)) SendMessage(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() { return CurrentQueue()->capture; }

// ---- Focus and activation ---------------------------------------------------------

HWND SetFocus(HWND hwnd) {
  std::shared_ptr<ThreadQueue> qp = CurrentQueue();
  ThreadQueue& q = *qp;
  HWND old = q.focus;
  if (hwnd == old) return old;
  if (hwnd != nullptr) {
    Window* w = FindOwn(hwnd);
    if (w == nullptr) return nullptr;
    HWND top = RootOf(hwnd);
    // Focus inside another top-level window activates that window first. The handlers this runs
    // may destroy hwnd or set the focus themselves, so both are checked again and `old` is reread.
    if (top != q.active) {
      SetActiveWindow(top);
      if (!IsWindow(hwnd)) return nullptr;
      old = q.focus;
      if (hwnd == old) return old;
    }
  }
  q.focus = hwnd;
  if (old != nullptr && IsWindow(old)) SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  // The WM_KILLFOCUS handler may have moved the focus elsewhere. That newer choice stands, and
  // hwnd is not told that it gained the focus.
  if (q.focus != hwnd) return old;
  if (hwnd != nullptr && IsWindow(hwnd)) SendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

HWND GetFocus() { return CurrentQueue()->focus; }

// Makes the root of hwnd active, or nothing for null. A null result can mean either a refusal or
// that nothing was active before, so it does not by itself show failure.
HWND SetActiveWindow(HWND hwnd) {
  std::shared_ptr<ThreadQueue> qp = CurrentQueue();
  ThreadQueue& q = *qp;
  HWND old = q.active;
  if (hwnd != nullptr) {
    if (FindOwn(hwnd) == nullptr) return nullptr;
    hwnd = RootOf(hwnd);
    Window* w = Find(hwnd);
    if (w == nullptr || (w->style & WS_DISABLED)) return nullptr;
  }
  if (hwnd == old) return old;
  q.active = hwnd;
  if (old != nullptr && IsWindow(old)) {
    SendMessage(old, WM_NCACTIVATE, FALSE, 0);
    if (IsWindow(old)) {
      SendMessage(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old) ? 1 : 0), reinterpret_cast<LPARAM>(hwnd));
    }
  }
  // Stops if a deactivation handler activated something else, since going on would tell hwnd that
  // it is active when it is not.
  if (q.active != hwnd) return old;
  if (hwnd == nullptr) {
    if (q.focus != nullptr) SetFocus(nullptr);
    return old;
  }
  if (!IsWindow(hwnd)) return old;
  // SWP_NOACTIVATE is needed because the activation is already under way here; this call should
  // only raise the window.
  SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SendMessage(hwnd, WM_NCACTIVATE, TRUE, 0);
  if (IsWindow(hwnd)) {
    SendMessage(hwnd, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, IsIconic(hwnd) ? 1 : 0), reinterpret_cast<LPARAM>(old));
  }
  return old;
}

HWND GetActiveWindow() { return CurrentQueue()->active; }

BOOL SetForegroundWindow(HWND hwnd) {
  if (!IsWindow(hwnd)) return FALSE;
  SetActiveWindow(hwnd);
  BringWindowToTop(RootOf(hwnd));
  return TRUE;
}

// Reads the active window of the queue that receives input, whichever thread asks, whereas
// GetActiveWindow reads the caller's own queue.
HWND GetForegroundWindow() {
  std::shared_ptr<ThreadQueue> q = InputQueue();
  return q ? q->active : nullptr;
}

HWND GetLastActivePopup(HWND owner) {
  if (!IsWindow(owner)) return nullptr;
  HWND active = GetActiveWindow();
  Window* w = Find(active);
  if (w != nullptr && w->owner == owner && (w->style & WS_VISIBLE)) return active;
  return owner;
}

// ---- Key state and the cursor ------------------------------------------------------

SHORT GetKeyState(int vk) {
  // This is the state as of the last event cooked on this thread, so it agrees with the message
  // being handled. Bit 15 makes the result negative while the key is down, which
  // TranslateAccelerator tests with < 0.
  BYTE k = CurrentQueue()->keys[vk & 0xFF];
  return static_cast<SHORT>(((k & 0x80) ? 0x8000 : 0) | (k & 0x01));
}

SHORT GetAsyncKeyState(int vk) {
  Globals& g = G();
  std::lock_guard lock(g.inputLock);
  return static_cast<SHORT>((g.asyncKeys[vk & 0xFF] & 0x80) ? 0x8000 : 0);
}

BOOL GetKeyboardState(BYTE* state) {
  if (state == nullptr) return FALSE;
  std::copy_n(CurrentQueue()->keys, 256, state);
  return TRUE;
}

BOOL GetCursorPos(LPPOINT point) {
  if (point == nullptr) return FALSE;
  Globals& g = G();
  std::lock_guard lock(g.inputLock);
  *point = g.cursor;
  return TRUE;
}

// Goes through InjectInput, so the clip rectangle applies and the move is queued and hit-tested
// like a real one.
BOOL SetCursorPos(int x, int y) {
  InputEvent e;
  e.kind = InputEvent::Kind::kMouseMove;
  e.pt = POINT{x, y};
  zt::win::InjectInput(e);
  return TRUE;
}

BOOL ClipCursor(const RECT* rect) {
  Globals& g = G();
  std::lock_guard lock(g.inputLock);
  g.clipCursor = rect != nullptr;
  if (rect != nullptr) {
    g.cursorClip = *rect;
    // Pulls the cursor into the new rectangle straight away, without queuing a mouse move.
    g.cursor.x = std::clamp(g.cursor.x, rect->left, std::max(rect->left, rect->right - 1));
    g.cursor.y = std::clamp(g.cursor.y, rect->top, std::max(rect->top, rect->bottom - 1));
  }
  return TRUE;
}

BOOL GetClipCursor(LPRECT rect) {
  if (rect == nullptr) return FALSE;
  Globals& g = G();
  std::lock_guard lock(g.inputLock);
  if (g.clipCursor) *rect = g.cursorClip;
  else *rect = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  return TRUE;
}

HCURSOR LoadCursor(HINSTANCE, LPCWSTR name) {
  auto id = reinterpret_cast<ULONG_PTR>(name);
  if (!IS_INTRESOURCE(name) || id < 32512 || id > 32651) return nullptr;
  // The handle is made from the predefined id, so no resource is loaded and equal ids give equal
  // handles: 32512 is 0x7F00 and becomes 0x7F007F00. LoadIcon uses a different high byte, which
  // keeps icon and cursor handles apart.
  return reinterpret_cast<HCURSOR>(0x7F000000 | id);
}

HICON LoadIcon(HINSTANCE, LPCWSTR name) {
  auto id = reinterpret_cast<ULONG_PTR>(name);
  if (!IS_INTRESOURCE(name) || id < 32512 || id > 32518) return nullptr;
  return reinterpret_cast<HICON>(0x7E000000 | id);
}

HCURSOR SetCursor(HCURSOR cursor) {
  Globals& g = G();
  HCURSOR old = nullptr;
  {
    std::lock_guard lock(g.inputLock);
    old = g.currentCursor;
    g.currentCursor = cursor;
  }
  // The backend is told outside inputLock, and only when the cursor really changed, since windows
  // may set the same one on every mouse move.
  if (old != cursor) zt::win::GetBackend().CursorChanged(cursor);
  return old;
}

HCURSOR GetCursor() {
  Globals& g = G();
  std::lock_guard lock(g.inputLock);
  return g.currentCursor;
}

UINT GetDoubleClickTime() { return g_doubleClickTime; }

BOOL SetDoubleClickTime(UINT ms) {
  g_doubleClickTime = ms == 0 ? 500 : ms;
  return TRUE;
}

// ---- Mouse tracking ------------------------------------------------------------------

BOOL TrackMouseEvent(TRACKMOUSEEVENT* track) {
  if (track == nullptr || track->cbSize != sizeof(TRACKMOUSEEVENT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  ThreadQueue& q = *CurrentQueue();
  // A query overwrites the caller's flags and window with the pending requests. If leave and hover
  // are for different windows, the hover window is the one reported.
  if (track->dwFlags & TME_QUERY) {
    track->dwFlags = 0;
    track->hwndTrack = nullptr;
    if (q.leaveTrack != nullptr) {
      track->dwFlags |= TME_LEAVE | (q.leaveNonClient ? TME_NONCLIENT : 0);
      track->hwndTrack = q.leaveTrack;
    }
    if (q.hoverTrack != nullptr) {
      track->dwFlags |= TME_HOVER | (q.hoverNonClient ? TME_NONCLIENT : 0);
      track->hwndTrack = q.hoverTrack;
      track->dwHoverTime = q.hoverTime;
    }
    return TRUE;
  }
  HWND h = track->hwndTrack;
  if (FindOwn(h) == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (track->dwFlags & TME_CANCEL) {
    if ((track->dwFlags & TME_LEAVE) && q.leaveTrack == h) q.leaveTrack = nullptr;
    if ((track->dwFlags & TME_HOVER) && q.hoverTrack == h) q.hoverTrack = nullptr;
    return TRUE;
  }
  bool nc = (track->dwFlags & TME_NONCLIENT) != 0;
  POINT cursor{};
  GetCursorPos(&cursor);
  HWND under = nullptr;
  LRESULT hit = HTNOWHERE;
  HitTest(cursor, &under, &hit);
  // True when the pointer is over h in the part the request names: on the client area without
  // TME_NONCLIENT, or off it with the flag.
  bool inside = under == h && (hit == HTCLIENT) != nc;
  if (track->dwFlags & TME_LEAVE) {
    // If the pointer is already elsewhere, no later move would trigger the leave, so it is posted
    // at once. A hover request in the same position is simply ignored.
    if (!inside) {
      PostMessage(h, nc ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0);
    } else {
      q.leaveTrack = h;
      q.leaveNonClient = nc;
    }
  }
  if ((track->dwFlags & TME_HOVER) && inside) {
    q.hoverTrack = h;
    q.hoverNonClient = nc;
    UINT hoverTime = 400;
    SystemParametersInfo(SPI_GETMOUSEHOVERTIME, 0, &hoverTime, 0);
    q.hoverTime = track->dwHoverTime == HOVER_DEFAULT ? hoverTime : std::max<DWORD>(track->dwHoverTime, 1);
    q.hoverStart = cursor;
    q.hoverDue = zt::win::ClockNow() + q.hoverTime;
  }
  return TRUE;
}

// ---- Hooks --------------------------------------------------------------------------

HHOOK SetWindowsHookEx(int idHook, HOOKPROC proc, HINSTANCE, DWORD threadId) {
  bool lowLevel = idHook == WH_KEYBOARD_LL || idHook == WH_MOUSE_LL;
  // Low-level hooks must cover all threads, so a thread id is refused for them. CallFrom runs a
  // procedure directly on the thread handling the input, not on the thread that installed it.
  if (proc == nullptr || (!lowLevel && idHook != WH_KEYBOARD && idHook != WH_MOUSE) || (lowLevel && threadId != 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Globals& g = G();
  std::lock_guard lock(g.hookLock);
  g.nextHook += 4;
  Hook h{reinterpret_cast<HHOOK>(g.nextHook), idHook, proc, threadId, false};
  g.hooks.push_back(h);
  return h.handle;
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
  Globals& g = G();
  std::lock_guard lock(g.hookLock);
  Hook* h = FindHook(hook);
  if (h == nullptr || h->removed) {
    SetLastError(ERROR_INVALID_HOOK_HANDLE);
    return FALSE;
  }
  // Marked first because the procedure may be running now, perhaps the very one calling this. A
  // second removal of a marked hook fails like an unknown handle.
  h->removed = true;
  if (g.hookCallDepth == 0) std::erase_if(g.hooks, [](const Hook& x) { return x.removed; });
  return TRUE;
}

// The handle argument is ignored; the running hook comes from this thread's stack. If hooks A, B,
// C sit at 0, 1, 2 and B is running, the search goes on below position 1 and can reach only A.
// Outside a hook procedure the result is 0.
LRESULT CallNextHookEx(HHOOK, int code, WPARAM wParam, LPARAM lParam) {
  if (t_hookStack.empty()) return 0;
  HHOOK current = t_hookStack.back();
  Globals& g = G();
  int idHook = 0;
  size_t position = 0;
  {
    std::lock_guard lock(g.hookLock);
    auto it = std::find_if(g.hooks.begin(), g.hooks.end(), [&](const Hook& h) { return h.handle == current; });
    if (it == g.hooks.end()) return 0;
    idHook = it->id;
    position = static_cast<size_t>(it - g.hooks.begin());
  }
  return CallFrom(idHook, position, code, wParam, lParam);
}

// ---- TranslateMessage and accelerators ------------------------------------------

BOOL TranslateMessage(const MSG* msg) {
  if (msg == nullptr) return FALSE;
  if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return FALSE;
  ThreadQueue& q = *CurrentQueue();
  const BYTE* keys = q.keys;
  // The character that came with the key event wins; the US table serves only when there was none.
  wchar_t ch = q.layoutChars[msg->wParam & 0xFF];
  if (ch == 0) ch = CharOfKey(static_cast<UINT>(msg->wParam), keys);
  if (ch == 0) return FALSE;
  // A system key sent only because no window had the focus still makes a plain WM_CHAR, since Alt
  // is not down.
  bool sys = msg->message == WM_SYSKEYDOWN && Down(keys, VK_MENU);
  PostMessage(msg->hwnd, sys ? WM_SYSCHAR : WM_CHAR, static_cast<WPARAM>(ch), msg->lParam);
  return TRUE;
}

HACCEL CreateAcceleratorTable(LPACCEL entries, int count) {
  if (entries == nullptr || count <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return Accels().Add(std::make_shared<const AccelTable>(entries, entries + count));
}

BOOL DestroyAcceleratorTable(HACCEL table) { return Accels().Remove(table) != nullptr ? TRUE : FALSE; }

int CopyAcceleratorTable(HACCEL table, LPACCEL entries, int count) {
  std::shared_ptr<const AccelTable> found = Accels().Find(table);
  if (!found) return 0;
  int n = static_cast<int>(found->size());
  // A null buffer asks for the number of entries, so a caller can size its array first.
  if (entries == nullptr) return n;
  int copied = std::min(n, count);
  std::copy_n(found->begin(), copied, entries);
  return copied;
}

int TranslateAccelerator(HWND hwnd, HACCEL table, LPMSG msg) {
  if (hwnd == nullptr || msg == nullptr || !IsWindow(hwnd)) return 0;
  UINT m = msg->message;
  bool virt = m == WM_KEYDOWN || m == WM_SYSKEYDOWN;
  bool chr = m == WM_CHAR || m == WM_SYSCHAR;
  if (!virt && !chr) return 0;
  std::shared_ptr<const AccelTable> found = Accels().Find(table);
  if (!found) return 0;
  // `found` holds a reference for the whole call, so the table outlives a WM_COMMAND handler that
  // destroys it.
  const AccelTable& entries = *found;
  bool shift = GetKeyState(VK_SHIFT) < 0;
  bool ctrl = GetKeyState(VK_CONTROL) < 0;
  bool alt = GetKeyState(VK_MENU) < 0;
  for (const ACCEL& a : entries) {
    if (a.fVirt & FVIRTKEY) {
      if (!virt || a.key != msg->wParam) continue;
      // Modifiers must match exactly: an entry for Ctrl+S does not fire for Ctrl+Shift+S, which
      // leaves that free for an entry of its own.
      if (((a.fVirt & FSHIFT) != 0) != shift || ((a.fVirt & FCONTROL) != 0) != ctrl || ((a.fVirt & FALT) != 0) != alt) {
        continue;
      }
    } else {
      if (!chr || a.key != msg->wParam) continue;
      // Character entries check only Alt, through the message type, since Shift and Ctrl have
      // already shaped the character.
      if (((a.fVirt & FALT) != 0) != (m == WM_SYSCHAR)) continue;
    }
    // The 1 in the high word marks the command as coming from an accelerator; a menu choice has 0
    // there. The search ends at the first match, so earlier entries win over duplicates.
    SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
    return 1;
  }
  return 0;
}

// No input context is changed; the result only tells whether the window exists.
BOOL ImmAssociateContextEx(HWND hwnd, void*, DWORD) { return IsWindow(hwnd); }
