/*
 * Starts, lists, opens and ends Linux processes behind the Windows calls, taking what it reports
 * about them from /proc. Processes and snapshots sit in two handle tables, and CloseHandle tries
 * both before the named mutexes. CreateProcessW marks its entries as children; only for those do
 * GetExitCodeProcess and TerminateProcess call waitpid, and they record the outcome once.
 * EndProcessesOf is put together from the same public calls: snapshot, open, compare the path,
 * terminate.
 */
#include "platform/base/Process.h"

#include <dirent.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <chrono>
#include <cwchar>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/HandleTable.h"
#include "platform/base/WideText.h"
#include "platform/base/LastError.h"

extern char** environ;

namespace {

// Two handles can share one object, so the outcome is kept here. The mutex guards reaped and
// exitCode and stops two threads from waiting for the same process. Once it is reaped the kernel
// may give its number to another process, so no wait or kill may follow.
struct ChildProcess {
  pid_t pid = 0;
  bool child = false;  // started by us, so ours to reap
  std::mutex reap;
  bool reaped = false;
  DWORD exitCode = STILL_ACTIVE;  // once reaped
};

zt::HandleTable<HANDLE, ChildProcess>& Processes() {
  static zt::HandleTable<HANDLE, ChildProcess> table(0x70000000);
  return table;
}

// The read position is stored with the entries, so one handle carries one walk at a time.
struct Snapshot {
  std::vector<PROCESSENTRY32W> entries;
  size_t next = 0;
};

zt::HandleTable<HANDLE, Snapshot>& Snapshots() {
  static zt::HandleTable<HANDLE, Snapshot> table(0x71000000);
  return table;
}

// A process that ended but was not reaped by its parent counts as gone.
bool Gone(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(stat, text)) return true;
  // The state letter stands two places after the bracket that closes the name. The last bracket is
  // the right one because a name may contain brackets itself: "12 (a) b) S 1" gives S. A stat file
  // that cannot be read counts as gone.
  const size_t close = text.rfind(')');
  return close != std::string::npos && close + 2 < text.size() && (text[close + 2] == 'Z' || text[close + 2] == 'X');
}

// The target of /proc/PID/exe without the mark of a replaced executable;
// empty when it cannot be read (another user's process).
std::string ExecutablePath(pid_t pid) {
  char path[4096];
  const ssize_t n = ::readlink(("/proc/" + std::to_string(pid) + "/exe").c_str(), path, sizeof path - 1);
  if (n <= 0) return {};
  std::string exe(path, static_cast<size_t>(n));
  // Linux adds this when the running file has been unlinked. Left on, the path would not match the
  // installed one in EndProcessesOf.
  constexpr std::string_view kDeleted = " (deleted)";
  if (exe.size() > kDeleted.size() && exe.compare(exe.size() - kDeleted.size(), kDeleted.size(), kDeleted) == 0) {
    exe.resize(exe.size() - kDeleted.size());
  }
  return exe;
}

// Use the result only when found is set; otherwise it is 0, which is also root's id.
uid_t OwnerOf(pid_t pid, bool* found) {
  struct stat info {};
  *found = ::stat(("/proc/" + std::to_string(pid)).c_str(), &info) == 0;
  return info.st_uid;
}

// The capacity must be at least 1, since capacity - 1 would wrap round at zero. A longer name is
// cut to leave room for the terminator.
void CopyName(const std::wstring& name, wchar_t* out, size_t capacity) {
  const size_t n = std::min(name.size(), capacity - 1);
  std::wmemcpy(out, name.data(), n);
  out[n] = L'\0';
}

std::string ToUtf8(const wchar_t* text) { return text != nullptr ? zt::WideToUtf8Text(text) : std::string(); }

// Follows the shell convention for signals: a child ended by SIGKILL, number 9, gives 128 + 9 =
// 137.
DWORD ExitCodeOf(int status) {
  if (WIFEXITED(status)) return static_cast<DWORD>(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return static_cast<DWORD>(128 + WTERMSIG(status));
  return 0;
}

struct FileActions {
  posix_spawn_file_actions_t actions;
  FileActions() { posix_spawn_file_actions_init(&actions); }
  ~FileActions() { posix_spawn_file_actions_destroy(&actions); }
};

}  // namespace

