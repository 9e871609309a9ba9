// The main window against the in-process simulator, the real data centre,
// client store and indicator service after a demo login: its pages as a
// user sees them (saved under build/snapshots/), the quote link resent on
// a resume from sleep, and the store started again on a quote login.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <set>

#include "client/app/DataServiceSupervisor.h"
#include "client/tests/MainWindowTesting.h"
#include "platform/base/testing/Contrast.h"
#include "platform/base/testing/Picture.h"
#include "platform/base/testing/TestSupport.h"
#include "platform/win/Power.h"
#include "sim/Log.h"
#include "ztdatacenter/trade/TradeApi.h"
#include "ztbase/config/ZtCfg.h"
#include "ztdatacenter/quote/QuoteTimings.h"
#include "ztwnd/chart/ChartRefreshThread.h"
#include "ztwnd/chart/KLineMainWnd.h"
#include "ztwnd/chart/KLineWnd.h"
#include "ztwnd/Resource.h"
#include "ztwnd/chartdraw/tests/IndicatorService.h"
#include "ztwnd/framework/DispatchIds.h"
#include "ztwnd/quote/QuotListWnd.h"
#include "ztwnd/quote/QuoteTickMainWnd.h"
#include "ztwnd/quote/QuoteTickWnd.h"
#include "ztwnd/quote/ZXPZ.h"
#include "ztwnd/shell/Statusbar.h"
#include "ztwnd/shell/TradeLoginDlg.h"
#include "ztwnd/trade/tests/TradeTesting.h"

namespace {

using P = CZTCLIENTDlg;

// The main window's K-line page and what its chart holds.
class ChartWindowTest : public zt_client_test::MainWindowTest {
 protected:
  // The data centre reads the indicator service's port once, when it is made.
  // The session has loaded "config.json" already, and a second load would
  // add its markets again: only the port is read from a file of its own.
  void LogInWithIndicatorsOn(int port) {
    ASSERT_NE(port, 0);
    zt_test::WriteFile(session.Program().Cfg("zmq.json"), R"({"ZMQ": {"port": )" + std::to_string(port) + "}}");
    ASSERT_TRUE(ZtCfg().LoadConfigFile("zmq.json"));
    ASSERT_TRUE(session.LogIn());
    ChartRefreshThread::SetPauseMs(400);
  }
  void TearDown() override {
    zt_client_test::MainWindowTest::TearDown();
    ChartRefreshThread::SetPauseMs(5000);
  }
  // The day chart of a contract, as its row's menu opens it.
  void KlinePage(const wchar_t* contract) {
    Step([contract](STEP_CONF& s) {
      s.m_PageType = STEP_PAGE_CONTRACT_DETAILS;
      s.m_strContract = contract;
      s.m_ContractDetailsSC.bIsKLineWnd = TRUE;
      s.m_ContractDetailsSC.emKlineCycle = 2;
    });
  }
  CKLineWnd* Chart() const { return dynamic_cast<CKLineMainWnd*>(dlg->GetPane(P::kKline))->GetKLineWnd(); }
  // The series the chart holds for a pane; null while it has none.
  std::shared_ptr<google::protobuf::Message> Series(DrawContext::DataType type) const {
    const auto context = Chart()->GetContext(type);
    return context != nullptr ? context->GetKline() : nullptr;
  }
};

class MainMarketTest : public ChartWindowTest {
 protected:
  void BeforeWindow() override {
    // In the program the main window, and the watch list's model with it,
    // exist before the loop hands them the store's first answers.
    CZXPZ::getInstance();
    LogInWithIndicatorsOn(service.Port());
  }
  // Passes until `done` holds, then paints the window and saves it.
  void Snapshot(const std::string& name, const std::function<bool()>& done) {
    EXPECT_TRUE(session.PassUntil(done)) << name;
    for (int i = 0; i < 3; ++i) session.Pass();
    dlg->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
    zt::headless::RunUntilIdle();
    const zt_test::Picture picture = zt_test::PictureOf(dlg->m_hWnd);
    ASSERT_FALSE(picture.Empty());
    // The keyed frame shows the desktop through; the client area is opaque.
    EXPECT_EQ(picture.At(0, 0) >> 24, 0u) << name;
    EXPECT_EQ(picture.At(picture.width / 2, picture.height / 2) >> 24, 0xFFu) << name;
    EXPECT_FALSE(zt_test::SaveSnapshot(picture, name).empty());
  }

