// The title bar on the headless backend with the shipped skin and pages:
// its six menus and every choice of them (steps, bus commands, popup and
// default-browser pages), the bus vocabulary, follow price, the close flow,
// back, the trade button and the layout; the version check against the
// simulator's update server. The main window is a stand-in that records
// what reaches it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ZTControls/ControlMessages.h"
#include "ZTControls/tests/BoxScript.h"
#include "ZTControls/tests/ControlTest.h"
#include "platform/headless/Headless.h"
#include "platform/web/Recorder.h"
#include "ztbase/cmd/CmdCenter.h"
#include "ztbase/cmd/UrlParameter.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/global/GlobalKeys.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztcef/ZtCefBrowser.h"
#include "ztwnd/framework/DispatchIds.h"
#include "ztwnd/framework/MsgDipatch.h"
#include "ztwnd/framework/StepManager.h"
#include "ztwnd/framework/http/tests/HttpTesting.h"
#include "ztwnd/framework/tests/DispatcherTesting.h"
#include "ztwnd/framework/tests/ShownScript.h"
#include "ztwnd/shell/CefPopupWnd.h"
#include "ztwnd/shell/ExitTypeSet.h"
#include "ztwnd/shell/TitleWnd.h"
#include "ztwnd/shell/UpdateCheck.h"
#include "ztwnd/trade/Trader.h"

namespace {

namespace rec = zt::web::recorder;
using zt::headless::QueueMenuChoice;
using zt::headless::QueueMenuScript;
using zt::headless::RunUntilIdle;

// The main window as the bar sees it: it records the system commands, the
// browser-back question (answered with `backAnswer`), forwarded buttons and
// drags, and carries none of them out.
class CMainStandIn : public CWnd {
 public:
  // The three raw arguments of one message, kept as they came so a test can look at a wParam such
  // as SC_CLOSE after delivery.
  struct Seen {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };
  // Zero tells the bar that the main browser had nothing to go back to, so the bar turns to the
  // step manager. A test sets 1 to claim the back press for the browser.
  LRESULT backAnswer = 0;
  std::vector<Seen> seen;

  // Gives copies in order of arrival, so a result stays valid when a test clears `seen` before its
  // next action. No match gives an empty vector.
  std::vector<Seen> Of(UINT message) const {
    std::vector<Seen> out;
    for (const Seen& s : seen) {
      if (s.message == message) out.push_back(s);
    }
    return out;
  }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case WM_SYSCOMMAND:
      case WM_NCLBUTTONDOWN:
      case WM_ZTBUTTON_DOWN: seen.push_back({message, wParam, lParam}); return 0;
      case WM_MAIN_BROWSER_BACK: seen.push_back({message, wParam, lParam}); return backAnswer;
      default: return CWnd::WindowProc(message, wParam, lParam);
    }
  }
};

// Records the commands sent to bus targets, their parameters decoded.
class BusRecorder {
 public:
  // Each handler captures `this` and is registered with the process-wide command center, so a
  // recorder has to live as long as its registrations. Declare it before the first command that a
  // test wants to see.
  explicit BusRecorder(std::vector<std::string> targets) : targets_(std::move(targets)) {
    for (const std::string& target : targets_) {
      CCmdCenter::getInstance()->Register(target, [this](std::string t, std::string params) {
        std::string text;
        // Parameters are written in the order in which CUrlParameter yields them, not the order in
        // which the bar sent them. The expected texts therefore list upper-case keys before
        // lower-case ones: Event, Obj, Wnd, tradeCurrPrice.
        for (const auto& [key, value] : CUrlParameter(params, true, false)) {
          text += (text.empty() ? "" : "&") + key + "=" + value;
        }
        commands_.push_back(t + "?" + text);
        // The command is claimed whatever it holds, so the sender sees it as handled.
        return true;
      });
    }
  }
  // Without this the command center would keep handlers that point at a dead recorder, and a later
  // test's command would run them.
  ~BusRecorder() {
    for (const std::string& target : targets_) CCmdCenter::getInstance()->UnRegister(target);
  }
  // Empties the record as it hands it over, so each check covers just the commands sent since the
  // previous Take.
  std::vector<std::string> Take() { return std::exchange(commands_, {}); }

 private:
  std::vector<std::string> targets_;
  std::vector<std::string> commands_;
};

// A menu written out: items joined by "|", "-" for a separator, a submenu
// as caption>[...].
std::wstring Describe(HMENU menu) {
  // Walks the items by position and calls itself for a submenu, so a whole menu tree compares as
  // one string. For example, items A, a separator and a submenu B with C and D give "A|-|B>[C|D]".
  std::wstring out;
  for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
    if (i > 0) out += L"|";
    // Room for 63 characters and the terminator; GetMenuString cuts a longer caption.
    wchar_t caption[64] = {};
    ::GetMenuString(menu, i, caption, 64, MF_BYPOSITION);
    // A submenu's state holds its item count in the high byte.
    if (HMENU sub = ::GetSubMenu(menu, i)) {
      // The submenu test has to come before the separator test. A submenu of 15 items, such as the
      // cycle menu, has a state with 0x0F00 in it, which contains MF_SEPARATOR (0x0800) and would
      // be written as "-".
      out += caption + (L">[" + Describe(sub) + L"]");
    } else if (::GetMenuState(menu, i, MF_BYPOSITION) & MF_SEPARATOR) {
      out += L"-";
    } else {
      out += caption;
    }
  }
  return out;
}

