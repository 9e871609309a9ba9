// Pieces every indicator formula shares: parameters cut to 32 bits, the
// zero-denominator rule, alignment from the ends and the result's Time list.
#pragma once

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <span>

#include "indicator/indicate/Indicators.h"
#include "indicator/indicate/detail/Checked.h"
#include "indicator/indicate/detail/Logging.h"

namespace indicate::detail {

// Parameters travel as 64-bit integers; the formulas use their low 32 bits.
inline int32_t Low32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

inline bool AllPositive(std::initializer_list<int32_t> params) {
  return IsAllPosi(std::span<const int32_t>(params.begin(), params.size()));
}

template <class Rsp>
Rsp Failed(IndiError code) {
  Rsp rsp;
  rsp.Errcode = code;
  return rsp;
}

// A denominator this small is not divided by.
constexpr double kZeroDenominator = 1e-15;

// out[k] = value(k, d) for k = 0 .. L-1 with d = den(k); where |d| is at or
// below 1e-15 the element repeats the one before it (0 for the first) and
// onZero(k, d) writes the formula's debug line. Oldest first, so the element
// before is final when it is repeated.
template <class Den, class Value, class OnZero>
void DivideSeries(double* out, size_t L, Den den, Value value, OnZero onZero) {
  for (size_t k = 0; k < L; ++k) {
    const double d = den(k);
    if (std::fabs(d) <= kZeroDenominator) {
      out[k] = k == 0 ? 0.0 : out[k - 1];
      onZero(k, d);
    } else {
      out[k] = value(k, d);
    }
  }
}

// The last `len` elements, the part of a longer series aligned with a shorter one.
inline SeriesIn Tail(SeriesIn s, size_t len) { return s.subspan(s.size() - len); }

// The result's Time: the last K entries of the request's Time list. A list
// shorter than K cannot pair every value with its time: the set gets 4004.
template <class Rsp>
Rsp Finish(Rsp&& rsp, std::span<const int64_t> time, size_t K) {
  if (time.size() < K) {
    LogLine(LogLevel::Error, "Time list shorter than the series:%zu,%zu", time.size(), K);
    return Failed<Rsp>(ErrIndiLenNotEqual);
  }
  rsp.Time.assign(time.end() - K, time.end());
  return std::move(rsp);
}

}  // namespace indicate::detail
