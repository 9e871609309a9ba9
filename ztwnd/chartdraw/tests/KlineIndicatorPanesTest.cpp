// The indicator panes under the K-line chart, over built series and
// replies: ranges and their labels, the values in view and their candles,
// the VOL bars and MACD sticks, what is left out when data are missing, and
// every row of the indicator table with its colours and line order.
#include "ztwnd/chartdraw/KlineIndicatorPanes.h"

#include <algorithm>

#include "ztwnd/chartdraw/ChartColors.h"
#include "ztwnd/chartdraw/tests/KlineCharts.h"
#include "ztwnd/infolayout/InfoLayoutConfig.h"

namespace {

using zt::gdi::Drawn;
using zt::gdi::DrawnCall;
using zt_chart_test::Reply;
using zt_chart_test::Walk;
using T = DrawContext;

constexpr RECT kMain{0, 20, 700, 420};
constexpr RECT kPane{0, 100, 700, 200};  // plotting area 105 to 200

class IndicatorPane : public zt_chart_test::KlineCharts {
 protected:
  // `bars` bars, `visible` of them in view, painted by the main pane.
  void Candles(int bars, int visible = 70, int offset = 0) {
    Load(Walk(bars), visible);
    main->m_View.m_nOffset = offset;
    ASSERT_TRUE(Paint(T::kKlineMain, kMain));
  }
  const IndicatorSpec& Spec(ztproto::IndiType type) { return *IndicatorOfType(type); }
  std::vector<DrawnCall> LinesIn(COLORREF color) {
    std::vector<DrawnCall> lines;
    for (const DrawnCall& c : spy->Of(Drawn::kLine)) {
      if (c.penColor == color) lines.push_back(c);
    }
    return lines;
  }
  // Lines not in the frame's colour.
  std::vector<DrawnCall> Drawing() {
    std::vector<DrawnCall> lines;
    for (const DrawnCall& c : spy->Of(Drawn::kLine)) {
      if (c.penColor != GetColorLine()) lines.push_back(c);
    }
    return lines;
  }
  const std::vector<CandleRecord>& Records() { return main->m_MainItem->m_vecCandles; }
  ViewState& ViewOf(T::DataType kind) { return contexts[kind]->m_View; }
};

TEST_F(IndicatorPane, RangesAndTheirLabels) {
  struct Case {
    ztproto::IndiType type;
    double low;
    double high;
    double top;
    double bottom;
    std::vector<std::wstring> labels;  // top, then middle
  };
  const Case cases[] = {
      {ztproto::MACD, -3, 5, 5, -5, {L"5", L"0"}},
      {ztproto::MACD, -0.4, 0.2, 0.4, -0.4, {L"0.40", L"0.00"}},
      {ztproto::KDJ, 12.7, 88.9, 88.9, 12.7, {L"88", L"50"}},
      // Flat ranges widen by one around their value, MACD around zero.
      {ztproto::KDJ, 50, 50, 51, 49, {L"51", L"50"}},
      {ztproto::MACD, 0, 0, 1, -1, {L"1", L"0"}},
  };
  Candles(40);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.low << ".." << c.high);
    const IndicatorSpec& spec = Spec(c.type);
    Store(spec.klineKind, Reply(spec, 40, [&](int s, int i) { return s == 0 && i == 20 ? c.high : c.low; }));
    ASSERT_TRUE(Paint(spec.klineKind, kPane));
    EXPECT_DOUBLE_EQ(ViewOf(spec.klineKind).m_dTopPrice, c.top);
    EXPECT_DOUBLE_EQ(ViewOf(spec.klineKind).m_dBottomPrice, c.bottom);
    EXPECT_EQ(spy->Texts(), c.labels);
    // Flat lines sit in mid-pane.
    if (c.low == c.high) {
      EXPECT_EQ(LinesIn(GetColorK9()).front().from.y, 152);
    }
  }
}

