// The synthetic market: the same seed gives the same market whenever it was
// started, prices stay on the tick and inside the sessions, bars of every
// period agree with the minutes, days roll over, and the market file is read
// strictly.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cmath>
#include <map>
#include <set>

#include "platform/base/testing/TestSupport.h"
#include "sim/market/Market.h"
#include "sim/market/MarketFile.h"
#include "sim/quote/QuoteCodec.h"
#include "sim/tests/SimFixture.h"

namespace {

using namespace ztsim::market;

MarketDescription TestMarket() {
  MarketDescription desc;
  std::string error;
  EXPECT_TRUE(ParseMarketJson(simtest::TestMarketJson(), desc, error)) << error;
  return desc;
}

std::vector<Trade> TradesOf(const Market& m, const std::string& id) { return m.FindContract(id)->Trades(); }

bool SameTrades(const std::vector<Trade>& a, const std::vector<Trade>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].time != b[i].time || a[i].price != b[i].price || a[i].lots != b[i].lots || a[i].side != b[i].side) {
      return false;
    }
  }
  return true;
}

TEST(Market, SameSeedSameMarketWhenEverItStarted) {
  const Seconds early = simtest::LocalTime("2026-03-03 09:05:00");
  const Seconds late = simtest::LocalTime(simtest::kTuesdayMorning);
  Market started(TestMarket(), {7, false}, early);
  started.AdvanceTo(late);
  const Market restarted(TestMarket(), {7, false}, late);
  const Market otherSeed(TestMarket(), {8, false}, late);

  for (const char* id : {"Au(T+D).SGE", "Ag(T+D).SGE", "au2702.SHFE"}) {
    const auto trades = TradesOf(started, id);
    ASSERT_FALSE(trades.empty()) << id;
    EXPECT_TRUE(SameTrades(trades, TradesOf(restarted, id))) << id;
    EXPECT_FALSE(SameTrades(trades, TradesOf(otherSeed, id))) << id;
    const Period day{PeriodKind::kDay, 0};
    const auto a = started.FindContract(id)->Bars(day);
    const auto b = restarted.FindContract(id)->Bars(day);
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(a.front().close, b.front().close);
    EXPECT_EQ(a.back().volume, b.back().volume);
  }
}

TEST(Market, TradesStayOnTheTickInsideTheSessions) {
  const Market m(TestMarket(), {7, false}, simtest::LocalTime(simtest::kTuesdayMorning));
  for (const auto& e : m.Exchanges()) {
    for (const auto& c : e->Contracts()) {
      ASSERT_GT(c->Trades().size(), 1000u) << c->Id();
      Seconds previous = 0;
      for (const Trade& t : c->Trades()) {
        ASSERT_GE(c->Calendar().MinuteAt(c->TradingDay(), t.time), 0) << c->Id() << " trades outside a session";
        ASSERT_GT(t.time, previous);
        ASSERT_GE(t.lots, 1);
        ASSERT_LE(t.lots, c->Description().maxLots);
        previous = t.time;
      }
      // Prices are whole ticks and print with the contract's decimals.
      const double last = c->Price(c->Snap().last);
      EXPECT_NEAR(last / c->Description().tick, std::round(last / c->Description().tick), 1e-6);
      const Book book = c->CurrentBook();
      EXPECT_LT(book.bid[0], book.ask[0]);
      for (int i = 1; i < 5; ++i) {
        EXPECT_LT(book.bid[i], book.bid[i - 1]);
        EXPECT_GT(book.ask[i], book.ask[i - 1]);
      }
      // A random walk, not a straight line, and not far from its reference price.
      EXPECT_GT(c->Snap().high, c->Snap().low);
      EXPECT_NEAR(last, c->Description().price, c->Description().price * 0.5);
    }
  }
}

