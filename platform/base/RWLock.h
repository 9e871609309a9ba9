// CountedRWLock: the reader/writer lock with writer precedence that the
// libraries' lock classes are built on. Holds are counted, not owned: any
// thread may release a hold, and neither kind is re-entrant (a holder that
// asks for the write lock, or for a second shared hold while a writer waits,
// waits for ever). Every member may be called from any thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "platform/base/Export.h"

namespace zt {

class ZTPLATFORMBASE_API CountedRWLock {
 public:
  // The counters, read together under the lock (for diagnostics and tests).
  struct State {
    std::int32_t readers = 0;         // holds of either kind
    std::int32_t waitingWriters = 0;  // writers announced and not yet holding
    std::int32_t writers = 0;         // 1 while a writer holds
    std::int32_t blockedReaders = 0;  // threads waiting inside ReadLock
    std::int32_t blockedWriters = 0;  // threads waiting inside WriteLock
  };

  CountedRWLock() = default;
  CountedRWLock(const CountedRWLock&) = delete;
  CountedRWLock& operator=(const CountedRWLock&) = delete;

  // A shared hold; blocks while a writer waits or holds.
  void ReadLock();
  // An exclusive hold; announces the writer first, so new readers queue
  // behind it, then waits until no hold of any kind is left.
  void WriteLock();
  // A shared hold only when no writer waits or holds; false at once otherwise.
  bool TryReadLock();
  // An exclusive hold if every hold is released within `wait`; on a time-out
  // the writer is withdrawn again and the counters are as they were.
  bool TryWriteLock(std::chrono::milliseconds wait = std::chrono::milliseconds(1));
  // Releases one hold of either kind. Without any hold it does nothing, so a
  // stray release cannot leave the lock closed for good.
  void Unlock();

  State GetState() const;

 private:
  // Called with mutex_ held: a writer announced itself and now holds.
  void TakeWriteHold();

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  // The two gates: readers may enter while readOpen_; a writer while writeOpen_.
  bool readOpen_ = true;
  bool writeOpen_ = true;
  State state_;
};

}  // namespace zt
