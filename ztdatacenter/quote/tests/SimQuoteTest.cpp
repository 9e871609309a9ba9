// The data centre against the simulated quote server over loopback: the
// replies and pushes a real peer gives, many threads at once, and the
// cached path under a storm of snapshots.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <latch>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "platform/base/testing/TestSupport.h"
#include "protocol/push.pb.h"
#include "sim/Simulator.h"
#include "ztbase/global/GlobalKeys.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztdatacenter/quote/DataCenter.h"
#include "ztdatacenter/quote/QuoteTimings.h"
#include "ztdatacenter/quote/tests/QuoteFixtures.h"

namespace {

using zt_test::ReplyLog;
using zt_test::WaitUntil;

// Drives the process-wide data centre against a simulator in the same process whose market clock
// the tests move with Advance. The fixture starts the simulator, publishes its port and only then
// obtains the centre; teardown goes the other way round. Tests subscribe through ReqQuote or
// ReqQuote2, advance the clock, and use Drain as a barrier before they count. Callbacks run on a
// thread other than the test's, so counts live in atomics or a ReplyLog, and these must outlive
// any callback that can still come.
const char* const kContracts[] = {"Au(T+D).SGE", "Ag(T+D).SGE", "au2702.SHFE"};

// The one-minute period goes with the tests' Advance(60): each such step is expected to give a
// subscriber exactly one push.
ztproto::Request Kline(const std::string& obj, ztproto::SubType sub) {
  ztproto::Request req;
  req.set_service(ztproto::ServiceKline);
  req.set_sub(sub);
  req.set_period(ztproto::Min1);
  req.set_start(-1);
  req.set_count(10);
  req.add_objs(obj);
  return req;
}

ztproto::Request Dyna(const std::string& obj, ztproto::SubType sub) {
  ztproto::Request req;
  req.set_service(ztproto::ServiceDyna);
  req.set_sub(sub);
  req.add_objs(obj);
  return req;
}

class SimQuoteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TQuoteTimings t;
    t.reconnectPauseMs = 100;
    t.loginStepMs = 50;
    SetQuoteTimings(t);
    ztsim::SimOptions options = ztsim::InProcessOptions(zt_test::SourceDir());
    options.marketFile = zt_test::TempDir() + "market.json";
    ASSERT_TRUE(zt_test::WriteFile(options.marketFile, zt_test::kSmallMarket));
    options.seed = 5;
    ztsim::ParseMarketTime("2026-03-03 10:00:00", 8, options.start);
    sim = std::make_unique<ztsim::Simulator>(options);
    std::string error;
    ASSERT_TRUE(sim->Start(error)) << error;
    // The port is known only once Start has succeeded, and the address has to be in place before
    // the centre is obtained and connects.
    ZtGlobal::GetInstance()->Set(zt::gkey::IpAddrTcp, "127.0.0.1:" + std::to_string(sim->QuotePort()), false);
    dc = CDataCenter::getInstance();
    ASSERT_TRUE(WaitUntil([&] { return dc->GetConStatus() == 0; }));
  }
  // The centre goes first, so its link never sees the simulator vanish and starts no reconnection.
  // Some tests have already destroyed it by then, so a second destroy has to be harmless.
  void TearDown() override {
    CDataCenter::DestroyDataCenter();
    sim.reset();
  }

  // Returns once everything the simulator sent before now was delivered:
  // replies come in order on the one connection. The backlog a storm leaves
  // takes a sanitizer build some seconds.
  void Drain() {
    // Shared with the callback, so a reply that comes after the wait timed out still has a flag to
    // write to.
    auto done = std::make_shared<std::atomic<bool>>(false);
    // ReqQuote2 hands over the server's reply directly; ReqQuote would answer a snapshot from the
    // cache, on a pass of its own. Drain therefore says nothing about cached deliveries still due.
    dc->ReqQuote2(Dyna("Au(T+D).SGE", ztproto::SubNone), [done](int, google::protobuf::Message*) { *done = true; });
    ASSERT_TRUE(WaitUntil([&] { return done->load(); }, std::chrono::seconds(20)));
  }

  std::unique_ptr<ztsim::Simulator> sim;
  // Borrowed: DestroyDataCenter ends it, so a test that calls that itself must not use dc
  // afterwards.
  CDataCenter* dc = nullptr;
};

