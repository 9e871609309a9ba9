// CTradeCfgApi end to end against the simulated configuration server over
// loopback: each family of operations writes state and reads it back
// (trade settings, watch list, price warnings and their results, bracket
// limits, active contracts), and a bracket order set on a position sends
// its closing order to the simulated trade server when the market meets it.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "platform/base/testing/TestSupport.h"
#include "protocol/config.pb.h"
#include "protocol/trade.pb.h"
#include "sim/Simulator.h"
#include "sim/market/Market.h"
#include "sim/trade/TradeAccounts.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztdatacenter/trade/TradeApi.h"
#include "ztdatacenter/tradecfg/TradeCfgApi.h"
#include "ztdatacenter/trade/tests/ReplyCollector.h"

using namespace std::chrono;
using namespace std::chrono_literals;

namespace {

// Runs the configuration client, and in one test the trade client too, against a simulator started
// inside the test process. Each test writes something through the client, reads it back with a
// second request and compares the two, so both the sending and the server's storage are covered.
// Most requests go through one helper that issues the call and decodes its reply. Market-driven
// effects happen when a test advances the simulator, which keeps the steps in a fixed order. The
// simulator must be running and its ports stored before a client is created, and the clients are
// destroyed before it stops.
const std::string kQuoteUser = "100001";
const std::string kTrader = "1008600001";
// 02:05:07.123 UTC, which is 10:05:07.123 in Shanghai, so stamps made from it read 20260303100507.
const system_clock::time_point kWhen = sys_days{2026y / 3 / 3} + 2h + 5min + 7s + 123ms;

// Sends one request through the call and returns the parsed reply.
template <typename Rsp, typename Call>
Rsp RoundTrip(Call call) {
  zt_test::ReplyCollector reply;
  EXPECT_NE(call(reply.Callback()), 0u);
  return reply.Body<Rsp>();
}

template <typename Rsp>
int Code(const Rsp& rsp) {
  return rsp.head().hrspcode();
}

class TradeCfgSimTest : public ::testing::Test {
 protected:
  // Starts the simulator first, because its port numbers are needed for the two addresses. The
  // addresses and users are stored before GetInstance creates the client, and the clock is fixed
  // last so that stamps can be predicted.
  void SetUp() override {
    prog_.CopyShippedCfg();
    ztsim::SimOptions options = ztsim::InProcessOptions(zt_test::SourceDir());
    sim_ = std::make_unique<ztsim::Simulator>(options);
    std::string error;
    ASSERT_TRUE(sim_->Start(error)) << error;
    ZtGlobal::GetInstance()->Set(zt::gkey::IpAddrConfig, "127.0.0.1:" + std::to_string(sim_->TradeCfgPort()), false);
    // Needed only by the test that also places orders; the configuration client uses the address
    // above.
    ZtGlobal::GetInstance()->Set(zt::gkey::IpAddrTrade, "127.0.0.1:" + std::to_string(sim_->TradePort()), false);
    ZtCfg cfg;
    TUserInfo user;
    user.id = kQuoteUser;
    user.token = "quote-token";
    cfg.SetUserInfo(user);
    TradeUserInfo trader;
    trader.UserId = kTrader;
    cfg.SetTradeUserInfo(trader);
    api_ = CTradeCfgApi::GetInstance();
    api_->SetClock([] { return kWhen; });
  }
  // The clients go first, so that neither is still talking to the simulator when it stops. The
  // trade client is deleted here even though only one test asks for it.
  void TearDown() override {
    CTradeCfgApi::DestoryInstance();
    CTradeApi::DeleteTradeApi();
    sim_->Stop();
  }

  // Reads the price inside WithMarket and hands out only the number, so no pointer into the market
  // leaves the callback. The code must name an existing contract and include its market, as in
  // Au(T+D).SGE.
  double LastPrice(const std::string& code) {
    double last = 0;
    sim_->WithMarket([&](ztsim::market::Market& m) {
      const auto* c = m.FindContract(code);
      last = c->Price(c->Snap().last);
    });
    return last;
  }

