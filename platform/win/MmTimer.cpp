// The multimedia timers: one thread, started with the first timer, runs the
// due callbacks one at a time in order of their deadlines. `mutex` guards
// every member; no lock is held while a callback runs.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "platform/win/Layer.h"
#include "platform/win/MmSystem.h"
#include "platform/win/detail/Core.h"

namespace zt::win::detail {

namespace {

struct MmTimer {
  ULONGLONG due = 0;
  UINT period = 0;
  bool periodic = false;
  LPTIMECALLBACK proc = nullptr;
  DWORD_PTR user = 0;
};

class TimerThread {
 public:
  MMRESULT Start(UINT delay, LPTIMECALLBACK proc, DWORD_PTR user, UINT flags) {
    std::lock_guard lock(mutex_);
    if (!thread_.joinable()) {
      thread_ = std::thread([this] { Run(); });
      threadId_ = thread_.get_id();
    }
    UINT id = nextId_++;
    timers_[id] = MmTimer{ClockNow() + delay, delay, (flags & TIME_PERIODIC) != 0, proc, user};
    ++changes_;
    wake_.notify_all();
    return id;
  }

  MMRESULT Kill(UINT id) {
    std::unique_lock lock(mutex_);
    if (timers_.erase(id) == 0) return MMSYSERR_INVALPARAM;
    ++changes_;
    wake_.notify_all();
    // The owner may free what the callback uses as soon as this returns.
    if (std::this_thread::get_id() != threadId_) settled_.wait(lock, [&] { return running_ != id; });
    return TIMERR_NOERROR;
  }

  // The manual clock moved: returns once every callback due by now has run.
  void RunDue() {
    std::unique_lock lock(mutex_);
    if (!thread_.joinable() || std::this_thread::get_id() == threadId_) return;
    ULONGLONG now = ClockNow();
    ++changes_;
    wake_.notify_all();
    settled_.wait(lock, [&] { return !IsManualClock() || (handledUpTo_ >= now && running_ == 0); });
  }

  void ClockChanged() {
    std::lock_guard lock(mutex_);
    ++changes_;
    wake_.notify_all();
  }

 private:
  void Run() {
    std::unique_lock lock(mutex_);
    while (true) {
      ULONGLONG now = ClockNow();
      auto due = std::min_element(timers_.begin(), timers_.end(),
                                  [](const auto& a, const auto& b) { return a.second.due < b.second.due; });
      if (due != timers_.end() && due->second.due <= now) {
        UINT id = due->first;
        MmTimer timer = due->second;
        if (!timer.periodic) {
          timers_.erase(due);
        } else {
          // The manual clock delivers every period it skipped; after a stall
          // of the real clock the missed periods are dropped.
          due->second.due += timer.period;
          if (!IsManualClock() && due->second.due <= now) due->second.due = now + timer.period;
        }
        running_ = id;
        lock.unlock();
        timer.proc(id, 0, timer.user, 0, 0);
        lock.lock();
        running_ = 0;
        settled_.notify_all();
        continue;
      }
      handledUpTo_ = now;
      settled_.notify_all();
      unsigned long long seen = changes_;
      auto changed = [&] { return changes_ != seen; };
      if (IsManualClock() || due == timers_.end()) {
        wake_.wait(lock, changed);
      } else {
        wake_.wait_for(lock, std::chrono::milliseconds(due->second.due - now), changed);
      }
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;     // the timer thread waits here
  std::condition_variable settled_;  // a callback ended, or nothing more is due
  std::map<UINT, MmTimer> timers_;
  UINT nextId_ = 1;
  UINT running_ = 0;  // the timer whose callback runs, 0 when none
  ULONGLONG handledUpTo_ = 0;
  unsigned long long changes_ = 0;
  std::thread thread_;
  std::thread::id threadId_;
};

// Never destroyed: the thread lives as long as the process, and owners kill
// their timers from static destructors.
TimerThread& Timers() {
  static TimerThread* timers = new TimerThread;
  return *timers;
}

}  // namespace

void RunDueMmTimers() { Timers().RunDue(); }

void MmClockChanged() { Timers().ClockChanged(); }

}  // namespace zt::win::detail

MMRESULT timeSetEvent(UINT delay, UINT /*resolution*/, LPTIMECALLBACK proc, DWORD_PTR user, UINT flags) {
  if (delay == 0 || proc == nullptr) return 0;
  return zt::win::detail::Timers().Start(delay, proc, user, flags);
}

MMRESULT timeKillEvent(UINT timerId) { return zt::win::detail::Timers().Kill(timerId); }
