// The tick grid: its page arithmetic over one and four grids, following the
// newest page and the paging keys, the price colours, the columns by the
// contract's class, and grids too low for a data row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ztbase/config/ZtCfg.h"
#include "ztwnd/quote/QuoteTickWnd.h"
#include "ztwnd/quote/tests/QuotePanelTesting.h"

namespace {

using Tick = CQuoteTickWnd::tagGVTick;

// Ticks numbered from `first`; the number is the price.
std::vector<Tick> Ticks(int first, int count) {
  std::vector<Tick> ticks;
  for (int i = first; i < first + count; ++i) {
    Tick t;
    t.Time = 1772517600 + i;
    t.Price = 500 + i;
    t.Volume = i;
    ticks.push_back(t);
  }
  return ticks;
}

CQuoteTickWnd::tagGVStatic Contract(const std::string& code, const std::string& exchange, double preSettle = 0,
                                    double preClose = 0) {
  CQuoteTickWnd::tagGVStatic info;
  info.strCode = code;
  info.strExchange = exchange;
  info.dPreSettle = preSettle;
  info.dPreClose = preClose;
  return info;
}

class TickGridTest : public zt_quote_test::PanelTest {
 protected:
  // A window of `grids` grids, each `width` wide and `height` high.
  void Make(int grids, CQuoteTickWnd::EmTickAlign align, int width, int height) {
    const int total = grids * width + (grids - 1);
    Host({0, 0, total, height});
    wnd_ = std::make_unique<CQuoteTickWnd>(grids, align);
    ASSERT_TRUE(
        wnd_->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, total, height), CWnd::FromHandle(host_), 1002));
    wnd_->SetStatic(Contract("Au(T+D)", "SGE", 500));
  }
  // The price shown in a data row of a grid, empty when the row is blank.
  std::wstring Shown(int grid, int row) const {
    return std::wstring(wnd_->GetGrid(grid)->GetItemText(row, 1).GetString());
  }
  std::wstring PriceOf(int tick) const { return wnd_->GetRows()[static_cast<size_t>(tick - 1)].strPrice; }
  BOOL Key(UINT vk) {
    MSG msg{};
    msg.hwnd = wnd_->GetGrid(0)->m_hWnd;
    msg.message = WM_KEYDOWN;
    msg.wParam = vk;
    return wnd_->PreTranslateMessage(&msg);
  }

  std::unique_ptr<CQuoteTickWnd> wnd_;
};

TEST_F(TickGridTest, FourGridsPageFromTheOldestTick) {
  Make(4, CQuoteTickWnd::EmTickAlignPaged, 150, 250);
  CQuoteTickWnd& w = *wnd_;
  EXPECT_EQ(w.GetGridCount(), 4);
  EXPECT_EQ(w.GetGrid(0)->GetRowCount(), 10) << "a title row and 9 data rows";
  EXPECT_EQ(w.GetGrid(3)->GetDlgCtrlID(), 1003);

  w.SetTicks(Ticks(1, 40));
  EXPECT_EQ(w.GetPageCount(), 2) << "36 ticks a page";
  EXPECT_EQ(w.GetCurPage(), 1) << "following the newest page";
  EXPECT_EQ(Shown(0, 1), PriceOf(37));
  EXPECT_EQ(Shown(0, 4), PriceOf(40));
  EXPECT_EQ(Shown(0, 5), L"");
  EXPECT_EQ(Shown(1, 1), L"");
  EXPECT_EQ(Shown(3, 9), L"");
  EXPECT_EQ(std::wstring(w.GetGrid(0)->GetItemText(0, 0).GetString()), L"时间");

  w.SetTicks(Ticks(41, 33));
  EXPECT_EQ(w.GetPageCount(), 3);
  EXPECT_EQ(w.GetCurPage(), 2) << "73 ticks: still following";
  EXPECT_EQ(Shown(0, 1), PriceOf(73));
}

