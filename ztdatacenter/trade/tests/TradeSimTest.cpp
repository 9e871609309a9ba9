// CTradeApi end to end against the simulated trade server over loopback:
// login, orders filled or resting in the simulated book, queries that agree
// with them, the last-request table on a double cancel, the missing key, and
// a new instance after deletion.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "platform/base/testing/TestSupport.h"
#include "protocol/trade.pb.h"
#include "sim/Simulator.h"
#include "sim/market/Market.h"
#include "sim/trade/TradeAccounts.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztdatacenter/trade/TradeApi.h"
#include "ztdatacenter/trade/tests/ReplyCollector.h"

using namespace std::chrono_literals;

namespace {

// Each test gets a simulator of its own, while the API under test is one process-wide instance.
// TearDown therefore deletes that instance, so that a key or login from one test can't carry over
// into the next.
class TradeSimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ztsim::SimOptions options = ztsim::InProcessOptions(zt_test::SourceDir());
    sim_ = std::make_unique<ztsim::Simulator>(options);
    std::string error;
    ASSERT_TRUE(sim_->Start(error)) << error;
    // The port is read once Start has succeeded, and the address is stored before a test body
    // first asks for the API.
    ZtGlobal::GetInstance()->Set(zt::gkey::IpAddrTrade, "127.0.0.1:" + std::to_string(sim_->TradePort()), false);
    // The contract is used by reference only inside this callback; what the tests need later is
    // copied into members. The prices are a snapshot, and the order prices below are computed from
    // it.
    sim_->WithMarket([this](ztsim::market::Market& m) {
      const auto& contract = *m.Exchanges().front()->Contracts().front();
      code_ = contract.Description().code;
      const auto book = contract.CurrentBook();
      ask_ = contract.Price(book.ask[0]);
      bid_ = contract.Price(book.bid[0]);
    });
  }
  void TearDown() override {
    // The client goes first, while its server is still running.
    CTradeApi::DeleteTradeApi();
    sim_->Stop();
  }

  // Returns the shared instance with the key set and a login done. A failed login is recorded by
  // EXPECT but doesn't stop the caller, so the pointer comes back either way.
  CTradeApi* LoggedIn(const std::string& user = "1008600001", const std::string& password = "trade123") {
    CTradeApi* api = AfxGetTradeApi();
    api->SetKeyAndIvparameter(ztsim::trade::kDefaultKey, ztsim::trade::kDefaultIv);
    zt_test::ReplyCollector w;
    api->Login(user, password, w.Callback());
    EXPECT_EQ(w.Body<ztproto::TradeRspLogin>().head().hrspcode(), 0);
    return api;
  }

  std::unique_ptr<ztsim::Simulator> sim_;
  std::string code_;
  double ask_ = 0, bid_ = 0;
};

}  // namespace

