// The zoom strips with the shipped skin: the flags a press inverts in the
// current step, the arrow it shows, the step re-posted to every registered
// window, the arrow following a step change, and the button's place.
#include "ztwnd/quote/ZoomCtrlWnd.h"

#include <gtest/gtest.h>

#include "ZTControls/ControlMessages.h"
#include "platform/headless/Headless.h"
#include "platform/headless/MessageSpy.h"
#include "ztwnd/framework/StepManager.h"
#include "ztwnd/quote/tests/QuotePanelTesting.h"

namespace {

using zt::headless::RunUntilIdle;

// Each test runs with its own step manager state, a 400 by 400 host window, a listener window
// registered with the manager, and one strip built by Make. The manager is a single object shared
// by the whole process, so SetUp and TearDown both assign a fresh one; otherwise steps and window
// handles from one test would reach the next.
class ZoomStripTest : public zt_quote_test::PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    AfxGetStepManager() = CStepManager();
    Host({0, 0, 400, 400});
    // Stands for the other windows of the main window.
    listener_ = zt_test::MakeChild(host_, {0, 0, 10, 10});
    AfxGetStepManager().AddHwnd(listener_);
  }
  void TearDown() override {
    // The strip is null when a test never called Make, and has no window when the test destroyed
    // it. The window goes before the object and before the host.
    if (strip_ != nullptr && strip_->GetSafeHwnd() != nullptr) strip_->DestroyWindow();
    strip_.reset();
    AfxGetStepManager() = CStepManager();
    PanelTest::TearDown();
  }
  CZoomCtrlWnd& Make(CZoomCtrlWnd::EmType type, CRect rect) {
    // A second call frees the strip of the first, so a reference returned earlier is dead from
    // here on.
    strip_ = std::make_unique<CZoomCtrlWnd>(type);
    EXPECT_TRUE(strip_->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, rect, CWnd::FromHandle(host_), 50));
    RunUntilIdle();
    return *strip_;
  }
  // Starts from a copy of the current step, so fields not set here carry over, and goes to it as a
  // new step. The queue is run afterwards, so the strip has already seen the step when the caller
  // checks its arrow.
  void Step(int page, bool contractList, bool watchList, bool details, bool deals, bool down = true) {
    STEP_CONF step = AfxGetStepManager().GetCurrentStep();
    step.m_PageType = page;
    step.m_ContractListSC.bRightInfoShow = contractList;
    step.m_OptionalListSC.bRightInfoShow = watchList;
    step.m_ContractDetailsSC.bRightInfoShow = details;
    step.m_DealDetailSC.bRightInfoShow = deals;
    step.m_ContractDetailsSC.bDownInfoShow = down;
    AfxGetStepManager().GoStep(step);
    RunUntilIdle();
  }
  // Sends the button's release message straight to the strip, without mouse input. The handler has
  // finished on return, but what it posts waits for RunUntilIdle.
  void Press() { strip_->SendMessage(WM_ZTBUTTON_UP, 0, CZoomCtrlWnd::kButtonId); }
  // Index 0 is left, 1 right, 2 up and 3 down.
  Gdiplus::Image* Arrow(int which) const { return strip_->GetArrows()[which]; }

  HWND listener_ = nullptr;
  std::unique_ptr<CZoomCtrlWnd> strip_;
};

TEST_F(ZoomStripTest, TheSkinGivesFourDistinctArrows) {
  Make(CZoomCtrlWnd::kLeftRight, {0, 0, 12, 200});
  ASSERT_EQ(strip_->GetArrows().size(), 4u);
  for (int i = 0; i < 4; ++i) {
    ASSERT_NE(Arrow(i), nullptr) << i;
    // Compares each pair once, so two slots sharing one image fail.
    for (int j = 0; j < i; ++j) EXPECT_NE(Arrow(i), Arrow(j));
  }
  EXPECT_EQ(strip_->GetArrow(), Arrow(1));  // "right" at creation
}

