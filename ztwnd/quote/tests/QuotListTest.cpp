// The quote list page against the in-process simulator and the real data
// centre: loading a market through a step (requests read back from the
// simulator's journal), the current contract and what it tells the
// client, the grid's events, the header's sort cycle, the tab strip's
// sides, and pictures of the SGE and GOLD tabs with live cells.
#include <gtest/gtest.h>

#include "ZTControls/ControlMessages.h"
#include "platform/base/testing/Picture.h"
#include "platform/base/testing/TestWindows.h"
#include "protocol/msgid.pb.h"
#include "protocol/quote.pb.h"
#include "ztbase/cmd/CmdCenter.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztwnd/framework/StepManager.h"
#include "ztwnd/framework/store/tests/StoreTesting.h"
#include "ztwnd/quote/QuotListWnd.h"
#include "ztwnd/quote/tests/ExchangeProbe.h"

namespace {

TEST(QuotList, LayoutByMarket) {
  const std::pair<const char*, int> cases[] = {{"GOLD", 1},  {"LME", 1},  {"GC", 1},  {"PG", 1},  {"CME", 1},
                                               {"FOREX", 2}, {"gold", 0}, {"SGE", 0}, {"ZXPZ", 0}};
  for (const auto& [id, layout] : cases) EXPECT_EQ(CQuotListWnd::GetLayoutType(id), layout) << id;
}

// The one-second rebuild repaints the grid only when a reply changed a row:
// with nothing new the grid keeps what it shows and nothing is invalid.
TEST(QuotListGrid, ARebuildWithoutNewRepliesRepaintsNothing) {
  HWND host = zt_test::MakePopup({0, 0, 1000, 560});
  CQuotListWnd page;
  ASSERT_TRUE(page.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1000, 560), CWnd::FromHandle(host), 100));
  CExchange& table = *page.GetTable();
  table.SetReqSwitches(false, false, false);
  for (const char* id : {"Au(T+D).SGE", "Ag(T+D).SGE"}) table.AddContract(id);
  page.RedrawGrid();
  page.GetGrid()->UpdateWindow();
  ASSERT_FALSE(::GetUpdateRect(page.GetGrid()->m_hWnd, nullptr, FALSE));

  page.RedrawGrid();
  EXPECT_FALSE(::GetUpdateRect(page.GetGrid()->m_hWnd, nullptr, FALSE));

  ztproto::Response rsp;
  rsp.set_result(ztproto::ErrServiceOK);
  rsp.set_service(ztproto::ServiceDyna);
  ztproto::QuoteData* data = rsp.add_data();
  data->set_obj("Ag(T+D).SGE");
  data->mutable_dynas()->add_lastprice(10500);
  ztproto::BaseMsg msg;
  msg.mutable_head()->set_msgid(ztproto::Msg_Response);
  rsp.SerializeToString(msg.mutable_body()->mutable_msgdata());
  CExchange::StoreReply(CExchangeProbe::Store(table), 7, &msg);
  page.RedrawGrid();
  EXPECT_TRUE(::GetUpdateRect(page.GetGrid()->m_hWnd, nullptr, FALSE));
  page.DestroyWindow();
  ::DestroyWindow(host);
}

// Contract tables still queued when the page closes go with it, and a
// reply after that posts nowhere.
TEST(QuotListReplies, APageClosedWithContractTablesQueuedDropsThem) {
  HWND host = zt_test::MakePopup({0, 0, 1000, 560});
  CQuotListWnd page;
  ASSERT_TRUE(page.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1000, 560), CWnd::FromHandle(host), 100));
  ztproto::Response rsp;
  rsp.set_service(ztproto::ServiceStaticCode);
  rsp.set_result(ztproto::ErrServiceOK);
  for (const char* market : {"SGE", "GOLD"}) {
    ztproto::QuoteData* data = rsp.add_data();
    data->set_obj(market);
    data->mutable_staticcodes()->add_instruments()->set_instrumentid("X");
  }
  ztproto::BaseMsg msg;
  msg.mutable_head()->set_msgid(ztproto::Msg_Response);
  rsp.SerializePartialToString(msg.mutable_body()->mutable_msgdata());
  const HWND window = page.m_hWnd;
  page.DCCallback(page.GetStaticReqId(), &msg);
  MSG queued;
  ASSERT_TRUE(::PeekMessage(&queued, window, WM_QUOTELIST_STATIC, WM_QUOTELIST_STATIC, PM_NOREMOVE));
  page.DestroyWindow();
  EXPECT_FALSE(::PeekMessage(&queued, nullptr, WM_QUOTELIST_STATIC, WM_QUOTELIST_STATIC, PM_NOREMOVE));
  CQuotListWnd::PostStaticCodes(window, page.GetStaticReqId(), &msg);
  EXPECT_FALSE(::PeekMessage(&queued, nullptr, WM_QUOTELIST_STATIC, WM_QUOTELIST_STATIC, PM_NOREMOVE));
  zt::headless::RunUntilIdle();
  ::DestroyWindow(host);
}

