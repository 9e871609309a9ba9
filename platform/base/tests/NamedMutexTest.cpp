// The named mutex as a lock file with its socket: a second create reports
// ERROR_ALREADY_EXISTS and holds nothing, closing lets the lock go, another
// copy's activation request reaches the holder's handler, and a socket left
// by a holder that died is taken over.
#include "platform/base/NamedMutex.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

#include "platform/base/LastError.h"
#include "platform/base/Process.h"
#include "platform/base/testing/TestSupport.h"

namespace {

class NamedMutexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    runtime_ = zt_test::TempDir() + "run";
    ::mkdir(runtime_.c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
  }
  void TearDown() override { ::unsetenv("XDG_RUNTIME_DIR"); }

  // Takes the lock, is asked to activate by another copy, and lets it go.
  static void HoldAndActivate() {
    HANDLE mutex = CreateMutexW(nullptr, FALSE, L"zthj_mxt");
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    std::atomic<bool> asked{false};
    zt::SetMutexActivationHandler(mutex, [&] { asked = true; });
    EXPECT_TRUE(zt::ActivateMutexHolder(L"zthj_mxt"));
    EXPECT_TRUE(asked);
    CloseHandle(mutex);
  }

  std::string runtime_;
};

TEST_F(NamedMutexTest, OneHolderAtATimeAndAnActivationReachesIt) {
  EXPECT_EQ(zt::MutexFolder(), runtime_ + "/");
  SetLastError(77);
  HANDLE first = CreateMutexW(nullptr, FALSE, L"zthj_mxt");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  const std::string base = runtime_ + "/zthj_mxt-" + std::to_string(::getuid());
  EXPECT_TRUE(zt_test::FileExists(base + ".lock"));
  EXPECT_TRUE(zt_test::FileExists(base + ".sock"));

  std::atomic<int> asked{0};
  zt::SetMutexActivationHandler(first, [&] { ++asked; });

  HANDLE second = CreateMutexW(nullptr, FALSE, L"zthj_mxt");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  zt::SetMutexActivationHandler(second, [&] { asked += 100; });  // holds nothing: never asked
  EXPECT_TRUE(zt::ActivateMutexHolder(L"zthj_mxt"));
  EXPECT_EQ(asked.load(), 1);
  EXPECT_FALSE(zt::ActivateMutexHolder(L"other"));
  EXPECT_TRUE(CloseHandle(second));

  // A child process is another copy: it finds the lock taken and knocks.
  const pid_t child = ::fork();
  if (child == 0) {
    HANDLE mine = CreateMutexW(nullptr, FALSE, L"zthj_mxt");
    const bool exists = mine != nullptr && GetLastError() == ERROR_ALREADY_EXISTS;
    ::_exit(exists && zt::ActivateMutexHolder(L"zthj_mxt") ? 0 : 1);
  }
  int status = -1;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(asked.load(), 2);

  EXPECT_TRUE(CloseHandle(first));
  EXPECT_FALSE(zt_test::FileExists(base + ".sock"));
  EXPECT_FALSE(zt::ActivateMutexHolder(L"zthj_mxt"));
  HANDLE again = CreateMutexW(nullptr, FALSE, L"zthj_mxt");
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_TRUE(CloseHandle(again));
}

TEST_F(NamedMutexTest, AHolderThatDiedLeavesTheLockFree) {
  const pid_t child = ::fork();
  if (child == 0) {
    CreateMutexW(nullptr, FALSE, L"zthj_mxt");
    ::_exit(GetLastError() == ERROR_SUCCESS ? 0 : 1);  // ends holding it, its socket file left behind
  }
  int status = -1;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_EQ(status, 0);
  EXPECT_TRUE(zt_test::FileExists(runtime_ + "/zthj_mxt-" + std::to_string(::getuid()) + ".sock"));

  HoldAndActivate();
}

TEST_F(NamedMutexTest, AFolderWhosePathNoSocketAddressHoldsServesToo) {
  const std::string deep = runtime_ + "/" + std::string(120, 'd');
  ::mkdir(deep.c_str(), 0700);
  ::setenv("XDG_RUNTIME_DIR", deep.c_str(), 1);
  HoldAndActivate();
  EXPECT_FALSE(zt_test::FileExists(deep + "/zthj_mxt-" + std::to_string(::getuid()) + ".sock"));
}

TEST_F(NamedMutexTest, WithoutARuntimeFolderTheTemporaryFolderServes) {
  ::setenv("XDG_RUNTIME_DIR", (runtime_ + "/absent").c_str(), 1);
  EXPECT_EQ(zt::MutexFolder(), zt_test::TempDir());
  HANDLE mutex = CreateMutexW(nullptr, FALSE, L"zthj_mxt");
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_TRUE(zt_test::FileExists(zt_test::TempDir() + "zthj_mxt-" + std::to_string(::getuid()) + ".lock"));
  CloseHandle(mutex);
}

}  // namespace
