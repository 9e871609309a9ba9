// What the user drives on the time-share chart, with the simulator's
// minutes painted: Escape, double clicks and the bus command on the
// cross-hair, the arrow keys within a day and across the day boundary,
// contract stepping in the exchange's list and the watch list, and the
// context menu with its commands.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/headless/Headless.h"
#include "platform/win/Menu.h"
#include "ztbase/global/GlobalKeys.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztwnd/chart/tests/QuoteMinTesting.h"
#include "ztwnd/framework/StepManager.h"
#include "ztwnd/framework/store/Warner.h"

namespace {

using zt_chart_test::BusRecorder;
using zt_chart_test::MinLineWndTest;
using zt_chart_test::SentTo;

// In these tests stepping forward wraps to this contract from the last entry of SGE's list and
// from the last entry of the guest watch list, so both wheel tests compare against it.
constexpr const char* kAu = "Au(T+D).SGE";

// Tests call Create() themselves, so a test can still change the global keys set here before the
// window exists.
class MinLineInputTest : public MinLineWndTest {
 protected:
  void SetUp() override {
    MinLineWndTest::SetUp();
    // The exchange key picks the list the wheel steps through: "SGE" the exchange's contracts,
    // "ZXPZ" the watch list. The login key decides where the order command goes. Both live in a
    // singleton, so they are set again for each test.
    ZtGlobal::GetInstance()->Set(zt::gkey::QuoteCurExchangeID, std::string("SGE"), false);
    ZtGlobal::GetInstance()->Set(zt::gkey::TradeisLogin, false, false);
  }
  void TearDown() override {
    // Menu scripts belong to the headless platform and not to the window, so one left queued could
    // answer a menu opened by a later test.
    zt::headless::ClearMenus();
    MinLineWndTest::TearDown();
  }

  // Takes window coordinates. The pass afterwards lets the window handle the move before the test
  // looks at the result.
  void MoveTo(int x, int y) {
    const POINT at = zt::headless::ScreenPoint(wnd->m_hWnd, x, y);
    zt::headless::MoveMouse(at.x, at.y);
    session.Pass();
  }
  // Calls the arrow key handler directly, so neither focus nor PreTranslateMessage plays a part,
  // unlike the Escape checks.
  void Key(UINT vk) {
    MSG msg{wnd->m_hWnd, WM_KEYDOWN, vk, 0, 0, {}};
    wnd->OnArrowKey(&msg);
  }
  // These are references to the chart's own vectors, not copies. Keep a point by value if it has
  // to outlast a reload.
  const std::vector<LineRecord>& TodayLine() { return wnd->Main()->m_MainItem->m_vecLines; }
  const std::vector<LineRecord>& PreviousLine() { return wnd->Main()->m_SubItem->m_vecLines; }
  // Cuts the fraction off, so 73.9 becomes 73. Cursor points are whole pixels, and comparing them
  // with unconverted line points would fail on the fraction.
  static POINT Pt(const Gdiplus::PointF& p) { return {static_cast<LONG>(p.X), static_cast<LONG>(p.Y)}; }
  static bool Same(POINT a, POINT b) { return a.x == b.x && a.y == b.y; }

  // Counts over all that has been recorded since the test began, so expected values grow through a
  // test (1, still 1, then 2) instead of starting over after each step.
  int DialogCloses() {
    const auto sent = SentTo(bus, "tracecrossinfoDlg");
    return static_cast<int>(std::count(sent.begin(), sent.end(), "Status=Close"));
  }

