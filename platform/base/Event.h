// CEvent: a Win32-style event with auto-reset and manual-reset semantics.
// An auto-reset event releases exactly one waiter per SetEvent and stays set
// while nobody waits; a manual-reset event stays set until ResetEvent.
// Every member may be called from any thread.
#pragma once

#include <condition_variable>
#include <mutex>

#include "platform/base/Export.h"
#include "platform/base/WinDef.h"

class ZTPLATFORMBASE_API CEvent {
 public:
  explicit CEvent(BOOL bInitiallyOwn = FALSE, BOOL bManualReset = FALSE);
  CEvent(const CEvent&) = delete;
  CEvent& operator=(const CEvent&) = delete;

  BOOL SetEvent();
  BOOL ResetEvent();
  // Waits up to `timeoutMs` (INFINITE waits for ever): WAIT_OBJECT_0 when the
  // event was signalled (an auto-reset event is reset again), WAIT_TIMEOUT else.
  DWORD Wait(DWORD timeoutMs = INFINITE);
  // MFC form of Wait: TRUE when signalled.
  BOOL Lock(DWORD timeoutMs = INFINITE) { return Wait(timeoutMs) == WAIT_OBJECT_0 ? TRUE : FALSE; }
  bool IsManualReset() const { return manual_; }

 private:
  std::mutex mutex_;
  std::condition_variable cond_;
  bool signalled_;
  const bool manual_;
};
