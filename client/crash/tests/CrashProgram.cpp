// The program the crash tests start: it installs the crash filter as the
// client's start-up does, keeps a secret on the heap and a descriptor that
// a child could inherit, and crashes as its argument says.
//   crash_probe segv|abort|fpe|ill|bus|thread|overflow|locked
// The secret is the text kHeapSecretPrefix followed by the process id;
// "locked" first checks that a later SetUnhandledExceptionFilter changes
// nothing (exit code 3 otherwise).
#include <fcntl.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstring>
#include <thread>

#include "client/crash/CrashDumpFilter.h"
#include "client/crash/tests/CrashProbe.h"
#include "ztbase/global/ZtGlobal.h"

namespace {

char* volatile g_secret = nullptr;

// Built a character at a time on the heap, so that no copy of it lies on the stack.
void KeepSecretOnTheHeap() {
  g_secret = static_cast<char*>(std::malloc(64));
  size_t n = 0;
  for (const char* p = zt_crash_test::kHeapSecretPrefix; *p != '\0'; ++p) g_secret[n++] = *p;
  unsigned pid = static_cast<unsigned>(::getpid());
  char digits[16];
  int k = 0;
  do {
    digits[k++] = static_cast<char>('0' + pid % 10);
    pid /= 10;
  } while (pid != 0);
  while (k > 0) g_secret[n++] = digits[--k];
  g_secret[n] = '\0';
}

LONG OtherFilter(EXCEPTION_POINTERS*) {
  [[maybe_unused]] ssize_t n = ::write(2, "other filter\n", 13);
  return EXCEPTION_CONTINUE_SEARCH;
}

int Recurse(int depth) {
  volatile char frame[512];
  frame[0] = static_cast<char>(depth);
  if (depth < 0) return 0;  // never: the stack ends first
  return Recurse(depth + 1) + frame[0];
}

// The crashes are meant: the undefined-behaviour checks of a sanitizer
// build would end the program before the signal.
#define ZT_REAL_CRASH __attribute__((noinline, no_sanitize("undefined")))

ZT_REAL_CRASH void Segv() {
  volatile int* volatile address = nullptr;
  *address = 1;
}

// Both sides volatile: 1 / x needs no division instruction.
ZT_REAL_CRASH int DivideByZero() {
  volatile int one = 1;
  volatile int zero = 0;
  return one / zero;
}

// A page of a file mapped beyond the file's end.
void Bus() {
  int fd = ::memfd_create("bus", 0);
  auto* page = static_cast<volatile char*>(::mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
  page[0] = 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  struct rlimit none {
    0, 0
  };
  ::setrlimit(RLIMIT_CORE, &none);
  ::prctl(PR_SET_DUMPABLE, 0);

  PrepareCrashDumpFilter();
  SetUnhandledExceptionFilter(CrashDumpFilter);
  LockExceptionFilter();
  ZtGlobal::GetInstance()->LoadGlobalFile();
  RefreshCrashLogSwitch();

  KeepSecretOnTheHeap();
  int open = ::open("/dev/null", O_RDONLY);
  ::dup2(open, zt_crash_test::kOpenDescriptor);

  const char* mode = argv[1];
  if (std::strcmp(mode, "segv") == 0) Segv();
  if (std::strcmp(mode, "abort") == 0) std::abort();
  if (std::strcmp(mode, "fpe") == 0) return DivideByZero();
  if (std::strcmp(mode, "ill") == 0) __builtin_trap();
  if (std::strcmp(mode, "bus") == 0) Bus();
  if (std::strcmp(mode, "overflow") == 0) return Recurse(0);
  if (std::strcmp(mode, "thread") == 0) {
    std::thread worker([] {
      zt::InstallThreadCrashStack();
      Recurse(0);
    });
    worker.join();
  }
  if (std::strcmp(mode, "locked") == 0) {
    if (SetUnhandledExceptionFilter(OtherFilter) != nullptr) return 3;
    Segv();
  }
  return 2;
}
