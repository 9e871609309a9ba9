// The main window against the in-process simulator, the real data centre,
// client store and indicator service after a demo login: its pages as a
// user sees them (saved under build/snapshots/), the quote link resent on
// a resume from sleep, and the store started again on a quote login.
#include <gtest/gtest.h>

#include "client/tests/MainWindowTesting.h"
#include "platform/base/testing/Contrast.h"
#include "platform/base/testing/Picture.h"
#include "platform/win/Power.h"
#include "ztbase/config/ZtCfg.h"
#include "ztwnd/chart/ChartRefreshThread.h"
#include "ztwnd/chart/KLineMainWnd.h"
#include "ztwnd/chart/KLineWnd.h"
#include "ztwnd/chartdraw/tests/IndicatorService.h"
#include "ztwnd/framework/DispatchIds.h"
#include "ztwnd/quote/QuotListWnd.h"
#include "ztwnd/quote/QuoteTickMainWnd.h"
#include "ztwnd/quote/QuoteTickWnd.h"

namespace {

using P = CZTCLIENTDlg;

class MainMarketTest : public zt_client_test::MainWindowTest {
 protected:
  // The data centre reads the indicator service's port once, when it is made.
  // The session has loaded "config.json" already, and a second load would
  // add its markets again: only the port is read from a file of its own.
  void BeforeWindow() override {
    const int port = service.Port();
    ASSERT_NE(port, 0);
    zt_test::WriteFile(session.Program().Cfg("zmq.json"),
                       R"({"ZMQ": {"port": )" + std::to_string(port) + "}}");
    ASSERT_TRUE(ZtCfg().LoadConfigFile("zmq.json"));
    ASSERT_TRUE(session.LogIn());
    ChartRefreshThread::SetPauseMs(400);
  }
  void TearDown() override {
    zt_client_test::MainWindowTest::TearDown();
    ChartRefreshThread::SetPauseMs(5000);
  }
  // Passes until `done` holds, then paints the window and saves it.
  void Snapshot(const std::string& name, const std::function<bool()>& done) {
    EXPECT_TRUE(session.PassUntil(done)) << name;
    for (int i = 0; i < 3; ++i) session.Pass();
    dlg->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
    zt::headless::RunUntilIdle();
    const zt_test::Picture picture = zt_test::PictureOf(dlg->m_hWnd);
    ASSERT_FALSE(picture.Empty());
    // The keyed frame shows the desktop through; the client area is opaque.
    EXPECT_EQ(picture.At(0, 0) >> 24, 0u) << name;
    EXPECT_EQ(picture.At(picture.width / 2, picture.height / 2) >> 24, 0xFFu) << name;
    EXPECT_FALSE(zt_test::SaveSnapshot(picture, name).empty());
  }

  zt::gdi::TextSpy texts;  // before the window, so that it sees every text
  zt_chart_test::IndicatorService service;
};

TEST_F(MainMarketTest, PagesFromTheMarket) {
  Step([](STEP_CONF& s) {
    s.m_PageType = STEP_PAGE_CONTRACT_LIST;
    s.m_ContractListSC.strExchageId = L"SGE";
  });
  auto* list = dynamic_cast<CQuotListWnd*>(dlg->GetPane(P::kQuoteList));
  // Until the first row's last price has come.
  Snapshot("main_quotes", [&] {
    const CGridCtrlEx* grid = list->GetGrid();
    return grid != nullptr && grid->GetRowCount() > 3 && grid->GetItemText(1, 2) != L"-";
  });
  // The list, the title, navigation and status bars: every text reads.
  EXPECT_TRUE(zt_test::AllTextReadable(dlg->m_hWnd, texts));
  // One tab per shown market, each once, all of them fitting at this width.
  std::vector<TMarketsInfo> markets;
  ASSERT_TRUE(ZtCfg().GetShowMarkets(markets));
  const CSSCustomTab& strip = *list->GetTabStrip();
  // The shipped configuration shows five markets.
  ASSERT_EQ(markets.size(), 5u);
  ASSERT_EQ(strip.GetTabCount(), 5);
  for (int i = 0; i < strip.GetTabCount(); ++i) {
    EXPECT_EQ(strip.GetTab(i).text, CString(ZtCfg::UTF8toUNICODE(markets[i].name).c_str())) << i;
    EXPECT_TRUE(strip.IsTabVisable(i)) << i;
  }

  Step([](STEP_CONF& s) {
    s.m_PageType = STEP_PAGE_CONTRACT_DETAILS;
    s.m_strContract = L"Au(T+D).SGE";
    s.m_ContractDetailsSC.bIsKLineWnd = TRUE;
    s.m_ContractDetailsSC.emKlineCycle = 2;
    s.m_ContractDetailsSC.bDownInfoShow = TRUE;
  });
  auto* page = dynamic_cast<CKLineMainWnd*>(dlg->GetPane(P::kKline));
  Snapshot("main_kline", [&] {
    auto filled = [&](DrawContext::DataType type) {
      const auto context = page->GetKLineWnd()->GetContext(type);
      return context != nullptr && context->GetKline() != nullptr;
    };
    return page->GetKLineWnd()->IsWindowVisible() && filled(DrawContext::kKlineMain) &&
           filled(DrawContext::kKlineVol) && filled(DrawContext::kKlineMacd);
  });

  Step([](STEP_CONF& s) {
    s.m_PageType = STEP_PAGE_DEAL_DETAIL;
    s.m_strContract = L"Au(T+D).SGE";
  });
  auto* ticks = dynamic_cast<CQuoteTickMainWnd*>(dlg->GetPane(P::kTickMain));
  Snapshot("main_ticks", [&] { return !ticks->GetTickWnd()->GetRows().empty(); });
}

TEST_F(MainMarketTest, AQuoteLoginRestartsTheStoreAndAResumeResendsTheQuoteRequests) {
  zt_test::IdRecorder ids;
  EXPECT_TRUE(Bus("Event=QuoteLoginEvent"));
  session.Pass();
  auto seen = ids.Take();
  EXPECT_EQ(seen[ZTM_STORAGE_UNINITED], 1);
  EXPECT_EQ(seen[ZTM_STORAGE_INITED], 1);
  // A guest runs without the store.
  session.StoreUser("", true);
  EXPECT_TRUE(Bus("Event=QuoteLoginEvent"));
  session.Pass();
  seen = ids.Take();
  EXPECT_EQ(seen[ZTM_STORAGE_UNINITED], 1);
  EXPECT_EQ(seen[ZTM_STORAGE_INITED], 0);

  // The link comes back on a new connection without its login. What is
  // resent is market data, which the server serves without one: no box.
  zt_test::BoxAnswers boxes;
  boxes.Answer(100);
  const size_t before = session.Sim().QuoteRequests().size();
  ASSERT_GT(before, 0u);
  const std::uint64_t first = session.Sim().QuoteRequests().back().connection;
  zt::win::BroadcastResumeFromSleep();
  EXPECT_TRUE(session.PassUntil([&] { return session.Sim().QuoteRequests().size() > before; }));
  const auto sent = session.Sim().QuoteRequests();
  for (size_t i = before; i < sent.size(); ++i) EXPECT_NE(sent[i].connection, first) << i;
  ASSERT_TRUE(session.Drain());
  for (int i = 0; i < 3; ++i) session.Pass();
  EXPECT_TRUE(boxes.Seen().empty()) << ZtCfg::UNICODEtoUTF8(boxes.Seen().front().text);
}

}  // namespace
