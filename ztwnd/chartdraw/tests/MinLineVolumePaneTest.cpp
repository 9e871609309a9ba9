// The average line and the volume pane over the minutes the main pane
// placed: each minute's volume out of the running total, the average price
// and where it stands without trades, the two days' bars, a contract
// without volumes, and minutes without any volume.
#include "ztwnd/chartdraw/MinLineVolumePane.h"

#include "ztwnd/chartdraw/ChartColors.h"
#include "ztwnd/chartdraw/tests/MinLineCharts.h"

namespace {

using zt::gdi::Drawn;
using zt_chart_test::Minute;
using zt_chart_test::Minutes;
using zt_chart_test::SessionStart;
using T = DrawContext;

constexpr RECT kMain{100, 20, 760, 420};
constexpr RECT kVolume{100, 455, 760, 555};  // 100 px high
constexpr COLORREF kBars = 15107385;
constexpr COLORREF kAverage = 1207761;

class VolumePane : public zt_chart_test::MinLineCharts {
 protected:
  void Today(const std::vector<Minute>& minutes) {
    main->SetKline(Minutes(minutes, SessionStart()));
    ASSERT_TRUE(Paint(T::kMinMain, kMain));
  }
  float X(int record) { return main->m_MainItem->m_vecLines[static_cast<std::size_t>(record)].to.X; }
};

TEST_F(VolumePane, BarsStandOnEachMinutesOwnVolume) {
  // Running totals 10, 30, 25 (corrected down), 65, then the last minute.
  Today({{401, 10}, {402, 20}, {401, -5}, {403, 40}, {402, 10}});
  ASSERT_TRUE(Paint(T::kMinVolume, kVolume));
  const std::vector<zt::gdi::DrawnCall> bars = LinesIn(kBars);
  ASSERT_EQ(bars.size(), 3u);  // the last segment has none
  const double top = 40 * 1.05;
  EXPECT_EQ(bars[0].from.x, static_cast<int>(X(0)));
  EXPECT_EQ(bars[0].from.y, static_cast<int>(static_cast<float>(555 - 10 / top * 100)));
  EXPECT_EQ(bars[1].from.y, static_cast<int>(static_cast<float>(555 - 20 / top * 100)));
  EXPECT_EQ(bars[2].from.y, 555);  // height 0
  EXPECT_EQ(bars[2].to.y, 555);
  EXPECT_DOUBLE_EQ(View(T::kMinVolume).m_dTopPrice, top);
  EXPECT_DOUBLE_EQ(View(T::kMinVolume).m_dBottomPrice, 0);
  // Three labels left of the pane, a quarter of the range apart.
  EXPECT_EQ(spy->Texts(), (std::vector<std::wstring>{L"10", L"21", L"31"}));
  const zt::gdi::DrawnCall label = spy->Of(Drawn::kString).front();
  EXPECT_FLOAT_EQ(label.box.X, 27);
  EXPECT_EQ(label.alignment, Gdiplus::StringAlignmentFar);
  EXPECT_EQ(LinesIn(GetColorLine()).size(), 5u + 4u);  // five rows and 660's solid lines
}

TEST_F(VolumePane, TheAverageWithoutTradesStandsOnTheBottom) {
  // No lots yet, then lots without an amount, then lots whose average is
  // the base of 400 (1000 g a lot), the middle of the pane.
  Today({{401, 0, 0}, {401, 10, 0}, {400, 10, 8e6}, {400, 10}, {400, 10}});
  ASSERT_TRUE(Paint(T::kMinAverage, kMain));
  const std::vector<zt::gdi::DrawnCall> line = LinesIn(kAverage);
  ASSERT_EQ(line.size(), 3u);
  EXPECT_EQ(line[0].from.y, 420);
  EXPECT_EQ(line[0].to.y, 420);
  EXPECT_EQ(line[1].to.y, 220);
  EXPECT_EQ(line[2].to.y, 220);
  EXPECT_EQ(line[0].from.x, static_cast<int>(X(0)));
  EXPECT_EQ(line[2].to.x, static_cast<int>(X(3)));
  // Without segments of either day, or without the main context: nothing.
  main->m_MainItem->m_vecLines.clear();
  EXPECT_FALSE(Paint(T::kMinAverage, kMain));
  contexts.erase(T::kMinMain);
  EXPECT_FALSE(Paint(T::kMinAverage, kMain));
  EXPECT_FALSE(Paint(T::kMinVolume, kVolume));
}

TEST_F(VolumePane, TodaysFirstBarIsTodaysFirstMinute) {
  View().m_nSessionMins = 1320;
  View().m_nDayMode = 1;
  main->SetMin(Minutes({{399, 50}, {399, 50}, {399, 50}}, SessionStart() - 3 * 86400));
  Today({{401, 7}, {402, 14}, {401, 7}});
  ASSERT_TRUE(Paint(T::kMinVolume, RECT{100, 455, 1420, 555}));
  const std::vector<zt::gdi::DrawnCall> bars = LinesIn(kBars);
  ASSERT_EQ(bars.size(), 2u + 1u);  // the previous day's two segments, today's first
  const double top = 50 * 1.05;
  EXPECT_EQ(bars[0].from.y, static_cast<int>(static_cast<float>(555 - 50 / top * 100)));
  EXPECT_EQ(bars[2].from.x, static_cast<int>(X(0)));
  EXPECT_EQ(bars[2].from.y, static_cast<int>(static_cast<float>(555 - 7 / top * 100)));
  // The average line of both days.
  ASSERT_TRUE(Paint(T::kMinAverage, RECT{100, 20, 1420, 420}));
  EXPECT_EQ(LinesIn(kAverage).size(), 1u + 1u);
}

TEST_F(VolumePane, WithoutVolumesTheGridAloneOrLabelsOfZero) {
  Today({{401, 10}, {402, 20}, {401, 10}});
  View(T::kMinVolume).m_dTopPrice = 123;
  ZtGlobal::GetInstance()->Set(GlobalKeyQuoteCurObjID(), std::string("XAUUSD.FOREX"), false);
  ASSERT_FALSE(IsCurObjOutsideCondition0());
  EXPECT_FALSE(Paint(T::kMinVolume, kVolume));
  EXPECT_TRUE(LinesIn(kBars).empty());
  EXPECT_EQ(spy->Count(Drawn::kString), 0);
  EXPECT_GT(LinesIn(GetColorLine()).size(), 0u);
  EXPECT_DOUBLE_EQ(View(T::kMinVolume).m_dTopPrice, 123);

  // An ordinary contract whose minutes saw no lots.
  ZtGlobal::GetInstance()->Set(GlobalKeyQuoteCurObjID(), std::string("Au(T+D).SGE"), false);
  Today({{401, 0, 0}, {401, 0, 0}, {401, 0, 0}});
  EXPECT_TRUE(Paint(T::kMinVolume, kVolume));
  EXPECT_TRUE(LinesIn(kBars).empty());
  EXPECT_EQ(spy->Texts(), (std::vector<std::wstring>{L"0", L"0", L"0"}));
  EXPECT_DOUBLE_EQ(View(T::kMinVolume).m_dTopPrice, 0);
}

}  // namespace
