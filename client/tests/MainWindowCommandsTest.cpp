// The main window's input: the "ztclientDlg" bus vocabulary, the page
// commands of its browser panes, the bars' buttons, the dispatcher ids,
// its private messages and its keys.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "ZTControls/ControlMessages.h"
#include "client/ClientModule.h"
#include "client/tests/MainWindowTesting.h"
#include "platform/base/testing/TestSupport.h"
#include "platform/win/Resource.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/global/GlobalKeys.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztbase/text/Encoding.h"
#include "ztbase/url/UrlHandle.h"
#include "ztwnd/framework/DispatchIds.h"
#include "ztwnd/framework/MsgDipatch.h"
#include "ztwnd/framework/store/Warner.h"
#include "ztwnd/framework/tests/DispatcherTesting.h"
#include "ztwnd/framework/tests/ShownScript.h"
#include "ztwnd/shell/CefPopupWnd.h"
#include "ztwnd/shell/CefPopupWndManager.h"
#include "ztwnd/shell/WarnRemindWnd.h"
#include "ztwnd/trade/TradeMessages.h"
#include "ztwnd/trade/TradeSysWnd.h"

namespace {

using zt::headless::RunUntilIdle;
using zt_client_test::BusTargets;
using zt_client_test::MainWindowTest;
using P = CZTCLIENTDlg;

// The panes of the start layout. BusVocabulary goes back to them before each row, so a row whose
// shown is nullopt is compared with this list. The comparison is of whole vectors, so the order
// counts as well as the members.
const std::vector<int> kWatchList{P::kTitle,     P::kNavigation, P::kStatusbar,
                                  P::kQuoteList, P::kRightZoom,  P::kRightInfo};

// Drives the window by its three kinds of input: bus text through Bus, page addresses through Page
// and dispatcher ids through Raise. What the window sends on is read back from bus, which records
// text for the named targets, and from spy, which records window messages.
class MainCommandsTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // The messages that the tests below count or look up. A test that asks the spy about another
    // one needs it added here.
    spy.Only({WM_CEF_POPUP_URL, CZTCLIENTDlg::kMsgTitleOpenKf, WM_COMMAND});
  }
  void TearDown() override {
    // WarningWindowsAndTip sets an opener that refers to a local vector. The manager is shared by
    // the tests, so the opener has to go before a later test can reach it.
    CWarner::AfxGetWarnManager()->SetSettingWndOpener(nullptr);
    MainWindowTest::TearDown();
  }
  // What the page command answers, as the browser client sends it.
  LRESULT Page(const std::wstring& address) {
    // SendMessage returns after the handler has run, so the pointer into address is valid for the
    // whole call. 1 means that the window took the address as a command, 0 that the browser may
    // load it.
    return dlg->SendMessage(WM_CEF_BEFORE_BROWSE, reinterpret_cast<WPARAM>(address.c_str()), 0);
  }

  // Zero shows that the window dealt with a page command itself instead of passing it to the popup
  // manager.
  int PopupPosts() const { return spy.Count(WM_CEF_POPUP_URL, dlg->GetPane(P::kPopupManager)->m_hWnd); }
  // Raises a dispatcher id and lets it reach its targets.
  void Raise(int id) {
    CMsgDipatch::GetInstance()->Dispatch(id);
    // A failed ASSERT in a helper leaves the helper alone; the test that called Raise still goes
    // on.
    ASSERT_TRUE(session.Pass());
  }

  // Text sent to a name outside this list is not recorded, which is why the "MorePreiod" row
  // expects a page change but no sent text.
  BusTargets bus{{"klineMainWnd", "tickmainWnd", "quotelistWnd", "TradeSysWnd", "titleWnd"}};
  zt::headless::MessageSpy spy;
};

