// Whole-file reads and replace-by-rename writes, so that a failed write never
// leaves a half-written configuration file behind. Callable from any thread.
#pragma once

#include <string>

#include "ztbase/ZtBaseExport.h"

namespace zt {

// Reads the whole file into `out`; false when it cannot be opened or read.
ZTBASE_API bool ReadWholeFile(const std::string& path, std::string& out);

// Who may read a file that WriteFileReplacing writes.
enum class FileAccess {
  kKeep,     // as the old file, or 0644 for a new one
  kPrivate,  // the owner only (0600), whatever the old file allowed: files that hold secrets
};

// Writes `bytes` to a temporary file beside `path`, then renames it over
// `path`. False, with the old file untouched, when any step fails.
ZTBASE_API bool WriteFileReplacing(const std::string& path, const std::string& bytes,
                                   FileAccess access = FileAccess::kKeep);

// The text with every line feed turned into carriage return and line feed,
// as a file written in text mode on the original platform holds it.
ZTBASE_API std::string ToCrlf(const std::string& text);

}  // namespace zt
