// The indicator panes under the time-share chart: the range of the values
// the session shows and its labels, the values right-aligned on the day's
// segments, and the grid alone without a reply.
#include "ztwnd/chartdraw/MinLineIndicatorPanes.h"

#include "ztwnd/chartdraw/ChartColors.h"
#include "ztwnd/chartdraw/IndicatorTable.h"
#include "ztwnd/chartdraw/tests/KlineCharts.h"
#include "ztwnd/chartdraw/tests/MinLineCharts.h"

namespace {

using zt::gdi::Drawn;
using zt_chart_test::Line;
using zt_chart_test::Reply;
using zt_chart_test::SessionStart;
using T = DrawContext;

constexpr RECT kPane{100, 455, 580, 555};  // 480 px: two a slot of 240

class MinIndicatorPane : public zt_chart_test::MinLineCharts {
 protected:
  void SetUp() override {
    MinLineCharts::SetUp();
    View().m_nSessionMins = 240;
    main->SetKline(Line(240, SessionStart(), [](int j) { return 400.0 + j % 7; }));
    ASSERT_TRUE(Paint(T::kMinMain, RECT{100, 20, 580, 420}));
  }
  const IndicatorSpec& Spec(ztproto::IndiType type) { return *IndicatorOfType(type); }
};

TEST_F(MinIndicatorPane, MacdIsSymmetricAroundZeroWithSticksFromTheMiddle) {
  const IndicatorSpec& macd = Spec(ztproto::MACD);
  Store(macd.minKind, Reply(macd, 240, [](int, int i) { return i == 10 ? 0.1 : -0.3; }));
  ASSERT_TRUE(Paint(macd.minKind, kPane));
  EXPECT_DOUBLE_EQ(View(macd.minKind).m_dTopPrice, 0.3);
  EXPECT_DOUBLE_EQ(View(macd.minKind).m_dBottomPrice, -0.3);
  EXPECT_EQ(spy->Texts(), (std::vector<std::wstring>{L"0.30", L"0.00"}));
  const std::vector<zt::gdi::DrawnCall> down = LinesIn(GetColorK8());
  ASSERT_FALSE(down.empty());
  EXPECT_EQ(down.front().to.y, 505);  // 555 - 100 / 2
  EXPECT_EQ(down.front().from.y, 555);
  EXPECT_EQ(LinesIn(GetColorK7()).size(), 1u);
  // Three grid lines: top, middle, bottom.
  std::vector<int> rows;
  for (const zt::gdi::DrawnCall& c : LinesIn(GetColorLine())) {
    if (c.from.y == c.to.y) rows.push_back(c.from.y);
  }
  EXPECT_EQ(rows, (std::vector<int>{455, 505, 555}));
}

TEST_F(MinIndicatorPane, TheSessionsValuesEndAtTheNewestSegment) {
  const IndicatorSpec& kdj = Spec(ztproto::KDJ);
  // 300 values for 240 slots: the first 240 count, the 240th at the end.
  Store(kdj.minKind, Reply(kdj, 300, [](int s, int i) { return i >= 240 ? 900.0 : 20.0 + s * 10 + i % 3; }));
  ASSERT_TRUE(Paint(kdj.minKind, kPane));
  EXPECT_DOUBLE_EQ(View(kdj.minKind).m_dTopPrice, 42);
  const std::vector<zt::gdi::DrawnCall> k = LinesIn(GetColorK10());
  ASSERT_EQ(k.size(), 238u);  // 239 segments carry 239 points
  const std::vector<LineRecord>& segments = main->m_MainItem->m_vecLines;
  EXPECT_EQ(k.front().from.x, static_cast<int>(segments.back().to.X));
  EXPECT_EQ(k.back().to.x, static_cast<int>(segments[0].to.X));
  // A 23-px pane shows its top label alone.
  ASSERT_TRUE(Paint(kdj.minKind, RECT{100, 600, 580, 623}));
  EXPECT_EQ(spy->Count(Drawn::kString), 1);
  ASSERT_TRUE(Paint(kdj.minKind, RECT{100, 600, 580, 624}));
  EXPECT_EQ(spy->Count(Drawn::kString), 2);
}

TEST_F(MinIndicatorPane, WithoutAReplyTheGridAlone) {
  EXPECT_FALSE(Paint(T::kMinPsy, kPane));
  EXPECT_EQ(spy->Count(Drawn::kString), 0);
  // The rules plus the hour lines of a length made from the trading periods.
  EXPECT_EQ(LinesIn(GetColorLine()).size(), 5u);
  EXPECT_EQ(spy->Count(Drawn::kFill), 1);  // the header band
  View().m_nSessionMins = 0;
  EXPECT_FALSE(Paint(T::kMinPsy, kPane));
  EXPECT_TRUE(spy->Calls().empty());
}

}  // namespace
