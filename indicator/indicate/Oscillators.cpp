// MACD, KDJ, RSI, PSY, WR and CCI.
#include <algorithm>

#include "indicator/indicate/Indicators.h"
#include "indicator/indicate/detail/Formula.h"

namespace indicate {

using namespace detail;

MacdRsp Calc(const KLine& src, const MacdReq& req) {
  const int32_t Short = Low32(req.Short), Long = Low32(req.Long), Middle = Low32(req.Middle);
  if (!AllPositive({Short, Long, Middle})) return Failed<MacdRsp>(ErrIndiZero);
  Scratch scratch;
  Tmp s(scratch), l(scratch);
  if (!EMAsTo(src.Close, Short, s)) {
    LogLine(LogLevel::Error, "MACDs call EMAsunchg for short error");
    return Failed<MacdRsp>(ErrIndiLenLess);
  }
  if (!EMAsTo(src.Close, Long, l)) {
    LogLine(LogLevel::Error, "MACDs call EMAsunchg for long error");
    return Failed<MacdRsp>(ErrIndiLenLess);
  }
  MacdRsp rsp;
  const size_t L = std::min(s.size(), l.size());
  const SeriesIn es = Tail(s, L), el = Tail(l, L);
  double* dif = Make(rsp.Dif, L);
  for (size_t k = 0; k < L; ++k) dif[k] = es[k] - el[k];
  if (!EMAsTo(rsp.Dif, Middle, rsp.Dea)) {
    LogLine(LogLevel::Error, "MACDs call EMAsunchg 3 error");
    return Failed<MacdRsp>(ErrIndiLenLess);
  }
  const size_t D = rsp.Dea.size();
  const SeriesIn ed = Tail(rsp.Dif, D);
  double* bar = Make(rsp.Macd, D);
  for (size_t k = 0; k < D; ++k) bar[k] = (ed[k] - rsp.Dea[k]) * 2;
  return Finish(std::move(rsp), src.Time, L);
}

KdjRsp Calc(const KLine& src, const KdjReq& req) {
  const int32_t N = Low32(req.N), M1 = Low32(req.M1), M2 = Low32(req.M2);
  if (!AllPositive({N, M1, M2})) return Failed<KdjRsp>(ErrIndiZero);
  const SeriesIn close = src.Close, low = src.Low, high = src.High;
  if (close.size() != low.size() || close.size() != high.size()) {
    LogLine(LogLevel::Error, "KDJs diff length slice!!!");
    return Failed<KdjRsp>(ErrIndiLenNotEqual);
  }
  Scratch scratch;
  Tmp ll(scratch), hh(scratch), range(scratch), rsv(scratch);
  if (!LLVsTo(low, N, ll)) {
    LogLine(LogLevel::Error, "KDJs call LLVs error");
    return Failed<KdjRsp>(ErrIndiLenLess);
  }
  if (!HHVsTo(high, N, hh)) {
    LogLine(LogLevel::Error, "KDJs call HHVs error");
    return Failed<KdjRsp>(ErrIndiLenLess);
  }
  const size_t R = ll.size();
  const SeriesIn c = Tail(close, R);
  range.Make(R);
  double* r = rsv.Make(R);
  for (size_t k = 0; k < R; ++k) {
    r[k] = c[k] - ll[k];
    range[k] = hh[k] - ll[k];
  }
  Percent(r, r, range, [&](size_t k) {
    LogLine(LogLevel::Debug, "KDJs Zero:j:%zu  hhghigh:%s llvlow:%s", k, Num(hh[k]).text, Num(ll[k]).text);
  });
  // D smooths K as K is made: one loop steps both chains.
  KdjRsp rsp;
  Smoothings<2> chains;
  if (!AddSmoothing(rsv, M1, 1, rsp.K, chains)) {
    LogLine(LogLevel::Error, "KDJs for K error");
    return Failed<KdjRsp>(ErrIndiLenLess);
  }
  if (!AddSmoothing(rsp.K, M2, 1, rsp.D, chains, static_cast<size_t>(M1) + 1)) {
    LogLine(LogLevel::Error, "KDJs for d error");
    return Failed<KdjRsp>(ErrIndiLenLess);
  }
  kernel::Smooth(chains.All());
  const size_t D = rsp.D.size();
  const SeriesIn ek = Tail(rsp.K, D);
  double* j = Make(rsp.J, D);
  for (size_t i = 0; i < D; ++i) j[i] = ek[i] * 3 - rsp.D[i] * 2;
  const size_t K = rsp.K.size();
  return Finish(std::move(rsp), src.Time, K);
}

RsiRsp Calc(const KLine& src, const RsiReq& req) {
  const int32_t Ns[3] = {Low32(req.N1), Low32(req.N2), Low32(req.N3)};
  if (!AllPositive({Ns[0], Ns[1], Ns[2]})) return Failed<RsiRsp>(ErrIndiZero);
  const SeriesIn close = src.Close;
  if (!RefFits(close.size(), 1)) {
    LogLine(LogLevel::Error, "RSIs call REFs error");
    return Failed<RsiRsp>(ErrIndiLenLess);
  }
  Scratch scratch;
  // Rises (falls count as 0) and absolute changes from each close to the next.
  const size_t m = close.size() - 1;
  Tmp up(scratch), ab(scratch);
  up.Make(m);
  ab.Make(m);
  for (size_t i = 0; i < m; ++i) {
    up[i] = kernel::Max(close[i + 1] - close[i], 0.0);
    ab[i] = std::fabs(close[i + 1] - close[i]);
  }
  Tmp a[3] = {Tmp(scratch), Tmp(scratch), Tmp(scratch)};
  Tmp b[3] = {Tmp(scratch), Tmp(scratch), Tmp(scratch)};
  Smoothings<6> chains;
  bool made[3];
  for (int x = 0; x < 3; ++x) {
    // Too few closes for this smoothing: an empty series, not a failure.
    made[x] = AddSmoothing(up, Ns[x], 1, a[x], chains) && AddSmoothing(ab, Ns[x], 1, b[x], chains);
  }
  kernel::Smooth(chains.All());
  RsiRsp rsp;
  Series* out[3] = {&rsp.Rsi1, &rsp.Rsi2, &rsp.Rsi3};
  for (int x = 0; x < 3; ++x) {
    if (!made[x]) continue;
    const Tmp& bx = b[x];
    Percent(Make(*out[x], bx.size()), a[x].data(), bx, [&](size_t k) {
      LogLine(LogLevel::Debug, "RSIs Zero%d:i:%zu  slicesma2:%s", x + 1, k, Num(bx[k]).text);
    });
  }
  const size_t K = std::max({rsp.Rsi1.size(), rsp.Rsi2.size(), rsp.Rsi3.size()});
  return Finish(std::move(rsp), src.Time, K);
}

PsyRsp Calc(const KLine& src, const PsyReq& req) {
  const int32_t N = Low32(req.N), M = Low32(req.M);
  if (!AllPositive({N, M})) return Failed<PsyRsp>(ErrIndiZero);
  const SeriesIn close = src.Close;
  const size_t n = close.size();
  if (n < static_cast<size_t>(N)) {
    LogLine(LogLevel::Error, "PSY input error");
    return Failed<PsyRsp>(ErrIndiLenLess);
  }
  if (!RefFits(n, 1)) {
    LogLine(LogLevel::Error, "PSY call REFs error");
    return Failed<PsyRsp>(ErrIndiLenLess);
  }
  PsyRsp rsp;
  const size_t L = n - N;
  double* psy = Make(rsp.Psy, L);
  // The count of rises in the window moves with it, one step at a time.
  auto rise = [&](size_t j) { return close[j + 1] > close[j] ? 1 : 0; };
  int64_t rises = 0;
  if (L > 0) {
    for (size_t j = 0; j + 1 < static_cast<size_t>(N); ++j) rises += rise(j);
  }
  for (size_t k = 0; k < L; ++k) {
    rises += rise(k + N - 1);
    psy[k] = (static_cast<double>(rises) / N) * 100;
    rises -= rise(k);
  }
  if (!MAsTo(rsp.Psy, M, rsp.Psyma)) rsp.Psyma.clear();
  return Finish(std::move(rsp), src.Time, L);
}

WrRsp Calc(const KLine& src, const WrReq& req) {
  const int32_t Ns[2] = {Low32(req.N1), Low32(req.N2)};
  if (!AllPositive({Ns[0], Ns[1]})) return Failed<WrRsp>(ErrIndiZero);
  const SeriesIn high = src.High, low = src.Low, close = src.Close;
  if (high.size() != low.size() || high.size() != close.size()) {
    LogLine(LogLevel::Error, "WRs diff length slice!!!");
    return Failed<WrRsp>(ErrIndiLenNotEqual);
  }
  Scratch scratch;
  WrRsp rsp;
  Series* out[2] = {&rsp.Wr1, &rsp.Wr2};
  for (int x = 0; x < 2; ++x) {
    Tmp hh(scratch), ll(scratch), range(scratch);
    if (!HHVsTo(high, Ns[x], hh)) {
      LogLine(LogLevel::Error, "WRs call HHVs %d error", x + 1);
      return Failed<WrRsp>(ErrIndiLenLess);
    }
    if (!LLVsTo(low, Ns[x], ll)) {
      LogLine(LogLevel::Error, "WRs call LLVs %d error", x + 1);
      return Failed<WrRsp>(ErrIndiLenLess);
    }
    const size_t L = hh.size();
    const SeriesIn c = Tail(close, L);
    range.Make(L);
    double* wr = Make(*out[x], L);
    for (size_t k = 0; k < L; ++k) {
      wr[k] = hh[k] - c[k];
      range[k] = hh[k] - ll[k];
    }
    Percent(wr, wr, range, [&](size_t k) {
      LogLine(LogLevel::Debug, "WRs wr%d Zero:j:%zu   hhv:%s llv:%s", x + 1, k, Num(hh[k]).text, Num(ll[k]).text);
    });
  }
  const size_t K = std::max(rsp.Wr1.size(), rsp.Wr2.size());
  return Finish(std::move(rsp), src.Time, K);
}

CciRsp Calc(const KLine& src, const CciReq& req) {
  const int32_t N = Low32(req.N);
  if (!AllPositive({N})) return Failed<CciRsp>(ErrIndiZero);
  const SeriesIn high = src.High, low = src.Low, close = src.Close;
  if (high.size() != low.size() || high.size() != close.size()) {
    LogLine(LogLevel::Error, "CCIs diff length slice!!!");
    return Failed<CciRsp>(ErrIndiLenNotEqual);
  }
  Scratch scratch;
  const size_t n = close.size();
  Tmp typ(scratch), a(scratch), ad(scratch);
  typ.Make(n);
  for (size_t i = 0; i < n; ++i) typ[i] = (high[i] + low[i] + close[i]) / 3;
  if (!MAsTo(typ, N, a)) {
    LogLine(LogLevel::Error, "CCIs call MAs error");
    return Failed<CciRsp>(ErrIndiLenLess);
  }
  if (!AVEDEVsTo(typ, N, a, ad)) {
    LogLine(LogLevel::Error, "CCIs call AVEDEVs error");
    return Failed<CciRsp>(ErrIndiLenLess);
  }
  const size_t L = a.size();
  // Over typical prices that are all equal the deviation is 0, although the
  // running average can miss the price by a rounding step; dividing one
  // rounding error by another would show a flat market at +-66.7.
  Tmp den(scratch);
  den.Make(L);
  size_t equalRun = 0;  // how many typical prices up to here equal the one before
  for (size_t i = 0; i < n; ++i) {
    equalRun = i > 0 && typ[i] == typ[i - 1] ? equalRun + 1 : 0;
    if (i + 1 >= static_cast<size_t>(N)) {
      const size_t k = i + 1 - N;
      den[k] = equalRun + 1 >= static_cast<size_t>(N) ? 0.0 : ad[k];
    }
  }
  CciRsp rsp;
  const SeriesIn t = Tail(typ, L);
  double* cci = Make(rsp.Cci, L);
  for (size_t k = 0; k < L; ++k) cci[k] = t[k] - a[k];
  DivideSeries(cci, cci, den, 0.015, 1.0, [&](size_t k) {
    LogLine(LogLevel::Debug, "CCIs Zero:j:%zu  sliceave:%s", k, Num(ad[k]).text);
  });
  return Finish(std::move(rsp), src.Time, L);
}

}  // namespace indicate
