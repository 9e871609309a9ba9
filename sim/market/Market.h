// The synthetic market: per contract a random walk of prices that is a pure
// function of the seed and of time, sampled second by second inside the
// trading sessions. Daily closes walk from the reference price; each day's
// minutes are a bridge from its open to its close, and each minute's seconds
// a bridge between its neighbours, so a restarted simulator with the same seed
// shows the same prices for the same moments. Trades (ticks) fall on session
// seconds by chance; the five-level book sits around the last trade. Past
// days are kept as minute records (the most recent ones) or as daily bars.
//
// Prices are held as whole numbers of price ticks and turned into decimals by
// ContractMarket::Price. The older minute days are simulated when first read,
// so even the const calls change state. Not thread-safe: the simulator's loop
// thread owns it.
//
// Contents: Records · ContractMarket · ExchangeMarket · Market
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sim/SimExport.h"
#include "sim/market/Calendar.h"
#include "sim/market/MarketFile.h"

namespace ztsim::market {

// ---- Records ---------------------------------------------------------------

enum class Side : int8_t { kNone = 0, kBuy = 1, kSell = 2 };

struct Trade {
  Seconds time;
  int64_t price;  // ticks
  int32_t lots;
  Side side;
};

struct Bar {
  Seconds time = 0;                                // start of the bar
  int64_t open = 0, high = 0, low = 0, close = 0;  // ticks
  int64_t volume = 0;                              // lots
  double amount = 0;                               // price * lots * trading unit
  int64_t trades = 0;

  bool Traded() const { return trades > 0; }
  // Folds a later bar into this one; a bar without trades only carries its close.
  void Merge(const Bar& later);
};

// One minute of a trading day.
struct MinuteRecord {
  Bar bar;
  int64_t inner = 0;  // lots sold into the bid in the minute
  int64_t outer = 0;  // lots bought from the ask
  Side lastSide = Side::kNone;
  Seconds lastTradeTime = 0;  // 0 while the day has no trade yet
};

struct Book {
  std::array<int64_t, 5> bid{}, ask{};  // ticks, best first
  std::array<int32_t, 5> bidLots{}, askLots{};
};

struct Snapshot {
  Seconds time = 0;
  int64_t open = 0, high = 0, low = 0, last = 0;  // ticks
  int64_t volume = 0;
  double amount = 0;
  int64_t trades = 0;
};

enum class PeriodKind { kMinutes, kDay, kWeek, kMonth, kSeason, kHalfYear, kYear };

struct Period {
  PeriodKind kind = PeriodKind::kMinutes;
  int minutes = 1;  // for kMinutes
};

enum class TradingStatus { kTrading, kBreak, kClosed, kWeekend };

struct PastDay {
  int day = 0;
  std::vector<MinuteRecord> minutes;  // empty for days kept as daily bars only
  Bar bar;
  int64_t close = 0;
  int64_t settle = 0;
};

class DayWalk;

// ---- ContractMarket ----------------------------------------------------------

class ZTSIM_API ContractMarket {
 public:
  ContractMarket(const ContractDescription& desc, const TradingCalendar& calendar, uint64_t seed, int referenceDay);
  ~ContractMarket();
  ContractMarket(const ContractMarket&) = delete;
  ContractMarket& operator=(const ContractMarket&) = delete;

  const ContractDescription& Description() const { return desc_; }
  const TradingCalendar& Calendar() const { return calendar_; }
  std::string Id() const { return desc_.Id(); }

  // The decimal of a price in ticks, rounded to the contract's decimals.
  double Price(int64_t ticks) const;

  int TradingDay() const { return today_.day; }
  int64_t PreClose() const { return today_.preClose; }
  int64_t PreSettle() const { return preSettle_; }
  // 0 when the contract has no price limit.
  int64_t UpperLimit() const;
  int64_t LowerLimit() const;

  // Grows with every trade and every new trading day.
  uint64_t Version() const { return version_; }
  // Before the first trade of the day the last price is the previous close
  // and open, high and low are 0.
  const Snapshot& Snap() const { return today_.snap; }
  Book CurrentBook() const;
  Book BookAfter(const MinuteRecord& minute) const;
  const std::vector<Trade>& Trades() const { return today_.trades; }
  // Today's minutes up to the current one.
  const std::vector<MinuteRecord>& Minutes() const { return today_.minutes; }
  // Past days, oldest first: daily-bar days, then minute days.
  const std::vector<PastDay>& Past() const;
  // The past day with minute records, or nullptr.
  const PastDay* PastMinutes(int day) const;

  // Bars of the period, oldest first, whose start is at or after `from`;
  // today's bar is the running one.
  std::vector<Bar> Bars(const Period& period, Seconds from = INT64_MIN) const;
  TradingStatus StatusAt(Seconds t) const;

 private:
  friend class ExchangeMarket;