BOOL CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine, void*, void*, BOOL, DWORD, void*,
                    LPCWSTR currentDirectory, STARTUPINFOW* startupInfo, PROCESS_INFORMATION* processInformation) {
  if (applicationName == nullptr || *applicationName == L'\0') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::string program = ToUtf8(applicationName);
  const std::string line = ToUtf8(commandLine);
  // The command line is passed whole as a single argument and is not split at spaces. The array
  // points into program and line, so both must live until the spawn has returned.
  std::vector<char*> argv = {const_cast<char*>(program.c_str())};
  if (commandLine != nullptr) argv.push_back(const_cast<char*>(line.c_str()));
  argv.push_back(nullptr);

  // The caller's environment with our show command in place of an inherited one.
  const std::string prefix = std::string(zt::kShowCommandEnv) + "=";
  // An inherited show command is dropped even when none is given here, so the child does not act
  // on one meant for its parent. The prefix includes '=', which keeps variables whose names merely
  // begin alike.
  std::vector<std::string> own;
  if (startupInfo != nullptr && (startupInfo->dwFlags & STARTF_USESHOWWINDOW) != 0) {
    own.push_back(prefix + std::to_string(startupInfo->wShowWindow));
  }
  std::vector<char*> envp;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    if (std::string(*e).rfind(prefix, 0) != 0) envp.push_back(*e);
  }
  for (std::string& entry : own) envp.push_back(entry.data());
  envp.push_back(nullptr);

  FileActions files;
  // The child keeps descriptors 0 to 2 only; otherwise it could hold this process's files and
  // sockets open.
  posix_spawn_file_actions_addclosefrom_np(&files.actions, 3);
  const std::string folder = ToUtf8(currentDirectory);
  // The folder changes before the program is executed, so a relative program path is looked up
  // from the new folder.
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&files.actions, folder.c_str());

  pid_t pid = 0;
  const int error = ::posix_spawn(&pid, program.c_str(), &files.actions, nullptr, argv.data(), envp.data());
  if (error != 0) {
    // posix_spawn returns its error number directly, so errno is not consulted.
    SetLastError(error == ENOENT   ? ERROR_FILE_NOT_FOUND
                 : error == EACCES ? ERROR_ACCESS_DENIED
                                   : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (processInformation != nullptr) {
    auto child = std::make_shared<ChildProcess>();
    child->pid = pid;
    child->child = true;
    // Both handles lead to the same object, so closing one leaves the other usable and an exit
    // code found through one is seen through both.
    processInformation->hProcess = Processes().Add(child);
    processInformation->hThread = Processes().Add(child);
    processInformation->dwProcessId = static_cast<DWORD>(pid);
    processInformation->dwThreadId = static_cast<DWORD>(pid);
  }
  return TRUE;
}

namespace zt::detail {
bool CloseMutexHandle(HANDLE handle);  // NamedMutex.cpp
}

BOOL CloseHandle(HANDLE handle) {
  // The tables number their handles from different starts, so a handle is looked for in each until
  // one has it. Closing a process handle does not end the process.
  if (Processes().Remove(handle) || Snapshots().Remove(handle) || zt::detail::CloseMutexHandle(handle)) return TRUE;
  SetLastError(ERROR_INVALID_HANDLE);
  return FALSE;
}

HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD) {
  DIR* proc = (flags & TH32CS_SNAPPROCESS) != 0 ? ::opendir("/proc") : nullptr;
  if (proc == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    // Failure is INVALID_HANDLE_VALUE here, while OpenProcess returns null; a caller must test for
    // the right one.
    return INVALID_HANDLE_VALUE;
  }
  auto snapshot = std::make_shared<Snapshot>();
  while (dirent* item = ::readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(item->d_name, &end, 10);
    // /proc also holds entries such as "self" and "meminfo"; only names that are a positive number
    // throughout are processes.
    if (pid <= 0 || *end != '\0') continue;
    // The link gives the full file name, whereas the kernel cuts the one in stat to 15 characters.
    // That shorter name serves when the link cannot be read.
    std::string name = ExecutablePath(static_cast<pid_t>(pid));
    name = name.empty() ? std::string() : name.substr(name.rfind('/') + 1);
    std::string parent;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text)) continue;  // ended meanwhile
    const size_t open = text.find('('), close = text.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) continue;
    if (name.empty()) name = text.substr(open + 1, close - open - 1);
    PROCESSENTRY32W entry;
    entry.th32ProcessID = static_cast<DWORD>(pid);
    // After the closing bracket come a space, the state letter and another space, so in "12 (a) S
    // 1" the parent's number starts at close + 4. The minimum keeps the pointer inside a shorter
    // text.
    entry.th32ParentProcessID = static_cast<DWORD>(std::atol(text.c_str() + std::min(close + 4, text.size())));
    CopyName(zt::Utf8ToWideText(name), entry.szExeFile, MAX_PATH);
    snapshot->entries.push_back(entry);
  }
  ::closedir(proc);
  return Snapshots().Add(std::move(snapshot));
}

