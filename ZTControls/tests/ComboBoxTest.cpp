// The combo box and its drop list on the headless backend, spied: items and
// their selection, the list's height, scroll bar and place (above the combo
// near the bottom of the work area), the keys the hook steers, clicks
// outside that close the list and reach nothing, the order of the
// notifications, the rows' text colours, and hooks that never outlive a
// shown list.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "ZTControls/ControlMessages.h"
#include "ZTControls/combo/ComBoxEx.h"
#include "ZTControls/tests/ControlTest.h"
#include "platform/win/Layer.h"
#include "ztbase/config/ZtCfg.h"

using namespace zt::headless;
using zt_controls_test::CHostWnd;
using zt_controls_test::ControlTest;

namespace {

constexpr RECT kComboPlace{20, 20, 220, 44};  // in the host

class ComboTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    ASSERT_TRUE(other.CreateEx(0, nullptr, L"other", WS_CHILD | WS_VISIBLE, CRect(20, 200, 220, 260), &host, 90));
    spy->Watch(other.m_hWnd);
  }
  void TearDown() override {
    combo.reset();
    other.DestroyWindow();
    ControlTest::TearDown();
    EXPECT_FALSE(CComboxList::HooksInstalled());
  }
  CComBoxEx& Make(int items, CWnd* parent = nullptr, const RECT& place = kComboPlace) {
    combo = std::make_unique<CComBoxEx>();
    EXPECT_TRUE(combo->Create(place, parent != nullptr ? parent : &host, 61));
    combo->SetIndex(6);
    for (int i = 0; i < items; ++i) {
      CString text, value;
      text.Format(L"合约%d", i);
      value.Format(L"C%d", i);
      combo->AddString(text, value);
    }
    spy->Watch(combo->m_hWnd);
    RunUntilIdle();
    return *combo;
  }
  // Opens the list as a user does, then forgets what that posted. Each
  // click lands elsewhere: two at one place make a double click.
  CComboxList& Open() {
    Click(OnScreen(*combo, 20 + 10 * (opens++ % 4), 10));
    EXPECT_TRUE(combo->IsListVisible());
    spy->Clear();
    return *combo->GetList();
  }
  static void Key(UINT vk) {
    PressKey(vk);
    RunUntilIdle();
  }
  static void Click(POINT p) {
    Press(p);
    Release(p);
  }
  static CRect ScreenRect(CWnd& wnd) {
    CRect rc;
    wnd.GetWindowRect(&rc);
    return rc;
  }
  POINT OnRow(int row) {
    CComboxList& list = *combo->GetList();
    return OnScreen(list, 30, (row - list.GetFirstRow()) * CComboxList::kRowHeight + 12);
  }
  // The messages of one window of the combo family, as (id, wParam) in order.
  std::vector<std::pair<UINT, int>> Of(HWND hwnd) {
    std::vector<std::pair<UINT, int>> out;
    for (const auto& m : spy->Messages()) {
      if (m.hwnd == hwnd) out.emplace_back(m.message, static_cast<int>(m.wParam));
    }
    return out;
  }

  CWnd other;
  std::unique_ptr<CComBoxEx> combo;
  int opens = 0;
};

}  // namespace

TEST_F(ComboTest, WithoutItemsThereIsNoListAndWithoutAPictureTheHeightIs20) {
  // Without the skin's pictures the combo has no button picture.
  const std::string pictures = program->Path() + "img0";
  std::filesystem::remove(pictures);
  {
    CComBoxEx bare;
    EXPECT_EQ(bare.GetHeight(), 20);
  }
  std::filesystem::create_directory_symlink(zt_test::SourceDir() + "cfg/images/img0", pictures);

  CComBoxEx& c = Make(0);
  EXPECT_EQ(c.GetHeight(), 16);  // the "downarrow" picture
  spy->Only({WM_COMBOBOXEX_CLICK, WM_COMBOBOXEX_SHOWLIST});
  Click(OnScreen(c, 20, 10));
  EXPECT_EQ(spy->Count(WM_COMBOBOXEX_CLICK, host.m_hWnd), 1);
  EXPECT_EQ(spy->Count(WM_COMBOBOXEX_SHOWLIST), 0);
  EXPECT_FALSE(c.IsListVisible());
  EXPECT_FALSE(CComboxList::HooksInstalled());
}