class QuotListSimTest : public zt_test::WindowTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(session.StartSimulator([](ztsim::SimOptions& o) { o.startLocal = "2026-01-05 10:00:00"; }));
    CCmdCenter::getInstance()->Register("rightinfoWnd", [this](std::string, std::string params) {
      commands.push_back(params);
      return true;
    });
    host = zt_test::MakePopup({0, 0, 1000, 560});
  }
  void TearDown() override {
    if (page.m_hWnd != nullptr) page.DestroyWindow();
    CCmdCenter::getInstance()->UnRegister("rightinfoWnd");
    zt_test::WindowTest::TearDown();
  }
  void Create(int width = 1000) {
    ASSERT_TRUE(page.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, width, 560), CWnd::FromHandle(host), 100));
  }
  // Clicks a market's tab and waits for its rows.
  testing::AssertionResult Load(int tab, const std::string& market, int rows) {
    page.SendMessage(WM_CUSTOMTAB_CLICK, tab, CQuotListWnd::kTabId);
    if (session.PassUntil([&] {
          return page.GetTable() && page.GetTable()->GetMarketId() == market && page.GetTable()->GetRowCount() == rows;
        })) {
      return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << market << " did not load";
  }
  bool LiveCells() {
    return session.PassUntil([&] {
      page.RedrawGrid();
      for (int r = 1; r < page.GetGrid()->GetRowCount(); ++r) {
        if (page.GetGrid()->GetItemText(r, 2) == L"-") return false;
      }
      return page.GetGrid()->GetRowCount() > 1;
    });
  }
  std::string Objs() {
    std::string out;
    for (int i = 0; i < page.GetTable()->GetRowCount(); ++i) out += page.GetTable()->GetObj(i) + " ";
    return out;
  }

  zt_test::StoreSession session;
  HWND host = nullptr;
  CQuotListWnd page;
  std::vector<std::string> commands;
};