  // One trading day being simulated: its walk and what it traded so far.
  struct DayRun {
    int day = 0;
    int64_t preClose = 0;
    std::unique_ptr<DayWalk> walk;
    uint64_t head = 0;   // the draws of the day, mixed once
    Seconds cursor = 0;  // seconds before it are simulated
    Snapshot snap;
    std::vector<Trade> trades;
    std::vector<MinuteRecord> minutes;
    int64_t last = 0;
    Side lastSide = Side::kNone;
    Seconds lastTradeTime = 0;
    bool keepTrades = true;
  };
  // A past minute day known so far only by its close and its number of
  // trades: its minutes and bar are simulated the first time they are read.
  struct Outlined {
    size_t index;      // in past_
    int64_t preClose;  // what the day started from
    bool keepMinutes;  // false once the day has aged into a daily bar
  };

  double LogClose(int day) const;
  double LogOpen(int day) const;
  PastDay DailyOnlyDay(int day) const;
  // The daily bars, the minute days and today up to start.
  void BuildHistory(int today, const std::vector<int>& dailyDays, const std::vector<int>& minuteDays, Seconds start);
  // Files today away and begins the next trading day.
  void RollDay(int next, int keepMinuteDays);
  void BeginDay(int day, int64_t preClose, int64_t preSettle);
  void RunUntil(Seconds stop);
  void Begin(DayRun& run, int day, int64_t preClose) const;
  void Run(DayRun& run, Seconds stop) const;
  // Second s (0..59) of minute k of the run's day, at t; the minute exists.
  void Second(DayRun& run, int k, int s, Seconds t) const;
  void EnsureMinute(DayRun& run, int minute) const;
  PastDay Finish(DayRun& run) const;
  Bar DayBar(const DayRun& run) const;
  // The close of a day and its number of trades, from the trade draws alone.
  int64_t OutlineDay(int day, int64_t preClose, int64_t& trades) const;
  // Simulates the outlined days that are still due; `minuteDaysOnly` skips
  // those whose minutes are no longer kept.
  void Complete(bool minuteDaysOnly) const;
  void Complete(const Outlined& day) const;
  Outlined* FindOutlined(size_t index) const;
  Book BookAt(int64_t price, Side side, Seconds t) const;

  const ContractDescription& desc_;
  const TradingCalendar& calendar_;
  uint64_t seed_;
  uint64_t key_;  // the contract's own stream, from its id
  int referenceDay_;
  double priceScale_;  // 10 to the contract's decimals
  mutable std::map<int, double> logClose_;

  mutable std::vector<PastDay> past_;
  mutable std::vector<Outlined> outlined_;  // oldest first
  DayRun today_;
  int64_t preSettle_ = 0;
  uint64_t version_ = 0;
};

// ---- ExchangeMarket ----------------------------------------------------------

class ZTSIM_API ExchangeMarket {
 public:
  ExchangeMarket(const ExchangeDescription& desc, int tzHours, bool alwaysOpen, uint64_t seed,
                 const MarketDescription& market, Seconds start);

  const ExchangeDescription& Description() const { return desc_; }
  const TradingCalendar& Calendar() const { return calendar_; }
  int TradingDay() const { return today_; }
  const std::vector<std::unique_ptr<ContractMarket>>& Contracts() const { return contracts_; }
  const ContractMarket* Find(const std::string& code) const;

  // Simulates up to t (exclusive); true when the trading day changed.
  bool AdvanceTo(Seconds t, int keepMinuteDays);

 private:
  const ExchangeDescription& desc_;
  TradingCalendar calendar_;
  std::vector<std::unique_ptr<ContractMarket>> contracts_;
  int today_ = 0;
  Seconds cursor_ = 0;
};

// ---- Market ------------------------------------------------------------------

struct MarketOptions {
  uint64_t seed = 1;
  // Every calendar day trades around the clock, for demonstrations at any hour.
  bool alwaysOpen = false;
};

class ZTSIM_API Market {
 public:
  // Builds the history before `start` and simulates the current trading day up to it.
  Market(MarketDescription desc, MarketOptions options, Seconds start);

  const MarketDescription& Description() const { return desc_; }
  const MarketOptions& Options() const { return options_; }
  Seconds Now() const { return now_; }

  // Simulates every second before t; returns the exchanges whose trading day changed.
  std::vector<std::string> AdvanceTo(Seconds t);

  const std::vector<std::unique_ptr<ExchangeMarket>>& Exchanges() const { return exchanges_; }
  const ExchangeMarket* FindExchange(const std::string& id) const;
  // By instrument id: contract code, ".", exchange id.
  const ContractMarket* FindContract(const std::string& instrumentId) const;

 private:
  MarketDescription desc_;
  MarketOptions options_;
  Seconds now_;
  std::vector<std::unique_ptr<ExchangeMarket>> exchanges_;
};

}  // namespace ztsim::market
