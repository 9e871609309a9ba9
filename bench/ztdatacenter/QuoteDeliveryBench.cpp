// The data centre's plain reply path against the simulated quote server on
// loopback: envelopes a second from the socket to the callbacks, and the
// latency from the simulator's send to the callback at a steady rate.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "protocol/push.pb.h"
#include "sim/Simulator.h"
#include "ztbase/global/GlobalKeys.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztdatacenter/quote/DataCenter.h"

namespace {

using Clock = std::chrono::steady_clock;

const char* const kContracts[] = {"Au(T+D).SGE", "Ag(T+D).SGE", "mAu(T+D).SGE", "Au99.99.SGE", "Au99.95.SGE", "Au100g.SGE",
                                  "Pt99.95.SGE", "au2702.SHFE", "au2706.SHFE",  "ag2702.SHFE", "ag2706.SHFE"};

// A simulator on free ports with a stopped clock, and the centre connected to it.
struct Setup {
  std::unique_ptr<ztsim::Simulator> sim;
  CDataCenter* dc = nullptr;

  bool Start(benchmark::State& state) {
    ztsim::SimOptions options;
    options.balancePort = 0;
    options.quotePort = 0;
    options.tradePort = 0;
    options.marketFile = std::string(ZT_SOURCE_DIR) + "/sim/data/market.json";
    options.accountsFile = std::string(ZT_SOURCE_DIR) + "/sim/data/accounts.json";
    options.alwaysOpen = true;
    options.speed = 0;
    options.seed = 3;
    ztsim::ParseMarketTime("2026-03-03 10:00:00", 8, options.start);
    sim = std::make_unique<ztsim::Simulator>(options);
    std::string error;
    if (!sim->Start(error)) {
      state.SkipWithError(error.c_str());
      return false;
    }
    ZtGlobal::GetInstance()->Set(zt::gkey::IpAddrTcp, "127.0.0.1:" + std::to_string(sim->QuotePort()), false);
    dc = CDataCenter::getInstance();
    return true;
  }
  ~Setup() {
    CDataCenter::DestroyDataCenter();
    sim.reset();
  }

  // Waits until everything sent before now was delivered (one connection,
  // replies in order); false after 10 s.
  bool Drain() {
    auto done = std::make_shared<std::atomic<bool>>(false);
    ztproto::Request req;
    req.set_service(ztproto::ServiceDyna);
    req.set_sub(ztproto::SubNone);
    req.add_objs(kContracts[0]);
    dc->ReqQuote2(req, [done](int, google::protobuf::Message*) { *done = true; });
    const auto limit = Clock::now() + std::chrono::seconds(10);
    while (!*done) {
      if (Clock::now() > limit) return false;
      std::this_thread::yield();
    }
    return true;
  }
};

// Snapshot subscriptions on the plain path, range(0) per contract; each
// iteration moves the market one second, which pushes one snapshot per
// subscription whose contract traded, and waits until they are delivered
// (the simulator drops a client that falls too far behind).
void BM_PlainPathEnvelopesPerSecond(benchmark::State& state) {
  std::atomic<long> delivered{0};
  Setup setup;  // destroyed first: no callback outlives what it counts into
  if (!setup.Start(state)) return;
  for (int i = 0; i < state.range(0); ++i) {
    for (const char* c : kContracts) {
      ztproto::Request req;
      req.set_service(ztproto::ServiceDyna);
      req.set_sub(ztproto::SubOn);
      req.add_objs(c);
      setup.dc->ReqQuote2(req, [&](int, google::protobuf::Message*) { ++delivered; });
    }
  }
  if (!setup.Drain()) return state.SkipWithError("no answer");
  delivered = 0;
  const auto start = Clock::now();
  for (auto _ : state) {
    setup.sim->Advance(1);
    if (!setup.Drain()) return state.SkipWithError("no answer");
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  state.counters["envelopes"] = static_cast<double>(delivered.load());
  state.counters["envelopes_per_second"] = static_cast<double>(delivered.load()) / seconds;
}
BENCHMARK(BM_PlainPathEnvelopesPerSecond)->Arg(1000)->Iterations(50)->UseRealTime()->Unit(benchmark::kMillisecond);

// Pushes at range(0) a second to a push subscription, each carrying the
// moment it was handed to the simulator; the callback takes the difference.
void BM_PushLatency(benchmark::State& state) {
  std::atomic<bool> loggedIn{false}, subscribed{false};
  std::mutex mutex;
  std::vector<double> latenciesUs;
  latenciesUs.reserve(1 << 20);
  Setup setup;
  if (!setup.Start(state)) return;
  ztproto::UserLoginReq login;
  login.set_userid("demo");
  login.set_password("demo123");
  login.set_application("bench");
  login.set_apptype("pc");
  login.set_channel("bench");
  setup.dc->ReqUserLogin(login, [&](int, google::protobuf::Message*) { loggedIn = true; });
  while (!loggedIn) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  ztproto::PushSubReq sub;
  sub.set_type(ztproto::PushSubReqOn);
  sub.set_uid("100001");
  setup.dc->ReqPushData(sub, [&](int, google::protobuf::Message* msg) {
    const auto now = Clock::now().time_since_epoch();
    auto* envelope = static_cast<ztproto::BaseMsg*>(msg);
    if (envelope->head().msgid() != ztproto::Msg_PushData) {
      subscribed = true;
      return;
    }
    ztproto::PushData push;
    push.ParseFromString(envelope->body().msgdata());
    const double sentNs = std::stod(push.msg());
    std::lock_guard<std::mutex> lock(mutex);
    latenciesUs.push_back((std::chrono::duration<double, std::nano>(now).count() - sentNs) / 1000.0);
  });
  while (!subscribed) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  const auto period = std::chrono::nanoseconds(1000000000 / state.range(0));
  auto next = Clock::now();
  for (auto _ : state) {
    while (Clock::now() < next) {
    }
    next += period;
    const auto sent = Clock::now().time_since_epoch();
    setup.sim->Push(std::to_string(std::chrono::duration<double, std::nano>(sent).count()));
  }
  if (!setup.Drain()) return state.SkipWithError("no answer");
  std::lock_guard<std::mutex> lock(mutex);
  std::sort(latenciesUs.begin(), latenciesUs.end());
  auto at = [&](double q) {
    return latenciesUs.empty() ? 0.0 : latenciesUs[static_cast<size_t>(q * static_cast<double>(latenciesUs.size() - 1))];
  };
  state.counters["pushes"] = static_cast<double>(latenciesUs.size());
  state.counters["p50_us"] = at(0.50);
  state.counters["p99_us"] = at(0.99);
  state.counters["max_us"] = at(1.0);
}
BENCHMARK(BM_PushLatency)->Arg(10000)->Iterations(30000)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
