// The history and notice pages against the in-process simulator through
// the real CTradeApi and the client store: each page's default week shows
// the seeded records, the filters narrow them and query at once, and only
// the latest request's answer fills a grid.
#include <gtest/gtest.h>

#include <chrono>
#include <set>

#include "ZTControls/tests/ControlTest.h"
#include "platform/base/testing/Picture.h"
#include "platform/gdi/tests/Canvas.h"
#include "protocol/msgid.pb.h"
#include "sim/Simulator.h"
#include "sim/trade/TradeAccounts.h"
#include "ztbase/text/Encoding.h"
#include "ztdatacenter/trade/TradeApi.h"
#include "ztdatacenter/trade/tests/ReplyCollector.h"
#include "ztwnd/framework/store/tests/StoreTesting.h"
#include "ztwnd/trade/AnnouncementQuery.h"
#include "ztwnd/trade/HistoryQueryWnds.h"
#include "ztwnd/trade/InformationDlg.h"
#include "ztwnd/trade/TradeSysHandle.h"
#include "ztwnd/trade/tests/TradeTesting.h"

namespace {

using namespace std::chrono;

// Open the reply handlers to the tests.
class OrderProbe : public CHistoryOrderQueryWnd {
 public:
  using CHistoryOrderQueryWnd::OnOrderReply;
};
class DealProbe : public CHistoryTradeQueryWnd {
 public:
  using CHistoryTradeQueryWnd::OnMatchReply;
};
class NoticeProbe : public CAnnouncementQuery {
 public:
  using CAnnouncementQuery::OnQueryReply;
};

// The simulator starts on Tuesday 3 March 2026; the pages' week is
// 24 February to 2 March.
class HistoryQueryViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // 02:00 UTC is 10:00 in Shanghai, the same moment at which the simulator starts, so the
    // default week of the pages falls on the days the simulator has records for.
    zt::SetFixedSystemClock(sys_days{year{2026} / March / 3} + hours{2});
    ASSERT_TRUE(session.StartSimulator([](ztsim::SimOptions& o) { o.startLocal = "2026-03-03 10:00:00"; }));
    ASSERT_TRUE(session.QuoteLogin());
    CDataStorage& store = session.Store();
    store.ReqStatic();
    ASSERT_TRUE(store.IsLogin(false));
    store.Init();
    // The pages read the active contracts only (filter and price decimals).
    ASSERT_TRUE(session.PassUntil([&] { return !store.GetActiveContractsVec().empty(); }));
    zt_trade_test::LoadShippedSkin(session.Program());
    ASSERT_TRUE(host.Make(CRect(0, 0, 1300, 420)));
    ASSERT_TRUE(tradeWnd.Make(CRect(0, 0, 10, 10), WS_POPUP));
    // This window takes the place of the trade window. An error arrives with its code in wParam
    // and an owned string in lParam; the handler must take the string over so that it is released,
    // though only the code is kept.
    tradeWnd.onMessage = [this](UINT message, WPARAM wParam, LPARAM lParam) {
      if (message == WM_TRADE_NOTIFY_ERROR) {
        zt::win::TakeOwned<std::wstring>(lParam);
        errors.push_back(static_cast<int>(wParam));
      }
    };
    // The pages find the trade window through this global, so it has to be set before a page can
    // report an error.
    pTradeSysWnd = tradeWnd.m_hWnd;
    CTradeApi* api = AfxGetTradeApi();
    // The client needs the simulator's key and vector before it logs in, because both ends must
    // use the same pair.
    api->SetKeyAndIvparameter(ztsim::trade::kDefaultKey, ztsim::trade::kDefaultIv);
    zt_test::ReplyCollector login;
    api->Login("1008600001", "trade123", login.Callback());
    ASSERT_EQ(login.Body<ztproto::TradeRspLogin>().head().hrspcode(), 0);
  }
  void TearDown() override {
    // The global and the callback go first, so nothing is reported to a window that is being
    // closed. TearDown also runs when an ASSERT stopped SetUp half way, hence the handle tests
    // before the windows are destroyed.
    pTradeSysWnd = nullptr;
    tradeWnd.onMessage = nullptr;
    if (host.GetSafeHwnd() != nullptr) host.DestroyWindow();
    if (tradeWnd.GetSafeHwnd() != nullptr) tradeWnd.DestroyWindow();
    CTradeApi::DeleteTradeApi();
    zt::SetFixedSystemClock(std::nullopt);
  }

  void Open(CWnd& page) {
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(
        page.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 1300, 420), &host, 1001));
  }
  // Waits until the grid has `rows` rows and no answer is on its way.
  bool Settled(CGridCtrlEx& grid, int rows) {
    // Each round first runs the message loop, so answers waiting in the queue reach the grid
    // before its rows are counted.
    return zt_test::WaitUntil([&] {
      zt::headless::RunUntilIdle();
      return grid.GetRowCount() == rows;
    });
  }
  // Waits for the answer of the latest request (the grid refills).
  template <class Page>
  bool Answered(Page& page, const void* before) {
    // A new answer is recognised by a changed reply pointer. Pass nullptr for the first query of a
    // page, and for later ones the pointer read before the query was sent.
    return zt_test::WaitUntil([&] {
      zt::headless::RunUntilIdle();
      return page.GetReply() != nullptr && page.GetReply() != before;
    });
  }
  // A pick in a combo's list, as a click on its row.
  static void Pick(CComBoxEx& combo, const wchar_t* text) {
    // The row is found by its text. A text that is not in the list picks nothing and sends no
    // query.
    for (int i = 0; i < combo.GetCount(); ++i) {
      if (std::wstring(combo.GetDataText(i)) == text) combo.SetListButtonDown(i, combo.GetCurSel());
    }
  }
  static std::wstring Cell(CGridCtrlEx& grid, int r, int c) { return grid.GetItemText(r, c).GetString(); }

  zt_test::StoreSession session;
  zt_controls_test::CHostWnd host;
  zt_controls_test::CHostWnd tradeWnd;
  // Codes received by tradeWnd, in order of arrival.
  std::vector<int> errors;
};

