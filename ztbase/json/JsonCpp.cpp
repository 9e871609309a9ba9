/*
 * Gives records typed access to parsed JSON. CJsonStructParser parses the text, chooses the root
 * or the named member, wraps it in a local CJsonCpp and passes that to the record's Parsing. Each
 * lookup goes through Members, which builds the child wrappers once and keeps them. The local
 * wrapper and its children end when JsonToStruct returns, so a record must copy out what it wants
 * to keep.
 */
#include "ztbase/json/JsonCpp.h"

#include "ztbase/json/JsonFile.h"

CJsonCpp::CJsonCpp(const rapidjson::Value& value, bool read) { SetValue(value, read); }

CJsonCpp::~CJsonCpp() = default;

void CJsonCpp::SetValue(const rapidjson::Value& value, bool read) {
  // This destroys the child wrappers, so pointers obtained from CreateObj are no longer valid.
  children_.clear();
  built_ = false;
  value_ = &value;
  read_ = read;
}

// Children are made on first use, one level at a time, so that wrapping a
// deeply nested value costs neither time nor stack until it is read.
const CJsonCpp::Children& CJsonCpp::Members() const {
  if (built_) {
    return children_;
  }
  // Set before the type test, so a value that is no object is remembered as having no members. The
  // const getters write this cache, so even plain lookups change the wrapper.
  built_ = true;
  if (!value_->IsObject()) {
    return children_;
  }
  for (auto it = value_->MemberBegin(); it != value_->MemberEnd(); ++it) {
    std::string name(it->name.GetString(), it->name.GetStringLength());
    // Testing first keeps the earlier of two equal names and avoids making a wrapper that would be
    // dropped.
    if (children_.find(name) == children_.end()) {
      children_.emplace(std::move(name), std::make_unique<CJsonCpp>(it->value, read_));
    }
  }
  return children_;
}

const rapidjson::Value* CJsonCpp::GetValueByName(const std::string& name) const {
  auto it = Members().find(name);
  return it == Members().end() ? nullptr : it->second->value_;
}

bool CJsonCpp::IsHas(const std::string& name) const { return Members().count(name) != 0; }

bool CJsonCpp::IsObj(const std::string& name) const {
  const rapidjson::Value* v = GetValueByName(name);
  return v != nullptr && v->IsObject();
}

CJsonCpp* CJsonCpp::CreateObj(const std::string& name) {
  auto it = Members().find(name);
  // A wrapper built with `read` false hands out no children, though its typed getters still work.
  if (!read_ || it == Members().end() || !it->second->value_->IsObject()) {
    return nullptr;
  }
  return it->second.get();
}

std::int32_t CJsonCpp::GetInt(const std::string& name) const {
  const rapidjson::Value* v = GetValueByName(name);
  // A member that really holds -1 looks the same as a missing one; IsHas tells them apart. A
  // number beyond 32 bits signed, such as 3000000000, also gives -1.
  return v != nullptr && v->IsInt() ? v->GetInt() : -1;
}

std::uint32_t CJsonCpp::GetUint(const std::string& name) const {
  const rapidjson::Value* v = GetValueByName(name);
  return v != nullptr && v->IsUint() ? v->GetUint() : 0;
}

std::int64_t CJsonCpp::GetInt64(const std::string& name) const {
  const rapidjson::Value* v = GetValueByName(name);
  return v != nullptr && v->IsInt64() ? v->GetInt64() : 0;
}

std::uint64_t CJsonCpp::GetUint64(const std::string& name) const {
  const rapidjson::Value* v = GetValueByName(name);
  return v != nullptr && v->IsUint64() ? v->GetUint64() : 0;
}

double CJsonCpp::GetDouble(const std::string& name) const {
  const rapidjson::Value* v = GetValueByName(name);
  // The number 5 gives 0.0, while 5.0 gives 5.0.
  return v != nullptr && v->IsDouble() ? v->GetDouble() : 0.0;
}

bool CJsonCpp::GetBool(const std::string& name) const {
  const rapidjson::Value* v = GetValueByName(name);
  // Only the literal true counts: the number 1 and the text "true" give false.
  return v != nullptr && v->IsTrue();
}

std::string CJsonCpp::GetString(const std::string& name) const {
  const rapidjson::Value* v = GetValueByName(name);
  return v != nullptr && v->IsString() ? std::string(v->GetString()) : std::string();
}

CJsonStructParser::CJsonStructParser(CJsonObj* record, std::string member)
    : record_(record), member_(std::move(member)) {}

bool CJsonStructParser::JsonToStruct(const std::string& text) {
  if (record_ == nullptr) {
    return false;
  }
  rapidjson::Document doc;
  if (!zt::json::ParseText(text, doc)) {
    return false;
  }
  return JsonToStruct(doc);
}

bool CJsonStructParser::JsonToStruct(const rapidjson::Document& doc) {
  if (record_ == nullptr) {
    return false;
  }
  // The root is passed on whatever its type. An array, for example, reaches Parsing as a wrapper
  // without members, and the record decides whether that is a failure.
  if (member_.empty()) {
    CJsonCpp root(doc, true);
    return record_->Parsing(root);
  }
  if (!doc.IsObject()) {
    return false;
  }
  auto it = doc.FindMember(member_.c_str());
  if (it == doc.MemberEnd() || !it->value.IsObject()) {
    return false;
  }
  CJsonCpp object(it->value, true);
  return record_->Parsing(object);
}

std::string CJsonStructParser::StructToJson() { return {}; }
