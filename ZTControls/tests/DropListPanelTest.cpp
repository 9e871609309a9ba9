// The drop list panel on the headless backend, spied: the duplicate rules
// of AddItem and AddItems, SetCurSel posting at once, the rows the mouse
// highlights and a click chooses, keys, a click outside that hides the panel
// and reaches nothing, a place taller than the items, the colour of the hot
// row's top line, the texts' colours until set, and hooks that never
// outlive a shown panel.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ZTControls/ControlMessages.h"
#include "ZTControls/droplist/DropListPanel.h"
#include "ZTControls/tests/ControlTest.h"
#include "ztbase/config/ZtCfg.h"

using namespace zt::headless;
using zt_controls_test::ControlTest;

namespace {

// Gives each test a panel owned by a dialog, which also holds a child box to click on. The dialog
// starts at x 600, clear of the host that ends at 500, so a click meant for one cannot land on the
// other.
class DropListTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    // A login box of its own: the panel's owner, whose parent is the host.
    ASSERT_TRUE(dialog.CreateEx(0, nullptr, L"login", WS_POPUP | WS_VISIBLE, CRect(600, 100, 900, 400), &host, 0));
    ASSERT_TRUE(box.CreateEx(0, nullptr, L"box", WS_CHILD | WS_VISIBLE, CRect(20, 20, 220, 44), &dialog, 5));
    // The host is watched already; with the dialog and the box added, a test can tell which window
    // a message went to.
    spy->Watch(dialog.m_hWnd);
    spy->Watch(box.m_hWnd);
    panel = std::make_unique<CDropListPanel>();
    ASSERT_TRUE(panel->Create(&dialog));
    spy->Only({WM_DROPLIST_SELCHANGE, WM_DROPLIST_HIDE, WM_DROPLIST_LBUTTONDOWN, WM_LBUTTONDOWN});
  }
  // The panel goes before its owner, and the base class destroys the host last. The hook checks
  // run after that, so each test also proves that it left no hook behind.
  void TearDown() override {
    panel.reset();
    box.DestroyWindow();
    dialog.DestroyWindow();
    ControlTest::TearDown();
    EXPECT_EQ(CDropListPanel::m_hKbHook, nullptr);
    EXPECT_EQ(CDropListPanel::m_hMouseHook, nullptr);
  }
  void Fill(std::initializer_list<const wchar_t*> texts) {
    for (const wchar_t* t : texts) panel->AddItem(tagListItemData{t, CString(t) + L"@"});
  }
  // Shown under the box: rows 30 high.
  void Show(int height) {
    // The place is in the dialog's client coordinates and starts at the box's bottom edge, 44.
    // Messages still queued from an earlier SetCurSel are delivered and then cleared, so the
    // counts a test makes afterwards start from zero.
    panel->ShowListWnd(CRect(20, 44, 220, 44 + height));
    RunUntilIdle();
    spy->Clear();
  }
  // Rows are counted from the top of the panel, not from the first item. The default offset is the
  // middle of a row: row 1 gives y 45.
  POINT OnRow(int row, int dy = 15) { return OnScreen(*panel, 40, row * 30 + dy); }
  static void Key(UINT vk) {
    PressKey(vk);
    RunUntilIdle();
  }
  static void Click(POINT p) {
    Press(p);
    Release(p);
  }

  CWnd dialog;
  CWnd box;
  std::unique_ptr<CDropListPanel> panel;
};

}  // namespace

TEST_F(DropListTest, TextsAreUniqueButRepeatsWithinOneAddAllCome) {
  Fill({L"1008600001", L"1008600002"});
  // A text already in the list is refused, whatever its data, so the count stays 2.
  panel->AddItem(tagListItemData{L"1008600001", L"other"});
  EXPECT_EQ(panel->GetCount(), 2);
  // New texts are compared with the items held before the call, not with each other: "1008600002"
  // is dropped and both "1008600003" come in, making 4. Lookup by text then finds the first of the
  // pair, "a", while index 3 holds "b".
  panel->AddItems({{L"1008600002", L"x"}, {L"1008600003", L"a"}, {L"1008600003", L"b"}});
  ASSERT_EQ(panel->GetCount(), 4);
  tagListItemData item;
  ASSERT_TRUE(panel->GetItem(3, item));
  EXPECT_EQ(item.strData, L"b");
  ASSERT_TRUE(panel->GetItem(CString(L"1008600003"), item));
  EXPECT_EQ(item.strData, L"a");
  EXPECT_FALSE(panel->GetItem(4, item));
  EXPECT_FALSE(panel->GetItem(CString(L"none"), item));
  // Deleting by text removes just the first match, "a". Index 7 is out of range and changes
  // nothing, and index 0 removes "1008600001", which leaves "1008600002" and the "b" item.
  panel->DeleteItem(CString(L"1008600003"));
  panel->DeleteItem(7);
  panel->DeleteItem(0);
  std::vector<tagListItemData> all;
  panel->GetAllItem(all);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].strText, L"1008600002");
  EXPECT_EQ(all[1].strData, L"b");
  panel->DeleteAll();
  EXPECT_EQ(panel->GetCount(), 0);
}

