// The folders the system works in: the program folder (that of the running
// executable, overridable for tests), the user's temporary folder and the
// product's private folder in it. Callable from any thread.
#pragma once

#include <string>

#include "platform/base/Export.h"

namespace zt {

// Environment variable that replaces the program folder (tests, tools).
inline constexpr const char* kProgramFolderEnv = "ZT_PROGRAM_DIR";
// Name of the product's folder in the temporary folder.
inline constexpr const char* kProductFolderName = "Velmorinth";

// The folder of /proc/self/exe, or the override, ending in '/'; empty when
// neither can be read.
ZTPLATFORMBASE_API std::string GetProgramFolder();

// $TMPDIR, else /tmp, ending in '/'.
ZTPLATFORMBASE_API std::string GetTempFolder();

// The temporary folder + "Velmorinth/", created with mode 0700 when missing.
// Empty when it cannot be created, or when it exists but is not a directory
// of this user (another user may have planted it in a shared /tmp).
ZTPLATFORMBASE_API std::string GetProductFolder();

// The path with every '\' turned into '/' (relative paths in configuration
// files are written with backslashes).
ZTPLATFORMBASE_API std::string NormalizeSlashes(std::string path);

// Creates the folder and its missing parents (mode 0755 unless given).
// True when it exists afterwards.
ZTPLATFORMBASE_API bool MakeFolders(const std::string& path, unsigned mode = 0755);

}  // namespace zt
