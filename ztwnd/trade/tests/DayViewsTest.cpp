// The same-day pages of orders, positions and transfers against the
// in-process simulator through the real CTradeApi and the client store's
// contracts; the cells of records the simulator never sends from built
// records; errors reaching the trade window.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "platform/base/testing/Picture.h"
#include "platform/base/testing/TestWindows.h"
#include "protocol/msgid.pb.h"
#include "sim/market/Market.h"
#include "sim/trade/TradeAccounts.h"
#include "ztbase/text/Encoding.h"
#include "ztdatacenter/trade/TradeApi.h"
#include "ztdatacenter/trade/tests/ReplyCollector.h"
#include "ztwnd/framework/store/tests/StoreTesting.h"
#include "ztwnd/trade/DetailFundView.h"
#include "ztwnd/trade/DetailPositionView.h"
#include "ztwnd/trade/EntrustedOrderView.h"
#include "ztwnd/trade/TradeMessages.h"
#include "ztwnd/trade/TradeSysHandle.h"
#include "ztwnd/trade/tests/TradeTesting.h"

namespace {

// Opens the reply handlers to the tests.
struct OrderProbe : CEntrustedOrderView {
  using CEntrustedOrderView::OnOrderReply;
};
struct PositionProbe : CDetailPositionView {
  using CDetailPositionView::OnPositionReply;
};
struct FundProbe : CDetailFundView {
  using CDetailFundView::OnFundDetailReply;
};

using Order = ztproto::TradeRspOrderQuery::RspOrderQuery;
using Position = ztproto::TradeRspPositionSplitQuery::RspPositionQuery;
using Transfer = ztproto::TradeRspFundDetailQuery::RspFundDetailQuery;

// Gives gtest a comparable and printable value in place of a CString.
std::wstring Text(const CString& text) { return text.GetString(); }

// Each test logs in to the in-process simulator, opens pages over one host popup and reads their
// grids. A bare window stands in for the trade window and records the error notices the pages send
// it.
class DayViewsTest : public zt_test::WindowTest {
 protected:
  void SetUp() override {
    zt_trade_test::LoadShippedSkin(session_.Program());
    // At a fixed moment of a trading day.
    ASSERT_TRUE(session_.LogIn([](ztsim::SimOptions& options) { options.startLocal = "2026-03-03 09:30:05"; }));
    host_ = zt_test::MakePopup({0, 0, 1400, 380});
    zt_test::WindowSpec trade;
    // Returning nullopt leaves every other message to the window's normal handling; only the error
    // notice is consumed here.
    trade.handler = [this](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
      if (message != WM_TRADE_NOTIFY_ERROR) return std::nullopt;
      auto text = zt::win::TakeOwned<std::wstring>(lParam);
      notices_.emplace_back(static_cast<int>(wParam), text ? *text : L"<none>");
      return 0;
    };
    // The pages find the trade window through this global, so it is set before any page opens.
    pTradeSysWnd = zt_test::MakeWindow(trade);
  }
  // Pages are destroyed before their host, while their C++ objects still exist, and the objects
  // are released only afterwards. The trading client goes last of these, once no page is left to
  // use it.
  void TearDown() override {
    for (auto& view : views_)
      if (view->GetSafeHwnd() != nullptr) view->DestroyWindow();
    views_.clear();
    ::DestroyWindow(pTradeSysWnd);
    // Clears the global so that no later code sends to a destroyed window.
    pTradeSysWnd = nullptr;
    ::DestroyWindow(host_);
    // The client is shared by the whole process; deleting it keeps the key and login of one test
    // out of the next.
    CTradeApi::DeleteTradeApi();
    zt_test::WindowTest::TearDown();
  }

  // The key and vector must be set before Login, since the client refuses requests without them.
  // Tests call this before they place orders or open pages.
  void TradeLogin() {
    CTradeApi* api = AfxGetTradeApi();
    api->SetKeyAndIvparameter(ztsim::trade::kDefaultKey, ztsim::trade::kDefaultIv);
    zt_test::ReplyCollector login;
    api->Login("1008600001", "trade123", login.Callback());
    ASSERT_EQ(login.Body<ztproto::TradeRspLogin>().head().hrspcode(), 0);
  }

