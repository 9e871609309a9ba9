// GDI+ on device contexts: call-order composition with GDI, origins and
// clips, GDI+ geometry, anti-aliasing on request, dashes, arcs and pies,
// paths, gradients with alpha, and single-line text placement.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiPlus.h"
#include "platform/gdi/TextMeasurer.h"
#include "platform/gdi/tests/Canvas.h"

using namespace Gdiplus;
using zt_test::Canvas;

namespace {

// What an undrawn pixel reads as on a Canvas built without a background argument; the smoothing
// and pie tests compare against it.
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Each channel may differ by up to the tolerance on its own, so rounding in a blend does not fail
// a test. An expected 127 accepts 125 to 129.
bool Near(COLORREF c, int r, int g, int b, int tolerance = 2) {
  return std::abs(GetRValue(c) - r) <= tolerance && std::abs(GetGValue(c) - g) <= tolerance &&
         std::abs(GetBValue(c) - b) <= tolerance;
}

// A negative lfHeight asks for a character height of 12 rather than a cell height. The fields not
// set here stay zero.
LOGFONTW Font12() {
  LOGFONTW lf{};
  lf.lfHeight = -12;
  lf.lfWeight = FW_NORMAL;
  wcscpy(lf.lfFaceName, L"Microsoft Yahei");
  return lf;
}

}  // namespace

// The layers by x are red 0..19, blue 10..29, green 15..24, then half black 20..29. Each sampled
// column has a different top layer, so a GDI or GDI+ call taking effect out of turn changes at
// least one of them.
TEST(GdiPlusCompose, GdiAndGdiPlusInterleaveInCallOrder) {
  Canvas c(30, 10);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
  RECT a{0, 0, 20, 10};
  FillRect(c.dc(), &a, red);
  {
    Graphics g(c.dc());
    SolidBrush blue(Color(255, 0, 0, 255));
    g.FillRectangle(&blue, 10, 0, 20, 10);  // while the Graphics lives, GDI keeps drawing
    RECT b{15, 0, 25, 10};
    FillRect(c.dc(), &b, green);
    SolidBrush halfBlack(Color(128, 0, 0, 0));
    g.FillRectangle(&halfBlack, 20, 0, 10, 10);
  }
  EXPECT_EQ(c.At(5, 5), RGB(255, 0, 0));
  EXPECT_EQ(c.At(12, 5), RGB(0, 0, 255));
  EXPECT_EQ(c.At(17, 5), RGB(0, 255, 0));
  // Alpha 128 leaves 127/255 of what lies beneath, so the full green of 255 drops to about 127.
  EXPECT_TRUE(Near(c.At(22, 5), 0, 127, 0));  // half black over green
  EXPECT_TRUE(Near(c.At(27, 5), 0, 0, 127));  // half black over blue
  DeleteObject(red);
  DeleteObject(green);
}

TEST(GdiPlusCompose, GraphicsTakesTheContextsOriginAndClip) {
  Canvas target(60, 60);
  HDC mem = CreateCompatibleDC(target.dc());
  HBITMAP buffer = CreateCompatibleBitmap(target.dc(), 20, 20);
  HGDIOBJ old = SelectObject(mem, buffer);
  // Logical (30,40) now maps to pixel (0,0) of the 20x20 buffer, so the code below can draw in the
  // target's coordinates.
  SetWindowOrgEx(mem, 30, 40, nullptr);
  // A new bitmap's content is not to be relied on, so it is whitened first. This has to come
  // before the clip is set, or the right half would be left out and then copied to the target.
  PatBlt(mem, 30, 40, 20, 20, WHITENESS);
  // The clip is given in logical units as well: x 30..39, the left half of the buffer.
  IntersectClipRect(mem, 30, 40, 40, 60);
  {
    Graphics g(mem);
    SolidBrush red(Color(255, 255, 0, 0));
    g.FillRectangle(&red, 35, 45, 10, 5);  // half of it falls outside the clip
  }
  BitBlt(target.dc(), 30, 40, 20, 20, mem, 30, 40, SRCCOPY);
  // The red rectangle spans x 35..44 and the clip cuts it to 35..39. The row string starts at x
  // 33, hence two dots before the five marks.
  EXPECT_EQ(target.Row(47, 33, 47), "..#####.......");
  // The bitmap has to be out of the context before it can be deleted.
  SelectObject(mem, old);
  DeleteObject(buffer);
  DeleteDC(mem);
}

