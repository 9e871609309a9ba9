// The fixture of the control tests on the headless backend: a program
// folder with the shipped configuration and the skin's pictures, the
// layout, style and button-colour files loaded, and a host window (a
// top-level popup at a fixed screen place) that controls are made in, with
// a MessageSpy on it. Layout tests install the fake text measurer;
// pictures keep the real fonts.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/base/testing/TestSupport.h"
#include "platform/gdi/TextMeasurer.h"
#include "platform/headless/Headless.h"
#include "platform/headless/MessageSpy.h"
#include "platform/mfc/Afx.h"
#include "platform/base/testing/TestWindows.h"

namespace zt_test {
class Canvas;
}

namespace zt_controls_test {

// Copies a part of a top-level window (window coordinates) into a picture
// at `to`; with a region, only the pixels inside it. For pictures made of
// several moments (a hovered look beside a pressed one).
void CopyWindow(HWND window, const CRect& part, zt_test::Canvas& picture, CPoint to, HRGN region = nullptr);

// A plain window that other windows are made in: `onMessage` sees each
// message before the window handles it, `preTranslate` each message of the
// window and its children before it is dispatched (as an owner relays
// mouse messages to a tip).
class CHostWnd : public CWnd {
 public:
  BOOL Make(const CRect& screen, DWORD style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
  BOOL PreTranslateMessage(MSG* msg) override;
  std::function<void(UINT message, WPARAM wParam, LPARAM lParam)> onMessage;
  std::function<void(MSG* msg)> preTranslate;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class ControlTest : public zt_test::WindowTest {
 protected:
  // The host's place on the screen.
  static constexpr RECT kHost{100, 100, 500, 400};

  void SetUp() override;
  void TearDown() override;
  // Replaces the text measurer by the shared fake one for this test.
  void UseFakeText();
  // A client point of a window on the screen.
  static POINT OnScreen(CWnd& wnd, int x, int y);
  // Input as a user makes it: each event is handled before the next comes
  // (the cursor position the handlers read is the event's own).
  static void MoveTo(POINT p);
  static void Press(POINT p, int button = VK_LBUTTON);
  static void Release(POINT p, int button = VK_LBUTTON);
  // The colour of a client pixel of a window (after the pending paints).
  static COLORREF PixelOf(CWnd& wnd, int x, int y);
  // How many client pixels of the rectangle are nearer `ink` than `ground`
  // (summed channel differences): text of anti-aliased strokes in `ink`.
  static int InkedPixels(CWnd& wnd, const RECT& rect, COLORREF ink, COLORREF ground);

  std::unique_ptr<zt_test::ProgramFolder> program;
  CHostWnd host;
  std::unique_ptr<zt::headless::MessageSpy> spy;

 private:
  std::optional<zt::gdi::ScopedFakeTextMetrics> fakeText_;
};

}  // namespace zt_controls_test
