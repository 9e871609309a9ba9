// The arithmetic of the series primitives over raw arrays, shared by the
// public primitives and the formulas. The operation order of every element is
// fixed (the results must be reproducible to the last bit), so an optimisation
// here may reorder work between elements, never within one. Callers check the
// lengths: 1 <= N <= n unless said otherwise; `out` holds the result length.
#pragma once

#include <cstddef>
#include <cstdint>

namespace indicate::kernel {

// Window sums over N, n - N + 1 values.
void MovingSum(const double* x, size_t n, size_t N, double* out);
// Window sums divided by N, n - N + 1 values.
void MovingAverage(const double* x, size_t n, size_t N, double* out);
void MovingAverageInt(const int64_t* v, size_t n, size_t N, double* out);
// sqrt(sum((x - mean)^2) / N) and sum(|x - mean|) / N for each of the L
// windows x[k .. k+N-1], mean[k] their averages.
void StdDev(const double* x, size_t L, size_t N, const double* mean, double* out);
void MeanAbsDev(const double* x, size_t L, size_t N, const double* mean, double* out);
// Restarting exponential average, n - N + 1 values.
void Ema(const double* x, size_t n, size_t N, double* out);
// Weighted smoothing started at x[N], n - N - 1 values (n > N).
void Sma(const double* x, size_t n, size_t N, int32_t M, double* out);
// Lowest and highest over N, n - N + 1 values.
void Llv(const double* x, size_t n, size_t N, double* out);
void Hhv(const double* x, size_t n, size_t N, double* out);

// a > b ? a : b as the formulas decide it.
inline double Max(double a, double b) { return a - b > 0 ? a : b; }

}  // namespace indicate::kernel