TEST_F(HistoryQueryViewTest, TransfersOfTheWeekAndTheDirectionFilter) {
  EXPECT_EQ(CHistoryDirectionWnd::AccessWayOf(L"存入"), "1");
  EXPECT_EQ(CHistoryDirectionWnd::AccessWayOf(L"全部"), "");
  EXPECT_EQ(CHistoryDirectionWnd::AccessWayOf(L"取出"), "2");

  CHistoryInOutMoneyWnd page;
  Open(page);
  page.RefreshView();
  ASSERT_TRUE(Answered(page, nullptr));
  CGridCtrlEx& grid = *page.GetGrid();
  // Row 0 is the header, so three rows mean two transfers, and grid row r shows record r - 1 of
  // the reply.
  ASSERT_EQ(grid.GetRowCount(), 3);
  ASSERT_EQ(grid.GetColumnCount(), 5);
  EXPECT_EQ(Cell(grid, 1, 0), L"2026-02-25");
  EXPECT_EQ(Cell(grid, 1, 1), L"取出");
  EXPECT_EQ(Cell(grid, 2, 0), L"2026-03-02");
  EXPECT_EQ(Cell(grid, 2, 1), L"存入");
  EXPECT_EQ(Cell(grid, 2, 3), L"HT20260302");
  EXPECT_EQ(Cell(grid, 2, 4), L"是");
  CString amount;
  // The expected amount is taken from the reply, which ties the cell to the record without fixing
  // the seeded figure here. Record 1 belongs to grid row 2.
  amount.Format(L"%.2f", page.GetReply()->funddetailhisquery(1).exchbal());
  EXPECT_EQ(Cell(grid, 2, 2), amount.GetString());
  EXPECT_EQ(grid.GetColumnWidth(0), 120);
  EXPECT_EQ(grid.GetRowHeight(2), 30);

  // A pick queries at once: "存入" then "取出".
  const auto* before = page.GetReply();
  Pick(*page.GetDirectionCombo(), L"存入");
  ASSERT_TRUE(Answered(page, before));
  ASSERT_EQ(grid.GetRowCount(), 2);
  EXPECT_EQ(Cell(grid, 1, 1), L"存入");
  before = page.GetReply();
  Pick(*page.GetDirectionCombo(), L"取出");
  ASSERT_TRUE(Answered(page, before));
  ASSERT_EQ(grid.GetRowCount(), 2);
  EXPECT_EQ(Cell(grid, 1, 1), L"取出");
  // Three queries have been sent by now, yet the list holds one number: a new query replaces the
  // one before instead of adding to it.
  EXPECT_EQ(page.GetRequests().size(), 1u);
  EXPECT_TRUE(errors.empty());
}

