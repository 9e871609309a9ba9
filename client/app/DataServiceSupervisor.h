// CDataServiceSupervisor: the indicator service ztdataservice of the
// program folder, kept running for the client. Start runs it hidden,
// without arguments, with that folder as its current directory; a watch
// thread notices its end and starts it again, at most restartsPerWindow
// times in any restartWindowMs (three a minute), so a service that cannot
// live does not spin; every start, end and refused restart is logged in
// "ztwnd". Recycle ends a service that runs but does not answer; it then
// counts as ended. Stop ends the watch, then the service.
//
// With a data centre given, the two are joined while the supervisor runs:
// an indicator request the service leaves unanswered has it recycled, and
// the requests a service held when it ended are failed at once.
//
// Threading: Start, Stop and the destructor belong to the owner's thread;
// Recycle and ProcessId may be called from any thread. ServiceProcessId
// reads one lock-free atomic and may be called anywhere, a crash handler
// included. onLost runs on the watch thread.
#pragma once

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/base/Event.h"
#include "platform/base/Process.h"

class CDataCenter;

class CDataServiceSupervisor {
 public:
  struct TOptions {
    std::string program;  // the service's full path
    std::string folder;   // its current directory
    int pollMs = 200;     // how often the watch looks whether it still runs
    int restartsPerWindow = 3;
    int restartWindowMs = 60000;
    // Told each time a running service ended (not when Stop ends it): the
    // requests it held will not be answered.
    std::function<void()> onLost;
    // The data centre whose indicator link the service answers; may be null.
    // It must outlive the supervisor's Stop.
    CDataCenter* center = nullptr;
  };

  explicit CDataServiceSupervisor(TOptions options);
  ~CDataServiceSupervisor();
  CDataServiceSupervisor(const CDataServiceSupervisor&) = delete;
  CDataServiceSupervisor& operator=(const CDataServiceSupervisor&) = delete;

  // Starts the service and its watch: false when the service could not be
  // started now (the watch tries again, as for a restart). Nothing on a
  // supervisor that runs.
  bool Start();
  // Ends a running service that does not answer; the watch restarts it.
  void Recycle();
  // Ends the watch, then the service. Nothing when not started.
  void Stop();

  // The running service's process id; 0 when none runs.
  int ProcessId() const { return pid_.load(); }
  // Restarts made since Start.
  int Restarts() const { return restarts_.load(); }
  // The process id of the service of the supervisor that last started one
  // and has not stopped; 0 when none runs. Async-signal-safe.
  static int ServiceProcessId() noexcept;

 private:
  using Clock = std::chrono::steady_clock;

  // Starts the service; false, logged, when it cannot. Under lock_.
  bool LaunchLocked();
  void Watch();
  // A pass of the watch: the end of the service noticed, a restart made or
  // refused.
  void CheckLocked(bool& lost);

  const TOptions options_;
  std::mutex lock_;
  PROCESS_INFORMATION process_;           // under lock_; null handles when none runs
  std::deque<Clock::time_point> starts_;  // of the restarts in the window; under lock_
  bool paused_ = false;                   // a refused restart was logged; under lock_
  std::atomic<int> pid_{0};
  std::atomic<int> restarts_{0};
  CEvent stop_{FALSE, TRUE};
  std::thread watch_;
};
