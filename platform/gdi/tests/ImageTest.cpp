// GDI+ images: decoding the sample PNG, JPEG and BMP files from disk and
// from memory, copies, thumbnails, rotation, bridging to GDI bitmaps, and
// drawing at own size, stretched and from a source rectangle.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/base/testing/TestSupport.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiPlus.h"
#include "platform/gdi/tests/Canvas.h"

using namespace Gdiplus;
using zt_test::Canvas;

namespace {

// Checks GDI+ images pixel by pixel against values known beforehand. The helpers build a sample's
// path, read one pixel as ARGB, compare two colours channel by channel and make a small
// nine-colour bitmap. The decoding tests load each sample once by path and once through a stream,
// and then feed in input that cannot be decoded. The remaining tests change, convert or draw an
// image and look at single pixels where a wrong offset, scale or blend would show.
std::string SamplePath(const char* name) { return zt_test::SourceDir() + "platform/gdi/tests/data/" + name; }

// Widens the path one char at a time, so it holds for ASCII paths only.
std::wstring Sample(const char* name) {
  std::string path = SamplePath(name);
  return std::wstring(path.begin(), path.end());
}

ARGB PixelOf(const Bitmap& b, int x, int y) {
  Color c;
  EXPECT_EQ(b.GetPixel(x, y, &c), Ok);
  return c.GetValue();
}

// Compares alpha, red, green and blue each on its own, so one channel too far off fails the pair.
// With tolerance 12, an expected red of 200 accepts 188 to 212.
bool Near(ARGB a, ARGB b, int tolerance) {
  for (int shift = 0; shift < 32; shift += 8) {
    // The channels are cast to int before subtracting because ARGB is unsigned and a negative
    // difference would wrap to a huge value.
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance) {
      return false;
    }
  }
  return true;
}

// A 3x3 image of nine colours, one per part of a nine-slice skin.
std::unique_ptr<Bitmap> NineColours() {
  auto b = std::make_unique<Bitmap>(3, 3);
  const ARGB colours[9] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF,
                           0xFFFF00FF, 0xFF800000, 0xFF008000, 0xFF000080};
  // Fills row by row: i = 5 gives column 2, row 1, which becomes magenta.
  for (int i = 0; i < 9; ++i) b->SetPixel(i % 3, i / 3, Color(colours[i]));
  return b;
}

}  // namespace

