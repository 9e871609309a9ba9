// The mouse on the headless backend: selecting by clicks and drags, editing
// on the release of a click on the focus cell's text, Ctrl-clicks, header
// clicks, border drags with their XOR line and the confined pointer, double
// clicks on borders, right clicks, and what the parent and owner are told.
#include <gtest/gtest.h>

#include "ZTControls/ControlMessages.h"
#include "ZTControls/tests/GridTest.h"

using namespace zt::headless;
using namespace zt_controls_test;

namespace {

class GridMouse : public GridTest {
 protected:
  void SetUp() override {
    GridTest::SetUp();
    UseFakeText();
  }
  // 8 rows of 20 and 5 columns of 50, one fixed row and column.
  std::unique_ptr<CTestGrid> Grid() {
    auto grid = MakeGridIn(parent, 8, 5, 1, 1);
    Label(*grid);
    return grid;
  }
  // A click the platform does not take for half of a double click.
  void Click(CWnd& wnd, int x, int y, UINT modifier = 0) {
    clock.Advance(1000);
    ClickAt(wnd, x, y, modifier);
  }
  CGridParent parent;
  ManualClock clock;
};

TEST_F(GridMouse, ClicksAndDragsSelect) {
  auto grid = Grid();
  Click(*grid, 75, 30);
  EXPECT_EQ(grid->GetFocusCell(), CCellID(1, 1));
  EXPECT_EQ(grid->GetSelectedCellRange(), CCellRange(1, 1, 1, 1));

  // Press on (2, 1), drag to (4, 2).
  clock.Advance(1000);
  MoveTo(OnScreen(*grid, 75, 50));
  Press(OnScreen(*grid, 75, 50));
  EXPECT_EQ(grid->GetMouseMode(), CGridCtrl::kMouseSelectCells);
  MoveTo(OnScreen(*grid, 125, 90));
  Release(OnScreen(*grid, 125, 90));
  EXPECT_EQ(grid->GetSelectedCellRange(), CCellRange(2, 1, 4, 2));
  EXPECT_EQ(grid->GetFocusCell(), CCellID(4, 2));
  EXPECT_EQ(grid->GetMouseMode(), CGridCtrl::kMouseNothing);

  // Shift extends from the anchor.
  Click(*grid, 175, 110, VK_SHIFT);
  EXPECT_EQ(grid->GetSelectedCellRange(), CCellRange(2, 1, 5, 3));

  // A header selects its column, the corner everything.
  Click(*grid, 125, 10);
  EXPECT_EQ(grid->GetSelectedCellRange(), CCellRange(1, 2, 7, 2));
  Click(*grid, 25, 10);
  EXPECT_EQ(grid->GetSelectedCellRange(), CCellRange(1, 1, 7, 4));
  Click(*grid, 25, 50);
  EXPECT_EQ(grid->GetSelectedCellRange(), CCellRange(2, 1, 2, 4));
}

TEST_F(GridMouse, AClickOnTheFocusCellsTextEditsOnReleaseButNotWithCtrl) {
  auto grid = Grid();
  grid->SetFocusCell(2, 2);
  clock.Advance(1000);
  const POINT p = OnScreen(*grid, 110, 50);
  MoveTo(p);
  Press(p);
  EXPECT_EQ(grid->GetMouseMode(), CGridCtrl::kMousePrepEdit);
  EXPECT_TRUE(grid->edits.empty());
  Release(p);
  ASSERT_EQ(grid->edits.size(), 1u);
  EXPECT_EQ(grid->edits[0].row, 2);
  EXPECT_EQ(grid->edits[0].col, 2);
  EXPECT_EQ(grid->edits[0].nChar, static_cast<UINT>(VK_LBUTTON));
  EXPECT_EQ(grid->edits[0].point, CPoint(10, 10));

  Click(*grid, 110, 50, VK_CONTROL);
  EXPECT_EQ(grid->edits.size(), 1u);
  // Read-only cells are not edited either.
  grid->SetItemState(2, 2, grid->GetItemState(2, 2) | CST_READONLY);
  Click(*grid, 110, 50);
  EXPECT_EQ(grid->edits.size(), 1u);
}

TEST_F(GridMouse, ACtrlClickTakesASelectedCellOutOfTheSelection) {
  auto grid = Grid();
  grid->SetSelectedRange(1, 1, 2, 2);
  grid->SetFocusCell(1, 1);
  Click(*grid, 125, 50, VK_CONTROL);
  EXPECT_FALSE(grid->IsCellSelected(2, 2));
  EXPECT_TRUE(grid->IsCellSelected(1, 1));
  EXPECT_TRUE(grid->IsCellSelected(2, 1));
  EXPECT_EQ(grid->GetFocusCell(), CCellID(2, 2));
  EXPECT_EQ(grid->GetMouseMode(), CGridCtrl::kMouseNothing);
  // A Ctrl click on an unselected cell adds it.
  Click(*grid, 175, 110, VK_CONTROL);
  EXPECT_TRUE(grid->IsCellSelected(5, 3));
  EXPECT_TRUE(grid->IsCellSelected(1, 1));
  EXPECT_EQ(grid->GetSelectedCount(), 4);
}

TEST_F(GridMouse, EveryReleaseOnACellIsPostedToTheOwnerWithTheGridsId) {
  auto grid = Grid();
  Click(*grid, 75, 30);
  Click(*grid, 125, 10);
  Click(*grid, 280, 180);  // below and right of the cells
  ASSERT_EQ(parent.CountOf(WM_COMMAND), 2);
  for (const Report& r : parent.reports) {
    if (r.message != WM_COMMAND) continue;
    EXPECT_EQ(r.wParam, static_cast<WPARAM>(kGridId));
    EXPECT_EQ(r.lParam, reinterpret_cast<LPARAM>(grid->m_hWnd));
  }
  // A click on a cell: -100, selection, -101 and the click, in that order.
  parent.reports.clear();
  Click(*grid, 75, 50);
  EXPECT_EQ(parent.Sequence(), (std::vector<int>{-100, -101, -2, WM_COMMAND}));
}

TEST_F(GridMouse, ABorderDragSizesTheColumnWithinTheConfinedPointer) {
  struct Case {
    BOOL hideAllowed;
    int width;  // after a release left of the column's left edge
  } cases[] = {{FALSE, 1}, {TRUE, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hideAllowed);
    auto grid = Grid();
    grid->EnableColumnHide(c.hideAllowed);
    // Column 2 spans 100..149; its right border is at 149/150.
    clock.Advance(1000);
    const POINT border = OnScreen(*grid, 149, 10);
    MoveTo(border);
    EXPECT_EQ(grid->GetMouseMode(), CGridCtrl::kMouseOverColDivide);
    EXPECT_EQ(CurrentCursor(), LoadCursor(nullptr, IDC_SIZEWE));
    Press(border);
    EXPECT_EQ(grid->GetMouseMode(), CGridCtrl::kMouseSizingCol);
    // The pointer cannot pass the column's left edge.
    MoveTo(OnScreen(*grid, 20, 10));
    POINT cursor;
    GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, OnScreen(*grid, 101, 0).x);
    MoveTo(OnScreen(*grid, 170, 10));
    Release(OnScreen(*grid, 170, 10));
    EXPECT_EQ(grid->GetColumnWidth(2), 70);
    ASSERT_EQ(parent.CountOf(SSWM_GRIDCTRL_RESIZECOL), 1);
    RECT clip;
    GetClipCursor(&clip);
    EXPECT_EQ(clip.right, GetSystemMetrics(SM_CXSCREEN));

    // A release left of the edge (as a message: the pointer cannot go there).
    clock.Advance(1000);
    MoveTo(OnScreen(*grid, 169, 10));
    Press(OnScreen(*grid, 169, 10));
    grid->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(60, 10));
    EXPECT_EQ(grid->GetColumnWidth(2), c.width);
    EXPECT_EQ(static_cast<int>(parent.reports.back().lParam), c.width);
    EXPECT_EQ(parent.reports.back().wParam, 2u);
    grid->DestroyWindow();
    parent.DestroyWindow();
  }
}

