/*
 * Turns an exchange's trading-hours entries into clock times and a slot count, and folds minute
 * pushes into stored data. SessionTimes parses the trading day once and hands every entry to
 * DurationToTime. SessionLength expects the resulting order, start and end alternating, and walks
 * it in pairs. MergeMinutes is independent of that chain, and nothing here keeps state between
 * calls.
 */
#include "ztwnd/chart/QuoteMinSession.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <ctime>

#include "ztbase/config/ZtCfg.h"
#include "ztwnd/chart/ChartSeries.h"

namespace {

constexpr std::int64_t kDay = 86400;

}  // namespace

// The result points into rsp, so it must not outlive the response; the first matching entry wins.
const ztproto::StaticCode* FindExchangeCodes(const ztproto::Response& rsp, const std::string& exchange) {
  for (const ztproto::QuoteData& data : rsp.data()) {
    if (data.has_staticcodes() && data.staticcodes().exchangeid() == exchange) return &data.staticcodes();
  }
  return nullptr;
}

bool IsDescribedInstrument(const ztproto::InstrumentInfo& instrument) {
  return instrument.has_sgeinfo() || instrument.has_ctpinfo() || instrument.has_intgoldinfo();
}

std::optional<int> ParseTradingDay(const std::string& text) {
  // Eight digits at most also keep the value within int for atoi.
  if (text.size() != 8 || !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); })) {
    return std::nullopt;
  }
  return std::atoi(text.c_str());
}

std::int64_t DurationToTime(std::int64_t duration, int tradingDay) {
  // Division truncates toward zero, so hour and minute carry the same sign: -2130 gives h -21 and
  // m -30, which becomes 21:30 less one day.
  const std::int64_t h = duration / 100;
  const std::int64_t m = duration - 100 * h;
  std::tm at{};
  at.tm_year = tradingDay / 10000 - 1900;
  at.tm_mon = tradingDay / 100 % 100 - 1;
  at.tm_mday = tradingDay % 100;
  at.tm_hour = h == 24 ? 0 : static_cast<int>(std::llabs(h));
  at.tm_min = static_cast<int>(std::llabs(m));
  at.tm_isdst = 0;
  std::int64_t time = static_cast<std::int64_t>(std::mktime(&at));
  if (h < 0) time -= kDay;
  if (h == 24) time += kDay;
  return time;
}

std::optional<std::vector<std::int64_t>> SessionTimes(const ztproto::StaticCode& statics) {
  const auto& durations = statics.tradetime().duration();
  // An empty list passes and yields an empty vector, distinct from nullopt.
  if (durations.size() % 2 != 0) return std::nullopt;
  const std::optional<int> day = ParseTradingDay(statics.tradingday());
  if (!day) return std::nullopt;
  std::vector<std::int64_t> times;
  for (std::int64_t duration : durations) times.push_back(DurationToTime(duration, *day));
  // One session is given on the day before the one it trades.
  if (times.size() == 2) {
    for (std::int64_t& time : times) time += kDay;
  }
  return times;
}

int SessionLength(const std::string& exchange, const std::string& contract, const std::vector<std::int64_t>& times,
                  int dayMode) {
  long long length = 0;
  // A configured length picks the periods a contract trades of an exchange
  // day with breaks; a market that trades without a break (all day) trades
  // every contract so, and its own hours hold.
  bool breaks = false;
  // Compares each session's end with the next one's start; a single session has no such pair and
  // so counts as having no break.
  for (std::size_t i = 1; i + 1 < times.size(); i += 2) breaks = breaks || times[i] != times[i + 1];
  if ((exchange == "SHFE" || exchange == "DCE") && (breaks || times.empty())) {
    const std::string text = ZtCfg().GetTradeTime(contract);
    std::size_t digits = 0;
    while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) ++digits;
    // Nine digits cannot overflow strtoll.
    if (digits > 0) length = std::strtoll(text.substr(0, std::min<std::size_t>(digits, 9)).c_str(), nullptr, 10);
  } else {
    for (std::size_t i = 0; i + 1 < times.size(); i += 2) length += (times[i + 1] - times[i]) / 60;
  }
  // A quarter of the int range leaves room for the doubling and the extra slots before the cast.
  length = std::clamp<long long>(length, INT_MIN / 4, INT_MAX / 4);
  if (dayMode == 1) length *= 2;
  // Sessions of 75, 60 and 90 minutes give 225 + 1 = 226 slots, or 450 + 2 = 452 over two days.
  if (exchange == "CZCE") length += dayMode == 1 ? 2 : 1;
  return static_cast<int>(length);
}

int MinuteCount(const ztproto::QuoteMin& mins) { return SeriesRows(mins); }

std::shared_ptr<ztproto::QuoteData> MergeMinutes(const ztproto::QuoteData& stored, const ztproto::QuoteData& push) {
  if (!push.has_mins()) return nullptr;
  if (!stored.has_mins()) return std::make_shared<ztproto::QuoteData>(push);
  // Merging into a copy leaves the caller's stored object unchanged.
  auto merged = std::make_shared<ztproto::QuoteData>(stored);
  MergeSeriesRows(*merged->mutable_mins(), push.mins());
  return merged;
}
