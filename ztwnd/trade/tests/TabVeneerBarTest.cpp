// The order-entry panel on a test page of a test trade window, with the
// client store filled from the in-process simulator and the real trading
// client logged in there: the lots rule, the maximum lots, the captions of
// the order buttons, the price modes, pastes, the lock, every check before
// an order, and orders that the simulated exchange fills.
#include "ztwnd/trade/TabVeneerBar.h"

#include <gtest/gtest.h>

#include <cstring>

#include "ZTControls/ControlMessages.h"
#include "ZTControls/drawing/ImageOpt.h"
#include "ZTControls/tests/ControlTest.h"
#include "platform/base/testing/Contrast.h"
#include "platform/base/testing/Picture.h"
#include "platform/gdi/DrawingSpy.h"
#include "platform/headless/Headless.h"
#include "platform/win/Clipboard.h"
#include "platform/win/PostedPayload.h"
#include "protocol/trade.pb.h"
#include "sim/market/Market.h"
#include "sim/trade/TradeAccounts.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztbase/text/Encoding.h"
#include "ztdatacenter/trade/TradeApi.h"
#include "ztdatacenter/trade/tests/ReplyCollector.h"
#include "ztwnd/framework/WndHelpers.h"
#include "ztwnd/framework/store/tests/StoreTesting.h"
#include "ztwnd/trade/TradeRecords.h"
#include "ztwnd/trade/TradeSysHandle.h"
#include "ztwnd/trade/tests/TradeTesting.h"

namespace {

using zt_controls_test::CHostWnd;

// A page in a trade window; the panel on the page.
class TabVeneerBarTest : public ::testing::Test {
 protected:
  // The skin goes in before the windows are made; the per-order cap of 2000 lots that one test
  // expects comes from it. Login, funds and order switch follow, then the trade window and the
  // page inside it. The panel itself is left to Open, so that a test can still change the store,
  // the funds or the login first.
  void SetUp() override {
    zt_trade_test::LoadShippedSkin(session.Program());
    ASSERT_TRUE(session.LogIn());
    // The panel reads the usable funds from this global figure, and bTradeFundsKnown tells it
    // whether the figure counts yet. With the flag false the label says loading and a press is
    // stopped, whatever the figure is.
    ZtGlobal::GetInstance()->Set("CurrCanUse", 1000000.0, false);
    bTradeFundsKnown = true;
    // The shipped switches ask before every order: these tests press
    // without, as an account with that switch off does.
    TDealInfo deal;
    // The settings are read first and written back with one field changed, so the other shipped
    // deal settings stay as they are.
    ZtCfg().GetDealInfo(deal);
    deal.IsOrder = false;
    ASSERT_TRUE(ZtCfg().SetDealInfo(deal));
    ASSERT_TRUE(tradeWnd.Make(CRect(0, 0, 900, 400)));
    // Both hooks append to the same list, so a test can compare the order of messages across the
    // trade window and the page. Messages outside these conditions are not recorded, which keeps
    // exact comparisons free of ordinary window traffic.
    tradeWnd.onMessage = [this](UINT message, WPARAM wParam, LPARAM lParam) {
      if (message == WM_TRADE_TREE_CHANGE || message == WM_TRADE_BUTTON_STATUS || message == WM_TRADE_REFRESH_MONEY) {
        posted.push_back({message, static_cast<int>(wParam)});
      } else if (message == WM_TRADE_CLOSE_CLEAR_STOP_ORDER) {
        posted.push_back({message, 0});
        // The payload is owned by whoever handles the message. It is taken here and its content
        // copied, so tests can still look at the pick after the message is gone.
        if (auto pick = zt::win::TakeOwned<OrderPick>(lParam)) clearedPicks.push_back(*pick);
      } else if (message == WM_TRADE_NOTIFY_ERROR) {
        posted.push_back({message, static_cast<int>(wParam)});
        // The text is not kept, but the hook still has to take the pointer, since this window is
        // the message's receiver.
        zt::win::TakeOwned<std::wstring>(lParam);
      }
    };
    ASSERT_TRUE(page.CreateEx(0, nullptr, L"page", WS_CHILD | WS_VISIBLE, CRect(0, 0, 900, 400), &tradeWnd, 1001));
    page.onMessage = [this](UINT message, WPARAM wParam, LPARAM) {
      if (message == WM_TRADE_SUBSCRIBE_CONTRACT || message == WM_TRADE_REFRESH_LISTS) {
        posted.push_back({message, static_cast<int>(wParam)});
      }
    };
    // The global handle must name a living window before the panel posts to it, so it is set once
    // the trade window exists and cleared first in TearDown. The position table is global too and
    // is emptied at both ends, so no position passes from one test to the next.
    pTradeSysWnd = tradeWnd.m_hWnd;
    PositionTable = TPositionTable();
  }

  void TearDown() override {
    pTradeSysWnd = nullptr;
    bTradeFundsKnown = false;
    // The handle is checked because a test may have closed the panel itself, or SetUp may have
    // stopped before the panel was opened.
    if (panel.GetSafeHwnd() != nullptr) panel.DestroyWindow();
    // The hooks capture this fixture and write to lists declared after the windows, which are
    // therefore destroyed before them. Dropping the hooks first means that messages sent during
    // destruction find nothing to call.
    tradeWnd.onMessage = nullptr;
    page.onMessage = nullptr;
    if (page.GetSafeHwnd() != nullptr) page.DestroyWindow();
    tradeWnd.DestroyWindow();
    CTradeApi::DeleteTradeApi();
    PositionTable = TPositionTable();
  }

  // The key and iv are set before Login, as the request already depends on them. A failed ASSERT
  // here returns from this helper alone and not from the test, so callers that must stop wrap the
  // call in ASSERT_NO_FATAL_FAILURE.
  void TradeLogin(const char* account = "1008600001", const char* password = "trade123") {
    CTradeApi* api = AfxGetTradeApi();
    api->SetKeyAndIvparameter(ztsim::trade::kDefaultKey, ztsim::trade::kDefaultIv);
    zt_test::ReplyCollector login;
    api->Login(account, password, login.Callback());
    ASSERT_EQ(login.Body<ztproto::TradeRspLogin>().head().hrspcode(), 0);
  }

