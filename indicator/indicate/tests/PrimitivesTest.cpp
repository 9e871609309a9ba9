#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>
#include <random>

#include "indicator/indicate/Primitives.h"
#include "indicator/indicate/tests/LogCapture.h"

namespace {

using namespace indicate;
using indicate_test::LogCapture;

using Opt = std::optional<Series>;

// Equal lengths and every element the same to the bit (NaNs and zeros included).
bool SameBits(const Series& a, const Series& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](double x, double y) { return std::bit_cast<uint64_t>(x) == std::bit_cast<uint64_t>(y); });
}

TEST(PrimitivesTest, WindowedResultsLengthsAndAbsence) {
  const Series x4 = {1, 2, 3, 4};
  const Series a4 = {0.1, 0.7, 0.3, 0.9};
  struct Row {
    const char* what;
    Opt got;
    Opt want;
  } rows[] = {
      {"MAs N=2", MAs(x4, 2), Series{1.5, 2.5, 3.5}},
      {"MAs N=4", MAs(x4, 4), Series{2.5}},
      {"MAs N=5", MAs(x4, 5), std::nullopt},
      {"SUMs N=3", SUMs(x4, 3), Series{6, 9}},
      {"EMAsunchg N=2", EMAsunchg(Series{1, 2, 3}, 2), Series{(1.0 * 1 + 2 * 2) / 3, (1.0 * 2 + 3 * 2) / 3}},
      {"EMAsunchg N=1 copies", EMAsunchg(x4, 1), x4},
      {"SMAsunchg starts at x[N]", SMAsunchg(a4, 2, 1), Series{(1 * 0.9 + 1 * 0.3) / 2}},
      {"SMAsunchg n = N + 1 is empty", SMAsunchg(Series{1, 2, 3}, 2, 1), Series{}},
      {"SMAsunchg n = N is absent", SMAsunchg(Series{1, 2}, 2, 1), std::nullopt},
      {"REFs N=1", REFs(Series{5, 6, 7}, 1), Series{5, 6}},
      {"REFs N=0", REFs(Series{5, 6, 7}, 0), Series{5, 6, 7}},
      {"REFs N=3", REFs(Series{5, 6, 7}, 3), std::nullopt},
      {"REFs of nothing", REFs(Series{}, 0), std::nullopt},
      {"MAXs", MAXs(Series{-1, 0, 2}, Series{0, 0, 0}), Series{0, 0, 2}},
      {"SUBs", SUBs(Series{3, 1}, Series{1, 3}), Series{2, -2}},
      {"ABSs", ABSs(Series{3, 1}, Series{1, 3}), Series{2, 2}},
      {"STDs", STDs(Series{1, 2, 3}, 3), Series{std::sqrt(2.0 / 3)}},
      {"AVEDEVs", AVEDEVs(x4, 2), Series{0.5, 0.5, 0.5}},
      {"LLVs", LLVs(Series{3, 1, 2, 5, 4}, 2), Series{1, 1, 2, 4}},
      {"HHVs", HHVs(Series{3, 1, 2, 5, 4}, 2), Series{3, 2, 5, 5}},
      {"a window of 0 is absent", MAs(x4, 0), std::nullopt},
  };
  for (const Row& r : rows) EXPECT_EQ(r.got, r.want) << r.what;
}

TEST(PrimitivesTest, FailuresWriteTheirErrorLine) {
  LogCapture log;
  EXPECT_FALSE(MAs(Series{1, 2, 3, 4}, 5));
  EXPECT_FALSE(MAXs(Series{1, 2}, Series{1}));
  EXPECT_FALSE(REFs(Series{5, 6, 7}, 3));
  EXPECT_EQ(log.errors, (std::vector<std::string>{"MAs Error:Len of arr:4,N:5", "MAXs Error:Len of arr:2,1",
                                                  "REFs Error:Len of arr:3,N:3"}));
}

TEST(PrimitivesTest, IntegerAverageSumsExactly) {
  // In doubles 1e17 + 1 - 1e17 would lose the 1; the integer window sum keeps it.
  const std::vector<int64_t> v = {100000000000000000, 1, 1};
  EXPECT_EQ(MAsi(v, 2), (Series{static_cast<double>(100000000000000001) / 2, 1.0}));
  EXPECT_FALSE(MAsi(v, 4));
}

