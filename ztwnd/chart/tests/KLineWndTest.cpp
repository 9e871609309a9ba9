// The K-line chart window against the in-process simulator, the real data
// centre and the indicator service program: the request chain read back
// from the simulator's journal, the indicator throttle with a shortened
// pause, replies that must change nothing, the merges as the window applies
// them, the dates of the newest bars, the pane layout, the paint guard, the
// bus target's lifetime, and pictures of the day and 5-minute charts.
#include "ztwnd/chart/KLineWnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>

#include "platform/base/testing/Picture.h"
#include "platform/base/testing/TestWindows.h"
#include "platform/headless/Headless.h"
#include "platform/headless/MessageSpy.h"
#include "protocol/msgid.pb.h"
#include "protocol/quote.pb.h"
#include "ztbase/cmd/CmdCenter.h"
#include "ztbase/text/Encoding.h"
#include "ztwnd/chart/ChartRefreshThread.h"
#include "ztwnd/chart/KLineIndicators.h"
#include "ztwnd/chart/tests/ChartWindowTesting.h"
#include "ztwnd/chartdraw/CrossInfo.h"
#include "ztwnd/chartdraw/DateStrip.h"
#include "ztwnd/chartdraw/tests/ChartTest.h"
#include "ztwnd/chartdraw/tests/IndicatorService.h"
#include "ztwnd/chartdraw/tests/SimulatedMarket.h"