TEST(GdiPlusGeometry, FillsAreExactOutlinesOnePixelWider) {
  Canvas c(12, 12);
  Graphics g(c.dc());
  SolidBrush red(Color(255, 255, 0, 0));
  // Covers x 2..5 and y 2..4; the edges at x 6 and y 5 are left out.
  g.FillRectangle(&red, 2, 2, 4, 3);
  EXPECT_EQ(c.Row(2, 0, 8), "..####..");
  EXPECT_EQ(c.Column(2, 0, 7), "..###..");
  EXPECT_EQ(c.At(2, 2), RGB(255, 0, 0));  // no smoothing by default: pure colour at the edge
  Canvas o(12, 12);
  Graphics go(o.dc());
  Pen pen(Color(255, 0, 0, 255), 1.0f);
  go.DrawRectangle(&pen, 2, 2, 4, 3);  // covers x 2..6 and y 2..5
  EXPECT_EQ(o.Row(2, 0, 8), "..#####.");
  EXPECT_EQ(o.Row(3, 0, 8), "..#...#.");
  EXPECT_EQ(o.Row(5, 0, 8), "..#####.");
  EXPECT_EQ(o.Row(6, 0, 8), "........");
  // Five pixels, x 1..5, where GDI's LineTo would stop at 4.
  go.DrawLine(&pen, 1, 9, 5, 9);  // both end points
  EXPECT_EQ(o.Row(9, 0, 8), ".#####..");
}

// The lambda draws one slanted line and counts the pixels that are neither background nor pen
// colour. Without smoothing there must be none. With it the line cuts through pixels over 17
// columns, so more than 10 is a loose lower bound that does not depend on exact coverage.
TEST(GdiPlusGeometry, AntiAliasingOnlyOnRequest) {
  auto shades = [](bool smooth) {
    Canvas c(20, 20);
    Graphics g(c.dc());
    if (smooth) g.SetSmoothingMode(SmoothingModeAntiAlias);
    Pen pen(Color(255, 0, 0, 0), 1.0f);
    g.DrawLine(&pen, 1.0f, 1.0f, 18.0f, 11.0f);
    int grey = 0;
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 20; ++x) {
        COLORREF p = c.At(x, y);
        grey += p != kWhite && p != RGB(0, 0, 0);
      }
    }
    return grey;
  };
  EXPECT_EQ(shades(false), 0);
  EXPECT_GT(shades(true), 10);
}

// Dash lengths count in pen widths, here one pixel. A dash is 3 on and 1 off, a dot 1 on and 1
// off, and dash-dot repeats every 6 pixels as 3 on, 1 off, 1 on, 1 off.
TEST(GdiPlusGeometry, DashStylesLeaveGaps) {
  struct Case {
    DashStyle style;
    const char* row;
  };
  const Case cases[] = {
      {DashStyleSolid, "################"},
      {DashStyleDash, "###.###.###.###."},
      {DashStyleDot, "#.#.#.#.#.#.#.#."},
      {DashStyleDashDot, "###.#.###.#.###."},
  };
  for (const Case& k : cases) {
    Canvas c(20, 4);
    Graphics g(c.dc());
    Pen pen(Color(255, 0, 0, 0), 1.0f);
    pen.SetDashStyle(k.style);
    g.DrawLine(&pen, 0.0f, 1.0f, 15.5f, 1.0f);
    EXPECT_EQ(c.Row(1, 0, 16), k.row) << k.style;
  }
}

