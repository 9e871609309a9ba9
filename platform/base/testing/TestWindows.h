// Test helpers: plain windows whose procedure is a lambda, and a fixture
// that clears every window and pending message after each test.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "platform/headless/Headless.h"
#include "platform/headless/MessageSpy.h"
#include "platform/win/Input.h"
#include "platform/win/Layer.h"
#include "platform/win/Message.h"
#include "platform/win/Window.h"

namespace zt_test {

// Answers a message, or nullopt for the default processing.
using Handler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

struct WindowSpec {
  DWORD style = WS_POPUP | WS_VISIBLE;
  DWORD exStyle = 0;
  RECT rect{0, 0, 100, 100};
  HWND parent = nullptr;
  UINT id = 0;
  bool doubleClicks = true;
  Handler handler;
};

HWND MakeWindow(const WindowSpec& desc);

// A child at `rect` of `parent` with an optional handler.
inline HWND MakeChild(HWND parent, RECT rect, UINT id = 0, Handler handler = {}, DWORD extraStyle = 0) {
  WindowSpec s;
  s.style = WS_CHILD | WS_VISIBLE | extraStyle;
  s.rect = rect;
  s.parent = parent;
  s.id = id;
  s.handler = std::move(handler);
  return MakeWindow(s);
}

inline HWND MakePopup(RECT rect, Handler handler = {}, DWORD extraStyle = 0, DWORD exStyle = 0) {
  WindowSpec s;
  s.style = WS_POPUP | WS_VISIBLE | extraStyle;
  s.exStyle = exStyle;
  s.rect = rect;
  s.handler = std::move(handler);
  return MakeWindow(s);
}

class WindowTest : public testing::Test {
 protected:
  void TearDown() override;
};

}  // namespace zt_test
