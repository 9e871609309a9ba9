#include "ztbase/config/ConfigSection.h"

#include "ztbase/config/ZtCfg.h"
#include "ztbase/json/JsonFile.h"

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
  auto edit = [&](rapidjson::Document& doc) {
    // A missing file gives a new object holding only this section.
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
    return true;
  };
  // The file holds the protected account fields: the owner's alone.
  return zt::json::UpdateFile(ZtCfg().GetConfigFile("config.json"), edit, true,
                              std::string("the section \"") + name + "\"", zt::FileAccess::kPrivate);
}

}  // namespace zt::cfg
