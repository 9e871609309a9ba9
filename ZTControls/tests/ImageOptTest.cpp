// The image cache: counts, keys (full path, program-relative path,
// resource with its module as given), everything that must give null and
// leave the cache as it was, and the drawing operations by their pixels.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ZTControls/ControlsModule.h"
#include "ZTControls/drawing/ImageOpt.h"
#include "platform/base/testing/TestSupport.h"
#include "platform/gdi/TextMeasurer.h"
#include "platform/gdi/tests/Canvas.h"
#include "platform/mfc/WinApp.h"
#include "platform/win/Resource.h"
#include "ztbase/text/Encoding.h"

namespace fs = std::filesystem;
using Gdiplus::Image;

namespace {

// The picture is 4 x 2 pixels, and the width and height checks below rely on that.
std::string SamplePng() { return zt_test::ReadFile(zt_test::SourceDir() + "platform/gdi/tests/data/sample.png"); }

// The path overload of AddImage takes wide text, while the test folders come as UTF-8.
std::wstring Wide(const std::string& s) { return zt::Utf8ToWide(s); }

// A folder of test pictures in the test's temporary folder.
class ImageCache : public testing::Test {
 protected:
  // The count is taken as a baseline, so the tests compare with before and not with zero; images
  // cached earlier in the same process do no harm.
  void SetUp() override {
    dir = zt_test::TempDir() + "skin/";
    ASSERT_TRUE(zt_test::WriteFile(dir + "a.png", SamplePng()));
    before = CImageOpt::GetCachedCount();
  }
  // Each AddImage that gave an image needs its own DelImage within the test. One release too few
  // keeps the entry alive and fails here, even when the test body passed.
  void TearDown() override { EXPECT_EQ(CImageOpt::GetCachedCount(), before) << "a test left images in the cache"; }

  std::string dir;
  int before = 0;
};

}  // namespace

// The count of one entry runs 1, 2, 1, 0 here: the second add returns the same pointer and raises
// the count, and the entry leaves the cache with the last release, not with the first.
TEST_F(ImageCache, OnePathTwiceIsOneImageGivenBackTwice) {
  std::wstring path = Wide(dir + "a.png");
  Image* first = CImageOpt::AddImage(path.c_str());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetWidth(), 4u);
  Image* second = CImageOpt::AddImage(path.c_str());
  EXPECT_EQ(second, first);
  EXPECT_EQ(CImageOpt::GetRefCount(first), 2);
  EXPECT_EQ(CImageOpt::GetCachedCount(), before + 1);
  CImageOpt::DelImage(first);
  EXPECT_EQ(CImageOpt::GetRefCount(first), 1);  // still held by the second caller
  EXPECT_EQ(second->GetHeight(), 2u);
  CImageOpt::DelImage(second);
  // The image is gone by now and first serves as a bare address to look up. An address the cache
  // does not hold has the count 0. Nothing may be read through first or second from here on.
  EXPECT_EQ(CImageOpt::GetRefCount(first), 0);
  EXPECT_EQ(CImageOpt::GetCachedCount(), before);
  // A third add loads the file again.
  Image* third = CImageOpt::AddImage(path.c_str());
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(CImageOpt::GetRefCount(third), 1);
  CImageOpt::DelImage(third);
}

// The key is the text of the path, not the file it leads to. Both spellings below open the very
// same a.png, yet each loads an image of its own with a count of 1, and the first entry's count
// stays untouched.
TEST_F(ImageCache, EveryOtherSpellingOfAPathIsAnEntryOfItsOwn) {
  // The link makes SKIN/a.png a path that opens on a case-sensitive file system. Without it the
  // add would give null and say nothing about how keys compare.
  fs::create_directory_symlink(dir, zt_test::TempDir() + "SKIN");
  std::wstring plain = Wide(dir + "a.png");
  Image* image = CImageOpt::AddImage(plain.c_str());
  ASSERT_NE(image, nullptr);
  for (std::string other : {zt_test::TempDir() + "SKIN/a.png", zt_test::TempDir() + "skin//a.png"}) {
    std::wstring path = Wide(other);
    Image* again = CImageOpt::AddImage(path.c_str());
    ASSERT_NE(again, nullptr) << other;
    EXPECT_NE(again, image) << other;
    EXPECT_EQ(CImageOpt::GetRefCount(again), 1) << other;
    CImageOpt::DelImage(again);
  }
  EXPECT_EQ(CImageOpt::GetRefCount(image), 1);
  CImageOpt::DelImage(image);
}

