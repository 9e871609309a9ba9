// The K-line cell of the multi-period page: its request chain against the
// in-process simulator, the real data centre and the indicator service,
// read back from the simulator's journal; then, without peers, the replies
// that must change nothing, the merge, the bar count keys, the layout of
// the default panes, the pane switches, and the messages to page and host.
#include "ztwnd/chart/MoreKlineWnd.h"

#include <gtest/gtest.h>

#include <optional>

#include "ZTControls/ControlMessages.h"
#include "platform/base/testing/TestWindows.h"
#include "platform/headless/Headless.h"
#include "platform/headless/MessageSpy.h"
#include "protocol/msgid.pb.h"
#include "protocol/quote.pb.h"
#include "ztwnd/chart/KLineWnd.h"
#include "ztwnd/chartdraw/tests/ChartTest.h"
#include "ztwnd/chartdraw/tests/IndicatorService.h"
#include "ztwnd/chartdraw/tests/SimulatedMarket.h"

namespace {

using T = DrawContext;
using zt::headless::RunUntil;
using zt::headless::RunUntilIdle;

ztproto::BaseMsg Envelope(std::int64_t reqId, ztproto::EnumMsgID id, const std::string& body) {
  ztproto::BaseMsg msg;
  msg.mutable_head()->set_reqid(static_cast<std::uint64_t>(reqId));
  msg.mutable_head()->set_msgid(id);
  msg.mutable_body()->set_msgdata(body);
  return msg;
}

ztproto::BaseMsg KlineReply(std::int64_t reqId, const ztproto::QuoteKline& rows,
                            ztproto::ServiceType service = ztproto::ServiceKline,
                            ztproto::ServiceError result = ztproto::ErrServiceOK) {
  ztproto::Response rsp;
  rsp.set_result(result);
  rsp.set_service(service);
  auto* data = rsp.add_data();
  data->set_obj("Au(T+D).SGE");
  *data->mutable_klines() = rows;
  return Envelope(reqId, ztproto::Msg_Response, rsp.SerializeAsString());
}

// Bars at the given times, every column filled.
ztproto::QuoteKline Rows(std::initializer_list<std::int64_t> times, double close) {
  ztproto::QuoteKline k;
  for (std::int64_t time : times) {
    k.add_id(1);
    k.add_time(time);
    k.add_high(close + 1);
    k.add_open(close);
    k.add_low(close - 1);
    k.add_close(close);
    k.add_volume(10);
    k.add_amount(close * 10);
    k.add_tickcount(3);
  }
  return k;
}

TEST(MoreKlineIndicatorRequest, RsiSixTwelveTwentyFourOverTheFullChartsLists) {
  ztproto::QuoteKline klines = Rows({1}, 5);
  const ztproto::IndiReq day = BuildMoreKlineIndiReq(ztproto::Day, klines);
  EXPECT_EQ(day.types_size(), 15);
  ASSERT_EQ(day.rsi_size(), 1);
  EXPECT_EQ((std::vector<int>{static_cast<int>(day.rsi(0).n1()), static_cast<int>(day.rsi(0).n2()),
                              static_cast<int>(day.rsi(0).n3())}),
            (std::vector<int>{6, 12, 24}));
  const ztproto::IndiReq year = BuildMoreKlineIndiReq(ztproto::Year, klines);
  EXPECT_EQ(std::vector<int>(year.types().begin(), year.types().end()), (std::vector<int>{ztproto::MA, ztproto::VOL}));
  EXPECT_EQ(year.ma_size(), 0);  // one bar: no average yet
  EXPECT_EQ(year.vol(0).m1(), 1);
  EXPECT_EQ(year.vol(0).m3(), 3);
  EXPECT_EQ(year.rsi(0).n1(), 6);
  EXPECT_EQ(year.dmi_size() + year.brar_size() + year.kdj_size(), 3);
}

// A cell as the host holds it: a child of a child of the page.
class MoreKlineTest : public zt_chart_test::ChartTest {
 protected:
  void Create(int width, int height) {
    page_ = zt_test::MakePopup({0, 0, 1400, 900});
    host_.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, width + 2, height + 2), CWnd::FromHandle(page_), 50);
    ASSERT_TRUE(wnd_->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(1, 1, width + 1, height + 1), &host_, 100));
  }
  void TearDown() override {
    if (wnd_->m_hWnd != nullptr) wnd_->DestroyWindow();
    if (host_.m_hWnd != nullptr) host_.DestroyWindow();
    if (page_ != nullptr) DestroyWindow(page_);
    RunUntilIdle();
    wnd_.reset();
  }
  std::shared_ptr<ztproto::QuoteKline> Klines() {
    return std::dynamic_pointer_cast<ztproto::QuoteKline>(wnd_->GetContext(T::kKlineMain)->GetKline());
  }
  void Key(WPARAM key) {
    MSG msg{wnd_->m_hWnd, WM_KEYDOWN, key, 0, 0, {}};
    EXPECT_TRUE(wnd_->PreTranslateMessage(&msg));
  }

  HWND page_ = nullptr;
  CWnd host_;
  std::unique_ptr<CMoreKlineWnd> wnd_ = std::make_unique<CMoreKlineWnd>(3, 3, false);
};

