#include "ztbase/config/ConfigSection.h"

#include "ztbase/config/JsonMembers.h"

#include "ztbase/config/ZtCfg.h"
#include "ztbase/log/Log.h"

namespace zt::cfg {

std::mutex& ConfigLock() {
  static std::mutex lock;
  return lock;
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
