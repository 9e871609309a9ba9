// The one process-wide reader/writer lock of the global store, with scoped
// holds. Internal to ztbase: the store and the URL resolver take it, each
// hold for one lookup or change (never nested, never with the bus lock).
#pragma once

#include "platform/base/RWLock.h"

namespace zt {

// Exists from first use to process exit (never destroyed, so a late reader
// during exit still finds it).
CountedRWLock& StoreLock();

class StoreReadHold {
 public:
  StoreReadHold() { StoreLock().ReadLock(); }
  ~StoreReadHold() { StoreLock().Unlock(); }
  StoreReadHold(const StoreReadHold&) = delete;
  StoreReadHold& operator=(const StoreReadHold&) = delete;
};

class StoreWriteHold {
 public:
  StoreWriteHold() { StoreLock().WriteLock(); }
  ~StoreWriteHold() { StoreLock().Unlock(); }
  StoreWriteHold(const StoreWriteHold&) = delete;
  StoreWriteHold& operator=(const StoreWriteHold&) = delete;
};

}  // namespace zt
