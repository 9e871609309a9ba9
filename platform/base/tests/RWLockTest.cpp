/*
 * Drives CountedRWLock from several threads and checks who is let in, and in what order, when
 * readers and writers compete. Threads that hold the lock are parked on latches, and the test
 * polls GetState through WaitUntil until the blocked counts show that the next thread really
 * waits, so the order never rests on a sleep. Threads write to the journal while they hold the
 * lock, which makes its order the order of the grants. Other cases check the try calls and the
 * counts they leave behind.
 */
#include "platform/base/RWLock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <latch>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/testing/TestSupport.h"

namespace {

using zt::CountedRWLock;

using zt_test::Journal;
using zt_test::WaitUntil;

TEST(CountedRWLockTest, WaitingWriterHoldsBackNewReadersUntilItIsDone) {
  CountedRWLock rw;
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
  // Both shared holds must be in place first, or the writer could get the lock at once and
  // blockedWriters would never reach 1. The two readers hold together, so their journal order is
  // open and only entries 2 and 3 are compared.
  readersIn.wait();

  std::thread writer([&] {
    rw.WriteLock();
    journal.Add("w");
    releaseWriter.wait();
    rw.Unlock();
  });
  ASSERT_TRUE(WaitUntil([&] { return rw.GetState().blockedWriters == 1; }));

  std::thread lateReader([&] {
    rw.ReadLock();
    journal.Add("r3");
    rw.Unlock();
  });
  ASSERT_TRUE(WaitUntil([&] { return rw.GetState().blockedReaders == 1; }));
  CountedRWLock::State s = rw.GetState();
  EXPECT_EQ(s.readers, 2);
  EXPECT_EQ(s.waitingWriters, 1);
  EXPECT_EQ(s.writers, 0);

  releaseReaders.count_down();
  for (auto& t : readers) t.join();
  // Two reader entries plus "w" make three. The writer adds its entry after WriteLock returns and
  // then parks, so the state read below cannot change under the test.
  ASSERT_TRUE(WaitUntil([&] { return journal.Entries().size() == 3; }));
  // The writer holds; the late reader still waits.
  EXPECT_EQ(journal.Entries()[2], "w");
  EXPECT_EQ(rw.GetState().writers, 1);
  EXPECT_EQ(rw.GetState().blockedReaders, 1);

  releaseWriter.count_down();
  writer.join();
  lateReader.join();
  std::vector<std::string> order = journal.Entries();
  ASSERT_EQ(order.size(), 4u);
  EXPECT_EQ(order[2], "w");
  EXPECT_EQ(order[3], "r3");
  s = rw.GetState();
  EXPECT_EQ(s.readers, 0);
  EXPECT_EQ(s.waitingWriters, 0);
  EXPECT_EQ(s.writers, 0);
}

TEST(CountedRWLockTest, SecondWriterGoesBeforeReadersThatCameEarlier) {
  CountedRWLock rw;
  Journal journal;
  std::latch release2(1);

  rw.WriteLock();  // the first writer is this thread
  std::thread writer2([&] {
    rw.WriteLock();
    journal.Add("w2");
    release2.wait();
    rw.Unlock();
  });
  ASSERT_TRUE(WaitUntil([&] { return rw.GetState().blockedWriters == 1; }));
  std::thread reader([&] {
    rw.ReadLock();
    journal.Add("r");
    rw.Unlock();
  });
  ASSERT_TRUE(WaitUntil([&] { return rw.GetState().blockedReaders == 1; }));

  // Both threads are known to be blocked here, the writer first, so this unlock alone decides
  // which one goes on.
  rw.Unlock();
  ASSERT_TRUE(WaitUntil([&] { return !journal.Entries().empty(); }));
  EXPECT_EQ(journal.Entries(), std::vector<std::string>{"w2"});
  EXPECT_EQ(rw.GetState().blockedReaders, 1);

  release2.count_down();
  writer2.join();
  reader.join();
  EXPECT_EQ(journal.Entries(), (std::vector<std::string>{"w2", "r"}));
}

TEST(CountedRWLockTest, TimedOutTryWriteLockLeavesNoWaitingWriterBehind) {
  CountedRWLock rw;
  rw.ReadLock();
  for (int i = 0; i < 3; ++i) {
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(rw.TryWriteLock());
    // A failed try is expected to have waited for at least one millisecond rather than given up at
    // once.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1));
    EXPECT_EQ(rw.GetState().waitingWriters, 0);
    EXPECT_EQ(rw.GetState().readers, 1);
  }
  // Readers are not held back by the withdrawn writer.
  std::thread other([&] {
    rw.ReadLock();
    rw.Unlock();
  });
  other.join();
  EXPECT_TRUE(rw.TryReadLock());
  rw.Unlock();
  // Two shared holds are open, from the first ReadLock and from the TryReadLock; both must go
  // before a writer can get in.
  rw.Unlock();
  EXPECT_TRUE(rw.TryWriteLock());
  EXPECT_EQ(rw.GetState().writers, 1);
  EXPECT_FALSE(rw.TryReadLock());
  rw.Unlock();
}

TEST(CountedRWLockTest, TryReadLockFailsWhileAWriterWaits) {
  CountedRWLock rw;
  rw.ReadLock();
  std::thread writer([&] {
    rw.WriteLock();
    rw.Unlock();
  });
  ASSERT_TRUE(WaitUntil([&] { return rw.GetState().blockedWriters == 1; }));
  EXPECT_FALSE(rw.TryReadLock());
  // A try writer that times out behind the waiting one keeps it announced.
  EXPECT_FALSE(rw.TryWriteLock());
  // The one left is the blocked writer's own announcement; the failed try must take back only what
  // it added.
  EXPECT_EQ(rw.GetState().waitingWriters, 1);
  EXPECT_FALSE(rw.TryReadLock());
  rw.Unlock();
  writer.join();
  EXPECT_TRUE(rw.TryReadLock());
  rw.Unlock();
}

TEST(CountedRWLockTest, StrayUnlockDoesNotCloseTheLock) {
  CountedRWLock rw;
  // Nothing is held here. A count pushed below zero could make the blocking calls below hang, as
  // no other thread would wake them.
  rw.Unlock();
  rw.WriteLock();
  rw.Unlock();
  rw.ReadLock();
  rw.ReadLock();  // shared holds stack while no writer waits
  EXPECT_EQ(rw.GetState().readers, 2);
  rw.Unlock();
  rw.Unlock();
  rw.WriteLock();
  EXPECT_EQ(rw.GetState().writers, 1);
  rw.Unlock();
}

}  // namespace
