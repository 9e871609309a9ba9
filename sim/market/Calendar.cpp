/*
 * Converts between UTC seconds, day numbers and civil dates, and answers where an instant lies in
 * an exchange's trading times. The constructor turns each hours*100+minutes entry into an offset
 * from local midnight once; the session and minute queries then add the midnight of the day asked
 * for. Callers normally find the day with TradingDayAt and pass it on, since those queries do not
 * check that it is a trading day. Minutes are numbered through the sessions without the breaks.
 */
#include "sim/market/Calendar.h"

#include <cstdio>
#include <cstdlib>

namespace ztsim::market {
namespace {

// The offset from local midnight of the trading day, by the rule the client
// applies too: the hour and minute taken without sign, a negative hour moves
// to the day before, hour 24 to the end of the day.
Seconds Offset(int64_t v) {
  // Division cuts toward zero, so both parts carry the sign: -2130 gives h -21 and m -30, 77400
  // seconds without sign, and less a day -9000, which is 21:30 on the day before.
  const int64_t h = v / 100;
  const int64_t m = v - 100 * h;
  const int64_t hour = std::llabs(h) == 24 ? 0 : std::llabs(h);
  Seconds s = hour * 3600 + std::llabs(m) * 60;
  if (h < 0) s -= 86400;
  if (h == 24) s += 86400;
  return s;
}

}  // namespace

int DaysFromCivil(int year, int month, int day) {
  // January and February count with the year before, which puts the leap day at the end of the
  // counted year.
  year -= month <= 2;
  const int era = (year >= 0 ? year : year - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(year - era * 400);
  const unsigned doy =
      (153 * static_cast<unsigned>(month + (month > 2 ? -3 : 9)) + 2) / 5 + static_cast<unsigned>(day) - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 400 years have 146097 days, and 719468 is the count from 1 March of year 0 to 1970-01-01, so
  // that date gives 0.
  return era * 146097 + static_cast<int>(doe) - 719468;
}

Date CivilFromDays(int days) {
  days += 719468;
  const int era = (days >= 0 ? days : days - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(days - era * 146097);
  // Takes the leap days out before dividing by 365. The last term serves the final day of the 400
  // years: 146096 gives 145999 / 365 = 399, where 146000 would give 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int y = static_cast<int>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return Date{y + (m <= 2), static_cast<int>(m), static_cast<int>(d)};
}

int Weekday(int days) {
  // 1970-01-01 was a Thursday.
  const int w = (days + 3) % 7;
  // The remainder of a negative number is negative: day -4 gives -1, moved to 6, a Sunday.
  return w < 0 ? w + 7 : w;
}

std::string DayText(int days) {
  const Date d = CivilFromDays(days);
  char text[16];
  std::snprintf(text, sizeof text, "%04d%02d%02d", d.year, d.month, d.day);
  return text;
}

bool TradingCalendar::Validate(const std::vector<int64_t>& duration, std::string& error) {
  if (duration.empty() || duration.size() % 2 != 0) {
    error = "trading times need an even, non-empty list of entries";
    return false;
  }
  Seconds previous = 0;
  for (size_t i = 0; i < duration.size(); ++i) {
    const int64_t v = duration[i];
    const int64_t h = v / 100;
    const int64_t m = v - 100 * h;
    if (std::llabs(h) > 24 || std::llabs(m) >= 60 || (std::llabs(h) == 24 && m != 0)) {
      error = "trading time " + std::to_string(v) + " is no time of day";
      return false;
    }
    const Seconds s = Offset(v);
    // Odd entries end a session and must lie after its start; an even one may equal the end before
    // it, so 0, 1200, 1200, 2400 passes.
    if (i > 0 && (s < previous || (i % 2 == 1 && s == previous))) {
      error = "trading times must increase, each span longer than nothing";
      return false;
    }
    previous = s;
  }
  if (Offset(duration.back()) - Offset(duration.front()) > 86400) {
    error = "trading times span more than a day";
    return false;
  }
  return true;
}

TradingCalendar::TradingCalendar(std::vector<int64_t> duration, int tzHours, bool everyDay)
    : duration_(std::move(duration)), tzHours_(tzHours), everyDay_(everyDay) {
  for (int64_t v : duration_) offsets_.push_back(Offset(v));
  for (size_t i = 0; i + 1 < offsets_.size(); i += 2)
    minutes_ += static_cast<int>((offsets_[i + 1] - offsets_[i]) / 60);
}

bool TradingCalendar::IsTradingDay(int day) const { return everyDay_ || Weekday(day) < 5; }

int TradingCalendar::NextTradingDay(int day) const {
  do {
    ++day;
  } while (!IsTradingDay(day));
  return day;
}

int TradingCalendar::PrevTradingDay(int day) const {
  do {
    --day;
  } while (!IsTradingDay(day));
  return day;
}

int TradingCalendar::LocalDay(Seconds t) const {
  const Seconds local = t + Seconds{tzHours_} * 3600;
  // Rounds down for times before 1970 too: local second -1 belongs to day -1, not 0.
  return static_cast<int>(local >= 0 ? local / 86400 : (local - 86399) / 86400);
}

std::vector<Span> TradingCalendar::Sessions(int day) const {
  std::vector<Span> spans;
  const Seconds midnight = LocalMidnight(day);
  for (size_t i = 0; i + 1 < offsets_.size(); i += 2)
    spans.push_back({midnight + offsets_[i], midnight + offsets_[i + 1]});
  return spans;
}

int TradingCalendar::TradingDayAt(Seconds t) const {
  // Starts beyond the answer and walks back, since a session may open the evening before. With a
  // first entry of -2100, Monday 21:30 starts at Wednesday and stops at Tuesday, which opened on
  // Monday at 21:00.
  int day = NextTradingDay(LocalDay(t) + 1);
  while (DayOpen(day) > t) day = PrevTradingDay(day);
  return day;
}

Seconds TradingCalendar::MinuteStart(int day, int minute) const {
  const Seconds midnight = LocalMidnight(day);
  int base = 0;
  for (size_t i = 0; i + 1 < offsets_.size(); i += 2) {
    const int length = static_cast<int>((offsets_[i + 1] - offsets_[i]) / 60);
    // With 930, 1130, 1300, 1500 minute 120 is 13:00. A minute past the last one gives the close.
    if (minute < base + length) return midnight + offsets_[i] + Seconds{minute - base} * 60;
    base += length;
  }
  return midnight + offsets_.back();
}

int TradingCalendar::MinuteAt(int day, Seconds t) const {
  const Seconds midnight = LocalMidnight(day);
  int base = 0;
  for (size_t i = 0; i + 1 < offsets_.size(); i += 2) {
    const Seconds start = midnight + offsets_[i];
    const Seconds end = midnight + offsets_[i + 1];
    if (t >= start && t < end) return base + static_cast<int>((t - start) / 60);
    base += static_cast<int>((end - start) / 60);
  }
  return -1;
}

Seconds TradingCalendar::NextSessionSecond(int day, Seconds t) const {
  const Seconds midnight = LocalMidnight(day);
  for (size_t i = 0; i + 1 < offsets_.size(); i += 2) {
    const Seconds start = midnight + offsets_[i];
    const Seconds end = midnight + offsets_[i + 1];
    if (t < end) return t < start ? start : t;
  }
  return -1;
}

}  // namespace ztsim::market
