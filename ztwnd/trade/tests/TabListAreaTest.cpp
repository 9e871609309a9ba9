// The trade list area under a test trade panel: its cells from posted
// lists and a contract put into the client store, and, against the
// in-process simulator with the real trading and configuration clients,
// its queries, the first position pick, tabs, and the actions on
// positions and orders with the boxes they show.
#include "ztwnd/trade/TabListArea.h"

#include <gtest/gtest.h>

#include "ZTControls/ControlMessages.h"
#include "ZTControls/grid/GridCellButton.h"
#include "ZTControls/tests/ControlTest.h"
#include "platform/headless/Headless.h"
#include "platform/win/PostedPayload.h"
#include "protocol/msgid.pb.h"
#include "protocol/trade.pb.h"
#include "sim/trade/TradeAccounts.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/json/JsonFile.h"
#include "ztbase/text/Encoding.h"
#include "ztdatacenter/trade/TradeApi.h"
#include "ztdatacenter/trade/tests/ReplyCollector.h"
#include "ztwnd/framework/store/tests/DataStorageProbe.h"
#include "ztwnd/framework/store/tests/StoreTesting.h"
#include "ztwnd/framework/tests/ShownScript.h"
#include "ztwnd/trade/SurplusLossWnd.h"
#include "ztwnd/trade/TradeListFormat.h"
#include "ztwnd/trade/TradeSysHandle.h"
#include "ztwnd/trade/TradeSysWnd.h"
#include "ztwnd/trade/tests/SimHold.h"
#include "ztwnd/trade/tests/TradeTesting.h"

namespace {

using zt_controls_test::CHostWnd;

std::wstring W(const CString& s) { return s.GetString(); }

// A trade window, a panel in it and the list area on the panel.
class TabListAreaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zt_trade_test::LoadShippedSkin(session.Program());
    PositionTable = TPositionTable();
    StopOrderMap.clear();
    ASSERT_TRUE(tradeWnd.Make(CRect(0, 0, 1100, 420)));
    tradeWnd.onMessage = [this](UINT message, WPARAM, LPARAM lParam) {
      if (message == WM_TRADE_REFRESH_MONEY) ++moneyRefreshes;
      if (message == WM_TRADE_RECHECK_LISTS) ++rechecks;
      if (message == WM_TRADE_CLOSE_CLEAR_STOP_ORDER) {
        if (auto pick = zt::win::TakeOwned<OrderPick>(lParam)) cleared.push_back(*pick);
      }
      if (message == WM_TRADE_NOTIFY_ERROR) zt::win::TakeOwned<std::wstring>(lParam);
    };
    ASSERT_TRUE(panel.CreateEx(0, nullptr, L"panel", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1100, 420), &tradeWnd, 1001));
    panel.onMessage = [this](UINT message, WPARAM wParam, LPARAM lParam) {
      if (message == WM_TRADE_POSITION_PICK)
        picks.push_back({static_cast<int>(wParam), *reinterpret_cast<OrderPick*>(lParam)});
      if (message == WM_TRADE_BRACKET_CHANGED) ++bracketChanges;
    };
    pTradeSysWnd = tradeWnd.m_hWnd;
  }

  void TearDown() override {
    pTradeSysWnd = nullptr;
    if (area.GetSafeHwnd() != nullptr) area.DestroyWindow();
    panel.onMessage = nullptr;
    tradeWnd.onMessage = nullptr;
    panel.DestroyWindow();
    tradeWnd.DestroyWindow();
    CTradeApi::DeleteTradeApi();
    PositionTable = TPositionTable();
    StopOrderMap.clear();
  }

  void Open() {
    ASSERT_TRUE(area.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(385, 0, 1100, 420), &panel, 1002));
    Settle();
  }
  void Settle() {
    ASSERT_TRUE(session.PassUntil([] { return true; }));
  }

  CGridCtrlEx& Grid(int index) { return *area.GetGrid(index); }
  std::vector<std::wstring> Row(int index, int row) {
    std::vector<std::wstring> cells;
    for (int c = 0; c < Grid(index).GetColumnCount(); ++c) cells.push_back(W(Grid(index).GetItemText(row, c)));
    return cells;
  }

  void SetSwitches(bool close, bool cancel, bool cancelAll) {
    TDealInfo deal;
    deal.QukUnWind = close;
    deal.CancelOrder = cancel;
    deal.AllCancelOrder = cancelAll;
    ASSERT_TRUE(ZtCfg().SetDealInfo(deal));
  }

  void ShowTab(int tab) {
    area.GetTab()->SetCurrentTab(tab);
    area.SendMessage(WM_CUSTOMTAB_CLICK, static_cast<WPARAM>(tab), CTabListArea::kTabId);
  }

  // Before the session: it outlives the simulator.
  zt_test::ConfigRequests config;
  zt_test::StoreSession session;
  CHostWnd tradeWnd;
  CHostWnd panel;
  CTabListArea area;
  std::vector<std::pair<int, OrderPick>> picks;
  std::vector<OrderPick> cleared;
  int moneyRefreshes = 0;
  int rechecks = 0;
  int bracketChanges = 0;
  zt_test::BoxAnswers boxes;
};