TEST(Market, BarsOfEveryPeriodAgreeWithTheMinutes) {
  const Market m(TestMarket(), {7, false}, simtest::LocalTime(simtest::kTuesdayMorning));
  const ContractMarket& c = *m.FindContract("Au(T+D).SGE");
  const std::vector<Bar> minutes = c.Bars({PeriodKind::kMinutes, 1});
  ASSERT_EQ(minutes.size(), 660u * 2 + c.Minutes().size());  // two past minute days and today so far

  // Five-minute bars group the trading minutes of each day from its open.
  const std::vector<Bar> five = c.Bars({PeriodKind::kMinutes, 5});
  ASSERT_EQ(five.size(), 132u * 2 + (c.Minutes().size() + 4) / 5);
  int64_t volume = 0;
  for (const Bar& b : minutes) volume += b.volume;
  int64_t fiveVolume = 0;
  for (const Bar& b : five) fiveVolume += b.volume;
  EXPECT_EQ(volume, fiveVolume);
  EXPECT_EQ(five[1].time, minutes[5].time);
  EXPECT_EQ(five[1].open, minutes[5].open);
  EXPECT_EQ(five[1].close, minutes[9].close);

  // A past minute day's daily bar is the sum of its minutes; today's is the snapshot.
  const std::vector<Bar> days = c.Bars({PeriodKind::kDay, 0});
  ASSERT_EQ(days.size(), 40u + 2 + 1);
  const PastDay& yesterday = c.Past().back();
  int64_t high = 0, dayVolume = 0;
  for (const MinuteRecord& r : yesterday.minutes) {
    high = std::max(high, r.bar.high);
    dayVolume += r.bar.volume;
  }
  EXPECT_EQ(days[days.size() - 2].high, high);
  EXPECT_EQ(days[days.size() - 2].volume, dayVolume);
  EXPECT_EQ(days.back().volume, c.Snap().volume);
  EXPECT_EQ(days.back().time, c.Calendar().LocalMidnight(c.TradingDay()));
  EXPECT_EQ(c.PreClose(), yesterday.close);

  // Longer periods fold the days: weeks start on Mondays, every bar is a group of days.
  for (PeriodKind kind :
       {PeriodKind::kWeek, PeriodKind::kMonth, PeriodKind::kSeason, PeriodKind::kHalfYear, PeriodKind::kYear}) {
    const std::vector<Bar> bars = c.Bars({kind, 0});
    ASSERT_FALSE(bars.empty());
    int64_t sum = 0;
    for (const Bar& b : bars) sum += b.volume;
    int64_t daySum = 0;
    for (const Bar& b : days) daySum += b.volume;
    EXPECT_EQ(sum, daySum);
    EXPECT_EQ(bars.back().close, days.back().close);
  }
  const std::vector<Bar> weeks = c.Bars({PeriodKind::kWeek, 0});
  EXPECT_EQ(weeks.back().time, c.Calendar().LocalMidnight(c.TradingDay() - 1));  // Monday of this week
  // Bars from a start time: only the running bar and later ones.
  const std::vector<Bar> tail = c.Bars({PeriodKind::kMinutes, 1}, minutes.back().time);
  ASSERT_EQ(tail.size(), 1u);
}

TEST(Market, NothingTradesOutsideTheTradingTimesUnlessAlwaysOpen) {
  const Seconds afterClose = simtest::LocalTime("2026-03-03 16:00:00");
  Market closed(TestMarket(), {7, false}, afterClose);
  const ContractMarket& c = *closed.FindContract("Au(T+D).SGE");
  const uint64_t version = c.Version();
  closed.AdvanceTo(afterClose + 3600);
  EXPECT_EQ(c.Version(), version);
  EXPECT_EQ(c.StatusAt(afterClose), TradingStatus::kClosed);
  EXPECT_EQ(c.StatusAt(simtest::LocalTime("2026-03-03 12:00:00")), TradingStatus::kBreak);
  EXPECT_EQ(c.StatusAt(simtest::LocalTime("2026-03-07 12:00:00")), TradingStatus::kWeekend);

  const Seconds saturday = simtest::LocalTime("2026-03-07 03:00:00");
  Market open(TestMarket(), {7, true}, saturday);
  const ContractMarket& o = *open.FindContract("Au(T+D).SGE");
  const size_t trades = o.Trades().size();
  EXPECT_GT(trades, 1000u);  // since midnight
  open.AdvanceTo(saturday + 600);
  EXPECT_GT(o.Trades().size(), trades);
  EXPECT_EQ(o.StatusAt(saturday), TradingStatus::kTrading);
}

