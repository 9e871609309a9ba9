// The client's crash handling. CrashDumpFilter, the process's
// unhandled-exception filter, writes a dump of the crash (DumpWriter.h)
// into the product folder of the temporary folder, appends a line to
// "bugreport.log" beside the dumps (mode 0600) unless the global store's
// "IsLog" is "1", and starts ztbugreport from the program folder, which
// ends the folder's indicator service and offers to upload the dumps.
// LockExceptionFilter keeps it from being replaced.
//
// Start-up, on the UI thread, before the program starts a thread:
//   PrepareCrashDumpFilter();
//   SetUnhandledExceptionFilter(CrashDumpFilter);
//   LockExceptionFilter();
//   ... the configuration files and the global store are loaded ...
//   RefreshCrashLogSwitch();
// Every thread the program starts calls zt::InstallThreadCrashStack()
// first (platform/base/ExceptionFilter.h), so that a stack overflow there
// reaches the filter too.
//
// The filter runs in a signal handler: everything it needs is prepared by
// these calls, and it neither allocates nor locks.
#pragma once

#include "platform/base/ExceptionFilter.h"

namespace zt::crash {

inline constexpr const char* kCrashVersion = "1.3";
inline constexpr int kMiniDumpType = 0x1174;
inline constexpr const char* kCrashLogName = "bugreport.log";
inline constexpr const char* kBugReportProgram = "ztbugreport";
// The show command ztbugreport is started with (SW_SHOWMINIMIZED), in its environment.
inline constexpr const char* kShowCommandEnv = "ZT_SHOW_COMMAND";
inline constexpr int kBugReportShowCommand = 6;

}  // namespace zt::crash

// Reads what the filter needs: the temporary and program folders (the
// product folder is made, mode 0700), the UTC offset of local time and the
// "IsLog" switch, and primes the backtrace.
void PrepareCrashDumpFilter();
// Reads "IsLog" from the global store again, once the store is loaded.
void RefreshCrashLogSwitch();

// Always EXCEPTION_CONTINUE_SEARCH: the process then ends by its signal.
LONG CrashDumpFilter(EXCEPTION_POINTERS* pointers);
// No later SetUnhandledExceptionFilter replaces the filter.
void LockExceptionFilter();
