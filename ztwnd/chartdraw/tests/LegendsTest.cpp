// The legends of the K-line panes and the period title, with the fake
// measurer (6 px a Latin character, 12 a CJK one, in the 12-px chart font):
// which value each label shows, where it stands, and what is left out.
#include "ztwnd/chartdraw/Legends.h"

#include <set>

#include "ztwnd/chartdraw/ChartColors.h"
#include "ztwnd/chartdraw/LayeredCanvas.h"
#include "ztwnd/chartdraw/tests/KlineCharts.h"

namespace {

using zt::gdi::Drawn;
using zt_chart_test::Reply;
using zt_chart_test::TestDc;
using T = DrawContext;

constexpr RECT kStrip{10, 5, 700, 20};

class Legends : public zt_chart_test::KlineCharts {
 protected:
  void SetUp() override {
    KlineCharts::SetUp();
    ZtGlobal::GetInstance()->Set(zt::gkey::QuoteCurObjName, std::string("黄金延期"), false);
  }
  // One legend strip of the kind; the texts the builders left, in order.
  std::vector<std::string> Build(T::DataType kind, bool shown = false, int n = 40, int c = 39, RECT strip = kStrip) {
    CDrawMulti panes(6);
    auto pane = std::make_shared<MultiItem>(kind);
    pane->rect = strip;
    panes.AddItem(pane);
    target = CDrawItem(CDrawItem::kScale);
    spy.emplace(dc.hdc());
    BuildPaneLegends(&contexts, &panes, dc.get(), ztproto::Day, target, shown, n, c);
    std::vector<std::string> texts;
    for (const DrawElement& e : target.m_vecTexts) texts.push_back(e.m_strText);
    return texts;
  }
  const IndicatorSpec& Spec(ztproto::IndiType type) { return *IndicatorOfType(type); }