TEST_F(SimQuoteTest, KlineSubscriptionGetsItsPushesAndAOneShotRequestOneReply) {
  ReplyLog kept, once;
  const int keptId = dc->ReqQuote(Kline("Au(T+D).SGE", ztproto::SubOn), kept.Callback());
  const int onceId = dc->ReqQuote(Kline("Au(T+D).SGE", ztproto::SubNone), once.Callback());
  ASSERT_GT(keptId, 1);
  // Ids are consecutive as long as nothing else makes a request between the two calls.
  ASSERT_EQ(onceId, keptId + 1);
  Drain();
  EXPECT_EQ(kept.Count(), 1u);
  EXPECT_EQ(once.Count(), 1u);

  for (size_t i = 1; i <= 3; ++i) {
    sim->Advance(60);
    Drain();
    // One reply plus one push per round: 2, 3, then 4. Draining in each round ties a push to its
    // own step.
    EXPECT_EQ(kept.Count(), 1 + i);
  }
  EXPECT_EQ(once.Count(), 1u);
  EXPECT_EQ(once.At(0).id, onceId);
  for (const ReplyLog::Entry& e : kept.Entries()) {
    EXPECT_EQ(e.id, keptId);
    const ztproto::Response rsp = zt_test::ResponseOf(e.msg);
    EXPECT_EQ(rsp.service(), ztproto::ServiceKline);
    ASSERT_EQ(rsp.data_size(), 1);
    EXPECT_EQ(rsp.data(0).obj(), "Au(T+D).SGE");
    EXPECT_GT(rsp.data(0).klines().time_size(), 0);
  }

  // The count must stay at 4, the reply and three pushes, although the market moves on another
  // minute.
  dc->ReqCancel(keptId, ztproto::ServiceKline);
  sim->Advance(60);
  Drain();
  EXPECT_EQ(kept.Count(), 4u);
}

