// The picture holder: fitting to the place it is meant for, rendering at
// its own size, centred or stretched with one thumbnail per drawn size,
// files that give no picture, and copies and moves.
#include <gtest/gtest.h>

#include <memory>

#include "ZTControls/picture/ZTPicture.h"
#include "platform/base/testing/TestSupport.h"
#include "platform/gdi/tests/Canvas.h"
#include "ztbase/text/Encoding.h"

namespace {

// The colour Solid fills with, so a pixel read back from a canvas can be compared with it
// directly.
constexpr COLORREF kRed = RGB(250, 0, 0);

// Each pixel is set fully opaque in the colour of kRed, so scaling or drawing over another
// background leaves the middle of the picture exactly that colour.
std::unique_ptr<Gdiplus::Bitmap> Solid(int width, int height) {
  auto bitmap = std::make_unique<Gdiplus::Bitmap>(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) bitmap->SetPixel(x, y, Gdiplus::Color(255, 250, 0, 0));
  }
  return bitmap;
}

}  // namespace

// One side larger than the place is enough to scale, and then both sides take the place's size.
// The 400 x 300 source in a 500 x 200 place is only too high, yet it also grows from 400 to 500 in
// width.
TEST(ZTPicture, ALoadKeepsThePictureUnlessItIsLargerThanThePlace) {
  auto source = Solid(400, 300);
  struct Case {
    CRect place;
    CSize held;
  } cases[] = {
      {CRect(0, 0, 0, 0), {400, 300}},        // no place: its own size
      {CRect(0, 0, 200, 300), {200, 300}},    // too wide: exactly the place
      {CRect(0, 0, 500, 400), {400, 300}},    // fits
      {CRect(10, 10, 510, 210), {500, 200}},  // too high: the aspect is not kept
      {CRect(0, 0, 400, 300), {400, 300}},
  };
  for (const Case& c : cases) {
    // A new picture for each case keeps the size held from one load out of the next.
    CZTPicture picture;
    EXPECT_NE(picture.Load(source.get(), c.place), 0);
    EXPECT_EQ(picture.GetImageSize(), c.held) << c.place.Width() << "x" << c.place.Height();
    EXPECT_NE(static_cast<int>(picture), 0);
  }
  CZTPicture empty;
  // The cast picks the overload for an image, since Load also accepts a path.
  EXPECT_EQ(empty.Load(static_cast<Gdiplus::Image*>(nullptr), CRect(0, 0, 10, 10)), 0);
  EXPECT_EQ(static_cast<int>(empty), 0);
  EXPECT_EQ(empty.GetImageSize(), CSize(0, 0));
}

// Centring uses only the width and height of the rectangle. For 40 x 20 in 100 x 100 the offsets
// are (100 - 40) / 2 = 30 and (100 - 20) / 2 = 40, and the rectangle that starts at 50,50 gives
// the same ink. Stretching does use the rectangle's position, and an all-zero rectangle means the
// picture's own size at the origin.
TEST(ZTPicture, RenderDrawsAtItsOwnSizeCentredOrStretched) {
  auto source = Solid(40, 20);
  CZTPicture picture;
  ASSERT_NE(picture.Load(source.get(), CRect(0, 0, 0, 0)), 0);
  struct Case {
    CRect rc;
    bool centre;
    RECT ink;
  } cases[] = {
      {CRect(0, 0, 0, 0), false, {0, 0, 40, 20}},
      {CRect(0, 0, 100, 100), true, {30, 40, 70, 60}},
      // Centred within the rectangle's size, from the context's origin.
      {CRect(50, 50, 150, 150), true, {30, 40, 70, 60}},
      {CRect(10, 20, 90, 60), false, {10, 20, 90, 60}},
  };
  for (const Case& c : cases) {
    // Each case needs its own canvas, because ink left by an earlier case would widen the measured
    // rectangle.
    zt_test::Canvas canvas(200, 200);
    CDC* dc = CDC::FromHandle(canvas.dc());
    EXPECT_EQ(picture.Render(dc, c.rc, c.centre), 1);
    RECT ink = canvas.Ink();
    EXPECT_TRUE(EqualRect(&ink, &c.ink)) << ink.left << "," << ink.top << "," << ink.right << "," << ink.bottom;
    // The ink rectangle only bounds what was drawn; the pixel in its middle shows that the inside
    // is filled too.
    EXPECT_EQ(canvas.At((c.ink.left + c.ink.right) / 2, (c.ink.top + c.ink.bottom) / 2), kRed);
  }
}

