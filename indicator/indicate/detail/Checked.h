// The series primitives as the formulas call them: the length checks with
// their error lines, then the kernel, writing either into a result series or
// into scratch memory. Any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "indicator/indicate/Indicators.h"
#include "indicator/indicate/Primitives.h"
#include "indicator/indicate/detail/Kernels.h"
#include "indicator/indicate/detail/Scratch.h"

namespace indicate::detail {

// A series being made, read like a span once Make has given it its memory.
class Made {
 public:
  operator SeriesIn() const { return s_; }
  size_t size() const { return s_.size(); }
  double* data() { return s_.data(); }
  const double* data() const { return s_.data(); }
  double& operator[](size_t i) { return s_[i]; }
  double operator[](size_t i) const { return s_[i]; }

 protected:
  double* Use(std::span<double> s) {
    s_ = s;
    return s_.data();
  }

 private:
  std::span<double> s_;
};

// An intermediate series living in the enclosing Scratch scope.
class Tmp : public Made {
 public:
  explicit Tmp(Scratch& scratch) : scratch_(&scratch) {}
  double* Make(size_t n) { return Use(scratch_->Take(n)); }

 private:
  Scratch* scratch_;
};

// A result series of the set, made in the caller's storage.
class Result : public Made {
 public:
  Result(SeriesOut& out, size_t index) : out_(&out), index_(index) {}
  double* Make(size_t n) { return Use({out_->Series(index_, n), n}); }

 private:
  SeriesOut* out_;
  size_t index_;
};

inline double* Make(Tmp& out, size_t n) { return out.Make(n); }
inline double* Make(Result& out, size_t n) { return out.Make(n); }
inline double* Make(Series& out, size_t n) {
  out.resize(n);
  return out.data();
}

// Length checks; each writes the primitive's error line when it fails.
// "<name> Error:Len of arr:n,N:N" unless len >= N >= 1.
bool WindowFits(const char* name, size_t len, int32_t N);
// REFs: len - 1 >= N >= 0.
bool RefFits(size_t len, int32_t N);
// SMAsunchg: len > N >= 1.
bool SmaFits(size_t len, int32_t N);
// "<name> Error:Len of arr:a,b" unless a == b.
bool SameLength(const char* name, size_t a, size_t b);

template <class Out>
bool MAsTo(SeriesIn x, int32_t N, Out& out) {
  if (!WindowFits("MAs", x.size(), N)) return false;
  kernel::MovingAverage(x.data(), x.size(), N, Make(out, x.size() - N + 1));
  return true;
}

template <class Out>
bool MAsiTo(std::span<const int64_t> v, int32_t N, Out& out) {
  if (!WindowFits("MAs", v.size(), N)) return false;
  const size_t window = static_cast<size_t>(N);
  double* const result = Make(out, v.size() - N + 1);
  kernel::MovingAverageInts(v.data(), v.size(), {&window, 1}, {&result, 1});
  return true;
}

template <class Out>
bool SUMsTo(SeriesIn x, int32_t N, Out& out) {
  if (!WindowFits("SUMs", x.size(), N)) return false;
  kernel::MovingSum(x.data(), x.size(), N, Make(out, x.size() - N + 1));
  return true;
}

template <class Out>
bool EMAsTo(SeriesIn x, int32_t N, Out& out) {
  if (!WindowFits("EMAsunchg", x.size(), N)) return false;
  kernel::Ema(x.data(), x.size(), N, Make(out, x.size() - N + 1));
  return true;
}

template <class Out>
bool SMAsTo(SeriesIn x, int32_t N, int32_t M, Out& out) {
  if (!SmaFits(x.size(), N)) return false;
  kernel::Sma(x.data(), x.size(), N, M, Make(out, x.size() - N - 1));
  return true;
}

template <class Out>
bool LLVsTo(SeriesIn x, int32_t N, Out& out) {
  if (!WindowFits("LLVs", x.size(), N)) return false;
  kernel::Llv(x.data(), x.size(), N, Make(out, x.size() - N + 1));
  return true;
}

template <class Out>
bool HHVsTo(SeriesIn x, int32_t N, Out& out) {
  if (!WindowFits("HHVs", x.size(), N)) return false;
  kernel::Hhv(x.data(), x.size(), N, Make(out, x.size() - N + 1));
  return true;
}

// Several sums or smoothings computed in one kernel call, so that their
// serial chains overlap: each AddWindow or AddSmoothing checks (writing the
// primitive's line when it fails) and places its result; the caller then hands
// All() to the kernel.
template <class T, size_t Cap>
class Batch {
 public:
  void Add(const T& item) { items_[size_++] = item; }
  std::span<const T> All() const { return {items_, size_}; }

 private:
  T items_[Cap];
  size_t size_ = 0;
};

template <size_t Cap>
using Sums = Batch<kernel::WindowSum, Cap>;
template <size_t Cap>
using Smoothings = Batch<kernel::Smoothing, Cap>;

// MAs (average) or SUMs of x over N into out.
template <class Out, size_t Cap>
bool AddWindow(const char* name, SeriesIn x, int32_t N, Out& out, Sums<Cap>& batch) {
  if (!WindowFits(name, x.size(), N)) return false;
  batch.Add({x.data(), x.size(), static_cast<size_t>(N), Make(out, x.size() - N + 1)});
  return true;
}

// SMAsunchg of x into out.
template <class Out, size_t Cap>
bool AddSmoothing(SeriesIn x, int32_t N, int32_t M, Out& out, Smoothings<Cap>& batch) {
  if (!SmaFits(x.size(), N)) return false;
  batch.Add({x.data(), x.size(), static_cast<size_t>(N), M, Make(out, x.size() - N - 1)});
  return true;
}

// Standard deviation and mean deviation around `mean`, the MAs of x over N
// that the caller already has (the same value the primitive would compute).
template <class Out>
bool STDsTo(SeriesIn x, int32_t N, SeriesIn mean, Out& out) {
  if (!WindowFits("STDs", x.size(), N)) return false;
  kernel::StdDev(x.data(), mean.size(), N, mean.data(), Make(out, mean.size()));
  return true;
}

template <class Out>
bool AVEDEVsTo(SeriesIn x, int32_t N, SeriesIn mean, Out& out) {
  if (!WindowFits("AVEDEVs", x.size(), N)) return false;
  kernel::MeanAbsDev(x.data(), mean.size(), N, mean.data(), Make(out, mean.size()));
  return true;
}

}  // namespace indicate::detail
