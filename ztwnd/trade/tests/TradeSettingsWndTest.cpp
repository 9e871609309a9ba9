// The trade settings page against the in-process simulator, the real
// configuration client and the client store: its boxes before and after the
// server's switches, the save (the automatic brackets kept), the echo into
// "DealInfo" of "config.json", and an update after the page is gone.
#include "ztwnd/trade/TradeSettingsWnd.h"

#include <gtest/gtest.h>

#include "ZTControls/ControlMessages.h"
#include "ZTControls/tests/ControlTest.h"
#include "platform/base/testing/Picture.h"
#include "protocol/msgid.pb.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/json/JsonFile.h"
#include "ztdatacenter/trade/tests/ReplyCollector.h"
#include "ztdatacenter/tradecfg/TradeCfgApi.h"
#include "ztwnd/framework/DispatchIds.h"
#include "ztwnd/framework/MsgDipatch.h"
#include "ztwnd/framework/store/tests/StoreTesting.h"
#include "ztwnd/trade/TradeMessages.h"
#include "ztwnd/trade/tests/TradeTesting.h"

namespace {

using zt_controls_test::CHostWnd;

class TradeSettingsWndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zt_trade_test::LoadShippedSkin(session.Program());
    ASSERT_TRUE(session.LogIn());
    ASSERT_TRUE(tradeWnd.Make(CRect(0, 0, 600, 400)));
    tradeWnd.onMessage = [this](UINT message, WPARAM, LPARAM) {
      if (message == WM_TRADE_SETTINGS_CHANGED) ++changes;
    };
  }
  void TearDown() override {
    if (page.GetSafeHwnd() != nullptr) page.DestroyWindow();
    tradeWnd.onMessage = nullptr;
    tradeWnd.DestroyWindow();
  }

  void Open() {
    ASSERT_TRUE(
        page.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 600, 400), &tradeWnd, 1001));
  }
  // The five switches and StopLoss as "config.json" holds them.
  std::vector<bool> DealInfoInFile() {
    rapidjson::Document doc;
    std::vector<bool> flags;
    if (zt::json::ReadFile(session.Program().Path() + "cfg/config.json", doc) != zt::json::FileState::kRead ||
        !doc.HasMember("DealInfo")) {
      return flags;
    }
    for (const char* key : {"ShowMonInfo", "IsOrder", "QukUnWind", "CancelOrder", "AllCancelOrder", "StopLoss"}) {
      flags.push_back(doc["DealInfo"].HasMember(key) && doc["DealInfo"][key].GetBool());
    }
    return flags;
  }
  ztproto::TradeRspBaseConfigGet_RspBaseConfigGet ServerSettings() {
    zt_test::ReplyCollector reply;
    CTradeCfgApi::GetInstance()->TradeReqBaseConfigGet(reply.Callback());
    return reply.Body<ztproto::TradeRspBaseConfigGet>().baseconfigget();
  }

  zt_test::ConfigRequests config;
  zt_test::StoreSession session;
  CHostWnd tradeWnd;
  CTradeSettingsWnd page;
  int changes = 0;
};

TEST_F(TradeSettingsWndTest, BoxesShowTheServersSwitchesAndSavingKeepsTheAutomaticBrackets) {
  // The server has the automatic brackets on; the file says otherwise.
  TDealInfo deal;
  ASSERT_TRUE(ZtCfg().SetDealInfo(deal));
  Open();
  for (UINT id = 1001; id <= 1005; ++id) EXPECT_EQ(page.GetCheck(id)->GetValue(), 1) << "before any answer";
  ASSERT_TRUE(session.PassUntil([&] { return changes == 1; }));
  EXPECT_EQ(DealInfoInFile(), std::vector<bool>(6, true));

  // Every box cleared and saved: five false go, the brackets as the store holds them.
  for (UINT id = 1001; id <= 1005; ++id) page.GetCheck(id)->SetValue(0);
  page.SendMessage(WM_ZTBUTTON_DOWN, 0, CTradeSettingsWnd::kSaveId);
  ASSERT_TRUE(config.WaitFor(ztproto::Config_ReqTradeBaseConfigSet, 1));
  // The store asks again after the set; its echo updates the page once more.
  ASSERT_TRUE(session.PassUntil([&] { return changes == 2; }));
  const auto server = ServerSettings();
  EXPECT_FALSE(server.isshowfundscolumn());
  EXPECT_FALSE(server.isordersconfirm());
  EXPECT_FALSE(server.isfastpcfsconfirm());
  EXPECT_FALSE(server.isorderremoveconfirm());
  EXPECT_FALSE(server.isorderallremoveconfirm());
  EXPECT_TRUE(server.isautobrackets());
  for (UINT id = 1001; id <= 1005; ++id) EXPECT_EQ(page.GetCheck(id)->GetValue(), 0) << id;
  EXPECT_EQ(DealInfoInFile(), (std::vector<bool>{false, false, false, false, false, true}));
  // Another button does nothing.
  page.SendMessage(WM_ZTBUTTON_DOWN, 0, 1001);
  EXPECT_TRUE(config.Settle());
  EXPECT_EQ(config.Count(ztproto::Config_ReqTradeBaseConfigSet), 1);

  page.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  page.GetCheck(1002)->SetValue(1);
  page.GetCheck(1004)->SetValue(1);
  zt::headless::RunUntilIdle();
  EXPECT_FALSE(zt_test::SaveSnapshot(tradeWnd.m_hWnd, "trade-settings").empty());
}

TEST_F(TradeSettingsWndTest, AnUpdateWritesTheFiveSwitchesAndLeavesStopLoss) {
  Open();
  ASSERT_TRUE(session.PassUntil([&] { return changes == 1; }));
  // StopLoss is not the page's: a value of the file's own stays.
  TDealInfo deal;
  ZtCfg().GetDealInfo(deal);
  deal.StopLoss = false;
  deal.IsOrder = false;
  ASSERT_TRUE(ZtCfg().SetDealInfo(deal));
  CMsgDipatch::GetInstance()->Dispatch(ZTM_TRADE_SETTING_UPDATED);
  ASSERT_TRUE(session.PassUntil([&] { return changes == 2; }));
  EXPECT_EQ(DealInfoInFile(), (std::vector<bool>{true, true, true, true, true, false}));
  session.Pass();
  EXPECT_EQ(changes, 2) << "once per update";

  // Gone: an update changes nothing.
  page.DestroyWindow();
  ASSERT_TRUE(ZtCfg().SetDealInfo(TDealInfo()));
  CMsgDipatch::GetInstance()->Dispatch(ZTM_TRADE_SETTING_UPDATED);
  session.Pass();
  session.Pass();
  EXPECT_EQ(DealInfoInFile(), std::vector<bool>(6, false));
  EXPECT_EQ(changes, 2);
}

}  // namespace
