// The time-share cross-hair over contexts as the time-share main pane
// leaves them: the day and minute under the point, the readout, and the
// minute pair handed to a data dialog on the real command bus.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ztbase/cmd/CmdCenter.h"
#include "ztbase/global/ZtGlobal.h"
#include "platform/gdi/DrawingSpy.h"
#include "ztwnd/chartdraw/ChartColors.h"
#include "ztwnd/chartdraw/ChartText.h"
#include "ztwnd/chartdraw/CrossInfo.h"
#include "ztwnd/chartdraw/MinCrossHair.h"
#include "ztwnd/chartdraw/tests/ChartTest.h"

namespace {

using zt::gdi::Drawn;
using zt_chart_test::TestDc;
using T = DrawContext;

constexpr RECT kChart{0, 20, 750, 420};

// Minutes with prices from `price` up by 1, cumulative volumes 10 a minute
// and amounts of 1000 a lot.
std::shared_ptr<ztproto::QuoteData> Day(int count, double price, std::int64_t volumeStep = 10) {
  auto data = std::make_shared<ztproto::QuoteData>();
  data->set_obj("Au(T+D).SGE");
  ztproto::QuoteMin* mins = data->mutable_mins();
  for (int m = 0; m < count; ++m) {
    mins->add_id(m + 1);
    mins->add_time(1704160800 + 60 * m);
    mins->add_price(price + m);
    mins->add_volume(volumeStep * (m + 1));
    mins->add_amount(1000.0 * volumeStep * (m + 1) * (price + m));
  }
  return data;
}

class MinCrossHair : public zt_chart_test::ChartTest {
 protected:
  void SetUp() override {
    Prepare();
    UseFakeText();
    ZtGlobal::GetInstance()->Set(GlobalKeyQuoteCurObjID(), std::string("Au(T+D).SGE"), false);
    for (auto kind : {T::kMinMain, T::kMinCross}) contexts[kind] = std::make_shared<DrawContext>(kind);
    main = contexts[T::kMinMain];
    main->m_MainItem = MakeDrawItemPtr(CDrawItem::kMinLine);
    main->m_View.m_nSessionMins = 375;
    main->m_View.m_dBasePrice = 400;
    main->m_nUnit = 1000;
    main->m_strName = L"黄金延期";
    auto price = std::make_shared<MultiItem>(T::kMinMain);
    price->rect = RECT{0, 20, 750, 300};
    auto volume = std::make_shared<MultiItem>(T::kMinVolume);
    volume->rect = RECT{0, 320, 750, 420};
    panes.AddItem(price);
    panes.AddItem(volume);
    CCmdCenter::getInstance()->Register("tracecrossinfoDlg", [this](std::string target, std::string params) {
      commands.push_back(target + "?" + params);
      record = *CrossInfoMin;
      return true;
    });
  }
  void TearDown() override { CCmdCenter::getInstance()->UnRegister("tracecrossinfoDlg"); }

  bool Cross(bool shown, bool keyboard) {
    spy.emplace(dc.hdc());
    RECT rect = kChart;
    return DrawMinLineCrossHair(tools, &contexts, &rect, dc.get(), shown, &panes, dc.get(), keyboard);
  }
  bool MouseAt(float x) {
    contexts[T::kMinCross]->m_CrossX = x;
    contexts[T::kMinCross]->m_CrossY = 100;
    return Cross(true, false);
  }
  std::vector<std::wstring> Readout() { return spy->Texts(); }
  static std::wstring Wide(const std::string& text) {
    std::wstring wide;
    AnsiToWide(text, wide);
    return wide;
  }

  ChartGdiTools tools;
  DrawContextMap contexts;
  std::shared_ptr<DrawContext> main;
  CDrawMulti panes{6};
  TestDc dc{800, 500};
  std::optional<zt::gdi::DrawingSpy> spy;
  std::vector<std::string> commands;
  std::optional<ztproto::QuoteMin> record;
};

// The slot past the close is dropped: the keyboard cursor's line sits on
// slots of the 375- or 750-slot chart.
TEST_F(MinCrossHair, SlotCountsPastTheCloseAreDropped) {
  struct Case {
    int sessionMins;
    int dayMode;
    int cursor;
    int lineX;
  } cases[] = {{376, 0, 10, 22}, {375, 0, 10, 22}, {752, 1, 400, 401}, {750, 1, 400, 401}};
  main->SetKline(Day(300, 400));
  main->SetMin(Day(300, 390));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sessionMins);
    main->m_View.m_nSessionMins = c.sessionMins;
    main->m_View.m_nDayMode = c.dayMode;
    main->m_View.m_nCrossIndex = c.cursor;
    ASSERT_TRUE(Cross(true, true));
    const auto lines = spy->Of(Drawn::kLine);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].from.x, c.lineX);
    EXPECT_EQ(lines[0].penColor, GetColorCrossline());
  }
  main->m_View.m_nSessionMins = 0;
  EXPECT_FALSE(Cross(true, true));
}

