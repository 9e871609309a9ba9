// SYSTEMTIME with GetLocalTime (the process time zone) and GetSystemTime
// (UTC), and a clock that tests may fix. Any thread.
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

// Makes both calls report this instant until reset with nullopt (tests).
ZTPLATFORMBASE_API void SetFixedSystemClock(std::optional<std::chrono::system_clock::time_point> now);

}  // namespace zt
