// The history each simulated trading account starts with, and the member's
// notices: made from the start instant alone, so every run with the same
// start shows the same records. Functions only; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/SimExport.h"
#include "sim/trade/TradeAccounts.h"

namespace ztsim::trade {

inline constexpr int kHistoryDays = 60;

// On every weekday of the kHistoryDays before the start day (exchange time):
// filled and cancelled orders of SGE contracts with the deals of the filled
// ones, and a transfer on every third of those days, in from the last one.
ZTSIM_API void SeedHistory(Account& account, int64_t startUtc);

// Three notices on the last three weekdays before the start day, two older.
ZTSIM_API std::vector<NoticeRecord> SeedNotices(int64_t startUtc);

// Percent-encoding of UTF-8 text as the notices travel: letters, digits and
// "-_.~" as they are, a space as "+", every other byte as "%XX".
ZTSIM_API std::string UrlEncode(const std::string& text);

}  // namespace ztsim::trade
