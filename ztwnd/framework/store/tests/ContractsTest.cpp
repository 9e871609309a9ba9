// Contracts without a network: trading times and the trading-hours test by
// a set clock, price decimals, and the pass over queued quote replies fed
// to the store's callables (static tables, snapshots, books), and active
// lists the configuration server would not send.
#include <gtest/gtest.h>

#include <limits>

#include "protocol/config.pb.h"
#include "protocol/msgid.pb.h"
#include "ztdatacenter/quote/tests/QuoteFixtures.h"
#include "ztwnd/framework/DispatchIds.h"
#include "ztwnd/framework/store/tests/DataStorageProbe.h"
#include "ztwnd/framework/store/tests/StoreTesting.h"

using namespace std::chrono;
using zt_test::MakeEnvelope;

namespace {

// 2^32 - 1, which a table carries where there is no price. StaticTablesBecomeContracts feeds this
// value and its two neighbours: kNoPrice - 1 is kept as a price, while kNoPrice and kNoPrice + 1
// are both stored as 0, so the limit is "this value or above".
constexpr double kNoPrice = 4294967295.0;

// Seconds since 1970 of a time of day in Asia/Shanghai.
std::int64_t Shanghai(int y, int mo, int d, int h, int mi, int s = 0) {
  // Midnight is taken as UTC first and the eight hours come off afterwards. 09:00 on 28 January is
  // 01:00 UTC that day, and 00:30 falls on the 27th at 16:30 UTC.
  const auto day = sys_days{year{y} / mo / d};
  return duration_cast<seconds>(day.time_since_epoch()).count() + h * 3600 + mi * 60 + s - 8 * 3600;
}

// The duration type is written with its namespace because the parameter of the same name hides it.
system_clock::time_point At(std::int64_t seconds) { return system_clock::time_point{std::chrono::seconds(seconds)}; }

// Times are hours times 100 plus minutes, so 1130 is 11:30. A minus sign means the day before:
// -2100 on the 28th is 21:00 on the 27th. With hour 0 the sign moves nothing, so -30 is 00:30 on
// the 28th. The day's shift is added even when the day did not convert, which makes -2100 with an
// empty day -86401.
TEST(TradeTimesTest, TimesOfTheTradingDay) {
  const struct {
    std::int64_t time;
    const char* day;
    std::int64_t expected;
  } rows[] = {
      {-2100, "20160128", Shanghai(2016, 1, 27, 21, 0)},  // the night before
      {230, "20160128", Shanghai(2016, 1, 28, 2, 30)},
      {900, "20160128", Shanghai(2016, 1, 28, 9, 0)},
      {1130, "20160128", Shanghai(2016, 1, 28, 11, 30)},
      {1330, "20160128", Shanghai(2016, 1, 28, 13, 30)},
      {1530, "20160128", Shanghai(2016, 1, 28, 15, 30)},
      {-30, "20160128", Shanghai(2016, 1, 28, 0, 30)},  // hour 0: the day itself
      {2400, "20160128", Shanghai(2016, 1, 29, 0, 0)},  // the midnight that ends the day
      {0, "20160128", Shanghai(2016, 1, 28, 0, 0)},
      // An empty day does not convert: -1, then the day's shift.
      {900, "", -1},
      {-2100, "", -1 - 86400},
      {2400, "", -1 + 86400},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(CDataStorage::GetTimeFromTimeInt(row.time, row.day), row.expected) << row.time << " " << row.day;
  }
}

// The count is what it takes to write the tick exactly: 0.005 needs three decimals, 0.02 two, and
// a whole tick such as 5 none. A tick of 0 says nothing about decimals and must give 3.
TEST(TradeTimesTest, PriceDecimalsFollowTheTick) {
  const struct {
    double tick;
    int decimals;
  } rows[] = {{0.01, 2}, {0.005, 3}, {0.5, 1}, {1, 0}, {0.02, 2}, {0.1, 1}, {5, 0}, {0, 3}};
  for (const auto& row : rows) EXPECT_EQ(ztwnd_data::PriceDecimalsOf(row.tick), row.decimals) << row.tick;
}

// Builds replies as protobuf messages, queues them through the probe and lets session.Pass() fold
// them into the store. For quote replies a test first enters the request ids in the probe's
// tables, then feeds replies under the same ids, then runs the pass; the checks read the store's
// contracts only after that.
class ContractsTest : public ::testing::Test {
 protected:
  // A static-code reply of one exchange and trading day; each instrument
  // trades `durations` (Sgeinfo) unless it has none.
  struct Instrument {
    // The bare code; the store's key adds the exchange, so Au(T+D) of SGE is looked up as
    // Au(T+D).SGE.
    std::string id;
    // 0 stands for no settlement price; a snapshot's change is then measured from preClose.
    double preSettlement = 0;
    double preClose = 0;
    // Start and end of each period in turn, written as TimesOfTheTradingDay describes. An odd
    // number of entries leaves a period without its end.
    std::vector<std::int64_t> durations;
  };
  static ztproto::QuoteData StaticTable(const std::string& exchange, const std::string& day,
                                        const std::vector<Instrument>& instruments) {
    ztproto::QuoteData data;
    data.set_obj(exchange);
    ztproto::StaticCode& code = *data.mutable_staticcodes();
    code.set_exchangeid(exchange);
    code.set_exchangename(exchange);
    code.set_tradingday(day);
    code.mutable_tradetime()->set_timezone(8);
    for (const Instrument& i : instruments) {
      ztproto::InstrumentInfo& info = *code.add_instruments();
      info.set_instrumentid(i.id);
      info.set_instrumentname(i.id + " 名");
      info.set_presettlementprice(i.preSettlement);
      info.set_precloseprice(i.preClose);
      info.set_upperlimitprice(11);
      info.set_lowerlimitprice(9);
      // Without durations the whole block is left out instead of being sent empty. The store then
      // leaves the contract's periods alone: none for a new contract, the earlier ones for a known
      // contract.
      if (i.durations.empty()) continue;
      ztproto::SGEInstrmentInfo& sge = *info.mutable_sgeinfo();
      sge.set_instrumentid(i.id);
      sge.mutable_tradetime()->set_timezone(8);
      // Pre and tail get different values so that a mix-up of the two shows in the checks.
      sge.mutable_tradetime()->set_pre(5);
      sge.mutable_tradetime()->set_tail(7);
      for (std::int64_t d : i.durations) sge.mutable_tradetime()->add_duration(d);
    }
    return data;
  }
  // Each quantity is a repeated column with one value per row, and only the last price gets two
  // rows here. The other columns hold values that differ from each other, so one read into the
  // wrong field fails a check.
  static ztproto::QuoteData Dyna(const std::string& obj, double last, std::int64_t volume = 10) {
    ztproto::QuoteData data;
    data.set_obj(obj);
    ztproto::QuoteDyna& d = *data.mutable_dynas();
    d.add_lastprice(last - 1);  // an older row: the last one counts
    d.add_lastprice(last);
    d.add_openprice(1);
    d.add_highestprice(2);
    d.add_lowestprice(0.5);
    d.add_volume(volume);
    d.add_amount(99.5);
    d.add_tickcount(3);
    d.add_averageprice(1.5);
    return data;
  }
  // Most columns stay empty on purpose. The fifth buy price must land at index 4 although levels 2
  // to 4 have no value, so levels must not close up over the gaps.
  static ztproto::QuoteData Book(const std::string& obj, std::int64_t buyVolume1) {
    ztproto::QuoteData data;
    data.set_obj(obj);
    ztproto::QuoteMmp& m = *data.mutable_mmps();
    m.add_buyprice1(100);
    m.add_buyprice5(96);
    m.add_sellprice1(101);
    m.add_buyvolume1(buyVolume1);
    m.add_sellvolume3(7);
    return data;
  }

