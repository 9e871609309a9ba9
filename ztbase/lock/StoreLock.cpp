/*
 * Builds the lock on first call; C++ makes that thread-safe.
 */
#include "ztbase/lock/StoreLock.h"

namespace zt {

CountedRWLock& StoreLock() {
  static CountedRWLock* lock = new CountedRWLock;
  return *lock;
}

}  // namespace zt
