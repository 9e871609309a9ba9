// The multi-period page against the in-process simulator, the real data
// centre and the indicator service: what SendReq shows, the grid placement
// at a fixed client size, the three tab strips, a clicked chart's period
// on the tab, the keys the cells swallow, the selection frame, the charts
// asked again when the page is shown again, the indicator strip after an
// indicator was chosen on the K-line page, pushes to the nine cells while
// the page is resized and driven, and the pictures of the nine charts and
// of the three grids, whose legends and titles are all there, whole, apart
// and readable.
#include "ztwnd/chart/KlineMorePreiodWnd.h"

#include <gtest/gtest.h>

#include "ZTControls/ControlMessages.h"
#include "platform/base/testing/Contrast.h"
#include "platform/base/testing/Picture.h"
#include "platform/base/testing/TestWindows.h"
#include "platform/headless/Headless.h"
#include "protocol/quote.pb.h"
#include "protocol/service.pb.h"
#include "ztwnd/chart/KLineWnd.h"
#include "ztwnd/framework/StepManager.h"
#include "ztwnd/chartdraw/IndicatorTable.h"
#include "ztwnd/chartdraw/tests/ChartTest.h"
#include "ztwnd/chartdraw/tests/IndicatorService.h"
#include "ztwnd/chartdraw/tests/SimulatedMarket.h"

namespace {

using T = DrawContext;
using zt::headless::RunUntil;
using zt::headless::RunUntilIdle;

bool Shown(CWnd* wnd) { return (wnd->GetStyle() & WS_VISIBLE) != 0; }

class MorePeriodPageTest : public zt_chart_test::ChartTest {
 protected:
  void SetUp() override {
    Prepare();
    // A centre left by a test without peers read another indicator port.
    CDataCenter::DestroyDataCenter();
    zt_chart_test::PrepareKlineFolder(program_, service_);
    if (HasFatalFailure()) return;
    market_.Start();
    if (HasFatalFailure()) return;
    top_ = zt_test::MakePopup({0, 0, 1920, 1080});
    ASSERT_TRUE(page_.Create(nullptr, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 1200, 800),
                             CWnd::FromHandle(top_), 10));
  }
  void TearDown() override {
    if (page_.m_hWnd != nullptr) page_.DestroyWindow();
    if (top_ != nullptr) DestroyWindow(top_);
    RunUntilIdle();
    market_.Stop();
  }
  CMorePreiodMainWnd* Cell(int i) { return page_.GetCells()[i]; }
  RECT Placed(int i) {
    CRect r;
    Cell(i)->GetWindowRect(&r);
    page_.ScreenToClient(&r);
    return r;
  }
  std::vector<ztsim::quote::QuoteRequestRecord> Find(std::size_t from, ztproto::ServiceType service) {
    std::vector<ztsim::quote::QuoteRequestRecord> found;
    const auto journal = market_.Sim().QuoteRequests();
    for (std::size_t i = from; i < journal.size(); ++i) {
      if (journal[i].request.service() == service && journal[i].request.sub() == ztproto::SubOn) {
        found.push_back(journal[i]);
      }
    }
    return found;
  }
  bool AllFilled() {
    if (Cell(0)->GetMinLine()->GetDay() == nullptr) return false;
    for (int i = 1; i < 9; ++i) {
      auto vol = Cell(i)->GetKline()->GetContext(T::kKlineVol);
      if (vol == nullptr || vol->GetKline() == nullptr) return false;
    }
    return true;
  }

