// The K-line cross-hair over a painted main pane: the bar pair handed to a
// data dialog registered on the real command bus, the time and price boxes
// and the lines, under the drawing spy.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ztbase/cmd/CmdCenter.h"
#include "ztbase/text/Encoding.h"
#include "ztwnd/chartdraw/CrossInfo.h"
#include "ztwnd/chartdraw/DateStrip.h"
#include "ztwnd/chartdraw/KlineCrossHair.h"
#include "ztwnd/chartdraw/tests/KlineCharts.h"

namespace {

using zt::gdi::Drawn;
using zt_chart_test::LocalTime;
using T = DrawContext;

constexpr RECT kChart{0, 20, 1000, 420};

// Stands in for the data dialog: records each command and what the slot
// held while the command was handled.
class DialogTarget {
 public:
  DialogTarget() {
    CCmdCenter::getInstance()->Register("tracecrossinfoDlg", [this](std::string target, std::string params) {
      commands.push_back(target + "?" + params);
      if (CrossInfoKline) kline = *CrossInfoKline;
      if (CrossInfoMin) min = *CrossInfoMin;
      return true;
    });
  }
  ~DialogTarget() { CCmdCenter::getInstance()->UnRegister("tracecrossinfoDlg"); }
  DialogTarget(const DialogTarget&) = delete;
  DialogTarget& operator=(const DialogTarget&) = delete;

  std::vector<std::string> commands;
  std::optional<ztproto::QuoteKline> kline;
  std::optional<ztproto::QuoteMin> min;
};

class KlineCrossHair : public zt_chart_test::KlineCharts {
 protected:
  void SetUp() override {
    KlineCharts::SetUp();
    for (auto kind : {T::kKlineCross, T::kKlineLabel}) contexts[kind] = std::make_shared<DrawContext>(kind);
    SetCrossInfoKline(std::shared_ptr<ztproto::QuoteKline>());
  }
  // Ten bars with amounts, painted as the window paints before a cross-hair.
  void PaintBars(int period = 9, std::int64_t step = 86400) {
    auto series = zt_chart_test::Walk(10, zt_chart_test::kFirstDay, step);
    for (int i = 0; i < 10; ++i) series->add_amount(1000.5 * (i + 1));
    Load(series, 10);
    main->m_View.m_nPeriod = period;
    main->m_View.m_strTradingDay = "20240201";
    ASSERT_TRUE(Paint(T::kKlineMain, RECT{0, 20, 1000, 400}));
  }
  bool Cross(bool shown, bool keyboard) {
    spy.emplace(dc.hdc());
    RECT rect = kChart;
    return DrawKlineCrossHair(*tools, &contexts, &rect, dc.get(), shown, &panes, dc.get(), keyboard);
  }
  bool Labels(bool keyboard) {
    spy.emplace(dc.hdc());
    RECT rect = kChart;
    return DrawCrossHairAxisLabels(&contexts, &rect, dc.get(), keyboard);
  }
  const CandleRecord& Candle(int i) { return main->m_MainItem->m_vecCandles.at(i); }
  // Time box and price box as the spy saw them: the outer fills.
  std::vector<zt::gdi::DrawnCall> Boxes() {
    std::vector<zt::gdi::DrawnCall> outer;
    for (const auto& call : spy->Of(Drawn::kPlusFill)) {
      if (call.argb == ColorRefToArgb(GetColorOutlinecolor())) outer.push_back(call);
    }
    return outer;
  }

