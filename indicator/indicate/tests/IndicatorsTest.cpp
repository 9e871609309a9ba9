/*
 * Runs the indicators over seeded or hand-made K-lines and checks codes, series lengths, alignment
 * with Time and exact values. Most tests build Columns, pass a view of them with a Request to
 * Compute, and read the Response by series position; tests of particular numbers call Calc
 * directly and use the typed fields. Results are mostly compared without tolerance, so expected
 * values are worked out with the same double arithmetic. Tests of log lines hold a LogCapture
 * while the calculation runs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "indicator/indicate/Indicators.h"
#include "indicator/indicate/tests/IndicatorCases.h"
#include "indicator/indicate/tests/KLineFixture.h"
#include "indicator/indicate/tests/LogCapture.h"

namespace {

using namespace indicate_test;

// Keeps the order of the named series, so the sizes can be compared with a plain list such as {75,
// 67, 67}.
std::vector<size_t> Lengths(const Response& r) {
  std::vector<size_t> out;
  for (const auto& s : r.series) out.push_back(s.second.size());
  return out;
}

// One set of each kind with the parameters a chart starts with.
std::vector<Request> OneOfEachKind() {
  std::vector<Request> sets;
  std::set<std::string> seen;
  // Insertion succeeds only the first time a kind is seen, so MA is kept with window 5 and its
  // sets of 10 and 20 are dropped.
  for (const Request& q : DefaultSets())
    if (seen.insert(q.kind).second) sets.push_back(q);
  return sets;
}

// The flat market supplies Time and Volume of the right length; its prices are then replaced. High
// and Low equal Close, so each K-line has no range until a test changes them.
Columns FromCloses(const std::vector<double>& closes) {
  Columns c = MakeMarket(Market::Flat, closes.size(), 1);
  c.Close = c.Open = c.High = c.Low = closes;
  return c;
}

TEST(IndicatorsTest, LengthsOfTheSeriesAndOfTime) {
  // `lengths` follows the series order of Compute and is compared for successful rows only. `time`
  // is the longest of those lengths, except for VOL, where it covers all K-lines. For KDJ over 30,
  // a window of 9 leaves 22 values, and each smoothing by 3 takes off 4 more: 18, then 14.
  struct Row {
    Request q;
    size_t n;
    int code;
    std::vector<size_t> lengths;
    size_t time;
  } rows[] = {
      {{"MA", {5}}, 5, 0, {1}, 1},
      {{"MACD", {12, 9, 26}}, 100, 0, {75, 67, 67}, 75},
      {{"MACD", {30, 9, 10}}, 100, 0, {71, 63, 63}, 71},
      {{"KDJ", {9, 3, 3}}, 30, 0, {18, 14, 14}, 18},
      {{"RSI", {6, 12, 24}}, 20, 0, {12, 6, 0}, 12},
      {{"PSY", {12, 6}}, 12, 0, {0, 0}, 0},
      {{"PSY", {12, 6}}, 11, 4003, {}, 0},
      {{"CR", {26, 10, 20, 40, 62}}, 200, 0, {174, 160, 146, 118, 88}, 174},
      {{"CR", {26, 10, 20, 40, 62}}, 85, 4003, {}, 0},
      {{"CR", {26, 10, 20, 40, 62}}, 110, 4003, {}, 0},
      {{"BRAR", {26}}, 30, 0, {4, 5}, 5},
      {{"DMI", {14, 6}}, 100, 0, {86, 86, 81, 75}, 86},
      {{"DMI", {14, 6}}, 10, 0, {0, 0, 0, 0}, 0},
      {{"TRIX", {3, 5}}, 9, 0, {0, 0}, 0},
      {{"TRIX", {3, 5}}, 12, 0, {1, 1}, 1},
      {{"DMA", {10, 5, 3}}, 20, 0, {11, 9}, 11},
      {{"DMA", {10, 5, 12}}, 20, 0, {11, 0}, 11},
      {{"VOL", {5, 10, 20}}, 15, 4003, {}, 0},
      {{"VOL", {5, 10, 20}}, 30, 0, {26, 21, 11}, 30},
      {{"BOLL", {20, 2}}, 30, 0, {20 - 9, 11, 11}, 11},
      {{"BIAS", {6, 12, 24}}, 30, 0, {25, 19, 7}, 25},
      {{"WR", {10, 6}}, 30, 0, {21, 25}, 25},
      {{"CCI", {14}}, 30, 0, {17}, 17},
  };
  for (const Row& r : rows) {
    // The length doubles as the seed, so a row gives the same K-lines on each run.
    const Columns kl = MakeMarket(Market::Walk, r.n, r.n);
    const Response got = Compute(r.q, kl.View());
    const std::string what = r.q.kind + " over " + std::to_string(r.n);
    EXPECT_EQ(got.code, r.code) << what;
    if (r.code != 0) {
      // A failed request still names its series, but each must be empty.
      EXPECT_EQ(Lengths(got), std::vector<size_t>(got.series.size(), 0)) << what;
    } else {
      EXPECT_EQ(Lengths(got), r.lengths) << what;
    }
    // Must stop the test on a mismatch: the comparison below walks all of got.time and would run
    // past the end of kl.Time if it were longer.
    ASSERT_EQ(got.time.size(), r.time) << what;
    // Time pairs each value with the newest K-lines.
    EXPECT_TRUE(std::equal(got.time.begin(), got.time.end(), kl.Time.end() - r.time)) << what;
    // The volumes come back whole, not cut to the averages: 30 of them beside averages of 26, 21
    // and 11 values.
    if (r.q.kind == "VOL") {
      EXPECT_EQ(got.vol, r.code == 0 ? kl.Volume : std::vector<int64_t>{}) << what;
    }
  }
}

TEST(IndicatorsTest, CrFailuresNameTheAverageThatCouldNotBeMade) {
  const Request cr{"CR", {26, 10, 20, 40, 62}};
  {
    // 85 K-lines give 85 - 26 = 59 CR values, too few for the average over 62.
    LogCapture log;
    EXPECT_EQ(Compute(cr, MakeMarket(Market::Walk, 85, 1).View()).code, 4003);
    EXPECT_TRUE(log.HasError("CRs call MAs4 error"));
  }
  // 110 K-lines give 84 CR values and so 23 averages over 62, which can't be moved back by 25. The
  // first capture has ended with its block, so this one starts with empty lists.
  LogCapture log;
  EXPECT_EQ(Compute(cr, MakeMarket(Market::Walk, 110, 1).View()).code, 4003);
  EXPECT_TRUE(log.HasError("CRs call REFs4 error"));
}

TEST(IndicatorsTest, SeriesAlignFromTheirEnds) {
  const Columns kl = MakeMarket(Market::Walk, 200, 4);
  // Short window longer than the long one: Dif pairs the last averages of both.
  const MacdRsp macd = Calc(kl.View(), MacdReq{30, 9, 10});
  // 200 K-lines give 171 averages over 30 and 191 over 10. The last ones meet when the longer
  // series is read 20 further on.
  const Series s = *EMAsunchg(kl.Close, 30), l = *EMAsunchg(kl.Close, 10);
  ASSERT_EQ(macd.Dif.size(), 171u);
  for (size_t k = 0; k < 171; ++k) EXPECT_EQ(macd.Dif[k], s[k] - l[k + 20]) << k;

  // Each CR average is the plain average as it stood `shift` K-lines before:
  // shifts 5, 9, 17 and 25, worked out in 32-bit floats.
  const CrRsp cr = Calc(kl.View(), CrReq{26, 10, 20, 40, 62});
  ASSERT_EQ(cr.Errcode, ErrIndiOK);
  // For window 10, 174 CR values give 165 plain averages; dropping the newest 5 leaves 160, the
  // length Ma1 has in the table above.
  const int32_t windows[] = {10, 20, 40, 62};
  const size_t shifts[] = {5, 9, 17, 25};
  const Series* averages[] = {&cr.Ma1, &cr.Ma2, &cr.Ma3, &cr.Ma4};
  for (int i = 0; i < 4; ++i) {
    const Series plain = *MAs(cr.Cr, windows[i]);
    EXPECT_EQ(*averages[i], Series(plain.begin(), plain.end() - shifts[i])) << windows[i];
  }
}

TEST(IndicatorsTest, StatedValues) {
  const Columns five = FromCloses({3, 1, 4, 1, 6});
  // Five closes and a window of 5 leave one average, 15 / 5 = 3, which belongs to the newest time.
  const MaRsp ma = Calc(five.View(), MaReq{5});
  EXPECT_EQ(ma.Ma, Series{3.0});
  EXPECT_EQ(ma.Time, std::vector<int64_t>{five.Time.back()});

  const BollRsp boll = Calc(FromCloses({1, 2, 3}).View(), BollReq{3, 2});
  // The deviation divides by N, not N - 1: squares 1, 0 and 1 around the mean 2 give 2 / 3.
  const double sd = std::sqrt(2.0 / 3);
  EXPECT_EQ(boll.Boll, Series{2.0});
  EXPECT_EQ(boll.Ub, Series{sd * 2 + 2});
  EXPECT_EQ(boll.Lb, Series{2 - sd * 2});
}

TEST(IndicatorsTest, ZeroDenominatorsRepeatTheElementBefore) {
  LogCapture log;
  // All closes 0: every average is 0; one debug line per element.
  const BiasRsp bias = Calc(MakeMarket(Market::Zero, 30, 1).View(), BiasReq{6, 12, 24});
  // With no element before it, the first one becomes 0, and the rest repeat it. Windows 6 and 24
  // over 30 K-lines leave 25 and 7 elements.
  EXPECT_EQ(bias.Bias1, Series(25, 0.0));
  EXPECT_EQ(bias.Bias3, Series(7, 0.0));
  EXPECT_EQ(log.DebugsStartingWith("BIASs Zero1:"), 25u);
  EXPECT_EQ(log.DebugsStartingWith("BIASs Zero3:"), 7u);

  const Columns flat = MakeMarket(Market::Flat, 30, 1);
  const KdjRsp kdj = Calc(flat.View(), KdjReq{9, 3, 3});
  EXPECT_EQ(kdj.K, Series(18, 0.0));
  EXPECT_EQ(kdj.J, Series(14, 0.0));
  // The zero range is met before smoothing, where there are 30 - 9 + 1 = 22 elements, hence more
  // lines than the 18 values of K.
  EXPECT_EQ(log.DebugsStartingWith("KDJs Zero:"), 22u);
  EXPECT_EQ(Calc(flat.View(), RsiReq{6, 12, 24}).Rsi1, Series(22, 0.0));
  const WrRsp wr = Calc(flat.View(), WrReq{10, 6});
  EXPECT_EQ(wr.Wr1, Series(21, 0.0));
  EXPECT_EQ(wr.Wr2, Series(25, 0.0));
  // Flat at prices the running average cannot reproduce exactly, too.
  for (double price : {10.0, 395.27, 1234.56}) {
    // An exact 0 is required: a rounding residue in the average could otherwise pass for a real
    // deviation and give a finite quotient that isn't 0.
    EXPECT_EQ(Calc(FromCloses(std::vector<double>(30, price)).View(), CciReq{14}).Cci, Series(17, 0.0)) << price;
  }

  // Rising closes, each low at the close before and each open at the low:
  // neither BR nor AR has a denominator.
  Columns up = FromCloses({10, 11, 12, 13, 14, 15, 16, 17});
  for (size_t t = 0; t < up.Close.size(); ++t) {
    up.Low[t] = up.Open[t] = t == 0 ? up.Close[0] : up.Close[t - 1];
    // Keeps the numerators above 0, so the zeros expected below come from the denominators alone.
    up.High[t] = up.Close[t] + 1;
  }
  const BrarRsp brar = Calc(up.View(), BrarReq{3});
  // BR needs the close before each K-line, so 8 K-lines give one value fewer than AR: 5 against 6.
  EXPECT_EQ(brar.Br, Series(5, 0.0));
  EXPECT_EQ(brar.Ar, Series(6, 0.0));

  // High and low never move: no directional movement, and DX has no denominator.
  Columns still = FromCloses(std::vector<double>(40, 11.0));
  still.High.assign(40, 12.0);
  still.Low.assign(40, 10.0);
  // Closes alternate between 10.5 and 11, inside the fixed range of 10 to 12, so prices do move
  // while High and Low stand still.
  for (size_t t = 0; t < 40; t += 2) still.Close[t] = 10.5;
  const DmiRsp dmi = Calc(still.View(), DmiReq{14, 6});
  EXPECT_EQ(dmi.Di1, Series(26, 0.0));
  EXPECT_EQ(dmi.Di2, Series(26, 0.0));
  // Adx averages the 26 values over 6, leaving 21; Adxr pairs values 6 apart, leaving 15.
  EXPECT_EQ(dmi.Adx, Series(21, 0.0));
  EXPECT_EQ(dmi.Adxr, Series(15, 0.0));
}

// A NaN denominator is no zero: it divides and gives NaN, wherever the
// element falls among the vector lanes. One NaN close makes the smoothed
// absolute changes NaN from there on, while the rises stay numbers.
TEST(IndicatorsTest, ANanDenominatorGivesNan) {
  Columns kl = MakeMarket(Market::Walk, 40, 3);
  kl.Close[12] = std::nan("");
  const RsiRsp rsi = Calc(kl.View(), RsiReq{6, 12, 24});
  const Series* series[] = {&rsi.Rsi1, &rsi.Rsi2, &rsi.Rsi3};
  const size_t windows[] = {6, 12, 24};
  for (int x = 0; x < 3; ++x) {
    const size_t N = windows[x];
    ASSERT_EQ(series[x]->size(), 40 - N - 2);
    // Element k smooths the absolute changes N .. k + N + 1; changes 11 and 12 are NaN.
    for (size_t k = 0; k < series[x]->size(); ++k) {
      // For N = 6 the NaNs begin at k = 4. N = 12 starts from change 12 and is NaN throughout; N =
      // 24 starts past both bad changes and stays finite.
      EXPECT_EQ(std::isnan((*series[x])[k]), N <= 12 && k + N + 1 >= 11) << N << " at " << k;
    }
  }
}

TEST(IndicatorsTest, NoNanOrInfinityInAnyMarket) {
  for (Market m : {Market::Flat, Market::Zero, Market::Walk, Market::Wild}) {
    // 150 K-lines are enough for the most demanding default set, CR, which needs 113.
    const Columns kl = MakeMarket(m, 150, 11);
    std::vector<Request> sets = DefaultSets();
    // Adds each kind with all parameters 1, where windows hold a single element and ranges or
    // deviations shrink to their smallest.
    for (const Request& q : OneOfEachKind()) sets.push_back({q.kind, std::vector<int64_t>(q.params.size(), 1)});
    for (const Request& q : sets) {
      const Response r = Compute(q, kl.View());
      EXPECT_EQ(r.code, 0) << q.kind;
      for (const auto& [name, values] : r.series)
        for (double v : values) ASSERT_TRUE(std::isfinite(v)) << q.kind << " " << name << " market " << int(m);
    }
  }
}

TEST(IndicatorsTest, EachParameterBelowOneGives4002) {
  const Columns kl = MakeMarket(Market::Walk, 200, 2);
  // One parameter goes bad at a time while the others keep their defaults, so a check that skips
  // one position shows up by name.
  for (const Request& base : OneOfEachKind()) {
    for (size_t at = 0; at < base.params.size(); ++at) {
      // 2^32 is 0 in the low 32 bits that count.
      for (int64_t bad : {int64_t{0}, int64_t{-7}, int64_t{1} << 32}) {
        Request q = base;
        q.params[at] = bad;
        const Response r = Compute(q, kl.View());
        EXPECT_EQ(r.code, 4002) << q.kind << " parameter " << at << " = " << bad;
        EXPECT_TRUE(r.time.empty());
        EXPECT_EQ(Lengths(r), std::vector<size_t>(r.series.size(), 0));
      }
    }
  }
  // The low 32 bits of 2^32 + 5 are 5, so the result must equal that of window 5.
  const MaRsp wide = Calc(kl.View(), MaReq{(int64_t{1} << 32) + 5});
  EXPECT_EQ(wide.Ma, Calc(kl.View(), MaReq{5}).Ma);
}

TEST(IndicatorsTest, ShortestInputThatComputes) {
  // Below these lengths every default set answers 4003; at them it computes.
  const std::pair<const char*, size_t> shortest[] = {
      {"MA", 5},   {"BOLL", 20}, {"MACD", 34}, {"KDJ", 16},  {"RSI", 2},  {"CR", 113}, {"PSY", 12}, {"WR", 10},
      {"DMA", 50}, {"TRIX", 35}, {"BIAS", 24}, {"BRAR", 27}, {"CCI", 14}, {"DMI", 2},  {"VOL", 20}};
  // Success may still mean empty series, as for RSI over 2. MACD needs 34 because its window of 26
  // then leaves 9 differences, just enough for one Dea. CR needs 113: 87 values, 26 averages over
  // 62, and one left after the shift of 25.
  for (const Request& q : OneOfEachKind()) {
    size_t n = 0;
    for (const auto& [kind, len] : shortest)
      if (q.kind == kind) n = len;
    // Catches a kind absent from the table, where n - 1 below would wrap round to a huge length.
    ASSERT_GT(n, 0u) << q.kind;
    for (size_t tooShort : {size_t{0}, size_t{1}, n - 1}) {
      const Response r = Compute(q, MakeMarket(Market::Walk, tooShort, 3).View());
      EXPECT_EQ(r.code, 4003) << q.kind << " over " << tooShort;
      EXPECT_TRUE(r.time.empty());
    }
    EXPECT_EQ(Compute(q, MakeMarket(Market::Walk, n, 3).View()).code, 0) << q.kind << " over " << n;
  }
}

TEST(IndicatorsTest, ListsOfDifferentLengthsGive4004WhereUsedTogether) {
  // The lists each kind reads together; a Close-only kind reads Close alone.
  const std::map<std::string, std::string> together = {{"KDJ", "CLH"}, {"WR", "CLH"},    {"CCI", "CLH"},
                                                       {"CR", "LH"},   {"BRAR", "OCLH"}, {"DMI", "CLH"}};
  for (const char column : std::string("OCLH")) {
    for (int change : {-1, +1}) {
      // Built afresh for each change, so exactly one column is off by one element.
      Columns kl = MakeMarket(Market::Walk, 200, 9);
      std::vector<double>& v = column == 'O' ? kl.Open : column == 'C' ? kl.Close : column == 'L' ? kl.Low : kl.High;
      if (change < 0) v.pop_back();
      else v.push_back(v.back());
      for (const Request& q : OneOfEachKind()) {
        auto it = together.find(q.kind);
        // Other combinations must succeed, even when Close is one longer or shorter than Time.
        const bool mismatched = it != together.end() && it->second.find(column) != std::string::npos;
        EXPECT_EQ(Compute(q, kl.View()).code, mismatched ? 4004 : 0) << q.kind << " with " << column << change;
      }
    }
  }
}

TEST(IndicatorsTest, TimeShorterThanTheSeries) {
  Columns kl = MakeMarket(Market::Walk, 100, 5);
  kl.Time.resize(10);
  // MA makes 96 averages here, more than the 10 times left to pair with them, and reports that
  // instead of cutting.
  EXPECT_EQ(Calc(kl.View(), MaReq{5}).Errcode, ErrIndiLenNotEqual);
  // TRIX cuts its series to the shortest of them and Time.
  const TrixRsp trix = Calc(kl.View(), TrixReq{3, 5});
  EXPECT_EQ(trix.Errcode, ErrIndiOK);
  EXPECT_EQ(trix.Time, kl.Time);
  EXPECT_EQ(trix.Trix.size(), 10u);
  EXPECT_EQ(trix.Matrix.size(), 10u);
}

TEST(IndicatorsTest, ConcurrentRequestsGiveTheSameResults) {
  const Columns kl = MakeMarket(Market::Walk, 500, 12);
  std::vector<Response> alone;
  for (const Request& q : DefaultSets()) alone.push_back(Compute(q, kl.View()));
  std::vector<std::thread> tasks;
  // One counter per thread, so the threads share no element they write. They only count; the check
  // is made after they are joined.
  std::vector<int> differences(4, 0);
  for (int t = 0; t < 4; ++t) {
    tasks.emplace_back([&, t] {
      for (int round = 0; round < 20; ++round) {
        const std::vector<Request> sets = DefaultSets();
        for (size_t i = 0; i < sets.size(); ++i) {
          // Repeated rounds also cover scratch memory that a thread has already used for other
          // kinds and sizes.
          const Response r = Compute(sets[i], kl.View());
          if (r.series != alone[i].series || r.time != alone[i].time) ++differences[t];
        }
      }
    });
  }
  for (std::thread& t : tasks) t.join();
  EXPECT_EQ(differences, std::vector<int>(4, 0));
}

}  // namespace