  void Open() {
    ASSERT_TRUE(
        panel.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 220, 360), &page, 1001));
    Settle();
  }

  // Every posted message handled and the store's ids delivered.
  void Settle() {
    // The condition is true from the start, so the call waits for no particular event and serves
    // just to let queued work run.
    ASSERT_TRUE(session.PassUntil([] { return true; }));
  }

  ztwnd_data::Contract& Contract(const std::string& id) { return *session.Store().GetContractsMap().at(id); }

  // Writes the store's own record directly, with no quote message to the panel. Clearing mmp first
  // removes the deeper levels of the book, so the top bid and ask are the only prices left. A 0
  // stands for a missing price.
  void SetBook(const std::string& id, double bid, double ask, double last) {
    ztwnd_data::Contract& c = Contract(id);
    c.mmp = {};
    c.mmp.dBuyPrice[0] = bid;
    c.mmp.dSellPrice[0] = ask;
    c.dyna.dLastPrice = last;
  }

  // Moving the selection in the control and telling the panel are two steps, as with a user's
  // pick. The message is posted, so Settle has to run before a test reads the new contract, prices
  // or maximum.
  void Select(const wchar_t* code) {
    ASSERT_TRUE(panel.GetCombo()->SetCurSel(CString(code)));
    panel.PostMessage(WM_COMBOBOXEX_SELCHANGE, static_cast<WPARAM>(panel.GetCombo()->GetCurSel()), 0);
    Settle();
  }

  // Fills the table that the panel reads for its captions and the close button. It does not touch
  // the simulated account: a close that should fill needs a real position there as well. Amt and
  // CanUse are equal, so no lot counts as held by a waiting order.
  void AddPosition(const char* code, const char* side, int canUse) {
    TPositionInfo& p = PositionTable.entries[PositionTable.count++];
    p.ProdCode = code;
    p.LongOrShort = side;
    p.Amt = canUse;
    p.CanUse = canUse;
  }

  // The first text is the price line of the button, the second the action under it.
  std::pair<CString, CString> Caption(int id) {
    CTabVeneerBtn* b = panel.GetOrderButton(id);
    return {b->GetFirstText(), b->GetSecondText()};
  }

  CString PriceText() {
    CString text;
    panel.GetPriceEdit()->GetWindowText(text);
    return text;
  }

  void SetLots(const wchar_t* lots) { panel.GetLotsEdit()->SetInputString(lots); }

  // Sends the button's message straight to the panel, so a press reaches the handler even when the
  // button is disabled. The call returns after the local checks and their boxes; the reply to an
  // order comes later, which is why OrderAndAnswer waits.
  void Press(int id) { panel.SendMessage(WM_ZTBUTTON_DOWN, 0, id); }

  int Count(UINT message) const {
    int n = 0;
    for (const auto& p : posted) n += p.first == message;
    return n;
  }

  zt_test::StoreSession session;
  CHostWnd tradeWnd;
  CHostWnd page;
  CTabVeneerBar panel;
  // Each entry holds the message and its wParam, or 0 where the hook puts that in place of it.
  // Messages of both windows stand in the order they arrived.
  std::vector<std::pair<UINT, int>> posted;
  std::vector<OrderPick> clearedPicks;
  // Boxes come up inside the press, so an answer must be queued with Answer before Press is
  // called.
  zt_test::BoxAnswers boxes;
};

TEST_F(TabVeneerBarTest, TheContractListIsTheActiveListAndTheFirstIsApplied) {
  Open();
  CComBoxEx& combo = *panel.GetCombo();
  const auto& active = session.Store().GetActiveContractsVec();
  ASSERT_EQ(combo.GetCount(), static_cast<int>(active.size()));
  // The code is the text before the last point.
  bool spot = false;
  // Au99.99.SGE has a point inside the code itself: cut at the first point it would read Au99, and
  // this entry would not be found.
  for (int i = 0; i < combo.GetCount(); ++i) spot |= CString(combo.GetDataValue(i)) == L"Au99.99";
  EXPECT_TRUE(spot);
  EXPECT_EQ(combo.GetCurSel(), 0);
  EXPECT_EQ(panel.GetCurrentContractId(), active.front());
  EXPECT_EQ(PriceText(), CTabVeneerBar::kCounterpartyWord);
  // Opening the panel applies the first contract and so subscribes once; the Select below adds the
  // second.
  EXPECT_EQ(Count(WM_TRADE_SUBSCRIBE_CONTRACT), 1);

  Select(L"Au99.99");
  EXPECT_EQ(panel.GetCurrentContractId(), "Au99.99.SGE");
  EXPECT_EQ(Count(WM_TRADE_SUBSCRIBE_CONTRACT), 2);
}

// Keys typed into the price and lots fields: digits and one point in the
// price, no more decimals than the contract's; whole lots of at most six
// digits; a digit over a price-mode word starts a price.
TEST_F(TabVeneerBarTest, TypedPricesAndLotsFollowTheirCheckers) {
  // In the first row, 88a0.5.12x becomes 880.51: the letter is dropped, the first point is kept,
  // the second point is dropped, 1 fills the second decimal, and the 2 after it is one decimal too
  // many. Ag(T+D) has no decimals, so the point in 105.5 is dropped and the digits close up to
  // 1055.
  Open();
  const struct {
    const wchar_t* contract;
    bool price;  // else the lots
    const wchar_t* before;
    const wchar_t* typed;
    const wchar_t* shown;
  } cases[] = {
      {L"Au(T+D)", true, L"", L"88a0.5.12x", L"880.51"},
      {L"Au(T+D)", true, L"", L"-1,5", L"15"},
      {L"Au(T+D)", true, CTabVeneerBar::kCounterpartyWord, L"7", L"7"},
      {L"Au(T+D)", true, CTabVeneerBar::kQueueWord, L"a.", CTabVeneerBar::kQueueWord},
      {L"Ag(T+D)", true, L"", L"105.5", L"1055"},  // whole yuan
      {L"Au(T+D)", false, L"", L"12a3.4", L"1234"},
      {L"Au(T+D)", false, L"", L"1234567", L"123456"},
      {L"Au(T+D)", false, L"9", L"x", L"9"},
  };
  for (const auto& c : cases) {
    Select(c.contract);
    CComEditEx& edit = c.price ? *panel.GetPriceEdit() : *panel.GetLotsEdit();
    edit.SetInputString(c.before);
    edit.SetFocus();
    // The caret goes to the end so that keys are added after the text already there. A 7 typed
    // over the mode word still gives just 7, because the field replaces the whole word; a letter
    // or a point leaves the word alone.
    edit.SetSel(edit.GetWindowTextLength(), edit.GetWindowTextLength());
    zt_trade_test::TypeKeys(c.typed);
    CString shown;
    edit.GetWindowText(shown);
    EXPECT_EQ(std::wstring(shown.GetString()), c.shown) << zt::WideToUtf8(c.typed);
  }
}

