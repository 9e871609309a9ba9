// The focus, the selection that follows the keys and what the parent is
// told about it, Tab wrapping over hidden rows, paging and Home and End,
// characters that start editing, the in-place editor's end report, the
// selection timer on the manual clock, and the hover row.
#include <gtest/gtest.h>

#include "ZTControls/ControlMessages.h"
#include "ZTControls/tests/GridTest.h"

using namespace zt::headless;
using namespace zt_controls_test;

namespace {

class GridKeys : public GridTest {
 protected:
  void SetUp() override {
    GridTest::SetUp();
    UseFakeText();
  }
  // rows x cols with one fixed row and column, focus on `focus`.
  std::unique_ptr<CTestGrid> Focused(int rows, int cols, CCellID focus) {
    auto grid = MakeGridIn(parent, rows, cols, 1, 1);
    Label(*grid);
    grid->SetFocusCell(focus);
    grid->SetFocus();
    RunUntilIdle();
    parent.reports.clear();
    return grid;
  }
  CGridParent parent;
};

TEST_F(GridKeys, TheFocusNeverLiesOnAFixedCell) {
  auto grid = Focused(4, 4, CCellID());
  EXPECT_EQ(grid->SetFocusCell(0, 0), CCellID());
  EXPECT_EQ(grid->GetFocusCell(), CCellID(1, 1));
  EXPECT_TRUE(grid->GetItemState(1, 1) & CST_FOCUSED);
  EXPECT_EQ(grid->SetFocusCell(2, 3), CCellID(1, 1));
  EXPECT_FALSE(grid->GetItemState(1, 1) & CST_FOCUSED);
  EXPECT_EQ(grid->SetFocusCell(-1, -1), CCellID(2, 3));
  EXPECT_FALSE(grid->GetItemState(2, 3) & CST_FOCUSED);
}

TEST_F(GridKeys, AKeyTellsTheParentBeforeItSelectsAndBeforeTheFocusMoves) {
  auto grid = Focused(5, 4, CCellID(1, 1));
  // What the grid looked like as each report arrived.
  std::vector<std::pair<bool, CCellID>> seen;  // (2,1) selected, focus
  parent.onReport = [&](const Report&) { seen.emplace_back(grid->IsCellSelected(2, 1), grid->GetFocusCell()); };
  Key(*grid, {VK_DOWN});

  EXPECT_EQ(parent.Sequence(), (std::vector<int>{-100, -101, static_cast<int>(SSWM_GRIDCTRL_KEYDOWN)}));
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_FALSE(seen[0].first);
  EXPECT_TRUE(seen[1].first);
  EXPECT_EQ(seen[2].second, CCellID(1, 1));
  EXPECT_EQ(parent.reports[0].row, 2);
  EXPECT_EQ(parent.reports[0].col, 1);
  EXPECT_EQ(parent.reports[2].wParam, 2u);
  EXPECT_EQ(parent.reports[2].lParam, VK_DOWN);
  EXPECT_EQ(grid->GetFocusCell(), CCellID(2, 1));
  EXPECT_EQ(grid->GetMouseMode(), CGridCtrl::kMouseNothing);

  // Shift keeps the anchor: the block grows.
  Key(*grid, {VK_SHIFT, VK_RIGHT});
  EXPECT_EQ(grid->GetSelectedCellRange(), CCellRange(2, 1, 2, 2));
}

TEST_F(GridKeys, NoKeyMovesPastTheLastVisibleRowOrColumn) {
  auto grid = Focused(4, 4, CCellID(2, 3));
  grid->SetRowHeight(3, 0);
  Key(*grid, {VK_DOWN});
  Key(*grid, {VK_RIGHT});
  EXPECT_EQ(grid->GetFocusCell(), CCellID(2, 3));
  EXPECT_TRUE(parent.reports.empty());
  // Up and Left stop before the fixed row and column.
  grid->SetFocusCell(1, 1);
  Key(*grid, {VK_UP});
  Key(*grid, {VK_LEFT});
  EXPECT_EQ(grid->GetFocusCell(), CCellID(1, 1));
}

TEST_F(GridKeys, TabWrapsOverHiddenRowsOnlyWhenAVisibleRowFollows) {
  // Five rows (row 0 fixed), row 2 hidden; four columns (column 0 fixed).
  struct Case {
    CCellID from;
    bool shift;
    bool hideLast;
    CCellID to;
  } cases[] = {
      {CCellID(1, 2), false, false, CCellID(1, 3)},  // within the row
      {CCellID(1, 3), false, false, CCellID(3, 1)},  // over the hidden row
      {CCellID(3, 3), false, true, CCellID(3, 3)},   // only a hidden row follows
      {CCellID(4, 3), false, false, CCellID(4, 3)},  // the last row
      {CCellID(3, 2), true, false, CCellID(3, 1)},
      {CCellID(3, 1), true, false, CCellID(1, 3)},  // back over the hidden row
      {CCellID(1, 1), true, false, CCellID(1, 1)},  // the first cell
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from.row << "," << c.from.col << (c.shift ? " shift" : ""));
    auto grid = Focused(5, 4, c.from);
    grid->SetRowHeight(2, 0);
    if (c.hideLast) grid->SetRowHeight(4, 0);
    if (c.shift) {
      Key(*grid, {VK_SHIFT, VK_TAB});
    } else {
      Key(*grid, {VK_TAB});
    }
    EXPECT_EQ(grid->GetFocusCell(), c.to);
    EXPECT_EQ(parent.reports.empty(), c.to == c.from);
    grid->DestroyWindow();
    parent.DestroyWindow();
  }
}

