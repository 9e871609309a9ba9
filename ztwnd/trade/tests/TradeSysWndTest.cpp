// The trade system window opened as the client program opens it, from
// template 2000 on the trade login's dispatcher id, against the in-process
// simulator (real data centre, store, trading and configuration clients):
// the title figures, the account queries over time, the pages, the error
// notices with the key re-fetch, the stored brackets and the teardown.
#include "ztwnd/trade/TradeSysWnd.h"

#include <dlfcn.h>
#include <algorithm>
#include <cmath>
#include <set>
#include <gtest/gtest.h>

#include "ZTControls/ControlMessages.h"
#include "ZTControls/drawing/ImageOpt.h"
#include "ZTControls/tests/ControlTest.h"
#include "client/ClientModule.h"
#include "platform/base/WideText.h"
#include "platform/base/testing/Contrast.h"
#include "platform/base/testing/Picture.h"
#include "platform/gdi/TextMeasurer.h"
#include "platform/headless/Headless.h"
#include "platform/headless/MessageSpy.h"
#include "platform/mfc/WinApp.h"
#include "platform/win/PostedPayload.h"
#include "platform/win/Resource.h"
#include "protocol/config.pb.h"
#include "protocol/msgid.pb.h"
#include "protocol/trade.pb.h"
#include "sim/market/Market.h"
#include "sim/trade/TradeAccounts.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/global/GlobalKeys.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztbase/json/JsonFile.h"
#include "ztbase/text/Encoding.h"
#include "ztdatacenter/trade/TradeApi.h"
#include "ztdatacenter/trade/ZtTradeApi.h"
#include "ztdatacenter/trade/tests/ReplyCollector.h"
#include "ztdatacenter/tradecfg/TradeCfgApi.h"
#include "ztwnd/framework/DispatchIds.h"
#include "ztwnd/framework/MsgDipatch.h"
#include "ztwnd/framework/WndHelpers.h"
#include "ztwnd/framework/store/tests/StoreTesting.h"
#include "ztwnd/trade/AutoTradeSellWnd.h"
#include "ztwnd/trade/TabVeneerBar.h"
#include "ztwnd/trade/Trade.h"
#include "ztwnd/trade/TradeMessages.h"
#include "ztwnd/trade/TradeSettingsWnd.h"
#include "ztwnd/trade/TradeSkin.h"
#include "ztwnd/trade/TradeSysHandle.h"
#include "ztwnd/trade/tests/TradeLoginTarget.h"
#include "ztwnd/trade/tests/TradeTesting.h"

