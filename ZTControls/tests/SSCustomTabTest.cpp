// The tab strip on the headless backend: the layout with hidden tabs and
// the widths, clicks that notify (again on the current tab, never on a
// disabled one), hover and leave, what hiding the current tab selects,
// SetCurrentItem, the skin's tab styles and the colours of each state.
#include <gtest/gtest.h>

#include <memory>

#include "ZTControls/ControlMessages.h"
#include "ZTControls/tab/SSCustomTab.h"
#include "ZTControls/tests/ControlTest.h"
#include "ztbase/config/ZtCfg.h"

using namespace zt::headless;
using zt_controls_test::ControlTest;

namespace {

constexpr RECT kPlace{10, 20, 390, 50};  // in the host

class TabTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    spy->Only({WM_CUSTOMTAB_CLICK});
  }
  void TearDown() override {
    tabs.reset();
    ControlTest::TearDown();
  }
  // A strip of the given tabs (a leading '-' makes a disabled one), laid out.
  CSSCustomTab& Make(std::initializer_list<const wchar_t*> texts) {
    tabs = std::make_unique<CSSCustomTab>(&host);
    EXPECT_TRUE(tabs->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), &host, 77));
    for (const wchar_t* text : texts) {
      if (text[0] == L'-') {
        tabs->AddTab(text + 1, 0);
      } else {
        tabs->AddTab(text);
      }
    }
    tabs->MoveWindow(&kPlace);
    RunUntilIdle();
    spy->Clear();
    return *tabs;
  }
  POINT OnTab(int index) {
    const RECT& rc = tabs->GetTab(index).rc;
    return OnScreen(*tabs, (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
  }
  int State(int index) { return tabs->GetTab(index).state; }

  std::unique_ptr<CSSCustomTab> tabs;
};

}  // namespace

TEST_F(TabTest, TabsLieSideBySideAndHiddenOnesTakeNoPlace) {
  CSSCustomTab& t = Make({L"行情", L"", L"资讯", L"交易"});  // the empty text is ignored
  ASSERT_EQ(t.GetTabCount(), 3);
  EXPECT_EQ(CRect(t.GetTab(0).rc), CRect(0, 0, 80, 30));
  EXPECT_EQ(CRect(t.GetTab(1).rc), CRect(82, 0, 162, 30));
  EXPECT_EQ(CRect(t.GetTab(2).rc), CRect(164, 0, 244, 30));
  EXPECT_EQ(t.GetAllTabWidth(), 245);
  EXPECT_EQ(t.GetVisableTabWidth(), 245);

  EXPECT_TRUE(t.SetTabVisable(1, 0));
  EXPECT_EQ(t.IsTabVisable(1), 0);
  EXPECT_EQ(CRect(t.GetTab(1).rc), CRect(0, 0, 0, 0));
  EXPECT_EQ(CRect(t.GetTab(2).rc), CRect(82, 0, 162, 30));
  EXPECT_EQ(t.GetVisableTabWidth(), 163);
  EXPECT_EQ(t.GetAllTabWidth(), 245);
  EXPECT_FALSE(t.SetTabVisable(3, 0));
  EXPECT_FALSE(t.SetTabVisable(-1, 1));
  EXPECT_EQ(t.IsTabVisable(7), 0);
  EXPECT_EQ(t.GetTab(7).visible, 0);

  t.SetTabWidth(60);
  t.SetTabGap(5);
  t.MoveWindow(10, 20, 300, 30);
  EXPECT_EQ(CRect(t.GetTab(2).rc), CRect(65, 0, 125, 30));

  CSSCustomTab none(&host);
  EXPECT_EQ(none.GetAllTabWidth(), 0);
  EXPECT_EQ(none.GetVisableTabWidth(), 0);
}

