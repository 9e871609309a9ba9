// The date strip of the history and notice pages without a server: the
// range check, the default dates on a set local date, the calendar writing
// into the date edits, and a refused range that sends nothing.
#include <gtest/gtest.h>

#include <chrono>

#include "ZTControls/tests/BoxScript.h"
#include "ZTControls/tests/ControlTest.h"
#include "ztwnd/trade/AnnouncementQuery.h"
#include "ztwnd/trade/HistoryQueryWnds.h"
#include "ztwnd/trade/tests/TradeTesting.h"

namespace {

using namespace std::chrono;

// 10:00 in Shanghai on the day.
void SetLocalDay(year_month_day day) { zt::SetFixedSystemClock(sys_days{day} + hours{2}); }

// Check tests the distance before the order: 3 February back to 1 January is 33 days and gives
// kTooLong, while 20 January back to 10 January is only 10 days and gives kStartLater. 32 days
// still passes, counted over real days, so a year end or a leap day makes no difference.
TEST(DateRangeTest, TheOneMonthAndStartLaterRules) {
  struct Case {
    const char* start;
    const char* end;
    DateRangeCheck check;
  };
  const Case cases[] = {
      {"2016.01.01", "2016.02.02", DateRangeCheck::kOk},  // 32 days apart
      {"2016.01.01", "2016.02.03", DateRangeCheck::kTooLong},
      {"2016.02.03", "2016.01.01", DateRangeCheck::kTooLong},  // apart either way
      {"2015.12.20", "2016.01.10", DateRangeCheck::kOk},
      {"2015.12.20", "2017.01.10", DateRangeCheck::kTooLong},  // two years apart
      {"2015.12.31", "2016.02.01", DateRangeCheck::kOk},       // 32 days over the year end
      {"2015.12.31", "2016.02.02", DateRangeCheck::kTooLong},
      {"2016.01.20", "2016.01.10", DateRangeCheck::kStartLater},
      {"2016.01.10", "2015.12.20", DateRangeCheck::kStartLater},
      {"2016.02.29", "2016.02.29", DateRangeCheck::kOk},
      {"2016.2.3", "2016.2.9", DateRangeCheck::kOk},
      // Texts that are no calendar day: refused, nothing sent.
      {"2015.02.29", "2015.03.01", DateRangeCheck::kTooLong},
      {"2016.13.01", "2016.12.31", DateRangeCheck::kTooLong},
      {"2016.01.01", "", DateRangeCheck::kTooLong},
      {"20160101", "20160102", DateRangeCheck::kTooLong},
      {"2016.01.01x", "2016.01.02", DateRangeCheck::kTooLong},
      {"2016.-1.01", "2016.01.02", DateRangeCheck::kTooLong},
      {"YYYY.MM.DD", "2016.01.02", DateRangeCheck::kTooLong},
  };
  for (const Case& c : cases) {
    // The marker text shows whether Check wrote to start. A refused range must leave it alone, so
    // a caller never picks up half of a bad range.
    std::string start = "unset", end = "unset";
    EXPECT_EQ(DateRange::Check(c.start, c.end, start, end), c.check) << c.start << " to " << c.end;
    if (c.check != DateRangeCheck::kOk) {
      EXPECT_EQ(start, "unset");
    }
  }
  std::string start, end;
  // Month and day may come without a leading zero, but the result is always padded and loses its
  // points, so "2016.2.3" comes out as "20160203".
  ASSERT_EQ(DateRange::Check("2016.2.3", "2016.02.09", start, end), DateRangeCheck::kOk);
  EXPECT_EQ(start, "20160203");
  EXPECT_EQ(end, "20160209");
}

TEST(DateRangeTest, DefaultsAreTheWeekBeforeToday) {
  struct Case {
    year_month_day today;
    const wchar_t* start;
    const wchar_t* end;
  };
  // The range ends yesterday and starts seven days before today. From 1 March that gives 23
  // February in the leap year 2016 and 22 February in 2015; 3 January reaches back into December.
  const Case cases[] = {
      {year{2016} / March / 1, L"2016.02.23", L"2016.02.29"},
      {year{2015} / March / 1, L"2015.02.22", L"2015.02.28"},
      {year{2016} / January / 3, L"2015.12.27", L"2016.01.02"},
  };
  for (const Case& c : cases) {
    SetLocalDay(c.today);
    CString start, end;
    DateRange::DefaultDates(start, end);
    EXPECT_EQ(std::wstring(start.GetString()), c.start);
    EXPECT_EQ(std::wstring(end.GetString()), c.end);
  }
  // The fixed clock outlives the test, so it is lifted here to keep this day out of later tests.
  zt::SetFixedSystemClock(std::nullopt);
}

class HistoryStripTest : public zt_controls_test::ControlTest {
 protected:
  // The base class goes first because program and host come from it. The day is set before a test
  // creates its page, since the date edits already show the default week once the page is up.
  void SetUp() override {
    ControlTest::SetUp();
    zt_trade_test::LoadShippedSkin(*program);
    SetLocalDay(year{2016} / March / 1);
    host.MoveWindow(0, 0, 1000, 400);
  }
  void TearDown() override {
    zt::SetFixedSystemClock(std::nullopt);
    ControlTest::TearDown();
  }
  // The point is relative to the window and is turned into a screen position for the click. The
  // loop then runs until idle, so the effects can be checked right after the call.
  static void ClickOn(CWnd& wnd, int x, int y) {
    const POINT p = OnScreen(wnd, x, y);
    zt::headless::Click(p.x, p.y);
    zt::headless::RunUntilIdle();
  }
  static std::wstring Text(CWnd& wnd) {
    CString text;
    wnd.GetWindowText(text);
    return text.GetString();
  }
};

TEST_F(HistoryStripTest, TheCalendarOpensUnderAnEditAndWritesThePickedDay) {
  CHistoryInOutMoneyWnd page;
  ASSERT_TRUE(
      page.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 1000, 400), &host, 1001));
  zt::headless::RunUntilIdle();
  CEditEx& start = *page.GetStartEdit();
  CEditEx& end = *page.GetEndEdit();
  EXPECT_EQ(Text(start), L"2016.02.23");
  EXPECT_EQ(Text(end), L"2016.02.29");
  // The header row alone before any query.
  EXPECT_EQ(page.GetGrid()->GetRowCount(), 1);
  EXPECT_EQ(std::wstring(page.GetGrid()->GetItemText(0, 4).GetString()), L"是否入帐");

  CMonthCalCtrl& calendar = *page.GetCalendar();
  // The calendar window exists with the page but covers no area until a date edit is clicked.
  CRect made;
  calendar.GetWindowRect(&made);
  EXPECT_TRUE(made.IsRectEmpty());
  ClickOn(end, 10, 5);
  ASSERT_TRUE(calendar.IsWindowVisible());
  // Both edits share one calendar, and the target tells which of them gets the picked day: 1 is
  // the start, 2 the end.
  EXPECT_EQ(page.GetCalendarTarget(), 2);
  CRect edit, cal;
  end.GetWindowRect(&edit);
  calendar.GetWindowRect(&cal);
  EXPECT_EQ(cal.TopLeft(), CPoint(edit.left, edit.bottom + 1));
  EXPECT_EQ(cal.Size(), CSize(220, 180));
  // The calendar must hold the focus, or the Enter pressed next would not reach it.
  EXPECT_EQ(::GetFocus(), calendar.m_hWnd);

  // Today (1 March) is picked with Enter; then 2 February by a click.
  zt::headless::PressKey(VK_RETURN);
  zt::headless::RunUntilIdle();
  EXPECT_EQ(Text(end), L"2016.03.01");
  EXPECT_FALSE(calendar.IsWindowVisible());
  ClickOn(start, 10, 5);
  EXPECT_EQ(page.GetCalendarTarget(), 1);
  // Selecting 10 February brings that month into the grid. The click then lands on another day, so
  // the text in the edit can only come from the click. With 31 January in column 0, column 2 of
  // the first row is 2 February.
  SYSTEMTIME day{};
  day.wYear = 2016;
  day.wMonth = 2;
  day.wDay = 10;
  calendar.SetCurSel(&day);
  RECT client;
  calendar.GetClientRect(&client);
  const RECT cell = zt::win::MonthCalLayout(client).Day(0, 2);  // the grid starts on 31 January
  ClickOn(calendar, (cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
  EXPECT_EQ(Text(start), L"2016.02.02");
  EXPECT_FALSE(calendar.IsWindowVisible());
  page.DestroyWindow();
}

TEST_F(HistoryStripTest, ARefusedRangeShowsItsMessageAndSendsNothing) {
  CHistoryInOutMoneyWnd page;
  ASSERT_TRUE(page.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1000, 400), &host, 1001));
  zt::headless::RunUntilIdle();
  zt_controls_test::BoxScript boxes;
  std::vector<std::wstring> seen;
  // The answers are queued before the queries because no message loop runs after RefreshView here:
  // each box has to be answered inside the call that shows it.
  for (int i = 0; i < 3; ++i) {
    boxes.Then([&](CMsgBoxDlgEx& box) {
      seen.emplace_back(box.m_strText.GetString());
      zt_controls_test::BoxScript::PressOn(box, CMsgBoxDlgEx::kOkId);
    });
  }
  struct Case {
    const wchar_t* start;
    const wchar_t* end;
  };
  // The pairs are 33 days apart, 10 days backwards, and no dates at all. The last gets the same
  // message as a range that is too long.
  for (Case c : {Case{L"2016.01.01", L"2016.02.03"}, Case{L"2016.01.20", L"2016.01.10"}, Case{L"2016.1", L"x"}}) {
    page.GetStartEdit()->SetWindowText(c.start);
    page.GetEndEdit()->SetWindowText(c.end);
    page.RefreshView();
  }
  EXPECT_TRUE(boxes.Done());
  EXPECT_EQ(seen,
            (std::vector<std::wstring>{DateRange::kTooLongText, DateRange::kStartLaterText, DateRange::kTooLongText}));
  EXPECT_TRUE(page.GetRequests().empty());
  page.DestroyWindow();
}

