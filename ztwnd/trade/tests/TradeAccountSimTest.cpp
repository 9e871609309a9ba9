// The trade window as a trader reads it, opened on the trade login against
// the in-process simulator (real data centre, store, trading and
// configuration clients): every money figure it shows is checked against
// the simulator's own account, and fills the server makes without any
// user action reach the lists and the funds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "ZTControls/ControlMessages.h"
#include "ZTControls/grid/GridCtrlEx.h"
#include "ZTControls/msgbox/MsgBoxDlgEx.h"
#include "ZTControls/tests/BoxScript.h"
#include "ZTControls/tests/ControlTest.h"
#include "client/ClientModule.h"
#include "platform/headless/Headless.h"
#include "platform/mfc/WinApp.h"
#include "platform/win/Resource.h"
#include "protocol/msgid.pb.h"
#include "protocol/trade.pb.h"
#include "sim/trade/TradeAccounts.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/json/JsonFile.h"
#include "ztbase/text/Encoding.h"
#include "ztdatacenter/trade/TradeApi.h"
#include "ztdatacenter/trade/tests/ReplyCollector.h"
#include "ztwnd/framework/DispatchIds.h"
#include "ztwnd/framework/MsgDipatch.h"
#include "ztwnd/framework/WndHelpers.h"
#include "ztwnd/framework/store/tests/StoreTesting.h"
#include "ztwnd/trade/InOutGold.h"
#include "ztwnd/trade/TabListArea.h"
#include "ztwnd/trade/TabVeneerBar.h"
#include "ztwnd/trade/Trade.h"
#include "ztwnd/trade/TradeListFormat.h"
#include "ztwnd/trade/TradeMessages.h"
#include "ztwnd/trade/TradeRecords.h"
#include "ztwnd/trade/TradeSettingsWnd.h"
#include "ztwnd/trade/TradeSysHandle.h"
#include "ztwnd/trade/TradeSysWnd.h"
#include "ztwnd/trade/tests/SimHold.h"
#include "ztwnd/trade/tests/TradeLoginTarget.h"
#include "ztwnd/trade/tests/TradeTesting.h"

