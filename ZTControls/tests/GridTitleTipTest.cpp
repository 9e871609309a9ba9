// The title tip over a truncated cell: shown for a text a pixel too wide and
// not for one that fits, hidden with the move passed on when the pointer
// leaves, clicks, double clicks and a release that lands on the hidden tip
// passed to the grid, keys hiding it, no
// tip for an inactive program; and the grid's drop target.
#include <gtest/gtest.h>

#include "ZTControls/grid/GridDropTarget.h"
#include "ZTControls/tests/GridTest.h"

using namespace zt::headless;
using namespace zt_controls_test;

namespace {

class GridTitleTip : public GridTest {
 protected:
  void SetUp() override {
    GridTest::SetUp();
    UseFakeText();
    grid = MakeGridIn(parent, 5, 4, 1, 1);
    Label(*grid);
    grid->SetItemText(2, 2, L"abcdef");
    // The width the tip measures for the text (a space either side).
    CClientDC dc(grid.get());
    CFont* old = dc.SelectObject(grid->GetCell(2, 2)->ReadFontObject());
    textWidth = dc.GetTextExtent(CString(L" abcdef ")).cx;
    dc.SelectObject(old);
    grid->SetFocus();
  }
  void TearDown() override {
    grid.reset();
    GridTest::TearDown();
  }
  // The cell (2, 2) as wide as `width`, then the pointer on it.
  void Hover(int width) {
    grid->SetColumnWidth(2, width);
    grid->Invalidate();
    RunUntilIdle();
    MoveTo(OnScreen(*grid, 100 + 5, 50));
    MoveTo(OnScreen(*grid, 100 + 6, 50));
  }
  bool TipShown() { return tip() != nullptr && ::IsWindowVisible(tip()); }
  HWND tip() { return ::FindWindow(L"ZTitleTip", nullptr); }
  CGridParent parent;
  std::unique_ptr<CTestGrid> grid;
  int textWidth = 0;
  ManualClock clock;
};

TEST_F(GridTitleTip, OnlyATextThatDoesNotFitGetsATipExactlyOverTheCell) {
  // The title rectangle is one pixel narrower than the column.
  Hover(textWidth + 1);
  EXPECT_FALSE(TipShown());
  MoveTo(OnScreen(*grid, 75, 90));
  Hover(textWidth);
  ASSERT_TRUE(TipShown());
  CRect tipRect;
  ::GetWindowRect(tip(), &tipRect);
  const POINT cell = OnScreen(*grid, 100, 40);
  EXPECT_EQ(tipRect.left, cell.x);
  EXPECT_EQ(tipRect.top, cell.y);
  EXPECT_EQ(::GetCapture(), tip());
}

TEST_F(GridTitleTip, LeavingTheCellHidesTheTipAndTheGridGetsTheMove) {
  Hover(textWidth);
  ASSERT_TRUE(TipShown());
  spy->Clear();
  MoveTo(OnScreen(*grid, 75, 90));
  EXPECT_FALSE(TipShown());
  EXPECT_EQ(::GetCapture(), nullptr);
  const zt::headless::SpiedMessage move = spy->Last(WM_MOUSEMOVE, grid->m_hWnd);
  EXPECT_EQ(move.lParam, MAKELPARAM(75, 90));
}

TEST_F(GridTitleTip, ClicksOnTheTipReachTheGridAndKeysHideIt) {
  Hover(textWidth);
  ASSERT_TRUE(TipShown());
  clock.Advance(1000);
  const POINT p = OnScreen(*grid, 106, 50);
  Press(p);
  Release(p);
  EXPECT_EQ(grid->GetFocusCell(), CCellID(2, 2));
  EXPECT_TRUE(grid->IsCellSelected(2, 2));
  // The tip again, and two quick clicks on it: a double click for the grid.
  MoveTo(OnScreen(*grid, 107, 51));
  ASSERT_TRUE(TipShown());
  parent.reports.clear();
  Press(p);
  Release(p);
  EXPECT_EQ(parent.CountOf(WM_NOTIFY, NM_DBLCLK), 1);

  MoveTo(OnScreen(*grid, 108, 50));
  ASSERT_TRUE(TipShown());
  Key(*grid, {VK_DOWN});
  EXPECT_FALSE(TipShown());
  EXPECT_EQ(grid->GetFocusCell(), CCellID(3, 2));
}

TEST_F(GridTitleTip, AReleaseThatLandsOnTheHiddenTipReachesTheGridToo) {
  Hover(textWidth);
  ASSERT_TRUE(TipShown());
  const HWND tipWnd = tip();
  const POINT p = OnScreen(*grid, 106, 50);
  Press(p);
  ASSERT_FALSE(TipShown());
  // The pointer was grabbed for the tip by the press, so its release goes there.
  POINT onTip = p;
  ::ScreenToClient(tipWnd, &onTip);
  spy->Clear();
  ::PostMessage(tipWnd, WM_LBUTTONUP, 0, MAKELPARAM(onTip.x, onTip.y));
  RunUntilIdle();
  const zt::headless::SpiedMessage up = spy->Last(WM_LBUTTONUP, grid->m_hWnd);
  EXPECT_EQ(up.message, static_cast<UINT>(WM_LBUTTONUP));
  EXPECT_EQ(up.lParam, MAKELPARAM(106, 50));
}

TEST_F(GridTitleTip, AnInactiveProgramShowsNoTip) {
  ::SetFocus(nullptr);
  Hover(textWidth);
  EXPECT_FALSE(TipShown());
}

TEST_F(GridTitleTip, TheGridsDropTargetServesOnlyItsOwnGrid) {
  // The grid registered its own when it was first sized.
  CGridDropTarget second;
  EXPECT_FALSE(second.AttachGrid(grid.get()));
  CWnd plain;
  ASSERT_TRUE(plain.CreateEx(0, nullptr, L"", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  EXPECT_FALSE(second.AttachGrid(reinterpret_cast<CGridCtrl*>(&plain)));
  EXPECT_NE(COleDropTarget::FromWindow(grid->m_hWnd), nullptr);
  EXPECT_EQ(COleDropTarget::FromWindow(grid->m_hWnd)->OnDragScroll(grid.get(), MK_CONTROL, CPoint()), DROPEFFECT_COPY);
  EXPECT_EQ(COleDropTarget::FromWindow(grid->m_hWnd)->OnDragScroll(&plain, 0, CPoint()), DROPEFFECT_NONE);
}

}  // namespace