namespace {

BOOL NextEntry(HANDLE handle, PROCESSENTRY32W* entry, bool first) {
  auto snapshot = Snapshots().Find(handle);
  if (!snapshot || entry == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Rewinding lets the same snapshot be walked again from the start.
  if (first) snapshot->next = 0;
  if (snapshot->next >= snapshot->entries.size()) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  *entry = snapshot->entries[snapshot->next++];
  return TRUE;
}

}  // namespace

BOOL Process32FirstW(HANDLE snapshot, PROCESSENTRY32W* entry) { return NextEntry(snapshot, entry, true); }

BOOL Process32NextW(HANDLE snapshot, PROCESSENTRY32W* entry) { return NextEntry(snapshot, entry, false); }

HANDLE OpenProcess(DWORD, BOOL, DWORD processId) {
  bool found = false;
  const uid_t owner = OwnerOf(static_cast<pid_t>(processId), &found);
  if (processId == 0 || !found || Gone(static_cast<pid_t>(processId))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (owner != ::getuid()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  // The child mark stays false, so this handle can end the process, but GetExitCodeProcess refuses
  // it.
  auto process = std::make_shared<ChildProcess>();
  process->pid = static_cast<pid_t>(processId);
  return Processes().Add(std::move(process));
}

BOOL QueryFullProcessImageNameW(HANDLE handle, DWORD, LPWSTR name, DWORD* size) {
  auto process = Processes().Find(handle);
  const std::string path = process ? ExecutablePath(process->pid) : std::string();
  if (path.empty() || name == nullptr || size == nullptr) {
    SetLastError(process ? ERROR_ACCESS_DENIED : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  const std::wstring wide = zt::Utf8ToWideText(path);
  // The size counts wide characters, with the terminator on the way in and without it on the way
  // out: a path of 10 needs at least 11 and returns 10.
  if (wide.size() + 1 > *size) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  CopyName(wide, name, *size);
  *size = static_cast<DWORD>(wide.size());
  return TRUE;
}

BOOL GetExitCodeProcess(HANDLE handle, DWORD* exitCode) {
  auto process = Processes().Find(handle);
  if (!process || !process->child || exitCode == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::lock_guard<std::mutex> guard(process->reap);
  if (!process->reaped) {
    int status = 0;
    pid_t done = 0;
    // WNOHANG returns 0 while the child runs, so the call does not wait for its end and reports
    // STILL_ACTIVE. Only an interrupted call is repeated.
    while ((done = ::waitpid(process->pid, &status, WNOHANG)) < 0 && errno == EINTR) {
    }
    if (done == process->pid) {
      process->reaped = true;
      process->exitCode = ExitCodeOf(status);
    } else if (done < 0) {
      // Reaped by someone else: gone, its code unknown.
      process->reaped = true;
      process->exitCode = 0;
    }
  }
  *exitCode = process->reaped ? process->exitCode : STILL_ACTIVE;
  return TRUE;
}

BOOL TerminateProcess(HANDLE handle, UINT) {
  auto process = Processes().Find(handle);
  if (!process) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Held across the kill and the wait, so no other thread can reap the child in between and free
  // its number for a different process.
  std::lock_guard<std::mutex> guard(process->reap);
  if (process->reaped) return TRUE;
  // ESRCH means the process has already gone, which counts as success.
  if (::kill(process->pid, SIGKILL) != 0 && errno != ESRCH) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (process->child) {
    int status = 0;
    while (::waitpid(process->pid, &status, 0) < 0 && errno == EINTR) {
    }
    process->reaped = true;
    process->exitCode = ExitCodeOf(status);
    return TRUE;
  }
  // Another parent reaps it; its ports and files are free once it is a zombie.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // Looks again every 2 ms for up to five seconds. TRUE therefore says that the signal was sent,
  // not that the process has certainly vanished.
  while (!Gone(process->pid) && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return TRUE;
}

namespace zt {

std::wstring JoinCommandLine(const std::vector<std::wstring>& arguments) {
  std::wstring line;
  for (const std::wstring& argument : arguments) {
    if (!line.empty()) line += L' ';
    // An empty argument is quoted too; otherwise it would disappear from the line.
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
      line += argument;
      continue;
    }
    // Backslashes count only before a quote: doubled there, with one more
    // to escape the quote itself.
    line += L'"';
    size_t slashes = 0;
    for (wchar_t c : argument) {
      if (c == L'\\') {
        ++slashes;
        continue;
      }
      // One backslash before a quote becomes three, so a\"b is written as a\\\"b. Before another
      // character the count stays as it is.
      line.append(c == L'"' ? slashes * 2 + 1 : slashes, L'\\');
      slashes = 0;
      line += c;
    }
    // Backslashes at the end stand before the closing quote and are doubled so that they do not
    // escape it.
    line.append(slashes * 2, L'\\');
    line += L'"';
  }
  return line;
}

int EndProcessesOf(const std::string& folder, const std::string& name) {
  std::string real = folder;
  char resolved[PATH_MAX];
  // The links in /proc hold resolved paths, so the folder is resolved before comparing. realpath
  // drops the final slash, which is put back for the name to follow.
  if (!real.empty() && ::realpath(real.c_str(), resolved) != nullptr) real = std::string(resolved) + "/";
  const std::wstring own = Utf8ToWideText(real + name);
  const std::wstring wideName = Utf8ToWideText(name);
  HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 0;
  int ended = 0;
  PROCESSENTRY32W entry;
  for (BOOL more = ::Process32FirstW(snapshot, &entry); more; more = ::Process32NextW(snapshot, &entry)) {
    if (wideName != entry.szExeFile) continue;  // the whole name, letter case included
    HANDLE process = ::OpenProcess(PROCESS_ALL_ACCESS, FALSE, entry.th32ProcessID);
    if (process == nullptr) continue;
    wchar_t path[4096];
    DWORD size = 4096;
    // Comparing the whole path spares a program of the same name in another folder.
    if (::QueryFullProcessImageNameW(process, 0, path, &size) && own == std::wstring(path, size) &&
        ::TerminateProcess(process, 0)) {
      ++ended;
    }
    ::CloseHandle(process);
  }
  ::CloseHandle(snapshot);
  return ended;
}

}  // namespace zt

LPWSTR GetCommandLineW() {
  // Built on the first call and kept until the process ends; callers share this one writable
  // buffer.
  static std::wstring line = [] {
    // The kernel separates the arguments with zero bytes, so they are split there and quoted
    // again, which keeps an argument with spaces in one piece.
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    std::vector<std::wstring> arguments;
    std::string argument;
    while (std::getline(file, argument, '\0')) arguments.push_back(zt::Utf8ToWideText(argument));
    return zt::JoinCommandLine(arguments);
  }();
  return line.data();
}