// The std::string overload puts the program folder in front and turns backslashes into slashes
// before it looks the key up. So the relative path in either spelling and the full wide path meet
// in one entry.
TEST_F(ImageCache, ARelativePathStartsAtTheProgramFolderWithBackslashesAsSlashes) {
  zt_test::ProgramFolder program;
  ASSERT_TRUE(zt_test::WriteFile(program.Path() + "img0/btn/a.png", SamplePng()));
  Image* relative = CImageOpt::AddImage(std::string("img0\\btn\\a.png"));
  ASSERT_NE(relative, nullptr);
  std::wstring full = Wide(program.Path() + "img0/btn/a.png");
  EXPECT_EQ(CImageOpt::AddImage(full.c_str()), relative);
  EXPECT_EQ(CImageOpt::AddImage(std::string("img0/btn/a.png")), relative);
  EXPECT_EQ(CImageOpt::GetRefCount(relative), 3);
  // Three adds succeeded, so three releases are due. The missing file below gives null, takes no
  // reference and needs no release.
  for (int i = 0; i < 3; ++i) CImageOpt::DelImage(relative);
  EXPECT_EQ(CImageOpt::AddImage(std::string("img0\\btn\\missing.png")), nullptr);
}

// A failed load must not leave an entry behind, not even an empty one; the count is therefore
// checked after all the failures together.
TEST_F(ImageCache, FilesThatAreNoImagesGiveNullAndLeaveTheCacheAsItWas) {
  std::string png = SamplePng();
  // A BMP header that says 0 pixels wide.
  std::string bmp = "BM";
  // The resize zeroes the whole header, and the width at bytes 18 to 21 is left that way. The
  // fields set below keep the rest plausible, so that the width is the reason for the refusal.
  bmp.resize(54, '\0');
  bmp[10] = 54;
  bmp[14] = 40;
  bmp[22] = 1;
  bmp[26] = 1;
  bmp[28] = 24;
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty.png", ""},
      {"truncated.png", png.substr(0, 40)},
      {"text.png", "not a picture at all"},
      {"zero-width.bmp", bmp},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(zt_test::WriteFile(dir + c.name, c.bytes));
    std::wstring path = Wide(dir + c.name);
    EXPECT_EQ(CImageOpt::AddImage(path.c_str()), nullptr) << c.name;
  }
  std::wstring missing = Wide(dir + "missing.png");
  EXPECT_EQ(CImageOpt::AddImage(missing.c_str()), nullptr);
  std::wstring folder = Wide(dir);
  EXPECT_EQ(CImageOpt::AddImage(folder.c_str()), nullptr);
  EXPECT_EQ(CImageOpt::AddImage(static_cast<const wchar_t*>(nullptr)), nullptr);
  EXPECT_EQ(CImageOpt::GetCachedCount(), before);
  // Giving back what the cache does not know does nothing.
  Gdiplus::Bitmap stranger(2, 2);
  CImageOpt::DelImage(&stranger);
  CImageOpt::DelImage(nullptr);
  EXPECT_EQ(CImageOpt::GetCachedCount(), before);
}

// A resource entry is keyed by id, type and module handle exactly as passed. Null and the handle
// it stands for therefore give two images of the same bytes.
TEST_F(ImageCache, ResourcesKeyUnderTheModuleAsGiven) {
  HMODULE module = ZtControlsModule();
  std::string png = SamplePng();
  zt::win::AddDataResource(module, L"PNG", 7001, std::vector<BYTE>(png.begin(), png.end()));
  zt::win::AddDataResource(module, L"PNG", 7002, {});
  zt::win::AddDataResource(module, L"PNG", 7003, {'x', 'y'});
  // These are the same good bytes as under PNG, so the refusal of RT_BITMAP below comes from the
  // type and not from the contents.
  zt::win::AddDataResource(module, RT_BITMAP, 7001, std::vector<BYTE>(png.begin(), png.end()));
  HINSTANCE previous = AfxGetResourceHandle();
  // A null module is looked up through this handle, which is why it is set before the first add.
  // It is shared state and is put back once the lookups are done.
  AfxSetResourceHandle(module);

  Image* byNull = CImageOpt::AddImage(7001, L"PNG", nullptr);
  ASSERT_NE(byNull, nullptr);
  EXPECT_EQ(byNull->GetWidth(), 4u);
  // The same resource through the module's own handle is another entry.
  Image* byModule = CImageOpt::AddImage(7001, L"PNG", module);
  ASSERT_NE(byModule, nullptr);
  EXPECT_NE(byModule, byNull);
  EXPECT_EQ(CImageOpt::AddImage(7001, L"PNG", nullptr), byNull);
  EXPECT_EQ(CImageOpt::GetRefCount(byNull), 2);
  // The high bits of an id do not take part in the lookup, only in the key.
  Image* highBits = CImageOpt::AddImage(0x10000 + 7001, L"PNG", module);
  ASSERT_NE(highBits, nullptr);
  EXPECT_NE(highBits, byModule);

  EXPECT_EQ(CImageOpt::AddImage(7002, L"PNG", module), nullptr);     // empty
  EXPECT_EQ(CImageOpt::AddImage(7003, L"PNG", module), nullptr);     // not an image
  EXPECT_EQ(CImageOpt::AddImage(7004, L"PNG", module), nullptr);     // missing
  EXPECT_EQ(CImageOpt::AddImage(7001, RT_BITMAP, module), nullptr);  // bitmaps are refused
  EXPECT_EQ(CImageOpt::AddImage(7001, nullptr, module), nullptr);
  EXPECT_EQ(CImageOpt::AddImage(7001, L"PNG", reinterpret_cast<HMODULE>(0x7777)), nullptr);
  AfxSetResourceHandle(previous);

  EXPECT_EQ(byNull->GetHeight(), 2u);  // still readable from its stream
  // byNull stands twice in the list because it was added twice; the other two were added once
  // each.
  for (Image* image : {byNull, byNull, byModule, highBits}) CImageOpt::DelImage(image);
}

