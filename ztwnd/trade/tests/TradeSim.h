// The fixture of the trade page tests against the in-process simulator
// through the real CTradeApi: a recording trade system window (the error
// notices and fund refreshes it is sent), the trading login, and the
// passwords it takes. Test code only; UI thread.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ZTControls/tests/ControlTest.h"
#include "platform/win/PostedPayload.h"
#include "sim/Simulator.h"
#include "sim/trade/TradeAccounts.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/global/GlobalKeys.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztdatacenter/trade/TradeApi.h"
#include "ztdatacenter/trade/tests/ReplyCollector.h"
#include "ztwnd/trade/TradeMessages.h"
#include "ztwnd/trade/TradePassword.h"
#include "ztwnd/trade/TradeSysHandle.h"
#include "ztwnd/trade/tests/TradeTesting.h"

namespace zt_trade_test {

inline constexpr const char* kAccount = "1008600001";
inline constexpr const char* kTradePassword = "trade123";
inline constexpr const char* kFundPassword = "fund123";

class TradeSimTest : public zt_controls_test::ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    LoadShippedSkin(*program);
    ztsim::SimOptions options = ztsim::InProcessOptions(zt_test::SourceDir());
    sim_ = std::make_unique<ztsim::Simulator>(options);
    std::string error;
    ASSERT_TRUE(sim_->Start(error)) << error;
    ZtGlobal::GetInstance()->Set(zt::gkey::IpAddrTrade, "127.0.0.1:" + std::to_string(sim_->TradePort()), false);
    ASSERT_TRUE(tradeWnd_.Make(CRect(0, 0, 10, 10)));
    tradeWnd_.onMessage = [this](UINT message, WPARAM wParam, LPARAM lParam) {
      if (message == WM_TRADE_REFRESH_MONEY) ++refreshes_;
      if (message != WM_TRADE_NOTIFY_ERROR) return;
      auto text = zt::win::TakeOwned<std::wstring>(lParam);
      notices_.emplace_back(static_cast<int>(wParam), text ? *text : L"<none>");
    };
    pTradeSysWnd = tradeWnd_.m_hWnd;
  }
  void TearDown() override {
    SetTradeLoginPassword(nullptr);
    pTradeSysWnd = nullptr;
    tradeWnd_.onMessage = nullptr;
    tradeWnd_.DestroyWindow();
    CTradeApi::DeleteTradeApi();
    if (sim_) sim_->Stop();
    ControlTest::TearDown();
  }

  // The trading login, kept as the trade login keeps it: the password only
  // as its digest, registered for the pages.
  void LogIn(const char* password = kTradePassword) {
    TradeUserInfo user;
    user.UserId = kAccount;
    user.UserName = "张三";
    user.BranchId = "0001";
    ASSERT_TRUE(ZtCfg().SetTradeUserInfo(user));
    CTradeApi* api = AfxGetTradeApi();
    api->SetKeyAndIvparameter(ztsim::trade::kDefaultKey, ztsim::trade::kDefaultIv);
    zt_test::ReplyCollector login;
    api->Login(kAccount, password, login.Callback());
    ASSERT_EQ(login.Body<ztproto::TradeRspLogin>().head().hrspcode(), 0);
    CString typed(password);
    loginPassword_.Set(typed);
    SetTradeLoginPassword(&loginPassword_);
  }

  std::unique_ptr<ztsim::Simulator> sim_;
  zt_controls_test::CHostWnd tradeWnd_;
  std::vector<std::pair<int, std::wstring>> notices_;
  int refreshes_ = 0;
  CTradePassword loginPassword_;
};

}  // namespace zt_trade_test
