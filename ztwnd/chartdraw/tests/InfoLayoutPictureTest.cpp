// The quote panel and a five-level book for a person to look at, from a
// snapshot and book of Au(T+D).SGE served by the in-process simulator
// through the data centre: the shipped quote-panel layout (table 0) and a
// book layout written here (table 3), values derived by the shipped script,
// real fonts, the skin's arrow images. Saved under build/snapshots/ and
// compared with their references.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/base/testing/Picture.h"
#include "platform/base/testing/TestSupport.h"
#include "sim/Simulator.h"
#include "ztbase/global/GlobalKeys.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztdatacenter/quote/DataCenter.h"
#include "ztdatacenter/quote/QuoteTimings.h"
#include "ztdatacenter/quote/tests/QuoteFixtures.h"
#include "ztwnd/chartdraw/ChartColors.h"
#include "ztwnd/chartdraw/InfoLayoutPaint.h"
#include "ztwnd/chartdraw/tests/ChartTest.h"
#include "ztwnd/chartdraw/tests/SimulatedMarket.h"
#include "ztwnd/infolayout/InfoLayoutConfig.h"

namespace {

using zt_chart_test::TestDc;
using zt_test::WaitUntil;
using T = DrawContext;

// Five sell rows over five buy rows: label, price against the previous
// close, volume; a line under the sells.
const char kBookLayout[] = R"({
  "items": [
    {"type": "text", "value": "卖五", "font": 5}, {"type": "text", "value": "卖四", "font": 5},
    {"type": "text", "value": "卖三", "font": 5}, {"type": "text", "value": "卖二", "font": 5},
    {"type": "text", "value": "卖一", "font": 5}, {"type": "text", "value": "买一", "font": 5},
    {"type": "text", "value": "买二", "font": 5}, {"type": "text", "value": "买三", "font": 5},
    {"type": "text", "value": "买四", "font": 5}, {"type": "text", "value": "买五", "font": 5},
    {"type": "service", "field": "SellPrice5", "fmt_func": "fmt_price", "font": 5, "align": 2, "ref_field": ["PreClosePrice"]},
    {"type": "service", "field": "SellPrice4", "fmt_func": "fmt_price", "font": 5, "align": 2, "ref_field": ["PreClosePrice"]},
    {"type": "service", "field": "SellPrice3", "fmt_func": "fmt_price", "font": 5, "align": 2, "ref_field": ["PreClosePrice"]},
    {"type": "service", "field": "SellPrice2", "fmt_func": "fmt_price", "font": 5, "align": 2, "ref_field": ["PreClosePrice"]},
    {"type": "service", "field": "SellPrice1", "fmt_func": "fmt_price", "font": 5, "align": 2, "ref_field": ["PreClosePrice"]},
    {"type": "service", "field": "BuyPrice1", "fmt_func": "fmt_price", "font": 5, "align": 2, "ref_field": ["PreClosePrice"]},
    {"type": "service", "field": "BuyPrice2", "fmt_func": "fmt_price", "font": 5, "align": 2, "ref_field": ["PreClosePrice"]},
    {"type": "service", "field": "BuyPrice3", "fmt_func": "fmt_price", "font": 5, "align": 2, "ref_field": ["PreClosePrice"]},
    {"type": "service", "field": "BuyPrice4", "fmt_func": "fmt_price", "font": 5, "align": 2, "ref_field": ["PreClosePrice"]},
    {"type": "service", "field": "BuyPrice5", "fmt_func": "fmt_price", "font": 5, "align": 2, "ref_field": ["PreClosePrice"]},
    {"type": "service", "field": "SellVolume5", "fmt_func": "fmt_volume", "font": 5, "align": 2},
    {"type": "service", "field": "SellVolume4", "fmt_func": "fmt_volume", "font": 5, "align": 2},
    {"type": "service", "field": "SellVolume3", "fmt_func": "fmt_volume", "font": 5, "align": 2},
    {"type": "service", "field": "SellVolume2", "fmt_func": "fmt_volume", "font": 5, "align": 2},
    {"type": "service", "field": "SellVolume1", "fmt_func": "fmt_volume", "font": 5, "align": 2},
    {"type": "service", "field": "BuyVolume1", "fmt_func": "fmt_volume", "font": 5, "align": 2},
    {"type": "service", "field": "BuyVolume2", "fmt_func": "fmt_volume", "font": 5, "align": 2},
    {"type": "service", "field": "BuyVolume3", "fmt_func": "fmt_volume", "font": 5, "align": 2},
    {"type": "service", "field": "BuyVolume4", "fmt_func": "fmt_volume", "font": 5, "align": 2},
    {"type": "service", "field": "BuyVolume5", "fmt_func": "fmt_volume", "font": 5, "align": 2},
    {"type": "line"}
  ],
  "poses": [
    {"posbeg": 0, "posend": 25, "offsetbeg": 8, "ctxoffsetybeg": 4},
    {"posbeg": 25, "posend": 60, "ctxoffsetybeg": 4},
    {"posbeg": 60, "posend": 100, "offsetend": -8, "ctxoffsetybeg": 4},
    {"xbeg": 0, "xend": 100, "ybeg": 100, "yend": 100, "xoffsetbeg": 4, "xoffsetend": -4}
  ],
  "layouts": [{"id": 0, "rows": [
    {"rowheight": 24, "items": [{"item": 0, "pos": 0}, {"item": 10, "pos": 1}, {"item": 20, "pos": 2}]},
    {"rowheight": 24, "items": [{"item": 1, "pos": 0}, {"item": 11, "pos": 1}, {"item": 21, "pos": 2}]},
    {"rowheight": 24, "items": [{"item": 2, "pos": 0}, {"item": 12, "pos": 1}, {"item": 22, "pos": 2}]},
    {"rowheight": 24, "items": [{"item": 3, "pos": 0}, {"item": 13, "pos": 1}, {"item": 23, "pos": 2}]},
    {"rowheight": 24, "items": [{"item": 4, "pos": 0}, {"item": 14, "pos": 1}, {"item": 24, "pos": 2}, {"item": 30, "pos": 3}]},
    {"rowheight": 24, "items": [{"item": 5, "pos": 0}, {"item": 15, "pos": 1}, {"item": 25, "pos": 2}]},
    {"rowheight": 24, "items": [{"item": 6, "pos": 0}, {"item": 16, "pos": 1}, {"item": 26, "pos": 2}]},
    {"rowheight": 24, "items": [{"item": 7, "pos": 0}, {"item": 17, "pos": 1}, {"item": 27, "pos": 2}]},
    {"rowheight": 24, "items": [{"item": 8, "pos": 0}, {"item": 18, "pos": 1}, {"item": 28, "pos": 2}]},
    {"rowheight": 24, "items": [{"item": 9, "pos": 0}, {"item": 19, "pos": 1}, {"item": 29, "pos": 2}]}
  ]}]
})";

