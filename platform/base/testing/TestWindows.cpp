/*
 * Makes windows whose messages are answered by a function object kept on the heap and reached
 * through the window's user data. MakeWindow passes its pointer to CreateWindowEx, TestProc stores
 * it at WM_NCCREATE and deletes it at WM_NCDESTROY, and a message without an answer goes to
 * DefWindowProc. The fixture's teardown destroys the remaining top-level windows and drains the
 * queue, so that one test's windows don't disturb the next.
 */
#include "platform/base/testing/TestWindows.h"

#include <vector>

namespace zt_test {

namespace {

LRESULT TestProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
    SetWindowLongPtr(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
  }
  auto* handler = reinterpret_cast<Handler*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
  std::optional<LRESULT> answer;
  if (handler != nullptr && *handler) {
    // A copy: the window (and its handler) may be destroyed while it runs.
    Handler running = *handler;
    answer = running(hwnd, message, wParam, lParam);
  }
  // The handler has already heard this message; clearing the slot before the delete keeps a later
  // message from finding a dangling pointer.
  if (message == WM_NCDESTROY) {
    SetWindowLongPtr(hwnd, GWLP_USERDATA, 0);
    delete handler;
  }
  return answer ? *answer : DefWindowProc(hwnd, message, wParam, lParam);
}

const wchar_t* ClassFor(bool doubleClicks) {
  // The static's initializer registers both classes once, on the first call; they differ only in
  // CS_DBLCLKS.
  static const bool registered = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = TestProc;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.style = CS_DBLCLKS;
    wc.lpszClassName = L"ZtTestDbl";
    RegisterClass(&wc);
    wc.style = 0;
    wc.lpszClassName = L"ZtTestPlain";
    RegisterClass(&wc);
    return true;
  }();
  (void)registered;
  return doubleClicks ? L"ZtTestDbl" : L"ZtTestPlain";
}

}  // namespace

HWND MakeWindow(const WindowSpec& desc) {
  auto* handler = new Handler(desc.handler);
  HWND hwnd = CreateWindowEx(desc.exStyle, ClassFor(desc.doubleClicks), L"", desc.style, desc.rect.left, desc.rect.top,
                             desc.rect.right - desc.rect.left, desc.rect.bottom - desc.rect.top, desc.parent,
                             reinterpret_cast<HMENU>(static_cast<UINT_PTR>(desc.id)), nullptr, handler);
  return hwnd;  // the window owns the handler from WM_NCCREATE on
}

void WindowTest::TearDown() {
  if (GetCapture() != nullptr) ReleaseCapture();
  // Collected first, so that no window is destroyed while the enumeration is still walking them.
  std::vector<HWND> tops;
  EnumWindows(
      [](HWND h, LPARAM p) {
        reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&tops));
  for (HWND h : tops) DestroyWindow(h);
  zt::headless::RunUntilIdle();
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
  zt::headless::ClearMenus();
}

}  // namespace zt_test