  CDrawMulti panes{6};
  DialogTarget dialog;
};

TEST_F(KlineCrossHair, FirstBarGoesInTwiceAndTheDialogIsTold) {
  PaintBars();
  main->m_View.m_nCrossIndex = 0;
  ASSERT_TRUE(Cross(true, true));
  ASSERT_EQ(dialog.commands, std::vector<std::string>{"tracecrossinfoDlg?DataType=KLine&Status=Open"});
  ASSERT_TRUE(dialog.kline.has_value());
  const ztproto::QuoteKline& record = *dialog.kline;
  ASSERT_EQ(record.id_size(), 2);
  EXPECT_EQ(record.id(0), 1u);
  EXPECT_EQ(record.id(1), 1u);
  EXPECT_EQ(record.time_size(), 2);  // no extra entries for bar 0
  EXPECT_EQ(record.close(0), Kline().close(0));
  EXPECT_EQ(record.amount(1), 1000.5);
  // The lines cross at the bar's Close point, across the whole chart area.
  const auto lines = spy->Of(Drawn::kLine);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].from.y, static_cast<int>(Candle(0).close.Y));
  EXPECT_EQ(lines[0].from.x, kChart.left);
  EXPECT_EQ(lines[1].from.x, static_cast<int>(Candle(0).close.X));
  EXPECT_EQ(lines[0].penColor, GetColorCrossline());
}

TEST_F(KlineCrossHair, LaterBarCarriesItsPredecessorAndExtraEntries) {
  PaintBars();
  auto& cross = *contexts[T::kKlineCross];
  cross.m_CrossX = Candle(4).close.X;
  cross.m_CrossY = 100;
  ASSERT_TRUE(Cross(true, false));
  EXPECT_EQ(main->m_View.m_nCrossIndex, 4);
  ASSERT_TRUE(dialog.kline.has_value());
  const ztproto::QuoteKline& record = *dialog.kline;
  EXPECT_EQ(record.id(0), 4u);
  EXPECT_EQ(record.id(1), 5u);
  ASSERT_EQ(record.time_size(), 3);
  EXPECT_EQ(record.time(2), Kline().time(4));
  ASSERT_EQ(record.volume_size(), 3);
  EXPECT_EQ(record.volume(2), Kline().volume(4));
  // The newest bar of a day chart is dated by the trading day; that of a
  // week chart by its own first day, as every older week bar.
  main->m_View.m_nCrossIndex = 9;
  ASSERT_TRUE(Cross(true, true));
  EXPECT_EQ(dialog.kline->time(2), LocalTime(2024, 2, 1));
  main->m_View.m_nPeriod = ztproto::Week;
  ASSERT_TRUE(Cross(true, true));
  EXPECT_EQ(dialog.kline->time(2), Kline().time(9));
}

// The data dialog shows the date the time box shows, the newest bar's its
// own first day like the older ones', also on a chart holding fewer bars
// than the view has room for (a year chart of five bars).
TEST_F(KlineCrossHair, FewerBarsThanTheViewTheDialogAndTheTimeBoxAgree) {
  auto series = zt_chart_test::Walk(5, zt_chart_test::kFirstDay, 366 * 86400);
  Load(series, 60);
  main->m_View.m_nPeriod = ztproto::Year;
  main->m_View.m_strTradingDay = "20240201";
  ASSERT_TRUE(Paint(T::kKlineMain, RECT{0, 20, 1000, 400}));
  for (int bar : {4, 2}) {
    SCOPED_TRACE(bar);
    main->m_View.m_nCrossIndex = bar;
    ASSERT_TRUE(Cross(true, true));
    ASSERT_TRUE(dialog.kline.has_value());
    EXPECT_EQ(dialog.kline->id(1), static_cast<std::uint64_t>(bar + 1));
    const std::optional<KlineInfoRecord> info = CrossInfoBar(&*dialog.kline, "Au(T+D).SGE");
    ASSERT_TRUE(info.has_value());
    const std::int64_t shown = info->time;
    ASSERT_TRUE(Labels(true));
    EXPECT_EQ(spy->Texts().front(), zt::Utf8ToWide(FormatTimeYmd(shown)));
    EXPECT_EQ(shown, Kline().time(bar));
  }
}

TEST_F(KlineCrossHair, ContractMeetingCondition0HandsOverNoVolumes) {
  PaintBars();
  ZtGlobal::GetInstance()->Set(GlobalKeyQuoteCurObjID(), std::string("XAUUSD.FOREX"), false);
  main->m_View.m_nCrossIndex = 3;
  ASSERT_TRUE(Cross(true, true));
  ASSERT_TRUE(dialog.kline.has_value());
  EXPECT_EQ(dialog.kline->volume(0), 0);
  EXPECT_EQ(dialog.kline->volume(1), 0);
  EXPECT_EQ(dialog.kline->amount(0), 0.0);
  EXPECT_EQ(dialog.kline->amount(1), 0.0);
}