TEST(PrimitivesTest, LowestAndHighestMatchAPlainScanOfEveryWindow) {
  std::mt19937_64 rng(3);
  for (int round = 0; round < 200; ++round) {
    const size_t n = 1 + rng() % 60;
    const int32_t N = 1 + static_cast<int32_t>(rng() % n);
    Series x(n);
    // Few distinct values: ties, and extremes leaving the window often.
    for (double& v : x) v = static_cast<double>(rng() % 6);
    const Series lo = *LLVs(x, N), hi = *HHVs(x, N);
    ASSERT_EQ(lo.size(), n - N + 1);
    for (size_t k = 0; k < lo.size(); ++k) {
      EXPECT_EQ(lo[k], *std::min_element(x.begin() + k, x.begin() + k + N));
      EXPECT_EQ(hi[k], *std::max_element(x.begin() + k, x.begin() + k + N));
    }
  }
}

// Short windows are scanned whole, a vector at a time; the bits must be
// those of the incremental rule, down to which of -0 and +0 is kept, and
// with infinities and NaNs.
TEST(PrimitivesTest, LowestAndHighestFollowTheIncrementalRuleToTheBit) {
  auto incremental = [](const Series& x, size_t N, bool low) {
    auto worse = [&](double a, double b) { return low ? a > b : a < b; };  // b replaces a
    auto scan = [&](size_t k) {
      double c = x[k];
      for (size_t i = k + 1; i < k + N; ++i)
        if (worse(c, x[i])) c = x[i];
      return c;
    };
    Series out{scan(0)};
    for (size_t k = 1; k + N <= x.size(); ++k) {
      const double prev = out.back();
      out.push_back(worse(x[k - 1], prev) ? (worse(prev, x[k + N - 1]) ? x[k + N - 1] : prev) : scan(k));
    }
    return out;
  };
  std::mt19937_64 rng(5);
  const double values[] = {-0.0, 0.0, -1.0, 1.0, INFINITY, -INFINITY, std::nan("")};
  for (int round = 0; round < 300; ++round) {
    const size_t n = 1 + rng() % 120;
    const size_t N = 1 + rng() % std::min<size_t>(n, 40);
    Series x(n);
    // NaNs in a third of the rounds only, so that most take the scans.
    const size_t kinds = round % 3 == 0 ? 7 : 6;
    for (double& v : x) v = values[rng() % kinds];
    for (bool low : {true, false}) {
      const Series got = low ? *LLVs(x, static_cast<int32_t>(N)) : *HHVs(x, static_cast<int32_t>(N));
      const Series want = incremental(x, N, low);
      EXPECT_TRUE(SameBits(got, want)) << (low ? "LLVs" : "HHVs") << " n " << n << " N " << N;
    }
  }
}

// Long smoothings are computed in segments side by side; every element must
// still be the step-by-step recurrence's, to the bit: over weights that
// forget quickly, slowly or never (M >= 2N), markets whose segments start
// nowhere near the true value, and NaNs and infinities that keep two chains
// from ever meeting.
TEST(PrimitivesTest, SmoothingEqualsTheStepByStepChain) {
  std::mt19937_64 rng(11);
  auto serial = [](const Series& x, int32_t N, int32_t M) {
    Series out;
    double v = x[N];
    for (size_t j = N + 1; j < x.size(); ++j) {
      v = (M * x[j] + static_cast<double>(N - M) * v) / N;
      out.push_back(v);
    }
    return out;
  };
  const std::pair<int32_t, int32_t> weights[] = {{3, 1}, {2, 1}, {6, 1}, {24, 1}, {5, 5}, {4, 3}, {3, 6}, {1, 1}};
  for (const auto& [N, M] : weights) {
    for (size_t n : {size_t{5}, size_t{300}, size_t{4000}, size_t{20011}}) {
      for (int market = 0; market < 4; ++market) {
        Series x(n);
        for (double& v : x) v = static_cast<double>(rng() % 100000) * 0.001;
        if (market == 1) {
          for (size_t i = 0; i < n; i += 997) x[i] = 1e6;  // jumps far from the guesses
        } else if (market == 2) {
          x[n / 2] = std::nan("");
        } else if (market == 3) {
          x[n / 3] = INFINITY;
          x[2 * n / 3] = -INFINITY;
        }
        if (n <= static_cast<size_t>(N)) continue;
        const Series got = *SMAsunchg(x, N, M), want = serial(x, N, M);
        EXPECT_TRUE(SameBits(got, want)) << "N " << N << " M " << M << " n " << n << " market " << market;
      }
    }
  }
}

TEST(PrimitivesTest, IsAllPosiWantsEveryParameterAtLeastOne) {
  EXPECT_FALSE(IsAllPosi(std::vector<int32_t>{12, 0, 9}));
  EXPECT_TRUE(IsAllPosi(std::vector<int32_t>{1}));
}

}  // namespace
