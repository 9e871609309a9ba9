/*
 * Runs a hidden child process and replaces it when it ends. One watch thread polls the process
 * handle and is the only place that restarts it; Recycle merely kills the process and leaves the
 * rest to the next poll. The handles and the restart history are shared under one mutex, while the
 * process id is also kept in atomics for readers that take no lock. Stop has to end the watch
 * before the process, or the watch would start a new one.
 */
#include "client/app/DataServiceSupervisor.h"

#include "platform/base/LastError.h"
#include "platform/base/WideText.h"
#include "platform/base/WinUser.h"
#include "ztbase/log/Log.h"
#include "ztdatacenter/quote/DataCenter.h"

namespace {

constexpr const char* kLogCategory = "ztwnd";

std::atomic<int> g_servicePid{0};
// A crash handler reads this value, so the build fails where loading it could take a lock.
static_assert(std::atomic<int>::is_always_lock_free);

void Say(int priority, const char* format, int a, int b = 0) {
  zt_log::CLog::GetInstance().OutputA(priority, kLogCategory, format, a, b);
}

}  // namespace

CDataServiceSupervisor::CDataServiceSupervisor(TOptions options) : options_(std::move(options)) {}

CDataServiceSupervisor::~CDataServiceSupervisor() { Stop(); }

int CDataServiceSupervisor::ServiceProcessId() noexcept { return g_servicePid.load(std::memory_order_relaxed); }

bool CDataServiceSupervisor::Start() {
  // A joinable watch means the supervisor runs already; the answer then tells whether the service
  // is alive at this moment.
  if (watch_.joinable()) return pid_.load() != 0;
  // Stop leaves the event set, and a new watch would end at once without this reset.
  stop_.ResetEvent();
  bool started = false;
  {
    std::lock_guard<std::mutex> lock(lock_);
    restarts_ = 0;
    starts_.clear();
    paused_ = false;
    // The first launch is not entered in starts_, so by default one start and three restarts fit
    // into the first minute.
    started = LaunchLocked();
  }
  if (options_.center != nullptr) options_.center->SetIndicatorStallHandler([this] { Recycle(); });
  watch_ = std::thread([this] { Watch(); });
  return started;
}

bool CDataServiceSupervisor::LaunchLocked() {
  const std::wstring program = zt::Utf8ToWideText(options_.program);
  const std::wstring folder = zt::Utf8ToWideText(options_.folder);
  STARTUPINFOW start;
  // Without this flag Windows ignores wShowWindow.
  start.dwFlags = STARTF_USESHOWWINDOW;
  start.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION info;
  // The folder is the child's only: the client's own current folder stays.
  if (!::CreateProcessW(program.c_str(), nullptr, nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr,
                        folder.c_str(), &start, &info)) {
    Say(PRI_ERROR, "indicator service: cannot be started (error %d)\n", static_cast<int>(::GetLastError()));
    return false;
  }
  // process_ now owns both handles; CheckLocked or Stop closes them.
  process_ = info;
  pid_ = static_cast<int>(info.dwProcessId);
  g_servicePid.store(pid_.load(), std::memory_order_relaxed);
  Say(PRI_INFO, "indicator service: started, process %d\n", pid_.load());
  return true;
}

void CDataServiceSupervisor::Watch() {
  // One wait serves as poll interval and stop signal: a timeout means look again, a set event ends
  // the loop without waiting out the interval.
  while (stop_.Wait(static_cast<DWORD>(options_.pollMs)) == WAIT_TIMEOUT) {
    bool lost = false;
    {
      std::lock_guard<std::mutex> lock(lock_);
      CheckLocked(lost);
    }
    // Told outside the lock: the listener may ask for a Recycle.
    if (!lost) continue;
    if (options_.center != nullptr) options_.center->FailIndicatorRequests();
    if (options_.onLost) options_.onLost();
  }
}

void CDataServiceSupervisor::CheckLocked(bool& lost) {
  if (process_.hProcess != nullptr) {
    DWORD code = STILL_ACTIVE;
    // A failed query counts as an ended process, too.
    if (::GetExitCodeProcess(process_.hProcess, &code) && code == STILL_ACTIVE) return;
    Say(PRI_WARN, "indicator service: process %d ended (code %d)\n", pid_.load(), static_cast<int>(code));
    ::CloseHandle(process_.hThread);
    ::CloseHandle(process_.hProcess);
    process_ = PROCESS_INFORMATION();
    pid_ = 0;
    g_servicePid.store(0, std::memory_order_relaxed);
    lost = true;
  }
  const Clock::time_point now = Clock::now();
  const auto window = std::chrono::milliseconds(options_.restartWindowMs);
  while (!starts_.empty() && now - starts_.front() >= window) starts_.pop_front();
  // With restarts at 0, 10 and 20 s, a service that ends at 25 s is refused a fourth until 60 s,
  // when the oldest entry leaves the window.
  if (static_cast<int>(starts_.size()) >= options_.restartsPerWindow) {
    if (!paused_) {
      // The cast drops the fraction and the log adds one: 34.8 s left is reported as 35.
      const auto wait = std::chrono::duration_cast<std::chrono::seconds>(starts_.front() + window - now).count();
      Say(PRI_ERROR, "indicator service: %d restarts in a row; the next in %d s\n", options_.restartsPerWindow,
          static_cast<int>(wait) + 1);
      paused_ = true;
    }
    return;
  }
  paused_ = false;
  // Entered before the launch, so a failed attempt uses up a place in the window as well.
  starts_.push_back(now);
  ++restarts_;
  if (LaunchLocked()) Say(PRI_INFO, "indicator service: restart %d\n", restarts_.load());
}

void CDataServiceSupervisor::Recycle() {
  // The handles and the id stay, since CheckLocked needs them to notice the end and report the
  // loss.
  std::lock_guard<std::mutex> lock(lock_);
  if (process_.hProcess == nullptr) return;
  Say(PRI_WARN, "indicator service: process %d does not answer; it is ended\n", pid_.load());
  // Reaped here; the watch finds it ended and starts another.
  ::TerminateProcess(process_.hProcess, 1);
}

void CDataServiceSupervisor::Stop() {
  if (!watch_.joinable()) return;
  if (options_.center != nullptr) options_.center->SetIndicatorStallHandler(nullptr);
  stop_.SetEvent();
  // Joined before the lock is taken: the watch needs that lock to finish its pass, and holding it
  // here would deadlock.
  watch_.join();
  std::lock_guard<std::mutex> lock(lock_);
  if (process_.hProcess == nullptr) return;
  ::TerminateProcess(process_.hProcess, 1);
  ::CloseHandle(process_.hThread);
  ::CloseHandle(process_.hProcess);
  Say(PRI_INFO, "indicator service: process %d ended with the client\n", pid_.load());
  process_ = PROCESS_INFORMATION();
  pid_ = 0;
  g_servicePid.store(0, std::memory_order_relaxed);
}
