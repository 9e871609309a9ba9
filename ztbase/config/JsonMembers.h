// Small lookups over parsed configuration files: a member of an expected
// JSON type or nothing, so that a reader keeps its default for whatever is
// missing or of the wrong type. Internal to ztbase; no state.
#pragma once

#include <rapidjson/document.h>

#include <string>

namespace zt::cfg::json {

// The member when `obj` is an object that has it, else null.
const rapidjson::Value* Member(const rapidjson::Value& obj, const char* key);
// The member when it is an object / an array, else null.
const rapidjson::Value* ObjectMember(const rapidjson::Value& obj, const char* key);
const rapidjson::Value* ArrayMember(const rapidjson::Value& obj, const char* key);

// Set `out` when the member is present with a value of the type; else keep it.
void ReadInt(const rapidjson::Value& obj, const char* key, int& out);
void ReadString(const rapidjson::Value& obj, const char* key, std::string& out);
// Any JSON number, integers included.
void ReadDouble(const rapidjson::Value& obj, const char* key, double& out);
// A present member is true only for the literal true.
void ReadBool(const rapidjson::Value& obj, const char* key, bool& out);
// As ReadString, with '\' turned into '/' (relative paths).
void ReadPath(const rapidjson::Value& obj, const char* key, std::string& out);

// The decimal number at the start of the text after optional blanks and a
// sign; 0 when the text does not begin with one.
int TextToInt(const std::string& text);

}  // namespace zt::cfg::json
