/*
 * Makes up prices and trades from hashed draws keyed by seed, contract, day and moment, so a day
 * can be computed again, in any order, with the same result. Time enters at Market::AdvanceTo,
 * goes through each ExchangeMarket to its contracts, and a contract's day is finished and the next
 * begun when the window ends. Within a day, DayWalk gives the price path and Second turns draws
 * into trades, minute bars and the snapshot. Older minute days are first outlined by close and
 * trade count and simulated when a query needs them, so const queries also change the stored
 * history.
 */
#include "sim/market/Market.h"

#include <algorithm>
#include <cmath>

#include "sim/market/Random.h"

namespace ztsim::market {
namespace {

// Spelled out rather than left to std::hash, whose values may differ between libraries and would
// then change the market of a given seed.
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

// Joins a bar that follows this one in time. The start time stays this bar's own, so a merged
// period is stamped with its first part.
void Bar::Merge(const Bar& later) {
  if (!later.Traded()) {
    // Untraded bars carry prices without trades. One that follows a traded bar changes nothing;
    // between two untraded bars the carried close moves on.
    if (!Traded()) close = later.close;
    return;
  }
  if (!Traded()) {
    // This bar's prices were only carried over, so the later bar's replace them whole and must not
    // widen its high or low.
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
      : head_(HashHead(seed, key, static_cast<uint64_t>(day))),
        minutes_(minutes),
        secondSigma_(volatility / std::sqrt(60.0 * minutes)) {
    // Independent steps add up by their squares, so dividing by the root of the count gives the
    // sum of a day's steps the spread of the daily volatility, however many minutes the day has.
    const double minuteSigma = volatility / std::sqrt(static_cast<double>(minutes));
    std::vector<double> w(static_cast<size_t>(minutes) + 1, 0.0);
    for (int k = 1; k <= minutes; ++k) {
      // The draw depends on the day's head, the minute number and the kind of draw, not on what
      // was drawn before.
      w[k] = w[k - 1] + minuteSigma * Normal(HashLast(HashStep(head_, static_cast<uint64_t>(k)), D(Draw::kMinuteStep)));
    }
    path_.resize(w.size());
    for (int k = 0; k <= minutes; ++k) {
      const double f = static_cast<double>(k) / minutes;
      // Straight line plus a walk with its own end taken off in proportion. The correction is zero
      // at k = 0 and at the last k, so the path starts at logOpen and ends at logClose whatever
      // was drawn.
      path_[k] = logOpen + f * (logClose - logOpen) + w[k] - f * w[minutes];
    }
  }

  // The log price a trade in second s (0..59) of minute k would have.
  double SecondPrice(int k, int s) {
    // The seconds of one minute are kept, because a simulation moves through the day in order and
    // asks for several seconds of a minute in a row. A jump to another minute just computes that
    // one.
    if (k != cached_) {
      double v[61];
      v[0] = 0;
      for (int i = 1; i <= 60; ++i) {
        // Sixty steps fit into 64, so the keys of two minutes never meet: step 5 of minute 2 is
        // 133.
        v[i] = v[i - 1] +
               secondSigma_ * Normal(HashLast(HashStep(head_, static_cast<uint64_t>(k) * 64 + static_cast<uint64_t>(i)),
                                              D(Draw::kSecondStep)));
      }
      const double from = path_[k];
      const double to = path_[std::min(k + 1, minutes_)];
      for (int i = 0; i <= 60; ++i) {
        const double f = i / 60.0;
        // The same bridge as for the minutes, now between two neighbouring minute targets, so that
        // the path has no jump where minutes meet.
        seconds_[i] = from + f * (to - from) + v[i] - f * v[60];
      }
      cached_ = k;
    }
    // Point 0 is the end of the minute before, so second s takes point s + 1 and second 59 lands
    // on the next target. The last second of the day therefore has the day's closing price.
    return seconds_[s + 1];
  }

 private:
  uint64_t head_;  // the draws of this contract's day
  int minutes_;
  double secondSigma_;
  std::vector<double> path_;
  // No minute has this number, so the first call fills the cache.
  int cached_ = -1;
  std::array<double, 61> seconds_{};
};

// ---- ContractMarket ----------------------------------------------------------

ContractMarket::ContractMarket(const ContractDescription& desc, const TradingCalendar& calendar, uint64_t seed,
                               int referenceDay)
    : desc_(desc),
      calendar_(calendar),
      seed_(seed),
      key_(IdKey(desc.Id())),
      referenceDay_(referenceDay),
      priceScale_(std::pow(10.0, desc.decimals)) {}

ContractMarket::~ContractMarket() = default;

double ContractMarket::Price(int64_t ticks) const {
  // Rounding to the contract's decimals removes the binary residue of the product: 3 ticks of 0.1
  // give 0.3 and not 0.30000000000000004.
  return std::round(static_cast<double>(ticks) * desc_.tick * priceScale_) / priceScale_;
}

// In ticks, rounded inward so that the limit never exceeds the ratio: a settlement of 1005 with
// ratio 0.1 gives 1105 here and 905 in LowerLimit. The 1e-9 keeps a product a hair below a whole
// tick from losing it. 0 is returned when the contract has no positive ratio.
int64_t ContractMarket::UpperLimit() const {
  if (desc_.limitRatio <= 0) return 0;
  return static_cast<int64_t>(std::floor(static_cast<double>(preSettle_) * (1 + desc_.limitRatio) + 1e-9));
}

int64_t ContractMarket::LowerLimit() const {
  if (desc_.limitRatio <= 0) return 0;
  return std::max<int64_t>(
      1, static_cast<int64_t>(std::ceil(static_cast<double>(preSettle_) * (1 - desc_.limitRatio) - 1e-9)));
}

// The closes form one random walk through the trading days, anchored at the described price on the
// reference day. day must be a trading day, as others are stepped over and the final at() would
// throw.
double ContractMarket::LogClose(int day) const {
  if (logClose_.empty()) {
    // A reference day without trading hands the anchor to the next trading day.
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
    // The step belongs to the later day of a pair. Walking back subtracts that same step, so the
    // difference between two closes is the same whichever day was asked for first.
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

double ContractMarket::LogOpen(int day) const {
  // The overnight gap has a quarter of the daily volatility and starts from the close of the
  // trading day before.
  const double gap =
      0.25 * desc_.volatility * Normal(Hash(seed_, key_, static_cast<uint64_t>(day), 0, D(Draw::kDayGap)));
  return LogClose(calendar_.PrevTradingDay(day)) + gap;
}

// Draws a whole daily bar from a handful of numbers, without playing its seconds; this keeps a
// long history cheap. Open and close come from the same walk as simulated days use, so the two
// kinds of day join up.
PastDay ContractMarket::DailyOnlyDay(int day) const {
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
  // Reaches up from the higher of open and close. The outer max holds the bar together should the
  // way through logarithm and rounding come out a tick lower; the low mirrors this.
  b.high = std::max(
      ticks(std::log(static_cast<double>(std::max(b.open, b.close)) * desc_.tick) + reach * std::fabs(Normal(h1))),
      std::max(b.open, b.close));
  b.low = std::min(
      ticks(std::log(static_cast<double>(std::min(b.open, b.close)) * desc_.tick) - reach * std::fabs(Normal(h2))),
      std::min(b.open, b.close));
  // Matches the lot draw in Second, where the cube of an even draw between 0 and 1 has the mean
  // 1/4: with maxLots 20 a trade has about 6 lots.
  const double meanLots = 1 + desc_.maxLots / 4.0;
  const double trades = desc_.tradeRate * calendar_.MinutesPerDay() * 60 * (0.6 + 0.8 * Uniform(h3));
  b.trades = std::max<int64_t>(1, std::llround(trades));
  b.volume = std::max<int64_t>(1, std::llround(trades * meanLots));
  const double average = Price((b.open + b.high + b.low + b.close) / 4);
  b.amount = average * static_cast<double>(b.volume) * desc_.unit;
  pd.close = b.close;
  // An approximation, as there are no trades to weigh; a simulated day settles at its
  // volume-weighted average in Finish.
  pd.settle = (b.high + b.low + b.close) / 3;
  return pd;
}

namespace {

// Calls onMinute(k, minuteStart) before the seconds of each minute reached and
// onSecond(k, s, t) for every session second of the day in [from, stop).
// Every trading second of the history passes here, so the calendar is walked
// session by session rather than asked second by second.
template <class OnMinute, class OnSecond>
void ForEachSessionSecond(const TradingCalendar& calendar, int day, Seconds from, Seconds stop, OnMinute onMinute,
                          OnSecond onSecond) {
  // Minutes of the sessions already passed, so that k runs on over a break without a hole.
  int base = 0;
  for (const Span& session : calendar.Sessions(day)) {
    const Seconds first = std::max(from, session.start);
    const Seconds end = std::min(stop, session.end);
    for (Seconds t = first; t < end;) {
      // Both numbers are measured from the session's start and not from where the loop entered.
      // Resuming at 9:31:20 in a session from 9:30 gives k = 1 and s = 20, hence the same draws as
      // an unbroken run.
      const int k = base + static_cast<int>((t - session.start) / 60);
      const Seconds minuteStart = session.start + Seconds{k - base} * 60;
      onMinute(k);
      for (const Seconds minuteEnd = std::min(end, minuteStart + 60); t < minuteEnd; ++t) {
        onSecond(k, static_cast<int>(t - minuteStart), t);
      }
    }
    base += static_cast<int>((session.end - session.start) / 60);
  }
}

// Whether a second trades, from the step of its draws; a free function so
// that it inlines into the loops over every second.
bool TradesAt(uint64_t step, double tradeRate) { return Uniform(HashLast(step, D(Draw::kTrade))) < tradeRate; }

// The floor of one tick keeps a very low path from giving a price of zero.
int64_t TradePrice(DayWalk& walk, int k, int s, double tick) {
  return std::max<int64_t>(1, std::llround(std::exp(walk.SecondPrice(k, s)) / tick));
}

}  // namespace

// Expects both lists oldest first and without gaps up to today, since each day hands its close to
// the next as the previous close. Called once, before time is moved on.
void ContractMarket::BuildHistory(int today, const std::vector<int>& dailyDays, const std::vector<int>& minuteDays,
                                  Seconds start) {
  past_.reserve(dailyDays.size() + minuteDays.size() + 1);
  for (int d : dailyDays) past_.push_back(DailyOnlyDay(d));
  int64_t close;
  int64_t settle;
  if (!past_.empty()) {
    close = past_.back().close;
    settle = past_.back().settle;
  } else {
    // Without daily history the day before the first one is computed for its close and settlement
    // alone and is not stored.
    const PastDay before = DailyOnlyDay(calendar_.PrevTradingDay(minuteDays.empty() ? today : minuteDays.front()));
    close = before.close;
    settle = before.settle;
  }
  // Only the last minute day's settlement is needed now; the older ones are
  // outlined (close and trade count, for the version) and simulated on demand.
  for (size_t i = 0; i < minuteDays.size(); ++i) {
    const int d = minuteDays[i];
    if (i + 1 < minuteDays.size()) {
      int64_t trades = 0;
      PastDay pd;
      pd.day = d;
      pd.close = OutlineDay(d, close, trades);
      version_ += 1 + static_cast<uint64_t>(trades);  // as BeginDay and each trade count
      // The index is taken before the push, so it names the day added next. Indexes thus rise
      // through the list, which the binary search in FindOutlined relies on; the close stored is
      // that of the day before.
      outlined_.push_back(Outlined{past_.size(), close, true});
      past_.push_back(std::move(pd));
    } else {
      BeginDay(d, close, settle);
      RunUntil(calendar_.DayOpen(calendar_.NextTradingDay(d)));
      past_.push_back(Finish(today_));
    }
    close = past_.back().close;
    // For an outlined day this is not computed yet. It does no harm: the trades do not depend on
    // the settlement, and today's comes from the last minute day, which is simulated in full.
    settle = past_.back().settle;
  }
  BeginDay(today, close, settle);
  RunUntil(start);
}

void ContractMarket::RollDay(int next, int keepMinuteDays) {
  // Must come before BeginDay, which resets today_ for the new day.
  past_.push_back(Finish(today_));
  const PastDay& done = past_.back();
  // Past days beyond the newest keepMinuteDays keep their daily bar only.
  const auto holdsMinutes = [this](size_t i) {
    const Outlined* o = FindOutlined(i);
    // An outlined day has no minutes stored yet though it may be due to keep them, so its flag is
    // asked instead.
    return o != nullptr ? o->keepMinutes : !past_[i].minutes.empty();
  };
  int minuteDays = 0;
  for (size_t i = 0; i < past_.size(); ++i) minuteDays += holdsMinutes(i) ? 1 : 0;
  // past_ is in day order, so the oldest minutes go first. With five days to keep, the day just
  // finished makes six and the oldest of them becomes a daily bar.
  for (size_t i = 0; i < past_.size() && minuteDays > keepMinuteDays; ++i) {
    if (!holdsMinutes(i)) continue;
    if (Outlined* o = FindOutlined(i)) {
      // Nothing to delete yet; when the day is simulated for its daily bar, Complete drops the
      // minutes.
      o->keepMinutes = false;
    } else {
      past_[i].minutes = {};
    }
    --minuteDays;
  }
  BeginDay(next, done.close, done.settle);
}

void ContractMarket::BeginDay(int day, int64_t preClose, int64_t preSettle) {
  preSettle_ = preSettle;
  Begin(today_, day, preClose);
  // Counts the change of day itself, so the version moves even if no trade follows.
  ++version_;
}

// Plays today's seconds from the cursor up to stop, without stop itself. The version grows by the
// number of trades, so an unchanged version means that no trade was added.
void ContractMarket::RunUntil(Seconds stop) {
  const int64_t before = today_.snap.trades;
  Run(today_, stop);
  version_ += static_cast<uint64_t>(today_.snap.trades - before);
}

// Prepares a run from its open, for today as well as for a past day replayed in a scratch run. It
// therefore leaves preSettle_ and version_ alone; those belong to today and are set by BeginDay.
void ContractMarket::Begin(DayRun& run, int day, int64_t preClose) const {
  run.day = day;
  run.preClose = preClose;
  run.walk = std::make_unique<DayWalk>(seed_, key_, day, calendar_.MinutesPerDay(), LogOpen(day), LogClose(day),
                                       desc_.volatility);
  run.head = HashHead(seed_, key_, static_cast<uint64_t>(day));
  run.cursor = calendar_.DayOpen(day);
  run.snap = Snapshot{};
  run.snap.time = run.cursor;
  // Until the first trade the last price shown is the previous close.
  run.snap.last = preClose;
  run.trades.clear();
  if (run.keepTrades) {
    // Room for a day's trades at the contract's rate, so that they are not copied as they grow.
    run.trades.reserve(static_cast<size_t>(desc_.tradeRate * calendar_.MinutesPerDay() * 66) + 64);
  }
  run.minutes.clear();
  run.minutes.reserve(static_cast<size_t>(calendar_.MinutesPerDay()));
  run.last = preClose;
  run.lastSide = Side::kNone;
  // 0 marks a day without a trade so far; the books then take another time for their draws.
  run.lastTradeTime = 0;
}

void ContractMarket::Run(DayRun& run, Seconds stop) const {
  ForEachSessionSecond(
      calendar_, run.day, run.cursor, stop, [&](int k) { EnsureMinute(run, k); },
      [&](int k, int s, Seconds t) { Second(run, k, s, t); });
  // Moves on through breaks too and never back, so no second is played twice and a stop before the
  // cursor does nothing.
  run.cursor = std::max(run.cursor, stop);
}

void ContractMarket::EnsureMinute(DayRun& run, int minute) const {
  // A loop, so that the place in the vector stays equal to the minute number even if several are
  // missing. New minutes carry the last price, side and trade time until they trade themselves.
  while (static_cast<int>(run.minutes.size()) <= minute) {
    MinuteRecord rec;
    rec.bar.time = calendar_.MinuteStart(run.day, static_cast<int>(run.minutes.size()));
    rec.bar.open = rec.bar.high = rec.bar.low = rec.bar.close = run.last;
    rec.lastSide = run.lastSide;
    rec.lastTradeTime = run.lastTradeTime;
    run.minutes.push_back(rec);
  }
}

void ContractMarket::Second(DayRun& run, int k, int s, Seconds t) const {
  // OutlineDay builds the same key. The two must stay alike, or an outlined day's close and trade
  // count would differ from those of its later simulation.
  const uint64_t at = HashStep(run.head, static_cast<uint64_t>(k) * 64 + static_cast<uint64_t>(s));
  if (!TradesAt(at, desc_.tradeRate)) return;

  const int64_t price = TradePrice(*run.walk, k, s, desc_.tick);
  const double u = Uniform(HashLast(at, D(Draw::kLots)));
  // The cube makes small trades frequent and large ones rare: with maxLots 20 a draw of 0.5 gives
  // 1 + 2 = 3 lots. The min holds the top at maxLots.
  const int32_t lots = std::min(desc_.maxLots, 1 + static_cast<int>(desc_.maxLots * u * u * u));
  Side side;
  // A rise counts as bought and a fall as sold; at an unchanged price a separate draw decides.
  if (price > run.last) {
    side = Side::kBuy;
  } else if (price < run.last) {
    side = Side::kSell;
  } else {
    side = Uniform(HashLast(at, D(Draw::kSide))) < 0.5 ? Side::kBuy : Side::kSell;
  }
  const double amount = Price(price) * lots * desc_.unit;

  MinuteRecord& m = run.minutes[k];
  // The minute still holds the carried price, which must not count towards its range once it has a
  // trade of its own.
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

  Snapshot& snap = run.snap;
  // Relies on the count being raised further down, so that the first trade of the day sets all
  // three prices.
  if (snap.trades == 0) snap.open = snap.high = snap.low = price;
  snap.high = std::max(snap.high, price);
  snap.low = std::min(snap.low, price);
  snap.last = price;
  snap.volume += lots;
  snap.amount += amount;
  ++snap.trades;
  snap.time = t;

  if (run.keepTrades) run.trades.push_back(Trade{t, price, lots, side});
  run.last = price;
  run.lastSide = side;
  run.lastTradeTime = t;
}

Bar ContractMarket::DayBar(const DayRun& run) const {
  Bar b;
  b.time = calendar_.LocalMidnight(run.day);
  const Snapshot& snap = run.snap;
  // A day without trades is a flat bar at the previous close with no volume.
  if (snap.trades == 0) {
    b.open = b.high = b.low = b.close = run.preClose;
    return b;
  }
  b.open = snap.open;
  b.high = snap.high;
  b.low = snap.low;
  b.close = snap.last;
  b.volume = snap.volume;
  b.amount = snap.amount;
  b.trades = snap.trades;
  return b;
}

PastDay ContractMarket::Finish(DayRun& run) const {
  PastDay pd;
  pd.day = run.day;
  pd.bar = DayBar(run);
  pd.close = run.last;
  // The volume-weighted mean in ticks: 2 lots at 100 and 1 at 103 settle at 101. Without volume
  // there is nothing to divide by, and the last price stands.
  pd.settle = run.snap.volume > 0
                  ? std::max<int64_t>(1, std::llround(run.snap.amount / (run.snap.volume * desc_.unit) / desc_.tick))
                  : run.last;
  pd.minutes = std::move(run.minutes);
  // A moved-from vector has no promised content, so it is emptied by hand.
  run.minutes.clear();
  return pd;
}

// Finds a day's trade count and close without its bars. The draws that decide whether a second
// trades need no price, so the costly walk is built once, for the last hit, and not at all when
// nothing traded.
int64_t ContractMarket::OutlineDay(int day, int64_t preClose, int64_t& trades) const {
  const uint64_t head = HashHead(seed_, key_, static_cast<uint64_t>(day));
  // Without branches on the draw: a trade is a coin toss the processor cannot guess.
  int64_t count = 0;
  int64_t lastAt = -1;  // k * 64 + s of the last trade
  ForEachSessionSecond(
      calendar_, day, calendar_.DayOpen(day), calendar_.DayOpen(calendar_.NextTradingDay(day)), [](int) {},
      [&](int k, int s, Seconds) {
        const int64_t at = int64_t{k} * 64 + s;
        const bool hit = TradesAt(HashStep(head, static_cast<uint64_t>(at)), desc_.tradeRate);
        count += hit ? 1 : 0;
        lastAt = hit ? at : lastAt;
      });
  trades = count;
  if (lastAt < 0) return preClose;
  DayWalk walk(seed_, key_, day, calendar_.MinutesPerDay(), LogOpen(day), LogClose(day), desc_.volatility);
  // Takes the combined number apart again: 133 is minute 2, second 5.
  return TradePrice(walk, static_cast<int>(lastAt / 64), static_cast<int>(lastAt % 64), desc_.tick);
}

// Replays an outlined day and puts the full record in its place. The caller has to take the entry
// off outlined_, or the day would be simulated again.
void ContractMarket::Complete(const Outlined& day) const {
  DayRun run;
  run.keepTrades = false;  // a past day keeps its minutes only
  Begin(run, past_[day.index].day, day.preClose);
  Run(run, calendar_.DayOpen(calendar_.NextTradingDay(run.day)));
  PastDay pd = Finish(run);
  // The whole day had to be played for its daily bar even though its minutes are not wanted.
  if (!day.keepMinutes) pd.minutes = {};
  past_[day.index] = std::move(pd);
}

void ContractMarket::Complete(bool minuteDaysOnly) const {
  auto keep = outlined_.begin();
  for (auto it = outlined_.begin(); it != outlined_.end(); ++it) {
    // Entries left waiting slide forward in their old order, which keeps the list sorted for
    // FindOutlined. Minute queries leave the days without minutes waiting, as their daily bars are
    // not needed there.
    if (minuteDaysOnly && !it->keepMinutes) {
      *keep++ = *it;
    } else {
      Complete(*it);
    }
  }
  outlined_.erase(keep, outlined_.end());
}

ContractMarket::Outlined* ContractMarket::FindOutlined(size_t index) const {
  const auto it = std::lower_bound(outlined_.begin(), outlined_.end(), index,
                                   [](const Outlined& o, size_t i) { return o.index < i; });
  return it != outlined_.end() && it->index == index ? &*it : nullptr;
}

const std::vector<PastDay>& ContractMarket::Past() const {
  Complete(false);
  return past_;
}

Book ContractMarket::BookAt(int64_t price, Side side, Seconds t) const {
  Book book;
  // The last trade took one side of the book: bought at 100 means ask 100 and bid 99, sold at 100
  // means bid 100 and ask 101. Without a side the price lies between, at 99 and 101.
  const int64_t bid1 = side == Side::kSell ? price : price - 1;
  const int64_t ask1 = side == Side::kBuy ? price : price + 1;
  for (int i = 0; i < 5; ++i) {
    // Bids stop at one tick, so a very low price repeats the bottom level: a sale at 3 gives 3, 2,
    // 1, 1, 1.
    book.bid[i] = std::max<int64_t>(1, bid1 - i);
    book.ask[i] = ask1 + i;
    // Drawn from time and level, so asking again for the same second gives the same book. The asks
    // use i + 5 to get numbers of their own.
    const double ub = Uniform(Hash(seed_, key_, static_cast<uint64_t>(t), static_cast<uint64_t>(i), D(Draw::kBook)));
    const double ua =
        Uniform(Hash(seed_, key_, static_cast<uint64_t>(t), static_cast<uint64_t>(i + 5), D(Draw::kBook)));
    book.bidLots[i] = 1 + static_cast<int32_t>(desc_.bookLots * ub * ub);
    book.askLots[i] = 1 + static_cast<int32_t>(desc_.bookLots * ua * ua);
  }
  return book;
}

Book ContractMarket::CurrentBook() const {
  return BookAt(today_.last, today_.lastSide,
                today_.lastTradeTime != 0 ? today_.lastTradeTime : calendar_.DayOpen(today_.day));
}

Book ContractMarket::BookAfter(const MinuteRecord& minute) const {
  return BookAt(minute.bar.close, minute.lastSide, minute.lastTradeTime != 0 ? minute.lastTradeTime : minute.bar.time);
}

// Simulates the day on first request if it is still outlined. Returns null for an unknown day or
// one without minutes. The pointer leads into past_, so it must not be kept across RollDay, which
// adds to that vector.
const PastDay* ContractMarket::PastMinutes(int day) const {
  for (auto it = past_.rbegin(); it != past_.rend(); ++it) {
    if (it->day < day) break;
    if (it->day != day) continue;
    // Turns the reverse position into an index: with five days the newest is at distance 5, hence
    // index 4.
    if (Outlined* o = FindOutlined(static_cast<size_t>(past_.rend() - it) - 1)) {
      if (!o->keepMinutes) return nullptr;
      Complete(*o);
      // Erased only after Complete, which still reads the entry through o.
      outlined_.erase(outlined_.begin() + (o - outlined_.data()));
    }
    return it->minutes.empty() ? nullptr : &*it;
  }
  return nullptr;
}

std::vector<Bar> ContractMarket::Bars(const Period& period, Seconds from) const {
  std::vector<Bar> out;
  Complete(period.kind == PeriodKind::kMinutes);
  if (period.kind == PeriodKind::kMinutes) {
    // A length of zero or less is treated as one minute, which also keeps the division below
    // defined.
    const size_t n = static_cast<size_t>(std::max(1, period.minutes));
    const auto emit = [&](const std::vector<MinuteRecord>& minutes) {
      if (minutes.empty()) return;
      // The first minute of the day's last group: with 240 minutes and n = 30 it is 239 / 30 * 30
      // = 210. If even that group starts before from, merging the day can be skipped.
      if (minutes[(minutes.size() - 1) / n * n].bar.time < from) return;  // nothing of this day is wanted
      // Groups begin anew each day, and the last may be shorter than n.
      for (size_t j = 0; j < minutes.size(); j += n) {
        Bar bar = minutes[j].bar;
        for (size_t i = j + 1; i < std::min(j + n, minutes.size()); ++i) bar.Merge(minutes[i].bar);
        if (bar.time >= from) out.push_back(bar);
      }
    };
    for (const PastDay& pd : past_) emit(pd.minutes);
    emit(today_.minutes);
    return out;
  }

  // Days with equal keys share a bar. A week is known by the number of its Monday; a season counts
  // through the years, so May 2024 gives 2024 * 4 + 1 = 8097.
  const auto key = [&](int day) -> int64_t {
    const Date d = CivilFromDays(day);
    switch (period.kind) {
      case PeriodKind::kWeek: return day - Weekday(day);
      case PeriodKind::kMonth: return d.year * 12 + d.month;
      case PeriodKind::kSeason: return d.year * 4 + (d.month - 1) / 3;
      case PeriodKind::kHalfYear: return d.year * 2 + (d.month - 1) / 6;
      case PeriodKind::kYear: return d.year;
      default: return day;
    }
  };
  int64_t current = INT64_MIN;
  const auto add = [&](int day, const Bar& bar) {
    const int64_t k = key(day);
    // Days arrive in order, so comparing with the last key is enough.
    if (out.empty() || k != current) {
      out.push_back(bar);
      current = k;
    } else {
      out.back().Merge(bar);
    }
  };
  for (const PastDay& pd : past_) add(pd.day, pd.bar);
  add(today_.day, DayBar(today_));
  if (from != INT64_MIN) {
    // Cut after merging, so a period that began before from falls away whole instead of appearing
    // as a bar with its first days missing.
    out.erase(out.begin(), std::find_if(out.begin(), out.end(), [from](const Bar& b) { return b.time >= from; }));
  }
  return out;
}

TradingStatus ContractMarket::StatusAt(Seconds t) const {
  const int day = calendar_.TradingDayAt(t);
  if (calendar_.MinuteAt(day, t) >= 0) return TradingStatus::kTrading;
  // The day's window has opened and its last session is not over, so t lies in a pause between
  // sessions.
  if (t < calendar_.DayClose(day)) return TradingStatus::kBreak;
  // After the close the local calendar day decides, not the trading day: Friday night is closed,
  // Saturday is weekend.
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
  // Shared by both loops: the daily days go on backwards from where the minute days ended, so the
  // two lists meet without gap or overlap. Inserting at the front puts the oldest first, as
  // BuildHistory needs.
  int day = today_;
  for (int i = 0; i < market.intradayDays; ++i)
    minuteDays.insert(minuteDays.begin(), day = calendar_.PrevTradingDay(day));
  std::vector<int> dailyDays;
  for (int i = 0; i < market.historyDays; ++i) dailyDays.insert(dailyDays.begin(), day = calendar_.PrevTradingDay(day));

  for (const ContractDescription& c : desc_.contracts) {
    auto contract = std::make_unique<ContractMarket>(c, calendar_, seed, market.referenceDay);
    contract->BuildHistory(today_, dailyDays, minuteDays, start);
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
  // One pass for each trading day touched. A jump over several days finishes them one after
  // another, since each needs the close and settlement of the one before.
  while (cursor_ < t) {
    const Seconds windowEnd = calendar_.DayOpen(calendar_.NextTradingDay(today_));
    const Seconds stop = std::min(t, windowEnd);
    for (auto& c : contracts_) c->RunUntil(stop);
    cursor_ = stop;
    // Reaching the window's end exactly does roll, because that instant already belongs to the
    // next trading day.
    if (cursor_ < windowEnd) break;
    const int next = calendar_.NextTradingDay(today_);
    for (auto& c : contracts_) c->RollDay(next, keepMinuteDays);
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
  // Time does not run back; an earlier or equal time changes nothing and reports no new day.
  if (t <= now_) return rolled;
  for (auto& e : exchanges_) {
    // An exchange is named once even if it passed several days in this step.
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
  // The last dot parts code and exchange, so a code may hold dots itself: "A.B.X" is code "A.B" on
  // exchange "X". No dot, or nothing before it, finds no contract.
  const size_t dot = instrumentId.rfind('.');
  if (dot == std::string::npos || dot == 0) return nullptr;
  const ExchangeMarket* e = FindExchange(instrumentId.substr(dot + 1));
  return e != nullptr ? e->Find(instrumentId.substr(0, dot)) : nullptr;
}

}  // namespace ztsim::market
