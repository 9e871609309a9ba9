// The K-line window's interaction over the simulator's series: the arrow
// keys' zoom (also between live pushes), scroll and keyboard cross-hair with
// its price box, the double click and the command it sends, mouse moves, the
// selection frame, the tab strips, the pane buttons, the bus target and the
// pane set kept in the step.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "ZTControls/ControlMessages.h"
#include "platform/base/testing/Picture.h"
#include "platform/win/Message.h"
#include "ztbase/global/GlobalKeys.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztbase/text/Encoding.h"
#include "ztwnd/chart/KLineWnd.h"
#include "ztwnd/chart/tests/ChartWindowTesting.h"
#include "ztwnd/chartdraw/ChartColors.h"

namespace {

using T = DrawContext;
using zt::headless::RunUntilIdle;

using KLineInputTest = zt_chart_test::KLineWindowTest;

// The closing commands sent to the data dialog (the painter also opens it
// while the cross-hair is drawn); each must be exactly "Status=Close".
int Closes(const zt_chart_test::BusRecorder& dialog) {
  int n = 0;
  for (const std::string& cmd : dialog.sent) {
    if (cmd.find("Close") == std::string::npos) continue;
    EXPECT_EQ(cmd, "tracecrossinfoDlg?Status=Close");
    ++n;
  }
  return n;
}

TEST_F(KLineInputTest, UpHalvesTheViewDownToSeventeenBars) {
  ShowDay();
  View(70, 60);
  const struct { int shown, cross; } steps[] = {{35, 25}, {17, 7}, {17, 7}};
  for (const auto& s : steps) {
    Main().m_View.m_dTopPrice = 1;
    EXPECT_TRUE(Key(VK_UP));
    EXPECT_EQ(Main().m_View.m_nShowCount, s.shown);
    EXPECT_EQ(Main().m_View.m_nCrossIndex, s.cross);
  }
  EXPECT_TRUE(wnd_->IsZoomed());
}

TEST_F(KLineInputTest, DownDoublesOnlyWhileMoreBarsAreHeld) {
  ShowDay();
  View(70, 60);
  Main().m_View.m_nTotal = 100;
  EXPECT_TRUE(Key(VK_DOWN));
  EXPECT_EQ(Main().m_View.m_nShowCount, 140);
  EXPECT_EQ(Main().m_View.m_nCrossIndex, 130);

  View(70, 60);
  Main().m_View.m_nTotal = 70;
  EXPECT_TRUE(Key(VK_DOWN));
  EXPECT_EQ(Main().m_View.m_nShowCount, 70);
  EXPECT_EQ(Main().m_View.m_nCrossIndex, 60);
}

// Up and Down alternate with live pushes on the week chart: every press the
// zoom rules allow (Up from 18 bars shown, Down while the simulator holds
// more bars than are shown) changes the bars on screen, pressed right after
// a push was merged and before anything repainted it; the others change
// nothing.
TEST_F(KLineInputTest, EveryAllowedZoomChangesTheBarsShownBetweenLivePushes) {
  wnd_->ShowContract(ztproto::Week, "Au(T+D).SGE");
  ASSERT_TRUE(zt::headless::RunUntil([&] { return Main().m_MainItem != nullptr; }, 15000));
  RunUntilIdle();
  const int weeks = market_.Ask(ztproto::ServiceKline, -1, ztproto::Week).klines().id_size();
  ASSERT_GT(weeks, 140);
  const auto shown = [&] { return static_cast<int>(Main().m_MainItem->m_vecCandles.size()); };
  const std::string presses = "UUUUDDDDDDDUDUDUDUDUDUDU";
  for (std::size_t k = 0; k < presses.size(); ++k) {
    const bool up = presses[k] == 'U';
    const auto held = Main().GetKline();
    market_.Sim().Advance(60);
    ASSERT_TRUE(zt::headless::RunUntil([&] { return Main().GetKline() != held; }));
    const int before = shown();
    const bool allowed = up ? before >= 18 : weeks > before;
    Key(up ? VK_UP : VK_DOWN);
    RunUntilIdle();
    EXPECT_EQ(shown() != before, allowed) << "press " << k << (up ? " Up" : " Down") << " from " << before;
  }
}

// The keyboard cross-hair's price box reads the close it sits on, as the
// price axis words prices (Au(T+D) in 0.01), wherever the pointer rests:
// over the main pane, an indicator pane or below them on the date strip.
TEST_F(KLineInputTest, TheKeyboardPriceBoxReadsTheCloseWhereverThePointerRests) {
  ZtGlobal::GetInstance()->Set(zt::gkey::QuoteCurObjID, std::string("Au(T+D).SGE"),
                               false);  // as the chart page keeps it
  ShowDay();
  const ztproto::QuoteKline bars = market_.Ask(ztproto::ServiceKline, 2).klines();  // the simulator's two newest
  ASSERT_EQ(bars.close_size(), 2);
  int decimals = -1;
  for (const auto& i : wnd_->GetInstruments()) {
    if (i.instrumentid() == "Au(T+D)") decimals = i.sgeinfo().pricedecimalbitnum();
  }
  ASSERT_EQ(decimals, 2);
  const auto price = [&](double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return zt::Utf8ToWide(text);
  };
  const auto centre = [&](DrawContext::DataType type) {
    int at = 0;
    EXPECT_TRUE(wnd_->GetPanes().FindByType(type, at)) << type;
    const RECT r = wnd_->GetPanes().GetItem(at)->rect;
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  };
  for (const DrawContext::DataType pane : {T::kKlineMain, T::kKlineVol, T::kKlineMacd, T::kDateStrip}) {
    SCOPED_TRACE(static_cast<int>(pane));
    const POINT at = centre(pane);
    const POINT screen = zt::headless::ScreenPoint(wnd_->m_hWnd, at.x, at.y);
    zt::headless::MoveMouse(screen.x, screen.y);
    RunUntilIdle();
    for (int bar : {1, 0}) {  // the newest, then the one before
      zt::gdi::TextSpy spy;
      Key(VK_LEFT);
      RunUntilIdle();
      EXPECT_EQ(zt_chart_test::AxisBoxText(spy, wnd_->m_hWnd, false), price(bars.close(bar))) << bar;
    }
    Key(VK_ESCAPE);
  }
}

TEST_F(KLineInputTest, LeftAndRightStepTheKeyboardCrossHair) {
  ShowDay();
  View(70, 0);
  EXPECT_TRUE(Key(VK_LEFT));  // hidden: shows it on the last bar
  EXPECT_TRUE(wnd_->IsCrossShown());
  EXPECT_TRUE(wnd_->IsMovedByKey());
  EXPECT_EQ(Main().m_View.m_nCrossIndex, 69);

  View(70, 0);
  Key(VK_LEFT);  // at 0: one bar further back
  EXPECT_EQ(Main().m_View.m_nCrossIndex, 0);
  EXPECT_EQ(Main().m_View.m_nOffset, -1);

  View(70, 69, -1);
  Key(VK_RIGHT);  // scrolls forward again
  EXPECT_EQ(Main().m_View.m_nOffset, 0);
  EXPECT_EQ(Main().m_View.m_nCrossIndex, 69);

  // At the newest bar there is nothing further: nothing is asked to draw.
  zt::headless::MessageSpy spy({wnd_->m_hWnd});
  spy.Only({WM_KLINE_REDRAW});
  RunUntilIdle();
  spy.Clear();
  View(70, 69, 0);
  Key(VK_RIGHT);
  RunUntilIdle();
  EXPECT_EQ(Main().m_View.m_nOffset, 0);
  EXPECT_EQ(Main().m_View.m_nCrossIndex, 69);
  EXPECT_EQ(spy.Count(WM_KLINE_REDRAW), 0);

  zt_chart_test::BusRecorder dialog({"tracecrossinfoDlg"});
  EXPECT_TRUE(Key(VK_ESCAPE));
  EXPECT_FALSE(wnd_->IsCrossShown());
  EXPECT_EQ(Closes(dialog), 1);
  EXPECT_FALSE(Key(VK_ESCAPE));  // hidden: not taken
  EXPECT_FALSE(Key('A'));
}

TEST_F(KLineInputTest, ADoubleClickInThePlotTogglesTheCrossHair) {
  ShowDay();
  zt_chart_test::BusRecorder dialog({"tracecrossinfoDlg"});
  wnd_->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(400, 20));  // above the plot
  EXPECT_FALSE(wnd_->IsCrossShown());

