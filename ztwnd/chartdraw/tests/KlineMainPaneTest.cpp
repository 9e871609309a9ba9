// The K-line main pane with the drawing spy and the fake measurer: grid
// rows, the visible range and its clamps, the one scale, zero Lows, the
// marks and their images, candle geometry and the overlays.
#include "ztwnd/chartdraw/KlineMainPane.h"

#include "ztwnd/chartdraw/ChartColors.h"
#include "ztwnd/chartdraw/DrawMulti.h"
#include "ztwnd/chartdraw/PaneDispatch.h"
#include "ztwnd/chartdraw/tests/KlineCharts.h"

namespace {

using zt::gdi::Drawn;
using zt::gdi::DrawnCall;
using zt_chart_test::Bar;
using zt_chart_test::Reply;
using zt_chart_test::Series;
using zt_chart_test::Walk;
using T = DrawContext;

class MainPane : public zt_chart_test::KlineCharts {
 protected:
  const CDrawItem& Candles() { return *main->m_MainItem; }
  const CDrawItem& Scale() { return *main->m_ScaleItem; }
  // The lines drawn in a colour, in order.
  std::vector<DrawnCall> LinesIn(COLORREF color) {
    std::vector<DrawnCall> lines;
    for (const DrawnCall& c : spy->Of(Drawn::kLine)) {
      if (c.penColor == color) lines.push_back(c);
    }
    return lines;
  }
};

TEST_F(MainPane, GridRowsFollowThePaneHeight) {
  Load(Walk(20));
  for (auto [height, rows] : {std::pair{199, 4}, {200, 6}, {400, 9}}) {
    SCOPED_TRACE(height);
    EXPECT_EQ(MainPaneRows(height), rows);
    ASSERT_TRUE(Paint(T::kKlineMain, RECT{50, 30, 750, 30 + height}));
    // Four edges and rows + 1 grid lines; the labels lowest first, then the two marks.
    EXPECT_EQ(LinesIn(GetColorLine()).size(), 4u + rows + 1);
    ASSERT_EQ(Scale().m_vecTexts.size(), static_cast<std::size_t>(rows + 3));
    const DrawElement& lowest = Scale().m_vecTexts[0];
    EXPECT_EQ(lowest.m_rcBox.X, 760);
    EXPECT_EQ(lowest.m_rcBox.Y, 30 + height - 18);
    EXPECT_EQ(lowest.m_rcBox.Width, 73);
    EXPECT_EQ(lowest.m_rcBox.Height, 20);
    EXPECT_EQ(Scale().m_vecTexts[rows].m_rcBox.Y, 48);
    EXPECT_EQ(lowest.m_nAlign1, Gdiplus::StringAlignmentCenter);
    EXPECT_EQ(lowest.m_nAlign2, Gdiplus::StringAlignmentNear);
    EXPECT_EQ(lowest.m_clrText, ColorRefToArgb(GetColorT1()));
  }
  // The labels hang from their grid lines by half the font height and a sixth.
  std::vector<DrawnCall> texts = spy->Of(Drawn::kString);
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts[0].box.Y, 30 + 400 - 18 - (6 + 2));
}

TEST_F(MainPane, ThreeBarsInAWidePaneAreSpacedAtMostTwoHundredFiftyApart) {
  Load(Walk(3));
  ASSERT_TRUE(Paint(T::kKlineMain, RECT{0, 20, 1000, 420}));
  EXPECT_EQ(main->m_View.m_dBarPitch, 250);
  EXPECT_EQ(main->m_View.m_nShowCount, 4);
  EXPECT_EQ(main->m_View.m_nOffset, 1);
  EXPECT_EQ(main->m_View.m_nTotal, 3);
  ASSERT_EQ(Candles().m_vecCandles.size(), 3u);  // no fourth bar is read
  EXPECT_EQ(Candles().m_vecCandles[0].high.X, 125);
  EXPECT_EQ(Candles().m_vecCandles[2].high.X, 625);
  EXPECT_EQ(Candles().m_fBodyWidth, 150);
  EXPECT_EQ(Candles().m_vecCandles[1].time, Kline().time(1));
}

