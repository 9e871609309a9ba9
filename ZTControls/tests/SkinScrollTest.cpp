// The skinned scroll bars and the scroll frame on the headless backend:
// the thumb's geometry over good and bad scroll information, page presses
// with their 500 ms and 100 ms repeats on the manual clock (stopping at the
// pointer), thumb drags, wrapping (place, border and client edge, bars
// beside the client area, a left bar), the hook and the 500 ms timer that
// keep the bars in step, unwrapping, and horizontal bars that leave the
// cached pictures upright.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

#include "ZTControls/ControlMessages.h"
#include "ZTControls/drawing/ImageOpt.h"
#include "ZTControls/scroll/SkinScrollBar.h"
#include "ZTControls/scroll/SkinScrollWnd.h"
#include "ZTControls/tests/ControlTest.h"

using namespace zt::headless;
using zt_controls_test::ControlTest;

namespace {

class ScrollBarTest : public ControlTest {
 protected:
  void TearDown() override {
    bars.clear();
    wnd.reset();
    ControlTest::TearDown();
  }
  CSkinScrollBar& Bar(DWORD orientation, const CRect& place) {
    bars.push_back(std::make_unique<CSkinScrollBar>());
    EXPECT_TRUE(bars.back()->Create(WS_CHILD | WS_VISIBLE | orientation, place, &host, 7));
    return *bars.back();
  }
  static void SetInfo(CSkinScrollBar& bar, int min, int max, UINT page, int pos) {
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, min, max, page, pos, -1};
    bar.SetScrollInfo(&si, TRUE);
  }
  static SCROLLINFO Info(HWND hwnd, int bar) {
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    ::GetScrollInfo(hwnd, bar, &si);
    return si;
  }
  // A child window of the host that scrolls, wrapped in a frame.
  CSkinScrollWnd* Wrapped(DWORD style, DWORD exStyle = 0, const CRect& place = CRect(20, 0, 220, 300)) {
    wnd = std::make_unique<CWnd>();
    EXPECT_TRUE(wnd->CreateEx(exStyle, nullptr, L"list", WS_CHILD | WS_VISIBLE | style, place, &host, 55));
    CSkinScrollWnd* frame = SkinWndScroll(wnd.get());
    RunUntilIdle();
    return frame;
  }
  static CRect PlaceIn(CWnd& wnd, CWnd& in) {
    CRect rc;
    wnd.GetWindowRect(&rc);
    in.ScreenToClient(&rc);
    return rc;
  }

  std::vector<std::unique_ptr<CSkinScrollBar>> bars;
  std::unique_ptr<CWnd> wnd;
};

}  // namespace

TEST_F(ScrollBarTest, TheThumbIsThePageShareOfTheBarAndNeverShorterThan30) {
  CSkinScrollBar& bar = Bar(SBS_VERT, CRect(10, 0, 22, 300));
  EXPECT_EQ(bar.GetScrollWidth(), 12);  // the width of the thumb's middle picture
  struct Case {
    int min, max;
    UINT page;
    int pos, length, thumb, start;
  } cases[] = {
      {0, 999, 100, 0, 300, 30, 0},                                   // 100 x 300 / 1000
      {0, 999, 100, 900, 300, 30, 270},                               // at the end
      {0, 999, 500, 250, 300, 150, 75}, {0, 999, 10, 0, 300, 30, 0},  // 3 pixels: 30 at least
      {0, 999, 100, 0, 29, 0, 0},                                     // a bar under 30 draws no thumb
      {0, 99, 100, 0, 300, 0, 150},                                   // nothing to scroll: no thumb
  };
  for (const Case& c : cases) {
    bar.MoveWindow(10, 0, 12, c.length);
    SetInfo(bar, c.min, c.max, c.page, c.pos);
    EXPECT_EQ(bar.GetThumbLength(), c.thumb) << c.page << " over " << c.max << " on " << c.length;
    EXPECT_EQ(bar.GetThumbStart(), c.start) << c.pos;
  }
}

