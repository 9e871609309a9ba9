/*
 * Checks how a callback registry and a guarded store behave when threads meet inside them. Latches
 * hold a callback or a reader at a known point, a 100 ms sleep gives the competing thread time to
 * reach its wait, and an atomic flag set after the blocking call shows whether that call has
 * returned. Releasing the latch must then let everything finish, so a broken wake-up shows as a
 * hanging test.
 */
#include "ztdatacenter/quote/ReplyRegistry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <latch>
#include <map>
#include <thread>

#include "ztdatacenter/quote/GuardedStore.h"
#include "ztdatacenter/quote/tests/ScriptedPeer.h"

namespace {

using Registry = CReplyRegistry<std::function<void(int)>>;
using zt_test::WaitUntil;

// Runs the callback of the id as the data centre's dispatch does.
bool Deliver(Registry& registry, int id, int value) { return registry.Invoke(id, value); }

TEST(ReplyRegistryTest, RemovalWaitsForTheRunningCallAndStopsLaterOnes) {
  Registry registry;
  std::latch inside(1), leave(1);
  std::atomic<int> calls{0};
  registry.Add(5, [&](int) {
    ++calls;
    inside.count_down();
    leave.wait();
  });
  registry.Add(5, [&](int) { calls += 100; });  // the first callback stays

  std::thread delivery([&] { Deliver(registry, 5, 0); });
  // The remover starts after the callback is known to be running. Started sooner, it could take
  // the entry out first, and this wait would not end.
  inside.wait();
  std::atomic<bool> removed{false};
  std::thread remover([&] {
    registry.Remove(5);
    removed = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(removed);
  // Once a removal waits, no new call of the id starts.
  EXPECT_FALSE(Deliver(registry, 5, 1));

  leave.count_down();
  delivery.join();
  remover.join();
  EXPECT_TRUE(removed);
  // One call proves both points: the second Add would have contributed 100, and a delivery during
  // the removal would have made it 2.
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(registry.Contains(5));
  registry.Remove(5);  // an absent id changes nothing
}

TEST(ReplyRegistryTest, RemovalFromInsideItsOwnCallDoesNotWaitForItself) {
  Registry registry;
  // The call in progress is on this very thread, so a removal waiting for it would deadlock.
  registry.Add(9, [&](int) { registry.Remove(9); });
  EXPECT_TRUE(Deliver(registry, 9, 0));
  EXPECT_FALSE(registry.Contains(9));
}

TEST(ReplyRegistryTest, AUseThatReturnsEarlyLeavesNoUseCount) {
  Registry registry;
  int calls = 0;
  registry.Add(3, [&](int) { ++calls; });
  for (bool early : {true, false}) {
    EXPECT_TRUE(registry.Use(3, [&](const std::function<void(int)>& callback) {
      if (early) return;
      callback(1);
    }));
  }
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(registry.Use(4, [](const std::function<void(int)>&) { ADD_FAILURE() << "absent id used"; }));
  // With a use count left over this removal would wait for ever.
  registry.Remove(3);
  EXPECT_FALSE(registry.Contains(3));
}

TEST(GuardedStoreTest, WriterWaitsForTheReadersInsideAndReadersQueueBehindIt) {
  CGuardedStore<std::map<int, int>> store;
  store.Put(1, 10);
  std::latch readerIn(1), readerOut(1);
  std::thread reader([&] {
    store.Shared([&](const std::map<int, int>&) {
      readerIn.count_down();
      readerOut.wait();
    });
  });
  readerIn.wait();
  std::atomic<bool> written{false};
  std::thread writer([&] {
    store.Put(2, 20);
    written = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(written);
  readerOut.count_down();
  reader.join();
  writer.join();
  EXPECT_EQ(store.Get(2, -1), 20);
  EXPECT_EQ(store.Get(3, -1), -1);
  EXPECT_FALSE(store.Erase(3));
  EXPECT_TRUE(store.Erase(2));
  store.Add(1, 99);  // an existing key keeps its value
  EXPECT_EQ(store.Get(1, -1), 10);
}

}  // namespace