TEST_F(ComboTest, ItemsSelectionAndTexts) {
  CComBoxEx& c = Make(4);
  EXPECT_EQ(c.GetCount(), 4);
  EXPECT_EQ(c.GetCurSel(), -1);
  EXPECT_STREQ(c.GetDataText(2), L"合约2");
  EXPECT_STREQ(c.GetDataValue(2), L"C2");
  EXPECT_STREQ(c.GetDataValue(-1), L"");
  EXPECT_STREQ(c.GetDataText(4), L"");
  EXPECT_TRUE(c.SetCurSel(CString(L"C3")));
  EXPECT_EQ(c.GetCurSel(), 3);
  EXPECT_FALSE(c.SetCurSel(CString(L"c3")));  // case-sensitive: the selection stays
  EXPECT_EQ(c.GetCurSel(), 3);
  c.SetCurSel(9);  // unchecked, as callers rely on
  EXPECT_EQ(c.GetCurSel(), 9);

  // The selection stays on its item when another goes, and goes with it.
  struct Case {
    int selected;
    const wchar_t* removed;
    int after;
  } cases[] = {{2, L"合约0", 1}, {2, L"合约3", 2}, {2, L"合约2", -1}, {2, L"无此项", 2}};
  for (const Case& k : cases) {
    CComBoxEx& d = Make(4);
    d.SetCurSel(k.selected);
    d.DelString(k.removed);
    EXPECT_EQ(d.GetCurSel(), k.after) << k.removed;
  }
  combo->DelAllString();
  EXPECT_EQ(combo->GetCount(), 0);
}

TEST_F(ComboTest, TheListShowsFiveRowsAtMostBelowTheCombo) {
  CComBoxEx& few = Make(3);
  CComboxList& list = Open();
  EXPECT_EQ(ScreenRect(list),
            CRect(ScreenRect(few).left, ScreenRect(few).bottom, ScreenRect(few).right, ScreenRect(few).bottom + 75));
  EXPECT_FALSE(list.GetScrollBar()->IsWindowVisible());
  EXPECT_TRUE(list.GetExStyle() & WS_EX_TOPMOST);
  EXPECT_EQ(list.GetOwner(), nullptr);
  EXPECT_EQ(few.GetButtonState(), CComBoxEx::kButtonOpen);
  few.HideDropList(true);

  Make(8);
  CComboxList& longer = Open();
  EXPECT_EQ(ScreenRect(longer).Height(), 125);
  CSkinScrollBar* bar = longer.GetScrollBar();
  ASSERT_TRUE(bar->IsWindowVisible());
  EXPECT_EQ(bar->GetDlgCtrlID(), static_cast<int>(CListPopup::kScrollBarId));
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
  bar->GetScrollInfo(&si);
  EXPECT_EQ(si.nMax, 7);
  EXPECT_EQ(si.nPage, 5u);
  // The wheel scrolls the rows.
  const POINT in = OnScreen(longer, 30, 30);
  Wheel(in.x, in.y, -WHEEL_DELTA);
  RunUntilIdle();
  EXPECT_EQ(longer.GetFirstRow(), 1);
}

TEST_F(ComboTest, RowsNotHighlightedAreWrittenInTheCombosTextColour) {
  CComBoxEx& c = Make(3);
  c.SetCurSel(0);
  CComboxList& list = Open();
  // A row's text, clear of the row's edge lines.
  const auto row = [](int r) {
    return CRect(11, r * CComboxList::kRowHeight + 3, 150, r * CComboxList::kRowHeight + 22);
  };
  const COLORREF white = RGB(255, 255, 255);
  EXPECT_GT(InkedPixels(list, row(1), RGB(0, 0, 0), white), 10);
  EXPECT_GT(InkedPixels(list, row(0), white, ZtCfg().GetColor("clrBorderEditHot1")), 10);  // highlighted
  const COLORREF red = RGB(160, 0, 0);
  c.SetTextColor(red);
  list.Invalidate();
  EXPECT_GT(InkedPixels(list, row(2), red, white), 10);
  EXPECT_EQ(InkedPixels(list, row(2), RGB(0, 0, 0), red), 0);
  c.HideDropList(true);
}