class MoreKlineLiveTest : public MoreKlineTest {
 protected:
  void SetUp() override {
    Prepare();
    // A centre left by a test without peers read another indicator port.
    CDataCenter::DestroyDataCenter();
    zt_chart_test::PrepareKlineFolder(program_, service_);
    if (HasFatalFailure()) return;
    market_.Start();
    if (HasFatalFailure()) return;
    Create(400, 300);
  }
  void TearDown() override {
    MoreKlineTest::TearDown();
    market_.Stop();
  }
  std::vector<ztsim::quote::QuoteRequestRecord> Journal() { return market_.Sim().QuoteRequests(); }
  // Journal entries from `from` on of the service and sub.
  std::vector<ztsim::quote::QuoteRequestRecord> Find(std::size_t from, ztproto::ServiceType service,
                                                     ztproto::SubType sub = ztproto::SubOn) {
    std::vector<ztsim::quote::QuoteRequestRecord> found;
    const auto journal = Journal();
    for (std::size_t i = from; i < journal.size(); ++i) {
      if (journal[i].request.service() == service && journal[i].request.sub() == sub) found.push_back(journal[i]);
    }
    return found;
  }
  std::shared_ptr<ztproto::IndiRsp> Indicator(T::DataType kind) {
    return std::dynamic_pointer_cast<ztproto::IndiRsp>(wnd_->GetContext(kind)->GetKline());
  }

  zt_chart_test::IndicatorService service_;
  zt_chart_test::SimulatedMarket market_;
};

