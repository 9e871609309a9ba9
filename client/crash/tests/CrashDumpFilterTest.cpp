// The crash filter in real crashing processes (crash_probe): one dump of
// the name pattern per crash, which ends the process by its signal; the
// dump's sections without the heap or the environment; the log line byte
// for byte beside the dumps, private, as "IsLog" says; the
// stand-in ztbugreport started from the program folder, bare; two crashes
// at once, the lock and a planted dump folder. The test process adopts the
// orphaned stand-ins and reaps every child before it ends.
#include "client/crash/CrashDumpFilter.h"
#include "client/crash/DumpWriter.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "client/crash/tests/CrashProbe.h"
#include "platform/base/Paths.h"
#include "platform/base/testing/TestSupport.h"
#include "ztbase/config/ZtCfg.h"

namespace fs = std::filesystem;

namespace {

// Start puts this into the probe's environment, and the first test searches the dump for it: a
// stack copy that ran on into the environment could carry it along.
constexpr const char* kEnvSecret = "environment-secret-of-the-test";

std::string TestProgramFolder() {
  std::string self = fs::read_symlink("/proc/self/exe").string();
  return self.substr(0, self.rfind('/') + 1);
}

// The sections of a dump by tag; empty without the magic.
std::map<std::string, std::string> Sections(const std::string& dump) {
  std::map<std::string, std::string> sections;
  if (dump.compare(0, 8, "ZTDUMP01") != 0) return sections;
  size_t at = 8;
  while (at + 8 <= dump.size()) {
    std::string tag = dump.substr(at, 4);
    uint32_t length = 0;
    // The length is stored lowest byte first, so it is put together from the last byte down: 05 01
    // 00 00 gives 0x105, 261.
    for (int i = 3; i >= 0; --i) length = (length << 8) | static_cast<unsigned char>(dump[at + 4 + i]);
    // A section that claims more bytes than are left ends the walk, so a dump cut short lacks that
    // tag and those after it.
    if (at + 8 + length > dump.size()) break;
    sections[tag] = dump.substr(at + 8, length);
    at += 8 + length;
  }
  return sections;
}

// Keeps the low 16 bits of each wchar_t, which has 32 on Linux, so the text must stay within
// U+FFFF: U+4E34 becomes the bytes 34 4E.
std::string Utf16Le(const std::wstring& text) {
  std::string bytes;
  for (wchar_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>((c >> 8) & 0xFF));
  }
  return bytes;
}

// "key=value" lines.
std::map<std::string, std::string> KeyValues(const std::string& text) {
  std::map<std::string, std::string> values;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    // The first of either sign separates, so the colons in the value of "time=..." stay in it, and
    // a "Name:<tab>value" line keeps the tab at the front of its value. Lines with neither are
    // skipped, and a repeated key keeps its last value.
    size_t eq = line.find_first_of("=:");
    if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
    at = end + 1;
  }
  return values;
}

size_t CountLogLines(const std::string& log) {
  // The closing bracket and three spaces in UTF-16LE, then CR LF as single bytes: 10 bytes in all.
  // The length is given because the text would otherwise end at its first zero byte.
  const std::string end = std::string("]\0 \0 \0 \0\r\n", 10);
  size_t count = 0;
  for (size_t at = log.find(end); at != std::string::npos; at = log.find(end, at + 1)) ++count;
  return count;
}