TEST_F(HistoryStripTest, EnterAndTabInTheNoticeDatesDoNothing) {
  CAnnouncementQuery page;
  ASSERT_TRUE(page.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1000, 400), &host, 1001));
  zt::headless::RunUntilIdle();
  CEditEx& start = *page.GetStartEdit();
  start.SetFocus();
  start.SetSel(0, 0);
  // Neither key may move the focus, change the text or start a query.
  for (UINT key : {VK_TAB, VK_RETURN}) {
    zt::headless::PressKey(key);
    zt::headless::RunUntilIdle();
    EXPECT_EQ(::GetFocus(), start.m_hWnd) << key;
    EXPECT_EQ(Text(start), L"2016.02.23") << key;
  }
  // All bits set is the value GetRequest has while the page has sent nothing.
  EXPECT_EQ(page.GetRequest(), ~std::uint64_t{0});
  page.DestroyWindow();
}

TEST(DecodeUrlTextTest, DecodesPlusAndEscapesAndKeepsBadPercents) {
  struct Case {
    const char* in;
    const char* out;
  };
  // A percent sign counts as an escape only with two hex digits after it; otherwise it stays and
  // reading goes on at the next character. In "%%41" the first sign is followed by "%4" and is
  // kept, then "%41" becomes "A".
  const Case cases[] = {
      {"a+b", "a b"}, {"%E4%B8%AD", "中"}, {"%e4%b8%ad%41", "中A"}, {"100%", "100%"},
      {"5%2", "5%2"}, {"%zz%4", "%zz%4"},  {"%%41", "%A"},          {"", ""},
      {"%", "%"},     {"%0A", "\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeUrlText(c.in), c.out) << c.in;
  // Bytes that are no UTF-8 come through and become U+FFFD on the way to the screen.
  EXPECT_EQ(DecodeUrlText("%FF%FE"), "\xFF\xFE");
}

}  // namespace
