#include "sim/market/Market.h"

#include <algorithm>
#include <cmath>

#include "sim/market/Random.h"

namespace ztsim::market {
namespace {

uint64_t IdKey(const std::string& id) {
  uint64_t h = 0xcbf29ce484222325ull;  // FNV-1a: a contract's stream depends on its id only
  for (unsigned char c : id) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  return h;
}

uint64_t D(Draw draw) { return static_cast<uint64_t>(draw); }

}  // namespace

void Bar::Merge(const Bar& later) {
  if (!later.Traded()) {
    if (!Traded()) close = later.close;
    return;
  }
  if (!Traded()) {
    const Seconds start = time;
    *this = later;
    time = start;
    return;
  }
  high = std::max(high, later.high);
  low = std::min(low, later.low);
  close = later.close;
  volume += later.volume;
  amount += later.amount;
  trades += later.trades;
}

// The path of one trading day: minute targets bridged from the open to the
// close, and the seconds of the minute in use bridged between two targets.
class DayWalk {
 public:
  DayWalk(uint64_t seed, uint64_t key, int day, int minutes, double logOpen, double logClose, double volatility)
      : seed_(seed), key_(key), day_(day), minutes_(minutes), secondSigma_(volatility / std::sqrt(60.0 * minutes)) {
    const double minuteSigma = volatility / std::sqrt(static_cast<double>(minutes));
    std::vector<double> w(static_cast<size_t>(minutes) + 1, 0.0);
    for (int k = 1; k <= minutes; ++k) {
      w[k] = w[k - 1] + minuteSigma * Normal(Hash(seed_, key_, static_cast<uint64_t>(day_), static_cast<uint64_t>(k),
                                                  D(Draw::kMinuteStep)));
    }
    path_.resize(w.size());
    for (int k = 0; k <= minutes; ++k) {
      const double f = static_cast<double>(k) / minutes;
      path_[k] = logOpen + f * (logClose - logOpen) + w[k] - f * w[minutes];
    }
  }

  // The log price a trade in second s (0..59) of minute k would have.
  double SecondPrice(int k, int s) {
    if (k != cached_) {
      double v[61];
      v[0] = 0;
      for (int i = 1; i <= 60; ++i) {
        v[i] = v[i - 1] + secondSigma_ * Normal(Hash(seed_, key_, static_cast<uint64_t>(day_),
                                                     static_cast<uint64_t>(k) * 64 + static_cast<uint64_t>(i),
                                                     D(Draw::kSecondStep)));
      }
      const double from = path_[k];
      const double to = path_[std::min(k + 1, minutes_)];
      for (int i = 0; i <= 60; ++i) {
        const double f = i / 60.0;
        seconds_[i] = from + f * (to - from) + v[i] - f * v[60];
      }
      cached_ = k;
    }
    return seconds_[s + 1];
  }

