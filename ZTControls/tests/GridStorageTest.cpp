// Rows, columns, fixed counts, cells, the column layout and virtual mode.
#include <gtest/gtest.h>

#include <utility>

#include "ZTControls/tests/GridTest.h"

using namespace zt::headless;
using zt_controls_test::CTestGrid;
using zt_controls_test::GridTest;

namespace {

// A cell class of its own, to replace cells with.
class CMarkedCell : public CGridCell {
  // Gives the class a CRuntimeClass that can create objects, so the grid can make such cells
  // knowing no more than RUNTIME_CLASS(CMarkedCell). The class must keep a default constructor for
  // this.
  DECLARE_DYNCREATE(CMarkedCell)
};
IMPLEMENT_DYNCREATE(CMarkedCell, CGridCell)

// The displayed order of a grid's columns, from its saved layout.
std::vector<int> ColumnOrder(CGridCtrl& grid) {
  int* layer = nullptr;
  const int length = grid.GetLayer(&layer);
  std::vector<int> order;
  // The layout is one array of ints: a signature, the number of columns n, then n column numbers
  // in displayed order and n widths. The length is checked before layer[1] is read.
  if (layer != nullptr && length >= 2) order.assign(layer + 2, layer + 2 + layer[1]);
  // The array from GetLayer belongs to the caller, and delete[] does nothing on null.
  delete[] layer;
  return order;
}

// Shows the columns right to left.
void Reverse(CGridCtrl& grid) {
  int* layer = nullptr;
  const int length = grid.GetLayer(&layer);
  ASSERT_GE(length, 2);
  // Only the order is turned round, 0, 1, 2 into 2, 1, 0; the widths behind it stay where they
  // are.
  std::reverse(layer + 2, layer + 2 + layer[1]);
  // SetLayer does not take the array over, so it is still freed here.
  grid.SetLayer(layer);
  delete[] layer;
}

class GridStorage : public GridTest {
 protected:
  void SetUp() override {
    GridTest::SetUp();
    UseFakeText();
  }
};

TEST_F(GridStorage, AGridStartsEmptyAndCreateGivesEveryRowAndColumnTheDefaultSize) {
  std::unique_ptr<CObject> made(RUNTIME_CLASS(CGridCtrl)->CreateObject());
  // A view of the object that the unique_ptr owns, and null if the runtime class made something
  // else.
  auto* empty = DYNAMIC_DOWNCAST(CGridCtrl, made.get());
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->GetRowCount() + empty->GetColumnCount() + empty->GetFixedRowCount() + empty->GetFixedColumnCount(),
            0);
  EXPECT_EQ(empty->GetFocusCell(), CCellID(-1, -1));
  EXPECT_EQ(empty->GetHoverCellRange(), CCellRange(-1, -1, -1, -1));
  EXPECT_EQ(empty->GetCell(0, 0), nullptr);

  CGridCtrl grid(3, 2, 1, 0);
  // Fixed rows and fixed columns have separate default cells, as do the corner and the data, so
  // changing one of a pair leaves the other alone.
  EXPECT_NE(grid.GetDefaultCell(TRUE, FALSE), grid.GetDefaultCell(FALSE, TRUE));
  EXPECT_NE(grid.GetDefaultCell(TRUE, TRUE), grid.GetDefaultCell(FALSE, FALSE));
  // The skin's 12-pixel font under the fake measurer: a space is 6, " XXXXXXXXXXXX " 84.
  EXPECT_EQ(grid.GetDefCellMargin(), 6);
  // 84 is 14 characters of 6 pixels, the twelve letters and the two spaces.
  EXPECT_EQ(grid.GetDefCellWidth(), 84);
  EXPECT_EQ(grid.GetDefCellHeight(), 18);
  EXPECT_EQ(grid.GetDefaultCell(FALSE, FALSE)->ReadFormat(), 0x8824u);

  // Sizes given before Create do not last: 77 and 99 are replaced by the defaults in force when
  // the window is made, 25 and 60.
  grid.SetRowHeight(0, 77);
  grid.SetColumnWidth(1, 99);
  grid.SetDefCellHeight(25);
  grid.SetDefCellWidth(60);
  ASSERT_TRUE(grid.Create(CRect(0, 0, 200, 100), &host, 1));
  for (int row = 0; row < 3; ++row) EXPECT_EQ(grid.GetRowHeight(row), 25);
  for (int col = 0; col < 2; ++col) EXPECT_EQ(grid.GetColumnWidth(col), 60);
  EXPECT_TRUE(grid.GetExStyle() & WS_EX_CLIENTEDGE);
  wchar_t name[32] = {};
  GetClassName(grid.m_hWnd, name, 32);
  EXPECT_STREQ(name, L"MFCGridCtrl");
}