TEST_F(HistoryQueryViewTest, TheFundChangePageShowsTheTransfersInSevenColumns) {
  CHistoryMoneyChangeWnd page;
  Open(page);
  page.RefreshView();
  ASSERT_TRUE(Answered(page, nullptr));
  CGridCtrlEx& grid = *page.GetGrid();
  ASSERT_EQ(grid.GetRowCount(), 3);
  ASSERT_EQ(grid.GetColumnCount(), 7);
  const wchar_t* titles[] = {L"日期", L"时间", L"存取方向", L"发生金额", L"备注", L"流水号", L"操作来源"};
  for (int c = 0; c < 7; ++c) EXPECT_EQ(Cell(grid, 0, c), titles[c]);
  CString amount;
  amount.Format(L"%.2f", page.GetReply()->funddetailhisquery(1).exchbal());
  // Time, remark and source show a dash in columns 1, 4 and 6. The serial number, in column 3 on
  // the transfer page, stands in column 5 here.
  const std::vector<std::wstring> row{L"2026-03-02", L"-", L"存入", amount.GetString(), L"-", L"HT20260302", L"-"};
  for (int c = 0; c < 7; ++c) EXPECT_EQ(Cell(grid, 2, c), row[c]) << c;
  EXPECT_EQ(grid.GetColumnWidth(6), 150);
}

TEST_F(HistoryQueryViewTest, OrdersOfTheWeekWithTheirContractsDecimalsAndFilters) {
  CHistoryOrderQueryWnd page;
  Open(page);
  // The contract filter lists the active contracts cut at their last point.
  CComBoxEx& contracts = *page.GetContractCombo();
  std::set<std::wstring> listed;
  // A set lets the test ask for single codes without depending on their order. "Au99.99" keeps its
  // own point because only the last one is a cut.
  for (int i = 0; i < contracts.GetCount(); ++i) listed.insert(contracts.GetDataText(i));
  EXPECT_TRUE(listed.count(L"Au99.99"));
  EXPECT_TRUE(listed.count(L"Au(T+D)"));
  EXPECT_EQ(std::wstring(contracts.GetDataText(contracts.GetCurSel())), L"全部");
  EXPECT_EQ(std::wstring(contracts.GetDataText(contracts.GetCount() - 1)), L"全部");

  page.RefreshView();
  ASSERT_TRUE(Answered(page, nullptr));
  CGridCtrlEx& grid = *page.GetGrid();
  // This refers into the reply the page holds now, so it is read only until the next query.
  const auto& orders = page.GetReply()->orderhisquery();
  ASSERT_GE(orders.size(), 5);
  ASSERT_EQ(grid.GetRowCount(), orders.size() + 1);
  ASSERT_EQ(grid.GetColumnCount(), 11);
  std::set<std::wstring> codes, states;
  for (int r = 1; r < grid.GetRowCount(); ++r) {
    const auto& o = orders[r - 1];
    const std::wstring date = Cell(grid, r, 0);
    // Dates written as yyyy-mm-dd have a fixed width, so comparing them as text compares them as
    // days.
    EXPECT_TRUE(date >= L"2026-02-24" && date <= L"2026-03-02") << date;
    // Eight characters are the length of hh:mm:ss.
    EXPECT_EQ(Cell(grid, r, 1).size(), 8u);
    codes.insert(Cell(grid, r, 2));
    states.insert(Cell(grid, r, 9));
    // Prices follow the decimals of their contract: none for Ag(T+D), two for the other contracts
    // of this week.
    const bool noDecimals = o.prodcode() == "Ag(T+D)";
    CString price;
    price.Format(noDecimals ? L"%.0f" : L"%.2f", o.entrprice());
    EXPECT_EQ(Cell(grid, r, 4), price.GetString()) << o.prodcode();
    // Column 6 is the filled quantity, worked out as ordered less unmatched: 10 ordered with 4
    // unmatched would show 6.
    EXPECT_EQ(Cell(grid, r, 6), std::to_wstring(o.entramt() - o.unmatchamt()));
    EXPECT_EQ(Cell(grid, r, 8), L"0");
    EXPECT_EQ(Cell(grid, r, 10), zt::Utf8ToWide(o.orderno()));
  }
  EXPECT_TRUE(codes.count(L"Ag(T+D)")) << "the week shows a contract without decimals";
  // Exactly two different status texts must turn up, so the week covers more than a single state.
  EXPECT_EQ(states.size(), 2u);

  // The contract filter, then the trade type, narrow the rows.
  const int all = grid.GetRowCount();
  const auto* before = page.GetReply();
  Pick(contracts, L"Au(T+D)");
  ASSERT_TRUE(Answered(page, before));
  EXPECT_LT(grid.GetRowCount(), all);
  for (int r = 1; r < grid.GetRowCount(); ++r) EXPECT_EQ(Cell(grid, r, 2), L"Au(T+D)");
  // Nothing waits for the answer to this reset. The pick below sends another query, which drops
  // the callback of this one, so the answer awaited there belongs to the trade type filter over
  // all contracts.
  Pick(contracts, L"全部");
  before = page.GetReply();
  Pick(*page.GetTradeTypeCombo(), L"延期开多仓");
  ASSERT_TRUE(Answered(page, before));
  EXPECT_LT(grid.GetRowCount(), all);
  for (int r = 1; r < grid.GetRowCount(); ++r) EXPECT_EQ(Cell(grid, r, 3), L"延期开多仓");
}

