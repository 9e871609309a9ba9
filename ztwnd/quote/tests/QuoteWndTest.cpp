// The quote panel: the calculator variables each setter writes and the
// script outputs it asks for, an empty panel until a contract is set, and
// its watch-list and warning buttons against the client store and the
// in-process simulator's configuration server.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "ZTControls/ControlMessages.h"
#include "platform/base/testing/Picture.h"
#include "ztbase/config/ZtCfg.h"
#include "ztwnd/framework/DispatchIds.h"
#include "ztwnd/framework/store/Warner.h"
#include "ztwnd/quote/QuoteWnd.h"
#include "ztwnd/quote/ZXPZ.h"
#include "ztwnd/quote/tests/QuotePanelTesting.h"

namespace {

using Expected = std::variant<std::string, double, std::int64_t>;

class QuoteWndTest : public zt_quote_test::PanelTest {
 protected:
  void Make() {
    Host({0, 0, 300, 600});
    panel_ = std::make_unique<CQuoteWnd>(DrawContext::kQuotePanel);
    ASSERT_TRUE(panel_->Create(nullptr, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 300, 600),
                               CWnd::FromHandle(host_), 1001));
  }
  // The variable holds exactly the expected type and value.
  void ExpectVariable(const std::string& name, const Expected& expected) {
    std::shared_ptr<lua_calculator> calc = panel_->GetCalculator();
    if (const auto* s = std::get_if<std::string>(&expected)) {
      std::string value;
      EXPECT_TRUE(calc->GetString(name, value) && value == *s) << name;
    } else if (const auto* d = std::get_if<double>(&expected)) {
      double value = 0;
      EXPECT_TRUE(calc->GetDouble(name, value)) << name;
      EXPECT_DOUBLE_EQ(value, *d) << name;
    } else {
      std::int64_t value = 0;
      EXPECT_TRUE(calc->GetInt64(name, value) && value == std::get<std::int64_t>(expected)) << name;
    }
  }
  static CQuoteWnd::tagIVMmp Book(int levels, double best) {
    CQuoteWnd::tagIVMmp book;
    for (int i = 0; i < levels; ++i) {
      book.vecBuyPrice.push_back(best - i);
      book.vecBuyVolume.push_back(10 + i);
      book.vecSellPrice.push_back(best + 1 + i);
      book.vecSellVolume.push_back(20 + i);
    }
    return book;
  }
  void Click(UINT id) { panel_->SendMessage(WM_ZTBUTTON_DOWN, 0, static_cast<LPARAM>(id)); }

  std::unique_ptr<CQuoteWnd> panel_;
};

TEST_F(QuoteWndTest, EachSetterWritesItsVariables) {
  Make();
  CQuoteWnd::tagIVStatic info;
  info.strObj = "Au(T+D).SGE";
  info.strCode = "Au(T+D)";
  info.strName = "黄金延期";
  info.strExchange = "SGE";
  info.dPreClose = 100;
  info.dUpperLimit = 110;
  info.dLowerLimit = 90;
  panel_->SetStatic(info);
  CQuoteWnd::tagIVDyna dyna;
  dyna.dOpen = 99;
  dyna.dHigh = 103;
  dyna.dLow = 98;
  dyna.dLast = 101.5;
  dyna.nVolume = 1200;
  dyna.dAmount = 3.5e6;
  panel_->SetDyna(dyna);
  CQuoteWnd::tagIVTick tick;
  tick.nReserved = 77;
  tick.nVolume = 6;
  panel_->SetTick(tick);
  panel_->SetMmp(Book(5, 101.4));

  const std::pair<const char*, Expected> table[] = {
      {"Obj", std::string("Au(T+D).SGE")},
      {"InstrumentID", std::string("Au(T+D)")},
      {"InstrumentName", std::string("黄金延期")},
      {"PreSettlementPrice", 0.0},
      {"PreClosePrice", 100.0},
      {"UpperLimitPrice", 110.0},
      {"LowerLimitPrice", 90.0},
      {"OpenPrice", 99.0},
      {"HighestPrice", 103.0},
      {"LowestPrice", 98.0},
      {"LastPrice", 101.5},
      {"Volume", std::int64_t{1200}},
      {"Amount", 3.5e6},
      {"NowVolume", std::int64_t{6}},
      {"BuyPrice1", 101.4},
      {"BuyPrice5", 97.4},
      {"BuyVolume1", std::int64_t{10}},
      {"BuyVolume5", std::int64_t{14}},
      {"SellPrice1", 102.4},
      {"SellPrice5", 106.4},
      {"SellVolume1", std::int64_t{20}},
      {"SellVolume5", std::int64_t{24}},
      // The script saw the static prices and the snapshot in one run.
      {"Change", 1.5},
      {"ChangeRatio", 1.5},
      {"Amplitude", 5.0},
      {"CommitteePoor", -50.0},
      {"CommitteeRatio", -50.0 / 170 * 100},
  };
  for (const auto& [name, expected] : table) ExpectVariable(name, expected);
  std::shared_ptr<lua_calculator> calc = panel_->GetCalculator();
  EXPECT_FALSE(calc->Has("AveragePrice")) << "no lot size known";
  EXPECT_FALSE(calc->Has("Time")) << "times are not shown";

  // A book run asks only for its own outputs: a changed reference does not
  // reach Change until the next snapshot.
  info.dPreClose = 50;
  panel_->SetStatic(info);
  panel_->SetMmp(Book(3, 101.4));
  ExpectVariable("Change", 1.5);
  ExpectVariable("CommitteePoor", -30.0);
  // Levels the book does not carry are gone, not left from the last book.
  calc = panel_->GetCalculator();
  for (const char* name : {"BuyPrice4", "BuyVolume5", "SellPrice4", "SellVolume5"}) EXPECT_FALSE(calc->Has(name));
  ExpectVariable("SellPrice3", 104.4);
  panel_->SetDyna(dyna);
  ExpectVariable("Change", 51.5);

  // A contract without price limits (international gold) shows none, not 0.
  info.strObj = "XAU.GOLD";
  info.dUpperLimit = 0;
  info.dLowerLimit = 0;
  panel_->SetStatic(info);
  calc = panel_->GetCalculator();
  EXPECT_FALSE(calc->Has("UpperLimitPrice"));
  EXPECT_FALSE(calc->Has("LowerLimitPrice"));
}

