// Whole-file reads and replace-by-rename writes, so that a failed write never
// leaves a half-written configuration file behind. Callable from any thread.
#pragma once

#include <string>

#include "ztbase/ZtBaseExport.h"

namespace zt {

// Reads the whole file into `out`; false when it cannot be opened or read.
ZTBASE_API bool ReadWholeFile(const std::string& path, std::string& out);

// Writes `bytes` to a temporary file beside `path`, then renames it over
// `path` (keeping the old file's mode, or `mode` for a new file). False, with
// the old file untouched, when any step fails.
ZTBASE_API bool WriteFileReplacing(const std::string& path, const std::string& bytes, unsigned mode = 0644);

// The text with every line feed turned into carriage return and line feed,
// as a file written in text mode on the original platform holds it.
ZTBASE_API std::string ToCrlf(const std::string& text);

}  // namespace zt
