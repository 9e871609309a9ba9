// The month calendar on the headless backend: clicks on days and arrows and
// the keys give MCN_SELECT with the right date across month ends, a leap
// February and year changes; today comes from the local clock.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "platform/base/testing/Picture.h"
#include "platform/base/testing/TestWindows.h"
#include "platform/mfc/Afx.h"

using namespace zt_test;
using namespace zt::headless;

namespace {

constexpr UINT kCalId = 1004;

struct Day {
  int y, m, d;
  bool operator==(const Day&) const = default;
};

// Drops the time and the weekday, so comparisons look at the date alone.
Day DayOf(const SYSTEMTIME& t) { return Day{t.wYear, t.wMonth, t.wDay}; }

SYSTEMTIME TimeOf(Day day) {
  SYSTEMTIME t{};
  t.wYear = static_cast<WORD>(day.y);
  t.wMonth = static_cast<WORD>(day.m);
  t.wDay = static_cast<WORD>(day.d);
  return t;
}

// Lets failed expectations print dates in a readable form.
std::ostream& operator<<(std::ostream& os, const Day& d) { return os << d.y << "-" << d.m << "-" << d.d; }

class MonthCalTest : public WindowTest {
 protected:
  // The clock is fixed before the control is created, because the control takes its first
  // selection from today's date. 02:00 UTC is 10:00 at UTC+8.
  void SetUp() override {
    using namespace std::chrono;
    // 1 March 2016, 10:00 in Shanghai.
    zt::SetFixedSystemClock(sys_days{year{2016} / March / 1} + hours{2});
    // An empty result leaves the message to the default handling. stSelStart is read only for
    // MCN_SELECT, since other notifications need not carry that structure.
    parent_ = MakePopup(RECT{0, 0, 300, 240}, [this](HWND, UINT m, WPARAM wp, LPARAM lp) -> std::optional<LRESULT> {
      if (m != WM_NOTIFY) return std::nullopt;
      const auto* n = reinterpret_cast<const NMSELCHANGE*>(lp);
      EXPECT_EQ(wp, kCalId);
      EXPECT_EQ(n->nmhdr.idFrom, kCalId);
      if (n->nmhdr.code == MCN_SELECT) picked_.push_back(DayOf(n->stSelStart));
      return 0;
    });
    cal_ = CreateWindowEx(0, MONTHCAL_CLASS, nullptr, WS_CHILD | WS_VISIBLE, 10, 10, 220, 180, parent_,
                          reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kCalId)), nullptr, nullptr);
    ASSERT_NE(cal_, nullptr);
    SetFocus(cal_);
    RunUntilIdle();
  }
  void TearDown() override {
    // Gives later tests the real clock again.
    zt::SetFixedSystemClock(std::nullopt);
    WindowTest::TearDown();
  }

  void Show(Day day) { ASSERT_TRUE(SendMessage(cal_, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&TimeOf(day)))); }
  // Hides the free function of the same name and returns a member, so that callers can take an
  // address, which a temporary would not allow. The next call overwrites the value.
  SYSTEMTIME& TimeOf(Day day) {
    scratch_ = ::TimeOf(day);
    return scratch_;
  }
  // Aims at the middle of a rectangle given in the control's client coordinates, and returns once
  // the resulting messages are handled.
  void ClickRect(const RECT& r) {
    const POINT p = ScreenPoint(cal_, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    Click(p.x, p.y);
    RunUntilIdle();
  }
  // Computed from the current client area, so tests name a cell by row and column, both from 0,
  // and not by pixels.
  zt::win::MonthCalLayout Layout() const {
    RECT client;
    GetClientRect(cal_, &client);
    return zt::win::MonthCalLayout(client);
  }
  Day Current() const {
    SYSTEMTIME t{};
    EXPECT_TRUE(SendMessage(cal_, MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&t)));
    return DayOf(t);
  }

  HWND parent_ = nullptr;
  HWND cal_ = nullptr;
  SYSTEMTIME scratch_{};
  std::vector<Day> picked_;
};

TEST_F(MonthCalTest, StartsOnTodayAndRefusesDaysThatDoNotExist) {
  EXPECT_EQ(Current(), (Day{2016, 3, 1}));
  // One case each for a leap day in a common year, a day past the end of February, a month past
  // December and day zero.
  for (Day bad : {Day{2015, 2, 29}, Day{2016, 2, 30}, Day{2016, 13, 1}, Day{2016, 4, 0}}) {
    EXPECT_FALSE(SendMessage(cal_, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&TimeOf(bad)))) << bad;
  }
  EXPECT_EQ(Current(), (Day{2016, 3, 1}));
  EXPECT_TRUE(picked_.empty());
}