TEST_F(GridStorage, CountsChangeCellsAndFixedCountsFollow) {
  CGridCtrl grid(5, 3, 3, 1);
  grid.SetModified(FALSE);
  // The grid already has 5 rows, so this succeeds without marking it as modified.
  EXPECT_TRUE(grid.SetRowCount(5));
  EXPECT_FALSE(grid.GetModified());
  EXPECT_EQ(grid.GetCell(4, 2)->ReadGrid(), &grid);
  EXPECT_TRUE(grid.GetCell(1, 2)->TestFixedRow());
  EXPECT_TRUE(grid.GetCell(4, 0)->TestFixedCol());
  EXPECT_FALSE(grid.GetCell(4, 1)->TestFixed());

  // Fewer rows than the 3 fixed ones: the fixed count is cut to 2 along with them.
  EXPECT_TRUE(grid.SetRowCount(2));
  EXPECT_EQ(grid.GetFixedRowCount(), 2);
  EXPECT_TRUE(grid.GetModified());
  EXPECT_EQ(grid.GetCell(2, 0), nullptr);
  EXPECT_TRUE(grid.SetColumnCount(0));
  EXPECT_EQ(grid.GetFixedColumnCount(), 0);

  // Fixed counts above the counts grow the grid; cells take and lose the fixed marks.
  CGridCtrl other(2, 2, 0, 0);
  EXPECT_TRUE(other.SetFixedRowCount(4));
  EXPECT_EQ(other.GetRowCount(), 4);
  EXPECT_TRUE(other.GetCell(1, 1)->TestFixedRow());
  other.SetItemBkColour(3, 1, RGB(1, 2, 3));
  // Row 3 turns from a fixed row into a data row and loses the colour it was given while fixed.
  EXPECT_TRUE(other.SetFixedRowCount(1));
  EXPECT_FALSE(other.GetCell(3, 1)->TestFixed());
  EXPECT_EQ(other.GetItemBkColour(3, 1), CLR_DEFAULT);
  EXPECT_TRUE(other.SetFixedColumnCount(1));
  EXPECT_TRUE(other.GetCell(3, 0)->TestFixedCol());
}

TEST_F(GridStorage, InsertingPlacesRowsAndColumnsOutsideTheFixedPart) {
  CGridCtrl grid;
  EXPECT_EQ(grid.InsertRow(L"first"), 0);  // no columns yet: one is made
  EXPECT_EQ(grid.GetColumnCount(), 1);
  EXPECT_EQ(grid.GetItemText(0, 0), CString(L"first"));
  EXPECT_TRUE(grid.GetModified(0, 0));

  CGridCtrl headed(3, 2, 1, 0);
  EXPECT_EQ(headed.InsertRow(L"x", 0), -1);  // among the fixed rows
  EXPECT_EQ(headed.InsertRow(L"x", 3), -1);  // past the end: append with -1
  EXPECT_EQ(headed.InsertRow(L"mid", 1), 1);
  EXPECT_EQ(headed.GetRowCount(), 4);
  EXPECT_EQ(headed.GetItemText(1, 0), CString(L"mid"));
  // A null heading still appends a row, here behind the four there are.
  EXPECT_EQ(headed.InsertRow(nullptr), 4);
  EXPECT_EQ(headed.GetRowHeight(4), headed.GetDefCellHeight());

  // The column count itself is a valid place and appends, while InsertRow refused the row count
  // above; one past it is refused here too.
  EXPECT_EQ(headed.InsertColumn(L"Last", DT_RIGHT, headed.GetColumnCount()), 2);
  EXPECT_EQ(headed.GetItemText(0, 2), CString(L"Last"));
  EXPECT_EQ(headed.GetItemFormat(3, 2), static_cast<UINT>(DT_RIGHT));
  EXPECT_EQ(headed.InsertColumn(L"x", DT_LEFT, 4), -1);
  EXPECT_EQ(headed.InsertColumn(L"Next"), 3);
}