// The step edits' texts still queued when the panel closes are freed with
// it, though the panel sets no discard hook (the sanitizer build checks).
TEST_F(TabVeneerBarTest, APanelClosedWithStepTextsQueuedFreesThem) {
  Open();
  CRect strip;
  panel.GetPriceEdit()->GetClientRect(&strip);
  for (CComEditEx* edit : {panel.GetPriceEdit(), panel.GetLotsEdit()}) {
    // The press lands three pixels from the right edge, on the step arrows, and makes the edit
    // post its text to the panel. Nothing pumps the queue before the panel is destroyed, so the
    // texts are still waiting then.
    edit->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(strip.right - 3, strip.Height() / 2));
  }
  MSG queued;
  // Makes sure a text really is queued, since otherwise the test would pass without testing
  // anything. PM_NOREMOVE leaves it in the queue for the closing panel to deal with.
  ASSERT_TRUE(::PeekMessage(&queued, panel.m_hWnd, WM_SPINVALUE_CHANGED, WM_SPINVALUE_CHANGED, PM_NOREMOVE));
  panel.DestroyWindow();
  // The panel's handle is gone by now, so the search covers all windows of this thread.
  EXPECT_FALSE(::PeekMessage(&queued, nullptr, WM_SPINVALUE_CHANGED, WM_SPINVALUE_CHANGED, PM_NOREMOVE));
  Settle();
}

// The maximum is the funds divided by last price × trading unit × (margin + fee), rounded down.
// First row: 250 × 1000 × 0.0705 = 17625 for one lot, and 100000 / 17625 = 5.67, so 5 lots.
TEST_F(TabVeneerBarTest, MaximumLotsPayMarginAndFeeOnTheMoneyOfTheLots) {
  Open();
  // Ag(T+D) costs 4000 × 1 × 0.0805 = 322 a lot, giving 310 lots on 100000. On 1e9 the same
  // division passes three million, and the cap of 2000 decides. In the last three rows the price,
  // the ratios or the unit is 0, so there is no cost to divide by and the answer is 0.
  const struct {
    const wchar_t* code;
    double funds, margin, fee, last;
    int unit;
    std::int64_t max;
  } cases[] = {
      {L"Au(T+D)", 100000, 0.07, 0.0005, 250, 1000, 5},
      {L"Ag(T+D)", 100000, 0.08, 0.0005, 4000, 1, 310},
      {L"Ag(T+D)", 0, 0.08, 0.0005, 4000, 1, 0},
      // The per-order maximum of the skin.
      {L"Ag(T+D)", 1e9, 0.08, 0.0005, 4000, 1, 2000},
      {L"mAu(T+D)", 100000, 0.07, 0.0005, 250, 100, 56},
      {L"Au99.99", 100000, 0.07, 0.0005, 250, 10, 567},
      // A figure missing: 0, not the last contract's maximum.
      {L"Au99.95", 100000, 0.07, 0.0005, 0, 1000, 0},
      {L"Au100g", 100000, 0, 0, 250, 100, 0},
      {L"Pt99.95", 100000, 0.07, 0.0005, 250, 0, 0},
  };
  for (const auto& c : cases) {
    // The figures and the funds are in place before the contract is selected, because the
    // selection is what makes the panel work out the maximum again.
    ztwnd_data::Contract& contract = Contract(UnicodeToAnsi(c.code) + ".SGE");
    contract.dMarginRatio = c.margin;
    contract.dFee = c.fee;
    contract.dyna.dLastPrice = c.last;
    contract.nTradingUnit = c.unit;
    ZtGlobal::GetInstance()->Set("CurrCanUse", c.funds, false);
    // Au(T+D) keeps the first row's figures and yields lots on 100000, so a maximum left over from
    // it would show up as a wrong number in the rows that expect 0.
    Select(L"Au(T+D)");  // a contract with a figure before
    Select(c.code);
    CString label;
    label.Format(L"最大可买手数:%d手", static_cast<int>(c.max));
    EXPECT_EQ(panel.GetMaxLotsLabel()->GetButtonText(), label) << zt::WideToUtf8(c.code) << " " << c.funds;
    EXPECT_EQ(panel.GetMaxLots(), c.max);
  }
}

TEST_F(TabVeneerBarTest, ButtonCaptionsFollowThePriceModeTheBookAndThePositions) {
  Open();
  SetBook("Au(T+D).SGE", 250.10, 250.20, 250.15);
  Select(L"Au(T+D)");
  // An opening buy takes the ask, 250.20, at the counterparty price and the bid, 250.10, when
  // queueing; a sell takes the other one. The open button against a held side reads as a lock.
  // Closing a long sells and closing a short buys, so the close price follows the side held. A
  // typed price goes to all three buttons as typed.
  const struct {
    const wchar_t* price;
    const char* positions;  // "", "long", "short", "both"
    const char* closeSide;
    std::pair<const wchar_t*, const wchar_t*> open, sell;
    const wchar_t* close;
    bool closeEnabled;
  } cases[] = {
      {CTabVeneerBar::kCounterpartyWord, "", "", {L"250.20", L"买多"}, {L"250.10", L"卖空"}, L"对手价", false},
      {CTabVeneerBar::kQueueWord, "long", "", {L"250.10", L"买多"}, {L"250.20", L"锁仓"}, L"250.20", true},
      {CTabVeneerBar::kCounterpartyWord, "long", "", {L"250.20", L"买多"}, {L"250.10", L"锁仓"}, L"250.10", true},
      {CTabVeneerBar::kCounterpartyWord, "short", "", {L"250.20", L"锁仓"}, {L"250.10", L"卖空"}, L"250.20", true},
      {CTabVeneerBar::kQueueWord, "short", "", {L"250.10", L"锁仓"}, {L"250.20", L"卖空"}, L"250.10", true},
      {CTabVeneerBar::kCounterpartyWord, "both", "s", {L"250.20", L"买多"}, {L"250.10", L"锁仓"}, L"250.10", true},
      {CTabVeneerBar::kCounterpartyWord, "both", "b", {L"250.20", L"锁仓"}, {L"250.10", L"卖空"}, L"250.20", true},
      {L"250.5", "", "", {L"250.5", L"买多"}, {L"250.5", L"卖空"}, L"250.5", false},
  };
  for (const auto& c : cases) {
    PositionTable = TPositionTable();
    const std::string kinds = c.positions;
    if (kinds == "long" || kinds == "both") AddPosition("Au(T+D)", "long", 2);
    if (kinds == "short" || kinds == "both") AddPosition("Au(T+D)", "short", 2);
    // With one side held the table alone settles what the close does. With both sides held it
    // takes a pick: "s" sells the long, "b" buys back the short.
    if (*c.closeSide) {
      OrderPick pick;
      pick.code = "Au(T+D)";
      pick.closeSide = c.closeSide;
      panel.SetOrderPick(pick);
      Settle();
    }
    panel.GetPriceEdit()->SetInputString(c.price);
    // The table and the price field were changed from outside, so the captions are worked out
    // again before they are read.
    panel.UpdateButtonCaptions();
    const std::string what = zt::WideToUtf8(c.price) + " " + kinds + " " + c.closeSide;
    EXPECT_EQ(Caption(CTabVeneerBar::kOpenLong), (std::pair<CString, CString>(c.open.first, c.open.second))) << what;
    EXPECT_EQ(Caption(CTabVeneerBar::kOpenShort), (std::pair<CString, CString>(c.sell.first, c.sell.second))) << what;
    EXPECT_EQ(Caption(CTabVeneerBar::kClose), (std::pair<CString, CString>(c.close, L"平仓"))) << what;
    EXPECT_EQ(panel.GetOrderButton(CTabVeneerBar::kClose)->IsWindowEnabled() != FALSE, c.closeEnabled) << what;
  }
}