TEST_F(KlineCrossHair, MouseLeftOfTheChartTellsNoOneButDrawsTheLines) {
  PaintBars();
  main->m_View.m_nCrossIndex = 6;
  auto& cross = *contexts[T::kKlineCross];
  cross.m_CrossX = -300;
  cross.m_CrossY = 150;
  ASSERT_TRUE(Cross(true, false));
  EXPECT_TRUE(dialog.commands.empty());
  EXPECT_EQ(main->m_View.m_nCrossIndex, 6);
  const auto lines = spy->Of(Drawn::kLine);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].from.y, 150);
  EXPECT_EQ(lines[1].from.x, -300);
  // Hidden: legends only, nobody told.
  cross.m_CrossX = Candle(2).close.X;
  ASSERT_TRUE(Cross(false, false));
  EXPECT_TRUE(dialog.commands.empty());
  EXPECT_EQ(spy->Count(Drawn::kLine), 0);
}

TEST(KlineCrossInfo, WithoutADialogTheSlotIsFilledAllTheSame) {
  auto series = zt_chart_test::Walk(5);
  DrawContext main(DrawContext::kKlineMain);
  SetCrossInfoKline(std::shared_ptr<ztproto::QuoteKline>());
  EXPECT_FALSE(CCmdCenter::getInstance()->SendCmdToWnd("tracecrossinfoDlg?DataType=KLine&Status=Open"));
  SendKlineCrossInfo(series.get(), 2, 5, main);
  ASSERT_NE(CrossInfoKline, nullptr);
  EXPECT_EQ(CrossInfoKline->id_size(), 2);
  // A pair outside the series appends nothing.
  ztproto::QuoteKline target;
  EXPECT_FALSE(CopyKlineBarPair(target, series.get(), 4, 5));
  EXPECT_FALSE(CopyKlineBarPair(target, nullptr, 0, 0));
  EXPECT_EQ(target.id_size(), 0);
}

TEST_F(KlineCrossHair, FailsWithoutContextsOrCandles) {
  RECT empty{0, 0, 0, 0};
  EXPECT_FALSE(DrawKlineCrossHair(*tools, &contexts, &empty, dc.get(), true, &panes, dc.get(), false));
  EXPECT_FALSE(DrawCrossHairAxisLabels(&contexts, &empty, dc.get(), false));
  // Before the first paint: titles only, and no labels.
  EXPECT_TRUE(Cross(true, false));
  EXPECT_FALSE(Labels(false));
  contexts.erase(T::kKlineCross);
  PaintBars();
  EXPECT_FALSE(Cross(true, false));
  EXPECT_TRUE(dialog.commands.empty());
}

// The time box: its width by period, its text from the bar (the trading
// day for the newest bar of a day chart, the bar's own first day for the
// newest of a longer one), in both modes; in keyboard mode the price box
// follows it.
TEST_F(KlineCrossHair, TimeBoxByPeriodAndMode) {
  struct Case {
    int period;
    std::int64_t step;
    int bar;
    bool keyboard;
    float width;
    std::string text;
  };
  const std::int64_t first = zt_chart_test::kFirstDay;
  const Case cases[] = {
      {9, 86400, 9, true, 73, "2024/02/01"},
      {9, 86400, 9, false, 73, "2024/02/01"},
      {9, 86400, 3, false, 73, FormatTimeYmd(first + 3 * 86400)},
      {2, 300, 9, true, 103, FormatTimeYmdHm(first + 9 * 300)},
      {2, 300, 2, false, 103, FormatTimeYmdHm(first + 2 * 300)},
      {10, 7 * 86400, 9, true, 73, FormatTimeYmd(first + 9 * 7 * 86400)},
      {14, 366 * 86400, 9, false, 73, FormatTimeYmd(first + 9 * 366 * 86400)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "period " << c.period << " bar " << c.bar << " keyboard " << c.keyboard);
    PaintBars(c.period, c.step);
    auto& label = *contexts[T::kKlineLabel];
    label.m_LabelType = T::kNone;
    label.m_LabelX = Candle(c.bar).close.X;
    main->m_View.m_nCrossIndex = c.bar;
    ASSERT_TRUE(Labels(c.keyboard));
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), c.keyboard ? 2u : 1u);
    EXPECT_FLOAT_EQ(boxes[0].box.Width, c.width);
    EXPECT_FLOAT_EQ(boxes[0].box.Height, 18);
    EXPECT_FLOAT_EQ(boxes[0].box.Y, kChart.bottom);
    EXPECT_FLOAT_EQ(boxes[0].box.X + c.width / 2, Candle(c.bar).close.X);
    const auto texts = spy->Texts();
    ASSERT_EQ(texts.size(), boxes.size());
    std::wstring wide;
    AnsiToWide(c.text, wide);
    EXPECT_EQ(texts[0], wide);
  }
}