  // The texts each shown K-line cell's legend strips show, title first, in
  // order from the left, and the indicator row of each strip.
  struct LegendRow {
    int cell;
    const IndicatorSpec* spec;
    std::vector<std::wstring> texts;
  };
  std::vector<LegendRow> LegendRows(const zt::gdi::TextSpy& spy, int cells) {
    const std::vector<zt::gdi::TextMark> marks = spy.On(page_.m_hWnd);
    std::vector<LegendRow> rows;
    for (int i = 0; i < cells; ++i) {
      CMoreKlineWnd* kline = Cell(i)->GetKline();
      if (!Shown(kline)) continue;
      const CDrawMulti& legends = kline->GetLegends();
      for (int k = 0; k < legends.GetCount(); ++k) {
        CRect strip = legends.GetItem(k)->rect;
        kline->ClientToScreen(&strip);
        page_.ScreenToClient(&strip);
        std::vector<zt::gdi::TextMark> in;
        for (const zt::gdi::TextMark& mark : marks) {
          const int middle = (mark.box.top + mark.box.bottom) / 2;
          if (middle >= strip.top && middle <= strip.bottom && mark.box.left >= strip.left &&
              mark.box.left < strip.right) {
            in.push_back(mark);
          }
        }
        std::sort(in.begin(), in.end(), [](const auto& a, const auto& b) { return a.box.left < b.box.left; });
        LegendRow row{i, IndicatorOfKind(legends.GetItem(k)->type), {}};
        for (const zt::gdi::TextMark& mark : in) row.texts.push_back(mark.text);
        rows.push_back(std::move(row));
      }
    }
    return rows;
  }
  void Step(int pageType) {
    STEP_CONF step = AfxGetStepManager().GetCurrentStep();
    step.m_PageType = pageType;
    step.m_ContractDetailsSC.bIsKLineWnd = true;
    AfxGetStepManager().GoStep(step);
  }

  zt_chart_test::IndicatorService service_;
  zt_chart_test::SimulatedMarket market_;
  HWND top_ = nullptr;
  CKlineMorePreiodWnd page_;
};

