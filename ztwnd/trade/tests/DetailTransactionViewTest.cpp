// The deal page against the in-process simulator through the real
// CTradeApi: simulated fills become rows; errors reach the trade window;
// replies that come after the page are freed without touching it.
#include "ztwnd/trade/DetailTransactionView.h"

#include <gtest/gtest.h>

#include "ZTControls/tests/ControlTest.h"
#include "platform/base/testing/Picture.h"
#include "protocol/msgid.pb.h"
#include "sim/Simulator.h"
#include "sim/market/Market.h"
#include "sim/trade/TradeAccounts.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztbase/text/Encoding.h"
#include "ztdatacenter/trade/TradeApi.h"
#include "ztdatacenter/trade/tests/ReplyCollector.h"
#include "ztwnd/trade/TradeMessages.h"
#include "ztwnd/trade/TradeSkin.h"
#include "ztwnd/trade/tests/TradeTesting.h"
#include "ztwnd/trade/TradeSysHandle.h"

namespace {

// Opens the reply handler to the tests.
class ProbeView : public CDetailTransactionView {
 public:
  using CDetailTransactionView::OnMatchReply;
};

// Runs a simulator of its own and points the trading client at it. The tests log in, trade, open
// the page and read its grid, while a second host window records the error notices.
class DetailTransactionViewTest : public zt_controls_test::ControlTest {
 protected:
  void SetUp() override {
    // The base set-up comes first because the skin is loaded into the program object it provides.
    ControlTest::SetUp();
    zt_trade_test::LoadShippedSkin(*program);
    ztsim::SimOptions options = ztsim::InProcessOptions(zt_test::SourceDir());
    // The fixed start makes the deal times predictable; the rows are expected to show 09:30:05.
    options.startLocal = "2026-03-03 09:30:05";
    sim_ = std::make_unique<ztsim::Simulator>(options);
    std::string error;
    ASSERT_TRUE(sim_->Start(error)) << error;
    // The port is read after Start, once the simulator is listening, and is stored before any test
    // asks for the trading client.
    ZtGlobal::GetInstance()->Set(zt::gkey::IpAddrTrade, "127.0.0.1:" + std::to_string(sim_->TradePort()), false);
    // A recording trade window for the error notices.
    ASSERT_TRUE(tradeWnd_.Make(CRect(0, 0, 10, 10)));
    tradeWnd_.onMessage = [this](UINT message, WPARAM wParam, LPARAM lParam) {
      if (message != WM_TRADE_NOTIFY_ERROR) return;
      // The string in lParam belongs to the receiver, which frees it by taking it over here.
      auto text = zt::win::TakeOwned<std::wstring>(lParam);
      notices_.emplace_back(static_cast<int>(wParam), text ? *text : L"<none>");
    };
    pTradeSysWnd = tradeWnd_.m_hWnd;
  }
  // The global is cleared first so that nothing more is sent to the recording window. The page
  // closes before the client is deleted, and the client before the simulator it talks to stops.
  void TearDown() override {
    pTradeSysWnd = nullptr;
    // A test may have destroyed the page itself, in which case there is no window left to destroy.
    if (view_.GetSafeHwnd() != nullptr) view_.DestroyWindow();
    // Drops the callback before the window goes, so that its last messages no longer reach the
    // fixture.
    tradeWnd_.onMessage = nullptr;
    tradeWnd_.DestroyWindow();
    CTradeApi::DeleteTradeApi();
    // The simulator is absent when the set-up failed before creating it.
    if (sim_) sim_->Stop();
    ControlTest::TearDown();
  }

  // Kept out of SetUp because one test needs a client that has no key.
  void LogIn() {
    CTradeApi* api = AfxGetTradeApi();
    api->SetKeyAndIvparameter(ztsim::trade::kDefaultKey, ztsim::trade::kDefaultIv);
    zt_test::ReplyCollector login;
    api->Login("1008600001", "trade123", login.Callback());
    ASSERT_EQ(login.Body<ztproto::TradeRspLogin>().head().hrspcode(), 0);
  }

  // Buys (opens long) and sells (closes long) one lot at once, `times` each.
  void Trade(int opens, int closes) {
    double ask = 0, bid = 0;
    sim_->WithMarket([&](ztsim::market::Market& m) {
      for (const auto& exchange : m.Exchanges())
        if (const auto* c = exchange->Find("Au(T+D)")) {
          ask = c->Price(c->CurrentBook().ask[0]);
          bid = c->Price(c->CurrentBook().bid[0]);
        }
    });
    ASSERT_GT(ask, 0);
    // All opening orders go before the closing ones, so there are lots to close. Trade(2, 1) sends
    // buy, buy, sell.
    for (int i = 0; i < opens + closes; ++i) {
      zt_test::ReplyCollector order;
      const bool open = i < opens;
      // The limits lie 1% beyond the opposite side of the book, so every order fills at once and
      // becomes a deal.
      AfxGetTradeApi()->Order("Au(T+D)", open ? "b" : "s", open ? "0" : "1", open ? ask * 1.01 : bid * 0.99, 1,
                              order.Callback());
      // Waiting for each reply keeps the orders in sequence.
      ASSERT_EQ(order.Body<ztproto::TradeRspOrder>().head().hrspcode(), 0);
    }
  }

