#include "ZTControls/tests/GridTest.h"

namespace zt_controls_test {

std::unique_ptr<CTestGrid> GridTest::MakeGrid(int rows, int cols, int fixedRows, int fixedCols, CRect rect) {
  auto grid = std::make_unique<CTestGrid>(rows, cols, fixedRows, fixedCols);
  EXPECT_TRUE(grid->Create(rect, &host, kGridId, WS_CHILD | WS_VISIBLE));
  for (int row = 0; row < rows; ++row) grid->SetRowHeight(row, kRowHeight);
  for (int col = 0; col < cols; ++col) grid->SetColumnWidth(col, kColWidth);
  spy->Watch(grid->m_hWnd);
  return grid;
}

void GridTest::Paint(CGridCtrl& grid) {
  grid.SetTextBkColor1(kBack1);
  grid.SetTextBkColor2(kBack2);
  grid.SetFixedBkColor(kFixedBack);
  grid.SetSelectColor(kSelect);
  grid.SetHoverColor(kHover);
  grid.SetGridBkColor(kGridBack);
  grid.SetGridLineColor(kLine);
  grid.SetGridLines(0);
  grid.SetFrameFocusCell(FALSE);
}

void GridTest::Repaint(CGridCtrl& grid) {
  grid.Invalidate();
  grid.UpdateWindow();
  zt::headless::RunUntilIdle();
}

}  // namespace zt_controls_test
