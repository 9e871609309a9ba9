// The controls on a real X server: the gallery program runs under an Xvfb of
// the test's own with the GTK backend; real pointer motion through XTest
// gives a flat button its hover look and, leaving it, the posted
// WM_ZTBUTTON_LEAVE; resting on the tip's tool shows the balloon as a
// shaped window whose tail ends on the tool's top-right corner. The screen
// goes to build/snapshots/controls-xvfb.png.
#include <signal.h>

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "platform/base/Windows.h"
#include "platform/base/testing/Picture.h"
#include "platform/gtk/tests/XDriver.h"
#include "ZTControls/tests/GalleryXvfb.h"
#include "platform/gtk/tests/XServer.h"
#include "platform/gtk/tests/XvfbFixture.h"

using xharness::Clock;

namespace {

constexpr std::uint32_t kBackground = 0x101317;
constexpr std::uint32_t kAccent = 0x3D8BFD;
constexpr std::uint32_t kAccentHot = 0x5FA0FF;
constexpr std::uint32_t kWhite = 0xFFFFFF;

RECT ParseRect(std::istringstream& in) {
  RECT r{};
  in >> r.left >> r.top >> r.right >> r.bottom;
  return r;
}

}  // namespace

using ControlsXvfb = xharness::XvfbFixture;

TEST_F(ControlsXvfb, PointerMotionHoversAndLeavesAButtonAndTheTipIsAShapedBalloonOnItsTool) {
  xharness::XServer& x = Server();
  xdriver::Client& X = x.client();

  xharness::Child gallery;
  xharness::Shown shown = controls_gallery::StartGallery(x, gallery);
  ASSERT_EQ(shown.error, "");
  ASSERT_EQ(shown.rects.size(), 2u);
  const RECT hover = shown.rects[0];
  const RECT tool = shown.rects[1];
  ASSERT_TRUE(X.WaitViewable(shown.window, 10000));

  xdriver::Shot shot;
  // A point of the flat button's face away from its caption.
  const int fx = hover.left + 6;
  const int fy = (hover.top + hover.bottom) / 2;
  ASSERT_TRUE(X.WaitScreen([&](const xdriver::Shot& s) { return s.At(fx, fy) == kAccent; }, shot));

  // The pointer comes in: the hover look; it goes: the leave, and the normal look.
  X.MoveTo(fx + 20, fy);
  X.MoveTo(fx, fy);
  EXPECT_TRUE(X.WaitScreen([&](const xdriver::Shot& s) { return s.At(fx, fy) == kAccentHot; }, shot))
      << std::hex << shot.At(fx, fy);
  X.MoveTo(900, 700);
  EXPECT_TRUE(gallery.WaitForLine("leave 112"));
  EXPECT_TRUE(X.WaitScreen([&](const xdriver::Shot& s) { return s.At(fx, fy) == kAccent; }, shot));

  // Resting on the tool shows the tip.
  const xdriver::Shot before = X.Screenshot();
  X.MoveTo(tool.left + 8, tool.top + 10);
  X.MoveTo(tool.left + 9, tool.top + 12);
  RECT tip{};
  auto until = Clock::now() + std::chrono::seconds(10);
  std::string answer;
  while (Clock::now() < until) {
    gallery.Send("tip");
    answer = gallery.WaitFor("tip");
    if (answer.rfind("tip hidden", 0) != 0 && !answer.empty()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_EQ(answer.rfind("tip ", 0), 0u);
  ASSERT_NE(answer, "tip hidden");
  std::istringstream placed(answer.substr(4));
  tip = ParseRect(placed);
  EXPECT_EQ(tip.left + 12, tool.right);  // the tail's end is the tool's top-right corner
  EXPECT_EQ(tip.bottom - 10, tool.top);

  const int bubbleX = tip.left + 6;
  const int bubbleY = tip.top + 6;
  // In the window's box beside the tail, cut away by the shape: the gallery shows through.
  const int outsideX = tip.right - 3;
  const int outsideY = tip.bottom - 4;
  EXPECT_TRUE(X.WaitScreen(
      [&](const xdriver::Shot& s) {
        return s.At(bubbleX, bubbleY) == kWhite && s.At(outsideX, outsideY) == before.At(outsideX, outsideY);
      },
      shot))
      << std::hex << shot.At(bubbleX, bubbleY) << " " << shot.At(outsideX, outsideY);
  // The tail reaches down to the tool's top edge, beside its corner.
  int lowest = -1;
  for (int y = tool.top - 12; y < tool.top; ++y) {
    for (int px = tool.right; px <= tool.right + 2; ++px) {
      if (shot.At(px, y) != kBackground) lowest = y;
    }
  }
  EXPECT_GE(lowest, tool.top - 3);

  EXPECT_TRUE(xdriver::SavePng(shot, zt_test::SnapshotDir() + "controls-xvfb.png"));
  gallery.Send("quit");
  EXPECT_EQ(gallery.Stop(5000), 0);
}
