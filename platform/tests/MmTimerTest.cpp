// Multimedia timers: their own thread, the manual clock, killing.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include "platform/headless/Headless.h"
#include "platform/win/MmSystem.h"

namespace {

// What the callbacks of one timer saw.
struct Ticks {
  std::mutex mutex;
  std::condition_variable cv;
  int count = 0;
  UINT lastId = 0;
  std::thread::id thread;
  // The count is raised before the comparison and so starts at 1, which makes 0 mean that the
  // timer is not killed.
  int killAt = 0;  // the callback kills its own timer at this tick

  int Count() {
    std::lock_guard lock(mutex);
    return count;
  }
  // The predicate also accepts ticks that came before the wait began. After five seconds without
  // enough of them the result is false.
  bool WaitFor(int n) {
    std::unique_lock lock(mutex);
    return cv.wait_for(lock, std::chrono::seconds(5), [&] { return count >= n; });
  }
};

void CALLBACK OnTick(UINT id, UINT msg, DWORD_PTR user, DWORD_PTR dw1, DWORD_PTR dw2) {
  auto* ticks = reinterpret_cast<Ticks*>(user);
  EXPECT_EQ(msg, 0u);
  EXPECT_EQ(dw1 | dw2, 0u);
  int count;
  {
    std::lock_guard lock(ticks->mutex);
    count = ++ticks->count;
    ticks->lastId = id;
    ticks->thread = std::this_thread::get_id();
  }
  ticks->cv.notify_all();
  // Uses the copy taken under the lock, and kills with the lock released. The kill must not wait
  // for the running callback here, since it is that callback.
  if (count == ticks->killAt) {
    EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
  }
}

TEST(MmTimerTest, ManualClockTicksEveryPeriodOnTheTimerThreadBeforeAdvanceReturns) {
  zt::headless::ManualClock clock;
  Ticks ticks;
  UINT id = timeSetEvent(1000, 1, &OnTick, reinterpret_cast<DWORD_PTR>(&ticks), TIME_PERIODIC);
  ASSERT_NE(id, 0u);
  clock.Advance(999);
  EXPECT_EQ(ticks.Count(), 0);
  clock.Advance(1);
  EXPECT_EQ(ticks.Count(), 1);
  EXPECT_EQ(ticks.lastId, id);
  EXPECT_NE(ticks.thread, std::this_thread::get_id());
  // The clock goes from 1000 to 4000, so ticks fall due at 2000, 3000 and 4000.
  clock.Advance(3000);  // every period skipped is delivered
  EXPECT_EQ(ticks.Count(), 4);

  EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
  clock.Advance(5000);
  EXPECT_EQ(ticks.Count(), 4);
  EXPECT_EQ(timeKillEvent(id), MMSYSERR_INVALPARAM);
}

TEST(MmTimerTest, ACallbackKillsItsOwnTimerAndAOneShotFiresOnce) {
  zt::headless::ManualClock clock;
  Ticks periodic;
  periodic.killAt = 2;
  Ticks once;
  UINT a = timeSetEvent(100, 1, &OnTick, reinterpret_cast<DWORD_PTR>(&periodic), TIME_PERIODIC);
  UINT b = timeSetEvent(150, 1, &OnTick, reinterpret_cast<DWORD_PTR>(&once), TIME_ONESHOT);
  ASSERT_NE(a, b);
  // The periodic timer fires at 100 and 200 and kills itself there; the one-shot fires at 150.
  // Both ids are invalid afterwards.
  clock.Advance(1000);
  EXPECT_EQ(periodic.Count(), 2);
  EXPECT_EQ(once.Count(), 1);
  EXPECT_EQ(timeKillEvent(a), MMSYSERR_INVALPARAM);
  EXPECT_EQ(timeKillEvent(b), MMSYSERR_INVALPARAM);
  // A zero period or a missing callback is refused with id 0.
  EXPECT_EQ(timeSetEvent(0, 1, &OnTick, 0, TIME_PERIODIC), 0u);
  EXPECT_EQ(timeSetEvent(10, 1, nullptr, 0, TIME_PERIODIC), 0u);
}

TEST(MmTimerTest, SteadyClockTicksAndAKillWaitsForTheRunningCallback) {
  Ticks ticks;
  UINT id = timeSetEvent(5, 1, &OnTick, reinterpret_cast<DWORD_PTR>(&ticks), TIME_PERIODIC);
  ASSERT_TRUE(ticks.WaitFor(3));
  EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);

  struct Blocking {
    std::promise<void> entered;
    std::shared_future<void> release;
    std::atomic<bool> returned{false};
  } blocking;
  std::promise<void> release;
  blocking.release = release.get_future().share();
  auto proc = [](UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
    auto* b = reinterpret_cast<Blocking*>(user);
    // Later ticks must leave early, because setting the promise twice throws.
    if (b->returned) return;
    b->entered.set_value();
    b->release.wait();
    b->returned = true;
  };
  UINT slow = timeSetEvent(5, 1, proc, reinterpret_cast<DWORD_PTR>(&blocking), TIME_PERIODIC);
  // Makes sure a callback is running before the kill is tried.
  blocking.entered.get_future().wait();
  std::atomic<bool> returnedWhenKilled{false};
  // The kill blocks until the callback returns, so it needs its own thread while this one releases
  // the callback. The flag is read straight after the kill, when it must already be true.
  std::thread killer([&] {
    EXPECT_EQ(timeKillEvent(slow), TIMERR_NOERROR);
    returnedWhenKilled = blocking.returned.load();
  });
  release.set_value();
  killer.join();
  EXPECT_TRUE(returnedWhenKilled);
}

}  // namespace
