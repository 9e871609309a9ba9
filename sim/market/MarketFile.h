// The description of the synthetic market, read from the simulator's market
// file: the exchanges with their names and trading times, and per contract
// its name, its price at the reference date, how lively it trades and the
// exchange-specific static block that the static codes carry. Plain values;
// nothing here depends on the wire schema.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/SimExport.h"

namespace ztsim::market {

// One scalar of a static block, by the field name of the wire message.
struct InfoField {
  enum class Kind { kString, kInteger, kReal, kBool };
  std::string name;
  Kind kind = Kind::kString;
  std::string text;
  int64_t integer = 0;
  double real = 0;
  bool flag = false;
};

struct InfoBlock {
  std::string message;  // "Sgeinfo", "ctpinfo" or "intgoldinfo"
  std::vector<InfoField> fields;
  const InfoField* Find(const std::string& name) const;
};

struct ContractDescription {
  std::string code;          // InstrumentID
  std::string name;          // InstrumentName, UTF-8
  std::string exchange;      // ExchangeID of its exchange
  double price = 0;          // at the reference date
  double tick = 0;           // MinPriceChange of the static block
  int decimals = 2;          // PriceDecimalBitNum
  double unit = 1;           // TradingUnit: an amount is price * lots * unit
  double limitRatio = 0;     // MaxPriceLimitPerc (a percentage) as a fraction
  double volatility = 0.01;  // of the daily close, relative
  double tradeRate = 0.5;    // chance of a trade in a session second
  int maxLots = 10;          // largest single trade
  int bookLots = 50;         // largest book level
  bool spot = false;         // a spot contract: sold only from what is held, never short
  InfoBlock info;
  std::string Id() const { return code + "." + exchange; }
};

struct ExchangeDescription {
  std::string id;
  std::string name;  // UTF-8
  std::vector<int64_t> duration;
  std::vector<ContractDescription> contracts;
};

struct MarketDescription {
  int tzHours = 8;         // the exchanges' local time, hours east of UTC
  int referenceDay = 0;    // day number at which the contracts have their price
  int historyDays = 1500;  // past trading days kept as daily bars only
  int intradayDays = 20;   // past trading days kept minute by minute (at least 1)
  int maxBars = 1000;      // bars in one K-line reply at most
  std::vector<ExchangeDescription> exchanges;
};

ZTSIM_API bool ParseMarketJson(const std::string& text, MarketDescription& desc, std::string& error);
ZTSIM_API bool LoadMarketFile(const std::string& path, MarketDescription& desc, std::string& error);

}  // namespace ztsim::market