  // The simulator's book of the contract: ask and bid.
  std::pair<double, double> Book(const std::string& code) {
    // Both prices stay 0 when no exchange lists the code, which is why a caller can check ask > 0
    // before it relies on them.
    double ask = 0, bid = 0;
    // The market is reached only inside the callback, so the two prices are copied out rather than
    // keeping a pointer to the contract.
    session_.Sim().WithMarket([&](ztsim::market::Market& m) {
      for (const auto& exchange : m.Exchanges())
        if (const auto* c = exchange->Find(code)) {
          ask = c->Price(c->CurrentBook().ask[0]);
          bid = c->Price(c->CurrentBook().bid[0]);
        }
    });
    return {ask, bid};
  }

  // Sends an order and returns its number.
  std::string Place(const std::string& code, const char* bs, const char* offset, double price, int lots) {
    // Side "b" buys and "s" sells; offset "0" opens a position and "1" closes one. The collector
    // holds the reply, so the order has been answered before the next step runs.
    zt_test::ReplyCollector reply;
    AfxGetTradeApi()->Order(code, bs, offset, price, lots, reply.Callback());
    const auto order = reply.Body<ztproto::TradeRspOrder>();
    // EXPECT is needed because gtest's ASSERT macros return without a value and cannot be used in
    // a function that returns a string.
    EXPECT_EQ(order.head().hrspcode(), 0) << order.head().hrspmsg();
    return order.order().localorderno();
  }

  // A page made over the host; it lives until the test's end.
  template <class View>
  View& Open() {
    auto view = std::make_unique<View>();
    EXPECT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 1400, 380),
                             CWnd::FromHandle(host_), 1001));
    // The reference is taken before the move empties the local pointer. It stays valid when views_
    // grows, because the vector moves the pointers and not the pages.
    View& made = *view;
    views_.push_back(std::move(view));
    return made;
  }

  // The count includes the header row, so a page with three records is awaited with 4 and an empty
  // one with 1.
  static bool WaitForRows(CDayInquiry& view, int rows) {
    return zt_test::WaitUntil([&] {
      // Replies reach the page through the message queue; without pumping it inside the wait, the
      // grid would not change.
      zt::headless::RunUntilIdle();
      return view.GetGrid()->GetRowCount() == rows;
    });
  }

  // The texts of a row, by column title.
  static std::map<std::wstring, std::wstring> Row(CDayInquiry& view, int r) {
    std::map<std::wstring, std::wstring> row;
    CGridCtrlEx& grid = *view.GetGrid();
    // Row 0 holds the titles, which become the keys. This lets tests name a cell by its title, and
    // needs the titles to differ from one another.
    for (int c = 0; c < grid.GetColumnCount(); ++c) row[Text(grid.GetItemText(0, c))] = Text(grid.GetItemText(r, c));
    return row;
  }

  // Returns the cell's alignment flags and, on the way, checks its text colour, so each call is
  // also a colour check.
  static DWORD FormatOf(CDayInquiry& view, int r, int c) {
    GV_ITEM item;
    item.cellRow = r;
    item.cellColumn = c;
    // The mask selects which fields GetItem fills in; a field left out of it would not be read
    // from the cell.
    item.validMask = ITM_FORMAT | ITM_TEXTCOLOUR | ITM_MARGIN;
    EXPECT_TRUE(view.GetGrid()->GetItem(&item));
    EXPECT_EQ(item.textColour, RGB(10, 10, 10));
    return item.drawFormat;
  }

  zt_test::StoreSession session_;
  HWND host_ = nullptr;
  // Owns the pages as their common base, so that one test can hold orders, positions and transfers
  // together.
  std::vector<std::unique_ptr<CDayInquiry>> views_;
  // Error notices in the order they arrived, as code and text.
  std::vector<std::pair<int, std::wstring>> notices_;
};

