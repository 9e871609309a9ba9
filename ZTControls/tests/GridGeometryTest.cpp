// Pixels to cells and back, the scroll bars, bringing cells into view and
// the wheel, on the headless backend with the fake text measurer.
#include <gtest/gtest.h>

#include <algorithm>

#include "ZTControls/tests/GridTest.h"
#include "platform/base/testing/Picture.h"
#include "platform/win/Metrics.h"

using namespace zt::headless;
using zt_controls_test::CTestGrid;
using zt_controls_test::GridTest;

namespace {

class GridGeometry : public GridTest {
 protected:
  void SetUp() override {
    GridTest::SetUp();
    UseFakeText();
  }
  // The posted or sent scroll messages of one code the grid received.
  int Scrolls(CGridCtrl& grid, UINT message, WPARAM code) const {
    std::vector<SpiedMessage> all = spy->Messages();
    return static_cast<int>(std::count_if(all.begin(), all.end(), [&](const SpiedMessage& m) {
      return m.hwnd == grid.m_hWnd && m.message == message && LOWORD(m.wParam) == code;
    }));
  }
};

TEST_F(GridGeometry, APointBelongsToTheCellWhoseSpanHoldsItAndFixedCellsOnlyWhenAllowed) {
  auto grid = MakeGrid(5, 5, 1, 1);  // columns 50 wide, rows 20 high
  struct Case {
    CPoint point;
    BOOL allowFixed;
    CCellID cell;
  } cases[] = {
      {{100, 30}, TRUE, CCellID(1, 2)},  // on the boundary of columns 1 and 2: the right-hand one
      {{99, 39}, TRUE, CCellID(1, 1)},   // the last pixels of cell (1, 1)
      {{40, 40}, TRUE, CCellID(2, 0)},   // row 2 starts at 40
      {{10, 5}, TRUE, CCellID(0, 0)},     {{10, 5}, FALSE, CCellID(-1, -1)},  // over the headers
      {{120, 5}, FALSE, CCellID(-1, 2)},                                      // over the fixed row
      {{10, 30}, FALSE, CCellID(1, -1)},                                      // over the fixed column
      {{120, 150}, TRUE, CCellID(-1, 2)},                                     // below the last row
      {{260, 30}, TRUE, CCellID(1, -1)},                                      // right of the last column
      {{-1, -1}, TRUE, CCellID(-1, -1)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(grid->GetCellFromPt(c.point, c.allowFixed), c.cell)
        << c.point.x << "," << c.point.y << " " << c.allowFixed;
  }
}

TEST_F(GridGeometry, CellRectanglesIncludeTheirLastPixel) {
  auto grid = MakeGrid(4, 4, 1, 1);
  grid->SetColumnWidth(0, 100);
  grid->SetColumnWidth(1, 20);
  CRect rect;
  ASSERT_TRUE(grid->GetCellRect(1, 1, &rect));
  EXPECT_EQ(rect, CRect(100, 20, 119, 39));
  ASSERT_TRUE(grid->GetCellRangeRect(CCellRange(1, 1, 2, 2), &rect));
  EXPECT_EQ(rect, CRect(100, 20, 169, 59));
  EXPECT_FALSE(grid->GetCellRect(4, 0, &rect));
  EXPECT_FALSE(grid->GetCellRect(-1, 0, &rect));
  EXPECT_EQ(grid->GetPointClicked(1, 1, CPoint(105, 25)), CPoint(5, 5));
  EXPECT_EQ(grid->GetPointClicked(9, 9, CPoint(105, 25)), CPoint(0, 0));
}

TEST_F(GridGeometry, VisibleRangesClampToTheGrid) {
  // Only a header row: no non-fixed row is visible.
  auto headers = MakeGrid(1, 3, 1, 0);
  CRect rect;
  CCellRange range = headers->GetVisibleNonFixedCellRange(&rect);
  EXPECT_EQ(range.GetMinRow(), 1);
  EXPECT_EQ(range.GetMaxRow(), 0);
  EXPECT_EQ(rect.bottom, kRowHeight);
  EXPECT_EQ(rect.right, 3 * kColWidth);

  // More than fits: the range ends with the row that reaches the bottom.
  auto tall = MakeGrid(30, 10, 1, 1, CRect(0, 0, 300, 200));
  CRect client;
  tall->GetClientRect(&client);
  range = tall->GetVisibleNonFixedCellRange(&rect);
  EXPECT_EQ(range, CCellRange(1, 1, (client.bottom - 1) / kRowHeight, (client.right - 1) / kColWidth));
  EXPECT_EQ(rect.bottom, client.bottom);
  const CCellRange whole = tall->GetUnobstructedNonFixedCellRange();
  EXPECT_EQ(whole.GetMaxRow(), client.bottom / kRowHeight - 1);
  EXPECT_EQ(tall->GetVisibleFixedCellRange().GetMaxCol(), 1);  // every fixed column fits
}

TEST_F(GridGeometry, ScrollBarsShowWhatDoesNotFitAndHideWhenTheFixedPartsFillTheClient) {
  auto grid = MakeGrid(20, 20, 1, 1, CRect(0, 0, 300, 200));
  ASSERT_TRUE(grid->IsVisibleVScroll());
  ASSERT_TRUE(grid->IsVisibleHScroll());
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(grid->GetScrollInfo(SB_VERT, &si));
  CRect client;
  grid->GetClientRect(&client);
  EXPECT_EQ(si.nMax, 19 * kRowHeight - 1);
  RunUntilIdle();
  EXPECT_FALSE(zt_test::SaveSnapshot(grid->m_hWnd, "grid-scroll").empty());
  // The shown bars' room counts with their border: one pixel more than the client.
  EXPECT_EQ(static_cast<int>(si.nPage), client.Height() + ::GetSystemMetrics(SM_CYBORDER) - kRowHeight);

  grid->SetRowHeight(0, 400);
  grid->SetColumnWidth(0, 500);
  EXPECT_FALSE(grid->IsVisibleVScroll());
  EXPECT_FALSE(grid->IsVisibleHScroll());
  EXPECT_EQ(grid->GetStyle() & (WS_VSCROLL | WS_HSCROLL), 0u);
}

TEST_F(GridGeometry, EnsureVisibleOfAVisibleCellSendsNothingAndKeepsTheFocus) {
  auto grid = MakeGrid(20, 20, 1, 1);
  host.SetFocus();
  RunUntilIdle();
  spy->Clear();
  grid->EnsureVisible(2, 2);
  RunUntilIdle();
  EXPECT_EQ(spy->Count(WM_HSCROLL) + spy->Count(WM_VSCROLL), 0);
  EXPECT_EQ(spy->Count(WM_SETFOCUS) + spy->Count(WM_KILLFOCUS), 0);
  EXPECT_EQ(CWnd::GetFocus(), &host);
}

TEST_F(GridGeometry, EnsureVisibleSendsALineForEachRowPassedAndEndsWhenTheBarStops) {
  auto grid = MakeGrid(20, 4, 1, 1);
  grid->SetRowHeight(12, 0);  // hidden: a step without a message
  const int lastVisible = grid->GetVisibleNonFixedCellRange().GetMaxRow();
  spy->Clear();
  // Nothing here scrolls the grid, so the bar never moves: the call still ends.
  grid->EnsureVisible(15, 1);
  ASSERT_LT(lastVisible, 12);
  // A line per row passed but the hidden one, and one try while the cell is cut off.
  EXPECT_EQ(Scrolls(*grid, WM_VSCROLL, SB_LINEDOWN), (15 - lastVisible) - 1 + 1);
  EXPECT_EQ(Scrolls(*grid, WM_HSCROLL, SB_LINERIGHT), 0);
}

TEST_F(GridGeometry, TheWheelPostsLinesOrPages) {
  auto grid = MakeGrid(40, 3, 1, 0);
  struct Case {
    int rowsPerNotch;
    short delta;
    WPARAM code;
    int count;
  } cases[] = {
      {3, 240, SB_LINEUP, 6},  {3, -120, SB_LINEDOWN, 3}, {-1, -120, SB_PAGEDOWN, 1},
      {-1, 240, SB_PAGEUP, 2}, {-1, 60, SB_PAGEUP, 0},    {-1, 60, SB_PAGEDOWN, 0},
  };
  for (const Case& c : cases) {
    grid->SetRowsPerWheelNotch(c.rowsPerNotch);
    spy->Clear();
    grid->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(c.delta)), MAKELPARAM(10, 10));
    RunUntilIdle();
    EXPECT_EQ(Scrolls(*grid, WM_VSCROLL, c.code), c.count) << c.rowsPerNotch << " " << c.delta;
  }
}

TEST_F(GridGeometry, InvalidatingAndVisibilityAnswerFalseOffScreenAndOutside) {
  auto grid = MakeGrid(40, 3, 1, 1);
  RunUntilIdle();
  EXPECT_TRUE(grid->IsCellVisible(1, 1));
  EXPECT_FALSE(grid->IsCellVisible(39, 1));
  EXPECT_FALSE(grid->IsCellVisible(40, 1));
  EXPECT_TRUE(grid->InvalidateCellRect(1, 1));
  EXPECT_FALSE(grid->InvalidateCellRect(39, 1));
  EXPECT_FALSE(grid->InvalidateCellRect(-1, -1));
  EXPECT_FALSE(grid->RedrawCell(39, 1));
  grid->SetRedraw(FALSE);
  EXPECT_FALSE(grid->InvalidateCellRect(1, 1));
  EXPECT_FALSE(grid->RedrawCell(1, 1));
}

}  // namespace
