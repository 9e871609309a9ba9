// Editing in place with the real editor: what may open it, what the first
// key does, how Enter, Tab, Escape, arrows and a click end it, the parent's
// answers to the begin and end reports, and how far the editor grows.
#include <gtest/gtest.h>

#include "ZTControls/grid/GridCtrl.h"
#include "ZTControls/tests/GridTest.h"

using namespace zt::headless;
using namespace zt_controls_test;

namespace {

class GridEdit : public GridTest {
 protected:
  void SetUp() override {
    GridTest::SetUp();
    UseFakeText();
    ASSERT_TRUE(parent.Make(host, CRect(0, 0, 400, 300)));
    grid = std::make_unique<CGridCtrl>(6, 4, 1, 1);
    ASSERT_TRUE(grid->Create(CRect(0, 0, 300, 200), &parent, kGridId, WS_CHILD | WS_VISIBLE));
    for (int row = 0; row < 6; ++row) grid->SetRowHeight(row, kRowHeight);
    for (int col = 0; col < 4; ++col) grid->SetColumnWidth(col, kColWidth);
    Label(*grid);
    grid->SetModified(FALSE);
    grid->SetFocusCell(2, 2);
    grid->SetFocus();
    RunUntilIdle();
    parent.reports.clear();
  }
  void TearDown() override {
    grid.reset();
    GridTest::TearDown();
  }
  CEdit* Editor() { return static_cast<CEdit*>(grid->GetDlgItem(kGridInPlaceEditId)); }
  static CString TextOf(CWnd* wnd) {
    CString text;
    if (wnd != nullptr) wnd->GetWindowText(text);
    return text;
  }
  void Type(const std::wstring& text) {
    TypeText(text);
    RunUntilIdle();
  }
  CGridParent parent;
  std::unique_ptr<CGridCtrl> grid;
  ManualClock clock;
};

TEST_F(GridEdit, ReadOnlyCellsVetoesAndGridsThatAreNotEditableOpenNothing) {
  grid->SetItemState(2, 2, grid->GetItemState(2, 2) | CST_READONLY);
  Type(L"7");
  EXPECT_EQ(Editor(), nullptr);
  grid->SetItemState(2, 2, grid->GetItemState(2, 2) & ~CST_READONLY);
  grid->SetEditable(FALSE);
  Type(L"7");
  EXPECT_EQ(Editor(), nullptr);
  EXPECT_EQ(parent.CountOf(WM_NOTIFY, LVN_BEGINLABELEDITW), 0);
  grid->SetEditable(TRUE);
  parent.answers[LVN_BEGINLABELEDITW] = -1;
  Type(L"7");
  EXPECT_EQ(Editor(), nullptr);
  EXPECT_EQ(parent.CountOf(WM_NOTIFY, LVN_BEGINLABELEDITW), 1);
  EXPECT_EQ(grid->GetItemText(2, 2), L"2,2");
}

TEST_F(GridEdit, TheFirstKeyDecidesWhatHappensToTheText) {
  Type(L"7");
  ASSERT_NE(Editor(), nullptr);
  EXPECT_TRUE(grid->IsItemEditing(2, 2));
  EXPECT_EQ(TextOf(Editor()), L"7");
  Key(*Editor(), {VK_RETURN});
  EXPECT_EQ(Editor(), nullptr);
  EXPECT_EQ(grid->GetItemText(2, 2), L"7");
  EXPECT_TRUE(grid->GetModified(2, 2));
  EXPECT_EQ(parent.CountOf(WM_NOTIFY, LVN_ENDLABELEDITW), 1);
  EXPECT_EQ(::GetFocus(), grid->m_hWnd);

  // Backspace starts with the last character gone.
  Key(*grid, {VK_BACK});
  ASSERT_NE(Editor(), nullptr);
  EXPECT_EQ(TextOf(Editor()), L"");
  Type(L"45");
  Key(*Editor(), {VK_RETURN});
  EXPECT_EQ(grid->GetItemText(2, 2), L"45");

  // A click on the focus cell's text keeps the text, the caret at its end.
  clock.Advance(1000);
  ClickAt(*grid, 110, 50);
  ASSERT_NE(Editor(), nullptr);
  Type(L"6");
  EXPECT_EQ(TextOf(Editor()), L"456");
  // A click elsewhere ends it and keeps the text.
  clock.Advance(1000);
  ClickAt(*grid, 160, 90);
  EXPECT_EQ(Editor(), nullptr);
  EXPECT_EQ(grid->GetItemText(2, 2), L"456");
}

TEST_F(GridEdit, EscapeRestoresTheTextWithoutAskingAndAVetoKeepsTheOldText) {
  Type(L"9");
  Key(*Editor(), {VK_ESCAPE});
  EXPECT_EQ(Editor(), nullptr);
  EXPECT_EQ(grid->GetItemText(2, 2), L"2,2");
  EXPECT_FALSE(grid->GetModified(2, 2));
  EXPECT_EQ(parent.CountOf(WM_NOTIFY, LVN_ENDLABELEDITW), 0);

  parent.answers[LVN_ENDLABELEDITW] = -1;
  Type(L"9");
  Key(*Editor(), {VK_RETURN});
  EXPECT_EQ(grid->GetItemText(2, 2), L"2,2");
  EXPECT_TRUE(grid->GetModified(2, 2));
}

TEST_F(GridEdit, ArrowsEndAnEditorOpenedByTypingAndMoveTheCaretInOneOpenedByAClick) {
  Type(L"8");
  Key(*Editor(), {VK_DOWN});
  EXPECT_EQ(grid->GetItemText(2, 2), L"8");
  EXPECT_EQ(grid->GetFocusCell(), CCellID(3, 2));
  // The key that ended it edits the cell it moved to.
  ASSERT_NE(Editor(), nullptr);
  Key(*Editor(), {VK_ESCAPE});
  EXPECT_EQ(Editor(), nullptr);

  clock.Advance(1000);
  ClickAt(*grid, 110, 70);
  ASSERT_NE(Editor(), nullptr);
  Key(*Editor(), {VK_LEFT});
  EXPECT_NE(Editor(), nullptr);
  Type(L"x");
  EXPECT_EQ(TextOf(Editor()), L"3,x2");
  // Tab moves on and edits the next cell.
  Key(*Editor(), {VK_TAB});
  EXPECT_EQ(grid->GetItemText(3, 2), L"3,x2");
  EXPECT_EQ(grid->GetFocusCell(), CCellID(3, 3));
  ASSERT_NE(Editor(), nullptr);
  EXPECT_EQ(TextOf(Editor()), L"3,3");
}

TEST_F(GridEdit, TheEditorWidensAsTextIsTypedButOnlyToTheGridsEdge) {
  grid->SetFocusCell(2, 3);  // 150..199 in a 296-pixel client
  Type(L"a");
  ASSERT_NE(Editor(), nullptr);
  CRect start;
  Editor()->GetWindowRect(&start);
  Type(std::wstring(40, L'w'));
  CRect grown;
  Editor()->GetWindowRect(&grown);
  CRect client;
  grid->GetClientRect(&client);
  grid->ClientToScreen(&client);
  EXPECT_GT(grown.Width(), start.Width());
  EXPECT_EQ(grown.left, start.left);
  EXPECT_EQ(grown.right, client.right);
}

}  // namespace
