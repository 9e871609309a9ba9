// Calendar arithmetic of the synthetic market: civil dates as day numbers
// (days since 1970-01-01), the exchange's local time as a fixed offset east
// of UTC, and the trading days and sessions that a trading-time list gives.
//
// Trading times are written as the quote messages carry them: pairs of
// hours*100+minutes; a negative entry is that time on the calendar day
// before the trading day, 2400 is midnight at its end. A trading day's
// window runs from its first session start to the next trading day's, so
// every instant belongs to exactly one trading day. Immutable after
// construction; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/SimExport.h"

namespace ztsim::market {

using Seconds = int64_t;  // UTC seconds since 1970

struct Date {
  int year;
  int month;
  int day;
};

ZTSIM_API int DaysFromCivil(int year, int month, int day);
ZTSIM_API Date CivilFromDays(int days);
// 0 Monday .. 6 Sunday.
ZTSIM_API int Weekday(int days);
// Eight digits: year, month, day.
ZTSIM_API std::string DayText(int days);

struct Span {
  Seconds start;
  Seconds end;  // exclusive
};

class ZTSIM_API TradingCalendar {
 public:
  // An even, non-empty list of valid times, increasing, spanning at most a day.
  static bool Validate(const std::vector<int64_t>& duration, std::string& error);

  // duration must pass Validate. everyDay makes weekends trading days too.
  TradingCalendar(std::vector<int64_t> duration, int tzHours, bool everyDay);

  const std::vector<int64_t>& Duration() const { return duration_; }
  int TzHours() const { return tzHours_; }

  bool IsTradingDay(int day) const;
  int NextTradingDay(int day) const;
  int PrevTradingDay(int day) const;

  Seconds LocalMidnight(int day) const { return Seconds{day} * 86400 - Seconds{tzHours_} * 3600; }
  int LocalDay(Seconds t) const;
  std::vector<Span> Sessions(int day) const;
  Seconds DayOpen(int day) const { return LocalMidnight(day) + offsets_.front(); }
  Seconds DayClose(int day) const { return LocalMidnight(day) + offsets_.back(); }

  // The trading day whose window holds t.
  int TradingDayAt(Seconds t) const;
  int MinutesPerDay() const { return minutes_; }
  Seconds MinuteStart(int day, int minute) const;
  // The minute of the day's sessions that holds t, or -1 outside them.
  int MinuteAt(int day, Seconds t) const;
  // The first session second at or after t within the day, or -1 when none.
  Seconds NextSessionSecond(int day, Seconds t) const;

 private:
  std::vector<int64_t> duration_;
  int tzHours_;
  bool everyDay_;
  std::vector<Seconds> offsets_;  // from local midnight of the trading day
  int minutes_ = 0;
};

}  // namespace ztsim::market