TEST_F(TabVeneerBarTest, AContractChangeEmptiesTheButtonPricesAndReturnsToTheCounterpartyPrice) {
  Open();
  SetBook("Au(T+D).SGE", 250.10, 250.20, 250.15);
  Select(L"Au(T+D)");
  panel.GetPriceEdit()->SetInputString(L"251");
  panel.UpdateButtonCaptions();
  // The prices are kept under string keys; "1" is the one that the open-long button uses.
  EXPECT_EQ(panel.GetButtonPrices().at("1"), 251);
  // A contract the store has no book for keeps no price of the last one.
  SetBook("Ag(T+D).SGE", 0, 0, 0);
  Select(L"Ag(T+D)");
  EXPECT_EQ(PriceText(), CTabVeneerBar::kCounterpartyWord);
  // The empty book gives no ask, so the figure has to fall to 0. If the old entry stayed, 251
  // would be sent as the price of a different contract.
  EXPECT_EQ(panel.GetButtonPrices().at("1"), 0);
}

TEST_F(TabVeneerBarTest, PriceModesComeFromTheMenuAndAClickTurnsAWordIntoTheLastPrice) {
  Open();
  SetBook("Au(T+D).SGE", 250.10, 250.20, 250.15);
  Select(L"Au(T+D)");
  // The menu runs inside the press, so its answer is queued beforehand. The script returns the
  // command id that a click on the item would give.
  zt::headless::QueueMenuScript([](const zt::win::MenuRequest&) { return CTabVeneerBar::kQueueCmd; });
  Press(CTabVeneerBar::kPriceModeBtn);
  EXPECT_EQ(PriceText(), CTabVeneerBar::kQueueWord);
  EXPECT_EQ(Caption(CTabVeneerBar::kOpenLong).first, L"250.10");
  // Escape leaves the mode as it is.
  zt::headless::QueueMenuScript([](const zt::win::MenuRequest&) { return 0u; });
  Press(CTabVeneerBar::kPriceModeBtn);
  EXPECT_EQ(PriceText(), CTabVeneerBar::kQueueWord);

  // The step edit reports a click on its text with a heap string in wParam and its own id in
  // lParam. The string belongs to the panel once it is posted, so the test does not delete it.
  panel.PostMessage(WM_SPINVALUE_CHANGED, reinterpret_cast<WPARAM>(new CString(CTabVeneerBar::kQueueWord)),
                    CTabVeneerBar::kPriceEdit);
  Settle();
  // 250.15 is the last price, different from both the bid and the ask, so neither price mode could
  // have produced it. From here on it counts as a typed price, and the short button shows it too.
  EXPECT_EQ(PriceText(), L"250.15");
  EXPECT_EQ(Caption(CTabVeneerBar::kOpenShort).first, L"250.15");
}

TEST_F(TabVeneerBarTest, PastesAreCheckedByTheField) {
  Open();
  // An answer of 0 lets the paste through and 1 refuses it. The text 12.5 appears twice because
  // the fields differ: it is a price, but not a whole number of lots.
  const struct {
    const char* text;  // null: no text on the clipboard
    bool price;
    LRESULT answer;
  } cases[] = {{"12a", false, 1}, {"12.5", true, 0}, {"12.5", false, 1}, {"12", false, 0}, {nullptr, false, 1}};
  for (const auto& c : cases) {
    ASSERT_TRUE(::OpenClipboard(tradeWnd.m_hWnd));
    ::EmptyClipboard();
    if (c.text != nullptr) {
      // The clipboard takes movable global memory, and the extra byte holds the ending zero of
      // CF_TEXT. After SetClipboardData the block belongs to the system, so it is not freed here.
      HGLOBAL mem = ::GlobalAlloc(GMEM_MOVEABLE, std::strlen(c.text) + 1);
      std::memcpy(::GlobalLock(mem), c.text, std::strlen(c.text) + 1);
      ::GlobalUnlock(mem);
      ::SetClipboardData(CF_TEXT, mem);
    }
    ::CloseClipboard();
    CWnd* edit = c.price ? static_cast<CWnd*>(panel.GetPriceEdit()) : panel.GetLotsEdit();
    // The edit's handle in lParam tells the panel which field's rule to apply. The clipboard had
    // to be closed before this, because the panel opens it itself to read the text.
    EXPECT_EQ(panel.SendMessage(WM_EDITEX_QUERYPASTE, 0, reinterpret_cast<LPARAM>(edit->m_hWnd)), c.answer)
        << (c.text ? c.text : "none") << (c.price ? " into the price" : " into the lots");
  }
  // A clipboard another window holds open refuses the paste.
  ASSERT_TRUE(::OpenClipboard(tradeWnd.m_hWnd));
  EXPECT_EQ(panel.SendMessage(WM_EDITEX_QUERYPASTE, 0, reinterpret_cast<LPARAM>(panel.GetLotsEdit()->m_hWnd)), 1);
  ::CloseClipboard();
}