TEST_F(GridKeys, TabCanMoveTheDialogFocusOnAndKeepTheCell) {
  auto grid = Focused(4, 4, CCellID(1, 1));
  grid->ForceQuitFocusOnTab(true);
  Key(*grid, {VK_TAB});
  ASSERT_EQ(parent.Sequence(), std::vector<int>{WM_NEXTDLGCTL});
  EXPECT_EQ(parent.reports[0].wParam, 0u);
  EXPECT_EQ(parent.reports[0].lParam, 0);
  EXPECT_EQ(grid->GetFocusCell(), CCellID(1, 1));
}

TEST_F(GridKeys, PagesHomeAndEndMoveByWhatScrolled) {
  // 30 rows of 20 in a 200-pixel window: nine rows show below the header.
  auto grid = Focused(30, 12, CCellID(5, 5));
  Key(*grid, {VK_HOME});
  EXPECT_EQ(grid->GetFocusCell(), CCellID(5, 1));
  Key(*grid, {VK_END});
  EXPECT_EQ(grid->GetFocusCell(), CCellID(5, 11));
  EXPECT_TRUE(grid->IsCellVisible(5, 11));
  Key(*grid, {VK_CONTROL, VK_HOME});
  EXPECT_EQ(grid->GetFocusCell(), CCellID(1, 1));
  EXPECT_EQ(grid->GetScrollPos32(SB_VERT), 0);
  EXPECT_EQ(grid->GetScrollPos32(SB_HORZ), 0);

  Key(*grid, {VK_NEXT});
  const int top = grid->GetTopleftNonFixedCell().row;
  EXPECT_GT(top, 1);
  EXPECT_EQ(grid->GetFocusCell().row, top);  // moved as far as the top row did
  Key(*grid, {VK_CONTROL, VK_END});
  EXPECT_EQ(grid->GetFocusCell(), CCellID(29, 11));
  EXPECT_TRUE(grid->IsCellVisible(29, 11));
  // At the bottom a page down cannot scroll: the last row.
  grid->SetFocusCell(27, 11);
  Key(*grid, {VK_NEXT});
  EXPECT_EQ(grid->GetFocusCell().row, 29);
  Key(*grid, {VK_CONTROL, VK_HOME});
  Key(*grid, {VK_PRIOR});
  EXPECT_EQ(grid->GetFocusCell(), CCellID(1, 1));
}

TEST_F(GridKeys, CharactersStartEditingButEscapeAndTabDoNot) {
  auto grid = Focused(4, 4, CCellID(2, 2));
  TypeText(L"a");
  RunUntilIdle();
  ASSERT_EQ(grid->edits.size(), 1u);
  EXPECT_EQ(grid->edits[0].row, 2);
  EXPECT_EQ(grid->edits[0].col, 2);
  EXPECT_EQ(grid->edits[0].point, CPoint(-1, -1));
  EXPECT_EQ(grid->edits[0].nChar, static_cast<UINT>('a'));

  grid->SendMessage(WM_CHAR, VK_ESCAPE, 0);
  grid->SendMessage(WM_CHAR, VK_TAB, 0);
  EXPECT_EQ(grid->edits.size(), 1u);
  ImeText(L"中");
  RunUntilIdle();
  ASSERT_EQ(grid->edits.size(), 2u);
  EXPECT_EQ(grid->edits[1].nChar, static_cast<UINT>(L'中'));
  Key(*grid, {VK_F2});
  ASSERT_EQ(grid->edits.size(), 3u);
  EXPECT_EQ(grid->edits[2].nChar, static_cast<UINT>(VK_LBUTTON));
  EXPECT_EQ(grid->SendMessage(WM_GETDLGCODE, 0, 0),
            static_cast<LRESULT>(DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTTAB));
}

