// Helpers shared by the tests of every library: the per-test temporary
// folder made by the shared test main, a program folder of its own for a
// test, small file helpers, waiting for a state, hexadecimal bytes, and a
// journal of what threads did. Test code only; one thread per test, except
// that any thread may add to a Journal.
#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace zt_test {

// The temporary folder of the running test, ending in '/'; TMPDIR points
// at it too. It is removed when the test passes.
std::string TempDir();

// The source tree's root, ending in '/' (for the shipped cfg/ tree).
std::string SourceDir();

// Makes a fresh program folder under the test's temporary folder, with an
// empty "cfg/skin/style/" and "cfg/skin/modules/layout/" tree, and points the
// program-folder lookup at it for the lifetime of the object.
class ProgramFolder {
 public:
  explicit ProgramFolder(const std::string& name = "prog");
  ~ProgramFolder();
  ProgramFolder(const ProgramFolder&) = delete;
  ProgramFolder& operator=(const ProgramFolder&) = delete;

  const std::string& Path() const { return path_; }
  std::string Cfg(const std::string& rel = "") const { return path_ + "cfg/" + rel; }
  std::string Style(const std::string& rel = "") const { return path_ + "cfg/skin/style/" + rel; }
  // Copies the shipped cfg/ tree of the source folder (without its pictures) into this one.
  void CopyShippedCfg() const;

 private:
  std::string path_;
};

// Writes the bytes to the file, creating missing folders; false on failure.
bool WriteFile(const std::string& path, const std::string& bytes);
// The whole file, or empty when it cannot be read.
std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);

// Polls `done` every millisecond or so until it holds; false when `limit`
// passed first. A wait for a state, never a pause.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(5));

// A loopback TCP port nobody listens on now (0 when none could be had): for
// a peer the test starts later, or one it wants refused.
int FreeLoopbackPort();

// "0a 02 08 01" (spaces optional) as bytes, and bytes as that text.
std::string Bytes(std::string_view hex);
std::string Hex(std::string_view bytes, std::string_view separator = " ");

// The order in which the threads of a scenario did what they record.
class Journal {
 public:
  void Add(const std::string& who) {
    std::lock_guard<std::mutex> lock(mutex_);
    entries_.push_back(who);
  }
  std::vector<std::string> Entries() {
    std::lock_guard<std::mutex> lock(mutex_);
    return entries_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> entries_;
};

}  // namespace zt_test
