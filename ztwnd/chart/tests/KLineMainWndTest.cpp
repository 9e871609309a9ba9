// The chart page against the simulator and the indicator service: the
// period table, the steps it posts and how it follows them, its bus target
// and the global keys, the keys, the wheel and the minute menu, with a
// recording time-share window; the time-share periods with the page's own
// time-share window; the cross-hairs' boxes leaving with them; and a picture
// of the page with a zoom strip.
#include "ztwnd/chart/KLineMainWnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ZTControls/ControlMessages.h"
#include "platform/base/testing/Picture.h"
#include "platform/gdi/DrawingSpy.h"
#include "platform/headless/Headless.h"
#include "platform/win/Menu.h"
#include "ztbase/global/GlobalKeys.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztwnd/chart/QuoteMinLineWnd.h"
#include "ztwnd/chart/tests/ChartWindowTesting.h"
#include "ztwnd/quote/ZoomCtrlWnd.h"

namespace {

using T = DrawContext;
using zt::headless::RunUntil;
using zt::headless::RunUntilIdle;

// Stands for the time-share window: a plain child that records the calls.
class RecordingTimeShare : public ITimeShareChart {
 public:
  RecordingTimeShare(CWnd* parent, UINT id, std::vector<std::string>& calls) : calls_(calls) {
    wnd_.Create(nullptr, L"", WS_CHILD, CRect(0, 0, 0, 0), parent, id);
  }
  CWnd* Window() override { return &wnd_; }
  void ShowMinLine(const std::string& contract, int period) override {
    calls_.push_back("show " + contract + " " + std::to_string(period));
  }
  void HideCrossHair() override { calls_.push_back("hide"); }
  void OnArrowKey(MSG* msg) override { calls_.push_back("key " + std::to_string(msg->wParam)); }
  void SwitchContractByWheel(int direction) override { calls_.push_back("wheel " + std::to_string(direction)); }

 private:
  CWnd wnd_;
  std::vector<std::string>& calls_;
};

class ChartPageTest : public zt_chart_test::ChartWindowTest {
 protected:
  void SetUp() override {
    ChartWindowTest::SetUp();
    if (HasFatalFailure()) return;
    if (recordTimeShare_) {
      CKLineMainWnd::SetTimeShareFactory(
          [this](CWnd* parent, UINT id) { return std::make_unique<RecordingTimeShare>(parent, id, minCalls_); });
    }
    ZtGlobal::GetInstance()->Set(zt::gkey::QuoteCurObjID, std::string("Au(T+D).SGE"), false);
    page_ = std::make_unique<CKLineMainWnd>("Au(T+D).SGE");
    ASSERT_TRUE(
        page_->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1180, 700), CWnd::FromHandle(host_), 200));
  }
  void TearDown() override {
    if (page_ != nullptr && page_->m_hWnd != nullptr) page_->DestroyWindow();
    page_.reset();
    CKLineMainWnd::SetTimeShareFactory(nullptr);
    ChartWindowTest::TearDown();
  }
  // Posts the period step and lets the page follow it.
  void Period(int code, bool kline) {
    Step([&](STEP_CONF& s) {
      s.m_PageType = STEP_PAGE_CONTRACT_DETAILS;
      s.m_ContractDetailsSC.emKlineCycle = code;
      s.m_ContractDetailsSC.bIsKLineWnd = kline;
    });
    RunUntilIdle();
  }
  const ContractDetailsSC Details() const { return AfxGetStepManager().GetCurrentStep().m_ContractDetailsSC; }
  bool KLineVisible() const { return page_->GetKLineWnd()->IsWindowVisible() != FALSE; }
  bool MinVisible() const { return page_->GetTimeShare()->Window()->IsWindowVisible() != FALSE; }
  BOOL Key(UINT key) {
    MSG msg{page_->m_hWnd, WM_KEYDOWN, key, 0, 0, {}};
    const BOOL taken = page_->PreTranslateMessage(&msg);
    RunUntilIdle();
    return taken;
  }
  bool Bus(const std::string& params) { return CCmdCenter::getInstance()->SendCmdToWnd("klineMainWnd?" + params); }

  bool recordTimeShare_ = true;
  std::vector<std::string> minCalls_;
  std::unique_ptr<CKLineMainWnd> page_;
};

