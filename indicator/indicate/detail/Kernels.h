// The arithmetic of the series primitives over raw arrays, shared by the
// public primitives and the formulas. The operation order of every element is
// fixed (the results must be reproducible to the last bit), so the speed-ups
// here only ever interleave the work of different elements or different
// series, never reorder the work of one. Callers check the lengths:
// 1 <= N <= n unless said otherwise; `out` holds the result length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace indicate::kernel {

// Window sums over N, n - N + 1 values: s(0) = x[0] + ... + x[N-1] from 0,
// then s(k) = (x[k+N-1] + s(k-1)) - x[k-1].
struct WindowSum {
  const double* x;
  size_t n;
  size_t N;
  double* out;
};
// Several independent sums at once (their serial chains overlap).
void MovingSums(std::span<const WindowSum> sums);
void MovingSum(const double* x, size_t n, size_t N, double* out);
// Window sums divided by N.
void MovingAverage(const double* x, size_t n, size_t N, double* out);
void MovingAverages(std::span<const WindowSum> sums);
void MovingAverageInt(const int64_t* v, size_t n, size_t N, double* out);

// sqrt(sum((x - mean)^2) / N) and sum(|x - mean|) / N for each of the L
// windows x[k .. k+N-1], mean[k] their averages; sums from 0 in index order.
void StdDev(const double* x, size_t L, size_t N, const double* mean, double* out);
void MeanAbsDev(const double* x, size_t L, size_t N, const double* mean, double* out);

// Restarting exponential average, n - N + 1 values: v = x[k], then N - 1
// times v = ((N - 1) * v + x[j] * 2) / (N + 1).
void Ema(const double* x, size_t n, size_t N, double* out);

// Weighted smoothing started at x[N]: v = (M * x[j] + (N - M) * v) / N for
// j = N+1 .. n-1, n - N - 1 values (n > N). `lag` lets one smoothing read the
// output of another one in the same call: its input element j is taken at
// step j + lag, after every earlier smoothing in the list has made its step.
struct Smoothing {
  const double* x;
  size_t n;
  size_t N;
  int32_t M;
  double* out;
  size_t lag = 0;
};
void Smooth(std::span<const Smoothing> chains);
void Sma(const double* x, size_t n, size_t N, int32_t M, double* out);

// Lowest and highest over N, n - N + 1 values.
void Llv(const double* x, size_t n, size_t N, double* out);
void Hhv(const double* x, size_t n, size_t N, double* out);

// out[k] = in[k] / d.
void Divide(const double* in, size_t L, double d, double* out);

// Denominators this small are not divided by.
constexpr double kZeroDenominator = 1e-15;
// out[k] = (num[k] / (den[k] * f)) * scale, except where |den[k]| <= 1e-15:
// there out[k] is left for the caller to fill.
void Quotients(const double* num, const double* den, double f, double scale, size_t L, double* out);

// a > b ? a : b as the formulas decide it.
inline double Max(double a, double b) { return a - b > 0 ? a : b; }

}  // namespace indicate::kernel
