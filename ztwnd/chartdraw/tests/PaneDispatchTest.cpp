// The pane dispatcher: kinds without a painter draw nothing, and the
// average line and the date strip never reach their painters without room.
#include "ztwnd/chartdraw/PaneDispatch.h"

#include "platform/gdi/DrawingSpy.h"
#include "ztwnd/chartdraw/ChartGdiTools.h"
#include "ztwnd/chartdraw/tests/ChartTest.h"

namespace {

using zt_chart_test::TestDc;

// The fixture fills a context map and supplies a painter that only counts its calls and reports
// success. One test goes through DrawByDataType with a spy on the device context; the other hands
// DispatchPane its own rows. There the return value and the counter together show whether a pane
// was turned away before its painter ran.
class Dispatch : public zt_chart_test::ChartTest {
 protected:
  Dispatch() {
    for (auto kind : {DrawContext::kKlineMain, DrawContext::kKlineCross, DrawContext::kMinCross}) {
      contexts[kind] = std::make_shared<DrawContext>(kind);
    }
  }

  // Static because Painter, a static member, has no fixture object to count in. The value outlives
  // a single test, so it is zeroed before each count.
  static int calls;
  static bool Painter(ChartGdiTools&, DrawContextMap*, RECT*, DrawContext::DataType, CDC*) {
    ++calls;
    return true;
  }

  DrawContextMap contexts;
  TestDc dc{200, 100};
};
int Dispatch::calls = 0;

TEST_F(Dispatch, CrossHairKindsAndUnknownKindsDrawNothing) {
  ChartGdiTools tools;
  zt::gdi::DrawingSpy spy(dc.hdc());
  RECT pane{10, 10, 150, 80};
  for (int kind : {2, 3, 4, 5, 36, 38, 39, 40, 43, 44, 1000, -1}) {
    SCOPED_TRACE(kind);
    EXPECT_FALSE(tools.DrawByDataType(&contexts, &pane, static_cast<DrawContext::DataType>(kind), dc.get()));
  }
  // Checked once after the loop, so a drawing call from any of the kinds fails it, even one made
  // before returning false.
  EXPECT_TRUE(spy.Calls().empty());
}

TEST_F(Dispatch, TheAverageLineAndTheDateStripNeedRoomBeforeTheirPainterRuns) {
  const PanePainterRow rows[] = {
      {DrawContext::kMinAverage, &Painter},
      {DrawContext::kDateStrip, &Painter},
      {DrawContext::kKlineVol, &Painter},
  };
  ChartGdiTools tools;
  // Width 10 - 10 = 0 here and height 80 - 80 = 0 in flat, so each rectangle lacks room in one
  // direction only.
  RECT empty{10, 10, 10, 80};
  RECT flat{10, 80, 150, 80};
  RECT pane{10, 10, 150, 80};
  for (auto kind : {DrawContext::kMinAverage, DrawContext::kDateStrip}) {
    SCOPED_TRACE(kind);
    calls = 0;
    EXPECT_FALSE(DispatchPane(rows, tools, &contexts, &empty, kind, dc.get()));
    EXPECT_FALSE(DispatchPane(rows, tools, &contexts, &flat, kind, dc.get()));
    EXPECT_FALSE(DispatchPane(rows, tools, &contexts, nullptr, kind, dc.get()));
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(DispatchPane(rows, tools, &contexts, &pane, kind, dc.get()));
    EXPECT_EQ(calls, 1);
  }
  // Other painters judge the rectangle themselves.
  calls = 0;
  EXPECT_TRUE(DispatchPane(rows, tools, &contexts, &empty, DrawContext::kKlineVol, dc.get()));
  EXPECT_EQ(calls, 1);
  // The rows hold no entry for this kind, so even a pane with room yields false.
  EXPECT_FALSE(DispatchPane(rows, tools, &contexts, &pane, DrawContext::kKlineMacd, dc.get()));
}

}  // namespace
