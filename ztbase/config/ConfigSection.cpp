#include "ztbase/config/ConfigSection.h"

#include "ztbase/config/ZtCfg.h"
#include "ztbase/log/Log.h"

namespace zt::cfg {

std::mutex& ConfigLock() {
  static std::mutex lock;
  return lock;
}

const rapidjson::Value* FindSection(const rapidjson::Value& root, const char* name) {
  if (!root.IsObject()) {
    return nullptr;
  }
  auto it = root.FindMember(name);
  return it != root.MemberEnd() && it->value.IsObject() ? &it->value : nullptr;
}

namespace {

const rapidjson::Value* FindMember(const rapidjson::Value& obj, const char* key) {
  auto it = obj.FindMember(key);
  return it == obj.MemberEnd() ? nullptr : &it->value;
}

}  // namespace

void ReadText(const rapidjson::Value& obj, const char* key, std::string& out) {
  const rapidjson::Value* v = FindMember(obj, key);
  if (v != nullptr && v->IsString()) {
    out.assign(v->GetString(), v->GetStringLength());
  }
}

void ReadInt(const rapidjson::Value& obj, const char* key, int& out) {
  const rapidjson::Value* v = FindMember(obj, key);
  if (v != nullptr && v->IsInt()) {
    out = v->GetInt();
  }
}

void ReadDouble(const rapidjson::Value& obj, const char* key, double& out) {
  const rapidjson::Value* v = FindMember(obj, key);
  if (v != nullptr && v->IsNumber()) {
    out = v->GetDouble();
  }
}

void ReadBool(const rapidjson::Value& obj, const char* key, bool& out) {
  const rapidjson::Value* v = FindMember(obj, key);
  if (v != nullptr) {
    out = v->IsTrue();
  }
}

void AddText(rapidjson::Value& obj, const char* key, const std::string& text,
             rapidjson::Document::AllocatorType& alloc) {
  obj.AddMember(rapidjson::StringRef(key), ZtCfg::ToValue(text, alloc), alloc);
}

bool RewriteSection(const char* name, const SectionBuilder& build) {
  ZtCfg cfg;
  std::string path = cfg.GetConfigFile("config.json");
  rapidjson::Document doc;
  // A missing or unreadable file leaves doc null: it becomes a new object
  // holding only this section.
  ZtCfg::ParseJson(path, doc);
  if (!doc.IsObject()) {
    doc.SetObject();
  }
  auto& alloc = doc.GetAllocator();
  auto it = doc.FindMember(name);
  if (it == doc.MemberEnd()) {
    doc.AddMember(rapidjson::Value(name, alloc), rapidjson::Value(rapidjson::kObjectType), alloc);
    it = doc.FindMember(name);
  }
  it->value.SetObject();
  build(it->value, alloc);
  if (ZtCfg::PutJson(path, doc, true)) {
    return true;
  }
  zt_log::CLog::GetInstance().OutputA(PRI_ERROR, "ztwnd", "cannot write the section \"%s\" to %s", name,
                                      path.c_str());
  return false;
}

}  // namespace zt::cfg
