// The status bar and its rolling news: the indicator texts, the records
// filled from the in-process simulator through the real data centre, the
// snapshot subscribed once per instrument and every request cancelled at
// the end, the clock and link state, the search box, the news strip's
// width and its own-scheme links; and the picture of the three bars.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ZTControls/ControlMessages.h"
#include "platform/base/SysTime.h"
#include "platform/base/testing/Contrast.h"
#include "platform/base/testing/Picture.h"
#include "platform/base/testing/TestWindows.h"
#include "platform/headless/Headless.h"
#include "platform/web/Recorder.h"
#include "platform/win/PostedPayload.h"
#include "protocol/base.pb.h"
#include "protocol/msgid.pb.h"
#include "sim/Simulator.h"
#include "ztbase/cmd/CmdCenter.h"
#include "ztbase/config/ZtCfg.h"
#include "ztcef/ZtCefBrowser.h"
#include "ztdatacenter/quote/DataCenter.h"
#include "ztdatacenter/quote/QuoteTimings.h"
#include "ztwnd/framework/http/tests/HttpTesting.h"
#include "ztwnd/framework/store/tests/StoreTesting.h"
#include "ztwnd/shell/CefPopupWndManager.h"
#include "ztwnd/shell/NavigationWnd.h"
#include "ztwnd/shell/RollNews.h"
#include "ztwnd/shell/Statusbar.h"
#include "ztwnd/shell/TitleWnd.h"

namespace {

namespace rec = zt::web::recorder;
using zt::headless::RunUntil;
using zt::headless::RunUntilIdle;

// An unknown code falls back to the first entry of the table, so the reference is valid for every
// argument. A mistyped code in a test therefore shows up as a wrong title or format and not as a
// failed lookup.
const CStatusbar::Indicator& IndicatorOf(const char* code) {
  for (const CStatusbar::Indicator& indicator : CStatusbar::kIndicators) {
    if (std::string(indicator.code) == code) return indicator;
  }
  return CStatusbar::kIndicators[0];
}

TEST(StatusbarFormatTest, PricesChangesAndRatiosFollowEachIndicatorsFormatAndBase) {
  // One bar takes all the cases in turn. Au(T+D) comes twice, so the last case also shows that a
  // later record replaces the earlier one of the same code.
  CStatusbar bar(nullptr);  // no window: the records alone
  struct Case {
    const char* code;
    float last, settlement, close;
    const wchar_t *price, *change, *ratio;
    int sign;  // of the direction value
  };
  // The settlement is the base when it is set, otherwise the close. Ag: 5432.6 - 5445 = -12.4,
  // shown without decimals as -12, and -12.4 / 5445 = -0.23%. Au without a settlement: 880.5 - 875
  // = 5.50, and 5.5 / 875 = 0.63%. In the last case a negative price is shown as "--", yet the
  // change is still worked out from it: -1 - 875 = -876, which is -100.11% of 875.
  const Case cases[] = {
      {"Ag(T+D)", 5432.6f, 5445.0f, 5400.0f, L"5433", L"-12", L"-0.23%", -1},
      {"Au(T+D)", 880.5f, 0.0f, 875.0f, L"880.50", L"+5.50", L"+0.63%", 1},
      // No base: zeros with a plus sign, no direction.
      {"USD", 103.25f, 0.0f, 0.0f, L"103.25", L"+0.00", L"+0.00%", 0},
      {"Au(T+D)", -1.0f, 875.0f, 0.0f, L"--", L"-876.00", L"-100.11%", -1},
  };
  for (const Case& c : cases) {
    tagMarketInfo info;
    info.code = c.code;
    info.lastPrice = c.last;
    info.preSettlement = c.settlement;
    info.preClose = c.close;
    bar.InsertMarketInfo(info);
    const tagStatusBarInfo shown = bar.GetStatusBarInfo(c.code);
    const CStatusbar::Indicator& indicator = IndicatorOf(c.code);
    EXPECT_EQ(shown.title, indicator.title);
    EXPECT_EQ(CStatusbar::FormatPrice(indicator, shown.price), c.price) << c.code;
    EXPECT_EQ(CStatusbar::FormatChange(indicator, shown.change), c.change) << c.code;
    EXPECT_EQ(CStatusbar::FormatRatio(shown.ratio), c.ratio) << c.code;
    // Reduces the direction to -1, 0 or 1, so only its sign is compared with the case and its size
    // is left open.
    EXPECT_EQ((shown.direction > 0) - (shown.direction < 0), c.sign) << c.code;
  }
  // An indicator without data, and a code that is none of the three.
  CStatusbar empty(nullptr);
  // Without data the title still comes from the indicator table, and the zero change and ratio
  // carry a plus sign. A code outside the table gives a record whose title is empty, as does an
  // empty code.
  const tagStatusBarInfo none = empty.GetStatusBarInfo("USD");
  EXPECT_EQ(none.title, L"美元指数");
  EXPECT_EQ(CStatusbar::FormatChange(IndicatorOf("USD"), none.change), L"+0.00");
  EXPECT_EQ(CStatusbar::FormatRatio(none.ratio), L"+0.00%");
  EXPECT_TRUE(empty.GetStatusBarInfo("XAU").title.empty());
  EXPECT_TRUE(empty.GetStatusBarInfo("").title.empty());
}

// Records the own-scheme addresses posted to the popup manager, each taken
// as the manager takes it.
class ManagerStandIn {
 public:
  ManagerStandIn() {
    // A window of its own is needed because the links arrive as posted messages. The handler
    // captures this, so the object has to stay where it is while the window lives.
    hwnd_ = zt_test::MakePopup(RECT{0, 0, 1, 1}, [this](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
      if (m != WM_CEF_POPUP_URL) return std::nullopt;
      std::unique_ptr<std::string> address = zt::win::TakeOwned<std::string>(l);
      received.push_back(address ? *address : "<none>");
      return 1;
    });
    wnd_.Attach(hwnd_);
  }
  ~ManagerStandIn() {
    // Detached first, so that wnd_ no longer holds the handle and the window is destroyed once, by
    // the call below.
    wnd_.Detach();
    ::DestroyWindow(hwnd_);
  }
  CWnd* Wnd() { return &wnd_; }
  std::vector<std::string> received;

