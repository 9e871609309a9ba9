// The process's unhandled-exception filter over POSIX signals. Once a
// filter is set, SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT run it on the
// crashing thread, on that thread's alternate signal stack when it has one
// (so a stack overflow reaches it too), at most once per process. Whatever
// the filter returns, the signal's default action follows, so the process
// ends and its exit status shows the signal.
//
// A filter runs inside a signal handler: it may only make async-signal-safe
// calls, and must neither allocate nor lock.
//
// Threading: SetUnhandledExceptionFilter, LockUnhandledExceptionFilter and
// SetErrorMode belong to start-up; InstallThreadCrashStack is called by each
// thread the program starts, first thing, from that thread.
#pragma once

#include "platform/base/Export.h"
#include "platform/base/WinDef.h"

// What the filter is told about the crash.
struct EXCEPTION_POINTERS {
  int signal;     // SIGSEGV, SIGBUS, SIGILL, SIGFPE or SIGABRT
  int code;       // si_code: why the signal came (SEGV_MAPERR, FPE_INTDIV, SI_TKILL, ...)
  void* address;  // si_addr: the faulting address, where the signal has one
  void* context;  // the thread's ucontext_t at the signal (registers, signal mask)
};
using LPEXCEPTION_POINTERS = EXCEPTION_POINTERS*;
using LPTOP_LEVEL_EXCEPTION_FILTER = LONG (*)(EXCEPTION_POINTERS* pointers);

// The filter's result: go on with the default handling (the process ends).
inline constexpr LONG EXCEPTION_CONTINUE_SEARCH = 0;

inline constexpr UINT SEM_FAILCRITICALERRORS = 0x0001;
inline constexpr UINT SEM_NOGPFAULTERRORBOX = 0x0002;

// Makes `filter` the process's filter and returns the previous one (null
// for none). The first filter installs the signal handlers and gives the
// calling thread its alternate stack. After LockUnhandledExceptionFilter
// every call returns null and changes nothing.
ZTPLATFORMBASE_API LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter);

// Stores the mode and returns the previous one. There is no system fault
// box to switch off here; the mode is kept for callers that read it back.
ZTPLATFORMBASE_API UINT SetErrorMode(UINT mode);

namespace zt {

// From now on SetUnhandledExceptionFilter keeps the current filter. Other
// code's own sigaction calls cannot be kept out this way.
ZTPLATFORMBASE_API void LockUnhandledExceptionFilter();

// Gives the calling thread an alternate signal stack, freed when the thread
// ends; a thread that already has one keeps it. False when none could be
// mapped (a crash there still runs the filter, except a stack overflow).
ZTPLATFORMBASE_API bool InstallThreadCrashStack();

}  // namespace zt
