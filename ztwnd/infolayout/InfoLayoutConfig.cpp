#include "ztwnd/infolayout/InfoLayoutConfig.h"

#include <rapidjson/document.h>

#include <mutex>
#include <string>

#include "ztbase/config/ZtCfg.h"
#include "ztwnd/infolayout/LayoutJson.h"

namespace {

using zt::layout::ArrayMember;
using zt::layout::FileName;
using zt::layout::IntMember;
using zt::layout::Member;
using zt::layout::Text;

CItemTableMap& Registry() {
  static CItemTableMap registry;
  return registry;
}

// The entries of an "id"-keyed file: every element of the root's array
// `list` that is an object with an integer "id" whose array `inner` holds
// objects; each member of those objects, in file order, goes to `add`. The
// first element with an id is in force.
template <typename Set, typename Add>
void ReadSets(const std::string& path, const char* list, const char* inner, std::map<int, Set>& sets, Add add) {
  rapidjson::Document doc;
  if (!ZtCfg::ParseJson(path, doc)) return;
  const rapidjson::Value* entries = ArrayMember(doc, list);
  if (entries == nullptr) return;
  for (const rapidjson::Value& entry : entries->GetArray()) {
    const std::optional<int> id = IntMember(entry, "id");
    if (!id || sets.count(*id) != 0) continue;
    Set& set = sets[*id];
    const rapidjson::Value* objects = ArrayMember(entry, inner);
    if (objects == nullptr) continue;
    for (const rapidjson::Value& object : objects->GetArray()) {
      if (!object.IsObject()) continue;
      for (const auto& m : object.GetObject()) add(set, Text(m.name), m.value.IsInt() ? m.value.GetInt() : 0);
    }
  }
}

template <typename Set>
Set SetOf(const std::map<int, Set>& sets, int id) {
  auto it = sets.find(id);
  return it == sets.end() ? Set() : it->second;
}

}  // namespace

std::shared_ptr<CItemTable> CItemTableMap::Find(int id) const {
  auto it = m_tables.find(id);
  return it == m_tables.end() ? nullptr : it->second;
}

void CItemTableMap::Insert(int id, std::shared_ptr<CItemTable> table) { m_tables[id] = std::move(table); }

void CItemTableMap::Clear() { m_tables.clear(); }

CItemTableMap& GetInfoLayoutConfig() {
  static std::once_flag loaded;
  std::call_once(loaded, [] { LoadItemTables(); });
  return Registry();
}

bool LoadItemTables() {
  const std::string folder = ZtCfg().GetLayoutDirectory() + "InfoItem/";
  rapidjson::Document root;
  if (!ZtCfg::ParseJson(folder + "quote.json", root)) return true;

  // Sets are looked up by their own "id", so a file that leaves an id out
  // still gives the later tables theirs.
  std::map<int, CItemTable::Variables> variables;
  if (const rapidjson::Value* name = Member(root, "variable"); name != nullptr && name->IsString()) {
    ReadSets(folder + FileName(*name), "variables", "variables", variables,
             [](CItemTable::Variables& set, std::string key, int value) { set.emplace(std::move(key), value); });
  }
  std::map<int, CItemTable::Conditions> conditions;
  if (const rapidjson::Value* name = Member(root, "condition"); name != nullptr && name->IsString()) {
    ReadSets(
        folder + FileName(*name), "conditions", "strategys", conditions,
        [](CItemTable::Conditions& list, std::string key, int value) { list.emplace_back(std::move(key), value); });
  }

  const rapidjson::Value* layouts = ArrayMember(root, "layouts");
  if (layouts == nullptr) return true;
  for (rapidjson::SizeType i = 0; i < layouts->Size(); ++i) {
    const int id = static_cast<int>(i);
    auto table = std::make_shared<CItemTable>();
    const rapidjson::Value& file = (*layouts)[i];
    if (file.IsString()) table->Load(folder + FileName(file), SetOf(variables, id), SetOf(conditions, id));
    Registry().Insert(id, std::move(table));
  }
  return true;
}

void DestroyInfoLayoutConfig() { Registry().Clear(); }