 private:
  HWND hwnd_ = nullptr;
  CWnd wnd_;
};

class RollNewsTest : public zt_test::WindowTest {};

TEST_F(RollNewsTest, OwnSchemeLinksGoToThePopupManagerEachWithItsOwnCopy) {
  zt_test::ProgramFolder program;
  program.CopyShippedCfg();
  CZtCefBrowser::GlobInit();
  // Made before the news strip, which is given its window, and so destroyed after it.
  ManagerStandIn manager;
  HWND host = zt_test::MakePopup(RECT{0, 0, 800, 30});
  CWnd hostWnd;
  hostWnd.Attach(host);
  CRollNews news(manager.Wnd());
  ASSERT_TRUE(news.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 30), &hostWnd, 1000));
  news.MoveWindow(0, 0, 400, 30);
  HWND browserWnd = news.GetBrowser()->GetSafeHwnd();
  // The browser is not expected to be there as soon as Create returns, so the message loop runs
  // until it appears, for at most two seconds.
  ASSERT_TRUE(RunUntil([&] { return rec::BrowserIn(browserWnd) != nullptr; }, 2000));
  CefRefPtr<CefBrowser> browser = rec::BrowserIn(browserWnd);
  ASSERT_FALSE(rec::History(browser).empty());
  EXPECT_EQ(rec::History(browser).front(), "http://127.0.0.1:17080/test/footroll.html");

  const std::string first =
      "qw://webkitdlg?resize=0;width=600;height=400;title=%E8%A1%8C%E6%83%85;url=http://127.0.0.1:17080/test/news/"
      "list.html";
  // The scheme is in capitals here: it has to be recognised all the same, and the address has to
  // arrive with its spelling unchanged.
  const std::string second = "QM://webkitdlg?width=300;height=200;url=http://127.0.0.1:17080/test/help.html";
  // Two links before the manager runs: both arrive intact.
  EXPECT_TRUE(rec::Navigate(browser, first));
  // No message loop runs between the two links, so both messages are pending at once. Were they to
  // share one buffer, the manager would read the second address twice.
  EXPECT_TRUE(rec::Navigate(browser, second));
  // The strip itself remembers just the latest link. The earlier one survives only in the copy
  // posted with its message.
  EXPECT_EQ(news.GetLastUrl(), second);
  // An ordinary http address is not taken over: Navigate reports false, and nothing for it appears
  // in the manager's list below.
  EXPECT_FALSE(rec::Navigate(browser, "http://127.0.0.1:17080/test/news/index.html"));
  RunUntilIdle();
  EXPECT_EQ(manager.received, (std::vector<std::string>{first, second}));
  news.DestroyWindow();
  hostWnd.Detach();
}

