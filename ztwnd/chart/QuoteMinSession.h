// What the time-share window derives from an exchange's static codes and
// how it folds minute replies together: the exchange's codes in a reply and
// its described instruments, the session times from the exchange's
// trading-time pairs, the session length in minute slots, and
// the merge of a minute push into the day's stored minutes. Pure
// functions; any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "protocol/quote.pb.h"
#include "protocol/service.pb.h"
#include "protocol/static.pb.h"
#include "ztwnd/ZtWndExport.h"

// The static codes of the exchange among the reply's data; null when no
// entry carries them.
ZTWND_API const ztproto::StaticCode* FindExchangeCodes(const ztproto::Response& rsp, const std::string& exchange);

// An instrument described by one of the markets (SGE, CTP, international
// gold): only such an instrument gives the chart its name and session.
ZTWND_API bool IsDescribedInstrument(const ztproto::InstrumentInfo& instrument);

// The trading day "yyyymmdd" as a number; nullopt unless eight digits.
ZTWND_API std::optional<int> ParseTradingDay(const std::string& text);

// A trading-time entry (hhmm; negative: the evening before, 2400: the
// midnight that ends the day) on the trading day, in seconds since 1970 of
// local time without daylight saving.
ZTWND_API std::int64_t DurationToTime(std::int64_t duration, int tradingDay);

// Every trading-time entry of the static code as a time, in order; a single
// session (two entries) lies one day later. Nullopt for an odd number of
// entries and for a trading day that is not eight digits.
ZTWND_API std::optional<std::vector<std::int64_t>> SessionTimes(const ztproto::StaticCode& statics);

// Minute slots across the chart for the contract (code, ".", exchange):
// SHFE and DCE read the leading number of the configured trading-time text
// (0 without one) unless the exchange's periods follow one another without
// a break (a market open all day); other exchanges add up their session
// pairs. Two days double it; CZCE then gets one slot more a day past the
// close.
ZTWND_API int SessionLength(const std::string& exchange, const std::string& contract,
                            const std::vector<std::int64_t>& times, int dayMode);

// The number of minutes every one of the 28 columns holds.
ZTWND_API int MinuteCount(const ztproto::QuoteMin& mins);

// The stored day with a push folded in (MergeSeriesRows): a minute of the
// newest minute's time replaces it in all 28 columns, a newer one is
// appended, an older one is dropped (appended, it would draw the line back
// in time). Both sides are read only as far as their shortest column. Null
// when the push carries no minutes: the stored day stays as it is.
ZTWND_API std::shared_ptr<ztproto::QuoteData> MergeMinutes(const ztproto::QuoteData& stored,
                                                           const ztproto::QuoteData& push);