namespace {

using T = DrawContext;
using zt::headless::RunUntil;
using zt::headless::RunUntilIdle;

constexpr DWORD kPauseMs = 1000;  // long enough for a burst on a loaded machine

TEST(KLineIndicatorRequest, TypesAndParametersByPeriod) {
  const std::vector<int> all = {ztproto::MA,   ztproto::VOL, ztproto::BOLL, ztproto::MACD, ztproto::PSY,
                                ztproto::CCI,  ztproto::CR,  ztproto::DMI,  ztproto::DMA,  ztproto::TRIX,
                                ztproto::BRAR, ztproto::WR,  ztproto::BIAS, ztproto::RSI,  ztproto::KDJ};
  const std::vector<int> shortList = {ztproto::MA, ztproto::VOL};
  const struct {
    ztproto::PeriodType period;
    std::vector<int> ma;
    std::vector<int> vol;
    std::vector<int> types;
  } cases[] = {
      {ztproto::Year, {5, 10, 20}, {1, 2, 3}, shortList},   {ztproto::HalfYear, {5, 10, 20}, {1, 2, 3}, shortList},
      {ztproto::Season, {5, 10, 20}, {1, 2, 3}, shortList}, {ztproto::Day, {5, 10, 20}, {5, 10, 20}, all},
      {ztproto::Min3, {5, 10, 20}, {5, 10, 20}, all},
  };
  ztproto::QuoteKline klines;
  for (int i = 0; i < 20; ++i) {
    klines.add_time(i);
    klines.add_close(1);
  }
  for (const auto& c : cases) {
    const ztproto::IndiReq req = BuildKLineIndiReq(c.period, klines);
    std::vector<int> ma;
    for (const auto& m : req.ma()) ma.push_back(static_cast<int>(m.n()));
    EXPECT_EQ(ma, c.ma) << c.period;
    ASSERT_EQ(req.vol_size(), 1);
    EXPECT_EQ((std::vector<int>{static_cast<int>(req.vol(0).m1()), static_cast<int>(req.vol(0).m2()),
                                static_cast<int>(req.vol(0).m3())}),
              c.vol)
        << c.period;
    EXPECT_EQ(std::vector<int>(req.types().begin(), req.types().end()), c.types) << c.period;
    // Every parameter list goes out, even when its type is not asked for.
    EXPECT_EQ(req.boll_size() + req.macd_size() + req.kdj_size() + req.psy_size() + req.cci_size() + req.cr_size() +
                  req.dmi_size() + req.rsi_size() + req.wr_size() + req.dma_size() + req.trix_size() + req.bias_size() +
                  req.brar_size(),
              13);
    EXPECT_EQ(req.srcdata().time_size(), 20);
  }
  // An average is asked for once the chart holds its bars: the year chart
  // of five bars gets MA5 alone, and MA10 and MA20 read "-".
  for (const auto& [bars, ma] :
       std::vector<std::pair<int, std::vector<int>>>{{4, {}}, {5, {5}}, {19, {5, 10}}, {20, {5, 10, 20}}}) {
    ztproto::QuoteKline few;
    for (int i = 0; i < bars; ++i) few.add_close(1);
    const ztproto::IndiReq req = BuildKLineIndiReq(ztproto::Year, few);
    std::vector<int> asked;
    for (const auto& m : req.ma()) asked.push_back(static_cast<int>(m.n()));
    EXPECT_EQ(asked, ma) << bars;
  }
  const ztproto::IndiReq day = BuildKLineIndiReq(ztproto::Day, klines);
  EXPECT_EQ(day.rsi(0).n1(), 7);
  EXPECT_EQ(day.cr(0).m4(), 25);
  EXPECT_EQ(day.wr(0).n2(), 24);
  EXPECT_EQ(day.boll(0).n(), 26);
}

// The window as the chart page holds it, on a top-level of its own.
class KLineWndTest : public zt_chart_test::ChartTest {
 protected:
  void SetUp() override {
    Prepare();
    ChartRefreshThread::SetPauseMs(kPauseMs);
    zt_chart_test::PrepareKlineFolder(program_, service_);
    if (HasFatalFailure()) return;
    market_.Start();
    if (HasFatalFailure()) return;
    host_ = zt_test::MakePopup({0, 0, 1200, 700});
    wnd_ = std::make_unique<CKLineWnd>();  // after the pause is set: its worker reads it
    ASSERT_TRUE(
        wnd_->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1200, 700), CWnd::FromHandle(host_), 100));
    spy_.emplace(std::initializer_list<HWND>{wnd_->m_hWnd});
    spy_->Only({WM_KLINE_REDRAW, WM_KLINE_REFRESH});
  }
  void TearDown() override {
    spy_.reset();
    if (wnd_ != nullptr && wnd_->m_hWnd != nullptr) wnd_->DestroyWindow();
    if (host_ != nullptr) DestroyWindow(host_);
    RunUntilIdle();
    wnd_.reset();
    market_.Stop();
    ChartRefreshThread::SetPauseMs(5000);
  }

  std::shared_ptr<ztproto::QuoteKline> Klines() {
    return std::dynamic_pointer_cast<ztproto::QuoteKline>(wnd_->GetContext(T::kKlineMain)->GetKline());
  }
  std::shared_ptr<ztproto::IndiRsp> Indicator(T::DataType kind) {
    return std::dynamic_pointer_cast<ztproto::IndiRsp>(wnd_->GetContext(kind)->GetKline());
  }
  // Shows the contract and waits for its bars and its first indicators.
  testing::AssertionResult Show(int period, const std::string& id) {
    wnd_->ShowContract(period, id);
    if (RunUntil([&] { return Klines() != nullptr && Indicator(T::kKlineMacd) != nullptr; }, 15000)) {
      return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << id << " at " << period << " did not fill";
  }
  // A key as the window's message loop hands it over.
  BOOL Key(UINT key) {
    MSG msg{wnd_->m_hWnd, WM_KEYDOWN, key, 0, 0, {}};
    return wnd_->PreTranslateMessage(&msg);
  }
  std::vector<ztsim::quote::QuoteRequestRecord> Journal() { return market_.Sim().QuoteRequests(); }
  // The first journal entry from `from` on of the service and sub; -1 when none.
  int Find(int from, ztproto::ServiceType service, ztproto::SubType sub) {
    const auto journal = Journal();
    for (int i = from; i < static_cast<int>(journal.size()); ++i) {
      if (journal[i].request.service() == service && journal[i].request.sub() == sub) return i;
    }
    return -1;
  }
  // An envelope as the data centre delivers it, under the request id.
  static ztproto::BaseMsg Envelope(std::int64_t reqId, ztproto::EnumMsgID id, const std::string& body) {
    ztproto::BaseMsg msg;
    msg.mutable_head()->set_reqid(static_cast<std::uint64_t>(reqId));
    msg.mutable_head()->set_msgid(id);
    msg.mutable_body()->set_msgdata(body);
    return msg;
  }
  static ztproto::BaseMsg KlineReply(std::int64_t reqId, const ztproto::QuoteKline& rows,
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
  // One row of a bar at the time, every column filled.
  static ztproto::QuoteKline Row(std::int64_t time, double close) {
    ztproto::QuoteKline k;
    k.add_id(1);
    k.add_time(time);
    k.add_high(close + 1);
    k.add_open(close);
    k.add_low(close - 1);
    k.add_close(close);
    k.add_volume(10);
    k.add_amount(close * 10);
    k.add_tickcount(3);
    return k;
  }

  zt_chart_test::IndicatorService service_;
  zt_chart_test::SimulatedMarket market_;
  HWND host_ = nullptr;
  std::unique_ptr<CKLineWnd> wnd_;
  std::optional<zt::headless::MessageSpy> spy_;
};

TEST_F(KLineWndTest, ShowingAContractRunsTheChainToTheIndicatorPanes) {
  const int start = static_cast<int>(Journal().size());
  ASSERT_TRUE(Show(ztproto::Day, "Au(T+D).SGE"));
  EXPECT_EQ(wnd_->GetExchange(), "SGE");

  // Static codes of the exchange, then the history, then the subscription.
  const int statics = Find(start, ztproto::ServiceStaticCode, ztproto::SubOn);
  const int history = Find(start, ztproto::ServiceHistKline, ztproto::SubOn);
  const int live = Find(start, ztproto::ServiceKline, ztproto::SubOn);
  ASSERT_GE(statics, 0);
  ASSERT_GT(history, statics);
  ASSERT_GT(live, history);
  const auto journal = Journal();
  EXPECT_EQ(journal[statics].request.objs(0), "SGE");
  EXPECT_EQ(journal[history].request.objs(0), "Au(T+D).SGE");
  EXPECT_EQ(journal[history].request.period(), ztproto::Day);
  EXPECT_EQ(journal[live].request.period(), ztproto::Day);
  EXPECT_EQ(wnd_->GetTradingDay().size(), 8u);
  EXPECT_FALSE(wnd_->GetInstruments().empty());
  EXPECT_EQ(wnd_->GetContext(T::kKlineMain)->m_View.m_nShowCount, 70);
  EXPECT_EQ(wnd_->GetContext(T::kKlineMain)->m_View.m_vecMarkImages.size(), 4u);

  // The first live reply asked at once; VOL and MACD fill their panes with
  // one redraw.
  EXPECT_EQ(spy_->Count(WM_KLINE_REFRESH), 1);
  ASSERT_NE(Indicator(T::kKlineVol), nullptr);
  EXPECT_EQ(std::vector<int>(Indicator(T::kKlineVol)->types().begin(), Indicator(T::kKlineVol)->types().end()),
            std::vector<int>{ztproto::VOL});
  EXPECT_EQ(Indicator(T::kKlineVol)->vol_size(), 1);
  EXPECT_EQ(Indicator(T::kKlineMacd)->types(0), ztproto::MACD);
  EXPECT_EQ(Indicator(T::kKlineMacd)->vol_size(), 0);
  EXPECT_EQ(Indicator(T::kKlineMa)->ma_size(), 3);
  EXPECT_GT(Indicator(T::kKlineMacd)->macd(0).dif_size(), 0);

  // Later pushes go through the worker: one at once, then however many
  // pushes come during the pause, exactly one more after it.
  market_.Sim().Advance(60);
  ASSERT_TRUE(RunUntil([&] { return spy_->Count(WM_KLINE_REFRESH) == 2; }));
  for (int i = 0; i < 3; ++i) {
    market_.Sim().Advance(60);
    RunUntil([] { return false; }, 20);
  }
  EXPECT_EQ(spy_->Count(WM_KLINE_REFRESH), 2);
  ASSERT_TRUE(RunUntil([&] { return spy_->Count(WM_KLINE_REFRESH) == 3; }));
  RunUntil([] { return false; }, kPauseMs + 200);
  EXPECT_EQ(spy_->Count(WM_KLINE_REFRESH), 3);

  // Hiding closes the three quote requests.
  const int before = static_cast<int>(Journal().size());
  const std::pair<int, ztproto::ServiceType> open[] = {{wnd_->GetStaticReqId(), ztproto::ServiceStaticCode},
                                                       {wnd_->GetHistReqId(), ztproto::ServiceHistKline},
                                                       {wnd_->GetKlineReqId(), ztproto::ServiceKline}};
  wnd_->ShowWindow(SW_HIDE);
  EXPECT_EQ(wnd_->GetKlineReqId(), -1);
  EXPECT_FALSE(wnd_->IsIndicatorPending());
  ASSERT_TRUE(zt_test::WaitUntil([&] { return static_cast<int>(Journal().size()) >= before + 3; }));
  for (const auto& [id, service] : open) {
    bool cancelled = false;
    for (const auto& r : Journal()) {
      cancelled |= r.reqId == static_cast<std::uint64_t>(id) && r.request.service() == service &&
                   r.request.sub() == ztproto::SubOff;
    }
    EXPECT_TRUE(cancelled) << service;
  }
}

TEST_F(KLineWndTest, RepliesChangeTheChartOnlyAsTheyShould) {
  ASSERT_TRUE(Show(ztproto::Day, "Au(T+D).SGE"));
  RunUntilIdle();
  const std::string bars = Klines()->SerializeAsString();
  const std::string vol = Indicator(T::kKlineVol)->SerializeAsString();
  const std::int64_t last = Klines()->time(Klines()->time_size() - 1);
  const int kline = wnd_->GetKlineReqId();
  const int indicators = wnd_->GetIndicatorReqId();
  ASSERT_GT(indicators, 0);

  ztproto::IndiRsp volAnswer;
  volAnswer.add_types(ztproto::VOL);
  volAnswer.add_vol()->set_errcode(ztproto::ErrIndiOK);
  const struct {
    const char* what;
    ztproto::BaseMsg msg;
  } cases[] = {
      {"failed result", KlineReply(kline, Row(last + 86400, 1), ztproto::ServiceKline, ztproto::ErrServiceSubscribe)},
      {"superseded id", KlineReply(kline + 1000, Row(last + 86400, 1))},
      {"unparsable body", Envelope(kline, ztproto::Msg_Response, "\xff\xff\xff")},
      {"history onto filled bars", KlineReply(wnd_->GetHistReqId(), Row(last + 86400, 1), ztproto::ServiceHistKline)},
      {"indicators of another request", Envelope(indicators + 1, ztproto::Msg_IndiRsp, volAnswer.SerializeAsString())},
      {"unparsable indicators", Envelope(indicators, ztproto::Msg_IndiRsp, "\xff\xff")},
  };
  const auto subscribing = [](const ztsim::quote::QuoteRequestRecord& r) {
    return r.request.service() == ztproto::ServiceKline && r.request.sub() == ztproto::SubOn;
  };
  const auto journalBefore = Journal();
  const auto subscriptions = std::count_if(journalBefore.begin(), journalBefore.end(), subscribing);
  spy_->Clear();
  for (const auto& c : cases) {
    wnd_->OnQuoteReply(c.msg);
    EXPECT_EQ(Klines()->SerializeAsString(), bars) << c.what;
    EXPECT_EQ(Indicator(T::kKlineVol)->SerializeAsString(), vol) << c.what;
    EXPECT_EQ(wnd_->GetKlineReqId(), kline) << c.what;
  }
  RunUntilIdle();
  EXPECT_EQ(spy_->Count(WM_KLINE_REDRAW) + spy_->Count(WM_KLINE_REFRESH), 0);
  const auto journal = Journal();
  EXPECT_EQ(std::count_if(journal.begin(), journal.end(), subscribing), subscriptions);

  // The answer to the last request is filed, with one redraw.
  wnd_->OnQuoteReply(Envelope(indicators, ztproto::Msg_IndiRsp, volAnswer.SerializeAsString()));
  RunUntilIdle();
  EXPECT_EQ(Indicator(T::kKlineVol)->SerializeAsString(), volAnswer.SerializeAsString());
  EXPECT_EQ(spy_->Count(WM_KLINE_REDRAW), 1);

  // An answer is filed indicator by indicator: one the service left
  // without results shows nothing, the others still update, and results
  // of a type it does not list change nothing.
  ztproto::IndiRsp partial;
  partial.add_types(ztproto::MACD);
  partial.add_types(ztproto::VOL);
  partial.add_vol()->set_errcode(ztproto::ErrIndiOK);
  partial.add_kdj()->set_errcode(ztproto::ErrIndiOK);
  const std::string kdj = Indicator(T::kKlineKdj)->SerializeAsString();
  wnd_->OnQuoteReply(Envelope(indicators, ztproto::Msg_IndiRsp, partial.SerializeAsString()));
  EXPECT_EQ(Indicator(T::kKlineVol)->types_size(), 1);
  EXPECT_EQ(Indicator(T::kKlineVol)->vol_size(), 1);
  EXPECT_EQ(Indicator(T::kKlineVol)->vol(0).vol_size(), 0);
  EXPECT_EQ(Indicator(T::kKlineMacd)->types(0), ztproto::MACD);
  EXPECT_EQ(Indicator(T::kKlineMacd)->macd_size(), 0);
  EXPECT_EQ(Indicator(T::kKlineKdj)->SerializeAsString(), kdj);
  RunUntilIdle();
  EXPECT_EQ(spy_->Count(WM_KLINE_REDRAW), 2);

  // A contract without an exchange asks for nothing and keeps the chart.
  const std::size_t asked = Journal().size();
  wnd_->ShowContract(ztproto::Day, "AuTD");
  RunUntil([] { return false; }, 100);
  EXPECT_EQ(Journal().size(), asked);
  EXPECT_EQ(wnd_->GetContract(), "AuTD");
  EXPECT_EQ(wnd_->GetKlineReqId(), kline);
  EXPECT_EQ(Klines()->SerializeAsString(), bars);

  // Live pushes merge into the bars and ask as the panes and the scroll say.
  const int n = Klines()->id_size();

  // The last bar replaced, a newer one appended, an older one dropped.
  ztproto::QuoteKline rows = Row(last, 500);
  rows.MergeFrom(Row(last + 86400, 501));
  rows.MergeFrom(Row(last - 86400, 1));
  const int refreshes = spy_->Count(WM_KLINE_REFRESH);
  const int drawn = spy_->Count(WM_KLINE_REDRAW);
  wnd_->OnQuoteReply(KlineReply(kline, rows));
  ASSERT_EQ(Klines()->id_size(), n + 1);
  EXPECT_EQ(Klines()->close(n - 1), 500);
  EXPECT_EQ(Klines()->high(n - 1), 501);
  EXPECT_EQ(Klines()->close(n), 501);
  EXPECT_EQ(Klines()->time(n), last + 86400);

  // That push woke the worker, whose request is answered; then its pause
  // runs out, so a wrong wake-up from here on would post at once.
  ASSERT_TRUE(RunUntil([&] { return spy_->Count(WM_KLINE_REFRESH) == refreshes + 1; }));
  ASSERT_TRUE(RunUntil([&] { return spy_->Count(WM_KLINE_REDRAW) > drawn; }, 10000));
  RunUntil([] { return false; }, kPauseMs + 100);

  // Scrolled back: no redraw and no wake-up.
  spy_->Clear();
  wnd_->GetContext(T::kKlineMain)->m_View.m_nOffset = -5;
  wnd_->OnQuoteReply(KlineReply(kline, Row(last + 2 * 86400, 502)));
  RunUntil([] { return false; }, 300);
  EXPECT_EQ(spy_->Count(WM_KLINE_REDRAW) + spy_->Count(WM_KLINE_REFRESH), 0);
  EXPECT_EQ(Klines()->id_size(), n + 2);

  // With only the main pane and the date strip: a redraw, no indicators;
  // pushes handled in one drain share it.
  wnd_->GetContext(T::kKlineMain)->m_View.m_nOffset = 0;
  CDrawMulti& panes = wnd_->GetPanes();
  while (panes.GetCount() > 2) panes.RemoveAt(panes.GetCount() - 1);
  for (int i = 3; i < 6; ++i) wnd_->OnQuoteReply(KlineReply(kline, Row(last + i * 86400, 500 + i)));
  RunUntil([] { return false; }, 300);
  EXPECT_EQ(spy_->Count(WM_KLINE_REDRAW), 1);
  EXPECT_EQ(spy_->Count(WM_KLINE_REFRESH), 0);
}

TEST_F(KLineWndTest, PicturesOfTheDayAndFiveMinuteCharts) {
  const struct {
    ztproto::PeriodType period;
    const char* name;
  } charts[] = {{ztproto::Day, "kline_day"}, {ztproto::Min5, "kline_min5"}};
  for (const auto& c : charts) {
    ASSERT_TRUE(Show(c.period, "Au(T+D).SGE"));
    wnd_->SendMessage(WM_KLINE_REDRAW, 0, 0);
    EXPECT_GT(wnd_->GetContext(T::kKlineMacd)->m_View.m_dTopPrice, 0) << c.name;
    zt_test::SaveSnapshot(wnd_->m_hWnd, c.name);
  }
}

// Every bar of a period is dated by its first trading day, as the
// simulator stamps it, the newest like the older ones: on Tuesday 3 March
// 2026, in a market that trades every day, the newest week began on Monday
// the 2nd, the newest month on the 1st, the newest quarter, half year and
// year on 1 January. The cross-hair's time box and the data dialog read the same
// date, and the running bar keeps it after a live push.
TEST_F(KLineWndTest, TheNewestBarIsDatedAsTheOlderOnesInEveryPeriod) {
  const struct {
    ztproto::PeriodType period;
    std::wstring newest;
    std::wstring before;
  } periods[] = {
      {ztproto::Day, L"2026/03/03", L"2026/03/02"},      {ztproto::Week, L"2026/03/02", L"2026/02/23"},
      {ztproto::Month, L"2026/03/01", L"2026/02/01"},    {ztproto::Season, L"2026/01/01", L"2025/10/01"},
      {ztproto::HalfYear, L"2026/01/01", L"2025/07/01"}, {ztproto::Year, L"2026/01/01", L"2025/01/01"},
  };
  zt_chart_test::BusRecorder dialog({"tracecrossinfoDlg"});
  // The time box after the key, and the date the data dialog shows.
  const auto dated = [&](UINT key) {
    zt::gdi::TextSpy spy;
    Key(key);
    RunUntilIdle();
    const std::optional<KlineInfoRecord> bar = CrossInfoBar(CrossInfoKline.get(), "Au(T+D).SGE");
    return zt_chart_test::AxisBoxText(spy, wnd_->m_hWnd, true) + L" " +
           (bar ? zt::Utf8ToWide(FormatTimeYmd(bar->time)) : L"none");
  };
  for (const auto& p : periods) {
    SCOPED_TRACE(p.period);
    wnd_->ShowContract(p.period, "Au(T+D).SGE");
    ASSERT_TRUE(
        RunUntil([&] { return Klines() != nullptr && wnd_->GetContext(T::kKlineMain)->m_MainItem != nullptr; }, 15000));
    RunUntilIdle();
    EXPECT_EQ(dated(VK_LEFT), p.newest + L" " + p.newest);  // the cross-hair shows on the newest bar
    EXPECT_EQ(dated(VK_LEFT), p.before + L" " + p.before);
    const auto held = Klines();
    market_.Sim().Advance(60);
    ASSERT_TRUE(RunUntil([&] { return Klines() != held; }));
    EXPECT_EQ(dated(VK_RIGHT), p.newest + L" " + p.newest);
    Key(VK_ESCAPE);
  }

  // The next trading day, as its static codes and first bar reach a day
  // chart: the new bar takes the new day, the one before keeps its own.
  ASSERT_TRUE(Show(ztproto::Day, "Au(T+D).SGE"));
  ztproto::Response codes;
  codes.set_result(ztproto::ErrServiceOK);
  codes.set_service(ztproto::ServiceStaticCode);
  auto* entry = codes.add_data();
  entry->set_obj("SGE");
  ztproto::StaticCode* next = entry->mutable_staticcodes();
  next->set_exchangeid("SGE");
  next->set_exchangename("SGE");
  next->mutable_tradetime()->set_timezone(8);
  next->set_tradingday("20260304");
  wnd_->OnQuoteReply(Envelope(wnd_->GetStaticReqId(), ztproto::Msg_Response, codes.SerializeAsString()));
  wnd_->OnQuoteReply(KlineReply(wnd_->GetKlineReqId(), Row(zt_chart_test::LocalTime(2026, 3, 4), 900)));
  RunUntilIdle();
  EXPECT_EQ(dated(VK_LEFT), L"2026/03/04 2026/03/04");
  EXPECT_EQ(dated(VK_LEFT), L"2026/03/03 2026/03/03");
}

// The year chart of the simulator's years of history: MA5 over its bars,
// MA10 and MA20 "-" (too few bars), nothing drawn for them.
TEST_F(KLineWndTest, PictureOfTheYearChart) {
  wnd_->ShowContract(ztproto::Year, "Au(T+D).SGE");
  ASSERT_TRUE(RunUntil([&] { return Klines() != nullptr && Indicator(T::kKlineMa) != nullptr; }, 15000));
  wnd_->SendMessage(WM_KLINE_REDRAW, 0, 0);
  ASSERT_EQ(Klines()->id_size(), 5);
  EXPECT_EQ(Indicator(T::kKlineMa)->ma_size(), 1);  // MA5 alone was asked for
  zt_test::SaveSnapshot(wnd_->m_hWnd, "kline_year");
}

// The window without peers.
class KLineBareTest : public zt_chart_test::ChartTest {
 protected:
  void Create(int width, int height) {
    host_ = zt_test::MakePopup({0, 0, 1400, 900});
    ASSERT_TRUE(
        wnd_.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, width, height), CWnd::FromHandle(host_), 100));
  }
  void TearDown() override {
    if (wnd_.m_hWnd != nullptr) wnd_.DestroyWindow();
    if (host_ != nullptr) DestroyWindow(host_);
    RunUntilIdle();
  }
  HWND host_ = nullptr;
  CKLineWnd wnd_;
};

