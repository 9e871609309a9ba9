// The main of every test program: each test gets a temporary folder of its
// own (TMPDIR, ZT_TEST_DIR and XDG_STATE_HOME point at it), removed when
// the test passes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/base/SysTime.h"

namespace fs = std::filesystem;

namespace {

class TempFolderPerTest : public testing::EmptyTestEventListener {
 public:
  explicit TempFolderPerTest(std::string root) : root_(std::move(root)) {}

  void OnTestStart(const testing::TestInfo& info) override {
    std::string name = std::string(info.test_suite_name()) + "." + info.name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    dir_ = root_ + "/" + name + "." + std::to_string(::getpid());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    ::setenv("TMPDIR", dir_.c_str(), 1);
    ::setenv("ZT_TEST_DIR", dir_.c_str(), 1);
    // A simulator started without --state-file keeps its state here, never
    // in the user's own state folder.
    ::setenv("XDG_STATE_HOME", dir_.c_str(), 1);
  }

  void OnTestEnd(const testing::TestInfo& info) override {
    if (info.result()->Passed() && std::getenv("ZT_KEEP_TEST_DIR") == nullptr) {
      std::error_code ec;
      fs::remove_all(dir_, ec);
    }
  }

 private:
  std::string root_;
  std::string dir_;
};

}  // namespace

// Leak checks of sanitizer builds: fontconfig keeps its caches until the
// process ends, so every test that draws text would report them.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Tests run in exchange time as the programs do, whatever zone they were started in.
  zt::UseExchangeTimeZone();
  const char* root = std::getenv("ZT_TEST_TMPROOT");
  std::string rootDir = root != nullptr ? root : (fs::temp_directory_path() / "zttest").string();
  testing::UnitTest::GetInstance()->listeners().Append(new TempFolderPerTest(rootDir));
  return RUN_ALL_TESTS();
}