  void FeedStatic(std::int64_t reqId, std::vector<ztproto::QuoteData> tables) {
    // The same id goes to the callable and into the envelope. The callable takes an int while the
    // request tables hold 64 bits; the small ids used here survive the cast.
    probe.FeedQuote(static_cast<int>(reqId),
                    zt_test::ResponseEnvelope(reqId, ztproto::ServiceStaticCode, std::move(tables)));
  }
  void FeedDyna(std::int64_t reqId, ztproto::QuoteData data) {
    probe.FeedQuote(static_cast<int>(reqId), zt_test::ResponseEnvelope(reqId, ztproto::ServiceDyna, {std::move(data)}));
  }
  void FeedBook(std::int64_t reqId, ztproto::QuoteData data) {
    probe.FeedQuote(static_cast<int>(reqId), zt_test::ResponseEnvelope(reqId, ztproto::ServiceMmp, {std::move(data)}));
  }
  // Returns the store's own object, not a copy. at() throws for an unknown id, which fails the
  // test before a missing contract could be dereferenced.
  const ztwnd_data::Contract& ContractOf(const std::string& id) { return *store.GetContractsMap().at(id); }

  // Must be declared before store, which is initialised from it: members are built in the order
  // they are declared and destroyed in reverse.
  zt_test::StoreSession session;
  zt_test::IdRecorder ids;
  CDataStorageProbe probe;
  CDataStorage& store = session.Store();
};

TEST_F(ContractsTest, StaticTablesBecomeContracts) {
  probe.StaticRequests() = {31, 32};
  // Au has six entries, that is three periods, the first running over midnight. Ag puts its two
  // prices on either side of the no-price value. Pt99.95 has no trading-time block.
  FeedStatic(31, {StaticTable("SGE", "20160128",
                              {{"Au(T+D)", kNoPrice, 300, {-2100, 230, 900, 1130, 1330, 1530}},
                               {"Ag(T+D)", kNoPrice - 1, kNoPrice + 1, {900, 1130}},
                               {"Pt99.95", 0, 0, {}}})});
  ASSERT_TRUE(session.Pass());
  // An ASSERT, because the next lines index the vector; they also check that it follows the order
  // of the table.
  ASSERT_EQ(store.GetContractsVec().size(), 3u);
  EXPECT_EQ(store.GetContractsVec()[0]->strInstrumentID, "Au(T+D).SGE");
  EXPECT_EQ(store.GetContractsVec()[2]->strInstrumentID, "Pt99.95.SGE");
  const ztwnd_data::Contract& au = ContractOf("Au(T+D).SGE");
  EXPECT_EQ(au.strName, "Au(T+D) 名");
  EXPECT_EQ(au.strExchange, "SGE");
  EXPECT_EQ(au.dPreSettlementPrice, 0);  // 4294967295.0 is "none"
  EXPECT_EQ(au.dPreClosePrice, 300);
  EXPECT_EQ(au.dUpperLimitPrice, 11);
  EXPECT_EQ(au.vecTradeTimes,
            (std::vector<std::int64_t>{Shanghai(2016, 1, 27, 21, 0), Shanghai(2016, 1, 28, 2, 30),
                                       Shanghai(2016, 1, 28, 9, 0), Shanghai(2016, 1, 28, 11, 30),
                                       Shanghai(2016, 1, 28, 13, 30), Shanghai(2016, 1, 28, 15, 30)}));
  EXPECT_EQ(au.nPre, 5);
  EXPECT_EQ(au.nTimeZone, 8);
  EXPECT_EQ(au.nTail, 7);
  const ztwnd_data::Contract& ag = ContractOf("Ag(T+D).SGE");
  EXPECT_EQ(ag.dPreSettlementPrice, kNoPrice - 1);
  EXPECT_EQ(ag.dPreClosePrice, 0);
  EXPECT_TRUE(ContractOf("Pt99.95.SGE").vecTradeTimes.empty());
  // Ids still waiting in the dispatcher must be delivered before the recorder is read.
  ASSERT_TRUE(zt_test::DispatcherRun::Flush());
  EXPECT_EQ(ids.Take()[ZTM_CONTRACTS_LOADED], 1);

  // The next day's table (another request, changed hours): the same
  // contracts, the new periods in place of the old; a table without a
  // trading-time block keeps the periods there were.
  FeedStatic(32, {StaticTable("SGE", "20160129", {{"Au(T+D)", 301, 302, {900, 1200}}, {"Ag(T+D)", 1, 2, {}}})});
  ASSERT_TRUE(session.Pass());
  // Still three: the two known contracts are not added a second time, and Pt99.95 stays although
  // the second table does not name it.
  EXPECT_EQ(store.GetContractsVec().size(), 3u);
  EXPECT_EQ(ContractOf("Au(T+D).SGE").vecTradeTimes,
            (std::vector<std::int64_t>{Shanghai(2016, 1, 29, 9, 0), Shanghai(2016, 1, 29, 12, 0)}));
  EXPECT_EQ(ContractOf("Au(T+D).SGE").dPreSettlementPrice, 301);
  // Ag keeps the times of the 28th even though the table that came last is for the 29th.
  EXPECT_EQ(ContractOf("Ag(T+D).SGE").vecTradeTimes,
            (std::vector<std::int64_t>{Shanghai(2016, 1, 28, 9, 0), Shanghai(2016, 1, 28, 11, 30)}));
}

// The clock plus 25 minutes must lie within a period, both ends included. For 09:00 to 11:30 that
// makes 08:35:00 the first trading second and 11:05:00 the last; one second outside either gives
// false. An unknown contract is never trading.
TEST_F(ContractsTest, IsTradeTimeLooksTwentyFiveMinutesAhead) {
  probe.StaticRequests() = {31};
  FeedStatic(31, {StaticTable("SGE", "20160128",
                              {{"Au(T+D)", 0, 0, {900, 1130}}, {"Bad", 0, 0, {900, 1130, 1300, 1400, 1500}}})});
  ASSERT_TRUE(session.Pass());
  const struct {
    const char* id;
    std::int64_t at;
    bool trading;
  } rows[] = {
      {"Au(T+D).SGE", Shanghai(2016, 1, 28, 8, 34, 59), false},
      {"Au(T+D).SGE", Shanghai(2016, 1, 28, 8, 35, 0), true},
      {"Au(T+D).SGE", Shanghai(2016, 1, 28, 10, 0, 0), true},
      {"Au(T+D).SGE", Shanghai(2016, 1, 28, 11, 5, 0), true},
      {"Au(T+D).SGE", Shanghai(2016, 1, 28, 11, 5, 1), false},
      {"Bad.SGE", Shanghai(2016, 1, 28, 10, 0, 0), false},  // five entries: never
      {"Nothing.SGE", Shanghai(2016, 1, 28, 10, 0, 0), false},
  };
  for (const auto& row : rows) {
    // The store holds the callable beyond this statement, so the callable carries its own copy of
    // the time.
    store.SetClock([at = row.at] { return At(at); });
    EXPECT_EQ(store.IsTradeTime(row.id), row.trading) << row.id << " at " << row.at;
  }
  // A period that did not convert (-1 and a day before) is compared signed.
  probe.Contracts()["Au(T+D).SGE"]->vecTradeTimes = {-86401, -1};
  store.SetClock([] { return At(Shanghai(2016, 1, 28, 10, 0)); });
  EXPECT_FALSE(store.IsTradeTime("Au(T+D).SGE"));
  // Takes the test's clock out again. The store is one object for the whole process, so a clock
  // left in it would reach later tests.
  store.SetClock(nullptr);
}

TEST_F(ContractsTest, SnapshotsAndBooksAreStoredWithTheirChange) {
  probe.StaticRequests() = {31};
  // The three contracts differ in their reference prices: A has both, B only the close, C neither.
  FeedStatic(31, {StaticTable("SGE", "20160128",
                              {{"A", 200, 100, {900, 1130}}, {"B", 0, 100, {900, 1130}}, {"C", 0, 0, {900, 1130}}})});
  ASSERT_TRUE(session.Pass());
  probe.DynaSubscriptions() = {{"A.SGE", 41}, {"B.SGE", 42}, {"C.SGE", 43}, {"Z.SGE", 44}};
  probe.MmpSubscriptions() = {{"A.SGE", 51}, {"B.SGE", 52}, {"C.SGE", 53}};
  FeedDyna(41, Dyna("A.SGE", 210));
  FeedDyna(42, Dyna("B.SGE", 110, -5));
  FeedDyna(43, Dyna("C.SGE", 7));
  FeedDyna(44, Dyna("Z.SGE", 7));  // no such contract
  FeedBook(51, Book("A.SGE", 12));
  // 2^40 is more than a 32-bit volume can hold; the check on B below relies on it.
  FeedBook(52, Book("B.SGE", std::int64_t{1} << 40));
  FeedBook(53, Book("C.SGE", -3));
  // Discards the ids raised so far, so the counts at the end, among them no ZTM_CONTRACTS_LOADED,
  // speak for the second pass alone.
  ids.Take();
  ASSERT_TRUE(session.Pass());

  // A: 210 less the settlement of 200 is 10, and 10 / 200 is 0.05. B has no settlement, so 110
  // less the close of 100 is 10, and 10 / 100 is 0.1. C has nothing to compare with and gets 0 for
  // both, with no division by zero.
  const struct {
    const char* id;
    double change;
    double ratio;
  } changes[] = {{"A.SGE", 10, 0.05}, {"B.SGE", 10, 0.1}, {"C.SGE", 0, 0}};  // settlement, else close, else none
  for (const auto& row : changes) {
    const ztwnd_data::ContractDyna dyna = ContractOf(row.id).dyna;
    EXPECT_TRUE(ContractOf(row.id).bHasDyna);
    EXPECT_DOUBLE_EQ(dyna.dChange, row.change) << row.id;
    EXPECT_DOUBLE_EQ(dyna.dChangeRatio, row.ratio) << row.id;
  }
  const ztwnd_data::ContractDyna a = ContractOf("A.SGE").dyna;
  EXPECT_EQ(a.dLastPrice, 210);
  EXPECT_EQ(a.dOpenPrice, 1);
  EXPECT_EQ(a.dHighestPrice, 2);
  EXPECT_EQ(a.dLowestPrice, 0.5);
  EXPECT_EQ(a.nVolume, 10u);
  EXPECT_EQ(a.dAmount, 99.5);
  EXPECT_EQ(a.nTickCount, 3u);
  EXPECT_EQ(a.dAveragePrice, 1.5);
  EXPECT_FALSE(a.bFlag);
  EXPECT_EQ(ContractOf("B.SGE").dyna.nVolume, 0u);  // a negative count is none

  const ztwnd_data::ContractMmp book = ContractOf("A.SGE").mmp;
  EXPECT_TRUE(ContractOf("A.SGE").bHasMmp);
  EXPECT_EQ(book.dBuyPrice[0], 100);
  EXPECT_EQ(book.dBuyPrice[4], 96);
  EXPECT_EQ(book.dBuyPrice[1], 0);  // an empty column
  EXPECT_EQ(book.dSellPrice[0], 101);
  EXPECT_EQ(book.nBuyVolume[0], 12);
  EXPECT_EQ(book.nSellVolume[2], 7);
  // The volume stops at 2147483647 instead of wrapping: the low 32 bits of 2^40 are all zero, so a
  // plain cast would show an empty level.
  EXPECT_EQ(ContractOf("B.SGE").mmp.nBuyVolume[0], std::numeric_limits<std::int32_t>::max());
  // Book volumes are signed and keep a negative value, unlike the snapshot's count, which becomes
  // 0.
  EXPECT_EQ(ContractOf("C.SGE").mmp.nBuyVolume[0], -3);

  ASSERT_TRUE(zt_test::DispatcherRun::Flush());
  // Left non-const so that operator[] can be used, which gives 0 for an id that was not raised.
  std::map<int, int> raised = ids.Take();
  // One id for the whole pass, although several contracts got a snapshot; the books below are
  // announced the same way.
  EXPECT_EQ(raised[ZTM_DYNA_UPDATED], 1);
  EXPECT_EQ(raised[ZTM_MMP_UPDATED], 1);
  EXPECT_EQ(raised[ZTM_CONTRACTS_LOADED], 0);

  // GetDyna and GetMmp hand out copies of what is stored.
  EXPECT_EQ(ContractOf("A.SGE").GetDyna().dLastPrice, 210);
  EXPECT_EQ(ContractOf("A.SGE").GetMmp().nBuyVolume[0], 12);
}

// The quote queue holds one snapshot per request id, the newest. 101 and 102 leave one message,
// which the test takes out itself; 103 and 104 leave one more, and the pass stores 104.
TEST_F(ContractsTest, TwoSnapshotsWithinOnePeriodAreFoldedInOnce) {
  probe.StaticRequests() = {31};
  FeedStatic(31, {StaticTable("SGE", "20160128", {{"A", 0, 100, {900, 1130}}})});
  ASSERT_TRUE(session.Pass());
  probe.DynaSubscriptions() = {{"A.SGE", 41}};
  ids.Take();
  FeedDyna(41, Dyna("A.SGE", 101));
  FeedDyna(41, Dyna("A.SGE", 102));
  // TakeAll also empties the queue, so the pass below sees only what is fed after this line.
  EXPECT_EQ(probe.Queues().spQuoteData->TakeAll(41).size(), 1u);
  FeedDyna(41, Dyna("A.SGE", 103));
  FeedDyna(41, Dyna("A.SGE", 104));
  ASSERT_TRUE(session.Pass());
  EXPECT_EQ(ContractOf("A.SGE").dyna.dLastPrice, 104);
  ASSERT_TRUE(zt_test::DispatcherRun::Flush());
  const std::map<int, int> raised = ids.Take();
  // One of each is expected for all four snapshots fed since the last Take. The map is const, so
  // at() is used, and it throws if the id was not raised at all.
  EXPECT_EQ(raised.at(ZTM_STATIC_QUEUED), 1);
  EXPECT_EQ(raised.at(ZTM_DYNA_UPDATED), 1);
}

TEST_F(ContractsTest, AnEmptyReplyIsPassedOverAndTheRestOfThePassGoesOn) {
  probe.StaticRequests() = {31, 32};
  // The empty reply comes first in its kind, so a pass that stopped at it would miss the SHFE
  // table, and with it the contract that the snapshot and the book need.
  FeedStatic(31, {});
  FeedStatic(32, {StaticTable("SHFE", "20160128", {{"au2702", 0, 500, {900, 1130}}})});
  probe.DynaSubscriptions() = {{"au2702.SHFE", 41}, {"x.SHFE", 42}};
  probe.MmpSubscriptions() = {{"au2702.SHFE", 51}};
  FeedDyna(41, Dyna("au2702.SHFE", 505));
  // Built by hand because FeedDyna always puts one data block in the envelope.
  probe.FeedQuote(42, zt_test::ResponseEnvelope(42, ztproto::ServiceDyna, {}));
  FeedBook(51, Book("au2702.SHFE", 4));
  ids.Take();
  ASSERT_TRUE(session.Pass());
  ASSERT_EQ(store.GetContractsVec().size(), 1u);
  EXPECT_EQ(ContractOf("au2702.SHFE").dyna.dLastPrice, 505);
  EXPECT_EQ(ContractOf("au2702.SHFE").mmp.nBuyVolume[0], 4);
  // The empty replies are used up as well; left in the queue, they would come back in each later
  // pass.
  for (std::int64_t id : {31, 32, 41, 42, 51}) EXPECT_TRUE(probe.Queues().spQuoteData->TakeAll(id).empty()) << id;
  ASSERT_TRUE(zt_test::DispatcherRun::Flush());
  std::map<int, int> raised = ids.Take();
  EXPECT_EQ(raised[ZTM_CONTRACTS_LOADED], 1);
  EXPECT_EQ(raised[ZTM_DYNA_UPDATED], 1);
  EXPECT_EQ(raised[ZTM_MMP_UPDATED], 1);
}

// ---- The active list -------------------------------------------------------------

ztproto::BaseMsg ActiveList(std::uint64_t reqId, std::optional<ztproto::HRspCodeEnum> code, const std::string& text,
                            const std::vector<std::tuple<std::string, bool, double>>& entries) {
  ztproto::TradeRspActiveContractCodeGet rsp;
  // With no code the reply's inner head is not set at all, which is different from a head that
  // reports a failure.
  if (code) {
    rsp.mutable_head()->set_huserid("100001");
    rsp.mutable_head()->set_hrspcode(*code);
    rsp.mutable_head()->set_hrspmsg(text);
  }
  int order = 0;
  for (const auto& [id, active, tick] : entries) {
    auto& e = *rsp.add_activecontractcodeget();
    e.set_contractcode(id);
    e.set_contractmechanismname("上海黄金交易所");
    e.set_contractmechanismcode("SGE");
    e.set_isactive(active);
    // Counts inactive entries too: in the test below Old takes number 2 and Au100g gets 3.
    e.set_orderby(++order);
    e.set_countlimit(100);
    e.set_goodsinstockordelay("延期");
    e.set_minprice(tick);
    e.set_securitydepositproportion(0.1);
    e.set_transactionfare(0.0005);
  }
  // There are two layers. The list, with its result code, is serialised into the body as bytes;
  // the envelope's head tells by message id how to read them and by request id which request they
  // answer.
  ztproto::BaseMsg msg;
  msg.mutable_head()->set_reqid(reqId);
  msg.mutable_head()->set_msgid(ztproto::Config_RspActiveContractCodeGet);
  msg.mutable_body()->set_msgdata(rsp.SerializePartialAsString());  // a head may be missing
  return msg;
}

TEST_F(ContractsTest, TheActiveListNamesTheTradableContracts) {
  // The user must be stored before anything is fed, because a guest's configuration answers are
  // dropped on arrival.
  session.StoreUser("100001", false);
  ASSERT_TRUE(store.IsLogin(false));
  probe.FeedCfg(
      ActiveList(61, ztproto::SUCCESS, "成功",
                 {{"Au(T+D)", true, 0.01}, {"Old", false, 0.01}, {"Au100g", true, 0.005}, {"Ag(T+D)", true, 1}}));
  ASSERT_TRUE(session.Pass());
  // Inactive entries are left out and the others keep the order of the reply. The store adds the
  // exchange from the mechanism code to each id.
  EXPECT_EQ(store.GetActiveContractsVec(), (std::vector<std::string>{"Au(T+D).SGE", "Au100g.SGE", "Ag(T+D).SGE"}));
  EXPECT_EQ(store.GetActiveContractsMap().at("Au100g.SGE"), "Au100g.SGE");
  EXPECT_EQ(store.GetContractsMap().count("Old.SGE"), 0u);
  const ztwnd_data::Contract& au = ContractOf("Au(T+D).SGE");
  EXPECT_TRUE(au.bActive);
  EXPECT_EQ(au.strMechanismName, "上海黄金交易所");
  EXPECT_EQ(au.strExchange, "SGE");
  EXPECT_EQ(au.nOrder, 1);
  EXPECT_EQ(au.strRemark, "-1");
  EXPECT_EQ(au.nCountLimit, 100);
  EXPECT_EQ(au.strStockOrDeferred, "延期");
  EXPECT_EQ(au.dMarginRatio, 0.1);
  EXPECT_EQ(au.dFee, 0.0005);
  // The decimals follow from the entry's minimum price: 0.01 gives 2, 0.005 gives 3 and 1 gives 0.
  EXPECT_EQ(au.nPriceDecimals, 2);
  EXPECT_EQ(ContractOf("Au100g.SGE").nPriceDecimals, 3);
  EXPECT_EQ(ContractOf("Ag(T+D).SGE").nPriceDecimals, 0);
  ASSERT_TRUE(zt_test::DispatcherRun::Flush());
  EXPECT_EQ(ids.Take()[ZTM_ACTIVE_CONTRACTS_UPDATED], 1);

  // A refusal, and an answer without its head (which would read as a
  // success): one box each, the list as it was.
  zt_test::BoxAnswers boxes;
  // Two boxes are expected, one for each bad reply, and their answers are set up before the
  // replies are fed.
  boxes.Answer(2);
  // The refusal still lists X as active, so a store that overlooked the code would give itself
  // away by adding it. Y does the same for the reply without a head.
  probe.FeedCfg(ActiveList(62, ztproto::FAILURE, "用户ID为空", {{"X", true, 1}}));
  ASSERT_TRUE(session.Pass());
  probe.FeedCfg(ActiveList(63, std::nullopt, "", {{"Y", true, 1}}));
  ASSERT_TRUE(session.Pass());
  ASSERT_TRUE(boxes.Done());
  EXPECT_EQ(boxes.Seen()[0].text, L"配置服务器:用户ID为空");
  // No head means no message text, so the box shows the prefix alone.
  EXPECT_EQ(boxes.Seen()[1].text, L"配置服务器:");
  EXPECT_EQ(store.GetActiveContractsVec().size(), 3u);
  EXPECT_EQ(store.GetContractsMap().count("X.SGE") + store.GetContractsMap().count("Y.SGE"), 0u);
  EXPECT_NE(session.WndLog().find("=62,"), std::string::npos);
  EXPECT_NE(session.WndLog().find("=18446744073709551615,"), std::string::npos);  // code -1, as %llu writes it
}

}  // namespace