TEST_F(ComboTest, NearTheBottomOfTheWorkAreaTheListOpensAbove) {
  CHostWnd low;
  ASSERT_TRUE(low.Make(CRect(100, 960, 500, 1040)));  // the work area ends at 1040
  CComBoxEx& c = Make(8, &low, CRect(20, 40, 220, 64));
  CComboxList& list = Open();
  const CRect at = ScreenRect(c);
  EXPECT_EQ(ScreenRect(list), CRect(at.left, at.top - 2 - 125, at.right, at.top - 2));
  combo.reset();
}

TEST_F(ComboTest, ArrowsMoveEnterChoosesAndIsSwallowedEscapeAndTabClose) {
  CComBoxEx& c = Make(8);
  c.SetCurSel(1);
  CComboxList& list = Open();
  EXPECT_EQ(list.GetHotRow(), 1);
  spy->Only({WM_KEYDOWN, WM_KEYUP, WM_COMBOBOXEX_SELCHANGE, WM_COMBOBOXEX_LISTHIDDEN});
  for (int i = 0; i < 6; ++i) Key(VK_DOWN);
  EXPECT_EQ(list.GetHotRow(), 7);  // not past the last
  EXPECT_EQ(list.GetFirstRow(), 3);
  Key(VK_UP);
  Key(VK_LEFT);
  EXPECT_EQ(list.GetHotRow(), 5);
  Key(VK_RETURN);
  EXPECT_FALSE(c.IsListVisible());
  EXPECT_EQ(c.GetCurSel(), 5);
  EXPECT_EQ(spy->Count(WM_KEYDOWN, host.m_hWnd), 0);  // no default button saw Enter
  EXPECT_EQ(spy->Count(WM_KEYDOWN, c.m_hWnd), 0);
  EXPECT_EQ(spy->Last(WM_COMBOBOXEX_SELCHANGE, host.m_hWnd).wParam, 5u);
  EXPECT_EQ(spy->Last(WM_COMBOBOXEX_SELCHANGE, host.m_hWnd).lParam, 6);
  EXPECT_EQ(GetFocus(), c.m_hWnd);
  EXPECT_FALSE(CComboxList::HooksInstalled());

  Open();
  Key(VK_ESCAPE);
  EXPECT_FALSE(c.IsListVisible());
  EXPECT_EQ(GetFocus(), c.m_hWnd);
  Open();
  Key(VK_TAB);
  EXPECT_FALSE(c.IsListVisible());
  EXPECT_EQ(GetFocus(), host.m_hWnd);
  EXPECT_EQ(c.GetCurSel(), 5);
  // Closed: keys reach the focus window again.
  Key(VK_DOWN);
  EXPECT_EQ(spy->Count(WM_KEYDOWN, host.m_hWnd), 1);
}

TEST_F(ComboTest, AClickOnAnotherWindowClosesTheListAndReachesNothing) {
  CComBoxEx& c = Make(3);
  Open();
  spy->Only({WM_LBUTTONDOWN, WM_COMBOBOXEX_LISTHIDDEN});
  Click(OnScreen(other, 10, 10));
  EXPECT_FALSE(c.IsListVisible());
  EXPECT_EQ(spy->Count(WM_LBUTTONDOWN, other.m_hWnd), 0);
  EXPECT_EQ(spy->Count(WM_COMBOBOXEX_LISTHIDDEN, host.m_hWnd), 1);
  EXPECT_EQ(spy->Count(WM_COMBOBOXEX_LISTHIDDEN, c.m_hWnd), 1);
  // The next click is the window's again.
  Click(OnScreen(other, 10, 10));
  EXPECT_EQ(spy->Count(WM_LBUTTONDOWN, other.m_hWnd), 1);
  // A click on the combo itself while the list is open only closes it.
  Open();
  Click(OnScreen(c, 20, 10));
  EXPECT_FALSE(c.IsListVisible());
}

