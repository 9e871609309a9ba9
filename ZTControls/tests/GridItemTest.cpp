// Reading and writing cells through GV_ITEM and one attribute at a time,
// the modified flags, state questions, the next-item search, the selected
// cells and the font messages.
#include <gtest/gtest.h>

#include <cstring>

#include "ZTControls/tests/GridTest.h"

using zt_controls_test::GridTest;

namespace {

// Writes cells of a grid through its setters and reads them back, partly through the grid and
// partly through the cell object it hands out, so both views must agree. The fixture runs the base
// setup and then switches to fake text measuring. A test usually builds a bare CGridCtrl with no
// window, since cell storage needs none. The font message test alone creates a windowed grid,
// because it sends messages to it.
class GridItems : public GridTest {
 protected:
  void SetUp() override {
    GridTest::SetUp();
    UseFakeText();
  }
};

// Everything not set here is zero. Copying at most LF_FACESIZE - 1 characters leaves the last zero
// in place, so the face name is terminated even if it is too long.
LOGFONTW Font(int height, const wchar_t* face) {
  LOGFONTW font{};
  font.lfHeight = height;
  font.lfWeight = FW_BOLD;
  std::wcsncpy(font.lfFaceName, face, LF_FACESIZE - 1);
  return font;
}

TEST_F(GridItems, SetItemWritesOnlyTheMaskedFields) {
  CGridCtrl grid(4, 3, 1, 1);
  GV_ITEM item;
  item.cellRow = 2;
  item.cellColumn = 1;
  item.validMask = ITM_BACKCOLOUR;
  item.backColour = RGB(1, 2, 3);
  ASSERT_TRUE(grid.SetItem(&item));
  CGridCellBase* cell = grid.GetCell(2, 1);
  // Writing the colour through SetItem fills both background colours, while SetItemBkColour with
  // one colour replaces the first and leaves the second at (1, 2, 3).
  EXPECT_EQ(cell->ReadBackColour(), RGB(1, 2, 3));
  EXPECT_EQ(cell->ReadBackColour2(), RGB(1, 2, 3));
  EXPECT_TRUE(grid.SetItemBkColour(2, 1, RGB(4, 5, 6)));
  EXPECT_EQ(cell->ReadBackColour(), RGB(4, 5, 6));
  EXPECT_EQ(cell->ReadBackColour2(), RGB(1, 2, 3));

  grid.SetItemText(2, 1, L"text");
  // Taken before the margin write, to show that a mask of ITM_MARGIN alone leaves the format, the
  // font and the text as they were.
  const DWORD format = cell->ReadFormat();
  item.validMask = ITM_MARGIN;
  item.marginPx = 9;
  ASSERT_TRUE(grid.SetItem(&item));
  EXPECT_EQ(cell->ReadMargin(), 9u);
  EXPECT_TRUE(cell->TestDefaultFont());
  EXPECT_EQ(cell->ReadFormat(), format);
  EXPECT_EQ(CString(cell->ReadText()), CString(L"text"));

  item.validMask = ITM_FONT;
  item.fontSpec = Font(-20, L"Arial");
  // A decoy: the mask holds only ITM_FONT, so this 1 must not replace the stored margin of 9.
  item.marginPx = 1;
  ASSERT_TRUE(grid.SetItem(&item));
  EXPECT_FALSE(cell->TestDefaultFont());
  EXPECT_EQ(cell->ReadFont()->lfHeight, -20);
  EXPECT_EQ(cell->ReadMargin(), 9u);
  EXPECT_EQ(cell->ReadBackColour(), RGB(4, 5, 6));

  GV_ITEM read;
  read.cellRow = 2;
  read.cellColumn = 1;
  read.validMask = ITM_TEXT | ITM_BACKCOLOUR | ITM_MARGIN | ITM_FONT;
  ASSERT_TRUE(grid.GetItem(&read));
  EXPECT_EQ(read.cellText, CString(L"text"));
  EXPECT_EQ(read.backColour, RGB(4, 5, 6));
  EXPECT_EQ(read.marginPx, 9u);
  EXPECT_EQ(read.fontSpec.lfHeight, -20);
  // One past the last row of a four-row grid, so reading fails.
  read.cellRow = 4;
  EXPECT_FALSE(grid.GetItem(&read));
}

TEST_F(GridItems, EveryMaskIsTakenAndANewCellReadsItsDefaults) {
  CGridCtrl grid(3, 3, 1, 1);
  CGridCellBase* cell = grid.GetCell(1, 1);
  EXPECT_EQ(cell->ReadImage(), -1);
  EXPECT_EQ(cell->ReadData(), 0);
  EXPECT_EQ(cell->ReadTextColour(), CLR_DEFAULT);
  EXPECT_EQ(cell->ReadMargin(), grid.GetDefaultCell(FALSE, FALSE)->ReadMargin());
  // Compares pointers, not contents: a cell without a font of its own hands out the default cell's
  // font.
  EXPECT_EQ(cell->ReadFont(), grid.GetDefaultCell(FALSE, FALSE)->ReadFont());

  GV_ITEM item;
  item.cellRow = 1;
  item.cellColumn = 1;
  // With every bit set, each field of the item is taken, so the ones holding -1 count too. A draw
  // format of -1 makes the cell read the default format again.
  item.validMask = 0xFFFFFFFF;
  item.cellText = L"all";
  item.stateBits = CST_SELECTED | CST_READONLY;
  item.imageIndex = 4;
  item.drawFormat = static_cast<DWORD>(-1);
  item.marginPx = static_cast<UINT>(-1);
  item.fontSpec = Font(-14, L"Arial");
  // Fills all 32 characters. The stored name must come back with 31 and a terminator, or wcslen
  // would run past the array.
  for (wchar_t& c : item.fontSpec.lfFaceName) c = L'x';  // no terminator
  ASSERT_TRUE(grid.SetItem(&item));
  // The selected bit written through the item also has to reach the grid's own count of selected
  // cells.
  EXPECT_EQ(grid.GetSelectedCount(), 1);
  EXPECT_FALSE(grid.IsCellEditable(1, 1));
  EXPECT_EQ(cell->ReadFormat(), grid.GetDefaultCell(FALSE, FALSE)->ReadFormat());
  EXPECT_EQ(std::wcslen(cell->ReadFont()->lfFaceName), static_cast<size_t>(LF_FACESIZE - 1));

  cell->ClearCell();
  EXPECT_EQ(CString(cell->ReadText()), CString(L""));
  EXPECT_EQ(cell->ReadImage(), -1);
  EXPECT_EQ(cell->ReadFormat(), grid.GetDefaultCell(FALSE, FALSE)->ReadFormat());
  EXPECT_TRUE(cell->TestDefaultFont());
}

TEST_F(GridItems, TextInTheSortColumnDropsTheSortMarkAFormatDoesNot) {
  CGridCtrl grid(4, 3, 1, 0);
  grid.SetSortColumn(1);
  EXPECT_TRUE(grid.SetItemFormat(2, 1, DT_RIGHT));
  EXPECT_TRUE(grid.SetItemFgColour(2, 1, RGB(9, 9, 9)));
  EXPECT_EQ(grid.GetSortColumn(), 1);
  EXPECT_TRUE(grid.SetItemText(2, 2, L"elsewhere"));
  EXPECT_EQ(grid.GetSortColumn(), 1);
  // New text may break the sorted order of column 1, so the mark falls back to -1. The same call
  // on column 2 above left it alone.
  EXPECT_TRUE(grid.SetItemText(2, 1, L"sorted"));
  EXPECT_EQ(grid.GetSortColumn(), -1);
  grid.SetSortColumn(2);
  grid.InsertRow(L"new");
  EXPECT_EQ(grid.GetSortColumn(), -1);
}

TEST_F(GridItems, TheModifiedFlagsOfCellsFollowTheGrid) {
  CGridCtrl grid(4, 3, 1, 1);
  // Starts from a clean state, so that the flags seen below come from the two writes that follow.
  grid.SetModified(FALSE);
  grid.SetItemText(1, 1, L"a");
  grid.SetItemData(2, 2, 7);
  EXPECT_TRUE(grid.GetModified());
  EXPECT_TRUE(grid.GetModified(1, 1));
  EXPECT_TRUE(grid.GetModified(2, 2));
  EXPECT_FALSE(grid.GetModified(3, 1));
  grid.SetModified(FALSE);
  EXPECT_FALSE(grid.GetModified(1, 1));
  EXPECT_FALSE(grid.GetModified(2, 2));

  // A cell marked behind the grid's back is cleared by any unmarking.
  grid.SetItemState(3, 2, CST_MODIFIED);
  EXPECT_TRUE(grid.GetModified(3, 2));
  grid.SetModified(FALSE, 1, 1);
  EXPECT_FALSE(grid.GetModified(3, 2));
  // Formats and colours are not changes of the content.
  grid.SetItemFormat(1, 2, DT_CENTER);
  grid.SetItemBkColour(1, 2, RGB(1, 1, 1));
  EXPECT_FALSE(grid.GetModified());
}

TEST_F(GridItems, StateQuestionsAndTheNextItemSearch) {
  CGridCtrl grid(5, 4, 1, 1);
  // An empty selection gives an inverted range: the minimum is the row and column count, the
  // maximum -1. A loop from minimum to maximum then runs zero times.
  EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(5, 4, -1, -1));
  EXPECT_EQ(grid.GetNextItem(CCellID(-1, -1), 0x0E02), CCellID(-1, -1));
  grid.SetItemState(2, 3, CST_SELECTED);
  grid.SetItemState(3, 1, CST_SELECTED);
  grid.SetItemState(4, 2, CST_READONLY);
  // The range is the box around (2, 3) and (3, 1), rows 2 to 3 and columns 1 to 3. It also covers
  // cells that are not selected, such as (2, 2), so membership has to be asked per cell.
  EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(2, 1, 3, 3));
  EXPECT_TRUE(grid.IsCellSelected(2, 3));
  EXPECT_FALSE(grid.IsCellSelected(2, 2));

  // The low bits of the flags name the state sought, the high ones the directions. The starting
  // cell itself is not an answer: from (2, 3) the search goes on to (3, 1), and from there it
  // finds nothing. Starting at (-1, -1) takes in the area from its beginning.
  struct Case {
    CCellID from;
    int flags;
    CCellID found;
  } cases[] = {
      {CCellID(-1, -1), 0x0E02, CCellID(2, 3)},  // the whole area, row by row
      {CCellID(2, 3), 0x0E02, CCellID(3, 1)},   {CCellID(3, 1), 0x0E02, CCellID(-1, -1)},
      {CCellID(-1, -1), 0x0A02, CCellID(2, 3)},                                          // below and to the right
      {CCellID(2, 1), 0x0A02, CCellID(2, 3)},   {CCellID(4, 3), 0x0102, CCellID(2, 3)},  // above
      {CCellID(1, 1), 0x0202, CCellID(3, 1)},                                            // below
      {CCellID(3, 3), 0x0402, CCellID(3, 1)},                                            // to the left
      {CCellID(2, 1), 0x0802, CCellID(2, 3)},                                            // to the right
      {CCellID(2, 1), 0x0800, CCellID(-1, -1)},                                          // no state bit asked
      {CCellID(2, 1), 0x0002, CCellID(-1, -1)},                                          // no direction
      {CCellID(-1, -1), 0x0E08, CCellID(4, 2)},                                          // read-only
  };
  for (const Case& c : cases) {
    EXPECT_EQ(grid.GetNextItem(c.from, c.flags), c.found) << std::hex << c.flags << " from " << c.from.row;
  }

  EXPECT_FALSE(grid.IsCellEditable(4, 2));
  EXPECT_TRUE(grid.IsCellEditable(1, 1));
  grid.SetEditable(FALSE);
  EXPECT_FALSE(grid.IsCellEditable(1, 1));
  // Cell (2, 3) was selected above and nothing deselects it, yet with selection disabled the
  // question is answered with no.
  grid.EnableSelection(FALSE);
  EXPECT_FALSE(grid.IsCellSelected(2, 3));
}