  CDrawItem target{CDrawItem::kScale};
};

TEST_F(Legends, ValuesOfTheLatestBarOrOfTheBarUnderTheCrossHair) {
  // 30 values for 40 bars: the lists start under the 11th bar.
  Store(T::kKlineMacd, Reply(Spec(ztproto::MACD), 30, [](int s, int i) { return 100.0 * s + i; }));
  const std::vector<std::string> latest{"指数平滑异同平均线MACD", "DIF: 29.00", "DEA: 129.00", "MACD: 229.00"};
  EXPECT_EQ(Build(T::kKlineMacd), latest);
  EXPECT_EQ(Build(T::kKlineMacd, true, 40, 39), latest);
  EXPECT_EQ(Build(T::kKlineMacd, true, 40, 20)[1], "DIF: 10.00");
  EXPECT_EQ(Build(T::kKlineMacd, true, 40, 10)[1], "DIF: 0.00");
  // A bar before the indicator has a value: none to show.
  for (int c : {9, 5, -3}) EXPECT_EQ(Build(T::kKlineMacd, true, 40, c)[1], "DIF: -") << c;

  Build(T::kKlineMacd);
  const std::vector<DrawElement>& e = target.m_vecTexts;
  EXPECT_EQ(e[0].m_rcBox.X, 15);
  EXPECT_EQ(e[0].m_rcBox.Width, 9 * 12 + 4 * 6);
  EXPECT_EQ(e[1].m_rcBox.X, 15 + 132 + 30);  // 30 right of the title
  EXPECT_EQ(e[2].m_rcBox.X, 177 + 60 + 20);  // 20 right of the last value
  EXPECT_EQ(e[1].m_rcBox.Y, kStrip.top);
  EXPECT_EQ(e[1].m_rcBox.Height, 12);
  EXPECT_EQ(e[1].m_nAlign1, Gdiplus::StringAlignmentCenter);
  EXPECT_EQ(e[1].m_nAlign2, Gdiplus::StringAlignmentNear);
  EXPECT_EQ(e[0].m_clrText, ColorRefToArgb(GetColorT1()));
  EXPECT_EQ(e[1].m_clrText, ColorRefToArgb(GetColorK10()));
  EXPECT_EQ(e[2].m_clrText, ColorRefToArgb(GetColorK9()));
  EXPECT_EQ(e[3].m_clrText, ColorRefToArgb(GetColorK11()));  // the sticks' label in its own colour
  EXPECT_EQ(spy->Count(Drawn::kString), 0);                  // the caller paints them
}

TEST_F(Legends, OverlaysFollowThePeriodTitleAndEmptyListsReadDash) {
  const IndicatorSpec& ma = Spec(ztproto::MA);
  auto reply = Reply(ma, 20, [](int s, int i) { return 400.0 + s + i / 100.0; });
  Store(T::kKlineMa, reply);
  EXPECT_EQ(Build(T::kKlineMa), (std::vector<std::string>{"MA5: 400.19", "MA10: 401.19", "MA20: 402.19"}));
  EXPECT_EQ(spy->Texts(), (std::vector<std::wstring>{L"黄金延期[日K]"}));
  const float origin = kStrip.left + (4 * 12 + 6 + 12 + 6 + 6);
  EXPECT_EQ(target.m_vecTexts[0].m_rcBox.X, origin + 30);

  // An average the chart has too few bars for reads "-", never another's value.
  reply->mutable_ma(2)->clear_ma();
  EXPECT_EQ(Build(T::kKlineMa), (std::vector<std::string>{"MA5: 400.19", "MA10: 401.19", "MA20: -"}));
  reply->mutable_ma(0)->clear_ma();
  EXPECT_EQ(Build(T::kKlineMa), (std::vector<std::string>{"MA5: -", "MA10: 401.19", "MA20: -"}));
  EXPECT_EQ(target.m_vecTexts[0].m_rcBox.X, origin + 30);
  // A reply without its three records (the lengths not asked for) reads the missing ones so too.
  reply->mutable_ma()->RemoveLast();
  reply->mutable_ma()->RemoveLast();
  EXPECT_EQ(Build(T::kKlineMa), (std::vector<std::string>{"MA5: -", "MA10: -", "MA20: -"}));

  Store(T::kKlineBoll, Reply(Spec(ztproto::BOLL), 5, [](int s, int) { return 399.5 + s; }));
  EXPECT_EQ(Build(T::kKlineBoll), (std::vector<std::string>{"MID: 399.50", "UPPER: 400.50", "LOWER: 401.50"}));
}

// A row that does not fit its pane is written shorter, never cut short
// unseen: closer together, then the values alone in their lines' colours,
// then those that fit and an ellipsis.
TEST_F(Legends, NarrowPanesShortenTheirRows) {
  Store(T::kKlineMa, Reply(Spec(ztproto::MA), 20, [](int s, int i) { return 400.0 + s + i / 100.0; }));
  Store(T::kKlineMacd, Reply(Spec(ztproto::MACD), 30, [](int s, int i) { return 100.0 * s + i; }));
  struct Case {
    T::DataType kind;
    int right;
    std::vector<std::string> texts;
    float firstX;  // of the first value
  };
  // The period title ends at 93, the MACD title at 147.
  const Case cases[] = {
      {T::kKlineMa, 400, {"MA5: 400.19", "MA10: 401.19", "MA20: 402.19"}, 118},
      {T::kKlineMa, 340, {"MA5: 400.19", "MA10: 401.19", "MA20: 402.19"}, 101},
      {T::kKlineMa, 300, {"400.19", "401.19", "402.19"}, 101},
      {T::kKlineMa, 200, {"400.19", "401.19", "…"}, 101},
      {T::kKlineMa, 100, {}, 0},
      {T::kKlineMacd, 420, {"指数平滑异同平均线MACD", "DIF: 29.00", "DEA: 129.00", "MACD: 229.00"}, 177},
      {T::kKlineMacd, 380, {"指数平滑异同平均线MACD", "DIF: 29.00", "DEA: 129.00", "MACD: 229.00"}, 155},
      {T::kKlineMacd, 280, {"指数平滑异同平均线MACD", "29.00", "129.00", "229.00"}, 155},
      {T::kKlineMacd, 240, {"指数平滑异同平均线MACD", "29.00", "…"}, 155},
      {T::kKlineMacd, 170, {"指数平滑异同平均线MACD", "…"}, 155},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(c.kind) << " to " << c.right);
    EXPECT_EQ(Build(c.kind, false, 40, 39, RECT{kStrip.left, kStrip.top, c.right, kStrip.bottom}), c.texts);
    const std::vector<DrawElement>& e = target.m_vecTexts;
    const std::size_t first = c.kind == T::kKlineMa ? 0 : 1;
    if (e.size() <= first) continue;
    EXPECT_EQ(e[first].m_rcBox.X, c.firstX);
    for (std::size_t i = first; i < e.size(); ++i) {
      EXPECT_LE(e[i].m_rcBox.X + e[i].m_rcBox.Width, c.right) << e[i].m_strText;
      if (i > first) EXPECT_GE(e[i].m_rcBox.X, e[i - 1].m_rcBox.X + e[i - 1].m_rcBox.Width + 8) << e[i].m_strText;
    }
    // A value alone keeps its line's colour.
    if (e[first].m_strText != "…") EXPECT_EQ(e[first].m_clrText, ColorRefToArgb(GetColorK10()));
  }
}

