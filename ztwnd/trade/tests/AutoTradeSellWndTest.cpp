// The automatic stop-loss and take-profit page against the in-process
// simulator through the real configuration client: the simulator's
// tradable contracts merged with the stored limits, the list's rows and
// caption strip while scrolling, the tick edits, which entries a save
// sends, and what its answer shows.
#include "ztwnd/trade/AutoTradeSellWnd.h"

#include <gtest/gtest.h>

#include "ZTControls/ControlMessages.h"
#include "ZTControls/tests/ControlTest.h"
#include "platform/base/testing/Picture.h"
#include "platform/gdi/DrawingSpy.h"
#include "protocol/msgid.pb.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/text/Encoding.h"
#include "ztdatacenter/trade/tests/ReplyCollector.h"
#include "ztdatacenter/tradecfg/TradeCfgApi.h"
#include "ztwnd/framework/store/tests/StoreTesting.h"
#include "ztwnd/trade/TradeMessages.h"
#include "ztwnd/trade/tests/TradeTesting.h"

namespace {

using zt::gdi::Drawn;
using zt_controls_test::CHostWnd;

constexpr const char* kAccount = "1008600001";

// A null window gives an empty text, the same result as an empty edit.
std::wstring TextOf(CWnd* wnd) {
  CString text;
  if (wnd != nullptr) wnd->GetWindowText(text);
  return text.GetString();
}

// Window rectangles come in screen coordinates; converting them to the parent's client area makes
// positions comparable before and after scrolling.
CRect RectIn(CWnd& parent, CWnd* control) {
  CRect rc;
  control->GetWindowRect(&rc);
  parent.ScreenToClient(&rc);
  return rc;
}

// Each test starts with a logged-in session, a stored trade user and a host window in the place of
// the trade window. The page itself is made only by Open, so a test can first put limits on the
// server with Store.
class AutoTradeSellWndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zt_trade_test::LoadShippedSkin(session.Program());
    ASSERT_TRUE(session.LogIn());
    TradeUserInfo trader;
    trader.UserId = kAccount;
    ASSERT_TRUE(ZtCfg().SetTradeUserInfo(trader));
    ASSERT_TRUE(tradeWnd.Make(CRect(0, 0, 1000, 300)));
    // Counting this message shows whether the page asked the trade window to query its stop orders
    // again.
    tradeWnd.onMessage = [this](UINT message, WPARAM, LPARAM) {
      if (message == WM_TRADE_QUERY_AUTO_STOP_ORDER) ++queries;
    };
  }
  void TearDown() override {
    // A test that stopped before Open has no page window, hence the check. The page is a child of
    // tradeWnd and goes first.
    if (page.GetSafeHwnd() != nullptr) page.DestroyWindow();
    // The handler captures this fixture, so it is removed before the window's last messages.
    tradeWnd.onMessage = nullptr;
    tradeWnd.DestroyWindow();
  }

  // Limits stored before the page opens.
  void Store(const std::vector<CfgApiBrackets>& rows) {
    zt_test::ReplyCollector reply;
    CTradeCfgApi::GetInstance()->TradeReqBracketsSet(rows, reply.Callback());
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(reply.Body<ztproto::TradeRspBracketsSet>().head().hrspcode(), ztproto::SUCCESS);
  }
  // The distances are given as earn, then deficit, the reverse of the order on the page:
  // Limit("Au(T+D)", 300, 200, true) shows 200 in the left edit and 300 in the right one.
  static CfgApiBrackets Limit(const char* code, double earn, double deficit, bool shown) {
    CfgApiBrackets b;
    b.ContractCode = code;
    b.EarnMinPrice = earn;
    b.DeficitMinPrice = deficit;
    b.isShow = shown;
    b.ContractMechanismCode = "SGE";
    return b;
  }
  // Reads the limits back from the server, keyed by contract code. Indexing the result with an
  // unknown code would add a default entry, so absence has to be tested with count.
  std::map<std::string, ztproto::TradeRspBracketsGet_RspBracketsGet> ServerLimits() {
    zt_test::ReplyCollector reply;
    CTradeCfgApi::GetInstance()->TradeReqBracketsGet(reply.Callback());
    std::map<std::string, ztproto::TradeRspBracketsGet_RspBracketsGet> limits;
    // Kept in a variable because bracketsget() refers into the message, which must outlive the
    // loop.
    const auto body = reply.Body<ztproto::TradeRspBracketsGet>();
    for (const auto& b : body.bracketsget()) limits[b.contractcode()] = b;
    return limits;
  }
  void Open(const CRect& rc) {
    ASSERT_TRUE(page.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rc, &tradeWnd, 1001));
    // The list is filled by replies that come after the window is created, so the test waits until
    // all seven contracts are there.
    ASSERT_TRUE(session.PassUntil([] { return AutoStopPageList().size() == 7; }));
    session.PassUntil([] { return true; });
  }
  // The index serves both AutoStopPageList and AutoStopRows, whose entries correspond one to one.
  // A code that is not listed gives -1, which must not be used as an index.
  int Entry(const std::string& code) {
    for (size_t i = 0; i < AutoStopPageList().size(); ++i) {
      if (AutoStopPageList()[i].ContractCode == code) return static_cast<int>(i);
    }
    return -1;
  }
  // Sends the page the button's message directly; SendMessage returns only after the page has
  // handled it.
  void Save() { page.SendMessage(WM_ZTBUTTON_DOWN, 0, CAutoTradeSellWnd::kSaveId); }
  // Posts the page an answer as the configuration client's callback does.
  template <class Body>
  void Answer(int msgId, const Body& body) {
    auto msg = std::make_shared<ztproto::BaseMsg>();
    msg->mutable_head()->set_msgid(static_cast<ztproto::EnumMsgID>(msgId));
    // Partial serialising lets a test send a body without its head, which a full one could refuse.
    body.SerializePartialToString(msg->mutable_body()->mutable_msgdata());
    CAutoTradeSellWnd::OnConfigReply(page.m_hWnd, msg);
    session.PassUntil([] { return true; });
  }

  // Members are built from top to bottom and destroyed in reverse: config exists before the
  // session does, and page goes before its parent tradeWnd.
  zt_test::ConfigRequests config;
  zt_test::StoreSession session;
  CHostWnd tradeWnd;
  CAutoTradeSellWnd page;
  int queries = 0;
  zt_test::BoxAnswers boxes;
};