// Each test gets a calculator filled from the simulator's replies in SetUp, and Paint then turns
// one layout table into a draw list, paints it into a memory dc and compares the pixels. The
// layout tables are reached through global functions, not through the fixture, so SetUp and
// TearDown both have to drop them.
class InfoPictures : public zt_chart_test::ChartTest {
 protected:
  // The order matters: files first, then the tables read from them, then the simulator, then the
  // calculator values, and last the script that works on those values.
  void SetUp() override {
    Prepare();
    // The parent has to exist before the copy, because std::filesystem::copy creates only the last
    // directory of its target. Called without options it takes the files directly in upanddown but
    // no subdirectories, and throws if a target file is already there. The paths are joined
    // without a separator, so Path() must end in one.
    std::filesystem::create_directories(program_.Path() + "img0");
    std::filesystem::copy(zt_test::SourceDir() + "cfg/images/img0/upanddown", program_.Path() + "img0/upanddown");
    const std::string dir = program_.Cfg("skin/modules/layout/InfoItem/");
    // Rows refer to items by their index in the list, counted from 0: labels are 0 to 9, prices 10
    // to 19, volumes 20 to 29 and the line is 30. The fifth row therefore names 4, 14 and 24, plus
    // 30 to rule off the sells. An item inserted in the middle shifts every later index, and the
    // rows must follow.
    ASSERT_TRUE(zt_test::WriteFile(dir + "orderbook.json", kBookLayout));
    // The place in this list is the table number Paint looks up: quotepanel.json stands at 0 and
    // orderbook.json at 3. Putting another file before orderbook.json would make Paint pick the
    // wrong table.
    ASSERT_TRUE(zt_test::WriteFile(dir + "quote.json", R"({"variable": "variables.json", "condition": "conditions.json",
      "layouts": ["quotepanel.json", "klineinfo.json", "mininfo.json", "orderbook.json"]})"));
    // Has to come after both writes, so that the load that follows works from the files just
    // written and not from tables left over in the process.
    DestroyInfoLayoutConfig();
    LoadItemTables();

    market_.Start();
    // A fatal assertion inside Start returns only from Start, so without this check SetUp would go
    // on to ask a simulator that is not running.
    if (HasFatalFailure()) return;
    calc_ = CreateLuaCalculator();
    calc_->SetString("Obj", "Au(T+D).SGE");
    calc_->SetString("InstrumentName", "黄金延期");
    calc_->SetString("InstrumentID", "Au(T+D)");
    calc_->SetInt64("TradingUnit", 1000);
    ztproto::QuoteData snapshot = market_.Ask(ztproto::ServiceDyna);
    ztproto::QuoteData book = market_.Ask(ztproto::ServiceMmp);
    ztproto::QuoteData days = market_.Ask(ztproto::ServiceKline, 2);
    // These checks guard the reads below. With a single daily bar, close(0) would be the current
    // day's own close, and the price changes would be measured against the wrong day.
    ASSERT_GT(snapshot.dynas().id_size(), 0);
    ASSERT_GT(book.mmps().id_size(), 0);
    ASSERT_EQ(days.klines().id_size(), 2);
    calc_->SetMessage(snapshot.dynas());
    calc_->SetMessage(book.mmps());
    // Of the two daily bars the first is the older, so its close is the previous close. The price
    // items of the book name this value as their ref_field.
    calc_->SetDouble("PreClosePrice", days.klines().close(0));
    // Runs last because the script derives its results from values the calculator already holds.
    ASSERT_TRUE(
        calc_->RunFile(zt_test::SourceDir() + "cfg/skin/modules/lua/quote.lua",
                       {"Change", "ChangeRatio", "Amplitude", "AveragePrice", "CommitteePoor", "CommitteeRatio"}));
  }
  // googletest calls this even when SetUp stopped at a fatal failure, so it can run with the
  // simulator not started or the tables not loaded. Dropping the tables keeps this test's layouts
  // from reaching the next one.
  void TearDown() override {
    DestroyInfoLayoutConfig();
    market_.Stop();
  }