TEST_F(DayViewsTest, OrdersPlacedFilledAndCancelledAreRows) {
  TradeLogin();
  const auto [ask, bid] = Book("Au(T+D)");
  ASSERT_GT(ask, 0);
  // A buy limit 1% above the ask crosses the book and fills at once: with an ask of 500 the limit
  // is 505. The other two sit 3% and 4% below the bid and stay waiting, which leaves the last one
  // open to be cancelled.
  const std::string filled = Place("Au(T+D)", "b", "0", ask * 1.01, 2);
  const std::string waiting = Place("Au(T+D)", "b", "0", bid * 0.97, 3);
  const std::string cancelled = Place("Au(T+D)", "b", "0", bid * 0.96, 1);
  zt_test::ReplyCollector cancel;
  AfxGetTradeApi()->CancelOrder("Au(T+D)", cancelled, cancel.Callback());
  ASSERT_EQ(cancel.Body<ztproto::TradeRspCancelOrder>().head().hrspcode(), 0);

  OrderProbe& view = Open<OrderProbe>();
  // Three orders and the header.
  ASSERT_TRUE(WaitForRows(view, 4));
  const wchar_t* titles[] = {L"委托时间", L"合约",       L"交易类型", L"委托状态", L"委托价",
                             L"委托量",   L"已成交数量", L"交易市场", L"委托单号"};
  CGridCtrlEx& grid = *view.GetGrid();
  ASSERT_EQ(grid.GetColumnCount(), 9);
  for (int c = 0; c < 9; ++c) {
    EXPECT_EQ(Text(grid.GetItemText(0, c)), titles[c]);
    EXPECT_EQ(grid.GetColumnWidth(c), c == 0 ? 150 : 100);
    // The header must share the alignment of the column beneath it.
    EXPECT_EQ(FormatOf(view, 0, c), FormatOf(view, 1, c));
  }
  EXPECT_EQ(FormatOf(view, 1, 4), static_cast<DWORD>(DT_RIGHT | DT_VCENTER | DT_SINGLELINE));
  EXPECT_EQ(FormatOf(view, 1, 1), static_cast<DWORD>(DT_CENTER | DT_VCENTER | DT_SINGLELINE));

  // Rows are collected by order number, so the test does not depend on the order in which the
  // server lists them.
  std::map<std::wstring, std::map<std::wstring, std::wstring>> byNumber;
  for (int r = 1; r <= 3; ++r) {
    auto row = Row(view, r);
    // Row r shows record r - 1 of the stored reply, as row 0 is the header.
    const Order& record = view.GetReply().orderquery(r - 1);
    const long t = std::stol(record.entrtime());
    wchar_t time[16];
    // The time is a plain number whose leading zero may be lost: 93005 gives 9, then 930 % 100 =
    // 30, then 5, printed as 09:30:05.
    std::swprintf(time, 16, L"%02ld:%02ld:%02ld", t / 10000, t / 100 % 100, t % 100);
    EXPECT_EQ(row[L"委托时间"], time);
    EXPECT_EQ(row[L"合约"], L"Au(T+D)");
    EXPECT_EQ(row[L"交易类型"], L"延期开多仓");
    EXPECT_EQ(row[L"交易市场"], L"-");
    byNumber[row[L"委托单号"]] = row;
  }
  // A number missing from the map yields an empty row here, and the status check below then fails.
  auto& f = byNumber[zt::Utf8ToWide(filled)];
  EXPECT_EQ(f[L"委托状态"], L"全部成交");
  EXPECT_EQ(f[L"委托量"], L"2");
  EXPECT_EQ(f[L"已成交数量"], L"2");
  auto& w = byNumber[zt::Utf8ToWide(waiting)];
  EXPECT_EQ(w[L"委托状态"], L"已报入");
  EXPECT_EQ(w[L"已成交数量"], L"0");
  EXPECT_EQ(byNumber[zt::Utf8ToWide(cancelled)][L"委托状态"], L"已撤销");
  EXPECT_TRUE(notices_.empty());
  EXPECT_TRUE(zt_test::MatchesPicture(view.m_hWnd, "trade-day-orders", {8, 2000}));
}

