// CreateProcessW over posix_spawn: a recording script shows what the child
// got (argv, show command, folder, descriptors). The snapshot finds a child
// by its executable's name, OpenProcess refuses another user's process,
// TerminateProcess kills and reaps, and the command line is quoted as
// Windows quotes it.
#include "platform/base/Process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <signal.h>
#include <unistd.h>

#include <string>

#include "platform/base/LastError.h"
#include "platform/base/testing/TestSupport.h"

namespace {

// Records its argument count, arguments, show command, folder and whether
// descriptor 9 (left open, not close-on-exec, by the test) reached it.
std::string MakeRecorder(const std::string& dir) {
  // The blank in the name shows that the program path is passed whole and not split.
  const std::string path = dir + "rec order";
  // The script writes one line per fact, in a fixed order, to record.txt beside itself. "$#"
  // doesn't count the program name, and an argument that was not given leaves an empty line, so
  // the tests can compare the whole file with one string.
  zt_test::WriteFile(path,
                     "#!/bin/sh\n"
                     "{ echo \"$#\"; echo \"$0\"; echo \"$1\"; echo \"show=$ZT_SHOW_COMMAND\"; pwd;\n"
                     "  if [ -e /proc/$$/fd/9 ]; then echo fd9; else echo nofd; fi; } > \"" +
                         dir + "record.txt\"\n");
  ::chmod(path.c_str(), 0755);
  return path;
}

// Widens byte by byte without decoding, which is right only for ASCII text.
std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// Blocks until the child has ended, so its record is complete when the test reads it. This also
// reaps the child; the process handle still has to be closed afterwards.
void WaitFor(const PROCESS_INFORMATION& info) {
  int status = 0;
  ::waitpid(static_cast<pid_t>(info.dwProcessId), &status, 0);
}

TEST(ProcessTest, ChildGetsProgramLineShowCommandAndNoDescriptors) {
  const std::string dir = zt_test::TempDir();
  const std::string program = MakeRecorder(dir);
  const int leaked = ::open("/dev/null", O_RDONLY);
  // dup2 leaves close-on-exec off on the new descriptor, so a plain fork and exec would hand 9 to
  // the child.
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
  // The command line arrives as one argument, blanks included: "$#" is 1, "$0" is the program path
  // and "$1" the whole line. The show value is the 6 from the start info and not the inherited 1,
  // and the folder is the caller's, as none was given.
  EXPECT_EQ(zt_test::ReadFile(dir + "record.txt"),
            "1\n" + program + "\n/opt/zt/ztclient with blanks\nshow=6\n" + std::string(cwd) + "\nnofd\n");
  EXPECT_TRUE(CloseHandle(info.hProcess));
  EXPECT_TRUE(CloseHandle(info.hThread));
  // A handle closed once is no longer known, so a second close fails.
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
  // A null command line gives the child no arguments at all, so the record starts with 0 and has
  // an empty line for "$1". Without start info there is no show command either, hence the bare
  // "show=".
  ASSERT_TRUE(CreateProcessW(Wide(program).c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr,
                             Wide(dir + "child").c_str(), nullptr, &info));
  WaitFor(info);
  EXPECT_EQ(zt_test::ReadFile(dir + "record.txt"), "0\n" + program + "\n\nshow=\n" + dir + "child\nnofd\n");
  char cwd[4096];
  EXPECT_NE(std::string(::getcwd(cwd, sizeof cwd)), dir + "child");  // the caller stays where it was
  CloseHandle(info.hProcess);
  CloseHandle(info.hThread);

  // A program that can't be started must fail in this call with an error code, and not later as a
  // child that ends at once.
  EXPECT_FALSE(CreateProcessW(Wide(dir + "absent").c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                              nullptr, &info));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

// Forks a child that sleeps for 30 seconds under the given user and returns its pid. The child
// leaves through _exit when setuid (3) or execl (4) fails, so it never runs on into the test
// program's own code. The caller must kill and reap it.
pid_t StartSleeper(uid_t uid) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (uid != ::getuid() && ::setuid(uid) != 0) ::_exit(3);
    ::execl("/bin/sleep", "sleep", "30", static_cast<char*>(nullptr));
    ::_exit(4);
  }
  // Its executable is sleep once it runs.
  zt_test::WaitUntil([&] {
    // readlink adds no terminator; the zeroed buffer and the size less one supply it. Until execl
    // succeeds, the link still names the test program.
    char path[256] = {};
    return ::readlink(("/proc/" + std::to_string(pid) + "/exe").c_str(), path, sizeof path - 1) > 0 &&
           std::string(path).find("sleep") != std::string::npos;
  });
  return pid;
}