// ---- Cells, from lists posted as the reply callback posts them ------------------------

class TabListCellsTest : public TabListAreaTest {
 protected:
  void SetUp() override {
    TabListAreaTest::SetUp();
    // Au(T+D) in the store: two decimals, settled at 298, last 301.
    auto contract = std::make_shared<ztwnd_data::Contract>();
    contract->strInstrumentID = "Au(T+D).SGE";
    contract->strName = "黄金延期";
    contract->nPriceDecimals = 2;
    contract->dPreSettlementPrice = 298.0;
    contract->dyna.dLastPrice = 301.0;
    contract->nTradingUnit = 1000;
    CDataStorageProbe(session.Store()).Contracts()["Au(T+D).SGE"] = contract;
  }

  template <class Record>
  void Post(int kind, std::vector<Record> records) {
    const WPARAM wParam = static_cast<WPARAM>(kind) << 16 | records.size();
    zt::win::PostOwned(area.m_hWnd, WM_TRADE_LIST_DATA, wParam, std::make_unique<std::vector<Record>>(records));
    Settle();
  }
};

TEST_F(TabListCellsTest, CellsFollowTheSkinsColumnsAndTheStore) {
  Open();
  // No positions: the header alone, 35 high, every button disabled.
  ASSERT_EQ(Grid(CTabListArea::kPositionGrid).GetRowCount(), 1);
  EXPECT_EQ(Grid(CTabListArea::kPositionGrid).GetRowHeight(0), CTabListArea::kHeaderHeight);
  for (int b : {CTabListArea::kStopBtn, CTabListArea::kCloseBtn, CTabListArea::kHalfBtn, CTabListArea::kThirdBtn}) {
    EXPECT_FALSE(area.GetButton(b)->IsWindowEnabled()) << b;
  }

  TPositionInfo gold;  // 5 long, 2 of them today: (3 x 3.00 + 2 x 1.00) x 1000 g
  gold.ProdCode = "Au(T+D)";
  gold.LongOrShort = "long";
  gold.Amt = 5;
  gold.CanUse = 5;
  gold.DayOpen = 2;
  gold.OpenPrice = 300.0;
  gold.PosiPrice = 299.5;
  gold.Margin = 150.25;
  TPositionInfo silver;  // not in the store
  silver.ProdCode = "Ag(T+D)";
  silver.LongOrShort = "short";
  silver.Amt = 1;
  Post(ztproto::Msg_RspPositionSplitQuery, std::vector<TPositionInfo>{gold, silver});

  CGridCtrlEx& positions = Grid(CTabListArea::kPositionGrid);
  ASSERT_EQ(positions.GetRowCount(), 3);
  EXPECT_EQ(Row(CTabListArea::kPositionGrid, 0),
            (std::vector<std::wstring>{L"合约代码", L"持仓量", L"方向", L"开仓均价", L"持仓均价", L"浮动盈亏",
                                       L"占用保证金", L"止损盈"}));
  EXPECT_EQ(Row(CTabListArea::kPositionGrid, 1),
            (std::vector<std::wstring>{L"Au(T+D)", L"5", L"多", L"300.00", L"299.50", L"11000.00", L"150.25", L""}));
  EXPECT_EQ(Row(CTabListArea::kPositionGrid, 2),
            (std::vector<std::wstring>{L"Ag(T+D)", L"1", L"空", L"0.00", L"0.00", L"", L"0.00", L""}));
  EXPECT_EQ(positions.GetRowHeight(1), CTabListArea::kRowHeight);
  // Long in the light pages' rise colour, short in their fall colour.
  EXPECT_EQ(positions.GetItemFgColour(1, 2), ZtCfg().GetLightColor("T3"));
  EXPECT_EQ(positions.GetItemFgColour(2, 2), ZtCfg().GetLightColor("T2"));
  EXPECT_NE(positions.GetItemFormat(0, 1) & DT_RIGHT, 0u);
  EXPECT_EQ(positions.GetItemFormat(0, 0) & DT_RIGHT, 0u);
  EXPECT_TRUE(dynamic_cast<CGridImageButton*>(positions.GetCell(1, CTabListArea::kStopColumn)) != nullptr);
  // The client width shared by the columns.
  EXPECT_EQ(positions.GetColumnWidth(0), 715 / 8);
  // The first fill with positions picks row 1, once.
  ASSERT_EQ(picks.size(), 1u);
  EXPECT_EQ(picks[0].first, 1);
  EXPECT_EQ(picks[0].second.code, "Au(T+D)");
  EXPECT_EQ(picks[0].second.closeSide, "s");
  EXPECT_EQ(picks[0].second.offsetFlag, "1");
  EXPECT_EQ(picks[0].second.lots, 5);
  Post(ztproto::Msg_RspPositionSplitQuery, std::vector<TPositionInfo>{gold});
  EXPECT_EQ(picks.size(), 1u);

  // Orders and deals show once their tab is current.
  ShowTab(CTabListArea::kOrdersTab);
  TOrderInfo partial;
  partial.ProdCode = "Au(T+D)";
  partial.EntrStat = "部分成交";
  partial.EntrAmt = 10;
  partial.UnmatchAmt = 4;
  partial.EntrPrice = 301.5;
  partial.EntrTime = "93015";
  partial.ExchType = "4041";
  TOrderInfo cancelled = partial;
  cancelled.EntrStat = "已撤销";
  cancelled.EntrTime = "150000";
  cancelled.ExchType = "-";
  Post(ztproto::Msg_RspOrderQuery, std::vector<TOrderInfo>{partial, cancelled});
  EXPECT_EQ(Row(CTabListArea::kOrderGrid, 0),
            (std::vector<std::wstring>{L"委托时间", L"委托状态", L"合约代码", L"委托类型", L"委托价格", L"委托数量",
                                       L"已成交", L"可撤单", L"已撤单"}));
  EXPECT_EQ(Row(CTabListArea::kOrderGrid, 1),
            (std::vector<std::wstring>{L"09:30:15", L"部分成交", L"Au(T+D)", L"延期开多仓", L"301.50", L"10", L"6",
                                       L"4", L""}));
  EXPECT_EQ(
      Row(CTabListArea::kOrderGrid, 2),
      (std::vector<std::wstring>{L"15:00:00", L"已撤销", L"Au(T+D)", L"未知类型", L"301.50", L"10", L"6", L"0", L""}));
  // Filled while no order row was chosen: row 0 and the orders tab's buttons.
  EXPECT_EQ(area.GetSelectedOrderRow(), 0);
  EXPECT_EQ(W(area.GetButton(CTabListArea::kCloseBtn)->GetButtonText()), L"撤单");
  EXPECT_FALSE(area.GetButton(CTabListArea::kHalfBtn)->IsWindowVisible());

  // Deals against a settlement of 300: 2 of the 3 older lots, 2 x (302.50 - 300) x 1000 g.
  CDataStorageProbe(session.Store()).Contracts()["Au(T+D).SGE"]->dPreSettlementPrice = 300.0;
  ShowTab(CTabListArea::kDealsTab);
  TMatchInfo close;
  close.ProdCode = "Au(T+D)";
  close.ExchType = "4043";  // 延期平多仓
  close.Bs = "s";
  close.OffsetFlag = "平仓";
  close.MatchPrice = 302.5;
  close.MatchAmount = 2;
  close.ExchTime = "093005";
  TMatchInfo open = close;
  open.ExchType = "4041";
  open.Bs = "b";
  open.OffsetFlag = "开仓";
  TMatchInfo unknown = close;
  unknown.ProdCode = "Ag(T+D)";
  Post(ztproto::Msg_RspMatchQuery, std::vector<TMatchInfo>{close, open, unknown});
  std::vector<std::wstring> profits;
  for (int r = 1; r <= 3; ++r) profits.push_back(W(Grid(CTabListArea::kDealGrid).GetItemText(r, 7)));
  EXPECT_EQ(profits, (std::vector<std::wstring>{L"5000.00", L"-", L""}));
  EXPECT_EQ(W(Grid(CTabListArea::kDealGrid).GetItemText(1, 0)), L"09:30:05");
  for (int b : {CTabListArea::kStopBtn, CTabListArea::kCloseBtn}) {
    EXPECT_FALSE(area.GetButton(b)->IsWindowVisible()) << b;
  }
}

