/*
 * Gives the calling process a private program folder, one way to write files and one way to abort.
 * The folder is made on the first call of UseScratchFolder and shared by later calls, so that call
 * belongs before any code that looks up the program or temporary folder.
 */
#include "fuzz/FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/base/Paths.h"

namespace zt_fuzz {

namespace {

std::string MakeScratchFolder() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/ztfuzz.XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) Fail("cannot make a scratch folder");
  const std::string folder = pattern + "/";
  std::filesystem::create_directories(folder + "cfg/skin/style");
  ::setenv(zt::kProgramFolderEnv, folder.c_str(), 1);
  ::setenv("TMPDIR", folder.c_str(), 1);
  // Captures nothing and asks UseScratchFolder for the name again; by exit the static there is
  // set, so no second folder is made.
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(UseScratchFolder(), ignored);
  });
  return folder;
}

}  // namespace

const std::string& UseScratchFolder() {
  // Never destroyed: the removal at exit still needs the name.
  static const std::string* folder = new std::string(MakeScratchFolder());
  return *folder;
}

void PutFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) Fail("cannot write a file into the scratch folder");
}

void Fail(const char* what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::fflush(stderr);
  std::abort();
}

}  // namespace zt_fuzz