// Three lots bought and one closed leave two long lots of gold; with two short lots of gold and
// one of silver that makes three sides, hence three rows under the header.
TEST_F(DayViewsTest, PositionsLongAndShortWithTodaysPartAndProfit) {
  TradeLogin();
  const auto [ask, bid] = Book("Au(T+D)");
  Place("Au(T+D)", "b", "0", ask * 1.01, 3);
  Place("Au(T+D)", "s", "1", bid * 0.99, 1);  // closes one of today's long lots
  Place("Au(T+D)", "s", "0", bid * 0.99, 2);
  // The second value of Book is the bid; selling 1% below it fills at once.
  Place("Ag(T+D)", "s", "0", Book("Ag(T+D)").second * 0.99, 1);

  PositionProbe& view = Open<PositionProbe>();
  ASSERT_TRUE(WaitForRows(view, 4));
  ASSERT_EQ(view.GetGrid()->GetColumnCount(), 14);
  // The server's own floating profit of each side, at the price the client shows.
  std::map<std::wstring, std::wstring> simFloat;
  // The expected profits come from the simulator's own account, independently of the page's
  // calculation.
  session_.Sim().WithTradeAccount("1008600001", [&](const ztsim::trade::Account* a,
                                                    const ztsim::trade::QuoteSource& q) {
    ASSERT_NE(a, nullptr);
    for (const auto& [code, p] : a->positions) {
      ztsim::trade::QuoteView quote;
      ASSERT_TRUE(q(code, quote));
      // Both sides must use the same last price, or the profits would differ for a reason other
      // than the formula. The client store keys its contracts with the exchange suffix.
      ASSERT_EQ(quote.last, session_.Store().GetContractsMap().at(code + ".SGE")->dyna.dLastPrice) << code;
      for (bool isLong : {true, false}) {
        const auto& side = isLong ? p.longSide : p.shortSide;
        // A side without lots has no row on the page, so it gets no expected figure either.
        if (side.amount == 0) continue;
        wchar_t cents[32];
        // Rounding first and then adding 0.0 removes a negative zero: -0.004 becomes -0.4, rounds
        // to -0.0, and prints as 0.00 instead of -0.00.
        std::swprintf(cents, 32, L"%.2f",
                      std::round(ztsim::trade::Account::SideFloat(side, isLong, p.unit, quote.last) * 100) / 100 + 0.0);
        // The key has the form of contract, space, direction, the same as the one built from the
        // row below.
        simFloat[std::wstring(code.begin(), code.end()) + std::wstring(isLong ? L" 多仓" : L" 空仓")] = cents;
      }
    }
  });
  // Makes sure there are three real figures to compare with, as a lookup of an absent key would
  // only give an empty text.
  ASSERT_EQ(simFloat.size(), 3u);
  std::map<std::wstring, std::map<std::wstring, std::wstring>> rows;
  for (int r = 1; r <= 3; ++r) {
    auto row = Row(view, r);
    const std::wstring key = row[L"合约"] + L" " + row[L"持仓方向"];
    rows[key] = row;
    EXPECT_EQ(row[L"持仓盈亏"], simFloat[key]) << key;
    // The stop-loss and take-profit lots start out equal to the lots available for closing.
    EXPECT_EQ(row[L"止损手数"], row[L"可用"]);
    EXPECT_EQ(row[L"止盈手数"], row[L"可用"]);
    EXPECT_EQ(row[L"平仓数量"], L"-");
  }
  auto& gold = rows[L"Au(T+D) 多仓"];
  EXPECT_EQ(gold[L"总持仓"], L"2");
  // Opened lots count all three bought today, while the total and today's part have dropped to 2
  // after the close.
  EXPECT_EQ(gold[L"开仓数量"], L"3");
  EXPECT_EQ(gold[L"今仓"], L"2");
  EXPECT_EQ(gold[L"昨仓"], L"0");
  EXPECT_EQ(gold[L"平仓冻结数量"], L"0");
  EXPECT_EQ(rows[L"Au(T+D) 空仓"][L"总持仓"], L"2");
  EXPECT_EQ(rows[L"Ag(T+D) 空仓"][L"今仓"], L"1");
  EXPECT_TRUE(zt_test::MatchesPicture(view.m_hWnd, "trade-day-positions", {8, 2000}));
}