// The page with the time-share window it makes by default.
class ChartPageTimeShareTest : public ChartPageTest {
 protected:
  ChartPageTimeShareTest() { recordTimeShare_ = false; }
  CQuoteMinLineWnd& Min() { return *dynamic_cast<CQuoteMinLineWnd*>(page_->GetTimeShare()->Window()); }
  // Waits until the time-share window drew the contract's minutes in the day mode.
  testing::AssertionResult Loaded(const std::string& contract, int dayMode) {
    if (RunUntil(
            [&] {
              const std::shared_ptr<DrawContext> main = Min().Main();
              return Min().Contract() == contract && Min().DayMode() == dayMode && main->GetKline() != nullptr &&
                     (dayMode == 0 || main->GetMin() != nullptr) && main->m_MainItem != nullptr;
            },
            15000)) {
      return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << contract << " in day mode " << dayMode << " did not load";
  }
};

TEST(ChartPeriods, TheTableOfPeriods) {
  const struct {
    int code, tab, wire;
    const char* text;
  } rows[] = {{0, 0, 0, ""},
              {1, 1, 0, ""},
              {2, 2, 9, "klinepreiod_day"},
              {6, 6, 13, "klinepreiod_harfyear"},
              {7, 7, 14, "klinepreiod_year"},
              {8, -1, 1, "klinepreiod_min1"},
              {9, -1, 15, "klinepreiod_min3"},
              {10, -1, 2, "klinepreiod_min5"},
              {16, -1, 8, "klinepreiod_min240"}};
  for (const auto& r : rows) {
    const KlineCycleEntry* entry = FindKlineCycle(r.code);
    ASSERT_NE(entry, nullptr) << r.code;
    EXPECT_EQ(entry->tab, r.tab) << r.code;
    EXPECT_EQ(entry->wirePeriod, r.wire) << r.code;
    EXPECT_EQ(SetStrPreiodFromInt(r.code), r.text);
  }
  EXPECT_EQ(FindKlineCycle(17), nullptr);  // resolved before use
  EXPECT_EQ(SetStrPreiodFromInt(-1), "");
  EXPECT_EQ(SetStrPreiodFromInt(17), "");
}

TEST_F(ChartPageTest, ModesDecideWhetherTheSamePeriodStepsAgain) {
  Period(2, true);
  const int steps = AfxGetStepManager().GetStepCount();
  page_->ShowCurrentWnd(3, 0);
  page_->ShowCurrentWnd(2, 1);
  page_->ShowCurrentWnd(2, 2);
  EXPECT_EQ(AfxGetStepManager().GetStepCount(), steps);
  page_->ShowCurrentWnd(2, 3);
  EXPECT_EQ(AfxGetStepManager().GetStepCount(), steps + 1);
  page_->ShowCurrentWnd(3, 1);
  EXPECT_EQ(Details().emKlineCycle, 3);
  EXPECT_TRUE(Details().bIsKLineWnd);
  page_->ShowCurrentWnd(1, 2);
  EXPECT_EQ(Details().emKlineCycle, 1);
  EXPECT_FALSE(Details().bIsKLineWnd);
  EXPECT_EQ(AfxGetStepManager().GetCurrentStep().m_PageType, STEP_PAGE_CONTRACT_DETAILS);
}

TEST_F(ChartPageTest, TheKLineCodeGoesToTheDayOrStaysOnTheCurrentPeriod) {
  Period(0, false);
  page_->ShowCurrentWnd(17, 2);
  EXPECT_EQ(Details().emKlineCycle, 2);
  RunUntilIdle();
  Period(11, true);
  const int steps = AfxGetStepManager().GetStepCount();
  EXPECT_TRUE(Bus("MenuItemCall=menuitem_analyze_kline"));
  EXPECT_EQ(AfxGetStepManager().GetStepCount(), steps);
}

TEST_F(ChartPageTest, TheBusTargetStepsAndKeepsTheGlobalKeys) {
  Period(0, false);
  const int steps = AfxGetStepManager().GetStepCount();
  // "Obj" alone always steps to the one-day time-share, even when shown.
  EXPECT_TRUE(Bus("Obj=Au(T+D).SGE"));
  EXPECT_EQ(AfxGetStepManager().GetStepCount(), steps + 1);

  EXPECT_TRUE(Bus("MenuItemCall=menuitem_analyze_klineWeek&ObjParam=DefaultObjValue"));
  EXPECT_EQ(Details().emKlineCycle, 3);
  EXPECT_EQ(AfxGetStepManager().GetCurrentStep().m_strContract, CString("Au(T+D).SGE"));

  // A contract with a point in its code keeps it: the exchange is after the last.
  EXPECT_TRUE(Bus("MenuItemCall=menuitem_analyze_5Min&ObjParam=Au99.99.SGE"));
  EXPECT_EQ(ZtGlobal::GetInstance()->GetStr(zt::gkey::QuoteCurObj), "Au99.99");
  EXPECT_EQ(ZtGlobal::GetInstance()->GetStr(zt::gkey::QuoteCurKlineExchangeID), "SGE");
  EXPECT_EQ(ZtGlobal::GetInstance()->GetStr(zt::gkey::QuoteCurObjID), "Au99.99.SGE");
  EXPECT_EQ(AfxGetStepManager().GetCurrentStep().m_strContract, CString("Au99.99.SGE"));

  page_->SetCurrentInfo("NODOT");
  EXPECT_EQ(ZtGlobal::GetInstance()->GetStr(zt::gkey::QuoteCurObjID), "NODOT");
  EXPECT_EQ(ZtGlobal::GetInstance()->GetStr(zt::gkey::QuoteCurObj), "Au99.99");

  EXPECT_FALSE(Bus("MenuItemCall=menuitem_unknown"));
  EXPECT_FALSE(Bus("Wnd=klineMainWnd"));
  EXPECT_FALSE(page_->GetMessageFromCenter("otherWnd", "Obj=Au(T+D).SGE"));

  zt_chart_test::BusRecorder kline({"klineWnd"});
  EXPECT_TRUE(Bus("NextWnd=klineWnd&MenuItemCall=menuitem_tecIndex_kdj"));
  EXPECT_EQ(kline.sent,
            std::vector<std::string>{"klineWnd?MenuItemCall=menuitem_tecIndex_kdj&NextWnd=klineWnd&Wnd=klineWnd"});
}

TEST_F(ChartPageTest, ACommandsContractIsTheOneShown) {
  zt_chart_test::BusRecorder right({"rightinfoWnd"});
  EXPECT_TRUE(Bus("MenuItemCall=menuitem_analyze_klineDay&ObjParam=Ag(T+D).SGE"));
  RunUntilIdle();
  EXPECT_EQ(page_->GetKLineWnd()->GetContract(), "Ag(T+D).SGE");
  EXPECT_EQ(page_->GetCurrentPeriod(), 2);
  EXPECT_EQ(right.sent.back(), "rightinfoWnd?Obj=Ag(T+D).SGE");
}

TEST_F(ChartPageTest, TheStepShowsTheMatchingChart) {
  Period(0, true);  // a K-line step with period 0 is the day chart
  EXPECT_EQ(page_->GetCurrentPeriod(), 2);
  EXPECT_EQ(page_->GetKLineWnd()->GetPeriod(), ztproto::Day);
  EXPECT_EQ(ZtGlobal::GetInstance()->GetStr(zt::gkey::QuoteCurKlinePreiod), "klinepreiod_day");
  EXPECT_TRUE(KLineVisible());
  EXPECT_FALSE(MinVisible());

  Period(1, false);
  EXPECT_EQ(ZtGlobal::GetInstance()->GetStr(zt::gkey::QuoteCurKlinePreiod), "");
  EXPECT_FALSE(KLineVisible());
  EXPECT_TRUE(MinVisible());
  EXPECT_EQ(page_->GetTabs()->GetCurrentTab(), 1);
  EXPECT_EQ(minCalls_.back().rfind("show Au(T+D).SGE 1", 0), 0u) << minCalls_.back();

  Period(10, true);  // the first K-line after a time-share swaps the windows
  EXPECT_TRUE(KLineVisible());
  EXPECT_FALSE(MinVisible());
  EXPECT_EQ(page_->GetTabs()->GetCurrentTab(), -1);
  // Another K-line period swaps nothing: a hidden time-share stays hidden
  // even after it was shown behind the page's back.
  page_->GetTimeShare()->Window()->ShowWindow(SW_SHOW);
  Period(3, true);
  EXPECT_TRUE(MinVisible());
  EXPECT_EQ(page_->GetTabs()->GetCurrentTab(), 3);

  Step([](STEP_CONF& s) { s.m_PageType = STEP_PAGE_F10; });
  RunUntilIdle();
  EXPECT_EQ(page_->GetCurrentPeriod(), 3);  // not its page
}

TEST_F(ChartPageTest, EnterAndF5ToggleArrowsGoToTheTimeShare) {
  Period(2, true);
  EXPECT_TRUE(Key(VK_RETURN));
  EXPECT_EQ(page_->GetCurrentPeriod(), 0);
  EXPECT_TRUE(Key(VK_F5));
  EXPECT_EQ(page_->GetCurrentPeriod(), 2);
  minCalls_.clear();
  EXPECT_TRUE(Key(VK_LEFT));
  EXPECT_EQ(minCalls_, std::vector<std::string>{"key 37"});
  EXPECT_FALSE(Key('A'));
}

TEST_F(ChartPageTest, TheWheelStepsTheShownChart) {
  page_->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);  // nothing shown yet
  EXPECT_TRUE(minCalls_.empty());
  Period(0, false);
  minCalls_.clear();
  page_->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
  page_->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
  page_->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 0), 0);
  EXPECT_EQ(minCalls_, (std::vector<std::string>{"wheel 1", "wheel 2"}));
}