TEST_F(QuoteWndTest, NothingIsDrawnBeforeTheContract) {
  Make();
  const std::uint32_t back = zt_quote_test::Argb(ZtCfg().GetColor("bg1"));
  CQuoteWnd::tagIVDyna dyna;
  dyna.dLast = 560.25;
  panel_->SetDyna(dyna);
  panel_->SetMmp(Book(5, 560));
  panel_->UpdateWindow();
  const auto blank = [&] {
    const zt_test::Picture picture = zt_test::PictureOf(panel_->m_hWnd);
    for (int y = 60; y < picture.height; ++y) {
      for (int x = 0; x < picture.width; ++x) {
        if (picture.At(x, y) != back) return false;
      }
    }
    return true;
  };
  EXPECT_TRUE(blank());
  CQuoteWnd::tagIVStatic info;
  info.strObj = "Au(T+D).SGE";
  panel_->SetStatic(info);
  panel_->UpdateWindow();
  EXPECT_FALSE(blank());
}

// The guest's watch list and no warnings: icon 20 for a contract not on the
// list, 21 for one on it, and the setting dialog from the warning button.
TEST_F(QuoteWndTest, AGuestAddsWarningsThroughTheDialog) {
  Make();
  std::vector<std::string> opened;
  CWarner::AfxGetWarnManager()->SetSettingWndOpener([&](const std::string& id) { opened.push_back(id); });
  std::vector<std::string> watched;
  ASSERT_GT(CZXPZ::getInstance()->GetZXPZs(watched), 0);
  panel_->SetCurObjID(watched.front());
  EXPECT_TRUE(panel_->ShowsZXPZ());
  panel_->SetCurObjID("NOPE.SGE");
  EXPECT_FALSE(panel_->ShowsZXPZ());
  EXPECT_EQ(panel_->GetWarnButton(), CQuoteWnd::kWarnNone);
  Click(CQuoteWnd::kWarnBtnId);
  Click(CQuoteWnd::kStatusBtnId);
  EXPECT_EQ(opened, std::vector<std::string>{"NOPE.SGE"});
  CWarner::AfxGetWarnManager()->SetSettingWndOpener({});

  panel_->SetTradeStatus(ZtCfg::UNICODEtoGBK(L"交易中\t03/03 14:00:00"));
  EXPECT_EQ(std::wstring(panel_->GetStatusButton()->GetButtonText().GetString()), L"交易中\t03/03 14:00:00");
}

class QuoteWndStoreTest : public QuoteWndTest {
 protected:
  void SetUp() override {
    QuoteWndTest::SetUp();
    // Ag(T+D) starts off the watch list.
    ASSERT_TRUE(session.LogIn(zt_test::WithoutStartingWatchLists));
    ASSERT_TRUE(session.PassUntil([&] { return ids.Count(ZTM_WARNINGS_UPDATED) > 0; }));
  }
  zt_test::IdRecorder ids;
};

TEST_F(QuoteWndStoreTest, TheButtonsFollowTheStore) {
  Make();
  CDataStorage& store = session.Store();
  const std::string id = "Ag(T+D).SGE";
  ASSERT_FALSE(CZXPZ::getInstance()->IsZXPZ(id));
  panel_->SetCurObjID(id);
  EXPECT_FALSE(panel_->ShowsZXPZ());
  // Added elsewhere: the panel hears it from the watch list.
  ASSERT_TRUE(CZXPZ::getInstance()->HandleZXPZ(id));
  ASSERT_TRUE(session.PassUntil([&] { return panel_->ShowsZXPZ(); }));
  // And its own button takes it off again, once the store lists it.
  ASSERT_TRUE(session.PassUntil([&] { return store.GetOptionalContractMap().count("Ag(T+D)") == 1; }));
  Click(CQuoteWnd::kZXPZBtnId);
  ASSERT_TRUE(session.PassUntil([&] { return !panel_->ShowsZXPZ(); }));

  ztwnd_data::TWarningInfo warning;
  warning.strContract = id;
  warning.bPriceUp = true;
  warning.dPriceUp = 1e6;
  store.WarningAdd(warning);
  ASSERT_TRUE(session.PassUntil([&] { return panel_->GetWarnButton() == CQuoteWnd::kWarnOn; }));

  // A click switches the warning off on the server; the button changes
  // when the store reports it (id 3), and the next click switches it on.
  for (const auto& [shown, next, active] : {std::tuple{CQuoteWnd::kWarnOn, CQuoteWnd::kWarnOff, false},
                                            std::tuple{CQuoteWnd::kWarnOff, CQuoteWnd::kWarnOn, true}}) {
    ids.Take();
    Click(CQuoteWnd::kWarnBtnId);
    EXPECT_EQ(panel_->GetWarnButton(), shown);
    ASSERT_TRUE(session.PassUntil([&] { return store.GetWarnInfosMap().at(id)->bActive == active; }));
    ASSERT_TRUE(session.PassUntil([&] { return panel_->GetWarnButton() == next; }));
    EXPECT_GE(ids.Count(ZTM_WARNINGS_UPDATED), 1);
  }
}

}  // namespace