TEST_F(HistoryQueryViewTest, OnlyTheLatestRequestFillsTheGrid) {
  OrderProbe page;
  Open(page);
  page.RefreshView();
  ASSERT_TRUE(Answered(page, nullptr));
  const int rows = page.GetGrid()->GetRowCount();
  ASSERT_EQ(page.GetRequests().size(), 1u);
  const std::uint64_t first = page.GetRequests()[0];

  // A new query drops the callback of the one before.
  page.RefreshView();
  ASSERT_EQ(page.GetRequests().size(), 1u);
  const std::uint64_t second = page.GetRequests()[0];
  EXPECT_NE(second, first);
  // False means that no callback is registered under this number any more.
  EXPECT_FALSE(AfxGetTradeApi()->DelCallback(first));

  // An answer of the old request that was already on its way is dropped,
  // and so is an answer of another kind to the current one.
  ztproto::TradeRspOrderHisQuery one;
  one.mutable_head()->set_hrspcode(0);
  auto* o = one.add_orderhisquery();
  o->set_prodcode("Au(T+D)");
  ztproto::BaseMsg late;
  // Only the request number is out of date here; kind and body are what the page expects.
  late.mutable_head()->set_reqid(first);
  late.mutable_head()->set_msgid(ztproto::Msg_RspOrderHisQuery);
  late.mutable_body()->set_msgdata(one.SerializePartialAsString());
  // The handler gets a window handle rather than the page object, and its effect shows only after
  // the message loop has run.
  OrderProbe::OnOrderReply(page.m_hWnd, late);
  // This one is the reverse: the number is current and only the message kind is wrong, so each of
  // the two checks is tested alone.
  ztproto::BaseMsg other = late;
  other.mutable_head()->set_reqid(second);
  other.mutable_head()->set_msgid(ztproto::Msg_RspMatchHisQuery);
  OrderProbe::OnOrderReply(page.m_hWnd, other);
  zt::headless::RunUntilIdle();
  EXPECT_EQ(page.GetGrid()->GetRowCount(), rows);
  // The second request's own answer fills it again.
  ASSERT_TRUE(Settled(*page.GetGrid(), rows));

  // An error goes to the trade window; the grid stays.
  ztproto::BaseMsg error;
  // Number and kind are both right, so the page accepts the message as its own and finds an error
  // in the envelope instead of a body.
  error.mutable_head()->set_reqid(second);
  error.mutable_head()->set_msgid(ztproto::Msg_RspOrderHisQuery);
  error.mutable_head()->mutable_error()->set_code(7000);
  error.mutable_head()->mutable_error()->set_message("用户已在别处登录");
  OrderProbe::OnOrderReply(page.m_hWnd, error);
  zt::headless::RunUntilIdle();
  EXPECT_EQ(errors, std::vector<int>{7000});
  EXPECT_EQ(page.GetGrid()->GetRowCount(), rows);

  // Destroy drops the outstanding callback.
  page.RefreshView();
  // The window is destroyed straight after the query, without running the loop in between. The
  // page itself has to take back the callback, or the answer would be delivered for a window that
  // is gone.
  const std::uint64_t third = page.GetRequests()[0];
  page.DestroyWindow();
  EXPECT_FALSE(AfxGetTradeApi()->DelCallback(third));
}

