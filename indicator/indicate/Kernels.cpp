// The serial kernels: the smoothings, whose elements depend on the element
// before, and the windowed extremes.
#include "indicator/indicate/detail/Kernels.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "indicator/indicate/detail/SegmentPlan.h"

namespace indicate::kernel {
namespace {

struct Weights {
  double m, rest, d;
  explicit Weights(const Smoothing& s)
      : m(static_cast<double>(s.M)),
        rest(static_cast<double>(static_cast<int32_t>(s.N) - s.M)),
        d(static_cast<double>(s.N)) {}
};

// Outputs [from, to) of the chain, the value before `from` being v.
void SmoothRange(const Smoothing& s, const Weights& w, size_t from, size_t to, double v) {
  for (size_t p = from; p < to; ++p) {
    v = (w.m * s.x[p + s.N + 1] + w.rest * v) / w.d;
    s.out[p] = v;
  }
}

// Chains stepped one by one in a loop, so that their divisions overlap.
void SmoothSideBySide(std::span<const Smoothing* const> chains) {
  constexpr size_t kMax = 8;
  while (!chains.empty()) {
    const size_t C = std::min(chains.size(), kMax);
    double v[kMax], m[kMax], rest[kMax], d[kMax];
    size_t common = SIZE_MAX;
    for (size_t c = 0; c < C; ++c) {
      const Weights w(*chains[c]);
      m[c] = w.m;
      rest[c] = w.rest;
      d[c] = w.d;
      v[c] = chains[c]->x[chains[c]->N];
      common = std::min(common, chains[c]->n - chains[c]->N - 1);
    }
    for (size_t p = 0; p < common; ++p) {
      for (size_t c = 0; c < C; ++c) {
        const Smoothing& s = *chains[c];
        v[c] = (m[c] * s.x[p + s.N + 1] + rest[c] * v[c]) / d[c];
        s.out[p] = v[c];
      }
    }
    for (size_t c = 0; c < C; ++c) {
      const Smoothing& s = *chains[c];
      SmoothRange(s, Weights(s), common, s.n - s.N - 1, v[c]);
    }
    chains = chains.subspan(C);
  }
}

// Steps after which a chain started anywhere equals the true one: the gap
// between two chains shrinks by |N - M| / N a step, from some 2^60 ulps,
// and a last one-ulp gap closes with a chance of M / N a step. SIZE_MAX
// when the gap does not shrink.
size_t StepsToMeet(size_t N, int32_t M) {
  const double c = std::fabs(static_cast<double>(static_cast<int32_t>(N) - M)) / static_cast<double>(N);
  if (!(c < 1)) return SIZE_MAX;
  if (c == 0) return 1;
  return static_cast<size_t>(std::ceil(44.0 / -std::log(c) + 6.0 / (1 - c)));
}

bool SameBits(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }

// Chains of equal N, M and length, each cut into K segments of S outputs;
// lane c * K + j runs segment j of chain c, the first segment from the true
// start and the others `warm` steps early. Lanes beyond C * K repeat the
// first lane, to the same effect. Then each segment whose start did not meet the segment before
// is computed again, and the outputs after the last whole segment serially.
void SmoothSegments(std::span<const Smoothing* const> group, size_t K, size_t warm) {
  const Smoothing& first = *group[0];
  const Weights w(first);
  const size_t L = first.n - first.N - 1, S = L / K, width = SegmentLanes();
  SegmentPlan plan;
  // Whole vectors, a power of two of them.
  plan.lanes = std::bit_ceil((group.size() * K + width - 1) / width) * width;
  plan.warm = warm;
  plan.steps = warm + S;
  plan.m = w.m;
  plan.rest = w.rest;
  plan.d = w.d;
  for (size_t lane = 0; lane < plan.lanes; ++lane) {
    const size_t at = lane < group.size() * K ? lane : 0;
    const Smoothing& s = *group[at / K];
    const size_t j = at % K;
    // Output p reads x[p + N + 1]; the value before it is that of p - 1,
    // guessed as x[p + N] (which is exact for p = 0).
    const size_t begin = j == 0 ? 0 : j * S - warm;
    plan.x[lane] = s.x + begin + s.N + 1;
    plan.out[lane] = s.out + begin;
    plan.start[lane] = s.x[begin + s.N];
  }
  RunSegments(plan);
  for (size_t c = 0; c < group.size(); ++c) {
    const Smoothing& s = *group[c];
    for (size_t j = 1; j < K; ++j) {
      const size_t b = j * S;
      if (!SameBits(plan.check[c * K + j], s.out[b - 1])) SmoothRange(s, w, b, b + S, s.out[b - 1]);
    }
    SmoothRange(s, w, K * S, L, s.out[K * S - 1]);
  }
}

}  // namespace

void Smooth(std::span<const Smoothing> chains) {
  // Chains of equal N, M and length share their segments' vectors; one that
  // cannot be cut runs whole, beside the other such chains.
  constexpr size_t kMaxChains = 16;
  const Smoothing* serial[kMaxChains];
  size_t serialCount = 0;
  bool taken[kMaxChains] = {};
  for (size_t at = 0; at < chains.size(); at += kMaxChains) {
    const std::span<const Smoothing> part = chains.subspan(at, std::min(kMaxChains, chains.size() - at));
    std::fill(std::begin(taken), std::end(taken), false);
    serialCount = 0;
    for (size_t i = 0; i < part.size(); ++i) {
      if (taken[i]) continue;
      const Smoothing* group[kMaxChains];
      size_t C = 0;
      for (size_t j = i; j < part.size(); ++j) {
        if (!taken[j] && part[j].N == part[i].N && part[j].M == part[i].M && part[j].n == part[i].n) {
          taken[j] = true;
          group[C++] = &part[j];
        }
      }
      // The most segments per chain that fill at most the plan's lanes and
      // are each longer than the steps it takes to meet.
      const size_t L = part[i].n - part[i].N - 1, warm = StepsToMeet(part[i].N, part[i].M);
      size_t K = 1;
      while (C * K * 2 <= SegmentPlan::kMaxLanes && warm != SIZE_MAX && L / (K * 2) > warm) K *= 2;
      if (K == 1) {
        for (size_t c = 0; c < C; ++c) serial[serialCount++] = group[c];
      } else {
        SmoothSegments({group, C}, K, warm);
      }
    }
    SmoothSideBySide({serial, serialCount});
  }
}

void Sma(const double* x, size_t n, size_t N, int32_t M, double* out) {
  const Smoothing s{x, n, N, M, out};
  Smooth({&s, 1});
}

// Windows up to this long are scanned whole, a vector of them at a time;
// longer ones follow the incremental rule, whose rescans grow rarer.
constexpr size_t kScannedWindow = 32;

// The extreme so far stays in a register: reading it back from `out` would
// put a store-to-load delay on every step.
void Llv(const double* x, size_t n, size_t N, double* out) {
  if (N <= kScannedWindow && ScanExtremes(x, n, N, true, out)) return;
  auto scan = [&](size_t k) {
    double c = x[k];
    for (size_t i = k + 1; i < k + N; ++i)
      if (c > x[i]) c = x[i];
    return c;
  };
  double prev = scan(0);
  out[0] = prev;
  for (size_t k = 1; k + N <= n; ++k) {
    if (x[k - 1] > prev) {
      prev = prev > x[k + N - 1] ? x[k + N - 1] : prev;
    } else {
      prev = scan(k);
    }
    out[k] = prev;
  }
}

void Hhv(const double* x, size_t n, size_t N, double* out) {
  if (N <= kScannedWindow && ScanExtremes(x, n, N, false, out)) return;
  auto scan = [&](size_t k) {
    double c = x[k];
    for (size_t i = k + 1; i < k + N; ++i)
      if (c < x[i]) c = x[i];
    return c;
  };
  double prev = scan(0);
  out[0] = prev;
  for (size_t k = 1; k + N <= n; ++k) {
    if (x[k - 1] < prev) {
      prev = prev < x[k + N - 1] ? x[k + N - 1] : prev;
    } else {
      prev = scan(k);
    }
    out[k] = prev;
  }
}

}  // namespace indicate::kernel