TEST_F(GridStorage, TheFocusFollowsDeletedRowsAndColumns) {
  CGridCtrl grid(6, 4, 1, 1);
  grid.SetFocusCell(3, 2);
  EXPECT_TRUE(grid.GetCell(3, 2)->TestFocused());
  // Row 1 lies above the focus, so the focused cell moves up from row 3 to row 2 and the focus
  // goes along with it.
  EXPECT_TRUE(grid.DeleteRow(1));
  EXPECT_EQ(grid.GetFocusCell(), CCellID(2, 2));
  EXPECT_TRUE(grid.GetCell(2, 2)->TestFocused());
  EXPECT_TRUE(grid.DeleteColumn(1));
  EXPECT_EQ(grid.GetFocusCell(), CCellID(2, 1));
  EXPECT_TRUE(grid.DeleteRow(4));  // below it: the focus stays
  EXPECT_EQ(grid.GetFocusCell(), CCellID(2, 1));
  // This is the focused row itself, so the grid is left without a focus.
  EXPECT_TRUE(grid.DeleteRow(2));
  EXPECT_EQ(grid.GetFocusCell(), CCellID(-1, -1));
  EXPECT_FALSE(grid.DeleteRow(9));
  EXPECT_FALSE(grid.DeleteColumn(-1));

  // The fixed row outlives this call; DeleteAllItems below takes it as well and sets the fixed
  // counts to 0.
  EXPECT_TRUE(grid.DeleteNonFixedRows());
  EXPECT_EQ(grid.GetRowCount(), 1);
  EXPECT_TRUE(grid.DeleteAllItems());
  EXPECT_EQ(grid.GetRowCount() + grid.GetColumnCount() + grid.GetFixedRowCount() + grid.GetFixedColumnCount(), 0);
}

TEST_F(GridStorage, ACellIsReplacedOnlyByACellClass) {
  CGridCtrl grid(3, 3, 1, 1);
  grid.SetItemText(1, 1, L"kept");
  CGridCellBase* before = grid.GetCell(1, 1);
  // CWnd has a runtime class but is no grid cell. Each refusal must leave the very same cell
  // object, which the pointer taken before shows.
  EXPECT_FALSE(grid.SetCellType(1, 1, RUNTIME_CLASS(CWnd)));
  EXPECT_FALSE(grid.SetCellType(1, 1, nullptr));
  EXPECT_FALSE(grid.SetCellType(5, 1, RUNTIME_CLASS(CMarkedCell)));
  EXPECT_EQ(grid.GetCell(1, 1), before);

  EXPECT_TRUE(grid.SetCellType(1, 1, RUNTIME_CLASS(CMarkedCell)));
  // Fetched again because another object now stands in this place; the text was carried over to
  // it, and the old pointer must not be used any more.
  CGridCellBase* after = grid.GetCell(1, 1);
  EXPECT_TRUE(after->IsKindOf(RUNTIME_CLASS(CMarkedCell)));
  EXPECT_EQ(grid.GetItemText(1, 1), CString(L"kept"));
  EXPECT_EQ(after->ReadGrid(), &grid);

  EXPECT_FALSE(grid.SetDefaultCellType(RUNTIME_CLASS(CWnd)));
  EXPECT_TRUE(grid.SetDefaultCellType(RUNTIME_CLASS(CMarkedCell)));
  // The default type counts for cells made from now on, so a new row is needed to see it.
  grid.InsertRow(L"new");
  EXPECT_TRUE(grid.GetCell(3, 2)->IsKindOf(RUNTIME_CLASS(CMarkedCell)));
}

TEST_F(GridStorage, TheColumnOrderResetsAfterEveryChangeOfTheColumns) {
  CGridCtrl grid(3, 3, 1, 0);
  // The changes run one after another on the same grid, which has 4, 5 and then 4 columns after
  // them.
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"SetColumnCount", [&] { grid.SetColumnCount(4); }},
      {"InsertColumn", [&] { grid.InsertColumn(L"c", DT_LEFT, 1); }},
      {"DeleteColumn", [&] { grid.DeleteColumn(0); }},
  };
  for (const auto& [name, change] : changes) {
    Reverse(grid);
    // Makes sure the order really was reversed, since otherwise the check after the change would
    // pass without any reset.
    ASSERT_NE(ColumnOrder(grid).front(), 0) << name;
    change();
    const std::vector<int> order = ColumnOrder(grid);
    for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], static_cast<int>(i)) << name;
  }
}