TEST_F(MoreKlineLiveTest, ChainThenOneIndicatorRequestPerPushAndLiveAgainAfterStop) {
  const std::size_t start = Journal().size();
  wnd_->ShowObj(ztproto::Min15, "Au(T+D).SGE");
  ASSERT_TRUE(RunUntil([&] { return Klines() != nullptr && Indicator(T::kKlineVol) != nullptr; }, 15000))
      << (Klines() == nullptr ? "no bars" : "no indicators");
  const auto statics = Find(start, ztproto::ServiceStaticCode);
  const auto history = Find(start, ztproto::ServiceHistKline);
  const auto live = Find(start, ztproto::ServiceKline);
  ASSERT_EQ(statics.size(), 1u);
  ASSERT_EQ(history.size(), 1u);
  ASSERT_EQ(live.size(), 1u);
  EXPECT_EQ(statics[0].request.objs(0), "SGE");
  EXPECT_EQ(history[0].request.objs(0), "Au(T+D).SGE");
  EXPECT_EQ(history[0].request.period(), ztproto::Min15);
  EXPECT_EQ(live[0].request.period(), ztproto::Min15);
  EXPECT_EQ(wnd_->GetContext(T::kKlineMain)->m_View.m_nShowCount, 35);
  EXPECT_EQ(wnd_->GetContext(T::kKlineMain)->m_View.m_vecMarkImages.size(), 4u);
  EXPECT_EQ(Indicator(T::kKlineRsi)->types(0), ztproto::RSI);

  // A push asks the indicator service again.
  const int firstIndicator = wnd_->GetIndicatorReqId();
  const int rows = static_cast<int>(Klines()->time_size());
  market_.Sim().Advance(15 * 60);
  ASSERT_TRUE(RunUntil([&] { return wnd_->GetIndicatorReqId() != firstIndicator; }, 10000));
  EXPECT_GE(static_cast<int>(Klines()->time_size()), rows);

  // The same chart again only repaints (static codes may come from the
  // data centre's cache: the ids tell).
  const std::size_t again = Journal().size();
  const int openStatic = wnd_->GetStaticReqId();
  wnd_->ShowObj(ztproto::Min15, "Au(T+D).SGE");
  EXPECT_EQ(wnd_->GetStaticReqId(), openStatic);

  // Stopped, the requests are closed; the same chart then goes live again.
  const int openKline = wnd_->GetKlineReqId();
  wnd_->StopChart();
  EXPECT_EQ(wnd_->GetKlineReqId(), -1);
  ASSERT_TRUE(zt_test::WaitUntil([&] {
    for (const auto& r : Find(again, ztproto::ServiceKline, ztproto::SubOff)) {
      if (r.reqId == static_cast<std::uint64_t>(openKline)) return true;
    }
    return false;
  }));
  const std::size_t restart = Journal().size();
  wnd_->ShowObj(ztproto::Min15, "Au(T+D).SGE");
  EXPECT_NE(wnd_->GetStaticReqId(), -1);
  ASSERT_TRUE(RunUntil([&] { return wnd_->GetKlineReqId() != -1; }, 10000));
  ASSERT_TRUE(zt_test::WaitUntil([&] { return !Find(restart, ztproto::ServiceKline).empty(); }));
  EXPECT_EQ(Find(restart, ztproto::ServiceHistKline).size(), 1u);
}

// Without peers: the ids are set by hand and the replies fed in.
class MoreKlineBareTest : public MoreKlineTest {
 protected:
  void SetUp() override {
    Prepare();
    Create(400, 300);
  }
};

