// The picture of the buttons and the tip as a person sees them, with the
// real fonts and the shipped skin: build/snapshots/controls-buttons.png,
// compared with pictures/controls-buttons.png.
// The hovered and pressed looks are made with injected input one button at
// a time and put together with the resting gallery into one picture.
#include <gtest/gtest.h>

#include <map>

#include "ZTControls/tests/ControlTest.h"
#include "ZTControls/tests/Gallery.h"
#include "platform/base/testing/Picture.h"
#include "platform/gdi/tests/Canvas.h"

using namespace zt::headless;
using namespace controls_gallery;
using zt_controls_test::ControlTest;
using zt_controls_test::CopyWindow;

namespace {

class ControlsPicture : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    host.ShowWindow(SW_HIDE);
  }
  // A button's rectangle in the gallery's client coordinates.
  CRect Place(CGalleryWnd& gallery, UINT id) {
    CRect rc;
    gallery.Button(id)->GetWindowRect(&rc);
    gallery.ScreenToClient(&rc);
    return rc;
  }
};

}  // namespace

TEST_F(ControlsPicture, ButtonsInEveryLookAndAShownTip) {
  ManualClock clock;
  CGalleryWnd gallery;
  ASSERT_TRUE(gallery.Build());
  RunUntilIdle();
  CRect client;
  gallery.GetClientRect(&client);
  zt_test::Canvas picture(client.Width(), client.Height());
  CopyWindow(gallery.m_hWnd, client, picture, CPoint(0, 0));

  // The hovered and the pressed look of each row, taken one at a time.
  std::map<UINT, COLORREF> centres;
  for (UINT first : {kNineSlice, kFlat}) {
    for (UINT id : {first + 1, first + 2}) {
      CRect rc = Place(gallery, id);
      POINT at = ScreenPoint(gallery.m_hWnd, rc.left + 8, rc.top + 8);
      MoveTo(at);
      if (id == first + 2) Press(at);
      CopyWindow(gallery.m_hWnd, rc, picture, rc.TopLeft());
      centres[id] = PixelOf(*gallery.Button(id), 4, rc.Height() / 2);
      if (id == first + 2) Release(POINT{10, 10});  // released away from it: no click
      MoveTo(POINT{10, 10});
    }
  }
  EXPECT_EQ(centres[kFlat + 1], RGB(0x5F, 0xA0, 0xFF));
  EXPECT_EQ(centres[kFlat + 2], RGB(0x2A, 0x6F, 0xD6));

  // The tip over its tool, which shows its hover look meanwhile.
  CRect tool = Place(gallery, kTipTool);
  POINT in = ScreenPoint(gallery.m_hWnd, tool.left + 10, tool.top + 12);
  MoveTo(in);
  clock.Advance(USER_TIMER_MINIMUM);  // the show delay as timers run it
  RunUntilIdle();
  CZTInfoTip& tip = gallery.Tip();
  ASSERT_TRUE(tip.IsWindowVisible());
  CopyWindow(gallery.m_hWnd, tool, picture, tool.TopLeft());
  CRect balloon;
  tip.GetWindowRect(&balloon);
  gallery.ScreenToClient(&balloon);
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(tip.m_hWnd, region), ERROR);
  CopyWindow(tip.m_hWnd, CRect(0, 0, balloon.Width(), balloon.Height()), picture, balloon.TopLeft(), region);
  DeleteObject(region);
  // The tail ends on the tool's top-right corner.
  EXPECT_EQ(balloon.left + 12, tool.right);
  EXPECT_EQ(balloon.bottom - 10, tool.top);

  // Saved for a person to look at, and held against the reference beside this test.
  EXPECT_TRUE(zt_test::MatchesPicture(picture.dc(), "controls-buttons", {2, 0}));
}
