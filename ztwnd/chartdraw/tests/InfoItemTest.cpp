// The info item window: its calculator slot, what it paints without a
// layout or without room, and the three shipped layouts drawn by info items
// from the in-process simulator's Au(T+D).SGE snapshot, book, day bar and
// minute, saved as one picture for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/base/testing/Picture.h"
#include "platform/base/testing/TestSupport.h"
#include "platform/base/testing/TestWindows.h"
#include "ztbase/global/GlobalKeys.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztwnd/chartdraw/InfoItem.h"
#include "ztwnd/chartdraw/tests/ChartTest.h"
#include "ztwnd/chartdraw/tests/SimulatedMarket.h"
#include "ztwnd/infolayout/InfoLayoutConfig.h"

namespace {

// An info item of a draw type, as the derived panels make themselves.
class TestItem : public CInfoItem {
 public:
  TestItem(DrawContext::DataType type, COLORREF back) {
    m_nDataType = type;
    m_clrBack = back;
  }
};

// COLORREF keeps red in its lowest byte while ARGB keeps blue there, so the channels are swapped
// and full opacity is added. RGB(20, 30, 40) is 0x00281E14 and becomes 0xFF141E28.
std::uint32_t Argb(COLORREF c) {
  return 0xFF000000u | (std::uint32_t{GetRValue(c)} << 16) | (std::uint32_t{GetGValue(c)} << 8) | GetBValue(c);
}

class InfoItemTest : public zt_test::WindowTest {
 protected:
  // The shipped configuration must be in the program folder before anything is loaded from it. The
  // layout tables outlive a single test, so they are dropped here to make the next use read them
  // from this test's folder.
  void SetUp() override {
    program_.CopyShippedCfg();
    ZtCfg cfg;
    ASSERT_TRUE(cfg.LoadLayOutFile("layout.json"));
    cfg.LoadOtherFile();
    DestroyInfoLayoutConfig();
    host_ = zt_test::MakePopup({0, 0, 600, 500});
  }
  void TearDown() override {
    DestroyInfoLayoutConfig();
    zt_test::WindowTest::TearDown();
  }
  // The rectangle is in the host's client coordinates, because the item is a child window. Items
  // that share a host are given different ids.
  void Create(CInfoItem& item, RECT rect, UINT id = 1001) {
    ASSERT_TRUE(item.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(rect), CWnd::FromHandle(host_), id));
  }
  // Builds the least a quote panel needs to have something to draw: "Obj", by which the layout is
  // chosen, and one price.
  static std::shared_ptr<lua_calculator> Quote(const std::string& obj) {
    std::shared_ptr<lua_calculator> calc = CreateLuaCalculator();
    calc->SetString("Obj", obj);
    calc->SetDouble("LastPrice", 560.5);
    return calc;
  }

  zt_test::ProgramFolder program_;
  HWND host_ = nullptr;
};

TEST_F(InfoItemTest, TheCalculatorIsClonedAndOnlyStoredOnceCreated) {
  TestItem item(DrawContext::kQuotePanel, RGB(0, 0, 0));
  std::shared_ptr<lua_calculator> early = CreateLuaCalculator();
  early->SetInt64("Volume", 7);
  // Before creation the store is dropped without an error, yet GetCalculator() still returns a
  // usable calculator, one that lacks "Volume".
  item.SetCalculator(early);
  EXPECT_FALSE(item.GetCalculator()->Has("Volume")) << "no context before WM_CREATE";

  Create(item, {0, 0, 300, 400});
  std::shared_ptr<lua_calculator> first = item.GetCalculator();
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(first->Has("Volume"));
  // This changes a clone; the item sees the 12 once SetCalculator() hands the clone back. The
  // other tests fill their items by the same get, fill and set sequence.
  first->SetInt64("Volume", 12);
  item.SetCalculator(first);

  std::shared_ptr<lua_calculator> second = item.GetCalculator();
  EXPECT_NE(second, first);
  std::int64_t volume = 0;
  EXPECT_TRUE(second->GetInt64("Volume", volume));
  EXPECT_EQ(volume, 12);
  // Filling the clone leaves what the painter reads alone.
  second->SetInt64("Volume", 99);
  item.GetCalculator()->GetInt64("Volume", volume);
  EXPECT_EQ(volume, 12);
}