namespace {

using zt_controls_test::CHostWnd;

class TradeSysWndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The trade window's template is the client program's.
    ASSERT_NE(zt::win::FindDialogTemplate(zt::client::ModuleHandle(), CTradeSysWnd::kTemplateId), nullptr);
    zt_trade_test::LoadShippedSkin(session.Program());
    ASSERT_TRUE(session.LogIn());
    TUserInfo user;
    ZtCfg().GetUserInfo(user);
    token = user.token;
    CTradeSysWnd::SetQuoteToken(AnsiToUnicode(token));
    CTradeSysWnd::SetTradeAccount(L"1008600001");
    SetKeyUrl(session.Sim().WebRoot() + "/trade/key");
    ShowFigures(true);
    ASSERT_TRUE(mainWnd.Make(CRect(0, 0, 100, 100)));
    mainWnd.onMessage = [this](UINT message, WPARAM, LPARAM) {
      if (message == WM_TRADE_RELOGIN) ++relogins;
    };
    app.m_pMainWnd = &mainWnd;
  }

  void TearDown() override {
    if (HWND open = pTradeSysWnd.load()) ::DestroyWindow(open);
    CTradeSysWnd::SetAccountPollInterval(CTradeSysWnd::kAccountPollMs);
    app.m_pMainWnd = nullptr;
    mainWnd.onMessage = nullptr;
    mainWnd.DestroyWindow();
    CTradeApi::DeleteTradeApi();
  }

  void SetKeyUrl(const std::string& url) {
    ASSERT_TRUE(zt::json::UpdateFile(session.Program().Path() + "cfg/config.json", [&](rapidjson::Document& doc) {
      doc["KeyUrl"].SetString(url.c_str(), doc.GetAllocator());
      return true;
    }));
  }

  void ShowFigures(bool show) {
    TDealInfo deal;
    ZtCfg().GetDealInfo(deal);
    deal.ShowMonInfo = show;
    ZtCfg().SetDealInfo(deal);
  }

  void TradeLogin() {
    CTradeApi* api = AfxGetTradeApi();
    api->SetKeyAndIvparameter(ztsim::trade::kDefaultKey, ztsim::trade::kDefaultIv);
    zt_test::ReplyCollector login;
    api->Login("1008600001", "trade123", login.Callback());
    ASSERT_EQ(login.Body<ztproto::TradeRspLogin>().head().hrspcode(), 0);
  }

  // Logs in, then opens the window on id 13.
  void Open() {
    ASSERT_NO_FATAL_FAILURE(TradeLogin());
    CMsgDipatch::GetInstance()->Dispatch(ZTM_TRADE_LOGIN);
    ASSERT_TRUE(session.PassUntil([&] { return program.window != nullptr; }));
    wnd = program.window;
  }

  bool PassUntil(const std::function<bool()>& done) { return session.PassUntil(done); }

  std::wstring Figure(int index) { return wnd->TitleFigures().at(index).second.GetString(); }

  // Hands the window a fund reply as its callback would.
  void FundReply(double bal, double canUse, double surplus) {
    ztproto::BaseMsg reply;
    reply.mutable_head()->set_msgid(ztproto::Msg_RspFundQuery);
    ztproto::TradeRspFundQuery funds;
    funds.mutable_head()->set_hrspcode(0);
    auto* f = funds.add_fundquery();
    f->set_currencyid("1");
    f->set_currbal(bal);
    f->set_currcanuse(canUse);
    f->set_floatsurplus(surplus);
    reply.mutable_body()->set_msgdata(funds.SerializePartialAsString());
    CTradeSysWnd::OnRespone(wnd->m_hWnd, std::make_shared<ztproto::BaseMsg>(reply));
    zt::headless::RunUntilIdle();
  }

  void RiskReply(const char* degree, int code = 0) {
    ztproto::BaseMsg reply;
    reply.mutable_head()->set_msgid(ztproto::Msg_RspRiskQuery);
    ztproto::TradeRspRiskQuery risk;
    risk.mutable_head()->set_hrspcode(code);
    risk.add_riskquery()->set_riskdegree(degree);
    reply.mutable_body()->set_msgdata(risk.SerializePartialAsString());
    CTradeSysWnd::OnRespone(wnd->m_hWnd, std::make_shared<ztproto::BaseMsg>(reply));
    zt::headless::RunUntilIdle();
  }

  zt_test::Picture TitlePicture() {
    wnd->GetTitleBar()->UpdateWindow();
    return zt_test::PictureOf(wnd->GetTitleBar()->m_hWnd);
  }
  // Pixels of the title strip where one channel stands out: 0 red, 1 green.
  int Tinted(int channel) {
    int n = 0;
    for (std::uint32_t p : TitlePicture().argb) {
      const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      n += channel == 0 ? (r > g + 60 && r > b + 60) : (g > r + 40 && g > b + 40);
    }
    return n;
  }
  // Pixels of the separator's column in the separator's colour.
  int SeparatorPixels() {
    const zt_test::Picture picture = TitlePicture();
    int n = 0;
    for (int y = 10; y < 30 && y < picture.height; ++y) n += (picture.At(120, y) & 0xFFFFFF) == 0xC4C7CC;
    return n;
  }

  // The client program's application object, whose main window gets 2224.
  CWinApp app{L"ztclient"};
  zt_test::StoreSession session;
  zt_trade_test::CTradeLoginTarget program;
  zt_test::IdRecorder ids;
  CHostWnd mainWnd;
  CTradeSysWnd* wnd = nullptr;
  std::string token;
  int relogins = 0;
  zt_test::BoxAnswers boxes;
};

TEST(TradeSysWndStatics, TheTokenAndAccountAreNotExported) {
  EXPECT_EQ(::dlsym(RTLD_DEFAULT, "_ZN12CTradeSysWnd10m_cstrTokenE"), nullptr);
  EXPECT_EQ(::dlsym(RTLD_DEFAULT, "_ZN12CTradeSysWnd12m_cstrAccountE"), nullptr);
}

TEST(TradeSysWndStatics, StopOrderTimesAreLocalWithoutLeadingZeros) {
  // The tests run in the exchanges' zone, UTC+8.
  EXPECT_EQ(CTradeSysWnd::StopOrderTime("1420070400000"), "2015-1-1  8:0:0\r\n");
  EXPECT_EQ(CTradeSysWnd::StopOrderTime("abc"), "1900-01-01 12:59:59");
  EXPECT_EQ(CTradeSysWnd::StopOrderTime(""), "1900-01-01 12:59:59");
}