// Walks a whole snapshot and collects each name listed for the pid, so a process listed twice
// would show as two names and one that is gone as an empty list.
std::vector<std::wstring> SnapshotNamesOf(pid_t pid) {
  std::vector<std::wstring> names;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  EXPECT_NE(snapshot, INVALID_HANDLE_VALUE);
  PROCESSENTRY32W entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
    if (entry.th32ProcessID == static_cast<DWORD>(pid)) names.push_back(entry.szExeFile);
  }
  // The walk must have stopped at the end of the list and not on some other error.
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
  EXPECT_TRUE(CloseHandle(snapshot));
  return names;
}

TEST(ProcessTest, TheSnapshotNamesAChildThatTerminateProcessKillsAndReaps) {
  STARTUPINFOW start;
  PROCESS_INFORMATION info;
  std::wstring line = L"30";
  ASSERT_TRUE(CreateProcessW(L"/bin/sleep", line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &info));
  const auto pid = static_cast<pid_t>(info.dwProcessId);
  // Polled, because the child may not carry its final name yet when it is first looked at.
  zt_test::WaitUntil([&] { return SnapshotNamesOf(pid) == std::vector<std::wstring>{L"sleep"}; });
  EXPECT_EQ(SnapshotNamesOf(pid), std::vector<std::wstring>{L"sleep"});

  wchar_t path[MAX_PATH];
  DWORD size = MAX_PATH;
  ASSERT_TRUE(QueryFullProcessImageNameW(info.hProcess, 0, path, &size));
  char real[4096];
  // /bin/sleep may be reached through links, while the query reports the resolved file.
  ASSERT_NE(::realpath("/bin/sleep", real), nullptr);
  EXPECT_EQ(std::wstring(path, size), Wide(real));
  // The size goes in as the buffer's capacity and comes back as the path's length, so it has to be
  // set anew; 3 is too small for this path.
  size = 3;
  EXPECT_FALSE(QueryFullProcessImageNameW(info.hProcess, 0, path, &size));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);

  EXPECT_TRUE(TerminateProcess(info.hProcess, 1));
  // Cleared so that ECHILD can only come from the waitpid below.
  errno = 0;
  EXPECT_EQ(::waitpid(pid, nullptr, WNOHANG), -1);  // reaped already
  EXPECT_EQ(errno, ECHILD);
  EXPECT_TRUE(SnapshotNamesOf(pid).empty());
  EXPECT_TRUE(TerminateProcess(info.hProcess, 1));  // once gone, nothing more to do
  CloseHandle(info.hProcess);
  CloseHandle(info.hThread);
  EXPECT_FALSE(TerminateProcess(info.hProcess, 1));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