TEST_F(MorePeriodPageTest, CellsGridTabsKeysAndShownAgain) {
  page_.SendReq("Au(T+D).SGE");
  EXPECT_TRUE(Shown(Cell(0)->GetMinLine()));
  EXPECT_FALSE(Shown(Cell(0)->GetKline()));
  const int periods[] = {0,
                         ztproto::Min1,
                         ztproto::Min5,
                         ztproto::Min15,
                         ztproto::Min30,
                         ztproto::Min60,
                         ztproto::Min120,
                         ztproto::Min180,
                         ztproto::Min240};
  for (int i = 1; i < 9; ++i) {
    EXPECT_TRUE(Shown(Cell(i)->GetKline())) << i;
    EXPECT_EQ(Cell(i)->GetKline()->GetPeriod(), periods[i]) << i;
  }

  // Placement at 1200 x 800: strips end at 28 and start at 776.
  const auto same = [](const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; };
  const struct {
    int tab, cells;
    RECT first, last;
  } grids[] = {
      {1, 6, {2, 35, 401, 405}, {800, 405, 1199, 775}},
      {2, 9, {2, 35, 401, 280}, {800, 529, 1199, 774}},
      {0, 4, {2, 35, 601, 405}, {601, 405, 1200, 775}},
  };
  for (const auto& g : grids) {
    EXPECT_EQ(page_.SendMessage(WM_CUSTOMTAB_CLICK, g.tab, CKlineMorePreiodWnd::kGridTabIndex), 0);
    EXPECT_EQ(page_.GetCellCount(), g.cells);
    const RECT first = Placed(0);
    const RECT last = Placed(g.cells - 1);
    EXPECT_TRUE(same(first, g.first)) << g.cells << ": " << first.left << "," << first.top << "," << first.right << ","
                                      << first.bottom;
    EXPECT_TRUE(same(last, g.last)) << g.cells << ": " << last.left << "," << last.top << "," << last.right << ","
                                    << last.bottom;
    for (int i = 0; i < 9; ++i) EXPECT_EQ(Shown(Cell(i)), i < g.cells) << g.cells << " cell " << i;
  }
  EXPECT_EQ(page_.SendMessage(WM_CUSTOMTAB_CLICK, 1, CKlineMorePreiodWnd::kGridTabIndex), 0);
  EXPECT_EQ(page_.SendMessage(WM_CUSTOMTAB_CLICK, 1, CKlineMorePreiodWnd::kGridTabIndex), -1) << "6图 twice";
  EXPECT_EQ(page_.GetCellCount(), 6);

  // A clicked chart's period selects its tab; Season leaves the tab.
  for (const auto& [period, tab] : std::vector<std::pair<int, int>>{
           {ztproto::Min15, 4}, {ztproto::Min3, 2}, {0, 0}, {ztproto::Year, 13}, {ztproto::Season, 13}}) {
    page_.SendMessage(WM_MORECHART_CLICKED, period, 3);
    EXPECT_EQ(page_.GetPeriodTab()->GetCurrentTab(), tab) << period;
  }
  EXPECT_EQ(page_.GetSelectedCell(), 3);
  // The period tab changes the selected cell only.
  page_.SendMessage(WM_CUSTOMTAB_CLICK, 10, CKlineMorePreiodWnd::kPeriodTabIndex);
  EXPECT_EQ(Cell(3)->GetKline()->GetPeriod(), ztproto::Day);
  EXPECT_EQ(Cell(4)->GetKline()->GetPeriod(), ztproto::Min30);
  // "日" on the time-share cell shows its K-line at Day.
  page_.SendMessage(WM_MORECHART_CLICKED, 0, 0);
  page_.SendMessage(WM_CUSTOMTAB_CLICK, 10, CKlineMorePreiodWnd::kPeriodTabIndex);
  EXPECT_TRUE(Shown(Cell(0)->GetKline()));
  EXPECT_FALSE(Shown(Cell(0)->GetMinLine()));
  EXPECT_EQ(Cell(0)->GetKline()->GetPeriod(), ztproto::Day);

  // The indicator tab reaches every K-line cell.
  RunUntilIdle();
  page_.SendMessage(WM_CUSTOMTAB_CLICK, 1, CKlineMorePreiodWnd::kIndicatorTabIndex);
  RunUntilIdle();
  for (int i = 0; i < 9; ++i) EXPECT_EQ(Cell(i)->GetKline()->GetCurrentIndicator(), 1) << i;

  // Enter and F5 stay in the grid.
  for (WPARAM key : {WPARAM{VK_RETURN}, WPARAM{VK_F5}}) {
    MSG msg{Cell(2)->m_hWnd, WM_KEYDOWN, key, 0, 0, {}};
    EXPECT_TRUE(Cell(2)->PreTranslateMessage(&msg)) << key;
  }

  // The frame stays while the focus is outside the grid.
  HWND outside = zt_test::MakePopup({0, 0, 50, 50});
  ::SetWindowText(outside, L"elsewhere");
  ::SetFocus(outside);
  const bool selected = Cell(5)->IsSelected();
  EXPECT_EQ(Cell(5)->SendMessage(WM_MORECHART_FOCUS, selected ? 0 : 1, 5), -1);
  EXPECT_EQ(Cell(5)->IsSelected(), selected);
  Cell(5)->GetKline()->SetFocus();
  EXPECT_EQ(Cell(5)->SendMessage(WM_MORECHART_FOCUS, 1, 5), 0);
  EXPECT_TRUE(Cell(5)->IsSelected());
  DestroyWindow(outside);

  // Hidden, every cell stops; shown again, each asks for the chart it shows now:
  // cell 0 its K-line, not the time-share it started with.
  ASSERT_TRUE(RunUntil([&] { return Cell(0)->GetKline()->GetKlineReqId() != -1; }, 15000));
  page_.ShowWindow(SW_HIDE);
  EXPECT_EQ(Cell(0)->GetKline()->GetKlineReqId(), -1);
  EXPECT_EQ(Cell(0)->GetMinLine()->GetMinReqId(), -1);
  const std::size_t before = market_.Sim().QuoteRequests().size();
  page_.ShowWindow(SW_SHOW);
  EXPECT_NE(Cell(0)->GetKline()->GetStaticReqId(), -1);
  EXPECT_EQ(Cell(0)->GetMinLine()->GetStaticReqId(), -1);
  EXPECT_EQ(Cell(0)->GetMinLine()->GetInfoReqId(), -1);
  ASSERT_TRUE(RunUntil([&] { return Cell(0)->GetKline()->GetKlineReqId() != -1; }, 15000));
  ASSERT_TRUE(zt_test::WaitUntil([&] { return !Find(before, ztproto::ServiceKline).empty(); }));
  EXPECT_TRUE(Find(before, ztproto::ServiceInformation).empty());
}

