// The layered canvas, by pixels: layers start transparent, the key colour
// never shows, and the composition lands on the target; and the tool set's
// selection frame and header bands, by the drawing spy.
#include "ztwnd/chartdraw/LayeredCanvas.h"

#include "platform/gdi/DrawingSpy.h"
#include "ztwnd/chartdraw/ChartColors.h"
#include "ztwnd/chartdraw/ChartGdiTools.h"
#include "ztwnd/chartdraw/tests/ChartTest.h"

namespace {

using zt::gdi::Drawn;
using zt_chart_test::TestDc;

constexpr RECT kClient{0, 0, 60, 40};
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);
// What a compatible bitmap holds before anything is drawn on it.
constexpr COLORREF kUntouched = RGB(0, 0, 0);

TEST(LayeredCanvas, HigherLayersShowOnlyWhatWasPaintedOnThem) {
  TestDc target(60, 40);
  CLayeredCanvas canvas;
  canvas.Init(target.get(), 3);
  canvas.GetLayerDC(0, kClient)->FillSolidRect(&kClient, kRed);
  CDC* legends = canvas.GetLayerDC(1, kClient);
  RECT key{0, 0, 30, 40};
  legends->FillSolidRect(&key, kCanvasKeyColor);
  RECT mark{40, 10, 50, 20};
  legends->FillSolidRect(&mark, kBlue);
  canvas.GetLayerDC(2, kClient);  // taken, nothing painted
  canvas.Compose(kClient);

  EXPECT_EQ(target.At(5, 5), kRed);   // under the key colour of layer 1
  EXPECT_EQ(target.At(35, 5), kRed);  // under untouched parts
  EXPECT_EQ(target.At(45, 15), kBlue);
  EXPECT_EQ(target.At(59, 39), kRed);
}

TEST(LayeredCanvas, TheKeyColourOnLayerZeroLetsTheCompositionBitmapThrough) {
  TestDc target(60, 40);
  CLayeredCanvas canvas;
  canvas.Init(target.get(), 1);
  CDC* panes = canvas.GetLayerDC(0, kClient);
  panes->FillSolidRect(&kClient, kRed);
  RECT hole{10, 10, 20, 20};
  panes->FillSolidRect(&hole, kCanvasKeyColor);
  canvas.Compose(kClient);
  EXPECT_EQ(target.At(15, 15), kUntouched);
  EXPECT_EQ(target.At(25, 15), kRed);
}

TEST(LayeredCanvas, WithoutLayersComposeCopiesAnUntouchedBitmap) {
  TestDc target(60, 40, kWhite);
  CLayeredCanvas canvas;
  canvas.Init(target.get(), 0);
  EXPECT_EQ(canvas.GetLayerDC(0, kClient), nullptr);
  canvas.Compose(kClient);
  EXPECT_EQ(target.At(0, 0), kUntouched);
  EXPECT_EQ(target.At(59, 39), kUntouched);
}

TEST(LayeredCanvas, LayersOutsideTheCountAndHiddenOnesAreLeftOut) {
  TestDc target(60, 40);
  CLayeredCanvas canvas;
  canvas.Init(target.get(), 2);
  EXPECT_EQ(canvas.GetLayerDC(2, kClient), nullptr);
  EXPECT_EQ(canvas.GetLayerDC(-1, kClient), nullptr);
  canvas.GetLayerDC(0, kClient)->FillSolidRect(&kClient, kRed);
  canvas.GetLayerDC(1, kClient)->FillSolidRect(&kClient, kBlue);
  canvas.SetLayerVisible(1, false);
  canvas.Compose(kClient);
  EXPECT_EQ(target.At(30, 20), kRed);

  canvas.Release();
  EXPECT_EQ(canvas.GetLayerDC(0, kClient), nullptr);
}

// Each paint gets a fresh bitmap of the rectangle's size: what the last
// paint left is gone, and a larger window is covered whole.
TEST(LayeredCanvas, EveryPaintStartsOnAFreshLayer) {
  TestDc target(60, 40);
  CLayeredCanvas canvas;
  canvas.Init(target.get(), 2);
  RECT small{0, 0, 30, 20};
  canvas.GetLayerDC(0, small)->FillSolidRect(&small, kRed);
  canvas.GetLayerDC(1, small)->FillSolidRect(&small, kBlue);
  canvas.Compose(small);
  EXPECT_EQ(target.At(10, 10), kBlue);

  canvas.GetLayerDC(0, kClient)->FillSolidRect(&kClient, kRed);
  CDC* layer1 = canvas.GetLayerDC(1, kClient);
  EXPECT_EQ(layer1->GetPixel(10, 10), kCanvasKeyColor);
  EXPECT_EQ(layer1->GetPixel(59, 39), kCanvasKeyColor);
  canvas.Compose(kClient);
  EXPECT_EQ(target.At(10, 10), kRed);
  EXPECT_EQ(target.At(59, 39), kRed);
}

