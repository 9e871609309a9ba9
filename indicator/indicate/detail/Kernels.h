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
// The same sums, each divided by its N as the chain goes.
void MovingAverages(std::span<const WindowSum> sums);
void MovingAverage(const double* x, size_t n, size_t N, double* out);
// Exact integer window sums of v over each N[c], converted and divided by
// N[c], into out[c].
void MovingAverageInts(const int64_t* v, size_t n, std::span<const size_t> N, std::span<double* const> out);

// sqrt(sum((x - mean)^2) / N) and sum(|x - mean|) / N for each of the L
// windows x[k .. k+N-1], mean[k] their averages; sums from 0 in index order.
void StdDev(const double* x, size_t L, size_t N, const double* mean, double* out);
void MeanAbsDev(const double* x, size_t L, size_t N, const double* mean, double* out);
// Bollinger bands from the same deviation: sd = sqrt(q / N), then
// upper = sd * p + mean and lower = mean - sd * p.
void Bands(const double* x, size_t L, size_t N, const double* mean, double p, double* upper, double* lower);

// Restarting exponential average, n - N + 1 values: v = x[k], then N - 1
// times v = ((N - 1) * v + x[j] * 2) / (N + 1).
void Ema(const double* x, size_t n, size_t N, double* out);

// Weighted smoothing started at x[N]: v = (M * x[j] + (N - M) * v) / N for
// j = N+1 .. n-1, n - N - 1 values (n > N).
struct Smoothing {
  const double* x;
  size_t n;
  size_t N;
  int32_t M;
  double* out;
};
// Several at once. A smoothing forgets where it started: two chains started
// apart meet after a number of steps that depends only on M / N, and are
// equal from then on. So a long chain is cut into segments computed side by
// side, each started that many steps early from a guess; where a segment's
// value before its first element equals the previous segment's last (to the
// bit), every element of it equals the serial chain's, and where it does not,
// the segment is computed again from that last value.
void Smooth(std::span<const Smoothing> chains);
void Sma(const double* x, size_t n, size_t N, int32_t M, double* out);

// Lowest and highest over N, n - N + 1 values, by the incremental rule of
// LLVs and HHVs (short windows without NaNs by scans, to the same bits).
void Llv(const double* x, size_t n, size_t N, double* out);
void Hhv(const double* x, size_t n, size_t N, double* out);

// Denominators this small are not divided by.
constexpr double kZeroDenominator = 1e-15;
// out[k] = (num[k] / (den[k] * f)) * scale (num may be out), except where
// |den[k]| <= 1e-15: there out[k] repeats out[k-1] (0 for k = 0). True when
// such an element was met.
bool Quotients(const double* num, const double* den, double f, double scale, size_t L, double* out);

// a > b ? a : b as the formulas decide it.
inline double Max(double a, double b) { return a - b > 0 ? a : b; }

}  // namespace indicate::kernel