TEST_F(DayViewsTest, ATransferInIsARow) {
  TradeLogin();
  zt_test::ReplyCollector transfer;
  AfxGetTradeApi()->FundTransfer("1", 2500.5, "trade123", "fund123", transfer.Callback());
  ASSERT_EQ(transfer.Body<ztproto::TradeRspFundTransfer>().head().hrspcode(), 0);

  FundProbe& view = Open<FundProbe>();
  ASSERT_TRUE(WaitForRows(view, 2));
  auto row = Row(view, 1);
  EXPECT_EQ(row[L"转账方向"], L"存入");
  EXPECT_EQ(row[L"是否入金"], L"是");
  // The amount is shown with two decimals, so 2500.5 gains a zero.
  EXPECT_EQ(row[L"转账金额"], L"2500.50");
  const Transfer& record = view.GetReply().funddetailquery(0);
  EXPECT_EQ(row[L"转账流水号"], zt::Utf8ToWide(record.serialno()));
  const long d = std::stol(record.exchdate());
  wchar_t date[16];
  // The date is split like the order time: 20260303 gives 2026, then 202603 % 100 = 3, then 3,
  // shown as 2026-03-03.
  std::swprintf(date, 16, L"%02ld-%02ld-%02ld", d / 10000, d / 100 % 100, d % 100);
  EXPECT_EQ(row[L"日期"], date);
  const DWORD left = DT_LEFT | DT_VCENTER | DT_SINGLELINE, right = DT_RIGHT | DT_VCENTER | DT_SINGLELINE;
  // One alignment for each of the five columns, shared by header and row.
  const DWORD formats[] = {left, left, right, right, left};
  for (int c = 0; c < 5; ++c) {
    EXPECT_EQ(FormatOf(view, 0, c), formats[c]) << c;
    EXPECT_EQ(FormatOf(view, 1, c), formats[c]) << c;
  }
}

// CellText is static and takes a column index and a record, so odd records can be checked without
// a window or a reply.
TEST_F(DayViewsTest, CellsOfRecordsTheSimulatorNeverSends) {
  Position p;
  p.set_prodcode("Zz(T+D)");  // not in the store: no profit figure
  p.set_longorshort("short");
  p.set_amt(4);
  p.set_canuse(3);
  p.set_dayopen(1);
  p.set_daycov(2);
  p.set_posiprice(10.5);
  EXPECT_EQ(Text(CDetailPositionView::CellText(13, p)), L"0");
  EXPECT_EQ(Text(CDetailPositionView::CellText(12, p)), L"4");
  EXPECT_EQ(Text(CDetailPositionView::CellText(6, p)), L"");
  EXPECT_EQ(Text(CDetailPositionView::CellText(9, p)), L"1");
  // A direction the page does not know still gets a word of its own, whereas an unset contract
  // code shows a dash.
  p.set_longorshort("both");
  EXPECT_EQ(Text(CDetailPositionView::CellText(1, p)), L"未知");
  p.clear_prodcode();
  EXPECT_EQ(Text(CDetailPositionView::CellText(0, p)), L"-");

  Order o;
  // The time alone is not enough for the time column; it stays at -- until the date is set too.
  o.set_entrtime("93005");
  o.set_entramt(5);
  EXPECT_EQ(Text(CEntrustedOrderView::CellText(0, o)), L"--");  // no EntrDate
  EXPECT_EQ(Text(CEntrustedOrderView::CellText(2, o)), L"-");   // no ExchType
  EXPECT_EQ(Text(CEntrustedOrderView::CellText(6, o)), L"--");  // no UnmatchAmt
  for (int kind : {1, 3, 4, 8}) EXPECT_EQ(Text(CEntrustedOrderView::CellText(kind, o)), L"--") << kind;
  o.set_entrdate("20260303");
  o.set_exchtype("4044");
  o.set_unmatchamt(2);
  o.set_entrstat("p");
  EXPECT_EQ(Text(CEntrustedOrderView::CellText(0, o)), L"09:30:05");
  EXPECT_EQ(Text(CEntrustedOrderView::CellText(2, o)), L"延期平空仓");
  EXPECT_EQ(Text(CEntrustedOrderView::CellText(3, o)), L"部分成交");
  // The filled lots are derived as ordered minus unmatched, 5 - 2 = 3, which is why the cell had
  // no figure while the unmatched amount was unset.
  EXPECT_EQ(Text(CEntrustedOrderView::CellText(6, o)), L"3");

  Transfer t;
  t.set_exchdate("20260303");
  // A direction code without a known meaning leaves the cell empty rather than showing a dash.
  t.set_accessway("3");
  t.set_inaccountflag("0");
  EXPECT_EQ(Text(CDetailFundView::CellText(0, t)), L"2026-03-03");
  EXPECT_EQ(Text(CDetailFundView::CellText(1, t)), L"");
  EXPECT_EQ(Text(CDetailFundView::CellText(4, t)), L"否");
  EXPECT_EQ(Text(CDetailFundView::CellText(3, t)), L"-");
  t.set_accessway("2");
  EXPECT_EQ(Text(CDetailFundView::CellText(1, t)), L"取出");
}

