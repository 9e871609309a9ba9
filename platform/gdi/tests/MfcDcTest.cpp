// The class library's device-context and GDI-object classes: a
// double-buffered paint as the controls do it, selection with temporary
// wrappers, ownership of handles, and the drawing helpers of CDC.
#include <gtest/gtest.h>

#include "platform/mfc/Gdi.h"
#include "platform/mfc/Wnd.h"
#include "platform/base/testing/TestWindows.h"

using namespace zt_test;
using zt::headless::PixelAt;

namespace {

// Exercises the device-context and GDI-object wrappers through real handles. One test paints a
// window through a memory buffer and reads the window's pixels back. The others draw into a memory
// context and check pixels, returned wrappers and the life of handles. Throughout, an object has
// to be selected out of its context before its owner is destroyed or another user takes it.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

COLORREF At(HWND hwnd, int x, int y) {
  // The window's pixel holds red in bits 16 to 23, while a COLORREF holds it in the low byte, so
  // 0x00FF0000 becomes 0x000000FF.
  std::uint32_t p = PixelAt(hwnd, x, y);
  return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

class MfcDcTest : public WindowTest {};

}  // namespace

TEST_F(MfcDcTest, DoubleBufferedPaintLandsWhereTheTargetWouldDraw) {
  // Filled in by the paint handler on each WM_PAINT, so after the second update it holds the box
  // of the partial paint.
  CRect painted;
  HWND w = MakePopup(RECT{0, 0, 120, 80}, [&](HWND hwnd, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m != WM_PAINT) return std::nullopt;
    CPaintDC dc(CWnd::FromHandle(hwnd));
    // Buffer the clip box, drawing in the target's coordinates.
    dc.GetClipBox(&painted);
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap buffer;
    buffer.CreateCompatibleBitmap(&dc, painted.Width(), painted.Height());
    CBitmap* old = mem.SelectObject(&buffer);
    // Maps the box's corner to buffer pixel (0, 0). With the box at (40, 20), the cell at (50, 30)
    // lands on buffer pixel (10, 10), although the drawing code keeps using window coordinates.
    mem.SetWindowOrg(painted.left, painted.top);
    mem.FillSolidRect(&painted, dc.GetBkColor());
    CBrush red(kRed);
    CRect cell(50, 30, 60, 40);
    mem.FillRect(&cell, &red);
    // The source position is in the buffer's logical coordinates too, so it is the same corner and
    // not (0, 0).
    dc.BitBlt(painted.left, painted.top, painted.Width(), painted.Height(), &mem, painted.left, painted.top, SRCCOPY);
    // The buffer is destroyed before the context at the end of the scope, and a bitmap still
    // selected could not be deleted.
    mem.SelectObject(old);
    return 0;
  });
  // Takes care of the first paint, so that the next one covers only the invalidated part.
  UpdateWindow(w);
  RECT part{40, 20, 100, 70};
  InvalidateRect(w, &part, FALSE);
  UpdateWindow(w);
  EXPECT_EQ(painted.left, 40);
  EXPECT_EQ(At(w, 50, 30), kRed);
  // Right and bottom edges are excluded: the cell ending at (60, 40) has its last pixel at (59,
  // 39).
  EXPECT_EQ(At(w, 59, 39), kRed);
  EXPECT_EQ(At(w, 60, 40), kWhite);  // the buffer starts in the background colour
}