TEST_F(TabVeneerBarTest, TheLockTogglesTheContractChoice) {
  Open();
  // Whole inside the 220-pixel panel, at its image's own size (drawn sharp).
  CRect lock;
  panel.GetLockButton()->GetWindowRect(&lock);
  // The button's rectangle comes in screen coordinates and is moved to the panel's own before the
  // two are compared.
  panel.ScreenToClient(&lock);
  CRect client;
  panel.GetClientRect(&client);
  CRect inside;
  // The intersection equals the button's rectangle only when no part of the button lies outside
  // the panel.
  EXPECT_TRUE(inside.IntersectRect(&lock, &client) && inside == lock) << lock.left << " " << lock.right;
  Gdiplus::Image* image = CImageOpt::AddImage(std::string("img0\\TradeLock\\Unlock.png"));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(lock.Size(), CSize(static_cast<int>(image->GetWidth()), static_cast<int>(image->GetHeight())));
  CImageOpt::DelImage(image);
  Press(CTabVeneerBar::kLockBtn);
  EXPECT_EQ(panel.GetLockFlag(), 1);
  EXPECT_FALSE(panel.GetCombo()->IsWindowEnabled());
  Press(CTabVeneerBar::kLockBtn);
  EXPECT_EQ(panel.GetLockFlag(), 0);
  EXPECT_TRUE(panel.GetCombo()->IsWindowEnabled());
}

TEST_F(TabVeneerBarTest, EveryCheckEndsThePressWithItsTextAndSendsNothing) {
  // With a live login an order could really be sent, so it is the check that ends each press and
  // not a missing session.
  TradeLogin();
  Open();
  SetBook("Au(T+D).SGE", 250.10, 250.20, 250.15);
  Select(L"Au(T+D)");
  const std::int64_t max = panel.GetMaxLots();
  ASSERT_GT(max, 0);
  OrderPick pick;
  pick.code = "Au(T+D)";
  pick.closeSide = "s";
  pick.lots = 3;
  // The rows share one panel and each leaves its state to the next, so their order matters. The
  // row without a book also sets one lot, which the zero-price row needs to get past the lots
  // check; that row restores the book, and the following one replaces the 0 with 250. A null text
  // means a message that contains the maximum.
  const struct {
    const char* name;
    std::function<void()> prepare;
    int button;
    const wchar_t* text;
  } cases[] = {
      {"lots above the maximum, long", [&] { SetLots(std::to_wstring(max + 1).c_str()); }, CTabVeneerBar::kOpenLong,
       nullptr},
      {"lots above the maximum, short", [&] { SetLots(std::to_wstring(max + 1).c_str()); }, CTabVeneerBar::kOpenShort,
       nullptr},
      {"no lots", [&] { SetLots(L""); }, CTabVeneerBar::kOpenLong, L"委托手数必须大于0，请重新填写"},
      {"no lots to close", [&] { SetLots(L"0"); }, CTabVeneerBar::kClose, L"委托手数必须大于0，请重新填写"},
      {"no book",
       [&] {
         SetBook("Au(T+D).SGE", 0, 0, 250.15);
         SetLots(L"1");
       },
       CTabVeneerBar::kOpenLong, L"当前无有效价格，无法下单"},
      {"a typed price of 0",
       [&] {
         SetBook("Au(T+D).SGE", 250.1, 250.2, 250.15);
         panel.GetPriceEdit()->SetInputString(L"0");
       },
       CTabVeneerBar::kOpenShort, L"当前无有效价格，无法下单"},
      {"close without a pick", [&] { panel.GetPriceEdit()->SetInputString(L"250"); }, CTabVeneerBar::kClose,
       L"请选择要平仓的持仓！"},
      {"no contract", [&] { panel.GetCombo()->SetCurSel(-1); }, CTabVeneerBar::kOpenLong,
       L"合约为空，请填写所要交易的合约"},
  };
  for (const auto& c : cases) {
    c.prepare();
    boxes.Answer();
    Press(c.button);
    ASSERT_TRUE(boxes.Done()) << c.name;
    CString expected = c.text != nullptr ? CString(c.text) : CString();
    // The two open buttons word this limit differently, so the expected text depends on the button
    // pressed.
    if (c.text == nullptr) {
      expected.Format(c.button == CTabVeneerBar::kOpenLong ? L"合约单笔最大可交易手数为 %d \n 手, 请重新填写"
                                                           : L"该合约单笔最大交易量为 %d 手",
                      static_cast<int>(max));
    }
    EXPECT_EQ(boxes.Seen().back().text, expected.GetString()) << c.name;
    EXPECT_EQ(boxes.Seen().back().caption, L"提示") << c.name;
  }
  EXPECT_TRUE(panel.GetPendingOrders().empty());
}

// ---- Orders against the simulated exchange -------------------------------------------

class TabVeneerBarOrderTest : public TabVeneerBarTest {
 protected:
  void SetUp() override {
    TabVeneerBarTest::SetUp();
    // An ASSERT that fails in a helper ends only the helper. The wrapper ends SetUp as well, so no
    // order test goes on without a login or a panel.
    ASSERT_NO_FATAL_FAILURE(TradeLogin());
    ASSERT_NO_FATAL_FAILURE(Open());
    Select(L"Au(T+D)");
  }

  // The press, then the reply's box answered.
  std::wstring OrderAndAnswer(int button) {
    // The answer is queued before the press, although the box comes only with the exchange's
    // reply. EXPECT is used because ASSERT needs a function that returns void, and the empty
    // string avoids reading the last of no boxes.
    boxes.Answer();
    Press(button);
    EXPECT_TRUE(session.PassUntil([&] { return boxes.Done(); })) << "no answer box";
    return boxes.Seen().empty() ? std::wstring() : boxes.Seen().back().text;
  }

  // Reads the ask from the simulator's own book and not from the client store, so comparing it
  // with the panel's price also tests the way the quote took. It stays 0 if no exchange lists the
  // contract.
  double SimAsk() {
    double ask = 0;
    session.Sim().WithMarket([&](ztsim::market::Market& m) {
      for (const auto& exchange : m.Exchanges())
        if (const auto* c = exchange->Find("Au(T+D)")) ask = c->Price(c->CurrentBook().ask[0]);
    });
    return ask;
  }

  // Asks the exchange, not PositionTable, so it shows what really filled, whatever a test has put
  // into the table.
  std::vector<ztproto::TradeRspPositionSplitQuery::RspPositionQuery> Positions() {
    zt_test::ReplyCollector reply;
    AfxGetTradeApi()->PositionQuery(reply.Callback());
    const auto body = reply.Body<ztproto::TradeRspPositionSplitQuery>();
    return {body.positionquery().begin(), body.positionquery().end()};
  }