  zt_test::ProgramFolder prog_;
  std::unique_ptr<ztsim::Simulator> sim_;
  CTradeCfgApi* api_ = nullptr;
};

// Builds one row of the warning w1 on Au(T+D). Fields not set here, such as the action time, are
// filled in by the client's list form.
ztproto::TradeReqGoldPriceWarningSet_ReqGoldPriceWarningSet WarningRow(const std::string& direction, double scores,
                                                                       ztproto::GoldPriceWarningSetEnum action,
                                                                       bool active = true) {
  ztproto::TradeReqGoldPriceWarningSet_ReqGoldPriceWarningSet row;
  row.set_contractcode("Au(T+D)");
  row.set_marketcode("SGE");
  row.set_idnum("w1");
  row.set_direction(direction);
  row.set_scores(scores);
  // A threshold of 0 marks the row as not shown; with last / 2 it is shown.
  row.set_isshow(scores > 0);
  row.set_warnmethod(ztproto::ONLY_ONE);
  row.set_actionenum(action);
  row.set_subisactive(active);
  return row;
}

}  // namespace

// Writes settings for one user, reads them back, then asks as another user to show that the change
// did not spread.
TEST_F(TradeCfgSimTest, TradeSettingsAreStoredPerUser) {
  auto before = RoundTrip<ztproto::TradeRspBaseConfigGet>([&](auto cb) { return api_->TradeReqBaseConfigGet(cb); });
  EXPECT_TRUE(before.baseconfigget().isordersconfirm());
  // The values alternate, so two neighbouring settings that were swapped on the way would show up
  // in the comparison.
  EXPECT_EQ(Code(RoundTrip<ztproto::TradeRspBaseConfigSet>(
                [&](auto cb) { return api_->TradeReqBaseConfigSet(false, true, false, true, false, true, cb); })),
            ztproto::SUCCESS);
  const auto after =
      RoundTrip<ztproto::TradeRspBaseConfigGet>([&](auto cb) { return api_->TradeReqBaseConfigGet(cb); });
  EXPECT_EQ(after.head().huserid(), kQuoteUser);
  const auto& s = after.baseconfigget();
  // The fields are listed in the order of the call's arguments, so the expected vector is simply
  // what was sent.
  EXPECT_EQ(std::vector<bool>({s.isshowfundscolumn(), s.isordersconfirm(), s.isfastpcfsconfirm(),
                               s.isorderremoveconfirm(), s.isorderallremoveconfirm(), s.isautobrackets()}),
            std::vector<bool>({false, true, false, true, false, true}));

  api_->SetQuoteUserId("100002");
  // The first user has just stored false for this column, so true here must come from the other
  // user's own settings.
  EXPECT_TRUE(RoundTrip<ztproto::TradeRspBaseConfigGet>([&](auto cb) { return api_->TradeReqBaseConfigGet(cb); })
                  .baseconfigget()
                  .isshowfundscolumn());
}