TEST_F(DropListTest, SetCurSelPostsAtOnceShownOrNot) {
  Fill({L"a", L"b", L"c"});
  EXPECT_TRUE(panel->SetCurSel(2));
  // None of the three refused calls may post: the count below stays at the one message from row 2.
  // The text form returns FALSE here even though a row "a" exists.
  EXPECT_FALSE(panel->SetCurSel(3));
  EXPECT_FALSE(panel->SetCurSel(-1));
  EXPECT_FALSE(panel->SetCurSel(CString(L"a")));
  RunUntilIdle();
  ASSERT_EQ(spy->Count(WM_DROPLIST_SELCHANGE, dialog.m_hWnd), 1);
  EXPECT_EQ(spy->Last(WM_DROPLIST_SELCHANGE).wParam, 2u);
  EXPECT_EQ(spy->Last(WM_DROPLIST_SELCHANGE).lParam, 0);
  EXPECT_EQ(panel->GetHotRow(), 2);
  Show(90);
  EXPECT_TRUE(panel->SetCurSel(1));
  RunUntilIdle();
  // Show has cleared the earlier message, so this one comes from the second SetCurSel alone.
  EXPECT_EQ(spy->Count(WM_DROPLIST_SELCHANGE, dialog.m_hWnd), 1);
  EXPECT_EQ(spy->Last(WM_DROPLIST_SELCHANGE).wParam, 1u);
}

TEST_F(DropListTest, RowsZeroThenOneAndAClickChooseOneOverZero) {
  Fill({L"a", L"b", L"c"});
  Show(90);
  EXPECT_TRUE(panel->IsWindowVisible());
  CRect at;
  panel->GetWindowRect(&at);
  POINT corner{20, 44};
  dialog.ClientToScreen(&corner);
  EXPECT_EQ(at.TopLeft(), CPoint(corner));
  MoveTo(OnRow(0));
  MoveTo(OnRow(1));
  Click(OnRow(1));
  // The owner hears of the button press and of the choice, with the row in wParam. The hide
  // message goes to the owner and also to the owner's parent, the host.
  EXPECT_EQ(spy->Count(WM_DROPLIST_LBUTTONDOWN, dialog.m_hWnd), 1);
  ASSERT_EQ(spy->Count(WM_DROPLIST_SELCHANGE, dialog.m_hWnd), 1);
  EXPECT_EQ(spy->Last(WM_DROPLIST_SELCHANGE).wParam, 1u);
  EXPECT_EQ(spy->Last(WM_DROPLIST_SELCHANGE).lParam, 0);
  EXPECT_FALSE(panel->IsWindowVisible());
  EXPECT_EQ(spy->Count(WM_DROPLIST_HIDE, dialog.m_hWnd), 1);
  EXPECT_EQ(spy->Count(WM_DROPLIST_HIDE, host.m_hWnd), 1);
  EXPECT_EQ(CDropListPanel::m_hListWnd, nullptr);
}

TEST_F(DropListTest, AClickOutsideHidesThePanelAndReachesNothing) {
  Fill({L"a", L"b"});
  Show(60);
  Click(OnScreen(box, 10, 10));
  EXPECT_FALSE(panel->IsWindowVisible());
  EXPECT_EQ(spy->Count(WM_LBUTTONDOWN, box.m_hWnd), 0);
  EXPECT_EQ(spy->Count(WM_DROPLIST_HIDE, dialog.m_hWnd), 1);
  EXPECT_EQ(spy->Count(WM_DROPLIST_HIDE, host.m_hWnd), 1);
  EXPECT_EQ(spy->Count(WM_DROPLIST_SELCHANGE), 0);
  // The same click again, now with the panel hidden, does reach the box. This shows that the first
  // one was swallowed by the panel and did not simply miss.
  Click(OnScreen(box, 10, 10));
  EXPECT_EQ(spy->Count(WM_LBUTTONDOWN, box.m_hWnd), 1);
}

TEST_F(DropListTest, APlaceTallerThanTheItemsChoosesNothingBelowThem) {
  Fill({L"a", L"b"});
  panel->SetCurSel(0);
  Show(200);
  MoveTo(OnRow(1));
  // Two rows end at y 60 and this point is at y 135. The highlight is dropped to -1 instead of
  // staying on the last row passed, so the click has no row to choose but still hides the panel.
  MoveTo(OnRow(4));  // below the last row
  EXPECT_EQ(panel->GetHotRow(), -1);
  Click(OnRow(4));
  EXPECT_EQ(spy->Count(WM_DROPLIST_SELCHANGE), 0);
  EXPECT_FALSE(panel->IsWindowVisible());
}