  BusRecorder bus{{"tracecrossinfoDlg", "rightinfoWnd", "TradeSysWnd", "ztclientDlg", "titleWnd"}};
};

TEST_F(MinLineInputTest, EscapeDoubleClicksAndTheBusCommandDriveTheCrossHair) {
  Create();
  ASSERT_TRUE(Load(kAu, 0));
  MSG escape{wnd->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
  EXPECT_FALSE(wnd->PreTranslateMessage(&escape));  // off: the key goes on

  // A double click above the band does nothing; inside it turns the cross-hair on.
  const POINT above = zt::headless::ScreenPoint(wnd->m_hWnd, 400, 30);
  zt::headless::DoubleClick(above.x, above.y);
  session.Pass();
  EXPECT_FALSE(wnd->CrossHairShown());
  const POINT inside = zt::headless::ScreenPoint(wnd->m_hWnd, 400, 200);
  zt::headless::DoubleClick(inside.x, inside.y);
  session.Pass();
  ASSERT_TRUE(wnd->CrossHairShown());
  // The context is kept across hiding and showing: m_bUpdated is 1 while the cross-hair is drawn
  // and 0 once it is hidden.
  const auto cross = wnd->Contexts().at(DrawContext::kMinCross);
  EXPECT_EQ(cross->m_CrossX, 400);
  EXPECT_EQ(cross->m_bUpdated, 1);
  MoveTo(500, 250);  // it follows the mouse
  EXPECT_EQ(cross->m_CrossX, 500);
  EXPECT_EQ(wnd->Contexts().at(DrawContext::kMinLabel)->m_LabelType, DrawContext::kMinMain);

  EXPECT_TRUE(wnd->PreTranslateMessage(&escape));
  EXPECT_FALSE(wnd->CrossHairShown());
  EXPECT_EQ(DialogCloses(), 1);
  EXPECT_EQ(SentTo(bus, "tracecrossinfoDlg").front(), "DataType=MinLine&Status=Open");  // the painter's

  // The data dialog's close button: off without telling the dialog back.
  zt::headless::DoubleClick(inside.x, inside.y);
  session.Pass();
  ASSERT_TRUE(wnd->CrossHairShown());
  EXPECT_TRUE(CCmdCenter::getInstance()->SendCmdToWnd("quoteMinWnd?Event=tracecrossHide"));
  // An event the window does not know is still reported as delivered; the hiding checked below
  // comes from the command before it.
  EXPECT_TRUE(CCmdCenter::getInstance()->SendCmdToWnd("quoteMinWnd?Event=other"));
  EXPECT_FALSE(wnd->CrossHairShown());
  EXPECT_EQ(cross->m_bUpdated, 0);
  EXPECT_EQ(DialogCloses(), 1);

  // A double click toggles it off again and tells the dialog.
  zt::headless::DoubleClick(inside.x, inside.y);
  session.Pass();
  zt::headless::DoubleClick(inside.x, inside.y);
  session.Pass();
  EXPECT_FALSE(wnd->CrossHairShown());
  EXPECT_EQ(DialogCloses(), 2);
}

// Covers where the first arrow key puts the cross-hair when the mouse is outside the plot, the
// clamp at the line's first point, and the hand-over between keys and mouse.
TEST_F(MinLineInputTest, ArrowKeysStartOnTheLineFromTheMouse) {
  Create();
  ASSERT_TRUE(Load(kAu, 0));
  MoveTo(30, 300);  // left of the plot
  Key(VK_LEFT);
  EXPECT_FALSE(wnd->CrossHairShown());
  Key(VK_RIGHT);
  ASSERT_TRUE(wnd->CrossHairShown());
  EXPECT_TRUE(wnd->KeyMode());
  EXPECT_TRUE(Same(wnd->Cursor().point, Pt(TodayLine().front().from)));
  // The two indexes have different origins: the view counts slots of the whole session, the cursor
  // counts points of the line. Cursor index 0 is therefore the view's m_nFirstSlot, not slot 0.
  EXPECT_EQ(wnd->Main()->m_View.m_nCrossIndex, wnd->Main()->m_View.m_nFirstSlot);
  Key(VK_RIGHT);
  EXPECT_TRUE(Same(wnd->Cursor().point, Pt(TodayLine()[1].from)));
  EXPECT_EQ(wnd->Cursor().index, 1);
  Key(VK_LEFT);
  // From index 1 the first Left gives 0; the second would give -1, which is brought back to 0
  // because there is no previous day to go to.
  Key(VK_LEFT);
  EXPECT_EQ(wnd->Cursor().index, 0);
  MoveTo(600, 300);  // the mouse takes over again
  EXPECT_FALSE(wnd->KeyMode());

  MoveTo(1250, 300);  // right of the plot: Right does nothing
  // The keys above left the cross-hair on, so it has to be hidden first for the check to show that
  // Right does not start a new one.
  wnd->HideCrossHair();
  Key(VK_RIGHT);
  EXPECT_FALSE(wnd->CrossHairShown());
}

TEST_F(MinLineInputTest, TwoDayKeysCrossTheDayBoundary) {
  Create();
  ASSERT_TRUE(Load(kAu, 1));
  // Guards the back() calls below, which are undefined on an empty line.
  ASSERT_FALSE(PreviousLine().empty());
  const POINT first = Pt(TodayLine().front().from);
  // Starts just right of today's first point, so only a few Left presses are needed to reach the
  // boundary.
  MoveTo(first.x + 3, 300);
  Key(VK_RIGHT);
  ASSERT_TRUE(wnd->KeyMode());
  ASSERT_EQ(wnd->Cursor().day, 0);
  // The number of presses depends on the spacing of the minutes. The limit of 10 makes a cursor
  // that never changes day fail at the next assertion instead of looping for ever.
  for (int i = 0; i < 10 && wnd->Cursor().day == 0; ++i) Key(VK_LEFT);
  ASSERT_EQ(wnd->Cursor().day, 1);
  EXPECT_TRUE(Same(wnd->Cursor().point, Pt(PreviousLine().back().to)));
  // The index is one past the last segment, because the previous day is entered at its closing
  // end. With four segments that is index 4, drawn at the `to` of segment 3; Right makes it 5,
  // which is past the end and becomes index 0 of today.
  EXPECT_EQ(wnd->Cursor().index, static_cast<int>(PreviousLine().size()));
  Key(VK_RIGHT);
  EXPECT_EQ(wnd->Cursor().day, 0);
  EXPECT_EQ(wnd->Cursor().index, 0);
  EXPECT_TRUE(Same(wnd->Cursor().point, first));
}

TEST_F(MinLineInputTest, TheWheelStepsThroughTheExchangeAndWraps) {
  Create();
  ASSERT_TRUE(Load("Pt99.95.SGE", 0));  // the exchange's last contract
  const int staticId = wnd->StaticCodeReqId();
  // 2 steps forward and 1 steps back, both wrapping: the last contract goes to the first here, and
  // the first back to the last below.
  wnd->SwitchContractByWheel(2);
  EXPECT_EQ(wnd->Contract(), kAu);
  // A new request id is how the tests see that the static data was asked for again.
  EXPECT_NE(wnd->StaticCodeReqId(), staticId);
  EXPECT_EQ(ZtGlobal::GetInstance()->GetStr(zt::gkey::QuoteCurObjID), kAu);
  EXPECT_EQ(SentTo(bus, "rightinfoWnd"), std::vector<std::string>{"Obj=Au(T+D).SGE"});
  ASSERT_TRUE(session.PassUntil([&] { return Today() != nullptr; }));
  wnd->SwitchContractByWheel(1);
  EXPECT_EQ(wnd->Contract(), "Pt99.95.SGE");

  // A contract the exchange does not list stays where it is.
  wnd->ShowMinLine("Nothing.SGE", 0);
  // Waits for the contract data, so that staying put below is not merely the result of an answer
  // still on its way.
  ASSERT_TRUE(session.PassUntil([&] { return wnd->Main()->m_StaticCode.instruments_size() > 0; }));
  const int unlisted = wnd->StaticCodeReqId();
  wnd->SwitchContractByWheel(2);
  EXPECT_EQ(wnd->Contract(), "Nothing.SGE");
  EXPECT_EQ(wnd->StaticCodeReqId(), unlisted);
}

TEST_F(MinLineInputTest, TheWheelOnTheWatchListReloadsAContractItDoesNotHold) {
  ZtGlobal::GetInstance()->Set(zt::gkey::QuoteCurExchangeID, std::string("ZXPZ"), false);
  Create();
  wnd->ShowMinLine("USD.FOREX", 0);  // the guest list's last
  wnd->SwitchContractByWheel(2);
  EXPECT_EQ(wnd->Contract(), kAu);
  EXPECT_EQ(wnd->Code(), "Au(T+D)");

  wnd->ShowMinLine("Pt99.95.SGE", 0);
  // Taken after ShowMinLine, which may issue a request of its own, so a changed id can only come
  // from the wheel. In the exchange's list an unknown contract keeps its id; here it is loaded
  // anew.
  const int staticId = wnd->StaticCodeReqId();
  wnd->SwitchContractByWheel(1);
  EXPECT_EQ(wnd->Contract(), "Pt99.95.SGE");
  EXPECT_NE(wnd->StaticCodeReqId(), staticId);  // asked for again
  EXPECT_EQ(SentTo(bus, "rightinfoWnd").back(), "Obj=Pt99.95.SGE");
}

// The menu's items as the user sees them: text and whether it is grayed.
struct MenuView {
  std::map<UINT, std::wstring> text;
  std::map<UINT, bool> grayed;
  // Separators count as items too, so this is larger than the number of commands.
  int items = 0;
};

MenuView ReadMenu(HMENU menu) {
  MenuView view;
  view.items = ::GetMenuItemCount(menu);
  // Relies on the command ids being consecutive between these two. A command added outside the
  // range would not be read, and at() would throw for it.
  for (UINT id = CQuoteMinLineWnd::kCmdOrder; id <= CQuoteMinLineWnd::kCmdPreviousContract; ++id) {
    wchar_t text[64] = {};
    if (::GetMenuString(menu, id, text, 64, MF_BYCOMMAND) > 0) view.text[id] = text;
    const UINT state = ::GetMenuState(menu, id, MF_BYCOMMAND);
    // GetMenuState returns -1 for an id that is not in the menu. That value has every bit set, so
    // without the first test a missing item would read as grayed.
    view.grayed[id] = state != static_cast<UINT>(-1) && (state & MF_GRAYED) != 0;
  }
  return view;
}

TEST_F(MinLineInputTest, TheMenuOfAGuestAndItsCommands) {
  Create();
  wnd->ShowMinLine("Pt99.95.SGE", 1);
  wnd->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(wnd->m_hWnd), 0);
  EXPECT_TRUE(zt::headless::TrackedMenus().empty());  // none on the two-day chart

  wnd->ShowMinLine(kAu, 0);
  // The script has to be queued before the menu opens, since it answers in the user's place while
  // the menu is up. The items are read inside it, when the handle is valid, and the returned id
  // acts as the user's choice.
  const auto choose = [&](UINT id) {
    MenuView seen;
    zt::headless::QueueMenuScript([&seen, id](const zt::win::MenuRequest& r) {
      seen = ReadMenu(r.menu);
      return id;
    });
    wnd->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(wnd->m_hWnd), 0);
    return seen;
  };
  const MenuView menu = choose(CQuoteMinLineWnd::kCmdOrder);
  EXPECT_EQ(menu.items, 18);                                              // fifteen rows and three separators
  EXPECT_EQ(menu.text.at(CQuoteMinLineWnd::kCmdWatchList), L"删除自选");  // the guest list holds it
  EXPECT_EQ(menu.text.at(CQuoteMinLineWnd::kCmdRightInfo), L"隐藏右侧盘口信息");
  for (UINT id :
       {CQuoteMinLineWnd::kCmdDrawWarning, CQuoteMinLineWnd::kCmdRadarWarning, CQuoteMinLineWnd::kCmdCancelWarning,
        CQuoteMinLineWnd::kCmdOverlay, CQuoteMinLineWnd::kCmdMultiPeriod}) {
    EXPECT_TRUE(menu.grayed.at(id)) << id;
  }
  for (UINT id : {CQuoteMinLineWnd::kCmdOrder, CQuoteMinLineWnd::kCmdF10, CQuoteMinLineWnd::kCmdDeals,
                  CQuoteMinLineWnd::kCmdKline, CQuoteMinLineWnd::kCmdNextContract}) {
    EXPECT_FALSE(menu.grayed.at(id)) << id;
  }
  EXPECT_EQ(SentTo(bus, "titleWnd"), std::vector<std::string>{"Status=Open&Wnd=tradeLoginWnd"});