  // Cancels what waits and closes what filled, at the day's limits, so
  // that the account's funds are free again.
  void Flatten() {
    CTradeApi* api = AfxGetTradeApi();
    zt_test::ReplyCollector orders;
    api->OrderQuery(100, 1, orders.Callback());
    const auto list = orders.Body<ztproto::TradeRspOrderQuery>();
    for (const auto& o : list.orderquery()) {
      // Orders with nothing left unmatched, or in a state other than "o", have nothing to cancel.
      // Cancelling comes before closing because a waiting close holds its lots, and these would be
      // missing from canuse below.
      if (o.unmatchamt() == 0 || o.entrstat() != "o") continue;
      zt_test::ReplyCollector cancel;
      api->CancelOrder(o.prodcode(), o.orderno(), cancel.Callback());
      ASSERT_EQ(cancel.Body<ztproto::TradeRspCancelOrder>().head().hrspcode(), 0) << o.prodcode();
    }
    for (const auto& p : Positions()) {
      if (p.canuse() == 0) continue;
      double lower = 0, upper = 0;
      session.Sim().WithMarket([&](ztsim::market::Market& m) {
        for (const auto& exchange : m.Exchanges())
          if (const auto* c = exchange->Find(p.prodcode())) {
            lower = c->Price(c->LowerLimit());
            upper = c->Price(c->UpperLimit());
          }
      });
      // A long is sold at the lower limit and a short bought back at the upper one. These are the
      // furthest prices the day allows, so the close meets whatever price the other side of the
      // book shows.
      const bool isLong = p.longorshort() == "long";
      zt_test::ReplyCollector close;
      api->Order(p.prodcode(), isLong ? "s" : "b", "1", isLong ? lower : upper, static_cast<int>(p.canuse()),
                 close.Callback());
      ASSERT_EQ(close.Body<ztproto::TradeRspOrder>().head().hrspcode(), 0) << p.prodcode();
    }
  }

  // Sets up the table and the pick together, as if the user had chosen a long position in the
  // list. The account must already hold these lots for the close to fill; the helper opens
  // nothing.
  void PickLong(int lots) {
    OrderPick pick;
    pick.code = "Au(T+D)";
    pick.closeSide = "s";
    pick.offsetFlag = "1";
    pick.lots = lots;
    PositionTable = TPositionTable();
    AddPosition("Au(T+D)", "long", lots);
    panel.SetOrderPick(pick);
    Settle();
  }
};

TEST_F(TabVeneerBarOrderTest, AnOpenLongAtTheCounterpartyPriceFillsAtTheAsk) {
  const double ask = SimAsk();
  // Checks first that the panel shows the simulator's ask, so that a wrong fill price below cannot
  // come from a stale quote.
  ASSERT_NEAR(panel.GetButtonPrices().at("1"), ask, 1e-9);
  EXPECT_EQ(OrderAndAnswer(CTabVeneerBar::kOpenLong), L"委托下单成功!");
  EXPECT_EQ(panel.GetDraft().side, "b");
  EXPECT_EQ(panel.GetDraft().offsetFlag, "0");
  EXPECT_EQ(Count(WM_TRADE_REFRESH_LISTS), 1);
  EXPECT_EQ(Count(WM_TRADE_REFRESH_MONEY), 1);
  EXPECT_EQ(Count(WM_TRADE_CLOSE_CLEAR_STOP_ORDER), 0);
  const auto positions = Positions();
  ASSERT_EQ(positions.size(), 1u);
  EXPECT_EQ(positions[0].longorshort(), "long");
  EXPECT_NEAR(positions[0].openprice(), ask, 1e-6);
}

TEST_F(TabVeneerBarOrderTest, AFullCloseAlsoClearsThePositionsStopOrders) {
  ASSERT_EQ(OrderAndAnswer(CTabVeneerBar::kOpenLong), L"委托下单成功!");
  PickLong(1);
  // Drops what the opening order posted, so that the list below holds the messages of the close
  // alone.
  posted.clear();
  EXPECT_EQ(OrderAndAnswer(CTabVeneerBar::kClose), L"委托下单成功!");
  EXPECT_EQ(panel.GetDraft().side, "s");
  EXPECT_EQ(panel.GetDraft().offsetFlag, "1");
  const std::vector<std::pair<UINT, int>> order = {
      {WM_TRADE_REFRESH_LISTS, 0}, {WM_TRADE_REFRESH_MONEY, 0}, {WM_TRADE_CLOSE_CLEAR_STOP_ORDER, 0}};
  std::vector<std::pair<UINT, int>> seen;
  for (const auto& p : posted) {
    // Subscriptions are left out because they belong to choosing the contract and not to the
    // order.
    if (p.first != WM_TRADE_SUBSCRIBE_CONTRACT) seen.push_back(p);
  }
  EXPECT_EQ(seen, order);
  ASSERT_EQ(clearedPicks.size(), 1u);
  EXPECT_EQ(clearedPicks[0].code, "Au(T+D)");
  EXPECT_EQ(clearedPicks[0].closeSide, "s");
  EXPECT_TRUE(Positions().empty());
}

TEST_F(TabVeneerBarOrderTest, APartialCloseKeepsTheStopOrdersAndACloseBeyondTheWaitingOneFails) {
  SetLots(L"2");
  ASSERT_EQ(OrderAndAnswer(CTabVeneerBar::kOpenLong), L"委托下单成功!");
  PickLong(2);
  // One lot above the market (within the day's limits): it waits and holds its lot.
  SetLots(L"1");
  CString above;
  // A sell 4% above the ask finds no buyer at that price and stays in the book. It closes one of
  // two lots, so the position lives on and its stop orders must stay.
  above.Format(L"%.2f", SimAsk() * 1.04);
  panel.GetPriceEdit()->SetInputString(above);
  panel.UpdateButtonCaptions();
  posted.clear();
  EXPECT_EQ(OrderAndAnswer(CTabVeneerBar::kClose), L"委托下单成功!");
  EXPECT_EQ(Count(WM_TRADE_CLOSE_CLEAR_STOP_ORDER), 0);
  // Two more than the one lot left.
  SetLots(L"2");
  // The pick still says two lots, so the panel's own check lets the order go. The exchange has one
  // lot held by the waiting order and refuses, and its text reaches the user.
  EXPECT_EQ(OrderAndAnswer(CTabVeneerBar::kClose), L"委托下单失败，可平仓位不足");
}

TEST_F(TabVeneerBarOrderTest, MoreLotsThanThePickHoldsAskFirst) {
  ASSERT_EQ(OrderAndAnswer(CTabVeneerBar::kOpenLong), L"委托下单成功!");
  PickLong(1);
  SetLots(L"5");
  // One box, answered with cancel: the question whether to go on with the single lot held. The
  // position must still be there afterwards.
  boxes.Answer(1, CMsgBoxDlgEx::kCancelId);
  Press(CTabVeneerBar::kClose);
  ASSERT_TRUE(boxes.Done());
  EXPECT_EQ(boxes.Seen().back().text, L"目前仅有1手持仓可用，是否按照当前持仓手数发出委托");
  EXPECT_EQ(boxes.Seen().back().caption, L"操作确认");
  EXPECT_EQ(Positions().size(), 1u);

  boxes.Answer();  // OK: one lot goes
  // Two boxes come up in this press: the question, answered by the line above, and the reply,
  // answered inside OrderAndAnswer. The five lots asked for are cut to the one held.
  EXPECT_EQ(OrderAndAnswer(CTabVeneerBar::kClose), L"委托下单成功!");
  EXPECT_TRUE(Positions().empty());
}

