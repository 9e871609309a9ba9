// CreateMutexW in the Windows shape for what the system uses a named mutex
// for: one running copy of a program per user. The name is a lock file of
// this user in $XDG_RUNTIME_DIR (else the temporary folder), locked for as
// long as the handle is open; a copy that finds it locked gets a handle
// that holds nothing and the last error ERROR_ALREADY_EXISTS. Beside the
// lock file the holder listens on a local socket, through which such a
// copy asks the holder to bring its window forward (the holder's window
// cannot be reached from another process here).
//
// Threading: CreateMutexW, CloseHandle and ActivateMutexHolder from any
// thread; an activation handler runs on the holder's listener thread.
#pragma once

#include <functional>
#include <string>

#include "platform/base/Export.h"
#include "platform/base/WinDef.h"

// The attributes are not used. A mutex is never owned by a thread here, so
// `initialOwner` changes nothing. Null, with the last error set, when the
// lock file cannot be opened. CloseHandle (Process.h) lets the lock go.
ZTPLATFORMBASE_API HANDLE CreateMutexW(void* attributes, BOOL initialOwner, LPCWSTR name);

namespace zt {

// Runs `handler` whenever another copy of this user asks the holder of the
// mutex to activate; the handler should only hand the work to the UI
// thread. Nothing happens for a handle that does not hold its lock.
ZTPLATFORMBASE_API void SetMutexActivationHandler(HANDLE mutex, std::function<void()> handler);

// From a copy whose CreateMutexW reported ERROR_ALREADY_EXISTS: asks the
// holder to activate and waits (at most two seconds) until its handler has
// run. False when no holder answered.
ZTPLATFORMBASE_API bool ActivateMutexHolder(LPCWSTR name);

// The folder of the lock files and sockets, ending in '/'.
ZTPLATFORMBASE_API std::string MutexFolder();

}  // namespace zt