// Two days over 750 slots: the previous day from slot 0, today from 375.
TEST_F(MinCrossHair, TwoDayChartPicksTheHalfUnderTheMouse) {
  main->m_View.m_nSessionMins = 750;
  main->m_View.m_nDayMode = 1;
  main->SetKline(Day(100, 500));
  main->SetMin(Day(200, 300));
  struct Case {
    float x;
    int slot;
    double price;
  } cases[] = {{100.5f, 100, 400}, {375.5f, 199, 499}, {400.5f, 400, 525}, {749.5f, 474, 599}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    ASSERT_TRUE(MouseAt(c.x));
    EXPECT_EQ(main->m_View.m_nCrossIndex, c.slot);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->price(1), c.price);
  }
  // Before today's first minute the right half reads the previous day's last.
  main->SetKline(nullptr);
  ASSERT_TRUE(MouseAt(600));
  EXPECT_EQ(main->m_View.m_nCrossIndex, 199);
  EXPECT_EQ(record->price(1), 499);
  // With neither day, or left of the chart, nothing.
  main->SetMin(nullptr);
  commands.clear();
  EXPECT_FALSE(MouseAt(600));
  main->SetKline(Day(5, 500));
  EXPECT_FALSE(MouseAt(-10));
  EXPECT_TRUE(commands.empty());
  EXPECT_EQ(spy->Count(Drawn::kLine), 0);
}

TEST_F(MinCrossHair, FirstMinuteGoesInTwiceWithTheReferencePrice) {
  main->SetKline(Day(30, 400));
  main->m_View.m_nFirstSlot = 5;
  ASSERT_TRUE(MouseAt(2));  // left of today's first slot: clamped onto it
  ASSERT_EQ(commands, std::vector<std::string>{"tracecrossinfoDlg?DataType=MinLine&Status=Open"});
  EXPECT_EQ(main->m_View.m_nCrossIndex, 5);
  ASSERT_EQ(record->id_size(), 2);
  EXPECT_EQ(record->id(0), 1u);
  EXPECT_EQ(record->id(1), 1u);
  ASSERT_EQ(record->buyprice1_size(), 3);
  EXPECT_EQ(record->buyprice1(2), 400);
  const auto texts = Readout();
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[0], L"黄金延期");
  EXPECT_EQ(texts[1], Wide(" 最新价:" + FormatForCurObj(400, "fmt_price")));
  EXPECT_EQ(texts[2], Wide("均价:" + FormatForCurObj(400, "fmt_price")));  // 1000 a lot per unit of 1000
  EXPECT_EQ(texts[3], L"成交量:0");
  // A later minute: its own volume.
  ASSERT_TRUE(MouseAt(15));
  EXPECT_EQ(Readout()[3], L"成交量:10");
  EXPECT_EQ(record->id(0), 2u);  // slot 7 of 2-px slots
  EXPECT_EQ(record->id(1), 3u);
  // The readout sits right of the name, the average 20 px after the price.
  const auto strings = spy->Of(Drawn::kString);
  EXPECT_GT(strings[1].box.X, 45);
  EXPECT_FLOAT_EQ(strings[2].box.X, strings[1].box.X + strings[1].box.Width + 20);
  EXPECT_EQ(strings[2].argb, 0xFFD16D12u);
  EXPECT_FLOAT_EQ(strings[3].box.X, 0);
  EXPECT_FLOAT_EQ(strings[3].box.Y, 320);
}

// The average price: the reference price for a minute without volume, and
// a trading unit of 0 counted as 1.
TEST_F(MinCrossHair, AveragePriceReadout) {
  auto day = Day(3, 400, 0);
  main->SetKline(day);
  ASSERT_TRUE(MouseAt(1.5f));
  EXPECT_EQ(Readout()[2], Wide("均价:" + FormatForCurObj(400, "fmt_price")));
  main->m_View.m_dBasePrice = 390;
  ASSERT_TRUE(MouseAt(1.5f));
  EXPECT_EQ(Readout()[2], Wide("均价:" + FormatForCurObj(390, "fmt_price")));
  auto lots = Day(3, 400);
  lots->mutable_mins()->set_amount(1, 8020);  // 20 lots for 8020 of money
  main->SetKline(lots);
  main->m_nUnit = 0;
  ASSERT_TRUE(MouseAt(2.5f));
  EXPECT_EQ(Readout()[2], Wide("均价:" + FormatForCurObj(401, "fmt_price")));
}

TEST_F(MinCrossHair, ContractMeetingCondition0ShowsNoVolumes) {
  ZtGlobal::GetInstance()->Set(GlobalKeyQuoteCurObjID(), std::string("XAUUSD.FOREX"), false);
  main->SetKline(Day(30, 400));
  ASSERT_TRUE(MouseAt(20));
  const auto texts = Readout();
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[2], L"成交量:0");
  for (const std::wstring& text : texts) EXPECT_EQ(text.find(L"均价"), std::wstring::npos);
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->volume(0), 0);
  EXPECT_EQ(record->volume(1), 0);
  EXPECT_EQ(record->amount(1), 0.0);
}

TEST_F(MinCrossHair, BeforeAnyPaintThePlaceholdersShow) {
  main->m_MainItem.reset();
  EXPECT_FALSE(MouseAt(20));
  EXPECT_EQ(Readout(), (std::vector<std::wstring>{L"黄金延期", L" 最新价:0.0", L"均价:0.0", L"成交量:0"}));
  EXPECT_EQ(spy->Count(Drawn::kLine), 0);
  // One day without today's minutes: the lines alone.
  main->m_MainItem = MakeDrawItemPtr(CDrawItem::kMinLine);
  ASSERT_TRUE(MouseAt(20));
  EXPECT_TRUE(Readout().empty());
  EXPECT_EQ(spy->Count(Drawn::kLine), 2);
  EXPECT_TRUE(commands.empty());
}

}  // namespace