TEST_F(MfcDcTest, SelectionReturnsTemporariesAndOwnersDeleteTheirHandles) {
  CDC mem;
  ASSERT_TRUE(mem.CreateCompatibleDC(nullptr));
  CBitmap bitmap;
  bitmap.CreateCompatibleBitmap(&mem, 20, 10);
  // A new memory context holds a 1x1 monochrome bitmap, on which the red line below could not be
  // read back.
  mem.SelectObject(&bitmap);
  // The raw handle is kept outside the scope so its type can still be queried once the pen object
  // is gone.
  HGDIOBJ created;
  {
    CPen pen(PS_SOLID, 1, kRed);
    created = pen.m_hObject;
    CPen* old = mem.SelectObject(&pen);
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->m_hObject, GetStockObject(BLACK_PEN));
    // Looking up the handle leads back to the very same CPen object, not a second wrapper around
    // it.
    EXPECT_EQ(mem.GetCurrentPen(), CPen::FromHandle(static_cast<HPEN>(created)));
    mem.MoveTo(0, 0);
    mem.LineTo(5, 0);
    // LineTo leaves out its end point, so x = 4 is the last pixel drawn.
    EXPECT_EQ(mem.GetPixel(4, 0), kRed);
    // Has to come before DeleteTempMap, which discards the temporary wrapper that old points to.
    mem.SelectObject(old);
    CDC::DeleteTempMap();  // temporaries let go of their handles without deleting them
    EXPECT_EQ(GetObjectType(created), OBJ_PEN);
  }
  EXPECT_EQ(GetObjectType(created), 0u);  // the owner deleted it

  CFont font;
  ASSERT_TRUE(font.CreatePointFont(90, L"SimSun"));
  LOGFONTW lf;
  font.GetLogFont(&lf);
  // The size is in tenths of a point: 90 is 9 points, and 9 * 96 / 72 = 12 pixels at 96 dpi. The
  // minus sign means character height.
  EXPECT_EQ(lf.lfHeight, -12);
  CFont* oldFont = mem.SelectObject(&font);
  EXPECT_EQ(mem.GetCurrentFont()->m_hObject, font.m_hObject);
  mem.SelectObject(oldFont);
  EXPECT_NE(mem.SelectStockObject(NULL_BRUSH), nullptr);
}

TEST_F(MfcDcTest, DrawingHelpers) {
  CDC mem;
  mem.CreateCompatibleDC(nullptr);
  CBitmap bitmap;
  bitmap.CreateCompatibleBitmap(&mem, 20, 20);
  mem.SelectObject(&bitmap);
  mem.FillSolidRect(0, 0, 20, 20, kWhite);
  EXPECT_EQ(mem.GetBkColor(), kWhite);  // FillSolidRect leaves its colour as the background
  // The frame covers x 2 to 11 and y 2 to 9. The top-right and bottom-left corners, (11, 2) and
  // (2, 9), belong to the second colour.
  mem.Draw3dRect(2, 2, 10, 8, RGB(0, 0, 255), kRed);
  EXPECT_EQ(mem.GetPixel(2, 2), RGB(0, 0, 255));
  EXPECT_EQ(mem.GetPixel(2, 8), RGB(0, 0, 255));
  EXPECT_EQ(mem.GetPixel(11, 2), kRed);
  EXPECT_EQ(mem.GetPixel(2, 9), kRed);
  EXPECT_EQ(mem.GetPixel(12, 5), kWhite);
  EXPECT_EQ(mem.GetPixel(5, 5), kWhite);
  CSize extent = mem.GetTextExtent(CString(L"abc"));
  EXPECT_GT(extent.cx, 0);

  CImageList list;
  ASSERT_TRUE(list.Create(4, 4, ILC_COLOR24 | ILC_MASK, 1, 1));
  CDC strip;
  strip.CreateCompatibleDC(&mem);
  CBitmap picture;
  picture.CreateCompatibleBitmap(&mem, 4, 4);
  CBitmap* old = strip.SelectObject(&picture);
  strip.FillSolidRect(0, 0, 4, 4, RGB(255, 0, 255));
  strip.SetPixel(1, 1, kRed);
  // The picture is selected out so that the image list can select it into a context of its own.
  strip.SelectObject(old);
  EXPECT_EQ(list.Add(&picture, RGB(255, 0, 255)), 0);
  // Magenta was given as the mask colour, so only the red pixel (1, 1) is drawn, at (15, 15); (14,
  // 14) keeps the white beneath.
  list.Draw(&mem, 0, CPoint(14, 14), ILD_NORMAL);
  EXPECT_EQ(mem.GetPixel(15, 15), kRed);
  EXPECT_EQ(mem.GetPixel(14, 14), kWhite);
}
