// Every session the shipped markets trade, drawn by the time-share window
// from the simulator: each exchange's contracts (SGE, SHFE with the session
// length of cfg's trading-time file, the international GOLD and FOREX), one
// and two days, at the market's own hours and at any hour. Each chart gets
// its price line inside the pane, time labels from the session's start and
// a vertical grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "ztwnd/chart/tests/QuoteMinTesting.h"
#include "ztwnd/chartdraw/ChartText.h"
#include "ztwnd/chartdraw/IntradayTimeAxis.h"
#include "ztwnd/chartdraw/SessionLayouts.h"

namespace {

struct Session {
  const char* contract;
  bool alwaysOpen;
  int dayMode;
};

class MinLineSessionTest : public zt_chart_test::MinLineWndTest, public testing::WithParamInterface<Session> {
 protected:
  void SetUp() override {
    alwaysOpen_ = GetParam().alwaysOpen;
    MinLineWndTest::SetUp();
  }
};

TEST_P(MinLineSessionTest, HasItsLineLabelsAndGrid) {
  const Session& s = GetParam();
  Create();
  ASSERT_TRUE(Load(s.contract, s.dayMode));
  const std::shared_ptr<DrawContext> main = wnd->Main();
  const int mins = main->m_View.m_nSessionMins;
  const std::int64_t start = main->m_View.m_nStartTime;
  ASSERT_GT(mins, 0);

  // The session holds every minute the market has traded today (14:00).
  const ztproto::QuoteMin* today = Today();
  ASSERT_NE(today, nullptr);
  ASSERT_NE(main->m_MainItem, nullptr);
  EXPECT_EQ(main->m_MainItem->m_vecLines.size() + 1, static_cast<std::size_t>(today->time_size())) << mins;

  const std::vector<RECT> panes = wnd->Panes().GetRectsOfType(DrawContext::kMinMain);
  ASSERT_EQ(panes.size(), 1u);
  const RECT pane = panes.front();
  for (const CDrawItem* day : {main->m_MainItem.get(), main->m_SubItem.get()}) {
    if (day == nullptr) continue;
    for (const auto& line : day->m_vecLines) {
      EXPECT_GE(line.from.X, pane.left);
      EXPECT_LE(line.to.X, pane.right) << "the line runs over the right-hand scale";
    }
  }

  const std::vector<TimeAxisLabel> labels = IntradayAxisLabels(*main, static_cast<float>(pane.right - pane.left));
  ASSERT_GE(labels.size(), 3u) << mins;
  EXPECT_EQ(labels.front().slot, 0);
  // The first label is the session's start, the time of the first minute a full day has.
  EXPECT_EQ(labels.front().text.substr(0, 5), TimeToHourMinute(start)) << mins;

  const std::shared_ptr<const SessionLayout> layout = SessionLayoutOf(*main);
  ASSERT_NE(layout, nullptr);
  for (const TimeAxisLabel& label : labels) {
    const auto holds = [&](std::span<const int> slots) {
      return std::find(slots.begin(), slots.end(), label.slot) != slots.end();
    };
    EXPECT_TRUE(holds(layout->solid) || holds(layout->dotted) || holds(layout->divider))
        << "no grid line under the label at slot " << label.slot;
  }
}

std::string Name(const testing::TestParamInfo<Session>& info) {
  std::string name = info.param.contract;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name + (info.param.alwaysOpen ? "_AllDay" : "_OwnHours") + (info.param.dayMode == 1 ? "_TwoDays" : "_OneDay");
}

INSTANTIATE_TEST_SUITE_P(ShippedMarkets, MinLineSessionTest,
                         testing::Values(Session{"Au(T+D).SGE", false, 0}, Session{"Au(T+D).SGE", false, 1},
                                         Session{"Au(T+D).SGE", true, 0}, Session{"au2702.SHFE", false, 0},
                                         Session{"ag2706.SHFE", false, 1}, Session{"au2702.SHFE", true, 0},
                                         Session{"au2706.SHFE", true, 1}, Session{"XAU.GOLD", false, 0},
                                         Session{"XAG.GOLD", false, 1}, Session{"XAU.GOLD", true, 0},
                                         Session{"USDCNY.FOREX", false, 0}, Session{"USD.FOREX", true, 1}),
                         Name);

}  // namespace
