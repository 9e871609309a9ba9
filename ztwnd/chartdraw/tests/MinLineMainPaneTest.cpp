// The time-share main pane over built minutes: the slot pitch and grid of
// every session length, the range (flat, kept, measured over the shown
// points), where each day starts, the unit and base from the static codes,
// what a failed paint leaves, and the fill down to the pane's bottom.
#include "ztwnd/chartdraw/MinLineMainPane.h"

#include <functional>

#include "ztwnd/chartdraw/ChartColors.h"
#include "ztwnd/chartdraw/tests/MinLineCharts.h"

namespace {

using zt::gdi::Drawn;
using zt_chart_test::Line;
using zt_chart_test::LocalTime;
using zt_chart_test::SessionStart;
using T = DrawContext;

constexpr RECT kPane{100, 20, 760, 420};  // 660 px: one pixel a slot of 660

class MinMainPane : public zt_chart_test::MinLineCharts {
 protected:
  void Today(int n, double (*price)(int)) { main->SetKline(Line(n, SessionStart(), price)); }
  const std::vector<LineRecord>& Segments(const DrawItemPtr& item) { return item->m_vecLines; }
  std::vector<std::string> LeftLabels() {
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < main->m_ScaleItem->m_vecTexts.size(); i += 2) {
      texts.push_back(main->m_ScaleItem->m_vecTexts[i].m_strText);
    }
    return texts;
  }
};

TEST_F(MinMainPane, PlacesTheDayOnItsSlotsAndPublishesIt) {
  Today(5, [](int j) { return 400.0 + j; });
  ASSERT_TRUE(Paint(T::kMinMain, kPane));
  const std::vector<LineRecord>& line = Segments(main->m_MainItem);
  ASSERT_EQ(line.size(), 4u);
  EXPECT_FLOAT_EQ(line[0].from.X, 100);
  EXPECT_FLOAT_EQ(line[3].to.X, 104);
  // W = 4 * 1.05 around the base of 400.
  EXPECT_DOUBLE_EQ(View().m_dTopPrice, 404.2);
  EXPECT_DOUBLE_EQ(View().m_dBottomPrice, 395.8);
  EXPECT_FLOAT_EQ(line[0].from.Y, 220);
  EXPECT_EQ(line[0].color, 0xFF3985E6u);
  EXPECT_DOUBLE_EQ(View().m_dBasePrice, 400);
  EXPECT_DOUBLE_EQ(View().m_dBarPitch, 1);
  EXPECT_EQ(main->m_nUnit, 1000);
  EXPECT_EQ(main->m_strName, L"黄金延期");
  EXPECT_EQ(main->m_Instrument.instrumentid(), "Au(T+D)");
  EXPECT_TRUE(Segments(main->m_SubItem).empty());

  // Ten labels a side, the base in the middle row in "T1", "0.0%" beside it.
  const std::vector<DrawElement>& scale = main->m_ScaleItem->m_vecTexts;
  ASSERT_EQ(scale.size(), 20u);
  EXPECT_EQ(scale[10].m_strText, "400.00");
  EXPECT_EQ(scale[11].m_strText, "0.0%");
  EXPECT_EQ(scale[10].m_clrText, ColorRefToArgb(GetColorT1()));
  EXPECT_EQ(scale[0].m_clrText, ColorRefToArgb(GetColorT2()));
  EXPECT_EQ(scale[19].m_clrText, ColorRefToArgb(GetColorT3()));
  EXPECT_EQ(scale[19].m_strText, "0.84%");
  EXPECT_FLOAT_EQ(scale[0].m_rcBox.X, 27);
  EXPECT_FLOAT_EQ(scale[0].m_rcBox.Y, 20 + 10 * 40);
  EXPECT_FLOAT_EQ(scale[1].m_rcBox.X, 770);
  EXPECT_EQ(scale[0].m_nAlign2, Gdiplus::StringAlignmentFar);
  EXPECT_EQ(spy->Count(Drawn::kString), 20);
  EXPECT_EQ(spy->Count(Drawn::kPlusLine), 4);
  EXPECT_EQ(spy->Count(Drawn::kPathFill), 1);
}

