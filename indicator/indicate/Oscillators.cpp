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
  Tmp ll(scratch), hh(scratch), rsv(scratch);
  if (!LLVsTo(low, N, ll)) {
    LogLine(LogLevel::Error, "KDJs call LLVs error");
    return Failed<KdjRsp>(ErrIndiLenLess);
  }
  if (!HHVsTo(high, N, hh)) {
    LogLine(LogLevel::Error, "KDJs call HHVs error");
    return Failed<KdjRsp>(ErrIndiLenLess);
  }
  const size_t R = ll.size();
  DivideSeries(
      rsv.Make(R), R, [&](size_t k) { return hh[k] - ll[k]; },
      [&](size_t k, double d) { return ((close[k + N - 1] - ll[k]) / d) * 100; },
      [&](size_t k, double) {
        LogLine(LogLevel::Debug, "KDJs Zero:j:%zu  hhghigh:%s llvlow:%s", k, Num(hh[k]).text, Num(ll[k]).text);
      });
  KdjRsp rsp;
  if (!SMAsTo(rsv, M1, 1, rsp.K)) {
    LogLine(LogLevel::Error, "KDJs for K error");
    return Failed<KdjRsp>(ErrIndiLenLess);
  }
  if (!SMAsTo(rsp.K, M2, 1, rsp.D)) {
    LogLine(LogLevel::Error, "KDJs for d error");
    return Failed<KdjRsp>(ErrIndiLenLess);
  }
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
    const double ch = close[i + 1] - close[i];
    up[i] = kernel::Max(ch, 0.0);
    ab[i] = std::fabs(close[i + 1] - close[i]);
  }
  RsiRsp rsp;
  Series* out[3] = {&rsp.Rsi1, &rsp.Rsi2, &rsp.Rsi3};
  for (int x = 0; x < 3; ++x) {
    Tmp a(scratch), b(scratch);
    // Too few closes for this smoothing: an empty series, not a failure.
    if (!SMAsTo(up, Ns[x], 1, a) || !SMAsTo(ab, Ns[x], 1, b)) continue;
    DivideSeries(
        Make(*out[x], a.size()), a.size(), [&](size_t k) { return b[k]; },
        [&](size_t k, double d) { return (a[k] / d) * 100; },
        [&](size_t k, double d) {
          LogLine(LogLevel::Debug, "RSIs Zero%d:i:%zu  slicesma2:%s", x + 1, k, Num(d).text);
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
    const size_t N = Ns[x];
    Tmp hh(scratch), ll(scratch);
    if (!HHVsTo(high, Ns[x], hh)) {
      LogLine(LogLevel::Error, "WRs call HHVs %d error", x + 1);
      return Failed<WrRsp>(ErrIndiLenLess);
    }
    if (!LLVsTo(low, Ns[x], ll)) {
      LogLine(LogLevel::Error, "WRs call LLVs %d error", x + 1);
      return Failed<WrRsp>(ErrIndiLenLess);
    }
    DivideSeries(
        Make(*out[x], hh.size()), hh.size(), [&](size_t k) { return hh[k] - ll[k]; },
        [&](size_t k, double d) { return ((hh[k] - close[k + N - 1]) / d) * 100; },
        [&](size_t k, double) {
          LogLine(LogLevel::Debug, "WRs wr%d Zero:j:%zu   hhv:%s llv:%s", x + 1, k, Num(hh[k]).text,
                  Num(ll[k]).text);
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
  CciRsp rsp;
  const size_t L = a.size();
  DivideSeries(
      Make(rsp.Cci, L), L, [&](size_t k) { return ad[k]; },
      [&](size_t k, double d) { return (typ[k + N - 1] - a[k]) / (d * 0.015); },
      [&](size_t k, double d) { LogLine(LogLevel::Debug, "CCIs Zero:j:%zu  sliceave:%s", k, Num(d).text); });
  return Finish(std::move(rsp), src.Time, L);
}

}  // namespace indicate
