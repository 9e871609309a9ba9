// The readers of "urlCfg.json": the addresses of the page types and the
// default size of browser windows opened from own-scheme addresses.
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "ztbase/config/ZtCfg.h"

namespace {

constexpr const char* kUrlFile = "urlCfg.json";

bool ReadUrlFile(rapidjson::Document& doc) { return ZtCfg::ParseJson(ZtCfg().GetConfigFile(kUrlFile), doc); }

const rapidjson::Value* ObjectMember(const rapidjson::Value& root, const char* name) {
  // FindMember requires an object, so a root of another kind is turned away first. The returned
  // pointer reaches into the document and lasts only as long as it does.
  if (!root.IsObject()) {
    return nullptr;
  }
  auto it = root.FindMember(name);
  return it != root.MemberEnd() && it->value.IsObject() ? &it->value : nullptr;
}

}  // namespace

bool ZtCfg::GetUrlInfo(std::string key, std::map<std::string, std::string>& info) {
  info.clear();
  rapidjson::Document doc;
  if (!ReadUrlFile(doc)) {
    return false;
  }
  if (const rapidjson::Value* entry = ObjectMember(doc, key.c_str())) {
    for (const char* name : {"url", "testUrl"}) {
      auto it = entry->FindMember(name);
      if (it != entry->MemberEnd() && it->value.IsString()) {
        info[name] = std::string(it->value.GetString(), it->value.GetStringLength());
      }
    }
  }
  // True means the file was read and parsed; a missing entry or member shows only as an absence in
  // `info`.
  return true;
}

bool ZtCfg::GetUrlDefaultWidhtAndHeight(int& width, int& height) {
  rapidjson::Document doc;
  if (!ReadUrlFile(doc)) {
    return false;
  }
  // Sizes missing from the file leave the caller's numbers untouched, so callers set them
  // beforehand.
  if (const rapidjson::Value* size = ObjectMember(doc, "defaultWidthAndHeight")) {
    auto read = [size](const char* name, int& out) {
      auto it = size->FindMember(name);
      // The sizes are JSON strings: "800" or "800px" reads as 800, "abc" as 0, and a bare number
      // is skipped.
      if (it != size->MemberEnd() && it->value.IsString()) {
        long v = std::strtol(it->value.GetString(), nullptr, 10);
        out = static_cast<int>(std::clamp<long>(v, INT_MIN, INT_MAX));
      }
    };
    read("width", width);
    read("height", height);
  }
  return true;
}
