// The order round trip of one CTradeApi against the simulated trade server
// on loopback: the latency of one order at a time (p50, p99) and the orders
// per second when many are in flight. Every order is one TCP connection
// and one I/O thread, as the link prescribes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "protocol/trade.pb.h"
#include "sim/Log.h"
#include "sim/Simulator.h"
#include "sim/market/Market.h"
#include "sim/trade/TradeAccounts.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztdatacenter/trade/TradeApi.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Bench {
  std::unique_ptr<ztsim::Simulator> sim;
  std::string code;
  CTradeApi* api = nullptr;
};

class Counter {
 public:
  TradeReplyCallback Callback() {
    return [this](std::shared_ptr<ztproto::BaseMsg>) {
      std::lock_guard lock(mutex_);
      ++done_;
      cv_.notify_all();
    };
  }
  void WaitFor(int n) {
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [&] { return done_ >= n; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  int done_ = 0;
};

Bench& Setup() {
  static Bench bench = [] {
    Bench b;
    // One log line per connection would dominate the figures.
    ztsim::SetLogLevel(ztsim::LogLevel::kError);
    ztsim::SimOptions options = ztsim::InProcessOptions(ZT_SOURCE_DIR);
    b.sim = std::make_unique<ztsim::Simulator>(options);
    std::string error;
    if (!b.sim->Start(error)) std::abort();
    b.sim->WithMarket(
        [&](ztsim::market::Market& m) { b.code = m.Exchanges().front()->Contracts().front()->Description().code; });
    ZtGlobal::GetInstance()->Set(zt::gkey::IpAddrTrade, "127.0.0.1:" + std::to_string(b.sim->TradePort()), false);
    b.api = AfxGetTradeApi();
    b.api->SetKeyAndIvparameter(ztsim::trade::kDefaultKey, ztsim::trade::kDefaultIv);
    Counter login;
    b.api->Login("1008600001", "trade123", login.Callback());
    login.WaitFor(1);
    return b;
  }();
  return bench;
}

// A buy far below the market rests in the book and freezes next to nothing.
void PlaceRestingOrder(Bench& b, Counter& c) { b.api->Order(b.code, "b", "0", 0.01, 1, c.Callback()); }

void BM_OrderRoundTrip(benchmark::State& state) {
  Bench& b = Setup();
  std::vector<double> micros;
  for (auto _ : state) {
    Counter c;
    const auto start = Clock::now();
    PlaceRestingOrder(b, c);
    c.WaitFor(1);
    micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  std::sort(micros.begin(), micros.end());
  state.counters["p50_us"] = micros[micros.size() / 2];
  state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
}
BENCHMARK(BM_OrderRoundTrip)->Iterations(2000)->Unit(benchmark::kMicrosecond);

void BM_OrdersPerSecond(benchmark::State& state) {
  Bench& b = Setup();
  const int inFlight = static_cast<int>(state.range(0));
  for (auto _ : state) {
    Counter c;
    for (int i = 0; i < inFlight; ++i) PlaceRestingOrder(b, c);
    c.WaitFor(inFlight);
  }
  state.SetItemsProcessed(state.iterations() * inFlight);
}
BENCHMARK(BM_OrdersPerSecond)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
