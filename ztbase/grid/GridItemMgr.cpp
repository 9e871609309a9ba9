/*
 * Turns the quote-list JSON file into grid layouts. Loading first reads "define", where name
 * tables and a field list are needed to build the columns, and then "layout", whose entries pick
 * those columns by position. Names and positions are resolved on the way, so the finished columns
 * hold plain numbers and copied fields and need nothing from the JSON document. A column picked by
 * several layouts is one shared object: a size or sort mode changed through one shows in the
 * others.
 */
#include "ztbase/grid/GridItemMgr.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <map>
#include <string>

#include "ztbase/config/ZtCfg.h"

namespace {

using NameTable = std::map<std::string, std::uint32_t>;
using Field = CGridColumn::CGRIDFIELD;

// Values of another JSON type than the file format gives count as absent.
const rapidjson::Value* Member(const rapidjson::Value& obj, const char* name) {
  // FindMember may only be called on an object, and callers pass array entries of any type.
  if (!obj.IsObject()) return nullptr;
  auto it = obj.FindMember(name);
  return it == obj.MemberEnd() ? nullptr : &it->value;
}

const rapidjson::Value* ArrayMember(const rapidjson::Value& obj, const char* name) {
  const rapidjson::Value* v = Member(obj, name);
  return (v != nullptr && v->IsArray()) ? v : nullptr;
}

// Passing the length keeps text behind an embedded zero character.
std::string Text(const rapidjson::Value& v) { return std::string(v.GetString(), v.GetStringLength()); }

// Fills the table from an array of objects of names and numbers; the first
// definition of a name is in force. True when the member is a non-empty array.
bool GetAttributes(const rapidjson::Value& define, const char* name, NameTable& table) {
  const rapidjson::Value* list = ArrayMember(define, name);
  if (list == nullptr || list->Empty()) return false;
  for (const auto& entry : list->GetArray()) {
    if (!entry.IsObject()) continue;
    for (const auto& m : entry.GetObject()) {
      // emplace leaves an existing name alone, which is what keeps the first definition. Negative
      // numbers, fractions and non-numbers are skipped, so such a name stays undefined.
      if (m.value.IsUint()) table.emplace(Text(m.name), m.value.GetUint());
    }
  }
  return true;
}

// The number of a name; 0 for a name the table does not define.
std::uint32_t GetAttribute(const std::string& name, const NameTable& table) {
  auto it = table.find(name);
  return it == table.end() ? 0 : it->second;
}

// A copy of the field at that index, or an empty field outside the table.
Field GetField(const rapidjson::Value& index, const std::vector<Field>& fields) {
  // With 3 fields, index 2 copies the last one, while 3 or -1 gives an empty field.
  if (index.IsUint() && index.GetUint() < fields.size()) return fields[index.GetUint()];
  return Field{};
}

Field ReadField(const rapidjson::Value& entry) {
  Field f;
  if (const auto* v = Member(entry, "id"); v != nullptr && v->IsInt()) f.id = v->GetInt();
  if (const auto* v = Member(entry, "field"); v != nullptr && v->IsString()) f.field = Text(*v);
  if (const auto* v = Member(entry, "fmt_func"); v != nullptr && v->IsString()) f.fmt_func = Text(*v);
  return f;
}

// A name looked up in its table, when the key is there as a string.
bool LookUp(const rapidjson::Value& entry, const char* key, const NameTable& table, std::uint32_t& out) {
  // Only an absent key returns false and leaves `out` as it was. A key that is present with an
  // unknown name or a value that is no string returns true with 0.
  const rapidjson::Value* v = Member(entry, key);
  if (v == nullptr) return false;
  out = v->IsString() ? GetAttribute(Text(*v), table) : 0;
  return true;
}

struct NameTables {
  NameTable heights, widths, aligns, margins;
};

std::shared_ptr<CGridColumn> ReadColumn(const rapidjson::Value& entry, const NameTables& names,
                                        const std::vector<Field>& fields) {
  auto column = std::make_shared<CGridColumn>();
  if (const auto* v = Member(entry, "id"); v != nullptr && v->IsUint()) column->SetID(v->GetUint());
  if (const auto* v = Member(entry, "colname"); v != nullptr && v->IsString()) column->SetColumnName(Text(*v));
  std::uint32_t n = 0;
  if (LookUp(entry, "height", names.heights, n)) {
    // The current and the default size are set together, so that CGridColumn::BackDefault returns
    // to the value from the file.
    column->SetHeight(n);
    column->SetDftHeight(n);
  }
  if (LookUp(entry, "width", names.widths, n)) {
    column->SetWidth(n);
    column->SetDftWidth(n);
  }
  // Both directions share one number: if the table gave 1 for the horizontal name and 4 for the
  // vertical one, the column would get 5. Either key alone is enough to set it.
  std::uint32_t align = 0;
  bool hasAlign = LookUp(entry, "horalign", names.aligns, n);
  if (hasAlign) align = n;
  if (LookUp(entry, "veralign", names.aligns, n)) {
    align |= n;
    hasAlign = true;
  }
  if (hasAlign) {
    column->SetAlign(align);
    column->SetDftAlign(align);
  }
  if (LookUp(entry, "margin", names.margins, n)) {
    column->SetMargin(n);
    column->SetDftMargin(n);
  }
  if (const auto* list = ArrayMember(entry, "field")) {
    for (const auto& index : list->GetArray()) {
      // An integer outside the field list still adds an empty field, so later fields keep their
      // positions in the cell. An entry that is no integer adds nothing.
      if (index.IsInt()) column->PushFieldVct(GetField(index, fields));
    }
  }
  if (const auto* list = ArrayMember(entry, "connectors")) {
    for (const auto& text : list->GetArray()) {
      if (text.IsString()) column->PushConnectorVct(Text(text));
    }
  }
  if (const auto* list = ArrayMember(entry, "reffields")) {
    for (const auto& index : list->GetArray()) {
      if (index.IsInt()) column->PushRefFieldVct(GetField(index, fields));
    }
  }
  return column;
}

}  // namespace

