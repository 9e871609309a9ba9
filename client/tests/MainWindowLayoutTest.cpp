// The main window's panes by page type: which are shown and where they lie
// in a 1600 x 900 client area, and which browser pages load when.
#include <gtest/gtest.h>

#include <algorithm>

#include "client/tests/MainWindowTesting.h"
#include "ztbase/global/GlobalKeys.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztbase/url/UrlHandle.h"

namespace {

using zt_client_test::MainWindowTest;
using P = CZTCLIENTDlg;

// A pane and the rectangle expected for it, in client coordinates of the main window.
struct Placed {
  int pane;
  CRect rect;
};

class MainLayoutTest : public MainWindowTest {
 protected:
  // Compares the full list of shown panes in order, but the places of just those panes that rects
  // lists. The text in what tells the stages of one long test apart.
  void Expect(const char* what, const std::vector<int>& shown, const std::vector<Placed>& rects) {
    EXPECT_EQ(ShownPanes(), shown) << what;
    for (const Placed& p : rects) EXPECT_EQ(PaneRect(p.pane), p.rect) << what << ", pane " << p.pane;
  }
  // The fold command is sent, not posted, so the panes have their new places when this returns.
  void Fold(const wchar_t* address) { dlg->SendMessage(WM_CEF_BEFORE_BROWSE, reinterpret_cast<WPARAM>(address), 0); }
  // Counts exact matches since the last ClearCalls. The suffix is for pages whose address ends in
  // an instrument.
  int Loads(CUrlHandle::URL_TYPE type, const std::string& suffix = "") const {
    std::string url;
    CUrlHandle::GetUrlByType(url, type, "");
    const auto calls = zt::web::recorder::Calls();
    return static_cast<int>(std::count(calls.begin(), calls.end(), "LoadURL " + url + suffix));
  }
};

// The stages build on one another: a Step changes the fields it names and keeps the others. The
// fixed sizes are 40 for the title, 70 for the navigation, 30 for the status bar, 6 for a zoom
// strip and 329 for the right panel, so the panel starts at 1600 - 329 = 1271 and its strip at
// 1265.
TEST_F(MainLayoutTest, PageTypesShowTheirPanesAtTheirPlaces) {
  ASSERT_EQ(Client(), CRect(0, 0, 1600, 900));
  // The first layout: the watch list with the right panel; the popup
  // manager never shows.
  Expect("first layout", {P::kTitle, P::kNavigation, P::kStatusbar, P::kQuoteList, P::kRightZoom, P::kRightInfo},
         {{P::kTitle, {0, 0, 1600, 40}},
          {P::kNavigation, {0, 40, 70, 870}},
          {P::kStatusbar, {0, 870, 1600, 900}},
          {P::kQuoteList, {70, 40, 1265, 870}},
          {P::kRightZoom, {1265, 41, 1271, 869}},
          {P::kRightInfo, {1271, 40, 1600, 870}},
          {P::kPopupManager, {0, 0, 1600, 900}}});

  Step([](STEP_CONF& s) {
    s.m_PageType = STEP_PAGE_CONTRACT_LIST;
    s.m_ContractListSC.bRightInfoShow = FALSE;
  });
  // Without the panel the strip moves to the window's edge, 1600 - 6 = 1594, and the list grows up
  // to it.
  Expect("contract list, right panel hidden", {P::kTitle, P::kNavigation, P::kStatusbar, P::kQuoteList, P::kRightZoom},
         {{P::kQuoteList, {70, 40, 1594, 870}}, {P::kRightZoom, {1594, 41, 1600, 869}}});

  Step([](STEP_CONF& s) {
    s.m_PageType = STEP_PAGE_CONTRACT_DETAILS;
    s.m_ContractDetailsSC.bDownInfoShow = FALSE;
  });
  const std::vector<int> kline{P::kTitle,     P::kNavigation, P::kStatusbar, P::kKline,
                               P::kKlineZoom, P::kRightZoom,  P::kRightInfo};
  // The K-line page stops one pixel short of the right strip, and its own strip ends one pixel
  // above the status bar at 870.
  Expect("details without news", kline,
         {{P::kKline, {70, 40, 1264, 863}},
          {P::kKlineZoom, {70, 863, 1264, 869}},
          {P::kRightZoom, {1265, 41, 1271, 869}}});

  Step([](STEP_CONF& s) { s.m_ContractDetailsSC.bDownInfoShow = TRUE; });
  std::vector<int> news = kline;
  // Added at the end because the news pane comes last in the order of ShownPanes.
  news.push_back(P::kNews);
  // Expanded, the news is 869 - 696 = 173 high; collapsed, it keeps 869 - 839 = 30. The K-line
  // page takes up the difference.
  Expect("details with the news expanded", news,
         {{P::kKline, {70, 40, 1264, 689}}, {P::kKlineZoom, {70, 689, 1264, 695}}, {P::kNews, {70, 696, 1264, 869}}});
  Fold(L"qw://fold?status=close;");
  Expect("news collapsed", news,
         {{P::kKline, {70, 40, 1264, 832}}, {P::kKlineZoom, {70, 832, 1264, 838}}, {P::kNews, {70, 839, 1264, 869}}});
  // The scheme is matched without regard to case.
  Fold(L"QW://fold?status=open;");
  Expect("news expanded again", news, {{P::kKline, {70, 40, 1264, 689}}, {P::kNews, {70, 696, 1264, 869}}});

  Step([](STEP_CONF& s) { s.m_ContractDetailsSC.bRightInfoShow = FALSE; });
  Expect("details, right panel hidden",
         {P::kTitle, P::kNavigation, P::kStatusbar, P::kKline, P::kKlineZoom, P::kRightZoom, P::kNews},
         {{P::kKline, {70, 40, 1593, 689}}, {P::kRightZoom, {1594, 41, 1600, 869}}, {P::kNews, {70, 696, 1593, 869}}});

  PageType(STEP_PAGE_DEAL_DETAIL);
  const std::vector<int> deal{P::kTitle, P::kNavigation, P::kStatusbar, P::kTickMain, P::kRightZoom, P::kRightInfo};
  Expect("deal details", deal, {{P::kTickMain, {70, 40, 1265, 870}}, {P::kRightZoom, {1265, 41, 1271, 869}}});

  // Types 0 and 11 keep the panes but still lay them out.
  for (int type : {0, 11}) {
    PageType(type);
    // A new size shows that the panes are laid out again: the panel starts at 1400 - 329 = 1071,
    // the tick page ends 6 before it at 1065, and the bottom is 800 - 30 = 770.
    SetClientSize(1400, 800);
    zt::headless::RunUntilIdle();
    Expect("unknown type", deal, {{P::kTickMain, {70, 40, 1065, 770}}, {P::kRightInfo, {1071, 40, 1400, 770}}});
    SetClientSize(kWidth, kHeight);
  }

  PageType(STEP_PAGE_MULTI_PERIOD);
  Expect("multi-period", {P::kTitle, P::kNavigation, P::kStatusbar, P::kMorePeriod},
         {{P::kMorePeriod, {70, 40, 1600, 870}}});
  PageType(STEP_PAGE_ENTRANCE);
  // The entrance page leaves one pixel free at the top and at the bottom, which the multi-period
  // page does not.
  Expect("entrance", {P::kTitle, P::kNavigation, P::kStatusbar, P::kEntrance}, {{P::kEntrance, {70, 41, 1600, 869}}});
}

TEST_F(MainLayoutTest, BrowserPagesLoadLazily) {
  zt::web::recorder::ClearCalls();
  // Entrance and news index alternate, so a page is also left and shown again; the other two types
  // are repeated in place.
  for (int type : {STEP_PAGE_ENTRANCE, STEP_PAGE_NEWS_INDEX, STEP_PAGE_ENTRANCE, STEP_PAGE_NEWS_INDEX,
                   STEP_PAGE_FEATURE, STEP_PAGE_FEATURE, STEP_PAGE_CONTRACT_DETAILS, STEP_PAGE_CONTRACT_DETAILS}) {
    PageType(type);
  }
  EXPECT_EQ(Loads(CUrlHandle::entrance), 1);
  EXPECT_EQ(Loads(CUrlHandle::newsIndex), 1);
  EXPECT_EQ(Loads(CUrlHandle::feature), 1);
  EXPECT_EQ(Loads(CUrlHandle::newslist), 1);

  // F10 once per instrument.
  for (const char* instrument : {"Au(T+D).SGE", "Au(T+D).SGE", "Ag(T+D).SGE"}) {
    // The F10 page takes its instrument from this global value, so it is set before the page type.
    ZtGlobal::GetInstance()->Set(zt::gkey::QuoteCurObj, std::string(instrument), false);
    PageType(STEP_PAGE_F10);
    // Leaves the F10 page, so that the next round really shows it again.
    PageType(STEP_PAGE_ENTRANCE);
  }
  // Shown twice for this instrument but loaded once; the change to the other instrument causes the
  // second load.
  EXPECT_EQ(Loads(CUrlHandle::f10, "Au(T+D).SGE"), 1);
  EXPECT_EQ(Loads(CUrlHandle::f10, "Ag(T+D).SGE"), 1);

  // The more-information page loads its address every time.
  for (int i = 0; i < 2; ++i) {
    Step([](STEP_CONF& s) {
      s.m_PageType = STEP_PAGE_MORE_INFO;
      s.m_MoreInfoSC.strURL = L"http://127.0.0.1:17080/web/more.html";
    });
  }
  const auto calls = zt::web::recorder::Calls();
  // The address is the same both times, so here a repeated address is no reason to skip the load.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "LoadURL http://127.0.0.1:17080/web/more.html"), 2);
  EXPECT_EQ(ShownPanes(), (std::vector<int>{P::kTitle, P::kNavigation, P::kStatusbar, P::kMoreInfo}));
}

}  // namespace
