// Reading and rewriting JSON files so that no file, however damaged, crashes
// a program or loses its contents. Every JSON file of the client goes
// through these: the parse never recurses on the stack and stops at a depth
// far beyond any real file, a UTF-8 byte-order mark is skipped, a rewrite
// never replaces a file that exists but could not be read, and a file is
// replaced only by renaming a complete copy over it, so a crash mid-write
// leaves the old file or the new one.
// Stateless: callable from any thread (two threads rewriting one file at
// once need a lock of their own, or one of the two changes is lost).
#pragma once

#include <rapidjson/document.h>

#include <functional>
#include <string>
#include <string_view>

#include "ztbase/ZtBaseExport.h"
#include "ztbase/util/FileUtil.h"

namespace zt::json {

// Objects and arrays nested deeper than this make a text unreadable. Real
// files nest a handful of levels; everything that walks a document (the
// writers, CJsonCpp) may recurse this deep.
inline constexpr unsigned kMaxDepth = 512;

enum class FileState {
  kRead,        // parsed into the document
  kMissing,     // no such file: the document is untouched
  kUnreadable,  // exists but is no readable JSON (not a regular file, no access, damaged, too deep)
};

// Strict JSON (no comments, no trailing commas, nothing but blanks after the
// root value) after an optional byte-order mark. False on any failure; the
// document then holds null.
ZTBASE_API bool ParseText(std::string_view text, rapidjson::Document& doc);

// Reads and parses the whole file. The document is changed only when the
// file could be read: it then holds the root value, or null when the text
// does not parse.
ZTBASE_API FileState ReadFile(const std::string& path, rapidjson::Document& doc);

// The value as a file's bytes: pretty with four blanks per level and CR LF
// line ends (no line break after the last bracket), or compact.
ZTBASE_API std::string Serialize(const rapidjson::Value& value, bool pretty);

// Replaces the file with the value (see Serialize) through a temporary file
// in the same folder; false, with the old file untouched, when that fails.
ZTBASE_API bool WriteFile(const std::string& path, const rapidjson::Value& value, bool pretty = true,
                          zt::FileAccess access = zt::FileAccess::kKeep);

// Changes a file in place: `edit` gets the file's document (null when the
// file does not exist yet) with its allocator, changes it and returns
// whether to write it back. A file that exists but cannot be read is never
// replaced: the result is false, one error line names the file (and `what`
// was not saved, "the change" by default), and its bytes stay as they were.
// False too, logged the same way, when the write fails.
using Editor = std::function<bool(rapidjson::Document& doc)>;
ZTBASE_API bool UpdateFile(const std::string& path, const Editor& edit, bool pretty = true,
                           const std::string& what = "the change", zt::FileAccess access = zt::FileAccess::kKeep);

}  // namespace zt::json