TEST_F(TradeSimTest, LoginOrderQueryAndCancelTwice) {
  CTradeApi* api = AfxGetTradeApi();
  // No key yet: refused on the spot.
  zt_test::ReplyCollector early;
  EXPECT_EQ(api->FundQuery(early.Callback()), 0u);
  // The count is checked without waiting: the refusal must reach the callback before FundQuery
  // returns 0.
  ASSERT_EQ(early.Count(), 1u);
  EXPECT_EQ(early.At(0)->head().error().code(), 141);

  api->SetKeyAndIvparameter(ztsim::trade::kDefaultKey, ztsim::trade::kDefaultIv);
  zt_test::ReplyCollector wrong;
  // A wrong password yields 1002 and an unknown account 1001. Neither failed attempt may keep the
  // same instance from logging in afterwards.
  api->Login("1008600001", "nope", wrong.Callback());
  EXPECT_EQ(wrong.Body<ztproto::TradeRspLogin>().head().hrspcode(), 1002);
  // The eight-digit ids of old are no accounts.
  zt_test::ReplyCollector old;
  api->Login("10086001", "trade123", old.Callback());
  const auto rspOld = old.Body<ztproto::TradeRspLogin>();
  EXPECT_EQ(rspOld.head().hrspcode(), 1001);
  EXPECT_EQ(rspOld.head().hrspmsg(), "账户不存在");
  zt_test::ReplyCollector login;
  api->Login("1008600001", "trade123", login.Callback());
  const auto rspLogin = login.Body<ztproto::TradeRspLogin>();
  EXPECT_EQ(rspLogin.head().hrspcode(), 0);
  EXPECT_EQ(rspLogin.login().username(), "张三");

  zt_test::ReplyCollector filled, resting;
  // One after the other: each order has its own connection, so two in flight could arrive either way round.
  api->Order(code_, "b", "0", ask_ * 1.01, 1, filled.Callback());
  // A buy limit 1% above the best ask crosses the book and fills: with an ask of 100 the limit is
  // 101. Taking the reply before placing the next order fixes the order of the two entries checked
  // by index below.
  const std::string filledNo = filled.Body<ztproto::TradeRspOrder>().order().localorderno();
  // 3% under the best bid can't cross, so this order rests: with a bid of 99 the limit is 96.03.
  api->Order(code_, "b", "0", bid_ * 0.97, 1, resting.Callback());
  const std::string restingNo = resting.Body<ztproto::TradeRspOrder>().order().localorderno();
  ASSERT_FALSE(filledNo.empty());
  ASSERT_FALSE(restingNo.empty());

  zt_test::ReplyCollector orders;
  api->OrderQuery(20, 1, orders.Callback());
  const auto list = orders.Body<ztproto::TradeRspOrderQuery>();
  // ASSERT rather than EXPECT, because the entries are indexed right after.
  ASSERT_EQ(list.orderquery_size(), 2);
  EXPECT_EQ(list.orderquery(0).localorderno(), filledNo);
  EXPECT_EQ(list.orderquery(0).entrstat(), "c");
  EXPECT_EQ(list.orderquery(1).entrstat(), "o");

  zt_test::ReplyCollector positions;
  api->PositionQuery(positions.Callback());
  const auto split = positions.Body<ztproto::TradeRspPositionSplitQuery>();
  // Only the filled order makes a position; the resting one adds no entry.
  ASSERT_EQ(split.positionquery_size(), 1);
  EXPECT_EQ(split.positionquery(0).prodcode(), code_);
  EXPECT_EQ(split.positionquery(0).amt(), 1);

  // Two cancels in a row: both are sent, only the second callback runs.
  zt_test::ReplyCollector cancel1, cancel2;
  api->CancelOrder(code_, restingNo, cancel1.Callback());
  api->CancelOrder(code_, restingNo, cancel2.Callback());
  // Either cancel may reach the server first, so the second one is answered with 0 if it won and
  // with 2005 if the order was already cancelled.
  const auto code = cancel2.Body<ztproto::TradeRspCancelOrder>().head().hrspcode();
  EXPECT_TRUE(code == 0 || code == 2005) << code;
  // A callback that must not run can't be waited for, so the pause gives a late first reply time
  // to show itself.
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(cancel1.Count(), 0u);

  zt_test::ReplyCollector after, deals, funds;
  api->OrderQuery(20, 1, after.Callback());
  EXPECT_EQ(after.Body<ztproto::TradeRspOrderQuery>().orderquery(1).entrstat(), "d");
  api->MatchQuery(20, 1, deals.Callback());
  const auto matched = deals.Body<ztproto::TradeRspMatchQuery>();
  ASSERT_EQ(matched.matchquery_size(), 1);
  EXPECT_EQ(matched.matchquery(0).orderno(), filledNo);
  // The fill is at the book's ask, not at the order's higher limit of ask_ * 1.01.
  EXPECT_DOUBLE_EQ(matched.matchquery(0).matchprice(), ask_);
  api->FundQuery(funds.Callback());
  const auto fund = funds.Body<ztproto::TradeRspFundQuery>();
  ASSERT_EQ(fund.fundquery_size(), 1);
  EXPECT_GT(fund.fundquery(0).posimargin(), 0);
  // The cancel must have released what the resting order froze, while the filled lot still ties up
  // margin.
  EXPECT_EQ(fund.fundquery(0).exchfrozbal(), 0);
}

TEST_F(TradeSimTest, InsufficientFundsAndPositionsAreRefused) {
  CTradeApi* api = LoggedIn("1008600002", "trade456");
  zt_test::ReplyCollector big, close;
  // Priced at the ask, the order fails on its size alone: 100000 lots cost more than this account
  // holds.
  api->Order(code_, "b", "0", ask_, 100000, big.Callback());
  EXPECT_EQ(big.Body<ztproto::TradeRspOrder>().head().hrspcode(), 2001);
  // A closing sell on an account that has bought nothing is refused with 2002.
  api->Order(code_, "s", "1", bid_, 1, close.Callback());
  EXPECT_EQ(close.Body<ztproto::TradeRspOrder>().head().hrspcode(), 2002);
}

TEST_F(TradeSimTest, NewInstanceNeedsTheKeyAgain) {
  LoggedIn();
  // Deleting drops the key along with the instance, so the next AfxGetTradeApi call yields one
  // that refuses queries with 141 until the key is set again.
  CTradeApi::DeleteTradeApi();
  CTradeApi* api = AfxGetTradeApi();
  zt_test::ReplyCollector refused;
  EXPECT_EQ(api->RiskQuery(refused.Callback()), 0u);
  ASSERT_EQ(refused.Count(), 1u);
  EXPECT_EQ(refused.At(0)->head().error().code(), 141);
  api = LoggedIn();
  zt_test::ReplyCollector risk;
  api->RiskQuery(risk.Callback());
  EXPECT_EQ(risk.Body<ztproto::TradeRspRiskQuery>().head().hrspcode(), 0);
}
