// The picture of the edits, step edits, check boxes and spins as a person
// sees them, with the real fonts and the shipped skin:
// build/snapshots/controls-edits.png, compared with pictures/controls-edits.png.
#include <gtest/gtest.h>

#include "ZTControls/tests/ControlTest.h"
#include "ZTControls/tests/EditsGallery.h"
#include "platform/base/testing/Picture.h"

using namespace zt::headless;
using zt_controls_test::ControlTest;

namespace {

class EditsPicture : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    host.ShowWindow(SW_HIDE);
  }
};

}  // namespace

TEST_F(EditsPicture, EditsInEveryStateStepEditsCheckBoxesAndSpins) {
  ManualClock clock;  // the caret stays as it is drawn first
  controls_gallery::CEditsGallery gallery;
  ASSERT_TRUE(gallery.Build(&host));
  RunUntilIdle();
  EXPECT_EQ(CWnd::GetFocus(), &gallery.Focused());
  EXPECT_TRUE(zt_test::MatchesPicture(gallery.m_hWnd, "controls-edits", {2, 0}));
}