// Row 65537 is 65536 + 1, so its low 16 bits equal those of row 1. A map key that kept only 16
// bits of the row would merge the two cells: the count would be 1, and clearing one would clear
// the other.
TEST_F(GridItems, RowsPast65535AreSelectedApart) {
  CGridCtrl grid;
  grid.SetVirtualMode(TRUE);
  grid.SetRowCount(70000);
  grid.SetColumnCount(3);
  // Virtual cells have no state: the selected-cell map is all there is.
  EXPECT_FALSE(grid.SetItemState(1, 1, CST_SELECTED));
  // The return value tells only that no cell stored the state. The selection is recorded all the
  // same, as the count of 2 shows.
  EXPECT_FALSE(grid.SetItemState(65537, 1, CST_SELECTED));
  EXPECT_EQ(grid.GetSelectedCount(), 2);
  EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(1, 1, 65537, 1));
  grid.SetItemState(1, 1, 0);
  EXPECT_FALSE(grid.IsCellSelected(1, 1));
  EXPECT_TRUE(grid.IsCellSelected(65537, 1));
  // The cell handed out in virtual mode must reflect the selection map, although it cannot store
  // the state.
  EXPECT_TRUE(grid.GetCell(65537, 1)->TestSelected());
  EXPECT_FALSE(grid.GetCell(1, 1)->TestSelected());
}