namespace {

using zt_controls_test::CHostWnd;

constexpr char kAccount[] = "1008600001";

std::wstring W(const CString& s) { return s.GetString(); }

class TradeAccountSimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(zt::win::FindDialogTemplate(zt::client::ModuleHandle(), CTradeSysWnd::kTemplateId), nullptr);
    zt_trade_test::LoadShippedSkin(session.Program());
    // A market of a fixed day, so that what it does is the same each run.
    ASSERT_TRUE(session.LogIn([](ztsim::SimOptions& o) { o.startLocal = "2026-03-03 10:30:00"; }));
    TUserInfo user;
    ZtCfg().GetUserInfo(user);
    CTradeSysWnd::SetQuoteToken(AnsiToUnicode(user.token));
    CTradeSysWnd::SetTradeAccount(AnsiToUnicode(kAccount));
    ASSERT_TRUE(mainWnd.Make(CRect(0, 0, 100, 100)));
    mainWnd.onMessage = [this](UINT message, WPARAM, LPARAM) {
      if (message == WM_TRADE_RELOGIN) ++relogins;
    };
    app.m_pMainWnd = &mainWnd;
  }

  void TearDown() override {
    if (HWND open = pTradeSysWnd.load()) ::DestroyWindow(open);
    app.m_pMainWnd = nullptr;
    mainWnd.onMessage = nullptr;
    mainWnd.DestroyWindow();
    CTradeApi::DeleteTradeApi();
    CTradeSysWnd::SetTradeAccount(L"");
  }

  // The trade login, then the window on its dispatcher id; its funds known.
  void Open() {
    CTradeApi* api = AfxGetTradeApi();
    api->SetKeyAndIvparameter(ztsim::trade::kDefaultKey, ztsim::trade::kDefaultIv);
    zt_test::ReplyCollector login;
    api->Login(kAccount, "trade123", login.Callback());
    ASSERT_EQ(login.Body<ztproto::TradeRspLogin>().head().hrspcode(), 0);
    CMsgDipatch::GetInstance()->Dispatch(ZTM_TRADE_LOGIN);
    ASSERT_TRUE(session.PassUntil([&] { return program.window != nullptr && bTradeFundsKnown.load(); }));
    wnd = program.window;
    page = dynamic_cast<CTrade*>(wnd->GetCurrentPage());
    ASSERT_NE(page, nullptr);
  }

  CTabListArea& Lists() { return *page->GetListArea(); }

  // The day's limits and the last price of the simulator's market.
  struct SimQuote {
    double last = 0, bid = 0, lower = 0, upper = 0;
  };
  SimQuote Sim(const std::string& code) {
    SimQuote q;
    session.Sim().WithTradeAccount(kAccount,
                                   [&](const ztsim::trade::Account*, const ztsim::trade::QuoteSource& quotes) {
                                     ztsim::trade::QuoteView view;
                                     if (!quotes(code, view)) return;
                                     q.last = view.last;
                                     q.bid = view.bid;
                                     q.lower = view.lowerLimit;
                                     q.upper = view.upperLimit;
                                   });
    return q;
  }

  double ClientLast(const std::string& code) {
    return session.Store().GetContractsMap().at(code + ".SGE")->dyna.dLastPrice;
  }

  std::string Order(const std::string& code, const char* bs, const char* offset, double price, int lots) {
    zt_test::ReplyCollector reply;
    AfxGetTradeApi()->Order(code, bs, offset, price, lots, reply.Callback());
    const auto body = reply.Body<ztproto::TradeRspOrder>();
    EXPECT_EQ(body.head().hrspcode(), 0) << code << " " << body.head().hrspmsg();
    return body.order().localorderno();
  }

  ztproto::TradeRspFundQuery_RspFundQuery SimFunds() {
    zt_test::ReplyCollector reply;
    AfxGetTradeApi()->FundQuery(reply.Callback());
    const auto body = reply.Body<ztproto::TradeRspFundQuery>();
    EXPECT_GT(body.fundquery_size(), 0);
    return body.fundquery_size() > 0 ? body.fundquery(0) : ztproto::TradeRspFundQuery_RspFundQuery();
  }

  // The texts of a grid's column, by its title, below the title row.
  std::vector<std::wstring> Column(int grid, const wchar_t* title) {
    CGridCtrlEx& g = *Lists().GetGrid(grid);
    std::vector<std::wstring> texts;
    for (int c = 0; c < g.GetColumnCount(); ++c) {
      if (W(g.GetItemText(0, c)) != title) continue;
      for (int r = 1; r < g.GetRowCount(); ++r) texts.push_back(W(g.GetItemText(r, c)));
    }
    return texts;
  }

  void ShowTab(int tab) {
    Lists().GetTab()->SetCurrentTab(tab);
    Lists().SendMessage(WM_CUSTOMTAB_CLICK, static_cast<WPARAM>(tab), CTabListArea::kTabId);
  }

  static std::wstring Cents(double v) { return W(trade_list::Money(v)); }

  // How many envelopes of that id the trade server received.
  int Sent(int msgId) {
    const std::vector<int> ids = session.Sim().TradeRequests();
    return static_cast<int>(std::count(ids.begin(), ids.end(), msgId));
  }

  // The order entry's button pressed; the boxes it raises answered with OK.
  void PressOrder(int button) { page->GetOrderEntry()->SendMessage(WM_ZTBUTTON_DOWN, 0, button); }

  CWinApp app{L"ztclient"};
  zt_test::StoreSession session;
  zt_trade_test::CTradeLoginTarget program;
  CHostWnd mainWnd;
  CTradeSysWnd* wnd = nullptr;
  CTrade* page = nullptr;
  int relogins = 0;
};