TEST_F(TabListCellsTest, RepliesAreCutToTheTablesAndGoOnlyToTheirTab) {
  Open();
  auto reply = [](int msgId, const google::protobuf::Message& body) {
    auto msg = std::make_shared<ztproto::BaseMsg>();
    msg->mutable_head()->set_msgid(static_cast<ztproto::EnumMsgID>(msgId));
    body.SerializePartialToString(msg->mutable_body()->mutable_msgdata());
    return msg;
  };
  ztproto::TradeRspPositionSplitQuery positions;
  for (int i = 0; i < 300; ++i) {
    auto* p = positions.add_positionquery();
    p->set_prodcode("Au(T+D)");
    p->set_amt(i + 1);
  }
  ztproto::TradeRspOrderQuery orders;
  orders.add_orderquery()->set_prodcode("Au(T+D)");  // the other required fields missing
  CTabListArea::ReplyTarget target{area.m_hWnd, std::make_shared<std::atomic<long>>(CTabListArea::kPositionsTab), {}};
  CTabListArea::OnTradeReply(target, reply(ztproto::Msg_RspPositionSplitQuery, positions));
  CTabListArea::OnTradeReply(target, reply(ztproto::Msg_RspOrderQuery, orders));
  Settle();
  EXPECT_EQ(PositionTable.count, 256);
  EXPECT_EQ(PositionTable.entries[255].Amt, 256);
  EXPECT_EQ(Grid(CTabListArea::kPositionGrid).GetRowCount(), 257);
  EXPECT_EQ(area.GetOrderCount(), 0) << "an answer for the orders tab while positions show";

  // The same answer while the orders tab shows.
  target.currentTab->store(CTabListArea::kOrdersTab);
  ShowTab(CTabListArea::kOrdersTab);
  CTabListArea::OnTradeReply(target, reply(ztproto::Msg_RspOrderQuery, orders));
  Settle();
  ASSERT_EQ(area.GetOrderCount(), 1);
  EXPECT_EQ(area.GetOrder(0).ProdCode, "Au(T+D)");
  EXPECT_EQ(area.GetOrder(0).ExchType, "-");
  EXPECT_EQ(area.GetOrder(0).CancelTime, "-");
  EXPECT_EQ(area.GetOrder(0).OffsetFlag, "-");
  // An empty answer empties the list.
  CTabListArea::OnTradeReply(target, reply(ztproto::Msg_RspOrderQuery, ztproto::TradeRspOrderQuery()));
  Settle();
  EXPECT_EQ(area.GetOrderCount(), 0);
  EXPECT_EQ(Grid(CTabListArea::kOrderGrid).GetRowCount(), 1);
}