CGridItemMgr* CGridItemMgr::GetInstance() {
  static CGridItemMgr instance;
  return &instance;
}

CGridItemMgr::CGridItemMgr() { LoadCGridItemCfg(); }

CGridItemMgr::~CGridItemMgr() = default;

void CGridItemMgr::Reload() {
  // Loading appends, so the old layouts must go first. References from GetCGridItemLayout to
  // stored layouts end here, while copied layouts keep their columns alive through the shared
  // pointers. If the file cannot be loaded, the store stays empty.
  m_layouts.clear();
  LoadCGridItemCfg();
}

const CGridLayout& CGridItemMgr::GetCGridItemLayout(EmCGridLayout index) {
  // The sign is tested before the cast, which would turn a negative index into a huge one.
  if (index < 0 || static_cast<size_t>(index) >= m_layouts.size()) {
    static const CGridLayout kEmpty;
    return kEmpty;
  }
  CGridLayout& layout = m_layouts[static_cast<size_t>(index)];
  if (layout.IsSwaped()) layout.BackDefault();
  return layout;
}

void CGridItemMgr::LoadCGridItemCfg() {
  rapidjson::Document doc;
  if (!ZtCfg::ParseJson(ZtCfg().GetLayoutDirectory() + "GridItem/quotelist.json", doc) || !doc.IsObject()) return;

  // Declared outside the "define" block because the layouts below pick from it. Without "define"
  // it stays empty, and each entry with "colids" still yields a layout, only without columns.
  std::vector<std::shared_ptr<CGridColumn>> columns;
  if (const rapidjson::Value* define = Member(doc, "define"); define != nullptr && define->IsObject()) {
    NameTables names;
    // The tables and then the fields must be complete before the first column is read, since
    // ReadColumn resolves its names and indexes at once.
    GetAttributes(*define, "rowheights", names.heights);
    GetAttributes(*define, "rowwidths", names.widths);
    GetAttributes(*define, "aligns", names.aligns);
    GetAttributes(*define, "margins", names.margins);
    // Entries are addressed by position, so one of the wrong type still takes
    // its place (as an empty field or column).
    std::vector<Field> fields;
    if (const auto* list = ArrayMember(*define, "fields")) {
      for (const auto& entry : list->GetArray()) fields.push_back(ReadField(entry));
    }
    if (const auto* list = ArrayMember(*define, "columns")) {
      for (const auto& entry : list->GetArray()) columns.push_back(ReadColumn(entry, names, fields));
    }
  }

  const rapidjson::Value* layout = Member(doc, "layout");
  const rapidjson::Value* exchanges = layout != nullptr ? ArrayMember(*layout, "exchanges") : nullptr;
  if (exchanges == nullptr) return;
  for (const auto& entry : exchanges->GetArray()) {
    const rapidjson::Value* colids = ArrayMember(entry, "colids");
    // A skipped entry takes no position, so the layouts after it move up by one; EmCGridLayout
    // counts only what is stored.
    if (colids == nullptr) continue;
    CGridLayout grid;
    for (const auto& index : colids->GetArray()) {
      // Unlike the fields, a bad index leaves no placeholder: with 5 columns, "colids" of 4, 5, 0
      // gives a grid of two columns, 4 and 0. The pointer is copied, not the column.
      if (index.IsUint() && index.GetUint() < columns.size()) grid.PushBack(columns[index.GetUint()]);
    }
    m_layouts.push_back(std::move(grid));
  }
}