// Two contracts of different trading units (1000 g and 1 kg a lot), one of
// them partly closed the same day, then the market moves: the positions'
// floating profits, their sum, the fund figures of the title strip, of the
// funds pane and of the transfer page, and the closing profit of the
// close, each as the simulator keeps the account.
TEST_F(TradeAccountSimTest, EveryMoneyFigureIsTheSimulatorsAccount) {
  ASSERT_NO_FATAL_FAILURE(Open());
  const SimQuote gold = Sim("Au(T+D)"), silver = Sim("Ag(T+D)");
  // At the limits: they fill at once, at the book.
  Order("Au(T+D)", "b", "0", gold.upper, 3);
  Order("Ag(T+D)", "s", "0", silver.lower, 5);
  session.Sim().Advance(30);
  Order("Au(T+D)", "s", "1", Sim("Au(T+D)").lower, 1);
  session.Sim().Advance(120);
  // The client's quotes have caught up with the market.
  ASSERT_TRUE(session.PassUntil(
      [&] { return ClientLast("Au(T+D)") == Sim("Au(T+D)").last && ClientLast("Ag(T+D)") == Sim("Ag(T+D)").last; }));
  wnd->SendMessage(WM_TRADE_REFRESH_MONEY, 0, 0);
  Lists().PostMessage(WM_TRADE_REFRESH_LISTS, 0, 0);
  ASSERT_TRUE(session.PassUntil([&] { return PositionTable.count == 2; }));

  // The simulator's own figures of each position side.
  std::map<std::wstring, std::wstring> simFloat;
  double simSum = 0, simClose = 0;
  int closes = 0;
  session.Sim().WithTradeAccount(kAccount, [&](const ztsim::trade::Account* a, const ztsim::trade::QuoteSource& q) {
    ASSERT_NE(a, nullptr);
    for (const auto& [code, p] : a->positions) {
      ztsim::trade::QuoteView view;
      ASSERT_TRUE(q(code, view));
      for (bool isLong : {true, false}) {
        const auto& side = isLong ? p.longSide : p.shortSide;
        if (side.amount == 0) continue;
        const double f = ztsim::trade::Account::SideFloat(side, isLong, p.unit, view.last);
        simFloat[AnsiToUnicode(code).GetString() + std::wstring(isLong ? L" long" : L" short")] = Cents(f);
      }
    }
    simSum = a->FloatSurplus(q);
    for (const auto& d : a->deals) {
      if (d.offsetFlag != "1") continue;
      simClose = d.profit;
      ++closes;
    }
  });
  ASSERT_EQ(simFloat.size(), 2u);
  ASSERT_EQ(closes, 1);

  const std::vector<std::wstring> floats = Column(CTabListArea::kPositionGrid, L"浮动盈亏");
  ASSERT_EQ(floats.size(), 2u);
  std::map<std::wstring, std::wstring> shown;
  double sum = 0;
  for (int i = 0; i < 2; ++i) {
    const TPositionInfo& p = PositionTable.entries[i];
    shown[AnsiToUnicode(p.ProdCode).GetString() + std::wstring(L" ") + AnsiToUnicode(p.LongOrShort).GetString()] =
        floats[i];
    sum += std::wcstod(floats[i].c_str(), nullptr);
  }
  EXPECT_EQ(shown, simFloat);
  EXPECT_EQ(Cents(sum), Cents(simSum));

  // One fund reply for every figure: the simulator's fund query.
  const auto funds = SimFunds();
  EXPECT_EQ(Cents(funds.floatsurplus()), Cents(simSum));
  ASSERT_TRUE(session.PassUntil([&] {
    auto it = wnd->GetFundSummaries().find("1");
    return it != wnd->GetFundSummaries().end() && Cents(it->second.FloatSurplus) == Cents(funds.floatsurplus()) &&
           Cents(it->second.CurrCanUse) == Cents(funds.currcanuse());
  }));
  std::map<std::wstring, std::wstring> title;
  for (const auto& [label, value] : wnd->TitleFigures()) title[W(label)] = W(value);
  EXPECT_EQ(title[L"可用资金"], Cents(funds.currcanuse()));
  EXPECT_EQ(title[L"浮动盈亏"], Cents(funds.floatsurplus()));
  EXPECT_EQ(title[L"动态权益"], Cents(funds.currbal() + funds.floatsurplus()));

  wnd->SendMessage(WM_TRADE_TREE_CHANGE, 1, 0);
  auto* transfer = dynamic_cast<CInOutGold*>(wnd->GetCurrentPage());
  ASSERT_NE(transfer, nullptr);
  CInOutCapitalInfo& pane = *transfer->GetCapital();
  ASSERT_TRUE(session.PassUntil([&] { return pane.GetValueTexts().size() == 9; }));
  EXPECT_EQ(W(pane.GetValue(CInOutCapitalInfo::kBalance)->GetButtonText()), Cents(funds.currbal()));
  EXPECT_EQ(W(pane.GetValue(CInOutCapitalInfo::kCanUse)->GetButtonText()), Cents(funds.currcanuse()));
  EXPECT_EQ(W(pane.GetValue(CInOutCapitalInfo::kPosiMargin)->GetButtonText()), Cents(funds.posimargin()));
  EXPECT_EQ(W(pane.GetValue(CInOutCapitalInfo::kFrozen)->GetButtonText()), Cents(funds.exchfrozbal()));
  EXPECT_EQ(W(pane.GetValue(CInOutCapitalInfo::kFloatSurplus)->GetButtonText()), Cents(funds.floatsurplus()));
  EXPECT_EQ(W(pane.GetValue(CInOutCapitalInfo::kDynamicRights)->GetButtonText()), title[L"动态权益"]);

  // The close's profit in the deals list.
  wnd->SendMessage(WM_TRADE_TREE_CHANGE, 0, 0);
  ShowTab(CTabListArea::kDealsTab);
  ASSERT_TRUE(session.PassUntil([&] { return Column(CTabListArea::kDealGrid, L"平仓盈亏").size() == 3; }));
  std::vector<std::wstring> profits = Column(CTabListArea::kDealGrid, L"平仓盈亏");
  std::sort(profits.begin(), profits.end());
  EXPECT_EQ(profits, (std::vector<std::wstring>{L"-", L"-", Cents(simClose)}));
  EXPECT_NE(simClose, 0);
}

