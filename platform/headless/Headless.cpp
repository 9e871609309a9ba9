/*
 * Turns test calls into input events for the window layer and reads back what the layer drew.
 * Mouse and keyboard helpers hand events to win::InjectInput, and a later pump by RunUntilIdle or
 * RunUntil gets them handled. Menu, cursor and pixel calls go to the one headless backend instead,
 * so a menu choice has to be queued before the pump that opens the menu.
 */
#include "platform/headless/Headless.h"

#include <chrono>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/headless/HeadlessBackend.h"
#include "platform/win/Input.h"
#include "platform/win/Layer.h"
#include "platform/win/Message.h"
#include "platform/win/Window.h"

namespace zt::headless {

namespace {

using Kind = win::InputEvent::Kind;

void Inject(Kind kind, int x, int y, int button = 0, int delta = 0) {
  win::InputEvent e;
  e.kind = kind;
  e.pt = POINT{x, y};
  e.button = button;
  e.wheelDelta = delta;
  win::InjectInput(e);
}

// Skips the move when GetCursorPos already reports the point, so repeated clicks on one spot need
// not add moves between them.
void MoveIfElsewhere(int x, int y) {
  POINT p{};
  GetCursorPos(&p);
  if (p.x != x || p.y != y) Inject(Kind::kMouseMove, x, y);
}

void InjectKey(Kind kind, UINT vk) {
  win::InputEvent e;
  e.kind = kind;
  e.vk = vk;
  win::InjectInput(e);
}

void InjectChars(Kind kind, const std::wstring& text) {
  for (wchar_t ch : text) {
    win::InputEvent e;
    e.kind = kind;
    e.ch = ch;
    win::InjectInput(e);
  }
}

HeadlessBackend& Backend() {
  HeadlessBackend* b = Instance();
  if (b == nullptr) std::abort();  // the test driver needs the headless backend
  return *b;
}

}  // namespace

void MoveMouse(int x, int y) { Inject(Kind::kMouseMove, x, y); }

void MouseDown(int x, int y, int button) {
  MoveIfElsewhere(x, y);
  Inject(Kind::kButtonDown, x, y, button);
}

void MouseUp(int x, int y, int button) {
  MoveIfElsewhere(x, y);
  Inject(Kind::kButtonUp, x, y, button);
}

void Click(int x, int y, int button) {
  MouseDown(x, y, button);
  MouseUp(x, y, button);
}

// Sends no double-click event of its own: it is down, up, down, up, and pairing the clicks is left
// to the receiver.
void DoubleClick(int x, int y, int button) {
  Click(x, y, button);
  Click(x, y, button);
}

void Wheel(int x, int y, int delta) {
  MoveIfElsewhere(x, y);
  Inject(Kind::kWheel, x, y, 0, delta);
}

void KeyDown(UINT vk) { InjectKey(Kind::kKeyDown, vk); }

void KeyUp(UINT vk) { InjectKey(Kind::kKeyUp, vk); }

void PressKeys(std::initializer_list<UINT> keys) {
  for (UINT k : keys) KeyDown(k);
  // initializer_list has no rbegin member, hence the copy; {A, B, C} is released as C, B, A.
  std::vector<UINT> reversed(keys.begin(), keys.end());
  for (auto it = reversed.rbegin(); it != reversed.rend(); ++it) KeyUp(*it);
}

void TypeText(const std::wstring& text) { InjectChars(Kind::kChar, text); }

void ImeText(const std::wstring& text) { InjectChars(Kind::kImeChar, text); }

POINT ScreenPoint(HWND hwnd, int clientX, int clientY) {
  POINT p{clientX, clientY};
  ClientToScreen(hwnd, &p);
  return p;
}

int RunUntilIdle() { return win::PumpPending(); }

bool RunUntil(const std::function<bool()>& done, DWORD timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (true) {
    win::PumpPending();
    // Tested after the pump and before the clock, so even a timeout of 0 gives the condition one
    // chance.
    if (done()) return true;
    auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return false;
    // The cast drops fractions, so 0.4 ms left becomes 0; the floor of 1 keeps the wait from
    // turning into a busy loop.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
    win::WaitForMessages(static_cast<DWORD>(std::max<long long>(left, 1)));
  }
}

ManualClock::ManualClock() { win::UseManualClock(true); }

ManualClock::~ManualClock() { win::UseManualClock(false); }

void ManualClock::Advance(DWORD ms) { win::AdvanceManualClock(ms); }

void QueueMenuChoice(UINT id) {
  Backend().QueueMenuScript([id](const win::MenuRequest&) { return id; });
}

void QueueMenuScript(std::function<UINT(const win::MenuRequest&)> script) {
  Backend().QueueMenuScript(std::move(script));
}

std::vector<win::MenuRequest> TrackedMenus() { return Backend().TrackedMenus(); }

void ClearMenus() { Backend().ClearMenus(); }

win::SurfaceView Surface(HWND topLevel) { return Backend().Surface(topLevel); }

std::uint32_t PixelAt(HWND hwnd, int clientX, int clientY) {
  HWND top = win::TopLevelOf(hwnd);
  if (top == nullptr) return 0;
  POINT p = ScreenPoint(hwnd, clientX, clientY);
  RECT tr{};
  GetWindowRect(top, &tr);
  // The surface starts at the window's outer corner, so screen position minus that corner is the
  // pixel. With the window at (100, 50) and the point on screen at (108, 80), x is 8 and y is 30;
  // a stride of 200 gives index 6008.
  int x = p.x - tr.left;
  int y = p.y - tr.top;
  win::SurfaceView s = Surface(top);
  if (s.pixels == nullptr || x < 0 || y < 0 || x >= s.width || y >= s.height) return 0;
  return s.pixels[static_cast<size_t>(y) * static_cast<size_t>(s.stride) + static_cast<size_t>(x)];
}

HCURSOR CurrentCursor() { return Backend().Cursor(); }

}  // namespace zt::headless