TEST(GdiPlusGeometry, ArcsPiesAndClosedPaths) {
  Canvas c(40, 40);
  Graphics g(c.dc());
  SolidBrush red(Color(255, 255, 0, 0));
  // The circle has its centre at (10,10) and radius 10. The four pixels checked below lie one in
  // each quarter, and only (14,14) is inside the pie.
  g.FillPie(&red, 0, 0, 20, 20, 0.0f, 90.0f);  // clockwise from the x axis: the lower right quarter
  EXPECT_EQ(c.At(14, 14), RGB(255, 0, 0));
  EXPECT_EQ(c.At(5, 5), kWhite);
  EXPECT_EQ(c.At(14, 5), kWhite);
  EXPECT_EQ(c.At(5, 14), kWhite);
  Pen pen(Color(255, 0, 0, 255), 1.0f);
  // The box spans x 20..40, so the centre is (30,10). The sweep starts at the leftmost point
  // (20,10) and runs clockwise to the top (30,0), which are the two pixels checked.
  g.DrawArc(&pen, 20, 0, 20, 20, 180.0f, 90.0f);  // upper left quarter of the circle
  EXPECT_EQ(c.At(20, 10), RGB(0, 0, 255));
  EXPECT_EQ(c.At(30, 0), RGB(0, 0, 255));
  EXPECT_EQ(c.At(40 - 1, 10), kWhite);

  // A closed outline of lines, filled: a triangle.
  GraphicsPath path;
  path.AddLine(0, 39, 19, 39);
  path.AddLine(19, 39, 0, 20);
  // Adds the missing edge from (0,20) back to (0,39). The slanted side is y = 20 + x, so (2,37)
  // lies below it and inside, while (17,23) lies above it and outside.
  path.CloseFigure();
  g.FillPath(&red, &path);
  EXPECT_EQ(c.At(2, 37), RGB(255, 0, 0));
  EXPECT_EQ(c.At(17, 23), kWhite);
  // Alternate filling leaves the overlap of two figures empty.
  GraphicsPath two;
  // The squares span 22..32 and 27..37 on both axes. (29,29) is in both, an even count, so it
  // stays empty; the bounds run to 27 + 10 = 37.
  two.AddRectangle(RectF(22, 22, 10, 10));
  two.AddRectangle(RectF(27, 27, 10, 10));
  g.FillPath(&red, &two);
  EXPECT_EQ(c.At(24, 24), RGB(255, 0, 0));
  EXPECT_EQ(c.At(29, 29), kWhite);
  EXPECT_EQ(c.At(34, 34), RGB(255, 0, 0));
  RectF bounds;
  two.GetBounds(&bounds);
  EXPECT_FLOAT_EQ(bounds.GetRight(), 37.0f);
}

TEST(GdiPlusBrushes, GradientAlphaBlendsOverTheBackground) {
  // The fill under a time-share line: opaque light blue fading to transparent white.
  for (COLORREF background : {RGB(0, 0, 0), RGB(255, 255, 255)}) {
    Canvas c(4, 101, background);
    Graphics g(c.dc());
    LinearGradientBrush brush(PointF(0, 0), PointF(0, 100), Color(255, 196, 218, 247), Color(0, 255, 255, 255));
    // Fills y 0..99 of a canvas 101 rows high, which leaves row 100 to show the untouched
    // background.
    g.FillRectangle(&brush, 0, 0, 4, 100);
    // Both backgrounds are grey, so the red channel stands for all three.
    int bg = GetRValue(background);
    // Colour and alpha both run halfway at the middle, then blend over the background.
    auto expect = [bg](double c, double a) { return static_cast<int>(c * a + bg * (1 - a) + 0.5); };
    EXPECT_TRUE(Near(c.At(1, 0), 196, 218, 247));
    COLORREF mid = c.At(1, 50);
    // Red at the middle is (196 + 255) / 2 = 225.5 with alpha 0.5, which gives 113 over black and
    // 240 over white. Colour and alpha are interpolated separately and multiplied only when
    // blending.
    EXPECT_TRUE(Near(mid, expect(225.5, 0.5), expect(236.5, 0.5), expect(251, 0.5))) << std::hex << mid;
    COLORREF quarter = c.At(1, 75);
    // At y 75 alpha is down to 0.25 and red is 196 + 0.75 * 59 = 240.25, giving 60 over black and
    // 251 over white.
    EXPECT_TRUE(Near(quarter, expect(240.25, 0.25), expect(245.75, 0.25), expect(253, 0.25))) << std::hex << quarter;
    EXPECT_EQ(c.At(1, 100), background);  // outside the fill
  }
}