// Watching a child without waiting: running, then its exit code once it
// ended on its own or by a signal; the pid stays ours until the handle goes.
TEST(ProcessTest, GetExitCodeProcessTellsARunningChildFromAnEndedOne) {
  // The second script uses exec so that sleep takes over the shell's pid; otherwise the signal
  // would end the shell and leave sleep running. An end by signal is reported as 128 plus its
  // number, so SIGKILL (9) gives 137.
  const struct {
    const char* script;
    int signal;
    DWORD code;
  } cases[] = {{"exit 3", 0, 3}, {"exec sleep 30", SIGKILL, 128 + SIGKILL}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    const std::string script = zt_test::TempDir() + "child.sh";
    zt_test::WriteFile(script, std::string("#!/bin/sh\n") + c.script + "\n");
    ::chmod(script.c_str(), 0755);
    STARTUPINFOW start;
    PROCESS_INFORMATION info;
    ASSERT_TRUE(
        CreateProcessW(Wide(script).c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &info));
    DWORD code = 0;
    // Only the sleeping child is sure to be running still; "exit 3" may be over before the first
    // look.
    if (c.signal != 0) {
      ASSERT_TRUE(GetExitCodeProcess(info.hProcess, &code));
      EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
      ::kill(static_cast<pid_t>(info.dwProcessId), c.signal);
    }
    // An exit status is at most 255 and STILL_ACTIVE is 259, so the two can't be confused.
    EXPECT_TRUE(zt_test::WaitUntil([&] { return GetExitCodeProcess(info.hProcess, &code) && code != STILL_ACTIVE; }));
    EXPECT_EQ(code, c.code);
    EXPECT_TRUE(TerminateProcess(info.hProcess, 1));  // ended already: nothing is signalled
    CloseHandle(info.hProcess);
    CloseHandle(info.hThread);
    EXPECT_FALSE(GetExitCodeProcess(info.hProcess, &code));
  }
  HANDLE self = OpenProcess(PROCESS_ALL_ACCESS, FALSE, static_cast<DWORD>(::getpid()));
  DWORD code = 0;
  EXPECT_FALSE(GetExitCodeProcess(self, &code));  // not a child: nothing to reap
  CloseHandle(self);
}

TEST(ProcessTest, OnlyProcessesOfThisUserOpen) {
  EXPECT_EQ(OpenProcess(PROCESS_ALL_ACCESS, FALSE, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

  // A process we did not start: killed, then gone once its parent reaps it.
  const pid_t own = StartSleeper(::getuid());
  HANDLE mine = OpenProcess(PROCESS_ALL_ACCESS, FALSE, static_cast<DWORD>(own));
  ASSERT_NE(mine, nullptr);
  // The handle came from OpenProcess, so the kill leaves the reaping to the waitpid below, unlike
  // the child from CreateProcessW, which TerminateProcess reaps itself.
  EXPECT_TRUE(TerminateProcess(mine, 0));
  int status = 0;
  EXPECT_EQ(::waitpid(own, &status, 0), own);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  CloseHandle(mine);

  // The skip leaves the test here, so the part below runs only as root, whose setuid to another
  // user succeeds.
  if (::getuid() != 0) GTEST_SKIP() << "a process of another user needs root to make";
  const pid_t other = StartSleeper(65534);
  EXPECT_EQ(OpenProcess(PROCESS_ALL_ACCESS, FALSE, static_cast<DWORD>(other)), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(SnapshotNamesOf(other), std::vector<std::wstring>{L"sleep"});  // named from its own name
  ::kill(other, SIGKILL);
  ::waitpid(other, nullptr, 0);
}

TEST(ProcessTest, CommandLinesAreQuotedAsWindowsQuotesThem) {
  const struct {
    std::vector<std::wstring> arguments;
    std::wstring line;
  } cases[] = {
      {{L"/opt/zt/ztbrowser"}, L"/opt/zt/ztbrowser"},
      {{L"/opt/zt/ztbrowser", L"qw://x?url=a;width=800;"}, L"/opt/zt/ztbrowser qw://x?url=a;width=800;"},
      {{L"/opt/my zt/ztbrowser", L""}, L"\"/opt/my zt/ztbrowser\" \"\""},
      {{L"p", L"say \"hi\""}, L"p \"say \\\"hi\\\"\""},
      {{L"p", L"a\\b c\\"}, L"p \"a\\b c\\\\\""},
      {{L"p", L"a\\\\b"}, L"p a\\\\b"},
      {{L"p", L"tab\there"}, L"p \"tab\there\""},
  };
  for (const auto& c : cases) EXPECT_EQ(zt::JoinCommandLine(c.arguments), c.line);
  EXPECT_NE(std::wstring(GetCommandLineW()).find(L"platformbase_tests"), std::wstring::npos);
}

}  // namespace
