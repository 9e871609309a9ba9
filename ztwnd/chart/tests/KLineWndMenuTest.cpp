// The K-line window's right-click menu with scripted choices: the items as
// the state makes them, the order shortcut's commands, the layout toggles
// as new steps, adding and removing indicator panes, and stepping through
// the exchange and the watch list to the next contract from the simulator.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/Headless.h"
#include "platform/win/Menu.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/global/GlobalKeys.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztwnd/chart/tests/ChartWindowTesting.h"
#include "ztwnd/framework/store/Warner.h"
#include "ztwnd/framework/store/tests/DataStorageProbe.h"
#include "ztwnd/quote/ZXPZ.h"

namespace {

using T = DrawContext;
using zt::headless::RunUntil;
using zt::headless::RunUntilIdle;

// Plain copies of an item's values, so a test can check them after the menu script has returned.
struct Item {
  UINT id;
  std::wstring text;
  bool grey;
};

// Each test picks an item by its command id through Menu, then reads the effect from the window,
// the step manager, the global keys or the recorded bus commands.
class KLineMenuTest : public zt_chart_test::KLineWindowTest {
 protected:
  // ZtGlobal is one shared instance, so the login flag and exchange that tests set would otherwise
  // carry over into the next test.
  void TearDown() override {
    ZtGlobal::GetInstance()->Set(zt::gkey::TradeisLogin, false, false);
    ZtGlobal::GetInstance()->Set(zt::gkey::QuoteCurExchangeID, std::string("SGE"), false);
    KLineWindowTest::TearDown();
  }
  // Opens the menu, keeps its items (separators as id 0) and chooses `choice`.
  std::vector<Item> Menu(UINT choice = 0) {
    std::vector<Item> items;
    // The script holds references to `items` and `choice`, so the menu has to open within the send
    // and the drain below, before this function returns.
    zt::headless::QueueMenuScript([&](const zt::win::MenuRequest& req) {
      for (int i = 0; i < GetMenuItemCount(req.menu); ++i) {
        wchar_t text[64] = {};
        // Items are read by position because separators have no id of their own to look them up
        // by.
        GetMenuString(req.menu, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
        const UINT state = GetMenuState(req.menu, static_cast<UINT>(i), MF_BYPOSITION);
        items.push_back({GetMenuItemID(req.menu, i), text, (state & MF_GRAYED) != 0});
      }
      return choice;
    });
    // WM_CONTEXTMENU takes the clicked window in wParam and a screen position in lParam.
    wnd_->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(wnd_->m_hWnd), MAKELPARAM(300, 300));
    RunUntilIdle();
    return items;
  }
  // The result points into `items` and is null when the id is absent. With a temporary list, as in
  // Find(Menu(), id), it may be used only within the same expression.
  static const Item* Find(const std::vector<Item>& items, UINT id) {
    for (const Item& item : items) {
      if (item.id == id) return &item;
    }
    return nullptr;
  }
  // Waits for the window's bars of `contract`.
  testing::AssertionResult ShowsBarsOf(const std::string& contract) {
    // SwitchContract changes the contract name at once while bars arrive later, so the name alone
    // would not show that the chart has filled.
    if (RunUntil([&] { return wnd_->GetContract() == contract && Main().m_View.m_nTotal > 0; }, 15000)) {
      return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "no bars of " << contract << " (showing " << wnd_->GetContract() << ")";
  }
};

TEST_F(KLineMenuTest, TheItemsFollowTheWatchListThePanesAndTheLayout) {
  ShowDay();
  std::vector<Item> items = Menu();
  int separators = 0;
  for (const Item& item : items) separators += item.id == 0;
  // 18 commands and 7 separators make 25 entries.
  EXPECT_EQ(items.size(), 18u + separators);
  EXPECT_EQ(separators, 7);
  EXPECT_EQ(Find(items, 22222)->text, L"删除自选");  // on the default watch list
  EXPECT_EQ(Find(items, 22231)->text, L"隐藏主图指标线");
  EXPECT_EQ(Find(items, 22232)->text, L"隐藏右侧盘口信息");
  // A guest: no warning can be set or cancelled.
  EXPECT_TRUE(Find(items, 22224)->grey);
  EXPECT_TRUE(Find(items, 22225)->grey);
  for (UINT id : {22223u, 22227u, 22228u, 22229u, 22230u}) EXPECT_TRUE(Find(items, id)->grey) << id;
  // The starting layout is at neither pane limit, so a pane can be both added and removed.
  EXPECT_FALSE(Find(items, 22235)->grey);
  EXPECT_FALSE(Find(items, 22236)->grey);

  CCmdCenter::getInstance()->SendCmdToWnd("klineWnd?MenuItemCall=menuitem_analyze_picGroup1");
  // With overlay 2 the indicator lines count as hidden, so the same item 22231 now offers to show
  // them.
  wnd_->SetOverlay(2);
  items = Menu();
  EXPECT_TRUE(Find(items, 22236)->grey);  // three panes
  EXPECT_EQ(Find(items, 22231)->text, L"显示主图指标线");
  CCmdCenter::getInstance()->SendCmdToWnd("klineWnd?MenuItemCall=menuitem_analyze_picGroup4");
  EXPECT_TRUE(Find(Menu(), 22235)->grey);  // six panes
}

TEST_F(KLineMenuTest, TheWarningItemsFollowTheContractsWarningState) {
  ShowDay();
  // The menu greys both warning items for a guest, so a user who is not a tourist is needed before
  // the warning state can decide.
  TUserInfo user;
  user.id = "10086";
  user.isTourist = false;
  ZtCfg().SetUserInfo(user);
  // This is a reference to the stored map itself, so each row's edits are what the warning manager
  // sees. It is emptied again at the end.
  CDataStorage::WarningMap& warnings = CDataStorageProbe().Warnings();
  std::vector<std::string> opened;
  // The callback refers to the local `opened`, so it has to be unset before the test returns.
  CWarner::AfxGetWarnManager()->SetSettingWndOpener([&](const std::string& contract) { opened.push_back(contract); });

  // State 1 none stored, 2 stored and on, 3 stored and off: a warning can
  // be set unless one is on, and cancelled only when one is on.
  const struct {
    int state;
    bool setGrey, cancelGrey;
  } rows[] = {{CWarner::EmWarnNone, false, true}, {CWarner::EmWarnOn, true, false}, {CWarner::EmWarnOff, false, true}};
  for (const auto& row : rows) {
    warnings.clear();
    if (row.state != CWarner::EmWarnNone) {
      auto warning = std::make_shared<ztwnd_data::TWarningInfo>();
      warning->strContract = "Au(T+D).SGE";
      warning->bActive = row.state == CWarner::EmWarnOn;
      warnings[warning->strContract] = warning;
    }
    // Confirms that the stored entry really gives the state under test before the menu is judged
    // by it.
    ASSERT_EQ(CWarner::AfxGetWarnManager()->GetCurInstStateforWarn("Au(T+D).SGE"), row.state);
    // The set item is chosen only where it should be enabled. Of the three rows, none and off
    // choose it and on dismisses the menu, which gives the two opened contracts expected below.
    const std::vector<Item> items = Menu(row.setGrey ? 0 : 22224);
    EXPECT_EQ(Find(items, 22224)->grey, row.setGrey) << row.state;
    EXPECT_EQ(Find(items, 22225)->grey, row.cancelGrey) << row.state;
  }
  EXPECT_EQ(opened, (std::vector<std::string>{"Au(T+D).SGE", "Au(T+D).SGE"}));
  warnings.clear();
  CWarner::AfxGetWarnManager()->SetSettingWndOpener(nullptr);
}

TEST_F(KLineMenuTest, TheOrderShortcutOpensTheOrderEntryOrTheTradeLogin) {
  ShowDay();
  zt_chart_test::BusRecorder bus({"TradeSysWnd", "ztclientDlg", "titleWnd"});
  Menu(22221);
  EXPECT_EQ(bus.sent, std::vector<std::string>{"titleWnd?Status=Open&Wnd=tradeLoginWnd"});

  bus.sent.clear();
  ZtGlobal::GetInstance()->Set(zt::gkey::TradeisLogin, true, false);
  Menu(22221);
  // The comparison covers order too: the contract is handed to the trade window before the
  // follow-price command goes out.
  EXPECT_EQ(bus.sent, (std::vector<std::string>{"TradeSysWnd?Event=tradeUpdtaeQutoItem&Obj=Au(T+D).SGE&Wnd=trade",
                                                "ztclientDlg?MenuItemCall=menuitem_btnVirtualFollowPrice"}));
}

TEST_F(KLineMenuTest, TheLayoutTogglesStepToTheChangedPage) {
  ShowDay();
  // Showing the chart may already have added steps, so the test counts from here.
  const int steps = AfxGetStepManager().GetStepCount();
  Menu(22232);
  EXPECT_FALSE(AfxGetStepManager().GetCurrentStep().m_ContractDetailsSC.bRightInfoShow);
  // The right panel is already hidden here, and 22234 hides the bottom one as well instead of
  // bringing the right one back. Only with both hidden does it show both.
  Menu(22234);
  STEP_CONF step = AfxGetStepManager().GetCurrentStep();
  EXPECT_FALSE(step.m_ContractDetailsSC.bRightInfoShow);
  EXPECT_FALSE(step.m_ContractDetailsSC.bDownInfoShow);
  Menu(22234);
  step = AfxGetStepManager().GetCurrentStep();
  EXPECT_TRUE(step.m_ContractDetailsSC.bRightInfoShow);
  EXPECT_TRUE(step.m_ContractDetailsSC.bDownInfoShow);
  Step([](STEP_CONF& s) {
    s.m_ContractDetailsSC.bIsKLineWnd = TRUE;
    s.m_ContractDetailsSC.emKlineCycle = 2;
  });
  // Leaving the K-line page also resets the cycle, here from 2 to 0.
  Menu(22233);
  step = AfxGetStepManager().GetCurrentStep();
  EXPECT_FALSE(step.m_ContractDetailsSC.bIsKLineWnd);
  EXPECT_EQ(step.m_ContractDetailsSC.emKlineCycle, 0);
  // Four menu commands, 22232, 22234 twice and 22233, and the one direct Step call make five.
  EXPECT_EQ(AfxGetStepManager().GetStepCount(), steps + 5);
  Menu(0);      // dismissed
  Menu(22227);  // greyed, no command
  EXPECT_EQ(AfxGetStepManager().GetStepCount(), steps + 5);
}

TEST_F(KLineMenuTest, PanesAreAddedAndTheSelectedOneRemoved) {
  ShowDay();
  Menu(22235);
  EXPECT_EQ(PaneTypes(),
            (std::vector<int>{T::kKlineMain, T::kKlineMa, T::kDateStrip, T::kKlineVol, T::kKlineMacd, T::kKlineKdj}));
  // The stored count is not the number of panes: six panes are stored as 5, five as 4, and three
  // as 3.
  EXPECT_EQ(AfxGetStepManager().GetCurrentStep().m_ContractDetailsSC.emKlineMapCount, 5);
  Menu(22235);  // full: nothing
  EXPECT_EQ(wnd_->GetPanes().GetCount(), 6);

  // Index 3 is the first pane after the main chart, its averages and the date strip, so the volume
  // pane goes.
  Menu(22236);  // the selected pane 0: the one at index 3
  EXPECT_EQ(PaneTypes(), (std::vector<int>{T::kKlineMain, T::kKlineMa, T::kDateStrip, T::kKlineMacd, T::kKlineKdj}));
  EXPECT_EQ(AfxGetStepManager().GetCurrentStep().m_ContractDetailsSC.emKlineMapCount, 4);
  Menu(22236);
  Menu(22236);
  EXPECT_EQ(wnd_->GetPanes().GetCount(), 3);
  EXPECT_EQ(AfxGetStepManager().GetCurrentStep().m_ContractDetailsSC.emKlineMapCount, 3);
  // Nothing left to remove: the count stays.
  wnd_->StorePaneCount(4);
  // The stored 4 differs from the 3 held before, so a command that still wrote a count would show.
  Menu(22236);
  EXPECT_EQ(AfxGetStepManager().GetCurrentStep().m_ContractDetailsSC.emKlineMapCount, 4);
}

TEST_F(KLineMenuTest, SteppingWrapsThroughTheExchangeAndKeepsThePeriod) {
  ShowDay();
  ZtGlobal::GetInstance()->Set(zt::gkey::QuoteCurExchangeID, std::string("SGE"), false);
  const std::vector<ztproto::InstrumentInfo> instruments = wnd_->GetInstruments();
  ASSERT_GE(instruments.size(), 2u);
  size_t at = 0;
  while (at < instruments.size() && instruments[at].instrumentid() + ".SGE" != "Au(T+D).SGE") ++at;
  ASSERT_LT(at, instruments.size());
  // After the last instrument comes index 0: with five instruments, 4 is followed by 0.
  const size_t next = at + 1 < instruments.size() ? at + 1 : 0;
  const std::string expected = instruments[next].instrumentid() + ".SGE";

  zt_chart_test::BusRecorder bus({"rightinfoWnd"});
  Menu(22237);
  EXPECT_EQ(bus.sent, std::vector<std::string>{"rightinfoWnd?Obj=" + expected});
  // The three keys hold different forms of the choice: the id with its exchange suffix, the bare
  // id and the display name.
  EXPECT_EQ(ZtGlobal::GetInstance()->GetStr(zt::gkey::QuoteCurObjID), expected);
  EXPECT_EQ(ZtGlobal::GetInstance()->GetStr(zt::gkey::QuoteCurObj), instruments[next].instrumentid());
  EXPECT_EQ(ZtGlobal::GetInstance()->GetStr(zt::gkey::QuoteCurObjName), instruments[next].instrumentname());
  EXPECT_EQ(AfxGetStepManager().GetCurrentStep().m_strContract, CString(expected.c_str()));
  ASSERT_TRUE(ShowsBarsOf(expected));
  EXPECT_EQ(wnd_->GetPeriod(), ztproto::Day);

  // From the first instrument, previous wraps to the last.
  while (wnd_->GetContract() != instruments.front().instrumentid() + ".SGE") {
    // 1 steps to the previous contract and 2 to the next, so this walks back one at a time until
    // the first is reached.
    wnd_->SwitchContract(1);
    RunUntilIdle();
  }
  wnd_->SwitchContract(1);
  EXPECT_EQ(wnd_->GetContract(), instruments.back().instrumentid() + ".SGE");
  wnd_->SwitchContract(2);
  EXPECT_EQ(wnd_->GetContract(), instruments.front().instrumentid() + ".SGE");
}

TEST_F(KLineMenuTest, SteppingThroughTheWatchListWrapsAndSkipsUnknownContracts) {
  ShowDay();
  // This value in the exchange key makes SwitchContract follow the watch list instead of an
  // exchange's instruments.
  ZtGlobal::GetInstance()->Set(zt::gkey::QuoteCurExchangeID, std::string("ZXPZ"), false);
  std::vector<std::string> ids;
  CZXPZ::getInstance()->GetZXPZs(ids);
  ASSERT_GE(ids.size(), 2u);
  // The wrap below relies on the shown contract being first on the list.
  ASSERT_EQ(ids.front(), "Au(T+D).SGE");
  wnd_->SwitchContract(1);  // previous of the first: the last
  EXPECT_EQ(wnd_->GetContract(), ids.back());
  wnd_->SwitchContract(2);
  EXPECT_EQ(wnd_->GetContract(), "Au(T+D).SGE");
  wnd_->SwitchContract(2);
  EXPECT_EQ(wnd_->GetContract(), ids[1]);
  // The window's exchange comes from the contract, not from the key that selected the watch list.
  EXPECT_EQ(wnd_->GetExchange(), "SGE");
  ASSERT_TRUE(ShowsBarsOf(ids[1]));

  wnd_->ShowContract(ztproto::Day, "Zz.SGE");  // on no list
  // Created after ShowContract, so it records only what the switch itself sends.
  zt_chart_test::BusRecorder bus({"rightinfoWnd"});
  wnd_->SwitchContract(2);
  EXPECT_EQ(wnd_->GetContract(), "Zz.SGE");
  EXPECT_TRUE(bus.sent.empty());
}

}  // namespace
