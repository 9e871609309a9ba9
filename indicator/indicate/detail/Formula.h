// Pieces every indicator formula shares: parameters cut to 32 bits, the
// zero-denominator rule, alignment from the ends, the set's Time list, and
// the vector-backed results of the overloads that return records.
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

inline Computed Fail(IndiError code) { return {code, 0}; }

// out[k] = (num[k] / (den[k] * f)) * scale for every k (num may be out
// itself), except where |den[k]| is at or below 1e-15: there the element
// repeats the one before it (0 for the first) and onZero(k) writes the
// formula's debug line, in the order of the elements.
template <class OnZero>
void DivideSeries(double* out, const double* num, SeriesIn den, double f, double scale, OnZero onZero) {
  if (!kernel::Quotients(num, den.data(), f, scale, den.size(), out) || !LogOn(LogLevel::Debug)) return;
  for (size_t k = 0; k < den.size(); ++k) {
    if (std::fabs(den[k]) <= kernel::kZeroDenominator) onZero(k);
  }
}

// The usual shape: (num / den) * 100.
template <class OnZero>
void Percent(double* out, const double* num, SeriesIn den, OnZero onZero) {
  DivideSeries(out, num, den, 1.0, 100.0, onZero);
}

// The last `len` elements, the part of a longer series aligned with a shorter one.
inline SeriesIn Tail(SeriesIn s, size_t len) { return s.subspan(s.size() - len); }

// The set's Time: the last K entries of the request's Time list. A list
// shorter than K cannot pair every value with its time: the set gets 4004.
inline Computed Done(std::span<const int64_t> time, size_t K) {
  if (time.size() < K) {
    LogLine(LogLevel::Error, "Time list shorter than the series:%zu,%zu", time.size(), K);
    return Fail(ErrIndiLenNotEqual);
  }
  return {ErrIndiOK, K};
}

// The record of a set computed into its vectors: `fields` are the record's
// series in wire order (null for VOL's Vol, which is the Volume list).
template <class Rsp, class Req>
Rsp Collect(const KLine& src, const Req& req, std::initializer_list<Series Rsp::*> fields) {
  using Fields = std::initializer_list<Series Rsp::*>;
  class VectorOut final : public SeriesOut {
   public:
    VectorOut(Rsp& rsp, Fields fields) : rsp_(rsp), fields_(fields) {}
    double* Series(size_t index, size_t n) override {
      auto& s = rsp_.*(fields_.begin()[index]);
      s.resize(n);
      return s.data();
    }

   private:
    Rsp& rsp_;
    Fields fields_;
  };
  Rsp rsp;
  VectorOut out(rsp, fields);
  const Computed done = Calc(src, req, out);
  if (done.Errcode != ErrIndiOK) {
    Rsp failed;
    failed.Errcode = done.Errcode;
    return failed;
  }
  rsp.Time.assign(src.Time.end() - done.Time, src.Time.end());
  return rsp;
}

}  // namespace indicate::detail
