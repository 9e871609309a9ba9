// Turns the synthetic market's records into the quote messages: static codes
// with their exchange-specific blocks, snapshots, books, ticks, K-lines and
// minute lines, and writes Response bodies by hand around records that are
// already encoded (so one encoded snapshot serves every subscriber). The
// selection of a request's Start and Count is here too. Pure functions over
// the market, called on the loop thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/quote.pb.h"
#include "protocol/service.pb.h"
#include "protocol/static.pb.h"
#include "sim/SimExport.h"
#include "sim/market/Market.h"

namespace ztsim::quote {

// Checks that every static block of the market file names fields of its wire
// message with values of their types.
ZTSIM_API bool CheckInfoBlocks(const market::MarketDescription& desc, std::string& error);

ZTSIM_API void FillStaticCode(const market::ExchangeMarket& exchange, ztproto::StaticCode* out);
ZTSIM_API void FillDyna(const market::ContractMarket& contract, ztproto::QuoteDyna* out);
ZTSIM_API void FillMmp(const market::ContractMarket& contract, ztproto::QuoteMmp* out);
// Ticks [begin, end) of today.
ZTSIM_API void FillTicks(const market::ContractMarket& contract, size_t begin, size_t end, ztproto::QuoteTick* out);
ZTSIM_API void FillKlines(const market::ContractMarket& contract, const std::vector<market::Bar>& bars, size_t begin,
                          size_t end, ztproto::QuoteKline* out);
// Minutes [begin, end) of a day's list, with the day's running totals.
ZTSIM_API void FillMins(const market::ContractMarket& contract, const std::vector<market::MinuteRecord>& minutes,
                        size_t begin, size_t end, ztproto::QuoteMin* out);

// PeriodType value to the market's period; false for a value outside it.
ZTSIM_API bool ToPeriod(int periodType, market::Period& out);

struct Range {
  size_t begin;
  size_t end;
};

// The records a request asks for out of n: Count below 0 means all; a
// negative Start counts from the end (Start -1 and Count 30: the newest 30);
// never more than cap, the newest kept.
ZTSIM_API Range SelectRange(size_t n, int64_t start, int64_t count, size_t cap);

// The bytes of a Response: result, service and user data, then records.
class ZTSIM_API ResponseBytes {
 public:
  ResponseBytes(int result, int service, const int64_t* userData);
  void AddEncoded(std::string_view quoteData);
  void Add(const ztproto::QuoteData& quoteData);
  const std::string& Bytes() const { return bytes_; }
  bool HasData() const { return records_ > 0; }

 private:
  std::string bytes_;
  int records_ = 0;
};

}  // namespace ztsim::quote