  zt::gdi::TextSpy texts;  // before the window, so that it sees every text
  zt_chart_test::IndicatorService service;
};

// What the simulator logged: the message ids it received, in order. The
// sink holds the lines, so a line logged after the test is safe.
class SimJournal {
 public:
  SimJournal() {
    ztsim::SetLogLevel(ztsim::LogLevel::kDebug);
    ztsim::SetLogSink([state = state_](ztsim::LogLevel, const std::string& line) {
      unsigned long long connection = 0;
      int msgId = 0;
      if (std::sscanf(line.c_str(), "quote: connection %llu: message %d under", &connection, &msgId) != 2) return;
      std::lock_guard<std::mutex> lock(state->mutex);
      state->msgIds.push_back(msgId);
    });
  }
  ~SimJournal() {
    ztsim::SetLogSink(nullptr);
    ztsim::SetLogLevel(ztsim::LogLevel::kInfo);
  }
  SimJournal(const SimJournal&) = delete;
  SimJournal& operator=(const SimJournal&) = delete;

  std::vector<int> Take() {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return std::exchange(state_->msgIds, {});
  }

 private:
  struct State {
    std::mutex mutex;
    std::vector<int> msgIds;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

// The servers die under a running client with a chart open and come back
// on the same ports, as a restarted simulator does.
class ServersBackTest : public MainMarketTest {
 protected:
  void BeforeWindow() override {
    zt_trade_test::LoadShippedSkin(session.Program());
    MainMarketTest::BeforeWindow();
  }
  void TearDown() override {
    trade.reset();
    CTradeApi::DeleteTradeApi();
    MainMarketTest::TearDown();
  }
  std::shared_ptr<google::protobuf::Message> Macd() const { return Series(DrawContext::kKlineMacd); }
  std::wstring LinkState() const {
    auto* bar = dynamic_cast<CStatusbar*>(dlg->GetPane(P::kStatusbar));
    return bar->GetState()->GetButtonText().GetString();
  }
  static std::string Token() {
    TUserInfo user;
    ZtCfg().GetUserInfo(user);
    return user.token;
  }
  // The trade login dialog, filled and sent as a user does; its tip once
  // the answer came (empty after a login).
  std::wstring TradeLogin() {
    EXPECT_TRUE(zt::json::UpdateFile(session.Program().Cfg("config.json"), [&](rapidjson::Document& doc) {
      doc["KeyUrl"].SetString((session.Sim().WebRoot() + "/trade/key").c_str(), doc.GetAllocator());
      return true;
    }));
    trade = std::make_unique<CTradeLoginDlg>();
    EXPECT_TRUE(trade->Create(IDD_TRACKING_CROSS_INFO_DLG, nullptr));
    trade->ShowWindow(SW_SHOW);
    zt::headless::RunUntilIdle();
    for (auto [edit, text] :
         {std::pair{trade->GetAccountEdit(), L"1008600001"}, std::pair{trade->GetPasswordEdit(), L"trade123"}}) {
      edit->SetInputString(L"");
      edit->SetFocus();
      zt_trade_test::TypeKeys(text);
    }
    session.Clock().Advance(1000);
    CRect button;
    trade->GetLoginButton()->GetClientRect(&button);
    const POINT p =
        zt::headless::ScreenPoint(trade->GetLoginButton()->m_hWnd, button.CenterPoint().x, button.CenterPoint().y);
    zt::headless::Click(p.x, p.y);
    zt::headless::RunUntilIdle();
    EXPECT_TRUE(zt::headless::RunUntil([&] { return trade->ControlsEnabled(); }, 10000));
    return trade->GetTip().GetString();
  }

