// The trading page with its three parts on a test trade window, against the
// in-process simulator through the real data centre, client store and
// trading client: the layout, the "trade" command, the quote subscriptions
// of the order entry's contracts in the quote server's journal, the order
// book's values and clicks, and pictures of the page and its lists.
#include "ztwnd/trade/Trade.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "ZTControls/ControlMessages.h"
#include "ZTControls/tests/ControlTest.h"
#include "platform/base/testing/Picture.h"
#include "platform/win/PostedPayload.h"
#include "protocol/trade.pb.h"
#include "sim/trade/TradeAccounts.h"
#include "ztbase/cmd/CmdCenter.h"
#include "ztdatacenter/trade/TradeApi.h"
#include "ztdatacenter/trade/tests/ReplyCollector.h"
#include "ztwnd/chartdraw/InfoLayoutPaint.h"
#include "ztwnd/framework/WndHelpers.h"
#include "ztwnd/framework/store/tests/StoreTesting.h"
#include "ztwnd/trade/TradeSysHandle.h"
#include "ztwnd/trade/tests/TradeTesting.h"

namespace {

using zt_controls_test::CHostWnd;
using ztproto::ServiceType;

// Brings up everything the page reads before a test opens it: the skin, the store's login, the
// trading client's login and a host window published as pTradeSysWnd. The page itself is made by
// Open, so that a test can first note the journal's size or place an order.
class TradePanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zt_trade_test::LoadShippedSkin(session.Program());
    // The position table is global; emptying it here and in TearDown keeps another test's rows
    // from meeting the wait for one position.
    PositionTable = TPositionTable();
    ASSERT_TRUE(session.LogIn());
    CTradeApi* api = AfxGetTradeApi();
    // The key pair must be in place before the login, the first trading request sent here, and
    // must match the simulator's.
    api->SetKeyAndIvparameter(ztsim::trade::kDefaultKey, ztsim::trade::kDefaultIv);
    zt_test::ReplyCollector login;
    api->Login("1008600001", "trade123", login.Callback());
    ASSERT_EQ(login.Body<ztproto::TradeRspLogin>().head().hrspcode(), 0);
    ASSERT_TRUE(tradeWnd.Make(CRect(0, 0, 1100, 420)));
    // These two messages carry a heap object in lParam. Taking it over and dropping it at once
    // frees it; a test window that ignored the message would leak it.
    tradeWnd.onMessage = [](UINT message, WPARAM, LPARAM lParam) {
      if (message == WM_TRADE_CLOSE_CLEAR_STOP_ORDER) zt::win::TakeOwned<OrderPick>(lParam);
      if (message == WM_TRADE_NOTIFY_ERROR) zt::win::TakeOwned<std::wstring>(lParam);
    };
    pTradeSysWnd = tradeWnd.m_hWnd;
  }
  void TearDown() override {
    // Cleared before any window goes, so that nothing is addressed to a dying one. The page is
    // then destroyed ahead of its parent, and the trading client only after both.
    pTradeSysWnd = nullptr;
    if (page && page->GetSafeHwnd() != nullptr) page->DestroyWindow();
    page.reset();
    tradeWnd.onMessage = nullptr;
    tradeWnd.DestroyWindow();
    CTradeApi::DeleteTradeApi();
    PositionTable = TPositionTable();
  }

  void Open(int width = 1100) {
    page = std::make_unique<CTrade>();
    ASSERT_TRUE(page->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, width, 420),
                             &tradeWnd, 1001));
    Settle();
  }
  void Settle() {
    ASSERT_TRUE(session.PassUntil([] { return true; }));
  }

  CTabVeneerBar& Entry() { return *page->GetOrderEntry(); }
  CString ComboCode() { return Entry().GetCombo()->GetDataText(Entry().GetCombo()->GetCurSel()); }
  CString Text(CWnd* wnd) {
    CString text;
    wnd->GetWindowText(text);
    return text;
  }
  // Screen coordinates are turned into the page's own, so the layout checks do not depend on where
  // the host window stands.
  CRect Place(CWnd* child) {
    CRect rc;
    child->GetWindowRect(&rc);
    page->ScreenToClient(&rc);
    return rc;
  }
  // Setting the selection from code stands in for the user's pick, so the change message is posted
  // by hand; Settle then lets the order entry handle it.
  void Select(const wchar_t* code) {
    ASSERT_TRUE(Entry().GetCombo()->SetCurSel(CString(code)));
    Entry().PostMessage(WM_COMBOBOXEX_SELCHANGE, static_cast<WPARAM>(Entry().GetCombo()->GetCurSel()), 0);
    Settle();
  }

  // Quote requests the server received from `from` on, of a service and kind.
  int Count(size_t from, ServiceType service, ztproto::SubType sub, const std::string& obj = {}) {
    // Reading starts at `from` to leave out earlier traffic. An empty `obj` matches any request;
    // otherwise only the first object of a request is compared.
    const auto journal = session.Sim().QuoteRequests();
    int n = 0;
    for (size_t i = from; i < journal.size(); ++i) {
      const auto& r = journal[i].request;
      n += r.service() == service && r.sub() == sub && (obj.empty() || (r.objs_size() > 0 && r.objs(0) == obj));
    }
    return n;
  }

  // Members are destroyed in reverse order, so the session outlives the host window and the page.
  zt_test::StoreSession session;
  CHostWnd tradeWnd;
  std::unique_ptr<CTrade> page;
};