time_t LocalSeconds(const std::string& yyyymmdd, const std::string& hhmmss) {
  std::tm tm{};
  tm.tm_year = std::stoi(yyyymmdd.substr(0, 4)) - 1900;
  tm.tm_mon = std::stoi(yyyymmdd.substr(4, 2)) - 1;
  tm.tm_mday = std::stoi(yyyymmdd.substr(6, 2));
  tm.tm_hour = std::stoi(hhmmss.substr(0, 2));
  tm.tm_min = std::stoi(hhmmss.substr(2, 2));
  tm.tm_sec = std::stoi(hhmmss.substr(4, 2));
  // Leaves it to mktime whether summer time applies at that date. Any fixed value could put the
  // result an hour off.
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

class CrashTest : public testing::Test {
 protected:
  // One crash's folders: the temporary folder it sees, where it stands, and
  // where the stand-in reports.
  struct Scene {
    std::string temp;
    std::string cwd;
    std::string records;
    // Names are joined by plain concatenation, so the folders of a Scene have to end in a slash.
    std::string DumpFolder() const { return temp + zt::kProductFolderName + "/"; }
  };

  struct Crash {
    pid_t pid = -1;
    int signal = 0;  // what ended it; 0 when it exited or did not end
  };

  void SetUp() override {
    // Orphaned stand-ins become our children, so that none is left behind.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    program = std::make_unique<zt_test::ProgramFolder>();
    fs::copy_file(TestProgramFolder() + "crash_stub_bugreport", program->Path() + zt::crash::kBugReportProgram);
    fs::permissions(program->Path() + zt::crash::kBugReportProgram, fs::perms::owner_all);
  }

  void TearDown() override {
    EXPECT_TRUE(zt_test::WaitUntil([] {
      int status = 0;
      // Each poll reaps at most one child. The result is 0 while children still run and -1 with
      // ECHILD once none is left, which alone ends the wait.
      return ::waitpid(-1, &status, WNOHANG) == -1 && errno == ECHILD;
    })) << "a process was left running";
  }

  // Folders of their own under the test's folder; the temporary one has a
  // name beyond ASCII, for the log line's UTF-16.
  static Scene MakeScene(const std::string& name) {
    Scene s{zt_test::TempDir() + name + "-临时/", zt_test::TempDir() + name + "-cwd/",
            zt_test::TempDir() + name + "-records/"};
    for (const std::string& folder : {s.temp, s.cwd, s.records}) fs::create_directories(folder);
    return s;
  }

  void SetIsLog(const std::string& member) const {
    // The member goes between the braces as it is, so a case can give a string, a bare true or,
    // with an empty text, an object without "IsLog".
    ASSERT_TRUE(zt_test::WriteFile(program->Cfg("global.json"), "{" + member + "}"));
  }

  pid_t Start(const std::string& mode, const Scene& scene) const {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
      std::string entry = *e;
      // rfind from position 0 tests only the beginning of the entry. The inherited TMPDIR is
      // dropped because getenv takes the first of two equal names, which would hide the scene's
      // folder.
      if (entry.rfind("TMPDIR=", 0) != 0) env.push_back(entry);
    }
    env.push_back("TMPDIR=" + scene.temp);
    env.push_back(std::string(zt_crash_test::kStubRecordsEnv) + "=" + scene.records);
    env.push_back(std::string("ZT_TEST_SECRET=") + kEnvSecret);
    std::vector<char*> envp;
    // The pointers lead into the strings of `env`, which must not grow or change from here until
    // the spawn.
    for (std::string& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string path = TestProgramFolder() + "crash_probe";
    std::string modeArg = mode;
    char* argv[] = {path.data(), modeArg.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The probe stands in a folder of its own, so a log written relative to the working folder
    // would show up there.
    posix_spawn_file_actions_addchdir_np(&actions, scene.cwd.c_str());
    pid_t pid = -1;
    EXPECT_EQ(::posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
  }

  static Crash Wait(pid_t pid) {
    Crash crash{pid, 0};
    int status = 0;
    // Polls rather than blocks, so that a probe that hangs fails the test instead of stopping it.
    bool ended = zt_test::WaitUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; });
    if (!ended) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      // The probe has been killed and reaped by now, so TearDown does not meet it again. `signal`
      // stays 0: the SIGKILL came from here and must not pass for the crash's own signal.
      ADD_FAILURE() << "the crashing process did not end";
      return crash;
    }
    if (WIFSIGNALED(status)) crash.signal = WTERMSIG(status);
    return crash;
  }

  // Start and Wait in one, for crashes that come one after the other; the test of two processes
  // calls them separately so that both run at once.
  Crash Run(const std::string& mode, const Scene& scene) const { return Wait(Start(mode, scene)); }

  static std::vector<std::string> Files(const std::string& folder, const std::string& ending) {
    std::vector<std::string> names;
    // With the error code a missing folder gives an empty list instead of an exception. An empty
    // `ending` matches every name.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
      std::string name = entry.path().filename().string();
      if (name.size() >= ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0) {
        names.push_back(name);
      }
    }
    // Directory order is unspecified; sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
  }

  // What the stand-ins reported, once `count` of them have.
  static std::vector<std::map<std::string, std::string>> Records(const Scene& scene, size_t count) {
    EXPECT_TRUE(zt_test::WaitUntil([&] { return Files(scene.records, ".txt").size() >= count; }))
        << "the report program was not started";
    std::vector<std::map<std::string, std::string>> records;
    for (const std::string& name : Files(scene.records, ".txt")) {
      records.push_back(KeyValues(zt_test::ReadFile(scene.records + name)));
    }
    return records;
  }

  // The stand-in ran bare in the program folder, minimised.
  void ExpectStartedBare(const std::map<std::string, std::string>& record) const {
    EXPECT_EQ(record.at("arguments"), "0");
    // The recorded folder has no slash at its end, while the program folder's path does.
    EXPECT_EQ(record.at("cwd") + "/", program->Path());
    EXPECT_EQ(record.at("show"), "6");
    EXPECT_EQ(record.at("inherited"), "");
    for (const char* fd : {"fd0", "fd1", "fd2"}) EXPECT_EQ(record.at(fd), "/dev/null") << fd;
    // No signal may be blocked. A mask taken over from the handler would show as set bits; the tab
    // belongs to the recorded line and is kept by KeyValues.
    EXPECT_EQ(record.at("SigBlk"), "\t0000000000000000");
  }

  std::unique_ptr<zt_test::ProgramFolder> program;
};

