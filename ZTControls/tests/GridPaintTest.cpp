// What the grid paints, probed pixel by pixel on the headless backend: the
// alternating rows, own colours, the select and hover strips, grid lines
// and fixed borders, the sort arrow, hidden rows and columns, drawing
// switched off, the custom row lines and single-cell repaints, and that
// every pixel of the double buffer is the grid's own.
#include <gtest/gtest.h>

#include "ZTControls/drawing/MemDC.h"
#include "ZTControls/tests/GridTest.h"
#include "platform/win/Metrics.h"

using namespace zt::headless;
using namespace zt_controls_test;

namespace {

constexpr COLORREF kOwn = RGB(120, 0, 160);

class GridPaint : public GridTest {
 protected:
  void SetUp() override {
    GridTest::SetUp();
    UseFakeText();
  }
  // 5 rows of 20 (one fixed), 3 columns of 50 (none fixed) in a 300 x 200
  // window: cells end at x = 150 and y = 100.
  std::unique_ptr<CTestGrid> Painted(int fixedCols = 0) {
    auto grid = MakeGrid(5, 3, 1, fixedCols);
    Paint(*grid);
    Repaint(*grid);
    return grid;
  }
  void SelectRow(CGridCtrl& grid, int row, int firstCol) {
    for (int col = firstCol; col < grid.GetColumnCount(); ++col) grid.SetItemState(row, col, CST_SELECTED);
  }
  // Pixels of a colour inside a client rectangle.
  static int CountOf(CGridCtrl& grid, const CRect& rect, COLORREF colour) {
    int n = 0;
    for (int y = rect.top; y < rect.bottom; ++y) {
      for (int x = rect.left; x < rect.right; ++x) n += At(grid, x, y) == colour ? 1 : 0;
    }
    return n;
  }
};

TEST_F(GridPaint, RowsAlternateBelowTheFixedRowAndOwnColoursStay) {
  auto grid = Painted();
  grid->SetItemBkColour(2, 2, kOwn);
  GV_ITEM item;
  item.cellRow = 3;
  item.cellColumn = 2;
  item.validMask = ITM_BACKCOLOUR;
  item.backColour = kOwn;
  grid->SetItem(&item);
  Repaint(*grid);
  EXPECT_EQ(At(*grid, 25, 10), kFixedBack);
  EXPECT_EQ(At(*grid, 25, 30), kBack1);  // row 1, the first data row
  EXPECT_EQ(At(*grid, 25, 50), kBack2);
  EXPECT_EQ(At(*grid, 25, 70), kBack1);
  EXPECT_EQ(At(*grid, 125, 50), kOwn);       // even row
  EXPECT_EQ(At(*grid, 125, 70), kOwn);       // odd row
  EXPECT_EQ(At(*grid, 200, 50), kGridBack);  // right of the cells
  EXPECT_EQ(At(*grid, 25, 150), kGridBack);  // below them
}

TEST_F(GridPaint, ASelectionHoldingColumnZeroReachesTheWindowsEdge) {
  auto grid = Painted();
  SelectRow(*grid, 2, 0);
  Repaint(*grid);
  EXPECT_EQ(At(*grid, 25, 50), kSelect);
  EXPECT_EQ(At(*grid, 125, 50), kSelect);
  EXPECT_EQ(At(*grid, 250, 50), kSelect);
  EXPECT_EQ(At(*grid, 250, 70), kGridBack);

  grid->SetSelectedRange(-1, -1, -1, -1);
  SelectRow(*grid, 3, 1);
  Repaint(*grid);
  EXPECT_EQ(At(*grid, 25, 50), kBack2);
  EXPECT_EQ(At(*grid, 25, 70), kBack1);
  EXPECT_EQ(At(*grid, 75, 70), kSelect);
  EXPECT_EQ(At(*grid, 250, 70), kGridBack);
}

TEST_F(GridPaint, TheHoverRowIsPaintedAndTheSelectionWinsOverIt) {
  auto grid = Painted();
  grid->EnableHover(TRUE);
  grid->SetHover(CCellRange(3, 0, 3, 2));
  grid->SetItemState(3, 2, CST_SELECTED);
  Repaint(*grid);
  EXPECT_EQ(At(*grid, 25, 70), kHover);
  EXPECT_EQ(At(*grid, 250, 70), kHover);
  EXPECT_EQ(At(*grid, 125, 70), kSelect);
  EXPECT_EQ(At(*grid, 25, 50), kBack2);

  // A hover range in the fixed row paints nothing.
  grid->SetHover(CCellRange(0, 0, 0, 2));
  Repaint(*grid);
  EXPECT_EQ(At(*grid, 25, 10), kFixedBack);
  EXPECT_EQ(At(*grid, 250, 10), kGridBack);
}

TEST_F(GridPaint, GridLinesAndFixedBordersOnlyWhenAsked) {
  auto grid = Painted(1);
  EXPECT_EQ(At(*grid, 49, 30), kBack1);    // no line right of column 0
  EXPECT_EQ(At(*grid, 75, 39), kBack1);    // nor under row 1
  EXPECT_EQ(At(*grid, 0, 0), kFixedBack);  // nor a 3D border
  EXPECT_EQ(At(*grid, 49, 19), kFixedBack);

  grid->SetGridLines(3);
  Repaint(*grid);
  EXPECT_EQ(At(*grid, 99, 30), kLine);
  EXPECT_EQ(At(*grid, 75, 39), kLine);
  EXPECT_EQ(At(*grid, 0, 0), static_cast<COLORREF>(::GetSysColor(COLOR_3DHIGHLIGHT)));
  EXPECT_EQ(At(*grid, 49, 19), static_cast<COLORREF>(::GetSysColor(COLOR_3DDKSHADOW)));

  grid->SetGridLines(1);
  Repaint(*grid);
  EXPECT_EQ(At(*grid, 99, 30), kBack1);
  EXPECT_EQ(At(*grid, 75, 39), kLine);
}

TEST_F(GridPaint, TheSortArrowStandsOnlyInRowZero) {
  auto grid = MakeGrid(5, 3, 2, 0);
  Paint(*grid);
  for (int row = 0; row < 2; ++row) grid->SetRowHeight(row, 30);
  grid->SetSortColumn(1);
  Repaint(*grid);
  const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
  EXPECT_GT(CountOf(*grid, CRect(50, 0, 100, 30), shadow), 0);
  EXPECT_EQ(CountOf(*grid, CRect(50, 30, 100, 60), shadow), 0);
  EXPECT_EQ(CountOf(*grid, CRect(0, 0, 50, 30), shadow), 0);

  grid->SetSortColumn(-1);
  Repaint(*grid);
  EXPECT_EQ(CountOf(*grid, CRect(50, 0, 100, 30), shadow), 0);
}

TEST_F(GridPaint, HiddenRowsAndColumnsLeaveNoGap) {
  auto grid = Painted();
  grid->SetGridLines(3);
  grid->SetRowHeight(2, 0);
  grid->SetColumnWidth(1, 0);
  grid->SetItemBkColour(3, 2, kOwn);
  Repaint(*grid);
  EXPECT_EQ(At(*grid, 25, 45), kBack1);  // row 3 follows row 1 at y = 40
  EXPECT_EQ(At(*grid, 50, 45), kOwn);    // column 2 follows column 0 at x = 50
  EXPECT_EQ(At(*grid, 98, 45), kOwn);
  EXPECT_EQ(At(*grid, 99, 45), kLine);
  EXPECT_EQ(At(*grid, 150, 45), kGridBack);
}

TEST_F(GridPaint, WithDrawingOffNothingIsPaintedNotEvenTheBackground) {
  auto grid = Painted();
  EXPECT_EQ(At(*grid, 25, 30), kBack1);
  grid->SetRedraw(FALSE);
  grid->SetTextBkColor1(kOwn);
  grid->SetGridBkColor(kOwn);
  Repaint(*grid);
  EXPECT_EQ(At(*grid, 25, 30), kBack1);
  EXPECT_EQ(At(*grid, 250, 30), kGridBack);
  grid->SetRedraw(TRUE);  // repaints the whole window
  RunUntilIdle();
  EXPECT_EQ(At(*grid, 25, 30), kOwn);
}

TEST_F(GridPaint, CustomRowLinesCrossTheWholeWindow) {
  auto grid = Painted(1);
  grid->SetGridLinesCustom(TRUE);
  Repaint(*grid);
  EXPECT_EQ(At(*grid, 250, 39), kLine);  // under row 1, beyond the cells
  EXPECT_EQ(At(*grid, 10, 39), kLine);   // and across the fixed column
  EXPECT_EQ(At(*grid, 250, 19), kLine);  // under the fixed row
  EXPECT_EQ(At(*grid, 250, 30), kGridBack);
}

TEST_F(GridPaint, RedrawCellPaintsAtOnceAndBadValuesPaintWhole) {
  auto grid = Painted();
  grid->SetItemBkColour(1, 1, kOwn);
  EXPECT_TRUE(grid->RedrawCell(1, 1));  // nothing invalidated: no paint follows
  EXPECT_EQ(At(*grid, 75, 30), kOwn);
  EXPECT_TRUE(grid->RedrawRow(2));
  EXPECT_FALSE(grid->RedrawRow(9));

  // Unset colours everywhere, -1 formats and margins and a huge margin: still whole.
  grid->SetTextBkColor1(CLR_DEFAULT);
  grid->SetSelectColor(CLR_DEFAULT);
  grid->SetFixedBkColor(CLR_DEFAULT);
  grid->SetGridBkColor(CLR_DEFAULT);
  GV_ITEM item;
  item.cellRow = 2;
  item.cellColumn = 0;
  item.validMask = 0xFFFFFFFF;
  item.cellText = L"odd";
  item.stateBits = CST_SELECTED | CST_FOCUSED;
  item.drawFormat = static_cast<DWORD>(-1);
  item.marginPx = 100000;
  grid->SetItem(&item);
  grid->SetItemFormat(1, 0, static_cast<UINT>(-1));
  grid->SetItemState(3, 1, CST_DROPTARGET);
  Repaint(*grid);
  EXPECT_EQ(At(*grid, 25, 30), static_cast<COLORREF>(::GetSysColor(COLOR_WINDOW)));
  EXPECT_EQ(At(*grid, 125, 70), static_cast<COLORREF>(::GetSysColor(COLOR_WINDOW)));
  EXPECT_EQ(At(*grid, 25, 50), static_cast<COLORREF>(::GetSysColor(COLOR_HIGHLIGHT)));
}

// The buffer is not filled before the grid draws: a kept buffer's old
// picture must never show through, whatever the grid's shape.
TEST_F(GridPaint, NothingOfAKeptBufferShowsThrough) {
  constexpr COLORREF kStale = RGB(255, 0, 255);
  const CRect client(0, 0, 300, 200);
  struct Shape {
    const char* name;
    int rows, cols, fixedRows, fixedCols;
    bool scrolled;
  };
  const Shape shapes[] = {
      {"cells short of the window", 5, 3, 1, 0, false},
      {"a fixed row and column", 5, 3, 1, 1, false},
      {"nothing fixed", 5, 3, 0, 0, false},
      {"only the fixed corner", 1, 1, 1, 1, false},
      {"no cells", 0, 0, 0, 0, false},
      {"larger than the window, scrolled to its end", 30, 10, 1, 1, true},
  };
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    auto grid = MakeGrid(shape.rows, shape.cols, shape.fixedRows, shape.fixedCols, client);
    Paint(*grid);
    grid->SetGridLines(3);
    if (shape.scrolled) grid->EnsureVisible(shape.rows - 1, shape.cols - 1);
    Repaint(*grid);
    {
      // Leaves the newest kept buffer of the grid's size in the stale colour.
      CClientDC dc(grid.get());
      XXXMS_MEMDC stale(&dc);
      stale.FillSolidRect(client, kStale);
    }
    Repaint(*grid);
    EXPECT_EQ(CountOf(*grid, client, kStale), 0);
  }
}

}  // namespace