TEST_F(IndicatorPane, TheFrameGridAndLabelBoxes) {
  Candles(40);
  const IndicatorSpec& kdj = Spec(ztproto::KDJ);
  Store(kdj.klineKind, Reply(kdj, 40, [](int s, int i) { return 20.0 + s + i; }));
  ASSERT_TRUE(Paint(kdj.klineKind, kPane));
  std::vector<DrawnCall> frame = LinesIn(GetColorLine());
  ASSERT_EQ(frame.size(), 7u);
  EXPECT_EQ(frame[4].from.y, 105);
  EXPECT_EQ(frame[5].from.y, 152);
  EXPECT_EQ(frame[6].from.y, 200);
  const std::vector<DrawnCall> fills = spy->Of(Drawn::kFill);
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].rect.top, 80);
  EXPECT_EQ(fills[0].rect.bottom, 100);

  std::vector<DrawnCall> labels = spy->Of(Drawn::kString);
  ASSERT_EQ(labels.size(), 2u);
  const float lift = 6 + 2;  // half the 12-px font and a sixth
  EXPECT_EQ(labels[0].box.X, 710);
  EXPECT_EQ(labels[0].box.Y, 105 - lift);
  EXPECT_EQ(labels[1].box.Y, 152.5f - lift);
  EXPECT_EQ(labels[0].box.Width, 100);
  EXPECT_EQ(labels[0].box.Height, 20);
  EXPECT_EQ(labels[0].argb, ColorRefToArgb(GetColorT1()));

  // 23 px of plotting area: the top label alone; 24: the middle one too.
  for (auto [height, count] : {std::pair{28, 1u}, {29, 2u}}) {
    ASSERT_TRUE(Paint(kdj.klineKind, RECT{0, 300, 700, 300 + height}));
    EXPECT_EQ(spy->Count(Drawn::kString), static_cast<int>(count)) << height;
  }
}

TEST_F(IndicatorPane, ValuesStandUnderTheirOwnCandles) {
  const IndicatorSpec& macd = Spec(ztproto::MACD);
  // 100 bars in view and 80 values: lines and sticks from the 21st candle.
  Candles(100, 100);
  Store(macd.klineKind, Reply(macd, 80, [](int s, int i) { return (s == 2 ? -1.0 : 1.0) * (1 + i % 4); }));
  ASSERT_TRUE(Paint(macd.klineKind, kPane));
  std::vector<DrawnCall> dif = LinesIn(GetColorK10());
  ASSERT_EQ(dif.size(), 79u);
  EXPECT_EQ(dif.front().from.x, static_cast<int>(Records()[99].close.X));
  EXPECT_EQ(dif.back().to.x, static_cast<int>(Records()[20].close.X));
  // Sticks after the lines, from each value to the zero level.
  std::vector<DrawnCall> sticks = LinesIn(GetColorK8());
  ASSERT_EQ(sticks.size(), 80u);
  EXPECT_EQ(sticks.front().from.x, static_cast<int>(Records()[99].close.X));
  EXPECT_EQ(sticks.back().from.x, static_cast<int>(Records()[20].close.X));
  EXPECT_EQ(sticks.front().to.y, 200 - (200 - 105) / 2);

  // Scrolled 10 bars back: the rightmost point is the value at L - 11.
  const IndicatorSpec& kdj = Spec(ztproto::KDJ);
  Candles(100, 70, -10);
  Store(kdj.klineKind, Reply(kdj, 80, [](int, int i) { return static_cast<double>(i); }));
  ASSERT_TRUE(Paint(kdj.klineKind, kPane));
  EXPECT_EQ(ViewOf(kdj.klineKind).m_dTopPrice, 80 - 11);
  EXPECT_EQ(LinesIn(GetColorK10()).front().from.x, static_cast<int>(Records()[69].close.X));
  EXPECT_EQ(LinesIn(GetColorK10()).front().from.y, 105);
}