TEST_F(TickGridTest, PagingKeysStopAndResumeFollowing) {
  Make(4, CQuoteTickWnd::EmTickAlignPaged, 150, 250);
  CQuoteTickWnd& w = *wnd_;
  w.SetTicks(Ticks(1, 40));
  EXPECT_FALSE(Key(VK_PRIOR)) << "keys are off until enabled";
  EXPECT_EQ(w.GetCurPage(), 1);
  w.EnableKeyDown(true);

  EXPECT_FALSE(Key(VK_PRIOR)) << "the message goes on";
  EXPECT_EQ(w.GetCurPage(), 0);
  EXPECT_FALSE(w.IsFollowing());
  EXPECT_EQ(Shown(0, 1), PriceOf(1));
  EXPECT_EQ(Shown(3, 9), PriceOf(36));
  EXPECT_FALSE(Key(VK_UP)) << "on page 0";
  EXPECT_EQ(w.GetCurPage(), 0);

  w.SetTicks(Ticks(41, 33));
  EXPECT_EQ(w.GetPageCount(), 3);
  EXPECT_EQ(w.GetCurPage(), 0) << "not following: the page stays";

  Key(VK_NEXT);
  EXPECT_EQ(w.GetCurPage(), 1);
  EXPECT_FALSE(w.IsFollowing());
  Key(VK_DOWN);
  EXPECT_EQ(w.GetCurPage(), 2);
  EXPECT_TRUE(w.IsFollowing()) << "back on the last page";
  Key(VK_NEXT);
  EXPECT_EQ(w.GetCurPage(), 2);
  w.SetTicks(Ticks(74, 36));
  EXPECT_EQ(w.GetCurPage(), 3);

  EXPECT_TRUE(Key(VK_RETURN)) << "Enter is consumed";
  EXPECT_FALSE(Key('A'));
}

TEST_F(TickGridTest, OneGridShowsTheNewestRows) {
  Make(1, CQuoteTickWnd::EmTickAlignNewest, 300, 250);
  CQuoteTickWnd& w = *wnd_;
  w.SetTicks(Ticks(1, 5));
  EXPECT_EQ(Shown(0, 1), PriceOf(1));
  EXPECT_EQ(Shown(0, 5), PriceOf(5));
  EXPECT_EQ(Shown(0, 6), L"");
  w.SetTicks(Ticks(6, 25));
  EXPECT_EQ(w.GetRows().size(), 30u);
  EXPECT_EQ(Shown(0, 1), PriceOf(22)) << "the last nine, oldest first";
  EXPECT_EQ(Shown(0, 9), PriceOf(30));

  // Another contract, or the same one again: the rows start over.
  w.SetStatic(Contract("Au(T+D)", "SGE", 500));
  EXPECT_TRUE(w.GetRows().empty());
  EXPECT_EQ(Shown(0, 1), L"");
}

// A day of ticks pushed one a second: the panel's list keeps its newest
// rows and still shows the newest last; the paged list keeps the day.
TEST_F(TickGridTest, ALongDayKeepsOnlyTheNewestRowsOfThePanelsList) {
  Make(1, CQuoteTickWnd::EmTickAlignNewest, 150, 250);
  CQuoteTickWnd& w = *wnd_;
  const size_t kept = CQuoteTickWnd::kMaxNewestRows;
  const int total = static_cast<int>(kept) * 3;
  for (int first = 1; first <= total; first += 100) w.SetTicks(Ticks(first, 100));
  EXPECT_GE(w.GetRows().size(), kept);
  EXPECT_LE(w.GetRows().size(), kept + kept / 10);
  // The oldest rows went: the first kept is tick total - kept + 1.
  const int oldest = total - static_cast<int>(w.GetRows().size()) + 1;
  EXPECT_EQ(w.GetRows().front().strPrice.find(std::to_wstring(500 + oldest)), 0u);
  EXPECT_EQ(w.GetRows().back().strPrice.find(std::to_wstring(500 + total)), 0u);
  EXPECT_FALSE(Shown(0, 1).empty());
  wnd_->DestroyWindow();

  Make(4, CQuoteTickWnd::EmTickAlignPaged, 150, 250);
  for (int first = 1; first <= total; first += 100) wnd_->SetTicks(Ticks(first, 100));
  EXPECT_EQ(wnd_->GetRowCount(), static_cast<size_t>(total));
}

