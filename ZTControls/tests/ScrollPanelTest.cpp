// The scroll panel on the headless backend: the range and page its content
// gives, line and page codes that stop at the end, a window as large as its
// content, sizes that scroll back to the top, 16-bit thumb codes, the wheel,
// the frame it moves and shows, and a drag of its skinned thumb.
#include <gtest/gtest.h>

#include <memory>

#include "ZTControls/scroll/ScrollPanel.h"
#include "ZTControls/scroll/SkinScrollWnd.h"
#include "ZTControls/tests/ControlTest.h"

using namespace zt::headless;
using zt_controls_test::ControlTest;

namespace {

// Records what the panel asks its subclass to do.
class CRecordingPanel : public CScrollPanel {
 public:
  void DrawMain(CDC*, int xOffset, int yOffset) override {
    drawnX = xOffset;
    drawnY = yOffset;
    ++draws;
  }
  void Resize(UINT type, int cx, int cy, int xOffset, int yOffset) override {
    ++resizes;
    lastY = yOffset;
    CScrollPanel::Resize(type, cx, cy, xOffset, yOffset);
  }
  int drawnX = 1, drawnY = 1, draws = 0, resizes = 0, lastY = 1;
};

class ScrollPanelTest : public ControlTest {
 protected:
  void TearDown() override {
    panel.reset();
    ControlTest::TearDown();
  }
  // A panel of the given content in a window of 200 by `height` at (10, 10) of the host.
  CRecordingPanel& Make(int contentWidth, int contentHeight, int height = 200) {
    panel = std::make_unique<CRecordingPanel>();
    panel->SetFixedSize(contentWidth, contentHeight);
    EXPECT_TRUE(panel->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(10, 10, 210, 10 + height), &host, 31));
    RunUntilIdle();
    return *panel;
  }
  SCROLLINFO Vertical() {
    SCROLLINFO si{};
    panel->GetScrollPos32(SB_VERT, si, FALSE);
    return si;
  }
  void Code(int code, UINT message = WM_VSCROLL) {
    panel->SendMessage(message, MAKEWPARAM(static_cast<WORD>(code), 0), 0);
    RunUntilIdle();
  }

  std::unique_ptr<CRecordingPanel> panel;
};

}  // namespace

TEST_F(ScrollPanelTest, ContentTallerThanTheWindowScrollsByLinesAndPagesToItsEnd) {
  CRecordingPanel& p = Make(100, 500);
  SCROLLINFO si = Vertical();
  EXPECT_EQ(si.nMin, 0);
  EXPECT_EQ(si.nMax, 500);
  EXPECT_EQ(si.nPage, 200u);
  EXPECT_TRUE(p.GetStyle() & WS_VSCROLL);
  EXPECT_FALSE(p.GetStyle() & WS_HSCROLL);

  struct Step {
    int from, code, to;
  } steps[] = {
      {290, SB_LINEDOWN, 301}, {301, SB_LINEDOWN, 301},  {0, SB_LINEDOWN, 20},   {10, SB_LINEUP, 0},
      {0, SB_LINEUP, 0},       {150, SB_PAGEDOWN, 301},  {50, SB_PAGEDOWN, 250}, {250, SB_PAGEUP, 50},
      {50, SB_PAGEUP, 0},      {120, SB_ENDSCROLL, 120},
  };
  for (const Step& s : steps) {
    p.SetScrollPos(SB_VERT, s.from, FALSE);
    Code(s.code);
    EXPECT_EQ(p.GetScrollPos(SB_VERT), s.to) << s.code << " from " << s.from;
    EXPECT_EQ(p.GetPosOffsetY(), -s.to);
  }
  p.Invalidate();
  RunUntilIdle();
  EXPECT_EQ(p.drawnY, -120);  // the content is drawn shifted by the position
  EXPECT_EQ(p.drawnX, 0);
}

TEST_F(ScrollPanelTest, AWindowAsLargeAsItsContentIgnoresScrollCodesAndHidesItsBar) {
  CRecordingPanel& p = Make(100, 200);
  EXPECT_FALSE(p.GetStyle() & WS_VSCROLL);
  CSkinScrollWnd* frame = CSkinScrollWnd::FromWrapped(p.m_hWnd);
  ASSERT_NE(frame, nullptr);
  EXPECT_FALSE(frame->VertBar().IsWindowVisible());
  const int resizes = p.resizes;
  Code(SB_LINEDOWN);
  Code(SB_PAGEDOWN);
  EXPECT_EQ(p.GetScrollPos(SB_VERT), 0);
  EXPECT_EQ(p.resizes, resizes);
}

