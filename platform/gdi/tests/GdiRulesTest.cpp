// The GDI integer rules, clipping, origins, inversion and blits, checked
// pixel by pixel on memory contexts.
#include <gtest/gtest.h>

#include <vector>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/ImageList.h"
#include "platform/gdi/tests/Canvas.h"

using zt_test::Canvas;

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Keeps a new pen selected for the length of a scope. The destructor puts the old pen back first,
// because a pen still selected in a context should not be deleted. Declare it after its Canvas, so
// that it is destroyed while the context still exists.
struct SelectedPen {
  SelectedPen(HDC dc, int style, int width, COLORREF c) : dc_(dc), pen_(CreatePen(style, width, c)) {
    old_ = SelectObject(dc, pen_);
  }
  ~SelectedPen() {
    SelectObject(dc_, old_);
    DeleteObject(pen_);
  }
  HDC dc_;
  HPEN pen_;
  HPEN old_;
};

}  // namespace

// Each case lists pixels that must be painted and pixels that must stay white. From (2,2) to (8,2)
// the line sets x 2..7 and leaves 8 alone; in the reverse direction it sets 8..3 and leaves 2. A
// line to its own starting point draws nothing.
TEST(GdiLines, LineToLeavesOutItsEndPixel) {
  struct Case {
    POINT from, to;
    std::vector<POINT> on, off;
  };
  const Case cases[] = {
      {{2, 2}, {8, 2}, {{2, 2}, {7, 2}}, {{8, 2}, {1, 2}}},
      {{8, 2}, {2, 2}, {{8, 2}, {3, 2}}, {{2, 2}, {9, 2}}},
      {{3, 1}, {3, 6}, {{3, 1}, {3, 5}}, {{3, 6}, {3, 0}}},
      {{2, 2}, {6, 6}, {{2, 2}, {3, 3}, {4, 4}, {5, 5}}, {{6, 6}}},
      {{5, 5}, {5, 5}, {}, {{5, 5}}},
  };
  // Width 0 means one pixel wide, so both widths must give the same result.
  for (int width : {0, 1}) {
    for (const Case& c : cases) {
      Canvas canvas(12, 12);
      SelectedPen pen(canvas.dc(), PS_SOLID, width, kRed);
      MoveToEx(canvas.dc(), c.from.x, c.from.y, nullptr);
      LineTo(canvas.dc(), c.to.x, c.to.y);
      for (POINT p : c.on) EXPECT_EQ(canvas.At(p.x, p.y), kRed) << width << " at " << p.x << "," << p.y;
      for (POINT p : c.off) EXPECT_EQ(canvas.At(p.x, p.y), kWhite) << width << " at " << p.x << "," << p.y;
      POINT pos;
      GetCurrentPositionEx(canvas.dc(), &pos);
      // The current position moves to the end point although that pixel is not painted, so a
      // following LineTo would begin by painting it.
      EXPECT_EQ(pos.x, c.to.x);
    }
  }
}

TEST(GdiLines, PolylineDrawsEachJointOnceAndDotsAlternate) {
  Canvas canvas(20, 6);
  {
    // XOR shows a pixel drawn twice: the joint must stay set.
    SelectedPen pen(canvas.dc(), PS_SOLID, 1, kWhite);
    SetROP2(canvas.dc(), R2_XORPEN);
    // The first segment paints x 1..5 and leaves out the joint (6,1), which the second paints as
    // its start. The second then runs down to y 3 and leaves out (6,4). White XOR white is black,
    // and a second pass over a pixel would turn it white again.
    POINT pts[] = {{1, 1}, {6, 1}, {6, 4}};
    Polyline(canvas.dc(), pts, 3);
    EXPECT_EQ(canvas.Row(1, 0, 8), ".######.");
    EXPECT_EQ(canvas.Column(6, 0, 5), ".###.");
    // The mode belongs to the context and not to the pen, so it is reset before the dotted line.
    SetROP2(canvas.dc(), R2_COPYPEN);
  }
  SelectedPen dots(canvas.dc(), PS_DOT, 0, kRed);
  // In opaque mode the gaps would be painted with the background colour instead of being left
  // alone.
  SetBkMode(canvas.dc(), TRANSPARENT);
  MoveToEx(canvas.dc(), 0, 5, nullptr);
  LineTo(canvas.dc(), 18, 5);
  // The pattern is three pixels on and three off, so 18 pixels hold exactly three periods.
  EXPECT_EQ(canvas.Row(5, 0, 19), "###...###...###....");
}

