// The kernels that run vectors of elements side by side, every lane through
// exactly the operations of the scalar code, so that any vector width gives
// the same bits. The width is chosen once from the processor (8 lanes with
// AVX-512, 4 with AVX2, else 2); ZT_INDICATE_SIMD=sse2|avx2|avx512f asks for
// a narrower one.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "indicator/indicate/detail/SegmentPlan.h"

// The helpers below are always inlined into a kernel of one width, which
// decides how a vector is held; none is ever passed between functions.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace indicate::kernel {
namespace {

// The vector types by width in bytes (the attribute takes no template argument).
template <size_t Bytes>
struct VecTypes;
template <>
struct VecTypes<16> {
  using D = double __attribute__((vector_size(16)));
  using Bits = int64_t __attribute__((vector_size(16)));
};
template <>
struct VecTypes<32> {
  using D = double __attribute__((vector_size(32)));
  using Bits = int64_t __attribute__((vector_size(32)));
};
template <>
struct VecTypes<64> {
  using D = double __attribute__((vector_size(64)));
  using Bits = int64_t __attribute__((vector_size(64)));
};

template <size_t Bytes>
struct Vec {
  using D = typename VecTypes<Bytes>::D;
  using Bits = typename VecTypes<Bytes>::Bits;
  static constexpr size_t kLanes = Bytes / sizeof(double);