// Puts a real title bar on the recording main window, with a guest as the stored user and a fresh
// step history. Tests act through button messages and then look at four places: the messages the
// main window got, the current step, the bus and the addresses meant for the default browser.
class TitleWndTest : public zt_controls_test::ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    CZtCefBrowser::GlobInit();
    // Stored before the bar exists, so that it starts with a guest's buttons; the layout and login
    // tests count on login and register being visible at first.
    StoreUser(true);
    ASSERT_TRUE(
        main.CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 1200, 720), nullptr, 0));
    // The step manager is shared by the whole process. Replacing it drops the steps of an earlier
    // test, without which the back button would not start disabled.
    AfxGetStepManager() = CStepManager();
    title = std::make_unique<CTitleWnd>();
    ASSERT_TRUE(title->Create(&main, 1000));
    title->MoveWindow(0, 0, 1200, CTitleWnd::kHeight);
    // Addresses are recorded instead of being handed to a browser on the machine. The opener is
    // static and captures this fixture, so TearDown has to clear it.
    CTitleWnd::SetPageOpener([this](const std::wstring& address) { opened.push_back(address); });
    // Lets the work that creation and sizing posted run out, so a test does not mistake it for the
    // effect of its own action.
    RunUntilIdle();
  }
  void TearDown() override {
    // The bar goes while its parent window still exists; destroying the parent first would take
    // the child's window away under its C++ object.
    title.reset();
    main.DestroyWindow();
    // Both hooks are static and would otherwise outlive the fixture, with the opener still writing
    // to its `opened`.
    CTitleWnd::SetPageOpener({});
    CTitleWnd::SetLoginWndRunner({});
    ControlTest::TearDown();
  }

  // Reads the stored record first and changes three fields, so the rest of it survives. It writes
  // the configuration and sends no event: the bar is told separately, by QuoteLoginEvent. Leaving
  // out `cookie` clears a stored one.
  static void StoreUser(bool tourist, const std::string& cookie = "") {
    TUserInfo user;
    ZtCfg().GetUserInfo(user);
    user.mxtusername = tourist ? "" : "demo";
    user.isTourist = tourist;
    user.cascookie = cookie;
    ZtCfg().SetUserInfo(user);
  }
  // Presses a menu button and chooses `id` in its menu (0 dismisses it).
  void Choose(int menu, UINT id) {
    // The answer must be queued before the press, because the menu opens and waits for its choice
    // inside SendMessage. The loop then runs so that posted commands and step changes have landed
    // when this returns.
    QueueMenuChoice(id);
    title->SendMessage(WM_ZTBUTTON_DOWN, 0, menu);
    RunUntilIdle();
  }
  // Sets the current step without telling the windows.
  static void SetStep(const STEP_CONF& step) { AfxGetStepManager().SetStep(step, 0); }
  static STEP_CONF Step() { return AfxGetStepManager().GetCurrentStep(); }
  // Looks at the window's own style bit and not at IsWindowVisible, whose answer also depends on
  // the parents. A missing window counts as hidden.
  static bool Visible(CWnd* wnd) { return wnd != nullptr && (wnd->GetStyle() & WS_VISIBLE) != 0; }
  // Converts from screen to the main window's client coordinates. The bar sits at its origin, so
  // the result is also the x within the bar.
  int LeftOf(int index) const {
    CRect rc;
    title->GetButton(index)->GetWindowRect(&rc);
    main.ScreenToClient(&rc);
    return rc.left;
  }

  // Declared before the bar, because members are destroyed in reverse order and the parent has to
  // outlast its child.
  CMainStandIn main;
  std::unique_ptr<CTitleWnd> title;
  std::vector<std::wstring> opened;
};

