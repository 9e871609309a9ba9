/*
 * Helpers for tests: a program folder with its configuration, whole-file reading and writing,
 * polling with a time limit, hex conversion and a free local port. ProgramFolder builds on
 * TempDir, which follows ZT_TEST_DIR, and announces itself through an environment variable of the
 * whole process, so two of them should not overlap in time.
 */
#include "platform/base/testing/TestSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/base/Paths.h"

namespace fs = std::filesystem;

namespace zt_test {

std::string TempDir() {
  const char* dir = std::getenv("ZT_TEST_DIR");
  std::string path = dir != nullptr ? dir : zt::GetTempFolder();
  // Callers append names directly, so a non-empty path must end in a slash.
  if (!path.empty() && path.back() != '/') {
    path.push_back('/');
  }
  return path;
}

std::string SourceDir() { return ZT_SOURCE_DIR "/"; }

ProgramFolder::ProgramFolder(const std::string& name) : path_(TempDir() + name + "/") {
  fs::create_directories(path_ + "cfg/skin/style");
  fs::create_directories(path_ + "cfg/skin/modules/layout");
  ::setenv(zt::kProgramFolderEnv, path_.c_str(), 1);
}

// Unsets the variable instead of restoring an earlier value; the folder itself stays on disk.
ProgramFolder::~ProgramFolder() { ::unsetenv(zt::kProgramFolderEnv); }

void ProgramFolder::CopyShippedCfg() const {
  // The pictures of cfg/images/ belong beside the programs, not in cfg/.
  for (const auto& entry : fs::directory_iterator(SourceDir() + "cfg")) {
    if (entry.path().filename() == "images") continue;
    // Merges into the folders already there and replaces files of the same name, so a test's own
    // configuration files have to be written after this call.
    fs::copy(entry.path(), path_ + "cfg/" + entry.path().filename().string(),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
}

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  return static_cast<bool>(out);
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool FileExists(const std::string& path) { return fs::exists(path); }

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  // The condition is tried before the clock is read, so it runs at least once even with a limit of
  // zero. One slow call can overrun the limit.
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Spaces may stand between pairs but not inside one: "0a ff" gives two bytes. A single digit left
// at the end is ignored, and a pair that does not start with a number makes std::stoi throw.
std::string Bytes(std::string_view hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size();) {
    if (hex[i] == ' ') {
      ++i;
      continue;
    }
    out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    i += 2;
  }
  return out;
}

std::string Hex(std::string_view bytes, std::string_view separator) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string s;
  // Reading as unsigned char keeps the shift from going negative: byte 0xff gives index 15 twice,
  // not an index below zero.
  for (unsigned char c : bytes) {
    if (!s.empty()) s.append(separator);
    s.push_back(kDigits[c >> 4]);
    s.push_back(kDigits[c & 15]);
  }
  return s;
}

int FreeLoopbackPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return 0;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof addr;
  int port = 0;
  // The port in addr is still zero, which lets the system choose one; getsockname then reads it
  // back. Any failure leaves the result at 0.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), size) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &size) == 0) {
    port = ntohs(addr.sin_port);
  }
  ::close(fd);
  return port;
}

}  // namespace zt_test
