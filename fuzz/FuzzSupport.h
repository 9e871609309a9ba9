// What the fuzz targets share: the entry points libFuzzer (or the replay
// driver) calls, a private program folder per process, and the check that
// turns a broken promise of a reader into a finding.
// Each target runs its inputs one at a time on one thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace zt_fuzz {

// Makes a program folder of its own (with an empty cfg/) under the
// temporary folder, points the program-folder lookup and the temporary
// folder at it, and removes it when the process ends: nothing a reader
// writes (error dumps, rewritten files) lands anywhere else. The folder,
// ending in '/'.
const std::string& UseScratchFolder();

// Writes a file whole; aborts when it cannot (the target would test nothing).
void PutFile(const std::string& path, std::string_view bytes);

// A reader broke a promise it makes for any input: says which and aborts,
// so libFuzzer keeps the input and the replay fails.
[[noreturn]] void Fail(const char* what);
inline void Check(bool ok, const char* what) {
  if (!ok) Fail(what);
}

inline std::string_view Bytes(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace zt_fuzz
