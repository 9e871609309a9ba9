/*
 * Derives folders from the environment and the file system, ending them in '/' so that a file name
 * can be appended directly. The program and product folders come back empty when they cannot be
 * determined or used, which callers have to check before appending.
 */
#include "platform/base/Paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

namespace zt {

namespace {

std::string WithTrailingSlash(std::string path) {
  if (!path.empty() && path.back() != '/') {
    path.push_back('/');
  }
  return path;
}

}  // namespace

std::string GetProgramFolder() {
  if (const char* over = std::getenv(kProgramFolderEnv); over != nullptr && *over != '\0') {
    return WithTrailingSlash(over);
  }
  std::vector<char> buf(4096);
  ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) {
    return {};
  }
  std::string exe(buf.data(), static_cast<size_t>(n));
  size_t slash = exe.rfind('/');
  return slash == std::string::npos ? std::string() : exe.substr(0, slash + 1);
}

std::string GetTempFolder() {
  const char* tmp = std::getenv("TMPDIR");
  return WithTrailingSlash(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp");
}

std::string GetProductFolder() {
  std::string folder = GetTempFolder() + kProductFolderName;
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    return {};
  }
  struct stat st {};
  // lstat does not follow a symbolic link, so a link under this name fails the directory test.
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
    return {};
  }
  if ((st.st_mode & 0077) != 0 && ::chmod(folder.c_str(), 0700) != 0) {
    return {};
  }
  return folder + "/";
}

std::string NormalizeSlashes(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

bool MakeFolders(const std::string& path, unsigned mode) {
  if (path.empty()) {
    return false;
  }
  // "/a/b" makes "/a" at position 2 and "/a/b" at the end; starting at 1 skips the empty part
  // before a leading slash.
  for (size_t pos = 1; pos <= path.size(); ++pos) {
    if (pos == path.size() || path[pos] == '/') {
      std::string part = path.substr(0, pos);
      if (::mkdir(part.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST) {
        return false;
      }
    }
  }
  // EEXIST also comes back for a plain file, so the result is checked once more.
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace zt