TEST_F(TradeCfgSimTest, WatchListIsSetReadAndDeleted) {
  // A user the accounts file gives no starting list.
  api_->SetQuoteUserId("100009");
  ztproto::CommonOptionalShare au, ag;
  au.set_marketcode("SGE");
  au.set_contractcode("Au(T+D)");
  au.set_contractname("黄金延期");
  au.set_orderby(2);
  // Copies the market code along; only the fields that differ are set again.
  ag = au;
  ag.set_contractcode("Ag(T+D)");
  ag.set_contractname("白银延期");
  ag.set_orderby(1);
  // Sent with position 2 before position 1, so the order of the reply shows sorting and not the
  // order of arrival.
  EXPECT_EQ(Code(RoundTrip<ztproto::RspOptionalShareSet>([&](auto cb) {
              return api_->CfgOptionalShareSet({au, ag}, cb);
            })),
            ztproto::SUCCESS);
  auto list = RoundTrip<ztproto::RspOptionalShareGet>([&](auto cb) { return api_->CfgOptionalShareGet(cb); });
  ASSERT_EQ(list.common_size(), 2);
  EXPECT_EQ(list.common(0).contractcode(), "Ag(T+D)");  // by position
  EXPECT_EQ(list.common(1).contractname(), "黄金延期");
  // The client's own stamp comes back unchanged, as local milliseconds: 1772532307123.
  EXPECT_EQ(list.modifytime(), zt_trade_cfg::LocalEpochMillis(kWhen));

  EXPECT_EQ(
      Code(RoundTrip<ztproto::RspOptionalShareDelete>([&](auto cb) { return api_->CfgOptionalShareDelete({ag}, cb); })),
      ztproto::SUCCESS);
  // Reads the list again, because the delete reply only says that the request was accepted.
  list = RoundTrip<ztproto::RspOptionalShareGet>([&](auto cb) { return api_->CfgOptionalShareGet(cb); });
  ASSERT_EQ(list.common_size(), 1);
  EXPECT_EQ(list.common(0).contractcode(), "Au(T+D)");
}