TEST_F(MinMainPane, SessionsOf376And752SpreadOver375And750Columns) {
  Today(3, [](int) { return 401.0; });
  for (auto [mins, columns] : {std::pair{376, 375}, {752, 750}}) {
    SCOPED_TRACE(mins);
    View().m_nSessionMins = mins;
    ASSERT_TRUE(Paint(T::kMinMain, RECT{100, 20, 100 + columns * 2, 420}));
    EXPECT_DOUBLE_EQ(View().m_dBarPitch, 2);
    // 376's own grid: dotted at 315 and 375 only; its last line on the right edge.
    EXPECT_EQ(LinesIn(GetColorLine(), PS_DOT).size(), mins == 376 ? 2u : 6u);
    EXPECT_EQ(LinesIn(GetColorLine(), PS_DOT).back().from.x, mins == 376 ? 850 : 100 + 705 * 2);
    // The last solid line on the right edge.
    int right = 0;
    for (const zt::gdi::DrawnCall& c : LinesIn(GetColorLine())) {
      if (c.from.x == c.to.x) right = std::max(right, static_cast<int>(c.from.x));
    }
    EXPECT_EQ(right, 100 + columns * 2);
  }
}

TEST_F(MinMainPane, FlatPricesWidenBothWaysAndAWiderRangeIsKept) {
  Today(5, [](int) { return 400.0; });
  ASSERT_TRUE(Paint(T::kMinMain, kPane));
  EXPECT_DOUBLE_EQ(View().m_dTopPrice, 400.1);
  EXPECT_DOUBLE_EQ(View().m_dBottomPrice, 399.9);
  EXPECT_EQ(LeftLabels(), (std::vector<std::string>{"399.90", "399.92", "399.94", "399.96", "399.98", "400.00",
                                                    "400.02", "400.04", "400.06", "400.08"}));
  EXPECT_FLOAT_EQ(Segments(main->m_MainItem)[0].from.Y, 220);  // mid-pane

  Today(5, [](int j) { return j == 2 ? 410.0 : 400.0; });
  ASSERT_TRUE(Paint(T::kMinMain, kPane));
  EXPECT_DOUBLE_EQ(View().m_dTopPrice, 410.5);
  Today(5, [](int) { return 401.0; });
  ASSERT_TRUE(Paint(T::kMinMain, kPane));
  EXPECT_DOUBLE_EQ(View().m_dTopPrice, 410.5);
  EXPECT_DOUBLE_EQ(View().m_dBottomPrice, 389.5);
  // The window resets the range for new data: it shrinks again.
  View().m_dTopPrice = View().m_dBottomPrice = 0;
  ASSERT_TRUE(Paint(T::kMinMain, kPane));
  EXPECT_DOUBLE_EQ(View().m_dTopPrice, 401.05);
}

TEST_F(MinMainPane, OnlyTheSessionsPointsAreDrawnAndMeasured) {
  // 700 points for 660 slots; a spike after the session counts for nothing.
  Today(700, [](int j) { return j == 680 ? 500.0 : 400.0 + j % 3; });
  ASSERT_TRUE(Paint(T::kMinMain, kPane));
  EXPECT_EQ(Segments(main->m_MainItem).size(), 659u);
  EXPECT_DOUBLE_EQ(View().m_dTopPrice, 402.1);
}

