// CreateProcessW over posix_spawn: a recording script shows what the child
// got (argv, show command, folder, descriptors).
#include "platform/base/Process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/base/LastError.h"
#include "platform/base/testing/TestSupport.h"

namespace {

// Records its argument count, arguments, show command, folder and whether
// descriptor 9 (left open, not close-on-exec, by the test) reached it.
std::string MakeRecorder(const std::string& dir) {
  const std::string path = dir + "rec order";
  zt_test::WriteFile(path,
                     "#!/bin/sh\n"
                     "{ echo \"$#\"; echo \"$0\"; echo \"$1\"; echo \"show=$ZT_SHOW_COMMAND\"; pwd;\n"
                     "  if [ -e /proc/$$/fd/9 ]; then echo fd9; else echo nofd; fi; } > \"" +
                         dir + "record.txt\"\n");
  ::chmod(path.c_str(), 0755);
  return path;
}

std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

void WaitFor(const PROCESS_INFORMATION& info) {
  int status = 0;
  ::waitpid(static_cast<pid_t>(info.dwProcessId), &status, 0);
}

TEST(ProcessTest, ChildGetsProgramLineShowCommandAndNoDescriptors) {
  const std::string dir = zt_test::TempDir();
  const std::string program = MakeRecorder(dir);
  const int leaked = ::open("/dev/null", O_RDONLY);
  ASSERT_EQ(::dup2(leaked, 9), 9);
  ::setenv(zt::kShowCommandEnv, "1", 1);  // an inherited one is replaced

  std::wstring line = L"/opt/zt/ztclient with blanks";
  STARTUPINFOW start;
  start.dwFlags = STARTF_USESHOWWINDOW;
  start.wShowWindow = 6;
  PROCESS_INFORMATION info;
  ASSERT_TRUE(CreateProcessW(Wide(program).c_str(), line.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS,
                             nullptr, nullptr, &start, &info));
  WaitFor(info);
  char cwd[4096];
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_EQ(zt_test::ReadFile(dir + "record.txt"),
            "1\n" + program + "\n/opt/zt/ztclient with blanks\nshow=6\n" + std::string(cwd) + "\nnofd\n");
  EXPECT_TRUE(CloseHandle(info.hProcess));
  EXPECT_TRUE(CloseHandle(info.hThread));
  EXPECT_FALSE(CloseHandle(info.hProcess));
  ::close(9);
  ::close(leaked);
  ::unsetenv(zt::kShowCommandEnv);
}

TEST(ProcessTest, AFolderOfItsOwnAndAMissingProgram) {
  const std::string dir = zt_test::TempDir();
  const std::string program = MakeRecorder(dir);
  ::mkdir((dir + "child").c_str(), 0755);
  PROCESS_INFORMATION info;
  ASSERT_TRUE(CreateProcessW(Wide(program).c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr,
                             Wide(dir + "child").c_str(), nullptr, &info));
  WaitFor(info);
  EXPECT_EQ(zt_test::ReadFile(dir + "record.txt"), "0\n" + program + "\n\nshow=\n" + dir + "child\nnofd\n");
  char cwd[4096];
  EXPECT_NE(std::string(::getcwd(cwd, sizeof cwd)), dir + "child");  // the caller stays where it was
  CloseHandle(info.hProcess);
  CloseHandle(info.hThread);

  EXPECT_FALSE(CreateProcessW(Wide(dir + "absent").c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                              nullptr, &info));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

}  // namespace
