// The kernels whose elements are independent of each other: each runs a few
// vectors of elements side by side, every lane through exactly the operations
// of the scalar code, so that any vector width gives the same bits. The width
// is chosen once from the processor (8 lanes with AVX-512, 4 with AVX2, else
// 2); ZT_INDICATE_SIMD=sse2|avx2|avx512f asks for a narrower one.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "indicator/indicate/detail/Kernels.h"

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
};

// Vectors kept in flight at once, so that a chain of dependent divisions
// never leaves the divider idle.
constexpr size_t kGroup = 4;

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

template <class V>
[[gnu::always_inline]] inline void StdDevOf(const double* x, size_t L, size_t N, const double* mean, double* out) {
  using D = typename V::D;
  constexpr size_t W = V::kLanes;
  const double d = static_cast<double>(N);
  size_t k = 0;
  for (; k + W <= L; k += W) {
    const D m = V::Load(mean + k);
    D q = V::Splat(0.0);
    for (size_t j = 0; j < N; ++j) {
      const D e = V::Load(x + k + j) - m;
      q = q + e * e;
    }
    V::Store(out + k, q / d);
  }
  for (; k < L; ++k) {
    double q = 0.0;
    for (size_t j = k; j < k + N; ++j) q = q + (x[j] - mean[k]) * (x[j] - mean[k]);
    out[k] = q / d;
  }
  for (k = 0; k < L; ++k) out[k] = std::sqrt(out[k]);
}

template <class V>
[[gnu::always_inline]] inline void MeanAbsDevOf(const double* x, size_t L, size_t N, const double* mean,
                                                double* out) {
  using D = typename V::D;
  constexpr size_t W = V::kLanes;
  const double d = static_cast<double>(N);
  size_t k = 0;
  for (; k + W <= L; k += W) {
    const D m = V::Load(mean + k);
    D q = V::Splat(0.0);
    for (size_t j = 0; j < N; ++j) q = q + V::Abs(V::Load(x + k + j) - m);
    V::Store(out + k, q / d);
  }
  for (; k < L; ++k) {
    double q = 0.0;
    for (size_t j = k; j < k + N; ++j) q = q + std::fabs(x[j] - mean[k]);
    out[k] = q / d;
  }
}

template <class V>
[[gnu::always_inline]] inline void DivideOf(const double* in, size_t L, double d, double* out) {
  constexpr size_t W = V::kLanes;
  size_t k = 0;
  for (; k + W <= L; k += W) V::Store(out + k, V::Load(in + k) / d);
  for (; k < L; ++k) out[k] = in[k] / d;
}

template <class V>
[[gnu::always_inline]] inline void QuotientsOf(const double* num, const double* den, double f, double scale,
                                               size_t L, double* out) {
  using D = typename V::D;
  constexpr size_t W = V::kLanes;
  const D tiny = V::Splat(kZeroDenominator), one = V::Splat(1.0);
  size_t k = 0;
  for (; k + W <= L; k += W) {
    const D d = V::Load(den + k);
    // A tiny denominator is swapped for 1 so that nothing divides by zero;
    // the caller overwrites those elements.
    const D safe = V::Abs(d) <= tiny ? one : d;
    V::Store(out + k, (V::Load(num + k) / (safe * f)) * scale);
  }
  // As in the lanes: only a denominator at or below the limit is left out,
  // so a NaN one divides (and gives NaN) wherever it falls.
  for (; k < L; ++k) {
    if (!(std::fabs(den[k]) <= kZeroDenominator)) out[k] = (num[k] / (den[k] * f)) * scale;
  }
}

struct Table {
  void (*ema)(const double*, size_t, size_t, double*);
  void (*stdDev)(const double*, size_t, size_t, const double*, double*);
  void (*meanAbsDev)(const double*, size_t, size_t, const double*, double*);
  void (*divide)(const double*, size_t, double, double*);
  void (*quotients)(const double*, const double*, double, double, size_t, double*);
};

#define ZT_KERNEL_TABLE(Target, Bytes)                                                                        \
  Target void Ema##Bytes(const double* x, size_t n, size_t N, double* out) { EmaOf<Vec<Bytes>>(x, n, N, out); } \
  Target void StdDev##Bytes(const double* x, size_t L, size_t N, const double* m, double* out) {             \
    StdDevOf<Vec<Bytes>>(x, L, N, m, out);                                                                    \
  }                                                                                                           \
  Target void MeanAbsDev##Bytes(const double* x, size_t L, size_t N, const double* m, double* out) {         \
    MeanAbsDevOf<Vec<Bytes>>(x, L, N, m, out);                                                                \
  }                                                                                                           \
  Target void Divide##Bytes(const double* in, size_t L, double d, double* out) {                              \
    DivideOf<Vec<Bytes>>(in, L, d, out);                                                                      \
  }                                                                                                           \
  Target void Quotients##Bytes(const double* num, const double* den, double f, double scale, size_t L,        \
                               double* out) {                                                                 \
    QuotientsOf<Vec<Bytes>>(num, den, f, scale, L, out);                                                      \
  }                                                                                                           \
  constexpr Table kTable##Bytes = {Ema##Bytes, StdDev##Bytes, MeanAbsDev##Bytes, Divide##Bytes, Quotients##Bytes};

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

void Ema(const double* x, size_t n, size_t N, double* out) { Active().ema(x, n, N, out); }

void StdDev(const double* x, size_t L, size_t N, const double* mean, double* out) {
  Active().stdDev(x, L, N, mean, out);
}

void MeanAbsDev(const double* x, size_t L, size_t N, const double* mean, double* out) {
  Active().meanAbsDev(x, L, N, mean, out);
}

void Divide(const double* in, size_t L, double d, double* out) { Active().divide(in, L, d, out); }

void Quotients(const double* num, const double* den, double f, double scale, size_t L, double* out) {
  Active().quotients(num, den, f, scale, L, out);
}

}  // namespace indicate::kernel