TEST_F(MinMainPane, TwoDaysStartAtTheLeftEdgeAndInTheMiddle) {
  View().m_nSessionMins = 1320;
  View().m_nDayMode = 1;
  const RECT pane{100, 20, 1420, 420};
  main->SetMin(Line(700, SessionStart() - 3 * 86400, [](int j) { return 399.0 + j % 2; }));  // Thursday evening
  main->SetKline(Line(700, SessionStart(), [](int j) { return 401.0 - j % 2; }));
  ASSERT_TRUE(Paint(T::kMinMain, pane));
  ASSERT_EQ(Segments(main->m_SubItem).size(), 659u);
  ASSERT_EQ(Segments(main->m_MainItem).size(), 659u);
  EXPECT_FLOAT_EQ(Segments(main->m_SubItem)[0].from.X, 100);
  EXPECT_FLOAT_EQ(Segments(main->m_MainItem)[0].from.X, 760);
  EXPECT_EQ(View().m_nSlotBase, 0);
  EXPECT_EQ(View().m_nFirstSlot, 0);
  EXPECT_EQ(spy->Count(Drawn::kPathFill), 2);
  EXPECT_EQ(LinesIn(GetColorDoubleMinLine()).front().from.x, 760);
  // Each half names its trading day at its end, on the band above the pane:
  // the day before by its last minute (Friday morning), today by the exchange.
  const auto dates = [&] {
    std::vector<std::pair<std::wstring, float>> found;
    for (const zt::gdi::DrawnCall& text : spy->Of(Drawn::kString)) {
      if (text.box.Y + text.box.Height > pane.top) continue;
      EXPECT_EQ(text.alignment, Gdiplus::StringAlignmentFar) << text.text;
      EXPECT_FLOAT_EQ(text.box.Y, 5) << text.text;
      found.emplace_back(text.text, text.box.X + text.box.Width);
    }
    return found;
  };
  EXPECT_EQ(dates(), (std::vector<std::pair<std::wstring, float>>{{L"2026/02/27", 755}, {L"2026/03/02", 1415}}));

  // A day starting later on sits further right; today alone keeps its half.
  main->SetMin(Line(10, SessionStart() - 3 * 86400 + 3600, [](int) { return 400.0; }));
  ASSERT_TRUE(Paint(T::kMinMain, pane));
  EXPECT_EQ(View().m_nSlotBase, 60);
  EXPECT_FLOAT_EQ(Segments(main->m_SubItem)[0].from.X, 160);
  main->SetMin(nullptr);
  ASSERT_TRUE(Paint(T::kMinMain, pane));
  EXPECT_TRUE(Segments(main->m_SubItem).empty());
  EXPECT_FLOAT_EQ(Segments(main->m_MainItem)[0].from.X, 760);
  EXPECT_EQ(dates(), (std::vector<std::pair<std::wstring, float>>{{L"2026/03/02", 1415}}));
  // One day names none.
  View().m_nDayMode = 0;
  View().m_nSessionMins = 660;
  ASSERT_TRUE(Paint(T::kMinMain, pane));
  EXPECT_TRUE(dates().empty());
}

TEST_F(MinMainPane, UnitAndBaseComeFromTheStaticCodes) {
  struct Case {
    std::string exchange;
    bool sge;
    bool ctp;
    int unit;
    int expected;
  };
  const Case cases[] = {
      {"SGE", true, false, 1000, 1000}, {"SHFE", false, true, 10, 10}, {"DCE", false, true, 100, 100},
      {"CZCE", false, true, 20, 20},    {"GOLD", true, true, 1000, 1}, {"SGE", false, true, 10, 1},
      {"SHFE", false, true, 0, 1},
  };
  Today(3, [](int) { return 401.0; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exchange);
    ztproto::StaticCode statics = zt_chart_test::Statics(c.exchange);
    ztproto::InstrumentInfo* instrument = statics.mutable_instruments(0);
    instrument->clear_sgeinfo();
    if (c.sge) instrument->mutable_sgeinfo()->set_tradingunit(c.unit);
    if (c.ctp) instrument->mutable_ctpinfo()->set_tradingunit(c.unit);
    main->m_StaticCode = statics;
    main->m_strObj = "Au(T+D)." + c.exchange;
    ASSERT_TRUE(Paint(T::kMinMain, kPane));
    EXPECT_EQ(main->m_nUnit, c.expected);
  }

  // A settlement of 0 is no price: the close is the base; neither, no pane.
  main->m_StaticCode = zt_chart_test::Statics();
  main->m_strObj = "Au(T+D).SGE";
  main->m_StaticCode.mutable_instruments(0)->set_presettlementprice(0);
  ASSERT_TRUE(Paint(T::kMinMain, kPane));
  EXPECT_DOUBLE_EQ(View().m_dBasePrice, 398);
  main->m_StaticCode.mutable_instruments(0)->set_precloseprice(0);
  main->m_MainItem.reset();
  EXPECT_FALSE(Paint(T::kMinMain, kPane));
  EXPECT_EQ(main->m_MainItem, nullptr);
  EXPECT_GT(spy->Count(Drawn::kLine), 0);
  EXPECT_EQ(spy->Count(Drawn::kString), 0);
}

