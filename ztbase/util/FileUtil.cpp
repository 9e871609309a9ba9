/*
 * Reads a file in chunks and writes one through a temporary sibling, so that the caller's string
 * or the target path changes only once the I/O before it has succeeded. The CRLF helper is a plain
 * text conversion that touches no file.
 */
#include "ztbase/util/FileUtil.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace zt {

bool ReadWholeFile(const std::string& path, std::string& out) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) {
    return false;
  }
  std::string data;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    data.append(buf, n);
  }
  // A return of 0 from fread means end of file or an error, and only ferror tells them apart.
  bool ok = std::ferror(f) == 0;
  std::fclose(f);
  if (ok) {
    out.swap(data);
  }
  return ok;
}

bool WriteFileReplacing(const std::string& path, const std::string& bytes, FileAccess access) {
  unsigned mode = access == FileAccess::kPrivate ? 0600 : 0644;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) {
      return false;
    }
    if (access == FileAccess::kKeep) mode = st.st_mode & 07777;
  }
  std::string tmp = path + ".tmp" + std::to_string(::getpid());
  ::unlink(tmp.c_str());  // created anew below, with no wider mode than asked
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
  if (fd < 0) {
    return false;
  }
  ::fchmod(fd, static_cast<mode_t>(mode));
  const char* p = bytes.data();
  size_t left = bytes.size();
  bool ok = true;
  while (left > 0) {
    ssize_t w = ::write(fd, p, left);
    if (w < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    // A write may take fewer bytes than asked, so the loop goes on from where it stopped.
    p += w;
    left -= static_cast<size_t>(w);
  }
  // The call stands before "&& ok" so that fsync and close still run after a failed write. Both
  // come before the rename, so the new name never replaces the old file on unreported write
  // errors.
  ok = ::fsync(fd) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  if (ok && ::rename(tmp.c_str(), path.c_str()) == 0) {
    return true;
  }
  ::unlink(tmp.c_str());
  return false;
}

std::string ToCrlf(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') {
      out.push_back('\r');
    }
    out.push_back(c);
  }
  return out;
}

}  // namespace zt
