/*
 * Finds members of a parsed JSON value and converts them to plain types. The lookups go through
 * Member, which reduces a wrong parent type and a missing key to the same null result, and then
 * test the member's own type. No failure is reported, so a caller cannot tell a missing member
 * from an unsuitable one.
 */
#include "ztbase/config/JsonMembers.h"

#include <cstdlib>

#include "platform/base/Paths.h"

namespace zt::cfg::json {

// With duplicate keys the first one counts. The result points into the document and lasts no
// longer than its value there.
const rapidjson::Value* Member(const rapidjson::Value& obj, const char* key) {
  if (!obj.IsObject()) return nullptr;
  auto it = obj.FindMember(key);
  return it == obj.MemberEnd() ? nullptr : &it->value;
}

const rapidjson::Value* ObjectMember(const rapidjson::Value& obj, const char* key) {
  const rapidjson::Value* v = Member(obj, key);
  return v != nullptr && v->IsObject() ? v : nullptr;
}

const rapidjson::Value* ArrayMember(const rapidjson::Value& obj, const char* key) {
  const rapidjson::Value* v = Member(obj, key);
  return v != nullptr && v->IsArray() ? v : nullptr;
}

void ReadInt(const rapidjson::Value& obj, const char* key, int& out) {
  const rapidjson::Value* v = Member(obj, key);
  // IsInt holds only for integers that fit an int, so 5.0 and 3000000000 both keep the default.
  if (v != nullptr && v->IsInt()) out = v->GetInt();
}

void ReadString(const rapidjson::Value& obj, const char* key, std::string& out) {
  const rapidjson::Value* v = Member(obj, key);
  if (v != nullptr && v->IsString()) out.assign(v->GetString(), v->GetStringLength());
}

void ReadDouble(const rapidjson::Value& obj, const char* key, double& out) {
  const rapidjson::Value* v = Member(obj, key);
  if (v != nullptr && v->IsNumber()) out = v->GetDouble();
}

void ReadBool(const rapidjson::Value& obj, const char* key, bool& out) {
  const rapidjson::Value* v = Member(obj, key);
  // Unlike the other readers, a value of the wrong type replaces the default: 1 or "true" gives
  // false.
  if (v != nullptr) out = v->IsTrue();
}

void ReadPath(const rapidjson::Value& obj, const char* key, std::string& out) {
  const rapidjson::Value* v = Member(obj, key);
  if (v != nullptr && v->IsString()) out = zt::NormalizeSlashes(std::string(v->GetString(), v->GetStringLength()));
}

int TextToInt(const std::string& text) {
  // atoi's rule, without its undefined behaviour on overflow.
  long long value = std::strtoll(text.c_str(), nullptr, 10);
  // The cast keeps the low 32 bits: "4294967297" gives 1.
  return static_cast<int>(value);
}

}  // namespace zt::cfg::json