TEST_F(GridStorage, ALayoutIsTakenOnlyWhenItFitsTheGrid) {
  CGridCtrl grid(2, 3, 1, 0);
  grid.SetColumnWidth(0, 10);
  grid.SetColumnWidth(1, 20);
  grid.SetColumnWidth(2, 30);
  grid.SetItemText(1, 0, L"a");
  int* layer = nullptr;
  // Two leading ints, three positions and three widths make 8.
  ASSERT_EQ(grid.GetLayer(&layer), 8);
  std::unique_ptr<int[]> saved(layer);
  EXPECT_EQ(saved[0], 0x5FD4E64);
  EXPECT_EQ(saved[1], 3);

  // Spoils a fresh copy each time and then checks both order and width, so a layout that was taken
  // only in part would show.
  const auto rejected = [&](const char* what, std::function<void(int*)> spoil) {
    std::vector<int> copy(saved.get(), saved.get() + 8);
    spoil(copy.data());
    grid.SetLayer(copy.data());
    EXPECT_EQ(ColumnOrder(grid), (std::vector<int>{0, 1, 2})) << what;
    EXPECT_EQ(grid.GetColumnWidth(2), 30) << what;
  };
  rejected("another signature", [](int* l) { l[0] = 1; });
  rejected("another column count", [](int* l) { l[1] = 2; });
  rejected("a column twice", [](int* l) { l[2] = 1, l[3] = 1, l[4] = 2; });
  rejected("a column that is not there", [](int* l) { l[2] = 7, l[7] = 5; });
  // The order 2, 1, 0 is valid, so the negative width alone has to get the whole layout refused.
  rejected("a negative width", [](int* l) { l[2] = 2, l[4] = 0, l[7] = -4; });
  grid.SetLayer(nullptr);

  // A layout of this grid: order and widths come back, displayed through the order.
  std::vector<int> moved(saved.get(), saved.get() + 8);
  // Widths in a layout belong to columns and not to places. Place 0 now shows column 2, so its
  // width reads 30, and place 2 shows column 0, which holds "a".
  moved[2] = 2, moved[4] = 0;
  grid.SetLayer(moved.data());
  EXPECT_EQ(ColumnOrder(grid), (std::vector<int>{2, 1, 0}));
  EXPECT_EQ(grid.GetColumnWidth(0), 30);
  EXPECT_EQ(grid.GetItemText(1, 2), CString(L"a"));
}

// ---- Virtual mode ----------------------------------------------------------------

struct Asked {
  int row = -1;
  int col = -1;
  LPARAM lParam = 0;
  int calls = 0;
};

BOOL Fill(GV_DISPINFO* info, LPARAM lParam) {
  // The grid hands back the value given to SetCallbackFunc unchanged, here the address of the
  // test's own Asked.
  auto* asked = reinterpret_cast<Asked*>(lParam);
  asked->row = info->item.cellRow;
  asked->col = info->item.cellColumn;
  asked->lParam = lParam;
  asked->calls++;
  info->item.cellText.Format(L"%d/%d", info->item.cellRow, info->item.cellColumn);
  return TRUE;
}

BOOL FillNothingButMinusOnes(GV_DISPINFO* info, LPARAM) {
  // Here -1 stands for a field that was not filled in, so the value of the default cell is used in
  // its place.
  info->item.drawFormat = static_cast<DWORD>(-1);
  info->item.marginPx = static_cast<UINT>(-1);
  return TRUE;
}

TEST_F(GridStorage, VirtualCellsComeFromTheCallbackInOneSharedCell) {
  CGridCtrl grid;
  grid.SetVirtualMode(TRUE);
  EXPECT_FALSE(grid.IsEditable());
  grid.SetRowCount(10);
  grid.SetColumnCount(3);
  grid.SetFixedRowCount(1);
  Asked asked;
  grid.SetCallbackFunc(&Fill, reinterpret_cast<LPARAM>(&asked));

  CGridCellBase* first = grid.GetCell(2, 1);
  EXPECT_EQ(CString(first->ReadText()), CString(L"2/1"));
  // This call fills the same cell again, so the text of (2, 1) had to be read before it; from here
  // on the first pointer gives "0/2" too.
  CGridCellBase* second = grid.GetCell(0, 2);
  EXPECT_EQ(first, second);
  EXPECT_EQ(CString(second->ReadText()), CString(L"0/2"));
  EXPECT_TRUE(second->TestFixedRow());
  EXPECT_EQ(asked.lParam, reinterpret_cast<LPARAM>(&asked));
  EXPECT_EQ(grid.GetItemText(5, 0), CString(L"5/0"));

  // The parent is asked with its own row: moved rows ask for where they came from.
  grid.Reorder(1, 3);
  grid.GetCell(3, 0);
  EXPECT_EQ(asked.row, 1);
  // A virtual grid keeps no cell of its own at an address, so neither the type nor the text can be
  // set there.
  EXPECT_FALSE(grid.SetCellType(2, 1, RUNTIME_CLASS(CMarkedCell)));
  EXPECT_FALSE(grid.SetItemText(2, 1, L"no"));

  // A callback that fills nothing but -1s leaves the defaults.
  grid.SetCallbackFunc(&FillNothingButMinusOnes, 0);
  CGridCellBase* plain = grid.GetCell(4, 1);
  EXPECT_EQ(plain->ReadFormat(), grid.GetDefaultCell(FALSE, FALSE)->ReadFormat());
  EXPECT_EQ(plain->ReadMargin(), grid.GetDefaultCell(FALSE, FALSE)->ReadMargin());
  EXPECT_EQ(CString(plain->ReadText()), CString(L""));
}

