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

// out[k] = (num[k] / (den[k] * f)) * scale for every k (num may be out
// itself), except where |den[k]| is at or below 1e-15: there the element
// repeats the one before it (0 for the first) and onZero(k) writes the
// formula's debug line. The rule runs from the oldest element on, so the
// element before is final when it is repeated.
template <class OnZero>
void DivideSeries(double* out, const double* num, SeriesIn den, double f, double scale, OnZero onZero) {
  const size_t L = den.size();
  kernel::Quotients(num, den.data(), f, scale, L, out);
  for (size_t k = 0; k < L; ++k) {
    if (std::fabs(den[k]) <= kernel::kZeroDenominator) {
      out[k] = k == 0 ? 0.0 : out[k - 1];
      onZero(k);
    }
  }
}

// The usual shape: (num / den) * 100.
template <class OnZero>
void Percent(double* out, const double* num, SeriesIn den, OnZero onZero) {
  DivideSeries(out, num, den, 1.0, 100.0, onZero);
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