  wnd_->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(400, 200));
  EXPECT_TRUE(wnd_->IsCrossShown());
  EXPECT_EQ(wnd_->GetContext(T::kKlineCross)->m_CrossX, 400.0f);
  EXPECT_EQ(Closes(dialog), 0);

  wnd_->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(400, 200));
  EXPECT_FALSE(wnd_->IsCrossShown());
  EXPECT_EQ(Closes(dialog), 1);
}

TEST_F(KLineInputTest, MouseMovesFollowOnlyANewMessagePosition) {
  ShowDay();
  wnd_->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(400, 200));
  auto cross = wnd_->GetContext(T::kKlineCross);
  zt::headless::MoveMouse(500, 250);
  RunUntilIdle();
  EXPECT_EQ(cross->m_CrossX, 500.0f);
  // The same message position again: the handler does nothing.
  wnd_->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(600, 250));
  EXPECT_EQ(cross->m_CrossX, 500.0f);
}

TEST_F(KLineInputTest, TheMouseLabelTakesTheDateStripsOwnKind) {
  ShowDay();
  int at = 0;
  ASSERT_TRUE(wnd_->GetPanes().FindByType(T::kDateStrip, at));
  const RECT dates = wnd_->GetPanes().GetItem(at)->rect;
  EXPECT_EQ(wnd_->LabelKindAt({(dates.left + dates.right) / 2, (dates.top + dates.bottom) / 2}), T::kDateStrip);
  const RECT main = wnd_->GetPanes().GetFirstRect();
  EXPECT_EQ(wnd_->LabelKindAt({main.left + 5, main.top + 5}), T::kKlineMain);
  EXPECT_EQ(wnd_->LabelKindAt({2, 2}), T::kNone);
}