// ---- Confirmation boxes -----------------------------------------------------------------

// Stands in for the box: records what the panel asks, paints the content
// as the box would (white, then the panel's painter) and answers.
struct ConfirmRuns {
  struct Run {
    std::wstring title;
    std::wstring okText;
    std::vector<zt::gdi::DrawnCall> strings;
    zt_test::Picture picture;
    testing::AssertionResult readable = testing::AssertionSuccess();
  };
  std::vector<Run> runs;
  // Used up from the front, one for each box. When none is left the runner cancels, so an
  // unexpected box cannot send an order.
  std::vector<int> answers;  // IDOK or IDCANCEL, in order

  // The runner is a static function that gets no pointer to its object, so the live instance is
  // kept here. Only one ConfirmRuns may exist at a time.
  static ConfirmRuns*& Current() {
    static ConfirmRuns* current = nullptr;
    return current;
  }
  static int Runner(HWND, const wchar_t* title, const wchar_t* okText, ConfirmationPainter painter) {
    ConfirmRuns& self = *Current();
    Run run;
    run.title = title;
    run.okText = okText != nullptr ? okText : L"确定";
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    CClientDC screen(nullptr);
    // The bitmap is made to match the screen, because a new memory DC holds a one-pixel monochrome
    // bitmap and one matching that would have no colours.
    bitmap.CreateCompatibleBitmap(&screen, 318, 155);
    dc.SelectObject(&bitmap);
    dc.FillSolidRect(CRect(0, 0, 318, 155), RGB(255, 255, 255));
    {
      // The spies live just for this block: they see what the painter draws, and are gone before
      // the picture is taken. Readability is judged inside it because it needs the recorded texts.
      zt::gdi::DrawingSpy spy(dc.GetSafeHdc());
      zt::gdi::TextSpy texts;
      painter(&dc, CRect(0, 0, 318, 155));
      run.strings = spy.Of(zt::gdi::Drawn::kString);
      run.readable = zt_test::AllTextReadable(dc.GetSafeHdc(), texts);
    }
    run.picture = zt_test::PictureOf(dc.GetSafeHdc());
    self.runs.push_back(std::move(run));
    if (self.answers.empty()) return IDCANCEL;
    const int answer = self.answers.front();
    self.answers.erase(self.answers.begin());
    return answer;
  }

  ConfirmRuns() {
    Current() = this;
    SetConfirmationRunner(&ConfirmRuns::Runner);
  }
  ~ConfirmRuns() {
    // The runner is removed before the pointer is cleared, so the panel cannot call Runner without
    // an instance behind it.
    SetConfirmationRunner(nullptr);
    Current() = nullptr;
  }
};