TEST_F(MonthCalTest, ClicksOnDaysAndArrowsSelect) {
  // February 2016 begins on a Monday: the grid starts on Sunday 31 January.
  Show({2016, 2, 10});
  // Row 4, column 1 is 4 * 7 + 1 = 29 days after 31 January, which is 29 February.
  ClickRect(Layout().Day(4, 1));
  ClickRect(Layout().Day(0, 0));  // a shown day of the month before
  EXPECT_EQ(picked_, (std::vector<Day>{{2016, 2, 29}, {2016, 1, 31}}));

  // January 2017 begins on a Sunday: a whole week of December comes first.
  Show({2016, 12, 5});
  ClickRect(Layout().NextArrow());
  EXPECT_EQ(picked_.size(), 2u);  // an arrow only turns the page
  // This grid starts on 25 December 2016, so the second row begins with 1 January.
  ClickRect(Layout().Day(1, 0));
  ClickRect(Layout().PrevArrow());
  ClickRect(Layout().PrevArrow());
  // The grid of November 2016 starts on 30 October, and the last cell is 5 * 7 + 6 = 41 days
  // later.
  ClickRect(Layout().Day(5, 6));  // November 2016: the grid ends on 10 December
  EXPECT_EQ(picked_, (std::vector<Day>{{2016, 2, 29}, {2016, 1, 31}, {2017, 1, 1}, {2016, 12, 10}}));
  EXPECT_EQ(GetFocus(), cal_);
}

TEST_F(MonthCalTest, KeysMoveTheSelectionAndEnterSendsIt) {
  struct Case {
    Day from;
    UINT key;
    Day to;
  };
  // Left and right move a day, up and down a week, and the page keys a month. A day the new month
  // lacks becomes its last one: 31 January goes to 29 February in 2016 but to 28 February in 2015.
  const Case cases[] = {
      {{2016, 2, 28}, VK_RIGHT, {2016, 2, 29}},  {{2016, 2, 29}, VK_RIGHT, {2016, 3, 1}},
      {{2016, 12, 31}, VK_RIGHT, {2017, 1, 1}},  {{2016, 1, 1}, VK_LEFT, {2015, 12, 31}},
      {{2016, 2, 25}, VK_DOWN, {2016, 3, 3}},    {{2016, 1, 3}, VK_UP, {2015, 12, 27}},
      {{2016, 1, 31}, VK_NEXT, {2016, 2, 29}},   {{2015, 1, 31}, VK_NEXT, {2015, 2, 28}},
      {{2016, 3, 31}, VK_PRIOR, {2016, 2, 29}},  {{2016, 12, 15}, VK_NEXT, {2017, 1, 15}},
      {{2016, 1, 15}, VK_PRIOR, {2015, 12, 15}},
  };
  for (const Case& c : cases) {
    Show(c.from);
    // Removes the date that Enter sent in the previous case.
    picked_.clear();
    PressKey(c.key);
    RunUntilIdle();
    EXPECT_TRUE(picked_.empty()) << "a move alone sends nothing";
    PressKey(VK_RETURN);
    RunUntilIdle();
    EXPECT_EQ(picked_, std::vector<Day>{c.to}) << c.from << " key " << c.key;
  }
}

TEST_F(MonthCalTest, Picture) {
  // The selection and today are both fixed, so the picture does not depend on the day the test
  // runs.
  Show({2016, 2, 23});
  SendMessage(cal_, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), TRUE);
  RunUntilIdle();
  EXPECT_TRUE(MatchesPicture(cal_, "platform-monthcal", {8, 200}));
}

TEST(MonthCalCtrlTest, WrapsTheClass) {
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, L"p", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr));
  CMonthCalCtrl cal;
  // The empty rectangle is enough, because setting and reading the selection needs no visible
  // area.
  ASSERT_TRUE(cal.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), &parent, kCalId));
  SYSTEMTIME t = TimeOf(Day{2020, 2, 29});
  ASSERT_TRUE(cal.SetCurSel(&t));
  SYSTEMTIME back{};
  ASSERT_TRUE(cal.GetCurSel(&back));
  EXPECT_EQ(DayOf(back), (Day{2020, 2, 29}));
  // TimeOf left the weekday at 0, a Sunday, so the 6 was worked out from the date and not copied
  // back.
  EXPECT_EQ(back.wDayOfWeek, 6);  // a Saturday
  parent.DestroyWindow();
}

}  // namespace
