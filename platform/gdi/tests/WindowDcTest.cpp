// Device contexts over windows on the headless backend: paint contexts
// clipped to the update area, children and siblings clipped out as the
// styles ask, immediate drawing outside a paint, window contexts over the
// non-client area, and PNG snapshots of windows.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/base/testing/TestSupport.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiPlus.h"
#include "platform/gdi/WindowDc.h"
#include "platform/base/testing/TestWindows.h"

using namespace zt_test;
using zt::headless::PixelAt;
using zt::headless::RunUntilIdle;

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);

// The colour of a client pixel as a COLORREF.
COLORREF At(HWND hwnd, int x, int y) {
  // The surface pixel holds red in bits 16 to 23 and blue in the low byte, while a COLORREF has
  // them the other way round: 0x00FF0000 becomes RGB(255, 0, 0), which is 0x000000FF.
  std::uint32_t p = PixelAt(hwnd, x, y);
  return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

// The fill spans the whole client rectangle, so the clip of dc alone decides which pixels change;
// the tests rely on this. The window must still exist, as r gets its values from GetClientRect.
void FillClient(HDC dc, HWND hwnd, COLORREF colour) {
  RECT r;
  GetClientRect(hwnd, &r);
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

// A procedure that paints its whole client area in one colour.
Handler Painter(COLORREF colour, int* paints = nullptr) {
  // The pointer is captured by value, so the counter behind it must outlive the window.
  return [colour, paints](HWND hwnd, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m != WM_PAINT) return std::nullopt;
    PAINTSTRUCT ps;
    // BeginPaint validates the update area. Without it the area would stay invalid and WM_PAINT
    // would keep coming.
    HDC dc = BeginPaint(hwnd, &ps);
    FillClient(dc, hwnd, colour);
    EndPaint(hwnd, &ps);
    if (paints != nullptr) ++*paints;
    return 0;
  };
}

class WindowDcTest : public WindowTest {};

}  // namespace

TEST_F(WindowDcTest, PaintDrawsInTheWindowAndClipChildrenKeepsChildren) {
  for (bool clipChildren : {true, false}) {
    HWND parent = MakePopup(RECT{10, 10, 110, 90}, Painter(kRed), clipChildren ? WS_CLIPCHILDREN : 0);
    HWND child = MakeChild(parent, RECT{20, 20, 60, 50}, 1, Painter(kBlue));
    // The child covers (20,20)-(60,50) of the parent, so (25,25) lies inside it and (5,5) outside.
    UpdateWindow(parent);
    RunUntilIdle();
    EXPECT_EQ(At(parent, 5, 5), kRed);
    EXPECT_EQ(At(parent, 25, 25), kBlue);
    EXPECT_EQ(At(child, 0, 0), kBlue);
    // The parent alone repaints: its children stay only when clipped out.
    RedrawWindow(parent, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_NOCHILDREN);
    EXPECT_EQ(At(parent, 25, 25), clipChildren ? kBlue : kRed) << clipChildren;
    // This destroys the child too, so the second pass starts with a fresh pair.
    DestroyWindow(parent);
  }
}

