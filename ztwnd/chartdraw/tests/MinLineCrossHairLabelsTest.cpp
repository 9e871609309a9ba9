// The cross-hair's boxes on the edges of a time-share chart: the time box
// under the slot of the mouse or the cursor, the price box at the pointer
// over the main or the volume pane, the change against the base beside it.
#include "ztwnd/chartdraw/MinLineCrossHairLabels.h"

#include "ztwnd/chartdraw/ChartColors.h"
#include "ztwnd/chartdraw/tests/MinLineCharts.h"

namespace {

using zt::gdi::Drawn;
using zt_chart_test::Line;
using zt_chart_test::SessionStart;
using T = DrawContext;

constexpr RECT kMain{100, 20, 760, 420};
constexpr RECT kVolume{100, 455, 760, 555};
constexpr RECT kChart{100, 20, 760, 585};

class CrossHairLabels : public zt_chart_test::MinLineCharts {
 protected:
  void SetUp() override {
    MinLineCharts::SetUp();
    main->SetKline(Line(30, SessionStart(), [](int j) { return 400.0 + j % 5; }));
    ASSERT_TRUE(Paint(T::kMinMain, kMain));
    ASSERT_TRUE(Paint(T::kMinVolume, kVolume));
    label = contexts[T::kMinLabel];
  }
  void Point(T::DataType kind, const RECT& pane, float x, float y) {
    label->m_LabelType = kind;
    label->m_LabelRect = pane;
    label->m_LabelX = x;
    label->m_LabelY = y;
  }
  bool Draw(bool keyboard = false) {
    spy.emplace(dc.hdc());
    return DrawMinLineCrossHairLabels(&contexts, &kChart, dc.get(), keyboard);
  }
  std::vector<zt::gdi::DrawnCall> Boxes() {  // the outer box of each
    std::vector<zt::gdi::DrawnCall> boxes;
    for (const zt::gdi::DrawnCall& fill : spy->Of(Drawn::kPlusFill)) {
      if (fill.argb == ColorRefToArgb(GetColorOutlinecolor())) boxes.push_back(fill);
    }
    return boxes;
  }
  std::shared_ptr<DrawContext> label;
};

TEST_F(CrossHairLabels, OverTheMainPaneTimePriceAndChange) {
  // Slot 90 of 660 at the pane's middle, the base's height.
  Point(T::kMinMain, kMain, 190.5f, 220);
  ASSERT_TRUE(Draw());
  const std::vector<std::wstring> shown = spy->Texts();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0], L"21:30");
  EXPECT_EQ(shown[1], L"400.00");
  EXPECT_NE(shown[2].find(L"0.00%"), std::wstring::npos);
  const std::vector<zt::gdi::DrawnCall> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_FLOAT_EQ(boxes[0].box.X, 190.5f - 36);
  EXPECT_FLOAT_EQ(boxes[0].box.Y, 585);
  EXPECT_FLOAT_EQ(boxes[0].box.Width, 73);
  EXPECT_FLOAT_EQ(boxes[0].box.Height, 18);
  EXPECT_FLOAT_EQ(boxes[1].box.X, 27);
  EXPECT_FLOAT_EQ(boxes[1].box.Y, 211);
  EXPECT_FLOAT_EQ(boxes[2].box.X, 760);
  const std::vector<zt::gdi::DrawnCall> texts = spy->Of(Drawn::kString);
  EXPECT_EQ(texts[1].alignment, Gdiplus::StringAlignmentFar);
  EXPECT_FLOAT_EQ(texts[2].box.X, 770);
  EXPECT_EQ(texts[0].argb, ColorRefToArgb(GetColorTextT4()));
  // The inside one pixel in, in "fillcolor".
  const zt::gdi::DrawnCall inside = spy->Of(Drawn::kPlusFill)[1];
  EXPECT_EQ(inside.argb, ColorRefToArgb(GetColorFillcolor()));
  EXPECT_FLOAT_EQ(inside.box.X, boxes[0].box.X + 1);
  EXPECT_FLOAT_EQ(inside.box.Width, 71);

  // Above the base the change is positive; a base of 0 has no change box.
  Point(T::kMinMain, kMain, 190.5f, 20);
  ASSERT_TRUE(Draw());
  const std::string change = FormatPercentChange(static_cast<float>(View().m_dTopPrice), 400);
  EXPECT_EQ(spy->Texts()[2], std::wstring(change.begin(), change.end()));
  View().m_dBasePrice = 0;
  ASSERT_TRUE(Draw());
  EXPECT_EQ(Boxes().size(), 2u);
}

TEST_F(CrossHairLabels, OverTheVolumePaneAWholeNumberAndNoChange) {
  Point(T::kMinVolume, kVolume, 300, 455);
  ASSERT_TRUE(Draw());
  ASSERT_EQ(spy->Texts().size(), 2u);
  EXPECT_EQ(spy->Texts()[1], L"10");  // the top of 10 lots * 1.05, truncated
  EXPECT_EQ(Boxes().size(), 2u);
  // Over any other pane the time box alone.
  Point(T::kMinMacd, RECT{100, 455, 760, 555}, 300, 500);
  ASSERT_TRUE(Draw());
  EXPECT_EQ(Boxes().size(), 1u);
}

TEST_F(CrossHairLabels, TheCursorKeysPlaceTheTimeBoxByTheirSlot) {
  View().m_nCrossIndex = 0;
  Point(T::kMinMain, kMain, 500, 220);
  ASSERT_TRUE(Draw(true));
  EXPECT_EQ(spy->Texts().front(), L"20:00");
  EXPECT_FLOAT_EQ(Boxes().front().box.X, 101 - 36);  // one pitch right of the left edge
  View().m_nCrossIndex = -1;
  EXPECT_FALSE(Draw(true));
  EXPECT_TRUE(spy->Calls().empty());
  contexts.erase(T::kMinLabel);
  EXPECT_FALSE(Draw());
}

TEST_F(CrossHairLabels, ChangesInPercent) {
  EXPECT_EQ(FormatPercentChange(404, 400), "1.00%");
  EXPECT_EQ(FormatPercentChange(396, 400), "-1.00%");
  EXPECT_EQ(FormatPercentChange(400, 400), "0.00%");
  EXPECT_EQ(FormatPercentChange(400, 1e-12f), "N/A");  // bounded, whatever the base
  EXPECT_EQ(FormatHourMinute(SessionStart()), "20:00");
}

}  // namespace
