// The list grid and its own cells: the list grid's defaults and the click
// and double-click reports with their 16-bit halves, the button cell's
// caption, the image cell that keeps its caller's image and draws nothing
// without one, and the warning cell's frame.
#include <gtest/gtest.h>

#include "ZTControls/ControlMessages.h"
#include "ZTControls/drawing/ImageOpt.h"
#include "ZTControls/grid/GridCellButton.h"
#include "ZTControls/grid/GridCellWarn.h"
#include "ZTControls/grid/GridCtrlEx.h"
#include "ZTControls/tests/GridTest.h"
#include "platform/base/testing/TestSupport.h"

using namespace zt::headless;
using namespace zt_controls_test;

namespace {

class GridList : public GridTest {
 protected:
  void SetUp() override {
    GridTest::SetUp();
    UseFakeText();
    ASSERT_TRUE(parent.Make(host, CRect(0, 0, 400, 300)));
  }
  // 8 rows of 20 (one fixed), 4 columns of 50.
  std::unique_ptr<CGridCtrlEx> List() {
    auto grid = std::make_unique<CGridCtrlEx>();
    EXPECT_TRUE(grid->Create(CRect(0, 0, 300, 200), &parent, kGridId, WS_CHILD | WS_VISIBLE));
    grid->SetRowCount(8);
    grid->SetColumnCount(4);
    grid->SetFixedRowCount(1);
    for (int row = 0; row < 8; ++row) grid->SetRowHeight(row, kRowHeight);
    for (int col = 0; col < 4; ++col) grid->SetColumnWidth(col, kColWidth);
    grid->SetIndex(3);
    RunUntilIdle();
    parent.reports.clear();
    return grid;
  }
  void Click(CWnd& wnd, int x, int y) {
    clock.Advance(1000);
    ClickAt(wnd, x, y);
  }
  CGridParent parent;
  ManualClock clock;
};

TEST_F(GridList, TheListGridsDefaults) {
  auto grid = List();
  Repaint(*grid);
  EXPECT_EQ(At(*grid, 75, 30), RGB(0xE6, 0xE6, 0xE6));  // row 1
  EXPECT_EQ(At(*grid, 75, 50), RGB(0xFF, 0xFF, 0xFF));  // row 2
  EXPECT_EQ(At(*grid, 75, 10), RGB(0xFF, 0xFF, 0xFF));  // the header
  EXPECT_EQ(At(*grid, 49, 30), RGB(0xE6, 0xE6, 0xE6));  // no grid line
  EXPECT_EQ(At(*grid, 75, 39), RGB(0xE6, 0xE6, 0xE6));
  EXPECT_EQ(At(*grid, 250, 180), RGB(0xFF, 0xFF, 0xFF));  // the background
  EXPECT_EQ(grid->GetGridLines(), 0);
  EXPECT_FALSE(grid->IsEditable());
  EXPECT_TRUE(grid->GetListMode());
  EXPECT_TRUE(grid->GetSingleRowSelection());
  EXPECT_EQ(grid->GetExStyle() & WS_EX_CLIENTEDGE, 0u);
  // A click selects the whole row.
  Click(*grid, 75, 50);
  EXPECT_EQ(grid->GetSelectedCellRange(), CCellRange(2, 0, 2, 3));
}

TEST_F(GridList, ClicksReportTheCellInSixteenBitHalvesWithTheIndex) {
  auto grid = List();
  grid->SetRowHeight(5, kRowHeight);
  Click(*grid, 125, 110);  // row 5, column 2
  ASSERT_EQ(parent.CountOf(SSWM_GRIDCTRL_CLICKONCELL), 1);
  const Report click = *std::find_if(parent.reports.begin(), parent.reports.end(),
                                     [](const Report& r) { return r.message == SSWM_GRIDCTRL_CLICKONCELL; });
  EXPECT_EQ(click.wParam, 0x00020005u);
  EXPECT_EQ(click.lParam, 3);
  EXPECT_EQ(grid->GetClickedRow(), 5);
  EXPECT_EQ(grid->GetClickedColumn(), 2);

  parent.reports.clear();
  clock.Advance(1000);
  const POINT p = OnScreen(*grid, 125, 110);
  MoveTo(p);
  DoubleClick(p.x, p.y);
  RunUntilIdle();
  ASSERT_EQ(parent.CountOf(SSWM_GRIDCTRL_DBLCLKONCELL), 1);

  parent.reports.clear();
  Click(*grid, 280, 190);  // below and right of every cell
  const Report off = *std::find_if(parent.reports.begin(), parent.reports.end(),
                                   [](const Report& r) { return r.message == SSWM_GRIDCTRL_CLICKONCELL; });
  EXPECT_EQ(off.wParam, 0xFFFFFFFFu);
}

TEST_F(GridList, AButtonCellDrawsItsCaptionOverTheCellAndStaysInIt) {
  auto grid = List();
  ASSERT_TRUE(grid->SetCellType(2, 1, RUNTIME_CLASS(CGridCellButton)));
  auto* button = DYNAMIC_DOWNCAST(CGridCellButton, grid->GetCell(2, 1));
  ASSERT_NE(button, nullptr);
  constexpr COLORREF kCaption = RGB(200, 0, 0);
  button->SetGridCellButtonText(L"平仓平仓平仓平仓平仓平仓");
  button->SetGridCellButtonTextClr(kCaption);
  button->SetIndex(7, 9);
  EXPECT_EQ(button->GetIndex(), 9);
  Repaint(*grid);
  // The caption's pixels (smoothed text: reddish ones) lie in the cell only.
  int inside = 0;
  int outside = 0;
  for (int y = 40; y < 60; ++y) {
    for (int x = 40; x < 160; ++x) {
      const COLORREF c = At(*grid, x, y);
      if (GetRValue(c) < 150 || GetGValue(c) > 120 || GetBValue(c) > 120) continue;
      (x >= 50 && x < 100 ? inside : outside)++;
    }
  }
  EXPECT_GT(inside, 0);
  EXPECT_EQ(outside, 0);
  EXPECT_EQ(button->GetButtonRect(), CRect(50, 40, 99, 59));
  // The type change kept what the cell held and copies keep the caption.
  CGridCellButton copy;
  copy = *button;
  EXPECT_EQ(copy.GetGridCellButtonText(), L"平仓平仓平仓平仓平仓平仓");
  EXPECT_EQ(copy.GetIndex2(), 7);
}

TEST_F(GridList, AnImageCellKeepsItsCallersImageInItsMiddleAndDrawsNothingWithoutOne) {
  auto grid = List();
  // An ordinary cell would paint this colour; the image cell paints nothing.
  grid->SetItemBkColour(3, 1, RGB(1, 2, 3));
  ASSERT_TRUE(grid->SetCellType(3, 1, RUNTIME_CLASS(CGridImageButton)));
  auto* cell = DYNAMIC_DOWNCAST(CGridImageButton, grid->GetCell(3, 1));
  ASSERT_NE(cell, nullptr);
  Repaint(*grid);
  EXPECT_EQ(At(*grid, 75, 70), At(*grid, 25, 70));  // what was under it: the row

  Gdiplus::Image* first = CImageOpt::AddImage(std::string("img0\\btn\\close_nor.png"));
  Gdiplus::Image* second = CImageOpt::AddImage(std::string("img0\\btn\\close_hover.png"));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  cell->SetImage(first);
  Repaint(*grid);
  EXPECT_NE(At(*grid, 75, 70), At(*grid, 25, 70));
  // At its own size in the middle of the cell (50..99 x 60..79), on the
  // ordinary cell's ground.
  EXPECT_EQ(At(*grid, 51, 61), RGB(1, 2, 3));
  EXPECT_EQ(At(*grid, 98, 78), RGB(1, 2, 3));
  cell->SetImage(second);
  grid.reset();
  EXPECT_EQ(CImageOpt::GetRefCount(first), 1);
  EXPECT_EQ(CImageOpt::GetRefCount(second), 1);
  EXPECT_GT(first->GetWidth(), 0u);
  CImageOpt::DelImage(first);
  CImageOpt::DelImage(second);
}

TEST_F(GridList, AWarningCellFramesItselfOnePixelInsideAndRecordsTheFrame) {
  auto grid = List();
  ASSERT_TRUE(grid->SetCellType(2, 2, RUNTIME_CLASS(CGridCellWarn)));
  auto* warn = DYNAMIC_DOWNCAST(CGridCellWarn, grid->GetCell(2, 2));
  ASSERT_NE(warn, nullptr);
  constexpr COLORREF kFrame = RGB(250, 40, 40);
  warn->ShowBorder(RGB(1, 1, 1), kFrame, true);
  Repaint(*grid);
  // The cell spans 100..149 x 40..59; the frame runs 100..148 x 40..58.
  EXPECT_EQ(At(*grid, 120, 40), kFrame);
  EXPECT_EQ(At(*grid, 100, 50), kFrame);
  EXPECT_EQ(At(*grid, 148, 50), kFrame);
  EXPECT_EQ(At(*grid, 120, 58), kFrame);
  EXPECT_EQ(At(*grid, 149, 50), RGB(0xFF, 0xFF, 0xFF));
  EXPECT_EQ(At(*grid, 120, 50), RGB(0xFF, 0xFF, 0xFF));
  EXPECT_TRUE(warn->GetBorder().shown);
  EXPECT_EQ(warn->GetBorder().colour, RGB(1, 1, 1));
  EXPECT_EQ(warn->GetBorder().rect, CRect(100, 40, 148, 58));

  warn->ShowBorder(0, kFrame, false);
  Repaint(*grid);
  EXPECT_EQ(At(*grid, 120, 40), RGB(0xFF, 0xFF, 0xFF));
  EXPECT_FALSE(warn->GetBorder().shown);
}

}  // namespace
