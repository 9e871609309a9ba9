// Icons: made from a colour bitmap and a mask or from pixels with alpha,
// their hot spot, the copies GetIconInfo hands out, and drawing at own
// size, stretched and as a mask.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/base/Windows.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Icon.h"
#include "platform/gdi/tests/Canvas.h"

using zt_test::Canvas;

namespace {

// A bitmap of `size` filled with `color`, with the given square painted in `square`.
HBITMAP Painted(int size, COLORREF color, RECT square, COLORREF inSquare) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, size, size);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all{0, 0, size, size};
  HBRUSH a = CreateSolidBrush(color);
  HBRUSH b = CreateSolidBrush(inSquare);
  FillRect(dc, &all, a);
  FillRect(dc, &square, b);
  SelectObject(dc, old);
  DeleteObject(a);
  DeleteObject(b);
  DeleteDC(dc);
  return bitmap;
}

// A red icon of `size` whose left half is transparent through its mask.
HICON HalfIcon(int size, BOOL isIcon = TRUE, DWORD hotX = 0, DWORD hotY = 0) {
  HBITMAP color = Painted(size, RGB(255, 0, 0), RECT{0, 0, 0, 0}, 0);
  HBITMAP mask = Painted(size, RGB(0, 0, 0), RECT{0, 0, size / 2, size}, RGB(255, 255, 255));
  ICONINFO info{isIcon, hotX, hotY, mask, color};
  HICON icon = CreateIconIndirect(&info);
  DeleteObject(color);
  DeleteObject(mask);
  return icon;
}

}  // namespace

TEST(Icons, HotSpotIsTheCentreOfAnIconAndTheGivenPointOfACursor) {
  struct Case {
    int size;
    BOOL isIcon;
    DWORD x, y;
    DWORD wantX, wantY;
  } cases[] = {{32, TRUE, 3, 4, 16, 16}, {256, TRUE, 0, 0, 128, 128}, {16, FALSE, 3, 4, 3, 4}};
  for (const Case& c : cases) {
    HICON icon = HalfIcon(c.size, c.isIcon, c.x, c.y);
    ASSERT_NE(icon, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    EXPECT_EQ(info.fIcon, c.isIcon);
    EXPECT_EQ(info.xHotspot, c.wantX) << c.size;
    EXPECT_EQ(info.yHotspot, c.wantY) << c.size;
    // The bitmaps are copies of the caller's own.
    BITMAP bm{};
    ASSERT_EQ(GetObject(info.hbmColor, sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmWidth, c.size);
    EXPECT_TRUE(DeleteObject(info.hbmColor));
    EXPECT_TRUE(DeleteObject(info.hbmMask));
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_FALSE(DestroyIcon(icon));
  }
  ICONINFO none{TRUE, 0, 0, nullptr, nullptr};
  EXPECT_EQ(CreateIconIndirect(&none), nullptr);
  EXPECT_EQ(CreateIconIndirect(nullptr), nullptr);
  ICONINFO out{};
  EXPECT_FALSE(GetIconInfo(nullptr, &out));
}

TEST(Icons, DrawKeepsTheBackgroundWhereTheMaskIsWhite) {
  HICON icon = HalfIcon(8);
  Canvas canvas(40, 20, RGB(255, 255, 255));
  ASSERT_TRUE(DrawIconEx(canvas.dc(), 2, 2, icon, 0, 0, 0, nullptr, DI_NORMAL));
  EXPECT_EQ(canvas.Row(5, 0, 12), "......####..");  // own size: 8 wide, left half clear
  EXPECT_EQ(canvas.At(7, 5), RGB(255, 0, 0));
  // Stretched to 16x16, and as a mask (black where the icon is).
  ASSERT_TRUE(DrawIconEx(canvas.dc(), 20, 2, icon, 16, 16, 0, nullptr, DI_NORMAL));
  EXPECT_EQ(canvas.Row(10, 18, 40), "..........########....");
  Canvas masked(12, 12, RGB(128, 128, 128));
  ASSERT_TRUE(DrawIconEx(masked.dc(), 0, 0, icon, 0, 0, 0, nullptr, DI_MASK));
  EXPECT_EQ(masked.At(1, 1), RGB(255, 255, 255));
  EXPECT_EQ(masked.At(6, 1), RGB(0, 0, 0));
  EXPECT_EQ(masked.At(10, 1), RGB(128, 128, 128));  // outside the icon
  EXPECT_FALSE(DrawIconEx(canvas.dc(), 0, 0, nullptr, 0, 0, 0, nullptr, DI_NORMAL));
  DestroyIcon(icon);
}

TEST(Icons, AlphaOfTheColourBitmapWinsOverTheMask) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = 4;
  bi.bmiHeader.biHeight = -1;  // top-down
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP color = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(color, nullptr);
  // Premultiplied blue: clear, half, opaque, opaque.
  const DWORD px[4] = {0x00000000u, 0x80000080u, 0xFF0000FFu, 0xFF0000FFu};
  std::memcpy(bits, px, sizeof px);
  ICONINFO info{TRUE, 0, 0, nullptr, color};
  HICON icon = CreateIconIndirect(&info);
  DeleteObject(color);
  ASSERT_NE(icon, nullptr);
  Canvas canvas(4, 1, RGB(255, 255, 255));
  DrawIconEx(canvas.dc(), 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
  EXPECT_EQ(canvas.At(0, 0), RGB(255, 255, 255));
  COLORREF half = canvas.At(1, 0);
  EXPECT_NEAR(GetRValue(half), 127, 2);
  EXPECT_EQ(GetBValue(half), 255);
  EXPECT_EQ(canvas.At(2, 0), RGB(0, 0, 255));
  DestroyIcon(icon);
}