  void Open() {
    // The host is enlarged first so that it can show the whole page.
    host.MoveWindow(0, 0, 1000, 380);
    ASSERT_TRUE(
        view_.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 1000, 380), &host, 1001));
  }

  // Waits until the grid shows `rows` rows and the page has no reply in flight.
  bool WaitForRows(int rows) {
    return zt_test::WaitUntil([&] {
      zt::headless::RunUntilIdle();
      // The header counts as a row, so n deals are awaited as n + 1.
      return view_.GetGrid()->GetRowCount() == rows;
    });
  }

  CString Cell(int r, int c) { return view_.GetGrid()->GetItemText(r, c); }

  std::unique_ptr<ztsim::Simulator> sim_;
  zt_controls_test::CHostWnd tradeWnd_;
  std::vector<std::pair<int, std::wstring>> notices_;
  // The page object is a member and outlives its window, which exists only after Open.
  ProbeView view_;
};

TEST_F(DetailTransactionViewTest, SimulatedDealsBecomeRows) {
  LogIn();
  Trade(2, 1);
  Open();
  // Two opening deals, one closing deal and the header.
  ASSERT_TRUE(WaitForRows(4));
  CGridCtrlEx& grid = *view_.GetGrid();
  ASSERT_EQ(grid.GetColumnCount(), 10);
  const wchar_t* titles[] = {L"成交时间", L"合约",     L"交易类型", L"成交价",   L"成交量",
                             L"成交金额", L"交易费用", L"保证金",   L"交易市场", L"成交流水号"};
  for (int c = 0; c < 10; ++c) {
    EXPECT_EQ(std::wstring(Cell(0, c).GetString()), titles[c]);
    EXPECT_EQ(grid.GetColumnWidth(c), 100);
  }
  for (int r = 0; r < 4; ++r) EXPECT_EQ(grid.GetRowHeight(r), 30);

  const auto& deals = view_.GetReply().matchquery();
  ASSERT_EQ(deals.size(), 3);
  std::map<std::wstring, int> types;
  for (int r = 1; r <= 3; ++r) {
    // Row r shows deal r - 1, because row 0 is the header.
    const auto& deal = deals[r - 1];
    EXPECT_EQ(deal.exchtime(), "093005");
    EXPECT_EQ(std::wstring(Cell(r, 0).GetString()), L"09:30:05");
    EXPECT_EQ(std::wstring(Cell(r, 1).GetString()), L"Au(T+D)");
    // The types are counted rather than checked row by row, so the test does not depend on the
    // order of the deals.
    ++types[Cell(r, 2).GetString()];
    CString price;
    price.Format(L"%.2f", deal.matchprice());
    EXPECT_EQ(Cell(r, 3), price);
    EXPECT_EQ(std::wstring(Cell(r, 4).GetString()), L"1");
    EXPECT_EQ(std::wstring(Cell(r, 8).GetString()), L"-");
    EXPECT_EQ(std::wstring(Cell(r, 9).GetString()), zt::Utf8ToWide(deal.matchno()));
    GV_ITEM item;
    item.cellRow = r;
    item.cellColumn = 5;
    // Only alignment and text colour are requested, and only these fields are read below.
    item.validMask = ITM_FORMAT | ITM_TEXTCOLOUR;
    ASSERT_TRUE(grid.GetItem(&item));
    EXPECT_EQ(item.drawFormat, static_cast<DWORD>(DT_CENTER | DT_VCENTER | DT_SINGLELINE));
    EXPECT_EQ(item.textColour, RGB(10, 10, 10));
  }
  EXPECT_EQ(types, (std::map<std::wstring, int>{{L"延期开多仓", 2}, {L"延期平多仓", 1}}));
  EXPECT_TRUE(notices_.empty());
  EXPECT_TRUE(zt_test::MatchesPicture(view_.m_hWnd, "trade-deals", {8, 2000}));
}

TEST_F(DetailTransactionViewTest, OnlyTheFirstTenDealsAndNoneGivesTheHeader) {
  LogIn();
  Open();
  // Before any trade the page has nothing but its header.
  ASSERT_TRUE(WaitForRows(1));
  EXPECT_EQ(std::wstring(Cell(0, 0).GetString()), L"成交时间");
  Trade(12, 0);
  // The page already has its answer to the first query, so the new deals show up only after
  // another one.
  view_.RefreshView();
  ASSERT_TRUE(WaitForRows(11));
  // The cut to ten is already in the stored reply and not merely in the grid: twelve deals were
  // made, and ten records plus the header give 11 rows.
  EXPECT_EQ(view_.GetReply().matchquery_size(), 10);
}