TEST_F(TradeSysWndTest, OpensOnTheTradeLoginAndShowsTheSimulatedFunds) {
  Open();
  EXPECT_EQ(pTradeSysWnd.load(), wnd->m_hWnd);
  bool loggedIn = false;
  EXPECT_TRUE(ZtGlobal::GetInstance()->GetBool(zt::gkey::TradeisLogin, loggedIn) && loggedIn);
  CRect rc;
  wnd->GetWindowRect(&rc);
  // Centred on the 1920 x 1080 screen, clear of the main window's title bar.
  EXPECT_EQ(rc, CRect(320, 325, 1600, 755));
  ASSERT_TRUE(PassUntil([&] { return wnd->GetFundSummaries().count("1") == 1; }));
  EXPECT_EQ(wnd->TitleFigures().at(0).first, L"可用资金");
  EXPECT_EQ(Figure(0), L"1000000.00");
  EXPECT_EQ(Figure(1), L"1000000.00");
  EXPECT_EQ(Figure(2), L"0.00");
  EXPECT_EQ(Figure(3), L"0.00%");
  EXPECT_EQ(ZtGlobal::GetInstance()->GetDouble("CurrCanUse"), 1000000.0);
  // The active contracts were asked for again.
  EXPECT_TRUE(PassUntil([&] { return ids.Count(ZTM_ACTIVE_CONTRACTS_UPDATED) > 0; }));

  wnd->DestroyWindow();
  EXPECT_EQ(pTradeSysWnd.load(), nullptr);
  EXPECT_TRUE(ZtGlobal::GetInstance()->GetBool(zt::gkey::TradeisLogin, loggedIn) && !loggedIn);
  ASSERT_TRUE(PassUntil([&] { return ids.Count(ZTM_TRADE_WND_CLOSED) > 0; }));
}

TEST_F(TradeSysWndTest, TheTitleStripLaysOutItsFiguresWithTheirColours) {
  zt::gdi::ScopedFakeTextMetrics fake;
  // Without a trade login there is no summary: empty values.
  CMsgDipatch::GetInstance()->Dispatch(ZTM_TRADE_LOGIN);
  ASSERT_TRUE(session.PassUntil([&] { return program.window != nullptr; }));
  wnd = program.window;
  ASSERT_TRUE(session.Pass());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Figure(i), L"") << i;
  EXPECT_EQ(Tinted(1), 0);

  FundReply(1000, 800, 0);
  EXPECT_EQ(Figure(1), L"1000.00");
  EXPECT_EQ(Figure(3), L"0.00%");
  EXPECT_GT(Tinted(0), 0) << "a profit of 0 is red";
  EXPECT_EQ(Tinted(1), 0);
  EXPECT_GT(SeparatorPixels(), 0);
  RiskReply("0.123456");
  EXPECT_EQ(Figure(3), L"12.34%");
  RiskReply("abc");
  EXPECT_EQ(Figure(3), L"0.00%");
  RiskReply("0.5", 1);  // refused: nothing changes
  EXPECT_EQ(Figure(3), L"0.00%");

  FundReply(500, 400, -20.5);
  EXPECT_EQ(Figure(1), L"479.50");
  EXPECT_EQ(Figure(2), L"-20.50");
  EXPECT_GT(Tinted(1), 0) << "a loss is green";
  FundReply(100, 100, 100);
  EXPECT_EQ(Figure(3), L"-");

  // The figures from x 180 on, each label and value measured by the fake.
  LOGFONTW font = ZtCfg().GetFontStyle(2);
  font.lfWeight = 400;
  auto width = [&](const CString& text) { return zt::gdi::GetTextMeasurer().Width(font, text.GetString()); };
  int next = CTradeSysWnd::kFiguresLeft, end = 0;
  for (const auto& [label, value] : wnd->TitleFigures()) {
    const int valueRight = next + width(label + L" :") + CTradeSysWnd::kLabelValueGap + width(L" " + value);
    end = valueRight + CTradeSysWnd::kTitleGap;
    next = valueRight + CTradeSysWnd::kFigureGap;
  }
  EXPECT_EQ(wnd->GetFiguresEnd(), end);
  CRect help;
  wnd->GetHelpButton()->GetWindowRect(&help);
  wnd->GetTitleBar()->ScreenToClient(&help);
  EXPECT_EQ(help.left, end);

  ShowFigures(false);
  wnd->SendMessage(WM_TRADE_SETTINGS_CHANGED, 0, 0);
  EXPECT_FALSE(wnd->GetHelpButton()->IsWindowVisible());
  EXPECT_EQ(SeparatorPixels(), 0) << "no separator";
  EXPECT_EQ(Tinted(1), 0) << "no figures";
  zt_test::SaveSnapshot(wnd->m_hWnd, "trade-window-no-figures");
}

