// Time-share charts for a person to look at, drawn by the window itself from
// the simulator's Au(T+D).SGE with real fonts and skin: one day with the
// mouse cross-hair, its price, time and readout boxes, and two days; the
// international XAU.GOLD at its own hours (06:00 to 05:00 with a break) and
// at any hour, and the SHFE gold future at its own hours (its noon break
// beside the short morning one on a chart page's width, and two days) and
// at any hour. Saved under build/snapshots/ and compared with their
// references; the texts of the pictures of one and two days are checked to
// read, stand whole and keep apart.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/base/testing/Contrast.h"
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

// What the host shows reads against its ground, whole and apart.
void ExpectTextsWell(HWND host, const zt::gdi::TextSpy& texts) {
  EXPECT_TRUE(zt_test::AllTextReadable(host, texts));
  EXPECT_TRUE(zt_test::AllTextWhole(host, texts));
  EXPECT_TRUE(zt_test::AllTextApart(host, texts));
}

// The texts a window shows, in order from the left.
std::vector<std::wstring> TextsIn(HWND wnd, const zt::gdi::TextSpy& texts, int top, int bottom) {
  std::vector<zt::gdi::TextMark> marks;
  for (const zt::gdi::TextMark& mark : texts.On(wnd)) {
    if (mark.box.top >= top && mark.box.bottom <= bottom) marks.push_back(mark);
  }
  std::sort(marks.begin(), marks.end(), [](const auto& a, const auto& b) { return a.box.left < b.box.left; });
  std::vector<std::wstring> out;
  for (const zt::gdi::TextMark& mark : marks) out.push_back(mark.text);
  return out;
}

TEST_F(MinLineWndTest, PictureOfTwoDays) {
  zt::gdi::TextSpy texts;
  Create();
  ASSERT_TRUE(Load("Au(T+D).SGE", 1));
  EXPECT_TRUE(zt_test::MatchesPicture(host, "minline_two_days", kTolerance));
  ExpectTextsWell(host, texts);
  // Each half names its trading day: Monday and Tuesday.
  EXPECT_EQ(TextsIn(host, texts, 0, 20), (std::vector<std::wstring>{L"2026/03/02", L"2026/03/03"}));
}

// The SHFE future at its own hours on a chart page's width, where the label
// of the short morning break meets the noon one, and over two days, each
// day labelled as one day is.
TEST_F(MinLineWndTest, PicturesOfTheShfeFutureAtItsOwnHours) {
  zt::gdi::TextSpy texts;
  Create();
  constexpr int kPageWidth = 760;
  ::MoveWindow(host, 0, 0, kPageWidth, kRect.bottom, TRUE);
  wnd->MoveWindow(0, 0, kPageWidth, kRect.bottom);
  ASSERT_TRUE(Load("au2702.SHFE", 0));
  EXPECT_EQ(wnd->Main()->m_View.m_nSessionMins, 555);
  EXPECT_TRUE(zt_test::MatchesPicture(host, "minline_shfe", kTolerance));
  ExpectTextsWell(host, texts);
  const int axisTop = kRect.bottom - CQuoteMinLineWnd::kBottomBand - 30;
  const std::vector<std::wstring> axis = TextsIn(host, texts, axisTop, kRect.bottom);
  ASSERT_GE(axis.size(), 3u);
  EXPECT_EQ(axis.front(), L"21:00");
  EXPECT_EQ(axis.back(), L"15:00");
  // The line stops at the noon break, and the break is labelled there.
  EXPECT_NE(std::find_if(axis.begin(), axis.end(), [](const std::wstring& t) { return t.rfind(L"11:30", 0) == 0; }),
            axis.end());

  ::MoveWindow(host, 0, 0, kRect.right, kRect.bottom, TRUE);
  wnd->MoveWindow(0, 0, kRect.right, kRect.bottom);
  ASSERT_TRUE(Load("au2702.SHFE", 1));
  EXPECT_EQ(wnd->Main()->m_View.m_nSessionMins, 1110);
  EXPECT_TRUE(zt_test::MatchesPicture(host, "minline_shfe_two_days", kTolerance));
  ExpectTextsWell(host, texts);
  EXPECT_EQ(TextsIn(host, texts, 0, 20), (std::vector<std::wstring>{L"2026/03/02", L"2026/03/03"}));
  const std::vector<std::wstring> days = TextsIn(host, texts, axisTop, kRect.bottom);
  const std::vector<std::wstring> day{L"21:00", L"22:00", L"23:00", L"00:00", L"01:00", L"02:30", L"10:15", L"11:30"};
  std::vector<std::wstring> both = day;
  both.insert(both.end(), day.begin(), day.end());
  both.push_back(L"15:00");
  EXPECT_EQ(days, both);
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
  zt::gdi::TextSpy texts;
  Create();
  ASSERT_TRUE(Load("XAU.GOLD", 0));
  EXPECT_TRUE(zt_test::MatchesPicture(host, "minline_gold_allday", kTolerance));
  ASSERT_TRUE(Load("au2702.SHFE", 0));
  EXPECT_TRUE(zt_test::MatchesPicture(host, "minline_shfe_allday", kTolerance));
  ASSERT_TRUE(Load("au2702.SHFE", 1));
  EXPECT_TRUE(zt_test::MatchesPicture(host, "minline_shfe_allday_two_days", kTolerance));
  ExpectTextsWell(host, texts);
}

}  // namespace
