/*
 * Checks that the queue hands over messages in arrival order, first on one thread and then with
 * four threads pushing while the test thread takes. Request ids identify the messages throughout.
 */
#include "ztwnd/framework/MsgQueue.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

ztproto::BaseMsg Envelope(int id) {
  ztproto::BaseMsg msg;
  msg.mutable_head()->set_reqid(id);
  return msg;
}

TEST(MsgQueueTest, TakeAllReturnsCopiesInArrivalOrderAndEmptiesTheQueue) {
  MsgQueue queue;
  ztproto::BaseMsg first = Envelope(1);
  queue.Push(first);
  first.mutable_head()->set_reqid(99);  // the queue holds its own copy
  queue.Push(Envelope(2));
  // A null pointer is dropped, hence the size of 2 below.
  queue.Push(MsgQueue::MsgPtr());  // nothing to queue

  MsgQueue::MsgList taken = queue.TakeAll();
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_EQ(taken.front()->head().reqid(), 1);
  EXPECT_EQ(taken.back()->head().reqid(), 2);
  EXPECT_TRUE(queue.Empty());
  EXPECT_TRUE(queue.TakeAll().empty());
}

TEST(MsgQueueTest, PushesFromSeveralThreadsAllArriveInEachThreadsOrder) {
  MsgQueue queue;
  constexpr int kThreads = 4, kEach = 500;
  std::vector<std::thread> pushers;
  for (int t = 0; t < kThreads; ++t)
    pushers.emplace_back([&queue, t] {
      for (int i = 0; i < kEach; ++i) queue.Push(Envelope(t * kEach + i));
    });
  // Collects while the pushers still run, so takes and pushes overlap; splice appends each batch
  // without reordering it.
  MsgQueue::MsgList all;
  while (all.size() < static_cast<size_t>(kThreads * kEach)) all.splice(all.end(), queue.TakeAll());
  for (auto& pusher : pushers) pusher.join();

  std::vector<int> last(kThreads, -1);
  for (const auto& msg : all) {
    // Ids encode their thread: 1207 / 500 gives thread 2, whose ids run from 1000 to 1499.
    int thread = static_cast<int>(msg->head().reqid()) / kEach;
    int id = static_cast<int>(msg->head().reqid());
    // Strictly greater also rejects a duplicate; the start value -1 lets id 0 pass.
    EXPECT_GT(id, last[thread]);
    last[thread] = id;
  }
}

}  // namespace