TEST_F(TradeSysWndTest, TheTitleButtonsKeepClearOfTheLogoTheFiguresAndTheSystemButtons) {
  zt::gdi::ScopedFakeTextMetrics fake;
  // The window follows the account's switch on the server from its
  // creation: the fund column is turned off there first.
  zt_test::IdRecorder ids;
  CDataStorage::GetInstance()->SetTradeSeting({false, true, true, true, true, true});
  ASSERT_TRUE(session.PassUntil([&] { return ids.Count(ZTM_TRADE_SETTING_UPDATED) > 0; }));
  ids.Take();
  CMsgDipatch::GetInstance()->Dispatch(ZTM_TRADE_LOGIN);
  ASSERT_TRUE(session.PassUntil([&] { return program.window != nullptr && ids.Count(ZTM_TRADE_SETTING_UPDATED) > 0; }));
  wnd = program.window;
  CTitleBar* title = wnd->GetTitleBar();
  auto inBar = [&](CWnd* button) {
    CRect rc;
    button->GetWindowRect(&rc);
    title->ScreenToClient(&rc);
    return rc;
  };
  Gdiplus::Image* logoImage = CImageOpt::AddImage(std::string("img0\\Trade_logo.png"));
  ASSERT_NE(logoImage, nullptr);
  TLayOutTradeTitle logoAt;
  ZtCfg::GetTradeTitleLayOut("drawItemLogo", logoAt);
  const CRect logo(logoAt.left, 0, logoAt.left + static_cast<int>(logoImage->GetWidth()), CTradeSysWnd::kTitleHeight);
  CImageOpt::DelImage(logoImage);
  auto clear = [](const CRect& a, const CRect& b) {
    CRect both;
    return !both.IntersectRect(&a, &b);
  };
  auto expectClear = [&](const char* when) {
    ASSERT_TRUE(session.Pass());
    const CRect help = inBar(wnd->GetHelpButton()), refresh = inBar(wnd->GetRefreshButton());
    EXPECT_FALSE(help.IsRectEmpty()) << when;
    EXPECT_EQ(refresh.Size(), CSize(15, 15)) << when;
    EXPECT_TRUE(clear(help, logo)) << when;
    EXPECT_TRUE(clear(help, refresh)) << when;
    for (int index : {CTitleBar::kMinimize, CTitleBar::kMaximize, CTitleBar::kClose}) {
      ASSERT_TRUE(title->GetSysBtn(index)->IsWindowVisible()) << when;
    }
    // Left of the system buttons, the leftmost being the minimise button.
    EXPECT_LE(refresh.right, inBar(title->GetSysBtn(CTitleBar::kMinimize)).left) << when;
  };

  // No figures painted (the switch off): the help button, which explains
  // them, is hidden in its place after the logo.
  expectClear("no figures");
  EXPECT_FALSE(wnd->GetHelpButton()->IsWindowVisible());
  EXPECT_EQ(inBar(wnd->GetHelpButton()).left, logo.right + 10);
  EXPECT_EQ(inBar(wnd->GetRefreshButton()).left, 1150) << "the shipped layout's place";
  zt_test::SaveSnapshot(title->m_hWnd, "trade-window-title-before-figures");

  ShowFigures(true);
  wnd->SendMessage(WM_TRADE_SETTINGS_CHANGED, 0, 0);
  FundReply(1000, 800, 0);
  expectClear("figures");
  EXPECT_EQ(inBar(wnd->GetHelpButton()).left, wnd->GetFiguresEnd());

  // A narrower window moves the refresh button left of the system buttons.
  wnd->MoveWindow(0, 0, 1000, 360);
  expectClear("1000 wide");
  // Maximised, it keeps its distance from the right edge, beside the system
  // buttons as in the window of the default width.
  wnd->ShowWindow(SW_MAXIMIZE);
  CRect bar;
  title->GetClientRect(&bar);
  ASSERT_GT(bar.Width(), 1900);
  expectClear("maximised");
  EXPECT_EQ(bar.right - inBar(wnd->GetRefreshButton()).left, 1280 - 1150);
}

TEST_F(TradeSysWndTest, ARefreshRequestQueriesNowAndOnceMoreASecondLater) {
  CTradeSysWnd::SetAccountPollInterval(0);  // only the asked-for queries
  Open();
  // The first tick after creation queries too.
  ASSERT_TRUE(session.Pass());
  const size_t before = wnd->GetTradeRequests().size();
  wnd->SendMessage(WM_TRADE_REFRESH_MONEY, 0, 0);
  wnd->SendMessage(WM_TRADE_REFRESH_MONEY, 0, 0);
  EXPECT_EQ(wnd->GetTradeRequests().size(), before + 4) << "two queries of funds and risk at once";
  ASSERT_TRUE(session.Pass());  // one second on
  EXPECT_EQ(wnd->GetTradeRequests().size(), before + 6);
  ASSERT_TRUE(session.Pass());
  ASSERT_TRUE(session.Pass());
  EXPECT_EQ(wnd->GetTradeRequests().size(), before + 6);
}