TEST_F(TitleWndTest, EachMenuButtonShowsItsMenuUnderItAndADismissedMenuDoesNothing) {
  BusRecorder bus({"ztclientDlg"});
  const std::map<int, std::wstring> menus = {
      {CTitleWnd::kSystemMenu, L"重新登录服务器|-|检查新版本|刷新数据|退出方式设置|-|退出"},
      {CTitleWnd::kQuoteMenu, L"自选品种|-|上海黄金|国际黄金|伦敦LME|外汇|纸黄金|Comex期金"},
      {CTitleWnd::kAnalyzeMenu,
       L"分时图|K线图|特色F10|技术指标>[MA|BOLL|-|VOL|MACD|KDJ|RSI|BIAS|BRAR|CCI|DMI|CR|PSY|WR|DMA|TRIX]|成交明细|"
       L"周期切换>[1分|3分|5分|15分|30分|60分|120分|180分|240分|日K|周K|月K|季K|半年K|年K]|"
       L"多图组合>[一图组合|二图组合|三图组合|四图组合]"},
      {CTitleWnd::kWarningMenu, L"预警列表|新增预警"},
      {CTitleWnd::kPersonCenterMenu, L"账号设置|在线客服"},
      {CTitleWnd::kHelpMenu, L"热键帮助|常见问题|电话服务|反馈留言|澜栖官网|关于"},
  };
  const int steps = AfxGetStepManager().GetStepCount();
  for (const auto& [index, expected] : menus) {
    CRect button;
    title->GetButton(index)->GetWindowRect(&button);
    // The script runs while the menu is open, the one moment at which its handle and position can
    // be examined. `index` and `expected` are captured by name because C++17 does not let a lambda
    // capture structured bindings directly. Returning 0 dismisses the menu.
    QueueMenuScript([&, index = index, expected = expected](const zt::win::MenuRequest& r) -> UINT {
      EXPECT_EQ(Describe(r.menu), expected) << index;
      // The menu's corner is the button's lower left corner, in screen coordinates on both sides.
      EXPECT_EQ(r.pt.x, button.left) << index;
      EXPECT_EQ(r.pt.y, button.bottom) << index;
      // With TPM_RETURNCMD the chosen id comes back as the call's result instead of as WM_COMMAND,
      // so a dismissed menu is simply the id 0. The mask leaves alignment and other flags free.
      EXPECT_EQ(r.flags & (TPM_RETURNCMD | TPM_RIGHTBUTTON), UINT{TPM_RETURNCMD | TPM_RIGHTBUTTON});
      return 0;
    });
    title->SendMessage(WM_ZTBUTTON_DOWN, 0, index);
    RunUntilIdle();
  }
  EXPECT_EQ(zt::headless::TrackedMenus().size(), menus.size());
  EXPECT_EQ(AfxGetStepManager().GetStepCount(), steps);
  EXPECT_TRUE(bus.Take().empty());
  EXPECT_TRUE(main.seen.empty());
  EXPECT_TRUE(opened.empty());
  // Other buttons have no menu; ids outside the table do nothing.
  title->SendMessage(WM_ZTBUTTON_DOWN, 0, CTitleWnd::kLogo);
  EXPECT_EQ(zt::headless::TrackedMenus().size(), menus.size());
  // 0 is a dismissed menu, 22230 and 22297 lie just outside the range of ids that these tests
  // choose from, and 22240 and 22285 are gaps within it.
  for (UINT id : {0u, 22230u, 22240u, 22285u, 22297u}) EXPECT_FALSE(title->HandleMenuItemClicked(id)) << id;
}