  ZtGlobal::GetInstance()->Set(zt::gkey::TradeisLogin, true, false);
  choose(CQuoteMinLineWnd::kCmdOrder);
  EXPECT_EQ(SentTo(bus, "TradeSysWnd"),
            std::vector<std::string>{"Event=tradeUpdtaeQutoItem&Obj=Au(T+D).SGE&Wnd=trade"});
  choose(CQuoteMinLineWnd::kCmdDeals);
  EXPECT_EQ(SentTo(bus, "ztclientDlg"),
            (std::vector<std::string>{"MenuItemCall=menuitem_btnVirtualFollowPrice", "Status=Open&Wnd=tickmainWnd"}));

  // Chart commands show up as a changed current step, so GetCurrentStep() is called again after
  // each one instead of keeping its result.
  CStepManager& steps = AfxGetStepManager();
  choose(CQuoteMinLineWnd::kCmdKline);
  EXPECT_TRUE(steps.GetCurrentStep().m_ContractDetailsSC.bIsKLineWnd);
  EXPECT_EQ(steps.GetCurrentStep().m_ContractDetailsSC.emKlineCycle, 2);
  const BOOL shown = steps.GetCurrentStep().m_ContractDetailsSC.bRightInfoShow;
  choose(CQuoteMinLineWnd::kCmdRightInfo);
  EXPECT_NE(steps.GetCurrentStep().m_ContractDetailsSC.bRightInfoShow, shown);
  choose(CQuoteMinLineWnd::kCmdF10);
  EXPECT_EQ(steps.GetCurrentStep().m_PageType, STEP_PAGE_F10);
  choose(0);  // dismissed
  EXPECT_EQ(steps.GetCurrentStep().m_PageType, STEP_PAGE_F10);
}

