// The road from other threads to a window: replies posted as owned copies
// or queued for a drain, from a thread of their own as the data centre
// calls them, and windows that close with replies still queued.
#include "ztwnd/framework/WindowRoad.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/base/testing/TestWindows.h"
#include "platform/headless/Headless.h"
#include "platform/win/PostedPayload.h"
#include "protocol/service.pb.h"

namespace {

constexpr UINT kReply = WM_APP + 1;

ztproto::BaseMsg Envelope(int id) {
  ztproto::BaseMsg msg;
  msg.mutable_head()->set_reqid(static_cast<std::uint64_t>(id));
  msg.mutable_body()->set_msgdata("reply " + std::to_string(id));
  return msg;
}

// Calls the callback on a thread of its own, as the data centre does.
void CallFromAnotherThread(const QuoteReplyCallback& callback, int reqId, google::protobuf::Message* msg) {
  std::thread([&] { callback(reqId, msg); }).join();
}

class WindowRoadTest : public zt_test::WindowTest {};

TEST_F(WindowRoadTest, RepliesArriveAsCopiesInOrderWithTheirRequestIds) {
  std::vector<std::pair<WPARAM, std::string>> taken;
  HWND window = zt_test::MakePopup({0, 0, 100, 100}, [&](HWND, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kReply) {
      std::unique_ptr<ztproto::BaseMsg> msg = TakeReply(lParam);
      if (msg) taken.emplace_back(wParam, msg->body().msgdata());
      EXPECT_EQ(TakeReply(lParam), nullptr) << "taken twice";
    }
    return std::optional<LRESULT>();
  });
  const QuoteReplyCallback callback = PostReplyTo(window, kReply);
  ztproto::BaseMsg first = Envelope(1);
  CallFromAnotherThread(callback, 5, &first);
  first.mutable_body()->set_msgdata("changed");  // the window has its own copy
  ztproto::BaseMsg second = Envelope(2);
  CallFromAnotherThread(callback, 6, &second);
  ztproto::Request notAnEnvelope;
  CallFromAnotherThread(callback, 7, &notAnEnvelope);
  CallFromAnotherThread(callback, 8, nullptr);
  zt::headless::RunUntilIdle();
  EXPECT_EQ(taken, (std::vector<std::pair<WPARAM, std::string>>{{5, "reply 1"}, {6, "reply 2"}}));
  ::DestroyWindow(window);
}

TEST_F(WindowRoadTest, QueuedRepliesAreStampedWithTheirIdAndWakeTheWindowWithItsArgument) {
  std::vector<LPARAM> wakes;
  HWND window = zt_test::MakePopup({0, 0, 100, 100}, [&](HWND, UINT message, WPARAM, LPARAM lParam) {
    if (message == kReply) wakes.push_back(lParam);
    return std::optional<LRESULT>();
  });
  auto queue = std::make_shared<MsgQueue>();
  ztproto::BaseMsg shared = Envelope(40);  // a shared subscription's push carries the first asker's id
  CallFromAnotherThread(QueueReplyCallback(queue, window, kReply, 1), 3, &shared);
  CallFromAnotherThread(QueueReplyCallback(queue, nullptr, kReply, 1), 4, &shared);  // queued, nobody woken
  ztproto::Request notAnEnvelope;
  CallFromAnotherThread(QueueReplyCallback(queue, window, kReply, 1), 5, &notAnEnvelope);
  zt::headless::RunUntilIdle();
  EXPECT_EQ(wakes, std::vector<LPARAM>{1});
  std::vector<std::uint64_t> ids;
  for (const MsgQueue::MsgPtr& msg : queue->TakeAll()) ids.push_back(msg->head().reqid());
  EXPECT_EQ(ids, (std::vector<std::uint64_t>{3, 4}));
  ::DestroyWindow(window);
}

// A payload that counts the live ones.
struct Counted {
  static inline int live = 0;
  Counted() { ++live; }
  ~Counted() { --live; }
  Counted(const Counted&) = delete;
  Counted& operator=(const Counted&) = delete;
};

void PostCounted(HWND hwnd, int reqId, google::protobuf::Message*) {
  zt::win::PostOwned(hwnd, kReply, static_cast<WPARAM>(reqId), std::make_unique<Counted>());
}

TEST_F(WindowRoadTest, AWindowClosedWithRepliesQueuedFreesEachOnceAndLaterRepliesFindNothing) {
  int handled = 0;
  zt_test::Handler count = [&](HWND, UINT message, WPARAM, LPARAM) {
    handled += message == kReply;
    return std::optional<LRESULT>();
  };
  // Owned payloads: the layer frees the queued ones with the window, and a
  // post to a window already gone frees its payload at once.
  HWND owned = zt_test::MakePopup({0, 0, 100, 100}, count);
  const QuoteReplyCallback poster = ReplyToWindow(owned, &PostCounted);
  const QuoteReplyCallback copier = PostReplyTo(owned, kReply);
  ztproto::BaseMsg msg = Envelope(1);
  for (int id = 0; id < 3; ++id) {
    CallFromAnotherThread(poster, id, nullptr);
    CallFromAnotherThread(copier, id, &msg);
  }
  EXPECT_EQ(Counted::live, 3);
  ::DestroyWindow(owned);
  EXPECT_EQ(Counted::live, 0);
  CallFromAnotherThread(poster, 9, nullptr);
  CallFromAnotherThread(copier, 9, &msg);
  EXPECT_EQ(Counted::live, 0);

  // The queue: it goes with its window, and the replies in it with it.
  HWND drained = zt_test::MakePopup({0, 0, 100, 100}, count);
  auto queue = std::make_shared<MsgQueue>();
  const QuoteReplyCallback queuer = QueueReplyCallback(queue, drained, kReply, 0);
  CallFromAnotherThread(queuer, 1, &msg);
  std::weak_ptr<const ztproto::BaseMsg> queued;
  {
    MsgQueue::MsgList taken = queue->TakeAll();
    ASSERT_EQ(taken.size(), 1u);
    queued = taken.front();
    queue->Push(taken.front());
  }
  ::DestroyWindow(drained);
  queue.reset();
  EXPECT_TRUE(queued.expired());
  CallFromAnotherThread(queuer, 2, &msg);
  zt::headless::RunUntilIdle();
  EXPECT_EQ(handled, 0);
}

}  // namespace