TEST_F(Legends, ValueForms) {
  const IndicatorSpec& vol = Spec(ztproto::VOL);
  Store(T::kKlineVol, Reply(vol, 3, [](int s, int) { return s == 0 ? 3000000000.0 : 1234.9; }));
  EXPECT_EQ(Build(T::kKlineVol),
            (std::vector<std::string>{"成交量VOL ", "VOL: 3000000000", "MA1: 1234", "MA2: 1234", "MA3: 1234"}));
  EXPECT_EQ(target.m_vecTexts[1].m_clrText, ColorRefToArgb(GetColorT1()));

  Store(T::kKlineCci, Reply(Spec(ztproto::CCI), 3, [](int, int i) { return i == 2 ? 1e10 : -3.5; }));
  EXPECT_EQ(Build(T::kKlineCci), (std::vector<std::string>{"顺势指标CCI", "CCI: N/A"}));
  EXPECT_EQ(Build(T::kKlineCci, true, 40, 38)[1], "CCI: -3.50");

  // Volumes show only for contracts whose volume pane shows.
  ZtGlobal::GetInstance()->Set(GlobalKeyQuoteCurObjID(), std::string("XAUUSD.FOREX"), false);
  EXPECT_EQ(Build(T::kKlineVol), (std::vector<std::string>{"成交量VOL "}));
}

TEST_F(Legends, TitlesAloneWithoutValuesOrBars) {
  Store(T::kKlineKdj, Reply(Spec(ztproto::KDJ), 3, [](int, int) { return 50.0; }));
  Store(T::kKlineMa, Reply(Spec(ztproto::MA), 3, [](int, int) { return 400.0; }));
  CDrawMulti panes(6);
  for (auto [kind, top] : {std::pair{T::kKlineMa, 5}, {T::kKlineKdj, 300}, {T::kKlineRsi, 400}}) {
    auto pane = std::make_shared<MultiItem>(kind);
    pane->rect = {10, top, 700, top + 15};
    panes.AddItem(pane);
  }
  spy.emplace(dc.hdc());
  BuildPaneLegendTitles(&contexts, &panes, dc.get(), ztproto::Min5, target);
  ASSERT_EQ(target.m_vecTexts.size(), 2u);
  EXPECT_EQ(target.m_vecTexts[0].m_strText, "随机指数KDJ");
  EXPECT_EQ(target.m_vecTexts[1].m_strText, "相对强弱指标RSI");
  EXPECT_EQ(target.m_vecTexts[1].m_rcBox.Y, 400);
  EXPECT_EQ(spy->Texts(), (std::vector<std::wstring>{L"黄金延期[5分钟]"}));

  // An empty slot gives the title alone; an empty overlay the period title.
  EXPECT_EQ(Build(T::kKlineRsi), (std::vector<std::string>{"相对强弱指标RSI"}));
  EXPECT_TRUE(Build(T::kNone).empty());
  EXPECT_EQ(spy->Texts(), (std::vector<std::wstring>{L"黄金延期[日K]"}));
  EXPECT_TRUE(Build(T::kKlineMain).empty());
}

