// Stands in for ztbugreport in the crash tests: writes how it was started
// (arguments, working folder, show command, descriptors beyond the standard
// three, where those three lead, blocked signals) into
// $ZT_STUB_RECORDS/<pid>.txt, which appears whole or not at all.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "client/crash/tests/CrashProbe.h"

int main(int argc, char**) {
  // Before this program opens anything of its own.
  std::string inherited;
  for (int fd = 3; fd < 1024; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1) inherited += " " + std::to_string(fd);
  }
  const char* folder = std::getenv(zt_crash_test::kStubRecordsEnv);
  if (folder == nullptr) return 1;
  std::string text = "arguments=" + std::to_string(argc - 1) + "\n";
  char cwd[4096] = {};
  if (::getcwd(cwd, sizeof cwd) == nullptr) cwd[0] = '\0';
  text += std::string("cwd=") + cwd + "\n";
  const char* show = std::getenv("ZT_SHOW_COMMAND");
  text += std::string("show=") + (show != nullptr ? show : "") + "\n";
  text += "inherited=" + inherited + "\n";
  for (int fd = 0; fd < 3; ++fd) {
    char target[256] = {};
    std::string link = "/proc/self/fd/" + std::to_string(fd);
    ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
    text += "fd" + std::to_string(fd) + "=" + std::string(target, n > 0 ? static_cast<size_t>(n) : 0) + "\n";
  }
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("SigBlk:", 0) == 0) text += line + "\n";
  }
  std::string path = std::string(folder) + "/" + std::to_string(::getpid()) + ".txt";
  {
    std::ofstream out(path + ".part", std::ios::binary);
    out << text;
  }
  return std::rename((path + ".part").c_str(), path.c_str()) == 0 ? 0 : 1;
}