TEST_F(TickGridTest, PricesAreColouredAgainstTheReferencePrice) {
  Make(1, CQuoteTickWnd::EmTickAlignNewest, 300, 250);
  ZtCfg cfg;
  const COLORREF up = cfg.GetColor("T3");
  const COLORREF other = cfg.GetColor("T2");
  ASSERT_NE(up, other);
  const struct {
    double settle, close, price;
    COLORREF colour;
  } cases[] = {
      {500, 400, 450, other},  // below the settlement, above the close
      {500, 400, 500, other},  // equal
      {500, 400, 501, up},
      {0, 400, 450, up},                // no settlement: the close
      {4294967295.0, 400, 399, other},  // a "no value" settlement: the close
      {0, 0, 450, other},               // no reference: the tick's own price
      {-1, 4294967295.0, 450, other},
  };
  for (const auto& c : cases) {
    wnd_->SetStatic(Contract("Au(T+D)", "SGE", c.settle, c.close));
    Tick t;
    t.Price = c.price;
    wnd_->SetTicks({t});
    EXPECT_EQ(wnd_->GetRows().back().clrPrice, c.colour) << c.settle << " " << c.close << " " << c.price;
    EXPECT_EQ(wnd_->GetGrid(0)->GetItemFgColour(1, 1), c.colour);
  }
}

TEST_F(TickGridTest, ContractsOfTheSecondClassShowNoVolumes) {
  Make(1, CQuoteTickWnd::EmTickAlignNewest, 300, 250);
  CGridCtrlEx& grid = *wnd_->GetGrid(0);
  wnd_->SetTicks(Ticks(1, 2));
  EXPECT_EQ(grid.GetColumnCount(), 3);
  EXPECT_EQ(grid.GetColumnWidth(0), 100);
  EXPECT_EQ(std::wstring(grid.GetItemText(0, 2).GetString()), L"手数");

  wnd_->SetStatic(Contract("XAU", "GOLD"));
  wnd_->SetTicks(Ticks(1, 2));
  EXPECT_EQ(grid.GetColumnCount(), 2);
  EXPECT_EQ(grid.GetColumnWidth(0), 150);
  EXPECT_EQ(grid.GetColumnWidth(1), 150);
  EXPECT_EQ(std::wstring(grid.GetItemText(1, 1).GetString()), PriceOf(1));
}

TEST_F(TickGridTest, AGridTooLowForADataRowShowsNone) {
  Make(4, CQuoteTickWnd::EmTickAlignPaged, 150, 40);
  CQuoteTickWnd& w = *wnd_;
  w.SetTicks(Ticks(1, 40));
  EXPECT_EQ(w.GetGrid(0)->GetRowCount(), 1) << "the title row only";
  EXPECT_EQ(w.GetPageCount(), 0);
  w.EnableKeyDown(true);
  Key(VK_NEXT);
  Key(VK_PRIOR);

  w.MoveWindow(0, 0, 4 * 150 + 3, 20);
  EXPECT_EQ(w.GetGrid(0)->GetRowCount(), 0);
  w.SetTicks(Ticks(41, 1));

  // Room again: the newest page shows.
  w.MoveWindow(0, 0, 4 * 150 + 3, 250);
  EXPECT_EQ(w.GetPageCount(), 2);
  EXPECT_EQ(w.GetCurPage(), 1);
  EXPECT_EQ(Shown(0, 5), PriceOf(41));
}

}  // namespace
