// MA, BOLL, VOL, BIAS, DMA and TRIX: averages of the close or the volume and
// simple transformations of them.
#include <algorithm>

#include "indicator/indicate/Indicators.h"
#include "indicator/indicate/detail/Formula.h"

namespace indicate {

using namespace detail;

// MAsTo fills series 0 of out through ma. The result is shorter than the closes: 5 closes with N =
// 3 give 3 averages, the first ending at the third close.
Computed Calc(const KLine& src, const MaReq& req, SeriesOut& out) {
  const int32_t N = Low32(req.N);
  if (!AllPositive({N})) return Fail(ErrIndiZero);
  Result ma(out, 0);
  if (!MAsTo(src.Close, N, ma)) return Fail(ErrIndiLenLess);
  return Done(src.Time, ma.size());
}

// Bit i of the returned mask says that reqs[i] is finished, with its averages in outs[i] and its
// code and length in done[i]. A clear bit leaves both untouched, and the caller must run Calc on
// that set. Sets after the 64th have no bit.
uint64_t CalcFitting(const KLine& src, std::span<const MaReq> reqs, std::span<SeriesOut* const> outs,
                     std::span<Computed> done) {
  constexpr size_t kMost = 64;
  kernel::WindowSum sums[kMost];
  size_t count = 0;
  uint64_t taken = 0;
  const size_t n = src.Close.size();
  for (size_t i = 0; i < reqs.size() && i < kMost && i < outs.size() && i < done.size(); ++i) {
    const int32_t N = Low32(reqs[i].N);
    // A Time list too short for the series is Calc's to report.
    if (N < 1 || static_cast<size_t>(N) > n || src.Time.size() < n - N + 1) continue;
    // N <= n was tested first, so the unsigned subtraction cannot wrap: n = 10 and N = 4 give L =
    // 7.
    const size_t L = n - N + 1;
    // Only the destination is fixed here. The values appear when MovingAverages runs after the
    // loop, so the series must stay in place until then.
    sums[count++] = {src.Close.data(), n, static_cast<size_t>(N), outs[i]->Series(0, L)};
    done[i] = {ErrIndiOK, L};
    taken |= uint64_t{1} << i;
  }
  kernel::MovingAverages({sums, count});
  return taken;
}

Computed Calc(const KLine& src, const BollReq& req, SeriesOut& out) {
  const int32_t N = Low32(req.N), P = Low32(req.P);
  if (!AllPositive({N, P})) return Fail(ErrIndiZero);
  Result mid(out, 0), ub(out, 1), lb(out, 2);
  if (!MAsTo(src.Close, N, mid)) {
    LogLine(LogLevel::Error, "BOLLs call MAs error");
    return Fail(ErrIndiLenLess);
  }
  // The bands come straight from the deviation: STDs cannot fail where MAs did not.
  const size_t L = mid.size();
  // Bands takes the finished averages as input, so this must follow MAsTo.
  kernel::Bands(src.Close.data(), L, N, mid.data(), P, ub.Make(L), lb.Make(L));
  return Done(src.Time, L);
}

// Fills series 1 to 3 and leaves series 0 for the volumes themselves, which the callers copy from
// src. The reported length is therefore that of the volume list, not of an average.
Computed Calc(const KLine& src, const VolReq& req, SeriesOut& out) {
  const int32_t Ms[3] = {Low32(req.M1), Low32(req.M2), Low32(req.M3)};
  if (!AllPositive({Ms[0], Ms[1], Ms[2]})) return Fail(ErrIndiZero);
  // All three first: each missing one writes its own line.
  bool fit = true;
  for (int32_t M : Ms) fit = WindowFits("MAs", src.Volume.size(), M) && fit;
  if (!fit) return Fail(ErrIndiLenLess);
  const size_t n = src.Volume.size();
  size_t windows[3];
  double* averages[3];
  for (int i = 0; i < 3; ++i) {
    windows[i] = static_cast<size_t>(Ms[i]);
    averages[i] = out.Series(i + 1, n - windows[i] + 1);
  }
  kernel::MovingAverageInts(src.Volume.data(), n, windows, averages);
  return Done(src.Time, n);
}

// Each series is the distance of the close from one average, relative to that average. The windows
// may differ, so the series may differ in length, and they are aligned at their last values.
Computed Calc(const KLine& src, const BiasReq& req, SeriesOut& out) {
  const int32_t Ns[3] = {Low32(req.N1), Low32(req.N2), Low32(req.N3)};
  if (!AllPositive({Ns[0], Ns[1], Ns[2]})) return Fail(ErrIndiZero);
  Scratch scratch;
  const SeriesIn close = src.Close;
  Tmp avg[3] = {Tmp(scratch), Tmp(scratch), Tmp(scratch)};
  Sums<3> sums;
  for (int x = 0; x < 3; ++x) {
    if (!AddWindow("MAs", close, Ns[x], avg[x], sums)) {
      LogLine(LogLevel::Error, "BIASs call MAs %d error", x + 1);
      return Fail(ErrIndiLenLess);
    }
  }
  kernel::MovingAverages(sums.All());
  size_t K = 0;
  for (int x = 0; x < 3; ++x) {
    const Tmp& a = avg[x];
    const SeriesIn c = Tail(close, a.size());  // the close each average ends at
    double* bias = out.Series(x, a.size());
    for (size_t k = 0; k < a.size(); ++k) bias[k] = c[k] - a[k];
    Percent(bias, bias, a,
            [&](size_t k) { LogLine(LogLevel::Debug, "BIASs Zero%d:j:%zu  slicesma:%s", x + 1, k, Num(a[k]).text); });
    // Time must cover the longest series: 10 closes with windows 3, 5 and 8 give 8, 6 and 3
    // values, so K is 8.
    K = std::max(K, a.size());
  }
  return Done(src.Time, K);
}

Computed Calc(const KLine& src, const DmaReq& req, SeriesOut& out) {
  const int32_t N1 = Low32(req.N1), N2 = Low32(req.N2), M = Low32(req.M);
  if (!AllPositive({N1, N2, M})) return Fail(ErrIndiZero);
  Scratch scratch;
  Tmp a1(scratch), a2(scratch);
  Sums<2> sums;
  if (!AddWindow("MAs", src.Close, N1, a1, sums)) {
    LogLine(LogLevel::Error, "DMAs call MAs for N1 error");
    return Fail(ErrIndiLenLess);
  }
  if (!AddWindow("MAs", src.Close, N2, a2, sums)) {
    LogLine(LogLevel::Error, "DMAs call MAs for N2 error");
    return Fail(ErrIndiLenLess);
  }
  kernel::MovingAverages(sums.All());
  // The averages start at different K-lines but end at the same one, so the longer is cut at its
  // front: 20 closes with N1 = 5 and N2 = 10 give 16 and 11 values, and L is 11.
  const size_t L = std::min(a1.size(), a2.size());
  const SeriesIn e1 = Tail(a1, L), e2 = Tail(a2, L);
  Result dif(out, 0), difma(out, 1);
  double* d = dif.Make(L);
  for (size_t k = 0; k < L; ++k) d[k] = e1[k] - e2[k];
  // Too short for its average: an empty Difma, not a failure.
  MAsTo(dif, M, difma);
  return Done(src.Time, L);
}

Computed Calc(const KLine& src, const TrixReq& req, SeriesOut& out) {
  const int32_t N = Low32(req.N), M = Low32(req.M);
  if (!AllPositive({N, M})) return Fail(ErrIndiZero);
  Scratch scratch;
  Tmp e1(scratch), e2(scratch), tr(scratch);
  // A failed pass leaves its output empty, so the later passes fail as well,
  // each with its own line.
  EMAsTo(src.Close, N, e1);
  EMAsTo(e1, N, e2);
  if (!EMAsTo(e2, N, tr)) {
    LogLine(LogLevel::Error, "TRIXs call EMAsunchg error");
    return Fail(ErrIndiLenLess);
  }
  if (!RefFits(tr.size(), 1)) {
    LogLine(LogLevel::Error, "TRIXs call REFs error");
    return Fail(ErrIndiLenLess);
  }
  // The reference back by one is tr itself, one element earlier.
  const size_t L = tr.size() - 1;
  const SeriesIn ref(tr.data(), L);
  Tmp trix(scratch), matrix(scratch);
  double* t = trix.Make(L);
  for (size_t k = 0; k < L; ++k) t[k] = tr[k + 1] - ref[k];
  Percent(t, t, ref, [&](size_t k) { LogLine(LogLevel::Debug, "TRIXs Zero:j:%zu ref:%s", k, Num(ref[k]).text); });
  // When trix is shorter than M there is no Matrix: K below becomes 0, so Trix is returned empty
  // as well, and the result still counts as OK.
  const bool haveMatrix = MAsTo(trix, M, matrix);
  // Both series and Time are cut to the shortest of the three.
  const size_t K = std::min({trix.size(), haveMatrix ? matrix.size() : 0, src.Time.size()});
  // Tail keeps the latest values: 30 in trix and M = 9 leave 22 in matrix, so the first 8 of trix
  // are dropped.
  const SeriesIn lastTrix = Tail(trix, K);
  std::copy(lastTrix.begin(), lastTrix.end(), out.Series(0, K));
  if (haveMatrix) {
    const SeriesIn lastMatrix = Tail(matrix, K);
    std::copy(lastMatrix.begin(), lastMatrix.end(), out.Series(1, K));
  }
  return Done(src.Time, K);
}

// In this and the overloads below, the place of a member in the list is the number of the series
// that goes into it.
MaRsp Calc(const KLine& src, const MaReq& req) { return Collect<MaRsp>(src, req, {&MaRsp::Ma}); }

BollRsp Calc(const KLine& src, const BollReq& req) {
  return Collect<BollRsp>(src, req, {&BollRsp::Boll, &BollRsp::Ub, &BollRsp::Lb});
}

VolRsp Calc(const KLine& src, const VolReq& req) {
  // The nullptr stands for series 0, which Calc does not write. Vol is copied from src instead,
  // and only after a success, so a failed response carries no volumes.
  VolRsp rsp = Collect<VolRsp>(src, req, {nullptr, &VolRsp::Ma1, &VolRsp::Ma2, &VolRsp::Ma3});
  if (rsp.Errcode == ErrIndiOK) rsp.Vol.assign(src.Volume.begin(), src.Volume.end());
  return rsp;
}

BiasRsp Calc(const KLine& src, const BiasReq& req) {
  return Collect<BiasRsp>(src, req, {&BiasRsp::Bias1, &BiasRsp::Bias2, &BiasRsp::Bias3});
}

DmaRsp Calc(const KLine& src, const DmaReq& req) { return Collect<DmaRsp>(src, req, {&DmaRsp::Dif, &DmaRsp::Difma}); }

TrixRsp Calc(const KLine& src, const TrixReq& req) {
  return Collect<TrixRsp>(src, req, {&TrixRsp::Trix, &TrixRsp::Matrix});
}

}  // namespace indicate