// Takes one warning through its whole life. The steps build on each other: each leaves the state
// the next one starts from.
TEST_F(TradeCfgSimTest, WarningsAreAddedChangedSwitchedFiredAndDeleted) {
  // Thresholds are derived from the live price, so the test does not depend on the simulator's
  // starting prices.
  const double last = LastPrice("Au(T+D).SGE");
  // The store's six rows of one warning: the price above half the price is met at once.
  CTradeCfgApi::WarningRows rows;
  // The six rows share one id and differ in direction. They start with threshold 0 and switched
  // off.
  for (const char* d : {"1", "2", "3", "4", "5", "6"}) rows.push_back(WarningRow(d, 0, ztproto::INSERT, false));
  // Gives the first row a real threshold. With a last price of 900 it is 450, which the price
  // already exceeds, so only the switch keeps it from firing.
  rows[0] = WarningRow("1", last / 2, ztproto::INSERT, false);
  EXPECT_EQ(Code(RoundTrip<ztproto::TradeRspGoldPriceWarningSet>(
                [&](auto cb) { return api_->TradeReqGoldPriceWarningSet(rows, cb); })),
            ztproto::SUCCESS);
  // Adding it twice is refused.
  EXPECT_EQ(Code(RoundTrip<ztproto::TradeRspGoldPriceWarningSet>(
                [&](auto cb) { return api_->TradeReqGoldPriceWarningSet(rows, cb); })),
            ztproto::FAILURE);
  auto list =
      RoundTrip<ztproto::TradeRspGoldPriceWarningGet>([&](auto cb) { return api_->TradeReqGoldPriceWarningGet(cb); });
  // Still six rows, so the refused second insert added nothing.
  ASSERT_EQ(list.goldpricewarningget_size(), 6);
  EXPECT_EQ(list.goldpricewarningget(5).direction(), "6");
  EXPECT_FALSE(list.goldpricewarningget(0).subisactive());
  EXPECT_FALSE(list.goldpricewarningget(0).updatetime().empty());

  // Switched off, it does not fire.
  sim_->Advance(1);
  const auto none =
      RoundTrip<ztproto::TradeRsqWarningResultGet>([&](auto cb) { return api_->TradeReqWarningResultGet(cb); });
  EXPECT_EQ(none.warningresultget_size(), 0);

  // Switched on (changing the one row), it fires once.
  EXPECT_EQ(Code(RoundTrip<ztproto::TradeRspGoldPriceWarningSet>([&](auto cb) {
              // Sends one UPDATE row for direction 1 of w1, with the same threshold as before, so
              // the change that matters is the switch.
              return api_->TradeReqGoldPriceWarningSet("Au(T+D)", last / 2, ztproto::ONLY_ONE, ztproto::UPDATE, true,
                                                       last, "1", false, last, "w1", true, "SGE", cb);
            })),
            ztproto::SUCCESS);
  list =
      RoundTrip<ztproto::TradeRspGoldPriceWarningGet>([&](auto cb) { return api_->TradeReqGoldPriceWarningGet(cb); });
  EXPECT_TRUE(list.goldpricewarningget(0).subisactive());
  // Shows that the update replaced the stored row: the action time is the client's stamp, as
  // decimal text.
  EXPECT_EQ(list.goldpricewarningget(0).actiontime(), std::to_string(zt_trade_cfg::LocalEpochMillis(kWhen)));
  sim_->Advance(1);
  // The condition still holds at this second step, so the single result below proves that the
  // warning does not fire again.
  sim_->Advance(1);
  const auto fired =
      RoundTrip<ztproto::TradeRsqWarningResultGet>([&](auto cb) { return api_->TradeReqWarningResultGet(cb); });
  ASSERT_EQ(fired.warningresultget_size(), 1);
  EXPECT_EQ(fired.warningresultget(0).contractcode(), "Au(T+D)");
  // The reason is JSON-like text; the flag in it names the direction whose row was met.
  EXPECT_NE(fired.warningresultget(0).warningreason().find("\"directionFlag\":\"1\""), std::string::npos);
  EXPECT_EQ(Code(RoundTrip<ztproto::TradeRsqWarningResultClearAll>(
                [&](auto cb) { return api_->TradeReqWarningResultClearAll(cb); })),
            ztproto::SUCCESS);
  // Clearing removes the results, while the warning itself stays until it is deleted below.
  EXPECT_EQ(RoundTrip<ztproto::TradeRsqWarningResultGet>([&](auto cb) {
              return api_->TradeReqWarningResultGet(cb);
            }).warningresultget_size(),
            0);

  // Deleted one by one, or all at once.
  EXPECT_EQ(Code(RoundTrip<ztproto::TradeRspGoldPriceWarningDelete>(
                [&](auto cb) { return api_->TradeReqGoldPriceWarningDelete("Au(T+D)", "w1", cb); })),
            ztproto::SUCCESS);
  // One delete with contract and id took away the six rows, so the direction plays no part in it.
  EXPECT_EQ(RoundTrip<ztproto::TradeRspGoldPriceWarningGet>([&](auto cb) {
              return api_->TradeReqGoldPriceWarningGet(cb);
            }).goldpricewarningget_size(),
            0);
  // Keeps the first two rows and turns the second into a warning of its own on another contract.
  // They still carry INSERT, which fits because w1 has just been deleted.
  rows.resize(2);
  rows[1].set_idnum("w2");
  rows[1].set_contractcode("Ag(T+D)");
  RoundTrip<ztproto::TradeRspGoldPriceWarningSet>([&](auto cb) { return api_->TradeReqGoldPriceWarningSet(rows, cb); });
  // Each delete row names its warning by contract and id together, so one request can cover
  // several contracts.
  CTradeCfgApi::WarningDeleteRows all(2);
  all[0].set_contractcode("Au(T+D)");
  all[0].set_idnum("w1");
  all[1].set_contractcode("Ag(T+D)");
  all[1].set_idnum("w2");
  EXPECT_EQ(Code(RoundTrip<ztproto::TradeRspGoldPriceWarningDelete>(
                [&](auto cb) { return api_->TradeReqGoldPriceWarningDeleteAll(all, cb); })),
            ztproto::SUCCESS);
  EXPECT_EQ(RoundTrip<ztproto::TradeRspGoldPriceWarningGet>([&](auto cb) {
              return api_->TradeReqGoldPriceWarningGet(cb);
            }).goldpricewarningget_size(),
            0);
}

