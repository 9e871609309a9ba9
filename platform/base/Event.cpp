/*
 * Builds the event from one flag under a mutex and a condition variable. SetEvent raises the flag
 * and wakes one waiter or all of them; Wait sleeps until the flag is up.
 */
#include "platform/base/Event.h"

#include <chrono>

CEvent::CEvent(BOOL bInitiallyOwn, BOOL bManualReset)
    : signalled_(bInitiallyOwn != FALSE), manual_(bManualReset != FALSE) {}

BOOL CEvent::SetEvent() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    signalled_ = true;
  }
  if (manual_) {
    cond_.notify_all();
  } else {
    cond_.notify_one();
  }
  return TRUE;
}

BOOL CEvent::ResetEvent() {
  std::lock_guard<std::mutex> lock(mutex_);
  signalled_ = false;
  return TRUE;
}

DWORD CEvent::Wait(DWORD timeoutMs) {
  std::unique_lock<std::mutex> lock(mutex_);
  auto ready = [this] { return signalled_; };
  if (timeoutMs == INFINITE) {
    cond_.wait(lock, ready);
  } else if (!cond_.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready)) {
    return WAIT_TIMEOUT;
  }
  // Still under the lock, so of two woken waiters only one takes the signal.
  if (!manual_) {
    signalled_ = false;
  }
  return WAIT_OBJECT_0;
}