TEST(ImageDecoding, EachFormatFromFileAndMemory) {
  struct Case {
    const char* file;
    UINT width, height;
    int x, y;
    ARGB expected;
    int tolerance;
  };
  // Each row names a file, its size, one pixel to look at, the colour expected there and how far
  // each channel may be off. Only the lossy format needs a wide tolerance.
  const Case cases[] = {
      {"sample.png", 4, 2, 2, 0, 0xFF0000FF, 0},
      {"sample.png", 4, 2, 3, 0, 0x00000000, 0},  // fully transparent
      {"sample.png", 4, 2, 0, 1, 0x80FFFFFF, 1},  // half transparent white
      {"sample.bmp", 3, 2, 0, 0, 0xFFFF0000, 0},  // top row first, though stored last
      {"sample.bmp", 3, 2, 2, 1, 0xFF010203, 0},
      {"sample.jpg", 16, 8, 2, 3, 0xFFC81E28, 12},  // lossy: near (200, 30, 40)
      {"sample.jpg", 16, 8, 13, 4, 0xFF143CDC, 12},
  };
  for (const Case& k : cases) {
    Bitmap fromFile(Sample(k.file).c_str());
    // Stops the test here, since size and pixels of an image that failed to load mean nothing.
    ASSERT_EQ(fromFile.GetLastStatus(), Ok) << k.file;
    EXPECT_EQ(fromFile.GetWidth(), k.width);
    EXPECT_EQ(fromFile.GetHeight(), k.height);
    EXPECT_TRUE(Near(PixelOf(fromFile, k.x, k.y), k.expected, k.tolerance))
        << k.file << " " << std::hex << PixelOf(fromFile, k.x, k.y);

    std::string bytes = zt_test::ReadFile(SamplePath(k.file));
    IStream* stream = SHCreateMemStream(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
    Image* fromMemory = Image::FromStream(stream);
    // The test gives up its reference before the image is used, so the image has to work without
    // the caller holding the stream.
    stream->Release();
    ASSERT_EQ(fromMemory->GetLastStatus(), Ok);
    EXPECT_EQ(fromMemory->GetWidth(), k.width);
    delete fromMemory;
  }
  // The pixel format follows the file: the PNG with transparency keeps an alpha channel, the BMP
  // stays at 24 bits.
  EXPECT_EQ(Bitmap(Sample("sample.png").c_str()).GetPixelFormat(), PixelFormat32bppARGB);
  EXPECT_EQ(Bitmap(Sample("sample.bmp").c_str()).GetPixelFormat(), PixelFormat24bppRGB);
}

TEST(ImageDecoding, MissingOrBrokenFilesFailWithWidthZero) {
  Image missing(Sample("absent.png").c_str());
  EXPECT_NE(missing.GetLastStatus(), Ok);
  EXPECT_EQ(missing.GetWidth(), 0u);
  std::string path = zt_test::TempDir() + "broken.png";
  // The bytes open with a correct PNG signature and continue with text, so a check of the
  // signature alone would accept the file.
  ASSERT_TRUE(zt_test::WriteFile(path, "\x89PNG\r\n\x1a\n not really"));
  Image broken(std::wstring(path.begin(), path.end()).c_str());
  EXPECT_NE(broken.GetLastStatus(), Ok);
  EXPECT_EQ(broken.GetWidth(), 0u);
  const BYTE junk[] = {1, 2, 3, 4};
  IStream* stream = SHCreateMemStream(junk, sizeof(junk));
  Bitmap fromJunk(stream);
  stream->Release();
  EXPECT_NE(fromJunk.GetLastStatus(), Ok);
  Canvas c(4, 4);
  Graphics g(c.dc());
  // Drawing an image that failed to load has to report an error through the status rather than
  // pass as drawn.
  EXPECT_NE(g.DrawImage(&broken, 0, 0), Ok);
}

TEST(ImageOps, CloneThumbnailRotateAndFlip) {
  auto nine = NineColours();
  Bitmap& b = *nine;
  Image* copy = b.Clone();
  // The original is changed after cloning; if the two shared pixels, the copy would read black
  // here instead of red.
  b.SetPixel(0, 0, Color(0xFF000000));
  EXPECT_EQ(PixelOf(*static_cast<Bitmap*>(copy), 0, 0), 0xFFFF0000u);  // the copy is its own
  delete copy;

  // The thumbnail takes exactly the size asked for, 6x9 from a 3x3 source, without keeping the
  // proportions. The caller owns the returned image.
  Image* thumb = b.GetThumbnailImage(6, 9);
  EXPECT_EQ(thumb->GetWidth(), 6u);
  EXPECT_EQ(thumb->GetHeight(), 9u);
  delete thumb;

  struct Case {
    RotateFlipType type;
    UINT width;
    int x, y;  // where the top-right pixel (blue) ends up
  };
  Bitmap wide(3, 2);
  wide.SetPixel(2, 0, Color(0xFF0000FF));
  // In the 3x2 image blue starts at (2, 0). A clockwise quarter turn moves (x, y) to (1 - y, x),
  // so blue lands on (1, 2) in an image now 2 wide. Rotate90FlipX mirrors after turning, which
  // takes it on to (0, 2).
  const Case cases[] = {
      {Rotate90FlipNone, 2, 1, 2},  // a quarter turn clockwise
      {Rotate180FlipNone, 3, 0, 1}, {Rotate270FlipNone, 2, 0, 0}, {RotateNoneFlipX, 3, 0, 0}, {Rotate90FlipX, 2, 0, 2},
  };
  for (const Case& k : cases) {
    // RotateFlip works in place, so each case starts from a fresh clone.
    Bitmap* turned = static_cast<Bitmap*>(wide.Clone());
    ASSERT_EQ(turned->RotateFlip(k.type), Ok);
    EXPECT_EQ(turned->GetWidth(), k.width) << k.type;
    EXPECT_EQ(PixelOf(*turned, k.x, k.y), 0xFF0000FFu) << k.type;
    delete turned;
  }
}

TEST(ImageOps, BridgesToAndFromGdiBitmaps) {
  Bitmap png(Sample("sample.png").c_str());
  HBITMAP hbm = nullptr;
  // A GDI bitmap drawn this way has no use for alpha, so the image is blended onto the given
  // colour, here opaque black. The caller owns the handle.
  ASSERT_EQ(png.GetHBITMAP(Color(255, 0, 0, 0), &hbm), Ok);
  HDC mem = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mem, hbm);
  EXPECT_EQ(GetPixel(mem, 3, 0), RGB(0, 0, 0));  // transparent shows the background
  EXPECT_EQ(GetPixel(mem, 2, 0), RGB(0, 0, 255));
  // The bitmap has to leave the context before GDI+ reads it, because a bitmap still selected into
  // a context must not be passed to the Bitmap constructor.
  SelectObject(mem, old);
  DeleteDC(mem);
  Bitmap back(hbm, nullptr);
  EXPECT_EQ(PixelOf(back, 0, 0), 0xFFFF0000u);
  DeleteObject(hbm);
}