TEST_F(SimQuoteTest, CancelDuringAPushWaitsForItsCallback) {
  std::latch inside(1), leave(1);
  std::atomic<int> calls{0};
  const int id = dc->ReqQuote(Kline("Ag(T+D).SGE", ztproto::SubOn), [&](int, google::protobuf::Message*) {
    // Call 1 is the reply to the request, call 2 the first push; holding that one keeps the
    // delivering thread inside the callback.
    if (++calls == 2) {
      inside.count_down();
      leave.wait();
    }
  });
  // The reply has to be in before the clock moves, or the second call might not be the push.
  Drain();
  sim->Advance(60);
  inside.wait();
  std::atomic<bool> cancelled{false};
  std::thread canceller([&] {
    dc->ReqCancel(id, ztproto::ServiceKline);
    cancelled = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // The pause gives a cancel that does not wait time to return and set the flag. A slow machine
  // can only hide such an error, not cause a false failure.
  EXPECT_FALSE(cancelled);
  leave.count_down();
  canceller.join();
  sim->Advance(60);
  Drain();
  EXPECT_EQ(calls, 2);
}

TEST_F(SimQuoteTest, ManyThreadsRequestAndCancelWhilePushesFlowAndTheLinkResets) {
  // A deadlock would hang the joins below: say so instead of timing out.
  struct Watchdog {
    // Declared ahead of the thread, because members are initialised in order and the thread reads
    // the flag at once.
    std::atomic<bool> finished{false};
    std::thread thread{[this] {
      for (int i = 0; i < 600 && !finished; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (!finished) {
        std::fprintf(stderr, "deadlock: the storm did not end within 60 s\n");
        std::abort();
      }
    }};
    // As the test's first local the watchdog is destroyed last, so it also covers the joins and
    // the centre's destruction. The join takes up to one 100 ms step.
    ~Watchdog() {
      finished = true;
      thread.join();
    }
  } watchdog;
  std::atomic<bool> stop{false};
  std::atomic<long> deliveries{0};

  std::vector<std::thread> workers;
  for (int w = 0; w < 4; ++w) {
    workers.emplace_back([&, w] {
      std::mt19937 rng(static_cast<unsigned>(w));
      std::vector<int> live;
      QuoteReplyCallback count = [&](int, google::protobuf::Message*) {
        ++deliveries;
        // Calling back into the centre from a delivery would hang if the delivering thread held a
        // lock this call needs.
        CDataCenter::getInstance()->GetConStatus();
      };
      while (!stop) {
        const std::string obj = kContracts[rng() % 3];
        // Mostly snapshots: K-lines cost the simulator far more to answer.
        switch (rng() % 8) {
          case 0: live.push_back(dc->ReqQuote(Kline(obj, ztproto::SubOn), count)); break;
          case 1:
          case 2:
          case 3: live.push_back(dc->ReqQuote2(Dyna(obj, ztproto::SubOn), count)); break;
          case 4: dc->ReqQuote2(Dyna(obj, ztproto::SubNone), count); break;
          default:
            if (!live.empty()) {
              dc->ReqCancel(live.front(), ztproto::ServiceKline);
              live.erase(live.begin());
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
      }
      for (int id : live) dc->ReqCancel(id, ztproto::ServiceKline);
    });
  }
  std::thread market([&] {
    while (!stop) sim->Advance(1);
  });
  std::thread resetter([&] {
    // The resets fall at about 300, 600 and 900 ms, all inside the 1500 ms the storm runs.
    for (int i = 0; i < 3 && !stop; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      dc->resetNet();
    }
  });

  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  stop = true;
  for (auto& t : workers) t.join();
  market.join();
  resetter.join();

  // Still working afterwards.
  ASSERT_TRUE(WaitUntil([&] { return dc->GetConStatus() == 0; }));
  // A reconnection the last reset started may still resend the new
  // subscription (a notice and a fresh reply): count what the market adds.
  ReplyLog after;
  dc->ReqQuote(Kline("au2702.SHFE", ztproto::SubOn), after.Callback());
  Drain();
  const size_t answered = after.Count();
  EXPECT_GE(answered, 1u);
  sim->Advance(60);
  Drain();
  EXPECT_GT(after.Count(), answered);
  // The callbacks refer to locals of this test, and the last subscription was never cancelled, so
  // the centre must end while they exist. The delivery count is then final too.
  CDataCenter::DestroyDataCenter();
  EXPECT_GT(deliveries, 100);
}

TEST_F(SimQuoteTest, CachedSubscriptionHearsAStormAtMostTenTimesASecond) {
  // The bound below is written for a 100 ms pass; a changed default should fail here, not there.
  ASSERT_EQ(GetQuoteTimings().cachedPassMs, 100);
  std::atomic<int> cached{0}, plain{0};
  const ztproto::Request req =
      zt_test::MakeRequest(ztproto::ServiceDyna, ztproto::SubOn, {kContracts[0], kContracts[1]});
  ASSERT_GT(dc->ReqQuote(req, [&](int, google::protobuf::Message*) { ++cached; }), 0);
  ASSERT_GT(dc->ReqQuote2(req, [&](int, google::protobuf::Message*) { ++plain; }), 0);
  // Both first replies are in before the counters are sampled, so they do not count towards the
  // storm.
  ASSERT_TRUE(WaitUntil([&] { return cached > 0 && plain > 0; }));

  std::atomic<bool> stop{false};
  std::thread market([&] {
    while (!stop) sim->Advance(1);
  });
  const int cachedStart = cached, plainStart = plain;
  const auto start = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(2));
  const int cachedN = cached - cachedStart, plainN = plain - plainStart;
  // Taken after the counters, so a delivery counted late in the window is not set against too
  // short a time.
  const auto elapsed = std::chrono::steady_clock::now() - start;
  stop = true;
  market.join();
  CDataCenter::DestroyDataCenter();  // before the counters go

  // One delivery per pass at most, and a pass sleeps 100 ms, however many
  // replies came meanwhile.
  EXPECT_LE(cachedN, elapsed / std::chrono::milliseconds(100) + 1);
  EXPECT_GE(cachedN, 2);
  // With 20 cached deliveries at least 41 direct ones are needed; with fewer, the low cached count
  // would prove no merging.
  EXPECT_GT(plainN, 2 * cachedN) << "no storm: " << plainN << " replies";
}

// With the market's clock stopped nothing pushes the caller's snapshot again:
// only the centre's own subscriptions after the reset can, and the contract
// belongs to the second market the reset names.
TEST_F(SimQuoteTest, MarketResetRefreshesCachedSubscriptionsOfEveryMarketItNames) {
  ReplyLog shfe;
  const int id = dc->ReqQuote(Dyna("au2702.SHFE", ztproto::SubOn), shfe.Callback());
  ASSERT_TRUE(shfe.WaitFor(1));
  Drain();
  // Drain does not cover the cached path, so a few passes are let by; a late delivery would
  // otherwise be taken for the refresh.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_EQ(shfe.Count(), 1u);

  sim->AnnounceMarketReset({"SGE", "SHFE"});
  ASSERT_TRUE(shfe.WaitFor(2));
  const ReplyLog::Entry refreshed = shfe.At(1);
  // The refresh must arrive under the caller's own id, even though it was the centre that asked
  // for the data.
  EXPECT_EQ(refreshed.id, id);
  const ztproto::Response rsp = zt_test::ResponseOf(refreshed.msg);
  ASSERT_EQ(rsp.data_size(), 1);
  EXPECT_EQ(rsp.data(0).obj(), "au2702.SHFE");
}

}  // namespace
