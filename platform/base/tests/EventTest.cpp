/*
 * Tests the auto-reset and manual-reset modes of CEvent, with zero-timeout waits on one thread and
 * with three threads waiting at once. A thread counts itself only when its wait ends signalled, so
 * the count after the joins is the number released.
 */
#include "platform/base/Event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

TEST(EventTest, AutoResetStaysSetUntilOneWaiterTakesIt) {
  CEvent ev;
  ev.SetEvent();
  ev.SetEvent();  // a second set while set adds nothing
  EXPECT_EQ(ev.Wait(0), WAIT_OBJECT_0);
  EXPECT_EQ(ev.Wait(0), WAIT_TIMEOUT);
}

TEST(EventTest, AutoResetReleasesExactlyOneOfSeveralWaiters) {
  CEvent ev;
  std::atomic<int> woken{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 3; ++i) {
    waiters.emplace_back([&] {
      // The two threads that miss the event leave by this timeout, so the test lasts about two
      // seconds.
      if (ev.Wait(2000) == WAIT_OBJECT_0) ++woken;
    });
  }
  ev.SetEvent();
  for (auto& t : waiters) t.join();
  EXPECT_EQ(woken.load(), 1);
}

TEST(EventTest, ManualResetReleasesAllAndStaysSet) {
  // Not set at first, manual reset.
  CEvent ev(FALSE, TRUE);
  std::atomic<int> woken{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 3; ++i) {
    waiters.emplace_back([&] {
      if (ev.Wait(5000) == WAIT_OBJECT_0) ++woken;
    });
  }
  ev.SetEvent();
  for (auto& t : waiters) t.join();
  EXPECT_EQ(woken.load(), 3);
  EXPECT_TRUE(ev.Lock(0));
  ev.ResetEvent();
  EXPECT_FALSE(ev.Lock(0));
}

TEST(EventTest, CreatedSignalledThenResetAsTheLinksDo) {
  CEvent ev(TRUE, FALSE);
  ev.ResetEvent();
  EXPECT_EQ(ev.Wait(10), WAIT_TIMEOUT);
}