TEST_F(ScrollBarTest, BadScrollInformationPaintsAndHitTestsWithinTheBar) {
  CSkinScrollBar& vertical = Bar(SBS_VERT, CRect(10, 0, 22, 300));
  CSkinScrollBar& horizontal = Bar(SBS_HORZ, CRect(30, 0, 330, 12));
  struct Case {
    int min, max;
    UINT page;
    int pos;
  } cases[] = {
      {999, 0, 100, 50}, {-500, -100, 50, -300}, {INT_MIN, INT_MAX, 100, 0}, {0, INT_MAX, UINT_MAX, INT_MAX},
      {0, 100, 1000, 7}, {0, 999, 100, 5000},    {0, 999, 100, -40},         {INT_MIN, INT_MAX, 2, INT_MIN},
  };
  for (CSkinScrollBar* bar : {&vertical, &horizontal}) {
    for (const Case& c : cases) {
      SetInfo(*bar, c.min, c.max, c.page, c.pos);
      RunUntilIdle();
      EXPECT_GE(bar->GetThumbLength(), 0);
      EXPECT_GE(bar->GetThumbStart(), 0);
      EXPECT_LE(bar->GetThumbStart() + bar->GetThumbLength(), 300) << c.min << ".." << c.max << " " << c.pos;
      // A press and a drag anywhere scroll within the range or not at all.
      const POINT at = bar->IsVertical() ? OnScreen(*bar, 6, 150) : OnScreen(*bar, 150, 6);
      Press(at);
      MoveTo(POINT{at.x + 40, at.y + 40});
      Release(POINT{at.x + 40, at.y + 40});
    }
  }
}

TEST_F(ScrollBarTest, AHeldPageRepeatsAfter500ThenEvery100MsUntilTheThumbReachesThePointer) {
  ManualClock clock;
  CSkinScrollBar& bar = Bar(SBS_VERT, CRect(10, 0, 22, 300));
  SetInfo(bar, 0, 999, 100, 0);
  spy->Only({WM_VSCROLL});
  // The host scrolls as a window does: a page down moves the position on.
  host.onMessage = [&](UINT message, WPARAM wParam, LPARAM) {
    if (message != WM_VSCROLL || LOWORD(wParam) != SB_PAGEDOWN) return;
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    bar.GetScrollInfo(&si);
    SetInfo(bar, 0, 999, 100, si.nPos + 100);
  };
  Press(OnScreen(bar, 6, 150));  // thumb at 0..30: a page down
  ASSERT_EQ(spy->Count(WM_VSCROLL), 1);
  EXPECT_EQ(LOWORD(spy->Last(WM_VSCROLL).wParam), SB_PAGEDOWN);
  EXPECT_EQ(spy->Last(WM_VSCROLL).lParam, reinterpret_cast<LPARAM>(bar.m_hWnd));
  clock.Advance(499);
  RunUntilIdle();
  EXPECT_EQ(spy->Count(WM_VSCROLL), 1);
  clock.Advance(1);
  RunUntilIdle();
  EXPECT_EQ(spy->Count(WM_VSCROLL), 2);  // position 200: thumb at 60
  for (int i = 0; i < 10; ++i) {
    clock.Advance(100);
    RunUntilIdle();
  }
  // Thumb starts 0, 27, 54, ... : at position 500 (135..165) it lies under y 150.
  EXPECT_EQ(spy->Count(WM_VSCROLL), 5);
  EXPECT_EQ(bar.GetThumbStart(), 150);
  Release(OnScreen(bar, 6, 150));
  clock.Advance(1000);
  RunUntilIdle();
  EXPECT_EQ(spy->Count(WM_VSCROLL), 5);
}