TEST(GdiRects, FillRectAndRectangleLeaveOutRightAndBottom) {
  Canvas canvas(12, 12);
  // Covers x 2..6 and y 3..5.
  RECT r{2, 3, 7, 6};
  HBRUSH red = CreateSolidBrush(kRed);
  FillRect(canvas.dc(), &r, red);
  EXPECT_EQ(canvas.Row(3, 0, 9), "..#####..");
  EXPECT_EQ(canvas.Column(2, 0, 8), "...###..");
  // An empty or upside-down rectangle fills nothing.
  RECT flipped{9, 9, 8, 11};
  FillRect(canvas.dc(), &flipped, red);
  // If the edges were swapped into order, the fill would land at x 8, y 9..10, inside this area.
  // The first fill ends at x 6 and y 5 and so does not disturb the count.
  EXPECT_EQ(canvas.Count(RECT{7, 7, 12, 12}), 0);

  Canvas outline(12, 12);
  SelectedPen pen(outline.dc(), PS_SOLID, 1, kRed);
  // The null brush leaves the inside unpainted, so row 3 shows only the two sides.
  SelectObject(outline.dc(), GetStockObject(NULL_BRUSH));
  Rectangle(outline.dc(), 2, 2, 8, 6);
  EXPECT_EQ(outline.Row(2, 0, 10), "..######..");
  EXPECT_EQ(outline.Row(3, 0, 10), "..#....#..");
  EXPECT_EQ(outline.Row(5, 0, 10), "..######..");
  EXPECT_EQ(outline.Row(6, 0, 10), "..........");
  DeleteObject(red);
}

TEST(GdiRects, RectangleFillsInsideThePenAndNullPenShrinks) {
  Canvas canvas(12, 12);
  HBRUSH red = CreateSolidBrush(kRed);
  HGDIOBJ old = SelectObject(canvas.dc(), red);
  SelectObject(canvas.dc(), GetStockObject(BLACK_PEN));
  // The outline takes x 1..5 and y 1..4, and the brush fills what is left inside it, x 2..4 and y
  // 2..3.
  Rectangle(canvas.dc(), 1, 1, 6, 5);
  EXPECT_EQ(canvas.At(1, 1), RGB(0, 0, 0));
  EXPECT_EQ(canvas.At(2, 2), kRed);
  EXPECT_EQ(canvas.At(5, 4), RGB(0, 0, 0));
  SelectObject(canvas.dc(), GetStockObject(NULL_PEN));
  // With no outline to draw, the column and row it would have taken stay unpainted too. The fill
  // is x 7..8 and y 7..8, so row 9 is blank.
  Rectangle(canvas.dc(), 7, 7, 10, 10);
  EXPECT_EQ(canvas.Row(7, 6, 11), ".##..");
  EXPECT_EQ(canvas.Row(9, 6, 11), ".....");
  // The red brush must leave the context before it is deleted; the two pens are stock objects and
  // need no cleanup.
  SelectObject(canvas.dc(), old);
  DeleteObject(red);
}

TEST(GdiRects, FrameRectFillSolidAndEdges) {
  Canvas canvas(12, 12);
  HBRUSH red = CreateSolidBrush(kRed);
  RECT r{1, 1, 6, 5};
  // The frame is one pixel thick and lies inside the rectangle, on x 1..5 and y 1..4.
  FrameRect(canvas.dc(), &r, red);
  EXPECT_EQ(canvas.Row(1, 0, 7), ".#####.");
  EXPECT_EQ(canvas.Row(2, 0, 7), ".#...#.");
  EXPECT_EQ(canvas.Row(4, 0, 7), ".#####.");
  DeleteObject(red);

  // A sunken inner edge: dark top-left, light bottom-right, the rect shrunk by one.
  Canvas edge(12, 12, RGB(0, 0, 255));
  RECT e{2, 2, 8, 8};
  // BF_ADJUST writes the remaining inner area back into the rectangle, so left goes from 2 to 3
  // and bottom from 8 to 7.
  DrawEdge(edge.dc(), &e, BDR_SUNKENINNER, BF_RECT | BF_ADJUST);
  EXPECT_EQ(edge.At(2, 2), RGB(105, 105, 105));
  EXPECT_EQ(edge.At(2, 6), RGB(105, 105, 105));
  EXPECT_EQ(edge.At(7, 7), RGB(227, 227, 227));
  // The top right corner belongs to the light right side and not to the dark top.
  EXPECT_EQ(edge.At(7, 2), RGB(227, 227, 227));
  EXPECT_EQ(edge.At(3, 3), RGB(0, 0, 255));
  EXPECT_EQ(e.left, 3);
  EXPECT_EQ(e.bottom, 7);
}