// Nothing to lay out: a draw type without a table, a name without "Obj",
// and no layout files at all. Only the background shows.
TEST_F(InfoItemTest, WithoutALayoutOnlyTheBackgroundShows) {
  // The three channels differ, so a mix-up of red and blue would fail the pixel comparison.
  const COLORREF back = RGB(20, 30, 40);
  TestItem book(DrawContext::kSpare, back);  // a draw type without a table
  TestItem nameless(DrawContext::kQuotePanel, back);
  Create(book, {0, 0, 200, 200}, 1001);
  Create(nameless, {200, 0, 400, 200}, 1002);
  book.SetCalculator(Quote("Au(T+D).SGE"));
  std::shared_ptr<lua_calculator> calc = CreateLuaCalculator();
  calc->SetDouble("LastPrice", 560.5);
  nameless.SetCalculator(calc);
  for (CInfoItem* item : {static_cast<CInfoItem*>(&book), static_cast<CInfoItem*>(&nameless)}) {
    item->Invalidate(TRUE);
    // UpdateWindow() paints before it returns, so the picture taken next already shows the result.
    item->UpdateWindow();
    const zt_test::Picture picture = zt_test::PictureOf(item->m_hWnd);
    // An empty picture would let the pixel loop pass without comparing anything. Inside the loop
    // an ASSERT stops at the first wrong pixel instead of reporting thousands.
    ASSERT_FALSE(picture.Empty());
    for (std::uint32_t pixel : picture.argb) ASSERT_EQ(pixel, Argb(back));
  }

  // With the layouts gone the quote panel's own contract draws nothing too.
  std::filesystem::remove(program_.Cfg("skin/modules/layout/InfoItem/quote.json"));
  // Dropping the tables after the file is removed forces a fresh read, which no longer finds
  // quote.json. Tables loaded earlier in this test could otherwise still serve the new panel.
  DestroyInfoLayoutConfig();
  TestItem panel(DrawContext::kQuotePanel, back);
  Create(panel, {0, 200, 300, 500}, 1003);
  panel.SetCalculator(Quote("Au(T+D).SGE"));
  panel.UpdateWindow();
  const zt_test::Picture picture = zt_test::PictureOf(panel.m_hWnd);
  for (std::uint32_t pixel : picture.argb) ASSERT_EQ(pixel, Argb(back));
}

TEST_F(InfoItemTest, AZeroSizeItemLaysOutButPaintsNothing) {
  TestItem item(DrawContext::kQuotePanel, RGB(0, 0, 0));
  Create(item, {0, 0, 0, 0});
  item.SetCalculator(Quote("Au(T+D).SGE"));
  item.Invalidate(TRUE);
  // A window without area has nothing to update, so UpdateWindow() would send no paint message; it
  // is sent directly instead.
  item.SendMessage(WM_PAINT);
  const auto texts = item.GetDrawItems().find(kInfoTextKey);
  EXPECT_NE(texts, item.GetDrawItems().end()) << "the element list is rebuilt";
  EXPECT_TRUE(zt_test::PictureOf(item.m_hWnd).Empty());
}

// The quote panel (table 0), the K-line data window (table 1, a day bar) and
// the minute data window (table 2) side by side, as their windows fill them.
class InfoItemPicture : public InfoItemTest {
 protected:
  // The base set-up comes first because it fills the program folder. The arrow pictures must be in
  // place before the items paint, since they are loaded from img0/upanddown.
  void SetUp() override {
    InfoItemTest::SetUp();
    const std::string images = program_.Path() + "img0";
    std::filesystem::create_directories(images);
    std::filesystem::copy(zt_test::SourceDir() + "cfg/images/img0/upanddown", images + "/upanddown");
    market_.Start();
  }
  void TearDown() override {
    market_.Stop();
    InfoItemTest::TearDown();
  }

  zt_chart_test::SimulatedMarket market_;
};

