// CR, BRAR and DMI: each K-line's range against the K-line before it.
#include <algorithm>

#include "indicator/indicate/Indicators.h"
#include "indicator/indicate/detail/Formula.h"

namespace indicate {

using namespace detail;

namespace {

// The shift of a CR average, worked out in 32-bit floats.
int32_t CrShift(int32_t m) { return static_cast<int32_t>(static_cast<float>(m) / 2.5f + 1.0f); }

}  // namespace

// Compares each K-line's high and low with the middle price before it, sums both moves over N and
// sets one sum against the other for series 0. Series 1 to 4 are averages of that ratio, each
// moved back by its own shift.
Computed Calc(const KLine& src, const CrReq& req, SeriesOut& out) {
  const int32_t N = Low32(req.N);
  const int32_t Ms[4] = {Low32(req.M1), Low32(req.M2), Low32(req.M3), Low32(req.M4)};
  if (!AllPositive({N, Ms[0], Ms[1], Ms[2], Ms[3]})) return Fail(ErrIndiZero);
  const SeriesIn high = src.High, low = src.Low;
  if (high.size() != low.size()) {
    LogLine(LogLevel::Error, "CRs diff length slice!!!");
    return Fail(ErrIndiLenNotEqual);
  }
  // This has to run before size() - 1, which would wrap on an empty list.
  if (!RefFits(high.size(), 1)) {
    LogLine(LogLevel::Error, "CRs call REFs error");
    return Fail(ErrIndiLenLess);
  }
  Scratch scratch;
  // upd[t] and dnd[t] belong to K-line t + 1, against the middle price of K-line t.
  const size_t m = high.size() - 1;
  Tmp upd(scratch), dnd(scratch), up(scratch), dn(scratch);
  upd.Make(m);
  dnd.Make(m);
  for (size_t t = 0; t < m; ++t) {
    // High 12 and low 10 give mid 11; a next K-line with high 13 and low 10.5 then gives 2 upward
    // and 0.5 downward.
    const double mid = (high[t] + low[t]) / 2;
    upd[t] = kernel::Max(high[t + 1] - mid, 0.0);
    dnd[t] = kernel::Max(mid - low[t + 1], 0.0);
  }
  Sums<2> sums;
  if (!AddWindow("SUMs", upd, N, up, sums)) {
    LogLine(LogLevel::Error, "CRs call SUMs for high error");
    return Fail(ErrIndiLenLess);
  }
  if (!AddWindow("SUMs", dnd, N, dn, sums)) {
    LogLine(LogLevel::Error, "CRs call SUMs for low error");
    return Fail(ErrIndiLenLess);
  }
  kernel::MovingSums(sums.All());
  const size_t L = up.size();
  Result cr(out, 0);
  Percent(cr.Make(L), up.data(), dn,
          [&](size_t k) { LogLine(LogLevel::Debug, "CRs Zero:i:%zu  slicesumlow:%s", k, Num(dn[k]).text); });
  Tmp avg[4] = {Tmp(scratch), Tmp(scratch), Tmp(scratch), Tmp(scratch)};
  Sums<4> averages;
  for (int i = 0; i < 4; ++i) {
    // The averages read cr, so its values must be in place before MovingAverages runs.
    if (!AddWindow("MAs", cr, Ms[i], avg[i], averages)) {
      LogLine(LogLevel::Error, "CRs call MAs%d error", i + 1);
      return Fail(ErrIndiLenLess);
    }
  }
  kernel::MovingAverages(averages.All());
  // Each average as it stood a few K-lines earlier: REFs of it.
  for (int i = 0; i < 4; ++i) {
    // The shift grows with the window and is cut to a whole number: M = 5 gives 3, M = 12 gives
    // 5.8 and so 5.
    const int32_t shift = CrShift(Ms[i]);
    if (!RefFits(avg[i].size(), shift)) {
      LogLine(LogLevel::Error, "CRs call REFs%d error", i + 1);
      return Fail(ErrIndiLenLess);
    }
    // Leaving off the last values makes the series old by shift K-lines once it is aligned at its
    // end: 16 averages with a shift of 3 leave 13, the last being avg[12] rather than avg[15].
    const size_t R = avg[i].size() - shift;
    std::copy(avg[i].data(), avg[i].data() + R, out.Series(i + 1, R));
  }
  return Done(src.Time, L);
}

// Series 0 measures highs and lows against the close before, series 1 against the open of the same
// K-line. The first K-line has no close before it, so series 0 is one value shorter.
Computed Calc(const KLine& src, const BrarReq& req, SeriesOut& out) {
  const int32_t N = Low32(req.N);
  if (!AllPositive({N})) return Fail(ErrIndiZero);
  const SeriesIn open = src.Open, close = src.Close, high = src.High, low = src.Low;
  const size_t n = close.size();
  if (open.size() != n || high.size() != n || low.size() != n) {
    LogLine(LogLevel::Error, "BRARs diff lenght slice!!!");
    return Fail(ErrIndiLenNotEqual);
  }
  if (!RefFits(n, 1)) {
    LogLine(LogLevel::Error, "BRARs call REFs error");
    return Fail(ErrIndiLenLess);
  }
  Scratch scratch;
  // Against the close before: hb[t] and lb[t] belong to K-line t + 1.
  Tmp hb(scratch), lb(scratch), shb(scratch), slb(scratch);
  hb.Make(n - 1);
  lb.Make(n - 1);
  for (size_t t = 0; t + 1 < n; ++t) {
    hb[t] = kernel::Max(high[t + 1] - close[t], 0.0);
    lb[t] = kernel::Max(close[t] - low[t + 1], 0.0);
  }
  Sums<4> sums;
  if (!AddWindow("SUMs", hb, N, shb, sums)) {
    LogLine(LogLevel::Error, "BRARs call SUMs for highBR error");
    return Fail(ErrIndiLenLess);
  }
  if (!AddWindow("SUMs", lb, N, slb, sums)) {
    LogLine(LogLevel::Error, "BRARs call SUMs for lowBR error");
    return Fail(ErrIndiLenLess);
  }
  Tmp ha(scratch), la(scratch), sha(scratch), sla(scratch);
  ha.Make(n);
  la.Make(n);
  // Unlike hb and lb, these differences are not clamped at zero.
  for (size_t i = 0; i < n; ++i) {
    ha[i] = high[i] - open[i];
    la[i] = open[i] - low[i];
  }
  // n > N here, so these windows always fit.
  AddWindow("SUMs", ha, N, sha, sums);
  AddWindow("SUMs", la, N, sla, sums);
  kernel::MovingSums(sums.All());
  Percent(out.Series(0, shb.size()), shb.data(), slb,
          [&](size_t k) { LogLine(LogLevel::Debug, "BRARs Zero:i:%zu  slicesumlow:%s", k, Num(slb[k]).text); });
  Percent(out.Series(1, sha.size()), sha.data(), sla,
          [&](size_t k) { LogLine(LogLevel::Debug, "BRARs Zero:i:%zu  slicesumlowar:%s", k, Num(sla[k]).text); });
  // 27 K-lines with N = 26 give one value in series 0 and two in series 1, so Time is counted for
  // series 1.
  return Done(src.Time, std::max(shb.size(), sha.size()));
}

Computed Calc(const KLine& src, const DmiReq& req, SeriesOut& out) {
  const int32_t M1 = Low32(req.M1), M2 = Low32(req.M2);
  if (!AllPositive({M1, M2})) return Fail(ErrIndiZero);
  const SeriesIn high = src.High, low = src.Low, close = src.Close;
  const size_t n = high.size();
  if (low.size() != n || close.size() != n) {
    LogLine(LogLevel::Error, "DMIs diff length slice!!!");
    return Fail(ErrIndiLenNotEqual);
  }
  if (!RefFits(n, 1)) {
    LogLine(LogLevel::Error, "DMIs call REFs for hd error");
    return Fail(ErrIndiLenLess);
  }
  Scratch scratch;
  // Directional moves and true range of K-line t + 1 against K-line t.
  const size_t m = n - 1;
  Tmp pdm(scratch), mdm(scratch), tr(scratch);
  pdm.Make(m);
  mdm.Make(m);
  tr.Make(m);
  for (size_t t = 0; t < m; ++t) {
    // At most one of the two moves counts, the larger one if it is positive. High 10 to 12 and low
    // 9 to 8 give hd = 2 and ld = 1, so pdm is 2 and mdm is 0; equal moves give 0 in both.
    const double hd = high[t + 1] - high[t];
    const double ld = low[t] - low[t + 1];
    // Both tests at once, without a branch to mispredict.
    pdm[t] = (hd > 0) & (hd > ld) ? hd : 0.0;
    mdm[t] = (ld > 0) & (hd < ld) ? ld : 0.0;
    // The close before widens the range over a gap: high 12, low 11 and a close before of 9 give 3
    // rather than 1.
    const double range = kernel::Max(high[t + 1] - low[t + 1], std::fabs(high[t + 1] - close[t]));
    tr[t] = kernel::Max(range, std::fabs(low[t + 1] - close[t]));
  }
  Tmp dmp(scratch), dmm(scratch), mtr(scratch);
  // Fewer moves than M1: every series stays empty, which is no failure.
  Sums<3> sums;
  const bool ok1 = AddWindow("SUMs", pdm, M1, dmp, sums);
  const bool ok2 = AddWindow("SUMs", mdm, M1, dmm, sums);
  const bool ok3 = AddWindow("SUMs", tr, M1, mtr, sums);
  // The three lists have the same length and window, so they fit or fail together. Keeping each
  // outcome in its own variable makes all three calls run.
  if (!(ok1 && ok2 && ok3)) return Done(src.Time, 0);
  kernel::MovingSums(sums.All());
  const size_t L = mtr.size();
  auto mtrLine = [&](size_t k) { LogLine(LogLevel::Debug, "DMI Zero:i:%zu  slicemtr:%s", k, Num(mtr[k]).text); };
  double* di1 = out.Series(0, L);
  double* di2 = out.Series(1, L);
  for (size_t k = 0; k < L; ++k) {
    di1[k] = dmp[k] * 100;
    di2[k] = dmm[k] * 100;
  }
  DivideSeries(di1, di1, mtr, 1.0, 1.0, mtrLine);
  DivideSeries(di2, di2, mtr, 1.0, 1.0, mtrLine);
  Tmp dx(scratch), sum(scratch);
  dx.Make(L);
  sum.Make(L);
  // The gap between the two series is set against their sum: Di1 = 30 and Di2 = 10 give 20 over
  // 40.
  for (size_t k = 0; k < L; ++k) {
    dx[k] = std::fabs(di2[k] - di1[k]);
    sum[k] = di2[k] + di1[k];
  }
  Percent(dx.data(), dx.data(), sum,
          [&](size_t k) { LogLine(LogLevel::Debug, "DMI Zero:i:%zu  slicemtr:%s", k, Num(sum[k]).text); });
  // A missing ADX or ADXR is an empty series.
  Result adx(out, 2);
  if (MAsTo(dx, M2, adx) && RefFits(adx.size(), M2)) {
    // Each ADXR pairs an ADX with the one M2 places earlier: 10 values and M2 = 6 leave R = 4, and
    // adxr[0] is the mean of adx[6] and adx[0].
    const size_t R = adx.size() - M2;
    double* adxr = out.Series(3, R);
    for (size_t r = 0; r < R; ++r) adxr[r] = (adx[r + M2] + adx[r]) / 2;
  }
  // The length is that of Di1 and Di2, which ADX and ADXR do not exceed.
  return Done(src.Time, L);
}

CrRsp Calc(const KLine& src, const CrReq& req) {
  return Collect<CrRsp>(src, req, {&CrRsp::Cr, &CrRsp::Ma1, &CrRsp::Ma2, &CrRsp::Ma3, &CrRsp::Ma4});
}

BrarRsp Calc(const KLine& src, const BrarReq& req) { return Collect<BrarRsp>(src, req, {&BrarRsp::Br, &BrarRsp::Ar}); }

DmiRsp Calc(const KLine& src, const DmiReq& req) {
  return Collect<DmiRsp>(src, req, {&DmiRsp::Di1, &DmiRsp::Di2, &DmiRsp::Adx, &DmiRsp::Adxr});
}

}  // namespace indicate