TEST_F(MainPane, AVisibleCountOfZeroShowsOneBarAndAPaneWithoutWidthNothing) {
  Load(Walk(30), 0);
  ASSERT_TRUE(Paint(T::kKlineMain, RECT{0, 20, 200, 220}));
  EXPECT_EQ(main->m_View.m_nShowCount, 1);
  ASSERT_EQ(Candles().m_vecCandles.size(), 1u);
  EXPECT_EQ(Candles().m_vecCandles[0].time, Kline().time(29));

  main->m_MainItem.reset();
  EXPECT_FALSE(Paint(T::kKlineMain, RECT{0, 20, 0, 220}));
  EXPECT_TRUE(spy->Calls().empty());
  EXPECT_EQ(main->m_MainItem, nullptr);
  main->SetKline(nullptr);
  EXPECT_FALSE(Paint(T::kKlineMain, RECT{0, 20, 200, 220}));
}

// A reply whose lists are shorter than its ids has only the bars all hold.
TEST_F(MainPane, ShortListsCountOnlyTheBarsTheyHold) {
  auto k = Walk(10);
  k->mutable_low()->Truncate(6);
  Load(k);
  ASSERT_TRUE(Paint(T::kKlineMain, RECT{0, 20, 700, 420}));
  EXPECT_EQ(main->m_View.m_nTotal, 6);
  EXPECT_EQ(Candles().m_vecCandles.size(), 6u);
}

TEST_F(MainPane, AFlatRangeShowsItsValueInBothMarks) {
  Load(Series({{10, 10, 10, 10}, {10, 10, 10, 10}, {10, 10, 10, 10}}));
  ASSERT_TRUE(Paint(T::kKlineMain, RECT{0, 20, 700, 420}));
  EXPECT_EQ(main->m_View.m_dTopPrice, 10);
  EXPECT_DOUBLE_EQ(main->m_View.m_dBottomPrice, 9.9);
  const std::vector<DrawElement>& texts = Scale().m_vecTexts;
  EXPECT_EQ(texts[texts.size() - 2].m_strText, FormatForCurObj(10, "fmt_price"));
  EXPECT_EQ(texts.back().m_strText, FormatForCurObj(10, "fmt_price"));
  EXPECT_EQ(texts.back().m_strText, "10.00");
}

TEST_F(MainPane, ZeroLowsTakeTheMinimumSoFarInTheSeriesItself) {
  struct Case {
    T::DataType kind;
    double low;
    double after;
  };
  const Case cases[] = {
      {T::kKlineMain, 0, 395}, {T::kKlineMain, -1, -1}, {T::kKlineBoll, 0, 395},
      {T::kKlineBoll, -1, -1}, {T::kKlineMa, 0, 395},   {T::kKlineMa, -1, 395},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << c.low);
    Load(Series({{400, 401, 396, 400}, {400, 402, 395, 401}, {401, 403, c.low, 402}, {402, 404, 399, 403}}));
    Paint(c.kind, RECT{0, 20, 700, 420});  // the overlays have no lines here, but their candles
    EXPECT_EQ(Kline().low(2), c.after);
    EXPECT_EQ(main->m_View.m_dBottomPrice, std::min(395.0, c.after));
    EXPECT_EQ(Candles().m_vecCandles[2].low.Y, Candles().m_vecCandles[c.after == 395 ? 1 : 2].low.Y);
  }
}

TEST_F(MainPane, MarksPointAtTheLaterOfEqualHighsAndSideByRoom) {
  // 70 bars in 700 px: spacing 10, so a mark left of its bar needs position > 9.2.
  std::vector<Bar> bars(70, Bar{400, 402, 398, 401});
  bars[3].high = 420;  // the highest, at position 3: its mark stands right of it
  bars[50].low = 380;
  bars[60].low = 380;  // the later of two equal lows: left of it
  Load(Series(bars));
  Gdiplus::Bitmap lowRight(7, 5), lowLeft(8, 5), highLeft(9, 5), highRight(10, 5);
  main->m_View.m_vecMarkImages = {&lowRight, &lowLeft, &highLeft, &highRight};
  ASSERT_TRUE(Paint(T::kKlineMain, RECT{0, 20, 700, 420}));

  const CandleRecord& high = Candles().m_vecCandles[3];
  const CandleRecord& low = Candles().m_vecCandles[60];
  const std::vector<DrawElement>& texts = Scale().m_vecTexts;
  const DrawElement& highMark = texts[texts.size() - 2];
  const DrawElement& lowMark = texts.back();
  EXPECT_EQ(highMark.m_rcBox.X, high.high.X + 12);
  EXPECT_EQ(highMark.m_rcBox.Y, high.high.Y - 18);
  EXPECT_EQ(highMark.m_rcBox.Width, 80);
  EXPECT_EQ(highMark.m_nAlign2, Gdiplus::StringAlignmentNear);
  EXPECT_EQ(lowMark.m_rcBox.X, low.low.X - 92);
  EXPECT_EQ(lowMark.m_rcBox.Y, low.low.Y + 6);
  EXPECT_EQ(lowMark.m_nAlign2, Gdiplus::StringAlignmentFar);

  std::vector<DrawnCall> images = spy->Of(Drawn::kImage);
  ASSERT_EQ(images.size(), 2u);
  EXPECT_EQ(images[0].image, &highRight);
  EXPECT_EQ(images[0].box.X, high.high.X);
  EXPECT_EQ(images[0].box.Y, high.high.Y - 5);
  EXPECT_EQ(images[0].box.Width, 9);  // a pixel narrower than the image
  EXPECT_EQ(images[1].image, &lowLeft);
  EXPECT_EQ(images[1].box.X, low.low.X - 8);
  EXPECT_EQ(images[1].box.Y, low.low.Y);

  main->m_View.m_vecMarkImages.pop_back();  // fewer than four: texts only
  ASSERT_TRUE(Paint(T::kKlineMain, RECT{0, 20, 700, 420}));
  EXPECT_EQ(spy->Count(Drawn::kImage), 0);
}