TEST_F(TitleWndTest, EveryStepChoiceChangesItsFieldsOfTheCurrentStep) {
  // The whole state wanted after one choice, including the fields that must not change, so a write
  // to the wrong field fails as well as a missing one.
  struct Expect {
    int page;
    const wchar_t* contract;  // null: kept
    bool kline;
    int cycle, ma, index, count;
  };
  // The four chart numbers are non-zero, so a choice that resets a field it should keep is
  // noticed. Choice 22247, for one, must turn cycle 2 into 0 and leave 1, 7 and 3 alone.
  STEP_CONF base;
  base.m_PageType = STEP_PAGE_CONTRACT_DETAILS;
  base.m_strContract = L"Ag(T+D).SGE";
  base.m_ContractDetailsSC.bIsKLineWnd = FALSE;
  base.m_ContractDetailsSC.emKlineCycle = 2;
  base.m_ContractDetailsSC.emKlineMaOrOther = 1;
  base.m_ContractDetailsSC.emKlineIndex = 7;
  base.m_ContractDetailsSC.emKlineMapCount = 3;
  struct Case {
    int menu;
    UINT id;
    Expect e;
  };
  // Choices of the quote menu empty the contract and keep the chart fields; those of the analysis
  // menu keep the contract.
  std::vector<Case> cases = {
      {CTitleWnd::kQuoteMenu, 22236, {2, L"", false, 2, 1, 7, 3}},
      {CTitleWnd::kQuoteMenu, 22237, {1, L"", false, 2, 1, 7, 3}},
      {CTitleWnd::kQuoteMenu, 22241, {1, L"", false, 2, 1, 7, 3}},
      {CTitleWnd::kQuoteMenu, 22243, {1, L"", false, 2, 1, 7, 3}},
      {CTitleWnd::kAnalyzeMenu, 22247, {3, nullptr, false, 0, 1, 7, 3}},
      {CTitleWnd::kAnalyzeMenu, 22248, {3, nullptr, true, 2, 1, 7, 3}},
      {CTitleWnd::kAnalyzeMenu, 22249, {6, nullptr, false, 2, 1, 7, 3}},
      {CTitleWnd::kAnalyzeMenu, 22250, {3, nullptr, true, 2, 0, 7, 3}},
      {CTitleWnd::kAnalyzeMenu, 22251, {3, nullptr, true, 2, 1, 7, 3}},
      {CTitleWnd::kAnalyzeMenu, 22265, {9, nullptr, false, 2, 1, 7, 3}},
  };
  // The indicator numbers do not follow the ids: position 4, id 22256, expects 9, while position
  // 8, id 22260, expects 4.
  const int indexes[] = {0, 1, 2, 3, 9, 10, 11, 12, 4, 5, 6, 7, 8};
  // An indicator also turns the base's map count of 3 into 4; the other map counts are covered
  // further down.
  for (UINT k = 0; k < 13; ++k)
    cases.push_back({CTitleWnd::kAnalyzeMenu, 22252 + k, {3, nullptr, true, 2, 1, indexes[k], 4}});
  // Cycle numbers by position in the id range: 22266 expects 8, and 22275, at position 9, starts
  // again at 2.
  const int cycles[] = {8, 9, 10, 11, 12, 13, 14, 15, 16, 2, 3, 4, 5, 6, 7};
  for (UINT k = 0; k < 15; ++k)
    cases.push_back({CTitleWnd::kAnalyzeMenu, 22266 + k, {3, nullptr, true, cycles[k], 1, 7, 3}});
  // The stored count begins at 3, not at 1: 22281 expects 3 and 22284 expects 6.
  for (UINT k = 0; k < 4; ++k)
    cases.push_back({CTitleWnd::kAnalyzeMenu, 22281 + k, {3, nullptr, true, 2, 1, 7, 3 + static_cast<int>(k)}});

  for (const Case& c : cases) {
    // A choice builds on the current step, so the base is put back for each case; otherwise the
    // fields of the case before would show through.
    SetStep(base);
    // Counted after the base is set, so the difference of one belongs to the choice alone and
    // proves that it adds a step instead of altering the current one.
    const int steps = AfxGetStepManager().GetStepCount();
    Choose(c.menu, c.id);
    const STEP_CONF step = Step();
    EXPECT_EQ(AfxGetStepManager().GetStepCount(), steps + 1) << c.id;
    EXPECT_EQ(step.m_PageType, c.e.page) << c.id;
    EXPECT_EQ(step.m_strContract, CString(c.e.contract != nullptr ? c.e.contract : L"Ag(T+D).SGE")) << c.id;
    const ContractDetailsSC& d = step.m_ContractDetailsSC;
    EXPECT_EQ(d.bIsKLineWnd != FALSE, c.e.kline) << c.id;
    EXPECT_EQ(d.emKlineCycle, c.e.cycle) << c.id;
    EXPECT_EQ(d.emKlineMaOrOther, c.e.ma) << c.id;
    EXPECT_EQ(d.emKlineIndex, c.e.index) << c.id;
    EXPECT_EQ(d.emKlineMapCount, c.e.count) << c.id;
  }
  // The watch list and the exchanges land in their own scene records.
  SetStep(base);
  Choose(CTitleWnd::kQuoteMenu, 22236);
  EXPECT_EQ(Step().m_OptionalListSC.strExchageId, CString(L"ZXPZ"));
  // The choices run one after another without going back to the base, since just the exchange is
  // compared here. Id 22240 is left out because it is no choice.
  for (auto [id, exchange] : std::vector<std::pair<UINT, const wchar_t*>>{
           {22237, L"SGE"}, {22238, L"GOLD"}, {22239, L"LME"}, {22241, L"FOREX"}, {22242, L"PG"}, {22243, L"CME"}}) {
    Choose(CTitleWnd::kQuoteMenu, id);
    EXPECT_EQ(Step().m_ContractListSC.strExchageId, CString(exchange)) << id;
  }
  // An indicator keeps a count other than 3.
  base.m_ContractDetailsSC.emKlineMapCount = 5;
  // The counterpart of the table's 3 that becomes 4: with 5 stored, choosing an indicator leaves
  // the count at 5.
  SetStep(base);
  Choose(CTitleWnd::kAnalyzeMenu, 22253);
  EXPECT_EQ(Step().m_ContractDetailsSC.emKlineMapCount, 5);
  // Every step starts from the current one: "K线图" after "成交明细" keeps
  // the deal-detail step's overlay.
  base.m_ContractDetailsSC.emKlineMaOrOther = 0;
  SetStep(base);
  Choose(CTitleWnd::kAnalyzeMenu, 22265);
  Choose(CTitleWnd::kAnalyzeMenu, 22248);
  // The base had 0 here, so the 1 must come from the two choices made since.
  EXPECT_EQ(Step().m_ContractDetailsSC.emKlineMaOrOther, 1);
  EXPECT_EQ(Step().m_PageType, STEP_PAGE_CONTRACT_DETAILS);
}

TEST_F(TitleWndTest, BusChoicesReachTheMainWindowAndExitClosesItWithoutTheDialog) {
  BusRecorder bus({"ztclientDlg"});
  Choose(CTitleWnd::kSystemMenu, 22231);
  Choose(CTitleWnd::kSystemMenu, 22233);
  Choose(CTitleWnd::kWarningMenu, 22287);
  Choose(CTitleWnd::kWarningMenu, 22288);
  title->SendMessage(WM_ZTBUTTON_DOWN, 0, CTitleWnd::kRefresh);
  // Taken straight after the refresh button's SendMessage, without running the loop, so that
  // command has to arrive within the call. The button and menu choice 22233 send the same command,
  // which is why it stands in the list twice.
  EXPECT_EQ(bus.Take(), (std::vector<std::string>{
                            "ztclientDlg?MenuItemCall=SysMenuLoginAgain", "ztclientDlg?MenuItemCall=menuitem_refresh",
                            "ztclientDlg?Event=warninglistopen", "ztclientDlg?Event=warningsetopen",
                            "ztclientDlg?MenuItemCall=menuitem_refresh"}));
  // No answer is scripted, because the dialog must not appear; the script is here for its count of
  // dialogs run.
  zt_test::ShownScript<CExitTypeSet> dialogs;
  Choose(CTitleWnd::kSystemMenu, 22235);
  EXPECT_EQ(dialogs.Ran(), 0);
  ASSERT_EQ(main.Of(WM_SYSCOMMAND).size(), 1u);
  EXPECT_EQ(main.Of(WM_SYSCOMMAND)[0].wParam, WPARAM{SC_CLOSE});
  // News and the login button go to the main window too.
  title->SendMessage(WM_ZTBUTTON_DOWN, 0, CTitleWnd::kNews);
  // Login acts on the release of the button, unlike news and refresh, which act on the press.
  title->SendMessage(WM_ZTBUTTON_UP, 0, CTitleWnd::kLogin);
  RunUntilIdle();
  ASSERT_EQ(main.Of(WM_ZTBUTTON_DOWN).size(), 1u);
  EXPECT_EQ(main.Of(WM_ZTBUTTON_DOWN)[0].lParam, 3);
  EXPECT_EQ(bus.Take(), (std::vector<std::string>{"ztclientDlg?Status=Open&Wnd=userLoginWnd"}));
}

