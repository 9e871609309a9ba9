/*
 * Turns exchange trading-time entries into local clock seconds, then sums paired times into a
 * session length.
 */
#include "ztwnd/chart/MinLineSession.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

std::int64_t ToSessionTime(std::int64_t entry, const std::string& tradingDay, bool singlePair) {
  int day = 0;
  std::sscanf(tradingDay.c_str(), "%d", &day);
  const std::int64_t hour = entry / 100;
  // A negative entry gives negative parts, made positive below: -2130 splits into -21 and -30,
  // becomes 21:30, then moves back one day.
  const std::int64_t minute = entry - 100 * hour;
  std::tm t{};
  t.tm_year = day / 10000 - 1900;
  t.tm_mon = day / 100 % 100 - 1;
  t.tm_mday = day % 100;
  t.tm_hour = hour == 24 ? 0 : static_cast<int>(std::llabs(hour));
  t.tm_min = static_cast<int>(std::llabs(minute));
  t.tm_isdst = -1;
  std::int64_t time = std::mktime(&t);
  if (hour < 0) time -= 86400;
  if (hour == 24) time += 86400;
  if (singlePair) time += 86400;
  return time;
}

int SessionMinutes(const std::vector<std::int64_t>& times) {
  std::int64_t minutes = 0;
  for (std::size_t i = 0; i + 1 < times.size(); i += 2) minutes += (times[i + 1] - times[i]) / 60;
  return static_cast<int>(minutes);
}
