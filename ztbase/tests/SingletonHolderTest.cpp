// The one rule of the process-wide instances: creation is thread-safe, a
// Get while Destroy runs gets the instance being destroyed without waiting,
// and the first Get after it makes a new one.
#include "ztbase/util/SingletonHolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>
#include <vector>

namespace {

std::atomic<int> g_live{0};
std::atomic<int> g_made{0};

struct Counted {
  Counted() {
    ++g_made;
    EXPECT_EQ(++g_live, 1) << "two instances at once";
  }
  ~Counted() { --g_live; }
};

std::atomic<Counted*> g_countedSlot{nullptr};
constinit zt::SingletonHolder<Counted> g_counted{g_countedSlot};

TEST(SingletonHolderTest, CreationAndDestructionRaceWithoutASecondInstance) {
  constexpr int kGetters = 4;
  constexpr int kRounds = 300;
  std::atomic<bool> stop{false};
  std::atomic<int> nulls{0};
  std::vector<std::thread> getters;
  for (int i = 0; i < kGetters; ++i) {
    getters.emplace_back([&] {
      while (!stop) {
        if (g_counted.Get([] { return new Counted; }) == nullptr) ++nulls;
      }
    });
  }
  for (int round = 0; round < kRounds; ++round) {
    g_counted.Get([] { return new Counted; });
    g_counted.Destroy();
  }
  stop = true;
  for (auto& t : getters) t.join();
  g_counted.Destroy();
  EXPECT_EQ(nulls, 0);
  EXPECT_EQ(g_live, 0);
  EXPECT_GE(g_made, kRounds);
}

// An instance whose destructor waits for a thread of its own that reaches
// for the instance meanwhile, as a link's receive thread does.
struct WithThread;
std::atomic<WithThread*> g_threadSlot{nullptr};
constinit zt::SingletonHolder<WithThread> g_withThread{g_threadSlot};

struct WithThread {
  std::latch destroying{1};
  std::atomic<WithThread*> seen{nullptr};
  std::thread worker;
  WithThread() {
    worker = std::thread([this] {
      destroying.wait();
      seen = g_withThread.Get([] { return new WithThread; });
    });
  }
  ~WithThread() {
    // Destroy has taken the instance out: the published slot is empty.
    EXPECT_EQ(g_threadSlot.load(), nullptr);
    destroying.count_down();
    worker.join();
    EXPECT_EQ(seen.load(), this) << "a Get during Destroy gets the instance being destroyed";
  }
};

TEST(SingletonHolderTest, AGetDuringDestroyGetsTheOldInstanceAndNeverWaits) {
  WithThread* first = g_withThread.Get([] { return new WithThread; });
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(g_withThread.Get([] { return new WithThread; }), first);
  g_withThread.Destroy();
  EXPECT_EQ(g_threadSlot.load(), nullptr);
  WithThread* second = g_withThread.Get([] { return new WithThread; });
  ASSERT_NE(second, nullptr);
  g_withThread.Destroy();
  g_withThread.Destroy();  // nothing left: nothing happens
}

TEST(SingletonHolderTest, AFailedMakeLeavesNoInstanceAndTheNextGetTriesAgain) {
  std::atomic<Counted*> slot{nullptr};
  zt::SingletonHolder<Counted> holder{slot};
  EXPECT_EQ(holder.Get([]() -> Counted* { return nullptr; }), nullptr);
  Counted* made = holder.Get([] { return new Counted; });
  EXPECT_NE(made, nullptr);
  EXPECT_EQ(slot.load(), made);
  holder.Destroy();
  EXPECT_EQ(g_live, 0);
}

}  // namespace