  SimJournal journal;
  std::unique_ptr<CTradeLoginDlg> trade;
};

// A guest starts as the program starts: the window keeps the size it gave
// itself while it was made (its only size message then came before its
// panes existed), and no store is started.
class GuestStartTest : public zt_client_test::MainWindowTest {
 protected:
  void BeforeWindow() override {
    resizeAfterCreation = false;
    ASSERT_TRUE(session.StartSimulator());
    session.StoreUser("", true);
    session.Store().ReqStatic();
  }
};

// The indicator service as the client runs it: its supervisor starts the
// build's ztdataservice in a folder of its own on a fixed port.
class ServiceRestartTest : public ChartWindowTest {
 protected:
  void BeforeWindow() override {
    const int port = zt_test::FreeLoopbackPort();
    ASSERT_NE(port, 0);
    zt_chart_test::WriteServiceFolder(folder_, port);
    LogInWithIndicatorsOn(port);
  }
  void TearDown() override {
    if (supervisor) supervisor->Stop();
    ChartWindowTest::TearDown();
    SetQuoteTimings(TQuoteTimings());
  }
  void StartService() {
    CDataServiceSupervisor::TOptions options;
    options.program = ZT_DATASERVICE_PROGRAM;
    options.folder = folder_;
    options.pollMs = 50;
    options.center = CDataCenter::m_pInstance.load();
    ASSERT_NE(options.center, nullptr);
    supervisor = std::make_unique<CDataServiceSupervisor>(std::move(options));
    ASSERT_TRUE(supervisor->Start());
  }
  std::unique_ptr<CDataServiceSupervisor> supervisor;

