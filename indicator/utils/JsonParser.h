// Reading and writing JSON files. Load falls back to decoding the path text
// itself when no file can be read under it, so a caller may pass a JSON text
// in place of a path. Stateless; callable from any thread.
#pragma once

#include <optional>
#include <string>

#include <rapidjson/document.h>

namespace utils {

class JsonParser {
 public:
  // Decodes the file (or the text) into `dest`, after a byte-order mark if
  // there is one; the decoder's error text on failure. Nesting of any depth
  // is parsed without recursion.
  static std::optional<std::string> Load(const std::string& path, rapidjson::Document& dest);
  // Writes the value as JSON, replacing the file; a text value is written as it stands.
  static std::optional<std::string> Save(const std::string& path, const rapidjson::Value& value);
  static std::string Marshal(const rapidjson::Value& value);
};

}  // namespace utils