TEST_F(TradePanelTest, LayoutCommandAndSubscriptions) {
  // The login has already put requests into the journal; counting starts behind them.
  const size_t before = session.Sim().QuoteRequests().size();
  Open();
  // The order entry is 220 wide and the book 163 (221 to 384), each followed by a one-pixel gap;
  // the lists take the rest, 385 to 1100.
  EXPECT_EQ(Place(page->GetOrderEntry()), CRect(0, 0, 220, 420));
  EXPECT_EQ(Place(page->GetOrderBook()), CRect(221, 0, 384, 420));
  EXPECT_EQ(Place(page->GetListArea()), CRect(385, 0, 1100, 420));
  // The order entry's first contract: its snapshot and its book, once each.
  const std::string first = Entry().GetCurrentContractId();
  ASSERT_FALSE(first.empty());
  // The wait ends at one or more; the exact counts below then catch a subscription sent twice.
  ASSERT_TRUE(session.PassUntil([&] { return Count(before, ztproto::ServiceMmp, ztproto::SubOn, first) >= 1; }));
  EXPECT_EQ(Count(before, ztproto::ServiceDyna, ztproto::SubOn, first), 1);
  EXPECT_EQ(Count(before, ztproto::ServiceMmp, ztproto::SubOn, first), 1);
  EXPECT_EQ(page->GetQuoteRequests().size(), 2u);

  // Another contract adds two, going back adds none.
  Select(L"Ag(T+D)");
  // The combo box is selected by the bare code, so the exchange is cut off at the last dot:
  // "Ag(T+D).SGE" would become "Ag(T+D)".
  Select(AnsiToUnicode(first.substr(0, first.rfind('.'))));
  Select(L"Ag(T+D)");
  // Two contracts with a snapshot and a book each make four; a contract seen before must not be
  // asked for again.
  EXPECT_EQ(page->GetQuoteRequests().size(), 4u);
  ASSERT_TRUE(
      session.PassUntil([&] { return Count(before, ztproto::ServiceMmp, ztproto::SubOn, "Ag(T+D).SGE") >= 1; }));
  EXPECT_EQ(Count(before, ztproto::ServiceDyna, ztproto::SubOn, "Ag(T+D).SGE"), 1);

  // The "trade" command: only the right target, event and an active contract count.
  Entry().GetLotsEdit()->SetInputString(L"3");
  struct Case {
    const char* target;
    const char* params;
  } ignored[] = {
      {"trade", "Obj=XAU.GOLD&Event=tradeUpdtaeQutoItem&tradeCurrPrice=250.5"},
      {"trade", "Obj=Au(T+D).SGE&Event=other&tradeCurrPrice=250.5"},
      {"trade", "Event=tradeUpdtaeQutoItem&tradeCurrPrice=250.5"},
      {"other", "Obj=Au(T+D).SGE&Event=tradeUpdtaeQutoItem&tradeCurrPrice=250.5"},
  };
  for (const Case& c : ignored) {
    EXPECT_FALSE(page->OnTradeCommand(c.target, c.params)) << c.params;
    Settle();
    EXPECT_EQ(std::wstring(ComboCode().GetString()), L"Ag(T+D)") << c.params;
    EXPECT_EQ(std::wstring(Text(Entry().GetLotsEdit()).GetString()), L"3") << c.params;
  }
  // The result is false even for a command that is carried out, so the proof lies in the fields
  // below. The price of 250.5 is not taken over: the price box shows the counterparty word.
  EXPECT_TRUE(CCmdCenter::getInstance()->SendCmdToWnd(
                  "trade?Obj=Au(T+D).SGE&Event=tradeUpdtaeQutoItem&tradeCurrPrice=250.5") == false);
  Settle();
  EXPECT_EQ(std::wstring(ComboCode().GetString()), L"Au(T+D)");
  EXPECT_EQ(std::wstring(Text(Entry().GetLotsEdit()).GetString()), L"1");
  EXPECT_EQ(std::wstring(Text(Entry().GetPriceEdit()).GetString()), CTabVeneerBar::kCounterpartyWord);

  // Narrower than the two fixed columns: the lists get nothing.
  page->MoveWindow(0, 0, 300, 420);
  EXPECT_EQ(Place(page->GetOrderEntry()).Width(), 220);
  EXPECT_EQ(Place(page->GetOrderBook()).Width(), 163);
  EXPECT_EQ(Place(page->GetListArea()).Width(), 0);

  // Gone: every subscription is ended at the server.
  const size_t open = session.Sim().QuoteRequests().size();
  page->DestroyWindow();
  // Five requests are due: two snapshots, two books and one for the static codes.
  ASSERT_TRUE(session.PassUntil([&] { return session.Sim().QuoteRequests().size() >= open + 5; }));
  EXPECT_EQ(Count(open, ztproto::ServiceDyna, ztproto::SubOff), 2);
  EXPECT_EQ(Count(open, ztproto::ServiceMmp, ztproto::SubOff), 2);
  EXPECT_EQ(Count(open, ztproto::ServiceStaticCode, ztproto::SubOff), 1);
  EXPECT_EQ(CCmdCenter::getInstance()->SendCmdToWnd("trade?Obj=Au(T+D).SGE"), false);
}

