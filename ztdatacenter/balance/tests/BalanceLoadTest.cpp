// The balance-load client over real sockets: against the simulated load
// balancer, and against a scripted server for what a real one never sends.
#include "ztdatacenter/balance/BalanceLoad.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/testing/TestSupport.h"
#include "sim/Simulator.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/global/GlobalKeys.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztdatacenter/quote/QuoteTimings.h"
#include "ztdatacenter/quote/tests/ScriptedPeer.h"

namespace {

using zt_test::LinkRecorder;
using zt_test::MakeEnvelope;
using zt_test::ScriptedPeer;
using zt_test::WaitUntil;
using Clock = std::chrono::steady_clock;

constexpr const char* kQuote = "10.0.0.1:7001";
constexpr const char* kTrade = "10.0.0.2:7002";
constexpr const char* kConfig = "10.0.0.3:7003";

struct Addresses {
  std::string tcp, trade, config;
  bool operator==(const Addresses&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Addresses& a) {
  return os << "{" << a.tcp << ", " << a.trade << ", " << a.config << "}";
}

Addresses Stored() {
  ZtGlobal* g = ZtGlobal::GetInstance();
  return {g->GetStr(zt::gkey::IpAddrTcp), g->GetStr(zt::gkey::IpAddrTrade), g->GetStr(zt::gkey::IpAddrConfig)};
}

ztproto::LbReq Types(std::initializer_list<std::int64_t> types) {
  ztproto::LbReq req;
  for (std::int64_t t : types) req.add_type(t);
  return req;
}

// What each callback saw: its status and the keys at that moment.
class Answers {
 public:
  StatusCallback Callback() {
    return [this](int status) {
      std::lock_guard<std::mutex> lock(mutex_);
      seen_.emplace_back(status, Stored());
    };
  }
  size_t Count() {
    std::lock_guard<std::mutex> lock(mutex_);
    return seen_.size();
  }
  std::pair<int, Addresses> At(size_t i) {
    std::lock_guard<std::mutex> lock(mutex_);
    return seen_.at(i);
  }

 private:
  std::mutex mutex_;
  std::vector<std::pair<int, Addresses>> seen_;
};

// Threads of this process with the name.
int ThreadsNamed(const std::string& name) {
  int n = 0;
  if (DIR* dir = opendir("/proc/self/task")) {
    while (dirent* e = readdir(dir)) {
      if (e->d_name[0] == '.') continue;
      if (zt_test::ReadFile(std::string("/proc/self/task/") + e->d_name + "/comm") == name + "\n") ++n;
    }
    closedir(dir);
  }
  return n;
}

// Receive threads of the balance-load link now running in this process.
int ReceiveThreads() { return ThreadsNamed("zt-lb-recv"); }

class BalanceLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TQuoteTimings t;
    t.connectTimeoutMs = 1000;
    t.stallMs = 300;
    t.reconnectPauseMs = 100;
    SetQuoteTimings(t);
  }
  void TearDown() override { CBalanceLoad::DestroyBalanceLoad(); }

  // The balance-load server and the three configured servers.
  void Configure(const std::string& blIp, int blPort) {
    zt_test::WriteFile(prog.Cfg("config.json"),
                       R"({"BL": {"ip": ")" + blIp + R"(", "port": )" + std::to_string(blPort) + R"(},
        "TCP": {"ip": "10.0.0.1", "port": 7001}, "Trade": {"ip": "10.0.0.2", "port": 7002},
        "TradeCfg": {"ip": "10.0.0.3", "port": 7003}})");
    ZtCfg cfg;
    ASSERT_TRUE(cfg.LoadConfigFile("config.json"));
  }

  // An LbRsp under the request id with the addresses as items 0, 1, ...
  static ztproto::BaseMsg Answer(std::uint64_t reqId, const std::vector<std::string>& values) {
    ztproto::LbRsp rsp;
    for (size_t i = 0; i < values.size(); ++i) {
      ztproto::LbItem* item = rsp.add_items();
      item->set_type(static_cast<std::int64_t>(i));
      item->set_lbvalue(values[i]);
    }
    return MakeEnvelope(reqId, ztproto::Msg_LbRsp, rsp);
  }

  zt_test::ProgramFolder prog;
};