TEST_F(ScrollBarTest, DraggingTheThumbTracksAndEndsWithThePositionAndTrackMessages) {
  CSkinScrollBar& bar = Bar(SBS_VERT, CRect(10, 0, 22, 300));
  SetInfo(bar, 0, 999, 100, 0);
  spy->Only({WM_VSCROLL, WM_SKINSCROLL_TRACK});
  Press(OnScreen(bar, 6, 10));
  ASSERT_TRUE(bar.IsDragging());
  EXPECT_EQ(spy->Count(WM_SKINSCROLL_TRACK), 1);
  EXPECT_EQ(spy->Last(WM_SKINSCROLL_TRACK).wParam, 0u);
  // 27 pixels of the 270 the thumb can travel: 90 of 900 positions. The
  // capture keeps the drag going beside the bar.
  MoveTo(OnScreen(bar, 60, 37));
  ASSERT_EQ(spy->Count(WM_VSCROLL), 1);
  EXPECT_EQ(LOWORD(spy->Last(WM_VSCROLL).wParam), SB_THUMBTRACK);
  EXPECT_EQ(HIWORD(spy->Last(WM_VSCROLL).wParam), 90);
  EXPECT_EQ(bar.GetThumbStart(), 27);
  MoveTo(OnScreen(bar, 6, 2000));  // past the end: the last position
  EXPECT_EQ(HIWORD(spy->Last(WM_VSCROLL).wParam), 900);
  MoveTo(OnScreen(bar, 6, 37));
  Release(OnScreen(bar, 6, 37));
  EXPECT_FALSE(bar.IsDragging());
  ASSERT_EQ(spy->Count(WM_VSCROLL), 4);
  EXPECT_EQ(LOWORD(spy->Last(WM_VSCROLL).wParam), SB_THUMBPOSITION);
  EXPECT_EQ(HIWORD(spy->Last(WM_VSCROLL).wParam), 90);
  EXPECT_EQ(spy->Last(WM_SKINSCROLL_TRACK).wParam, 1u);
  EXPECT_EQ(GetCapture(), nullptr);

  // A bar no longer than its thumb has nothing to drag over.
  CSkinScrollBar& tiny = Bar(SBS_VERT, CRect(40, 0, 52, 30));
  SetInfo(tiny, 0, 1, 1, 0);
  ASSERT_EQ(tiny.GetThumbLength(), 30);
  spy->Clear();
  Press(OnScreen(tiny, 6, 10));
  MoveTo(OnScreen(tiny, 6, 25));
  Release(OnScreen(tiny, 6, 25));
  EXPECT_FALSE(tiny.IsDragging());
  EXPECT_EQ(spy->Count(WM_VSCROLL), 0);
  EXPECT_EQ(spy->Count(WM_SKINSCROLL_TRACK), 0);
}

TEST_F(ScrollBarTest, HorizontalBarsTurnCopiesOfTheirOwnAndLookAlike) {
  CSkinScrollBar& a = Bar(SBS_HORZ, CRect(10, 10, 210, 22));
  CSkinScrollBar& b = Bar(SBS_HORZ, CRect(10, 40, 210, 52));
  CSkinScrollBar& v = Bar(SBS_VERT, CRect(300, 10, 312, 210));
  for (CSkinScrollBar* bar : {&a, &b, &v}) SetInfo(*bar, 0, 99, 30, 20);
  RunUntilIdle();
  auto pixels = [&](CSkinScrollBar& bar) {
    std::vector<COLORREF> all;
    CRect rc;
    bar.GetClientRect(&rc);
    for (int y = 0; y < rc.Height(); ++y) {
      for (int x = 0; x < rc.Width(); ++x) all.push_back(PixelOf(bar, x, y));
    }
    return all;
  };
  const std::vector<COLORREF> upright = pixels(v);
  for (int round = 0; round < 3; ++round) {
    a.Invalidate();
    b.Invalidate();
    RunUntilIdle();
    EXPECT_EQ(pixels(a), pixels(b));
  }
  v.Invalidate();
  EXPECT_EQ(pixels(v), upright);
  // The cache's cap is still the upright one, 12 wide and 4 high.
  Gdiplus::Image* cap = CImageOpt::AddImage(std::string("img0\\scrollbar\\scrollbar_updown.png"));
  ASSERT_NE(cap, nullptr);
  EXPECT_EQ(cap->GetWidth(), 12u);
  EXPECT_EQ(cap->GetHeight(), 4u);
  CImageOpt::DelImage(cap);
  // Along a horizontal bar the thumb is as wide as the cap is high.
  EXPECT_EQ(a.GetThumbLength(), 60);
  EXPECT_NE(PixelOf(a, a.GetThumbStart() + 30, 6), PixelOf(a, 100 + 70, 6));
}

