// One chart request: the fifteen indicators with the parameter sets a chart
// starts with, over 5,000 K-lines, on one core. Besides the time it reports
// the heap allocations per request next to the number of result lists the
// request fills: a warm request task should allocate nothing else.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

#include "indicator/indicate/Indicators.h"

namespace {

std::atomic<long> g_allocations{0};

}  // namespace

// Counting replacements of the global allocation functions, over malloc; the
// compiler cannot see that they belong together.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

using namespace indicate;

struct Market {
  std::vector<int64_t> time, volume;
  std::vector<double> high, open, low, close;
  KLine View() const { return {time, high, open, low, close, volume}; }
};

Market MakeMarket(size_t n) {
  std::mt19937_64 rng(42);
  Market m;
  double last = 395.27;
  for (size_t i = 0; i < n; ++i) {
    auto tick = [&](int spread) { return 0.01 * (static_cast<int>(rng() % (2 * spread + 1)) - spread); };
    const double open = std::round((last + tick(3)) * 100) / 100;
    const double close = std::round((open + tick(40)) * 100) / 100;
    m.time.push_back(1700000000000 + 60000 * static_cast<int64_t>(i));
    m.open.push_back(open);
    m.close.push_back(close);
    m.high.push_back(std::max(open, close) + std::fabs(tick(15)));
    m.low.push_back(std::min(open, close) - std::fabs(tick(15)));
    m.volume.push_back(static_cast<int64_t>(rng() % 10000000));
    last = close;
  }
  return m;
}

template <class... Lists>
long NonEmpty(const Lists&... lists) {
  return ((lists.empty() ? 0 : 1) + ...);
}

// Computes every default set once; returns the number of result lists filled.
long OneRequest(const KLine& k) {
  long lists = 0;
  for (int64_t n : {5, 10, 20}) {
    MaRsp r = Calc(k, MaReq{n});
    lists += NonEmpty(r.Time, r.Ma);
  }
  { BollRsp r = Calc(k, BollReq{20, 2}); lists += NonEmpty(r.Time, r.Boll, r.Ub, r.Lb); }
  { MacdRsp r = Calc(k, MacdReq{12, 9, 26}); lists += NonEmpty(r.Time, r.Dif, r.Dea, r.Macd); }
  { KdjRsp r = Calc(k, KdjReq{9, 3, 3}); lists += NonEmpty(r.Time, r.K, r.D, r.J); }
  { RsiRsp r = Calc(k, RsiReq{6, 12, 24}); lists += NonEmpty(r.Time, r.Rsi1, r.Rsi2, r.Rsi3); }
  { CrRsp r = Calc(k, CrReq{26, 10, 20, 40, 62}); lists += NonEmpty(r.Time, r.Cr, r.Ma1, r.Ma2, r.Ma3, r.Ma4); }
  { PsyRsp r = Calc(k, PsyReq{12, 6}); lists += NonEmpty(r.Time, r.Psy, r.Psyma); }
  { WrRsp r = Calc(k, WrReq{10, 6}); lists += NonEmpty(r.Time, r.Wr1, r.Wr2); }
  { DmaRsp r = Calc(k, DmaReq{10, 50, 10}); lists += NonEmpty(r.Time, r.Dif, r.Difma); }
  { TrixRsp r = Calc(k, TrixReq{12, 20}); lists += NonEmpty(r.Time, r.Trix, r.Matrix); }
  { BiasRsp r = Calc(k, BiasReq{6, 12, 24}); lists += NonEmpty(r.Time, r.Bias1, r.Bias2, r.Bias3); }
  { BrarRsp r = Calc(k, BrarReq{26}); lists += NonEmpty(r.Time, r.Br, r.Ar); }
  { CciRsp r = Calc(k, CciReq{14}); lists += NonEmpty(r.Time, r.Cci); }
  { DmiRsp r = Calc(k, DmiReq{14, 6}); lists += NonEmpty(r.Time, r.Di1, r.Di2, r.Adx, r.Adxr); }
  { VolRsp r = Calc(k, VolReq{5, 10, 20}); lists += NonEmpty(r.Time, r.Vol, r.Ma1, r.Ma2, r.Ma3); }
  return lists;
}

void BM_FifteenIndicatorsDefaultSets(benchmark::State& state) {
  const Market m = MakeMarket(static_cast<size_t>(state.range(0)));
  const KLine k = m.View();
  OneRequest(k);  // warms the scratch memory of this thread
  long lists = 0;
  const long before = g_allocations.load();
  for (auto _ : state) lists += OneRequest(k);
  const double requests = static_cast<double>(state.iterations());
  state.counters["allocs/request"] = static_cast<double>(g_allocations.load() - before) / requests;
  state.counters["result lists/request"] = static_cast<double>(lists) / requests;
}
BENCHMARK(BM_FifteenIndicatorsDefaultSets)->Arg(5000)->Unit(benchmark::kMicrosecond);

// The same request one indicator at a time, to see where the time goes.
template <class Req>
void BM_One(benchmark::State& state, Req req) {
  const Market m = MakeMarket(5000);
  const KLine k = m.View();
  for (auto _ : state) benchmark::DoNotOptimize(Calc(k, req));
}
BENCHMARK_CAPTURE(BM_One, MA_20, MaReq{20})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_One, BOLL, BollReq{20, 2})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_One, MACD, MacdReq{12, 9, 26})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_One, KDJ, KdjReq{9, 3, 3})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_One, RSI, RsiReq{6, 12, 24})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_One, CR, CrReq{26, 10, 20, 40, 62})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_One, PSY, PsyReq{12, 6})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_One, WR, WrReq{10, 6})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_One, DMA, DmaReq{10, 50, 10})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_One, TRIX, TrixReq{12, 20})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_One, BIAS, BiasReq{6, 12, 24})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_One, BRAR, BrarReq{26})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_One, CCI, CciReq{14})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_One, DMI, DmiReq{14, 6})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_One, VOL, VolReq{5, 10, 20})->Unit(benchmark::kMicrosecond);

}  // namespace
