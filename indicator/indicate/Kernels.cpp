// The serial kernels: running sums and smoothings, whose elements depend on
// the element before, and the windowed extremes.
#include "indicator/indicate/detail/Kernels.h"

#include <algorithm>
#include <cstdint>

namespace indicate::kernel {
namespace {

// Up to kMaxChains sums side by side, their state in registers.
constexpr size_t kMaxChains = 4;

template <size_t C>
void SumsSideBySide(const WindowSum* w) {
  // Locals, so that the pointers stay in registers across the stores.
  const double* first[C];  // the element leaving the window at step k: first[c][k - 1]
  const double* last[C];   // the element entering it: last[c][k]
  double* out[C];
  size_t L[C];
  double s[C];
  size_t common = SIZE_MAX;
  for (size_t c = 0; c < C; ++c) {
    first[c] = w[c].x;
    last[c] = w[c].x + w[c].N - 1;
    out[c] = w[c].out;
    L[c] = w[c].n - w[c].N + 1;
    common = std::min(common, L[c]);
    s[c] = 0.0;
    for (size_t i = 0; i < w[c].N; ++i) s[c] = s[c] + w[c].x[i];
    out[c][0] = s[c];
  }
  for (size_t k = 1; k < common; ++k) {
#pragma GCC unroll 4
    for (size_t c = 0; c < C; ++c) {
      s[c] = (last[c][k] + s[c]) - first[c][k - 1];
      out[c][k] = s[c];
    }
  }
  for (size_t c = 0; c < C; ++c) {
    for (size_t k = common; k < L[c]; ++k) {
      s[c] = (last[c][k] + s[c]) - first[c][k - 1];
      out[c][k] = s[c];
    }
  }
}

}  // namespace

void MovingSums(std::span<const WindowSum> sums) {
  while (!sums.empty()) {
    const size_t c = std::min(sums.size(), kMaxChains);
    switch (c) {
      case 1: SumsSideBySide<1>(sums.data()); break;
      case 2: SumsSideBySide<2>(sums.data()); break;
      case 3: SumsSideBySide<3>(sums.data()); break;
      default: SumsSideBySide<4>(sums.data()); break;
    }
    sums = sums.subspan(c);
  }
}

void MovingSum(const double* x, size_t n, size_t N, double* out) {
  const WindowSum w{x, n, N, out};
  MovingSums({&w, 1});
}

void MovingAverages(std::span<const WindowSum> sums) {
  MovingSums(sums);
  for (const WindowSum& w : sums) Divide(w.out, w.n - w.N + 1, static_cast<double>(w.N), w.out);
}

void MovingAverage(const double* x, size_t n, size_t N, double* out) {
  const WindowSum w{x, n, N, out};
  MovingAverages({&w, 1});
}

void MovingAverageInt(const int64_t* v, size_t n, size_t N, double* out) {
  // Unsigned arithmetic: exact like the signed sum, and defined on overflow.
  uint64_t s = 0;
  for (size_t i = 0; i < N; ++i) s += static_cast<uint64_t>(v[i]);
  out[0] = static_cast<double>(static_cast<int64_t>(s));
  for (size_t k = 1; k + N <= n; ++k) {
    s = (static_cast<uint64_t>(v[k + N - 1]) + s) - static_cast<uint64_t>(v[k - 1]);
    out[k] = static_cast<double>(static_cast<int64_t>(s));
  }
  Divide(out, n - N + 1, static_cast<double>(N), out);
}

void Smooth(std::span<const Smoothing> chains) {
  // Each chain is a dependent division per step; stepping all of them in one
  // loop lets their divisions overlap.
  constexpr size_t kMax = 8;
  while (!chains.empty()) {
    const size_t C = std::min(chains.size(), kMax);
    double v[kMax], m[kMax], rest[kMax], d[kMax];
    size_t end = 0;
    for (size_t c = 0; c < C; ++c) {
      const Smoothing& s = chains[c];
      m[c] = static_cast<double>(s.M);
      rest[c] = static_cast<double>(static_cast<int32_t>(s.N) - s.M);
      d[c] = static_cast<double>(s.N);
      v[c] = 0.0;
      end = std::max(end, s.n + s.lag);
    }
    for (size_t t = 0; t < end; ++t) {
      for (size_t c = 0; c < C; ++c) {
        const Smoothing& s = chains[c];
        if (t < s.lag + s.N || t >= s.lag + s.n) continue;
        const size_t j = t - s.lag;
        if (j == s.N) {
          v[c] = s.x[j];
        } else {
          v[c] = (m[c] * s.x[j] + rest[c] * v[c]) / d[c];
          s.out[j - s.N - 1] = v[c];
        }
      }
    }
    chains = chains.subspan(C);
  }
}

void Sma(const double* x, size_t n, size_t N, int32_t M, double* out) {
  const Smoothing s{x, n, N, M, out};
  Smooth({&s, 1});
}

// The extreme so far stays in a register: reading it back from `out` would
// put a store-to-load delay on every step.
void Llv(const double* x, size_t n, size_t N, double* out) {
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