TEST(TradeListMoney, RoundsToTheCentWithoutANegativeZero) {
  const struct {
    double value;
    const wchar_t* text;
  } cases[] = {{-0.004, L"0.00"}, {-1e-9, L"0.00"}, {-0.006, L"-0.01"}, {1909.996, L"1910.00"}, {-20.0, L"-20.00"}};
  for (const auto& c : cases) EXPECT_EQ(W(trade_list::Money(c.value)), c.text) << c.value;
}

TEST(TabListAreaLots, HalfAndThirdRoundUp) {
  const struct {
    int total;
    int half;
    int third;
  } cases[] = {{5, 3, 2}, {1, 1, 1}, {4, 2, 2}, {6, 3, 2}, {0, 0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(CTabListArea::PartLots(c.total, true), c.half) << c.total;
    EXPECT_EQ(CTabListArea::PartLots(c.total, false), c.third) << c.total;
  }
}

// ---- Against the simulator ---------------------------------------------------------------

using zt_trade_test::SimHold;

class TabListSimTest : public TabListAreaTest {
 protected:
  void SetUp() override {
    TabListAreaTest::SetUp();
    ASSERT_TRUE(session.LogIn());
    ASSERT_NO_FATAL_FAILURE(TradeLogIn());
    CTradeSysWnd::SetTradeAccount(L"1008600001");
  }
  void TradeLogIn() {
    CTradeApi* api = AfxGetTradeApi();
    api->SetKeyAndIvparameter(ztsim::trade::kDefaultKey, ztsim::trade::kDefaultIv);
    zt_test::ReplyCollector login;
    api->Login("1008600001", "trade123", login.Callback());
    ASSERT_EQ(login.Body<ztproto::TradeRspLogin>().head().hrspcode(), 0);
  }
  // A new trading client that gives up on an answer after `ms`.
  void TradeTimeOut(int ms) {
    ASSERT_TRUE(zt::json::UpdateFile(session.Program().Cfg("config.json"), [ms](rapidjson::Document& doc) {
      doc["Trade"]["delay"].SetInt(ms);
      return true;
    }));
    ASSERT_TRUE(ZtCfg().LoadConfigFile("config.json"));
    CTradeApi::DeleteTradeApi();
    ASSERT_NO_FATAL_FAILURE(TradeLogIn());
  }
  void TearDown() override {
    CTradeSysWnd::SetTradeAccount(L"");
    TabListAreaTest::TearDown();
  }

  const ztwnd_data::Contract& Gold() { return *session.Store().GetContractsMap().at("Au(T+D).SGE"); }

  // An order straight through the trading client.
  void Order(const char* side, const char* offset, double price, int lots) {
    zt_test::ReplyCollector reply;
    AfxGetTradeApi()->Order("Au(T+D)", side, offset, price, lots, reply.Callback());
    ASSERT_EQ(reply.Body<ztproto::TradeRspOrder>().head().hrspcode(), 0);
  }
  void Refresh() {
    area.PostMessage(WM_TRADE_REFRESH_LISTS, 0, 0);
    Settle();
  }
  bool Until(const std::function<bool()>& done) { return session.PassUntil(done); }
  // Presses a button; `answers` boxes are answered with `button` as they come.
  void Press(int index, int answers = 0, UINT button = CMsgBoxDlgEx::kOkId) {
    if (answers > 0) boxes.Answer(answers, button);
    area.SendMessage(WM_ZTBUTTON_DOWN, 0, index);
  }
  std::wstring LastBox() { return boxes.Seen().empty() ? std::wstring() : boxes.Seen().back().text; }
};

TEST_F(TabListSimTest, PositionsFromFillsAndTheirCloses) {
  SetSwitches(true, true, true);
  Open();
  EXPECT_EQ(area.GetTradeRequests().size(), 3u) << "deals, orders, positions";
  EXPECT_EQ(Grid(CTabListArea::kPositionGrid).GetRowCount(), 1);
  ASSERT_TRUE(Until([&] { return area.GetCfgRequests().size() == 1; })) << "one bracket set per position answer";

  // A fill of 5 lots long: a position, picked once, every button enabled.
  Order("b", "0", Gold().mmp.dSellPrice[0] + 5, 5);
  Refresh();
  ASSERT_TRUE(Until([] { return PositionTable.count == 1; }));
  EXPECT_EQ(PositionTable.entries[0].CanUse, 5);
  ASSERT_EQ(picks.size(), 1u);
  EXPECT_EQ(picks[0].first, 1);
  EXPECT_EQ(picks[0].second.lots, 5);
  EXPECT_TRUE(area.GetButton(CTabListArea::kHalfBtn)->IsWindowEnabled());
  EXPECT_EQ(area.GetOrderCount(), 0) << "the orders' answer came while positions showed";
  EXPECT_EQ(area.GetCfgRequests().size(), 2u);

  // Declined: no order, but the lists are asked again.
  const size_t before = area.GetTradeRequests().size();
  CString expected;
  expected.Format(L"黄金延期 , %.2f, 卖平,  3手", Gold().mmp.dBuyPrice[0]);
  Press(CTabListArea::kHalfBtn, 1, CMsgBoxDlgEx::kCancelId);
  ASSERT_TRUE(boxes.Done());
  EXPECT_EQ(LastBox(), W(expected)) << "half of 5 is 3 at the bid";
  EXPECT_EQ(area.GetTradeRequests().size(), before + 3);
  EXPECT_TRUE(cleared.empty());

  // Half of 5 closes 3; the position's stop orders stay.
  Press(CTabListArea::kHalfBtn, 2);
  ASSERT_TRUE(Until([&] { return boxes.Done(); }));
  EXPECT_EQ(LastBox(), L"委托下单成功!");
  EXPECT_EQ(area.GetLastCloseRequest().lots, 3);
  EXPECT_EQ(area.GetLastCloseRequest().closeSide, "s");
  ASSERT_TRUE(Until([] { return PositionTable.count == 1 && PositionTable.entries[0].CanUse == 2; }));
  EXPECT_TRUE(cleared.empty()) << "a partial close keeps the stop orders";

  // A third of 2 closes 1.
  Press(CTabListArea::kThirdBtn, 2);
  ASSERT_TRUE(Until([&] { return boxes.Done(); }));
  ASSERT_TRUE(Until([] { return PositionTable.count == 1 && PositionTable.entries[0].CanUse == 1; }));

  // The whole position by its button: every closable lot, and the stop orders go.
  const int refreshes = moneyRefreshes;
  Press(CTabListArea::kCloseBtn, 2);
  ASSERT_TRUE(Until([&] { return boxes.Done(); }));
  EXPECT_EQ(LastBox(), L"委托下单成功!");
  ASSERT_EQ(cleared.size(), 1u);
  EXPECT_EQ(cleared[0].code, "Au(T+D)");
  EXPECT_EQ(cleared[0].closeSide, "s");
  EXPECT_EQ(cleared[0].lots, 1);
  EXPECT_GT(moneyRefreshes, refreshes);
  ASSERT_TRUE(Until([] { return PositionTable.count == 0; }));
  EXPECT_FALSE(area.GetButton(CTabListArea::kCloseBtn)->IsWindowEnabled());
}

TEST_F(TabListSimTest, OrdersAreCancelledOneByOneOrAll) {
  SetSwitches(true, true, true);
  Open();
  // Two orders far below the market wait: 3 and 4 lots.
  const double low = Gold().mmp.dBuyPrice[0] - 50;
  Order("b", "0", low, 3);
  Order("b", "0", low - 1, 4);
  ShowTab(CTabListArea::kOrdersTab);
  ASSERT_TRUE(Until([&] { return area.GetOrderCount() == 2; }));
  EXPECT_EQ(area.GetOrder(0).EntrStat, "已报入");
  EXPECT_TRUE(area.GetButton(CTabListArea::kStopBtn)->IsWindowEnabled());

  // Every cancellable lot in one question; both go, and the one answer the
  // trading client keeps (one callback per method) shows its text. The
  // simulator answers once both are out: on a busy machine the first answer
  // could otherwise come back before the second cancel replaces its callback.
  {
    SimHold hold(session.Sim());
    Press(CTabListArea::kStopBtn, 2);
  }
  ASSERT_TRUE(Until([&] { return boxes.Done(); }));
  ASSERT_EQ(boxes.Seen().size(), 2u);
  EXPECT_EQ(boxes.Seen()[0].text, L"可撤单共有7手, 是否要全部撤单！");
  EXPECT_EQ(boxes.Seen()[0].caption, L"提示");
  ASSERT_TRUE(Until([&] {
    return area.GetOrderCount() == 2 && area.GetOrder(0).EntrStat == "已撤销" && area.GetOrder(1).EntrStat == "已撤销";
  }));

  // Nothing left to cancel.
  Press(CTabListArea::kStopBtn, 1);
  ASSERT_TRUE(boxes.Done());
  EXPECT_EQ(LastBox(), L"现在无任何可撤单！");

  // A double click on a cancelled order selects it and says why nothing goes.
  boxes.Answer(1);
  area.SendMessage(SSWM_GRIDCTRL_DBLCLKONCELL, MAKEWPARAM(2, 0), CTabListArea::kOrderGrid);
  ASSERT_TRUE(boxes.Done());
  EXPECT_EQ(area.GetSelectedOrderRow(), 2);
  EXPECT_EQ(area.GetSelectedPositionRow(), 1) << "the positions' selection stays";
  EXPECT_EQ(LastBox(), L"没有可撤单，无法撤单");

  // A waiting order cancelled by a double click: question, then the server's text.
  Order("b", "0", low, 2);
  Refresh();
  ASSERT_TRUE(Until([&] { return area.GetOrderCount() == 3; }));
  int waiting = 0;
  for (int i = 0; i < area.GetOrderCount(); ++i) {
    if (area.GetOrder(i).EntrStat == "已报入") waiting = i + 1;
  }
  ASSERT_GT(waiting, 0);
  const int refreshes = moneyRefreshes;
  boxes.Answer(2);
  area.SendMessage(SSWM_GRIDCTRL_DBLCLKONCELL, MAKEWPARAM(waiting, 1), CTabListArea::kOrderGrid);
  ASSERT_TRUE(Until([&] { return boxes.Done(); }));
  EXPECT_EQ(boxes.Seen()[boxes.Seen().size() - 2].text, L"黄金延期, 可撤单有 2手, 是否撤销");
  EXPECT_GT(moneyRefreshes, refreshes);
  ASSERT_TRUE(Until([&] { return area.GetOrder(waiting - 1).EntrStat == "已撤销"; }));
}

// A close and a cancel whose answers are lost (the server is held past the
// client's time-out, then serves them): each ends with a box saying the
// outcome is unknown and has the lists checked; what the server did shows
// once asked, and nothing was sent twice.
TEST_F(TabListSimTest, ACloseOrCancelWhoseAnswerIsLostIsCheckedNotSentAgain) {
  Order("b", "0", Gold().mmp.dSellPrice[0] + 5, 2);
  Order("b", "0", Gold().mmp.dBuyPrice[0] - 50, 1);
  ASSERT_NO_FATAL_FAILURE(TradeTimeOut(1500));
  SetSwitches(true, true, true);
  Open();
  ASSERT_TRUE(Until([&] { return PositionTable.count == 1 && PositionTable.entries[0].CanUse == 2; }));

  {
    SimHold hold(session.Sim());
    Press(CTabListArea::kCloseBtn, 2);
    EXPECT_TRUE(zt::headless::RunUntil([&] { return boxes.Done(); }, 10000));
  }
  EXPECT_EQ(LastBox(), OutcomeUnknownText(false, "通信超时"));
  EXPECT_EQ(rechecks, 1);
  Refresh();
  ASSERT_TRUE(Until([] { return PositionTable.count == 0; })) << "the server closed it";

  ShowTab(CTabListArea::kOrdersTab);
  ASSERT_TRUE(Until([&] { return area.GetOrderCount() == 3; })) << "the fill, the resting order, the close";
  int waiting = 0;
  for (int i = 0; i < area.GetOrderCount(); ++i) {
    if (area.GetOrder(i).EntrStat == "已报入") waiting = i + 1;
  }
  ASSERT_GT(waiting, 0);
  {
    SimHold hold(session.Sim());
    boxes.Answer(2);
    area.SendMessage(SSWM_GRIDCTRL_DBLCLKONCELL, MAKEWPARAM(waiting, 1), CTabListArea::kOrderGrid);
    EXPECT_TRUE(zt::headless::RunUntil([&] { return boxes.Done(); }, 10000));
  }
  EXPECT_EQ(LastBox(), L"撤单结果未知（通信超时），正在查询委托列表核对");
  EXPECT_EQ(rechecks, 2);
  Refresh();
  ASSERT_TRUE(Until([&] { return area.GetOrder(waiting - 1).EntrStat == "已撤销"; }));

  int orders = 0, cancels = 0;
  session.Sim().WithTradeAccount("1008600001", [&](const ztsim::trade::Account* account, const auto&) {
    orders = static_cast<int>(account->orders.size());
    for (const auto& order : account->orders) cancels += order.status == "d" ? 1 : 0;
  });
  EXPECT_EQ(orders, 3) << "two orders and one close";
  EXPECT_EQ(cancels, 1);
}

TEST_F(TabListSimTest, TheStopOrderPopupAndOrphanStopOrders) {
  SetSwitches(false, false, false);
  Order("b", "0", Gold().mmp.dSellPrice[0] + 5, 2);
  // A stored stop order of a contract that has no position.
  StopOrderRecord stop;
  stop.ContractCode = "Ag(T+D)";
  stop.OnEventPrice = 5000;
  stop.BracketSet = 2;
  stop.CountNumber = 1;
  stop.BracketFlag = 2;
  stop.idNum = "100860000112345";
  StopOrderMap["Ag(T+D)s"]["100860000112345"].push_back(stop);
  Open();
  ASSERT_TRUE(Until([] { return PositionTable.count == 1; }));
  ASSERT_TRUE(config.WaitFor(215, 1));
  // Its answer has the trade window read the stored orders again.
  ASSERT_TRUE(Until([&] { return bracketChanges >= 1; }));

  // Confirmed in the view: the panel hears of it.
  zt_test::ShownScript<CSurplusLossWnd> script;
  script.Then([](CSurplusLossWnd& popup) {
    EXPECT_EQ(W(popup.GetView()->GetContract()), L"Au(T+D)");
    EXPECT_EQ(W(popup.GetView()->GetDirection()), L"多");
    EXPECT_EQ(popup.GetView()->GetMaxLots(), 2);
    popup.GetView()->SetResult(0);
    popup.PostMessage(WM_CLOSE);
  });
  const int changes = bracketChanges;
  Press(CTabListArea::kStopBtn);
  EXPECT_TRUE(script.Done());
  Settle();
  EXPECT_EQ(bracketChanges, changes + 1);

  // Left without confirming: nothing.
  script.Then([](CSurplusLossWnd& popup) { popup.PostMessage(WM_CLOSE); });
  Press(CTabListArea::kStopBtn);
  EXPECT_TRUE(script.Done());
  Settle();
  EXPECT_EQ(bracketChanges, changes + 1);
}

}  // namespace