TEST_F(QuotListSimTest, LoadingAMarketSelectsTheCurrentContractAndTellsTheClient) {
  ZtGlobal::GetInstance()->Set("QuoteCurObjID", std::string("Ag(T+D).SGE"), true);
  Create();
  ASSERT_EQ(page.GetTabStrip()->GetTabCount(), 5);
  commands.clear();
  ASSERT_TRUE(Load(1, "SGE", 7));
  EXPECT_EQ(Objs(), "Au(T+D).SGE Ag(T+D).SGE mAu(T+D).SGE Au99.99.SGE Au99.95.SGE Au100g.SGE Pt99.95.SGE ");
  int statics = 0;
  const auto journal = session.Sim().QuoteRequests();
  for (size_t i = 0; i < journal.size(); ++i) {
    const auto& r = journal[i].request;
    if (r.service() == ztproto::ServiceStaticCode && r.sub() == ztproto::SubOn && r.objs(0) == "SGE") ++statics;
  }
  // The data centre shares one subscription among its askers.
  EXPECT_GE(statics, 1);
  EXPECT_EQ(page.GetGrid()->GetFocusCell().row, 2);
  EXPECT_EQ(ZtGlobal::GetInstance()->GetStr("QuoteCurExchangeID"), "SGE");
  EXPECT_EQ(ZtGlobal::GetInstance()->GetStr("QuoteCurObj"), "Ag(T+D)");
  EXPECT_EQ(commands, std::vector<std::string>{"Obj=Ag(T+D).SGE"});
  EXPECT_EQ(AfxGetStepManager().GetCurrentStep().m_strContract, CString(L"Ag(T+D).SGE"));

  ASSERT_TRUE(LiveCells());
  EXPECT_EQ(page.GetGrid()->GetItemText(4, 1), CString(L"黄金99.99"));
  page.UpdateWindow();
  zt_test::SaveSnapshot(page.m_hWnd, "quote_list");

  // Row events outside the table do nothing.
  const struct {
    WPARAM cell;
    LRESULT result;
  } events[] = {{MAKEWPARAM(0xFFFF, 2), -1}, {MAKEWPARAM(0, 2), -2}, {MAKEWPARAM(8, 2), -2}, {MAKEWPARAM(3, 2), 0}};
  for (const auto& e : events) {
    EXPECT_EQ(page.SendMessage(SSWM_GRIDCTRL_CLICKONCELL, e.cell, CQuotListWnd::kGridId), e.result);
  }
  EXPECT_EQ(ZtGlobal::GetInstance()->GetStr("QuoteCurObjID"), "mAu(T+D).SGE");
  EXPECT_EQ(page.SendMessage(SSWM_GRIDCTRL_KEYDOWN, 1, VK_UP), 0);
  EXPECT_EQ(ZtGlobal::GetInstance()->GetStr("QuoteCurObjID"), "Au(T+D).SGE");

  // A double click opens the time-share chart; none on the header.
  const int steps = AfxGetStepManager().GetStepCount();
  EXPECT_EQ(page.SendMessage(SSWM_GRIDCTRL_DBLCLKONCELL, MAKEWPARAM(0, 1), CQuotListWnd::kGridId), -2);
  EXPECT_EQ(AfxGetStepManager().GetStepCount(), steps);
  EXPECT_EQ(page.SendMessage(SSWM_GRIDCTRL_DBLCLKONCELL, MAKEWPARAM(2, 1), CQuotListWnd::kGridId), 0);
  const STEP_CONF chart = AfxGetStepManager().GetCurrentStep();
  EXPECT_EQ(chart.m_PageType, STEP_PAGE_CONTRACT_DETAILS);
  EXPECT_EQ(chart.m_ContractDetailsSC.bIsKLineWnd, FALSE);
  EXPECT_EQ(chart.m_ContractDetailsSC.emKlineCycle, 0);
  EXPECT_EQ(chart.m_strContract, CString(L"Ag(T+D).SGE"));
}

// The rows follow the exchange's contract table on every push: contracts
// it no longer lists go, new ones come, and the current contract is chosen
// and published again (after a market reset too).
TEST_F(QuotListSimTest, EveryPushOfTheContractTableRefillsTheRows) {
  Create();
  ZtGlobal::GetInstance()->Set("QuoteCurObjID", std::string("Au100g.SGE"), true);
  commands.clear();
  ASSERT_TRUE(Load(1, "SGE", 7));
  ASSERT_EQ(commands, std::vector<std::string>{"Obj=Au100g.SGE"});
  const auto push = [&](std::initializer_list<const char*> codes) {
    ztproto::Response rsp;
    rsp.set_service(ztproto::ServiceStaticCode);
    rsp.set_result(ztproto::ErrServiceOK);
    ztproto::QuoteData* data = rsp.add_data();
    data->set_obj("SGE");
    data->mutable_staticcodes()->set_exchangeid("SGE");
    for (const char* code : codes) data->mutable_staticcodes()->add_instruments()->set_instrumentid(code);
    ztproto::BaseMsg msg;
    msg.mutable_head()->set_msgid(ztproto::Msg_Response);
    rsp.SerializePartialToString(msg.mutable_body()->mutable_msgdata());
    page.DCCallback(page.GetStaticReqId(), &msg);
    session.Pass();
  };

  // A push does not take the keyboard focus from another window.
  HWND other = zt_test::MakePopup({0, 600, 100, 700});
  ::SetFocus(other);
  commands.clear();
  push({"Au(T+D)", "Au99.99", "Au100g", "Ag99.99"});
  EXPECT_EQ(::GetFocus(), other);
  EXPECT_EQ(Objs(), "Au(T+D).SGE Au99.99.SGE Au100g.SGE Ag99.99.SGE ");
  EXPECT_EQ(page.GetGrid()->GetRowCount(), 5);
  EXPECT_EQ(page.GetGrid()->GetFocusCell().row, 3);
  EXPECT_EQ(commands, std::vector<std::string>{"Obj=Au100g.SGE"});

  // The current contract delisted: the first one becomes current.
  commands.clear();
  push({"Au99.99", "Ag99.99"});
  EXPECT_EQ(Objs(), "Au99.99.SGE Ag99.99.SGE ");
  EXPECT_EQ(page.GetGrid()->GetFocusCell().row, 1);
  EXPECT_EQ(ZtGlobal::GetInstance()->GetStr("QuoteCurObjID"), "Au99.99.SGE");
  EXPECT_EQ(commands, std::vector<std::string>{"Obj=Au99.99.SGE"});

  // The simulator's market reset pushes its table: the rows come back and
  // the current contract is published again.
  commands.clear();
  session.Sim().AnnounceMarketReset({"SGE"});
  ASSERT_TRUE(session.PassUntil([&] { return page.GetTable()->GetRowCount() == 7; }));
  EXPECT_EQ(ZtGlobal::GetInstance()->GetStr("QuoteCurObjID"), "Au99.99.SGE");
  EXPECT_EQ(commands.back(), "Obj=Au99.99.SGE");
}