// A resting order that the market reaches fills on the server: with no
// user action the orders, positions, deals and fund figures show it within
// three seconds, by the window's fund queries.
TEST_F(TradeAccountSimTest, AFillOnTheServerShowsWithinThreeSeconds) {
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_TRUE(session.PassUntil([&] { return Lists().GetOrderCount() == 0 && PositionTable.count == 0; }));
  // At the bid: it waits, and the lists have shown it.
  const double price = Sim("Au(T+D)").bid;
  const std::string no = Order("Au(T+D)", "b", "0", price, 1);
  ShowTab(CTabListArea::kOrdersTab);
  ASSERT_TRUE(session.PassUntil([&] { return Lists().GetOrderCount() == 1; }));
  bool waiting = false;
  session.Sim().WithTradeAccount(kAccount, [&](const ztsim::trade::Account* a, const ztsim::trade::QuoteSource&) {
    waiting = a->orders.size() == 1 && a->orders[0].status == "o";
  });
  ASSERT_TRUE(waiting);
  // Nothing asked for is still on its way.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(session.PassUntil([] { return true; }));
  const size_t asked = Lists().GetTradeRequests().size();
  const double canUse = wnd->GetFundSummaries().at("1").CurrCanUse;

  // The market moves until the order fills.
  for (int i = 0; i < 600 && waiting; ++i) {
    session.Sim().Advance(10);
    session.Sim().WithTradeAccount(kAccount, [&](const ztsim::trade::Account* a, const ztsim::trade::QuoteSource&) {
      waiting = a->orders[0].status == "o";
    });
  }
  ASSERT_FALSE(waiting) << "the market never came down to " << price;
  auto shown = [&] {
    auto it = wnd->GetFundSummaries().find("1");
    return PositionTable.count == 1 && Lists().GetOrderCount() == 1 &&
           Column(CTabListArea::kOrderGrid, L"委托状态") != std::vector<std::wstring>{L"已报入"} &&
           it != wnd->GetFundSummaries().end() && it->second.CurrCanUse != canUse;
  };
  // Three seconds of the window's clock, each with time for the replies.
  bool seen = false;
  for (int second = 0; second < 3 && !seen; ++second) {
    ASSERT_TRUE(session.Pass());
    seen = zt::headless::RunUntil(shown, 500);
  }
  EXPECT_TRUE(seen);
  EXPECT_GT(Lists().GetTradeRequests().size(), asked) << "the lists were asked again";
  // A poll answered while the fill was being booked may lag the account by
  // one step; the next one agrees with it.
  const auto funds = SimFunds();
  EXPECT_TRUE(session.PassUntil([&] {
    return Cents(wnd->GetFundSummaries().at("1").CurrCanUse) == Cents(funds.currcanuse());
  })) << Cents(wnd->GetFundSummaries().at("1").CurrCanUse)
      << " against " << Cents(funds.currcanuse());
  ShowTab(CTabListArea::kDealsTab);
  EXPECT_TRUE(session.PassUntil([&] { return Column(CTabListArea::kDealGrid, L"平仓盈亏").size() == 1; }));
}