TEST_F(ScrollBarTest, TheFrameTakesTheWindowsPlaceBorderAndClientEdge) {
  CSkinScrollWnd* frame = Wrapped(WS_BORDER, WS_EX_CLIENTEDGE);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(CSkinScrollWnd::FromWrapped(wnd->m_hWnd), frame);
  EXPECT_EQ(frame->GetParent(), &host);
  EXPECT_EQ(frame->GetDlgCtrlID(), 55);
  EXPECT_EQ(PlaceIn(*frame, host), CRect(20, 0, 220, 300));
  EXPECT_TRUE(frame->GetStyle() & WS_BORDER);
  EXPECT_TRUE(frame->GetExStyle() & WS_EX_CLIENTEDGE);
  EXPECT_FALSE(wnd->GetStyle() & WS_BORDER);
  EXPECT_FALSE(wnd->GetExStyle() & WS_EX_CLIENTEDGE);
  CString name;
  frame->GetWindowText(name);
  EXPECT_EQ(name, L"SkinScrollBarFrame");
  CWnd* limit = wnd->GetParent();
  ASSERT_EQ(limit, &frame->LimitWnd());
  EXPECT_EQ(limit->GetDlgCtrlID(), 200);
  EXPECT_EQ(frame->HorzBar().GetDlgCtrlID(), 100);
  EXPECT_EQ(frame->VertBar().GetDlgCtrlID(), 101);
  // Border (1) and client edge (2) on each side: the window fills the rest.
  EXPECT_EQ(PlaceIn(*wnd, *limit), CRect(0, 0, 194, 294));
  EXPECT_FALSE(frame->VertBar().IsWindowVisible());
  EXPECT_FALSE(frame->HorzBar().IsWindowVisible());

  // The window's own scroll information shows on the skinned bar beside
  // its client area; the clip window hides the window's own bar.
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 999, 100, 300, 0};
  wnd->SetScrollInfo(SB_VERT, &si, TRUE);
  RunUntilIdle();
  ASSERT_TRUE(frame->VertBar().IsWindowVisible());
  EXPECT_EQ(PlaceIn(frame->VertBar(), *frame), CRect(182, 0, 194, 294));
  EXPECT_EQ(PlaceIn(*limit, *frame), CRect(0, 0, 182, 294));
  CRect client;
  wnd->GetClientRect(&client);
  EXPECT_EQ(client.Width(), 182);
  SCROLLINFO shown = Info(frame->VertBar().m_hWnd, SB_CTL);
  EXPECT_EQ(shown.nMax, 999);
  EXPECT_EQ(shown.nPage, 100u);
  EXPECT_EQ(shown.nPos, 300);

  // Both bars: a corner between them, and the clip window loses the bottom strip.
  SCROLLINFO wide{sizeof(SCROLLINFO), SIF_ALL, 0, 499, 50, 0, 0};
  wnd->SetScrollInfo(SB_HORZ, &wide, TRUE);
  RunUntilIdle();
  ASSERT_TRUE(frame->HorzBar().IsWindowVisible());
  EXPECT_EQ(PlaceIn(frame->HorzBar(), *frame), CRect(0, 282, 182, 294));
  EXPECT_EQ(PlaceIn(*limit, *frame), CRect(0, 0, 182, 282));
  EXPECT_EQ(frame->GetCorner(), CSkinScrollWnd::kCornerRight);

  // Presses on a skinned bar reach the window as its own scroll messages.
  spy->Watch(wnd->m_hWnd);
  spy->Only({WM_VSCROLL});
  Press(OnScreen(frame->VertBar(), 6, 280));
  Release(OnScreen(frame->VertBar(), 6, 280));
  ASSERT_EQ(spy->Count(WM_VSCROLL, wnd->m_hWnd), 1);
  EXPECT_EQ(LOWORD(spy->Last(WM_VSCROLL, wnd->m_hWnd).wParam), SB_PAGEDOWN);
  EXPECT_EQ(spy->Last(WM_VSCROLL, wnd->m_hWnd).lParam, 0);
}

