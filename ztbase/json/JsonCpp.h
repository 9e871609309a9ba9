// Records that fill themselves from JSON without touching the JSON library:
// CJsonCpp wraps one parsed value with member tests and typed getters that
// never fail; CJsonObj is the base of such records; CJsonStructParser parses
// a text, picks the object to read and hands it to the record.
// A wrapper must not outlive the document it wraps. Objects are used by the
// thread that built them.
#pragma once

#include <rapidjson/document.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "ztbase/ZtBaseExport.h"

class ZTBASE_API CJsonCpp {
 public:
  CJsonCpp(const rapidjson::Value& value, bool read);
  CJsonCpp(const CJsonCpp&) = delete;
  CJsonCpp& operator=(const CJsonCpp&) = delete;
  ~CJsonCpp();

  // Wraps the value; an object gets one child wrapper per member (made when
  // first asked for), the first of two members with the same name being in
  // force.
  void SetValue(const rapidjson::Value& value, bool read);
  const rapidjson::Value& GetValue() const { return *value_; }
  const rapidjson::Value* GetValueByName(const std::string& name) const;
  bool IsRead() const { return read_; }
  bool IsHas(const std::string& name) const;
  bool IsObj(const std::string& name) const;
  // The child of an object member (owned by this wrapper), or null.
  CJsonCpp* CreateObj(const std::string& name);

  // Typed getters: a missing member or one of another type gives the fixed
  // value (-1 for GetInt, 0 or 0.0, false, empty). GetDouble takes only
  // numbers written with a fraction or an exponent.
  std::int32_t GetInt(const std::string& name) const;
  std::uint32_t GetUint(const std::string& name) const;
  std::int64_t GetInt64(const std::string& name) const;
  std::uint64_t GetUint64(const std::string& name) const;
  double GetDouble(const std::string& name) const;
  bool GetBool(const std::string& name) const;
  std::string GetString(const std::string& name) const;

 private:
  using Children = std::unordered_map<std::string, std::unique_ptr<CJsonCpp>>;
  const Children& Members() const;

  mutable Children children_;
  mutable bool built_ = false;
  const rapidjson::Value* value_ = nullptr;
  bool read_ = true;
};

// A record that reads itself from a wrapper.
class ZTBASE_API CJsonObj {
 public:
  CJsonObj() = default;
  CJsonObj(const CJsonObj&) = default;
  CJsonObj& operator=(const CJsonObj&) = default;
  virtual ~CJsonObj() = default;
  // Reads the record's members; says whether that succeeded.
  virtual bool Parsing(CJsonCpp& json) = 0;
};

class ZTBASE_API CJsonStructParser {
 public:
  // `record` is not owned; an empty `member` means the whole document.
  CJsonStructParser(CJsonObj* record, std::string member);
  CJsonStructParser(const CJsonStructParser&) = default;
  CJsonStructParser& operator=(const CJsonStructParser&) = default;
  ~CJsonStructParser() = default;

  // Parses strict JSON (as zt::json::ParseText: a byte-order mark skipped,
  // nesting limited) and fills the record from the root or from the named
  // object member of the root. False on a parse error, a missing or
  // non-object member, or when the record says so.
  bool JsonToStruct(const std::string& text);
  bool JsonToStruct(const rapidjson::Document& doc);
  // Writing a record as JSON is not provided: always empty.
  std::string StructToJson();

 private:
  CJsonObj* record_;
  std::string member_;
};
