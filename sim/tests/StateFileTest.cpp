// The simulator's state file: what users saved on the configuration server
// and the trade accounts' books outlive the simulator, a new day moves the
// books' records into the past, and a damaged file is refused and kept.
#include <gtest/gtest.h>

#include <map>

#include "platform/base/testing/TestSupport.h"
#include "protocol/config.pb.h"
#include "sim/tests/SimFixture.h"
#include "sim/tests/TestClient.h"
#include "sim/trade/TradeAccounts.h"
#include "sim/tradecfg/tests/ConfigTesting.h"

namespace {

using namespace ztproto;
using simtest::ConfigAnswer;
using simtest::ConfigBody;
using simtest::ConfigFrame;
using simtest::PriceWarning;
using simtest::TestClient;

const std::string kUser = "100001";

// Sends one configuration request of the user and reads its answer.
template <typename Rsp, typename Req>
Rsp Call(TestClient& client, int msgId, const Req& body) {
  static uint64_t reqId = 0;
  ++reqId;
  EXPECT_TRUE(client.SendRaw(ConfigFrame(reqId, msgId, kUser, ConfigBody(kUser, body))));
  return ConfigAnswer<Rsp>(client, reqId, msgId);
}

// The watch list, a warning that fires and one that waits, and a switch
// turned off, in one run; all of it in the next, the fired warning not
// firing again.
TEST(StateFile, WhatUsersSavedIsThereAfterARestart) {
  ztsim::SimOptions options = simtest::TestOptions();
  options.stateFile = zt_test::TempDir() + "state/ztsim-state.json";
  {
    auto sim = simtest::StartSim(options);
    TestClient config;
    ASSERT_TRUE(config.Connect(sim->TradeCfgPort()));
    ReqOptionalShareSet watch;
    auto* c = watch.add_common();
    c->set_marketcode("SGE");
    c->set_contractcode("Ag(T+D)");
    c->set_contractname("白银延期");
    c->set_orderby(0);
    watch.set_modifytime(1772532307123);
    EXPECT_EQ(Call<RspOptionalShareSet>(config, Config_ReqOptionalShareSet, watch).head().hrspcode(), SUCCESS);
    // A fall to a level far above the price fires at the next move; a rise far above waits.
    for (const auto& set : {PriceWarning("w1", "2", 100000), PriceWarning("w2", "1", 100000)}) {
      EXPECT_EQ(Call<TradeRspGoldPriceWarningSet>(config, Config_ReqTradeReqGoldPriceWarningSet, set).head().hrspcode(),
                SUCCESS);
    }
    TradeReqBaseConfigSet base;
    auto* b = base.mutable_baseconfigset();
    b->set_isshowfundscolumn(true);
    b->set_isordersconfirm(false);
    b->set_isfastpcfsconfirm(true);
    b->set_isorderremoveconfirm(true);
    b->set_isorderallremoveconfirm(true);
    b->set_isautobrackets(true);
    b->set_actiontime("20260303100000");
    EXPECT_EQ(Call<TradeRspBaseConfigSet>(config, Config_ReqTradeBaseConfigSet, base).head().hrspcode(), SUCCESS);
    sim->Advance(1);
  }
  ASSERT_TRUE(zt_test::FileExists(options.stateFile));
  EXPECT_FALSE(zt_test::FileExists(options.stateFile + ".tmp"));

  auto sim = simtest::StartSim(options);
  TestClient config;
  ASSERT_TRUE(config.Connect(sim->TradeCfgPort()));
  const auto watch = Call<RspOptionalShareGet>(config, Config_ReqOptionalShareGet, ReqOptionalShareGet());
  ASSERT_EQ(watch.common_size(), 1);
  EXPECT_EQ(watch.common(0).contractcode(), "Ag(T+D)");
  EXPECT_EQ(watch.common(0).contractname(), "白银延期");
  EXPECT_EQ(watch.modifytime(), 1772532307123);
  const auto warnings =
      Call<TradeRspGoldPriceWarningGet>(config, Config_ReqTradeReqGoldPriceWarningGet, TradeReqGoldPriceWarningGet());
  ASSERT_EQ(warnings.goldpricewarningget_size(), 2);
  EXPECT_EQ(warnings.goldpricewarningget(0).idnum(), "w1");
  EXPECT_EQ(warnings.goldpricewarningget(1).scores(), 100000);
  sim->Advance(1);
  const auto results =
      Call<TradeRsqWarningResultGet>(config, Config_ReqTradeReqWarningResultGet, TradeReqWarningResultGet());
  EXPECT_EQ(results.warningresultget_size(), 1);
  const auto base = Call<TradeRspBaseConfigGet>(config, Config_ReqTradeBaseConfigGet, TradeReqBaseConfigGet());
  EXPECT_FALSE(base.baseconfigget().isordersconfirm());
  EXPECT_TRUE(base.baseconfigget().isautobrackets());
}

TEST(StateFile, ADamagedFileStopsTheStartAndIsKept) {
  ztsim::SimOptions options = simtest::TestOptions();
  options.stateFile = zt_test::TempDir() + "ztsim-state.json";
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"cut short", R"({"version": 1, "config": {)"},
      {"another version", R"({"version": 2, "config": {}, "trade": {}})"},
      {"a part missing", R"({"version": 1, "config": {}})"},
      {"a watch entry that is no record", R"({"version": 1, "config": {"100001": {"watch": [7]}}, "trade": {}})"},
      {"an order of the wrong shape",
       R"({"version": 1, "config": {}, "trade": {"accounts": {"1008600001": {"orders": [{"price": "high"}]}}}})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(zt_test::WriteFile(options.stateFile, c.bytes));
    ztsim::Simulator sim(options);
    std::string error;
    EXPECT_FALSE(sim.Start(error));
    EXPECT_NE(error.find("the state file " + options.stateFile + " is damaged"), std::string::npos) << error;
    EXPECT_EQ(zt_test::ReadFile(options.stateFile), c.bytes);
  }
}