  [[gnu::always_inline]] static D Load(const double* p) {
    D v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  [[gnu::always_inline]] static void Store(double* p, D v) { std::memcpy(p, &v, sizeof v); }
  [[gnu::always_inline]] static D Splat(double d) {
    D v;
    for (size_t i = 0; i < kLanes; ++i) v[i] = d;
    return v;
  }
  // |v| by clearing the sign bit, as fabs does.
  [[gnu::always_inline]] static D Abs(D v) {
    return reinterpret_cast<D>(reinterpret_cast<Bits>(v) & ~reinterpret_cast<Bits>(Splat(-0.0)));
  }
  [[gnu::always_inline]] static D Sqrt(D v) {
    for (size_t i = 0; i < kLanes; ++i) v[i] = std::sqrt(v[i]);
    return v;
  }
  // True when any lane of the comparison mask is set.
  [[gnu::always_inline]] static bool Any(Bits mask) {
    int64_t any = 0;
    for (size_t i = 0; i < kLanes; ++i) any |= mask[i];
    return any != 0;
  }
};

// Vectors kept in flight at once, so that a chain of dependent operations
// never leaves the units idle.
constexpr size_t kGroup = 4;

// ---- Window sums ----------------------------------------------------------

// C running sums stepped together. One average divides each sum as it
// comes, like any loop of that kind; several would keep the divider busier
// than the chains, so they divide their sums a vector at a time instead,
// far enough behind the chain that the sums have left the store queue
// (a vector read of values still queued there would stall it).
template <class V, size_t C, bool kAverage>
[[gnu::always_inline]] inline void SumsOf(const WindowSum* w) {
  constexpr size_t W = V::kLanes;
  constexpr bool kInline = kAverage && C == 1;
  constexpr size_t kBehind = 32;  // elements between the chain and the divisions
  // Locals, so that the pointers stay in registers across the stores.
  const double* first[C];  // the element leaving the window at step k: first[c][k - 1]
  const double* last[C];   // the element entering it: last[c][k]
  double* out[C];
  size_t L[C];
  double s[C], d[C];
  size_t common = SIZE_MAX;
  for (size_t c = 0; c < C; ++c) {
    first[c] = w[c].x;
    last[c] = w[c].x + w[c].N - 1;
    out[c] = w[c].out;
    L[c] = w[c].n - w[c].N + 1;
    d[c] = static_cast<double>(w[c].N);
    common = std::min(common, L[c]);
    s[c] = 0.0;
    for (size_t i = 0; i < w[c].N; ++i) s[c] = s[c] + w[c].x[i];
    out[c][0] = kInline ? s[c] / d[c] : s[c];
  }
  auto step = [&](size_t c, size_t k) __attribute__((always_inline)) {
    s[c] = (last[c][k] + s[c]) - first[c][k - 1];
    out[c][k] = kInline ? s[c] / d[c] : s[c];
  };
  size_t k = 1, divided = 0;
  for (; k + W <= common; k += W) {
#pragma GCC unroll 8
    for (size_t i = 0; i < W; ++i) {
#pragma GCC unroll 4
      for (size_t c = 0; c < C; ++c) step(c, k + i);
    }
    if constexpr (kAverage && !kInline) {
      if (k > kBehind) {
        for (size_t c = 0; c < C; ++c) V::Store(out[c] + divided, V::Load(out[c] + divided) / V::Splat(d[c]));
        divided += W;
      }
    }
  }
  for (size_t c = 0; c < C; ++c) {
    for (size_t j = k; j < L[c]; ++j) step(c, j);
    if constexpr (kAverage && !kInline) {
      size_t j = divided;
      for (; j + W <= L[c]; j += W) V::Store(out[c] + j, V::Load(out[c] + j) / V::Splat(d[c]));
      for (; j < L[c]; ++j) out[c][j] = out[c][j] / d[c];
    }
  }
}

template <class V, bool kAverage>
[[gnu::always_inline]] inline void AllSumsOf(std::span<const WindowSum> sums) {
  while (!sums.empty()) {
    const size_t c = std::min<size_t>(sums.size(), 4);
    switch (c) {
      case 1: SumsOf<V, 1, kAverage>(sums.data()); break;
      case 2: SumsOf<V, 2, kAverage>(sums.data()); break;
      case 3: SumsOf<V, 3, kAverage>(sums.data()); break;
      default: SumsOf<V, 4, kAverage>(sums.data()); break;
    }
    sums = sums.subspan(c);
  }
}

// Exact sums of integers, each converted and divided by its N.
template <class V, size_t C>
[[gnu::always_inline]] inline void IntAveragesOf(const int64_t* v, size_t n, const size_t* N, double* const* out) {
  constexpr size_t W = V::kLanes;
  // Unsigned arithmetic: exact like the signed sum, and defined on overflow.
  uint64_t s[C];
  size_t L[C];
  size_t common = SIZE_MAX;
  for (size_t c = 0; c < C; ++c) {
    s[c] = 0;
    for (size_t i = 0; i < N[c]; ++i) s[c] += static_cast<uint64_t>(v[i]);
    out[c][0] = static_cast<double>(static_cast<int64_t>(s[c]));
    L[c] = n - N[c] + 1;
    common = std::min(common, L[c]);
  }
  auto step = [&](size_t c, size_t k) {
    s[c] = (static_cast<uint64_t>(v[k + N[c] - 1]) + s[c]) - static_cast<uint64_t>(v[k - 1]);
    out[c][k] = static_cast<double>(static_cast<int64_t>(s[c]));
  };
  for (size_t k = 1; k < common; ++k) {
#pragma GCC unroll 4
    for (size_t c = 0; c < C; ++c) step(c, k);
  }
  for (size_t c = 0; c < C; ++c) {
    for (size_t k = common; k < L[c]; ++k) step(c, k);
    const double d = static_cast<double>(N[c]);
    size_t k = 0;
    for (; k + W <= L[c]; k += W) V::Store(out[c] + k, V::Load(out[c] + k) / V::Splat(d));
    for (; k < L[c]; ++k) out[c][k] = out[c][k] / d;
  }
}

template <class V>
[[gnu::always_inline]] inline void AllIntAveragesOf(const int64_t* v, size_t n, std::span<const size_t> N,
                                                    std::span<double* const> out) {
  for (size_t at = 0; at < N.size();) {
    const size_t c = std::min<size_t>(N.size() - at, 3);
    switch (c) {
      case 1: IntAveragesOf<V, 1>(v, n, N.data() + at, out.data() + at); break;
      case 2: IntAveragesOf<V, 2>(v, n, N.data() + at, out.data() + at); break;
      default: IntAveragesOf<V, 3>(v, n, N.data() + at, out.data() + at); break;
    }
    at += c;
  }
}

// ---- Windowed work: one window per lane ------------------------------------

template <class V>
[[gnu::always_inline]] inline void EmaOf(const double* x, size_t n, size_t N, double* out) {
  using D = typename V::D;
  constexpr size_t W = V::kLanes;
  const double a = static_cast<double>(N) - 1;
  const double b = static_cast<double>(N) + 1;
  const size_t L = n - N + 1;
  size_t k = 0;
  for (; k + kGroup * W <= L; k += kGroup * W) {
    D v[kGroup];
    for (size_t g = 0; g < kGroup; ++g) v[g] = V::Load(x + k + g * W);
    for (size_t j = 1; j < N; ++j)
      for (size_t g = 0; g < kGroup; ++g) v[g] = (a * v[g] + V::Load(x + k + g * W + j) * 2) / b;
    for (size_t g = 0; g < kGroup; ++g) V::Store(out + k + g * W, v[g]);
  }
  for (; k + W <= L; k += W) {
    D v = V::Load(x + k);
    for (size_t j = 1; j < N; ++j) v = (a * v + V::Load(x + k + j) * 2) / b;
    V::Store(out + k, v);
  }
  for (; k < L; ++k) {
    double v = x[k];
    for (size_t j = k + 1; j < k + N; ++j) v = (a * v + x[j] * 2) / b;
    out[k] = v;
  }
}

// The deviations of each window from its average, summed from 0 in index
// order and divided by N, handed to `finish` (a vector of windows at k, or
// one window) to turn into the results.
template <class V, bool kAbs, class Finish>
[[gnu::always_inline]] inline void DeviationsOf(const double* x, size_t L, size_t N, const double* mean,
                                                Finish finish) {
  using D = typename V::D;
  constexpr size_t W = V::kLanes;
  const double d = static_cast<double>(N);
  auto dev = [](auto e) __attribute__((always_inline)) {
    if constexpr (kAbs) {
      if constexpr (std::is_same_v<decltype(e), double>) {
        return std::fabs(e);
      } else {
        return V::Abs(e);
      }
    } else {
      return e * e;
    }
  };
  size_t k = 0;
  for (; k + kGroup * W <= L; k += kGroup * W) {
    D m[kGroup], q[kGroup];
    for (size_t g = 0; g < kGroup; ++g) {
      m[g] = V::Load(mean + k + g * W);
      q[g] = V::Splat(0.0);
    }
    for (size_t j = 0; j < N; ++j)
      for (size_t g = 0; g < kGroup; ++g) q[g] = q[g] + dev(V::Load(x + k + g * W + j) - m[g]);
    for (size_t g = 0; g < kGroup; ++g) finish(k + g * W, q[g] / d);
  }
  for (; k + W <= L; k += W) {
    const D m = V::Load(mean + k);
    D q = V::Splat(0.0);
    for (size_t j = 0; j < N; ++j) q = q + dev(V::Load(x + k + j) - m);
    finish(k, q / d);
  }
  for (; k < L; ++k) {
    double q = 0.0;
    for (size_t j = k; j < k + N; ++j) q = q + dev(x[j] - mean[k]);
    finish(k, q / d);
  }
}

template <class V>
[[gnu::always_inline]] inline void StdDevOf(const double* x, size_t L, size_t N, const double* mean, double* out) {
  DeviationsOf<V, false>(
      x, L, N, mean, [&](size_t k, auto q) __attribute__((always_inline)) {
        if constexpr (std::is_same_v<decltype(q), double>) {
          out[k] = std::sqrt(q);
        } else {
          V::Store(out + k, V::Sqrt(q));
        }
      });
}

template <class V>
[[gnu::always_inline]] inline void MeanAbsDevOf(const double* x, size_t L, size_t N, const double* mean, double* out) {
  DeviationsOf<V, true>(
      x, L, N, mean, [&](size_t k, auto q) __attribute__((always_inline)) {
        if constexpr (std::is_same_v<decltype(q), double>) {
          out[k] = q;
        } else {
          V::Store(out + k, q);
        }
      });
}

template <class V>
[[gnu::always_inline]] inline void BandsOf(const double* x, size_t L, size_t N, const double* mean, double p,
                                           double* upper, double* lower) {
  DeviationsOf<V, false>(
      x, L, N, mean, [&](size_t k, auto q) __attribute__((always_inline)) {
        if constexpr (std::is_same_v<decltype(q), double>) {
          const double sd = std::sqrt(q);
          upper[k] = sd * p + mean[k];
          lower[k] = mean[k] - sd * p;
        } else {
          const auto sd = V::Sqrt(q), m = V::Load(mean + k);
          V::Store(upper + k, sd * p + m);
          V::Store(lower + k, m - sd * p);
        }
      });
}

template <class V>
[[gnu::always_inline]] inline bool QuotientsOf(const double* num, const double* den, double f, double scale, size_t L,
                                               double* out) {
  using D = typename V::D;
  using Bits = typename V::Bits;
  constexpr size_t W = V::kLanes;
  const D tiny = V::Splat(kZeroDenominator), one = V::Splat(1.0);
  Bits met = {};
  size_t k = 0;
  for (; k + W <= L; k += W) {
    const D d = V::Load(den + k);
    const Bits small = V::Abs(d) <= tiny;
    // A tiny denominator is swapped for 1 so that nothing divides by zero;
    // those elements are put right below.
    const D safe = small ? one : d;
    V::Store(out + k, (V::Load(num + k) / (safe * f)) * scale);
    met |= small;
  }
  // As in the lanes: only a denominator at or below the limit is left out,
  // so a NaN one divides (and gives NaN) wherever it falls.
  bool any = V::Any(met);
  for (; k < L; ++k) {
    if (!(std::fabs(den[k]) <= kZeroDenominator)) {
      out[k] = (num[k] / (den[k] * f)) * scale;
    } else {
      any = true;
    }
  }
  if (!any) return false;
  // The rule repeats the element before, which is final by then.
  for (k = 0; k < L; ++k) {
    if (std::fabs(den[k]) <= kZeroDenominator) out[k] = k == 0 ? 0.0 : out[k - 1];
  }
  return true;
}

// The lowest (or highest) of each window by a scan from its first element,
// the candidate replaced whenever it is greater (smaller) than the element
// scanned. Without NaNs this is what the incremental rule gives.
template <class V, bool kLow>
[[gnu::always_inline]] inline void ScanExtremesOf(const double* x, size_t n, size_t N, double* out) {
  using D = typename V::D;
  constexpr size_t W = V::kLanes;
  const size_t L = n - N + 1;
  auto pick = [](auto c, auto e) __attribute__((always_inline)) {
    if constexpr (kLow) {
      return c > e ? e : c;
    } else {
      return c < e ? e : c;
    }
  };
  size_t k = 0;
  for (; k + kGroup * W <= L; k += kGroup * W) {
    D c[kGroup];
    for (size_t g = 0; g < kGroup; ++g) c[g] = V::Load(x + k + g * W);
    for (size_t i = 1; i < N; ++i)
      for (size_t g = 0; g < kGroup; ++g) c[g] = pick(c[g], V::Load(x + k + g * W + i));
    for (size_t g = 0; g < kGroup; ++g) V::Store(out + k + g * W, c[g]);
  }
  for (; k < L; ++k) {
    double c = x[k];
    for (size_t i = k + 1; i < k + N; ++i) c = pick(c, x[i]);
    out[k] = c;
  }
}

template <class V>
[[gnu::always_inline]] inline bool HasNanOf(const double* x, size_t n) {
  using Bits = typename V::Bits;
  constexpr size_t W = V::kLanes;
  Bits met = {};
  size_t k = 0;
  for (; k + W <= n; k += W) {
    const auto v = V::Load(x + k);
    met |= v != v;
  }
  bool any = V::Any(met);
  for (; k < n; ++k) any = any || x[k] != x[k];
  return any;
}

// ---- Smoothing segments ----------------------------------------------------

// Every lane of the plan steps its own segment: lanes in G vectors, each
// step reading one input per lane and writing one output per lane.
template <class V, size_t G>
[[gnu::always_inline]] inline void SegmentsOf(SegmentPlan& plan) {
  using D = typename V::D;
  constexpr size_t W = V::kLanes;
  const double* x[G * W];
  double* out[G * W];
  D v[G];
  for (size_t l = 0; l < G * W; ++l) {
    x[l] = plan.x[l];
    out[l] = plan.out[l];
    v[l / W][l % W] = plan.start[l];
  }
  const D m = V::Splat(plan.m), rest = V::Splat(plan.rest), d = V::Splat(plan.d);
  auto step = [&](size_t t) __attribute__((always_inline)) {
    for (size_t g = 0; g < G; ++g) {
      D in;
      for (size_t i = 0; i < W; ++i) in[i] = x[g * W + i][t];
      v[g] = (m * in + rest * v[g]) / d;
      for (size_t i = 0; i < W; ++i) out[g * W + i][t] = v[g][i];
    }
  };
  size_t t = 0;
  for (; t < plan.warm; ++t) step(t);
  for (size_t l = 0; l < G * W; ++l) plan.check[l] = v[l / W][l % W];
  for (; t < plan.steps; ++t) step(t);
}

template <class V>
[[gnu::always_inline]] inline void AnySegmentsOf(SegmentPlan& plan) {
  constexpr size_t W = V::kLanes;
  switch (plan.lanes / W) {
    case 1: SegmentsOf<V, 1>(plan); break;
    case 2: SegmentsOf<V, 2>(plan); break;
    case 4:
      if constexpr (4 * W <= SegmentPlan::kMaxLanes) SegmentsOf<V, 4>(plan);
      break;
    case 8:
      if constexpr (8 * W <= SegmentPlan::kMaxLanes) SegmentsOf<V, 8>(plan);
      break;
  }
}

struct Table {
  size_t lanes;
  void (*sums)(std::span<const WindowSum>);
  void (*averages)(std::span<const WindowSum>);
  void (*intAverages)(const int64_t*, size_t, std::span<const size_t>, std::span<double* const>);
  void (*ema)(const double*, size_t, size_t, double*);
  void (*stdDev)(const double*, size_t, size_t, const double*, double*);
  void (*meanAbsDev)(const double*, size_t, size_t, const double*, double*);
  void (*bands)(const double*, size_t, size_t, const double*, double, double*, double*);
  bool (*quotients)(const double*, const double*, double, double, size_t, double*);
  void (*segments)(SegmentPlan&);
  void (*lows)(const double*, size_t, size_t, double*);
  void (*highs)(const double*, size_t, size_t, double*);
  bool (*hasNan)(const double*, size_t);
};

#define ZT_KERNEL_TABLE(Target, Bytes)                                                                                \
  Target void Sums##Bytes(std::span<const WindowSum> s) { AllSumsOf<Vec<Bytes>, false>(s); }                          \
  Target void Averages##Bytes(std::span<const WindowSum> s) { AllSumsOf<Vec<Bytes>, true>(s); }                       \
  Target void IntAverages##Bytes(const int64_t* v, size_t n, std::span<const size_t> N,                               \
                                 std::span<double* const> out) {                                                      \
    AllIntAveragesOf<Vec<Bytes>>(v, n, N, out);                                                                       \
  }                                                                                                                   \
  Target void Ema##Bytes(const double* x, size_t n, size_t N, double* out) { EmaOf<Vec<Bytes>>(x, n, N, out); }       \
  Target void StdDev##Bytes(const double* x, size_t L, size_t N, const double* m, double* out) {                      \
    StdDevOf<Vec<Bytes>>(x, L, N, m, out);                                                                            \
  }                                                                                                                   \
  Target void MeanAbsDev##Bytes(const double* x, size_t L, size_t N, const double* m, double* out) {                  \
    MeanAbsDevOf<Vec<Bytes>>(x, L, N, m, out);                                                                        \
  }                                                                                                                   \
  Target void Bands##Bytes(const double* x, size_t L, size_t N, const double* m, double p, double* u, double* l) {    \
    BandsOf<Vec<Bytes>>(x, L, N, m, p, u, l);                                                                         \
  }                                                                                                                   \
  Target bool Quotients##Bytes(const double* num, const double* den, double f, double scale, size_t L, double* out) { \
    return QuotientsOf<Vec<Bytes>>(num, den, f, scale, L, out);                                                       \
  }                                                                                                                   \
  Target void Segments##Bytes(SegmentPlan& plan) { AnySegmentsOf<Vec<Bytes>>(plan); }                                 \
  Target void Lows##Bytes(const double* x, size_t n, size_t N, double* out) {                                         \
    ScanExtremesOf<Vec<Bytes>, true>(x, n, N, out);                                                                   \
  }                                                                                                                   \
  Target void Highs##Bytes(const double* x, size_t n, size_t N, double* out) {                                        \
    ScanExtremesOf<Vec<Bytes>, false>(x, n, N, out);                                                                  \
  }                                                                                                                   \
  Target bool HasNan##Bytes(const double* x, size_t n) { return HasNanOf<Vec<Bytes>>(x, n); }                         \
  constexpr Table kTable##Bytes = {Vec<Bytes>::kLanes, Sums##Bytes,     Averages##Bytes,   IntAverages##Bytes,        \
                                   Ema##Bytes,         StdDev##Bytes,   MeanAbsDev##Bytes, Bands##Bytes,              \
                                   Quotients##Bytes,   Segments##Bytes, Lows##Bytes,       Highs##Bytes,              \
                                   HasNan##Bytes};