TEST_F(GridStorage, WithoutACallbackTheOwnerIsAskedWithTheDisplayRequest) {
  // Made as a window inside host, because the question goes to the parent as a WM_NOTIFY message.
  auto grid = MakeGrid(0, 0, 0, 0);
  grid->SetVirtualMode(TRUE);
  grid->SetRowCount(4);
  grid->SetColumnCount(2);
  UINT code = 0;
  host.onMessage = [&](UINT message, WPARAM, LPARAM lParam) {
    // Other messages come through here as well, and lParam points to an NMHDR only with WM_NOTIFY;
    // the code is checked in turn before the larger GV_DISPINFO is read.
    if (message != WM_NOTIFY) return;
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (hdr->code != LVN_GETDISPINFOW) return;
    code = hdr->code;
    auto* info = reinterpret_cast<GV_DISPINFO*>(lParam);
    info->item.cellText = L"from the owner";
  };
  EXPECT_EQ(CString(grid->GetCell(3, 1)->ReadText()), CString(L"from the owner"));
  // The codes are unsigned and count down from LVN_FIRST, which is -100, so they are compared as
  // ints: 77 below it is -177, and 13 below it is -113.
  EXPECT_EQ(static_cast<int>(code), -177);
  EXPECT_EQ(static_cast<int>(LVN_ODCACHEHINT), -113);
}

TEST_F(GridStorage, BadAddressesAndSizesAreRefused) {
  CGridCtrl grid(4, 3, 1, 1);
  EXPECT_FALSE(grid.SetRowCount(-1));
  EXPECT_FALSE(grid.SetColumnCount(-5));
  EXPECT_FALSE(grid.SetFixedRowCount(-1));
  EXPECT_EQ(grid.GetRowCount(), 4);
  EXPECT_FALSE(grid.SetRowHeight(1, -3));
  // Rows run from 0 to 3, so 4 is the first one past the end, as 3 is for the columns; reading a
  // size there gives -1.
  EXPECT_FALSE(grid.SetRowHeight(4, 10));
  EXPECT_FALSE(grid.SetColumnWidth(-1, 10));
  EXPECT_EQ(grid.GetRowHeight(4), -1);
  EXPECT_EQ(grid.GetColumnWidth(3), -1);
  // One address beyond each of the four sides, and one with both parts negative.
  for (CCellID cell : {CCellID(-1, 0), CCellID(0, -1), CCellID(4, 0), CCellID(0, 3), CCellID(-7, -7)}) {
    EXPECT_EQ(grid.GetCell(cell.row, cell.col), nullptr);
    EXPECT_FALSE(grid.SetItemText(cell.row, cell.col, L"x"));
    EXPECT_FALSE(grid.SetItemState(cell.row, cell.col, CST_SELECTED));
    EXPECT_EQ(grid.GetItemText(cell.row, cell.col), CString());
    EXPECT_EQ(grid.GetItemImage(cell.row, cell.col), -1);
    EXPECT_EQ(grid.GetCellTextExtent(cell.row, cell.col), CSize(0, 0));
    CPoint origin;
    EXPECT_FALSE(grid.GetCellOrigin(cell.row, cell.col, &origin));
    // These two give no result to check; it is enough that they return for an address outside the
    // grid.
    grid.EnsureVisible(cell.row, cell.col);
    grid.SetModified(TRUE, cell.row, cell.col);
  }
  EXPECT_EQ(grid.GetSelectedCount(), 0);
  EXPECT_FALSE(grid.SetItem(nullptr));
  EXPECT_FALSE(grid.GetItem(nullptr));
  int* layer = nullptr;
  EXPECT_EQ(grid.GetLayer(nullptr), 0);
  // The pointer is still null, as the call above was given no place to store an array.
  grid.SetLayer(layer);
  grid.Reorder(-1, 9);
}

}  // namespace
