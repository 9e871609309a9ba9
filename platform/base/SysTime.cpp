/*
 * Fills a SYSTEMTIME from a millisecond count, taken from the system clock or from an atomic
 * override, and breaks it down in the process time zone or in UTC.
 */
#include "platform/base/SysTime.h"

#include <atomic>
#include <cstdlib>
#include <ctime>

namespace {

// Milliseconds since the epoch of the fixed clock; INT64_MIN when not fixed.
std::atomic<long long> fixedMs{INT64_MIN};

void Fill(SYSTEMTIME* time, bool local) {
  if (!time) return;
  // Loaded once, so the test and the use see the same value even if another thread resets the
  // clock in between.
  long long ms = fixedMs.load();
  if (ms == INT64_MIN) {
    ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
             .count();
  }
  // Division truncates towards zero, so times before 1970 need a borrow: -1 ms gives secs 0 and
  // rest -1, corrected to -1 and 999.
  long long secs = ms / 1000, rest = ms % 1000;
  if (rest < 0) {
    rest += 1000;
    --secs;
  }
  std::time_t t = static_cast<std::time_t>(secs);
  std::tm tm{};
  if (local) {
    localtime_r(&t, &tm);
  } else {
    gmtime_r(&t, &tm);
  }
  time->wYear = static_cast<WORD>(tm.tm_year + 1900);
  time->wMonth = static_cast<WORD>(tm.tm_mon + 1);
  time->wDayOfWeek = static_cast<WORD>(tm.tm_wday);
  time->wDay = static_cast<WORD>(tm.tm_mday);
  time->wHour = static_cast<WORD>(tm.tm_hour);
  time->wMinute = static_cast<WORD>(tm.tm_min);
  time->wSecond = static_cast<WORD>(tm.tm_sec);
  time->wMilliseconds = static_cast<WORD>(rest);
}

}  // namespace

void GetLocalTime(SYSTEMTIME* time) { Fill(time, true); }
void GetSystemTime(SYSTEMTIME* time) { Fill(time, false); }

namespace zt {

// tzset is needed because localtime_r need not read TZ again by itself.
void UseExchangeTimeZone() {
  ::setenv("TZ", kExchangeTimeZone, 1);
  ::tzset();
}

void SetFixedSystemClock(std::optional<std::chrono::system_clock::time_point> now) {
  fixedMs.store(now ? std::chrono::duration_cast<std::chrono::milliseconds>(now->time_since_epoch()).count()
                    : INT64_MIN);
}

}  // namespace zt
