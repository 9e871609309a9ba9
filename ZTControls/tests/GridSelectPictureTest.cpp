// The picture of a grid's selection states as a person sees them, made by
// real input on the headless backend with the skin's font: a block dragged
// out with the mouse, the focus cell's frame, the sunken headers of the
// focus row and column, and a column border in the middle of its drag with
// the inverted line: build/snapshots/grid-select.png, compared with
// pictures/grid-select.png.
#include <gtest/gtest.h>

#include "ZTControls/tests/GridTest.h"
#include "platform/base/testing/Picture.h"

using namespace zt::headless;
using namespace zt_controls_test;

namespace {

class GridSelectPicture : public GridTest {};

TEST_F(GridSelectPicture, ABlockSelectionWithItsFocusAndABorderMidDrag) {
  const wchar_t* const headers[] = {L"", L"代码", L"名称", L"最新", L"涨跌", L"成交量"};
  const wchar_t* const rows[][5] = {
      {L"Au(T+D)", L"黄金延期", L"452.36", L"+1.24", L"18820"},
      {L"Ag(T+D)", L"白银延期", L"5832", L"-16", L"402316"},
      {L"mAu(T+D)", L"迷你黄金", L"452.40", L"+1.30", L"9120"},
      {L"Au99.99", L"黄金99.99", L"451.98", L"+0.86", L"7710"},
      {L"Au100g", L"黄金100克", L"452.10", L"+1.02", L"368"},
      {L"Pt99.95", L"铂金99.95", L"213.50", L"-0.40", L"52"},
      {L"Au(T+N1)", L"黄金T+N1", L"455.60", L"+1.10", L"1204"},
  };
  host.ShowWindow(SW_HIDE);
  host.MoveWindow(40, 40, 520, 240);
  host.ShowWindow(SW_SHOW);
  CTestGrid grid(8, 6, 1, 1);
  ASSERT_TRUE(grid.Create(CRect(0, 0, 520, 240), &host, kGridId, WS_CHILD | WS_VISIBLE));
  grid.SetGridLineColor(RGB(0xC8, 0xCC, 0xD4));
  grid.SetTextBkColor1(RGB(0xFF, 0xFF, 0xFF));
  grid.SetTextBkColor2(RGB(0xF2, 0xF4, 0xF8));
  grid.SetFixedBkColor(RGB(0xE4, 0xE8, 0xEE));
  grid.SetSelectColor(RGB(0x3A, 0x6E, 0xC8));
  const int widths[] = {36, 92, 100, 80, 70, 90};
  for (int col = 0; col < 6; ++col) {
    grid.SetColumnWidth(col, widths[col]);
    grid.SetItemText(0, col, headers[col]);
  }
  for (int row = 0; row < 8; ++row) grid.SetRowHeight(row, 26);
  for (int row = 1; row < 8; ++row) {
    CString number;
    number.Format(L"%d", row);
    grid.SetItemText(row, 0, number);
    for (int col = 1; col < 6; ++col) {
      grid.SetItemText(row, col, rows[row - 1][col - 1]);
      if (col >= 3) grid.SetItemFormat(row, col, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    }
  }
  Repaint(grid);

  // The block: pressed on (2, 2), dragged to (5, 4), the focus ends there.
  const POINT from = OnScreen(grid, 36 + 92 + 50, 2 * 26 + 13);
  const POINT to = OnScreen(grid, 36 + 92 + 100 + 80 + 35, 5 * 26 + 13);
  MoveTo(from);
  Press(from);
  MoveTo(to);
  Release(to);
  ASSERT_EQ(grid.GetSelectedCellRange(), CCellRange(2, 2, 5, 4));
  ASSERT_EQ(grid.GetFocusCell(), CCellID(5, 4));
  Repaint(grid);

  // The right border of the name column, dragged 40 pixels right and held.
  const int border = 36 + 92 + 100 - 1;
  MoveTo(OnScreen(grid, border, 13));
  Press(OnScreen(grid, border, 13));
  MoveTo(OnScreen(grid, border + 40, 13));
  ASSERT_EQ(grid.GetMouseMode(), CGridCtrl::kMouseSizingCol);

  EXPECT_TRUE(zt_test::MatchesPicture(grid.m_hWnd, "grid-select", {2, 40}));
  Release(OnScreen(grid, border + 40, 13));
  EXPECT_EQ(grid.GetColumnWidth(2), 139);
}

}  // namespace