// The panes of the default set and of smaller sets, for fixed client sizes.
TEST_F(KLineBareTest, PaneRectanglesForFixedClientSizes) {
  Create(800, 600);
  const RECT kNone{0, 0, 0, 0};
  const struct {
    int width, height;
    int panes;  // the default list cut to this many
    std::vector<RECT> rects;
    std::vector<RECT> legends;
    std::vector<RECT> frames;
  } cases[] = {
      {800,
       600,
       5,
       {{10, 16, 727, 279}, {10, 16, 727, 279}, {10, 555, 727, 580}, {10, 302, 727, 417}, {10, 440, 727, 555}},
       {{10, 2, 727, 16}, {10, 288, 727, 302}, {10, 426, 727, 440}},
       {{10, 288, 727, 417}, {10, 426, 727, 555}}},
      {1280,
       800,
       5,
       {{10, 16, 1207, 379}, {10, 16, 1207, 379}, {10, 755, 1207, 780}, {10, 402, 1207, 567}, {10, 590, 1207, 755}},
       {{10, 2, 1207, 16}, {10, 388, 1207, 402}, {10, 576, 1207, 590}},
       {{10, 388, 1207, 567}, {10, 576, 1207, 755}}},
      {1280,
       800,
       4,
       {{10, 16, 1207, 504}, {10, 16, 1207, 504}, {10, 755, 1207, 780}, {10, 527, 1207, 755}},
       {{10, 2, 1207, 16}, {10, 513, 1207, 527}},
       {{10, 513, 1207, 755}}},
  };
  for (const auto& c : cases) {
    wnd_.MoveWindow(0, 0, c.width, c.height);
    CDrawMulti& panes = wnd_.GetPanes();
    while (panes.GetCount() > c.panes) panes.RemoveAt(panes.GetCount() - 1);
    wnd_.LayoutPanes();
    const auto same = [](const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; };
    ASSERT_EQ(panes.GetCount(), static_cast<int>(c.rects.size()));
    for (int i = 0; i < panes.GetCount(); ++i) {
      const RECT r = panes.GetItem(i)->rect;
      EXPECT_TRUE(same(r, c.rects[i])) << c.width << " pane " << i << ": " << r.left << "," << r.top << "," << r.right
                                       << "," << r.bottom;
    }
    ASSERT_EQ(wnd_.GetLegends().GetCount(), static_cast<int>(c.legends.size()));
    for (int i = 0; i < wnd_.GetLegends().GetCount(); ++i) {
      EXPECT_TRUE(same(wnd_.GetLegends().GetItem(i)->rect, c.legends[i])) << c.width << " legend " << i;
    }
    ASSERT_EQ(wnd_.GetFrames().GetCount(), static_cast<int>(c.frames.size()));
    for (int i = 0; i < wnd_.GetFrames().GetCount(); ++i) {
      EXPECT_TRUE(same(wnd_.GetFrames().GetItem(i)->rect, c.frames[i])) << c.width << " frame " << i;
    }
  }
  // The same count and plot area: the layout is kept as it is.
  wnd_.GetPanes().GetItem(0)->rect = kNone;
  wnd_.LayoutPanes();
  EXPECT_TRUE(EqualRect(&wnd_.GetPanes().GetItem(0)->rect, &kNone));
}

TEST_F(KLineBareTest, ARedrawDuringAPaintGivesExactlyOneMore) {
  Create(800, 600);
  zt::headless::MessageSpy spy{wnd_.m_hWnd};
  spy.Only({WM_KLINE_REDRAW});
  wnd_.GetPaintGuard().BeginPaint();
  wnd_.RequestRedraw();
  wnd_.RequestRedraw();
  RunUntilIdle();
  EXPECT_EQ(spy.Count(WM_KLINE_REDRAW), 0);
  wnd_.SendMessage(WM_KLINE_REDRAW, 0, 0);  // the paint that was running ends
  RunUntilIdle();
  EXPECT_EQ(spy.Count(WM_KLINE_REDRAW), 2);
}

TEST_F(KLineBareTest, TheBusTargetLivesAsLongAsTheWindow) {
  Create(800, 600);
  EXPECT_FALSE(CCmdCenter::getInstance()->Register("klineWnd", [](std::string, std::string) { return true; }));
  wnd_.DestroyWindow();
  EXPECT_TRUE(CCmdCenter::getInstance()->Register("klineWnd", [](std::string, std::string) { return true; }));
  EXPECT_TRUE(CCmdCenter::getInstance()->UnRegister("klineWnd"));
}

}  // namespace