// Each flag is turned on its own, not set to a common value. The right arrow is expected just
// where all four flags end up on: in the last row three turn on and one off, which gives left.
TEST_F(ZoomStripTest, TypeZeroInvertsTheFourColumnFlagsSeparately) {
  Make(CZoomCtrlWnd::kLeftRight, {0, 0, 12, 200});
  const struct {
    bool before[4];
    bool after[4];
    int arrow;  // 0 left, 1 right
  } cases[] = {
      {{true, true, true, true}, {false, false, false, false}, 0},
      {{false, false, false, false}, {true, true, true, true}, 1},
      {{true, false, true, false}, {false, true, false, true}, 0},
      {{false, false, false, true}, {true, true, true, false}, 0},
  };
  for (const auto& c : cases) {
    Step(STEP_PAGE_CONTRACT_LIST, c.before[0], c.before[1], c.before[2], c.before[3]);
    const int steps = AfxGetStepManager().GetStepCount();
    Press();
    const STEP_CONF now = AfxGetStepManager().GetCurrentStep();
    EXPECT_EQ(now.m_ContractListSC.bRightInfoShow != FALSE, c.after[0]);
    EXPECT_EQ(now.m_OptionalListSC.bRightInfoShow != FALSE, c.after[1]);
    EXPECT_EQ(now.m_ContractDetailsSC.bRightInfoShow != FALSE, c.after[2]);
    EXPECT_EQ(now.m_DealDetailSC.bRightInfoShow != FALSE, c.after[3]);
    // Read before the queue runs. A step message makes the strip choose its arrow by the page's
    // own flag, and in the last row that flag is on while the press itself shows left.
    EXPECT_EQ(strip_->GetArrow(), Arrow(c.arrow));
    // Written over the current step, not added as a new one.
    EXPECT_EQ(AfxGetStepManager().GetStepCount(), steps);
    RunUntilIdle();
  }
}

TEST_F(ZoomStripTest, TypeOneActsOnlyOnTheDetailsPageButAlwaysReposts) {
  Make(CZoomCtrlWnd::kUpDown, {0, 0, 300, 12});
  zt::headless::MessageSpy spy({listener_, strip_->m_hWnd});
  spy.Only({WM_STEP_MANAGER});

  Step(STEP_PAGE_OPTIONAL_LIST, true, true, true, true);
  // Drops the message caused by Step, so the count of 1 below belongs to the press alone.
  spy.Clear();
  Press();
  RunUntilIdle();
  EXPECT_TRUE(AfxGetStepManager().GetCurrentStep().m_ContractDetailsSC.bDownInfoShow);
  EXPECT_EQ(spy.Count(WM_STEP_MANAGER, listener_), 1);
  EXPECT_EQ(strip_->GetArrow(), Arrow(3));

  Step(STEP_PAGE_CONTRACT_DETAILS, true, true, true, true);
  Press();
  EXPECT_FALSE(AfxGetStepManager().GetCurrentStep().m_ContractDetailsSC.bDownInfoShow);
  EXPECT_EQ(strip_->GetArrow(), Arrow(2));  // "up"
  Press();
  EXPECT_TRUE(AfxGetStepManager().GetCurrentStep().m_ContractDetailsSC.bDownInfoShow);
  EXPECT_EQ(strip_->GetArrow(), Arrow(3));
}

// On the four column pages the arrow follows that page's flag. Each of those rows gives the other
// three flags the opposite value, so reading the wrong column fails. The F10 row expects right
// because the row before left it so; the order of the rows matters.
TEST_F(ZoomStripTest, TheArrowFollowsTheStepOfEachPage) {
  Make(CZoomCtrlWnd::kLeftRight, {0, 0, 12, 200});
  const struct {
    int page;
    bool flags[4];
    int arrow;
  } cases[] = {
      {STEP_PAGE_CONTRACT_LIST, {false, true, true, true}, 0},
      {STEP_PAGE_OPTIONAL_LIST, {false, true, false, false}, 1},
      {STEP_PAGE_CONTRACT_DETAILS, {true, true, false, true}, 0},
      {STEP_PAGE_DEAL_DETAIL, {false, false, false, true}, 1},
      {STEP_PAGE_F10, {false, false, false, false}, 1},  // other pages leave it
  };
  for (const auto& c : cases) {
    Step(c.page, c.flags[0], c.flags[1], c.flags[2], c.flags[3]);
    EXPECT_EQ(strip_->GetArrow(), Arrow(c.arrow)) << c.page;
  }
}

TEST_F(ZoomStripTest, TheButtonIsEightyPixelsLongInTheMiddle) {
  CZoomCtrlWnd& tall = Make(CZoomCtrlWnd::kLeftRight, {0, 0, 12, 200});
  CRect rc;
  tall.GetButton()->GetWindowRect(&rc);
  tall.ScreenToClient(&rc);
  // (200 - 80) / 2 = 60, so the button runs from 60 to 140 and fills the strip's width.
  EXPECT_EQ(rc, CRect(0, 60, 12, 140));
  tall.DestroyWindow();

  CZoomCtrlWnd& wide = Make(CZoomCtrlWnd::kUpDown, {0, 0, 301, 10});
  wide.GetButton()->GetWindowRect(&rc);
  wide.ScreenToClient(&rc);
  // The odd length rounds down: (301 - 80) / 2 = 110.
  EXPECT_EQ(rc, CRect(110, 0, 190, 10));
}

}  // namespace
