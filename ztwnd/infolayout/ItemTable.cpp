/*
 * Turns one JSON layout file into rows of fully resolved cells and picks one of the file's layouts
 * for a name. Load joins each cell's "item" and "pos" indexes to the shared "items" and "poses"
 * arrays, replacing variable names with their integers, so the JSON document and the variables are
 * no longer needed afterwards. Lookups go through GetIndex, which tries the conditions in order
 * and remembers the answer per name. GetItem and GetHeight then check that index against the
 * loaded layouts, whose heights are kept in a parallel vector.
 */
#include "ztwnd/infolayout/ItemTable.h"

#include <boost/regex.hpp>

#include <exception>

#include "ztbase/config/ZtCfg.h"
#include "ztwnd/infolayout/LayoutJson.h"

namespace {

using zt::layout::ArrayMember;
using zt::layout::IntMember;
using zt::layout::Member;
using zt::layout::Text;
using Variables = CItemTable::Variables;

// An item or position attribute: a JSON integer, or a string naming a
// variable of the table; a name no variable has, or any other value, is 0.
int Attribute(const rapidjson::Value& obj, const char* key, const Variables& vars, int missing = 0) {
  const rapidjson::Value* v = Member(obj, key);
  // `missing` applies only to an absent key. With font's default of -1, no "font" key gives -1,
  // but a font naming an unknown variable gives 0.
  if (v == nullptr) return missing;
  if (v->IsInt()) return v->GetInt();
  if (v->IsString()) {
    auto it = vars.find(Text(*v));
    return it == vars.end() ? 0 : it->second;
  }
  return 0;
}

// The files write fractions in hundredths.
float Fraction(const rapidjson::Value& obj, const char* key, const Variables& vars) {
  // Variables are scaled as well: 25, written directly or through a variable, becomes 0.25.
  return static_cast<float>(Attribute(obj, key, vars)) / 100.0f;
}

std::string String(const rapidjson::Value& obj, const char* key) {
  const rapidjson::Value* v = Member(obj, key);
  return v != nullptr && v->IsString() ? Text(*v) : std::string();
}

void ReadItem(const rapidjson::Value& obj, const Variables& vars, InfoLayoutItem& item) {
  item.type = String(obj, "type");
  item.value = String(obj, "value");
  item.source = String(obj, "source");
  item.field = String(obj, "field");
  item.font = Attribute(obj, "font", vars, -1);
  item.bkclr = String(obj, "bkclr");
  item.fmt_func = String(obj, "fmt_func");
  if (const rapidjson::Value* refs = ArrayMember(obj, "ref_field")) {
    for (const rapidjson::Value& ref : refs->GetArray()) {
      if (ref.IsString()) item.ref_field.push_back(Text(ref));
    }
  }
  item.arrow = Attribute(obj, "arrow", vars);
  item.onclck = Attribute(obj, "onclck", vars);
  item.align = Attribute(obj, "align", vars);
  item.deep = Attribute(obj, "deep", vars);
}

void ReadPosition(const rapidjson::Value& obj, const Variables& vars, InfoLayoutItem& item) {
  item.posbeg = Fraction(obj, "posbeg", vars);
  item.posend = Fraction(obj, "posend", vars);
  item.offsetbeg = Attribute(obj, "offsetbeg", vars);
  item.offsetend = Attribute(obj, "offsetend", vars);
  item.ctxoffsetxbeg = Attribute(obj, "ctxoffsetxbeg", vars);
  item.ctxoffsetxend = Attribute(obj, "ctxoffsetxend", vars);
  item.ctxoffsetybeg = Attribute(obj, "ctxoffsetybeg", vars);
  item.ctxoffsetyend = Attribute(obj, "ctxoffsetyend", vars);
  item.xbeg = Fraction(obj, "xbeg", vars);
  item.xend = Fraction(obj, "xend", vars);
  item.xoffsetbeg = Attribute(obj, "xoffsetbeg", vars);
  item.xoffsetend = Attribute(obj, "xoffsetend", vars);
  item.ybeg = Fraction(obj, "ybeg", vars);
  item.yend = Fraction(obj, "yend", vars);
  item.yoffsetbeg = Attribute(obj, "yoffsetbeg", vars);
  item.yoffsetend = Attribute(obj, "yoffsetend", vars);
}

// An index into a list of `count` elements, or nothing.
std::optional<size_t> Index(const rapidjson::Value& ref, const char* key, size_t count) {
  std::optional<int> i = IntMember(ref, key);
  // With a count of 3, only 0 to 2 pass. IntMember takes no variable names, so a cell must write
  // its indexes as plain integers.
  if (!i || *i < 0 || static_cast<size_t>(*i) >= count) return std::nullopt;
  return static_cast<size_t>(*i);
}

bool IsDefault(const std::string& pattern) {
  static const char kDefault[] = "default";
  // The sizes must agree before the loop, which uses the pattern's length to index kDefault. Only
  // ASCII capitals are folded, so "Default" matches whatever the locale.
  if (pattern.size() != sizeof kDefault - 1) return false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != kDefault[i]) return false;
  }
  return true;
}