TEST_F(MainCommandsTest, BusVocabulary) {
  struct Row {
    const char* params;
    bool result;
    std::vector<std::string> sent;          // "target?params"
    std::optional<std::vector<int>> shown;  // nullopt: unchanged
    const char* instrument = nullptr;       // null: as it was
  };
  // Unlike the watch list, a page opened over the bus has the right panel without the zoom strip
  // beside it.
  const std::vector<int> ticks{P::kTitle, P::kNavigation, P::kStatusbar, P::kTickMain, P::kRightInfo};
  // The result says whether the command was recognised, not whether something happened:
  // "Status=open" in small letters gives true for a known Wnd, yet sends and shows nothing. A
  // target gets the parameters unchanged, and the place of Wnd among them does not matter. Obj
  // without Status sets the instrument and leaves the panes alone.
  const std::vector<Row> rows{
      {"Obj=Ag(T+D).SGE&Status=Open&Wnd=tickmainWnd",
       true,
       {"tickmainWnd?Obj=Ag(T+D).SGE&Status=Open&Wnd=tickmainWnd"},
       ticks,
       "Ag(T+D).SGE"},
      {"Obj=mAu(T+D).SGE&Wnd=tickmainWnd", true, {}, std::nullopt, "mAu(T+D).SGE"},
      {"Status=Close&Wnd=quotelistWnd", true, {}, std::nullopt},
      {"Wnd=quotelistWnd&Status=Open&x=a b",
       true,
       {"quotelistWnd?Wnd=quotelistWnd&Status=Open&x=a b"},
       std::vector<int>{P::kTitle, P::kNavigation, P::kStatusbar, P::kQuoteList, P::kRightInfo}},
      // Nobody answers "MorePreiod": the page still shows.
      {"Status=Open&Wnd=MorePreiod",
       true,
       {},
       std::vector<int>{P::kTitle, P::kNavigation, P::kStatusbar, P::kMorePeriod}},
      {"Status=open&Wnd=tickmainWnd", true, {}, std::nullopt},
      {"Status=Open&Wnd=someWnd", false, {}, std::nullopt},
      {"Obj=&Status=Open&Wnd=userLoginWnd", false, {}, std::nullopt},
      // Wnd comes before MenuItemCall, which comes before the others.
      {"MenuItemCall=menuitem_refresh&Status=Open&Wnd=tickmainWnd",
       true,
       {"tickmainWnd?MenuItemCall=menuitem_refresh&Status=Open&Wnd=tickmainWnd"},
       ticks},
      {"KlineMainRightBtn=KlineMainRightBtn&MenuItemCall=nothing", false, {}, std::nullopt},
      {"Event=QuoteLoginEvent&KlineMainRightBtn=other", false, {}, std::nullopt},
      {"MenuItemCall=menuitem_btnVirtualFollowPrice", true, {}, std::nullopt},
      {"Event=warninglist", false, {}, std::nullopt},
      {"Event=", false, {}, std::nullopt},
      {"", false, {}, std::nullopt},
      {"%zz&&==&Wnd", false, {}, std::nullopt},
  };
  for (const Row& row : rows) {
    dlg->ShowPanes(kWatchList);
    // Empties the record, so that the row is not charged with text from the reset or from an
    // earlier step.
    bus.Take();
    EXPECT_EQ(Bus(row.params), row.result) << row.params;
    EXPECT_EQ(bus.Take(), row.sent) << row.params;
    EXPECT_EQ(ShownPanes(), row.shown.value_or(kWatchList)) << row.params;
    // The instrument is not reset between rows, so it is compared just where a row names one.
    if (row.instrument != nullptr) {
      EXPECT_EQ(dlg->CurrentInstrument(), row.instrument) << row.params;
    }
  }
  // The same parameters open the tick page when they are addressed to the main window; under
  // another target's name they are refused and not passed on.
  EXPECT_FALSE(dlg->CmdCenterCallBack("klineMainWnd", "Status=Open&Wnd=tickmainWnd"));
  EXPECT_TRUE(bus.Take().empty());
}

