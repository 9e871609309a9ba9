// CTradeApi: the server address, the process-wide instance and the
// last-request table, against a loopback peer.
#include <gtest/gtest.h>

#include <mutex>

#include "ztbase/global/ZtGlobal.h"
#include "ztdatacenter/trade/ServerAddress.h"
#include "ztdatacenter/trade/TradeApi.h"
#include "ztdatacenter/trade/tests/ReplyCollector.h"
#include "ztdatacenter/trade/tests/TradeTestPeer.h"

using namespace std::chrono_literals;
using zt_test::TradeTestPeer;
using zt_test::WaitUntil;

namespace {

// Key and IV are 16 characters each; the trade encryption returns an empty text for other lengths.
const std::string kKey = "0123456789abcdef";
const std::string kIv = "fedcba9876543210";

// Copies the request id, since the client drops a reply whose id is not pending, and sets a
// message id one above the request's. The body stays empty.
ztproto::BaseMsg Echo(const ztproto::BaseMsg& req) {
  ztproto::BaseMsg reply;
  reply.mutable_head()->set_reqid(req.head().reqid());
  reply.mutable_head()->set_msgid(static_cast<ztproto::EnumMsgID>(req.head().msgid() + 1));
  return reply;
}

// Each test sets the address before it first asks for the instance, and TearDown deletes the
// instance so that none carries over. TearDown runs after the test's local collectors are gone, so
// a test waits for its replies before it returns.
class TradeApiTest : public ::testing::Test {
 protected:
  void UseAddress(const std::string& address) { ZtGlobal::GetInstance()->Set(zt::gkey::IpAddrTrade, address, false); }
  void TearDown() override { CTradeApi::DeleteTradeApi(); }
};

}  // namespace

TEST(ServerAddressTest, SplitsHostAndPort) {
  const struct {
    std::string text, host, port;
  } cases[] = {
      {"1.2.3.4:8080", "1.2.3.4", "8080"},
      {"1.2.3.4:80:81", "1.2.3.4", "8081"},
      {"127.0.0.1", "127.0.0.1", ""},
      {"", "255.255.255.255", ""},
      {"localhost:17002", "127.0.0.1", "17002"},
      {"no-such-host.invalid:1", "255.255.255.255", "1"},
      // Longer than the fields allow: invalid, never cut.
      {std::string(90, '1') + ":1", "255.255.255.255", ""},
      {"1.2.3.4:12345678", "255.255.255.255", ""},
      {"1.2.3.4:" + std::string(92, '1'), "255.255.255.255", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto a = zt_trade_link::ParseServerAddress(c.text);
    EXPECT_EQ(a.host, c.host);
    EXPECT_EQ(a.port, c.port);
  }
}

TEST_F(TradeApiTest, NewInstanceAnswers141UntilTheKeyIsSetAgain) {
  TradeTestPeer peer(TradeTestPeer::Answer(Echo));
  UseAddress("127.0.0.1:" + peer.Port());
  CTradeApi* api = AfxGetTradeApi();
  EXPECT_EQ(api, CTradeApi::GetTradeApi());
  api->SetKeyAndIvparameter(kKey, kIv);
  zt_test::ReplyCollector before;
  ASSERT_NE(api->FundQuery(before.Callback()), 0u);
  ASSERT_TRUE(WaitUntil([&] { return before.Count() == 1; }, 3s));

  // Deleting the instance discards the key and IV with it, so the next one starts without them.
  CTradeApi::DeleteTradeApi();
  api = AfxGetTradeApi();
  zt_test::ReplyCollector after;
  EXPECT_EQ(api->FundQuery(after.Callback()), 0u);
  // Checked without waiting: a request refused for lack of a key is answered on this thread before
  // FundQuery returns 0.
  ASSERT_EQ(after.Count(), 1u);
  EXPECT_EQ(after.At(0)->head().error().code(), 141);
  api->SetKeyAndIvparameter(kKey, kIv);
  EXPECT_NE(api->FundQuery(after.Callback()), 0u);
  // The collector already holds the 141 refusal, so the real reply is the second entry, At(1).
  ASSERT_TRUE(WaitUntil([&] { return after.Count() == 2; }, 3s));
  EXPECT_FALSE(after.At(1)->head().has_error());
}

TEST_F(TradeApiTest, LastRequestTableKeepsOnlyTheNewestCallbackOfAMethod) {
  TradeTestPeer peer(TradeTestPeer::Answer(Echo));
  UseAddress("127.0.0.1:" + peer.Port());
  CTradeApi* api = AfxGetTradeApi();
  api->SetKeyAndIvparameter(kKey, kIv);
  zt_test::ReplyCollector cancel1, cancel2, order1, order2;
  api->CancelOrder("Au", "1", cancel1.Callback());
  api->CancelOrder("Au", "2", cancel2.Callback());
  api->Order("Au", "b", "0", 1.0, 1, order1.Callback());
  api->Order("Au", "b", "0", 1.0, 1, order2.Callback());
  // cancel1 is left out because the second CancelOrder displaced its callback. Both orders are
  // expected, so Order does not displace an earlier callback.
  ASSERT_TRUE(WaitUntil([&] { return cancel2.Count() == 1 && order1.Count() == 1 && order2.Count() == 1; }, 3s));
  // Both cancels went out and were answered; the first answer was dropped.
  ASSERT_TRUE(WaitUntil([&] { return peer.Connections() == 4; }, 3s));
  // A missing callback cannot be waited for, so this leaves time for a stray answer to show up
  // before the count is checked.
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(cancel1.Count(), 0u);
}

TEST_F(TradeApiTest, DelCallbackOfAnAnsweredRequestIsFalse) {
  TradeTestPeer peer(TradeTestPeer::Answer(Echo));
  UseAddress("127.0.0.1:" + peer.Port());
  CTradeApi* api = AfxGetTradeApi();
  api->SetKeyAndIvparameter(kKey, kIv);
  zt_test::ReplyCollector c;
  const auto id = api->RiskQuery(c.Callback());
  ASSERT_TRUE(WaitUntil([&] { return c.Count() == 1; }, 3s));
  // The reply took the entry out of the callback table, so there is nothing left to remove.
  EXPECT_FALSE(api->DelCallback(id));
  // A null callback still gets a table entry, holding the default callback, so DelCallback has
  // something to remove. It follows at once because an answer would take the entry first.
  const auto pending = api->Login("1008600001", "pw", nullptr);
  EXPECT_TRUE(api->DelCallback(pending));
}

TEST_F(TradeApiTest, EmptyAddressEndsEveryRequestWithALinkError) {
  UseAddress("");
  CTradeApi* api = AfxGetTradeApi();
  api->SetKeyAndIvparameter(kKey, kIv);
  zt_test::ReplyCollector c;
  ASSERT_NE(api->FundQuery(c.Callback()), 0u);
  ASSERT_TRUE(WaitUntil([&] { return c.Count() == 1; }, 6s));
  // The code and source are those the client puts on a link failure, which tells it apart from an
  // error sent by the server.
  EXPECT_EQ(c.At(0)->head().error().code(), 6666);
  EXPECT_EQ(c.At(0)->head().error().source(), "socket");
}
