// The balloon tip on the manual clock with the fake text metrics: the
// balloon's size and region, the tail's end on the tip point after the
// delay, the icon width from the hot spot, hiding by a button press, by
// leaving the tool and by the cursor moving off a shown point, and its
// paint.
#include <gtest/gtest.h>

#include <memory>

#include "ZTControls/tests/ControlTest.h"
#include "ZTControls/tip/ZTInfoTip.h"
#include "platform/gdi/tests/Canvas.h"
#include "ztbase/config/ZtCfg.h"

using namespace zt::headless;
using zt_controls_test::ControlTest;

namespace {

constexpr RECT kTool{50, 80, 130, 110};  // in the host: screen (150, 180) to (230, 210)
// The show delay of 5 ms as timers run it: no timer is shorter than USER_TIMER_MINIMUM.
constexpr DWORD kDelay = USER_TIMER_MINIMUM;

// A square icon of `size` pixels.
HICON SquareIcon(int size) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP color = CreateCompatibleBitmap(dc, size, size);
  DeleteDC(dc);
  ICONINFO info{TRUE, 0, 0, nullptr, color};
  HICON icon = CreateIconIndirect(&info);
  DeleteObject(color);
  return icon;
}

class TipTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    UseFakeText();
    clock = std::make_unique<ManualClock>();
    ASSERT_TRUE(tool.CreateEx(0, nullptr, L"tool", WS_CHILD | WS_VISIBLE, CRect(kTool), &host, 77));
    ASSERT_TRUE(tip.Create(&host));
    host.preTranslate = [this](MSG* msg) { tip.RelayEvent(msg); };
  }
  void TearDown() override {
    host.preTranslate = nullptr;
    tip.DestroyWindow();
    ControlTest::TearDown();
    clock.reset();
  }
  // Handles what is queued (input first), then lets time pass.
  void Advance(DWORD ms) {
    RunUntilIdle();
    clock->Advance(ms);
    RunUntilIdle();
  }
  bool Shown() { return tip.IsWindowVisible() != FALSE; }
  CRect Placed() {
    CRect rc;
    tip.GetWindowRect(&rc);
    return rc;
  }
  // The balloon's window size for the tip's text and icon as they are.
  CSize SizeOf() {
    zt_test::Canvas canvas(4, 4);
    CDC dc;
    dc.Attach(canvas.dc());
    CSize size;
    HRGN region = nullptr;
    EXPECT_TRUE(tip.GetWindowRegion(&dc, &region, &size));
    DeleteObject(region);
    dc.Detach();
    return size;
  }

  std::unique_ptr<ManualClock> clock;
  zt_controls_test::CHostWnd tool;
  CZTInfoTip tip;
};

}  // namespace

TEST_F(TipTest, TheBalloonIsTheTextWithMarginsAndATailBelow) {
  struct Case {
    const wchar_t* text;
    int icon;  // pixels, 0 for none
    CSize want;
  } cases[] = {
      {L"abcd", 0, CSize(24 + 24, 12 + 20 + 25)},
      {L"ab\nabcdef", 0, CSize(36 + 24, 24 + 20 + 25)},  // explicit line breaks
      {L"", 0, CSize(24, 12 + 20 + 25)},                 // an empty text measures one line high
      {L"abcd", 32, CSize(48 + 32 + 5, 32 + 25)},        // hot spot 16: 32 wide
      {L"abcd", 48, CSize(48 + 48 + 5, 48 + 25)},        // taller than the text
      {L"abcd", 256, CSize(48 + 0 + 5, 32 + 25)},        // hot spot 128: the byte wraps to 0
  };
  for (const Case& c : cases) {
    HICON icon = c.icon != 0 ? SquareIcon(c.icon) : nullptr;
    tip.SetIcon(icon);
    tip.Show(c.text, nullptr);
    EXPECT_EQ(SizeOf(), c.want) << c.icon;
    tip.SetIcon(nullptr);
    if (icon != nullptr) DestroyIcon(icon);
  }
  // Any length lays out: one long line.
  std::wstring longText(500, L'x');
  tip.Show(longText.c_str(), nullptr);
  EXPECT_EQ(SizeOf(), CSize(3000 + 24, 12 + 20 + 25));

  // The region: a bubble with rounded corners and the tail under it.
  tip.Show(L"abcd", nullptr);
  zt_test::Canvas canvas(4, 4);
  CDC dc;
  dc.Attach(canvas.dc());
  HRGN region = nullptr;
  CSize size;
  tip.GetWindowRegion(&dc, &region, &size);
  dc.Detach();
  const int bubble = 32;
  EXPECT_TRUE(PtInRegion(region, 24, 1));
  EXPECT_FALSE(PtInRegion(region, 0, 0));
  EXPECT_TRUE(PtInRegion(region, 13, bubble + 12));
  EXPECT_FALSE(PtInRegion(region, 30, bubble + 12));
  EXPECT_FALSE(PtInRegion(region, 40, bubble + 2));
  DeleteObject(region);
}