TEST_F(GridMouse, AStillClickOnABorderChangesNothing) {
  auto grid = Grid();
  clock.Advance(1000);
  const POINT border = OnScreen(*grid, 149, 10);
  MoveTo(border);
  Press(border);
  Release(border);
  EXPECT_EQ(grid->GetColumnWidth(2), kColWidth);
  EXPECT_EQ(parent.CountOf(SSWM_GRIDCTRL_RESIZECOL), 0);

  // Row borders are in the row headers; their drag sends nothing.
  clock.Advance(1000);
  const POINT rowBorder = OnScreen(*grid, 25, 59);
  MoveTo(rowBorder);
  EXPECT_EQ(grid->GetMouseMode(), CGridCtrl::kMouseOverRowDivide);
  Press(rowBorder);
  MoveTo(OnScreen(*grid, 25, 75));
  Release(OnScreen(*grid, 25, 75));
  EXPECT_EQ(grid->GetRowHeight(2), 35);
  EXPECT_EQ(parent.CountOf(SSWM_GRIDCTRL_RESIZECOL), 0);
}

TEST_F(GridMouse, ADoubleClickOnABorderAutoSizesTheColumnLeftOfIt) {
  auto grid = Grid();
  grid->SetItemText(0, 3, L"a much longer header");
  // Inside column 4, within the capture range of its left edge (x 200).
  clock.Advance(1000);
  const POINT p = OnScreen(*grid, 201, 10);
  MoveTo(p);
  DoubleClick(p.x, p.y);
  RunUntilIdle();
  EXPECT_EQ(grid->GetColumnWidth(3), grid->GetCell(0, 3)->MeasureCell(nullptr).cx);
  EXPECT_GT(grid->GetColumnWidth(3), kColWidth);
  EXPECT_EQ(grid->GetColumnWidth(4), kColWidth);
  EXPECT_TRUE(grid->edits.empty());
}

TEST_F(GridMouse, ARightClickOnAFixedCellFocusesTheNearestOtherCell) {
  auto grid = Grid();
  Click(*grid, 25, 70, 0);
  parent.reports.clear();
  clock.Advance(1000);
  const POINT p = OnScreen(*grid, 25, 70);  // row 3 in the fixed column
  MoveTo(p);
  Press(p, VK_RBUTTON);
  Release(p, VK_RBUTTON);
  EXPECT_EQ(grid->GetFocusCell(), CCellID(3, 1));
  ASSERT_EQ(parent.CountOf(WM_NOTIFY, NM_RCLICK), 1);
  EXPECT_EQ(parent.reports.back().row, 3);
  EXPECT_EQ(parent.reports.back().col, 0);
  const POINT corner = OnScreen(*grid, 25, 10);
  MoveTo(corner);
  Press(corner, VK_RBUTTON);
  Release(corner, VK_RBUTTON);
  EXPECT_EQ(grid->GetFocusCell(), CCellID(1, 1));
}

}  // namespace
