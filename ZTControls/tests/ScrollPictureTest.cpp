// The picture of the scroll panel and the skinned bars as a person sees
// them, with the real fonts and the shipped skin: build/snapshots/
// controls-scroll.png, compared with pictures/controls-scroll.png. The
// hovered and pressed thumbs are taken one at a time with injected input
// and put together with the resting gallery into one picture.
#include <gtest/gtest.h>

#include "ZTControls/tests/ControlTest.h"
#include "ZTControls/scroll/SkinScrollWnd.h"
#include "ZTControls/tests/ScrollGallery.h"
#include "platform/base/testing/Picture.h"
#include "platform/gdi/tests/Canvas.h"

using namespace zt::headless;
using namespace controls_gallery;
using zt_controls_test::ControlTest;
using zt_controls_test::CopyWindow;

namespace {

class ScrollPicture : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    host.ShowWindow(SW_HIDE);
  }
};

}  // namespace

TEST_F(ScrollPicture, APanelWithBothBarsAndThumbsInThreeLooks) {
  MoveTo(POINT{5, 5});  // away from every bar: no thumb looks hovered
  CScrollGallery gallery;
  ASSERT_TRUE(gallery.Build());
  RunUntilIdle();
  CRect client;
  gallery.GetClientRect(&client);
  zt_test::Canvas picture(client.Width(), client.Height());
  CopyWindow(gallery.m_hWnd, client, picture, CPoint(0, 0));

  CSkinScrollBar& normal = gallery.Bar(kBarNormal);
  auto thumbCentre = [](CSkinScrollBar& bar) { return CPoint(6, bar.GetThumbStart() + bar.GetThumbLength() / 2); };
  const COLORREF resting = PixelOf(normal, 6, thumbCentre(normal).y);
  for (int which : {kBarHover, kBarPressed}) {
    CSkinScrollBar& bar = gallery.Bar(which);
    const CPoint centre = thumbCentre(bar);
    MoveTo(OnScreen(bar, centre.x, centre.y));
    if (which == kBarPressed) Press(OnScreen(bar, centre.x, centre.y));
    EXPECT_NE(PixelOf(bar, centre.x, centre.y), resting) << which;
    CRect rc;
    bar.GetWindowRect(&rc);
    gallery.ScreenToClient(&rc);
    CopyWindow(gallery.m_hWnd, rc, picture, rc.TopLeft());
    if (which == kBarPressed) Release(OnScreen(bar, centre.x, centre.y));
  }
  CSkinScrollWnd* frame = CSkinScrollWnd::FromWrapped(gallery.Panel().m_hWnd);
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->VertBar().IsWindowVisible());
  EXPECT_TRUE(frame->HorzBar().IsWindowVisible());
  EXPECT_TRUE(zt_test::MatchesPicture(picture.dc(), "controls-scroll", {2, 0}));
}