// COLORREF keeps red in its lowest byte and ARGB keeps blue there, so the channels change places
// and full opacity is added: RGB(204, 0, 0) becomes 0xFFCC0000.
Gdiplus::ARGB Argb(COLORREF c) { return 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

TEST_F(TabVeneerBarOrderTest, WithConfirmationOnAnOrderWaitsForOkAndShowsWhatItSends) {
  TDealInfo deal;
  ZtCfg().GetDealInfo(deal);
  deal.IsOrder = true;
  ZtCfg().SetDealInfo(deal);
  ConfirmRuns confirm;
  // The first press is refused, so the box must have been shown while no order is pending. The
  // refused run still records the content for the checks below.
  confirm.answers = {IDCANCEL};
  Press(CTabVeneerBar::kOpenLong);
  ASSERT_EQ(confirm.runs.size(), 1u);
  EXPECT_EQ(confirm.runs[0].title, L"下单确认");
  EXPECT_TRUE(panel.GetPendingOrders().empty());
  // Name and price, the action in red (never a skin colour), the lots.
  const auto& strings = confirm.runs[0].strings;
  ASSERT_EQ(strings.size(), 3u);
  CString price;
  price.Format(L"%0.2f，", panel.GetButtonPrices().at("1"));
  EXPECT_EQ(strings[0].text, (L"黄金延期， " + price).GetString());
  EXPECT_EQ(strings[0].box.X, 60);
  EXPECT_EQ(strings[1].text, L"买多");
  EXPECT_EQ(strings[1].argb, Argb(RGB(204, 0, 0)));
  EXPECT_TRUE(confirm.runs[0].readable);
  EXPECT_EQ(strings[2].text, L"， 1手");
  zt_test::SaveSnapshot(confirm.runs[0].picture, "trade-order-confirm");

  confirm.answers = {IDOK};
  EXPECT_EQ(OrderAndAnswer(CTabVeneerBar::kOpenLong), L"委托下单成功!");
  EXPECT_EQ(Positions().size(), 1u);

  // A close's action is drawn in the text colour.
  PickLong(1);
  confirm.answers = {IDCANCEL};
  Press(CTabVeneerBar::kClose);
  // The refused open, the accepted open and this close make three runs, so the close is at index
  // 2.
  ASSERT_EQ(confirm.runs.size(), 3u);
  ASSERT_EQ(confirm.runs[2].strings.size(), 3u);
  EXPECT_EQ(confirm.runs[2].strings[1].text, L"卖平");
  EXPECT_EQ(confirm.runs[2].strings[1].argb, Argb(ZtCfg().GetLightColor("T1")));
  EXPECT_TRUE(confirm.runs[2].readable);
  EXPECT_EQ(Positions().size(), 1u);
}

TEST(TabVeneerBarDrawing, FewerThanFourLinesDrawNothing) {
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  zt::gdi::DrawingSpy spy(dc.GetSafeHdc());
  CTabVeneerBar::DrawOrderConfirmation(&dc, CRect(0, 0, 300, 150));
  EXPECT_EQ(spy.Count(zt::gdi::Drawn::kString), 0);
}

TEST_F(TabVeneerBarTest, WithoutFundsForOneLotTheTransferBoxLeadsToTheTransferPage) {
  TradeLogin("1008600002", "trade456");
  Open();
  // The funds are lowered before the contract is selected, so that the selection works out a
  // maximum of 0. The press then offers a transfer in place of the text about too many lots.
  ZtGlobal::GetInstance()->Set("CurrCanUse", 50000.0, false);
  Select(L"Au(T+D)");
  ASSERT_EQ(panel.GetMaxLots(), 0);
  ConfirmRuns confirm;
  // The two presses use these in turn: the first declines the transfer and must post nothing, the
  // second accepts it.
  confirm.answers = {IDCANCEL, IDOK};
  Press(CTabVeneerBar::kOpenLong);
  // The messages to the trade window may still be queued after the press, so they are let through
  // before being counted. Without this a count of 0 would prove nothing.
  Settle();
  ASSERT_EQ(confirm.runs.size(), 1u);
  EXPECT_EQ(confirm.runs[0].title, L"操作确认");
  EXPECT_EQ(confirm.runs[0].okText, L"立即转账");
  ASSERT_EQ(confirm.runs[0].strings.size(), 1u);
  EXPECT_EQ(confirm.runs[0].strings[0].text, L"您的可用资金不足，请及时转账");
  EXPECT_EQ(Count(WM_TRADE_TREE_CHANGE), 0);

  Press(CTabVeneerBar::kOpenLong);
  Settle();
  const std::vector<std::pair<UINT, int>> expected = {{WM_TRADE_TREE_CHANGE, 1}, {WM_TRADE_BUTTON_STATUS, 1}};
  std::vector<std::pair<UINT, int>> seen;
  for (const auto& p : posted) {
    if (p.first == WM_TRADE_TREE_CHANGE || p.first == WM_TRADE_BUTTON_STATUS) seen.push_back(p);
  }
  EXPECT_EQ(seen, expected);
  EXPECT_TRUE(panel.GetPendingOrders().empty());
}

TEST_F(TabVeneerBarTest, UntilTheFundsAreKnownTheLabelAndAPressSayTheyAreLoading) {
  // SetUp has marked the funds as known, so this goes before Open to have the panel start without
  // them.
  bTradeFundsKnown = false;
  Open();
  Select(L"Au(T+D)");
  EXPECT_EQ(panel.GetMaxLotsLabel()->GetButtonText(), L"最大可买手数:加载中");
  // Catches a transfer box if one should come up. Funds not yet loaded must not be taken for funds
  // of 0, which would send the user off to transfer money.
  ConfirmRuns confirm;
  boxes.Answer();
  SetLots(L"1");
  Press(CTabVeneerBar::kOpenLong);
  ASSERT_TRUE(boxes.Done());
  EXPECT_EQ(boxes.Seen().back().text, L"账户资金正在加载，请稍候再下单");
  EXPECT_TRUE(confirm.runs.empty()) << "no transfer offered";
  EXPECT_TRUE(panel.GetPendingOrders().empty());

  // The trade window's fund reply reaches the panel through its page.
  bTradeFundsKnown = true;
  FundSummary funds;
  funds.CurrCanUse = 1000000;
  page.SendMessage(WM_TRADE_FUNDS_UPDATED, 0, reinterpret_cast<LPARAM>(&funds));
  panel.UpdateMaxLots();
  EXPECT_NE(panel.GetMaxLotsLabel()->GetButtonText(), L"最大可买手数:加载中");
}

// For every contract of the order entry (the shipped market file's
// exchange), the label's figure is the largest order the simulated account
// takes at the last price: one lot more is refused for want of funds.
TEST_F(TabVeneerBarOrderTest, TheMaximumLotsAreWhatTheAccountTakesForEveryContract) {
  const int count = panel.GetCombo()->GetCount();
  ASSERT_GE(count, 7);
  for (int i = 0; i < count; ++i) {
    const std::string code = UnicodeToAnsi(panel.GetCombo()->GetDataText(i));
    // The funds are asked for again for each contract, because the orders and closes of the one
    // before have changed them.
    zt_test::ReplyCollector funds;
    AfxGetTradeApi()->FundQuery(funds.Callback());
    const auto reply = funds.Body<ztproto::TradeRspFundQuery>();
    ASSERT_GT(reply.fundquery_size(), 0);
    ZtGlobal::GetInstance()->Set("CurrCanUse", reply.fundquery(0).currcanuse(), false);
    Select(AnsiToUnicode(code));
    const double last = Contract(code + ".SGE").GetDyna().dLastPrice;
    const std::int64_t max = panel.GetMaxLots();
    CString label;
    label.Format(L"最大可买手数:%d手", static_cast<int>(max));
    EXPECT_EQ(panel.GetMaxLotsLabel()->GetButtonText(), label) << code;
    ASSERT_GT(max, 0) << code;
    zt_test::ReplyCollector more, exact;
    // The order one lot too large goes first: its refusal leaves the funds as they were, so the
    // exact order after it is tried on the same money. The two together show that the figure is
    // neither too high nor too low.
    AfxGetTradeApi()->Order(code, "b", "0", last, static_cast<int>(max + 1), more.Callback());
    EXPECT_EQ(more.Body<ztproto::TradeRspOrder>().head().hrspcode(), ztsim::trade::kInsufficientFunds) << code;
    AfxGetTradeApi()->Order(code, "b", "0", last, static_cast<int>(max), exact.Callback());
    EXPECT_EQ(exact.Body<ztproto::TradeRspOrder>().head().hrspcode(), 0) << code;
    // Gives the margin back before the next contract; otherwise the nearly spent funds would not
    // reach for another lot.
    ASSERT_NO_FATAL_FAILURE(Flatten());
  }
}

// The exchange's refusals reach the user in its own words: a price past
// the day's limits, and a short open of a spot contract.
TEST_F(TabVeneerBarOrderTest, TheExchangesRefusalsShowTheirText) {
  double upper = 0;
  session.Sim().WithMarket([&](ztsim::market::Market& m) {
    for (const auto& exchange : m.Exchanges())
      if (const auto* c = exchange->Find("Au(T+D)")) upper = c->Price(c->UpperLimit());
  });
  ASSERT_GT(upper, 0);
  CString beyond;
  // One yuan past the limit, taken from the simulator's own figure, so the test holds whatever the
  // day's prices are. The panel does not check limits itself and lets the order go out.
  beyond.Format(L"%.2f", upper + 1);
  panel.GetPriceEdit()->SetInputString(beyond);
  panel.UpdateButtonCaptions();
  EXPECT_EQ(OrderAndAnswer(CTabVeneerBar::kOpenLong), L"委托下单失败，委托价格超出涨跌停板");
  // The change of contract puts the price back to the counterparty mode, so the second refusal is
  // about the short sale and not about the price typed above.
  Select(L"Au99.99");
  EXPECT_EQ(OrderAndAnswer(CTabVeneerBar::kOpenShort), L"委托下单失败，现货合约不能卖空开仓");
  EXPECT_TRUE(Positions().empty());
}

}  // namespace
