// The time-share window against the in-process simulator and the real data
// centre: the request chains of one and two days (read back from the
// simulator's journal), replies of a previous subscription, hiding, market
// resets, bad static codes and broken links, and the window's end.
#include <gtest/gtest.h>

#include <chrono>

#include "ztbase/global/GlobalKeys.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztwnd/chart/tests/QuoteMinTesting.h"
#include "ztwnd/framework/StepManager.h"
#include "ztwnd/chartdraw/tests/ChartTest.h"

namespace {

using zt_chart_test::LocalTime;
using zt_chart_test::MinLineWndTest;

// Runs the real chart window through its life and reads the outcome from its request ids, its
// stored days and the simulator's journal. Data reaches the window by two routes: from the
// simulator over the session, or as a crafted message that Feed passes to QuoteCallback under a
// chosen request id. An id of -1 means that no such request is open. The tests let the session
// pass before they look at the result of a reply, and Create has to come before Load.
constexpr const char* kAu = "Au(T+D).SGE";

TEST_F(MinLineWndTest, OneDayAsksForStaticCodesAndInformationThenSubscribesTheMinutes) {
  Create();
  ASSERT_TRUE(Load(kAu, 0));
  EXPECT_EQ(Requests(ztproto::ServiceStaticCode, "SGE").size(), 1u);
  EXPECT_EQ(Requests(ztproto::ServiceInformation, "SGE").size(), 1u);
  const auto minutes = Requests(ztproto::ServiceMin, kAu);
  ASSERT_EQ(minutes.size(), 1u);
  EXPECT_EQ(minutes[0].request.sub(), ztproto::SubOn);
  EXPECT_TRUE(Requests(ztproto::ServicePredayMin, kAu).empty());

  const ViewState& view = wnd->Main()->m_View;
  EXPECT_EQ(view.m_nSessionMins, 660);
  EXPECT_EQ(view.m_nStartTime, LocalTime(2026, 3, 2, 20, 0));  // the night session before the trading day
  EXPECT_EQ(wnd->Name(), "黄金延期");
  ZtGlobal& global = *ZtGlobal::GetInstance();
  EXPECT_EQ(global.GetStr(zt::gkey::QuoteCurObj), "Au(T+D)");
  EXPECT_EQ(global.GetStr(zt::gkey::QuoteCurObjID), kAu);
  EXPECT_EQ(global.GetStr(zt::gkey::QuoteCurObjName), "黄金延期");
  EXPECT_EQ(AfxGetStepManager().GetCurrentStep().m_strContract, CString(L"Au(T+D).SGE"));

  // Pushes are merged: the market moves on by ten minutes.
  const int before = Today()->id_size();
  // A replaced minute leaves id_size alone and a new one raises it, so the wait below ends only on
  // an appended minute. Index before - 1 is then the minute that used to be last.
  session.Sim().Advance(600);
  ASSERT_TRUE(session.PassUntil([&] { return Today()->id_size() > before; }));
  EXPECT_GT(Today()->time(Today()->id_size() - 1), Today()->time(before - 1));
}

TEST_F(MinLineWndTest, TwoDaysSubscribeTodayOnlyAfterThePreviousDayArrived) {
  Create();
  // Load would run on until both days are in. PumpUntil tests its condition before each message it
  // dispatches, so it stops while only the previous day has been asked for and that state can
  // still be checked.
  wnd->ShowMinLine(kAu, 1);
  ASSERT_TRUE(PumpUntil([&] { return wnd->PredayReqId() != -1; }));
  EXPECT_EQ(wnd->MinReqId(), -1);  // the static reply asked for the day before only
  ASSERT_TRUE(session.PassUntil([&] { return Today() != nullptr && Previous() != nullptr; }));
  // Two days of 660 minutes.
  EXPECT_EQ(wnd->Main()->m_View.m_nSessionMins, 1320);
  EXPECT_EQ(wnd->Main()->m_View.m_nDayMode, 1);
  const auto journal = session.Sim().QuoteRequests();
  int preday = -1;
  int min = -1;
  // Finds where the first request of each service stands in the journal; the tests for < 0 keep
  // later requests from overwriting the position.
  for (std::size_t i = 0; i < journal.size(); ++i) {
    if (journal[i].request.service() == ztproto::ServicePredayMin && preday < 0) preday = static_cast<int>(i);
    if (journal[i].request.service() == ztproto::ServiceMin && min < 0) min = static_cast<int>(i);
  }
  // Without this check a missing previous-day request would leave preday at -1, and any minute
  // request would pass the comparison below.
  ASSERT_GE(preday, 0);
  EXPECT_GT(min, preday);

  // Hiding cancels all four requests: the subscriptions are ended.
  const int minId = wnd->MinReqId();
  // Both ids are read before hiding, because the window sets its own to -1 and the journal is
  // searched by the old ones.
  const int predayId = wnd->PredayReqId();
  wnd->ShowWindow(SW_HIDE);
  EXPECT_EQ(wnd->StaticCodeReqId(), -1);
  EXPECT_EQ(wnd->InformationReqId(), -1);
  EXPECT_EQ(wnd->MinReqId(), -1);
  EXPECT_EQ(wnd->PredayReqId(), -1);
  EXPECT_EQ(Today(), nullptr);
  EXPECT_TRUE(zt_test::WaitUntil(
      [&] { return Cancelled(ztproto::ServiceMin, minId) && Cancelled(ztproto::ServicePredayMin, predayId); }));
}

TEST_F(MinLineWndTest, AReplyOfThePreviousSubscriptionIsDropped) {
  Create();
  ASSERT_TRUE(Load(kAu, 0));
  const int oldId = wnd->MinReqId();
  ASSERT_TRUE(Load("Ag(T+D).SGE", 0));
  ASSERT_NE(wnd->MinReqId(), oldId);
  // The last minute of the new contract. The push is dated ten minutes after it, so merging it
  // would append a minute and change this value.
  const std::int64_t last = Today()->time(Today()->id_size() - 1);

  ztproto::Response push;
  push.set_result(ztproto::ErrServiceOK);
  push.set_service(ztproto::ServiceMin);
  ztproto::QuoteData& data = *push.add_data();
  // The push names the old contract in both feeds, so the request id decides whether it is taken,
  // not the object's name.
  data.set_obj(kAu);
  ztproto::QuoteMin& mins = *data.mutable_mins();
  zt_chart_test::AppendMinute(mins, last + 600, 555.5);
  Feed(oldId, push);
  session.Pass();
  EXPECT_EQ(Today()->time(Today()->id_size() - 1), last);

  Feed(wnd->MinReqId(), push);  // the same push under the current id is taken
  ASSERT_TRUE(session.PassUntil([&] { return Today()->time(Today()->id_size() - 1) == last + 600; }));
  EXPECT_EQ(Today()->price(Today()->id_size() - 1), 555.5);
}

TEST_F(MinLineWndTest, AMarketResetEmptiesTodayOrRestartsTwoDays) {
  Create();
  ASSERT_TRUE(Load(kAu, 0));
  const int minId = wnd->MinReqId();
  session.Sim().AnnounceMarketReset({"SGE"});
  ASSERT_TRUE(session.PassUntil([&] { return Today() == nullptr; }));
  EXPECT_EQ(wnd->MinReqId(), minId);  // one day keeps its subscription

  ASSERT_TRUE(Load(kAu, 1));
  const int staticId = wnd->StaticCodeReqId();
  // Counted before the reset, as the journal keeps the requests of the first load. Waiting only
  // for both days to be present could succeed on the data from before the reset; a higher count
  // shows that the chain has run again.
  const std::size_t predays = Requests(ztproto::ServicePredayMin, kAu).size();
  session.Sim().AnnounceMarketReset({"SGE"});
  ASSERT_TRUE(session.PassUntil([&] { return Requests(ztproto::ServicePredayMin, kAu).size() > predays; }));
  EXPECT_NE(wnd->StaticCodeReqId(), staticId);
  ASSERT_TRUE(session.PassUntil([&] { return Today() != nullptr && Previous() != nullptr; }));
}

// An exchange the simulator does not know: only the replies fed here arrive.
class MinLineBadInputTest : public MinLineWndTest {
 protected:
  // Builds a successful reply with one instrument, Q1. The durations are clock times written as
  // HHMM numbers, in pairs of open and close, and go to the exchange's trade time; the
  // instrument's own gets a time zone but no durations.
  static ztproto::Response Statics(std::initializer_list<std::int64_t> durations, const std::string& day) {
    ztproto::Response rsp;
    rsp.set_result(ztproto::ErrServiceOK);
    rsp.set_service(ztproto::ServiceStaticCode);
    ztproto::QuoteData& data = *rsp.add_data();
    data.set_obj("XYZ");
    ztproto::StaticCode& code = *data.mutable_staticcodes();
    code.set_exchangeid("XYZ");
    code.set_exchangename("XYZ");
    code.set_tradingday(day);
    code.mutable_tradetime()->set_timezone(8);
    for (std::int64_t d : durations) code.mutable_tradetime()->add_duration(d);
    ztproto::InstrumentInfo& info = *code.add_instruments();
    info.set_instrumentid("Q1");
    info.set_instrumentname("Q1");
    ztproto::SGEInstrmentInfo& sge = *info.mutable_sgeinfo();
    sge.set_instrumentid("Q1");
    sge.mutable_tradetime()->set_timezone(8);
    return rsp;
  }
};

TEST_F(MinLineBadInputTest, BadStaticCodesGiveNoSessionAndNoMinuteRequest) {
  Create();
  wnd->ShowMinLine("Q1.XYZ", 0);
  const struct {
    const char* name;
    ztproto::Response rsp;
  } cases[] = {
      {"odd trading times", Statics({900, 1130, 1330}, "20260303")},
      {"trading day of seven digits", Statics({900, 1130}, "2026033")},
      {"trading day with a letter", Statics({900, 1130}, "2026033x")},
  };
  // The bad replies go in one after another under the static code request and a good one follows
  // the loop, so a refusal must not keep the window from taking the next reply.
  for (const auto& c : cases) {
    Feed(wnd->StaticCodeReqId(), c.rsp);
    session.Pass();
    EXPECT_EQ(wnd->MinReqId(), -1) << c.name;
    // The lock was given back.
    ASSERT_TRUE(CQuoteMinLineWnd::ClassLock().TryWriteLock()) << c.name;
    CQuoteMinLineWnd::ClassLock().Unlock();
  }
  Feed(wnd->StaticCodeReqId(), Statics({900, 1130}, "20260303"));
  ASSERT_TRUE(session.PassUntil([&] { return wnd->MinReqId() != -1; }));
  // 09:00 to 11:30 is 150 minutes.
  EXPECT_EQ(wnd->Main()->m_View.m_nSessionMins, 150);
  EXPECT_EQ(wnd->FirstSessionStart(), LocalTime(2026, 3, 4, 9, 0));  // a single session trades a day later
}

TEST_F(MinLineWndTest, ABrokenLinkEmptiesTodaysMinutes) {
  Create();
  ASSERT_TRUE(Load(kAu, 0));
  // These two codes leave the minutes in place, unlike the interrupted socket further down.
  for (std::int64_t code : {100, 141}) {
    ztproto::BaseMsg error;
    error.mutable_head()->set_reqid(0);
    error.mutable_head()->mutable_error()->set_code(code);
    Feed(wnd->MinReqId(), error);
    session.Pass();
    EXPECT_NE(Today(), nullptr) << code;
  }
  ztproto::BaseMsg error;
  error.mutable_head()->set_reqid(0);
  error.mutable_head()->mutable_error()->set_code(ztproto::ErrBaseSckInterrupted);
  Feed(wnd->MinReqId(), error);
  ASSERT_TRUE(session.PassUntil([&] { return Today() == nullptr; }));
}

TEST_F(MinLineWndTest, TheWindowEndsWithoutWaitingOutTheRefreshPause) {
  ChartRefreshThread::SetPauseMs(60000);
  Create();
  // The pause is a static setting that outlasts the window, so the long value is replaced as soon
  // as Create is done.
  ChartRefreshThread::SetPauseMs(5000);
  ASSERT_TRUE(Load(kAu, 0));
  wnd->RequestThrottledRepaint();  // the refresh thread posts and starts its pause
  ASSERT_TRUE(session.PassUntil([&] { return !wnd->Main()->m_MainItem->m_vecLines.empty(); }));
  const auto start = std::chrono::steady_clock::now();
  wnd.reset();
  // The limit lies well under the 60 s set before Create, so an end that slept the pause out would
  // fail, while a slow machine still has room.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  // The bus target went with the window.
  EXPECT_FALSE(CCmdCenter::getInstance()->SendCmdToWnd("quoteMinWnd?Event=tracecrossHide"));
}

}  // namespace
