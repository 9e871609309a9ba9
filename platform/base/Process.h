// CreateProcessW in the Windows shape over posix_spawn, for starting the
// system's own helper programs. The child inherits no descriptor beyond
// standard input, output and error; it gets the caller's environment plus
// the show command (kShowCommandEnv, which AfxWinMain reads into
// m_nCmdShow) and the caller's folder or the one given. The program is its
// argv[0] and the whole command line its one further argument.
// Threading: callable from any thread.
#pragma once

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
// Lets go of a process or thread handle; the process runs on unwatched.
ZTPLATFORMBASE_API BOOL CloseHandle(HANDLE handle);