TEST_F(MainCommandsTest, KlinePageAndItsRightPanel) {
  zt::web::recorder::ClearCalls();
  CRect box;
  dlg->GetCrossInfoDlg()->GetWindowRect(&box);
  EXPECT_EQ(box.Size(), CSize(80, 400));

  // The second round repeats both bus messages but must not load the news page again, which the
  // count further down checks.
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(Bus("Obj=Ag(T+D).SGE&Status=Open&Wnd=klineMainWnd"));
    // Besides the K-line page, the trade window is told the instrument. The event name is compared
    // letter by letter, so its spelling is part of the protocol.
    EXPECT_EQ(bus.Take(),
              (std::vector<std::string>{"klineMainWnd?Obj=Ag(T+D).SGE&Status=Open&Wnd=klineMainWnd",
                                        "TradeSysWnd?Event=tradeUpdtaeQutoItem&Obj=Ag(T+D).SGE&Wnd=trade"}));
  }
  EXPECT_EQ(ShownPanes(),
            (std::vector<int>{P::kTitle, P::kNavigation, P::kStatusbar, P::kKline, P::kRightInfo, P::kNews}));
  // The news page loads once.
  std::string news;
  CUrlHandle::GetUrlByType(news, CUrlHandle::newslist, "");
  const auto calls = zt::web::recorder::Calls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "LoadURL " + news), 1);
  // The cross-hair box sits at the K-line page's corner, keeping its size.
  CRect page;
  dlg->GetPane(P::kKline)->GetWindowRect(&page);
  dlg->GetCrossInfoDlg()->GetWindowRect(&box);
  // The box is moved 80 to the right and 55 down from the page's corner. With its size of 80 x 400
  // it ends at 80 + 80 = 160 and 55 + 400 = 455.
  EXPECT_EQ(box, CRect(page.left + 80, page.top + 55, page.left + 160, page.top + 455));

  EXPECT_FALSE(dlg->IsKlineRightHidden());
  EXPECT_TRUE(Bus("KlineMainRightBtn=KlineMainRightBtn"));
  EXPECT_TRUE(dlg->IsKlineRightHidden());
}

TEST_F(MainCommandsTest, PageCommands) {
  // Addresses of other schemes load.
  EXPECT_EQ(Page(L"http://127.0.0.1:17080/web/entrance.html"), 0);
  // One slash is not enough: a command address needs the scheme followed by "://".
  EXPECT_EQ(Page(L"qw:/"), 0);

  // "qm" is accepted as a command scheme just as "qw" is.
  EXPECT_EQ(Page(L"qm://fold?status=close;"), 1);
  EXPECT_FALSE(dlg->IsNewsExpanded());
  EXPECT_EQ(Page(L"qm://fold?status=open;"), 1);
  EXPECT_TRUE(dlg->IsNewsExpanded());
  // Sent while the news is expanded, so the change shows that a fold without a status collapses
  // it.
  EXPECT_EQ(Page(L"qm://fold?"), 1);
  EXPECT_FALSE(dlg->IsNewsExpanded());

  // A page command can end as bus text: price and variety become FollowPrice and FollowVariety for
  // the title bar, with the variety turned from wide text into GBK.
  EXPECT_EQ(Page(L"qw://follow?price=612.5;variety=黄金延期;"), 1);
  EXPECT_EQ(Page(L"qw://login?"), 1);
  EXPECT_EQ(bus.Take(),
            (std::vector<std::string>{"titleWnd?FollowPrice=612.5&FollowVariety=" + zt::WideToGbk(L"黄金延期"),
                                      "titleWnd?login=login"}));

  // This one ends as a step instead. The address keeps its own colon and slashes, and the value
  // needs no closing semicolon.
  EXPECT_EQ(Page(L"qw://moreinfo?url=http://127.0.0.1:17080/web/more.html"), 1);
  const STEP_CONF step = AfxGetStepManager().GetCurrentStep();
  EXPECT_EQ(step.m_PageType, STEP_PAGE_MORE_INFO);
  EXPECT_EQ(step.m_MoreInfoSC.strURL.Str(), L"http://127.0.0.1:17080/web/more.html");
  EXPECT_EQ(PopupPosts(), 0);
}