 private:
  uint64_t seed_;
  uint64_t key_;
  int day_;
  int minutes_;
  double secondSigma_;
  std::vector<double> path_;
  int cached_ = -1;
  std::array<double, 61> seconds_{};
};

// ---- ContractMarket ----------------------------------------------------------

ContractMarket::ContractMarket(const ContractDescription& desc, const TradingCalendar& calendar, uint64_t seed,
                               int referenceDay)
    : desc_(desc), calendar_(calendar), seed_(seed), key_(IdKey(desc.Id())), referenceDay_(referenceDay) {}

ContractMarket::~ContractMarket() = default;

double ContractMarket::Price(int64_t ticks) const {
  const double scale = std::pow(10.0, desc_.decimals);
  return std::round(static_cast<double>(ticks) * desc_.tick * scale) / scale;
}

int64_t ContractMarket::UpperLimit() const {
  if (desc_.limitRatio <= 0) return 0;
  return static_cast<int64_t>(std::floor(static_cast<double>(preSettle_) * (1 + desc_.limitRatio) + 1e-9));
}

int64_t ContractMarket::LowerLimit() const {
  if (desc_.limitRatio <= 0) return 0;
  return std::max<int64_t>(
      1, static_cast<int64_t>(std::ceil(static_cast<double>(preSettle_) * (1 - desc_.limitRatio) - 1e-9)));
}

double ContractMarket::LogClose(int day) {
  if (logClose_.empty()) {
    const int ref = calendar_.IsTradingDay(referenceDay_) ? referenceDay_ : calendar_.NextTradingDay(referenceDay_);
    logClose_[ref] = std::log(desc_.price);
  }
  auto found = logClose_.find(day);
  if (found != logClose_.end()) return found->second;
  const auto step = [this](int d) {
    return desc_.volatility * Normal(Hash(seed_, key_, static_cast<uint64_t>(d), 0, D(Draw::kDayClose)));
  };
  // The cache covers one run of trading days around the reference; walk out from its ends.
  int hi = logClose_.rbegin()->first;
  while (hi < day) {
    const int next = calendar_.NextTradingDay(hi);
    logClose_[next] = logClose_[hi] + step(next);
    hi = next;
  }
  int lo = logClose_.begin()->first;
  while (lo > day) {
    const int prev = calendar_.PrevTradingDay(lo);
    logClose_[prev] = logClose_[lo] - step(lo);
    lo = prev;
  }
  return logClose_.at(day);
}

double ContractMarket::LogOpen(int day) {
  const double gap =
      0.25 * desc_.volatility * Normal(Hash(seed_, key_, static_cast<uint64_t>(day), 0, D(Draw::kDayGap)));
  return LogClose(calendar_.PrevTradingDay(day)) + gap;
}

PastDay ContractMarket::DailyOnlyDay(int day) {
  const auto ticks = [this](double logPrice) {
    return std::max<int64_t>(1, std::llround(std::exp(logPrice) / desc_.tick));
  };
  const uint64_t h1 = Hash(seed_, key_, static_cast<uint64_t>(day), 1, D(Draw::kDayBar));
  const uint64_t h2 = Hash(seed_, key_, static_cast<uint64_t>(day), 2, D(Draw::kDayBar));
  const uint64_t h3 = Hash(seed_, key_, static_cast<uint64_t>(day), 3, D(Draw::kDayBar));
  PastDay pd;
  pd.day = day;
  Bar& b = pd.bar;
  b.time = calendar_.LocalMidnight(day);
  b.open = ticks(LogOpen(day));
  b.close = ticks(LogClose(day));
  const double reach = 0.6 * desc_.volatility;
  b.high = std::max(
      ticks(std::log(static_cast<double>(std::max(b.open, b.close)) * desc_.tick) + reach * std::fabs(Normal(h1))),
      std::max(b.open, b.close));
  b.low = std::min(
      ticks(std::log(static_cast<double>(std::min(b.open, b.close)) * desc_.tick) - reach * std::fabs(Normal(h2))),
      std::min(b.open, b.close));
  const double meanLots = 1 + desc_.maxLots / 4.0;
  const double trades = desc_.tradeRate * calendar_.MinutesPerDay() * 60 * (0.6 + 0.8 * Uniform(h3));
  b.trades = std::max<int64_t>(1, std::llround(trades));
  b.volume = std::max<int64_t>(1, std::llround(trades * meanLots));
  const double average = Price((b.open + b.high + b.low + b.close) / 4);
  b.amount = average * static_cast<double>(b.volume) * desc_.unit;
  pd.close = b.close;
  pd.settle = (b.high + b.low + b.close) / 3;
  return pd;
}

void ContractMarket::BeginDay(int day, int64_t preClose, int64_t preSettle) {
  today_ = day;
  preClose_ = preClose;
  preSettle_ = preSettle;
  walk_ = std::make_unique<DayWalk>(seed_, key_, day, calendar_.MinutesPerDay(), LogOpen(day), LogClose(day),
                                    desc_.volatility);
  cursor_ = calendar_.DayOpen(day);
  snap_ = Snapshot{};
  snap_.time = cursor_;
  snap_.last = preClose;
  trades_.clear();
  minutes_.clear();
  last_ = preClose;
  lastSide_ = Side::kNone;
  lastTradeTime_ = 0;
  ++version_;
}

void ContractMarket::RunUntil(Seconds stop) {
  Seconds t = cursor_;
  while (t < stop) {
    const Seconds next = calendar_.NextSessionSecond(today_, t);
    if (next < 0 || next >= stop) break;
    Second(next);
    t = next + 1;
  }
  cursor_ = std::max(cursor_, stop);
}

void ContractMarket::EnsureMinute(int minute) {
  while (static_cast<int>(minutes_.size()) <= minute) {
    MinuteRecord rec;
    rec.bar.time = calendar_.MinuteStart(today_, static_cast<int>(minutes_.size()));
    rec.bar.open = rec.bar.high = rec.bar.low = rec.bar.close = last_;
    rec.lastSide = lastSide_;
    rec.lastTradeTime = lastTradeTime_;
    minutes_.push_back(rec);
  }
}

void ContractMarket::Second(Seconds t) {
  const int k = calendar_.MinuteAt(today_, t);
  if (k < 0) return;
  const int s = static_cast<int>(t - calendar_.MinuteStart(today_, k));
  EnsureMinute(k);
  const uint64_t at = static_cast<uint64_t>(k) * 64 + static_cast<uint64_t>(s);
  const uint64_t day = static_cast<uint64_t>(today_);
  if (Uniform(Hash(seed_, key_, day, at, D(Draw::kTrade))) >= desc_.tradeRate) return;

  const int64_t price = std::max<int64_t>(1, std::llround(std::exp(walk_->SecondPrice(k, s)) / desc_.tick));
  const double u = Uniform(Hash(seed_, key_, day, at, D(Draw::kLots)));
  const int32_t lots = std::min(desc_.maxLots, 1 + static_cast<int>(desc_.maxLots * u * u * u));
  Side side;
  if (price > last_) {
    side = Side::kBuy;
  } else if (price < last_) {
    side = Side::kSell;
  } else {
    side = Uniform(Hash(seed_, key_, day, at, D(Draw::kSide))) < 0.5 ? Side::kBuy : Side::kSell;
  }
  const double amount = Price(price) * lots * desc_.unit;

  MinuteRecord& m = minutes_[k];
  if (!m.bar.Traded()) {
    m.bar.open = m.bar.high = m.bar.low = price;
  }
  m.bar.high = std::max(m.bar.high, price);
  m.bar.low = std::min(m.bar.low, price);
  m.bar.close = price;
  m.bar.volume += lots;
  m.bar.amount += amount;
  ++m.bar.trades;
  (side == Side::kBuy ? m.outer : m.inner) += lots;
  m.lastSide = side;
  m.lastTradeTime = t;

  if (snap_.trades == 0) snap_.open = snap_.high = snap_.low = price;
  snap_.high = std::max(snap_.high, price);
  snap_.low = std::min(snap_.low, price);
  snap_.last = price;
  snap_.volume += lots;
  snap_.amount += amount;
  ++snap_.trades;
  snap_.time = t;

  trades_.push_back(Trade{t, price, lots, side});
  last_ = price;
  lastSide_ = side;
  lastTradeTime_ = t;
  ++version_;
}

Bar ContractMarket::TodayBar() const {
  Bar b;
  b.time = calendar_.LocalMidnight(today_);
  if (snap_.trades == 0) {
    b.open = b.high = b.low = b.close = preClose_;
    return b;
  }
  b.open = snap_.open;
  b.high = snap_.high;
  b.low = snap_.low;
  b.close = snap_.last;
  b.volume = snap_.volume;
  b.amount = snap_.amount;
  b.trades = snap_.trades;
  return b;
}

PastDay ContractMarket::FinishDay() {
  PastDay pd;
  pd.day = today_;
  pd.bar = TodayBar();
  pd.close = last_;
  pd.settle = snap_.volume > 0
                  ? std::max<int64_t>(1, std::llround(snap_.amount / (snap_.volume * desc_.unit) / desc_.tick))
                  : last_;
  pd.minutes = std::move(minutes_);
  minutes_.clear();
  return pd;
}

Book ContractMarket::BookAt(int64_t price, Side side, Seconds t) const {
  Book book;
  const int64_t bid1 = side == Side::kSell ? price : price - 1;
  const int64_t ask1 = side == Side::kBuy ? price : price + 1;
  for (int i = 0; i < 5; ++i) {
    book.bid[i] = std::max<int64_t>(1, bid1 - i);
    book.ask[i] = ask1 + i;
    const double ub = Uniform(Hash(seed_, key_, static_cast<uint64_t>(t), static_cast<uint64_t>(i), D(Draw::kBook)));
    const double ua =
        Uniform(Hash(seed_, key_, static_cast<uint64_t>(t), static_cast<uint64_t>(i + 5), D(Draw::kBook)));
    book.bidLots[i] = 1 + static_cast<int32_t>(desc_.bookLots * ub * ub);
    book.askLots[i] = 1 + static_cast<int32_t>(desc_.bookLots * ua * ua);
  }
  return book;
}

Book ContractMarket::CurrentBook() const {
  return BookAt(last_, lastSide_, lastTradeTime_ != 0 ? lastTradeTime_ : calendar_.DayOpen(today_));
}

Book ContractMarket::BookAfter(const MinuteRecord& minute) const {
  return BookAt(minute.bar.close, minute.lastSide, minute.lastTradeTime != 0 ? minute.lastTradeTime : minute.bar.time);
}

const PastDay* ContractMarket::PastMinutes(int day) const {
  for (auto it = past_.rbegin(); it != past_.rend(); ++it) {
    if (it->day == day) return it->minutes.empty() ? nullptr : &*it;
    if (it->day < day) break;
  }
  return nullptr;
}

std::vector<Bar> ContractMarket::Bars(const Period& period, Seconds from) const {
  std::vector<Bar> out;
  if (period.kind == PeriodKind::kMinutes) {
    const size_t n = static_cast<size_t>(std::max(1, period.minutes));
    const auto emit = [&](const std::vector<MinuteRecord>& minutes) {
      if (minutes.empty()) return;
      if (minutes[(minutes.size() - 1) / n * n].bar.time < from) return;  // nothing of this day is wanted
      for (size_t j = 0; j < minutes.size(); j += n) {
        Bar bar = minutes[j].bar;
        for (size_t i = j + 1; i < std::min(j + n, minutes.size()); ++i) bar.Merge(minutes[i].bar);
        if (bar.time >= from) out.push_back(bar);
      }
    };
    for (const PastDay& pd : past_) emit(pd.minutes);
    emit(minutes_);
    return out;
  }

  const auto key = [&](int day) -> int64_t {
    const Date d = CivilFromDays(day);
    switch (period.kind) {
      case PeriodKind::kWeek:
        return day - Weekday(day);
      case PeriodKind::kMonth:
        return d.year * 12 + d.month;
      case PeriodKind::kSeason:
        return d.year * 4 + (d.month - 1) / 3;
      case PeriodKind::kHalfYear:
        return d.year * 2 + (d.month - 1) / 6;
      case PeriodKind::kYear:
        return d.year;
      default:
        return day;
    }
  };
  int64_t current = INT64_MIN;
  const auto add = [&](int day, const Bar& bar) {
    const int64_t k = key(day);
    if (out.empty() || k != current) {
      out.push_back(bar);
      current = k;
    } else {
      out.back().Merge(bar);
    }
  };
  for (const PastDay& pd : past_) add(pd.day, pd.bar);
  add(today_, TodayBar());
  if (from != INT64_MIN) {
    out.erase(out.begin(), std::find_if(out.begin(), out.end(), [from](const Bar& b) { return b.time >= from; }));
  }
  return out;
}

TradingStatus ContractMarket::StatusAt(Seconds t) const {
  const int day = calendar_.TradingDayAt(t);
  if (calendar_.MinuteAt(day, t) >= 0) return TradingStatus::kTrading;
  if (t < calendar_.DayClose(day)) return TradingStatus::kBreak;
  if (!calendar_.IsTradingDay(calendar_.LocalDay(t))) return TradingStatus::kWeekend;
  return TradingStatus::kClosed;
}

// ---- ExchangeMarket ----------------------------------------------------------

ExchangeMarket::ExchangeMarket(const ExchangeDescription& desc, int tzHours, bool alwaysOpen, uint64_t seed,
                               const MarketDescription& market, Seconds start)
    : desc_(desc),
      calendar_(alwaysOpen ? std::vector<int64_t>{0, 1200, 1200, 2400} : desc.duration, tzHours, alwaysOpen) {
  today_ = calendar_.TradingDayAt(start);
  std::vector<int> minuteDays;
  int day = today_;
  for (int i = 0; i < market.intradayDays; ++i)
    minuteDays.insert(minuteDays.begin(), day = calendar_.PrevTradingDay(day));
  std::vector<int> dailyDays;
  for (int i = 0; i < market.historyDays; ++i) dailyDays.insert(dailyDays.begin(), day = calendar_.PrevTradingDay(day));

  for (const ContractDescription& c : desc_.contracts) {
    auto contract = std::make_unique<ContractMarket>(c, calendar_, seed, market.referenceDay);
    ContractMarket& m = *contract;
    for (int d : dailyDays) m.past_.push_back(m.DailyOnlyDay(d));
    int64_t close;
    int64_t settle;
    if (!m.past_.empty()) {
      close = m.past_.back().close;
      settle = m.past_.back().settle;
    } else {
      const PastDay before = m.DailyOnlyDay(calendar_.PrevTradingDay(minuteDays.empty() ? today_ : minuteDays.front()));
      close = before.close;
      settle = before.settle;
    }
    for (int d : minuteDays) {
      m.BeginDay(d, close, settle);
      m.RunUntil(calendar_.DayOpen(calendar_.NextTradingDay(d)));
      m.past_.push_back(m.FinishDay());
      close = m.past_.back().close;
      settle = m.past_.back().settle;
    }
    m.BeginDay(today_, close, settle);
    m.RunUntil(start);
    contracts_.push_back(std::move(contract));
  }
  cursor_ = start;
}

const ContractMarket* ExchangeMarket::Find(const std::string& code) const {
  for (const auto& c : contracts_) {
    if (c->Description().code == code) return c.get();
  }
  return nullptr;
}

bool ExchangeMarket::AdvanceTo(Seconds t, int keepMinuteDays) {
  bool rolled = false;
  while (cursor_ < t) {
    const Seconds windowEnd = calendar_.DayOpen(calendar_.NextTradingDay(today_));
    const Seconds stop = std::min(t, windowEnd);
    for (auto& c : contracts_) c->RunUntil(stop);
    cursor_ = stop;
    if (cursor_ < windowEnd) break;
    const int next = calendar_.NextTradingDay(today_);
    for (auto& c : contracts_) {
      c->past_.push_back(c->FinishDay());
      const PastDay& done = c->past_.back();
      int minuteDays = 0;
      for (const PastDay& pd : c->past_) minuteDays += pd.minutes.empty() ? 0 : 1;
      for (PastDay& pd : c->past_) {
        if (minuteDays <= keepMinuteDays) break;
        if (pd.minutes.empty()) continue;
        pd.minutes = {};
        --minuteDays;
      }
      c->BeginDay(next, done.close, done.settle);
    }
    today_ = next;
    rolled = true;
  }
  return rolled;
}

// ---- Market ------------------------------------------------------------------

Market::Market(MarketDescription desc, MarketOptions options, Seconds start)
    : desc_(std::move(desc)), options_(options), now_(start) {
  for (const ExchangeDescription& e : desc_.exchanges) {
    exchanges_.push_back(
        std::make_unique<ExchangeMarket>(e, desc_.tzHours, options_.alwaysOpen, options_.seed, desc_, start));
  }
}

std::vector<std::string> Market::AdvanceTo(Seconds t) {
  std::vector<std::string> rolled;
  if (t <= now_) return rolled;
  for (auto& e : exchanges_) {
    if (e->AdvanceTo(t, desc_.intradayDays)) rolled.push_back(e->Description().id);
  }
  now_ = t;
  return rolled;
}

const ExchangeMarket* Market::FindExchange(const std::string& id) const {
  for (const auto& e : exchanges_) {
    if (e->Description().id == id) return e.get();
  }
  return nullptr;
}

const ContractMarket* Market::FindContract(const std::string& instrumentId) const {
  const size_t dot = instrumentId.rfind('.');
  if (dot == std::string::npos || dot == 0) return nullptr;
  const ExchangeMarket* e = FindExchange(instrumentId.substr(dot + 1));
  return e != nullptr ? e->Find(instrumentId.substr(0, dot)) : nullptr;
}

}  // namespace ztsim::market