TEST_F(IndicatorPane, VolumeBarsStandUnderTheirCandlesInTheirColours) {
  const IndicatorSpec& vol = Spec(ztproto::VOL);
  auto series = zt_chart_test::Series({{400, 402, 398, 401}, {401, 402, 398, 399}, {400, 402, 398, 400}});
  Load(series);
  main->m_View.m_nShowCount = 3;
  ASSERT_TRUE(Paint(T::kKlineMain, RECT{0, 20, 30, 420}));  // spacing 10, body 6
  Store(vol.klineKind, Reply(vol, 3, [](int s, int i) { return s == 0 ? 100.0 * (i + 1) : 150.0; }));
  ASSERT_TRUE(Paint(vol.klineKind, RECT{0, 100, 30, 200}));
  std::vector<DrawnCall> bars = spy->Of(Drawn::kFill);
  ASSERT_EQ(bars.size(), 4u);                                            // the header band, then one bar a candle
  const COLORREF colors[] = {GetColorK7(), GetColorK8(), GetColorK7()};  // level counts as rising
  for (int i = 0; i < 3; ++i) {
    const int x = static_cast<int>(Records()[i].close.X);
    EXPECT_EQ(bars[i + 1].rect.left, x - 3);
    EXPECT_EQ(bars[i + 1].rect.right, x + 4);
    EXPECT_EQ(bars[i + 1].rect.bottom, 200);
    EXPECT_EQ(bars[i + 1].fillColor, colors[i]);
  }
  EXPECT_EQ(bars[3].rect.top, 105);  // the largest volume at the top
  EXPECT_EQ(ViewOf(vol.klineKind).m_dTopPrice, 300);
  EXPECT_EQ(spy->Texts(), (std::vector<std::wstring>{L"300", L"150"}));

  // Averages above every volume widen the range before the bars are placed.
  Store(vol.klineKind, Reply(vol, 3, [](int s, int i) { return s == 0 ? 100.0 * (i + 1) : 600.0; }));
  ASSERT_TRUE(Paint(vol.klineKind, RECT{0, 100, 30, 200}));
  EXPECT_EQ(ViewOf(vol.klineKind).m_dTopPrice, 600);
  EXPECT_EQ(spy->Of(Drawn::kFill)[3].rect.top, 152);  // 300 of 600

  // All volumes 0: the frame and labels of 0, no bars.
  Store(vol.klineKind, Reply(vol, 3, [](int, int) { return 0.0; }));
  ASSERT_TRUE(Paint(vol.klineKind, RECT{0, 100, 30, 200}));
  EXPECT_EQ(spy->Count(Drawn::kFill), 1);
  EXPECT_EQ(spy->Texts(), (std::vector<std::wstring>{L"0", L"0"}));
}