TEST_F(MainCommandsTest, OpenBrowserHandsOnlyWebAddressesToTheDesktop) {
  // An xdg-open of the test's own that appends each address it is given.
  const std::string bin = zt_test::TempDir() + "bin/";
  const std::string out = zt_test::TempDir() + "opened.txt";
  // The folder goes to the front of PATH below, so a lookup of xdg-open finds this script. It
  // appends, so an address that should have been held back would leave a line of its own.
  ASSERT_TRUE(zt_test::WriteFile(bin + "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$ZT_OPENER_OUT\"\n"));
  ASSERT_EQ(::chmod((bin + "xdg-open").c_str(), 0755), 0);
  ::setenv("PATH", (bin + ":" + std::getenv("PATH")).c_str(), 1);
  ::setenv("ZT_OPENER_OUT", out.c_str(), 1);

  // A refused address still answers 1, so the page does not load it either. The refusal shows in
  // the output file alone.
  EXPECT_EQ(Page(L"qw://openBrowser?url=file:///etc/passwd"), 1);
  EXPECT_EQ(Page(L"qw://openBrowser?url=javascript:alert(1)"), 1);
  // "[equal]" stands for "=" inside the value: "a?b[equal]1" reaches the desktop as "a?b=1".
  EXPECT_EQ(Page(L"qw://openBrowser?url=https://example.com/a?b[equal]1"), 1);
  // The opener is a process of its own and may write after Page has returned.
  ASSERT_TRUE(zt_test::WaitUntil([&] { return !zt_test::ReadFile(out).empty(); }));
  // Only the https address went out, and nothing else followed it.
  EXPECT_EQ(Page(L"qw://openBrowser?url=http://example.com/"), 1);
  // The first line takes 26 bytes with its line end and the second 20, so a size above 30 means
  // that the second has arrived.
  ASSERT_TRUE(zt_test::WaitUntil([&] { return zt_test::ReadFile(out).size() > 30; }));
  EXPECT_EQ(zt_test::ReadFile(out), "https://example.com/a?b=1\nhttp://example.com/\n");
  EXPECT_EQ(PopupPosts(), 0);
}

TEST_F(MainCommandsTest, UnknownPageCommandsGoToThePopupManagerEachWithItsOwnCopy) {
  // Two before the manager runs: each keeps its whole address.
  const std::wstring first =
      L"qw://webkitdlg?resize=0;width=600;height=420;title=a;url=http://127.0.0.1:17080/web/a.html";
  const std::wstring second = L"qw://%%%";
  // The answer comes at once, while the popup manager gets its message later. Both messages are
  // therefore waiting when RunUntilIdle starts.
  EXPECT_EQ(Page(first), 1);
  EXPECT_EQ(Page(second), 1);
  // The window remembers just the latest command, so a message that relied on this member would
  // show the second address twice.
  EXPECT_EQ(dlg->LastPageCommand(), zt::WideToGbk(second));
  zt_test::ShownScript<CCefPopupWnd> script;
  // One step for each popup: both are modal and have to be ended for RunUntilIdle to come back.
  for (int i = 0; i < 2; ++i) script.Then([&](CCefPopupWnd& popup) { popup.EndDialog(IDCANCEL); });
  zt::web::recorder::ClearCalls();
  RunUntilIdle();
  EXPECT_EQ(PopupPosts(), 2);
  EXPECT_EQ(script.Ran(), 2);
  const auto calls = zt::web::recorder::Calls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "CreateBrowser http://127.0.0.1:17080/web/a.html"), calls.end());
  // With no url to pick out, the whole command becomes the popup's address, whereas the first
  // popup gets just the value of its url.
  EXPECT_NE(std::find(calls.begin(), calls.end(), "CreateBrowser qw://%%%"), calls.end());
}

