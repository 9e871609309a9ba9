// The crash dump, a file format of our own. All numbers little-endian:
//
//   "ZTDUMP01"                 8 bytes
//   then sections, each a 4-byte tag, a 4-byte length and `length` bytes:
//   "INFO"  text lines "key=value": signal, code, address, pid, tid,
//           time (local, "YYYY-MM-DD hh:mm:ss"), version, type
//   "REGS"  text lines "name=0x..." of the general registers at the signal
//   "STAK"  the 8-byte address of the first byte, then at most 64 KiB of
//           the crashing thread's stack from its stack pointer upwards
//           (never the main thread's arguments and environment above it)
//   "BTRC"  the return addresses of the crashing thread, innermost first,
//           one "0x..." line each
//   "MAPS"  the process's memory maps (/proc/self/maps)
//   "THRD"  one line per thread: "tid name"
//   "END "  empty, written last: the dump is whole only with it
//
// Nothing of the heap is written: passwords, keys and tokens live there.
//
// Signal handlers only call WriteCrashDump: it neither allocates nor locks.
// PrimeCrashDump runs once beforehand, on any thread.
#pragma once

#include <cstdint>

#include "client/crash/SignalSafeText.h"
#include "platform/base/ExceptionFilter.h"

namespace zt::crash {

inline constexpr size_t kDumpStackBytes = 64 * 1024;

struct DumpHeader {
  int pid;
  int tid;
  CivilTime localTime;
  const char* version;
  int type;
};

// Loads what the backtrace needs, so that the first one in a handler does
// not allocate.
void PrimeCrashDump();

// Writes the whole dump to the open file; true when every byte was written.
bool WriteCrashDump(int fd, const EXCEPTION_POINTERS& pointers, const DumpHeader& header);

}  // namespace zt::crash