TEST_F(ChartPageTest, TheMinuteMenuTicksTheCurrentPeriod) {
  Period(11, true);
  const int steps = AfxGetStepManager().GetStepCount();
  UINT checked = 0;
  zt::headless::QueueMenuScript([&](const zt::win::MenuRequest& req) {
    for (int i = 0; i < GetMenuItemCount(req.menu); ++i) {
      if (GetMenuState(req.menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_CHECKED) {
        checked = GetMenuItemID(req.menu, i);
      }
    }
    return 11u;
  });
  page_->SendMessage(WM_ZTBUTTON_UP, 0, CKLineMainWnd::kMinuteIndex);
  EXPECT_EQ(checked, 11u);
  EXPECT_EQ(AfxGetStepManager().GetStepCount(), steps);  // the ticked row
  zt::headless::QueueMenuChoice(13);
  page_->SendMessage(WM_ZTBUTTON_UP, 0, CKLineMainWnd::kMinuteIndex);
  EXPECT_EQ(Details().emKlineCycle, 13);

  page_->SendMessage(WM_CUSTOMTAB_CLICK, 4, CKLineMainWnd::kTabIndex);
  EXPECT_EQ(Details().emKlineCycle, 4);
  page_->SendMessage(WM_ZTBUTTON_UP, 0, CKLineMainWnd::kF10Index);
  EXPECT_EQ(AfxGetStepManager().GetCurrentStep().m_PageType, STEP_PAGE_F10);
}

TEST_F(ChartPageTest, TheTargetIsGoneWithThePage) {
  page_->DestroyWindow();
  EXPECT_FALSE(Bus("Obj=Au(T+D).SGE"));
}

TEST_F(ChartPageTimeShareTest, TheTimeSharePeriodsShowThePagesOwnWindow) {
  ZtGlobal::GetInstance()->Set(zt::gkey::QuoteCurExchangeID, std::string("SGE"), false);
  zt_chart_test::BusRecorder bus({"rightinfoWnd", "tracecrossinfoDlg"});
  ASSERT_NE(dynamic_cast<CQuoteMinLineWnd*>(page_->GetTimeShare()->Window()), nullptr);
  EXPECT_EQ(Min().GetDlgCtrlID(), 1001);
  EXPECT_FALSE(MinVisible());

  Period(0, false);
  ASSERT_TRUE(Loaded("Au(T+D).SGE", 0));
  EXPECT_TRUE(MinVisible());
  EXPECT_FALSE(KLineVisible());
  EXPECT_EQ(page_->GetTabs()->GetCurrentTab(), 0);
  EXPECT_EQ(::GetFocus(), Min().m_hWnd);
  // The page hands the arrows on: from left of the plot Right starts the
  // keyboard cross-hair.
  ::SetCursorPos(0, 0);
  EXPECT_TRUE(Key(VK_RIGHT));
  EXPECT_TRUE(Min().CrossHairShown());
  EXPECT_TRUE(Min().KeyMode());

  // Two days: the cross-hair goes before the step, the day before joins.
  bus.sent.clear();
  page_->SendMessage(WM_CUSTOMTAB_CLICK, 1, CKLineMainWnd::kTabIndex);
  EXPECT_FALSE(Min().CrossHairShown());
  EXPECT_EQ(bus.sent.front(), "tracecrossinfoDlg?Status=Close");
  RunUntilIdle();
  ASSERT_TRUE(Loaded("Au(T+D).SGE", 1));
  EXPECT_EQ(page_->GetTabs()->GetCurrentTab(), 1);

  // The wheel steps the time-share window to the next contract of the exchange.
  const auto& instruments = Min().Main()->m_StaticCode.instruments();
  int at = 0;
  while (at < instruments.size() && instruments[at].instrumentid() != "Au(T+D)") ++at;
  ASSERT_LT(at, instruments.size());
  const std::string next = instruments[(at + 1) % instruments.size()].instrumentid() + ".SGE";
  bus.sent.clear();
  page_->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
  EXPECT_EQ(bus.sent.back(), "rightinfoWnd?Obj=" + next);
  ASSERT_TRUE(Loaded(next, 1));
  EXPECT_EQ(ZtGlobal::GetInstance()->GetStr(zt::gkey::QuoteCurObjID), next);

  // A K-line period hides the time-share window, which ends its subscription.
  const int minReq = Min().MinReqId();
  ASSERT_NE(minReq, -1);
  Period(2, true);
  EXPECT_TRUE(KLineVisible());
  EXPECT_FALSE(MinVisible());
  EXPECT_EQ(Min().MinReqId(), -1);
  EXPECT_EQ(Min().Main()->GetKline(), nullptr);
  ASSERT_TRUE(
      RunUntil([&] { return zt_chart_test::JournalCancelled(market_.Sim(), ztproto::ServiceMin, minReq); }, 5000));

  // Enter goes back to the one-day chart of the step's contract.
  EXPECT_TRUE(Key(VK_RETURN));
  ASSERT_TRUE(Loaded(next, 0));
  EXPECT_TRUE(MinVisible());
  EXPECT_FALSE(KLineVisible());
}

// The boxes a cross-hair puts on the axes go with it, on the K-line and the
// time-share chart alike, while the pointer rests over the plot: when Esc
// closes it, and when the keyboard wizard shows another contract (the step
// its entry posts), then also after the chart's next repaint. The pointer's
// own labels come back when it moves.
TEST_F(ChartPageTimeShareTest, TheCrossHairsAxisBoxesGoWithIt) {
  ZtGlobal::GetInstance()->Set(zt::gkey::QuoteCurExchangeID, std::string("SGE"), false);
  zt_chart_test::BusRecorder bus({"rightinfoWnd", "tracecrossinfoDlg"});
  CKLineWnd& kline = *page_->GetKLineWnd();
  const auto drawn = [&](bool onKline, const std::string& contract) {
    if (!onKline) return static_cast<bool>(Loaded(contract, 0));
    return RunUntil(
        [&] { return kline.GetContract() == contract && kline.GetContext(T::kKlineMain)->m_MainItem != nullptr; },
        15000);
  };
  for (const bool onKline : {true, false}) {
    for (const bool byWizard : {false, true}) {
      SCOPED_TRACE(testing::Message() << (onKline ? "K-line" : "time-share") << (byWizard ? ", wizard" : ", Esc"));
      Step([&](STEP_CONF& s) {
        s.m_PageType = STEP_PAGE_CONTRACT_DETAILS;
        s.m_strContract = L"Au(T+D).SGE";
        s.m_ContractDetailsSC.emKlineCycle = onKline ? 2 : 0;
        s.m_ContractDetailsSC.bIsKLineWnd = onKline;
      });
      ASSERT_TRUE(drawn(onKline, "Au(T+D).SGE"));
      RunUntilIdle();
      CWnd& chart = onKline ? static_cast<CWnd&>(kline) : Min();
      const auto crossShown = [&] { return onKline ? kline.IsCrossShown() : Min().CrossHairShown(); };
      CRect client;
      chart.GetClientRect(&client);
      const POINT at = zt::headless::ScreenPoint(chart.m_hWnd, client.Width() / 2, client.Height() / 3);
      zt::headless::MoveMouse(at.x, at.y);
      RunUntilIdle();
      ASSERT_EQ(::GetFocus(), chart.m_hWnd);

      zt::gdi::TextSpy spy;
      zt::headless::PressKey(VK_LEFT);
      RunUntilIdle();
      ASSERT_TRUE(crossShown());
      ASSERT_GE(zt_chart_test::AxisBoxTexts(spy, chart.m_hWnd).size(), 2u);  // time and price
      bus.sent.clear();
      if (byWizard) {
        Step([](STEP_CONF& s) { s.m_strContract = L"Ag(T+D).SGE"; });
        ASSERT_TRUE(drawn(onKline, "Ag(T+D).SGE"));
      } else {
        zt::headless::PressKey(VK_ESCAPE);
      }
      RunUntilIdle();
      EXPECT_FALSE(crossShown());
      // The data dialog was told (on the time-share page the hidden K-line closes it too).
      EXPECT_GE(std::count(bus.sent.begin(), bus.sent.end(), "tracecrossinfoDlg?Status=Close"), 1);
      EXPECT_TRUE(zt_chart_test::AxisBoxTexts(spy, chart.m_hWnd).empty());
      const UINT redraw = onKline ? WM_KLINE_REDRAW : WM_MINLINE_REDRAW;
      chart.SendMessage(redraw, 0, 0);
      RunUntilIdle();
      EXPECT_TRUE(zt_chart_test::AxisBoxTexts(spy, chart.m_hWnd).empty());

      // The pointer's next move over the plot labels the axes again, and a
      // repaint keeps those labels where the pointer is.
      const POINT next = zt::headless::ScreenPoint(chart.m_hWnd, client.Width() / 2 + 40, client.Height() / 3);
      zt::headless::MoveMouse(next.x, next.y);
      RunUntilIdle();
      EXPECT_GE(zt_chart_test::AxisBoxTexts(spy, chart.m_hWnd).size(), 2u);
      chart.SendMessage(redraw, 0, 0);
      RunUntilIdle();
      EXPECT_GE(zt_chart_test::AxisBoxTexts(spy, chart.m_hWnd).size(), 2u);
    }
  }
}

TEST_F(ChartPageTest, PictureOfTheDayChartWithAZoomStrip) {
  CZoomCtrlWnd strip(CZoomCtrlWnd::kLeftRight);
  ASSERT_TRUE(
      strip.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(1180, 0, 1192, 700), CWnd::FromHandle(host_), 300));
  Period(2, true);
  CKLineWnd& kline = *page_->GetKLineWnd();
  ASSERT_TRUE(RunUntil([&] { return kline.GetContext(T::kKlineMacd)->GetKline() != nullptr; }, 15000));
  RunUntilIdle();
  // Frame the second indicator pane, then a keyboard cross-hair.
  const RECT frame = kline.GetFrames().GetItem(1)->rect;
  kline.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(frame.left + 30, frame.top + 30));
  for (UINT key : {VK_LEFT, VK_LEFT, VK_LEFT}) {
    MSG msg{kline.m_hWnd, WM_KEYDOWN, key, 0, 0, {}};
    kline.PreTranslateMessage(&msg);
  }
  RunUntilIdle();
  EXPECT_TRUE(kline.IsCrossShown());
  EXPECT_EQ(kline.GetFramedPane(), 1);
  zt_test::SaveSnapshot(host_, "chart_page");
  strip.DestroyWindow();
}

}  // namespace