TEST_F(InfoItemPicture, TheThreeLayoutsFromTheSimulator) {
  if (HasFatalFailure()) return;
  const ztproto::QuoteData snapshot = market_.Ask(ztproto::ServiceDyna);
  const ztproto::QuoteData book = market_.Ask(ztproto::ServiceMmp);
  // Two day bars are asked for: bar 0 supplies the previous close and bar 1 is the day shown in
  // the K-line data window.
  const ztproto::QuoteData days = market_.Ask(ztproto::ServiceKline, 2);
  const ztproto::QuoteData minutes = market_.Ask(ztproto::ServiceMin);
  const ztproto::QuoteData tick = market_.Ask(ztproto::ServiceTick);
  // These checks guard the indexing further down: close(0), the values of bar 1, and the last
  // minute, whose index would be -1 in an empty reply.
  ASSERT_GT(snapshot.dynas().id_size(), 0);
  ASSERT_GT(book.mmps().id_size(), 0);
  ASSERT_EQ(days.klines().id_size(), 2);
  ASSERT_GT(minutes.mins().id_size(), 0);
  const double preClose = days.klines().close(0);
  // The K-line data window picks its layout by this period text, so it is set before painting and
  // must be spelled exactly as in the GetHeight() call for table 1.
  ZtGlobal::GetInstance()->Set(zt::gkey::QuoteCurKlinePreiod, std::string("klinepreiod_day"), false);

  ZtCfg cfg;
  TestItem panel(DrawContext::kQuotePanel, cfg.GetColor("bg1"));
  TestItem kline(DrawContext::kKlineInfo, cfg.GetColor("bg8"));
  TestItem minute(DrawContext::kMinInfo, cfg.GetColor("bg8"));
  CItemTableMap& tables = GetInfoLayoutConfig();
  const int panelHeight = tables.Find(0)->GetHeight("Au(T+D).SGE");
  const int klineHeight = tables.Find(1)->GetHeight("klinepreiod_day");
  const int minuteHeight = tables.Find(2)->GetHeight("Au(T+D).SGE");
  ASSERT_GT(panelHeight, 0);
  // The width is 464: the panel takes 0 to 300, the K-line window 302 to 382 and the minute window
  // 384 to 464, with gaps of 2 px. The tallest layout sets the height so that none is cut off.
  // This host replaces the fixture's before Create() uses it as the parent.
  HWND host = zt_test::MakePopup({0, 0, 300 + 2 + 80 + 2 + 80, std::max({panelHeight, klineHeight, minuteHeight})});
  host_ = host;
  Create(panel, {0, 0, 300, panelHeight}, 1001);
  Create(kline, {302, 0, 382, klineHeight}, 1002);
  Create(minute, {384, 0, 464, minuteHeight}, 1003);

  std::shared_ptr<lua_calculator> calc = panel.GetCalculator();
  calc->SetString("Obj", "Au(T+D).SGE");
  calc->SetString("InstrumentID", "Au(T+D)");
  calc->SetString("InstrumentName", "黄金延期");
  calc->SetDouble("PreClosePrice", preClose);
  calc->SetMessage(snapshot.dynas());
  calc->SetMessage(book.mmps());
  // Without a tick, "NowVolume" stays unset; reading volume(0) from an empty list would be out of
  // range.
  if (tick.ticks().volume_size() > 0) calc->SetInt64("NowVolume", tick.ticks().volume(0));
  // The script adds the six named values to the calculator, so it runs after the inputs are set
  // and before the calculator is stored.
  ASSERT_TRUE(calc->RunFile(program_.Cfg("skin/modules/lua/quote.lua"),
                            {"Change", "ChangeRatio", "Amplitude", "AveragePrice", "CommitteePoor", "CommitteeRatio"}));
  panel.SetCalculator(calc);

  const auto& k = days.klines();
  calc = kline.GetCalculator();
  calc->SetString("Obj", "Au(T+D).SGE");
  calc->SetInt64("Data", k.time(1));
  calc->SetDouble("Open", k.open(1));
  calc->SetDouble("High", k.high(1));
  calc->SetDouble("Low", k.low(1));
  calc->SetDouble("Close", k.close(1));
  calc->SetInt64("Volume", k.volume(1));
  calc->SetDouble("Amount", k.amount(1));
  // For this window the changes are worked out here rather than by a script, the last two in
  // percent of the previous close. With a previous close of 500, a close of 510, a high of 515 and
  // a low of 505, the change is 10, the ratio 2 and the amplitude 2.
  calc->SetDouble("Change", k.close(1) - preClose);
  calc->SetDouble("ChangeRatio", (k.close(1) - preClose) / preClose * 100);
  calc->SetDouble("Amplitude", (k.high(1) - k.low(1)) / preClose * 100);
  kline.SetCalculator(calc);

  const auto& m = minutes.mins();
  const int last = m.id_size() - 1;
  calc = minute.GetCalculator();
  calc->SetString("Obj", "Au(T+D).SGE");
  calc->SetInt64("Time", m.time(last));
  calc->SetDouble("Price", m.price(last));
  calc->SetInt64("Volume", m.volume(last));
  calc->SetDouble("Amount", m.amount(last));
  // "BuyPrice1" is given the previous day's close here, not a bid from the book, and is set before
  // the script runs.
  calc->SetDouble("BuyPrice1", preClose);
  ASSERT_TRUE(calc->RunFile(program_.Cfg("skin/modules/lua/klinemin.lua"), {"Change", "ChangeRatio", "AveragePrice"}));
  minute.SetCalculator(calc);

  for (CInfoItem* item :
       {static_cast<CInfoItem*>(&panel), static_cast<CInfoItem*>(&kline), static_cast<CInfoItem*>(&minute)}) {
    item->Invalidate(TRUE);
    item->UpdateWindow();
    // Checked per item so that a window without any text is named by its draw type, which a
    // mismatch of the whole picture would not tell.
    EXPECT_FALSE(item->GetDrawItems().at(kInfoTextKey)->m_vecBoxes.empty()) << item->GetDataType();
  }
  // The picture is taken of the host, so one comparison covers all three items and their
  // positions; all must have been painted by now.
  EXPECT_TRUE(zt_test::MatchesPicture(host, "info_layouts", {2, 40}));
}

}  // namespace