TEST_F(TradePanelTest, TheBookShowsTheStoreAndAPriceClickGoesIntoTheOrderEntry) {
  // A position for the picture.
  {
    const auto& gold = *session.Store().GetContractsMap().at("Au(T+D).SGE");
    zt_test::ReplyCollector reply;
    // Priced 5 above the best ask so that it fills at once and leaves the one position waited for
    // below.
    AfxGetTradeApi()->Order("Au(T+D)", "b", "0", gold.mmp.dSellPrice[0] + 5, 2, reply.Callback());
    ASSERT_EQ(reply.Body<ztproto::TradeRspOrder>().head().hrspcode(), 0);
  }
  Open();
  Select(L"Au(T+D)");
  ASSERT_TRUE(session.PassUntil([] { return PositionTable.count == 1; }));
  const ztwnd_data::Contract& gold = *session.Store().GetContractsMap().at("Au(T+D).SGE");
  // Refreshed by hand and run until idle, so that the calculator holds the store's present values
  // before they are compared.
  page->RefreshOrderBook(0);
  zt::headless::RunUntilIdle();
  std::shared_ptr<lua_calculator> values = page->GetOrderBook()->GetCalculator();
  std::string obj;
  EXPECT_TRUE(values->GetString("Obj", obj));
  EXPECT_EQ(obj, "Au(T+D).SGE");
  double sell1 = 0, change = 0;
  std::int64_t volume = 0;
  EXPECT_TRUE(values->GetDouble("SellPrice1", sell1));
  // Field names count the levels from 1 and the store's arrays from 0: SellPrice1 is
  // dSellPrice[0], BuyVolume5 is nBuyVolume[4].
  EXPECT_DOUBLE_EQ(sell1, gold.mmp.dSellPrice[0]);
  EXPECT_TRUE(values->GetInt64("BuyVolume5", volume));
  EXPECT_EQ(volume, gold.mmp.nBuyVolume[4]);
  EXPECT_TRUE(values->GetDouble("Change", change)) << "quote.lua ran";
  // The change is measured against the previous settlement price: 250.5 after 249 gives 1.5. The
  // tolerance allows for floating-point rounding.
  EXPECT_NEAR(change, gold.dyna.dLastPrice - gold.dPreSettlementPrice, 1e-6);

  // A click on the best ask's price; then one on its label, which is no price.
  const DrawItemMap& drawn = page->GetOrderBook()->GetDrawItems();
  ASSERT_TRUE(drawn.count(kInfoTextKey));
  const DrawElement* ask = nullptr;
  const DrawElement* label = nullptr;
  // The price is found by its field name and the label by its drawn text.
  for (const DrawElement& e : drawn.at(kInfoTextKey)->m_vecBoxes) {
    if (e.m_strField == "SellPrice1") ask = &e;
    if (e.m_strText == "卖一") label = &e;
  }
  ASSERT_NE(ask, nullptr);
  ASSERT_NE(label, nullptr);
  EXPECT_NE(ask->m_nClickCode, 0);
  // Presses and releases in the middle of the box. The sends are handled at once, while anything
  // the click posts needs the run until idle before the order entry can be read.
  auto click = [&](const DrawElement& e) {
    const int x = static_cast<int>(e.m_rcBack.X + e.m_rcBack.Width / 2);
    const int y = static_cast<int>(e.m_rcBack.Y + e.m_rcBack.Height / 2);
    page->GetOrderBook()->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    page->GetOrderBook()->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    zt::headless::RunUntilIdle();
  };
  // Emptied first, so that a label click that wrongly wrote a price would show.
  Entry().GetPriceEdit()->SetInputString(L"");
  click(*label);
  EXPECT_EQ(std::wstring(Text(Entry().GetPriceEdit()).GetString()), L"");
  click(*ask);
  CString expected;
  // The entry shows two decimals, so 250.5 is expected as "250.50".
  expected.Format(L"%.2f", gold.mmp.dSellPrice[0]);
  EXPECT_EQ(std::wstring(Text(Entry().GetPriceEdit()).GetString()), std::wstring(expected.GetString()));

  Settle();
  page->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  zt::headless::RunUntilIdle();
  EXPECT_FALSE(zt_test::SaveSnapshot(tradeWnd.m_hWnd, "trade-panel").empty());

  // The lists: today's orders over today's deals.
  {
    zt_test::ReplyCollector reply;
    // Priced 40 below the best bid so that it stays unfilled: the lists then hold two orders but
    // only one deal.
    AfxGetTradeApi()->Order("Au(T+D)", "b", "0", gold.mmp.dBuyPrice[0] - 40, 3, reply.Callback());
    ASSERT_EQ(reply.Body<ztproto::TradeRspOrder>().head().hrspcode(), 0);
  }
  CTabListArea& lists = *page->GetListArea();
  // Moves the tab and also sends the click message, on which the list area switches its list.
  auto show = [&](int tab) {
    lists.GetTab()->SetCurrentTab(tab);
    lists.SendMessage(WM_CUSTOMTAB_CLICK, static_cast<WPARAM>(tab), CTabListArea::kTabId);
  };
  show(CTabListArea::kOrdersTab);
  ASSERT_TRUE(session.PassUntil([&] { return lists.GetOrderCount() == 2; }));
  lists.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  zt::headless::RunUntilIdle();
  // Taken before the tab changes, since both lists are shown in the same window.
  zt_test::Picture orders = zt_test::PictureOf(lists.m_hWnd);
  show(CTabListArea::kDealsTab);
  ASSERT_TRUE(session.PassUntil([&] { return lists.GetDealCount() == 1; }));
  lists.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  zt::headless::RunUntilIdle();
  zt_test::Picture deals = zt_test::PictureOf(lists.m_hWnd);
  ASSERT_FALSE(orders.Empty());
  // Stacks the deals under the orders by appending their pixels. This works only for equal widths,
  // as the rows of both pictures must have the same length; the heights then add up.
  ASSERT_EQ(orders.width, deals.width);
  orders.argb.insert(orders.argb.end(), deals.argb.begin(), deals.argb.end());
  orders.height += deals.height;
  EXPECT_FALSE(zt_test::SaveSnapshot(orders, "trade-lists").empty());
}

}  // namespace
