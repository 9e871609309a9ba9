// MA, BOLL, VOL, BIAS, DMA and TRIX: averages of the close or the volume and
// simple transformations of them.
#include <algorithm>

#include "indicator/indicate/Indicators.h"
#include "indicator/indicate/detail/Formula.h"

namespace indicate {

using namespace detail;

MaRsp Calc(const KLine& src, const MaReq& req) {
  const int32_t N = Low32(req.N);
  if (!AllPositive({N})) return Failed<MaRsp>(ErrIndiZero);
  MaRsp rsp;
  if (!MAsTo(src.Close, N, rsp.Ma)) return Failed<MaRsp>(ErrIndiLenLess);
  const size_t K = rsp.Ma.size();
  return Finish(std::move(rsp), src.Time, K);
}

BollRsp Calc(const KLine& src, const BollReq& req) {
  const int32_t N = Low32(req.N), P = Low32(req.P);
  if (!AllPositive({N, P})) return Failed<BollRsp>(ErrIndiZero);
  Scratch scratch;
  BollRsp rsp;
  if (!MAsTo(src.Close, N, rsp.Boll)) {
    LogLine(LogLevel::Error, "BOLLs call MAs error");
    return Failed<BollRsp>(ErrIndiLenLess);
  }
  Tmp sd(scratch);
  if (!STDsTo(src.Close, N, rsp.Boll, sd)) {
    LogLine(LogLevel::Error, "BOLLs call STDs error");
    return Failed<BollRsp>(ErrIndiLenLess);
  }
  const size_t L = rsp.Boll.size();
  const double p = P;
  double* ub = Make(rsp.Ub, L);
  double* lb = Make(rsp.Lb, L);
  for (size_t k = 0; k < L; ++k) {
    ub[k] = sd[k] * p + rsp.Boll[k];
    lb[k] = rsp.Boll[k] - sd[k] * p;
  }
  return Finish(std::move(rsp), src.Time, L);
}

VolRsp Calc(const KLine& src, const VolReq& req) {
  const int32_t M1 = Low32(req.M1), M2 = Low32(req.M2), M3 = Low32(req.M3);
  if (!AllPositive({M1, M2, M3})) return Failed<VolRsp>(ErrIndiZero);
  VolRsp rsp;
  // All three first: each missing one writes its own line.
  const bool ok1 = MAsiTo(src.Volume, M1, rsp.Ma1);
  const bool ok2 = MAsiTo(src.Volume, M2, rsp.Ma2);
  const bool ok3 = MAsiTo(src.Volume, M3, rsp.Ma3);
  if (!(ok1 && ok2 && ok3)) return Failed<VolRsp>(ErrIndiLenLess);
  rsp.Vol.assign(src.Volume.begin(), src.Volume.end());
  return Finish(std::move(rsp), src.Time, src.Volume.size());
}

BiasRsp Calc(const KLine& src, const BiasReq& req) {
  const int32_t Ns[3] = {Low32(req.N1), Low32(req.N2), Low32(req.N3)};
  if (!AllPositive({Ns[0], Ns[1], Ns[2]})) return Failed<BiasRsp>(ErrIndiZero);
  Scratch scratch;
  const SeriesIn close = src.Close;
  Tmp avg[3] = {Tmp(scratch), Tmp(scratch), Tmp(scratch)};
  Sums<3> sums;
  for (int x = 0; x < 3; ++x) {
    if (!AddWindow("MAs", close, Ns[x], avg[x], sums)) {
      LogLine(LogLevel::Error, "BIASs call MAs %d error", x + 1);
      return Failed<BiasRsp>(ErrIndiLenLess);
    }
  }
  kernel::MovingAverages(sums.All());
  BiasRsp rsp;
  Series* out[3] = {&rsp.Bias1, &rsp.Bias2, &rsp.Bias3};
  for (int x = 0; x < 3; ++x) {
    const Tmp& a = avg[x];
    const SeriesIn c = Tail(close, a.size());  // the close each average ends at
    double* bias = Make(*out[x], a.size());
    for (size_t k = 0; k < a.size(); ++k) bias[k] = c[k] - a[k];
    Percent(bias, bias, a, [&](size_t k) {
      LogLine(LogLevel::Debug, "BIASs Zero%d:j:%zu  slicesma:%s", x + 1, k, Num(a[k]).text);
    });
  }
  const size_t K = std::max({rsp.Bias1.size(), rsp.Bias2.size(), rsp.Bias3.size()});
  return Finish(std::move(rsp), src.Time, K);
}

DmaRsp Calc(const KLine& src, const DmaReq& req) {
  const int32_t N1 = Low32(req.N1), N2 = Low32(req.N2), M = Low32(req.M);
  if (!AllPositive({N1, N2, M})) return Failed<DmaRsp>(ErrIndiZero);
  Scratch scratch;
  Tmp a1(scratch), a2(scratch);
  Sums<2> sums;
  if (!AddWindow("MAs", src.Close, N1, a1, sums)) {
    LogLine(LogLevel::Error, "DMAs call MAs for N1 error");
    return Failed<DmaRsp>(ErrIndiLenLess);
  }
  if (!AddWindow("MAs", src.Close, N2, a2, sums)) {
    LogLine(LogLevel::Error, "DMAs call MAs for N2 error");
    return Failed<DmaRsp>(ErrIndiLenLess);
  }
  kernel::MovingAverages(sums.All());
  DmaRsp rsp;
  const size_t L = std::min(a1.size(), a2.size());
  const SeriesIn e1 = Tail(a1, L), e2 = Tail(a2, L);
  double* dif = Make(rsp.Dif, L);
  for (size_t k = 0; k < L; ++k) dif[k] = e1[k] - e2[k];
  if (!MAsTo(rsp.Dif, M, rsp.Difma)) rsp.Difma.clear();
  return Finish(std::move(rsp), src.Time, L);
}

TrixRsp Calc(const KLine& src, const TrixReq& req) {
  const int32_t N = Low32(req.N), M = Low32(req.M);
  if (!AllPositive({N, M})) return Failed<TrixRsp>(ErrIndiZero);
  Scratch scratch;
  Tmp e1(scratch), e2(scratch), tr(scratch);
  // A failed pass leaves its output empty, so the later passes fail as well,
  // each with its own line.
  EMAsTo(src.Close, N, e1);
  EMAsTo(e1, N, e2);
  if (!EMAsTo(e2, N, tr)) {
    LogLine(LogLevel::Error, "TRIXs call EMAsunchg error");
    return Failed<TrixRsp>(ErrIndiLenLess);
  }
  if (!RefFits(tr.size(), 1)) {
    LogLine(LogLevel::Error, "TRIXs call REFs error");
    return Failed<TrixRsp>(ErrIndiLenLess);
  }
  // The reference back by one is tr itself, one element earlier.
  const size_t L = tr.size() - 1;
  const SeriesIn ref(tr.data(), L);
  Tmp trix(scratch), matrix(scratch);
  double* t = trix.Make(L);
  for (size_t k = 0; k < L; ++k) t[k] = tr[k + 1] - ref[k];
  Percent(t, t, ref, [&](size_t k) { LogLine(LogLevel::Debug, "TRIXs Zero:j:%zu ref:%s", k, Num(ref[k]).text); });
  const bool haveMatrix = MAsTo(trix, M, matrix);
  const size_t K = std::min({trix.size(), haveMatrix ? matrix.size() : 0, src.Time.size()});
  TrixRsp rsp;
  const SeriesIn lastTrix = Tail(trix, K);
  rsp.Trix.assign(lastTrix.begin(), lastTrix.end());
  if (haveMatrix) {
    const SeriesIn lastMatrix = Tail(matrix, K);
    rsp.Matrix.assign(lastMatrix.begin(), lastMatrix.end());
  }
  return Finish(std::move(rsp), src.Time, K);
}

}  // namespace indicate