// Stores one limit through the value form and one through the list form, then reads both with a
// single request.
TEST_F(TradeCfgSimTest, BracketLimitsBelongToTheTradeUser) {
  EXPECT_EQ(Code(RoundTrip<ztproto::TradeRspBracketsSet>(
                [&](auto cb) { return api_->TradeReqBracketsSet("Au(T+D)", 1.5, 2.5, true, "SGE", cb); })),
            ztproto::SUCCESS);
  EXPECT_EQ(Code(RoundTrip<ztproto::TradeRspBracketsSet>([&](auto cb) {
              return api_->TradeReqBracketsSet(std::vector<CfgApiBrackets>{{"Ag(T+D)", 10, 20, false, "SGE"}}, cb);
            })),
            ztproto::SUCCESS);
  const auto limits = RoundTrip<ztproto::TradeRspBracketsGet>([&](auto cb) { return api_->TradeReqBracketsGet(cb); });
  EXPECT_EQ(limits.head().huserid(), kTrader);
  ASSERT_EQ(limits.bracketsget_size(), 2);
  // The reply lists Ag ahead of Au, although Au was stored first.
  const auto& ag = limits.bracketsget(0);
  const auto& au = limits.bracketsget(1);
  EXPECT_EQ(au.contractcode(), "Au(T+D)");
  EXPECT_EQ(au.earnminprice(), 1.5);
  // The value form stamps with the client's fixed clock, so the exact text is known. The list form
  // sends an empty stamp, so for Ag only the length of 14 digits can be checked.
  EXPECT_EQ(au.lastupdatetime(), "20260303100507");
  EXPECT_EQ(ag.deficitminprice(), 20);
  EXPECT_EQ(ag.lastupdatetime().size(), 14u);  // stamped by the server

  // Another trade user has limits of their own.
  TradeUserInfo other;
  other.UserId = "1008600002";
  // Only the configuration store changes; the same client reads the trade user at its next call
  // and so asks for the other user.
  ZtCfg().SetTradeUserInfo(other);
  EXPECT_EQ(RoundTrip<ztproto::TradeRspBracketsGet>([&](auto cb) {
              return api_->TradeReqBracketsGet(cb);
            }).bracketsget_size(),
            0);
}

TEST_F(TradeCfgSimTest, ActiveContractsAreTheMarketsContracts) {
  const auto active = RoundTrip<ztproto::TradeRspActiveContractCodeGet>(
      [&](auto cb) { return api_->TradeReqActiveContractCodeGet(cb); });
  ASSERT_GT(active.activecontractcodeget_size(), 0);
  const auto& first = active.activecontractcodeget(0);
  EXPECT_EQ(first.contractcode(), "Au(T+D)");
  EXPECT_EQ(first.contractmechanismcode(), "SGE");
  EXPECT_EQ(first.minprice(), 0.01);
  EXPECT_TRUE(first.isactive());
}