TEST_F(IndicatorPane, MissingDataLeaveTheFrameOrTheBars) {
  Candles(40);
  const IndicatorSpec& vol = Spec(ztproto::VOL);
  auto noMa3 = Reply(vol, 40, [](int, int i) { return 100.0 + i; });
  noMa3->mutable_vol(0)->clear_ma3();
  Store(vol.klineKind, noMa3);
  EXPECT_FALSE(Paint(vol.klineKind, kPane));
  EXPECT_EQ(spy->Count(Drawn::kFill), 41);
  EXPECT_TRUE(Drawing().empty());
  EXPECT_EQ(spy->Count(Drawn::kString), 0);
  EXPECT_EQ(ViewOf(vol.klineKind).m_dTopPrice, 0);

  struct Case {
    const char* what;
    std::shared_ptr<google::protobuf::Message> reply;
  };
  auto noRecord = std::make_shared<ztproto::IndiRsp>();
  noRecord->add_types(ztproto::RSI);
  auto emptyList = Reply(Spec(ztproto::RSI), 40, [](int, int) { return 50.0; });
  emptyList->mutable_rsi(0)->clear_rsi2();
  const Case cases[] = {{"no reply", nullptr},
                        {"no record", noRecord},
                        {"an empty list", emptyList},
                        {"another message", std::make_shared<ztproto::QuoteKline>()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Store(T::kKlineRsi, c.reply);
    EXPECT_FALSE(Paint(T::kKlineRsi, kPane));
    EXPECT_EQ(spy->Of(Drawn::kLine).size(), 7u);  // the frame alone
    EXPECT_EQ(spy->Count(Drawn::kString), 0);
  }
  // Without the main pane's candles, and for a contract whose volumes do not show.
  Store(T::kKlineRsi, Reply(Spec(ztproto::RSI), 40, [](int, int) { return 50.0; }));
  ASSERT_TRUE(Paint(T::kKlineRsi, kPane));
  main->m_MainItem.reset();
  EXPECT_FALSE(Paint(T::kKlineRsi, kPane));
  EXPECT_EQ(spy->Of(Drawn::kLine).size(), 7u);
  ASSERT_TRUE(Paint(T::kKlineMain, kMain));
  Store(vol.klineKind, Reply(vol, 40, [](int, int i) { return 100.0 + i; }));
  ZtGlobal::GetInstance()->Set(GlobalKeyQuoteCurObjID(), std::string("XAUUSD.FOREX"), false);
  EXPECT_FALSE(IsCurObjOutsideCondition0());
  EXPECT_FALSE(Paint(vol.klineKind, kPane));
  EXPECT_EQ(spy->Count(Drawn::kFill), 1);
  EXPECT_FALSE(Paint(vol.klineKind, RECT{0, 100, 700, 100}));
}

// Every row of the indicator table: its lines in table order and colours,
// the bars before and the sticks after them.
class EveryIndicator : public IndicatorPane, public testing::WithParamInterface<ztproto::IndiType> {};

TEST_P(EveryIndicator, DrawsItsListsInOrderAndColour) {
  const IndicatorSpec& spec = Spec(GetParam());
  Candles(30);
  // Each list its own level, so no two lines share points.
  Store(spec.klineKind, Reply(spec, 30, [](int s, int i) { return 10.0 * (s + 1) + i % 3; }));
  ASSERT_TRUE(Paint(spec.klineKind, kPane));

  std::vector<COLORREF> expected;
  for (const IndicatorSeries& series : spec.series) {
    if (series.role == SeriesRole::kLine) expected.push_back(GetChartColor(series.color));
  }
  if (GetParam() == ztproto::MACD) expected.push_back(GetColorK7());  // sticks of positive values
  std::vector<COLORREF> drawn;
  for (const DrawnCall& line : Drawing()) {
    if (drawn.empty() || drawn.back() != line.penColor) drawn.push_back(line.penColor);
  }
  EXPECT_EQ(drawn, expected);
  EXPECT_EQ(Drawing().size(),
            (expected.size() - (GetParam() == ztproto::MACD)) * 29 + (GetParam() == ztproto::MACD ? 30 : 0));
  EXPECT_EQ(spy->Count(Drawn::kFill), GetParam() == ztproto::VOL ? 31 : 1);
  const std::vector<DrawnCall> all = spy->Calls();
  if (GetParam() == ztproto::VOL) {
    auto lastBar = std::find_if(all.rbegin(), all.rend(), [](const DrawnCall& c) { return c.what == Drawn::kFill; });
    auto firstLine = std::find_if(all.begin(), all.end(), [](const DrawnCall& c) {
      return c.what == Drawn::kLine && c.penColor != GetColorLine();
    });
    EXPECT_LT(all.rend() - lastBar - 1, firstLine - all.begin());
  }
  EXPECT_GT(ViewOf(spec.klineKind).m_dTopPrice, ViewOf(spec.klineKind).m_dBottomPrice);
}

INSTANTIATE_TEST_SUITE_P(TableRows, EveryIndicator,
                         testing::Values(ztproto::VOL, ztproto::MACD, ztproto::KDJ, ztproto::RSI, ztproto::CR,
                                         ztproto::PSY, ztproto::WR, ztproto::DMA, ztproto::TRIX, ztproto::BIAS,
                                         ztproto::BRAR, ztproto::CCI, ztproto::DMI),
                         [](const testing::TestParamInfo<ztproto::IndiType>& info) {
                           return ztproto::IndiType_Name(info.param);
                         });

}  // namespace
