// The lock classes the data centre uses and exports to the user-interface
// library: a re-entrant critical section, its block-scoped guard, and a
// reader/writer lock with writer precedence. Every operation may be called
// from any thread. None of them allocates; none may be copied.
#pragma once

#include <mutex>

#include "platform/base/RWLock.h"
#include "ztdatacenter/ZtDataCenterExport.h"

// Mutual exclusion between threads of one process. The thread inside may
// enter again and must leave as often as it entered.
class ZTDATACENTER_API CZTCriticalSection {
 public:
  CZTCriticalSection() = default;
  virtual ~CZTCriticalSection() = default;
  CZTCriticalSection(const CZTCriticalSection&) = delete;
  CZTCriticalSection& operator=(const CZTCriticalSection&) = delete;

  void Lock() { section_.lock(); }
  void Unlock() { section_.unlock(); }

 private:
  std::recursive_mutex section_;
};

// Holds a section from its construction to the end of the enclosing block.
class ZTDATACENTER_API CZTLock {
 public:
  explicit CZTLock(CZTCriticalSection& section) : section_(&section) { section_->Lock(); }
  ~CZTLock() { section_->Unlock(); }
  CZTLock(const CZTLock&) = delete;
  CZTLock& operator=(const CZTLock&) = delete;

 private:
  CZTCriticalSection* section_;  // not owned
};

// State and algorithm of the reader/writer lock; reached only through
// CMyRWLock. Holds are counted, not owned, and neither kind is re-entrant.
class ZTDATACENTER_API CRWLockImpl {
 protected:
  CRWLockImpl() = default;
  ~CRWLockImpl() = default;
  CRWLockImpl(const CRWLockImpl&) = delete;
  CRWLockImpl& operator=(const CRWLockImpl&) = delete;

  void ReadLockImpl() { lock_.ReadLock(); }
  // False at once while a writer waits or holds.
  bool TryReadLockImpl() { return lock_.TryReadLock(); }
  void WriteLockImpl() { lock_.WriteLock(); }
  // Waits at most 1 ms for the holds to be released.
  bool TryWriteLockImpl() { return lock_.TryWriteLock(std::chrono::milliseconds(1)); }
  void UnlockImpl() { lock_.Unlock(); }

 private:
  zt::CountedRWLock lock_;
};

// Many readers or one writer; once a writer waits, new readers wait behind
// it. One Unlock releases one hold of either kind.
class ZTDATACENTER_API CMyRWLock : public CRWLockImpl {
 public:
  CMyRWLock() = default;
  ~CMyRWLock() = default;

  void ReadLock() { ReadLockImpl(); }
  bool TryReadLock() { return TryReadLockImpl(); }
  void WriteLock() { WriteLockImpl(); }
  bool TryWriteLock() { return TryWriteLockImpl(); }
  void Unlock() { UnlockImpl(); }
};