TEST_F(MainPane, CandlesRiseOutlinedFallFilledAndStayFlatAsACross) {
  Load(Series({{400, 404, 396, 402}, {402, 404, 396, 400}, {400, 404, 396, 400}}));
  ASSERT_TRUE(Paint(T::kKlineMain, RECT{0, 20, 1000, 420}));
  const std::vector<CandleRecord>& c = Candles().m_vecCandles;
  const int half = static_cast<int>(Candles().m_fBodyWidth * 0.5f);  // 75

  std::vector<DrawnCall> rising = spy->Of(Drawn::kRectangle);
  ASSERT_EQ(rising.size(), 1u);
  const int x0 = static_cast<int>(c[0].high.X);
  const int close0 = static_cast<int>(c[0].close.Y);
  EXPECT_EQ(rising[0].rect.left, x0 - half);
  EXPECT_EQ(rising[0].rect.top, close0);
  EXPECT_EQ(rising[0].rect.right, x0 + half + 1);
  EXPECT_EQ(rising[0].rect.bottom, static_cast<int>(c[0].open.Y));
  EXPECT_FALSE(rising[0].filled);
  EXPECT_EQ(rising[0].penColor, GetColorK7());

  std::vector<DrawnCall> fills = spy->Of(Drawn::kFill);
  ASSERT_EQ(fills.size(), 2u);  // the header band, then the falling body
  const int x1 = static_cast<int>(c[1].high.X);
  EXPECT_EQ(fills[1].rect.left, x1 - half);
  EXPECT_EQ(fills[1].rect.top, static_cast<int>(c[1].open.Y));
  EXPECT_EQ(fills[1].rect.right, x1 + half + 1);
  EXPECT_EQ(fills[1].rect.bottom, static_cast<int>(c[1].close.Y));
  EXPECT_EQ(fills[1].fillColor, GetColorK8());

  std::vector<DrawnCall> red = LinesIn(GetColorK7());
  ASSERT_EQ(red.size(), 4u);  // two shadows of the rising candle, the flat one's shadow and bar
  EXPECT_EQ(red[3].from.x, static_cast<int>(c[2].high.X) - half);
  EXPECT_EQ(red[3].to.x, static_cast<int>(c[2].high.X) + half);
  EXPECT_EQ(red[3].from.y, static_cast<int>(c[2].open.Y));
  ASSERT_EQ(LinesIn(GetColorK8()).size(), 1u);
  EXPECT_EQ(LinesIn(GetColorK8())[0].to.y, static_cast<int>(c[1].low.Y));
}

