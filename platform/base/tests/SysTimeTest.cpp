/*
 * Checks that GetLocalTime and GetSystemTime split up the same clock, first pinned to a known
 * instant and then running freely.
 */
#include "platform/base/SysTime.h"

#include <gtest/gtest.h>

namespace {

TEST(SysTimeTest, FixedClockGivesLocalAndUniversalFields) {
  // 2016-01-28 05:45:09.500 UTC is 13:45:09.500 in Shanghai (tests run in TZ=Asia/Shanghai).
  zt::SetFixedSystemClock(std::chrono::system_clock::time_point(std::chrono::milliseconds(1453959909500LL)));
  SYSTEMTIME local{}, utc{};
  GetLocalTime(&local);
  GetSystemTime(&utc);
  // Released before the checks, so the tests that follow run on real time.
  zt::SetFixedSystemClock(std::nullopt);

  EXPECT_EQ(local.wYear, 2016);
  EXPECT_EQ(local.wMonth, 1);
  EXPECT_EQ(local.wDay, 28);
  // Days count from Sunday as 0, so 4 is Thursday.
  EXPECT_EQ(local.wDayOfWeek, 4);
  EXPECT_EQ(local.wHour, 13);
  EXPECT_EQ(local.wMinute, 45);
  EXPECT_EQ(local.wSecond, 9);
  EXPECT_EQ(local.wMilliseconds, 500);
  EXPECT_EQ(utc.wHour, 5);
  EXPECT_EQ(utc.wDay, 28);
}

TEST(SysTimeTest, UnfixedClockIsNow) {
  SYSTEMTIME now{};
  GetSystemTime(&now);
  EXPECT_GE(now.wYear, 2024);
  EXPECT_LE(now.wMilliseconds, 999);
}

}  // namespace