TEST_F(TradeSysWndTest, PagesJoinByClassNameAndAreKeptPerType) {
  Open();
  CRuntimeClass* deals = CTradeSysWnd::PageClassOf(19);
  ASSERT_NE(deals, nullptr);
  EXPECT_EQ(CTradeSysWnd::PageClassOf(4), nullptr);
  EXPECT_EQ(CTradeSysWnd::PageClassOf(24), nullptr);
  EXPECT_EQ(CTradeSysWnd::PageClassOf(8), RUNTIME_CLASS(CTradeSettingsWnd));
  EXPECT_EQ(CTradeSysWnd::PageClassOf(9), RUNTIME_CLASS(CTradeSettingsWnd));
  EXPECT_EQ(CTradeSysWnd::PageClassOf(10), RUNTIME_CLASS(CAutoTradeSellWnd));

  wnd->SendMessage(WM_TRADE_TREE_CHANGE, 19, 0);
  CTradeView* page = wnd->GetCurrentPage();
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->IsKindOf(deals));
  EXPECT_EQ(page->GetDlgCtrlID(), 1001);
  CRect rc;
  page->GetWindowRect(&rc);
  wnd->ScreenToClient(&rc);
  EXPECT_EQ(rc.left, TradeSkin.AppBarWidth);
  EXPECT_EQ(rc.top, CTradeSysWnd::kTitleHeight + 1);

  // Type 4 has no page: the page stays and is refreshed.
  wnd->SendMessage(WM_TRADE_TREE_CHANGE, 4, 0);
  EXPECT_EQ(wnd->GetTreeType(), 4);
  EXPECT_EQ(wnd->GetCurrentPage(), page);
  EXPECT_TRUE(page->IsWindowVisible());
  wnd->SendMessage(WM_TRADE_TREE_CHANGE, 19, 0);
  EXPECT_EQ(wnd->GetCurrentPage(), page);
  const size_t pages = wnd->GetPages().size();
  wnd->SendMessage(WM_TRADE_TREE_CHANGE, 19, 0);  // the same type: nothing
  EXPECT_EQ(wnd->GetPages().size(), pages);

  if (CTradeSysWnd::PageClassOf(2) != nullptr) {
    wnd->SendMessage(WM_TRADE_TREE_CHANGE, 2, 0);
    CTradeView* orders = wnd->GetCurrentPage();
    wnd->SendMessage(WM_TRADE_TREE_CHANGE, 18, 0);
    EXPECT_NE(wnd->GetCurrentPage(), orders);
    EXPECT_EQ(wnd->GetCurrentPage()->GetRuntimeClass(), orders->GetRuntimeClass());
    EXPECT_FALSE(orders->IsWindowVisible());
  }

  // Enter and Esc do not end the window.
  for (WPARAM key : {VK_RETURN, VK_ESCAPE}) {
    MSG msg{};
    msg.hwnd = page->m_hWnd;
    msg.message = WM_KEYDOWN;
    msg.wParam = key;
    EXPECT_TRUE(wnd->PreTranslateMessage(&msg));
  }
  // 2025 marks the tree only.
  const int type = wnd->GetTreeType();
  wnd->SendMessage(WM_TRADE_BUTTON_STATUS, 1, 0);
  EXPECT_EQ(wnd->GetTreeBar()->GetSelectedType(), 1);
  EXPECT_EQ(wnd->GetTreeType(), type);
}

TEST_F(TradeSysWndTest, ALoginElsewhereAsksOnceAndOkAsksTheMainWindowToLogInAgain) {
  Open();
  // The same account logs in from another client: this one's token is replaced.
  zt_trade_api other("127.0.0.1", std::to_string(session.Sim().TradePort()), {}, 5000);
  other.SetKeyAndIv(ztsim::trade::kDefaultKey, ztsim::trade::kDefaultIv);
  zt_test::ReplyCollector login;
  other.Login("1008600001", "trade123", login.Callback());
  ASSERT_EQ(login.Body<ztproto::TradeRspLogin>().head().hrspcode(), 0);

  boxes.Answer();
  wnd->SendMessage(WM_TRADE_REFRESH_MONEY, 0, 0);
  ASSERT_TRUE(PassUntil([&] { return boxes.Done() && relogins == 1; }));
  ASSERT_EQ(boxes.Seen().size(), 1u);
  EXPECT_EQ(boxes.Seen()[0].text, L"用户异地登录，是否重新登录?");
  EXPECT_EQ(boxes.Seen()[0].caption, L"提示");
  EXPECT_FALSE(wnd->NoticesEnabled());
  bool loggedIn = true;
  EXPECT_TRUE(ZtGlobal::GetInstance()->GetBool(zt::gkey::TradeisLogin, loggedIn) && !loggedIn);

  // Later notices show nothing; their texts are freed.
  PostTradeNotifyError(7000, "again");
  PostTradeNotifyError(141, "no key");
  ASSERT_TRUE(session.Pass());
  EXPECT_EQ(boxes.Seen().size(), 1u);
}