// The text of a log of one line, without its line end.
std::string LogText(const std::string& log) {
  std::wstring wide;
  // Stops before the last two bytes, the CR LF that are not UTF-16. For 41 00 42 00 0D 0A the loop
  // takes i = 0 and 2 and ends at 4, as 4 + 3 is not below 6.
  for (size_t i = 0; i + 3 < log.size(); i += 2) {
    wide.push_back(
        static_cast<wchar_t>(static_cast<unsigned char>(log[i]) | (static_cast<unsigned char>(log[i + 1]) << 8)));
  }
  return ZtCfg::UNICODEtoUTF8(wide);
}

// The log holds exactly one line about the dump, as UTF-16LE with CR LF as
// two single bytes.
void ExpectLogLine(const std::string& log, const std::string& dumpPath, const std::string& nameTime, bool written) {
  ASSERT_GE(log.size(), 2u);
  ASSERT_EQ(log.substr(log.size() - 2), "\r\n");
  std::string text = LogText(log);
  std::smatch m;
  // A number without leading zeros: "7" and "10" match, "07" does not.
  const std::string n = "([1-9][0-9]*|0)";
  ASSERT_TRUE(
      std::regex_match(text, m, std::regex("\\[([0-9]{4})/" + n + "/" + n + " " + n + ":" + n + ":" + n + "\\].*")))
      << text;
  // The time cannot be known beforehand, so it is taken from the line itself, put into the
  // expected text and checked separately below. The comparison then covers the whole log, and a
  // second line would fail it.
  std::string stamp = text.substr(1, text.find(']') - 1);
  std::string expected = "[" + stamp + "]   [FileName: " + dumpPath +
                         "]   [MINIDUMP_TYPE: 4468]   [MiniDumpSuccessful: " + (written ? "1" : "0") + "]   ";
  EXPECT_EQ(log, Utf16Le(ZtCfg::UTF8toUNICODE(expected)) + "\r\n") << text;
  char digits[32];
  // Pads the fields back to the form used in dump names, so 2024/3/5 7:8:9 becomes
  // "20240305-070809" and both times go through LocalSeconds.
  std::snprintf(digits, sizeof digits, "%04d%02d%02d-%02d%02d%02d", std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]),
                std::stoi(m[4]), std::stoi(m[5]), std::stoi(m[6]));
  time_t logged = LocalSeconds(std::string(digits, 8), std::string(digits + 9, 6));
  time_t named = LocalSeconds(nameTime.substr(0, 8), nameTime.substr(9, 6));
  EXPECT_GE(logged, named);
  // The line is written after the dump was named, so its time may not be earlier; two seconds are
  // allowed for the writing in between.
  EXPECT_LE(logged, named + 2);
}

}  // namespace