TEST_F(ScrollBarTest, ALeftScrollBarGoesLeftAndTheClipWindowMovesRight) {
  CSkinScrollWnd* frame = Wrapped(0, WS_EX_LEFTSCROLLBAR);
  ASSERT_NE(frame, nullptr);
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 999, 100, 0, 0};
  wnd->SetScrollInfo(SB_VERT, &si, TRUE);
  RunUntilIdle();
  ASSERT_TRUE(frame->VertBar().IsWindowVisible());
  EXPECT_EQ(PlaceIn(frame->VertBar(), *frame), CRect(0, 0, 12, 300));
  EXPECT_EQ(PlaceIn(frame->LimitWnd(), *frame), CRect(12, 0, 200, 300));
  // The clip window shows the window's client area, not its own bar's place.
  CRect client;
  wnd->GetClientRect(&client);
  wnd->ClientToScreen(&client);
  frame->ScreenToClient(&client);
  EXPECT_EQ(client, CRect(12, 0, 200, 300));
}

TEST_F(ScrollBarTest, TheTimerCatchesChangesThatBypassTheHook) {
  ManualClock clock;
  CSkinScrollWnd* frame = Wrapped(0);
  ASSERT_NE(frame, nullptr);
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 999, 100, 0, 0};
  wnd->SetScrollInfo(SB_VERT, &si, TRUE);
  RunUntilIdle();
  ASSERT_EQ(Info(frame->VertBar().m_hWnd, SB_CTL).nPos, 0);
  // Without a redraw no erase reaches the hook.
  wnd->SetScrollPos(SB_VERT, 400, FALSE);
  RunUntilIdle();
  EXPECT_EQ(Info(frame->VertBar().m_hWnd, SB_CTL).nPos, 0);
  clock.Advance(500);
  RunUntilIdle();
  EXPECT_EQ(Info(frame->VertBar().m_hWnd, SB_CTL).nPos, 400);
}

TEST_F(ScrollBarTest, DestroyingOrUnwrappingTheWindowRemovesTheFrame) {
  CSkinScrollWnd* frame = Wrapped(WS_BORDER);
  ASSERT_NE(frame, nullptr);
  HWND frameWnd = frame->m_hWnd;
  HWND bar = frame->VertBar().m_hWnd;
  EXPECT_TRUE(UnskinWndScroll(wnd.get()));
  EXPECT_FALSE(IsWindow(frameWnd));
  EXPECT_FALSE(IsWindow(bar));
  EXPECT_EQ(wnd->GetParent(), &host);
  EXPECT_EQ(PlaceIn(*wnd, host), CRect(20, 0, 220, 300));
  EXPECT_TRUE(wnd->GetStyle() & WS_BORDER);
  EXPECT_EQ(CSkinScrollWnd::FromWrapped(wnd->m_hWnd), nullptr);
  // A window that is not wrapped: TRUE and nothing happens.
  EXPECT_TRUE(UnskinWndScroll(wnd.get()));
  EXPECT_TRUE(UnskinWndScroll(nullptr));
  EXPECT_EQ(PlaceIn(*wnd, host), CRect(20, 0, 220, 300));

  // Wrapped again, then destroyed: the frame goes with it.
  frame = SkinWndScroll(wnd.get());
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(SkinWndScroll(wnd.get()), nullptr);  // once only
  frameWnd = frame->m_hWnd;
  HWND self = wnd->m_hWnd;
  wnd->DestroyWindow();
  EXPECT_FALSE(IsWindow(self));
  EXPECT_FALSE(IsWindow(frameWnd));
  RunUntilIdle();

  // A frame destroyed with its parent takes the window along, hook and all.
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, L"p", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 300), &host, 9));
  CWnd inner;
  ASSERT_TRUE(inner.CreateEx(0, nullptr, L"w", WS_CHILD | WS_VISIBLE | WS_VSCROLL, CRect(0, 0, 100, 100), &parent, 3));
  ASSERT_NE(SkinWndScroll(&inner), nullptr);
  HWND innerWnd = inner.m_hWnd;
  parent.DestroyWindow();
  RunUntilIdle();
  EXPECT_FALSE(IsWindow(innerWnd));
}