// A book with a filled open order, a waiting one, a waiting close order and
// a transfer.
class Books {
 public:
  explicit Books(int64_t now) : now_(now) { quotes_["Au(T+D)"] = {449.9, 450.1, 450, 1000, true, "SGE", "SGE"}; }
  std::unique_ptr<ztsim::trade::TradeAccounts> Make() {
    return std::make_unique<ztsim::trade::TradeAccounts>(
        ztsim::trade::DefaultTradeAccounts(),
        [this](const std::string& code, ztsim::trade::QuoteView& q) {
          auto it = quotes_.find(code);
          if (it == quotes_.end()) return false;
          q = it->second;
          return true;
        },
        [this] { return now_; });
  }
  int64_t now_;
  std::map<std::string, ztsim::trade::QuoteView> quotes_;
};

TEST(StateFile, TheTradeBooksComeBackAndANewDayMovesTheirRecordsIntoThePast) {
  const int64_t tuesday = simtest::LocalTime(simtest::kTuesdayMorning);
  Books books(tuesday);
  auto before = books.Make();
  ztsim::trade::Account& a = *before->Find("1008600001");
  std::string filled, waiting, closing;
  ASSERT_EQ(before->PlaceOrder(a, "Au(T+D)", "b", "0", 451, 3, filled), 0);
  ASSERT_EQ(before->PlaceOrder(a, "Au(T+D)", "b", "0", 400, 2, waiting), 0);
  ASSERT_EQ(before->PlaceOrder(a, "Au(T+D)", "s", "1", 500, 1, closing), 0);
  ASSERT_EQ(before->Transfer(a, "1", 1000, a.passwordMd5, a.fundPasswordMd5), 0);
  ASSERT_EQ(a.orders.size(), 3u);
  ASSERT_GT(a.frozen, 0);
  const std::string state = before->StateJson();

  // The same day: everything as it was, the numbers going on.
  auto again = books.Make();
  std::string error;
  ASSERT_TRUE(again->LoadState(state, error)) << error;
  EXPECT_EQ(again->StateJson(), state);
  std::string next;
  ASSERT_EQ(again->PlaceOrder(*again->Find("1008600001"), "Au(T+D)", "b", "0", 400, 1, next), 0);
  EXPECT_GT(next, closing);

  // The next morning: the waiting orders cancelled with their holds, every
  // record of yesterday among the past ones, the position and funds kept.
  books.now_ = tuesday + 86400;
  auto wednesday = books.Make();
  ASSERT_TRUE(wednesday->LoadState(state, error)) << error;
  const ztsim::trade::Account& w = *wednesday->Find("1008600001");
  EXPECT_TRUE(w.orders.empty());
  EXPECT_TRUE(w.deals.empty());
  EXPECT_TRUE(w.transfers.empty());
  EXPECT_EQ(w.fare, 0);
  EXPECT_EQ(w.frozen, 0);
  EXPECT_EQ(w.balance, a.balance);
  const ztsim::trade::Position& p = w.positions.at("Au(T+D)");
  EXPECT_EQ(p.longSide.amount, 3);
  EXPECT_EQ(p.longSide.frozen, 0);
  EXPECT_EQ(p.longSide.dayOpen, 0);
  std::map<std::string, std::string> statuses;
  for (const auto& o : w.pastOrders) statuses[o.orderNo] = o.status;
  EXPECT_EQ(statuses[filled], "c");
  EXPECT_EQ(statuses[waiting], "d");
  EXPECT_EQ(statuses[closing], "d");
  EXPECT_EQ(w.pastDeals.back().orderNo, filled);
  EXPECT_EQ(w.pastTransfers.back().amount, 1000);

  // A part that is no such object changes nothing.
  auto untouched = books.Make();
  const std::string fresh = untouched->StateJson();
  EXPECT_FALSE(untouched->LoadState(R"({"accounts": {"1008600001": {"balance": "rich"}}})", error));
  EXPECT_NE(error.find("balance"), std::string::npos) << error;
  EXPECT_EQ(untouched->StateJson(), fresh);
}

}  // namespace