// Each case draws the text twice, once aligned in a layout box and once at a computed point with
// default alignment, and the two canvases must match pixel for pixel. With the fake metrics "abc"
// is 18 wide and 12 high, so centring in the 60x40 box at (10,5) gives x 10 + 21 = 31 and y 5 + 14
// = 19. A box of zero size aligns around its own corner: far from (50,20) starts at (32,8).
TEST(GdiPlusText, DrawStringAlignsOneLineWithoutWrapping) {
  zt::gdi::ScopedFakeTextMetrics fake;
  const LOGFONTW lf = Font12();
  struct Case {
    RectF layout;
    StringAlignment align, line;
    PointF drawn;  // where the same text at near/near lands identically
  };
  const Case cases[] = {
      {RectF(10, 5, 60, 40), StringAlignmentNear, StringAlignmentNear, PointF(10, 5)},
      {RectF(10, 5, 60, 40), StringAlignmentCenter, StringAlignmentCenter, PointF(31, 19)},
      {RectF(10, 5, 60, 40), StringAlignmentFar, StringAlignmentFar, PointF(52, 33)},
      {RectF(50, 5, 0, 0), StringAlignmentCenter, StringAlignmentNear, PointF(41, 5)},  // on the point
      {RectF(50, 20, 0, 0), StringAlignmentFar, StringAlignmentFar, PointF(32, 8)},
  };
  for (const Case& k : cases) {
    Canvas a(80, 50), b(80, 50);
    Graphics ga(a.dc()), gb(b.dc());
    Font font(a.dc(), &lf);
    SolidBrush black(Color(255, 0, 0, 0));
    StringFormat format;
    format.SetAlignment(k.align);
    format.SetLineAlignment(k.line);
    ga.DrawString(L"abc", -1, &font, k.layout, &format, &black);
    gb.DrawString(L"abc", 3, &font, k.drawn, &black);
    // Two blank canvases would also be equal, so the reference must hold some ink.
    EXPECT_GT(b.Count(RECT{0, 0, 80, 50}), 0);
    EXPECT_EQ(a.Pixels(), b.Pixels()) << k.layout.X << " " << k.align;
  }
  // A box narrower than the text still shows all of it, on one line.
  Canvas narrow(100, 30);
  Graphics g(narrow.dc());
  Font font(narrow.dc(), &lf);
  SolidBrush black(Color(255, 0, 0, 0));
  g.DrawString(L"WWWWWWWW", -1, &font, RectF(2, 2, 10, 12), nullptr, &black);
  RECT ink = narrow.Ink();
  // The layout ends at x 12, so ink beyond 40 shows that the text was not cut off there. A second
  // line would push the ink lower than the bottom limit of 16 allows.
  EXPECT_GT(ink.right, 40);
  EXPECT_LT(ink.bottom, 2 + 14);
}

TEST(GdiPlusText, SingleBitHintsDrawOnlyTheBrushColour) {
  // Over a colour key, grey edges would be neither key nor text.
  const COLORREF key = RGB(253, 253, 253);
  const COLORREF text = RGB(200, 188, 180);
  const LOGFONTW lf = Font12();
  struct Case {
    TextRenderingHint hint;
    bool twoColours;
  };
  const Case cases[] = {{TextRenderingHintSystemDefault, false},
                        {TextRenderingHintAntiAlias, false},
                        {TextRenderingHintSingleBitPerPixel, true},
                        {TextRenderingHintSingleBitPerPixelGridFit, true}};
  // Filled by the cases with smooth edges and read by the single-bit ones, so the smooth cases
  // must stay first in the table.
  RECT smoothInk{};
  for (const Case& k : cases) {
    Canvas c(120, 20, key);
    Graphics g(c.dc());
    ASSERT_EQ(g.SetTextRenderingHint(k.hint), Ok);
    Font font(c.dc(), &lf);
    // COLORREF and Color order their channels differently, so the colour is passed channel by
    // channel.
    SolidBrush brush(Color(255, GetRValue(text), GetGValue(text), GetBValue(text)));
    g.DrawString(L"黄金延期[日K]", -1, &font, PointF(4, 4), &brush);
    int other = 0;
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 120; ++x) other += c.At(x, y) != key && c.At(x, y) != text;
    }
    // Checks both directions: single-bit hints must give no third colour, and the other hints must
    // give some.
    EXPECT_EQ(other == 0, k.twoColours) << k.hint << ": " << other << " pixels of other colours";
    const RECT ink = c.Ink();
    if (!k.twoColours) smoothInk = ink;
    // Every glyph keeps its strokes: the text covers the same ground.
    EXPECT_LE(std::abs(ink.left - smoothInk.left), 1) << k.hint;
    EXPECT_LE(std::abs(ink.right - smoothInk.right), 1) << k.hint;
    // Drawing nothing would also leave no third colour; this count rules that out.
    EXPECT_GT(c.Count(RECT{0, 0, 120, 20}), 150) << k.hint;
  }
}

