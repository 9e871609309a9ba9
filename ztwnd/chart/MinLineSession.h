// The trading-session arithmetic of the time-share charts: a trading-time
// entry (HHMM, negative for the evening before the trading day, 2400 for
// its midnight) as local seconds, and the session length in minutes an
// exchange's static codes give a contract. Pure functions: any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "protocol/static.pb.h"
#include "ztwnd/ZtWndExport.h"

// The entry as local seconds on the trading day "YYYYMMDD". A record of a
// single pair (one trading period) lies one day after the trading day.
ZTWND_API std::int64_t ToSessionTime(std::int64_t entry, const std::string& tradingDay, bool singlePair);

// Minutes of the session times taken in pairs (start, end); a trailing odd
// entry is not counted.
ZTWND_API int SessionMinutes(const std::vector<std::int64_t>& times);
