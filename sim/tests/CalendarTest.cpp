// Trading days and sessions from trading-time lists: the night session on the
// evening before, weekends, minutes of a day, and lists that are refused.
#include <gtest/gtest.h>

#include "sim/market/Calendar.h"
#include "sim/tests/SimFixture.h"

namespace {

using ztsim::market::DaysFromCivil;
using ztsim::market::TradingCalendar;

// Times are HHMM numbers in open/close pairs, and a minus sign puts an opening on the evening
// before. So -2000, 230 runs from 20:00 to 02:30 of the trading day itself.
const std::vector<int64_t> kSge = {-2000, 230, 900, 1130, 1330, 1530};
const std::vector<int64_t> kShfe = {-2100, 230, 900, 1015, 1030, 1130, 1330, 1500};

TEST(Calendar, CivilDaysRoundTrip) {
  EXPECT_EQ(DaysFromCivil(1970, 1, 1), 0);
  EXPECT_EQ(ztsim::market::DayText(DaysFromCivil(2026, 3, 3)), "20260303");
  // Weekdays count from Monday as 0, so Tuesday is 1.
  EXPECT_EQ(ztsim::market::Weekday(DaysFromCivil(2026, 3, 3)), 1);  // Tuesday
  EXPECT_EQ(ztsim::market::DayText(DaysFromCivil(2024, 2, 29) + 1), "20240301");
  // The range takes in 29 February 2000, two year ends and the step from February to March in the
  // ordinary year 2001. ASSERT stops at the first day that fails.
  for (int day = DaysFromCivil(1999, 12, 25); day < DaysFromCivil(2001, 3, 5); ++day) {
    const ztsim::market::Date d = ztsim::market::CivilFromDays(day);
    ASSERT_EQ(DaysFromCivil(d.year, d.month, d.day), day);
  }
}

TEST(Calendar, SessionsAndTradingDays) {
  const TradingCalendar sge(kSge, 8, false);
  const TradingCalendar shfe(kShfe, 8, false);
  // Night 390 + morning 150 + afternoon 120 = 660. The other list gives 330 + 75 + 60 + 90 = 555.
  EXPECT_EQ(sge.MinutesPerDay(), 660);
  EXPECT_EQ(shfe.MinutesPerDay(), 555);

  const int tuesday = DaysFromCivil(2026, 3, 3);
  const int monday = tuesday - 1;
  const auto at = [](const char* text) { return simtest::LocalTime(text); };
  // Tuesday's night session opens on Monday evening and runs past midnight.
  EXPECT_EQ(sge.DayOpen(tuesday), at("2026-03-02 20:00:00"));
  EXPECT_EQ(sge.Sessions(tuesday)[0].end, at("2026-03-03 02:30:00"));
  EXPECT_EQ(sge.DayClose(tuesday), at("2026-03-03 15:30:00"));

  struct Case {
    const char* time;
    int day;
  };
  // A trading day lasts until the next one opens, not just until its own close, so breaks,
  // evenings before the open and weekends still map to a day.
  const Case cases[] = {
      {"2026-03-02 19:59:59", monday},   // after Monday's close, before the next open
      {"2026-03-02 20:00:00", tuesday},  // the night session belongs to Tuesday
      {"2026-03-03 01:00:00", tuesday},     {"2026-03-03 15:30:00", tuesday},
      {"2026-03-07 12:00:00", tuesday + 3},  // Saturday still shows Friday
      {"2026-03-08 20:00:00", tuesday + 6},  // Sunday evening opens Monday
  };
  for (const Case& c : cases) EXPECT_EQ(sge.TradingDayAt(at(c.time)), c.day) << c.time;

  // Minutes count across the midnight and the breaks.
  EXPECT_EQ(sge.MinuteAt(tuesday, at("2026-03-02 20:00:59")), 0);
  // The night session fills minutes 0 to 389, so 09:00 is minute 390.
  EXPECT_EQ(sge.MinuteAt(tuesday, at("2026-03-03 09:00:00")), 390);
  EXPECT_EQ(sge.MinuteAt(tuesday, at("2026-03-03 12:00:00")), -1);
  // A session's end is exclusive: 15:30 has no minute, though TradingDayAt still gives Tuesday for
  // it.
  EXPECT_EQ(sge.MinuteAt(tuesday, at("2026-03-03 15:30:00")), -1);
  for (int k = 0; k < sge.MinutesPerDay(); ++k) ASSERT_EQ(sge.MinuteAt(tuesday, sge.MinuteStart(tuesday, k)), k);
  EXPECT_EQ(sge.NextSessionSecond(tuesday, at("2026-03-03 11:45:00")), at("2026-03-03 13:30:00"));
  // The search stays within the given day; after its last session the result is -1, not the next
  // day's open.
  EXPECT_EQ(sge.NextSessionSecond(tuesday, at("2026-03-03 15:30:00")), -1);
}

TEST(Calendar, AlwaysOpenTradesEveryDayAroundTheClock) {
  // The two sessions touch at 1200 without a break, giving 720 + 720 minutes.
  const TradingCalendar open({0, 1200, 1200, 2400}, 8, true);
  const int saturday = DaysFromCivil(2026, 3, 7);
  EXPECT_EQ(open.MinutesPerDay(), 1440);
  EXPECT_EQ(open.TradingDayAt(simtest::LocalTime("2026-03-07 03:00:00")), saturday);
  EXPECT_EQ(open.MinuteAt(saturday, simtest::LocalTime("2026-03-07 23:59:59")), 1439);
}

TEST(Calendar, RefusedTradingTimes) {
  // Among these are an empty list, odd counts, a minute of 60, ends not after their start, hours
  // beyond 2400, and a night session that would last 25 hours.
  const std::vector<std::vector<int64_t>> refused = {
      {}, {900}, {900, 1130, 1330}, {900, 860}, {1130, 900}, {900, 900}, {2500, 2600}, {-2000, 2100}, {900, 2401}};
  for (const auto& d : refused) {
    std::string error;
    EXPECT_FALSE(TradingCalendar::Validate(d, error)) << ::testing::PrintToString(d);
    // A refusal must also leave a message in error.
    EXPECT_FALSE(error.empty());
  }
  std::string error;
  EXPECT_TRUE(TradingCalendar::Validate(kShfe, error)) << error;
  EXPECT_TRUE(TradingCalendar::Validate({0, 1200, 1200, 2400}, error)) << error;
}

}  // namespace