TEST(GdiPlusText, MeasuringUsesTheMeasurer) {
  zt::gdi::ScopedFakeTextMetrics fake;
  const LOGFONTW lf = Font12();
  Canvas c(10, 10);
  Graphics g(c.dc());
  Font font(c.dc(), &lf);
  RectF box;
  // A layout of zero size sets no limit. The fake counts 6 for each Latin letter and 12 for each
  // Chinese one.
  ASSERT_EQ(g.MeasureString(L"ab价格", -1, &font, RectF(0, 0, 0, 0), &box), Ok);
  EXPECT_FLOAT_EQ(box.Width, 6 + 6 + 12 + 12);
  EXPECT_FLOAT_EQ(box.Height, 12);
  EXPECT_FLOAT_EQ(font.GetHeight(&g), 12);
  g.MeasureString(L"abc", 3, &font, PointF(5, 7), &box);
  EXPECT_FLOAT_EQ(box.X, 5);
  EXPECT_FLOAT_EQ(box.Width, 18);
  // Text added to a path is measured the same way.
  FontFamily family;
  font.GetFamily(&family);
  GraphicsPath path;
  path.AddString(L"abcd", -1, &family, font.GetStyle(), font.GetSize(), RectF(0, 0, 0, 0), nullptr);
  RectF bounds;
  path.GetBounds(&bounds);
  EXPECT_FLOAT_EQ(bounds.Width, 24);
  EXPECT_FLOAT_EQ(bounds.Height, 12);
  // The path fills with the glyph outlines.
  SolidBrush black(Color(255, 0, 0, 0));
  g.FillPath(&black, &path);
  // The path is 24x12 and the canvas only 10x10, so just the start of the text can land on it.
  EXPECT_GT(c.Count(RECT{0, 0, 10, 10}), 0);
}

TEST(GdiPlusStatus, BadArgumentsReportWithoutDrawing) {
  // A constructor cannot return a status, so the failure is kept in the object and later drawing
  // calls report an error too.
  Graphics bad(reinterpret_cast<HDC>(0x1234));
  EXPECT_NE(bad.GetLastStatus(), Ok);
  SolidBrush red(Color(255, 255, 0, 0));
  EXPECT_NE(bad.FillRectangle(&red, 0, 0, 5, 5), Ok);
  Canvas c(5, 5);
  Graphics g(c.dc());
  EXPECT_EQ(g.FillRectangle(nullptr, 0, 0, 5, 5), InvalidParameter);
  EXPECT_EQ(g.DrawImage(static_cast<Image*>(nullptr), 0, 0), InvalidParameter);
  Font missing(L"", 12.0f);
  EXPECT_NE(missing.GetLastStatus(), Ok);
  EXPECT_EQ(g.DrawString(L"x", 1, &missing, PointF(0, 0), &red), InvalidParameter);
  // The rejected calls on this canvas must not have touched a pixel.
  EXPECT_EQ(c.Count(RECT{0, 0, 5, 5}), 0);
  // Start and end coincide, so there is no axis to run the colours along.
  LinearGradientBrush degenerate(PointF(1, 1), PointF(1, 1), Color(), Color());
  EXPECT_NE(degenerate.GetLastStatus(), Ok);
}
