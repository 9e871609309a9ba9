// The chart windows' common core on a plain window: the redraw road (a
// request during a paint defers to one more redraw after it; coalescing
// serves every request with one posted message), replies queued by the
// callback and dropped once the core lets go of its queue, and the bus
// target held once and given back.
#include "ztwnd/chart/ChartWndCore.h"

#include <gtest/gtest.h>

#include "platform/base/testing/TestWindows.h"
#include "protocol/base.pb.h"

namespace {

constexpr UINT kRedraw = WM_APP + 10;
constexpr UINT kReplies = WM_APP + 11;

class ChartWndCoreTest : public zt_test::WindowTest {
 protected:
  void SetUp() override {
    hwnd_ = zt_test::MakePopup({0, 0, 200, 100}, [this](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
      if (msg == kRedraw) {
        ++redraws_;
        if (core_ != nullptr) core_->Redraw([] {});  // as a window's redraw handler does
      }
      if (msg == kReplies) ++drains_;
      return std::nullopt;
    });
  }

  HWND hwnd_ = nullptr;
  ChartWndCore* core_ = nullptr;
  int redraws_ = 0;
  int drains_ = 0;
};

TEST_F(ChartWndCoreTest, ARequestDuringAPaintGivesOneMoreRedrawAndCoalescingServesManyWithOne) {
  for (bool coalesce : {false, true}) {
    SCOPED_TRACE(coalesce ? "coalescing" : "posting each");
    redraws_ = 0;
    ChartWndCore core(kRedraw, 0, coalesce);
    core_ = &core;
    core.Open(hwnd_, 2);
    ASSERT_NE(core.Canvas(), nullptr);
    int runs = 0;
    core.Redraw([&] {
      ++runs;
      EXPECT_FALSE(core.TakeRedrawRequest());
      EXPECT_FALSE(core.TakeRedrawRequest());
    });
    EXPECT_EQ(runs, 1);
    zt::headless::RunUntilIdle();
    EXPECT_EQ(redraws_, 1);

    redraws_ = 0;
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(core.TakeRedrawRequest());
      core.PostRedraw();
    }
    zt::headless::RunUntilIdle();
    EXPECT_EQ(redraws_, coalesce ? 1 : 3);
    core.PostRedraw();  // after a redraw ran, the next request posts again
    zt::headless::RunUntilIdle();
    EXPECT_EQ(redraws_, coalesce ? 2 : 4);
    core.Close();
    core_ = nullptr;
    EXPECT_EQ(core.Canvas(), nullptr);
  }
}

TEST_F(ChartWndCoreTest, RepliesAreQueuedUntilTheQueueIsDroppedAndTheBusTargetIsHeldOnce) {
  ChartWndCore core(kRedraw, kReplies);
  core.Open(hwnd_, 1);
  QuoteReplyCallback callback = core.ReplyCallback();
  ztproto::BaseMsg msg;
  callback(7, &msg);
  zt::headless::RunUntilIdle();
  EXPECT_EQ(drains_, 1);
  MsgQueue::MsgList taken = core.TakeReplies();
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken.front()->head().reqid(), 7u);
  core.DropReplies();
  callback(8, &msg);  // a late reply: nothing queued, nothing posted
  zt::headless::RunUntilIdle();
  EXPECT_EQ(drains_, 1);
  EXPECT_TRUE(core.TakeReplies().empty());

  ASSERT_TRUE(core.Register("chartCoreTest", [](std::string, std::string) { return true; }));
  ChartWndCore second(kRedraw, kReplies);
  EXPECT_FALSE(second.Register("chartCoreTest", [](std::string, std::string) { return true; }));
  EXPECT_FALSE(second.IsRegistered());
  core.Close();
  EXPECT_FALSE(core.IsRegistered());
  EXPECT_TRUE(second.Register("chartCoreTest", [](std::string, std::string) { return true; }));
  second.Close();
}

}  // namespace