// Connects both servers: a bracket order stored through the configuration client must lead to a
// real order at the trade server. It needs a position first, then the bracket rows, then a step of
// the market.
TEST_F(TradeCfgSimTest, BracketOrderOnAPositionSendsItsClosingOrder) {
  CTradeApi* trade = AfxGetTradeApi();
  // Must come before Login, with the values the simulator itself uses, so that both sides agree on
  // them.
  trade->SetKeyAndIvparameter(ztsim::trade::kDefaultKey, ztsim::trade::kDefaultIv);
  ASSERT_EQ(RoundTrip<ztproto::TradeRspLogin>([&](auto cb) { return trade->Login(kTrader, "trade123", cb); })
                .head()
                .hrspcode(),
            0);
  const double last = LastPrice("Au(T+D).SGE");
  // Buys one lot at 5 % above the last price, for example 945 at a price of 900, so that the order
  // is filled and leaves a long position to close.
  ASSERT_EQ(
      RoundTrip<ztproto::TradeRspOrder>([&](auto cb) { return trade->Order("Au(T+D)", "b", "0", last * 1.05, 1, cb); })
          .head()
          .hrspcode(),
      0);

  // A pair on the long position: take profit below the price (met), stop loss far below (not met).
  CTradeCfgApi::BracketOrderRows pair(2);
  // Both rows share the id b1, which makes them a pair; only the flag and the trigger price
  // differ.
  for (auto& o : pair) {
    o.set_contractcode("Au(T+D)");
    o.set_bracketsetenum(ztproto::S);
    o.set_countnumber(1);
    o.set_idnum("b1");
    o.set_bracketactionsetenum(ztproto::BRACKETACTION_NEW);
    o.set_orderprice(2);
  }
  pair[0].set_bracketflagsetenum(ztproto::BRACKETFLAG_EARN);
  // With a last price of 900 the take profit triggers at 810, which the price already exceeds, and
  // the stop loss at 450, which it is far from.
  pair[0].set_oneventprice(last * 0.9);
  pair[1].set_bracketflagsetenum(ztproto::BRACKETFLAG_DEFICIT);
  pair[1].set_oneventprice(last * 0.5);
  // Copied after the flags and prices are set, so the second pair would trigger just like the
  // first if it were left in place.
  auto second = pair;
  for (auto& o : second) o.set_idnum("b2");
  for (const auto& rows : {pair, second}) {
    EXPECT_EQ(Code(RoundTrip<ztproto::TradeRspBracketsOrderSet>(
                  [&](auto cb) { return api_->TradeReqBracketsOrderSet(kTrader, "quote-token", rows, cb); })),
              ztproto::SUCCESS);
  }
  auto orders = RoundTrip<ztproto::TradeRspBracketsOrderGet>(
      [&](auto cb) { return api_->TradeReqBracketsOrderGet(kTrader, "quote-token", cb); });
  ASSERT_EQ(orders.bracketsget_size(), 4);
  // Orders not yet bound to a trade order carry the default -1. The market has not been advanced
  // since they were stored, so none has been sent.
  EXPECT_EQ(orders.bracketsget(0).orderid(), "-1");
  EXPECT_FALSE(orders.bracketsget(0).lastupdatetime().empty());

  // The second pair is taken back before the market moves.
  for (auto& o : second) o.set_bracketactionsetenum(ztproto::BRACKETACTION_CANCEL);
  // Must be answered before the market is advanced, or the second pair would be met as well.
  RoundTrip<ztproto::TradeRspBracketsOrderSet>(
      [&](auto cb) { return api_->TradeReqBracketsOrderSet(kTrader, "quote-token", second, cb); });
  sim_->Advance(1);

  orders = RoundTrip<ztproto::TradeRspBracketsOrderGet>(
      [&](auto cb) { return api_->TradeReqBracketsOrderGet(kTrader, "quote-token", cb); });
  // One of four rows is left. The second pair was cancelled, and the stop loss of the first went
  // away when its take profit was sent.
  ASSERT_EQ(orders.bracketsget_size(), 1);
  const auto& sent = orders.bracketsget(0);
  EXPECT_EQ(sent.idnum(), "b1");
  EXPECT_EQ(sent.bracketflagsetenum(), ztproto::BRACKETFLAG_EARN);
  // The state has moved on from the BRACKETACTION_NEW that was stored, and the order number below
  // has replaced the -1.
  EXPECT_EQ(sent.bracketactionsetenum(), ztproto::BRACKETACTION_SENDTOSZ);
  ASSERT_NE(sent.orderid(), "-1");

  // The order it is bound to closes the position on the trade server.
  const auto list = RoundTrip<ztproto::TradeRspOrderQuery>([&](auto cb) { return trade->OrderQuery(20, 1, cb); });
  // The opening buy and the closing sell; more would mean that another bracket row was sent too.
  ASSERT_EQ(list.orderquery_size(), 2);
  // Ties the two servers together: the number kept in the bracket row is that of the order on the
  // trade server.
  EXPECT_EQ(list.orderquery(1).orderno(), sent.orderid());
  EXPECT_EQ(list.orderquery(1).bs(), "s");
  // The opening order was sent with 0 in this place, so 1 sets the closing order apart from it.
  EXPECT_EQ(list.orderquery(1).offsetflag(), "1");
}