TEST_F(TradeSysWndTest, CancelInTheLoginElsewhereBoxClosesTheWindow) {
  Open();
  boxes.Answer(1, CMsgBoxDlgEx::kCancelId);
  PostTradeNotifyError(7000, "用户未登录");
  ASSERT_TRUE(PassUntil([&] { return pTradeSysWnd.load() == nullptr; }));
  EXPECT_TRUE(boxes.Done());
  EXPECT_EQ(relogins, 0);
}

TEST_F(TradeSysWndTest, AMissingKeyIsFetchedAgainWithTheQuoteToken) {
  Open();
  const struct {
    const char* body;    // null: the service's own answer
    const wchar_t* box;  // null: no box
  } cases[] = {
      {"<html>busy</html>", L"秘钥获取失败，先登录行情在登录交易"},
      {R"({"code":3,"message":"令牌过期"})", L"令牌过期"},
      {R"({"code":0})", L"秘钥获取失败，先登录行情在登录交易"},
      {nullptr, nullptr},
  };
  for (const auto& c : cases) {
    if (c.body != nullptr) {
      ztsim::http::WebScript script;
      script.path = "/trade/key";
      script.body = c.body;
      session.Sim().ScriptWebAnswer(script);
    } else {
      session.Sim().ClearWebScript();
    }
    AfxGetTradeApi()->SetKeyAndIvparameter("", "");
    const size_t requests = session.Sim().WebRequests().size();
    // One box: the notices of the risk query and of the query a second
    // later come while the fund query's box is open.
    if (c.box != nullptr) boxes.Answer();
    wnd->SendMessage(WM_TRADE_REFRESH_MONEY, 0, 0);
    ASSERT_TRUE(PassUntil([&] { return boxes.Done() && session.Sim().WebRequests().size() > requests; }))
        << (c.body ? c.body : "the service") << ": " << boxes.Seen().size() << " boxes, "
        << session.Sim().WebRequests().size() - requests << " requests";
    if (c.box != nullptr) {
      EXPECT_EQ(boxes.Seen().back().text, c.box);
    }
    ASSERT_TRUE(session.Pass());
    const auto sent = session.Sim().WebRequests();
    ASSERT_GT(sent.size(), requests);
    EXPECT_EQ(sent.back().target, "/trade/key?token=" + token);
    EXPECT_EQ(sent.back().method, "POST");
  }
  // The service's own key works again.
  zt_test::ReplyCollector funds;
  AfxGetTradeApi()->FundQuery(funds.Callback());
  EXPECT_EQ(funds.Body<ztproto::TradeRspFundQuery>().head().hrspcode(), 0);

  // Without a token nothing is asked.
  CTradeSysWnd::SetQuoteToken(L"");
  AfxGetTradeApi()->SetKeyAndIvparameter("", "");
  const size_t requests = session.Sim().WebRequests().size();
  wnd->SendMessage(WM_TRADE_REFRESH_MONEY, 0, 0);
  ASSERT_TRUE(session.Pass());
  EXPECT_EQ(session.Sim().WebRequests().size(), requests);
}