TEST_F(GridItems, TheFontMessagesReachTheDefaultCells) {
  auto grid = MakeGrid(3, 3, 1, 1);
  const LOGFONTW wanted = Font(-16, L"Arial");
  CFont font;
  ASSERT_TRUE(font.CreateFontIndirect(&wanted));
  grid->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font.GetSafeHandle()), TRUE);
  // Runs through the four default cells: plain, fixed column, fixed row, and fixed in both.
  for (BOOL row : {FALSE, TRUE}) {
    for (BOOL col : {FALSE, TRUE}) EXPECT_EQ(grid->GetDefaultCell(row, col)->ReadFont()->lfHeight, -16);
  }
  EXPECT_EQ(grid->GetItemFont(1, 1)->lfHeight, -16);
  const auto handle = reinterpret_cast<HGDIOBJ>(grid->SendMessage(WM_GETFONT));
  // The handle returned is the one belonging to the non-fixed default cell's font object.
  EXPECT_EQ(handle, grid->GetDefaultCell(FALSE, FALSE)->ReadFontObject()->GetSafeHandle());
  // The default height is one and a half times the font height: 3 * 16 / 2 = 24.
  EXPECT_EQ(grid->GetDefCellHeight(), 3 * 16 / 2);
}

TEST_F(GridItems, FormattedTextAndExtents) {
  CGridCtrl grid(3, 3, 1, 1);
  EXPECT_TRUE(grid.SetItemTextFmt(1, 1, L"%d lots of %s", 5, L"Au(T+D)"));
  EXPECT_EQ(grid.GetItemText(1, 1), CString(L"5 lots of Au(T+D)"));
  // No string can be loaded for this id, so the call fails and the earlier text stays.
  EXPECT_FALSE(grid.SetItemTextFmtID(1, 1, 65000));
  EXPECT_EQ(grid.GetItemText(1, 1), CString(L"5 lots of Au(T+D)"));
  // Without a window or a context the default cell's size.
  CGridCellBase* cell = grid.GetCell(1, 2);
  EXPECT_EQ(cell->MeasureText(nullptr), CSize(grid.GetDefCellWidth(), grid.GetDefCellHeight()));
  // A cell outside the 3 x 3 grid has no font to measure with, and the answer is an empty size.
  EXPECT_EQ(grid.GetTextExtent(9, 9, L"x"), CSize(0, 0));
}

}  // namespace