// Records the confirmation boxes of the order entry and answers them.
struct ConfirmRecorder {
  static std::vector<std::wstring>& Titles() {
    static std::vector<std::wstring> titles;
    return titles;
  }
  static int& Answer() {
    static int answer = IDOK;
    return answer;
  }
  static int Run(HWND, const wchar_t* title, const wchar_t*, ConfirmationPainter) {
    Titles().push_back(title);
    return Answer();
  }
  ConfirmRecorder() {
    Titles().clear();
    SetConfirmationRunner(&Run);
  }
  ~ConfirmRecorder() { SetConfirmationRunner(nullptr); }
};

// From a fresh program folder (the shipped configuration) the first order,
// the first quick close and the first cancel each ask; once the account's
// switches are turned off on the settings page, a client starting again
// from the shipped file follows the account from the trade login on.
TEST_F(TradeAccountSimTest, AFreshFolderAsksFirstAndLaterFollowsTheAccountsSwitches) {
  TDealInfo shipped;
  ASSERT_TRUE(ZtCfg().GetDealInfo(shipped));
  EXPECT_TRUE(shipped.ShowMonInfo && shipped.IsOrder && shipped.QukUnWind && shipped.CancelOrder &&
              shipped.AllCancelOrder);
  EXPECT_FALSE(shipped.StopLoss);
  ASSERT_NO_FATAL_FAILURE(Open());
  ConfirmRecorder confirm;
  zt_test::BoxAnswers boxes;

  // The order asks, and goes on OK.
  ConfirmRecorder::Answer() = IDCANCEL;
  PressOrder(CTabVeneerBar::kOpenLong);
  EXPECT_EQ(confirm.Titles(), std::vector<std::wstring>{L"下单确认"});
  EXPECT_EQ(Sent(ztproto::Msg_ReqOrder), 0);
  ConfirmRecorder::Answer() = IDOK;
  boxes.Answer();
  PressOrder(CTabVeneerBar::kOpenLong);
  ASSERT_TRUE(session.PassUntil([&] { return boxes.Done(); }));
  EXPECT_EQ(boxes.Seen().back().text, L"委托下单成功!");
  EXPECT_EQ(Sent(ztproto::Msg_ReqOrder), 1);

  // A double-click on the position asks before it closes.
  Lists().PostMessage(WM_TRADE_REFRESH_LISTS, 0, 0);
  ASSERT_TRUE(session.PassUntil([&] { return PositionTable.count == 1; }));
  boxes.Answer(1, CMsgBoxDlgEx::kCancelId);
  Lists().SendMessage(SSWM_GRIDCTRL_DBLCLKONCELL, MAKEWPARAM(1, 0), CTabListArea::kPositionGrid);
  ASSERT_TRUE(boxes.Done());
  EXPECT_NE(boxes.Seen().back().text.find(L"卖平"), std::wstring::npos) << "the close's question";
  EXPECT_EQ(Sent(ztproto::Msg_ReqOrder), 1);

  // A double-click on a waiting order asks before it cancels.
  Order("Au(T+D)", "b", "0", Sim("Au(T+D)").lower, 1);
  ShowTab(CTabListArea::kOrdersTab);
  ASSERT_TRUE(session.PassUntil([&] { return Lists().GetOrderCount() == 2; }));
  const std::vector<std::wstring> states = Column(CTabListArea::kOrderGrid, L"委托状态");
  const int waiting = static_cast<int>(std::find(states.begin(), states.end(), L"已报入") - states.begin()) + 1;
  ASSERT_LE(waiting, 2);
  boxes.Answer(1, CMsgBoxDlgEx::kCancelId);
  Lists().SendMessage(SSWM_GRIDCTRL_DBLCLKONCELL, MAKEWPARAM(waiting, 0), CTabListArea::kOrderGrid);
  ASSERT_TRUE(boxes.Done());
  EXPECT_NE(boxes.Seen().back().text.find(L"是否撤销"), std::wstring::npos) << "the cancel's question";
  EXPECT_EQ(Sent(ztproto::Msg_ReqCancelOrder), 0);

  // The settings page turns the fund column and every question off on the server.
  wnd->SendMessage(WM_TRADE_TREE_CHANGE, 8, 0);
  auto* settings = dynamic_cast<CTradeSettingsWnd*>(wnd->GetCurrentPage());
  ASSERT_NE(settings, nullptr);
  zt_test::IdRecorder ids;
  ASSERT_TRUE(session.PassUntil([&] { return ids.Count(ZTM_TRADE_SETTING_UPDATED) > 0; }));
  for (UINT id = CTradeSettingsWnd::kFirstCheckId; id < CTradeSettingsWnd::kFirstCheckId + 5; ++id) {
    settings->GetCheck(id)->SetValue(0);
  }
  ids.Take();
  settings->SendMessage(WM_ZTBUTTON_DOWN, 0, CTradeSettingsWnd::kSaveId);
  ASSERT_TRUE(session.PassUntil([&] { return ids.Count(ZTM_TRADE_SETTING_UPDATED) > 0; }));

  // The client again, from the shipped switches: the window follows the
  // account from the login on, the settings page never opened.
  wnd->DestroyWindow();
  program.window = nullptr;
  ASSERT_TRUE(ZtCfg().SetDealInfo(shipped));
  ids.Take();
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_TRUE(session.PassUntil([&] { return ids.Count(ZTM_TRADE_SETTING_UPDATED) > 0; }));
  TDealInfo now;
  ASSERT_TRUE(ZtCfg().GetDealInfo(now));
  EXPECT_FALSE(now.ShowMonInfo || now.IsOrder || now.QukUnWind || now.CancelOrder || now.AllCancelOrder);
  EXPECT_FALSE(wnd->GetHelpButton()->IsWindowVisible()) << "no fund figures";
  confirm.Titles().clear();
  boxes.Answer();
  PressOrder(CTabVeneerBar::kOpenLong);
  ASSERT_TRUE(session.PassUntil([&] { return boxes.Done(); }));
  EXPECT_TRUE(confirm.Titles().empty());
  EXPECT_EQ(boxes.Seen().back().text, L"委托下单成功!");
  EXPECT_EQ(Sent(ztproto::Msg_ReqOrder), 3);
}

