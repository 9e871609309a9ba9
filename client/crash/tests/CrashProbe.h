// What the crash tests, the program they crash and the stand-in for
// ztbugreport agree on.
#pragma once

namespace zt_crash_test {

// The crashing program keeps this text and its process id on the heap.
inline constexpr const char* kHeapSecretPrefix = "heap-secret-of-process-";
// It holds this descriptor open, inheritable, when it crashes.
inline constexpr int kOpenDescriptor = 40;
// The folder where the stand-in writes "<its pid>.txt" about its start.
inline constexpr const char* kStubRecordsEnv = "ZT_STUB_RECORDS";

}  // namespace zt_crash_test