// The price box: only over the main pane and the indicator panes, whose
// value at the height it reads on the scale their painter published,
// worded as their axis words it (two decimals below 1, else an integer).
TEST_F(KlineCrossHair, PriceBoxOnlyOverPricedPanes) {
  PaintBars();
  auto& label = *contexts[T::kKlineLabel];
  label.m_LabelX = Candle(5).close.X;
  label.m_LabelRect = RECT{0, 300, 1000, 400};
  label.m_LabelY = 325;
  auto& macd = *contexts[T::kKlineMacd];
  macd.m_View.m_fTopY = 305;  // as the pane's painter leaves them
  macd.m_View.m_fBottomY = 400;
  struct Case {
    T::DataType kind;
    double top;
    const wchar_t* price;  // null: no price box
  };
  const Case cases[] = {
      {T::kKlineMacd, 5, L"2"}, {T::kKlineMacd, 0.4, L"0.23"}, {T::kNone, 5, nullptr}, {T::kDateStrip, 5, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.kind) << " up to " << c.top);
    label.m_LabelType = c.kind;
    macd.m_View.m_dTopPrice = c.top;
    macd.m_View.m_dBottomPrice = -c.top;
    ASSERT_TRUE(Labels(false));
    const auto texts = spy->Texts();
    ASSERT_EQ(Boxes().size(), c.price ? 2u : 1u);
    ASSERT_EQ(texts.size(), c.price ? 2u : 1u);
    if (c.price != nullptr) {
      EXPECT_EQ(texts[1], c.price);
      EXPECT_FLOAT_EQ(Boxes()[1].box.X, kChart.right);
      EXPECT_FLOAT_EQ(Boxes()[1].box.Y, 325 - 9);
    }
  }
  // A pane its painter has not drawn yet has no scale to read.
  label.m_LabelType = T::kKlineKdj;
  ASSERT_TRUE(Labels(false));
  EXPECT_EQ(Boxes().size(), 1u);

  // On the main pane, at the height of each of its price labels, the box
  // reads that label: the mouse's, and the keyboard cursor's on its close.
  label.m_LabelType = T::kKlineMain;
  label.m_LabelRect = RECT{0, 20, 1000, 400};
  const auto& scale = main->m_ScaleItem->m_vecTexts;
  for (std::size_t i = 0; i + 2 < scale.size(); ++i) {
    label.m_LabelY = scale[i].m_rcBox.Y;
    ASSERT_TRUE(Labels(false));
    EXPECT_EQ(spy->Texts().at(1), zt::Utf8ToWide(scale[i].m_strText)) << "label " << i;
  }
  label.m_LabelType = T::kKlineMacd;  // wherever the mouse is
  for (int bar : {3, 9}) {
    main->m_View.m_nCrossIndex = bar;
    ASSERT_TRUE(Labels(true));
    EXPECT_EQ(spy->Texts().at(1), zt::Utf8ToWide(FormatForCurObj(Kline().close(bar), "fmt_price"))) << bar;
    EXPECT_FLOAT_EQ(Boxes()[1].box.Y, Candle(bar).close.Y - 9);
  }
  // Keyboard mode with no cursor bar gives nothing.
  main->m_View.m_nCrossIndex = -1;
  EXPECT_FALSE(Labels(true));
}

}  // namespace
