// Lookups over the parsed info-layout files: a member of the expected JSON
// type or nothing, so that a reader keeps its default for whatever is
// missing or of another type. Internal to ztwnd; no state.
#pragma once

#include <rapidjson/document.h>

#include <optional>
#include <string>

namespace zt::layout {

// The member when `obj` is an object that has it, else null.
inline const rapidjson::Value* Member(const rapidjson::Value& obj, const char* key) {
  if (!obj.IsObject()) return nullptr;
  auto it = obj.FindMember(key);
  return it == obj.MemberEnd() ? nullptr : &it->value;
}

inline const rapidjson::Value* ArrayMember(const rapidjson::Value& obj, const char* key) {
  const rapidjson::Value* v = Member(obj, key);
  return v != nullptr && v->IsArray() ? v : nullptr;
}

inline std::string Text(const rapidjson::Value& v) { return std::string(v.GetString(), v.GetStringLength()); }

// A member that must be a JSON integer (in the range of int).
inline std::optional<int> IntMember(const rapidjson::Value& obj, const char* key) {
  const rapidjson::Value* v = Member(obj, key);
  if (v == nullptr || !v->IsInt()) return std::nullopt;
  return v->GetInt();
}

// A relative file name as the layout files write it, '\' or '/' between folders.
inline std::string FileName(const rapidjson::Value& v) {
  std::string name = Text(v);
  for (char& c : name) {
    if (c == '\\') c = '/';
  }
  return name;
}

}  // namespace zt::layout
