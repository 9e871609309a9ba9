#include "platform/base/Process.h"

#include <spawn.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/HandleTable.h"
#include "platform/base/WideText.h"
#include "platform/base/LastError.h"

extern char** environ;

namespace {

struct ChildProcess {
  pid_t pid = 0;
};

zt::HandleTable<HANDLE, ChildProcess>& Processes() {
  static zt::HandleTable<HANDLE, ChildProcess> table(0x70000000);
  return table;
}

std::string ToUtf8(const wchar_t* text) { return text != nullptr ? zt::WideToUtf8Text(text) : std::string(); }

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
  std::vector<char*> argv = {const_cast<char*>(program.c_str())};
  if (commandLine != nullptr) argv.push_back(const_cast<char*>(line.c_str()));
  argv.push_back(nullptr);

  // The caller's environment with our show command in place of an inherited one.
  const std::string prefix = std::string(zt::kShowCommandEnv) + "=";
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
  posix_spawn_file_actions_addclosefrom_np(&files.actions, 3);
  const std::string folder = ToUtf8(currentDirectory);
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&files.actions, folder.c_str());

  pid_t pid = 0;
  const int error = ::posix_spawn(&pid, program.c_str(), &files.actions, nullptr, argv.data(), envp.data());
  if (error != 0) {
    SetLastError(error == ENOENT ? ERROR_FILE_NOT_FOUND : error == EACCES ? ERROR_ACCESS_DENIED
                                                                          : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (processInformation != nullptr) {
    auto child = std::make_shared<ChildProcess>();
    child->pid = pid;
    processInformation->hProcess = Processes().Add(child);
    processInformation->hThread = Processes().Add(child);
    processInformation->dwProcessId = static_cast<DWORD>(pid);
    processInformation->dwThreadId = static_cast<DWORD>(pid);
  }
  return TRUE;
}

BOOL CloseHandle(HANDLE handle) {
  if (!Processes().Remove(handle)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}