TEST_F(MainCommandsTest, ButtonsOfTheBars) {
  struct Row {
    int index;
    int pageType;  // 0: no step
  };
  for (const Row& row : std::vector<Row>{{0, STEP_PAGE_OPTIONAL_LIST},
                                         {1, STEP_PAGE_CONTRACT_LIST},
                                         {2, STEP_PAGE_ENTRANCE},
                                         {3, STEP_PAGE_NEWS_INDEX},
                                         {5, STEP_PAGE_FEATURE},
                                         {4, 0},
                                         {6, 0},
                                         {7, 0},
                                         {-1, 0}}) {
    // Read anew for each row, because the rows before it may have added steps.
    const int steps = AfxGetStepManager().GetStepCount();
    // Customer service (6) opens a modal page over the window: close it.
    zt_test::ShownScript<CCefPopupWnd> popup;
    // Posted, so that the page closes from its own message loop. For a button that opens no page
    // this step stays unused.
    popup.Then([](CCefPopupWnd& page) { page.PostMessage(WM_COMMAND, IDCANCEL, 0); });
    // The button's index travels in lParam; -1 stands for an index outside the bars.
    dlg->SendMessage(WM_ZTBUTTON_DOWN, 0, row.index);
    RunUntilIdle();
    if (row.pageType == 0) {
      EXPECT_EQ(AfxGetStepManager().GetStepCount(), steps) << row.index;
    } else {
      EXPECT_EQ(AfxGetStepManager().GetStepCount(), steps + 1) << row.index;
      EXPECT_EQ(AfxGetStepManager().GetCurrentStep().m_PageType, row.pageType) << row.index;
    }
  }
  // Button 6 asks the title bar for customer service, once.
  EXPECT_EQ(spy.Count(CZTCLIENTDlg::kMsgTitleOpenKf, dlg->GetPane(P::kTitle)->m_hWnd), 1);
}

TEST_F(MainCommandsTest, StoreIdsSetOrDeleteTheEntranceCookieAndReloadIt) {
  PageType(STEP_PAGE_ENTRANCE);
  TUserInfo user;
  user.id = "demo";
  user.isTourist = false;
  user.cascookie = "TGT-1";
  ZtCfg().SetUserInfo(user);
  // Cleared after the entrance page is up, so that the reloads counted below come from the two
  // store ids.
  zt::web::recorder::ClearCalls();
  Raise(ZTM_STORAGE_INITED);
  RunUntilIdle();
  auto cookies = zt::web::recorder::Cookies();
  // ASSERT rather than EXPECT, as the next line reads the first element.
  ASSERT_EQ(cookies.size(), 1u);
  EXPECT_EQ(cookies[0].value, "TGT-1");
  // Counts since ClearCalls, so the number runs on: 1 after the first id, 2 after the second.
  const auto reloads = [] {
    const auto calls = zt::web::recorder::Calls();
    return std::count(calls.begin(), calls.end(), "Reload");
  };
  EXPECT_EQ(reloads(), 1);

  session.StoreUser("", true);
  Raise(ZTM_STORAGE_UNINITED);
  RunUntilIdle();
  EXPECT_TRUE(zt::web::recorder::Cookies().empty());
  EXPECT_EQ(reloads(), 2);
}