TEST_F(WindowDcTest, ClipSiblingsKeepsTheUpperSiblingOnTop) {
  HWND parent = MakePopup(RECT{0, 0, 100, 100}, Painter(kRed), WS_CLIPCHILDREN);
  // The siblings overlap in (30,30)-(50,50). The point (40,40) is in both, (15,15) only in a and
  // (65,65) only in b.
  HWND a = MakeChild(parent, RECT{10, 10, 50, 50}, 1, Painter(kBlue), WS_CLIPSIBLINGS);
  HWND b = MakeChild(parent, RECT{30, 30, 70, 70}, 2, Painter(kGreen), WS_CLIPSIBLINGS);
  UpdateWindow(parent);
  RunUntilIdle();
  // GW_HWNDNEXT gives the next window down in the Z order. The order is asked for here, so the
  // test holds whichever sibling is on top.
  bool aAbove = GetWindow(a, GW_HWNDNEXT) == b;
  COLORREF upper = aAbove ? kBlue : kGreen;
  // Whichever sibling repaints last, the overlap shows the upper one.
  for (HWND first : {a, b}) {
    // RDW_UPDATENOW paints before the call returns, so the second call in each pass is the last to
    // draw: b in the first pass, a in the second.
    RedrawWindow(first, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    RedrawWindow(first == a ? b : a, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(At(parent, 40, 40), upper);
  }
  EXPECT_EQ(At(parent, 15, 15), kBlue);
  EXPECT_EQ(At(parent, 65, 65), kGreen);
}

TEST_F(WindowDcTest, DefaultEraseFillsWithTheClassBrush) {
  // A class name can be registered only once, so the static keeps a repeated run in the same
  // process from failing. The brush belongs to the class from then on and is not deleted here.
  static const ATOM atom = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.hbrBackground = CreateSolidBrush(kGreen);
    wc.lpszClassName = L"ZtGreenBackground";
    return RegisterClass(&wc);
  }();
  ASSERT_NE(atom, 0);
  HWND w = CreateWindowEx(0, L"ZtGreenBackground", L"", WS_POPUP | WS_VISIBLE, 0, 0, 40, 30, nullptr, nullptr, nullptr,
                          nullptr);
  // TRUE asks for the background to be erased, which happens when DefWindowProc answers WM_PAINT
  // with BeginPaint.
  InvalidateRect(w, nullptr, TRUE);
  UpdateWindow(w);
  EXPECT_EQ(At(w, 0, 0), kGreen);
  EXPECT_EQ(At(w, 39, 29), kGreen);
  DestroyWindow(w);
}

TEST_F(WindowDcTest, PaintClipIsTheUpdateArea) {
  RECT clip{};
  int paints = 0;
  HWND w = MakePopup(RECT{0, 0, 80, 60}, [&](HWND hwnd, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m != WM_PAINT) return std::nullopt;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    GetClipBox(dc, &clip);
    // The first paint is red and later ones blue. Each asks to fill the whole client area, so red
    // left over after the second shows that the clip held.
    FillClient(dc, hwnd, paints++ == 0 ? kRed : kBlue);
    EndPaint(hwnd, &ps);
    return 0;
  });
  UpdateWindow(w);
  RECT part{10, 20, 30, 40};
  InvalidateRect(w, &part, FALSE);
  UpdateWindow(w);
  EXPECT_EQ(clip.left, 10);
  EXPECT_EQ(clip.bottom, 40);
  EXPECT_EQ(At(w, 15, 25), kBlue);
  EXPECT_EQ(At(w, 5, 5), kRed);  // outside the update area nothing changed
}

TEST_F(WindowDcTest, DrawingOutsideAPaintShowsAtOnceAndInvertsBack) {
  HWND w = MakePopup(RECT{50, 50, 150, 130}, Painter(kRed));
  UpdateWindow(w);
  HDC dc = GetDC(w);
  EXPECT_EQ(WindowFromDC(dc), w);
  // Inverting red gives (0, 255, 255). The line covers columns 40 and 41, so 42 stays red, and a
  // second inversion restores the first colour.
  PatBlt(dc, 40, 0, 2, 80, DSTINVERT);  // a resize line
  EXPECT_EQ(At(w, 40, 10), RGB(0, 255, 255));
  EXPECT_EQ(At(w, 42, 10), kRed);
  PatBlt(dc, 40, 0, 2, 80, DSTINVERT);
  EXPECT_EQ(At(w, 40, 10), kRed);
  {
    // The block ends the Graphics before the pixel is read and before its context is released.
    Gdiplus::Graphics g(dc);
    Gdiplus::SolidBrush blue(Gdiplus::Color(255, 0, 0, 255));
    g.FillRectangle(&blue, 5, 5, 10, 10);
  }
  EXPECT_EQ(At(w, 6, 6), kBlue);
  ReleaseDC(w, dc);
  EXPECT_EQ(WindowFromDC(dc), nullptr);
}

TEST_F(WindowDcTest, WindowDcStartsAtTheWindowRectangle) {
  HWND w = MakePopup(RECT{0, 0, 60, 50}, Painter(kRed), WS_CAPTION);
  UpdateWindow(w);
  // The window's top is at screen y 0, so the converted client origin gives the height of the
  // frame above the client area.
  POINT client{};
  ClientToScreen(w, &client);
  ASSERT_GT(client.y, 0);  // a caption pushes the client area down
  HDC dc = GetWindowDC(w);
  SetPixel(dc, 0, 0, kGreen);
  ReleaseDC(w, dc);
  zt::win::SurfaceView s = zt::headless::Surface(w);
  EXPECT_EQ(s.pixels[0] & 0xFFFFFF, 0x00FF00u);
  // A client context cannot reach the caption.
  HDC cdc = GetDC(w);
  // Row -1 is just above the client area and so outside the context's clip, for which SetPixel
  // returns CLR_INVALID.
  EXPECT_EQ(SetPixel(cdc, 0, -1, kBlue), CLR_INVALID);
  ReleaseDC(w, cdc);
}