TEST(Market, TheTradingDayRollsOverAtTheNextOpen) {
  const Seconds close = simtest::LocalTime("2026-03-03 15:40:00");
  Market m(TestMarket(), {7, false}, close);
  const ContractMarket& c = *m.FindContract("Au(T+D).SGE");
  const int tuesday = c.TradingDay();
  const int64_t last = c.Snap().last;

  EXPECT_TRUE(m.AdvanceTo(simtest::LocalTime("2026-03-03 19:59:59")).empty());
  const std::vector<std::string> rolled = m.AdvanceTo(simtest::LocalTime("2026-03-03 20:00:01"));
  EXPECT_EQ(rolled, std::vector<std::string>{"SGE"});  // SHFE opens at 21:00
  EXPECT_EQ(c.TradingDay(), tuesday + 1);
  EXPECT_EQ(c.PreClose(), last);
  EXPECT_EQ(c.Past().back().day, tuesday);
  EXPECT_EQ(c.Past().back().minutes.size(), 660u);
  for (const Trade& t : c.Trades()) EXPECT_GE(t.time, simtest::LocalTime("2026-03-03 20:00:00"));
  // Only the configured number of past days keeps its minutes.
  int minuteDays = 0;
  for (const PastDay& pd : c.Past()) minuteDays += pd.minutes.empty() ? 0 : 1;
  EXPECT_EQ(minuteDays, 2);
  EXPECT_EQ(m.FindContract("au2702.SHFE")->TradingDay(), tuesday);

  // A jump over the weekend rolls day by day and lands on Monday.
  m.AdvanceTo(simtest::LocalTime("2026-03-09 10:00:00"));
  EXPECT_EQ(c.TradingDay(), DaysFromCivil(2026, 3, 9));
  EXPECT_EQ(c.Past().back().day, DaysFromCivil(2026, 3, 6));
}

bool SameBar(const Bar& a, const Bar& b) {
  return a.time == b.time && a.open == b.open && a.high == b.high && a.low == b.low && a.close == b.close &&
         a.volume == b.volume && a.amount == b.amount && a.trades == b.trades;
}

bool SameDay(const PastDay& a, const PastDay& b) {
  if (a.day != b.day || !SameBar(a.bar, b.bar) || a.close != b.close || a.settle != b.settle ||
      a.minutes.size() != b.minutes.size()) {
    return false;
  }
  for (size_t i = 0; i < a.minutes.size(); ++i) {
    const MinuteRecord& x = a.minutes[i];
    const MinuteRecord& y = b.minutes[i];
    if (!SameBar(x.bar, y.bar) || x.inner != y.inner || x.outer != y.outer || x.lastSide != y.lastSide ||
        x.lastTradeTime != y.lastTradeTime) {
      return false;
    }
  }
  return true;
}

