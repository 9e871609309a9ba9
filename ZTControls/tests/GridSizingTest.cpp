// Sizes from contents and the styles that choose the measured rows, the
// free room spread over columns and rows, the resize areas on the header
// borders, and sorting: both comparisons, heights travelling with rows,
// header clicks and the virtual sort of the row order.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ZTControls/ControlMessages.h"
#include "ZTControls/tests/GridTest.h"

using namespace zt::headless;
using namespace zt_controls_test;

namespace {

// Checks column widths, row heights, resize areas and row order against numbers that can be worked
// out from the window and the cells. SetUp puts in the fake text measurer after the base class has
// set up, and Widths and Column read the grid back as vectors so that a whole column or layout is
// compared at once. The virtual sort keeps its data in g_values, which the comparison and the
// display callback share because both are plain functions.
class GridSizing : public GridTest {
 protected:
  void SetUp() override {
    GridTest::SetUp();
    UseFakeText();
  }
  static std::vector<int> Widths(CGridCtrl& grid) {
    std::vector<int> widths;
    for (int col = 0; col < grid.GetColumnCount(); ++col) widths.push_back(grid.GetColumnWidth(col));
    return widths;
  }
  static std::vector<CString> Column(CGridCtrl& grid, int col) {
    std::vector<CString> texts;
    // Starts below the fixed rows, so headings do not appear among the sorted texts.
    for (int row = grid.GetFixedRowCount(); row < grid.GetRowCount(); ++row)
      texts.push_back(grid.GetItemText(row, col));
    return texts;
  }
  CGridParent parent;
};

TEST_F(GridSizing, TheFreeWidthIsSpreadWithTheRestToTheFirstColumns) {
  for (const int free : {10, -10}) {
    SCOPED_TRACE(free);
    // Three columns of 50 (one hidden between) in a window whose client is
    // 150 + free wide.
    auto grid = MakeGrid(2, 4, 0, 0, CRect(0, 0, 300, 150));
    CRect client;
    grid->GetClientRect(&client);
    // The first window of 300 shows how much its frame takes. If the client were 296, the frame
    // would be 4, and a client of 160 would need a window of 150 + 10 + 4 = 164.
    grid->MoveWindow(0, 0, 150 + free + 300 - client.Width(), 150);
    grid->SetColumnWidth(2, 0);
    grid->ExpandColumnsToFit();
    const int d = free > 0 ? 1 : -1;
    // Ten pixels over three visible columns are 3 each and 1 left over for the first: 54, 53, 0,
    // 53, together 160. For -10 they are 46, 47, 0, 47, together 140. The hidden column takes no
    // share.
    EXPECT_EQ(Widths(*grid), (std::vector<int>{50 + 4 * d, 50 + 3 * d, 0, 50 + 3 * d}));
    EXPECT_FALSE(grid->IsVisibleHScroll());
    grid->DestroyWindow();
  }
}

TEST_F(GridSizing, ExpandingTheLastColumnAndFillingTheWindow) {
  auto grid = MakeGrid(2, 3, 0, 0, CRect(0, 0, 200, 60));
  CRect client;
  grid->GetClientRect(&client);
  grid->ExpandLastColumn();
  EXPECT_EQ(Widths(*grid), (std::vector<int>{50, 50, client.Width() - 100}));
  for (int col = 0; col < 3; ++col) grid->SetColumnWidth(col, 0);
  // With every column hidden there is no visible one to widen, so the free room is left alone.
  grid->ExpandLastColumn();
  EXPECT_EQ(Widths(*grid), (std::vector<int>{0, 0, 0}));

  auto filled = MakeGrid(0, 0, 0, 0, CRect(0, 0, 200, 100));
  // AutoFill makes the rows and columns of an empty grid itself, and their sizes have to add up to
  // the client area to the pixel.
  filled->AutoFill();
  EXPECT_EQ(filled->GetFixedRowCount(), 1);
  EXPECT_EQ(filled->GetFixedColumnCount(), 1);
  filled->GetClientRect(&client);
  EXPECT_EQ(filled->GetVirtualWidth(), client.Width());
  EXPECT_EQ(filled->GetVirtualHeight(), client.Height());
}

TEST_F(GridSizing, AutoSizeMeasuresTheRowsTheStyleChooses) {
  auto grid = MakeGrid(3, 3, 1, 0);
  grid->SetItemText(0, 0, L"ab");
  grid->SetItemText(1, 0, L"a long data text");
  grid->SetItemText(0, 1, L"head");
  // Style 1: the header alone.
  ASSERT_TRUE(grid->AutoSizeColumn(0, 1));
  const int header = grid->GetColumnWidth(0);
  // Style 3 takes in the data rows too, so the text of row 1, longer than "ab", now sets the
  // width.
  EXPECT_TRUE(grid->AutoSizeColumn(0, 3));
  EXPECT_GT(grid->GetColumnWidth(0), header);
  EXPECT_EQ(grid->GetColumnWidth(0), grid->GetCell(1, 0)->MeasureCell(nullptr).cx);

  // Hidden columns and rows are never measured.
  grid->SetColumnWidth(1, 0);
  EXPECT_FALSE(grid->AutoSizeColumn(1));
  EXPECT_FALSE(grid->AutoSizeColumn(7));
  // Sizing all columns at once must pass over the hidden one as well, or it would come back into
  // view.
  grid->AutoSizeColumns();
  EXPECT_EQ(grid->GetColumnWidth(1), 0);
  grid->SetRowHeight(2, 0);
  EXPECT_FALSE(grid->AutoSizeRow(2));
  grid->AutoSize();
  EXPECT_EQ(grid->GetRowHeight(2), 0);
  EXPECT_EQ(grid->GetColumnWidth(1), 0);
  EXPECT_GT(grid->GetRowHeight(1), 1);
}

TEST_F(GridSizing, BordersResizeOnlyInTheHeaders) {
  // Rows of 20, columns of 50, one fixed row and column.
  auto grid = MakeGrid(8, 4, 1, 1);
  // Row 5 covers y 100 to 119 and column 2 covers x 100 to 149. A border is caught from both of
  // its sides, but the grid's outer top and left edges are not borders, and the last two points
  // lie near borders outside the headers.
  struct Case {
    CPoint point;
    bool onColumnBorder;
    bool onRowBorder;
  } cases[] = {
      {CPoint(10, 2), false, false},    // row 0, 2 below its top: the grid's edge
      {CPoint(10, 102), false, true},   // row 5, 2 below its top
      {CPoint(10, 118), false, true},   // 2 above row 5's bottom
      {CPoint(10, 110), false, false},  // the middle of row 5
      {CPoint(2, 10), false, false},    // column 0's left edge
      {CPoint(52, 10), true, false},    // 2 right of column 1's left edge
      {CPoint(148, 10), true, false},   // 2 left of column 2's right edge
      {CPoint(52, 50), false, false},   // the data area
      {CPoint(148, 102), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
    EXPECT_EQ(grid->MouseOverColumnResizeArea(c.point) != FALSE, c.onColumnBorder);
    EXPECT_EQ(grid->MouseOverRowResizeArea(c.point) != FALSE, c.onRowBorder);
  }
}

// ==== Sorting ========================================================================================

TEST_F(GridSizing, TextSortsByCharacterValueAndNumbersByValue) {
  auto grid = MakeGrid(6, 2, 1, 0);
  const wchar_t* texts[] = {L"a", L"9", L"B", L"10", L"abc"};
  for (int i = 0; i < 5; ++i) grid->SetItemText(i + 1, 0, texts[i]);
  // This text and the height below mark the row of "10", to show that a sort moves the whole row
  // and not just the texts of the sorted column.
  grid->SetItemText(4, 1, L"tall");
  grid->SetRowHeight(4, 33);  // the row of "10"

  ASSERT_TRUE(grid->SortItems(0, TRUE));
  // The first characters decide, '1' before '9' before 'B' before 'a', so "10" comes ahead of "9";
  // "a" comes before "abc" because it is its beginning.
  EXPECT_EQ(Column(*grid, 0), (std::vector<CString>{L"10", L"9", L"B", L"a", L"abc"}));
  EXPECT_EQ(grid->GetItemText(1, 1), L"tall");
  EXPECT_EQ(grid->GetRowHeight(1), 33);
  EXPECT_EQ(grid->GetSortColumn(), 0);

  ASSERT_TRUE(grid->SortItems(CGridCtrl::pfnCellNumericCompare, 0, TRUE));
  const std::vector<CString> numeric = Column(*grid, 0);
  // Only the last two are compared, which leaves open the order of the three that tie. "10" is
  // then in row 5, below the fixed row 0, and its height is looked for there.
  EXPECT_EQ(std::vector<CString>(numeric.begin() + 3, numeric.end()), (std::vector<CString>{L"9", L"10"}));
  // "a", "B" and "abc" all count as 0 and come first.
  EXPECT_EQ(grid->GetRowHeight(5), 33);

  ASSERT_TRUE(grid->SortTextItems(0, FALSE));
  EXPECT_EQ(Column(*grid, 0), (std::vector<CString>{L"abc", L"a", L"B", L"9", L"10"}));
}

TEST_F(GridSizing, ASortClearsTheSelectionAndOneRowIsNothingToSort) {
  auto grid = MakeGrid(3, 2, 1, 0);
  grid->SetItemText(1, 0, L"z");
  grid->SetItemText(2, 0, L"y");
  grid->SetSelectedRange(1, 0, 2, 1);
  grid->SetFocusCell(1, 0);
  ASSERT_TRUE(grid->SortItems(0, TRUE));
  EXPECT_EQ(grid->GetSelectedCount(), 0);
  EXPECT_EQ(grid->GetFocusCell(), CCellID());

  // The heading and one data row are left. SortItems reports FALSE, but the column and direction
  // it was given are still taken over.
  grid->SetRowCount(2);
  EXPECT_FALSE(grid->SortItems(1, FALSE));
  EXPECT_EQ(grid->GetSortColumn(), 1);
  EXPECT_FALSE(grid->GetSortAscending());
  EXPECT_FALSE(grid->SortItems(5, TRUE));
  // The appended row need not fit the order, so the grid no longer counts as sorted by any column.
  grid->InsertRow(L"new");
  EXPECT_EQ(grid->GetSortColumn(), -1);
}

TEST_F(GridSizing, HeaderClicksSortUpThenDownAndAnotherColumnUp) {
  auto grid = MakeGridIn(parent, 4, 2, 1, 0);
  grid->SetHeaderSort();
  const wchar_t* texts[] = {L"b", L"c", L"a"};
  for (int i = 0; i < 3; ++i) {
    grid->SetItemText(i + 1, 0, texts[i]);
    // Column 1 gets a, c, b. After the two sorts of column 0 it reads c, a, b, so a, b, c can only
    // come from the third click.
    grid->SetItemText(i + 1, 1, texts[2 - i]);
  }
  // Apart in time: not a double click.
  ManualClock clock;
  // Columns are 50 wide and the heading row is 20 high: x 25 is the middle of column 0 and x 75
  // that of column 1.
  ClickAt(*grid, 25, 10);
  EXPECT_EQ(Column(*grid, 0), (std::vector<CString>{L"a", L"b", L"c"}));
  EXPECT_TRUE(grid->GetSortAscending());
  clock.Advance(1000);
  ClickAt(*grid, 25, 10);
  EXPECT_EQ(Column(*grid, 0), (std::vector<CString>{L"c", L"b", L"a"}));
  EXPECT_FALSE(grid->GetSortAscending());
  clock.Advance(1000);
  ClickAt(*grid, 75, 10);
  EXPECT_EQ(grid->GetSortColumn(), 1);
  EXPECT_TRUE(grid->GetSortAscending());
  EXPECT_EQ(Column(*grid, 1), (std::vector<CString>{L"a", L"b", L"c"}));
  EXPECT_EQ(parent.CountOf(SSWM_GRIDCTRL_CLICKFIXROW), 3);
}

std::vector<int> g_values;
bool ByValue(int row1, int row2) {
  // A comparison is handed two row numbers and nothing else, so the sorting grid and its column
  // are reached through the static m_This.
  EXPECT_EQ(CGridCtrl::m_This->GetVirtualSortColumn(), 1);
  return g_values[static_cast<size_t>(row1)] < g_values[static_cast<size_t>(row2)];
}

BOOL ValueCell(GV_DISPINFO* info, LPARAM) {
  // The row asked for is the data's own and not the place it is shown at, so it indexes g_values
  // directly after a sort too.
  info->item.cellText.Format(L"%d", g_values[static_cast<size_t>(info->item.cellRow)]);
  return TRUE;
}

TEST_F(GridSizing, AVirtualSortMovesOnlyTheRowOrder) {
  // Entry 0 belongs to the fixed row and takes no part in the sort. Ascending shows the data rows
  // 2, 3, 1 and descending 1, 3, 2.
  g_values = {0, 30, 10, 20};
  auto grid = MakeGrid(0, 0, 0, 0);
  grid->SetVirtualMode(TRUE);
  grid->SetCallbackFunc(ValueCell, 0);
  grid->SetRowCount(4);
  grid->SetColumnCount(2);
  grid->SetFixedRowCount(1);
  grid->SetVirtualCompare(ByValue);
  ASSERT_TRUE(grid->SortItems(1, TRUE));
  EXPECT_EQ(Column(*grid, 1), (std::vector<CString>{L"10", L"20", L"30"}));
  EXPECT_EQ(g_values, (std::vector<int>{0, 30, 10, 20}));
  ASSERT_TRUE(grid->SortItems(1, FALSE));
  EXPECT_EQ(Column(*grid, 1), (std::vector<CString>{L"30", L"20", L"10"}));
}

}  // namespace