TEST(GdiInvert, InversionIsExactAndReversible) {
  Canvas canvas(10, 10, RGB(10, 200, 30));
  RECT r{2, 2, 5, 8};
  InvertRect(canvas.dc(), &r);
  // Each channel becomes 255 minus itself: 10 gives 245, 200 gives 55 and 30 gives 225.
  EXPECT_EQ(canvas.At(2, 2), RGB(245, 55, 225));
  EXPECT_EQ(canvas.At(5, 2), RGB(10, 200, 30));
  // PatBlt with DSTINVERT over an overlapping area, then both undone.
  PatBlt(canvas.dc(), 4, 0, 2, 10, DSTINVERT);
  // The strip x 4..5 overlaps the inverted rectangle in column 4. Two passes cancel whatever the
  // pixel held, so the InvertRect that follows can still undo the first one.
  PatBlt(canvas.dc(), 4, 0, 2, 10, DSTINVERT);
  InvertRect(canvas.dc(), &r);
  EXPECT_EQ(canvas.Count(RECT{0, 0, 10, 10}), 0);
  // A focus rectangle drawn twice leaves nothing behind.
  RECT f{1, 1, 9, 9};
  DrawFocusRect(canvas.dc(), &f);
  // Shows that the first call did draw, or the zero count after the second would prove nothing.
  EXPECT_GT(canvas.Count(f), 0);
  DrawFocusRect(canvas.dc(), &f);
  EXPECT_EQ(canvas.Count(f), 0);
}

TEST(GdiBlit, TransparentBltSkipsOnlyTheExactKey) {
  constexpr COLORREF kKey = 0xFDFDFD;
  Canvas layer(4, 1, kKey);
  // COLORREF keeps blue in its highest colour byte, so only blue differs from the key, FC against
  // FD. The pixel must be copied unchanged.
  SetPixel(layer.dc(), 1, 0, 0xFCFDFD);  // one step off the key
  SetPixel(layer.dc(), 2, 0, kRed);
  Canvas target(4, 1, RGB(0, 0, 255));
  TransparentBlt(target.dc(), 0, 0, 4, 1, layer.dc(), 0, 0, 4, 1, kKey);
  EXPECT_EQ(target.At(0, 0), RGB(0, 0, 255));
  EXPECT_EQ(target.At(1, 0), 0xFCFDFDu);
  EXPECT_EQ(target.At(2, 0), kRed);
  EXPECT_EQ(target.At(3, 0), RGB(0, 0, 255));
}

TEST(GdiBlit, BitBltCopiesAndStretchBltScales) {
  Canvas src(4, 4, kRed);
  SetPixel(src.dc(), 0, 0, RGB(0, 255, 0));
  Canvas dst(10, 10);
  BitBlt(dst.dc(), 3, 3, 4, 4, src.dc(), 0, 0, SRCCOPY);
  EXPECT_EQ(dst.At(3, 3), RGB(0, 255, 0));
  EXPECT_EQ(dst.At(6, 6), kRed);
  EXPECT_EQ(dst.At(7, 7), kWhite);
  // Overlapping copy on one surface reads the pixels as they were.
  BitBlt(dst.dc(), 4, 4, 4, 4, dst.dc(), 3, 3, SRCCOPY);
  // Copying in place from the top left would carry the green pixel down the diagonal and make
  // (7,7) green. Red there shows that the source was read before it was overwritten.
  EXPECT_EQ(dst.At(4, 4), RGB(0, 255, 0));
  EXPECT_EQ(dst.At(7, 7), kRed);

  Canvas big(8, 8);
  // Doubling the size turns each source pixel into a 2x2 block, so the green one covers (0,0) to
  // (1,1) and red begins at (2,2).
  StretchBlt(big.dc(), 0, 0, 8, 8, src.dc(), 0, 0, 4, 4, SRCCOPY);
  EXPECT_EQ(big.At(1, 1), RGB(0, 255, 0));
  EXPECT_EQ(big.At(2, 2), kRed);
}