TEST_F(WindowDcTest, SnapshotOfAWindowIsAPngOfItsRectangle) {
  HWND parent = MakePopup(RECT{0, 0, 120, 90}, Painter(kRed), WS_CLIPCHILDREN);
  HWND child = MakeChild(parent, RECT{30, 20, 80, 60}, 1, Painter(kBlue));
  UpdateWindow(parent);
  RunUntilIdle();
  std::string file = TempDir() + "child-snapshot.png";
  ASSERT_TRUE(zt::gdi::SaveWindowPng(child, file));
  // The path is widened byte by byte, which suits ASCII names only.
  Gdiplus::Bitmap png(std::wstring(file.begin(), file.end()).c_str());
  ASSERT_EQ(png.GetLastStatus(), Gdiplus::Ok);
  EXPECT_EQ(png.GetWidth(), 50u);
  EXPECT_EQ(png.GetHeight(), 40u);
  Gdiplus::Color c;
  png.GetPixel(0, 0, &c);
  // Blue at (0,0) shows that the picture starts at the child's corner; the parent's corner would
  // be red.
  EXPECT_EQ(c.ToCOLORREF(), kBlue);
  EXPECT_FALSE(zt::gdi::SaveWindowPng(reinterpret_cast<HWND>(0x5), file));
}

TEST_F(WindowDcTest, AKeptContextFollowsItsWindow) {
  HWND parent = MakePopup(RECT{0, 0, 100, 80}, Painter(kRed), WS_CLIPCHILDREN);
  HWND child = MakeChild(parent, RECT{10, 10, 50, 40}, 1, Painter(kBlue));
  UpdateWindow(parent);
  RunUntilIdle();
  HDC dc = GetDC(child);
  FillClient(dc, child, kGreen);
  EXPECT_EQ(At(parent, 10, 10), kGreen);

  // The top-level grows: its old pixels are freed, the context draws on the new ones.
  MoveWindow(parent, 0, 0, 400, 300, TRUE);
  // The repaints caused by the move must run first, or the child's own blue could cover the green
  // drawn next.
  RunUntilIdle();
  FillClient(dc, child, kGreen);
  // The child covers (10,10)-(50,40): (49,39) is its last pixel and (50,40) the first one beyond
  // its corner.
  EXPECT_EQ(At(parent, 49, 39), kGreen);
  EXPECT_EQ(At(parent, 50, 40), kRed);

  // The window moves: the context draws at its new place only.
  MoveWindow(child, 200, 150, 40, 30, TRUE);
  RunUntilIdle();
  FillClient(dc, child, kGreen);
  EXPECT_EQ(At(parent, 200, 150), kGreen);
  EXPECT_EQ(At(parent, 10, 10), kRed);

  // Hidden, then gone: nothing is drawn.
  ShowWindow(child, SW_HIDE);
  RunUntilIdle();
  FillClient(dc, child, kGreen);
  EXPECT_EQ(At(parent, 200, 150), kRed);
  DestroyWindow(child);
  // With the window gone there is no client rectangle to ask for, so FillClient cannot be used.
  // This one is as large as the parent.
  RECT all{0, 0, 400, 300};
  HBRUSH green = CreateSolidBrush(kGreen);
  FillRect(dc, &all, green);
  DeleteObject(green);
  EXPECT_EQ(At(parent, 200, 150), kRed);
  ReleaseDC(child, dc);
}

TEST_F(WindowDcTest, AContextTakenWhileHiddenDrawsOnceShown) {
  HWND parent = MakePopup(RECT{0, 0, 100, 80}, Painter(kRed), WS_CLIPCHILDREN);
  HWND child = MakeChild(parent, RECT{10, 10, 50, 40}, 1, Painter(kBlue));
  ShowWindow(child, SW_HIDE);
  // The child has no visible area at this point, so the green below appears only if the context
  // takes up the window's later state.
  HDC dc = GetDC(child);
  ShowWindow(child, SW_SHOW);
  RunUntilIdle();
  FillClient(dc, child, kGreen);
  EXPECT_EQ(At(parent, 10, 10), kGreen);
  ReleaseDC(child, dc);
}
