// Test support for code that reacts to dispatcher ids: the dispatcher run
// for one test, with the test's thread as the UI thread, and a flush that
// pumps that thread until every id raised before it has reached its
// handlers. Test thread only. Each test runs in a process of its own, so
// each may start and stop the process-wide dispatcher once.
#pragma once

#include "platform/base/Windows.h"
#include "platform/headless/Headless.h"

namespace zt_test {

// The id a flush raises; no map of the system lists it.
constexpr int kFlushId = 1 << 20;

class DispatcherRun {
 public:
  DispatcherRun();   // CMsgDipatch::Init
  ~DispatcherRun();  // CMsgDipatch::UnInit
  DispatcherRun(const DispatcherRun&) = delete;
  DispatcherRun& operator=(const DispatcherRun&) = delete;

  // Pumps until the ids queued before the call have been delivered and
  // their handlers have run; false after `timeoutMs` of real time.
  static bool Flush(DWORD timeoutMs = 5000);
  // Moves the manual clock on by one period of the delayed ids (they join
  // the queue before it returns), then flushes.
  static bool Tick(zt::headless::ManualClock& clock);
};

}  // namespace zt_test