TEST_F(MainCommandsTest, WarningWindowsAndTip) {
  std::vector<std::string> opened;
  CWarner::AfxGetWarnManager()->SetSettingWndOpener([&](const std::string& c) { opened.push_back(c); });
  // The answer is false although the command takes effect: it posts a message, and the settings
  // window opens when that is handled.
  EXPECT_FALSE(Bus("Event=warningsetopen"));
  EXPECT_TRUE(opened.empty());  // posted, not yet handled
  RunUntilIdle();
  EXPECT_EQ(opened, (std::vector<std::string>{""}));
  // A wParam of 3 opens nothing, so the count stays at the one from the bus command.
  dlg->SendMessage(CZTCLIENTDlg::kMsgShowWarningWnd, 3, 0);
  EXPECT_EQ(opened.size(), 1u);

  session.StoreUser("demo", false);
  Raise(ZTM_WARNING_TIP_PUSHED);
  CWarnRemindWnd* tip = CWarner::AfxGetWarnManager()->GetTipWnd();
  ASSERT_NE(tip, nullptr);
  EXPECT_TRUE(tip->IsWindowVisible());
  tip->DestroyWindow();
}

TEST_F(MainCommandsTest, TheTradeWindowFromTheTradeLoginToTheRelogin) {
  Raise(ZTM_TRADE_LOGIN);
  CTradeSysWnd* trade = dlg->GetTradeSysWnd();
  ASSERT_NE(trade, nullptr);
  EXPECT_TRUE(trade->IsWindowVisible());
  // The trade window is a top-level window without a parent, so it can be minimised on its own.
  EXPECT_EQ(trade->GetParent(), nullptr);
  const DLGTEMPLATEEX* tmpl = zt::win::FindDialogTemplate(zt::client::ModuleHandle(), CTradeSysWnd::kTemplateId);
  ASSERT_NE(tmpl, nullptr);
  EXPECT_EQ(CSize(tmpl->cx, tmpl->cy), CSize(850, 318));
  // A second login brings the same window up.
  trade->ShowWindow(SW_MINIMIZE);
  Raise(ZTM_TRADE_LOGIN);
  EXPECT_EQ(dlg->GetTradeSysWnd(), trade);
  EXPECT_FALSE(trade->IsIconic());

  // "menuitem_btnVirtualFollowPrice" shows it too; the relogin closes it and
  // asks the title bar for the trade login.
  trade->ShowWindow(SW_MINIMIZE);
  EXPECT_TRUE(Bus("MenuItemCall=menuitem_btnVirtualFollowPrice"));
  EXPECT_FALSE(trade->IsIconic());
  // Kept because the main window forgets its pointer during the relogin; from then on the handle
  // is what the test can still ask about.
  const HWND tradeWnd = trade->m_hWnd;
  bus.Take();
  dlg->SendMessage(WM_TRADE_RELOGIN, 0, 0);
  EXPECT_EQ(spy.Last(WM_COMMAND, tradeWnd).wParam, static_cast<WPARAM>(IDCANCEL));
  // The pointer is gone at once, but the window itself goes later, after the queue and a session
  // pass have run. A login in between must not find the old window.
  EXPECT_EQ(dlg->GetTradeSysWnd(), nullptr);
  EXPECT_EQ(bus.Take(), (std::vector<std::string>{"titleWnd?Status=Open&Wnd=tradeLoginWnd"}));
  RunUntilIdle();
  ASSERT_TRUE(session.Pass());
  EXPECT_FALSE(::IsWindow(tradeWnd));

  // A new login opens a new one; the login window's OK closes it (posted).
  Raise(ZTM_TRADE_LOGIN);
  trade = dlg->GetTradeSysWnd();
  ASSERT_NE(trade, nullptr);
  int logins = 0;
  // Takes the place of the modal login window and returns its result directly.
  CZTCLIENTDlg::SetLoginRunner([&](const std::wstring&) {
    ++logins;
    return static_cast<INT_PTR>(IDOK);
  });
  EXPECT_FALSE(Bus("Status=Open&Wnd=userLoginWnd"));
  EXPECT_EQ(logins, 1);
  EXPECT_EQ(dlg->GetTradeSysWnd(), nullptr);
  // The main window has let go of the object, but the close is merely posted, so trade may still
  // be read here. After RunUntilIdle it may not.
  const HWND second = trade->m_hWnd;
  RunUntilIdle();
  ASSERT_TRUE(session.Pass());
  EXPECT_FALSE(::IsWindow(second));
  // A cancelled login leaves things as they are; "SysMenuLoginAgain" runs it too.
  CZTCLIENTDlg::SetLoginRunner([&](const std::wstring&) {
    ++logins;
    return static_cast<INT_PTR>(IDCANCEL);
  });
  EXPECT_TRUE(Bus("MenuItemCall=SysMenuLoginAgain"));
  EXPECT_EQ(logins, 2);

  // Id 14 forgets the window the trade window closed itself.
  Raise(ZTM_TRADE_LOGIN);
  ASSERT_NE(dlg->GetTradeSysWnd(), nullptr);
  // Closes the window behind the main window's back; the pointer is cleared when the next session
  // pass delivers the id.
  dlg->GetTradeSysWnd()->DestroyWindow();
  ASSERT_TRUE(session.Pass());
  EXPECT_EQ(dlg->GetTradeSysWnd(), nullptr);
}