// KDJ chosen on the K-line page reaches the cells through the navigation
// step, and the indicator strip shows it; a cell whose period changes keeps
// what the strip shows.
TEST_F(MorePeriodPageTest, TheIndicatorStripShowsWhatTheCellsDraw) {
  AfxGetStepManager() = CStepManager();
  Step(STEP_PAGE_CONTRACT_DETAILS);
  CKLineWnd chart;
  ASSERT_TRUE(chart.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1200, 700), CWnd::FromHandle(top_), 20));
  chart.ShowContract(ztproto::Day, "Au(T+D).SGE");
  ASSERT_TRUE(RunUntil(
      [&] { return chart.GetContext(T::kKlineMain)->m_View.m_nTotal > 0 && chart.GetFrames().GetCount() > 0; }, 15000));
  chart.SendMessage(WM_CUSTOMTAB_CLICK, 2, CKLineWnd::kIndicatorTabIndex);
  ASSERT_EQ(AfxGetStepManager().GetCurrentStep().m_ContractDetailsSC.emKlineIndex, 2);
  chart.DestroyWindow();

  Step(STEP_PAGE_MULTI_PERIOD);
  page_.SendReq("Au(T+D).SGE");
  EXPECT_EQ(page_.GetIndicatorTab()->GetCurrentTab(), 2);
  for (int i = 1; i < 9; ++i) EXPECT_EQ(Cell(i)->GetKline()->ShownIndicator(), 2) << i;

  // MACD on the strip; then a cell's period changes while the step still says KDJ.
  page_.GetIndicatorTab()->SetCurrentItem(1);
  page_.SendMessage(WM_CUSTOMTAB_CLICK, 1, CKlineMorePreiodWnd::kIndicatorTabIndex);
  RunUntilIdle();
  page_.SendMessage(WM_MORECHART_CLICKED, ztproto::Min5, 2);
  page_.SendMessage(WM_CUSTOMTAB_CLICK, 10, CKlineMorePreiodWnd::kPeriodTabIndex);
  EXPECT_EQ(Cell(2)->GetKline()->GetPeriod(), ztproto::Day);
  for (int i = 1; i < 9; ++i) EXPECT_EQ(Cell(i)->GetKline()->ShownIndicator(), 1) << i;
  // So does the time-share cell when it turns to a K-line.
  page_.SendMessage(WM_MORECHART_CLICKED, 0, 0);
  page_.SendMessage(WM_CUSTOMTAB_CLICK, 10, CKlineMorePreiodWnd::kPeriodTabIndex);
  EXPECT_EQ(Cell(0)->GetKline()->ShownIndicator(), 1);

  // The page entered again from the step: the step's indicator, on the strip too.
  page_.SendReq("Au(T+D).SGE");
  EXPECT_EQ(page_.GetIndicatorTab()->GetCurrentTab(), 2);
  for (int i = 1; i < 9; ++i) EXPECT_EQ(Cell(i)->GetKline()->ShownIndicator(), 2) << i;
}