TEST_F(TabTest, AReleaseOnATabSelectsItAndNotifiesEvenWhenCurrent) {
  CSSCustomTab& t = Make({L"行情", L"资讯", L"-交易"});
  t.SetIndex(9);
  Release(OnTab(1));  // no press needed
  ASSERT_EQ(spy->Count(WM_CUSTOMTAB_CLICK), 1);
  EXPECT_EQ(spy->Last(WM_CUSTOMTAB_CLICK).wParam, 1u);
  EXPECT_EQ(spy->Last(WM_CUSTOMTAB_CLICK).lParam, 9);
  EXPECT_EQ(spy->Last(WM_CUSTOMTAB_CLICK).how, zt::win::Delivery::kSent);
  EXPECT_EQ(t.GetCurrentTab(), 1);
  EXPECT_EQ(State(1), TsTabItemInfo::kClicked);
  EXPECT_EQ(State(0), TsTabItemInfo::kNormal);

  Press(OnTab(1));
  Release(OnTab(1));
  EXPECT_EQ(spy->Count(WM_CUSTOMTAB_CLICK), 2);

  // A disabled tab never changes and never notifies.
  MoveTo(OnTab(2));
  Press(OnTab(2));
  Release(OnTab(2));
  EXPECT_EQ(spy->Count(WM_CUSTOMTAB_CLICK), 2);
  EXPECT_EQ(State(2), TsTabItemInfo::kDisabled);
  EXPECT_EQ(t.GetCurrentTab(), 1);
  EXPECT_EQ(State(1), TsTabItemInfo::kNormal);  // every other enabled tab is normal after a release
}

TEST_F(TabTest, TheMouseHoversTabsAndLeavingRestoresThem) {
  CSSCustomTab& t = Make({L"行情", L"资讯", L"-交易"});
  t.SetCurrentItem(0);
  MoveTo(OnTab(1));
  EXPECT_EQ(State(1), TsTabItemInfo::kHover);
  MoveTo(OnTab(0));
  EXPECT_EQ(State(0), TsTabItemInfo::kClicked);  // the clicked tab stays so
  EXPECT_EQ(State(1), TsTabItemInfo::kNormal);
  MoveTo(OnTab(1));
  MoveTo(OnScreen(host, 5, 5));
  EXPECT_EQ(State(1), TsTabItemInfo::kNormal);
  EXPECT_EQ(State(0), TsTabItemInfo::kClicked);
  EXPECT_EQ(State(2), TsTabItemInfo::kDisabled);
  // Tracking is asked for again after the leave.
  MoveTo(OnTab(1));
  EXPECT_EQ(State(1), TsTabItemInfo::kHover);
  MoveTo(OnScreen(host, 5, 5));
  EXPECT_EQ(State(1), TsTabItemInfo::kNormal);
  EXPECT_EQ(spy->Count(WM_CUSTOMTAB_CLICK), 0);
}

TEST_F(TabTest, HidingTheCurrentTabSelectsTheNextThePreviousOrNone) {
  struct Case {
    int tabs;
    int current;
    int selected;
  } cases[] = {{3, 1, 2}, {3, 2, 1}, {3, 0, 1}, {1, 0, -1}};
  for (const Case& c : cases) {
    CSSCustomTab& t = c.tabs == 3 ? Make({L"一", L"二", L"三"}) : Make({L"一"});
    t.SetCurrentItem(c.current);
    EXPECT_TRUE(t.SetTabVisable(c.current, 0));
    EXPECT_EQ(t.GetCurrentTab(), c.selected) << c.tabs << " " << c.current;
    // The new current tab's state stays as it was.
    if (c.selected >= 0) {
      EXPECT_EQ(State(c.selected), TsTabItemInfo::kNormal);
    }
  }
  // Hiding another tab keeps the selection.
  CSSCustomTab& t = Make({L"一", L"二", L"三"});
  t.SetCurrentItem(2);
  t.SetTabVisable(0, 0);
  EXPECT_EQ(t.GetCurrentTab(), 2);
}