TEST_F(MainCommandsTest, EscNeverClosesTheWindowAndTheBackButtonNeedsTheVisibleEntrance) {
  dlg->SetFocus();
  // By default a dialog takes Esc as Cancel and Enter as OK, and either would end it.
  zt::headless::PressKey(VK_ESCAPE);
  zt::headless::PressKey(VK_RETURN);
  RunUntilIdle();
  EXPECT_TRUE(dlg->IsWindowVisible());

  // The entrance page has a history but is hidden: no going back.
  PageType(STEP_PAGE_ENTRANCE);
  zt::web::recorder::Navigate(Engine(P::kEntrance), "http://127.0.0.1:17080/web/second.html");
  ASSERT_TRUE(Browser(P::kEntrance)->CanGoBack());
  // Hides the entrance page but leaves its history, so the 0 below is due to the page being
  // hidden.
  PageType(STEP_PAGE_NEWS_INDEX);
  EXPECT_EQ(dlg->SendMessage(CZTCLIENTDlg::kMsgBrowserBack), 0);
  PageType(STEP_PAGE_ENTRANCE);
  EXPECT_EQ(dlg->SendMessage(CZTCLIENTDlg::kMsgBrowserBack), 1);
  // The answer 1 comes before the browser has moved; the history is empty once the queue has run.
  RunUntilIdle();
  EXPECT_FALSE(Browser(P::kEntrance)->CanGoBack());
}

TEST_F(MainCommandsTest, OnlyMainFrameCommandsOfConfiguredPagesCount) {
  PageType(STEP_PAGE_ENTRANCE);
  CefRefPtr<CefBrowser> page = Engine(P::kEntrance);
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(zt::web::recorder::Navigate(page, "qw://fold?status=close;"));
  // The collapsed state is the base for the rest: had one of the later "open" commands got
  // through, the news would be expanded.
  EXPECT_FALSE(dlg->IsNewsExpanded());
  // From a frame, or from a page the configuration does not name, a
  // command is dropped unseen.
  EXPECT_TRUE(zt::web::recorder::Navigate(page, "qw://fold?status=open;", zt::web::recorder::Frame::kSub));
  EXPECT_FALSE(dlg->IsNewsExpanded());
  // The browser stays the same, but its page is now one that the configuration does not name, so
  // even a main-frame command is dropped.
  zt::web::recorder::Navigate(page, "http://elsewhere.example/");
  EXPECT_TRUE(zt::web::recorder::Navigate(page, "qw://fold?status=open;"));
  EXPECT_FALSE(dlg->IsNewsExpanded());
  // The dropped commands do not reach the popup manager as unknown ones either.
  EXPECT_EQ(PopupPosts(), 0);
}

}  // namespace
