/*
 * Grants shared and exclusive holds through two flags that waiters test under one mutex.
 * Announcing a writer closes the read gate at once, while the write gate opens again only when the
 * last hold goes, so a steady stream of readers cannot starve a writer.
 */
#include "platform/base/RWLock.h"

namespace zt {

void CountedRWLock::ReadLock() {
  std::unique_lock<std::mutex> lock(mutex_);
  ++state_.blockedReaders;
  changed_.wait(lock, [this] { return readOpen_; });
  --state_.blockedReaders;
  ++state_.readers;
  writeOpen_ = false;
}

void CountedRWLock::WriteLock() {
  std::unique_lock<std::mutex> lock(mutex_);
  // Only the first announcement has to close the gate; later writers find it already closed.
  if (state_.waitingWriters++ == 0) {
    readOpen_ = false;
  }
  ++state_.blockedWriters;
  changed_.wait(lock, [this] { return writeOpen_; });
  --state_.blockedWriters;
  TakeWriteHold();
}

bool CountedRWLock::TryReadLock() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!readOpen_) {
    return false;
  }
  ++state_.readers;
  writeOpen_ = false;
  return true;
}

bool CountedRWLock::TryWriteLock(std::chrono::milliseconds wait) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (state_.waitingWriters++ == 0) {
    readOpen_ = false;
  }
  ++state_.blockedWriters;
  bool got = changed_.wait_for(lock, wait, [this] { return writeOpen_; });
  --state_.blockedWriters;
  if (got) {
    TakeWriteHold();
    return true;
  }
  // Withdraw: readers held back by the announcement may enter again.
  if (--state_.waitingWriters == 0 && state_.writers == 0) {
    readOpen_ = true;
  }
  lock.unlock();
  changed_.notify_all();
  return false;
}

void CountedRWLock::TakeWriteHold() {
  --state_.waitingWriters;
  // A writer counts in `readers` too, so Unlock can drop either kind of hold through the same
  // counter without being told which it is.
  ++state_.readers;
  ++state_.writers;
  readOpen_ = false;
  writeOpen_ = false;
}

void CountedRWLock::Unlock() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (state_.readers <= 0) {
      return;
    }
    state_.writers = 0;
    // While another writer waits the read gate stays shut, and the lock passes to a writer before
    // any new reader.
    if (state_.waitingWriters == 0) {
      readOpen_ = true;
    }
    if (state_.readers-- == 1) {
      writeOpen_ = true;
    }
  }
  changed_.notify_all();
}

CountedRWLock::State CountedRWLock::GetState() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return state_;
}

}  // namespace zt