TEST_F(AutoTradeSellWndTest, TradableContractsMergedWithStoredLimitsInRowsOfThree) {
  // Three cases in one store: a limit that is on, one that is off, and one for a contract that
  // cannot be traded.
  Store({Limit("Au(T+D)", 300, 200, true), Limit("Ag(T+D)", 10, 20, false), Limit("au2702", 5, 5, true)});
  Open(CRect(0, 0, 1000, 250));
  const std::vector<AutoStopRecord>& list = AutoStopPageList();
  ASSERT_EQ(list.size(), 7u) << "the simulator's seven Shanghai contracts";
  EXPECT_EQ(Entry("au2702"), -1) << "stored, not tradable";
  const AutoStopStyle& style = AutoStopStyleValues;
  const int H = style.H();
  ASSERT_GT(H, 0);

  CTScrollWnd& scroll = *page.GetList();
  ASSERT_EQ(AutoStopRows().size(), 7u);
  for (int i = 0; i < 7; ++i) {
    // Entry 4 falls into column 1 of row 1, so x = 294 and y = 10 + H + 30. Its check box spans
    // 294 to 384, its left edit 386 to 454 and its right edit 474 to 542.
    const int x = 294 * (i % 3);
    const int y = 10 + H + 30 * (i / 3);  // rows 3, 3 and 1
    const AutoStopRow& row = AutoStopRows()[i];
    EXPECT_EQ(RectIn(scroll, row.Check.get()), CRect(x, y, x + 90, y + 20)) << i;
    EXPECT_EQ(RectIn(scroll, row.Left.get()), CRect(x + 92, y, x + 160, y + 20)) << i;
    EXPECT_EQ(RectIn(scroll, row.Right.get()), CRect(x + 180, y, x + 248, y + 20)) << i;
    EXPECT_EQ(std::wstring(row.Check->GetString().GetString()), zt::GbkToWide(list[i].ContractCode));
  }
  // The list is 0.4 of the page high, less than its content: H + 10 + 3 rows of 30.
  SCROLLINFO info{};
  info.cbSize = sizeof(SCROLLINFO);
  info.fMask = SIF_ALL;
  ASSERT_TRUE(::GetScrollInfo(scroll.m_hWnd, SB_VERT, &info));
  // A page 250 high gives the list 100, while its content needs H + 100. As H is above zero, there
  // is always something to scroll.
  EXPECT_EQ(info.nMax, H + 10 + 90);

  // On: its two integers; off: empty edits with the grey hint.
  const AutoStopRow& gold = AutoStopRows()[Entry("Au(T+D)")];
  EXPECT_EQ(gold.Check->GetValue(), 1);
  EXPECT_EQ(TextOf(gold.Left.get()), L"200");
  EXPECT_EQ(TextOf(gold.Right.get()), L"300");
  const AutoStopRow& silver = AutoStopRows()[Entry("Ag(T+D)")];
  // The store holds 10 and 20 for this contract, but a limit that is off must not show them.
  EXPECT_EQ(silver.Check->GetValue(), 0);
  EXPECT_EQ(TextOf(silver.Left.get()), L"");
  EXPECT_EQ(std::wstring(silver.Left->GetDefaultString().GetString()), L"个最小变动价位");
  EXPECT_EQ(std::wstring(silver.Right->GetDefaultString().GetString()), L"个最小变动价位");

  // The tick edits take digits only.
  silver.Left->SetFocus();
  // The keys go to the edit that has the focus. Of the five, the letter, the point and the minus
  // sign are dropped.
  zt_trade_test::TypeKeys(L"1a.5-");
  EXPECT_EQ(TextOf(silver.Left.get()), L"15");

  page.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  zt::headless::RunUntilIdle();
  // Only checks that the result is not empty; no picture is compared here.
  EXPECT_FALSE(zt_test::SaveSnapshot(tradeWnd.m_hWnd, "trade-autostop").empty());
}

