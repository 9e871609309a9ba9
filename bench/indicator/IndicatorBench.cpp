// The formulas on one core: the chart's request (all fifteen indicators with
// the sets a chart starts with) over 1,000, 5,000 and 50,000 K-lines, and
// each indicator alone over 5,000, computed as a request task computes them.
// Besides the time it reports the time per K-line (flat while the cost grows
// linearly) and the heap allocations per request, which a warm task should
// not make at all.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "bench/indicator/ChartSets.h"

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

using bench_indicator::ComputeSets;

void Run(benchmark::State& state, int type, int klines) {
  const ztproto::IndiReq req = ds_test::ChartIndicatorRequest(ds_test::RandomWalkKLines(klines));
  bench_indicator::ReusedSeries out;
  ComputeSets(req, type, out);  // warms the scratch memory of this thread and the outputs
  long sets = 0;
  const long before = g_allocations.load();
  for (auto _ : state) sets += ComputeSets(req, type, out);
  const double requests = static_cast<double>(state.iterations());
  state.counters["allocs/request"] = static_cast<double>(g_allocations.load() - before) / requests;
  state.counters["sets/request"] = static_cast<double>(sets) / requests;
  // Seconds per K-line (printed with a unit prefix, n for nanoseconds).
  state.counters["s/K-line"] =
      benchmark::Counter(requests * klines, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Fifteen(benchmark::State& state) { Run(state, 0, static_cast<int>(state.range(0))); }
BENCHMARK(BM_Fifteen)->Arg(1000)->Arg(5000)->Arg(50000)->Unit(benchmark::kMicrosecond);

void BM_One(benchmark::State& state, int type) { Run(state, type, 5000); }
BENCHMARK_CAPTURE(BM_One, MA_3_sets, ztproto::MA)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_One, BOLL, ztproto::BOLL)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_One, MACD, ztproto::MACD)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_One, KDJ, ztproto::KDJ)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_One, RSI, ztproto::RSI)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_One, CR, ztproto::CR)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_One, PSY, ztproto::PSY)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_One, WR, ztproto::WR)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_One, DMA, ztproto::DMA)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_One, TRIX, ztproto::TRIX)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_One, BIAS, ztproto::BIAS)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_One, BRAR, ztproto::BRAR)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_One, CCI, ztproto::CCI)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_One, DMI, ztproto::DMI)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_One, VOL, ztproto::VOL)->Unit(benchmark::kMicrosecond);

// One MA set of 20, as a library of single-set calls computes it.
void BM_MA20(benchmark::State& state) {
  const ztproto::QuoteKline k = ds_test::RandomWalkKLines(5000);
  bench_indicator::ReusedSeries out;
  const indicate::KLine view = bench_indicator::View(k);
  for (auto _ : state) benchmark::DoNotOptimize(indicate::Calc(view, indicate::MaReq{20}, out));
}
BENCHMARK(BM_MA20)->Unit(benchmark::kMicrosecond);

// The same average as a plain C library's SMA computes it, side by side:
// one running total, the entering close added, the leaving one taken off,
// each output divided as it comes. The same bits as the kernel's.
[[gnu::noinline]] void PlainSma(const double* in, int n, int period, double* out) {
  double total = 0.0;
  int i = 0;
  for (; i < period - 1; ++i) total += in[i];
  int trailing = 0;
  int at = 0;
  while (i < n) {
    total += in[i++];
    const double sum = total;
    total -= in[trailing++];
    out[at++] = sum / period;
  }
}

void BM_MA20_PlainLoop(benchmark::State& state) {
  const ztproto::QuoteKline k = ds_test::RandomWalkKLines(5000);
  std::vector<double> out(static_cast<size_t>(k.close_size()));
  for (auto _ : state) {
    PlainSma(k.close().data(), k.close_size(), 20, out.data());
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_MA20_PlainLoop)->Unit(benchmark::kMicrosecond);

}  // namespace