TEST_F(TradeSysWndTest, StoredBracketsAreKeyedBySideAndAClosedPositionsAreCancelled) {
  Open();
  CTradeCfgApi* cfg = CTradeCfgApi::GetInstance();
  CTradeCfgApi::BracketOrderRows rows;
  auto row = [](const char* code, ztproto::BracketSetEnum side, ztproto::BracketFlagSetEnum flag, const char* id) {
    ztproto::TradeReqBracketsOrderSet_ReqBracketsOrderSet r;
    r.set_contractcode(code);
    r.set_oneventprice(flag == ztproto::BRACKETFLAG_DEFICIT ? 800 : 950);
    r.set_bracketsetenum(side);
    r.set_countnumber(1);
    r.set_bracketflagsetenum(flag);
    r.set_idnum(id);
    r.set_bracketactionsetenum(ztproto::BRACKETACTION_NEW);
    r.set_orderprice(2);
    r.set_isactive(true);
    return r;
  };
  rows.push_back(row("Au(T+D)", ztproto::S, ztproto::BRACKETFLAG_DEFICIT, "g1"));
  rows.push_back(row("Au(T+D)", ztproto::S, ztproto::BRACKETFLAG_EARN, "g1"));
  rows.push_back(row("Ag(T+D)", ztproto::B, ztproto::BRACKETFLAG_DEFICIT, "g2"));
  rows.back().set_oneventprice(20000);  // a buy's stop above the market: it stays
  zt_test::ReplyCollector set;
  cfg->TradeReqBracketsOrderSet("1008600001", token, rows, set.Callback());
  ASSERT_EQ(set.Body<ztproto::TradeRspBracketsOrderSet>().head().hrspcode(), ztproto::SUCCESS);

  wnd->SendMessage(WM_TRADE_QUERY_STOP_ORDER, 0, 0);
  ASSERT_TRUE(PassUntil([&] { return StopOrderMap.size() == 2; }));
  ASSERT_EQ(StopOrderMap.count("Au(T+D)s"), 1u);
  ASSERT_EQ(StopOrderMap.count("Ag(T+D)b"), 1u);
  EXPECT_EQ(StopOrderMap["Au(T+D)s"]["g1"].size(), 2u);
  const StopOrderRecord& first = StopOrderMap["Au(T+D)s"]["g1"][0];
  EXPECT_EQ(first.BracketSet, ztproto::S);
  EXPECT_NE(first.LastUpdateTime.find("\r\n"), std::string::npos);

  OrderPick pick;
  pick.code = "Au(T+D)";
  pick.closeSide = "s";
  // The reading the cancel's answer brings comes after the clearing.
  zt::headless::MessageSpy spy({wnd->m_hWnd});
  spy.Only({WM_TRADE_CLOSE_CLEAR_STOP_ORDER, CTradeSysWnd::WM_TRADESYS_STOP_ORDERS});
  zt::win::PostOwned(wnd->m_hWnd, WM_TRADE_CLOSE_CLEAR_STOP_ORDER, 0, std::make_unique<OrderPick>(pick));
  ASSERT_TRUE(session.Pass());
  EXPECT_EQ(StopOrderMap.count("Au(T+D)s"), 0u);
  // The cancel's answer brings the list again, without the cancelled ones.
  ASSERT_TRUE(PassUntil([&] {
    const std::vector<UINT> ids = spy.Ids();
    const auto cleared = std::find(ids.rbegin(), ids.rend(), WM_TRADE_CLOSE_CLEAR_STOP_ORDER);
    return cleared != ids.rend() && std::find(ids.rbegin(), cleared, CTradeSysWnd::WM_TRADESYS_STOP_ORDERS) != cleared;
  }));
  EXPECT_EQ(StopOrderMap.count("Ag(T+D)b"), 1u);
  EXPECT_GE(wnd->GetCfgRequests().size(), 3u);
  zt_test::ReplyCollector list;
  cfg->TradeReqBracketsOrderGet("1008600001", token, list.Callback());
  EXPECT_EQ(list.Body<ztproto::TradeRspBracketsOrderGet>().bracketsget_size(), 1);

  // An error answer only empties the map.
  ztproto::BaseMsg error;
  error.mutable_head()->mutable_error()->set_code(6666);
  CTradeSysWnd::RspAllInstrumentStop(wnd->m_hWnd, std::make_shared<ztproto::BaseMsg>(error));
  ASSERT_TRUE(session.Pass());
  EXPECT_TRUE(StopOrderMap.empty());

  wnd->DestroyWindow();
  EXPECT_TRUE(StopOrderMap.empty());
}

// What a person sees: the figures after a fill, the tree, and the order
// entry on a page of the window, from a market at a fixed moment.
class TradeSysWndPictureTest : public TradeSysWndTest {
 protected:
  void SetUp() override {
    // The trade window's template is the client program's.
    ASSERT_NE(zt::win::FindDialogTemplate(zt::client::ModuleHandle(), CTradeSysWnd::kTemplateId), nullptr);
    zt_trade_test::LoadShippedSkin(session.Program());
    ASSERT_TRUE(session.LogIn([](ztsim::SimOptions& o) { o.startLocal = "2026-03-03 10:30:00"; }));
    TUserInfo user;
    ZtCfg().GetUserInfo(user);
    token = user.token;
    CTradeSysWnd::SetQuoteToken(AnsiToUnicode(token));
    ShowFigures(true);
  }
};