TEST_F(AutoTradeSellWndTest, ScrollingSidewaysMovesTheCaptionsWithTheRows) {
  // Three columns reach to 2 * 294 + 248 = 836, wider than this page of 500, so the list can
  // scroll sideways.
  Open(CRect(0, 0, 500, 250));
  CTScrollWnd& scroll = *page.GetList();
  CScrollWndTitle& strip = *scroll.GetCaptionStrip();
  // Draws the captions into a memory DC and returns the strings the spy recorded, so their
  // positions can be checked without the screen. A new memory DC starts with a bitmap of one
  // pixel; this one is 900 wide because three groups of 294 need 882.
  auto captionsAt = [&]() {
    CClientDC client(&strip);
    CDC dc;
    dc.CreateCompatibleDC(&client);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&client, 900, 40);
    dc.SelectObject(&bitmap);
    zt::gdi::DrawingSpy drawn(dc.GetSafeHdc());
    strip.DrawCaptions(&dc, CRect(0, 0, 900, 40));
    return drawn.Of(Drawn::kString);
  };
  auto before = captionsAt();
  // Three captions for each of three columns. Index 4 is therefore the second caption of the
  // second column, at 294 + 92 = 386, right above that column's left edit.
  ASSERT_EQ(before.size(), 9u);
  EXPECT_EQ(before[0].text, L"合约代码");
  EXPECT_FLOAT_EQ(before[0].box.X, 15);
  EXPECT_FLOAT_EQ(before[4].box.X, 294 + 92);
  const CRect check0 = RectIn(scroll, AutoStopRows()[0].Check.get());

  // SB_LINEDOWN has the same value as SB_LINERIGHT, so in WM_HSCROLL it means one step to the
  // right, which moves the content 20 to the left.
  scroll.SendMessage(WM_HSCROLL, SB_LINEDOWN, 0);
  zt::headless::RunUntilIdle();
  CRect moved = check0;
  moved.OffsetRect(-20, 0);
  EXPECT_EQ(RectIn(scroll, AutoStopRows()[0].Check.get()), moved);
  auto after = captionsAt();
  ASSERT_EQ(after.size(), 9u);
  // The first caption now starts at -5, partly outside the strip, just as the check boxes below it
  // start at -20.
  EXPECT_FLOAT_EQ(after[0].box.X, 15 - 20);
  EXPECT_EQ(strip.GetOffsetX(), -20);

  // Down: the rows move up, the strip stays on top.
  scroll.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
  zt::headless::RunUntilIdle();
  EXPECT_LT(RectIn(scroll, AutoStopRows()[0].Check.get()).top, check0.top);
  // The sideways offset must survive scrolling down.
  EXPECT_EQ(RectIn(scroll, AutoStopRows()[0].Check.get()).left, moved.left);
  EXPECT_EQ(RectIn(scroll, &strip).top, 0);
}