// The older minute days are simulated when first read: read in any order,
// before or after the market moved on and they aged into daily bars, they are
// what a market that read them all at once holds, and so is the version.
TEST(Market, OlderDaysAreTheSameWhenEverTheyAreRead) {
  MarketDescription desc = TestMarket();
  desc.intradayDays = 4;
  const Seconds start = simtest::LocalTime(simtest::kTuesdayMorning);
  const Seconds later = simtest::LocalTime("2026-03-06 10:00:00");  // three days on: three minute days age
  Market atOnce(desc, {7, false}, start);
  Market oneDayFirst(desc, {7, false}, start);
  Market untouched(desc, {7, false}, start);
  for (const auto& e : atOnce.Exchanges()) {
    for (const auto& c : e->Contracts()) c->Past();
  }
  for (const auto& e : oneDayFirst.Exchanges()) {
    const int threeDaysAgo =
        e->Calendar().PrevTradingDay(e->Calendar().PrevTradingDay(e->Calendar().PrevTradingDay(e->TradingDay())));
    for (const auto& c : e->Contracts()) ASSERT_NE(c->PastMinutes(threeDaysAgo), nullptr) << c->Id();
  }
  for (Market* m : {&atOnce, &oneDayFirst, &untouched}) m->AdvanceTo(later);

  for (const char* id : {"Au(T+D).SGE", "Ag(T+D).SGE", "au2702.SHFE"}) {
    const ContractMarket& a = *atOnce.FindContract(id);
    for (const Market* m : {&oneDayFirst, &untouched}) {
      const ContractMarket& b = *m->FindContract(id);
      EXPECT_EQ(a.Version(), b.Version()) << id;
      const auto minutes = b.Bars({PeriodKind::kMinutes, 5});  // reads the minute days before the aged ones
      EXPECT_EQ(minutes.size(), a.Bars({PeriodKind::kMinutes, 5}).size()) << id;
      ASSERT_EQ(a.Past().size(), b.Past().size()) << id;
      for (size_t i = 0; i < a.Past().size(); ++i) EXPECT_TRUE(SameDay(a.Past()[i], b.Past()[i])) << id << " day " << i;
    }
  }
}

TEST(MarketFile, RefusedDescriptions) {
  const std::string good = simtest::TestMarketJson();
  const auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
  };
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"not JSON", "{"},
      {"missing id", replaced(R"~("InstrumentID": "Au(T+D)", )~", "")},
      {"unknown key", replaced(R"~("tradeRate": 0.6,)~", R"~("tradeRatio": 0.6,)~")},
      {"two blocks", replaced(R"~("price": 882.0,)~", R"~("price": 882.0, "Sgeinfo": {},)~")},
      {"odd trading times", replaced("[-2000, 230, 900, 1130, 1330, 1530]", "[-2000, 230, 900]")},
      {"bad date", replaced("2026-01-05", "05.01.2026")},
      {"no tick", replaced(R"~("MinPriceChange": 1,)~", "")},
      {"duplicate", replaced(R"~("InstrumentID": "Ag(T+D)")~", R"~("InstrumentID": "Au(T+D)")~")},
  };
  for (const auto& [what, text] : cases) {
    MarketDescription desc;
    std::string error;
    EXPECT_FALSE(ParseMarketJson(text, desc, error)) << what;
    EXPECT_FALSE(error.empty()) << what;
  }

  // Block fields are checked against the wire message.
  for (const auto& [what, text] : std::vector<std::pair<std::string, std::string>>{
           {"unknown field", replaced(R"~("TradingVariety": "Ag")~", R"~("TradingVarietyX": "Ag")~")},
           {"wrong type", replaced(R"~("WeightType": 3)~", R"~("WeightType": "kg")~")},
           {"simulator's own", replaced(R"~("TradingVariety": "Ag")~", R"~("InstrumentID": "x")~")}}) {
    MarketDescription desc;
    std::string error;
    ASSERT_TRUE(ParseMarketJson(text, desc, error)) << what << ": " << error;
    EXPECT_FALSE(ztsim::quote::CheckInfoBlocks(desc, error)) << what;
  }
}

