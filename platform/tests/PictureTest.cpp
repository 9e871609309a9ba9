// The picture helper of window tests: a memory context and a window that
// draw the same scene match one reference picture; a changed pixel fails
// and leaves a difference picture; tolerances let small changes pass.
#include <cstdlib>
#include <filesystem>

#include "platform/base/testing/Picture.h"
#include "platform/base/testing/TestSupport.h"
#include "platform/base/testing/TestWindows.h"
#include "platform/gdi/DeviceContext.h"

using namespace zt_test;

namespace {

// Checks the picture comparison against one small scene, drawn by the same function into a memory
// context and into a window. The fixture draws the scene afresh for each test, so a test can spoil
// single pixels and compare the result with the stored reference. The tolerance pair gives the
// largest difference allowed per colour channel, then the number of pixels that may exceed it. The
// environment variable ZT_UPDATE_PICTURES changes what a comparison does with its reference, so
// tests that expect a failure unset it first.
constexpr int kWidth = 64;
constexpr int kHeight = 48;

// Later shapes cover earlier ones, so the background must come first. Changing a shape or colour
// here makes the stored reference out of date.
void DrawScene(HDC dc) {
  RECT all{0, 0, kWidth, kHeight};
  HBRUSH face = CreateSolidBrush(RGB(240, 240, 236));
  FillRect(dc, &all, face);
  DeleteObject(face);
  RECT bar{0, 0, kWidth, 12};
  HBRUSH red = CreateSolidBrush(RGB(200, 30, 40));
  FillRect(dc, &bar, red);
  DeleteObject(red);
  RECT button{8, 20, 40, 40};
  HBRUSH blue = CreateSolidBrush(RGB(40, 90, 200));
  FillRect(dc, &button, blue);
  DeleteObject(blue);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, 44, 44, nullptr);
  LineTo(dc, 60, 16);
  // The pen has to leave the context before it is deleted, as GDI objects must not be deleted
  // while selected.
  SelectObject(dc, old);
  DeleteObject(pen);
}

class PictureTest : public WindowTest {
 protected:
  void SetUp() override {
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateCompatibleBitmap(dc_, kWidth, kHeight);
    old_ = SelectObject(dc_, bitmap_);
    DrawScene(dc_);
  }
  void TearDown() override {
    // Puts the first bitmap back so that ours is no longer selected when it is deleted.
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
    WindowTest::TearDown();
  }

  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

}  // namespace

TEST_F(PictureTest, AContextAndAWindowDrawingTheSameSceneMatchTheirReference) {
  EXPECT_TRUE(MatchesPicture(dc_, "picture-check"));
  EXPECT_TRUE(FileExists(SnapshotDir() + "picture-check.png"));

  RECT place{100, 100, 100 + kWidth, 100 + kHeight};
  HWND w = MakePopup(place, [](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m != WM_PAINT) return std::nullopt;
    PAINTSTRUCT ps;
    DrawScene(BeginPaint(h, &ps));
    EndPaint(h, &ps);
    return 0;
  });
  // Sends the pending WM_PAINT at once, so the scene is in the window before its picture is taken.
  UpdateWindow(w);
  // The window's snapshot has a name of its own; its reference is the context's.
  EXPECT_TRUE(
      MatchesPictureFile(PictureOf(w), "picture-check-window", ReferencePicturePath(__FILE__, "picture-check")));
}

TEST_F(PictureTest, AChangedPixelFailsAndLeavesADifferencePicture) {
  ::unsetenv("ZT_UPDATE_PICTURES");
  std::string reference = ReferencePicturePath(__FILE__, "picture-check");
  // The pixel lies inside the blue button, far from its colour in every channel.
  SetPixel(dc_, 30, 30, RGB(255, 255, 0));
  testing::AssertionResult result = MatchesPictureFile(PictureOf(dc_), "picture-check-changed", reference);
  ASSERT_FALSE(result);
  std::string message = result.message();
  EXPECT_NE(message.find("1 pixels off"), std::string::npos) << message;
  std::string diff = SnapshotDir() + "picture-check-changed.diff.png";
  EXPECT_NE(message.find(diff), std::string::npos) << message;
  Picture difference = LoadPicture(diff);
  ASSERT_EQ(difference.width, kWidth);
  // Pure opaque red in ARGB marks a pixel that is off; the matching neighbour must not carry it.
  EXPECT_EQ(difference.At(30, 30), 0xFFFF0000u);
  EXPECT_NE(difference.At(29, 30), 0xFFFF0000u);
  // The same picture passes when one pixel may be off, however large its difference.
  EXPECT_TRUE(MatchesPictureFile(PictureOf(dc_), "picture-check-changed", reference, {0, 1}));
}

TEST_F(PictureTest, TolerancesCoverSmallChannelChangesAndAFewPixels) {
  ::unsetenv("ZT_UPDATE_PICTURES");
  std::string reference = ReferencePicturePath(__FILE__, "picture-check");
  SetPixel(dc_, 20, 30, RGB(43, 92, 197));  // the button's blue, 3 off
  // In the red bar, and also at most 3 off: 200 to 203 and 30 to 28. So a channel tolerance of 2
  // fails and 3 passes; with none, two pixels are off, so allowing 1 fails and 2 passes.
  SetPixel(dc_, 2, 2, RGB(203, 28, 40));
  Picture nudged = PictureOf(dc_);
  EXPECT_FALSE(MatchesPictureFile(nudged, "picture-check-nudged", reference));
  EXPECT_FALSE(MatchesPictureFile(nudged, "picture-check-nudged", reference, {2, 0}));
  EXPECT_TRUE(MatchesPictureFile(nudged, "picture-check-nudged", reference, {3, 0}));
  EXPECT_FALSE(MatchesPictureFile(nudged, "picture-check-nudged", reference, {0, 1}));
  EXPECT_TRUE(MatchesPictureFile(nudged, "picture-check-nudged", reference, {0, 2}));

  Picture cut = nudged;
  cut.height -= 1;
  // Keeps the pixel count in step with the new height: 64 times 47 is 3008, one row less than
  // before.
  cut.argb.resize(static_cast<size_t>(cut.width * cut.height));
  // Even tolerances wide enough for any channel value do not excuse a different size.
  testing::AssertionResult result = MatchesPictureFile(cut, "picture-check-cut", reference, {255, 1000});
  ASSERT_FALSE(result);
  EXPECT_NE(std::string(result.message()).find("64x47 against 64x48"), std::string::npos) << result.message();
}

TEST_F(PictureTest, AMissingReferenceFailsAndSaysHowToMakeIt) {
  ::unsetenv("ZT_UPDATE_PICTURES");
  testing::AssertionResult result = MatchesPictureFile(PictureOf(dc_), "picture-none", TempDir() + "none.png");
  ASSERT_FALSE(result);
  EXPECT_NE(std::string(result.message()).find("ZT_UPDATE_PICTURES=1"), std::string::npos);

  ::setenv("ZT_UPDATE_PICTURES", "1", 1);
  // With the variable set, a missing reference is written instead of reported, so the next
  // comparison passes with the variable unset.
  EXPECT_TRUE(MatchesPictureFile(PictureOf(dc_), "picture-none", TempDir() + "pictures/none.png"));
  ::unsetenv("ZT_UPDATE_PICTURES");
  EXPECT_TRUE(MatchesPictureFile(PictureOf(dc_), "picture-none", TempDir() + "pictures/none.png"));
}
