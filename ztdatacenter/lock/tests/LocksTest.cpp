/*
 * Exercises the reader/writer lock's waiting rules and the critical section's re-entry with real
 * threads. Latches fix the order of events, and a journal records who got in. To show that a
 * thread is still blocked, a test sleeps 50 ms and then looks, so a slow machine can hide a fault
 * there but not invent one.
 */
#include "ztdatacenter/lock/ZTLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <latch>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/testing/TestSupport.h"

namespace {

using zt_test::Journal;
using zt_test::WaitUntil;

TEST(MyRWLockTest, WaitingWriterBlocksNewReadersAndGoesFirst) {
  CMyRWLock rw;
  Journal journal;
  std::latch readersIn(2), releaseReaders(1), releaseWriter(1);
  std::vector<std::thread> readers;
  for (const char* name : {"r1", "r2"}) {
    readers.emplace_back([&, name] {
      rw.ReadLock();
      journal.Add(name);
      readersIn.count_down();
      releaseReaders.wait();
      rw.Unlock();
    });
  }
  // Passes only when both readers are inside at once, as neither releases before releaseReaders
  // opens.
  readersIn.wait();
  std::thread writer([&] {
    rw.WriteLock();
    journal.Add("w");
    releaseWriter.wait();
    rw.Unlock();
  });
  // The writer has announced itself once TryReadLock starts failing.
  ASSERT_TRUE(WaitUntil([&] {
    if (!rw.TryReadLock()) return true;
    // A successful try took a hold, which must go back at once or the probe itself would keep the
    // writer out.
    rw.Unlock();
    return false;
  }));
  std::thread reader3([&] {
    rw.ReadLock();
    journal.Add("r3");
    rw.Unlock();
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // Just r1 and r2: the writer and r3 are both still waiting.
  EXPECT_EQ(journal.Entries().size(), 2u);
  bool fifth = true;
  std::thread([&] { fifth = rw.TryReadLock(); }).join();
  EXPECT_FALSE(fifth);

  releaseReaders.count_down();
  for (auto& t : readers) t.join();
  ASSERT_TRUE(WaitUntil([&] { return journal.Entries().size() == 3; }));
  EXPECT_EQ(journal.Entries()[2], "w");
  releaseWriter.count_down();
  writer.join();
  reader3.join();
  EXPECT_EQ(journal.Entries().back(), "r3");
}

TEST(MyRWLockTest, TimedOutTryWriteLockDoesNotHoldReadersBack) {
  CMyRWLock rw;
  rw.ReadLock();
  for (int i = 0; i < 3; ++i) {
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(rw.TryWriteLock());
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1));
  }
  // Had a timed-out try stayed registered as a waiting writer, this reader would block and the
  // join would hang.
  std::thread other([&] {
    rw.ReadLock();
    rw.Unlock();
  });
  other.join();
  EXPECT_TRUE(rw.TryReadLock());
  // Two holds are open, the first ReadLock and the try above, so two releases are needed before a
  // writer fits.
  rw.Unlock();
  rw.Unlock();
  EXPECT_TRUE(rw.TryWriteLock());
  rw.Unlock();
}

TEST(ZTLockTest, GuardReentersAndLeavesOnce) {
  CZTCriticalSection section;
  std::atomic<bool> otherIn{false};
  section.Lock();
  { CZTLock guard(section); }
  std::thread other([&] {
    CZTLock guard(section);
    otherIn = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(otherIn);  // still held by this thread's first Lock
  section.Unlock();
  other.join();
  EXPECT_TRUE(otherIn);
}

}  // namespace