class MinLineWarningMenuTest : public MinLineInputTest {
 protected:
  // Replaces the base SetUp instead of extending it: this session logs in and the host popup is
  // made here. A failed login is fatal, so the test body does not run.
  void SetUp() override {
    ASSERT_TRUE(session.LogIn());
    host = zt_test::MakePopup(kRect);
    ZtGlobal::GetInstance()->Set(zt::gkey::QuoteCurExchangeID, std::string("SGE"), false);
  }
  // Opens the menu only to look: returning 0 dismisses it, so no command runs between two checks.
  bool Grayed(UINT id) {
    bool grayed = false;
    zt::headless::QueueMenuScript([&](const zt::win::MenuRequest& r) {
      grayed = ReadMenu(r.menu).grayed.at(id);
      return 0u;
    });
    wnd->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(wnd->m_hWnd), 0);
    return grayed;
  }
};

TEST_F(MinLineWarningMenuTest, WarningItemsFollowTheWarningState) {
  Create();
  wnd->ShowMinLine(kAu, 0);
  CWarner& warner = *CWarner::AfxGetWarnManager();
  ASSERT_EQ(warner.GetCurInstStateforWarn(kAu), CWarner::EmWarnNone);
  EXPECT_FALSE(Grayed(CQuoteMinLineWnd::kCmdRadarWarning));
  EXPECT_TRUE(Grayed(CQuoteMinLineWnd::kCmdCancelWarning));

  ztwnd_data::TWarningInfo info;
  info.strContract = kAu;
  info.bPriceUp = true;
  info.dPriceUp = 100000;
  session.Store().WarningAdd(info);
  // The store answers asynchronously, so each change of the warning is waited for before the menu
  // is read.
  ASSERT_TRUE(session.PassUntil([&] { return warner.GetCurInstStateforWarn(kAu) != CWarner::EmWarnNone; }));
  // A new warning may arrive switched off. Passing false for disable switches it on, so the test
  // continues from the same state either way.
  if (warner.GetCurInstStateforWarn(kAu) == CWarner::EmWarnOff) session.Store().WarningDisable(kAu, false);
  ASSERT_TRUE(session.PassUntil([&] { return warner.GetCurInstStateforWarn(kAu) == CWarner::EmWarnOn; }));
  EXPECT_TRUE(Grayed(CQuoteMinLineWnd::kCmdRadarWarning));
  EXPECT_FALSE(Grayed(CQuoteMinLineWnd::kCmdCancelWarning));

  // "取消预警" switches the warning off.
  zt::headless::QueueMenuChoice(CQuoteMinLineWnd::kCmdCancelWarning);
  wnd->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(wnd->m_hWnd), 0);
  // Cancelling leaves the state at off, not none: the warning still exists. The menu treats both
  // alike, with the radar item open and the cancel item grayed.
  ASSERT_TRUE(session.PassUntil([&] { return warner.GetCurInstStateforWarn(kAu) == CWarner::EmWarnOff; }));
  EXPECT_FALSE(Grayed(CQuoteMinLineWnd::kCmdRadarWarning));
  EXPECT_TRUE(Grayed(CQuoteMinLineWnd::kCmdCancelWarning));
}

}  // namespace