TEST_F(DropListTest, KeysMoveTheHighlightEnterChoosesEscapeHides) {
  Fill({L"a", L"b", L"c", L"d", L"e", L"f", L"g"});
  panel->SetCurSel(0);
  Show(150);
  spy->Clear();
  ASSERT_TRUE(panel->GetScrollBar()->IsWindowVisible());  // more than five rows
  // Six presses go from row 0 to the last row, 6, and the other three must stay there without
  // wrapping. The 150 high place shows five rows, so the first visible one becomes 6 - 5 + 1 = 2.
  for (int i = 0; i < 9; ++i) Key(VK_DOWN);
  EXPECT_EQ(panel->GetHotRow(), 6);
  EXPECT_EQ(panel->GetFirstRow(), 2);
  Key(VK_RETURN);
  ASSERT_EQ(spy->Count(WM_DROPLIST_SELCHANGE), 1);
  EXPECT_EQ(spy->Last(WM_DROPLIST_SELCHANGE).wParam, 6u);
  EXPECT_EQ(spy->Last(WM_DROPLIST_SELCHANGE).lParam, 0);
  EXPECT_FALSE(panel->IsWindowVisible());
  EXPECT_EQ(GetFocus(), dialog.m_hWnd);
  Show(150);
  Key(VK_ESCAPE);
  EXPECT_FALSE(panel->IsWindowVisible());
  // Show cleared the message of the Enter choice, so zero here means that Escape chose nothing.
  EXPECT_EQ(spy->Count(WM_DROPLIST_SELCHANGE), 0);
}

TEST_F(DropListTest, TheHotTopLineColourChangesOnlyTheHotRowsTopLine) {
  Fill({L"a", L"b", L"c"});
  panel->SetCurSel(1);
  Show(90);
  const COLORREF red = RGB(255, 0, 0);
  // Row 1 spans y 31..58: its top line at 31, its bottom line at 57.
  const COLORREF hotTop = PixelOf(*panel, 100, 31);
  const COLORREF hotBottom = PixelOf(*panel, 100, 57);
  const COLORREF otherTop = PixelOf(*panel, 100, 1);
  panel->SetTopClrHot(red);
  panel->Invalidate();
  EXPECT_EQ(PixelOf(*panel, 100, 31), red);
  // Without this the check above would also pass if the line had been red from the start.
  EXPECT_NE(hotTop, red);
  EXPECT_EQ(PixelOf(*panel, 100, 57), hotBottom);
  EXPECT_EQ(PixelOf(*panel, 100, 1), otherTop);
  // Row 2's top line, 30 below the hot row's at 31, must look like row 0's.
  EXPECT_EQ(PixelOf(*panel, 100, 61), otherTop);
}

TEST_F(DropListTest, UnsetTextColoursAreBlackOnWhiteAndWhiteOnTheHighlight) {
  Fill({L"1008600001", L"1008600002"});
  panel->SetCurSel(1);
  Show(60);
  // The texts of rows 0 and 1 (highlighted), clear of their edge lines.
  const CRect text(11, 4, 180, 26);
  const COLORREF white = RGB(255, 255, 255);
  EXPECT_GT(InkedPixels(*panel, text, RGB(0, 0, 0), white), 10);
  // The same rectangle one row lower, y 34 to 56, where the ground is the highlight colour instead
  // of white.
  EXPECT_GT(InkedPixels(*panel, text + CPoint(0, 30), white, ZtCfg().GetColor("clrBorderEditHot1")), 10);
  const COLORREF blue = RGB(0, 0, 160);
  panel->SetTextClr(blue, white);
  panel->Invalidate();
  EXPECT_GT(InkedPixels(*panel, text, blue, white), 10);
  // With blue as the ground, blue strokes blended into white are never counted as black: a blend
  // is always 160 nearer to the blue, and plain white is 605 from it against 765 from black. Zero
  // therefore means that no black text is left.
  EXPECT_EQ(InkedPixels(*panel, text, RGB(0, 0, 0), blue), 0);
}

TEST_F(DropListTest, ShowingAgainHidingAndDestroyingLeaveNoHook) {
  Fill({L"a", L"b"});
  Show(60);
  Show(60);  // shown again: the first pair goes first
  EXPECT_NE(CDropListPanel::m_hKbHook, nullptr);
  EXPECT_EQ(CDropListPanel::m_hListWnd, panel->m_hWnd);
  panel->HideListWnd();
  EXPECT_EQ(CDropListPanel::m_hKbHook, nullptr);
  EXPECT_EQ(CDropListPanel::m_hMouseHook, nullptr);
  Show(60);
  panel.reset();  // destroyed while shown
  EXPECT_EQ(CDropListPanel::m_hKbHook, nullptr);
  EXPECT_EQ(CDropListPanel::m_hListWnd, nullptr);
  // A mouse hook left over from the destroyed panel could swallow this click, so its arrival at
  // the box shows that input flows normally again.
  Click(OnScreen(box, 10, 10));
  EXPECT_EQ(spy->Count(WM_LBUTTONDOWN, box.m_hWnd), 1);
}