TEST_F(KLineInputTest, AClickSelectsTheFrameUnderIt) {
  ShowDay();
  ASSERT_EQ(wnd_->GetFrames().GetCount(), 2);
  const RECT second = wnd_->GetFrames().GetItem(1)->rect;
  wnd_->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(second.left + 20, second.top + 20));
  EXPECT_EQ(wnd_->GetSelectedPane(), 1);
  EXPECT_EQ(wnd_->GetFramedPane(), 1);
  EXPECT_EQ(AfxGetStepManager().GetCurrentStep().m_ContractDetailsSC.emKlineIndex, 1);  // MACD
}

// The frame of the selected pane follows the layout when a pane is added:
// every drawing draws it anew.
TEST_F(KLineInputTest, TheSelectionFrameFollowsThePaneWhenOneIsAdded) {
  ShowDay();
  const RECT before = wnd_->GetFrames().GetItem(1)->rect;
  wnd_->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(before.left + 20, before.top + 20));
  ASSERT_EQ(wnd_->GetFramedPane(), 1);
  EXPECT_EQ(wnd_->SendMessage(WM_CUSTOMTAB_CLICK, 3, CKLineWnd::kOverlayTabIndex), 0);
  RunUntilIdle();
  ASSERT_EQ(wnd_->GetFrames().GetCount(), 3);
  const RECT after = wnd_->GetFrames().GetItem(1)->rect;
  ASSERT_NE(after.top, before.top);
  const zt_test::Picture shown = zt_test::PictureOf(wnd_->m_hWnd);
  const Gdiplus::ARGB frame = ColorRefToArgb(GetColorBorderClr());
  const int x = (after.left + after.right) / 2;
  EXPECT_EQ(shown.At(x, after.top - 5), frame) << "the frame at the pane's new place";
  EXPECT_EQ(shown.At(x, after.bottom), frame);
  EXPECT_NE(shown.At(x, before.bottom), frame) << "no frame left at the old place";
}

