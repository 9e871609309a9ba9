// A four-layer chart canvas for a person to look at, with real fonts and the
// shipped style: panes framed and gridded in "line" over "bg8" with their
// header bands on layer 0, the pane titles on layer 1 (DrawTextAtLeft),
// the selection frame on layer 2, layer 3 taken and left empty. Saved as
// build/snapshots/chartdraw-canvas.png and compared with its reference.
#include <gtest/gtest.h>

#include "platform/base/testing/Picture.h"
#include "ztwnd/chartdraw/ChartColors.h"
#include "ztwnd/chartdraw/ChartGdiTools.h"
#include "ztwnd/chartdraw/ChartText.h"
#include "ztwnd/chartdraw/DrawMulti.h"
#include "ztwnd/chartdraw/LayeredCanvas.h"
#include "ztwnd/chartdraw/tests/ChartTest.h"

namespace {

using zt_chart_test::TestDc;

constexpr RECT kClient{0, 0, 1280, 720};

struct PaneSpec {
  DrawContext::DataType type;
  RECT rect;
  const wchar_t* title;
};

// A K-line window's panes: candles, date strip, VOL and MACD, with the
// price column right of them and a legend band above each.
const PaneSpec kPanes[] = {
    {DrawContext::kKlineMain, {90, 40, 1180, 400}, L"黄金延期 Au(T+D) [日K]"},
    {DrawContext::kDateStrip, {90, 400, 1180, 420}, nullptr},
    {DrawContext::kKlineVol, {90, 445, 1180, 560}, L"成交量 VOL"},
    {DrawContext::kKlineMacd, {90, 585, 1180, 705}, L"指数平滑异同平均线 MACD(12,26,9)"},
};

void FramePane(ChartGdiTools& tools, CDC* dc, const RECT& pane) {
  ChartGdiTools::BorrowedPen pen(tools, dc, GetColorLine());
  ChartGdiTools::ScopedSelect brush(dc, tools.m_nullBrush.GetSafeHandle());
  dc->Rectangle(pane.left, pane.top, pane.right + 1, pane.bottom + 1);
  const int rows = 4;
  for (int i = 1; i < rows; ++i) {
    int y = pane.top + (pane.bottom - pane.top) * i / rows;
    dc->MoveTo(pane.left, y);
    dc->LineTo(pane.right, y);
  }
}

using CanvasPicture = zt_chart_test::ChartTest;

TEST_F(CanvasPicture, FourLayersComposeIntoOneChart) {
  TestDc window(kClient.right, kClient.bottom);
  CLayeredCanvas canvas;
  canvas.Init(window.get(), 4);
  ChartGdiTools tools;
  CDrawMulti panes(6);
  for (const PaneSpec& spec : kPanes) {
    auto item = std::make_shared<MultiItem>(spec.type);
    item->rect = spec.rect;
    ASSERT_TRUE(panes.AddItem(item));
  }

  CDC* layer0 = canvas.GetLayerDC(0, kClient);
  layer0->FillSolidRect(&kClient, GetColorBg8());
  CDC* layer1 = canvas.GetLayerDC(1, kClient);
  for (const PaneSpec& spec : kPanes) {
    if (spec.title == nullptr) continue;
    // The band above the pane, from the window's left edge, for its title.
    RECT band{spec.rect.left, spec.rect.top - 15, spec.rect.right, spec.rect.top};
    tools.FillPaneBackground(band, layer0, false);
    FramePane(tools, layer0, spec.rect);
    DrawTextAtLeft(layer1, band, spec.title);
  }
  MultiItemPtr selected = panes.HitTestPane(POINT{600, 500});
  ASSERT_NE(selected, nullptr);
  EXPECT_TRUE(tools.DrawSelectFrame(selected->rect, canvas.GetLayerDC(2, kClient)));
  canvas.GetLayerDC(3, kClient);
  canvas.Compose(kClient);

  EXPECT_EQ(window.At(600, 200), GetColorBg8());  // the empty layer hides nothing
  EXPECT_EQ(window.At(80, 500), GetColorBorderClr());
  EXPECT_EQ(window.At(600, 40), GetColorLine());
  EXPECT_EQ(window.At(600, 30), GetColorBg2());
  EXPECT_GT(window.canvas().Count(RECT{15, 25, 200, 40}), 0);  // the main pane's title
  EXPECT_TRUE(zt_test::MatchesPicture(zt_test::PictureOf(window.hdc()), "chartdraw-canvas", {2, 0}));
}

}  // namespace