// The main window's bottom strip, in a host of the main window's width,
// against the simulator through the real data centre.
class StatusbarSimTest : public zt_test::WindowTest {
 protected:
  static constexpr int kWidth = 1200;
  static constexpr int kHeight = 560;

  void SetUp() override {
    // 10:30 on a Monday of the market: the same prices, and the same clock, every run.
    const auto instant = std::chrono::system_clock::from_time_t(1772418600);
    // The time 1772418600 is 02:30 UTC, which is 10:30 at UTC+8. The simulator gets the same
    // instant as its start, so its prices and the clock in the bar belong to one moment.
    zt::SetFixedSystemClock(instant);
    ASSERT_TRUE(session.StartSimulator([&](ztsim::SimOptions& options) {
      options.start = std::chrono::system_clock::to_time_t(instant);
      options.quotePort = quotePort;
    }));
    CZtCefBrowser::GlobInit();
    host = zt_test::MakePopup(RECT{0, 0, kWidth, kHeight});
    hostWnd.Attach(host);
  }
  void TearDown() override {
    // A test may have destroyed the bar's window already, hence the check of the handle. The bar
    // goes first, while its host is still attached and the session still exists.
    if (bar && bar->GetSafeHwnd() != nullptr) bar->DestroyWindow();
    bar.reset();
    hostWnd.Detach();
    // Gives the real time back; otherwise later tests in the same process would go on with the
    // fixed one.
    zt::SetFixedSystemClock(std::nullopt);
    zt_test::WindowTest::TearDown();
  }
  void MakeBar() {
    // The tests call this themselves and not through SetUp, because one first builds the other two
    // bars and the other first changes the link timings.
    bar = std::make_unique<CStatusbar>(manager.Wnd());
    ASSERT_TRUE(bar->Create(&hostWnd, 1003));
    bar->MoveWindow(0, kHeight - CStatusbar::kHeight, kWidth, CStatusbar::kHeight);
  }
  // True only when each indicator has a positive price, so one late quote keeps the wait going.
  bool Filled() {
    for (const CStatusbar::Indicator& indicator : CStatusbar::kIndicators) {
      if (bar->GetStatusBarInfo(indicator.code).price <= 0) return false;
    }
    return true;
  }
  // The bar's requests that the server took, by service, sub and objects.
  static std::map<std::string, int> Journal(const ztsim::Simulator& sim, const std::vector<std::pair<int, int>>& kept) {
    std::map<std::string, int> out;
    for (const auto& record : sim.QuoteRequests()) {
      bool ours = false;
      // The server's journal holds requests from other clients of the data centre too. Only those
      // whose id is among the kept ones count as the bar's.
      for (const auto& [id, service] : kept) ours = ours || record.reqId == static_cast<uint64_t>(id);
      if (!ours) continue;
      const ztproto::Request& r = record.request;
      // Builds keys such as "1 on Au(T+D).SGE,": the service number, whether it subscribes, then
      // the objects, each followed by a comma. The value is the number of times the server took
      // that request, so a repeated subscription shows as 2.
      std::string key = std::to_string(r.service()) + (r.sub() == ztproto::SubOn ? " on " : " other ");
      for (const std::string& obj : r.objs()) key += obj + ",";
      ++out[key];
    }
    return out;
  }
  void Tick() {
    // Moves the session's clock by one second without waiting for it, then lets the resulting
    // messages run. The captions for time and link state are read only after such a step.
    session.Clock().Advance(1000);
    RunUntilIdle();
  }
  static CString Caption(CZTButton* button) { return button->GetButtonText(); }

  // A fixed quote port, so that a second simulator takes the link back.
  uint16_t quotePort = static_cast<uint16_t>(zt_http_test::RefusedPort());
  zt_test::StoreSession session;
  ManagerStandIn manager;
  HWND host = nullptr;
  CWnd hostWnd;
  // Declared after the manager and the host window it is given, so it would also be destroyed
  // before them if a test left it standing.
  std::unique_ptr<CStatusbar> bar;
};