TEST_F(Legends, OnTheLegendLayerTheyComposeInTheirOwnColoursAlone) {
  // Grey edges drawn over the key colour would stay as a pale rim.
  Store(T::kKlineMa, Reply(Spec(ztproto::MA), 40, [](int s, int i) { return 400.0 + s + i; }));
  Store(T::kKlineMacd, Reply(Spec(ztproto::MACD), 40, [](int s, int i) { return 1.5 * s + i; }));
  CDrawMulti panes(6);
  for (auto [kind, top] : {std::pair{T::kKlineMa, 5}, {T::kKlineMacd, 30}}) {
    auto pane = std::make_shared<MultiItem>(kind);
    pane->rect = {10, top, 700, top + 15};
    panes.AddItem(pane);
  }
  constexpr RECT kClient{0, 0, 700, 50};
  TestDc window(700, 50);
  CLayeredCanvas canvas;
  canvas.Init(window.get(), 2);
  canvas.GetLayerDC(0, kClient)->FillSolidRect(&kClient, GetColorBg2());
  CDC* layer = canvas.GetLayerDC(1, kClient);
  BuildPaneLegends(&contexts, &panes, layer, ztproto::Day, target, false, 40, 39);
  DrawTextElements(layer, target);
  canvas.Compose(kClient);

  std::set<COLORREF> allowed{GetColorBg2(), GetColorT1()};
  for (ztproto::IndiType type : {ztproto::MA, ztproto::MACD}) {
    for (const IndicatorSeries& series : Spec(type).series) allowed.insert(GetChartColor(series.labelColor));
  }
  int inked = 0;
  for (int y = 0; y < kClient.bottom; ++y) {
    for (int x = 0; x < kClient.right; ++x) {
      const COLORREF pixel = window.At(x, y);
      ASSERT_TRUE(allowed.count(pixel)) << x << "," << y << " " << std::hex << pixel;
      inked += pixel != GetColorBg2();
    }
  }
  EXPECT_GT(inked, 500);
}

TEST_F(Legends, PeriodTitles) {
  MultiItem pane(T::kNone);
  pane.rect = {30, 40, 700, 55};
  struct Case {
    const char* name;
    int period;
    const wchar_t* title;
  };
  const Case cases[] = {
      {"黄金延期", ztproto::Day, L"黄金延期[日K]"},
      {"黄金延期", 0, L"黄金延期"},
      {"黄金延期", 16, L"黄金延期"},
      {"", ztproto::Min3, L"[3分钟]"},
      {"Au(T+D)", ztproto::Season, L"Au(T+D)[季度线]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.period);
    ZtGlobal::GetInstance()->Set(zt::gkey::QuoteCurObjName, std::string(c.name), false);
    spy.emplace(dc.hdc());
    const float width = DrawPeriodTitle(dc.get(), pane, c.period);
    std::vector<zt::gdi::DrawnCall> drawn = spy->Of(Drawn::kString);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].text, c.title);
    EXPECT_EQ(drawn[0].box.X, 35);  // 5 px in; the width leaves that out
    EXPECT_EQ(drawn[0].box.Y, 40);
    EXPECT_EQ(drawn[0].box.Width, width);
    EXPECT_EQ(drawn[0].box.Height, 12);
    EXPECT_EQ(drawn[0].argb, ColorRefToArgb(GetColorT1()));
  }
  ZtGlobal::GetInstance()->Set(zt::gkey::QuoteCurObjName, std::string(), false);
  EXPECT_EQ(DrawPeriodTitle(dc.get(), pane, ztproto::Min3), 6 + 6 + 12 + 12 + 6);
}

}  // namespace
