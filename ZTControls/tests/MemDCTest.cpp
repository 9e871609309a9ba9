// The memory device context by its pixels: the buffered rectangle lands
// where it was drawn, starts in the target's background colour and leaves
// the rest of the target alone; a printer, and a rectangle no buffer can be
// made for, are drawn on directly.
#include <gtest/gtest.h>

#include "ZTControls/drawing/MemDC.h"
#include "platform/gdi/tests/Canvas.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);

// A CDC over a canvas' context; the canvas keeps the context.
struct Target {
  zt_test::Canvas canvas{60, 40, kWhite};
  CDC dc;
  Target() {
    dc.Attach(canvas.dc());
    dc.SetBkColor(kBlue);
  }
  ~Target() { dc.Detach(); }
};

}  // namespace

TEST(MemDC, AnOffsetRectangleLandsInPlaceOverTheBackgroundColour) {
  Target t;
  {
    CRect area(20, 10, 40, 30);
    XXXMS_MEMDC mem(&t.dc, area);
    EXPECT_NE(mem.m_hDC, t.dc.m_hDC);
    // Drawn in the target's coordinates; nothing shows before the end.
    mem.FillSolidRect(25, 15, 5, 5, kRed);
    mem.FillSolidRect(0, 0, 10, 10, kRed);  // outside the buffer: lost
    EXPECT_EQ(t.canvas.At(25, 15), kWhite);
  }
  EXPECT_EQ(t.canvas.At(25, 15), kRed);
  EXPECT_EQ(t.canvas.At(29, 19), kRed);
  EXPECT_EQ(t.canvas.At(30, 20), kBlue);
  EXPECT_EQ(t.canvas.At(20, 10), kBlue);
  EXPECT_EQ(t.canvas.At(39, 29), kBlue);
  EXPECT_EQ(t.canvas.At(19, 10), kWhite);
  EXPECT_EQ(t.canvas.At(40, 29), kWhite);
  EXPECT_EQ(t.canvas.At(39, 30), kWhite);
  EXPECT_EQ(t.canvas.At(0, 0), kWhite);
}

TEST(MemDC, WithoutARectangleTheClipBoxIsBuffered) {
  Target t;
  t.dc.IntersectClipRect(5, 5, 15, 12);
  {
    XXXMS_MEMDC mem(&t.dc);
    mem.FillSolidRect(0, 0, 60, 40, kRed);
  }
  t.dc.SelectClipRgn(nullptr);
  EXPECT_EQ(CRect(t.canvas.Ink()), CRect(5, 5, 15, 12));
  EXPECT_EQ(t.canvas.At(14, 11), kRed);
}

TEST(MemDC, APrinterAndAnImpossibleBufferAreDrawnOnDirectly) {
  struct Case {
    const char* what;
    bool printing;
    CRect area;
  } cases[] = {
      {"printer", true, CRect(20, 10, 40, 30)},
      {"too large for a buffer", false, CRect(0, 0, 40000, 40000)},
  };
  for (const Case& c : cases) {
    Target t;
    t.dc.m_bPrinting = c.printing;
    {
      CRect area = c.area;
      XXXMS_MEMDC mem(&t.dc, area);
      EXPECT_EQ(mem.m_hDC, t.dc.m_hDC) << c.what;
      EXPECT_EQ(mem.m_hAttribDC, t.dc.m_hAttribDC) << c.what;
      EXPECT_EQ(mem.IsPrinting(), c.printing ? TRUE : FALSE) << c.what;
      mem.FillSolidRect(2, 2, 3, 3, kRed);
      EXPECT_EQ(t.canvas.At(2, 2), kRed) << c.what;  // at once, without a buffer
    }
    // Nothing was filled, and the target's context outlives the object.
    EXPECT_EQ(t.canvas.At(25, 15), kWhite) << c.what;
    EXPECT_EQ(GetPixel(t.canvas.dc(), 3, 3), kRed) << c.what;
  }
}