TEST_F(TabTest, SetCurrentItemSelectsWithoutNotifying) {
  CSSCustomTab& t = Make({L"一", L"二", L"-三"});
  t.SetCurrentItem(1);
  EXPECT_EQ(t.GetCurrentTab(), 1);
  EXPECT_EQ(State(1), TsTabItemInfo::kClicked);
  t.SetCurrentItem(0);
  EXPECT_EQ(State(1), TsTabItemInfo::kNormal);
  EXPECT_EQ(State(0), TsTabItemInfo::kClicked);
  t.SetCurrentItem(3);  // beyond the last: nothing
  t.SetCurrentItem(-2);
  EXPECT_EQ(t.GetCurrentTab(), 0);
  t.SetCurrentItem(-1);
  EXPECT_EQ(t.GetCurrentTab(), -1);
  EXPECT_EQ(State(0), TsTabItemInfo::kNormal);
  t.SetCurrentItem(2);  // a disabled tab stays disabled
  EXPECT_EQ(t.GetCurrentTab(), 2);
  EXPECT_EQ(State(2), TsTabItemInfo::kDisabled);
  t.SetCurrentTab(1);  // the index only
  EXPECT_EQ(State(1), TsTabItemInfo::kNormal);
  EXPECT_EQ(spy->Count(WM_CUSTOMTAB_CLICK), 0);
}

TEST_F(TabTest, TheSkinsTabStylesSetSizesAndColours) {
  struct Case {
    int style;
    int width;
    int gap;
  } cases[] = {{0, 100, 0}, {1, 50, 1}, {2, 80, 2}};
  for (const Case& c : cases) {
    CSSCustomTab& t = Make({L"一", L"二"});
    t.SetTabStyle(static_cast<CSSCustomTab::EmTabStyle>(c.style));
    t.MoveWindow(10, 20, 300, 30);
    EXPECT_EQ(CRect(t.GetTab(1).rc).left, c.width + c.gap) << c.style;
    EXPECT_EQ(CRect(t.GetTab(1).rc).Width(), c.width) << c.style;
    const TTabStyle skin = ZtCfg().GetTabStyle(c.style);
    t.SetCurrentItem(1);
    EXPECT_EQ(PixelOf(t, 2, 2), RGB(skin.normalclr.r, skin.normalclr.g, skin.normalclr.b)) << c.style;
    EXPECT_EQ(PixelOf(t, c.width + c.gap + 2, 2), RGB(skin.clickclr.r, skin.clickclr.g, skin.clickclr.b));
    EXPECT_EQ(PixelOf(t, 290, 2), RGB(skin.backgroundclr.r, skin.backgroundclr.g, skin.backgroundclr.b));
  }
}

TEST_F(TabTest, EachStateHasItsFillAndTheClickedTabItsBorderStyle) {
  CSSCustomTab& t = Make({L"一", L"二", L"三", L"-四"});
  t.SetCurrentItem(2);
  MoveTo(OnTab(1));
  ASSERT_EQ(State(1), TsTabItemInfo::kHover);
  t.SetHorverClr(RGB(0, 90, 0));
  t.SetClickTabBorderColor(RGB(0, 0, 255));
  t.SetClickTabBorderStyle(CSSCustomTab::CLICK_BORDER_BOTTOM);
  t.Invalidate();
  EXPECT_EQ(PixelOf(t, 40, 5), RGB(24, 68, 69));      // normal
  EXPECT_EQ(PixelOf(t, 122, 5), RGB(0, 90, 0));       // hover
  EXPECT_EQ(PixelOf(t, 204, 5), RGB(246, 141, 32));   // current
  EXPECT_EQ(PixelOf(t, 286, 5), RGB(153, 153, 153));  // disabled
  EXPECT_EQ(PixelOf(t, 81, 5), RGB(200, 200, 200));   // the gap shows the background
  EXPECT_EQ(PixelOf(t, 204, 29), RGB(0, 0, 255));     // the line along the bottom
  EXPECT_EQ(PixelOf(t, 164, 5), RGB(246, 141, 32));
  t.SetClickTabBorderStyle(CSSCustomTab::CLICK_BORDER_SIDES);
  t.Invalidate();
  EXPECT_EQ(PixelOf(t, 164, 5), RGB(0, 0, 255));
  EXPECT_EQ(PixelOf(t, 243, 5), RGB(0, 0, 255));
  EXPECT_EQ(PixelOf(t, 204, 29), RGB(246, 141, 32));
  // Borders outline every tab: in the hover fill when hovered, the border colour otherwise.
  t.SetBorderVisble(1);
  t.SetBorderClr(RGB(90, 0, 0));
  t.Invalidate();
  EXPECT_EQ(PixelOf(t, 0, 10), RGB(90, 0, 0));
  EXPECT_EQ(PixelOf(t, 40, 0), RGB(90, 0, 0));
}
