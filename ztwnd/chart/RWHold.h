// ReadHold and WriteHold: a reader/writer lock held shared or exclusively
// for a scope. Used on the thread that takes them.
#pragma once

#include "ztdatacenter/lock/ZTLock.h"

class ReadHold {
 public:
  explicit ReadHold(CMyRWLock& lock) : lock_(lock) { lock_.ReadLock(); }
  ~ReadHold() { lock_.Unlock(); }
  ReadHold(const ReadHold&) = delete;
  ReadHold& operator=(const ReadHold&) = delete;

 private:
  CMyRWLock& lock_;
};

class WriteHold {
 public:
  explicit WriteHold(CMyRWLock& lock) : lock_(lock) { lock_.WriteLock(); }
  ~WriteHold() { lock_.Unlock(); }
  WriteHold(const WriteHold&) = delete;
  WriteHold& operator=(const WriteHold&) = delete;

 private:
  CMyRWLock& lock_;
};