// Pushes reach all nine cells while the page is resized and driven; then
// the picture of the nine charts at full size, and the three grids at the
// default size.
TEST_F(MorePeriodPageTest, NineCellsUnderPushesAndTheirPicture) {
  page_.MoveWindow(0, 0, 1920, 1080);
  page_.GetGridTab()->SetCurrentItem(2);
  page_.SendMessage(WM_CUSTOMTAB_CLICK, 2, CKlineMorePreiodWnd::kGridTabIndex);
  page_.SendReq("Au(T+D).SGE");
  ASSERT_TRUE(RunUntil([&] { return AllFilled(); }, 20000));
  for (int round = 0; round < 6; ++round) {
    market_.Sim().Advance(60);
    page_.MoveWindow(0, 0, 1600 + round * 50, 900 + round * 30);
    MSG key{Cell(round + 1)->GetKline()->m_hWnd,
            WM_KEYDOWN,
            static_cast<WPARAM>(round % 2 == 0 ? VK_UP : VK_DOWN),
            0,
            0,
            {}};
    Cell(round + 1)->GetKline()->PreTranslateMessage(&key);
    page_.SendMessage(WM_CUSTOMTAB_CLICK, round % 3, CKlineMorePreiodWnd::kIndicatorTabIndex);
    RunUntil([] { return false; }, 100);
  }
  page_.SendMessage(WM_CUSTOMTAB_CLICK, 0, CKlineMorePreiodWnd::kIndicatorTabIndex);
  page_.MoveWindow(0, 0, 1920, 1080);
  RunUntil([] { return false; }, 500);
  ASSERT_TRUE(AllFilled());
  page_.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  for (int i = 0; i < 9; ++i) {
    if (i == 0) {
      Cell(0)->GetMinLine()->SendMessage(CMoreMinLineWnd::kRedrawMessage, 0, 0);
    } else {
      Cell(i)->GetKline()->SendMessage(WM_KLINE_REDRAW, 0, 0);
    }
  }
  zt_test::SaveSnapshot(page_.m_hWnd, "more_period");
  // At the page's size in a main window of the default size, each grid's
  // labels keep apart, whole and readable; every legend shows each of its
  // values, written shorter where the cell is narrow, or ends in an
  // ellipsis; the time-share cell names its contract.
  page_.MoveWindow(0, 0, 1130, 652);
  const int counts[] = {4, 6, 9};
  for (int tab : {0, 1, 2}) {
    zt::gdi::TextSpy spy;
    page_.GetGridTab()->SetCurrentItem(tab);
    page_.SendMessage(WM_CUSTOMTAB_CLICK, tab, CKlineMorePreiodWnd::kGridTabIndex);
    RunUntil([] { return false; }, 500);
    page_.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    for (int i = 0; i < counts[tab]; ++i) {
      if (i == 0) {
        Cell(0)->GetMinLine()->SendMessage(CMoreMinLineWnd::kRedrawMessage, 0, 0);
      } else {
        Cell(i)->GetKline()->SendMessage(WM_KLINE_REDRAW, 0, 0);
      }
    }
    RunUntil([] { return false; }, 300);
    EXPECT_TRUE(zt_test::AllTextApart(page_.m_hWnd, spy)) << counts[tab] << " cells";
    EXPECT_TRUE(zt_test::AllTextWhole(page_.m_hWnd, spy)) << counts[tab] << " cells";
    EXPECT_TRUE(zt_test::AllTextReadable(page_.m_hWnd, spy)) << counts[tab] << " cells";
    const std::vector<LegendRow> rows = LegendRows(spy, counts[tab]);
    EXPECT_EQ(rows.size(), 2u * (counts[tab] - 1)) << counts[tab] << " cells";
    for (const LegendRow& row : rows) {
      ASSERT_NE(row.spec, nullptr);
      const std::size_t values = row.spec->series.size();
      ASSERT_GE(row.texts.size(), 2u) << counts[tab] << " cells, cell " << row.cell;
      EXPECT_TRUE(row.texts.size() == values + 1 || row.texts.back() == L"…")
          << counts[tab] << " cells, cell " << row.cell << ": " << row.texts.size() - 1 << " of " << values;
    }
    CRect title = Cell(0)->GetMinLine()->GetTitles().GetFirstRect();
    Cell(0)->GetMinLine()->ClientToScreen(&title);
    page_.ScreenToClient(&title);
    std::vector<std::wstring> named;
    for (const zt::gdi::TextMark& mark : spy.On(page_.m_hWnd)) {
      const int middle = (mark.box.top + mark.box.bottom) / 2;
      if (middle >= title.top && middle <= title.bottom && mark.box.right <= title.right) named.push_back(mark.text);
    }
    EXPECT_NE(std::find(named.begin(), named.end(), L"黄金延期"), named.end()) << counts[tab] << " cells";
    zt_test::SaveSnapshot(page_.m_hWnd, "more_period_" + std::to_string(counts[tab]));
  }
}

}  // namespace