TEST_F(DayViewsTest, ErrorsReachTheTradeWindowAndRefreshDropsTheOldCallback) {
  TradeLogin();
  OrderProbe& orders = Open<OrderProbe>();
  PositionProbe& positions = Open<PositionProbe>();
  FundProbe& funds = Open<FundProbe>();
  // With no orders, positions or transfers, each page holds only its header.
  ASSERT_TRUE(WaitForRows(orders, 1) && WaitForRows(positions, 1) && WaitForRows(funds, 1));

  // Switching away and back: a new query, the old callback gone.
  const std::uint64_t first = orders.GetRequests().at(0);
  orders.RefreshView();
  ASSERT_EQ(orders.GetRequests().size(), 1u);
  EXPECT_NE(orders.GetRequests()[0], first);
  // DelCallback returns false when nothing is registered under the id, which shows that the
  // refresh had already removed it.
  EXPECT_FALSE(AfxGetTradeApi()->DelCallback(first));

  ztproto::BaseMsg error;
  // The code is wider than 32 bits on purpose: 0x100000007 keeps only its low half when it becomes
  // an int, so the notice carries 7.
  error.mutable_head()->mutable_error()->set_code(0x100000007);
  error.mutable_head()->mutable_error()->set_message("服务繁忙");
  // The handlers are static and take the window handle, so the test can call them directly, just
  // as a reply would.
  OrderProbe::OnOrderReply(orders.m_hWnd, error);
  PositionProbe::OnPositionReply(positions.m_hWnd, error);
  FundProbe::OnFundDetailReply(funds.m_hWnd, error);
  // A reply without a body shows the header only; one of another id, nothing new.
  ztproto::BaseMsg bare;
  bare.mutable_head()->set_msgid(ztproto::Msg_RspPositionSplitQuery);
  PositionProbe::OnPositionReply(positions.m_hWnd, bare);
  ASSERT_TRUE(zt_test::WaitUntil([&] {
    zt::headless::RunUntilIdle();
    return notices_.size() == 3;
  }));
  // One notice from each of the three pages, alike in code and text.
  for (const auto& notice : notices_) EXPECT_EQ(notice, (std::pair<int, std::wstring>{7, L"服务繁忙"}));
  EXPECT_EQ(positions.GetGrid()->GetRowCount(), 1);
  EXPECT_EQ(orders.GetGrid()->GetRowCount(), 1);
}

}  // namespace