ZT_KERNEL_TABLE(, 16)
#if defined(__x86_64__)
ZT_KERNEL_TABLE(__attribute__((target("avx2"))), 32)
ZT_KERNEL_TABLE(__attribute__((target("avx512f"))), 64)
#endif
#undef ZT_KERNEL_TABLE

Table Choose() {
#if defined(__x86_64__)
  const char* asked = std::getenv("ZT_INDICATE_SIMD");
  const std::string_view want = asked != nullptr ? asked : "avx512f";
  __builtin_cpu_init();
  if (want == "avx512f" && __builtin_cpu_supports("avx512f")) return kTable64;
  if (want != "sse2" && __builtin_cpu_supports("avx2")) return kTable32;
#endif
  return kTable16;
}

const Table& Active() {
  static const Table table = Choose();
  return table;
}

}  // namespace

void MovingSums(std::span<const WindowSum> sums) { Active().sums(sums); }

void MovingSum(const double* x, size_t n, size_t N, double* out) {
  const WindowSum w{x, n, N, out};
  MovingSums({&w, 1});
}

void MovingAverages(std::span<const WindowSum> sums) { Active().averages(sums); }

void MovingAverage(const double* x, size_t n, size_t N, double* out) {
  const WindowSum w{x, n, N, out};
  MovingAverages({&w, 1});
}

