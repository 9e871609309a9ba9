// The shipped "InfoItem/quote.json" and its files: which layout each
// contract and period selects, and that every cell shows a value its window
// sets, in a format and font that exist.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/base/testing/TestSupport.h"
#include "ztwnd/infolayout/InfoLayoutConfig.h"

namespace {

// Each test gets its own fixture object, so prog_ is a fresh program folder filled with the
// shipped configuration. SetUp fetches the registry only after that copy is in place, and the
// helpers below read everything through registry_.
class ShippedLayouts : public ::testing::Test {
 protected:
  void SetUp() override {
    prog_.CopyShippedCfg();
    registry_ = &GetInfoLayoutConfig();
  }
  // Reports a missing table but still returns the null pointer, because gtest's ASSERT macros work
  // only in functions returning void. A test that uses the result must therefore stop itself with
  // ASSERT_NE before it dereferences it.
  std::shared_ptr<CItemTable> Table(int id) {
    std::shared_ptr<CItemTable> table = registry_->Find(id);
    EXPECT_NE(table, nullptr) << id;
    return table;
  }
  // Collects the field names of the "service" cells only, so captions and lines do not count. The
  // set folds repeated fields together, which is why the tests compare count() with exactly 0 or
  // 1.
  static std::set<std::string> Fields(const InfoLayout& layout) {
    std::set<std::string> fields;
    for (const InfoLayoutRow& row : layout) {
      for (const InfoLayoutItem& item : row.items) {
        if (item.type == "service") fields.insert(item.field);
      }
    }
    return fields;
  }