TEST_F(MoreKlineBareTest, MergesKeysAndDroppedReplies) {
  // No exchange: nothing is asked for.
  wnd_->ShowObj(ztproto::Day, "Au(T+D)");
  EXPECT_EQ(wnd_->GetStaticReqId(), -1);
  wnd_->ShowObj(ztproto::Day, "Au(T+D).");
  EXPECT_EQ(wnd_->GetStaticReqId(), -1);

  // A history reply the cell never asked for is dropped; so is a live one.
  wnd_->OnQuoteResponse(KlineReply(-5, Rows({100}, 1), ztproto::ServiceHistKline));
  EXPECT_EQ(Klines(), nullptr);
  wnd_->OnQuoteResponse(KlineReply(77, Rows({100}, 1)));
  EXPECT_EQ(Klines(), nullptr);

  // The chain played by hand: the data centre has no server to answer.
  wnd_->ShowObj(ztproto::Day, "Au(T+D).SGE");
  ASSERT_NE(wnd_->GetStaticReqId(), -1);
  ztproto::Response codes;
  codes.set_result(ztproto::ErrServiceOK);
  codes.set_service(ztproto::ServiceStaticCode);
  codes.add_data()->set_obj("SHFE");
  wnd_->OnQuoteResponse(Envelope(wnd_->GetStaticReqId(), ztproto::Msg_Response, codes.SerializeAsString()));
  EXPECT_EQ(wnd_->GetHistReqId(), -1) << "another exchange's codes";
  codes.add_data()->set_obj("SGE");
  wnd_->OnQuoteResponse(Envelope(wnd_->GetStaticReqId(), ztproto::Msg_Response, codes.SerializeAsString()));
  ASSERT_NE(wnd_->GetHistReqId(), -1);
  const int hist = wnd_->GetHistReqId();
  wnd_->OnQuoteResponse(Envelope(wnd_->GetStaticReqId(), ztproto::Msg_Response, codes.SerializeAsString()));
  EXPECT_EQ(wnd_->GetHistReqId(), hist) << "history asked once";

  std::vector<std::int64_t> times;
  for (int i = 1; i <= 60; ++i) times.push_back(i * 100);
  ztproto::QuoteKline history;
  for (std::int64_t t : times) history.MergeFrom(Rows({t}, 10));
  wnd_->OnQuoteResponse(KlineReply(hist, history, ztproto::ServiceHistKline));
  ASSERT_NE(Klines(), nullptr);
  ASSERT_NE(wnd_->GetKlineReqId(), -1);
  EXPECT_EQ(wnd_->GetContext(T::kKlineMain)->m_View.m_nShowCount, 35);
  const int live = wnd_->GetKlineReqId();
  // A second reply of the same history leaves the filled bars and asks nothing.
  wnd_->OnQuoteResponse(KlineReply(hist, Rows({1}, 1), ztproto::ServiceHistKline));
  EXPECT_EQ(Klines()->time_size(), 60);
  EXPECT_EQ(wnd_->GetKlineReqId(), live);

  const int indicators = wnd_->GetIndicatorReqId();
  const struct {
    const char* what;
    ztproto::BaseMsg msg;
    int rows;
    double lastClose;
  } cases[] = {
      {"same time replaces", KlineReply(live, Rows({6000}, 12)), 60, 12},
      {"newer appends", KlineReply(live, Rows({6100}, 13)), 61, 13},
      {"older dropped", KlineReply(live, Rows({50}, 99)), 61, 13},
      {"failed result", KlineReply(live, Rows({6200}, 14), ztproto::ServiceKline, ztproto::ErrServiceSubscribe), 61,
       13},
      {"superseded id", KlineReply(live + 1000, Rows({6200}, 14)), 61, 13},
      {"unparsable body", Envelope(live, ztproto::Msg_Response, "\xff\xff\xff"), 61, 13},
  };
  int asked = 0;
  for (const auto& c : cases) {
    const int before = wnd_->GetIndicatorReqId();
    wnd_->OnQuoteResponse(c.msg);
    EXPECT_EQ(Klines()->time_size(), c.rows) << c.what;
    EXPECT_EQ(Klines()->close(Klines()->close_size() - 1), c.lastClose) << c.what;
    asked += wnd_->GetIndicatorReqId() != before ? 1 : 0;
  }
  // Every handled push asks once, the one with an older bar too; the
  // dropped replies ask nothing.
  EXPECT_EQ(asked, 3);
  EXPECT_NE(wnd_->GetIndicatorReqId(), indicators);

  // Only the answer to the last indicator request is filed.
  ztproto::IndiRsp vol;
  vol.add_types(ztproto::VOL);
  vol.add_vol()->set_errcode(ztproto::ErrIndiOK);
  wnd_->OnQuoteResponse(Envelope(wnd_->GetIndicatorReqId() - 1, ztproto::Msg_IndiRsp, vol.SerializeAsString()));
  EXPECT_EQ(wnd_->GetContext(T::kKlineVol)->GetKline(), nullptr);
  wnd_->OnQuoteResponse(Envelope(wnd_->GetIndicatorReqId(), ztproto::Msg_IndiRsp, vol.SerializeAsString()));
  EXPECT_NE(wnd_->GetContext(T::kKlineVol)->GetKline(), nullptr);

  // Up halves down to 17, then stops; Down doubles, never past the bars held.
  ViewState& view = wnd_->GetContext(T::kKlineMain)->m_View;
  for (const auto& [key, count] :
       std::vector<std::pair<WPARAM, int>>{{VK_UP, 17}, {VK_UP, 17}, {VK_DOWN, 34}, {VK_DOWN, 61}, {VK_DOWN, 61}}) {
    Key(key);
    EXPECT_EQ(view.m_nShowCount, count) << key;
  }
  EXPECT_EQ(view.m_dTopPrice, 0.0);
}

