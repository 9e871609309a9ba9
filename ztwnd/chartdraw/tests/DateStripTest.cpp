// The date strip over candles painted by the main pane: texts by period and
// bars in view, the label step, the boxes; and the date formatters.
#include "ztwnd/chartdraw/DateStrip.h"

#include "ztwnd/chartdraw/KlineMainPane.h"
#include "ztwnd/chartdraw/tests/KlineCharts.h"

namespace {

using zt::gdi::Drawn;
using zt_chart_test::Walk;
using T = DrawContext;
using zt_chart_test::LocalTime;

class DateStrip : public zt_chart_test::KlineCharts {
 protected:
  // Paints `bars` bars from `start`, `step` seconds apart, all in view in a
  // pane of 10 px a bar, then the strip; returns the label texts.
  std::vector<std::wstring> Strip(int period, int bars, std::int64_t start, std::int64_t step) {
    Load(Walk(bars, start, step), bars);
    main->m_View.m_nPeriod = period;
    EXPECT_TRUE(Paint(T::kKlineMain, RECT{0, 20, 10 * bars, 420}));
    EXPECT_TRUE(Paint(T::kDateStrip, RECT{0, 420, 10 * bars, 445}));
    return spy->Texts();
  }
};

TEST_F(DateStrip, ALabelEveryNineBarsTheFirstAtItsBarTheOthersCentred) {
  std::vector<std::wstring> texts = Strip(ztproto::Day, 100, LocalTime(2024, 1, 2), 86400);
  const std::vector<CandleRecord>& c = main->m_MainItem->m_vecCandles;
  std::vector<zt::gdi::DrawnCall> labels = spy->Of(Drawn::kString);
  // Spacing 10, body 6: a label every 1 + 50 / 6 = 9 bars; the limit
  // (1000 - 5) / 50 + 2 = 21 labels is not reached.
  ASSERT_EQ(labels.size(), 12u);
  EXPECT_EQ(labels[0].box.X, c[0].high.X);
  EXPECT_EQ(labels[0].alignment, Gdiplus::StringAlignmentNear);
  EXPECT_EQ(labels[1].box.X, c[9].high.X - 48);
  EXPECT_EQ(labels[1].alignment, Gdiplus::StringAlignmentCenter);
  EXPECT_EQ(labels[1].lineAlignment, Gdiplus::StringAlignmentCenter);
  EXPECT_EQ(labels[1].box.Y, 445 - 25);
  EXPECT_EQ(labels[1].box.Width, 100);
  EXPECT_EQ(labels[1].box.Height, 20);
  EXPECT_EQ(texts[0], L"02");
  EXPECT_EQ(texts[1], L"11");
  EXPECT_EQ(texts[4], L"02/07");  // the first label of February
  EXPECT_EQ(texts[5], L"16");
}

TEST_F(DateStrip, TextsFollowThePeriodAndTheBarsInView) {
  struct Case {
    int period;
    int bars;
    std::int64_t start;
    std::int64_t step;
    std::vector<std::wstring> firstTexts;
  };
  const Case cases[] = {
      // 300 days from October: month and day, the year's first label year and month.
      {ztproto::Day,
       300,
       LocalTime(2023, 10, 1),
       86400,
       {L"10/01", L"10/10", L"10/19", L"10/28", L"11/06", L"11/15", L"11/24", L"12/03", L"12/12", L"12/21", L"12/30",
        L"2024/01"}},
      {ztproto::Day, 700, LocalTime(2022, 1, 1), 86400, {L"2022/01", L"2022/01", L"2022/01", L"2022/01"}},
      {ztproto::Week, 20, LocalTime(2024, 1, 1), 7 * 86400, {L"2024/01", L"2024/03"}},
      // Five-minute bars across days: a new day of the month reads its date,
      // the first day of a new month its time.
      {ztproto::Min5, 200, LocalTime(2024, 1, 30, 20, 0), 4 * 3600, {L"20:00", L"08:00", L"02/02", L"02/04", L"02/05"}},
      {ztproto::Min5, 40, LocalTime(2024, 3, 1, 9, 0), 300, {L"09:00", L"09:45", L"10:30"}},
      {0, 20, LocalTime(2024, 3, 1), 86400, {L"2024/03/01", L"2024/03/10"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.period << " " << c.bars);
    std::vector<std::wstring> texts = Strip(c.period, c.bars, c.start, c.step);
    ASSERT_GE(texts.size(), c.firstTexts.size());
    texts.resize(c.firstTexts.size());
    EXPECT_EQ(texts, c.firstTexts);
  }
}

// A body without width labels every bar; times past 2038 keep their date.
TEST_F(DateStrip, ABodyOfNoWidthLabelsEveryBarAndLateTimesKeepTheirDate) {
  main->m_View.m_nPeriod = ztproto::Day;
  main->m_MainItem = MakeDrawItemPtr(CDrawItem::kCandles);
  for (int i = 0; i < 3; ++i) {
    CandleRecord r;
    r.high = {10.0f + 60 * i, 0};
    r.time = LocalTime(2040, 5, 1 + i);
    main->m_MainItem->m_vecCandles.push_back(r);
  }
  ASSERT_TRUE(Paint(T::kDateStrip, RECT{0, 420, 500, 445}));
  EXPECT_EQ(spy->Texts(), (std::vector<std::wstring>{L"01", L"02", L"03"}));
  EXPECT_EQ(FormatTimeYmdHm(LocalTime(2040, 5, 1, 9, 30)), "2040/05/01 09:30");
}

TEST_F(DateStrip, NothingWithoutTheMainPanesCandles) {
  EXPECT_FALSE(Paint(T::kDateStrip, RECT{0, 420, 500, 445}));
  contexts.erase(T::kKlineMain);
  EXPECT_FALSE(Paint(T::kDateStrip, RECT{0, 420, 500, 445}));
  EXPECT_TRUE(spy->Calls().empty());
}

TEST(DateFormats, FormattersAndTradingDays) {
  const std::int64_t t = LocalTime(2016, 1, 28, 9, 30);
  EXPECT_EQ(FormatTimeYmd(t), "2016/01/28");
  EXPECT_EQ(FormatTimeDay(t), "28");
  EXPECT_EQ(FormatTimeYm(t), "2016/01");
  EXPECT_EQ(FormatTimeMd(t), "01/28");
  EXPECT_EQ(FormatTimeYmdHm(t), "2016/01/28 09:30");
  EXPECT_EQ(FormatTimeYmd(-5), "1970/01/01");

  EXPECT_EQ(TradingDayToTime("20160131"), LocalTime(2016, 1, 31));
  EXPECT_EQ(TradingDayToTime("20160131"), 1454169600);
  for (const char* bad : {"", "2016013", "2016O131", "19691231"}) EXPECT_EQ(TradingDayToTime(bad), 0) << bad;

  // A bar's date: only the newest day bar takes the trading day, when
  // there is one; a longer bar keeps its first day, as the older ones do.
  const std::int64_t monday = LocalTime(2016, 1, 25);
  const struct {
    int period;
    const char* tradingDay;
    bool newest;
    std::int64_t date;
  } bars[] = {
      {ztproto::Day, "20160128", true, LocalTime(2016, 1, 28)},
      {ztproto::Day, "20160128", false, monday},
      {ztproto::Day, "", true, monday},
      {ztproto::Week, "20160128", true, monday},
      {ztproto::Year, "20160128", true, monday},
      {ztproto::Min5, "20160128", true, monday},
  };
  for (const auto& b : bars) {
    EXPECT_EQ(KlineBarDate(b.period, b.tradingDay, monday, b.newest), b.date) << b.period << " " << b.newest;
  }
}

}  // namespace