  zt_test::ProgramFolder prog_;
  CItemTableMap* registry_ = nullptr;
};

// Ties the chosen index to what the layout then shows: index 0 must have Volume and Amount cells,
// index 1 must have neither. The last two rows pin down the matching: "GOLD" without a point and
// "XAU.GOLDX" with a longer suffix both stay at 0, while "XAU.GOLD" gives 1.
TEST_F(ShippedLayouts, TheQuotePanelAndTheMinuteWindowByContract) {
  struct Row {
    const char* obj;
    int index;
  } rows[] = {{"Au(T+D).SGE", 0},  {"Au99.99.SGE", 0}, {"au2702.SHFE", 0}, {"XAU.GOLD", 1},
              {"USDCNY.FOREX", 1}, {"GOLD", 0},        {"XAU.GOLDX", 0}};
  // Both tables must make the same choice for each contract, so a rule changed in one of them has
  // to be changed in the other.
  for (int id : {0, 2}) {
    std::shared_ptr<CItemTable> table = Table(id);
    ASSERT_NE(table, nullptr);
    for (const Row& r : rows) {
      EXPECT_EQ(table->GetIndex(r.obj), r.index) << id << " " << r.obj;
      const std::set<std::string> fields = Fields(table->GetItem(r.obj));
      EXPECT_EQ(fields.count("Volume"), r.index == 0 ? 1u : 0u) << id << " " << r.obj;
      EXPECT_EQ(fields.count("Amount"), r.index == 0 ? 1u : 0u) << id << " " << r.obj;
    }
  }
}

// Checks the height of both layouts first, then which fields each of them holds.
TEST_F(ShippedLayouts, TheQuotePanelLeavesRoomForTicksInTheRightColumn) {
  std::shared_ptr<CItemTable> table = Table(0);
  ASSERT_NE(table, nullptr);
  // The column is 660 pixels high: a 1-pixel frame, the panel (its height
  // plus 1), the 30-pixel tick title, then the ticks.
  for (const char* obj : {"Au(T+D).SGE", "XAU.GOLD"}) {
    // The sum allows a panel of at most 477 pixels: 660 - 2 - 478 - 30 leaves exactly the 150
    // pixels asked for, and a panel of 478 would fail. The lower bound of 300 catches a layout
    // that lost most of its rows.
    const int height = table->GetHeight(obj);
    EXPECT_GT(height, 300) << obj;
    EXPECT_GE(660 - 2 - (height + 1) - 30, 6 * 25) << obj;
  }
  // Levels 1 and 5 stand in for the whole book here; the test does not ask for the levels between
  // them.
  const std::set<std::string> domestic = Fields(table->GetItem("Au(T+D).SGE"));
  for (const char* field :
       {"InstrumentName",  "InstrumentID", "LastPrice",     "Change",        "ChangeRatio",        "Amplitude",
        "OpenPrice",       "HighestPrice", "LowestPrice",   "PreClosePrice", "PreSettlementPrice", "UpperLimitPrice",
        "LowerLimitPrice", "Volume",       "Amount",        "NowVolume",     "BuyPrice5",          "BuyVolume5",
        "SellPrice1",      "SellVolume1",  "CommitteePoor", "CommitteeRatio"}) {
    EXPECT_EQ(domestic.count(field), 1u) << field;
  }
  // The script gives no average without TradingUnit, as ShippedScriptTest.cpp checks, so a cell
  // for it would have nothing to show.
  EXPECT_EQ(domestic.count("AveragePrice"), 0u) << "no window knows the lot size";
  // This layout has the prices of the book but not its volumes, and so no CommitteeRatio either,
  // which is worked out from those volumes.
  const std::set<std::string> international = Fields(table->GetItem("XAU.GOLD"));
  EXPECT_EQ(international.count("BuyPrice5"), 1u);
  EXPECT_EQ(international.count("BuyVolume1"), 0u);
  EXPECT_EQ(international.count("CommitteeRatio"), 0u);
}

// Table 1 is looked up by period instead of contract. Periods of a day or longer show the date
// alone, minute periods show date and time, and both kinds need a height above 0.
TEST_F(ShippedLayouts, TheKlineDataWindowByPeriod) {
  std::shared_ptr<CItemTable> table = Table(1);
  ASSERT_NE(table, nullptr);
  // These strings go to the table exactly as spelt here, so changing the spelling would ask for a
  // different period.
  const char* days[] = {"klinepreiod_day",
                        "klinepreiod_week",
                        "klinepreiod_month",
                        "klinepreiod_quarter",
                        "klinepreiod_harfyear",
                        "klinepreiod_year",
                        ""};
  const char* minutes[] = {"klinepreiod_min1",   "klinepreiod_min3",   "klinepreiod_min5",
                           "klinepreiod_min15",  "klinepreiod_min30",  "klinepreiod_min60",
                           "klinepreiod_min120", "klinepreiod_min180", "klinepreiod_min240"};
  for (const char* period : days) {
    EXPECT_GT(table->GetHeight(period), 0) << period;
    const std::set<std::string> fields = Fields(table->GetItem(period));
    EXPECT_EQ(fields.count("Data"), 1u) << period;
    EXPECT_EQ(fields.count("Time"), 0u) << period;
  }
  for (const char* period : minutes) {
    EXPECT_GT(table->GetHeight(period), 0) << period;
    const std::set<std::string> fields = Fields(table->GetItem(period));
    EXPECT_EQ(fields.count("Data"), 1u) << period;
    EXPECT_EQ(fields.count("Time"), 1u) << period;
  }
}

// A misspelt field shows "-" for good and a misspelt variable reads 0: check
// every cell against what its window sets.
TEST_F(ShippedLayouts, EveryCellShowsAValueItsWindowSets) {
  // The four sets from here on list what may appear in a cell of each table. A field newly set by
  // a window or script has to be added to its set before a layout may use it.
  const std::set<std::string> panel = {"Obj",           "InstrumentID",    "InstrumentName",  "PreSettlementPrice",
                                       "PreClosePrice", "UpperLimitPrice", "LowerLimitPrice", "OpenPrice",
                                       "HighestPrice",  "LowestPrice",     "LastPrice",       "Volume",
                                       "Amount",        "NowVolume",       "BuyPrice1",       "BuyPrice2",
                                       "BuyPrice3",     "BuyPrice4",       "BuyPrice5",       "BuyVolume1",
                                       "BuyVolume2",    "BuyVolume3",      "BuyVolume4",      "BuyVolume5",
                                       "SellPrice1",    "SellPrice2",      "SellPrice3",      "SellPrice4",
                                       "SellPrice5",    "SellVolume1",     "SellVolume2",     "SellVolume3",
                                       "SellVolume4",   "SellVolume5",     "Change",          "ChangeRatio",
                                       "Amplitude",     "AveragePrice",    "CommitteePoor",   "CommitteeRatio"};
  const std::set<std::string> kline = {"Obj",    "Data",   "Time",     "Open",   "Close",       "High",     "Low",
                                       "Volume", "Amount", "PreClose", "Change", "ChangeRatio", "Amplitude"};
  const std::set<std::string> minute = {"Obj",     "Time",      "Price",  "Volume",      "Amount",      "amount1",
                                        "volume1", "BuyPrice1", "Change", "ChangeRatio", "AveragePrice"};
  // The trade window's book: what CTradeMmpWnd::SetData sets and "quote.lua" adds.
  std::set<std::string> book = {"Obj",           "InstrumentID",    "InstrumentName",  "PreSettlementPrice",
                                "PreClosePrice", "UpperLimitPrice", "LowerLimitPrice", "LastPrice",
                                "Change",        "ChangeRatio",     "CommitteePoor",   "CommitteeRatio"};
  // Adds twenty names, from BuyPrice1 to SellVolume5, five levels of price and volume for each
  // side.
  for (const char* side : {"Buy", "Sell"}) {
    for (int level = 1; level <= 5; ++level) {
      book.insert(side + std::string("Price") + std::to_string(level));
      book.insert(side + std::string("Volume") + std::to_string(level));
    }
  }
  // The position in this array is the table id used below: 0 for panel, 1 for kline, 2 for minute
  // and 3 for book. Reordering it would check the cells against the wrong window.
  const std::set<std::string>* known[] = {&panel, &kline, &minute, &book};
  const std::set<std::string> formats = {"fmt_price",   "fmt_chg",    "fmt_ratio",  "fmt_cmtratio", "fmt_chgratio",
                                         "fmt_cmtpoor", "fmt_amount", "fmt_volume", "fmt_date",     "fmt_time"};
  // Every name is asked of every table, so a period also goes to the contract tables and a
  // contract to the period table. Each of them must answer even such a name with a usable layout.
  const std::string names[] = {"Au(T+D).SGE", "XAU.GOLD", "klinepreiod_day", "klinepreiod_min1"};

  for (int id = 0; id < 4; ++id) {
    std::shared_ptr<CItemTable> table = Table(id);
    ASSERT_NE(table, nullptr);
    for (const std::string& name : names) {
      const InfoLayout& layout = table->GetItem(name);
      // An empty layout would let the loops below pass without checking a single cell, so it has
      // to fail here.
      ASSERT_FALSE(layout.empty()) << id << " " << name;
      for (const InfoLayoutRow& row : layout) {
        EXPECT_GT(row.height, 0) << id << " " << name;
        for (const InfoLayoutItem& item : row.items) {
          const std::string where = std::to_string(id) + " " + name + " " + item.type + " " + item.field + item.value;
          // A line has no text, so the checks on font, extent and field do not apply to it.
          if (item.type == "line") continue;
          EXPECT_TRUE(item.type == "text" || item.type == "service") << where;
          EXPECT_TRUE(item.font == 4 || item.font == 5) << where << " font " << item.font;
          EXPECT_LT(item.posbeg, item.posend) << where;
          // A caption carries its text in value and names no field, so the checks that follow are
          // for "service" cells alone.
          if (item.type == "text") {
            EXPECT_FALSE(item.value.empty()) << where;
            continue;
          }
          EXPECT_EQ(known[id]->count(item.field), 1u) << where;
          // The fields a cell refers to besides its own must also be set by the same window.
          for (const std::string& ref : item.ref_field) EXPECT_EQ(known[id]->count(ref), 1u) << where << " " << ref;
          // These two fields hold strings and must name no format function. Every other field
          // needs one from the list above.
          const bool text = item.field == "InstrumentName" || item.field == "InstrumentID";
          EXPECT_EQ(formats.count(item.fmt_func), text ? 0u : 1u) << where << " " << item.fmt_func;
          EXPECT_TRUE(item.align == 0 || item.align == 2) << where;
          // A click on a price of the book puts it into the order entry.
          EXPECT_EQ(item.onclck != 0, id == 3 && item.fmt_func == "fmt_price") << where;
        }
      }
    }
  }
}

}  // namespace