TEST_F(KLineInputTest, TheOverlayStripAddsAndRemovesPanes) {
  ShowDay();
  const LPARAM strip = CKLineWnd::kOverlayTabIndex;
  EXPECT_EQ(wnd_->SendMessage(WM_CUSTOMTAB_CLICK, 4, strip), 0);
  EXPECT_EQ(wnd_->SendMessage(WM_CUSTOMTAB_CLICK, 4, strip), 0);
  EXPECT_EQ(PaneTypes(), (std::vector<int>{T::kKlineMain, T::kKlineMa, T::kDateStrip}));
  EXPECT_EQ(wnd_->SendMessage(WM_CUSTOMTAB_CLICK, 4, strip), 0);  // nothing left to remove
  EXPECT_EQ(wnd_->GetPanes().GetCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(wnd_->SendMessage(WM_CUSTOMTAB_CLICK, 3, strip), 0);
  EXPECT_EQ(PaneTypes(),
            (std::vector<int>{T::kKlineMain, T::kKlineMa, T::kDateStrip, T::kKlineVol, T::kKlineMacd, T::kKlineKdj}));
  EXPECT_EQ(wnd_->SendMessage(WM_CUSTOMTAB_CLICK, 3, strip), -1);

  wnd_->SendMessage(WM_CUSTOMTAB_CLICK, 1, strip);
  EXPECT_EQ(wnd_->GetPanes().GetItem(1)->type, T::kKlineBoll);
  wnd_->SendMessage(WM_CUSTOMTAB_CLICK, 2, strip);
  EXPECT_EQ(wnd_->GetPanes().GetItem(1)->type, T::kNone);
  EXPECT_FALSE(wnd_->IsOverlayShown());
  EXPECT_EQ(wnd_->SendMessage(WM_CUSTOMTAB_CLICK, 0, 999), -1);  // neither strip
}

TEST_F(KLineInputTest, ThePaneButtonRemovesItsPaneAndTheStepRemembers) {
  ShowDay();
  ASSERT_NE(wnd_->GetPaneButton(0), nullptr);
  CRect button;
  wnd_->GetPaneButton(0)->GetWindowRect(&button);
  EXPECT_EQ(button.Width(), 15);
  EXPECT_EQ(wnd_->SendMessage(WM_ZTBUTTON_UP, 0, 0), 0);
  EXPECT_EQ(PaneTypes(), (std::vector<int>{T::kKlineMain, T::kKlineMa, T::kDateStrip, T::kKlineMacd}));
  EXPECT_EQ(AfxGetStepManager().GetCurrentStep().m_ContractDetailsSC.emKlineMapCount, 3);
  wnd_->SendMessage(WM_ZTBUTTON_UP, 0, 0);
  EXPECT_EQ(wnd_->GetPanes().GetCount(), 3);
  EXPECT_EQ(AfxGetStepManager().GetCurrentStep().m_ContractDetailsSC.emKlineMapCount, 3);  // not below 3
  wnd_->SendMessage(WM_ZTBUTTON_UP, 0, 0);                                                 // no pane there
  EXPECT_EQ(wnd_->GetPanes().GetCount(), 3);
}

TEST_F(KLineInputTest, TheBusTargetSetsOverlaysCountsAndIndicators) {
  ShowDay();
  EXPECT_TRUE(Bus("MenuItemCall=menuitem_tecIndex_kd"));
  RunUntilIdle();
  EXPECT_EQ(wnd_->GetPanes().GetItem(3)->type, T::kKlineWr);
  EXPECT_EQ(wnd_->GetIndicatorChoice(), 6);

  for (const char* group : {"menuitem_analyze_picGroup4", "menuitem_analyze_picGroup5", "menuitem_analyze_picGroup6"}) {
    EXPECT_TRUE(Bus(std::string("MenuItemCall=") + group));
    EXPECT_EQ(wnd_->GetPanes().GetCount(), 6) << group;
  }
  EXPECT_TRUE(Bus("MenuItemCall=menuitem_analyze_picGroup1"));
  EXPECT_EQ(wnd_->GetPanes().GetCount(), 3);
  // No indicator pane: MACD from the bus appends VOL.
  EXPECT_TRUE(Bus("MenuItemCall=menuitem_tecIndex_macd"));
  EXPECT_EQ(wnd_->GetPanes().GetItem(3)->type, T::kKlineVol);

  EXPECT_TRUE(Bus("MenuItemCall=menuitem_tecIndex_boll&ObjParam=Ag(T+D).SGE"));
  EXPECT_EQ(wnd_->GetPanes().GetItem(1)->type, T::kKlineBoll);
  EXPECT_EQ(wnd_->GetContract(), "Ag(T+D).SGE");
  EXPECT_TRUE(Bus("MenuItemCall=menuitem_tecIndex_ma&ObjParam=DefaultObjValue"));
  EXPECT_EQ(wnd_->GetContract(), "Ag(T+D).SGE");

  wnd_->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(400, 200));
  EXPECT_TRUE(Bus("Event=tracecrossHide"));
  EXPECT_FALSE(wnd_->IsCrossShown());
  EXPECT_TRUE(Bus("Event=other"));
  EXPECT_FALSE(Bus("Wnd=klineWnd"));
  EXPECT_FALSE(wnd_->OnBusCommand("otherWnd", "MenuItemCall=menuitem_tecIndex_ma"));
}

TEST_F(KLineInputTest, TheStepsLayoutIsAppliedWhenAChartIsShown) {
  Step([](STEP_CONF& s) {
    s.m_PageType = STEP_PAGE_CONTRACT_DETAILS;
    s.m_ContractDetailsSC.bIsKLineWnd = TRUE;
    s.m_ContractDetailsSC.emKlineMapCount = 6;
    s.m_ContractDetailsSC.emKlineIndex = 3;
    s.m_ContractDetailsSC.emKlineMaOrOther = 1;
  });
  wnd_->ApplyStepLayout();
  EXPECT_EQ(PaneTypes(),
            (std::vector<int>{T::kKlineMain, T::kKlineBoll, T::kDateStrip, T::kKlineRsi, T::kKlineMacd, T::kKlineKdj}));
  EXPECT_EQ(wnd_->GetPaneCountSetting(), 6);
  EXPECT_EQ(wnd_->GetOverlayChoice(), 1);
}

}  // namespace