TEST_F(StatusbarSimTest, IndicatorsComeFromTheSimulatorBesideTheOtherBarsAndEveryRequestEndsWithTheBar) {
  // The user whose picture the navigation bar shows.
  TUserInfo user;
  // Read, changed and written back, so the user's other fields keep their values.
  ZtCfg().GetUserInfo(user);
  user.mxtusername = "demo";
  user.isTourist = false;
  user.userIconUrl = session.Sim().WebRoot() + "/img/user/demo.jpg";
  ZtCfg().SetUserInfo(user);
  CTitleWnd title;
  ASSERT_TRUE(title.Create(&hostWnd, 1000));
  title.MoveWindow(0, 0, kWidth, CTitleWnd::kHeight);
  CNavigationWnd navigation;
  ASSERT_TRUE(navigation.Create(&hostWnd, 1001));
  navigation.MoveWindow(0, CTitleWnd::kHeight, CNavigationWnd::kWidth,
                        kHeight - CTitleWnd::kHeight - CStatusbar::kHeight);
  MakeBar();

  ASSERT_TRUE(RunUntil([&] { return Filled(); }, 10000));
  ASSERT_TRUE(RunUntil([&] { return navigation.GetPicture() == CNavigationWnd::Picture::kDownloaded; }, 5000));
  // A copy, taken while the bar is alive: the ids are still needed after the bar is destroyed, to
  // find the cancellations.
  const std::vector<std::pair<int, int>> kept = bar->GetRequests();
  ASSERT_EQ(kept.size(), 5u);
  // Five requests: service 6 once for each of the two exchanges and service 1 once for each of the
  // three instruments. Each count of 1 rules out a second subscription.
  const std::map<std::string, int> expected = {
      {"6 on SGE,", 1}, {"6 on FOREX,", 1}, {"1 on Au(T+D).SGE,", 1}, {"1 on Ag(T+D).SGE,", 1}, {"1 on USD.FOREX,", 1}};
  ASSERT_TRUE(session.Drain());
  EXPECT_EQ(Journal(session.Sim(), kept), expected);

  // The news strip needs more than 100 pixels.
  const int hidden = CStatusbar::kNewsMargin + 100;
  // At the margin plus 100 pixels the strip has exactly 100 left and stays hidden; one pixel more
  // shows it. The last entry also puts the bar back to its full width, which the picture below
  // depends on.
  for (auto [width, shown] : std::vector<std::pair<int, bool>>{{hidden, false}, {hidden + 1, true}, {kWidth, true}}) {
    bar->MoveWindow(0, kHeight - CStatusbar::kHeight, width, CStatusbar::kHeight);
    // Looks at the strip's own style bit, which does not depend on whether its parents are
    // visible.
    EXPECT_EQ((bar->GetRollNews()->GetStyle() & WS_VISIBLE) != 0, shown) << width;
  }

  Tick();
  EXPECT_EQ(Caption(bar->GetState()), CString(L"已连接"));
  SYSTEMTIME now;
  ::GetLocalTime(&now);
  wchar_t clock[16];
  // Put together from GetLocalTime and not written as a fixed text, so the test does not depend on
  // the machine's time zone. The fixed clock keeps the second from changing between the bar's
  // reading and this one. Eight characters and the terminator fit in the 16.
  std::swprintf(clock, 16, L"%02u:%02u:%02u", now.wHour, now.wMinute, now.wSecond);
  EXPECT_EQ(Caption(bar->GetClock()), CString(clock));
  {
    // The spy lives in this block alone. RDW_UPDATENOW makes the windows paint inside the call, so
    // the text is drawn while the spy is there.
    zt::gdi::TextSpy spy;
    ::RedrawWindow(host, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_TRUE(zt_test::AllTextWhole(bar->GetSafeHwnd(), spy));
  }
  // The picture takes in the whole host, which is why the title and navigation bars were created
  // and the user's picture was awaited.
  EXPECT_TRUE(zt_test::MatchesPicture(host, "shell_bars"));

  // The search box opens the wizard.
  std::vector<std::string> wizard;
  // The command centre outlives this test while the handler refers to a local vector, so the
  // handler has to be unregistered before the test ends.
  CCmdCenter::getInstance()->Register("wizardWnd", [&](std::string, std::string params) {
    wizard.push_back(params);
    return true;
  });
  CRect search;
  bar->GetSearchBox()->GetWindowRect(&search);
  // GetWindowRect gives screen coordinates, and the click is made at the centre of that rectangle.
  zt::headless::Click(search.CenterPoint().x, search.CenterPoint().y);
  RunUntilIdle();
  CCmdCenter::getInstance()->UnRegister("wizardWnd");
  EXPECT_EQ(wizard, std::vector<std::string>{"Status=show"});

  // Another static reply subscribes nothing more.
  ztproto::Response rsp;
  rsp.set_result(ztproto::ErrServiceOK);
  rsp.set_service(ztproto::ServiceStaticCode);
  ztproto::QuoteData* data = rsp.add_data();
  data->set_obj("SGE");
  ztproto::StaticCode* codes = data->mutable_staticcodes();
  codes->set_exchangeid("SGE");
  codes->set_exchangename("上海黄金交易所");
  codes->set_tradingday("20260302");
  codes->mutable_tradetime()->set_timezone(8);
  ztproto::InstrumentInfo* au = codes->add_instruments();
  au->set_instrumentid("Au(T+D)");
  au->set_instrumentname("黄金延期");
  // A settlement price chosen by the test, so that the record must change its base if the reply is
  // used.
  au->set_presettlementprice(870);
  ztproto::BaseMsg envelope;
  // The envelope carries the id of the first kept request, the same one handed to UpdateStatus, so
  // the bar takes it for a further answer to its own request.
  envelope.mutable_head()->set_reqid(kept[0].first);
  envelope.mutable_head()->set_msgid(ztproto::Msg_Response);
  envelope.mutable_body()->set_msgdata(rsp.SerializeAsString());
  // Handed to the bar directly, without going through the link, so its effect can be checked on
  // the next lines without a wait.
  bar->UpdateStatus(kept[0].first, &envelope);
  EXPECT_EQ(bar->GetRequests().size(), 5u);
  const tagStatusBarInfo gold = bar->GetStatusBarInfo("Au(T+D)");
  // Price and change come from one copy of the record, so a fresh quote cannot come between them.
  // With a price of 880.5, for example, the change has to be 10.5.
  EXPECT_FLOAT_EQ(gold.change, gold.price - 870.0f);  // the new base, on the same record
  ASSERT_TRUE(session.Drain());
  // The count of kept requests shows that no new id was added; the unchanged journal shows that no
  // old id was sent again.
  EXPECT_EQ(Journal(session.Sim(), kept), expected);

  // Every kept request is cancelled under its own id.
  bar->DestroyWindow();
  EXPECT_TRUE(RunUntil(
      [&] {
        // Counted from zero on each pass, because the journal is read as a whole every time and
        // still holds the subscriptions.
        int off = 0;
        for (const auto& record : session.Sim().QuoteRequests()) {
          for (const auto& [id, service] : kept) {
            // A cancellation counts only with the id and the service of the subscription it ends,
            // so a SubOff under a new id would leave the sum below five and the wait would run
            // out.
            off += record.reqId == static_cast<uint64_t>(id) && record.request.sub() == ztproto::SubOff &&
                   record.request.service() == service;
          }
        }
        return off == static_cast<int>(kept.size());
      },
      5000));
  title.DestroyWindow();
  navigation.DestroyWindow();
}

TEST_F(StatusbarSimTest, TheLinkStateFollowsTheQuoteLinkWithinASecond) {
  TQuoteTimings timings = GetQuoteTimings();
  // A short pause between attempts and a short connect timeout let the link come back well within
  // the waits below. They are set before the bar is made.
  timings.reconnectPauseMs = 100;
  timings.connectTimeoutMs = 500;
  SetQuoteTimings(timings);
  MakeBar();
  Tick();
  EXPECT_EQ(Caption(bar->GetState()), CString(L"已连接"));
  CDataCenter* center = CDataCenter::getInstance();

  // The options are copied before the stop and contain the fixed quote port, so the second
  // simulator listens where the data centre tries to reconnect.
  ztsim::SimOptions options = session.Sim().Options();
  session.Sim().Stop();
  ASSERT_TRUE(RunUntil([&] { return center->GetConStatus() != 0; }, 5000));
  // The data centre already knows that the link is gone; the caption is checked after the next
  // second, when the bar has looked at the state again.
  Tick();
  EXPECT_EQ(Caption(bar->GetState()), CString(L"已断开"));

  ztsim::Simulator again(options);
  std::string error;
  ASSERT_TRUE(again.Start(error)) << error;
  // A status of 0 is the connected state in this test; the wait above was for any other value.
  ASSERT_TRUE(RunUntil([&] { return center->GetConStatus() == 0; }, 10000));
  Tick();
  EXPECT_EQ(Caption(bar->GetState()), CString(L"已连接"));
  // Done while the second simulator is still running, since that one is a local and is gone before
  // TearDown.
  bar->DestroyWindow();
}

}  // namespace