// Perl syntax, case-sensitive, the whole name. A pattern the engine refuses,
// or a match it gives up on, is no match.
bool FullMatch(const std::string& pattern, const std::string& name) {
  try {
    // no_except makes a bad pattern show up in status() instead of throwing. The match itself can
    // still throw when it grows too complex, hence the try block.
    const boost::regex re(pattern, boost::regex::perl | boost::regex::no_except);
    return re.status() == 0 && boost::regex_match(name, re);
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

bool CItemTable::Load(const std::string& path, const Variables& variables, const Conditions& conditions) {
  rapidjson::Document doc;
  if (!ZtCfg::ParseJson(path, doc)) return false;
  const rapidjson::Value* items = ArrayMember(doc, "items");
  const rapidjson::Value* layouts = ArrayMember(doc, "layouts");
  if (items == nullptr || layouts == nullptr) return false;
  const rapidjson::Value* poses = ArrayMember(doc, "poses");
  // Without "poses" the count is 0, so every cell is skipped, yet rows and their heights are still
  // kept.
  const size_t posCount = poses != nullptr ? poses->Size() : 0;

  for (const rapidjson::Value& entry : layouts->GetArray()) {
    const rapidjson::Value* rows = ArrayMember(entry, "rows");
    // The "id" only has to be present; its value is not used. A skipped entry takes no slot, so
    // condition indexes count the kept layouts: if the first of three entries is skipped, index 0
    // selects the second.
    if (Member(entry, "id") == nullptr || rows == nullptr) continue;
    InfoLayout layout;
    int height = 0;
    for (const rapidjson::Value& rowEntry : rows->GetArray()) {
      InfoLayoutRow row;
      row.height = IntMember(rowEntry, "rowheight").value_or(0);
      if (const rapidjson::Value* cells = ArrayMember(rowEntry, "items")) {
        for (const rapidjson::Value& cell : cells->GetArray()) {
          const std::optional<size_t> item = Index(cell, "item", items->Size());
          const std::optional<size_t> pos = Index(cell, "pos", posCount);
          // Both indexes are checked before the item is added, so a bad reference leaves no blank
          // cell in the row.
          if (!item || !pos) continue;
          InfoLayoutItem& out = row.items.emplace_back();
          ReadItem((*items)[static_cast<rapidjson::SizeType>(*item)], variables, out);
          ReadPosition((*poses)[static_cast<rapidjson::SizeType>(*pos)], variables, out);
        }
      }
      height += row.height;
      layout.push_back(std::move(row));
    }
    // Conditions are stored only once a layout is kept. The two pushes below must stay paired,
    // because one index serves both m_layouts and m_heights.
    m_conditions = conditions;
    m_layouts.push_back(std::move(layout));
    m_heights.push_back(height);
  }
  return true;
}

int CItemTable::GetIndex(const std::string& name) {
  if (name.empty()) return 0;
  if (auto it = m_cache.find(name); it != m_cache.end()) return it->second;
  int fallback = 0;
  for (const auto& [pattern, index] : m_conditions) {
    if (IsDefault(pattern)) {
      // The scan goes on after a default, so a later pattern can still win. With ("default", 2)
      // then ("Au.*", 1), "Au99" gives 1 and "Ag" gives 2.
      fallback = index;
    } else if (FullMatch(pattern, name)) {
      // The index is cached as the conditions give it, even if no such layout exists; callers
      // check it with ValidIndex.
      m_cache.emplace(name, index);
      return index;
    }
  }
  m_cache.emplace(name, fallback);
  return fallback;
}

const InfoLayout& CItemTable::GetItem(const std::string& name) {
  // The result is a reference, so the empty answer needs an object that outlives the call. A found
  // layout is owned by the table and must not be used after the table is gone.
  static const InfoLayout kNone;
  const int index = GetIndex(name);
  return ValidIndex(index) ? m_layouts[static_cast<size_t>(index)] : kNone;
}

int CItemTable::GetHeight(const std::string& name) {
  const int index = GetIndex(name);
  return ValidIndex(index) ? m_heights[static_cast<size_t>(index)] : 0;
}