TEST_F(MainPane, TheMaOverlayWidensTheOneScaleAndFollowsItsCandles) {
  Load(Walk(40));
  const IndicatorSpec& ma = *IndicatorOfType(ztproto::MA);
  // 30 values each, the first line reaching above every High.
  Store(T::kKlineMa, Reply(ma, 30, [](int s, int i) { return s == 0 && i == 29 ? 450.0 : 400.0 + s; }));
  ASSERT_TRUE(Paint(T::kKlineMa, RECT{0, 20, 700, 420}));
  EXPECT_EQ(main->m_View.m_dTopPrice, 450);
  EXPECT_EQ(Scale().m_vecTexts[9].m_strText, "450.00");  // the top label agrees
  const std::vector<CandleRecord>& c = Candles().m_vecCandles;
  ASSERT_EQ(c.size(), 40u);

  const ChartColor colors[] = {ChartColor::kK10, ChartColor::kK9, ChartColor::kK11};
  for (ChartColor color : colors) {
    std::vector<DrawnCall> line = LinesIn(GetChartColor(color));
    ASSERT_EQ(line.size(), 29u);  // 30 points, right to left, from the 11th candle
    EXPECT_EQ(line.front().from.x, static_cast<int>(c[39].close.X));
    EXPECT_EQ(line.back().to.x, static_cast<int>(c[10].close.X));
  }
  EXPECT_EQ(LinesIn(GetColorK10()).front().from.y, 20 + 18);  // 450 at the top
}

// Fewer bars than the pane holds: the values stay under their own candles.
TEST_F(MainPane, APositiveOffsetDrawsOnlyPointsWithAValueAndACandle) {
  Load(Walk(3));
  Store(T::kKlineMa, Reply(*IndicatorOfType(ztproto::MA), 3, [](int s, int i) { return 399.0 + s + i; }));
  ASSERT_TRUE(Paint(T::kKlineMa, RECT{0, 20, 1000, 420}));
  EXPECT_EQ(main->m_View.m_nOffset, 1);
  std::vector<DrawnCall> line = LinesIn(GetColorK10());
  ASSERT_EQ(line.size(), 2u);
  EXPECT_EQ(line[0].from.x, 625);
  EXPECT_EQ(line[1].to.x, 125);
}

TEST_F(MainPane, OverlaysWithoutTheirListsDrawTheCandlesAlone) {
  Load(Walk(20));
  const IndicatorSpec& boll = *IndicatorOfType(ztproto::BOLL);
  auto reply = Reply(boll, 15, [](int s, int) { return 398.0 + s; });
  reply->mutable_boll(0)->clear_lb();
  Store(T::kKlineBoll, reply);
  EXPECT_FALSE(Paint(T::kKlineBoll, RECT{0, 20, 700, 420}));
  EXPECT_EQ(Candles().m_vecCandles.size(), 20u);
  EXPECT_GT(spy->Count(Drawn::kString), 0);
  EXPECT_TRUE(LinesIn(GetColorK9()).empty());

  // Fewer than three MA records: nothing is read past them.
  auto ma = Reply(*IndicatorOfType(ztproto::MA), 15, [](int, int) { return 400.0; });
  ma->mutable_ma()->RemoveLast();
  Store(T::kKlineMa, ma);
  EXPECT_FALSE(Paint(T::kKlineMa, RECT{0, 20, 700, 420}));
  EXPECT_TRUE(LinesIn(GetColorK10()).empty());
  Store(T::kKlineMa, nullptr);
  EXPECT_FALSE(Paint(T::kKlineMa, RECT{0, 20, 700, 420}));
  EXPECT_EQ(Candles().m_vecCandles.size(), 20u);
}

TEST_F(MainPane, AListWithTheMaOverlayPaintsTheMainPaneOnceThroughIt) {
  auto series = Walk(40);
  Load(series);
  Store(T::kKlineMa, Reply(*IndicatorOfType(ztproto::MA), 40, [](int s, int) { return 401.0 + s; }));
  CDrawMulti panes(6);
  for (auto [kind, rect] : {std::pair{T::kKlineMain, RECT{0, 20, 700, 420}},
                            {T::kKlineMa, RECT{0, 20, 700, 420}},
                            {T::kDateStrip, RECT{0, 420, 700, 445}}}) {
    auto pane = std::make_shared<MultiItem>(kind);
    pane->rect = rect;
    panes.AddItem(pane);
  }
  spy.emplace(dc.hdc());
  DrawKlinePanes(*tools, contexts, panes, dc.get());
  int rising = 0;
  for (int i = 0; i < series->close_size(); ++i) rising += series->close(i) > series->open(i);
  EXPECT_EQ(spy->Count(Drawn::kRectangle), rising);
  EXPECT_EQ(LinesIn(GetColorK9()).size(), 39u);
  EXPECT_FALSE(LinesIn(GetColorLine()).empty());
  // The strip came after the main pane, under its candles.
  EXPECT_EQ(spy->Of(Drawn::kString).back().box.Y, 445 - 25);
}

}  // namespace
