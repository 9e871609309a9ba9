// The function tree against headless clicks, as a user presses its items,
// and the custom drawing of its item and order-panel buttons.
#include "ztwnd/trade/TabTreeBar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

#include "ZTControls/tests/ControlTest.h"
#include "platform/base/testing/Picture.h"
#include "platform/gdi/DrawingSpy.h"
#include "ztwnd/framework/WndHelpers.h"
#include "ztwnd/framework/tables/TradeTables.h"
#include "ztwnd/trade/TradeMessages.h"
#include "ztwnd/trade/TradeSkin.h"
#include "ztwnd/trade/tests/TradeTesting.h"

namespace {

using zt::gdi::Drawn;

class TabTreeBarTest : public zt_controls_test::ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    zt_trade_test::LoadShippedSkin(*program);
    // Made once the colours are loaded: the bar reads them when it is constructed.
    bar_ = std::make_unique<CTabTreeBar>();
    ASSERT_TRUE(bar_->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 140, 300), &host, 1000));
    spy->Only({WM_TRADE_TREE_CHANGE});
  }
  void TearDown() override {
    if (bar_) bar_->DestroyWindow();
    ControlTest::TearDown();
  }

  // Presses and releases the item of the type; the tree types it posted.
  std::vector<WPARAM> Click(int type) {
    spy->Clear();
    const TreeItem* item = bar_->FindItem(type);
    EXPECT_NE(item, nullptr) << type;
    if (item == nullptr) return {};
    CRect rc;
    item->button->GetWindowRect(&rc);
    const POINT p{rc.left + 40, rc.top + rc.Height() / 2};
    Press(p);
    Release(p);
    std::vector<WPARAM> posted;
    for (const auto& m : spy->Messages()) posted.push_back(m.wParam);
    return posted;
  }

  // The visible item rows, top to bottom: (type, top, height).
  std::vector<std::tuple<int, int, int>> Rows() {
    std::vector<std::tuple<int, int, int>> rows;
    for (const auto& row : ztwnd_tables::TradeTreeItems) {
      const TreeItem* item = bar_->FindItem(row.viewType);
      if (item == nullptr || !item->button->IsWindowVisible()) continue;
      CRect rc;
      item->button->GetWindowRect(&rc);
      bar_->ScreenToClient(&rc);
      rows.emplace_back(item->type, rc.top, rc.Height());
    }
    std::sort(rows.begin(), rows.end(), [](auto& a, auto& b) { return std::get<1>(a) < std::get<1>(b); });
    return rows;
  }

  std::unique_ptr<CTabTreeBar> bar_;
};

TEST_F(TabTreeBarTest, PressesPostTheChosenPage) {
  struct Step {
    int press;
    WPARAM posted;
  };
  const std::vector<Step> steps = {
      {3, 16},                       // a group's header shows its marked child
      {15, 15},                      // a child is remembered ...
      {0, 0},   {3, 15},             // ... when its group opens again
      {8, 9},   {12, 13}, {13, 13},  // the selected item again still posts
      {14, 14}, {12, 14}, {1, 1},
  };
  for (const Step& s : steps) EXPECT_EQ(Click(s.press), std::vector<WPARAM>{s.posted}) << "press " << s.press;
  EXPECT_EQ(bar_->GetSelectedType(), 1);
}

TEST_F(TabTreeBarTest, SelectingWithoutAPressPostsNothing) {
  Click(3);
  spy->Clear();
  // As the trade window does for WM_TRADE_BUTTON_STATUS with type 1.
  bar_->SelectItem(1);
  zt::headless::RunUntilIdle();
  EXPECT_EQ(spy->Count(WM_TRADE_TREE_CHANGE), 0);
  EXPECT_EQ(bar_->GetSelectedType(), 1);
  EXPECT_TRUE(bar_->FindItem(1)->marked);
  EXPECT_FALSE(bar_->FindItem(3)->marked);
  for (int child : {15, 16, 17}) EXPECT_FALSE(bar_->FindItem(child)->button->IsWindowVisible()) << child;
  // An unknown type deselects the group and selects nothing new.
  bar_->SelectItem(99);
  EXPECT_EQ(bar_->GetSelectedType(), 1);
}

