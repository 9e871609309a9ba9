// The time-share cell of the multi-period page: its one-day chain against
// the in-process simulator and the real data centre (session lengths of SGE
// and SHFE, the IFClear of a market reset, a reply of the previous
// subscription).
#include "ztwnd/chart/MoreMinLineWnd.h"

#include <gtest/gtest.h>

#include "platform/base/testing/TestWindows.h"
#include "platform/headless/Headless.h"
#include "protocol/msgid.pb.h"
#include "protocol/service.pb.h"
#include "ztbase/global/GlobalKeys.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztwnd/chartdraw/tests/ChartTest.h"
#include "ztwnd/chartdraw/tests/SimulatedMarket.h"

namespace {

using T = DrawContext;
using zt::headless::RunUntil;
using zt::headless::RunUntilIdle;
using zt_chart_test::LocalTime;

class MoreMinLineLiveTest : public zt_chart_test::ChartTest {
 protected:
  void SetUp() override {
    Prepare();
    market_.Start();
    if (HasFatalFailure()) return;
    page_ = zt_test::MakePopup({0, 0, 800, 600});
    host_.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 402, 302), CWnd::FromHandle(page_), 50);
    ASSERT_TRUE(wnd_.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(1, 1, 401, 301), &host_, 100));
  }
  void TearDown() override {
    if (wnd_.m_hWnd != nullptr) wnd_.DestroyWindow();
    if (host_.m_hWnd != nullptr) host_.DestroyWindow();
    if (page_ != nullptr) DestroyWindow(page_);
    RunUntilIdle();
    market_.Stop();
  }
  int Minutes() {
    auto day = wnd_.GetDay();
    return day == nullptr ? 0 : day->mins().time_size();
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

  zt_chart_test::SimulatedMarket market_;
  HWND page_ = nullptr;
  CWnd host_;
  CMoreMinLineWnd wnd_{0, 0, false};
};

TEST_F(MoreMinLineLiveTest, OneDayChainSessionsClearAndStaleReplies) {
  const std::size_t start = market_.Sim().QuoteRequests().size();
  wnd_.ShowMinLine("Au(T+D).SGE");
  ASSERT_TRUE(RunUntil([&] { return Minutes() > 0; }, 15000));
  ASSERT_EQ(Find(start, ztproto::ServiceStaticCode).size(), 1u);
  ASSERT_EQ(Find(start, ztproto::ServiceInformation).size(), 1u);
  const auto mins = Find(start, ztproto::ServiceMin);
  ASSERT_EQ(mins.size(), 1u);
  EXPECT_EQ(mins[0].request.objs(0), "Au(T+D).SGE");
  // The test market is open around the clock: one pair of a whole day.
  EXPECT_EQ(wnd_.GetSessionMinutes(), 1440);
  EXPECT_EQ(wnd_.GetStartTime(), LocalTime(2026, 3, 3, 0, 0));
  auto main = wnd_.GetContext(T::kMinMain);
  EXPECT_EQ(main->m_View.m_nSessionMins, 1440);
  EXPECT_EQ(main->m_View.m_nDayMode, 0);
  EXPECT_EQ(main->m_strObj, "Au(T+D).SGE");
  EXPECT_EQ(ZtGlobal::GetInstance()->GetStr(zt::gkey::QuoteCurObjID), "Au(T+D).SGE");
  EXPECT_EQ(ZtGlobal::GetInstance()->GetStr(zt::gkey::QuoteCurObj), "Au(T+D)");
  EXPECT_FALSE(wnd_.GetName().empty());

  // A market reset's IFClear empties the day; the next push fills it again.
  market_.Sim().AnnounceMarketReset({"SGE"});
  ASSERT_TRUE(RunUntil([&] { return Minutes() == 0; }, 10000));
  market_.Sim().Advance(60);
  ASSERT_TRUE(RunUntil([&] { return Minutes() > 0; }, 10000));

  // Another contract: the previous subscription's replies change nothing.
  const int previous = wnd_.GetMinReqId();
  wnd_.ShowMinLine("au2702.SHFE");
  ASSERT_TRUE(RunUntil([&] { return wnd_.GetMinReqId() != -1 && wnd_.GetMinReqId() != previous; }, 10000));
  // Open all day, the exchange's own hours hold over the configured 555 minutes.
  EXPECT_EQ(wnd_.GetSessionMinutes(), 1440);
  ASSERT_TRUE(RunUntil([&] { return Minutes() > 0 && wnd_.GetDay()->obj() == "au2702.SHFE"; }, 10000));
  const std::string held = wnd_.GetDay()->SerializeAsString();
  ztproto::Response stale;
  stale.set_result(ztproto::ErrServiceOK);
  stale.set_service(ztproto::ServiceMin);
  auto* data = stale.add_data();
  data->set_obj("Au(T+D).SGE");
  data->mutable_mins()->add_time(LocalTime(2026, 3, 3, 15, 0) + 3600);
  ztproto::BaseMsg msg;
  msg.mutable_head()->set_reqid(static_cast<std::uint64_t>(previous));
  msg.mutable_head()->set_msgid(ztproto::Msg_Response);
  msg.mutable_body()->set_msgdata(stale.SerializeAsString());
  wnd_.OnQuoteResponse(msg);
  EXPECT_EQ(wnd_.GetDay()->SerializeAsString(), held);

  // Stopped: its three requests are closed.
  wnd_.StopChart();
  EXPECT_EQ(wnd_.GetMinReqId(), -1);
  EXPECT_EQ(wnd_.GetStaticReqId(), -1);
  EXPECT_EQ(wnd_.GetInfoReqId(), -1);
}

}  // namespace