TEST_F(BalanceLoadTest, TheSimulatorsAddressesAreStoredByPositionBeforeTheCallback) {
  ztsim::SimOptions options = ztsim::InProcessOptions(zt_test::SourceDir());
  ztsim::Simulator sim(options);
  std::string error;
  ASSERT_TRUE(sim.Start(error)) << error;
  const std::string quote = "127.0.0.1:" + std::to_string(sim.QuotePort());
  const std::string trade = "127.0.0.1:" + std::to_string(sim.TradePort());
  const std::string config = "127.0.0.1:" + std::to_string(sim.TradeCfgPort());
  Configure("localhost", sim.BalancePort());

  CBalanceLoad* lb = CBalanceLoad::getInstance();
  ASSERT_NE(lb, nullptr);
  EXPECT_EQ(Stored(), (Addresses{kQuote, kTrade, kConfig}));

  Answers answers;
  EXPECT_EQ(lb->ReqBalanceServerAddr(Types({0, 1, 2}), answers.Callback()), 1);
  ASSERT_TRUE(WaitUntil([&] { return answers.Count() == 1; }));
  EXPECT_EQ(answers.At(0), std::make_pair(0, Addresses{quote, trade, config}));

  // Asked in another order, the items come config, quote, trade: position decides.
  EXPECT_EQ(lb->ReqBalanceServerAddr(Types({2, 0, 1}), answers.Callback()), 2);
  ASSERT_TRUE(WaitUntil([&] { return answers.Count() == 2; }));
  EXPECT_EQ(answers.At(1), std::make_pair(0, Addresses{config, quote, trade}));
  EXPECT_EQ(Stored(), answers.At(1).second);
}

// "127.0.0.1" or an empty host names no balance-load server, nor does port
// 0: the link tries nothing and reports nothing.
TEST_F(BalanceLoadTest, NoBalanceLoadServerMeansNoAttempt) {
  ScriptedPeer peer;
  for (const auto& [ip, port] :
       std::vector<std::pair<std::string, int>>{{"127.0.0.1", peer.Port()}, {"", peer.Port()}, {"localhost", 0}}) {
    SCOPED_TRACE(ip + ":" + std::to_string(port));
    Configure(ip, port);
    LinkRecorder recorder;
    CBalanceTcpLink link(recorder.Listener());
    EXPECT_EQ(link.Connect(), -1);
    EXPECT_FALSE(peer.Accept(200));
    EXPECT_EQ(recorder.Count(), 0u);
  }

  // The balancer keeps the configured addresses, and a request is lost;
  // its end does not wait out a pause between attempts.
  SetQuoteTimings(TQuoteTimings{});
  Configure("127.0.0.1", peer.Port());
  Answers answers;
  CBalanceLoad::getInstance()->ReqBalanceServerAddr(Types({0, 1, 2}), answers.Callback());
  EXPECT_FALSE(peer.Accept(300));
  EXPECT_EQ(Stored(), (Addresses{kQuote, kTrade, kConfig}));
  const auto start = Clock::now();
  CBalanceLoad::DestroyBalanceLoad();
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(1000));
  EXPECT_EQ(answers.Count(), 0u);
}

TEST_F(BalanceLoadTest, AfterAReconnectionOneReceiveThreadReadsTheNewConnection) {
  ScriptedPeer peer;
  Configure("localhost", peer.Port());
  CBalanceLoad* lb = CBalanceLoad::getInstance();
  ASSERT_TRUE(peer.Accept());
  ASSERT_TRUE(WaitUntil([] { return ReceiveThreads() == 1; }));

  // The server drops the connection: the client comes back. The old reader
  // was joined before the new connection was made, so once a reader runs,
  // the link is up and that reader is the new one.
  peer.CloseConnection();
  ASSERT_TRUE(peer.Accept());
  ASSERT_TRUE(WaitUntil([] { return ReceiveThreads() == 1; }));
  Answers answers;
  ASSERT_EQ(lb->ReqBalanceServerAddr(Types({0, 1, 2}), answers.Callback()), 1);
  ztproto::BaseMsg sent;
  ASSERT_TRUE(peer.ReadEnvelope(sent));
  EXPECT_EQ(sent.head().msgid(), ztproto::Msg_LbReq);
  ASSERT_TRUE(peer.WriteEnvelope(Answer(1, {"10.9.0.1:1", "10.9.0.2:2", "10.9.0.3:3"})));
  ASSERT_TRUE(WaitUntil([&] { return answers.Count() == 1; }));
  EXPECT_EQ(Stored(), (Addresses{"10.9.0.1:1", "10.9.0.2:2", "10.9.0.3:3"}));
  EXPECT_EQ(ReceiveThreads(), 1);
}