// The shipped market file loads and trades exactly the contracts of the
// client's shipped contract lists.
TEST(MarketFile, ShippedFileNamesTheClientsContracts) {
  MarketDescription desc;
  std::string error;
  ASSERT_TRUE(LoadMarketFile(zt_test::SourceDir() + "sim/data/market.json", desc, error)) << error;
  ASSERT_TRUE(ztsim::quote::CheckInfoBlocks(desc, error)) << error;
  std::set<std::string> codes;
  for (const ExchangeDescription& e : desc.exchanges) {
    for (const ContractDescription& c : e.contracts) codes.insert(c.code);
  }
  for (const char* code : {"Au(T+D)", "Ag(T+D)", "mAu(T+D)", "Au99.99", "Au99.95", "Au100g", "Pt99.95"}) {
    EXPECT_TRUE(codes.count(code)) << code;
  }

  const std::string warnings = zt_test::ReadFile(zt_test::SourceDir() + "cfg/warningcontract.json");
  const std::string times = zt_test::ReadFile(zt_test::SourceDir() + "cfg/futurestradetimes.json");
  if (warnings.empty() || times.empty()) GTEST_SKIP() << "no shipped contract lists to compare with";
  rapidjson::Document doc;
  doc.Parse(warnings.c_str());
  ASSERT_TRUE(doc.IsObject() && doc.HasMember("Contracts"));
  std::set<std::string> listed;
  for (const auto& c : doc["Contracts"].GetArray()) listed.insert(c["name"].GetString());
  EXPECT_EQ(listed, codes);

  // Every futures contract with trading minutes there trades that many minutes here.
  rapidjson::Document minutes;
  minutes.Parse(times.c_str());
  ASSERT_TRUE(minutes.IsObject());
  for (auto m = minutes.MemberBegin(); m != minutes.MemberEnd(); ++m) {
    const std::string id = m->name.GetString();
    const std::string exchange = id.substr(id.rfind('.') + 1);
    const ExchangeDescription* e = nullptr;
    for (const ExchangeDescription& x : desc.exchanges) e = x.id == exchange ? &x : e;
    ASSERT_NE(e, nullptr) << id;
    EXPECT_TRUE(codes.count(id.substr(0, id.rfind('.')))) << id;
    const TradingCalendar calendar(e->duration, desc.tzHours, false);
    EXPECT_EQ(std::to_string(calendar.MinutesPerDay()), std::string(m->value.GetString()).substr(0, 3)) << id;
  }
}

// The international exchanges carry dollar prices per troy ounce that match
// the Shanghai contracts at the reference date (7.2 yuan to the dollar), so
// the ratio panel and the guest watch list show sensible figures.
TEST(MarketFile, ShippedInternationalPricesMatchTheShanghaiOnes) {
  MarketDescription desc;
  std::string error;
  ASSERT_TRUE(LoadMarketFile(zt_test::SourceDir() + "sim/data/market.json", desc, error)) << error;
  std::map<std::string, const ContractDescription*> byId;
  for (const ExchangeDescription& e : desc.exchanges) {
    for (const ContractDescription& c : e.contracts) byId[c.Id()] = &c;
  }
  for (const char* id : {"XAU.GOLD", "XAG.GOLD", "XPD.GOLD", "XAP.GOLD", "USDCNY.FOREX", "USD.FOREX"}) {
    ASSERT_TRUE(byId.count(id)) << id;
    EXPECT_EQ(byId[id]->info.message, "intgoldinfo") << id;
  }
  const double usdcny = byId["USDCNY.FOREX"]->price;
  const double troyOunce = 31.1035;
  const auto yuanPerGram = [&](const char* id) { return byId[id]->price / troyOunce * usdcny; };
  EXPECT_NEAR(yuanPerGram("XAU.GOLD"), byId["Au(T+D).SGE"]->price, 5.0);
  EXPECT_NEAR(yuanPerGram("XAG.GOLD") * 1000, byId["Ag(T+D).SGE"]->price, 50.0);
  EXPECT_NEAR(yuanPerGram("XAP.GOLD"), byId["Pt99.95.SGE"]->price, 5.0);
}

}  // namespace