TEST_F(TipTest, ShownAtAPointTheTailEndsOnItAfterTheDelay) {
  MoveTo(POINT{600, 600});
  CPoint at(300, 250);
  tip.Show(L"abcd", &at);
  RunUntilIdle();
  EXPECT_FALSE(Shown());
  Advance(kDelay);
  ASSERT_TRUE(Shown());
  CRect rc = Placed();
  EXPECT_EQ(rc.Size(), CSize(48, 57));
  EXPECT_EQ(rc.left + 12, at.x);  // the tail's end
  EXPECT_EQ(rc.top + 32 + 15, at.y);
  EXPECT_TRUE(tip.GetExStyle() & WS_EX_TOPMOST);
  // The cursor is elsewhere: hidden at the first 500 ms tick.
  Advance(499);
  EXPECT_TRUE(Shown());
  Advance(1);
  EXPECT_FALSE(Shown());
}

TEST_F(TipTest, ShownWithoutAPointItFollowsTheCursorUntilItMoves) {
  // Away from every window, so that no move is relayed.
  MoveTo(POINT{700, 600});
  tip.Show(L"abcd", nullptr);
  Advance(kDelay);
  ASSERT_TRUE(Shown());
  EXPECT_EQ(Placed().TopLeft() + CSize(12, 47), CPoint(700, 600));
  Advance(1500);
  EXPECT_TRUE(Shown());  // the cursor still rests on the point
  MoveTo(POINT{701, 600});
  Advance(499);
  EXPECT_TRUE(Shown());
  Advance(1);
  EXPECT_FALSE(Shown());
}

TEST_F(TipTest, ARelayedTipStaysInItsToolAndHidesOutsideOrOnAPress) {
  tip.AddTool(&tool, L"买入", nullptr);
  POINT in = OnScreen(tool, 10, 10);
  MoveTo(in);
  Advance(kDelay);
  ASSERT_TRUE(Shown());
  CRect toolRect;
  tool.GetWindowRect(&toolRect);
  EXPECT_EQ(Placed().TopLeft() + CSize(12, Placed().Height() - 10), CPoint(toolRect.right, toolRect.top));
  // Resting inside the tool, off its corner, keeps it.
  Advance(2000);
  EXPECT_TRUE(Shown());
  // Leaving the tool where nothing relays: hidden at the next tick.
  MoveTo(POINT{900, 900});
  Advance(500);
  EXPECT_FALSE(Shown());

  // Leaving onto the owner (a move it relays): hidden at once.
  MoveTo(in);
  Advance(kDelay);
  ASSERT_TRUE(Shown());
  MoveTo(OnScreen(host, 5, 5));
  EXPECT_FALSE(Shown());

  // A button press hides it, also one that comes before the delay ran out.
  MoveTo(in);
  Advance(kDelay);
  ASSERT_TRUE(Shown());
  Press(in);
  EXPECT_FALSE(Shown());
  Release(in);
  MoveTo(POINT{in.x + 1, in.y});
  Press(POINT{in.x + 1, in.y}, VK_RBUTTON);
  Advance(kDelay);
  EXPECT_FALSE(Shown());

  // A removed tool shows nothing.
  tip.RemoveTool(&tool);
  MoveTo(POINT{in.x + 2, in.y});
  Advance(kDelay);
  EXPECT_FALSE(Shown());
}

TEST_F(TipTest, ThePaintFillsTheBalloonFramesItAndWritesTheText) {
  tip.SetShowDelay(0);
  CPoint at(300, 250);
  tip.Show(L"abcd", &at);
  Advance(kDelay);
  ASSERT_TRUE(Shown());
  const COLORREF border = ZtCfg().GetColor("clrBorder");
  EXPECT_EQ(PixelOf(tip, 24, 0), border);
  EXPECT_EQ(PixelOf(tip, 40, 31), border);
  EXPECT_EQ(PixelOf(tip, 47, 16), border);
  EXPECT_EQ(PixelOf(tip, 5, 5), GetSysColor(COLOR_WINDOW));
  // The text (real glyphs, fake widths) starts at (12, 10).
  int ink = 0;
  for (int y = 10; y < 22; ++y) {
    for (int x = 12; x < 36; ++x) ink += PixelOf(tip, x, y) != GetSysColor(COLOR_WINDOW);
  }
  EXPECT_GT(ink, 10);
  EXPECT_EQ(PixelOf(tip, 40, 16), GetSysColor(COLOR_WINDOW));
}
