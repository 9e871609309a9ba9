// Copy, cut, paste and clear through the guarded text change, with the
// parent's vetoes, text from other programs, and drags of text, rows and
// columns through the platform's drag loop to the grid's own drop target.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "ZTControls/ControlMessages.h"
#include "ZTControls/tests/GridTest.h"
#include "ztbase/text/Encoding.h"

using namespace zt::headless;
using namespace zt_controls_test;

namespace {

// The clipboard's CF_TEXT bytes up to the zero.
std::string ClipboardBytes() {
  std::string bytes;
  if (!OpenClipboard(nullptr)) return bytes;
  if (HANDLE mem = GetClipboardData(CF_TEXT)) {
    const char* text = static_cast<const char*>(GlobalLock(mem));
    if (text != nullptr) bytes.assign(text, strnlen(text, GlobalSize(mem)));
    GlobalUnlock(mem);
  }
  CloseClipboard();
  return bytes;
}

// Puts bytes on the clipboard as CF_TEXT, as another program would.
void SetClipboardBytes(const std::string& bytes) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, bytes.size() + 1);
  char* to = static_cast<char*>(GlobalLock(mem));
  std::memcpy(to, bytes.c_str(), bytes.size() + 1);
  GlobalUnlock(mem);
  SetClipboardData(CF_TEXT, mem);
  CloseClipboard();
}

class GridClipboard : public GridTest {
 protected:
  void SetUp() override {
    GridTest::SetUp();
    UseFakeText();
  }
  // Rows 1 and 2 below a fixed row hold a b c / d e f.
  std::unique_ptr<CTestGrid> Letters(int rows = 4, int cols = 3) {
    auto grid = MakeGridIn(parent, rows, cols, 1, 0);
    const wchar_t* texts[2][3] = {{L"a", L"b", L"c"}, {L"d", L"e", L"f"}};
    for (int row = 1; row <= 2; ++row) {
      for (int col = 0; col < 3; ++col) grid->SetItemText(row, col, texts[row - 1][col]);
    }
    return grid;
  }
  // A drag from one client point of the grid to another, through the loop.
  void Drag(CGridCtrl& grid, CPoint from, CPoint to, UINT modifier = 0) {
    const POINT start = OnScreen(grid, from.x, from.y);
    const POINT end = OnScreen(grid, to.x, to.y);
    MoveTo(start);
    Press(start);
    if (modifier != 0) KeyDown(modifier);
    // Queued together: the first move starts the loop, which takes the rest.
    MoveMouse(start.x + 5, start.y + 5);
    MoveMouse(end.x, end.y);
    MouseUp(end.x, end.y);
    if (modifier != 0) KeyUp(modifier);
    RunUntilIdle();
  }
  CGridParent parent;
};

TEST_F(GridClipboard, CopyWritesTheSelectedBlockInGbkWithoutHiddenColumns) {
  auto grid = Letters();
  grid->SetItemText(1, 0, L"黄金a");
  grid->SetColumnWidth(1, 0);
  grid->SetSelectedRange(1, 0, 2, 2);
  grid->SetFocusCell(1, 0);
  Key(*grid, {VK_CONTROL, 'C'});
  EXPECT_EQ(ClipboardBytes(), zt::WideToGbk(L"黄金a\tc\r\nd\tf"));

  // An unselected cell inside the block leaves its field empty.
  grid->SetColumnWidth(1, kColWidth);
  grid->SetItemState(1, 1, grid->GetItemState(1, 1) & ~CST_SELECTED);
  grid->OnEditCopy();
  EXPECT_EQ(ClipboardBytes(), zt::WideToGbk(L"黄金a\t\tc\r\nd\te\tf"));
  // The copy outlives the grid.
  grid.reset();
  EXPECT_EQ(ClipboardBytes(), zt::WideToGbk(L"黄金a\t\tc\r\nd\te\tf"));
}

TEST_F(GridClipboard, PasteFillsFieldsSplitAtTabsAndCommas) {
  auto grid = Letters();
  SetClipboardBytes("1,5\t2");
  grid->SetFocusCell(1, 0);
  Key(*grid, {VK_CONTROL, 'V'});
  EXPECT_EQ(grid->GetItemText(1, 0), L"1");
  EXPECT_EQ(grid->GetItemText(1, 1), L"5");
  EXPECT_EQ(grid->GetItemText(1, 2), L"2");
  EXPECT_EQ(grid->GetSelectedCellRange(), CCellRange(1, 0, 1, 2));
  EXPECT_TRUE(grid->GetModified(1, 1));
  // Each change was asked for and confirmed.
  EXPECT_EQ(parent.CountOf(WM_NOTIFY, LVN_BEGINLABELEDITW), 3);
  EXPECT_EQ(parent.CountOf(WM_NOTIFY, LVN_ENDLABELEDITW), 3);
}