 private:
  std::string folder_ = zt_test::TempDir() + "service/";
};

// How many colours the rectangle of the picture shows: one for a flat fill.
size_t Colours(const zt_test::Picture& picture, const CRect& r) {
  std::set<std::uint32_t> seen;
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) seen.insert(picture.At(x, y));
  }
  return seen.size();
}

TEST_F(GuestStartTest, TheFirstScreenIsLaidOutAndPainted) {
  const CRect client = Client();
  ASSERT_GT(client.Width(), 1000);
  EXPECT_EQ(PaneRect(P::kTitle), CRect(0, 0, client.right, 40));
  EXPECT_EQ(PaneRect(P::kQuoteList), CRect(70, 40, client.right - 335, client.bottom - 30));
  auto* list = dynamic_cast<CQuotListWnd*>(dlg->GetPane(P::kQuoteList));
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(session.PassUntil([&] { return list->GetTabStrip()->GetTabCount() > 1; }));
  for (int i = 0; i < 3; ++i) session.Pass();
  zt::headless::RunUntilIdle();
  const zt_test::Picture picture = zt_test::PictureOf(dlg->m_hWnd);
  ASSERT_FALSE(picture.Empty());
  EXPECT_FALSE(zt_test::SaveSnapshot(picture, "main_guest_start").empty());
  // Client coordinates sit inside the keyed frame.
  CRect window;
  dlg->GetWindowRect(&window);
  CPoint origin(0, 0);
  dlg->ClientToScreen(&origin);
  for (int pane : {P::kTitle, P::kNavigation, P::kQuoteList, P::kStatusbar}) {
    CRect r = PaneRect(pane);
    r.OffsetRect(origin.x - window.left, origin.y - window.top);
    EXPECT_GT(Colours(picture, r), 2u) << "pane " << pane << " is one flat colour";
  }
}

TEST_F(ServiceRestartTest, AKilledServiceIsStartedAgainAndCandlesNeverWaitOnIndicators) {
  StartService();
  KlinePage(L"Au(T+D).SGE");
  ASSERT_TRUE(session.PassUntil([&] { return Series(DrawContext::kKlineMacd) != nullptr; }));

  // Killed as a crash would: the chart's panes are filled again by the
  // service started in its place.
  const int first = supervisor->ProcessId();
  ASSERT_EQ(kill(first, SIGKILL), 0);
  ASSERT_TRUE(session.PassUntil([&] { return supervisor->ProcessId() != 0 && supervisor->ProcessId() != first; }));
  EXPECT_EQ(supervisor->Restarts(), 1);
  // Held, so that a new series cannot take its address.
  const auto before = Series(DrawContext::kKlineMacd);
  EXPECT_TRUE(session.PassUntil([&] {
    session.Sim().Advance(60);
    return Series(DrawContext::kKlineMacd) != before && Series(DrawContext::kKlineMacd) != nullptr;
  }));

  // With no service at all and its requests left waiting, a new chart's
  // candles are drawn at once, the indicator panes empty.
  supervisor->Stop();
  TQuoteTimings timings;
  timings.indicatorReplyMs = 600000;
  SetQuoteTimings(timings);
  KlinePage(L"Ag(T+D).SGE");
  EXPECT_TRUE(session.PassUntil(
      [&] {
        const auto main = Chart()->GetContext(DrawContext::kKlineMain);
        return Chart()->GetContract() == "Ag(T+D).SGE" && main != nullptr && main->m_View.m_nTotal > 0;
      },
      std::chrono::seconds(5)));
  EXPECT_EQ(Series(DrawContext::kKlineMacd), nullptr);
  EXPECT_TRUE(Chart()->IsIndicatorPending());
  zt::headless::RunUntilIdle();
  EXPECT_FALSE(zt_test::SaveSnapshot(zt_test::PictureOf(dlg->m_hWnd), "main_kline_without_service").empty());
}

// Away, the status says so at every tick while the chart's indicator
// requests keep being answered. Back, the session logs in again and
// subscribes its pushes again, a push reaches the store, the new token is
// kept, and a trade login with it succeeds.
TEST_F(ServersBackTest, TheSessionGoesOnWhenTheServersComeBack) {
  KlinePage(L"Au(T+D).SGE");
  ASSERT_TRUE(session.PassUntil([&] { return Macd() != nullptr; }));
  ASSERT_TRUE(session.PassUntil([&] { return LinkState() == L"已连接"; }));
  const std::string token = Token();
  ASSERT_FALSE(token.empty());

  session.StopSimulator();
  ASSERT_TRUE(session.PassUntil([&] { return LinkState() == L"已断开"; }));
  auto series = Macd();
  int answers = 0;
  for (int i = 0; i < 6; ++i) {
    // As a change of the indicator panes asks.
    Chart()->PostMessage(WM_KLINE_REFRESH, 0, 0);
    EXPECT_TRUE(session.PassUntil([&] { return Macd() != series; }, std::chrono::seconds(5)));
    answers += Macd() != series ? 1 : 0;
    series = Macd();
    EXPECT_EQ(LinkState(), L"已断开") << "tick " << i;
  }
  EXPECT_EQ(answers, 6);

  journal.Take();
  ASSERT_TRUE(session.RestartSimulator());
  // The login, then the push subscription, on the new server.
  std::vector<int> received;
  EXPECT_TRUE(session.PassUntil([&] {
    for (int id : journal.Take()) received.push_back(id);
    const auto login = std::find(received.begin(), received.end(), ztproto::Msg_UserLoginReq);
    return login != received.end() && std::find(login, received.end(), ztproto::Msg_PushSubReq) != received.end();
  }));
  ASSERT_TRUE(session.PassUntil([&] { return LinkState() == L"已连接" && Token() != token; }));

  const std::string tip = R"json({"contractCode":"Au(T+D)","directionFlag":"1","idNum":"w1","score":"400"})json";
  ASSERT_TRUE(session.Drain());
  session.Sim().Push(tip, {session.UserId()});
  EXPECT_TRUE(session.PassUntil([&] { return session.Store().GetCurrWarningTipJson() == tip; }));

  EXPECT_EQ(TradeLogin(), L"");
  TradeUserInfo user;
  ZtCfg().GetTradeUserInfo(user);
  EXPECT_EQ(user.UserName, "张三");
}

// The servers come back without the account: the login window opens
// with the server's refusal, and the client does not ask again.
TEST_F(ServersBackTest, ARefusedLoginOpensTheLoginWindowWithTheServersText) {
  std::vector<std::wstring> tips;
  CZTCLIENTDlg::SetLoginRunner([&](const std::wstring& tip) {
    tips.push_back(tip);
    return static_cast<INT_PTR>(IDCANCEL);
  });
  zt_test::BoxAnswers boxes;
  session.StopSimulator();
  const std::string accounts = zt_test::TempDir() + "accounts.json";
  zt_test::WriteFile(accounts, R"({"accounts": []})");
  journal.Take();
  ASSERT_TRUE(session.RestartSimulator([&](ztsim::SimOptions& o) { o.accountsFile = accounts; }));
  ASSERT_TRUE(session.PassUntil([&] { return !tips.empty(); }));
  EXPECT_EQ(tips, std::vector<std::wstring>{L"用户名或密码错误！"});
  // Nothing else was said: the pushes were not asked for without the login.
  for (int i = 0; i < 3; ++i) session.Pass();
  EXPECT_TRUE(boxes.Seen().empty());
  const std::vector<int> received = journal.Take();
  EXPECT_EQ(std::count(received.begin(), received.end(), ztproto::Msg_PushSubReq), 0);
}

// A demo user lands on the watch list, which the demo account starts with
// the main contracts: the first screen shows the market.
TEST_F(MainMarketTest, ADemoUsersFirstScreenListsTheMainContracts) {
  ASSERT_EQ(AfxGetStepManager().GetCurrentStep().m_PageType, STEP_PAGE_OPTIONAL_LIST);
  auto* list = dynamic_cast<CQuotListWnd*>(dlg->GetPane(P::kQuoteList));
  Snapshot("main_watch_list", [&] {
    const CGridCtrlEx* grid = list->GetGrid();
    if (grid == nullptr || grid->GetRowCount() != 7) return false;
    for (int row = 1; row < 7; ++row) {
      if (grid->GetItemText(row, 2) == L"-") return false;
    }
    return true;
  });
  const CGridCtrlEx* grid = list->GetGrid();
  ASSERT_EQ(grid->GetRowCount(), 7);
  std::vector<std::wstring> names;
  for (int row = 1; row < 7; ++row) names.push_back(grid->GetItemText(row, 1).GetString());
  EXPECT_EQ(names, (std::vector<std::wstring>{L"黄金延期", L"白银延期", L"迷你黄金延期", L"黄金99.99", L"现货黄金",
                                              L"现货白银"}));
}

TEST_F(MainMarketTest, PagesFromTheMarket) {
  Step([](STEP_CONF& s) {
    s.m_PageType = STEP_PAGE_CONTRACT_LIST;
    s.m_ContractListSC.strExchageId = L"SGE";
  });
  auto* list = dynamic_cast<CQuotListWnd*>(dlg->GetPane(P::kQuoteList));
  // Until the first row's last price has come.
  Snapshot("main_quotes", [&] {
    const CGridCtrlEx* grid = list->GetGrid();
    return grid != nullptr && grid->GetRowCount() > 3 && grid->GetItemText(1, 2) != L"-";
  });
  // The list, the title, navigation and status bars: every text reads.
  EXPECT_TRUE(zt_test::AllTextReadable(dlg->m_hWnd, texts));
  // One tab per shown market, each once, all of them fitting at this width.
  std::vector<TMarketsInfo> markets;
  ASSERT_TRUE(ZtCfg().GetShowMarkets(markets));
  const CSSCustomTab& strip = *list->GetTabStrip();
  // The shipped configuration shows five markets.
  ASSERT_EQ(markets.size(), 5u);
  ASSERT_EQ(strip.GetTabCount(), 5);
  for (int i = 0; i < strip.GetTabCount(); ++i) {
    EXPECT_EQ(strip.GetTab(i).text, CString(ZtCfg::UTF8toUNICODE(markets[i].name).c_str())) << i;
    EXPECT_TRUE(strip.IsTabVisable(i)) << i;
  }

  Step([](STEP_CONF& s) {
    s.m_PageType = STEP_PAGE_CONTRACT_DETAILS;
    s.m_strContract = L"Au(T+D).SGE";
    s.m_ContractDetailsSC.bIsKLineWnd = TRUE;
    s.m_ContractDetailsSC.emKlineCycle = 2;
    s.m_ContractDetailsSC.bDownInfoShow = TRUE;
  });
  auto* page = dynamic_cast<CKLineMainWnd*>(dlg->GetPane(P::kKline));
  Snapshot("main_kline", [&] {
    auto filled = [&](DrawContext::DataType type) {
      const auto context = page->GetKLineWnd()->GetContext(type);
      return context != nullptr && context->GetKline() != nullptr;
    };
    return page->GetKLineWnd()->IsWindowVisible() && filled(DrawContext::kKlineMain) &&
           filled(DrawContext::kKlineVol) && filled(DrawContext::kKlineMacd);
  });

  Step([](STEP_CONF& s) {
    s.m_PageType = STEP_PAGE_DEAL_DETAIL;
    s.m_strContract = L"Au(T+D).SGE";
  });
  auto* ticks = dynamic_cast<CQuoteTickMainWnd*>(dlg->GetPane(P::kTickMain));
  Snapshot("main_ticks", [&] { return !ticks->GetTickWnd()->GetRows().empty(); });
}

TEST_F(MainMarketTest, AQuoteLoginRestartsTheStoreAndAResumeResendsTheQuoteRequests) {
  zt_test::IdRecorder ids;
  EXPECT_TRUE(Bus("Event=QuoteLoginEvent"));
  session.Pass();
  auto seen = ids.Take();
  EXPECT_EQ(seen[ZTM_STORAGE_UNINITED], 1);
  EXPECT_EQ(seen[ZTM_STORAGE_INITED], 1);
  // A guest runs without the store.
  session.StoreUser("", true);
  EXPECT_TRUE(Bus("Event=QuoteLoginEvent"));
  session.Pass();
  seen = ids.Take();
  EXPECT_EQ(seen[ZTM_STORAGE_UNINITED], 1);
  EXPECT_EQ(seen[ZTM_STORAGE_INITED], 0);

  // The link comes back on a new connection: the login goes first, the
  // pushes follow its acceptance, the market data needs none: no box.
  zt_test::BoxAnswers boxes;
  boxes.Answer(100);
  ASSERT_FALSE(session.Sim().QuoteRequests().empty());
  const std::uint64_t first = session.Sim().QuoteRequests().back().connection;
  zt::win::BroadcastResumeFromSleep();
  // The store's own requests may still reach the old connection before it
  // closes; the resend comes on the new one.
  EXPECT_TRUE(session.PassUntil([&] { return session.Sim().QuoteRequests().back().connection != first; }));
  ASSERT_TRUE(session.Drain());
  for (int i = 0; i < 3; ++i) session.Pass();
  EXPECT_TRUE(boxes.Seen().empty()) << ZtCfg::UNICODEtoUTF8(boxes.Seen().front().text);
}

}  // namespace