TEST(GdiOrigins, MemoryContextWithOriginDrawsAtTheSamePlace) {
  // A buffer for the target rectangle (30,40)-(70,80), as a double-buffered paint does.
  Canvas target(100, 100);
  HDC mem = CreateCompatibleDC(target.dc());
  HBITMAP buffer = CreateCompatibleBitmap(target.dc(), 40, 40);
  HGDIOBJ old = SelectObject(mem, buffer);
  // From here on logical (30,40) is the buffer's first pixel, and drawing code can use the
  // target's coordinates unchanged.
  SetWindowOrgEx(mem, 30, 40, nullptr);
  RECT clip;
  // The clip box comes back in logical units: the 40x40 bitmap reads as x 30..70 and y 40..80.
  EXPECT_EQ(GetClipBox(mem, &clip), SIMPLEREGION);
  EXPECT_EQ(clip.left, 30);
  EXPECT_EQ(clip.bottom, 80);
  RECT all{30, 40, 70, 80};
  HBRUSH white = CreateSolidBrush(kWhite);
  FillRect(mem, &all, white);
  RECT cell{35, 45, 40, 50};
  HBRUSH red = CreateSolidBrush(kRed);
  FillRect(mem, &cell, red);
  SelectObject(mem, GetStockObject(BLACK_PEN));
  MoveToEx(mem, 30, 60, nullptr);
  LineTo(mem, 70, 60);
  // The source position is logical too, so it repeats the target position instead of being (0,0).
  BitBlt(target.dc(), 30, 40, 40, 40, mem, 30, 40, SRCCOPY);
  EXPECT_EQ(target.At(35, 45), kRed);
  EXPECT_EQ(target.At(39, 49), kRed);
  EXPECT_EQ(target.At(40, 50), kWhite);
  // The line stops before x 70, so it paints 30..69, which is 40 pixels. The row is read from 28
  // to 71, leaving two blank pixels on either side.
  EXPECT_EQ(target.Row(60, 28, 72), ".." + std::string(40, '#') + "..");
  SelectObject(mem, old);
  DeleteObject(buffer);
  DeleteObject(white);
  DeleteObject(red);
  DeleteDC(mem);
}

TEST(GdiClip, ClipRectsRegionsAndSaveRestore) {
  Canvas canvas(10, 10);
  HBRUSH red = CreateSolidBrush(kRed);
  // The saved level covers the clip and the origin, both of which are changed below.
  int level = SaveDC(canvas.dc());
  IntersectClipRect(canvas.dc(), 2, 2, 5, 5);
  // Punches the single pixel (3,3) out of the square 2..4, which is why the clip box below reports
  // a complex region.
  ExcludeClipRect(canvas.dc(), 3, 3, 4, 4);
  // Moving the origin does not move a clip that is already set; it stays on the same device pixels
  // and only its logical coordinates change.
  SetWindowOrgEx(canvas.dc(), 1, 0, nullptr);
  RECT all{-10, -10, 20, 20};
  FillRect(canvas.dc(), &all, red);
  RECT box;
  EXPECT_EQ(GetClipBox(canvas.dc(), &box), COMPLEXREGION);
  EXPECT_EQ(box.left, 3);  // logical: device 2 + origin 1
  EXPECT_TRUE(RestoreDC(canvas.dc(), level));
  EXPECT_EQ(canvas.Row(2, 0, 6), "..###.");
  EXPECT_EQ(canvas.Row(3, 0, 6), "..#.#.");
  // Restored: no clip, no origin.
  POINT org;
  GetWindowOrgEx(canvas.dc(), &org);
  EXPECT_EQ(org.x, 0);
  EXPECT_EQ(GetClipBox(canvas.dc(), &box), SIMPLEREGION);
  EXPECT_EQ(box.right, 10);
  // Restoring a level also removes it from the stack, so the same level cannot be restored twice.
  EXPECT_FALSE(RestoreDC(canvas.dc(), level));

  // A clip region is taken in device coordinates and copied.
  HRGN rgn = CreateRectRgn(6, 6, 8, 8);
  SelectClipRgn(canvas.dc(), rgn);
  // The region is deleted before the fill, which works only because the context holds its own
  // copy.
  DeleteObject(rgn);
  FillRect(canvas.dc(), &all, red);
  SelectClipRgn(canvas.dc(), nullptr);
  // The region covers 6..7 on both axes, four pixels. The counted area starts at 5 to leave out
  // the earlier fill on 2..4.
  EXPECT_EQ(canvas.Count(RECT{5, 5, 10, 10}), 4);
  DeleteObject(red);
}