TEST_F(TitleWndTest, HelpAndServiceChoicesOpenTheirPagesInPopupsTitledByTheBar) {
  zt_test::ShownScript<CCefPopupWnd> popups;
  struct Seen {
    std::wstring title;
    std::string page;
  };
  std::vector<Seen> seen;
  // Runs while the popup is open, so title and page are read before it closes.
  auto record = [&](CCefPopupWnd& popup) {
    HWND browser = popup.GetBrowser()->GetSafeHwnd();
    // The browser is created some time after the window, so its history cannot be read at once.
    // The wait ends after two seconds even without a browser.
    zt::headless::RunUntil([&] { return rec::BrowserIn(browser) != nullptr; }, 2000);
    const std::vector<std::string> history = rec::History(rec::BrowserIn(browser));
    seen.push_back({popup.GetTitleBar()->GetTitleText().Str(), history.empty() ? "" : history.front()});
    // Posted and not sent, so the popup ends after this callback has returned and not while it
    // still uses the popup.
    popup.PostMessage(WM_COMMAND, IDCANCEL, 0);
  };
  const std::vector<std::pair<int, UINT>> choices = {
      {CTitleWnd::kPersonCenterMenu, 22290}, {CTitleWnd::kHelpMenu, 22291}, {CTitleWnd::kHelpMenu, 22292},
      {CTitleWnd::kHelpMenu, 22293},         {CTitleWnd::kHelpMenu, 22294}, {CTitleWnd::kHelpMenu, 22296}};
  for (const auto& [menu, id] : choices) {
    // One callback is queued for each popup, ahead of the choice that opens it. Without it nothing
    // would close the window.
    popups.Then(record);
    Choose(menu, id);
  }
  // The main window's customer-service button comes by message.
  popups.Then(record);
  title->SendMessage(WM_TITLE_OPEN_KF);
  // Six menu choices and one message. The loop has not run since that message, so its popup must
  // have opened and closed inside SendMessage.
  ASSERT_EQ(seen.size(), 7u);
  const std::vector<std::pair<std::wstring, std::string>> expected = {{L"在线客服", "/test/kf/index.html"},
                                                                      {L"热键帮助", "/test/keyhelp.html"},
                                                                      {L"常见问题", "/test/help.html"},
                                                                      {L"电话服务", "/test/call.html"},
                                                                      {L"", "/test/ask.html"},
                                                                      {L"默玄台", "/test/about.html"},
                                                                      {L"在线客服", "/test/kf/index.html"}};
  // Results are matched by position, so `expected` has to keep the order of `choices`, with the
  // message's page last. The address is compared as a prefix: rfind with position 0 can match
  // nowhere but at the start.
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(seen[i].title, expected[i].first) << i;
    // The about page carries the version in its query.
    EXPECT_EQ(seen[i].page.rfind("http://127.0.0.1:17080" + expected[i].second, 0), 0u) << seen[i].page;
  }
  EXPECT_TRUE(opened.empty());
}

TEST_F(TitleWndTest, PagesOutsideTheClientGoToTheDefaultBrowserAndTheCookieOnlyOverHttpsOrLoopback) {
  const std::wstring root = L"http://127.0.0.1:17080/test/";
  Choose(CTitleWnd::kHelpMenu, 22295);
  title->SendMessage(WM_ZTBUTTON_DOWN, 0, CTitleWnd::kOpenAccount);
  Choose(CTitleWnd::kPersonCenterMenu, 22289);  // a guest
  StoreUser(false, "TGT-42");
  Choose(CTitleWnd::kPersonCenterMenu, 22289);
  // The same choice stands twice at the end: the guest's address has no login parameter, while the
  // logged-in user's carries the cookie, plain http being accepted there because the host is
  // loopback.
  EXPECT_EQ(opened,
            (std::vector<std::wstring>{root + L"index.html", root + L"account/open.html", root + L"account/person.html",
                                       root + L"account/person.html?login=TGT-42"}));
  // A plain-http page of another machine gets no cookie; an https one does.
  const std::string urlCfg = ZtCfg().GetConfigFile("urlCfg.json");
  // Kept so that the edits below start from the same text in both rounds and the file can be put
  // back at the end.
  const std::string shipped = zt_test::ReadFile(urlCfg);
  for (auto [address, expected] : std::vector<std::pair<std::string, std::wstring>>{
           {"http://accounts.example.com/person?login=", L"http://accounts.example.com/person?login="},
           {"https://accounts.example.com/person?login=", L"https://accounts.example.com/person?login=TGT-42"}}) {
    std::string edited = shipped;
    const std::string from = "http://127.0.0.1:17080/test/account/person.html?login=";
    // The address must stand in the shipped file exactly as written here. If `find` came back with
    // npos, `replace` would throw std::out_of_range.
    edited.replace(edited.find(from), from.size(), address);
    ASSERT_TRUE(zt_test::WriteFile(urlCfg, edited));
    opened.clear();
    // No reload is asked for after the file is rewritten; the new address has to be picked up by
    // the choice itself.
    Choose(CTitleWnd::kPersonCenterMenu, 22289);
    EXPECT_EQ(opened, std::vector<std::wstring>{expected});
  }
  ASSERT_TRUE(zt_test::WriteFile(urlCfg, shipped));
}