TEST_F(DetailTransactionViewTest, RefreshKeepsOnlyTheNewRequest) {
  LogIn();
  Open();
  // Creating the page sends the first query by itself.
  ASSERT_EQ(view_.GetRequests().size(), 1u);
  const std::uint64_t first = view_.GetRequests()[0];
  view_.RefreshView();
  ASSERT_EQ(view_.GetRequests().size(), 1u);
  EXPECT_NE(view_.GetRequests()[0], first);
  // The dropped request's callback is gone from the trading client.
  EXPECT_FALSE(AfxGetTradeApi()->DelCallback(first));
  EXPECT_TRUE(WaitForRows(1));
}

// LogIn is left out deliberately: it is the step that sets the key.
TEST_F(DetailTransactionViewTest, MissingKeyReachesTheTradeWindow) {
  // No key set: the client refuses on the spot with 141.
  Open();
  zt_test::WaitUntil([&] {
    zt::headless::RunUntilIdle();
    return !notices_.empty();
  });
  // The exact count also rules out a second notice for the same refusal.
  ASSERT_EQ(notices_.size(), 1u);
  EXPECT_EQ(notices_[0].first, 141);
  EXPECT_FALSE(notices_[0].second.empty());
  // The header the layout filled stays alone.
  EXPECT_EQ(view_.GetGrid()->GetRowCount(), 1);
}

TEST_F(DetailTransactionViewTest, RepliesKeepOrRepaintAndLateOnesAreFreed) {
  LogIn();
  Trade(1, 0);
  Open();
  ASSERT_TRUE(WaitForRows(2));

  // An error keeps the stored deals; another reply id only repaints.
  ztproto::BaseMsg error;
  error.mutable_head()->set_reqid(1);
  error.mutable_head()->mutable_error()->set_code(7000);
  error.mutable_head()->mutable_error()->set_message("异地登录");
  // Calls the static handler with the page's handle, as the trading client's callback would.
  ProbeView::OnMatchReply(view_.m_hWnd, error);
  ztproto::BaseMsg other;
  other.mutable_head()->set_reqid(2);
  // The id of an order reply, which this page must not take for its own deals.
  other.mutable_head()->set_msgid(ztproto::Msg_RspOrderQuery);
  ProbeView::OnMatchReply(view_.m_hWnd, other);
  zt::headless::RunUntilIdle();
  // The header and the one deal are still there, so neither reply has replaced the stored data.
  EXPECT_EQ(view_.GetGrid()->GetRowCount(), 2);
  // Only the error produced a notice; the foreign reply produced none.
  ASSERT_EQ(notices_.size(), 1u);
  EXPECT_EQ(notices_[0], (std::pair<int, std::wstring>{7000, L"异地登录"}));

  // A deal without its optional and some required fields shows "-".
  ztproto::TradeRspMatchQuery body;
  body.mutable_head();
  auto* deal = body.add_matchquery();
  deal->set_exchtime("140000");
  deal->set_matchprice(500.126);
  ztproto::BaseMsg partial;
  partial.mutable_head()->set_reqid(3);
  partial.mutable_head()->set_msgid(ztproto::Msg_RspMatchQuery);
  // The partial form is needed because required fields are unset, and protobuf's ordinary
  // serializing calls demand a complete message.
  partial.mutable_body()->set_msgdata(body.SerializePartialAsString());
  ProbeView::OnMatchReply(view_.m_hWnd, partial);
  zt::headless::RunUntilIdle();
  // The new reply replaces the earlier deal instead of adding to it, so the count stays at two.
  ASSERT_EQ(view_.GetGrid()->GetRowCount(), 2);
  EXPECT_EQ(std::wstring(Cell(1, 0).GetString()), L"14:00:00");
  // Contract, trade type, market and deal number are the unset text fields of this record.
  for (int c : {1, 2, 8, 9}) EXPECT_EQ(std::wstring(Cell(1, c).GetString()), L"-") << c;
  // 500.126 is rounded to two decimals, not cut off.
  EXPECT_EQ(std::wstring(Cell(1, 3).GetString()), L"500.13");

  // After the page is gone a reply is dropped and its copy freed (the
  // address sanitizer build sees a leak otherwise).
  const HWND gone = view_.m_hWnd;
  // The handle was saved beforehand because destroying the window clears m_hWnd.
  view_.DestroyWindow();
  ProbeView::OnMatchReply(gone, partial);
  ProbeView::OnMatchReply(gone, other);
  // Runs whatever the late replies may have queued, so that a touch of the destroyed page would
  // show up within this test.
  zt::headless::RunUntilIdle();
}

}  // namespace
