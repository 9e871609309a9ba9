// MACD, KDJ, RSI, PSY, WR and CCI.
#include <algorithm>

#include "indicator/indicate/Indicators.h"
#include "indicator/indicate/detail/Formula.h"

namespace indicate {

using namespace detail;

// Dif is the short average less the long one, Dea smooths Dif, and the bar is twice the gap
// between them. An average over a window drops its period less one from the front: 100 closes with
// periods 12, 26 and 9 give 75 values of Dif and 67 of Dea and the bar.
Computed Calc(const KLine& src, const MacdReq& req, SeriesOut& out) {
  const int32_t Short = Low32(req.Short), Long = Low32(req.Long), Middle = Low32(req.Middle);
  if (!AllPositive({Short, Long, Middle})) return Fail(ErrIndiZero);
  // Declared before its Tmps so that it outlives them: its destructor winds the thread's arena
  // back to where it stood here.
  Scratch scratch;
  Tmp s(scratch), l(scratch);
  if (!EMAsTo(src.Close, Short, s)) {
    LogLine(LogLevel::Error, "MACDs call EMAsunchg for short error");
    return Fail(ErrIndiLenLess);
  }
  if (!EMAsTo(src.Close, Long, l)) {
    LogLine(LogLevel::Error, "MACDs call EMAsunchg for long error");
    return Fail(ErrIndiLenLess);
  }
  // Both averages end at the last close but start at different ones, so the longer loses its
  // oldest values before the two are subtracted. Taking the smaller length also covers a Short
  // above Long.
  const size_t L = std::min(s.size(), l.size());
  const SeriesIn es = Tail(s, L), el = Tail(l, L);
  Result dif(out, 0), dea(out, 1), bar(out, 2);
  double* d = dif.Make(L);
  for (size_t k = 0; k < L; ++k) d[k] = es[k] - el[k];
  if (!EMAsTo(dif, Middle, dea)) {
    LogLine(LogLevel::Error, "MACDs call EMAsunchg 3 error");
    return Fail(ErrIndiLenLess);
  }
  const size_t D = dea.size();
  // Dea starts later than Dif, so Dif is cut to its last D values before the two share an index.
  const SeriesIn ed = Tail(dif, D);
  double* b = bar.Make(D);
  for (size_t k = 0; k < D; ++k) b[k] = (ed[k] - dea[k]) * 2;
  return Done(src.Time, L);
}

Computed Calc(const KLine& src, const KdjReq& req, SeriesOut& out) {
  const int32_t N = Low32(req.N), M1 = Low32(req.M1), M2 = Low32(req.M2);
  if (!AllPositive({N, M1, M2})) return Fail(ErrIndiZero);
  const SeriesIn close = src.Close, low = src.Low, high = src.High;
  // The lows, highs and closes are read with one index below, which pairs values of the same bar
  // only while the three lists are equally long.
  if (close.size() != low.size() || close.size() != high.size()) {
    LogLine(LogLevel::Error, "KDJs diff length slice!!!");
    return Fail(ErrIndiLenNotEqual);
  }
  Scratch scratch;
  Tmp ll(scratch), hh(scratch), range(scratch), rsv(scratch);
  if (!LLVsTo(low, N, ll)) {
    LogLine(LogLevel::Error, "KDJs call LLVs error");
    return Fail(ErrIndiLenLess);
  }
  if (!HHVsTo(high, N, hh)) {
    LogLine(LogLevel::Error, "KDJs call HHVs error");
    return Fail(ErrIndiLenLess);
  }
  const size_t R = ll.size();
  const SeriesIn c = Tail(close, R);
  range.Make(R);
  double* r = rsv.Make(R);
  // How far the close stands above the window's lowest low, and the window's whole span: low 10,
  // high 20 and close 18 give 8 of 10.
  for (size_t k = 0; k < R; ++k) {
    r[k] = c[k] - ll[k];
    range[k] = hh[k] - ll[k];
  }
  Percent(r, r, range, [&](size_t k) {
    LogLine(LogLevel::Debug, "KDJs Zero:j:%zu  hhghigh:%s llvlow:%s", k, Num(hh[k]).text, Num(ll[k]).text);
  });
  Result K(out, 0), D(out, 1), J(out, 2);
  // With M1 = 3 each K is (rsv + 2 * previous K) / 3. The chain starts from the value at index M1,
  // so M1 + 1 values are lost: 92 become 88.
  if (!SMAsTo(rsv, M1, 1, K)) {
    LogLine(LogLevel::Error, "KDJs for K error");
    return Fail(ErrIndiLenLess);
  }
  // Exactly M1 + 1 values above make K present but empty; that passes the first smoothing and
  // fails here, where more than M2 values are needed.
  if (!SMAsTo(K, M2, 1, D)) {
    LogLine(LogLevel::Error, "KDJs for d error");
    return Fail(ErrIndiLenLess);
  }
  const size_t L = D.size();
  const SeriesIn ek = Tail(K, L);
  double* j = J.Make(L);
  // J is not held to the range of K and D: K = 90 and D = 70 give 130.
  for (size_t i = 0; i < L; ++i) j[i] = ek[i] * 3 - D[i] * 2;
  // K is longer than D and J by M2 + 1 values, so its length is the one reported.
  return Done(src.Time, K.size());
}

Computed Calc(const KLine& src, const RsiReq& req, SeriesOut& out) {
  const int32_t Ns[3] = {Low32(req.N1), Low32(req.N2), Low32(req.N3)};
  if (!AllPositive({Ns[0], Ns[1], Ns[2]})) return Fail(ErrIndiZero);
  const SeriesIn close = src.Close;
  // Needs two closes for one change; it also keeps the size() - 1 below from wrapping round on an
  // empty list.
  if (!RefFits(close.size(), 1)) {
    LogLine(LogLevel::Error, "RSIs call REFs error");
    return Fail(ErrIndiLenLess);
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
  // Room for two chains, rises and absolute changes, for each of the three periods.
  Smoothings<6> chains;
  bool made[3];
  for (int x = 0; x < 3; ++x) {
    // Too few closes for this smoothing: an empty series, not a failure.
    made[x] = AddSmoothing(up, Ns[x], 1, a[x], chains) && AddSmoothing(ab, Ns[x], 1, b[x], chains);
  }
  // The averages are filled here, so they must not be read earlier. Both chains of a period agree
  // in N, M and length, which lets Smooth put them in one group.
  kernel::Smooth(chains.All());
  size_t K = 0;
  for (int x = 0; x < 3; ++x) {
    // With 10 closes there are 9 changes: a period of 6 gives 2 values, while one of 12 is skipped
    // and leaves its series unwritten.
    if (!made[x]) continue;
    const Tmp& bx = b[x];
    Percent(out.Series(x, bx.size()), a[x].data(), bx,
            [&](size_t k) { LogLine(LogLevel::Debug, "RSIs Zero%d:i:%zu  slicesma2:%s", x + 1, k, Num(bx[k]).text); });
    K = std::max(K, bx.size());
  }
  return Done(src.Time, K);
}

Computed Calc(const KLine& src, const PsyReq& req, SeriesOut& out) {
  const int32_t N = Low32(req.N), M = Low32(req.M);
  if (!AllPositive({N, M})) return Fail(ErrIndiZero);
  const SeriesIn close = src.Close;
  const size_t n = close.size();
  if (n < static_cast<size_t>(N)) {
    LogLine(LogLevel::Error, "PSY input error");
    return Fail(ErrIndiLenLess);
  }
  if (!RefFits(n, 1)) {
    LogLine(LogLevel::Error, "PSY call REFs error");
    return Fail(ErrIndiLenLess);
  }
  // A window of N rises spans N + 1 closes, so there is one result fewer than for a window of N
  // closes; n == N passes the checks and gives an empty Psy.
  const size_t L = n - N;
  Result psy(out, 0), psyma(out, 1);
  double* p = psy.Make(L);
  // The count of rises in the window moves with it, one step at a time; the
  // counts are turned into percentages after, a vector at a time.
  auto rise = [&](size_t j) { return close[j + 1] > close[j] ? 1 : 0; };
  int64_t rises = 0;
  if (L > 0) {
    // Only N - 1 rises are counted ahead, because each step below adds the newest before it stores
    // the count and takes off the oldest after. Closes 1 2 3 2 4 with N = 3 start at 2; both
    // windows then hold 2 rises, or 66.7.
    for (size_t j = 0; j + 1 < static_cast<size_t>(N); ++j) rises += rise(j);
  }
  for (size_t k = 0; k < L; ++k) {
    rises += rise(k + N - 1);
    p[k] = static_cast<double>(rises);
    rises -= rise(k);
  }
  const double d = N;
  for (size_t k = 0; k < L; ++k) p[k] = (p[k] / d) * 100;
  // Too short for its average: an empty Psyma, not a failure.
  MAsTo(psy, M, psyma);
  return Done(src.Time, L);
}

Computed Calc(const KLine& src, const WrReq& req, SeriesOut& out) {
  const int32_t Ns[2] = {Low32(req.N1), Low32(req.N2)};
  if (!AllPositive({Ns[0], Ns[1]})) return Fail(ErrIndiZero);
  const SeriesIn high = src.High, low = src.Low, close = src.Close;
  if (high.size() != low.size() || high.size() != close.size()) {
    LogLine(LogLevel::Error, "WRs diff length slice!!!");
    return Fail(ErrIndiLenNotEqual);
  }
  Scratch scratch;
  size_t K = 0;
  for (int x = 0; x < 2; ++x) {
    Tmp hh(scratch), ll(scratch), range(scratch);
    // Unlike in RSI, a period longer than the list fails the whole call, and by the second round
    // the first series has already been written to out.
    if (!HHVsTo(high, Ns[x], hh)) {
      LogLine(LogLevel::Error, "WRs call HHVs %d error", x + 1);
      return Fail(ErrIndiLenLess);
    }
    if (!LLVsTo(low, Ns[x], ll)) {
      LogLine(LogLevel::Error, "WRs call LLVs %d error", x + 1);
      return Fail(ErrIndiLenLess);
    }
    const size_t L = hh.size();
    const SeriesIn c = Tail(close, L);
    range.Make(L);
    double* wr = out.Series(x, L);
    for (size_t k = 0; k < L; ++k) {
      // Measured down from the highest high, where KDJ measures up from the lowest low: high 20,
      // low 10 and close 18 give 2 of 10.
      wr[k] = hh[k] - c[k];
      range[k] = hh[k] - ll[k];
    }
    Percent(wr, wr, range, [&](size_t k) {
      LogLine(LogLevel::Debug, "WRs wr%d Zero:j:%zu   hhv:%s llv:%s", x + 1, k, Num(hh[k]).text, Num(ll[k]).text);
    });
    // The shorter period gives the longer series: 100 bars with periods 10 and 6 give 91 and 95
    // values, so K ends at 95.
    K = std::max(K, L);
  }
  return Done(src.Time, K);
}

Computed Calc(const KLine& src, const CciReq& req, SeriesOut& out) {
  const int32_t N = Low32(req.N);
  if (!AllPositive({N})) return Fail(ErrIndiZero);
  const SeriesIn high = src.High, low = src.Low, close = src.Close;
  if (high.size() != low.size() || high.size() != close.size()) {
    LogLine(LogLevel::Error, "CCIs diff length slice!!!");
    return Fail(ErrIndiLenNotEqual);
  }
  Scratch scratch;
  const size_t n = close.size();
  Tmp typ(scratch), a(scratch), ad(scratch);
  typ.Make(n);
  for (size_t i = 0; i < n; ++i) typ[i] = (high[i] + low[i] + close[i]) / 3;
  if (!MAsTo(typ, N, a)) {
    LogLine(LogLevel::Error, "CCIs call MAs error");
    return Fail(ErrIndiLenLess);
  }
  if (!AVEDEVsTo(typ, N, a, ad)) {
    LogLine(LogLevel::Error, "CCIs call AVEDEVs error");
    return Fail(ErrIndiLenLess);
  }
  const size_t L = a.size();
  // Over typical prices that are all equal the deviation is 0, although the
  // running average can miss the price by a rounding step; dividing one
  // rounding error by another would show a flat market at +-66.7.
  Tmp den(scratch);
  den.Make(L);
  size_t equalRun = 0;  // how many typical prices up to here equal the one before
  for (size_t i = 0; i < n; ++i) {
    // N equal prices in a row make N - 1 equal steps, hence the + 1 in the test below: for 5 5 5
    // and N = 3 the run reaches 2 and the divisor is set to 0. With N = 1 it is 0 on every bar.
    equalRun = i > 0 && typ[i] == typ[i - 1] ? equalRun + 1 : 0;
    // The first full window ends at i = N - 1; before that, k would wrap below zero.
    if (i + 1 >= static_cast<size_t>(N)) {
      const size_t k = i + 1 - N;
      den[k] = equalRun + 1 >= static_cast<size_t>(N) ? 0.0 : ad[k];
    }
  }
  const SeriesIn t = Tail(typ, L);
  double* cci = out.Series(0, L);
  for (size_t k = 0; k < L; ++k) cci[k] = t[k] - a[k];
  DivideSeries(cci, cci, den, 0.015, 1.0,
               [&](size_t k) { LogLine(LogLevel::Debug, "CCIs Zero:j:%zu  sliceave:%s", k, Num(ad[k]).text); });
  return Done(src.Time, L);
}

// The members stand in the order of the series numbers 0, 1 and 2 that the overload above writes;
// the other wrappers keep to the same rule.
MacdRsp Calc(const KLine& src, const MacdReq& req) {
  return Collect<MacdRsp>(src, req, {&MacdRsp::Dif, &MacdRsp::Dea, &MacdRsp::Macd});
}

KdjRsp Calc(const KLine& src, const KdjReq& req) {
  return Collect<KdjRsp>(src, req, {&KdjRsp::K, &KdjRsp::D, &KdjRsp::J});
}

RsiRsp Calc(const KLine& src, const RsiReq& req) {
  return Collect<RsiRsp>(src, req, {&RsiRsp::Rsi1, &RsiRsp::Rsi2, &RsiRsp::Rsi3});
}

PsyRsp Calc(const KLine& src, const PsyReq& req) { return Collect<PsyRsp>(src, req, {&PsyRsp::Psy, &PsyRsp::Psyma}); }

WrRsp Calc(const KLine& src, const WrReq& req) { return Collect<WrRsp>(src, req, {&WrRsp::Wr1, &WrRsp::Wr2}); }

CciRsp Calc(const KLine& src, const CciReq& req) { return Collect<CciRsp>(src, req, {&CciRsp::Cci}); }

}  // namespace indicate
