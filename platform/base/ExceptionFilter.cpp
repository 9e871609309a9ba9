#include "platform/base/ExceptionFilter.h"

#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <mutex>

namespace {

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
// Room for the filter's own frames, its buffers and an unwinder.
constexpr size_t kCrashStackSize = 256 * 1024;

std::atomic<LPTOP_LEVEL_EXCEPTION_FILTER> g_filter{nullptr};
std::atomic<bool> g_locked{false};
std::atomic<UINT> g_errorMode{0};
// The thread running the filter; 0 before any crash.
std::atomic<pid_t> g_crashingThread{0};
std::mutex g_installMutex;
bool g_handlersInstalled = false;

pid_t CurrentThreadId() { return static_cast<pid_t>(::syscall(SYS_gettid)); }

// The default action again; the signal stays blocked until the handler
// returns, and is then delivered with it.
void ResetAndRaise(int sig) {
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(sig, &dfl, nullptr);
  ::raise(sig);
}

void OnCrashSignal(int sig, siginfo_t* info, void* context) {
  pid_t none = 0;
  if (!g_crashingThread.compare_exchange_strong(none, CurrentThreadId())) {
    // Another thread runs the filter and then ends the process.
    for (;;) ::pause();
  }
  if (LPTOP_LEVEL_EXCEPTION_FILTER filter = g_filter.load()) {
    EXCEPTION_POINTERS pointers{sig, info->si_code, info->si_addr, context};
    filter(&pointers);
  }
  ResetAndRaise(sig);
}

void InstallHandlers() {
  struct sigaction action {};
  action.sa_sigaction = OnCrashSignal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  // A fault inside the filter, with its signal blocked, ends the process at once.
  for (int sig : kCrashSignals) sigaddset(&action.sa_mask, sig);
  for (int sig : kCrashSignals) ::sigaction(sig, &action, nullptr);
}

// The alternate stack of one thread, with a guard page below it.
class CrashStack {
 public:
  bool Install() {
    stack_t current{};
    if (::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) == 0) return true;
    const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    void* base =
        ::mmap(nullptr, kCrashStackSize + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (base == MAP_FAILED) return false;
    ::mprotect(base, page, PROT_NONE);
    stack_t stack{};
    stack.ss_sp = static_cast<char*>(base) + page;
    stack.ss_size = kCrashStackSize;
    if (::sigaltstack(&stack, nullptr) != 0) {
      ::munmap(base, kCrashStackSize + page);
      return false;
    }
    base_ = base;
    length_ = kCrashStackSize + page;
    return true;
  }

  ~CrashStack() {
    if (base_ == nullptr) return;
    stack_t off{};
    off.ss_flags = SS_DISABLE;
    ::sigaltstack(&off, nullptr);
    ::munmap(base_, length_);
  }

 private:
  void* base_ = nullptr;
  size_t length_ = 0;
};

}  // namespace

LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter) {
  std::lock_guard<std::mutex> lock(g_installMutex);
  if (g_locked.load()) return nullptr;
  if (filter != nullptr) {
    zt::InstallThreadCrashStack();
    if (!g_handlersInstalled) {
      InstallHandlers();
      g_handlersInstalled = true;
    }
  }
  return g_filter.exchange(filter);
}

UINT SetErrorMode(UINT mode) { return g_errorMode.exchange(mode); }

namespace zt {

void LockUnhandledExceptionFilter() {
  std::lock_guard<std::mutex> lock(g_installMutex);
  g_locked.store(true);
}

bool InstallThreadCrashStack() {
  thread_local CrashStack stack;
  return stack.Install();
}

}  // namespace zt