TEST_F(ScrollPanelTest, EverySizeScrollsBackToTheTopLeft) {
  CRecordingPanel& p = Make(600, 500);
  EXPECT_TRUE(p.GetStyle() & WS_HSCROLL);
  p.SetScrollPos(SB_VERT, 100, FALSE);
  p.SetScrollPos(SB_HORZ, 80, FALSE);
  CRect bigger(10, 10, 260, 260);
  p.MoveWindow(&bigger);  // moves the frame
  RunUntilIdle();
  EXPECT_EQ(p.GetScrollPos(SB_VERT), 0);
  EXPECT_EQ(p.GetScrollPos(SB_HORZ), 0);
  EXPECT_EQ(p.lastY, 0);
  CRect frame;
  p.GetWindowRect(&frame);
  host.ScreenToClient(&frame);
  EXPECT_EQ(frame, bigger);
  EXPECT_EQ(p.GetFaceParent(), &host);
  p.ShowWindow(SW_HIDE);
  EXPECT_FALSE(CSkinScrollWnd::FromWrapped(p.m_hWnd)->IsWindowVisible());
}

TEST_F(ScrollPanelTest, ThumbCodesCarry16BitPositionsAndTheWheelPostsLines) {
  CRecordingPanel& p = Make(100, 100000);
  p.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 250), 0);
  EXPECT_EQ(p.GetScrollPos(SB_VERT), 250);
  EXPECT_EQ(p.lastY, -250);
  // 70000 does not fit the message: its low 16 bits arrive.
  p.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(70000)), 0);
  EXPECT_EQ(p.GetScrollPos(SB_VERT), 70000 & 0xFFFF);

  spy->Watch(p.m_hWnd);
  spy->Only({WM_VSCROLL});
  const POINT over = OnScreen(p, 50, 50);
  Wheel(over.x, over.y, -WHEEL_DELTA);
  RunUntilIdle();
  ASSERT_EQ(spy->Count(WM_VSCROLL, p.m_hWnd), 1);
  EXPECT_EQ(spy->Last(WM_VSCROLL, p.m_hWnd).wParam, static_cast<WPARAM>(SB_LINEDOWN));
  EXPECT_EQ(spy->Last(WM_VSCROLL, p.m_hWnd).how, zt::win::Delivery::kPosted);
  EXPECT_EQ(p.GetScrollPos(SB_VERT), (70000 & 0xFFFF) + 20);
  Wheel(over.x, over.y, WHEEL_DELTA);
  RunUntilIdle();
  EXPECT_EQ(spy->Last(WM_VSCROLL, p.m_hWnd).wParam, static_cast<WPARAM>(SB_LINEUP));
  EXPECT_EQ(p.GetScrollPos(SB_VERT), 70000 & 0xFFFF);
}

TEST_F(ScrollPanelTest, DraggingTheSkinnedThumbScrollsThePanel) {
  CRecordingPanel& p = Make(100, 1000);
  CSkinScrollWnd* frame = CSkinScrollWnd::FromWrapped(p.m_hWnd);
  ASSERT_NE(frame, nullptr);
  CSkinScrollBar& bar = frame->VertBar();
  ASSERT_TRUE(bar.IsWindowVisible());
  ASSERT_GT(bar.GetThumbLength(), 0);
  const int grab = bar.GetThumbStart() + 5;
  Press(OnScreen(bar, 6, grab));
  MoveTo(OnScreen(bar, 6, grab + 40));
  const int tracked = p.GetScrollPos(SB_VERT);
  EXPECT_GT(tracked, 0);
  EXPECT_EQ(p.drawnY, -tracked);
  Release(OnScreen(bar, 6, grab + 40));
  EXPECT_EQ(p.GetScrollPos(SB_VERT), tracked);
  SCROLLINFO shown{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
  bar.GetScrollInfo(&shown);
  EXPECT_EQ(shown.nPos, tracked);
  // Destroying the panel takes its frame along.
  HWND frameWnd = frame->m_hWnd;
  panel.reset();
  EXPECT_FALSE(IsWindow(frameWnd));
}