// A text on any layer is followed onto the target by the composition, as
// the copies of each layer carried it (an upper layer's key colour leaves a
// lower one's text in view), and is gone once the layer, kept between
// paints, is taken again for a paint without it.
TEST(LayeredCanvas, ATextOnALayerReachesTheTargetUntilTheLayerIsTakenAgain) {
  zt::gdi::TextSpy spy;
  TestDc target(60, 40);
  CLayeredCanvas canvas;
  canvas.Init(target.get(), 2);
  CDC* bottom = canvas.GetLayerDC(0, kClient);
  bottom->FillSolidRect(&kClient, kRed);
  bottom->SetTextColor(kWhite);
  bottom->SetBkMode(TRANSPARENT);
  ::TextOutW(bottom->GetSafeHdc(), 30, 20, L"卖", 1);
  CDC* legends = canvas.GetLayerDC(1, kClient);
  legends->SetTextColor(kBlue);
  legends->SetBkMode(TRANSPARENT);
  ::TextOutW(legends->GetSafeHdc(), 5, 5, L"买", 1);
  canvas.Compose(kClient);
  const std::vector<zt::gdi::TextMark> shown = spy.On(target.hdc());
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].text, L"卖");
  EXPECT_EQ(shown[0].color, kWhite);
  EXPECT_EQ(shown[1].text, L"买");
  EXPECT_EQ(shown[1].color, kBlue);

  canvas.GetLayerDC(0, kClient)->FillSolidRect(&kClient, kRed);
  canvas.GetLayerDC(1, kClient);
  canvas.Compose(kClient);
  EXPECT_TRUE(spy.On(target.hdc()).empty());
}

using GdiTools = zt_chart_test::ChartTest;

TEST_F(GdiTools, TheSelectionFrameTakesInThePriceColumn) {
  TestDc dc(600, 300);
  HGDIOBJ penBefore = GetCurrentObject(dc.hdc(), OBJ_PEN);
  HGDIOBJ brushBefore = GetCurrentObject(dc.hdc(), OBJ_BRUSH);
  ChartGdiTools tools;
  zt::gdi::DrawingSpy spy(dc.hdc());
  EXPECT_TRUE(tools.DrawSelectFrame(RECT{100, 50, 400, 200}, dc.get()));

  std::vector<zt::gdi::DrawnCall> frames = spy.Of(Drawn::kRectangle);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].rect.left, 90);
  EXPECT_EQ(frames[0].rect.top, 45);
  EXPECT_EQ(frames[0].rect.right, 473);
  EXPECT_EQ(frames[0].rect.bottom, 201);
  EXPECT_EQ(frames[0].penColor, GetColorBorderClr());
  EXPECT_EQ(frames[0].penStyle, PS_SOLID);
  EXPECT_FALSE(frames[0].filled);
  // The frame's inside is left alone, and the context gets its own objects back.
  EXPECT_EQ(dc.At(200, 100), RGB(255, 255, 255));
  EXPECT_EQ(dc.At(90, 100), GetColorBorderClr());
  EXPECT_EQ(GetCurrentObject(dc.hdc(), OBJ_PEN), penBefore);
  EXPECT_EQ(GetCurrentObject(dc.hdc(), OBJ_BRUSH), brushBefore);
  EXPECT_EQ(tools.m_pen.GetSafeHandle(), nullptr);
}

TEST_F(GdiTools, HeaderBandsStartTenOrEightyPixelsLeftOfThePane) {
  TestDc dc(600, 300);
  ChartGdiTools tools;
  zt::gdi::DrawingSpy spy(dc.hdc());
  tools.FillPaneBackground(RECT{100, 50, 400, 200}, dc.get(), true);
  tools.FillPaneBackground(RECT{100, 50, 400, 200}, dc.get(), false);
  std::vector<zt::gdi::DrawnCall> bands = spy.Of(Drawn::kFill);
  ASSERT_EQ(bands.size(), 2u);
  const LONG lefts[] = {90, 20};
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(bands[i].rect.left, lefts[i]);
    EXPECT_EQ(bands[i].rect.top, 45);
    EXPECT_EQ(bands[i].rect.right, 473);
    EXPECT_EQ(bands[i].rect.bottom, 200);
    EXPECT_EQ(bands[i].fillColor, GetColorBg2());
  }
}

}  // namespace
