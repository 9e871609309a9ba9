#include "client/crash/CrashDumpFilter.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>

#include "client/crash/DumpWriter.h"
#include "client/crash/SignalSafeText.h"
#include "platform/base/Paths.h"
#include "ztbase/global/ZtGlobal.h"

using zt::crash::CivilTime;
using zt::crash::FixedText;

namespace {

// The longest dump path the file name may have.
constexpr size_t kMaxDumpPath = 260;
constexpr size_t kMaxLogLine = 1024;
constexpr int kMaxEnvironment = 1024;

// Filled by PrepareCrashDumpFilter before any thread starts; only read after.
struct Prepared {
  char tempFolder[PATH_MAX];     // ends in '/'
  char productFolder[PATH_MAX];  // the dump folder, without the '/'
  char logPath[PATH_MAX];        // the crash log in the dump folder
  char programFolder[PATH_MAX];
  char programPath[PATH_MAX];
  char showCommand[64];  // "ZT_SHOW_COMMAND=6"
  long utcOffset;        // seconds east of UTC
  bool ready;
};
Prepared g_prepared;
std::atomic<bool> g_writeLog{true};
std::atomic<bool> g_ran{false};

bool CopyText(const std::string& text, char* out, size_t capacity) {
  if (text.empty() || text.size() >= capacity) return false;
  std::memcpy(out, text.c_str(), text.size() + 1);
  return true;
}

CivilTime LocalNow() {
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return zt::crash::CivilFromSeconds(static_cast<int64_t>(now.tv_sec) + g_prepared.utcOffset);
}

// The dump folder as it stands now: made when it went missing, and used
// only when it is this user's own directory that nobody else can read.
bool DumpFolderReady() {
  ::mkdir(g_prepared.productFolder, 0700);
  struct stat st {};
  if (::lstat(g_prepared.productFolder, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
  return (st.st_mode & 0077) == 0 || ::chmod(g_prepared.productFolder, 0700) == 0;
}

// An existing file of the name is replaced; a link planted there is removed, not followed.
bool WriteDumpFile(const char* path, const EXCEPTION_POINTERS& pointers, const CivilTime& time) {
  ::unlink(path);
  int fd = ::open(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  zt::crash::DumpHeader header{::getpid(), static_cast<int>(::syscall(SYS_gettid)), time, zt::crash::kCrashVersion,
                               zt::crash::kMiniDumpType};
  bool whole = zt::crash::WriteCrashDump(fd, pointers, header);
  return ::close(fd) == 0 && whole;
}

// One line in UTF-16LE, then CR LF as two single bytes, in the private
// dump folder (the dump's name tells where a user's temporary folder is).
void AppendLogLine(const char* dumpName, bool written) {
  const CivilTime t = LocalNow();
  FixedText<kMaxLogLine> line;
  line.Add('[').AddDecimal(t.year).Add('/').AddDecimal(t.month).Add('/').AddDecimal(t.day);
  line.Add(' ').AddDecimal(t.hour).Add(':').AddDecimal(t.minute).Add(':').AddDecimal(t.second);
  line.Add("]   [FileName: ").Add(dumpName).Add("]   [MINIDUMP_TYPE: ").AddDecimal(zt::crash::kMiniDumpType);
  line.Add("]   [MiniDumpSuccessful: ").AddDecimal(written ? 1 : 0).Add("]   ");
  unsigned char bytes[kMaxLogLine * 2 + 2];
  size_t size = zt::crash::Utf8ToUtf16Le(line.Data(), line.Size(), bytes, sizeof bytes - 2);
  bytes[size++] = '\r';
  bytes[size++] = '\n';
  int fd = ::open(g_prepared.logPath, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return;
  // A log left by an older client may be readable by others.
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ((st.st_mode & 0077) != 0 && ::fchmod(fd, 0600) != 0)) {
    ::close(fd);
    return;
  }
  [[maybe_unused]] ssize_t n = ::write(fd, bytes, size);
  ::close(fd);
}

// The child: plain signals, no descriptor of ours, the program folder as
// its working folder (ours stays as it is), our environment with the show
// command.
[[noreturn]] void ExecBugReport() {
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  int null = ::open("/dev/null", O_RDWR);
  for (int fd = 0; fd < 3; ++fd) {
    if (null >= 0 && null != fd) ::dup2(null, fd);
  }
  ::close_range(3, ~0U, 0);
  if (::chdir(g_prepared.programFolder) != 0) ::_exit(127);
  const size_t keyLength = std::strlen(zt::crash::kShowCommandEnv);
  char* environment[kMaxEnvironment + 2];
  int count = 0;
  for (char** e = environ; e != nullptr && *e != nullptr && count < kMaxEnvironment; ++e) {
    if (std::strncmp(*e, zt::crash::kShowCommandEnv, keyLength) == 0 && (*e)[keyLength] == '=') continue;
    environment[count++] = *e;
  }
  environment[count++] = g_prepared.showCommand;
  environment[count] = nullptr;
  char* arguments[] = {g_prepared.programPath, nullptr};
  ::execve(g_prepared.programPath, arguments, environment);
  ::_exit(127);
}

void StartBugReport() {
  // _Fork runs no fork handlers, which could take locks a crashed thread holds.
  if (::_Fork() == 0) ExecBugReport();
}

}  // namespace

void PrepareCrashDumpFilter() {
  Prepared& p = g_prepared;
  const std::string temp = zt::GetTempFolder();
  const std::string program = zt::GetProgramFolder();
  zt::GetProductFolder();
  FixedText<32> show;
  show.Add(zt::crash::kShowCommandEnv).Add('=').AddDecimal(zt::crash::kBugReportShowCommand);
  time_t now = ::time(nullptr);
  struct tm local {};
  p.utcOffset = ::localtime_r(&now, &local) != nullptr ? local.tm_gmtoff : 0;
  p.ready = CopyText(temp, p.tempFolder, sizeof p.tempFolder) &&
            CopyText(temp + zt::kProductFolderName, p.productFolder, sizeof p.productFolder) &&
            CopyText(temp + zt::kProductFolderName + "/" + zt::crash::kCrashLogName, p.logPath, sizeof p.logPath) &&
            CopyText(program, p.programFolder, sizeof p.programFolder) &&
            CopyText(program + zt::crash::kBugReportProgram, p.programPath, sizeof p.programPath) &&
            CopyText(show.Data(), p.showCommand, sizeof p.showCommand);
  zt::crash::PrimeCrashDump();
  RefreshCrashLogSwitch();
}

void RefreshCrashLogSwitch() { g_writeLog.store(ZtGlobal::GetInstance()->GetStr("IsLog") != "1"); }

LONG CrashDumpFilter(EXCEPTION_POINTERS* pointers) {
  SetErrorMode(SEM_NOGPFAULTERRORBOX);
  if (pointers == nullptr || !g_prepared.ready || g_ran.exchange(true)) return EXCEPTION_CONTINUE_SEARCH;
  const CivilTime t = LocalNow();
  FixedText<kMaxDumpPath> name;
  name.Add(g_prepared.tempFolder).Add(zt::kProductFolderName).Add("//v").Add(zt::crash::kCrashVersion).Add('-');
  name.AddDecimal(t.year, 4).AddDecimal(t.month, 2).AddDecimal(t.day, 2).Add('-');
  name.AddDecimal(t.hour, 2).AddDecimal(t.minute, 2).AddDecimal(t.second, 2).Add('-');
  name.AddDecimal(::getpid()).Add('-').AddDecimal(::syscall(SYS_gettid)).Add(".dmp");
  // A name cut at the limit would land somewhere else: no dump then.
  const bool folder = DumpFolderReady();
  const bool written = folder && !name.Cut() && WriteDumpFile(name.Data(), *pointers, t);
  if (folder && g_writeLog.load()) AppendLogLine(name.Data(), written);
  StartBugReport();
  return EXCEPTION_CONTINUE_SEARCH;
}

void LockExceptionFilter() { zt::LockUnhandledExceptionFilter(); }