// The thumbnail depends on the drawn size, not on the position: 30 x 30 at 0,0 and at 5,5 share
// one image, while 40 x 30 needs another.
TEST(ZTPicture, PaintsOfOneSizeScaleOnce) {
  auto source = Solid(60, 60);
  CZTPicture picture;
  picture.Load(source.get(), CRect(0, 0, 0, 0));
  zt_test::Canvas canvas(100, 100);
  CDC* dc = CDC::FromHandle(canvas.dc());
  picture.Render(dc, CRect(0, 0, 30, 30), false);
  const Gdiplus::Image* first = picture.GetThumbnail();
  ASSERT_NE(first, nullptr);
  picture.Render(dc, CRect(5, 5, 35, 35), false);
  EXPECT_EQ(picture.GetThumbnail(), first);
  picture.Render(dc, CRect(0, 0, 40, 30), false);
  ASSERT_NE(picture.GetThumbnail(), nullptr);
  // The width is compared rather than the pointer, because a new thumbnail may be given the
  // address of the one just freed.
  EXPECT_EQ(picture.GetThumbnail()->GetWidth(), 40u);
  // An inverted rectangle draws nothing.
  zt_test::Canvas clean(100, 100);
  picture.Render(CDC::FromHandle(clean.dc()), CRect(30, 30, 10, 10), false);
  RECT ink = clean.Ink();
  EXPECT_TRUE(IsRectEmpty(&ink));
}

TEST(ZTPicture, FilesThatGiveNoPictureLoadNothingAndDrawNothing) {
  const std::string dir = zt_test::TempDir();
  const std::string png = zt_test::ReadFile(zt_test::SourceDir() + "cfg/images/img0/pic.png");
  // Without the real picture, a third of it would be just another empty file and the truncated
  // case would test nothing of its own.
  ASSERT_GT(png.size(), 100u);
  zt_test::WriteFile(dir + "truncated.png", png.substr(0, png.size() / 3));
  zt_test::WriteFile(dir + "text.png", "not a picture");
  zt_test::WriteFile(dir + "empty.png", "");
  // The first name is never written, so it stands for a path that does not exist.
  for (const char* name : {"missing.png", "truncated.png", "text.png", "empty.png"}) {
    CZTPicture picture;
    const std::wstring path = zt::Utf8ToWide(dir + name);
    EXPECT_EQ(picture.Load(path.c_str(), CRect(0, 0, 0, 0)), 0) << name;
    EXPECT_EQ(static_cast<int>(picture), 0) << name;
    EXPECT_EQ(picture.GetImageSize(), CSize(0, 0)) << name;
    zt_test::Canvas canvas(50, 50);
    // Render returns 1 for an empty picture as well, so only the ink tells whether something was
    // drawn.
    EXPECT_EQ(picture.Render(CDC::FromHandle(canvas.dc()), CRect(0, 0, 50, 50), true), 1);
    RECT ink = canvas.Ink();
    EXPECT_TRUE(IsRectEmpty(&ink)) << name;
  }
  // The real one, shrunk into its place.
  CZTPicture picture;
  const std::wstring path = zt::Utf8ToWide(zt_test::SourceDir() + "cfg/images/img0/pic.png");
  EXPECT_NE(picture.Load(path.c_str(), CRect(0, 0, 120, 150)), 0);
  EXPECT_EQ(picture.GetImageSize(), CSize(120, 150));
}

TEST(ZTPicture, CopiesCloneAndMovesTakeOver) {
  auto source = Solid(30, 20);
  CZTPicture original;
  original.Load(source.get(), CRect(0, 0, 0, 0));
  zt_test::Canvas canvas(50, 50);
  // A stretched draw creates the thumbnail, which the copy below must not share and the move must
  // carry along.
  original.Render(CDC::FromHandle(canvas.dc()), CRect(0, 0, 10, 10), false);
  ASSERT_NE(original.GetThumbnail(), nullptr);

  CZTPicture copy(original);
  EXPECT_EQ(copy.GetImageSize(), CSize(30, 20));
  // A copy has the picture but no thumbnail; it would make its own at its first stretched draw.
  EXPECT_EQ(copy.GetThumbnail(), nullptr);
  CZTPicture assigned;
  assigned = original;
  EXPECT_EQ(assigned.GetImageSize(), CSize(30, 20));
  CZTPicture& same = assigned;
  // Self-assignment must not release the image before cloning it, or the picture would be lost.
  assigned = same;  // nothing happens
  EXPECT_EQ(assigned.GetImageSize(), CSize(30, 20));
  CZTPicture empty;
  // Assigning an empty picture drops the one held before.
  assigned = empty;
  EXPECT_EQ(static_cast<int>(assigned), 0);

  // The address is taken before the move, so finding it again in the new holder proves a transfer
  // and not a clone.
  const Gdiplus::Image* thumb = original.GetThumbnail();
  CZTPicture moved(std::move(original));
  EXPECT_EQ(moved.GetImageSize(), CSize(30, 20));
  EXPECT_EQ(moved.GetThumbnail(), thumb);
  EXPECT_EQ(static_cast<int>(original), 0);  // NOLINT(bugprone-use-after-move): left empty
  CZTPicture target;
  // The target first holds a 5 x 5 picture, so the move has something to replace and the size of
  // 30 x 20 can only come from the source.
  target.Load(source.get(), CRect(0, 0, 5, 5));
  target = std::move(moved);
  EXPECT_EQ(target.GetImageSize(), CSize(30, 20));
  EXPECT_EQ(static_cast<int>(moved), 0);  // NOLINT(bugprone-use-after-move)
}