// The fake metrics make the sizes exact: at height 12 a Latin character is 6 wide and a Chinese
// one 12. So "Buy 10" is 6 x 6 = 36 and the 300 letters are 1800, with no wrapping or cutting.
TEST(ImageOptText, TheWholeTextIsMeasuredInTheFont) {
  zt::gdi::ScopedFakeTextMetrics fake;
  LOGFONTW font{};
  font.lfHeight = -12;
  struct Case {
    std::wstring text;
    LONG width, height;
  } cases[] = {
      {L"", 0, 12},
      {L"Buy 10", 36, 12},
      {L"买入", 24, 12},
      {L"two\nlines", 48, 12},  // one line: the break is not drawn
      {std::wstring(300, L'x'), 1800, 12},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CImageOpt::GetTextSize(nullptr, font, c.text.c_str()), CSize(c.width, c.height)) << c.text.size();
  }
  zt_test::Canvas canvas(4, 4);
  CDC dc;
  dc.Attach(canvas.dc());
  EXPECT_EQ(CImageOpt::GetTextSize(&dc, font, L"abc"), CSize(18, 12));
  // Null text measures like empty text: no width, but still the height of a line.
  EXPECT_EQ(CImageOpt::GetTextSize(&dc, font, nullptr), CSize(0, 12));
  // The canvas owns the context. Without the Detach the CDC's destructor would delete it as well.
  dc.Detach();
}

TEST(ImageOptShapes, ACornerlessFillCoversTheRectangleExactly) {
  const COLORREF white = RGB(255, 255, 255);
  zt_test::Canvas canvas(40, 30, white);
  {
    Gdiplus::Graphics g(canvas.dc());
    // Position and size, not two corners: 20 x 10 from (5, 5) ends before (25, 15), which makes
    // the 200 pixels counted below.
    CImageOpt::FillRoundRectangle(g, OpaqueColor(RGB(0, 0, 0)), 5, 5, 20, 10, 0, 0);
  }
  EXPECT_EQ(CRect(canvas.Ink()), CRect(5, 5, 25, 15));
  EXPECT_EQ(canvas.Count(RECT{5, 5, 25, 15}), 200);
  // With corners the very corner stays empty while the edge next to it fills.
  zt_test::Canvas round(40, 30, white);
  {
    Gdiplus::Graphics g(round.dc());
    // This fill covers x 5 to 24 and y 5 to 20, so (24, 20) is its last corner pixel. The two
    // filled points lie on the top and left edges, away from the curves.
    CImageOpt::FillRoundRectangle(g, OpaqueColor(RGB(0, 0, 0)), 5, 5, 20, 16, 5, 5);
    EXPECT_EQ(g.GetSmoothingMode(), Gdiplus::SmoothingModeNone);  // left as it was
  }
  EXPECT_EQ(round.At(5, 5), white);
  EXPECT_EQ(round.At(24, 20), white);
  EXPECT_EQ(round.At(15, 5), RGB(0, 0, 0));
  EXPECT_EQ(round.At(5, 13), RGB(0, 0, 0));
}

TEST(ImageOptShapes, TheOutlineRunsAlongTheFarEdgesAndLeavesAntiAliasingOn) {
  zt_test::Canvas canvas(40, 30, RGB(255, 255, 255));
  Gdiplus::Graphics g(canvas.dc());
  // With the same kind of arguments the outline reaches one pixel further than the fill: its far
  // sides lie on 5 + 20 = 25 and 5 + 12 = 17, and the ink box ends one past them.
  CImageOpt::DrawRoundRectange(g, OpaqueColor(RGB(0, 0, 0)), 5, 5, 20, 12, 3, 3);
  EXPECT_EQ(g.GetSmoothingMode(), Gdiplus::SmoothingModeAntiAlias);
  RECT ink = canvas.Ink();
  EXPECT_EQ(ink.left, 5);
  EXPECT_EQ(ink.top, 5);
  EXPECT_EQ(ink.right, 26);   // the right side is drawn at x = 25
  EXPECT_EQ(ink.bottom, 18);  // the bottom at y = 17
  EXPECT_NE(canvas.At(25, 11), RGB(255, 255, 255));
  EXPECT_EQ(canvas.At(15, 11), RGB(255, 255, 255));  // an outline, not a fill
}