TEST_F(HistoryQueryViewTest, DealsOfTheWeekWithTheCalendarOpen) {
  DealProbe page;
  Open(page);
  page.RefreshView();
  ASSERT_TRUE(Answered(page, nullptr));
  CGridCtrlEx& grid = *page.GetGrid();
  const auto& deals = page.GetReply()->matchhisquery();
  ASSERT_GE(deals.size(), 3);
  ASSERT_EQ(grid.GetColumnCount(), 9);
  EXPECT_EQ(grid.GetColumnWidth(7), 100);
  EXPECT_EQ(grid.GetColumnWidth(8), 140);
  for (int r = 1; r < grid.GetRowCount(); ++r) {
    // As on the order page, the header shifts the rows by one against the records.
    const auto& d = deals[r - 1];
    // The simulator's hhmmss, read as a time.
    const std::string t = d.exchtime();
    ASSERT_EQ(t.size(), 6u);
    // A time of "093015" must appear as 09:30:15.
    EXPECT_EQ(Cell(grid, r, 1), zt::Utf8ToWide(t.substr(0, 2) + ":" + t.substr(2, 2) + ":" + t.substr(4, 2)));
    CString turnover;
    // The turnover follows the same decimals as the prices on the order page: none for Ag(T+D),
    // otherwise two.
    turnover.Format(d.prodcode() == "Ag(T+D)" ? L"%.0f" : L"%.2f", d.exchbal());
    EXPECT_EQ(Cell(grid, r, 6), turnover.GetString());
    EXPECT_EQ(Cell(grid, r, 8), zt::Utf8ToWide(d.matchno()));
  }
  // The deal page by the date of its last deal: the calendar open under the end date.
  const POINT p = zt::headless::ScreenPoint(page.GetEndEdit()->m_hWnd, 10, 5);
  zt::headless::Click(p.x, p.y);
  zt::headless::RunUntilIdle();
  ASSERT_TRUE(page.GetCalendar()->IsWindowVisible());
  EXPECT_TRUE(zt_test::MatchesPicture(host.m_hWnd, "trade-history-deals", {8, 3000}));
}

// ---- Notices -------------------------------------------------------------------------

