// The chart's indicator request (indicator/tests/ChartRequest.h) computed
// through the formulas' SeriesOut overloads as a request task computes it:
// into storage kept from one request to the next. Benchmark code.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "indicator/indicate/Indicators.h"
#include "indicator/tests/ChartRequest.h"

namespace bench_indicator {

// Every series keeps its memory for the next set: once warm, nothing is allocated.
class ReusedSeries final : public indicate::SeriesOut {
 public:
  double* Series(size_t index, size_t n) override {
    std::vector<double>& s = store_[index];
    if (s.size() < n) s.resize(n);
    return s.data();
  }

 private:
  std::array<std::vector<double>, 5> store_;
};

inline indicate::KLine View(const ztproto::QuoteKline& k) {
  auto span = [](const auto& field) { return std::span(field.data(), static_cast<size_t>(field.size())); };
  return {span(k.time()), span(k.high()), span(k.open()), span(k.low()), span(k.close()), span(k.volume())};
}

// The MA sets as the service's handler computes them: those that fit
// together, any other alone.
inline int ComputeAverages(const indicate::KLine& k, const ztproto::IndiReq& req) {
  using namespace indicate;
  static std::array<ReusedSeries, 64> outs;
  const size_t count = std::min<size_t>(static_cast<size_t>(req.ma_size()), outs.size());
  std::array<MaReq, 64> params;
  std::array<SeriesOut*, 64> targets;
  std::array<Computed, 64> done;
  for (size_t i = 0; i < count; ++i) {
    params[i] = MaReq{req.ma(static_cast<int>(i)).n()};
    targets[i] = &outs[i];
  }
  const uint64_t together = CalcFitting(k, {params.data(), count}, {targets.data(), count}, {done.data(), count});
  int ok = 0;
  for (size_t i = 0; i < count; ++i) {
    const bool early = ((together >> i) & 1) != 0;
    ok += (early ? done[i] : Calc(k, params[i], outs[i])).Errcode == ErrIndiOK;
  }
  return ok;
}

// The sets of `type` in `req` (every type when 0) over its K-lines; the
// number of sets answered 0.
inline int ComputeSets(const ztproto::IndiReq& req, int type, indicate::SeriesOut& out) {
  using namespace indicate;
  const KLine k = View(req.srcdata());
  int ok = 0;
  auto run = [&](int t, const auto& sets, auto params) {
    if (type != 0 && type != t) return;
    for (const auto& s : sets) ok += Calc(k, params(s), out).Errcode == ErrIndiOK;
  };
  if (type == 0 || type == ztproto::MA) ok += ComputeAverages(k, req);
  run(ztproto::BOLL, req.boll(), [](const auto& s) { return BollReq{s.n(), s.p()}; });
  run(ztproto::MACD, req.macd(), [](const auto& s) { return MacdReq{s.short_(), s.middle(), s.long_()}; });
  run(ztproto::KDJ, req.kdj(), [](const auto& s) { return KdjReq{s.n(), s.m1(), s.m2()}; });
  run(ztproto::RSI, req.rsi(), [](const auto& s) { return RsiReq{s.n1(), s.n2(), s.n3()}; });
  run(ztproto::CR, req.cr(), [](const auto& s) { return CrReq{s.n(), s.m1(), s.m2(), s.m3(), s.m4()}; });
  run(ztproto::PSY, req.psy(), [](const auto& s) { return PsyReq{s.n(), s.m()}; });
  run(ztproto::WR, req.wr(), [](const auto& s) { return WrReq{s.n1(), s.n2()}; });
  run(ztproto::DMA, req.dma(), [](const auto& s) { return DmaReq{s.n1(), s.n2(), s.m()}; });
  run(ztproto::TRIX, req.trix(), [](const auto& s) { return TrixReq{s.n(), s.m()}; });
  run(ztproto::BIAS, req.bias(), [](const auto& s) { return BiasReq{s.n1(), s.n2(), s.n3()}; });
  run(ztproto::BRAR, req.brar(), [](const auto& s) { return BrarReq{s.n()}; });
  run(ztproto::CCI, req.cci(), [](const auto& s) { return CciReq{s.n()}; });
  run(ztproto::DMI, req.dmi(), [](const auto& s) { return DmiReq{s.m1(), s.m2()}; });
  run(ztproto::VOL, req.vol(), [](const auto& s) { return VolReq{s.m1(), s.m2(), s.m3()}; });
  return ok;
}

}  // namespace bench_indicator
