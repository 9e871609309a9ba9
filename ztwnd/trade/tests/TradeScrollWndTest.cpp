// The stop-loss list's window and its title strip: where the titles are
// drawn, the strip's size, and a list that starts without the rows of the
// one before it.
#include "ztwnd/trade/TradeScrollWnd.h"

#include <gtest/gtest.h>

#include "ZTControls/tests/ControlTest.h"
#include "platform/gdi/DrawingSpy.h"
#include "ztwnd/framework/tables/TradeTables.h"

namespace {

using zt::gdi::Drawn;

class TradeScrollWndTest : public zt_controls_test::ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    SetDefaultTradeScrollLayout();
    std::vector<CString> titles;
    for (const wchar_t* t : ztwnd_tables::SurplusLossColumns) titles.emplace_back(t);
    list.SetTitles(titles);
    list.SetColumnWidths({163, 77, 77, 77, 54});
  }
  void TearDown() override {
    if (list.GetSafeHwnd() != nullptr) list.DestroyWindow();
    BracketRows().clear();
    ControlTest::TearDown();
  }
  void Make() {
    ASSERT_TRUE(list.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(10, 10, 410, 121), &host, 1001));
  }

  CTradeScrollWnd list;
};

TEST_F(TradeScrollWndTest, TitlesStandOverTheirColumnsInA25PixelStrip) {
  Make();
  list.MoveWindow(CRect(0, 0, 448, 111));
  zt::headless::RunUntilIdle();
  CTradeScrollWndTitle* strip = list.GetTitleStrip();
  ASSERT_NE(strip, nullptr);
  CRect rc;
  strip->GetWindowRect(&rc);
  list.ScreenToClient(&rc);
  EXPECT_EQ(rc, CRect(0, 0, 448, 25));

  CClientDC client(strip);
  CDC dc;
  dc.CreateCompatibleDC(&client);
  CBitmap bitmap;
  bitmap.CreateCompatibleBitmap(&client, 448, 25);
  dc.SelectObject(&bitmap);
  zt::gdi::DrawingSpy drawn(dc.GetSafeHdc());
  strip->DrawTitles(&dc, CRect(0, 0, 448, 25));
  const auto strings = drawn.Of(Drawn::kString);
  ASSERT_EQ(strings.size(), 5u);
  const float lefts[] = {0, 163, 240, 317, 404};  // the fifth 10 right of 394
  for (size_t i = 0; i < strings.size(); ++i) {
    EXPECT_EQ(strings[i].text, ztwnd_tables::SurplusLossColumns[i]);
    EXPECT_FLOAT_EQ(strings[i].box.X, lefts[i]) << i;
    EXPECT_EQ(strings[i].lineAlignment, Gdiplus::StringAlignmentCenter) << i;
    EXPECT_EQ(strings[i].alignment, Gdiplus::StringAlignmentNear) << i;
  }
  // A column without a width has no title.
  strip->SetColumnWidths({163, 77});
  EXPECT_EQ(strip->TitleRects(CRect(0, 0, 448, 25)).size(), 2u);
}

TEST_F(TradeScrollWndTest, ANewListStartsWithoutTheRowsOfTheLastOne) {
  Make();
  // A row of this list, with one of its controls.
  BracketRow row;
  row.idNum = "1";
  row.lotsEdit = std::make_unique<CEditEx>();
  ASSERT_TRUE(row.lotsEdit->Create(WS_CHILD | WS_VISIBLE, CRect(163, 33, 221, 53), &list, 1001));
  const HWND edit = row.lotsEdit->m_hWnd;
  BracketRows().push_back(std::move(row));
  list.DestroyWindow();
  // Its controls go with the list; the record stays until the next list.
  EXPECT_FALSE(::IsWindow(edit));
  ASSERT_EQ(BracketRows().size(), 1u);
  EXPECT_EQ(BracketRows()[0].lotsEdit, nullptr);
  EXPECT_EQ(list.GetTitleStrip(), nullptr);

  CTradeScrollWnd next;
  ASSERT_TRUE(next.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(10, 10, 410, 121), &host, 1002));
  EXPECT_TRUE(BracketRows().empty());
  next.DestroyWindow();
}

}  // namespace