// Reads the notice dialog when it shows, then closes it.
class DialogWatch final : public zt::win::MessageObserver {
 public:
  // The helper window is ready before the observer is registered, because from then on a dialog
  // may cause a message to be posted to it.
  DialogWatch() {
    helper_.Make(CRect(0, 0, 1, 1), WS_POPUP);
    helper_.onMessage = [this](UINT message, WPARAM, LPARAM lParam) {
      // lParam carries the dialog's handle. By the time the message is handled it is looked up
      // again, and anything that is not a notice dialog is ignored.
      if (message != WM_APP + 7) return;
      auto* dialog = dynamic_cast<CInformationDlg*>(CWnd::FromHandlePermanent(reinterpret_cast<HWND>(lParam)));
      if (dialog == nullptr) return;
      CString text;
      dialog->GetTextBox()->GetWindowText(text);
      texts.emplace_back(text.GetString());
      titles.emplace_back(dialog->GetNoticeTitle().GetString());
      if (onShown) onShown(*dialog);
      // The close is posted, not sent, so this handler finishes before the dialog goes away.
      dialog->PostMessage(WM_CLOSE);
    };
    zt::win::AddMessageObserver(this);
  }
  ~DialogWatch() override {
    // The observer is removed first, so no message can be posted to the helper while it is taken
    // down.
    zt::win::RemoveMessageObserver(this);
    helper_.onMessage = nullptr;
    helper_.DestroyWindow();
  }
  // Called for messages of other windows too, so hiding and anything but a notice dialog are
  // filtered out. The reading is not done here but posted to the helper, which runs it from the
  // dialog's own message loop once the showing is through.
  void OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM, zt::win::Delivery) override {
    if (message != WM_SHOWWINDOW || !wParam) return;
    if (dynamic_cast<CInformationDlg*>(CWnd::FromHandlePermanent(hwnd)) == nullptr) return;
    helper_.PostMessage(WM_APP + 7, 0, reinterpret_cast<LPARAM>(hwnd));
  }

  std::vector<std::wstring> texts;
  std::vector<std::wstring> titles;
  // Optional; it runs while the dialog is still open, which lets a test take a picture of it.
  std::function<void(CInformationDlg&)> onShown;

 private:
  zt_controls_test::CHostWnd helper_;
};

// Builds a successful answer with encoded text: "Notice+1" should be shown as "Notice 1", and
// "%0A" is a line feed. A count of 0 gives a valid answer without notices, and titled = false
// leaves the title unset.
ztproto::BaseMsg NoticeReply(std::uint64_t request, int count, bool titled = true) {
  ztproto::TradeRspNoticeQuery rsp;
  rsp.mutable_head()->set_hrspcode(0);
  for (int i = 1; i <= count; ++i) {
    auto* n = rsp.add_noticequery();
    if (titled) n->set_title("Notice+" + std::to_string(i));
    n->set_content("line+one%0Aline+two");
    // For 1 to 9 this gives the days 20260301 to 20260309.
    n->set_pdate("2026030" + std::to_string(i % 10));
  }
  ztproto::BaseMsg m;
  m.mutable_head()->set_reqid(request);
  m.mutable_head()->set_msgid(ztproto::Msg_RspNoticeQuery);
  m.mutable_body()->set_msgdata(rsp.SerializePartialAsString());
  return m;
}

TEST_F(HistoryQueryViewTest, TheNoticesOfTheWeekAndAnOpenNotice) {
  NoticeProbe page;
  Open(page);
  page.RefreshView();
  CGridCtrlEx& grid = *page.GetGrid();
  // This grid has no header row, so three rows are three notices and row 0 is already the first
  // one.
  ASSERT_TRUE(Settled(grid, 3));
  ASSERT_EQ(grid.GetColumnCount(), 2);
  EXPECT_EQ(Cell(grid, 0, 0), L"· 系统升级通知");
  EXPECT_EQ(Cell(grid, 0, 1), L"2026-03-02");
  EXPECT_EQ(Cell(grid, 2, 1), L"2026-02-26");
  EXPECT_EQ(grid.GetColumnWidth(0), 650);
  EXPECT_EQ(page.GetNotices().size(), 3u);

  // The watch must exist before the double click, since the dialog has to be read and closed while
  // it is being shown.
  DialogWatch watch;
  watch.onShown = [&](CInformationDlg& dialog) {
    // One picture holds both windows: the page fills the top 420 pixels and the dialog is centred
    // below it from 440. A dialog 500 wide would start at 400; one wider than the picture starts
    // at 0.
    zt_test::Canvas picture(1300, 900, RGB(255, 255, 255));
    zt_controls_test::CopyWindow(host.m_hWnd, CRect(0, 0, 1300, 420), picture, CPoint(0, 0));
    CRect rc;
    dialog.GetWindowRect(&rc);
    zt_controls_test::CopyWindow(dialog.m_hWnd, CRect(0, 0, rc.Width(), rc.Height()), picture,
                                 CPoint(std::max(0, (1300 - rc.Width()) / 2), 440));
    EXPECT_TRUE(zt_test::MatchesPicture(picture.dc(), "trade-notice", {8, 3000}));
  };
  const POINT p = zt::headless::ScreenPoint(grid.m_hWnd, 60, 15);
  zt::headless::DoubleClick(p.x, p.y);
  zt::headless::RunUntilIdle();
  ASSERT_EQ(watch.titles, std::vector<std::wstring>{L"系统升级通知"});
  const std::wstring text = watch.texts[0];
  // The dialog shows its lines with CR LF, while the text kept by the page has no CR, so the line
  // ends are converted on the way into the dialog.
  EXPECT_NE(text.find(L"尊敬的会员：\r\n交易系统将于本周六凌晨 2:00"), std::wstring::npos) << text;
  EXPECT_EQ(std::wstring(page.GetLastNotice().GetString()).find(L'\r'), std::wstring::npos);
}