TEST_F(MinMainPane, WhatAPaintWithoutDataLeaves) {
  struct Case {
    const char* what;
    std::function<void()> set;
    bool result;
    bool grid;
    int strings;
    bool published;
  };
  const Case cases[] = {
      {"empty rectangle", [] {}, false, false, 0, false},
      {"no session", [&] { View().m_nSessionMins = 0; }, false, false, 0, false},
      {"unknown contract", [&] { main->m_strObj = "Ag(T+D).SGE"; }, false, true, 0, false},
      {"no data: the placeholder scale", [&] { main->SetKline(nullptr); }, false, true, 20, false},
      {"no minutes", [&] { main->SetKline(Line(0, SessionStart(), [](int) { return 0.0; })); }, false, true, 0, false},
      {"first point before the session",
       [&] { main->SetKline(Line(5, SessionStart() - 3600, [](int) { return 401.0; })); }, true, true, 20, true},
      {"two days without either",
       [&] {
         View().m_nDayMode = 1;
         main->SetKline(nullptr);
       },
       false, true, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetMain();
    Today(5, [](int) { return 401.0; });
    c.set();
    const RECT pane = std::string(c.what) == "empty rectangle" ? RECT{100, 20, 100, 420} : kPane;
    EXPECT_EQ(Paint(T::kMinMain, pane), c.result);
    EXPECT_EQ(spy->Count(Drawn::kLine) > 0, c.grid);
    EXPECT_EQ(spy->Count(Drawn::kString), c.strings);
    EXPECT_EQ(main->m_ScaleItem != nullptr, c.published);
  }
  // The placeholder: the base on every row, "0.0%" in red.
  ResetMain();
  EXPECT_FALSE(Paint(T::kMinMain, kPane));
  const std::vector<zt::gdi::DrawnCall> texts = spy->Of(Drawn::kString);
  EXPECT_EQ(texts[0].text, L"400.00");
  EXPECT_EQ(texts[1].text, L"0.0%");
  EXPECT_EQ(texts[1].argb, 0xFFFF0000u);
  // A first point before the session draws no line of its day.
  main->SetKline(Line(5, SessionStart() - 3600, [](int) { return 401.0; }));
  ASSERT_TRUE(Paint(T::kMinMain, kPane));
  EXPECT_TRUE(Segments(main->m_MainItem).empty());
  EXPECT_EQ(contexts.erase(T::kMinMain), 1u);
  EXPECT_FALSE(Paint(T::kMinMain, kPane));
  EXPECT_TRUE(spy->Calls().empty());
}

TEST_F(MinMainPane, TheFillReachesTheBottomOfAPaneAnywhere) {
  // A pane far from the top of its layer; the line rises from the base.
  const RECT pane{100, 300, 760, 600};
  Today(600, [](int j) { return 400.0 + j / 100.0; });
  ASSERT_TRUE(Paint(T::kMinMain, pane));
  const std::vector<zt::gdi::DrawnCall> fills = spy->Of(Drawn::kPathFill);
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_TRUE(fills[0].gradient);
  EXPECT_FLOAT_EQ(fills[0].box.GetBottom(), 600);
  // Under the line, halfway down to the bottom, the fill shows.
  const std::vector<LineRecord>& line = Segments(main->m_MainItem);
  const LineRecord& s = line[300];
  const int y = static_cast<int>((s.to.Y + 600) / 2);
  EXPECT_LT(GetRValue(dc.At(static_cast<int>(s.to.X), y)), 250);
  EXPECT_EQ(dc.At(static_cast<int>(s.to.X), 620), RGB(255, 255, 255));
}

TEST_F(MinMainPane, PercentTextsAndSlotsOnTheSameDay) {
  EXPECT_EQ(PercentChangeText(404, 400), "1.00%");
  EXPECT_EQ(PercentChangeText(396, 400), "-1.00%");
  EXPECT_EQ(PercentChangeText(400, 400), "-0.00%");
  EXPECT_EQ(PercentChangeText(1e9f, 400), "N/A");
  EXPECT_EQ(PercentChangeText(100, 1e-9f), "N/A");  // a tiny base does not overflow the text
  EXPECT_EQ(GlobalKeyQuoteCurObjName(), "QuoteCurObjName");
  EXPECT_EQ(MinuteSlotOnSameDay(SessionStart(), LocalTime(2026, 2, 26, 20, 5)), 5);
  EXPECT_EQ(MinuteSlotOnSameDay(SessionStart(), SessionStart() - 3600), -60);
}

}  // namespace
