// Text conversion runs on every quote name and every log line: measure the
// GBK and UTF-8 pairs on a typical contract caption.
#include <benchmark/benchmark.h>

#include "ztbase/text/Encoding.h"

namespace {

const std::wstring kCaption = L"黄金延期 Au(T+D).SGE 最新价 395.27 涨跌 +1.50";

void BM_WideToGbk(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(zt::WideToGbk(kCaption));
}
BENCHMARK(BM_WideToGbk);

void BM_GbkToWide(benchmark::State& state) {
  std::string gbk = zt::WideToGbk(kCaption);
  for (auto _ : state) benchmark::DoNotOptimize(zt::GbkToWide(gbk));
}
BENCHMARK(BM_GbkToWide);

void BM_Utf8ToWide(benchmark::State& state) {
  std::string utf8 = zt::WideToUtf8(kCaption);
  for (auto _ : state) benchmark::DoNotOptimize(zt::Utf8ToWide(utf8));
}
BENCHMARK(BM_Utf8ToWide);

}  // namespace
