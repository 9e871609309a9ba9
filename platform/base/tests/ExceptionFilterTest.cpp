// The unhandled-exception filter, each crash in a child process (death
// tests): what the filter is told, that the process still ends by its
// signal, stack overflows on the installing thread and on a started
// thread, the lock, and one run when two threads crash at once.
#include "platform/base/ExceptionFilter.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

// The child leaves no core file, whatever the system's limit.
void NoCoreFile() {
  struct rlimit none {
    0, 0
  };
  ::setrlimit(RLIMIT_CORE, &none);
  ::prctl(PR_SET_DUMPABLE, 0);
}

void Say(const char* text) { [[maybe_unused]] ssize_t n = ::write(2, text, std::strlen(text)); }

struct Expected {
  int signal = 0;
  int code = 0;
  void* address = nullptr;  // null: not checked
};
Expected g_expected;

LONG CheckingFilter(EXCEPTION_POINTERS* p) {
  const auto* context = static_cast<const ucontext_t*>(p->context);
  bool ok = p->signal == g_expected.signal && p->code == g_expected.code &&
            (g_expected.address == nullptr || p->address == g_expected.address) && context != nullptr &&
            context->uc_mcontext.gregs[REG_RIP] != 0;
  Say(ok ? "[as expected]" : "[wrong record]");
  return EXCEPTION_CONTINUE_SEARCH;
}

LONG FirstFilter(EXCEPTION_POINTERS*) {
  Say("[first]");
  return EXCEPTION_CONTINUE_SEARCH;
}

LONG SecondFilter(EXCEPTION_POINTERS*) {
  Say("[second]");
  return EXCEPTION_CONTINUE_SEARCH;
}

void* const kBadAddress = reinterpret_cast<void*>(0x18);

// The crashes are meant: the undefined-behaviour checks of a sanitizer
// build would end the child before the signal.
#define ZT_REAL_CRASH __attribute__((noinline, no_sanitize("undefined")))

ZT_REAL_CRASH void WriteToBadAddress() {
  // Through a volatile address, so that the compiler sees no constant to warn about.
  void* volatile address = kBadAddress;
  *static_cast<volatile int*>(address) = 1;
}

// Both sides volatile: 1 / x needs no division instruction.
ZT_REAL_CRASH void DivideByZero() {
  volatile int one = 1;
  volatile int zero = 0;
  volatile int quotient = one / zero;
  (void)quotient;
}

// Deep enough to pass any stack limit; the volatile frame keeps every call.
int Recurse(int depth) {
  volatile char frame[512];
  frame[0] = static_cast<char>(depth);
  if (depth < 0) return 0;  // never: the stack ends first
  return Recurse(depth + 1) + frame[0];
}

}  // namespace

TEST(ExceptionFilterDeathTest, TheFilterHearsTheCrashAndTheProcessStillEndsByItsSignal) {
  struct Case {
    const char* name;
    Expected expected;
    void (*crash)();
  } cases[] = {
      {"segv", {SIGSEGV, SEGV_MAPERR, kBadAddress}, WriteToBadAddress},
      {"fpe", {SIGFPE, FPE_INTDIV, nullptr}, DivideByZero},
      {"abort", {SIGABRT, SI_TKILL, nullptr}, [] { std::abort(); }},
  };
  for (const Case& c : cases) {
    EXPECT_EXIT(
        {
          NoCoreFile();
          g_expected = c.expected;
          SetUnhandledExceptionFilter(CheckingFilter);
          c.crash();
        },
        testing::KilledBySignal(c.expected.signal), "^\\[as expected\\]$")
        << c.name;
  }
}

TEST(ExceptionFilterDeathTest, AStackOverflowReachesTheFilterOnTheAlternateStack) {
  EXPECT_EXIT(
      {
        NoCoreFile();
        SetUnhandledExceptionFilter(FirstFilter);
        Recurse(0);
      },
      testing::KilledBySignal(SIGSEGV), "^\\[first\\]$");
  EXPECT_EXIT(
      {
        NoCoreFile();
        SetUnhandledExceptionFilter(FirstFilter);
        std::thread worker([] {
          ASSERT_TRUE(zt::InstallThreadCrashStack());
          Recurse(0);
        });
        worker.join();
      },
      testing::KilledBySignal(SIGSEGV), "^\\[first\\]$");
}

TEST(ExceptionFilterDeathTest, AfterTheLockLaterCallsReturnNullAndTheFirstFilterRuns) {
  EXPECT_EXIT(
      {
        NoCoreFile();
        if (SetUnhandledExceptionFilter(SecondFilter) != nullptr) Say("[had a filter]");
        if (SetUnhandledExceptionFilter(FirstFilter) != SecondFilter) Say("[lost the previous]");
        zt::LockUnhandledExceptionFilter();
        if (SetUnhandledExceptionFilter(SecondFilter) != nullptr) Say("[not locked]");
        if (SetUnhandledExceptionFilter(nullptr) != nullptr) Say("[not locked]");
        WriteToBadAddress();
      },
      testing::KilledBySignal(SIGSEGV), "^\\[first\\]$");
}

namespace {

// Two threads fault together; the filter, slow on purpose, says each time it runs.
void CrashTwoThreadsAtOnce() {
  NoCoreFile();
  static std::atomic<int> runs{0};
  SetUnhandledExceptionFilter([](EXCEPTION_POINTERS*) -> LONG {
    Say(runs.fetch_add(1) == 0 ? "[run]" : "[again]");
    // Long enough for the other thread to reach its handler.
    struct timespec pause {};
    pause.tv_nsec = 100 * 1000 * 1000;
    ::nanosleep(&pause, nullptr);
    return EXCEPTION_CONTINUE_SEARCH;
  });
  std::atomic<int> ready{0};
  auto crash = [&ready] {
    zt::InstallThreadCrashStack();
    ready.fetch_add(1);
    while (ready.load() < 2) {
    }
    WriteToBadAddress();
  };
  std::thread a(crash);
  std::thread b(crash);
  a.join();
  b.join();
}

}  // namespace

TEST(ExceptionFilterDeathTest, TwoThreadsCrashingAtOnceRunTheFilterOnce) {
  EXPECT_EXIT(CrashTwoThreadsAtOnce(), testing::KilledBySignal(SIGSEGV), "^\\[run\\]$");
}
