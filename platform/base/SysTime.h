// SYSTEMTIME with GetLocalTime (the process time zone) and GetSystemTime
// (UTC), a clock that tests may fix, and the exchanges' time zone that every
// program of the system runs in. Any thread, except UseExchangeTimeZone.
#pragma once

#include <chrono>
#include <optional>

#include "platform/base/Export.h"
#include "platform/base/WinDef.h"

struct SYSTEMTIME {
  WORD wYear;
  WORD wMonth;
  WORD wDayOfWeek;  // 0 Sunday
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
};

ZTPLATFORMBASE_API void GetLocalTime(SYSTEMTIME* time);
ZTPLATFORMBASE_API void GetSystemTime(SYSTEMTIME* time);

namespace zt {

// The exchanges trade on Beijing time (no daylight saving since 1991); the
// POSIX form needs no zone database on the machine.
inline constexpr const char* kExchangeTimeZone = "CST-8";

// Makes the process zone the exchanges', whatever the machine's, so that
// every local time read or shown (trading hours, chart axes, dates, logs) is
// exchange time. Called first thing at start, before any thread runs.
ZTPLATFORMBASE_API void UseExchangeTimeZone();

// Makes both calls report this instant until reset with nullopt (tests).
ZTPLATFORMBASE_API void SetFixedSystemClock(std::optional<std::chrono::system_clock::time_point> now);

}  // namespace zt