// Only an answer to a pending request moves the servers, only its items
// that are there and well-formed, and the stream is read as the quote
// link reads it.
TEST_F(BalanceLoadTest, OnlyWellFormedAddressesOfAnAnswerToUsAreStored) {
  ScriptedPeer peer;
  Configure("localhost", peer.Port());
  CBalanceLoad* lb = CBalanceLoad::getInstance();
  ASSERT_TRUE(peer.Accept());
  Answers answers;
  ASSERT_EQ(lb->ReqBalanceServerAddr(Types({0, 1, 2}), answers.Callback()), 1);
  ztproto::BaseMsg sent;
  ASSERT_TRUE(peer.ReadEnvelope(sent));

  // Unsolicited, then an empty frame, then the answer: two items, the second no address.
  ASSERT_TRUE(peer.WriteEnvelope(Answer(77, {"10.6.6.6:66", "10.6.6.6:67", "10.6.6.6:68"})));
  ASSERT_TRUE(peer.Write(ScriptedPeer::Header(0)));
  ASSERT_TRUE(peer.WriteEnvelope(Answer(1, {"quote.example:7101", "evil:22;rm"})));
  ASSERT_TRUE(WaitUntil([&] { return answers.Count() == 1; }));
  EXPECT_EQ(answers.At(0), std::make_pair(0, Addresses{"quote.example:7101", kTrade, kConfig}));

  // A header past the quote link's bound ends that connection.
  ASSERT_TRUE(peer.Write(ScriptedPeer::Header(CQuoteTcpLink::kMaxRecvFrame)));
  EXPECT_TRUE(peer.SeesEndOfStream());
  EXPECT_TRUE(peer.Accept());
  EXPECT_EQ(answers.Count(), 1u);
}

// The destructor joins the reconnection thread, then the link's receive
// thread; a status callback running there that calls getInstance gets the
// instance being destroyed instead of waiting for the destruction.
TEST_F(BalanceLoadTest, AStatusCallbackDuringTheDestructionReachesTheOldInstance) {
  ScriptedPeer peer;
  Configure("localhost", peer.Port());
  CBalanceLoad* lb = CBalanceLoad::getInstance();
  ASSERT_TRUE(peer.Accept());
  ASSERT_TRUE(WaitUntil([] { return ThreadsNamed("zt-lb-reconnect") == 1; }));
  std::atomic<bool> inside{false};
  std::atomic<CBalanceLoad*> seen{nullptr};
  ASSERT_EQ(lb->ReqBalanceServerAddr(Types({0}),
                                     [&](int) {
                                       inside = true;
                                       // The reconnection thread is gone once the destruction runs.
                                       EXPECT_TRUE(WaitUntil([] { return ThreadsNamed("zt-lb-reconnect") == 0; }));
                                       seen = CBalanceLoad::getInstance();
                                     }),
            1);
  ztproto::BaseMsg sent;
  ASSERT_TRUE(peer.ReadEnvelope(sent));
  ASSERT_TRUE(peer.WriteEnvelope(Answer(1, {"10.9.0.1:1"})));
  ASSERT_TRUE(WaitUntil([&] { return inside.load(); }));
  CBalanceLoad::DestroyBalanceLoad();
  EXPECT_EQ(seen.load(), lb);
  EXPECT_EQ(ReceiveThreads(), 0);
}

TEST_F(BalanceLoadTest, EveryPrefixOfAFrameIsIncompleteAndTheWholeFrameDecodes) {
  zt_test::ExpectEveryPrefixIncomplete<CBalanceTcpLink>(Answer(3, {kQuote, kTrade}).SerializeAsString());
}

TEST(ServerAddressTest, OnlyHostColonPortPasses) {
  for (const char* good : {"10.0.0.1:7001", "quote.example-1.cn:80", "h:1", "h_2:65535"}) {
    EXPECT_TRUE(IsServerAddress(good)) << good;
  }
  const std::string longHost(90, 'h');
  for (const std::string& bad : {std::string(""), std::string("host"), std::string(":80"), std::string("h:0"),
                                 std::string("h:65536"), std::string("h:80:81"), std::string("h:8x"),
                                 std::string("a b:80"), std::string("h:"), std::string("h:000080"), longHost + ":80"}) {
    EXPECT_FALSE(IsServerAddress(bad)) << bad;
  }
}

}  // namespace
