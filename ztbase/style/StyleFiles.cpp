// Readers and getters of "colorstyle.json", "tabstyle.json",
// "editstyle.json" and "buttoncolor.json".

#include "ztbase/style/StyleFiles.h"

#include <map>
#include <vector>

#include "ztbase/config/CfgReaders.h"
#include "ztbase/config/JsonMembers.h"
#include "ztbase/config/ZtCfg.h"

namespace {

using rapidjson::Value;
namespace js = zt::cfg::json;

// The text is kept and parsed on every lookup.
std::map<std::string, std::string> g_namedColors;
// The position in each of these lists is the style number that callers pass. The tab and edit
// lists are only appended to, while the button list is emptied before each successful load.
std::vector<TTabStyle> g_tabStyles;
std::vector<TEditStyle> g_editStyles;
std::vector<TButtonStyle> g_buttonStyles;

void ReadColor(const Value& element, const char* key, TRgbBytes& out) {
  const Value* v = js::Member(element, key);
  // A missing or non-text value leaves the colour untouched, which in the fresh records made by
  // AppendRecords means black.
  if (v == nullptr || !v->IsString()) return;
  out = ZtCfg::ParseHexColor(v->GetString());
}

// Every element keeps its position; one that is not an object stays black.
template <typename Record, typename Fill>
void AppendRecords(const Value* list, std::vector<Record>& out, Fill&& fill) {
  // Callers pass null when some part of the path to the array is absent; the list then simply
  // gains nothing.
  if (list == nullptr) return;
  for (const Value& element : list->GetArray()) {
    Record record;
    fill(element, record);
    out.push_back(record);
  }
}

template <typename T>
T AtIndex(const std::vector<T>& list, int index) {
  // An index below 0 or at or past the end gives a default record, whose colours are all black.
  if (index < 0 || static_cast<size_t>(index) >= list.size()) return T{};
  return list[static_cast<size_t>(index)];
}

}  // namespace

namespace zt::cfg {

void ReadColorStyleFile(const Value& root) {
  if (!root.IsObject()) return;
  for (const auto& member : root.GetObject()) {
    // Values that are not texts are skipped one by one, so they do not stop the colours after them
    // from being read.
    if (!member.value.IsString()) continue;
    // The first occurrence of a name counts.
    g_namedColors.emplace(std::string(member.name.GetString(), member.name.GetStringLength()),
                          std::string(member.value.GetString(), member.value.GetStringLength()));
  }
}

// Since emplace keeps an existing entry, a second file could not change a name already read unless
// the map is emptied first.
void ForgetNamedColors() { g_namedColors.clear(); }

void ReadTabStyleFile(const Value& root) {
  // The outer key starts with a capital letter here, unlike "editstyles" below; JSON keys are
  // matched by case.
  const Value* outer = js::ObjectMember(root, "Tabstyles");
  AppendRecords(outer != nullptr ? js::ArrayMember(*outer, "style") : nullptr, g_tabStyles,
                [](const Value& e, TTabStyle& s) {
                  ReadColor(e, "backgroundclr", s.backgroundclr);
                  ReadColor(e, "normalclr", s.normalclr);
                  ReadColor(e, "hoverclr", s.hoverclr);
                  ReadColor(e, "textnormalclr", s.textnormalclr);
                  ReadColor(e, "clickclr", s.clickclr);
                  ReadColor(e, "textclickclr", s.textclickclr);
                });
}

void ReadEditStyleFile(const Value& root) {
  const Value* outer = js::ObjectMember(root, "editstyles");
  AppendRecords(outer != nullptr ? js::ArrayMember(*outer, "editstyle") : nullptr, g_editStyles,
                [](const Value& e, TEditStyle& s) {
                  ReadColor(e, "bkgndnormal", s.bkgndnormal);
                  ReadColor(e, "bkgndfocus", s.bkgndfocus);
                  ReadColor(e, "bkgnddisable", s.bkgnddisable);
                  ReadColor(e, "fatherback", s.fatherback);
                });
}

}  // namespace zt::cfg

COLORREF ZtCfg::GetColor(const std::string& name) {
  auto it = g_namedColors.find(name);
  // An unknown name gives 0, which is also the value of black; HasColor tells the two apart.
  if (it == g_namedColors.end()) return 0;
  TRgbBytes rgb = ParseHexColor(it->second);
  // RGB puts red in the lowest byte: the bytes 0x12, 0x34, 0x56 become 0x00563412.
  return RGB(rgb.r, rgb.g, rgb.b);
}

bool ZtCfg::HasColor(const std::string& name) { return g_namedColors.count(name) != 0; }

COLORREF ZtCfg::GetLightColor(const std::string& name) {
  const std::string own = "Light" + name;
  // The choice depends on whether the "Light" entry exists, not on its value, so a light variant
  // that is black is still used. With neither name present the result is 0.
  return GetColor(HasColor(own) ? own : name);
}

TTabStyle ZtCfg::GetTabStyle(const EmTabStyleClr& index) { return AtIndex(g_tabStyles, index); }

TEditStyle ZtCfg::GetEditStyle(const EmEditSyleClr& index) { return AtIndex(g_editStyles, index); }

bool ZtButtonStyle::LoadButtonColorFile(const std::string& name) {
  rapidjson::Document doc;
  if (!ZtCfg::ParseJson(ZtCfg().GetJsonFile(name), doc)) return false;
  // Clearing only after a successful parse keeps the old sets when the file is bad. A file that
  // parses but lacks the path below leaves the list empty and still gives true.
  g_buttonStyles.clear();
  const Value* colors = js::ObjectMember(doc, "buttoncolors");
  const Value* styles = colors != nullptr ? js::ObjectMember(*colors, "styles") : nullptr;
  AppendRecords(styles != nullptr ? js::ArrayMember(*styles, "style") : nullptr, g_buttonStyles,
                [](const Value& e, TButtonStyle& s) {
                  ReadColor(e, "normal", s.normal);
                  ReadColor(e, "hot", s.hot);
                  ReadColor(e, "press", s.press);
                });
  return true;
}

TButtonStyle ZtButtonStyle::GetButtonStyle(const EmButtonClrStyle& index) { return AtIndex(g_buttonStyles, index); }