TEST_F(HistoryQueryViewTest, ThreeNoticesAfterFiveAndOneWithoutTitle) {
  NoticeProbe page;
  Open(page);
  page.RefreshView();
  ASSERT_TRUE(Settled(*page.GetGrid(), 3));
  // The answers below are made by hand but carry the current number, so the page takes them as
  // replies to its own query.
  const std::uint64_t request = page.GetRequest();
  NoticeProbe::OnQueryReply(page.m_hWnd, NoticeReply(request, 5));
  zt::headless::RunUntilIdle();
  NoticeProbe::OnQueryReply(page.m_hWnd, NoticeReply(request, 3));
  zt::headless::RunUntilIdle();
  CGridCtrlEx& grid = *page.GetGrid();
  ASSERT_EQ(grid.GetRowCount(), 3);
  EXPECT_EQ(Cell(grid, 0, 0), L"· Notice 1");
  // The list of notices does not shrink with a shorter answer: after five and then three, entry 4
  // is still "Notice+5". The rows of the grid, not this size, tell how many notices the latest
  // answer had.
  ASSERT_EQ(page.GetNotices().size(), 5u);
  EXPECT_EQ(page.GetNotices().at(4).title(), "Notice+5");
  // No notices, an old request's answer and another kind leave it all.
  NoticeProbe::OnQueryReply(page.m_hWnd, NoticeReply(request, 0));
  // The answers that must be dropped are untitled, so taking one by mistake would turn the first
  // row into "-".
  NoticeProbe::OnQueryReply(page.m_hWnd, NoticeReply(request - 1, 1, false));
  ztproto::BaseMsg other = NoticeReply(request, 1, false);
  other.mutable_head()->set_msgid(ztproto::Msg_RspOrderHisQuery);
  NoticeProbe::OnQueryReply(page.m_hWnd, other);
  zt::headless::RunUntilIdle();
  EXPECT_EQ(grid.GetRowCount(), 3);
  EXPECT_EQ(Cell(grid, 0, 0), L"· Notice 1");

  // Untitled: "-" in the list and in the dialog's title.
  NoticeProbe::OnQueryReply(page.m_hWnd, NoticeReply(request, 1, false));
  zt::headless::RunUntilIdle();
  ASSERT_EQ(grid.GetRowCount(), 1);
  EXPECT_EQ(Cell(grid, 0, 0), L"-");
  DialogWatch watch;
  // ShowNotice returns only after its dialog is closed, which is why the results can be checked
  // without running the loop.
  page.ShowNotice(0);
  page.ShowNotice(7);  // no notice in that row: nothing
  EXPECT_EQ(watch.titles, std::vector<std::wstring>{L"-"});
  // The plus signs became spaces and "%0A" a line feed, which the dialog shows as CR LF.
  EXPECT_EQ(watch.texts, std::vector<std::wstring>{L"line one\r\nline two"});

  // Destroy drops the request that waits.
  page.RefreshView();
  const std::uint64_t last = page.GetRequest();
  page.DestroyWindow();
  EXPECT_FALSE(AfxGetTradeApi()->DelCallback(last));
}

}  // namespace