TEST_F(TitleWndTest, BusCommandsAreTestedInOrderOfPrecedence) {
  BusRecorder bus({"ztclientDlg", "TradeSysWnd"});
  int trades = 0;
  // Takes the place of the trade login dialog. IDCANCEL stands for a login given up, so being
  // called does not make a trade login. The lambda refers to the local `trades`, hence the reset
  // at the end of the test.
  CTrader::GetInstance()->SetLoginDlgOpener([&] {
    ++trades;
    return static_cast<INT_PTR>(IDCANCEL);
  });
  zt_controls_test::BoxScript boxes;
  std::vector<std::wstring> boxTexts;
  auto answerBox = [&](CMsgBoxDlgEx& box) {
    boxTexts.push_back(box.m_strText.Str());
    zt_controls_test::BoxScript::PressOn(box, CMsgBoxDlgEx::kOkId);
  };
  // Returns the bar's own answer: true if it took the command, false if it left it alone.
  auto send = [](const std::string& params) {
    return CCmdCenter::getInstance()->SendCmdToWnd(std::string(CTitleWnd::kBusTarget) + "?" + params);
  };
  // The bar is not told yet, so its login button stays visible until the login event further down.
  StoreUser(false);

  // Both follow values: the follow action, posted (no trade login: the box only).
  boxes.Then(answerBox);
  EXPECT_TRUE(send("FollowPrice=5432.5&FollowVariety=Ag(T%2BD).SGE&login=1"));
  // The call has already answered true, yet no box is up: the action waits in the message queue
  // until the loop runs. That `login=1` was also in the command shows below by its absence, since
  // the bus stays empty.
  EXPECT_TRUE(boxTexts.empty());
  RunUntilIdle();
  EXPECT_EQ(boxTexts, std::vector<std::wstring>{L"您尚未登录交易，请先登录交易端再重新跟单！\n"});
  EXPECT_TRUE(bus.Take().empty());
  // With a trade login: the two commands, keys in order.
  ZtGlobal::GetInstance()->Set(zt::gkey::TradeisLogin, true, false);
  EXPECT_TRUE(send("FollowPrice=5432.5&FollowVariety=Ag(T%2BD).SGE"));
  RunUntilIdle();
  // The variety was sent with %2B and arrives as a plus sign. The trade window gets its command
  // before the main window gets its own.
  EXPECT_EQ(bus.Take(), (std::vector<std::string>{
                            "TradeSysWnd?Event=tradeUpdtaeQutoItem&Obj=Ag(T+D).SGE&Wnd=trade&tradeCurrPrice=5432.5",
                            "ztclientDlg?MenuItemCall=menuitem_btnVirtualFollowPrice"}));

  // Only one follow value falls through to login, which opens the login window.
  EXPECT_TRUE(send("FollowPrice=1&login="));
  RunUntilIdle();
  // The value of `login` was empty, so the key's presence decides. The lone follow price has left
  // no command of its own.
  EXPECT_EQ(bus.Take(), std::vector<std::string>{"ztclientDlg?Status=Open&Wnd=userLoginWnd"});

  // The login event: the buttons follow the stored user.
  EXPECT_TRUE(Visible(title->GetButton(CTitleWnd::kLogin)));
  EXPECT_TRUE(send("Event=QuoteLoginEvent"));
  EXPECT_FALSE(Visible(title->GetButton(CTitleWnd::kLogin)));
  EXPECT_FALSE(Visible(title->GetButton(CTitleWnd::kRegister)));

  // The trade login only while none is open.
  EXPECT_FALSE(send("Status=Open&Wnd=tradeLoginWnd"));
  // The trade login set for the follow commands above is still in force, so the opener was not
  // called.
  EXPECT_EQ(trades, 0);
  ZtGlobal::GetInstance()->Set(zt::gkey::TradeisLogin, false, false);
  EXPECT_TRUE(send("Status=Open&Wnd=tradeLoginWnd"));
  EXPECT_EQ(trades, 1);

  // Nothing else is the bar's.
  for (const char* params : {"Event=other", "Wnd=tradeLoginWnd&Status=Close", "Wnd=other&Status=Open", "x=1"}) {
    // The second and third rows each have one half of the trade login command right: both the
    // window's name and Status=Open are needed.
    EXPECT_FALSE(send(params)) << params;
  }
  // The same parameters are accepted under the bar's own name, so it is the target that turns them
  // away here.
  EXPECT_FALSE(title->GetMessageFromCenter("other", "login=1"));
  EXPECT_EQ(trades, 1);
  EXPECT_TRUE(bus.Take().empty());
  EXPECT_TRUE(boxes.Done());
  CTrader::GetInstance()->SetLoginDlgOpener({});
}