  // Paints the item of the kind as its paint handler does, on its own
  // back colour, and compares the picture.
  void Paint(T::DataType kind, int width, const char* background, const std::string& name) {
    // Any kind other than the quote panel selects table 3. The height comes from the layout, not
    // the caller: the book's ten rows of 24 add up to 240, so a changed row height also changes
    // the picture's size and needs a new reference.
    const int height = GetInfoLayoutConfig().Find(kind == T::kQuotePanel ? 0 : 3)->GetHeight("Au(T+D).SGE");
    ASSERT_GT(height, 0);
    TestDc item(width, height, ZtCfg().GetColor(background));
    DrawContext context(kind);
    // Must precede the build: of the arguments BuildInfoDrawList takes, only the context carries
    // the quote values.
    context.SetCalculator(calc_);
    DrawItemMap map;
    const RECT rect{0, 0, width, height};
    ASSERT_TRUE(BuildInfoDrawList(context, rect, map, item.get()));
    // Cleared between build and paint, in the handler's order. PaintDrawElements receives just the
    // dc and the map, not this context.
    context.m_bUpdated = 0;
    PaintDrawElements(item.get(), map);
    // Catches a layout that produced no text at all. at() throws if the text element is missing,
    // which fails the test, while an empty box list still lets the comparison below run.
    EXPECT_FALSE(map.at(kInfoTextKey)->m_vecBoxes.empty());
    EXPECT_TRUE(zt_test::MatchesPicture(zt_test::PictureOf(item.hdc()), name, {2, 40}));
  }

  zt_chart_test::SimulatedMarket market_;
  std::shared_ptr<lua_calculator> calc_;
};

TEST_F(InfoPictures, QuotePanel) { Paint(T::kQuotePanel, 300, "bg1", "info-quote-panel"); }

TEST_F(InfoPictures, OrderBook) { Paint(T::kOrderBook, 260, "bg8", "info-order-book"); }

}  // namespace
