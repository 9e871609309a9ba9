// Time-share charts for a person to look at, drawn by the window itself from
// the simulator's Au(T+D).SGE with real fonts and skin: one day with the
// mouse cross-hair, its price, time and readout boxes, and two days; the
// international XAU.GOLD at its own hours (06:00 to 05:00 with a break) and
// at any hour, and the SHFE gold future at any hour.
// Saved under build/snapshots/ and compared with their references.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/base/testing/Picture.h"
#include "platform/headless/Headless.h"
#include "ztwnd/Resource.h"
#include "ztwnd/chart/TrackingCrossInfoDlg.h"
#include "ztwnd/chart/tests/QuoteMinTesting.h"

namespace {

using zt_chart_test::MinLineWndTest;

constexpr zt_test::PictureTolerance kTolerance{2, 40};

TEST_F(MinLineWndTest, PictureOfTheMouseCrossHair) {
  zt_chart_test::BusRecorder dialog({"tracecrossinfoDlg"});
  Create();
  ASSERT_TRUE(Load("Au(T+D).SGE", 0));
  const POINT at = zt::headless::ScreenPoint(wnd->m_hWnd, 700, 240);
  zt::headless::DoubleClick(at.x, at.y);
  session.Pass();
  ASSERT_TRUE(wnd->CrossHairShown());
  const POINT to = zt::headless::ScreenPoint(wnd->m_hWnd, 760, 260);
  zt::headless::MoveMouse(to.x, to.y);
  session.Pass();
  EXPECT_TRUE(zt_test::MatchesPicture(host, "minline-crosshair", kTolerance));
}

// The chart as composed (its bottom 8 px are the page's) with the data
// dialog 10 px to its right, on the chart's background.
zt_test::Picture Beside(const zt_test::Picture& chart, const zt_test::Picture& dialog) {
  zt_test::Picture both;
  const int chartHeight = chart.height - CQuoteMinLineWnd::kBottomBand;
  both.width = chart.width + 10 + dialog.width;
  both.height = std::max(chartHeight, dialog.height);
  both.argb.assign(static_cast<std::size_t>(both.width) * both.height, chart.At(1, 1));
  const auto paste = [&](const zt_test::Picture& p, int left, int height) {
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < p.width; ++x) both.argb[static_cast<std::size_t>(y) * both.width + left + x] = p.At(x, y);
    }
  };
  paste(chart, 0, chartHeight);
  paste(dialog, chart.width + 10, dialog.height);
  return both;
}

TEST_F(MinLineWndTest, PictureOfTheKeyboardCrossHairWithTheDataDialog) {
  CTrackingCrossInfoDlg dialog(IDD_TRACKING_CROSS_INFO_DLG, nullptr);
  ASSERT_TRUE(dialog.Create(IDD_TRACKING_CROSS_INFO_DLG, nullptr));
  dialog.MoveWindow(kRect.right + 10, 0, 80, 40);
  Create();
  ASSERT_TRUE(Load("Au(T+D).SGE", 0));
  const POINT at = zt::headless::ScreenPoint(wnd->m_hWnd, 640, 240);
  zt::headless::MoveMouse(at.x, at.y);
  session.Pass();
  MSG right{wnd->m_hWnd, WM_KEYDOWN, VK_RIGHT, 0, 0, {}};
  wnd->OnArrowKey(&right);
  wnd->OnArrowKey(&right);
  session.Pass();
  ASSERT_TRUE(wnd->KeyMode());
  ASSERT_TRUE(dialog.IsWindowVisible());
  ASSERT_TRUE(dialog.MinInfoWnd()->IsWindowVisible());
  dialog.UpdateWindow();
  EXPECT_TRUE(zt_test::MatchesPicture(Beside(zt_test::PictureOf(host), zt_test::PictureOf(dialog.m_hWnd)),
                                      "minline_day", kTolerance));
}

TEST_F(MinLineWndTest, PictureOfTwoDays) {
  Create();
  ASSERT_TRUE(Load("Au(T+D).SGE", 1));
  EXPECT_TRUE(zt_test::MatchesPicture(host, "minline_two_days", kTolerance));
}

TEST_F(MinLineWndTest, PictureOfInternationalGold) {
  Create();
  ASSERT_TRUE(Load("XAU.GOLD", 0));
  EXPECT_TRUE(zt_test::MatchesPicture(host, "minline_gold", kTolerance));
}

class AllDayMinLineWndTest : public MinLineWndTest {
 protected:
  void SetUp() override {
    alwaysOpen_ = true;
    MinLineWndTest::SetUp();
  }
};

TEST_F(AllDayMinLineWndTest, PicturesOfGoldAndTheShfeFutureOpenAllDay) {
  Create();
  ASSERT_TRUE(Load("XAU.GOLD", 0));
  EXPECT_TRUE(zt_test::MatchesPicture(host, "minline_gold_allday", kTolerance));
  ASSERT_TRUE(Load("au2702.SHFE", 0));
  EXPECT_TRUE(zt_test::MatchesPicture(host, "minline_shfe_allday", kTolerance));
  ASSERT_TRUE(Load("au2702.SHFE", 1));
  EXPECT_TRUE(zt_test::MatchesPicture(host, "minline_shfe_allday_two_days", kTolerance));
}

}  // namespace