TEST_F(GridKeys, TheEditorsEndKeyMovesOnAndEditsTheNextCell) {
  auto grid = Focused(4, 4, CCellID(2, 2));
  GV_DISPINFO info;
  info.hdr.hwndFrom = parent.m_hWnd;  // stands in for the editor's window
  info.hdr.idFrom = kGridInPlaceEditId;
  info.hdr.code = LVN_ENDLABELEDITW;
  info.item.cellRow = 2;
  info.item.cellColumn = 2;
  info.item.cellText = L"7";
  info.item.userData = VK_TAB;
  grid->SendMessage(WM_NOTIFY, kGridInPlaceEditId, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(grid->GetItemText(2, 2), L"7");
  EXPECT_EQ(grid->GetFocusCell(), CCellID(2, 3));
  ASSERT_EQ(grid->edits.size(), 1u);
  EXPECT_EQ(grid->edits[0].col, 3);
  EXPECT_EQ(grid->edits[0].nChar, static_cast<UINT>(VK_TAB));

  // Enter ends the editing where it is.
  info.item.cellRow = 2;
  info.item.cellColumn = 3;
  info.item.userData = VK_RETURN;
  grid->SendMessage(WM_NOTIFY, kGridInPlaceEditId, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(grid->GetFocusCell(), CCellID(2, 3));
  EXPECT_EQ(grid->edits.size(), 1u);
}

TEST_F(GridKeys, TheSelectionTimerScrollsWhileThePointerIsBelowTheGrid) {
  ManualClock clock;
  auto grid = Focused(30, 4, CCellID());
  const POINT cell = OnScreen(*grid, 75, 30);
  MoveTo(cell);
  Press(cell);
  EXPECT_EQ(grid->SelectionTimer(), static_cast<int>(kGridSelectionTimerId));
  EXPECT_EQ(grid->GetFocusCell(), CCellID(1, 1));
  MoveTo(OnScreen(*grid, 75, 260));
  for (int i = 0; i < 12; ++i) {
    clock.Advance(25);
    RunUntilIdle();
  }
  EXPECT_GE(grid->GetFocusCell().row, 12);
  EXPECT_GT(grid->GetScrollPos32(SB_VERT), 0);
  EXPECT_EQ(grid->GetSelectedCellRange().GetMinRow(), 1);
  EXPECT_GE(grid->GetSelectedCellRange().GetMaxRow(), 12);
  Release(OnScreen(*grid, 75, 260));
  EXPECT_EQ(grid->SelectionTimer(), 0);
  const CCellID stopped = grid->GetFocusCell();
  clock.Advance(100);
  RunUntilIdle();
  EXPECT_EQ(grid->GetFocusCell(), stopped);
}

TEST_F(GridKeys, TheHoverRowFollowsThePointerAndLeavesOnTheHeaders) {
  auto grid = Focused(5, 3, CCellID());
  Paint(*grid);
  grid->EnableHover();
  Repaint(*grid);
  MoveTo(OnScreen(*grid, 75, 50));
  EXPECT_EQ(grid->GetHoverCellRange(), CCellRange(2, 0, 2, 2));
  EXPECT_EQ(At(*grid, 75, 50), kHover);
  MoveTo(OnScreen(*grid, 75, 10));
  EXPECT_EQ(grid->GetHoverCellRange(), CCellRange());
  Repaint(*grid);
  EXPECT_EQ(At(*grid, 75, 50), kBack2);

  // A range wholly in the fixed rows takes the old highlight away but is not kept.
  grid->SetHoverRange(3, 0, 3, 2, TRUE);
  grid->SetHoverRange(0, 0, 0, 2, TRUE);
  EXPECT_EQ(grid->GetHoverCellRange(), CCellRange(3, 0, 3, 2));
  EXPECT_EQ(At(*grid, 75, 70), kBack1);
}

}  // namespace