TEST_F(TitleWndTest, CloseAsksUntilToldNotToAndThenClosesOrMinimises) {
  zt_test::ShownScript<CExitTypeSet> dialogs;
  // Queues an answer for the next dialog. It has to be called before the close that opens it.
  auto press = [&](UINT button) {
    dialogs.Then([button](CExitTypeSet& dialog) { dialog.SendMessage(WM_ZTBUTTON_UP, 0, button); });
  };
  // Clears the record first, so the returned commands belong to this close alone.
  auto close = [&] {
    main.seen.clear();
    title->SendMessage(WM_ZTBUTTON_UP, 0, CTitleWnd::kClose);
    RunUntilIdle();
    return main.Of(WM_SYSCOMMAND);
  };
  // No "bExitNoAlert": the dialog; "取消" abandons the close.
  press(CExitTypeSet::kCancelId);
  EXPECT_TRUE(close().empty());
  EXPECT_EQ(dialogs.Ran(), 1);
  // "确定" with the defaults: closed, and not asked again.
  press(CExitTypeSet::kOkId);
  auto commands = close();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].wParam, WPARAM{SC_CLOSE});
  EXPECT_EQ(dialogs.Ran(), 2);
  // No answer is queued this time: the earlier OK has stored that the question is not to be asked,
  // and the count of dialogs stays at 2.
  commands = close();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(dialogs.Ran(), 2);
  // Minimising instead of closing.
  ZtGlobal::GetInstance()->Set(CExitTypeSet::kExitToMinKey, true, true);
  // No system command is recorded at all, not even a minimise one, so the bar has to minimise the
  // main window directly.
  EXPECT_TRUE(close().empty());
  EXPECT_TRUE(main.IsIconic());
  EXPECT_EQ(dialogs.Ran(), 2);
}

TEST_F(TitleWndTest, BackAsksTheMainBrowserFirstAndIsEnabledOnlyWithAnOlderStep) {
  CZTButton* back = title->GetButton(CTitleWnd::kBack);
  auto enabled = [&] { return back->IsWindowEnabled() != FALSE; };
  EXPECT_FALSE(enabled());
  // A copy of the current step with another page, so going there adds one older step to return to.
  STEP_CONF step = Step();
  step.m_PageType = STEP_PAGE_CONTRACT_LIST;
  AfxGetStepManager().GoStep(step);
  RunUntilIdle();
  EXPECT_TRUE(enabled());
  // The main browser went back: no step changes.
  main.backAnswer = 1;
  title->SendMessage(WM_ZTBUTTON_DOWN, 0, CTitleWnd::kBack);
  RunUntilIdle();
  EXPECT_EQ(AfxGetStepManager().CanGoBack(), 1);
  EXPECT_TRUE(enabled());
  EXPECT_EQ(main.Of(WM_MAIN_BROWSER_BACK).size(), 1u);
  // Otherwise the step manager goes back, and at the oldest step the button is off.
  main.backAnswer = 0;
  title->SendMessage(WM_ZTBUTTON_DOWN, 0, CTitleWnd::kBack);
  EXPECT_EQ(AfxGetStepManager().CanGoBack(), 0);
  // Checked before and after the loop runs: the button is switched off within the press itself,
  // and nothing posted later may switch it on again.
  EXPECT_FALSE(enabled());
  RunUntilIdle();
  EXPECT_FALSE(enabled());
  EXPECT_EQ(Step().m_PageType, STEP_PAGE_OPTIONAL_LIST);
}