TEST_F(QuotListSimTest, TheHeaderCyclesDownUpAndBackToTheLoadOrder) {
  Create();
  ASSERT_TRUE(Load(1, "SGE", 7));
  ASSERT_TRUE(LiveCells());
  const std::string loaded = Objs();
  int price = -1;
  CGridLayout layout = page.GetLayout();
  for (int c = 0; c < layout.GetSize(); ++c) {
    if (layout[c]->GetFieldSize() > 0 && layout[c]->GetField(0).field == "LastPrice") price = c;
  }
  ASSERT_GE(price, 0);
  const auto last = [&](int i) {
    double v = 0;
    page.GetTable()->GetRow(i)->GetDouble("LastPrice", v);
    return v;
  };
  page.SendMessage(SSWM_GRIDCTRL_CLICKUPFIXROW, 0, price);
  for (int i = 1; i < 7; ++i) EXPECT_GE(last(i - 1), last(i));
  page.SendMessage(SSWM_GRIDCTRL_CLICKUPFIXROW, 0, price);
  for (int i = 1; i < 7; ++i) EXPECT_LE(last(i - 1), last(i));
  page.SendMessage(SSWM_GRIDCTRL_CLICKUPFIXROW, 0, price);
  EXPECT_EQ(Objs(), loaded);
}

TEST_F(QuotListSimTest, TheGoldTabShowsTheRatioPanel) {
  Create();
  ASSERT_TRUE(Load(3, "GOLD", 4));
  EXPECT_TRUE(page.GetRatioPanel()->IsWindowVisible());
  ASSERT_TRUE(LiveCells());
  ASSERT_TRUE(session.PassUntil([&] { return page.GetRatioPanel()->GetValueText(3) != L"-"; }));
  page.UpdateWindow();
  zt_test::SaveSnapshot(page.m_hWnd, "quote_list_gold");
  ASSERT_TRUE(Load(4, "FOREX", 2));
  EXPECT_FALSE(page.GetRatioPanel()->IsWindowVisible());
}

TEST_F(QuotListSimTest, TheStripShowsOneSideWhenTheTabsDoNotFit) {
  Create(400);  // five tabs of 108 do not fit
  EXPECT_TRUE(page.GetStripSide());
  EXPECT_EQ(page.GetRightBtnRect().Width(), 30);
  EXPECT_EQ(page.GetLeftBtnRect().Width(), 0);
  EXPECT_FALSE(page.GetTabStrip()->IsTabVisable(4));
  page.SendMessage(WM_ZTBUTTON_UP, 0, CQuotListWnd::kRightBtnId);
  EXPECT_FALSE(page.GetStripSide());
  EXPECT_EQ(page.GetLeftBtnRect().Width(), 30);
  EXPECT_EQ(page.GetRightBtnRect().Width(), 0);
  EXPECT_FALSE(page.GetTabStrip()->IsTabVisable(0));

  // A step to a market whose tab is hidden turns the strip round.
  STEP_CONF step = AfxGetStepManager().GetCurrentStep();
  step.m_PageType = STEP_PAGE_OPTIONAL_LIST;
  AfxGetStepManager().GoStep(step);
  ASSERT_TRUE(session.PassUntil([&] { return page.GetStripSide(); }));
  EXPECT_TRUE(page.GetTabStrip()->IsTabVisable(0));
}

}  // namespace