TEST_F(GridClipboard, TextFromOtherProgramsTouchesOnlyEditableCellsOfTheGrid) {
  struct Case {
    const char* name;
    std::string bytes;
    const wchar_t* expected[3][3];  // rows 1..3, columns 0..2 afterwards
  } cases[] = {
      {"invalid GBK", "\x81", {{L"\xFFFD", L"b", L"c"}, {L"d", L"e", L"f"}, {L"", L"", L""}}},
      {"CR LF and a final break", "x\r\ny\r\n", {{L"x", L"b", L"c"}, {L"y", L"e", L"f"}, {L"", L"", L""}}},
      {"LF and an empty line", "x\n\ny", {{L"x", L"b", L"c"}, {L"", L"e", L"f"}, {L"y", L"", L""}}},
      {"only separators", ",\t,", {{L"", L"", L""}, {L"d", L"e", L"f"}, {L"", L"", L""}}},
      {"more than the grid holds",
       "1,2,3,4,5\n6,7,8,9\n10,11,12\n13,14\n15",
       {{L"1", L"2", L"3"}, {L"6", L"R", L"8"}, {L"10", L"11", L"12"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto grid = Letters();
    // A read-only cell inside the pasted block keeps its text.
    grid->SetItemText(2, 1, L"R");
    grid->SetItemState(2, 1, grid->GetItemState(2, 1) | CST_READONLY);
    SetClipboardBytes(c.bytes);
    grid->SetFocusCell(1, 0);
    grid->OnEditPaste();
    for (int row = 1; row <= 3; ++row) {
      for (int col = 0; col < 3; ++col) {
        const wchar_t* want = row == 2 && col == 1 ? L"R" : c.expected[row - 1][col];
        EXPECT_EQ(grid->GetItemText(row, col), want) << row << "," << col;
      }
    }
    EXPECT_EQ(grid->GetItemText(0, 0), L"");
    grid->DestroyWindow();
    parent.DestroyWindow();
  }
}

TEST_F(GridClipboard, ReadOnlyCellsAndNonEditableGridsTakeNoPaste) {
  auto grid = Letters();
  SetClipboardBytes("z");
  grid->SetItemState(1, 0, grid->GetItemState(1, 0) | CST_READONLY);
  COleDataObject data;
  ASSERT_TRUE(data.AttachClipboard());
  EXPECT_FALSE(grid->PasteTextToGrid(CCellID(1, 0), &data));
  EXPECT_EQ(grid->GetItemText(1, 0), L"a");
  grid->SetEditable(FALSE);
  EXPECT_FALSE(grid->PasteTextToGrid(CCellID(1, 1), &data));
  grid->SetFocusCell(1, 1);
  grid->OnEditPaste();
  EXPECT_EQ(grid->GetItemText(1, 1), L"b");
  EXPECT_TRUE(parent.reports.empty());
}

TEST_F(GridClipboard, TheParentVetoesTheCutOrTakesTheChangeBack) {
  auto grid = Letters();
  grid->SetSelectedRange(1, 0, 1, 1);
  grid->SetFocusCell(1, 0);
  parent.answers[LVN_BEGINLABELEDITW] = -1;
  Key(*grid, {VK_CONTROL, 'X'});
  EXPECT_EQ(grid->GetItemText(1, 0), L"a");
  EXPECT_EQ(grid->GetItemText(1, 1), L"b");
  EXPECT_EQ(ClipboardBytes(), "a\tb");  // the copy half still happened
  EXPECT_EQ(parent.CountOf(WM_NOTIFY, LVN_ENDLABELEDITW), 0);

  parent.answers.clear();
  parent.answers[LVN_ENDLABELEDITW] = -1;
  grid->SetModified(FALSE);
  Key(*grid, {VK_DELETE});
  EXPECT_EQ(grid->GetItemText(1, 0), L"a");
  EXPECT_FALSE(grid->GetModified(1, 0));

  parent.answers.clear();
  grid->ClearCells(CCellRange(1, 0, 2, 2));
  for (int col = 0; col < 3; ++col) EXPECT_EQ(grid->GetItemText(2, col), L"");
}

TEST_F(GridClipboard, ATextDragMovesWithoutCtrlAndCopiesWithIt) {
  for (const UINT modifier : {0u, static_cast<UINT>(VK_CONTROL)}) {
    SCOPED_TRACE(modifier);
    auto grid = Letters();
    grid->EnableDragAndDrop();
    grid->EnableDragRowMode(false);
    grid->SetSelectedRange(1, 0, 1, 0);
    grid->SetFocusCell(1, 1);
    Drag(*grid, CPoint(25, 30), CPoint(125, 50), modifier);
    EXPECT_EQ(grid->GetItemText(2, 2), L"a");
    EXPECT_EQ(grid->GetItemText(1, 0), modifier != 0 ? L"a" : L"");
    EXPECT_EQ(parent.CountOf(WM_NOTIFY, LVN_BEGINDRAG), 1);
    EXPECT_FALSE(grid->GetItemState(2, 2) & CST_DROPTARGET);
    EXPECT_EQ(grid->GetMouseMode(), CGridCtrl::kMouseNothing);
    grid->DestroyWindow();
    parent.DestroyWindow();
  }
}

TEST_F(GridClipboard, EscapeCancelsADrag) {
  auto grid = Letters();
  grid->EnableDragAndDrop();
  grid->EnableDragRowMode(false);
  grid->SetSelectedRange(1, 0, 1, 0);
  const POINT start = OnScreen(*grid, 25, 30);
  MoveTo(start);
  Press(start);
  MoveMouse(start.x + 100, start.y + 20);
  PressKey(VK_ESCAPE);
  MouseUp(start.x + 100, start.y + 20);
  RunUntilIdle();
  EXPECT_EQ(grid->GetItemText(1, 0), L"a");
  EXPECT_EQ(grid->GetItemText(2, 2), L"f");
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(GridClipboard, AColumnDropMovesTheColumnAndKeepsEveryText) {
  ManualClock clock;  // the two presses on one header are no double click
  auto grid = Letters(4, 4);
  grid->AllowReorderColumn();

  // Onto its own header: nothing.
  Drag(*grid, CPoint(75, 10), CPoint(80, 12));
  EXPECT_EQ(parent.CountOf(SSWM_GRIDCTRL_ONDROP), 0);
  EXPECT_EQ(grid->ColumnOrder(), (std::vector<int>{0, 1, 2, 3}));

  const POINT start = OnScreen(*grid, 75, 10);
  const POINT end = OnScreen(*grid, 175, 10);
  clock.Advance(1000);
  MoveTo(start);
  Press(start);
  // Selected cells of an editable grid survive a column drag that ends as a move.
  grid->SetSelectedRange(1, 0, 2, 2);
  MoveMouse(start.x + 5, start.y);
  MoveMouse(end.x, end.y);
  MouseUp(end.x, end.y);
  RunUntilIdle();
  ASSERT_EQ(parent.CountOf(SSWM_GRIDCTRL_ONDROP), 1);
  const Report drop = *std::find_if(parent.reports.begin(), parent.reports.end(),
                                    [](const Report& r) { return r.message == SSWM_GRIDCTRL_ONDROP; });
  EXPECT_EQ(drop.wParam, 1u);
  EXPECT_EQ(drop.lParam, 3);
  EXPECT_EQ(grid->ColumnOrder(), (std::vector<int>{0, 2, 3, 1}));
  EXPECT_EQ(grid->GetItemText(1, 3), L"b");
  EXPECT_EQ(grid->GetItemText(1, 1), L"c");
  EXPECT_EQ(grid->GetItemText(2, 0), L"d");
}

TEST_F(GridClipboard, ARowDropMovesTheRowsCellsAndHeight) {
  auto grid = MakeGridIn(parent, 6, 2, 1, 0);
  Label(*grid);
  grid->EnableDragAndDrop();  // row mode is the default
  grid->SetRowHeight(2, 30);
  grid->SetSelectedRange(2, 0, 2, 1);
  // Row 2 (y 40..69) onto row 4 (y 90..109).
  Drag(*grid, CPoint(25, 50), CPoint(25, 95));
  EXPECT_EQ(grid->GetItemText(2, 0), L"3,0");
  EXPECT_EQ(grid->GetItemText(3, 0), L"4,0");
  EXPECT_EQ(grid->GetItemText(4, 0), L"2,0");
  EXPECT_EQ(grid->GetItemText(4, 1), L"2,1");
  EXPECT_EQ(grid->GetRowHeight(4), 30);
  EXPECT_EQ(grid->GetRowHeight(2), kRowHeight);
  // Nothing was cut from the moved row.
  EXPECT_EQ(grid->GetItemText(4, 1), L"2,1");
}

TEST_F(GridClipboard, TheEditCommandsAreEnabledByTheirState) {
  auto grid = Letters();
  CCmdUI ui;
  ui.m_nID = ID_EDIT_COPY;
  ui.DoUpdate(grid.get(), FALSE);
  EXPECT_FALSE(ui.m_bEnabled);
  grid->SetSelectedRange(1, 0, 1, 0);
  ui.DoUpdate(grid.get(), FALSE);
  EXPECT_TRUE(ui.m_bEnabled);
  grid->SetEditable(FALSE);
  ui.m_nID = ID_EDIT_CUT;
  ui.DoUpdate(grid.get(), FALSE);
  EXPECT_FALSE(ui.m_bEnabled);
  // Select All by command: every non-fixed cell, between -100 and -101.
  grid->SendMessage(WM_COMMAND, ID_EDIT_SELECT_ALL, 0);
  EXPECT_EQ(grid->GetSelectedCellRange(), CCellRange(1, 0, 3, 2));
  EXPECT_EQ(parent.Sequence(), (std::vector<int>{-100, -101}));
}

}  // namespace