TEST(ImageDrawing, OwnSizeScaledAndFromImageGraphics) {
  Bitmap png(Sample("sample.png").c_str());
  Canvas c(20, 20);
  Graphics g(c.dc());
  // Image pixel (x, y) lands on (5 + x, 6 + y), so the check at (6, 7) below reads image pixel (1,
  // 1).
  g.DrawImage(&png, 5, 6);
  EXPECT_EQ(c.At(5, 6), RGB(255, 0, 0));
  EXPECT_EQ(c.At(7, 6), RGB(0, 0, 255));
  EXPECT_EQ(c.At(8, 6), RGB(255, 255, 255));  // transparent
  EXPECT_EQ(c.At(9, 6), RGB(255, 255, 255));  // beyond the image
  EXPECT_EQ(c.At(6, 7), RGB(0, 0, 0));

  Canvas big(20, 20);
  Graphics gb(big.dc());
  // Nearest neighbour copies pixels without blending, so each source pixel becomes a clean 2x2
  // block. Pixel (2, 0) covers x 4 to 5 and y 0 to 1, hence the check at (5, 1).
  gb.SetInterpolationMode(InterpolationModeNearestNeighbor);
  gb.DrawImage(&png, 0, 0, 8, 4);  // twice the size
  EXPECT_EQ(big.At(1, 1), RGB(255, 0, 0));
  EXPECT_EQ(big.At(5, 1), RGB(0, 0, 255));
  EXPECT_EQ(big.At(3, 3), RGB(0, 0, 0));
  EXPECT_EQ(big.At(8, 1), RGB(255, 255, 255));

  // Drawing on an image, then the image on a context.
  Bitmap canvas(10, 10);
  {
    // The inner scope ends the Graphics before the bitmap's pixels are read.
    Graphics onImage(&canvas);
    SolidBrush red(Color(255, 255, 0, 0));
    onImage.FillRectangle(&red, 2, 2, 3, 3);
  }
  // The rectangle covers 2 to 4 both ways, so (3, 3) is inside. (6, 6) was never drawn on and
  // keeps the transparent black a new bitmap starts with.
  EXPECT_EQ(PixelOf(canvas, 3, 3), 0xFFFF0000u);
  EXPECT_EQ(PixelOf(canvas, 6, 6), 0x00000000u);
}

TEST(ImageDrawing, NineSliceFromSourceRectsDoesNotBleed) {
  auto ninePtr = NineColours();
  Bitmap& nine = *ninePtr;
  ImageAttributes tileFlip;
  // Bicubic filtering also reads around the sampled point. Mirrored tiling gives it image colours
  // past the border, where transparent ones would fade the outer cells.
  tileFlip.SetWrapMode(WrapModeTileFlipXY);
  Canvas c(60, 60);
  Graphics g(c.dc());
  g.SetInterpolationMode(InterpolationModeHighQualityBicubic);
  // Each one-pixel part stretched to a 20x20 cell must stay one flat colour.
  for (int part = 0; part < 9; ++part) {
    int sx = part % 3, sy = part / 3;
    g.DrawImage(&nine, Rect(sx * 20, sy * 20, 20, 20), sx, sy, 1, 1, UnitPixel, &tileFlip);
  }
  for (int part = 0; part < 9; ++part) {
    int sx = part % 3, sy = part / 3;
    COLORREF expected = Color(PixelOf(nine, sx, sy)).ToCOLORREF();
    // Mismatches are counted per cell, so a bleeding part gives one failure with its extent
    // instead of up to 400.
    int off = 0;
    for (int y = sy * 20; y < sy * 20 + 20; ++y) {
      for (int x = sx * 20; x < sx * 20 + 20; ++x) off += c.At(x, y) != expected;
    }
    EXPECT_EQ(off, 0) << "part " << part;
  }
  // A wider part keeps its own pixels: the middle row stretched across.
  Canvas row(30, 4);
  Graphics gr(row.dc());
  // Three source pixels spread over 30, and the checks sit close to both ends, where yellow and
  // magenta must still be pure.
  gr.DrawImage(&nine, Rect(0, 0, 30, 4), 0, 1, 3, 1, UnitPixel, &tileFlip);
  EXPECT_EQ(row.At(1, 2), RGB(255, 255, 0));
  EXPECT_EQ(row.At(28, 2), RGB(255, 0, 255));
}