// A click as a hand makes it, at the middle of the window.
void ClickOn(CWnd& wnd) {
  CRect rc;
  wnd.GetWindowRect(&rc);
  zt::headless::MouseDown(rc.CenterPoint().x, rc.CenterPoint().y);
  zt::headless::MouseUp(rc.CenterPoint().x, rc.CenterPoint().y);
  zt::headless::RunUntilIdle();
}

// Which of the two top-level windows lies higher.
HWND Upper(HWND a, HWND b) {
  for (HWND w = ::GetTopWindow(nullptr); w != nullptr; w = ::GetWindow(w, GW_HWNDNEXT)) {
    if (w == a || w == b) return w;
  }
  return nullptr;
}

// The answer box of an order is modal to the trade window: a click on an
// order button while it shows sends nothing, and once it closes the trade
// window is active and above the main window.
TEST_F(TradeAccountSimTest, AResultBoxBlocksTheTradeWindowAndGivesItBackTheTop) {
  ASSERT_NO_FATAL_FAILURE(Open());
  ConfirmRecorder confirm;  // every question answered OK at once
  mainWnd.ShowWindow(SW_SHOW);
  CTabVeneerBtn& buy = *page->GetOrderEntry()->GetOrderButton(CTabVeneerBar::kOpenLong);
  zt_controls_test::BoxScript script;
  bool blocked = false, answered = false;
  int sentWhileShown = -1;
  script.Then([&](CMsgBoxDlgEx& box) {
    EXPECT_EQ(W(box.m_strText), L"委托下单成功!");
    blocked = !wnd->IsWindowEnabled();
    ClickOn(buy);
    ClickOn(buy);
    zt::headless::RunUntil([] { return false; }, 200);  // room for a request to reach the server
    sentWhileShown = Sent(ztproto::Msg_ReqOrder);
    zt_controls_test::BoxScript::PressOn(box, CMsgBoxDlgEx::kOkId);
    answered = true;
  });
  // A second box, if a click got through, is closed too.
  script.Then([&](CMsgBoxDlgEx& box) { zt_controls_test::BoxScript::PressOn(box, CMsgBoxDlgEx::kOkId); });
  ClickOn(buy);
  ASSERT_TRUE(session.PassUntil([&] { return answered; }));
  EXPECT_TRUE(blocked);
  EXPECT_EQ(sentWhileShown, 1) << "only the first order";
  EXPECT_EQ(Sent(ztproto::Msg_ReqOrder), 1);
  EXPECT_EQ(::GetActiveWindow(), wnd->m_hWnd);
  EXPECT_EQ(Upper(wnd->m_hWnd, mainWnd.m_hWnd), wnd->m_hWnd);
  EXPECT_TRUE(wnd->IsWindowEnabled());
}