TEST_F(TabTreeBarTest, RowsStackThirtyPixelsWithTheOpenGroupUnderItsHeader) {
  using Row = std::tuple<int, int, int>;
  EXPECT_EQ(Rows(),
            (std::vector<Row>{
                {0, 0, 31}, {1, 31, 30}, {21, 61, 30}, {3, 91, 30}, {22, 121, 30}, {8, 151, 30}, {12, 181, 30}}));
  Click(3);
  EXPECT_EQ(Rows(), (std::vector<Row>{{0, 0, 31},
                                      {1, 31, 30},
                                      {21, 61, 30},
                                      {3, 91, 30},
                                      {16, 121, 30},
                                      {15, 151, 30},
                                      {17, 181, 30},
                                      {22, 211, 30},
                                      {8, 241, 30},
                                      {12, 271, 30}}));
}

TEST_F(TabTreeBarTest, TheChosenChildHasItsDot) {
  Click(3);
  CCustomButton& chosen = *bar_->FindItem(16)->button;
  CCustomButton& other = *bar_->FindItem(15)->button;
  EXPECT_EQ(PixelOf(chosen, 25, 15), RGB(30, 145, 245));
  EXPECT_EQ(PixelOf(chosen, 24, 14), RGB(30, 145, 245));
  EXPECT_EQ(PixelOf(chosen, 26, 16), RGB(30, 145, 245));
  EXPECT_NE(PixelOf(chosen, 25, 10), RGB(30, 145, 245));
  EXPECT_NE(PixelOf(other, 25, 15), RGB(30, 145, 245));
  // A top-level item never has one.
  EXPECT_NE(PixelOf(*bar_->FindItem(3)->button, 25, 15), RGB(30, 145, 245));
}

TEST_F(TabTreeBarTest, StopLossItemFollowsTheSwitch) {
  // The shipped table has no item of type 10: nothing happens.
  bar_->SetItemEnabled(FALSE);
  EXPECT_EQ(bar_->FindItem(10), nullptr);
}

TEST_F(TabTreeBarTest, PictureWithTheHistoryGroupOpen) {
  Click(3);
  Click(15);
  MoveTo(OnScreen(*bar_, 60, 200));
  EXPECT_TRUE(zt_test::MatchesPicture(bar_->m_hWnd, "trade-tree", {8, 400}));
}

class VeneerButtonTest : public zt_controls_test::ControlTest {};

TEST_F(VeneerButtonTest, TwoLinesCentredInTheirColours) {
  UseFakeText();
  CTabVeneerBtn button;
  ASSERT_TRUE(button.CreateEx(WS_CHILD | WS_VISIBLE, &host, 1004));
  button.MoveWindow(0, 0, 62, 49);
  LOGFONTW font{};
  font.lfHeight = -12;
  button.SetFont(font);
  button.SetTexts(L"229.10", L"开多");
  button.SetTextColors(RGB(230, 36, 23), RGB(170, 170, 170));

  CClientDC client(&button);
  CDC dc;
  dc.CreateCompatibleDC(&client);
  CBitmap bitmap;
  bitmap.CreateCompatibleBitmap(&client, 62, 49);
  dc.SelectObject(&bitmap);
  zt::gdi::DrawingSpy drawn(dc.GetSafeHdc());

  // Fake metrics: 6 px per Latin character, 12 per CJK one, lines 12 high;
  // R runs from 6 to 46 (W 62, H 40): w1 36, w2 24, h1 = h2 = 12.
  struct Case {
    BOOL enabled;
    Gdiplus::ARGB argb;
  } cases[] = {{TRUE, 0xFFE62417}, {FALSE, 0xFFAAAAAA}};
  for (const Case& c : cases) {
    button.EnableButton(c.enabled);
    drawn.Clear();
    button.CustomDraw(&dc);
    auto strings = drawn.Of(Drawn::kString);
    ASSERT_EQ(strings.size(), 2u);
    EXPECT_EQ(strings[0].text, L"229.10");
    EXPECT_EQ(strings[1].text, L"开多");
    for (const auto& s : strings) EXPECT_EQ(s.argb, c.argb) << c.enabled;
    // x = (W - w) / 2; y1 = (H - h1 - h2 - 3) / 2 + top; y2 = the same without top, + h1 + 5.
    EXPECT_FLOAT_EQ(strings[0].box.X, (62 - 36) / 2.0f);
    EXPECT_FLOAT_EQ(strings[0].box.Y, (40 - 12 - 12 - 3) / 2.0f + 6);
    EXPECT_FLOAT_EQ(strings[1].box.X, (62 - 24) / 2.0f);
    EXPECT_FLOAT_EQ(strings[1].box.Y, (40 - 12 - 12 - 3) / 2.0f + 12 + 5);
  }
}

}  // namespace
