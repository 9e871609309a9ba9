// The locks of ztbase: a re-entrant critical section and the scoped guard
// that holds one for the length of a block. Any thread may use them; the
// thread inside a section may enter it again and leaves it as often.
#pragma once

#include <mutex>

#include "ztbase/ZtBaseExport.h"

class ZTBASE_API CZTCriticalSectionBase {
 public:
  CZTCriticalSectionBase() = default;
  virtual ~CZTCriticalSectionBase() = default;
  CZTCriticalSectionBase(const CZTCriticalSectionBase&) = delete;
  CZTCriticalSectionBase& operator=(const CZTCriticalSectionBase&) = delete;

  void Enter() { section_.lock(); }
  // False at once when another thread is inside.
  bool TryEnter() { return section_.try_lock(); }
  void Leave() { section_.unlock(); }

 private:
  std::recursive_mutex section_;
};

class ZTBASE_API CZTSectionGuard {
 public:
  explicit CZTSectionGuard(CZTCriticalSectionBase* section) : section_(section) { section_->Enter(); }
  ~CZTSectionGuard() { section_->Leave(); }
  CZTSectionGuard(const CZTSectionGuard&) = delete;
  CZTSectionGuard& operator=(const CZTSectionGuard&) = delete;

 private:
  CZTCriticalSectionBase* section_;  // not owned
};
