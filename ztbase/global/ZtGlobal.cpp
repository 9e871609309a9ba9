/*
 * Keeps process-wide values in four maps, one per type, with a flag on each entry saying whether
 * it goes to disk. Loading fills the maps from the JSON file without replacing existing entries;
 * the getters and setters go through Lookup and Store, which take a read or write hold. Saving
 * takes the write hold, builds a JSON tree of the persistent, non-secret entries and hands it to
 * the file update.
 */
#include "ztbase/global/ZtGlobal.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <type_traits>

#include "ztbase/config/ZtCfg.h"
#include "ztbase/json/JsonFile.h"
#include "ztbase/lock/StoreLock.h"

namespace {

constexpr const char* kGlobalFile = "global.json";

template <typename T>
void InsertIfAbsent(std::map<std::string, ZtGlobal::Entry<T>>& map, const std::string& key, const T& value) {
  // emplace leaves an existing entry alone, so a value set before loading wins. Loaded entries are
  // marked persistent so that the next save writes them back.
  map.emplace(key, ZtGlobal::Entry<T>{value, true});
}

template <typename T>
bool Lookup(const std::map<std::string, ZtGlobal::Entry<T>>& map, const std::string& key, T& out) {
  zt::StoreReadHold hold;
  auto it = map.find(key);
  if (it == map.end()) {
    return false;
  }
  // Copied while the hold lasts. On a missing key `out` stays untouched, which is why the getters
  // preset their defaults.
  out = it->second.value;
  return true;
}

template <typename T>
void Store(std::map<std::string, ZtGlobal::Entry<T>>& map, const std::string& key, const T& value, bool persist) {
  zt::StoreWriteHold hold;
  // emplace would keep the old entry, so it is erased first; this also replaces the persist flag.
  map.erase(key);
  map.emplace(key, ZtGlobal::Entry<T>{value, persist});
}

// The low 32 bits of a JSON integer, taken as signed (4294967295 is -1).
std::int32_t Low32(const rapidjson::Value& v) {
  // Expects an integer. Values from 0 up take the unsigned path; -1 takes the signed one and keeps
  // its value through the casts.
  std::uint64_t bits = v.IsUint64() ? v.GetUint64() : static_cast<std::uint64_t>(v.GetInt64());
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
}

// JSON has no text for infinities and NaN; writing one would cut the file short.
template <typename T>
bool Representable(const T& value) {
  if constexpr (std::is_floating_point_v<T>) {
    return std::isfinite(value);
  } else {
    return true;
  }
}

}  // namespace

ZtGlobal* ZtGlobal::GetInstance() {
  static ZtGlobal instance;
  return &instance;
}

void ZtGlobal::LoadGlobalFile() {
  rapidjson::Document doc;
  if (!ZtCfg::ParseJson(ZtCfg().GetConfigFile(kGlobalFile), doc) || !doc.IsObject()) {
    return;
  }
  for (const auto& member : doc.GetObject()) {
    std::string key(member.name.GetString(), member.name.GetStringLength());
    const rapidjson::Value& v = member.value;
    if (v.IsString()) {
      InsertIfAbsent(texts_, key, std::string(v.GetString(), v.GetStringLength()));
    } else if (v.IsBool()) {
      InsertIfAbsent(bools_, key, v.GetBool());
    } else if (v.IsDouble()) {
      // Tested before IsNumber, which is also true for doubles: 1.0 goes to the reals and 1 to the
      // integers. Null, arrays and objects are skipped.
      InsertIfAbsent(reals_, key, v.GetDouble());
    } else if (v.IsNumber()) {
      InsertIfAbsent(ints_, key, Low32(v));
    }
  }
}

std::string ZtGlobal::GetStr(const std::string& key) const {
  std::string value;
  Lookup(texts_, key, value);
  return value;
}

std::int32_t ZtGlobal::GetInt(const std::string& key) const {
  std::int32_t value = 0;
  Lookup(ints_, key, value);
  return value;
}

// Unlike the other getters it reports whether the key exists, and leaves `value` as it was when it
// does not.
bool ZtGlobal::GetBool(const std::string& key, bool& value) const { return Lookup(bools_, key, value); }

double ZtGlobal::GetDouble(const std::string& key) const {
  double value = 0.0;
  Lookup(reals_, key, value);
  return value;
}

bool ZtGlobal::Set(const std::string& key, const std::string& value, bool persist) {
  Store(texts_, key, value, persist);
  return true;
}

// Without this overload a string literal would pick the bool one, since pointer to bool is a
// built-in conversion and std::string is not. Null is stored as an empty text.
bool ZtGlobal::Set(const std::string& key, const char* value, bool persist) {
  return Set(key, std::string(value != nullptr ? value : ""), persist);
}

bool ZtGlobal::Set(const std::string& key, const std::int32_t& value, bool persist) {
  Store(ints_, key, value, persist);
  return true;
}

bool ZtGlobal::Set(const std::string& key, const bool& value, bool persist) {
  Store(bools_, key, value, persist);
  return true;
}

bool ZtGlobal::Set(const std::string& key, const double& value, bool persist) {
  Store(reals_, key, value, persist);
  return true;
}

// Matches parts of the key in any letter case: "UserInfomxtpasswad" contains "passw" and stays out
// of the file, though it can still be read from memory.
bool ZtGlobal::IsSecretKey(const std::string& key) {
  std::string lower(key);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  static constexpr std::array<const char*, 4> kMarks = {"passw", "pwd", "token", "cookie"};
  return std::any_of(kMarks.begin(), kMarks.end(),
                     [&](const char* mark) { return lower.find(mark) != std::string::npos; });
}

bool ZtGlobal::CreateTree(rapidjson::Value& out, rapidjson::Document::AllocatorType& alloc) {
  // Drops what `out` held, so the tree reflects the store alone.
  out.SetObject();
  auto add = [&](const auto& map, auto toJson) {
    for (const auto& [key, entry] : map) {
      // One value JSON cannot express is left out by itself, and the other entries are still
      // saved.
      if (entry.persist && !IsSecretKey(key) && Representable(entry.value)) {
        out.AddMember(ZtCfg::ToValue(key, alloc), toJson(entry.value), alloc);
      }
    }
  };
  add(texts_, [&](const std::string& v) { return ZtCfg::ToValue(v, alloc); });
  add(bools_, [](bool v) { return rapidjson::Value(v); });
  add(ints_, [](std::int32_t v) { return rapidjson::Value(v); });
  add(reals_, [](double v) { return rapidjson::Value(v); });
  return true;
}

bool ZtGlobal::Save() {
  // Held through the file update, so the four maps are written as one state. CreateTree reads them
  // directly; going through Lookup would take a second hold.
  zt::StoreWriteHold hold;
  // The store holds what the file held when it was loaded; a file that could
  // not be read then (or now) must not be replaced by the store alone.
  return zt::json::UpdateFile(ZtCfg().GetConfigFile(kGlobalFile),
                              [this](rapidjson::Document& doc) { return CreateTree(doc, doc.GetAllocator()); });
}