TEST(GdiRegions, FillFrameAndCombine) {
  Canvas canvas(20, 20);
  HBRUSH red = CreateSolidBrush(kRed);
  HRGN a = CreateRectRgn(2, 2, 8, 8);
  HRGN b = CreateRectRgn(5, 5, 12, 12);
  // CombineRgn writes into an existing region, so an empty one is created to receive the result.
  HRGN both = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(CombineRgn(both, a, b, RGN_OR), COMPLEXREGION);
  FrameRgn(canvas.dc(), both, red, 1, 1);
  EXPECT_EQ(canvas.Row(2, 0, 10), "..######..");
  EXPECT_EQ(canvas.Row(3, 0, 10), "..#....#..");
  // Row 6 crosses the overlap of the two squares. Only the outer edges at x 2 and x 11 are drawn,
  // since the frame follows the outline of the union and not of each part.
  EXPECT_EQ(canvas.Row(6, 0, 13), "..#........#.");
  EXPECT_EQ(canvas.Row(11, 0, 13), ".....#######.");
  Canvas round(20, 20);
  HRGN rr = CreateRoundRectRgn(0, 0, 10, 10, 6, 6);
  FillRgn(round.dc(), rr, red);
  // The rounding cuts off the corner pixel, while the middle of the top and left sides, checked
  // next, is still filled.
  EXPECT_EQ(round.At(0, 0), kWhite);
  EXPECT_EQ(round.At(5, 0), kRed);
  EXPECT_EQ(round.At(0, 5), kRed);
  EXPECT_EQ(round.At(9, 9), kWhite);
  // The slanted side is x + y = 29, so (11,11) with a sum of 22 is inside and (18,18) with 36 is
  // outside.
  POINT tri[] = {{10, 10}, {19, 10}, {10, 19}};
  HRGN poly = CreatePolygonRgn(tri, 3, ALTERNATE);
  FillRgn(round.dc(), poly, red);
  EXPECT_EQ(round.At(11, 11), kRed);
  EXPECT_EQ(round.At(18, 18), kWhite);
  for (HRGN r : {a, b, both, rr, poly}) DeleteObject(r);
  DeleteObject(red);
}

TEST(GdiBrushes, PatternBrushTilesFromTheBrushOrigin) {
  Canvas pattern(2, 1, kRed);
  SetPixel(pattern.dc(), 1, 0, kWhite);
  HBRUSH brush = CreatePatternBrush(pattern.bitmap());
  Canvas canvas(6, 1);
  RECT r{0, 0, 6, 1};
  FillRect(canvas.dc(), &r, brush);
  EXPECT_EQ(canvas.Row(0, 0, 6), "#.#.#.");
  // Shifts the tiling by one pixel, so x 0 now takes the pattern's second, white pixel and the row
  // comes out reversed.
  SetBrushOrgEx(canvas.dc(), 1, 0, nullptr);
  FillRect(canvas.dc(), &r, brush);
  EXPECT_EQ(canvas.Row(0, 0, 6), ".#.#.#");
  DeleteObject(brush);
  // A system colour index + 1 stands for its brush.
  FillRect(canvas.dc(), &r, reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(COLOR_BTNFACE + 1)));
  EXPECT_EQ(canvas.At(0, 0), RGB(240, 240, 240));
}

TEST(GdiBitmaps, DibSectionBitsAreBottomUpBgr) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = 3;
  // A positive height means that the bottom row comes first in memory.
  info.bmiHeader.biHeight = 2;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* raw = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &raw, nullptr, 0);
  ASSERT_NE(dib, nullptr);
  auto* bits = static_cast<BYTE*>(raw);
  bits[0] = 0x10;  // bottom-left pixel, blue byte first
  bits[2] = 0x30;
  HDC mem = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mem, dib);
  // Device y runs downwards, so y 1 is the bottom row, the first in memory. Byte 0 is its blue and
  // byte 2 its red.
  EXPECT_EQ(GetPixel(mem, 0, 1), RGB(0x30, 0, 0x10));
  SetPixel(mem, 2, 0, RGB(1, 2, 3));  // top-right: the second row in memory, rows padded to 12 bytes
  // GDI may hold drawing calls back in a batch, so they must be flushed before the bits are read
  // directly.
  GdiFlush();
  // Pixel (2,0) is in the second memory row at 12 + 2 * 3 = 18, with blue 3 there and red 1 two
  // bytes further on. A row has 9 bytes of pixels, padded to a multiple of four.
  EXPECT_EQ(bits[12 + 6], 3);
  EXPECT_EQ(bits[12 + 6 + 2], 1);
  BITMAP bm;
  ASSERT_EQ(GetObject(dib, sizeof(bm), &bm), static_cast<int>(sizeof(bm)));
  EXPECT_EQ(bm.bmBitsPixel, 24);
  EXPECT_EQ(bm.bmWidthBytes, 12);
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(dib);
}