TEST_F(MoreKlineBareTest, DefaultPaneLayoutAndIndicatorSwitch) {
  wnd_->LayoutPanes();
  const auto same = [](const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; };
  const std::vector<RECT> panes = {{10, 15, 330, 182}, {10, 15, 330, 182}, {10, 265, 330, 290}, {10, 210, 330, 265}};
  ASSERT_EQ(wnd_->GetPanes().GetCount(), 4);
  for (int i = 0; i < 4; ++i) {
    const RECT r = wnd_->GetPanes().GetItem(i)->rect;
    EXPECT_TRUE(same(r, panes[i])) << i << ": " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
  }
  ASSERT_EQ(wnd_->GetLegends().GetCount(), 2);
  EXPECT_TRUE(same(wnd_->GetLegends().GetItem(0)->rect, RECT{10, 2, 330, 15}));
  EXPECT_TRUE(same(wnd_->GetLegends().GetItem(1)->rect, RECT{10, 197, 330, 210}));
  ASSERT_EQ(wnd_->GetIndicatorAreas().GetCount(), 1);
  EXPECT_TRUE(same(wnd_->GetIndicatorAreas().GetItem(0)->rect, RECT{10, 197, 330, 265}));

  // The page's indicator tab (posted with 2533) turns VOL into RSI, legend too;
  // another control index does nothing.
  wnd_->SendMessage(WM_CUSTOMTAB_CLICK, 3, kMoreIndicatorTabIndex);
  EXPECT_EQ(wnd_->GetPanes().GetItem(3)->type, T::kKlineRsi);
  EXPECT_EQ(wnd_->GetLegends().GetItem(1)->type, T::kKlineRsi);
  wnd_->SendMessage(WM_CUSTOMTAB_CLICK, 1, 2001);
  EXPECT_EQ(wnd_->GetPanes().GetItem(3)->type, T::kKlineRsi);
  wnd_->SendMessage(WM_CUSTOMTAB_CLICK, 13, kMoreIndicatorTabIndex);
  EXPECT_EQ(wnd_->GetCurrentIndicator(), 3);

  // More panes continue after the indicators held; fewer drop the last ones.
  wnd_->SetPaneCount(6);
  ASSERT_EQ(wnd_->GetPanes().GetCount(), 6);
  EXPECT_EQ(wnd_->GetPanes().GetItem(4)->type, T::kKlineVol + 1);
  EXPECT_EQ(wnd_->GetPanes().GetItem(5)->type, T::kKlineVol + 2);
  wnd_->SetPaneCount(4);
  EXPECT_EQ(wnd_->GetPanes().GetCount(), 4);
  wnd_->SetMainOverlay(1);
  EXPECT_EQ(wnd_->GetPanes().GetItem(1)->type, T::kKlineBoll);
}

TEST_F(MoreKlineBareTest, ClicksGoToThePageAndFocusToTheHost) {
  zt::headless::MessageSpy pageSpy{page_};
  pageSpy.Only({WM_MORECHART_CLICKED});
  zt::headless::MessageSpy hostSpy{host_.m_hWnd};
  hostSpy.Only({WM_MORECHART_FOCUS});
  ::SetFocus(page_);
  RunUntilIdle();
  wnd_->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 50));
  RunUntilIdle();
  ASSERT_GE(pageSpy.Count(WM_MORECHART_CLICKED), 1);
  EXPECT_EQ(pageSpy.Last(WM_MORECHART_CLICKED).wParam, 3u);
  EXPECT_EQ(pageSpy.Last(WM_MORECHART_CLICKED).lParam, 3);
  ASSERT_GE(hostSpy.Count(WM_MORECHART_FOCUS), 1);
  EXPECT_EQ(hostSpy.Last(WM_MORECHART_FOCUS).wParam, 1u);
  ::SetFocus(page_);
  RunUntilIdle();
  EXPECT_EQ(hostSpy.Last(WM_MORECHART_FOCUS).wParam, 0u);
  EXPECT_EQ(hostSpy.Last(WM_MORECHART_FOCUS).lParam, 3);
}

}  // namespace
