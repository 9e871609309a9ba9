#include "indicator/indicate/detail/Kernels.h"

#include <cmath>

namespace indicate::kernel {

void MovingSum(const double* x, size_t n, size_t N, double* out) {
  double s = 0.0;
  for (size_t i = 0; i < N; ++i) s = s + x[i];
  out[0] = s;
  for (size_t k = 1; k + N <= n; ++k) {
    s = (x[k + N - 1] + s) - x[k - 1];
    out[k] = s;
  }
}

void MovingAverage(const double* x, size_t n, size_t N, double* out) {
  MovingSum(x, n, N, out);
  const double d = static_cast<double>(N);
  for (size_t k = 0; k + N <= n; ++k) out[k] = out[k] / d;
}

void MovingAverageInt(const int64_t* v, size_t n, size_t N, double* out) {
  // Unsigned arithmetic: exact like the signed sum, and defined on overflow.
  uint64_t s = 0;
  for (size_t i = 0; i < N; ++i) s += static_cast<uint64_t>(v[i]);
  const double d = static_cast<double>(N);
  out[0] = static_cast<double>(static_cast<int64_t>(s)) / d;
  for (size_t k = 1; k + N <= n; ++k) {
    s = (static_cast<uint64_t>(v[k + N - 1]) + s) - static_cast<uint64_t>(v[k - 1]);
    out[k] = static_cast<double>(static_cast<int64_t>(s)) / d;
  }
}

void StdDev(const double* x, size_t L, size_t N, const double* mean, double* out) {
  const double d = static_cast<double>(N);
  for (size_t k = 0; k < L; ++k) {
    double q = 0.0;
    for (size_t j = k; j < k + N; ++j) q = q + (x[j] - mean[k]) * (x[j] - mean[k]);
    out[k] = std::sqrt(q / d);
  }
}

void MeanAbsDev(const double* x, size_t L, size_t N, const double* mean, double* out) {
  const double d = static_cast<double>(N);
  for (size_t k = 0; k < L; ++k) {
    double q = 0.0;
    for (size_t j = k; j < k + N; ++j) q = q + std::fabs(x[j] - mean[k]);
    out[k] = q / d;
  }
}

void Ema(const double* x, size_t n, size_t N, double* out) {
  const double a = static_cast<double>(N) - 1;
  const double b = static_cast<double>(N) + 1;
  for (size_t k = 0; k + N <= n; ++k) {
    double v = x[k];
    for (size_t j = k + 1; j < k + N; ++j) v = (a * v + x[j] * 2) / b;
    out[k] = v;
  }
}

void Sma(const double* x, size_t n, size_t N, int32_t M, double* out) {
  const double m = static_cast<double>(M);
  const double rest = static_cast<double>(static_cast<int32_t>(N) - M);
  const double d = static_cast<double>(N);
  double v = x[N];
  for (size_t j = N + 1; j < n; ++j) {
    v = (m * x[j] + rest * v) / d;
    out[j - N - 1] = v;
  }
}

void Llv(const double* x, size_t n, size_t N, double* out) {
  auto scan = [&](size_t k) {
    double c = x[k];
    for (size_t i = k + 1; i < k + N; ++i)
      if (c > x[i]) c = x[i];
    return c;
  };
  out[0] = scan(0);
  for (size_t k = 1; k + N <= n; ++k) {
    const double prev = out[k - 1];
    if (x[k - 1] > prev) {
      out[k] = prev > x[k + N - 1] ? x[k + N - 1] : prev;
    } else {
      out[k] = scan(k);
    }
  }
}

void Hhv(const double* x, size_t n, size_t N, double* out) {
  auto scan = [&](size_t k) {
    double c = x[k];
    for (size_t i = k + 1; i < k + N; ++i)
      if (c < x[i]) c = x[i];
    return c;
  };
  out[0] = scan(0);
  for (size_t k = 1; k + N <= n; ++k) {
    const double prev = out[k - 1];
    if (x[k - 1] < prev) {
      out[k] = prev < x[k + N - 1] ? x[k + N - 1] : prev;
    } else {
      out[k] = scan(k);
    }
  }
}

}  // namespace indicate::kernel