TEST(GdiObjects, StockObjectsSurviveDeleteAndBadHandlesFail) {
  HGDIOBJ white = GetStockObject(WHITE_BRUSH);
  // Deleting a stock object reports success but leaves it usable, as the two queries below
  // confirm.
  EXPECT_TRUE(DeleteObject(white));
  EXPECT_EQ(GetObjectType(white), OBJ_BRUSH);
  LOGBRUSH lb;
  ASSERT_EQ(GetObject(white, sizeof(lb), &lb), static_cast<int>(sizeof(lb)));
  EXPECT_EQ(lb.lbColor, kWhite);
  HPEN pen = CreatePen(PS_SOLID, 0, kRed);
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_FALSE(DeleteObject(pen));
  Canvas canvas(4, 4);
  // The pen was deleted above, so its old handle must be refused.
  EXPECT_EQ(SelectObject(canvas.dc(), reinterpret_cast<HGDIOBJ>(pen)), nullptr);
  EXPECT_EQ(GetPixel(nullptr, 0, 0), CLR_INVALID);
  // The canvas is 4 wide, so x 4 is the first column outside it.
  EXPECT_EQ(GetPixel(canvas.dc(), 4, 0), CLR_INVALID);
  EXPECT_FALSE(DeleteDC(reinterpret_cast<HDC>(0x10)));
}

TEST(GdiImageLists, MasksMakeImagesTransparent) {
  // A strip of two 3x3 images: magenta around a red or blue centre.
  Canvas strip(6, 3, RGB(255, 0, 255));
  SetPixel(strip.dc(), 1, 1, kRed);
  SetPixel(strip.dc(), 4, 1, RGB(0, 0, 255));
  HIMAGELIST list = ImageList_Create(3, 3, ILC_COLOR24 | ILC_MASK, 2, 1);
  // Returns the index of the first image added. The width of the strip, 6, divided by the image
  // width of 3 gives the two images counted next.
  EXPECT_EQ(ImageList_AddMasked(list, strip.bitmap(), RGB(255, 0, 255)), 0);
  EXPECT_EQ(ImageList_GetImageCount(list), 2);
  int cx = 0, cy = 0;
  ImageList_GetIconSize(list, &cx, &cy);
  EXPECT_EQ(cx, 3);

  Canvas c(10, 5);
  // Image 1 is the blue one. Drawn at (1,1), its centre lands on (2,2), and its magenta border
  // leaves the white canvas visible.
  ImageList_Draw(list, 1, c.dc(), 1, 1, ILD_NORMAL);
  EXPECT_EQ(c.At(2, 2), RGB(0, 0, 255));
  EXPECT_EQ(c.At(1, 1), kWhite);
  ImageList_SetBkColor(list, RGB(0, 255, 0));
  ImageList_Draw(list, 0, c.dc(), 5, 1, ILD_NORMAL);
  EXPECT_EQ(c.At(6, 2), kRed);
  EXPECT_EQ(c.At(5, 1), RGB(0, 255, 0));  // the list's background under the transparent parts

  // A mask bitmap: white is transparent.
  Canvas mask(3, 3, RGB(255, 255, 255));
  SetPixel(mask.dc(), 1, 1, RGB(0, 0, 0));
  HIMAGELIST masked = ImageList_Create(3, 3, ILC_COLOR24 | ILC_MASK, 1, 1);
  EXPECT_EQ(ImageList_Add(masked, strip.bitmap(), mask.bitmap()), 0);
  Canvas d(4, 4);
  ImageList_Draw(masked, 0, d.dc(), 0, 0, ILD_TRANSPARENT);
  EXPECT_EQ(d.At(1, 1), kRed);
  EXPECT_EQ(d.At(0, 0), kWhite);
  // An index beyond the stored images must fail instead of drawing.
  EXPECT_FALSE(ImageList_Draw(masked, 5, d.dc(), 0, 0, ILD_NORMAL));
  // An index of -1 removes all images but keeps the list itself, so it still has to be destroyed.
  EXPECT_TRUE(ImageList_Remove(list, -1));
  EXPECT_EQ(ImageList_GetImageCount(list), 0);
  ImageList_Destroy(list);
  ImageList_Destroy(masked);
  EXPECT_FALSE(ImageList_Destroy(list));
}