TEST_F(CrashTest, EachCrashWritesOneDumpLogsItStartsTheReportAndEndsByItsSignal) {
  struct Case {
    const char* mode;
    int signal;
    // Whether the crash is on a thread other than the main one.
    bool onWorker;
  } cases[] = {
      {"segv", SIGSEGV, false}, {"abort", SIGABRT, false}, {"fpe", SIGFPE, false},       {"ill", SIGILL, false},
      {"bus", SIGBUS, false},   {"thread", SIGSEGV, true}, {"overflow", SIGSEGV, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Scene scene = MakeScene(c.mode);
    // The filter reads the precise clock; time() reads the coarse one, which
    // may still show the previous second after the crash.
    time_t before = std::time(nullptr);
    Crash crash = Run(c.mode, scene);
    time_t after = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    EXPECT_EQ(crash.signal, c.signal);

    std::vector<std::string> dumps = Files(scene.DumpFolder(), ".dmp");
    ASSERT_EQ(dumps.size(), 1u);
    std::smatch m;
    ASSERT_TRUE(std::regex_match(dumps[0], m, std::regex("v1\\.3-([0-9]{8}-[0-9]{6})-([0-9]+)-([0-9]+)\\.dmp")))
        << dumps[0];
    EXPECT_EQ(m[2], std::to_string(crash.pid));
    // On Linux the main thread's id equals the process id, so the two numbers in the name differ
    // just when a worker crashed.
    EXPECT_EQ(m[3] != std::to_string(crash.pid), c.onWorker) << "the thread id";
    time_t named = LocalSeconds(m[1].str().substr(0, 8), m[1].str().substr(9, 6));
    EXPECT_GE(named, before);
    EXPECT_LE(named, after);

    const std::string dumpPath = scene.DumpFolder() + dumps[0];
    struct stat st {};
    ASSERT_EQ(::stat(dumpPath.c_str(), &st), 0);
    // The mask removes the file type from st_mode and leaves the permission bits.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(scene.DumpFolder().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    const std::string dump = zt_test::ReadFile(dumpPath);
    EXPECT_LT(dump.size(), 200u * 1024);
    std::map<std::string, std::string> sections = Sections(dump);
    for (const char* tag : {"INFO", "REGS", "STAK", "BTRC", "MAPS", "THRD", "END "}) {
      EXPECT_EQ(sections.count(tag), 1u) << tag;
    }
    std::map<std::string, std::string> info = KeyValues(sections["INFO"]);
    EXPECT_EQ(info["signal"], std::to_string(c.signal));
    EXPECT_EQ(info["pid"], std::to_string(crash.pid));
    EXPECT_EQ(info["tid"], m[3].str());
    // 4468 is kMiniDumpType, 0x1174, in decimal; the log line shows the same number.
    EXPECT_EQ(info["type"], "4468");
    // The first 8 bytes are the address, so more than 64 bytes of real stack have to follow it.
    EXPECT_GT(sections["STAK"].size(), 8u + 64) << "the stack of the crashing thread";
    EXPECT_LE(sections["STAK"].size(), 8u + zt::crash::kDumpStackBytes);
    EXPECT_NE(sections["THRD"].find(m[3].str() + " "), std::string::npos);
    // The text searched for ends in the crashed process's own id.
    EXPECT_EQ(dump.find(zt_crash_test::kHeapSecretPrefix + std::to_string(crash.pid)), std::string::npos)
        << "heap memory in the dump";
    EXPECT_EQ(dump.find(kEnvSecret), std::string::npos) << "the environment in the dump";

    // Beside the dumps, not in the folder the crashed process stood in.
    EXPECT_FALSE(zt_test::FileExists(scene.cwd + zt::crash::kCrashLogName));
    const std::string logPath = scene.DumpFolder() + zt::crash::kCrashLogName;
    // The logged path has two slashes before the file name. It names the same file as `dumpPath`,
    // but the line is compared byte for byte.
    ExpectLogLine(zt_test::ReadFile(logPath), scene.temp + zt::kProductFolderName + "//" + dumps[0], m[1], true);
    ASSERT_EQ(::stat(logPath.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    std::vector<std::map<std::string, std::string>> records = Records(scene, 1);
    ASSERT_EQ(records.size(), 1u);
    ExpectStartedBare(records[0]);
  }
}

TEST_F(CrashTest, TheLogGetsALinePerCrashUnlessIsLogIsOne) {
  struct Case {
    const char* member;
    // The lines expected after the two crashes of a case.
    size_t lines;
  } cases[] = {
      {R"("IsLog": "1")", 0}, {R"("IsLog": "0")", 2}, {R"("IsLog": "true")", 2}, {R"("IsLog": true)", 2}, {"", 2},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member);
    SetIsLog(c.member);
    // The number gives each case folders of its own, so no dumps or lines of an earlier case are
    // counted.
    Scene scene = MakeScene("log" + std::to_string(index++));
    EXPECT_EQ(Run("segv", scene).signal, SIGSEGV);
    EXPECT_EQ(Run("abort", scene).signal, SIGABRT);
    EXPECT_EQ(Files(scene.DumpFolder(), ".dmp").size(), 2u);
    const std::string logPath = scene.DumpFolder() + zt::crash::kCrashLogName;
    if (c.lines == 0) {
      EXPECT_FALSE(zt_test::FileExists(logPath));
    } else {
      // Two lines after two crashes show that the second crash appended to the log and did not
      // start it anew.
      EXPECT_EQ(CountLogLines(zt_test::ReadFile(logPath)), c.lines);
    }
    // The switch concerns the log alone: dumps are written and the report is started in each case.
    EXPECT_EQ(Records(scene, 2).size(), 2u);
  }
}

TEST_F(CrashTest, TwoProcessesCrashingTogetherGetTwoDumps) {
  Scene scene = MakeScene("two");
  pid_t first = Start("segv", scene);
  // Started before the first is waited for, so the two can crash at the same time and write into
  // the same folder.
  pid_t second = Start("segv", scene);
  EXPECT_EQ(Wait(first).signal, SIGSEGV);
  EXPECT_EQ(Wait(second).signal, SIGSEGV);
  std::vector<std::string> dumps = Files(scene.DumpFolder(), ".dmp");
  ASSERT_EQ(dumps.size(), 2u);
  std::string together = dumps[0] + " " + dumps[1];
  for (pid_t pid : {first, second}) {
    // The id appears twice because the crash is on the main thread. It keeps the names apart even
    // when both crashes fall in the same second.
    EXPECT_NE(together.find("-" + std::to_string(pid) + "-" + std::to_string(pid) + ".dmp"), std::string::npos);
  }
  EXPECT_EQ(CountLogLines(zt_test::ReadFile(scene.DumpFolder() + zt::crash::kCrashLogName)), 2u);
  EXPECT_EQ(Records(scene, 2).size(), 2u);
}

TEST_F(CrashTest, AfterTheLockALaterFilterIsRefusedAndTheClientsOwnRuns) {
  Scene scene = MakeScene("locked");
  // Exit code 3 would say the later call got the client's filter back.
  EXPECT_EQ(Run("locked", scene).signal, SIGSEGV);
  EXPECT_EQ(Files(scene.DumpFolder(), ".dmp").size(), 1u);
  EXPECT_EQ(Records(scene, 1).size(), 1u);
}

TEST_F(CrashTest, ADumpFolderThatIsALinkGetsNoDumpAndTheReportStillStarts) {
  Scene scene = MakeScene("planted");
  const std::string elsewhere = zt_test::TempDir() + "planted-target/";
  fs::create_directories(elsewhere);
  // The link takes the product folder's place before the probe starts and leads to an existing
  // folder, so anything written through it would be found there.
  fs::create_directory_symlink(elsewhere, scene.temp + zt::kProductFolderName);
  EXPECT_EQ(Run("segv", scene).signal, SIGSEGV);
  // Nor a log line, which would go where the link points.
  EXPECT_TRUE(Files(elsewhere, "").empty());
  EXPECT_FALSE(zt_test::FileExists(scene.cwd + zt::crash::kCrashLogName));
  ASSERT_EQ(Records(scene, 1).size(), 1u);
}