TEST_F(TradeSysWndPictureTest, TheWindowWithFiguresTreeAndOrderEntry) {
  Open();
  zt_test::ReplyCollector order;
  double upper = 0;
  session.Sim().WithMarket([&](ztsim::market::Market& m) {
    for (const auto& exchange : m.Exchanges())
      if (const auto* c = exchange->Find("Au(T+D)")) upper = c->Price(c->UpperLimit());
  });
  // At the day's upper limit: it fills at once, at the ask.
  AfxGetTradeApi()->Order("Au(T+D)", "b", "0", upper, 2, order.Callback());
  ASSERT_EQ(order.Body<ztproto::TradeRspOrder>().head().hrspcode(), 0);
  wnd->SendMessage(WM_TRADE_REFRESH_MONEY, 0, 0);
  ASSERT_TRUE(PassUntil([&] {
    auto it = wnd->GetFundSummaries().find("1");
    return it != wnd->GetFundSummaries().end() && it->second.PosiMargin > 0;
  }));
  // The trading page's lists show the position the order made.
  auto* page = dynamic_cast<CTrade*>(wnd->GetCurrentPage());
  ASSERT_NE(page, nullptr);
  page->GetListArea()->PostMessage(WM_TRADE_REFRESH_LISTS, 0, 0);
  ASSERT_TRUE(PassUntil([] { return PositionTable.count == 1; }));
  CTabVeneerBar panel;
  CRect client;
  wnd->GetClientRect(&client);
  const CRect place(TradeSkin.AppBarWidth, CTradeSysWnd::kTitleHeight + 1, TradeSkin.AppBarWidth + 220, client.bottom);
  ASSERT_TRUE(panel.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, place, wnd, 2001));
  ASSERT_TRUE(session.PassUntil([] { return true; }));
  ASSERT_TRUE(session.PassUntil([] { return true; }));
  wnd->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  EXPECT_TRUE(zt_test::MatchesPicture(wnd->m_hWnd, "trade-window", {16, 400}));
  panel.DestroyWindow();
}

}  // namespace

namespace {

// Every text of every page, with a position, an order and a deal in the
// lists, against the pixels behind it.
TEST_F(TradeSysWndPictureTest, EveryPageReadsOnItsBackground) {
  zt::gdi::TextSpy spy;
  Open();
  // Within the day's price limits: a fill above the ask, a wait below the bid.
  const auto& contracts = session.Store().GetContractsMap();
  zt_test::ReplyCollector order;
  AfxGetTradeApi()->Order("Au(T+D)", "b", "0", contracts.at("Au(T+D).SGE")->mmp.dSellPrice[0] + 5, 2, order.Callback());
  ASSERT_EQ(order.Body<ztproto::TradeRspOrder>().head().hrspcode(), 0);
  zt_test::ReplyCollector pending;
  AfxGetTradeApi()->Order("Ag(T+D)", "b", "0", std::floor(contracts.at("Ag(T+D).SGE")->mmp.dBuyPrice[0] * 0.97), 3,
                          pending.Callback());
  ASSERT_EQ(pending.Body<ztproto::TradeRspOrder>().head().hrspcode(), 0);
  wnd->SendMessage(WM_TRADE_REFRESH_MONEY, 0, 0);
  auto* trade = dynamic_cast<CTrade*>(wnd->GetCurrentPage());
  ASSERT_NE(trade, nullptr);
  trade->GetListArea()->PostMessage(WM_TRADE_REFRESH_LISTS, 0, 0);
  ASSERT_TRUE(PassUntil([] { return PositionTable.count == 1; }));
  for (int type : {0, 1, 2, 3, 8, 9, 10, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23}) {
    SCOPED_TRACE("tree type " + std::to_string(type));
    wnd->SendMessage(WM_TRADE_TREE_CHANGE, type, 0);
    ASSERT_TRUE(session.PassUntil([] { return true; }));
    ASSERT_TRUE(session.PassUntil([] { return true; }));
    wnd->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_TRUE(zt_test::AllTextReadable(wnd->m_hWnd, spy));
    if (type == 0) {
      // The position list's header and data alike in a font of 12 pixels or
      // more: a line of 16 pixels at least.
      CRect grid;
      trade->GetListArea()->GetGrid(CTabListArea::kPositionGrid)->GetWindowRect(&grid);
      CRect window;
      wnd->GetWindowRect(&window);
      grid.OffsetRect(-window.TopLeft());
      int inGrid = 0;
      for (const zt_test::TextContrast& t : zt_test::TextContrasts(wnd->m_hWnd, spy)) {
        if (!grid.PtInRect(CPoint(t.box.left, t.box.top))) continue;
        ++inGrid;
        EXPECT_GE(t.box.bottom - t.box.top, 16) << zt::WideToUtf8Text(t.text);
      }
      EXPECT_GE(inGrid, 14);  // eight headers, the six texts of the position's row
      // At the default height the order book shows its fifth levels and both limits.
      std::set<std::wstring> shown;
      for (const zt_test::TextContrast& t : zt_test::TextContrasts(wnd->m_hWnd, spy)) shown.insert(t.text);
      for (const wchar_t* row : {L"卖五", L"买五", L"涨停", L"跌停"})
        EXPECT_EQ(shown.count(row), 1u) << zt::WideToUtf8Text(row);
    }
    // The positions' fourteen columns of 100 pixels scroll sideways: the
    // window's edge cuts one by design.
    if (type != 20) {
      EXPECT_TRUE(zt_test::AllTextWhole(wnd->m_hWnd, spy));
    }
    zt_test::SaveSnapshot(wnd->m_hWnd, "trade-page-" + std::to_string(type));
  }
}

}  // namespace