TEST_F(ComboTest, TheSameRowPostsNothingAnotherPostsSelChangeThenListHidden) {
  CComBoxEx& c = Make(3);
  c.SetCurSel(1);
  spy->Only({WM_COMBOBOXEX_SELCHANGE, WM_COMBOBOXEX_LISTHIDDEN});
  Open();
  MoveTo(OnRow(1));
  Click(OnRow(1));
  EXPECT_FALSE(c.IsListVisible());
  using Seen = std::vector<std::pair<UINT, int>>;
  EXPECT_EQ(Of(host.m_hWnd), (Seen{{WM_COMBOBOXEX_LISTHIDDEN, 0}}));
  EXPECT_EQ(Of(c.m_hWnd), (Seen{{WM_COMBOBOXEX_SELCHANGE, -1}, {WM_COMBOBOXEX_LISTHIDDEN, 0}}));

  Open();
  MoveTo(OnRow(2));
  Click(OnRow(2));
  EXPECT_EQ(c.GetCurSel(), 2);
  EXPECT_EQ(Of(host.m_hWnd), (Seen{{WM_COMBOBOXEX_SELCHANGE, 2}, {WM_COMBOBOXEX_LISTHIDDEN, 0}}));
  EXPECT_EQ(Of(c.m_hWnd),
            (Seen{{WM_COMBOBOXEX_SELCHANGE, 2}, {WM_COMBOBOXEX_SELCHANGE, -1}, {WM_COMBOBOXEX_LISTHIDDEN, 0}}));
}

TEST_F(ComboTest, NoMixOfOpensReshowsClosesAndDestroysLeavesAHook) {
  CComBoxEx& c = Make(6);
  c.ShowCombList(false);
  c.ShowCombList(false);  // shown again: the first pair goes first
  EXPECT_TRUE(CComboxList::HooksInstalled());
  c.ShowCombList(true);  // closes
  EXPECT_FALSE(CComboxList::HooksInstalled());
  c.ShowCombList(false);
  c.HideDropList(false);
  EXPECT_FALSE(CComboxList::HooksInstalled());
  c.ShowCombList(false);
  combo.reset();  // destroyed while open
  EXPECT_FALSE(CComboxList::HooksInstalled());
  EXPECT_EQ(CComboxList::ShownList(), nullptr);

  Make(2).ShowCombList(false);
  Make(4).ShowCombList(true);  // the first combo goes with its list open
  EXPECT_EQ(CComboxList::ShownList(), combo->GetList()->m_hWnd);
  combo->GetList()->DestroyWindow();
  combo.reset();
  EXPECT_FALSE(CComboxList::HooksInstalled());

  // Clicks and keys reach their windows.
  spy->Only({WM_LBUTTONDOWN, WM_KEYDOWN});
  Click(OnScreen(other, 5, 5));
  other.SetFocus();
  Key(VK_RETURN);
  EXPECT_EQ(spy->Count(WM_LBUTTONDOWN, other.m_hWnd), 1);
  EXPECT_EQ(spy->Count(WM_KEYDOWN, other.m_hWnd), 1);
}

TEST_F(ComboTest, LosingTheDesktopsFocusClosesTheList) {
  CComBoxEx& c = Make(3);
  Open();
  spy->Only({WM_ACTIVATEAPP, WM_COMBOBOXEX_LISTHIDDEN});
  zt::win::InputEvent away;
  away.kind = zt::win::InputEvent::Kind::kAppInactive;
  zt::win::InjectInput(away);
  RunUntilIdle();
  EXPECT_FALSE(c.IsListVisible());
  EXPECT_FALSE(CComboxList::HooksInstalled());
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_EQ(spy->Count(WM_ACTIVATEAPP, host.m_hWnd), 1);
  EXPECT_EQ(spy->Last(WM_ACTIVATEAPP, host.m_hWnd).wParam, static_cast<WPARAM>(FALSE));
  EXPECT_EQ(spy->Count(WM_COMBOBOXEX_LISTHIDDEN, host.m_hWnd), 1);
  zt::win::InputEvent back;
  back.kind = zt::win::InputEvent::Kind::kAppActive;
  zt::win::InjectInput(back);
  RunUntilIdle();
  EXPECT_EQ(spy->Last(WM_ACTIVATEAPP, host.m_hWnd).wParam, static_cast<WPARAM>(TRUE));

  // What was focused comes back with the desktop.
  c.SetFocus();
  zt::win::InjectInput(away);
  RunUntilIdle();
  EXPECT_EQ(GetFocus(), nullptr);
  zt::win::InjectInput(back);
  RunUntilIdle();
  EXPECT_EQ(GetFocus(), c.m_hWnd);
}