void MovingAverageInts(const int64_t* v, size_t n, std::span<const size_t> N, std::span<double* const> out) {
  Active().intAverages(v, n, N, out);
}

void Ema(const double* x, size_t n, size_t N, double* out) { Active().ema(x, n, N, out); }

void StdDev(const double* x, size_t L, size_t N, const double* mean, double* out) {
  Active().stdDev(x, L, N, mean, out);
}

void MeanAbsDev(const double* x, size_t L, size_t N, const double* mean, double* out) {
  Active().meanAbsDev(x, L, N, mean, out);
}

void Bands(const double* x, size_t L, size_t N, const double* mean, double p, double* upper, double* lower) {
  Active().bands(x, L, N, mean, p, upper, lower);
}

bool Quotients(const double* num, const double* den, double f, double scale, size_t L, double* out) {
  return Active().quotients(num, den, f, scale, L, out);
}

size_t SegmentLanes() { return Active().lanes; }

void RunSegments(SegmentPlan& plan) { Active().segments(plan); }

bool ScanExtremes(const double* x, size_t n, size_t N, bool low, double* out) {
  const Table& t = Active();
  if (t.hasNan(x, n)) return false;
  (low ? t.lows : t.highs)(x, n, N, out);
  return true;
}

}  // namespace indicate::kernel