// The answer of an order is lost (the server is held past the client's
// time-out, then serves the order): the box says the outcome is unknown,
// nothing is sent again, and once the link answers the lists show what the
// server did; its journal holds the order once.
TEST_F(TradeAccountSimTest, AnOrderWhoseAnswerIsLostIsCheckedNotSentAgain) {
  ASSERT_TRUE(zt::json::UpdateFile(session.Program().Cfg("config.json"), [](rapidjson::Document& doc) {
    doc["Trade"]["delay"].SetInt(1500);
    return true;
  }));
  ASSERT_TRUE(ZtCfg().LoadConfigFile("config.json"));
  ASSERT_NO_FATAL_FAILURE(Open());
  ConfirmRecorder confirm;
  ASSERT_EQ(Sent(ztproto::Msg_ReqOrder), 0);
  zt_test::BoxAnswers boxes;
  boxes.Answer();
  {
    zt_trade_test::SimHold hold(session.Sim());
    PressOrder(CTabVeneerBar::kOpenLong);
    EXPECT_TRUE(zt::headless::RunUntil([&] { return boxes.Done(); }, 10000));
  }
  ASSERT_EQ(boxes.Seen().size(), 1u);
  EXPECT_EQ(boxes.Seen()[0].text, OutcomeUnknownText(false, "通信超时"));
  EXPECT_EQ(boxes.Seen()[0].text, L"委托结果未知（通信超时），正在查询委托列表核对，请勿重复下单");
  const size_t asked = Lists().GetTradeRequests().size();
  // The link answers again: the next fund reply has the lists asked for.
  EXPECT_TRUE(session.PassUntil([&] { return PositionTable.count == 1; }));
  EXPECT_GT(Lists().GetTradeRequests().size(), asked);
  EXPECT_EQ(Sent(ztproto::Msg_ReqOrder), 1) << "never sent again";
  EXPECT_EQ(boxes.Seen().size(), 1u);
}

// After a restart the server no longer knows the login: the window says so
// once and offers the trade login again, whatever asked first.
TEST_F(TradeAccountSimTest, AfterAServerRestartTheWindowOffersTheLoginAgain) {
  ASSERT_NO_FATAL_FAILURE(Open());
  ConfirmRecorder confirm;
  session.Sim().ForgetTradeLogins();
  zt_test::BoxAnswers boxes;
  boxes.Answer();
  PressOrder(CTabVeneerBar::kOpenLong);
  ASSERT_TRUE(session.PassUntil([&] { return boxes.Done(); }));
  EXPECT_EQ(boxes.Seen().back().text, L"交易服务器已不认得本次登录（服务器可能已重启），是否重新登录?");
  ASSERT_TRUE(session.PassUntil([&] { return relogins == 1; }));
  // The polls and the lists say the same; no second box.
  Lists().PostMessage(WM_TRADE_REFRESH_LISTS, 0, 0);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(session.Pass());
  zt::headless::RunUntil([] { return false; }, 300);
  EXPECT_EQ(boxes.Seen().size(), 1u);
  EXPECT_EQ(relogins, 1);
}

}  // namespace