TEST_F(AutoTradeSellWndTest, ASaveSendsTheEntriesThatDifferFromTheStoredLimits) {
  Store({Limit("Au(T+D)", 300, 200, true), Limit("Ag(T+D)", 10, 20, false)});
  Open(CRect(0, 0, 1000, 300));
  // Counted after Store has sent its own set request, so that later differences come from the
  // page's saves alone.
  const int sets = config.Count(ztproto::Config_ReqTradeReqBracketsSet);

  // Nothing changed: nothing goes, nothing is said.
  Save();
  EXPECT_TRUE(config.Settle());
  EXPECT_EQ(config.Count(ztproto::Config_ReqTradeReqBracketsSet), sets);

  // A switch turned on with its distances, and the numbers alone of one that is on.
  AutoStopRow& silver = AutoStopRows()[Entry("Ag(T+D)")];
  silver.Check->SetValue(1);
  silver.Left->SetWindowText(L"40");
  silver.Right->SetWindowText(L"50");
  // Only the right edit changes. The left one keeps 200, and the check on the server below shows
  // that the save carries both distances of the entry.
  AutoStopRows()[Entry("Au(T+D)")].Right->SetWindowText(L"310");
  // Set up before the save, so that an answer is ready when the box opens.
  boxes.Answer(1);
  Save();
  ASSERT_TRUE(session.PassUntil([&] { return boxes.Done(); }));
  EXPECT_EQ(boxes.Seen().back().caption, L"提示");
  EXPECT_FALSE(boxes.Seen().back().text.empty()) << "the server's text";
  // Two entries changed, yet they go out together in one request.
  EXPECT_EQ(config.Count(ztproto::Config_ReqTradeReqBracketsSet), sets + 1);
  ASSERT_TRUE(session.PassUntil([&] { return queries == 1; }));
  auto limits = ServerLimits();
  EXPECT_TRUE(limits["Ag(T+D)"].isshow());
  EXPECT_DOUBLE_EQ(limits["Ag(T+D)"].deficitminprice(), 40);
  EXPECT_DOUBLE_EQ(limits["Ag(T+D)"].earnminprice(), 50);
  EXPECT_TRUE(limits["Au(T+D)"].isshow());
  EXPECT_DOUBLE_EQ(limits["Au(T+D)"].earnminprice(), 310);
  EXPECT_DOUBLE_EQ(limits["Au(T+D)"].deficitminprice(), 200);
  EXPECT_EQ(limits.count("Au99.99"), 0u) << "an unchanged entry is not sent";

  // The save's answer text is always shown; only success asks the trade window again.
  ztproto::TradeRspBracketsSet refused;
  refused.mutable_head()->set_huserid(kAccount);
  refused.mutable_head()->set_hrspcode(ztproto::FAILURE);
  refused.mutable_head()->set_hrspmsg(zt::WideToUtf8(L"止盈止损参数无效"));
  boxes.Answer(1);
  // Goes straight to the page instead of through the simulator, so the test can choose the refusal
  // and its text.
  Answer(ztproto::Config_RspTradeRspBracketsSet, refused);
  ASSERT_TRUE(boxes.Done());
  EXPECT_EQ(boxes.Seen().back().text, L"止盈止损参数无效");
  // Still the one query from the successful save above.
  EXPECT_EQ(queries, 1);
}

TEST_F(AutoTradeSellWndTest, AnswersWithoutAHeadOrEntriesLeaveTheLists) {
  Store({Limit("Au(T+D)", 300, 200, true)});
  Open(CRect(0, 0, 1000, 300));
  // A tradable list without a head is no success; an empty one builds nothing.
  ztproto::TradeRspActiveContractCodeGet headless;
  // The made-up contract is marked active, so it would appear in the list if the page accepted an
  // answer without a head.
  headless.add_activecontractcodeget()->set_contractcode("Xx");
  headless.mutable_activecontractcodeget(0)->set_isactive(true);
  Answer(ztproto::Config_RspActiveContractCodeGet, headless);
  ztproto::TradeRspActiveContractCodeGet empty;
  empty.mutable_head()->set_hrspcode(ztproto::SUCCESS);
  Answer(ztproto::Config_RspActiveContractCodeGet, empty);
  ztproto::TradeRspBracketsGet noStore;
  Answer(ztproto::Config_RspTradeRspBracketsGet, noStore);
  // After all three answers the lists are still those loaded by Open: seven tradable contracts and
  // one stored limit.
  EXPECT_EQ(page.GetTradableList().size(), 7u);
  ASSERT_EQ(page.GetStoredList().size(), 1u);
  EXPECT_TRUE(page.IsShownInStore("Au(T+D)"));
  // Lacks the closing bracket: a code has to match as a whole, not just by its beginning.
  EXPECT_FALSE(page.IsShownInStore("Au(T+D"));
  EXPECT_EQ(AutoStopPageList().size(), 7u);
  EXPECT_EQ(Entry("Xx"), -1);
  EXPECT_EQ(TextOf(AutoStopRows()[Entry("Au(T+D)")].Left.get()), L"200");
  EXPECT_EQ(queries, 0);
  // Only stored contracts that are not tradable: nothing to show.
  AutoStopRecord foreign;
  foreign.ContractCode = "au2702";
  // Tradable contracts are the first argument and stored limits the second. The merge is driven by
  // the first, so a stored limit alone yields no entry.
  EXPECT_TRUE(MergeAutoStopLists({}, {foreign}).empty());
}

}  // namespace