TEST_F(TitleWndTest, ButtonsAreLaidOutFromBothEndsAndTheTradeButtonFollowsTheTradeWindow) {
  // Carries the ZTM messages dispatched below; each is flushed before the buttons are checked.
  zt_test::DispatcherRun dispatcher;
  // The width that SetUp gives the bar. Places at the right end are written as distances from it.
  const int right = 1200;
  // Text buttons from the left, with the separator before the menus.
  const std::vector<std::pair<int, int>> left = {{0, 14},  {1, 101}, {2, 135}, {3, 183}, {4, 237},
                                                 {5, 291}, {6, 345}, {9, 399}, {10, 463}};
  for (auto [index, x] : left) EXPECT_EQ(LeftOf(index), x) << index;
  // Falls between button 2, at 135, and button 3, at 183, 8 pixels before the latter.
  EXPECT_EQ(title->GetSeparatorX(), 175);
  for (auto [index, x] : std::vector<std::pair<int, int>>{{15, right - 90}, {16, right - 62}, {17, right - 34}}) {
    EXPECT_EQ(LeftOf(index), x) << index;
  }
  // A guest sees login, register, trade and open account, right to left.
  const std::vector<std::pair<int, int>> guest = {
      {12, right - 175}, {11, right - 231}, {13, right - 287}, {7, right - 343}};
  // The slots are 56 pixels apart: 175, 231, 287 and 343 from the right edge. With a button 46
  // wide this leaves a gap of 10.
  for (auto [index, x] : guest) EXPECT_EQ(LeftOf(index), x) << index;
  CRect login;
  title->GetButton(CTitleWnd::kLogin)->GetWindowRect(&login);
  EXPECT_EQ(login.Size(), CSize(46, 24));
  EXPECT_EQ(login.top, 8);

  // After a login the trade button takes the first slot; while the trade
  // window is open it is hidden.
  StoreUser(false);
  CCmdCenter::getInstance()->SendCmdToWnd("titleWnd?Event=QuoteLoginEvent");
  // Login and register no longer take a slot, so the others move right: trade from 913 to 1025,
  // open account from 857 to 969.
  EXPECT_EQ(LeftOf(CTitleWnd::kTrade), right - 175);
  EXPECT_EQ(LeftOf(CTitleWnd::kOpenAccount), right - 231);
  CMsgDipatch::GetInstance()->Dispatch(ZTM_TRADE_LOGIN);
  ASSERT_TRUE(dispatcher.Flush());
  EXPECT_FALSE(Visible(title->GetButton(CTitleWnd::kTrade)));
  EXPECT_EQ(LeftOf(CTitleWnd::kOpenAccount), right - 175);
  CMsgDipatch::GetInstance()->Dispatch(ZTM_TRADE_WND_CLOSED);
  ASSERT_TRUE(dispatcher.Flush());
  EXPECT_TRUE(Visible(title->GetButton(CTitleWnd::kTrade)));
  EXPECT_EQ(LeftOf(CTitleWnd::kTrade), right - 175);

  // The strip drags the main window; a double click maximises it.
  const POINT p = OnScreen(*title, 600, 20);
  // The point at x 600 lies between the last button on the left, which starts at 463, and open
  // account, which starts at 969, so the press meets the strip itself.
  Press(p);
  Release(p);
  RunUntilIdle();
  // Passing the press on as one on the caption is the usual way to have Windows drag a window by
  // its client area.
  ASSERT_EQ(main.Of(WM_NCLBUTTONDOWN).size(), 1u);
  EXPECT_EQ(main.Of(WM_NCLBUTTONDOWN)[0].wParam, WPARAM{HTCAPTION});
  title->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(600, 20));
  ASSERT_EQ(main.Of(WM_SYSCOMMAND).size(), 1u);
  EXPECT_EQ(main.Of(WM_SYSCOMMAND)[0].wParam, WPARAM{SC_MAXIMIZE});
}

TEST_F(TitleWndTest, TheVersionCheckRunsBesideTheBarAndSaysWhatItFound) {
  std::string error;
  std::unique_ptr<ztsim::Simulator> sim = zt_http_test::StartWebSimulator(error);
  ASSERT_TRUE(sim) << error;
  ZtGlobal::GetInstance()->Set("UpdateUrl", sim->WebRoot() + "/update/", false);
  const std::string description = "/update/1.3.1.117.5";
  struct Case {
    const char* what;
    std::string body;  // the description served slowly; empty: the release as it is
    std::wstring text;
  };
  // The second body is one byte over the limit, the shortest description that has to be refused.
  const Case cases[] = {
      {"the default release", "", L"没有发现新版本！\n"},
      {"a description too long for one", std::string(kMaxDescriptionBytes + 1, ' '), L"检查新版本失败，请稍后再试！\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes the answer scripted in the round before, which would otherwise be served again.
    sim->ClearWebScript();
    if (!c.body.empty()) {
      // At 16 bytes every 20 milliseconds the server sends about 800 bytes a second, slow enough
      // for the test to act while the check is still running.
      ztsim::http::WebScript slow{description, 200, "application/json", c.body, false};
      slow.piece = 16;  // even the headers take a while
      slow.interval = std::chrono::milliseconds(20);
      sim->ScriptWebAnswer(slow);
    }
    // The simulator's list of requests grows over both rounds, so the count below starts from
    // here.
    const size_t before = sim->WebRequests().size();
    zt_controls_test::BoxScript boxes;
    std::wstring text, caption;
    boxes.Then([&](CMsgBoxDlgEx& box) {
      text = box.m_strText.Str();
      caption = box.m_strCaption.Str();
      zt_controls_test::BoxScript::PressOn(box, CMsgBoxDlgEx::kOkId);
    });
    Choose(CTitleWnd::kSystemMenu, 22232);
    // Just the slow round can make this check: with the quick answer the box may already have come
    // up when Choose returns.
    if (!c.body.empty()) {
      // The bar answers while the server is still sending; a second choice
      // starts no second check.
      EXPECT_TRUE(text.empty());
      Choose(CTitleWnd::kSystemMenu, 22232);
    }
    // The text doubles as the sign that the box has been answered, which works because neither
    // expected text is empty.
    ASSERT_TRUE(zt::headless::RunUntil([&] { return !text.empty(); }, 10000));
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(caption, L"提示");
    const auto requests = sim->WebRequests();
    EXPECT_EQ(std::count_if(requests.begin() + before, requests.end(),
                            [&](const auto& r) { return r.target == description; }),
              1);
  }
  ZtGlobal::GetInstance()->Set("UpdateUrl", std::string(), false);
}

}  // namespace
