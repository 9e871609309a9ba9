// CreateProcessW in the Windows shape over posix_spawn, for starting the
// system's own helper programs, and the few calls that find and end them:
// a process snapshot, OpenProcess, QueryFullProcessImageNameW and
// TerminateProcess. Only processes of this user can be opened, so only
// they are ever signalled. The child inherits no descriptor beyond
// standard input, output and error; it gets the caller's environment plus
// the show command (kShowCommandEnv, which AfxWinMain reads into
// m_nCmdShow) and the caller's folder or the one given. The program is its
// argv[0] and the whole command line its one further argument.
// Threading: callable from any thread.
#pragma once

#include <string>
#include <vector>

#include "platform/base/Export.h"
#include "platform/base/WinDef.h"

namespace zt {
// The child's show command (an SW_ value) in its environment.
inline constexpr const char* kShowCommandEnv = "ZT_SHOW_COMMAND";
}  // namespace zt

#ifndef STARTF_USESHOWWINDOW
#define STARTF_USESHOWWINDOW 0x00000001
#endif
#ifndef NORMAL_PRIORITY_CLASS
#define NORMAL_PRIORITY_CLASS 0x00000020
#endif

struct STARTUPINFOW {
  DWORD cb = sizeof(STARTUPINFOW);
  DWORD dwFlags = 0;
  WORD wShowWindow = 0;  // used with STARTF_USESHOWWINDOW
};

struct PROCESS_INFORMATION {
  HANDLE hProcess = nullptr;
  HANDLE hThread = nullptr;
  DWORD dwProcessId = 0;
  DWORD dwThreadId = 0;
};

// The attributes, creation flags and environment block are not used: the
// child always gets the caller's environment and normal priority. FALSE,
// with the last error set, when the program cannot be started.
ZTPLATFORMBASE_API BOOL CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine, void* processAttributes,
                                       void* threadAttributes, BOOL inheritHandles, DWORD creationFlags,
                                       void* environment, LPCWSTR currentDirectory, STARTUPINFOW* startupInfo,
                                       PROCESS_INFORMATION* processInformation);
// Lets go of a process, thread, snapshot or mutex handle; a process runs on
// unwatched.
ZTPLATFORMBASE_API BOOL CloseHandle(HANDLE handle);

constexpr DWORD ERROR_NO_MORE_FILES = 18;
constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;

#ifndef PROCESS_ALL_ACCESS
#define PROCESS_ALL_ACCESS 0x001FFFFF
#endif
#ifndef PROCESS_TERMINATE
#define PROCESS_TERMINATE 0x00000001
#endif
#ifndef TH32CS_SNAPPROCESS
#define TH32CS_SNAPPROCESS 0x00000002
#endif
inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(-1);

struct PROCESSENTRY32W {
  DWORD dwSize = sizeof(PROCESSENTRY32W);
  DWORD th32ProcessID = 0;
  DWORD th32ParentProcessID = 0;
  // The executable's file name without its folder (the process's own name
  // where its executable cannot be read).
  wchar_t szExeFile[MAX_PATH] = {};
};

// The processes running now (only TH32CS_SNAPPROCESS), walked with
// Process32FirstW and Process32NextW; INVALID_HANDLE_VALUE on failure.
ZTPLATFORMBASE_API HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD processId);
ZTPLATFORMBASE_API BOOL Process32FirstW(HANDLE snapshot, PROCESSENTRY32W* entry);
ZTPLATFORMBASE_API BOOL Process32NextW(HANDLE snapshot, PROCESSENTRY32W* entry);

// A handle of a running process of this user; null with ERROR_ACCESS_DENIED
// for another user's, ERROR_INVALID_PARAMETER for none.
ZTPLATFORMBASE_API HANDLE OpenProcess(DWORD access, BOOL inheritHandle, DWORD processId);
// The executable's full path (a replaced executable under its old path).
// `size` holds the buffer's capacity and gets the length.
ZTPLATFORMBASE_API BOOL QueryFullProcessImageNameW(HANDLE process, DWORD flags, LPWSTR name, DWORD* size);
// Kills the process (SIGKILL) and waits until it is gone: a child of ours
// is reaped. An exit code cannot be given to a killed process here, so
// `exitCode` is not used.
ZTPLATFORMBASE_API BOOL TerminateProcess(HANDLE process, UINT exitCode);

#ifndef STILL_ACTIVE
#define STILL_ACTIVE 259
#endif
// The exit code of a process started by CreateProcessW, or STILL_ACTIVE
// while it runs; never waits. A process ended by a signal gives 128 plus
// the signal's number, as a shell reports it. The first call after its end
// reaps it, so its process id is not reused while the handle is open.
// FALSE for a handle of another process (OpenProcess) or none.
ZTPLATFORMBASE_API BOOL GetExitCodeProcess(HANDLE process, DWORD* exitCode);

// The program and its arguments as one line, each quoted as Windows quotes
// a command line; valid for the life of the process.
ZTPLATFORMBASE_API LPWSTR GetCommandLineW();

namespace zt {
// The line GetCommandLineW gives for these arguments.
ZTPLATFORMBASE_API std::wstring JoinCommandLine(const std::vector<std::wstring>& arguments);
// Ends every process of this user running the program `name` of `folder`
// (the folder's links resolved); a program of that name elsewhere is
// another install's. How many were ended.
ZTPLATFORMBASE_API int EndProcessesOf(const std::string& folder, const std::string& name);
}  // namespace zt
