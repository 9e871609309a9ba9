/*
 * Prepares and clears the surroundings of a control test, and gives tests their means to inject
 * input and read pixels. SetUp puts the files in place before loading the configuration from them,
 * then makes the host and the spy that watches it. The input helpers run the message loop until
 * idle after each event, so a test can check the outcome on its next line. PixelOf and InkedPixels
 * also run it before reading, but CopyWindow takes the surface as it stands, so its caller must
 * let paints finish first.
 */
#include "ZTControls/tests/ControlTest.h"

#include <cstdlib>
#include <filesystem>

#include "platform/gdi/tests/Canvas.h"
#include "ztbase/config/ZtCfg.h"

namespace fs = std::filesystem;

namespace zt_controls_test {

void CopyWindow(HWND window, const CRect& part, zt_test::Canvas& picture, CPoint to, HRGN region) {
  zt::win::SurfaceView view = zt::headless::Surface(window);
  if (view.pixels == nullptr) return;
  // The part is cut off at the surface's right and bottom edges only, so its left and top must not
  // be negative.
  for (int y = part.top; y < part.bottom && y < view.height; ++y) {
    for (int x = part.left; x < part.right && x < view.width; ++x) {
      if (region != nullptr && !PtInRegion(region, x, y)) continue;
      // The stride counts pixels, not bytes. Red sits in the high byte here but in the low byte of
      // a COLORREF: 0xDDE3EC becomes RGB(0xDD, 0xE3, 0xEC), stored as 0xECE3DD.
      std::uint32_t p = view.pixels[static_cast<size_t>(y) * view.stride + x];
      SetPixel(picture.dc(), to.x + x - part.left, to.y + y - part.top,
               RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
    }
  }
}

BOOL CHostWnd::Make(const CRect& screen, DWORD style) {
  return CreateEx(0, nullptr, L"host", style, screen, nullptr, 0);
}

BOOL CHostWnd::PreTranslateMessage(MSG* msg) {
  if (preTranslate) preTranslate(msg);
  return CWnd::PreTranslateMessage(msg);
}

LRESULT CHostWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (onMessage) onMessage(message, wParam, lParam);
  return CWnd::WindowProc(message, wParam, lParam);
}

void ControlTest::SetUp() {
  program = std::make_unique<zt_test::ProgramFolder>();
  program->CopyShippedCfg();
  for (const char* folder : {"img0", "img"}) {
    fs::create_directory_symlink(zt_test::SourceDir() + "cfg/images/" + folder, program->Path() + folder);
  }
  ZtCfg cfg;
  ASSERT_TRUE(cfg.LoadLayOutFile("layout.json"));
  cfg.LoadOtherFile();
  ASSERT_TRUE(ZtButtonStyle().LoadButtonColorFile("buttoncolor.json"));
  ASSERT_TRUE(host.Make(CRect(kHost)));
  spy = std::make_unique<zt::headless::MessageSpy>(std::initializer_list<HWND>{host.m_hWnd});
}

// The callbacks are cleared first because destroying the host sends it messages, and they may
// refer to locals of a test that has already ended.
void ControlTest::TearDown() {
  host.onMessage = nullptr;
  host.preTranslate = nullptr;
  spy.reset();
  host.DestroyWindow();
  zt_test::WindowTest::TearDown();
  fakeText_.reset();
  program.reset();
}

void ControlTest::UseFakeText() { fakeText_.emplace(); }

POINT ControlTest::OnScreen(CWnd& wnd, int x, int y) { return zt::headless::ScreenPoint(wnd.m_hWnd, x, y); }

void ControlTest::MoveTo(POINT p) {
  zt::headless::MoveMouse(p.x, p.y);
  zt::headless::RunUntilIdle();
}

void ControlTest::Press(POINT p, int button) {
  zt::headless::MouseDown(p.x, p.y, button);
  zt::headless::RunUntilIdle();
}

void ControlTest::Release(POINT p, int button) {
  zt::headless::MouseUp(p.x, p.y, button);
  zt::headless::RunUntilIdle();
}

COLORREF ControlTest::PixelOf(CWnd& wnd, int x, int y) {
  zt::headless::RunUntilIdle();
  std::uint32_t argb = zt::headless::PixelAt(wnd.m_hWnd, x, y);
  return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

int ControlTest::InkedPixels(CWnd& wnd, const RECT& rect, COLORREF ink, COLORREF ground) {
  zt::headless::RunUntilIdle();
  const auto distance = [](COLORREF a, COLORREF b) {
    return std::abs(GetRValue(a) - GetRValue(b)) + std::abs(GetGValue(a) - GetGValue(b)) +
           std::abs(GetBValue(a) - GetBValue(b));
  };
  int n = 0;
  for (int y = rect.top; y < rect.bottom; ++y) {
    for (int x = rect.left; x < rect.right; ++x) {
      const std::uint32_t argb = zt::headless::PixelAt(wnd.m_hWnd, x, y);
      const COLORREF pixel = RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
      // A tie is not counted. With black ink on white, a grey of 100 is 300 from the ink and 465
      // from the ground and counts; a grey of 128 is 384 and 381 away and does not.
      n += distance(pixel, ink) < distance(pixel, ground);
    }
  }
  return n;
}

}  // namespace zt_controls_test
