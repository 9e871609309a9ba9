/*
 * Keeps the list of skins, the current skin and its tables of named colours and fonts, and writes
 * edited tables back to the skin's file. The first getInstance call reads "style.json"; the entry
 * named as default goes through ChangeStyle, which fills both tables from the file that the skin's
 * colorfont names. Lookups scan the tables in file order and fall back to the colour or font kept
 * from the entries "DEFCOLOR" and "DEFAULT". SetColor and SetFont change memory only, until
 * SaveStyleInfo replaces the matching arrays in the file. Nothing here takes a lock, so calls that
 * load or set must not overlap with others.
 */
#include "ztbase/style/ZtStyle.h"

#include <algorithm>

#include "platform/base/Paths.h"
#include "ztbase/config/JsonMembers.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/json/JsonFile.h"
#include "ztbase/text/StrFormat.h"

namespace {

using rapidjson::Value;
namespace js = zt::cfg::json;

// Alpha is the top byte, followed by red, green and blue.
constexpr Gdiplus::ARGB kOpaqueWhite = 0xFFFFFFFF;

// "0x" and up to eight digits, alpha first; no prefix anywhere gives opaque
// white, so a six-digit text is fully transparent.
Gdiplus::ARGB ParseArgb(const std::string& text) {
  // The prefix may stand anywhere in the text, as this test only decides between white and
  // parsing; the digits are still read from the start.
  if (text.find("0x") == std::string::npos && text.find("0X") == std::string::npos) return kOpaqueWhite;
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  auto hex = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  // The prefix is skipped only when a hex digit follows it. A bare "0x" is therefore read as the
  // digit 0 and stops at the x, giving 0.
  if (i + 2 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') && hex(text[i + 2]) >= 0) {
    i += 2;
  }
  Gdiplus::ARGB value = 0;
  // Each digit shifts the value by four bits, and the first other character ends the number:
  // "0xFF8000" gives 0x00FF8000, whose alpha is 0. With more than eight digits the leading ones
  // are shifted out.
  for (; i < text.size() && hex(text[i]) >= 0; ++i) value = (value << 4) | static_cast<Gdiplus::ARGB>(hex(text[i]));
  return value;
}

// The numeric font keys are decimal texts; a JSON number is not read.
int FontNumber(const Value& element, const char* key) {
  const Value* v = js::Member(element, key);
  return v != nullptr && v->IsString() ? js::TextToInt(v->GetString()) : 0;
}

// Keeps the low eight bits, so the text "256" gives 0.
BYTE FontByte(const Value& element, const char* key) { return static_cast<BYTE>(FontNumber(element, key) & 0xFF); }

// The array that a save replaces, made where it is missing. Null, and the
// file left alone, when a part of the path exists with another type.
Value* SavedArray(rapidjson::Document& doc, const char* section, const char* array) {
  auto& alloc = doc.GetAllocator();
  if (!doc.IsObject()) return nullptr;
  // Finds a member or adds an empty one of the wanted type; null means that the member exists with
  // another type.
  auto child = [&](Value& parent, const char* key, rapidjson::Type type) -> Value* {
    auto it = parent.FindMember(key);
    if (it == parent.MemberEnd()) {
      parent.AddMember(Value(key, alloc), Value(type), alloc);
      // The member is looked up again after the insertion, because adding it may move the parent's
      // member storage.
      return &parent[key];
    }
    return it->value.GetType() == type ? &it->value : nullptr;
  };
  // The path is built from the outside in, and a null at one level stops the rest. Adding members
  // to a value does not move that value, so the outer pointers stay usable.
  Value* globals = child(doc, "globals", rapidjson::kObjectType);
  Value* sect = globals != nullptr ? child(*globals, section, rapidjson::kObjectType) : nullptr;
  return sect != nullptr ? child(*sect, array, rapidjson::kArrayType) : nullptr;
}

}  // namespace

ZtStyle& ZtStyle::getInstance() {
  // The language guarantees that a local static is built once, even with several threads calling;
  // the style files are read during that first call.
  static ZtStyle instance;
  return instance;
}

// The result is dropped, so a missing or broken file still gives a usable object, with no skins in
// its list.
ZtStyle::ZtStyle() { LoadDefaultStyle(); }

bool ZtStyle::LoadDefaultStyle() {
  rapidjson::Document doc;
  if (!ZtCfg::ParseJson(ZtCfg().GetJsonFile("style.json"), doc)) return false;
  // The old skins go only once the file has parsed; from here on, a file without a skin list gives
  // true and an empty list.
  skins_.clear();
  const Value* globals = js::ObjectMember(doc, "globals");
  const Value* list = globals != nullptr ? js::ArrayMember(*globals, "style") : nullptr;
  if (list == nullptr) return true;
  // Without a default name no skin becomes current.
  const Value* def = js::Member(*globals, "default");
  for (const Value& element : list->GetArray()) {
    SKIN_STYLE_INFO skin;
    js::ReadString(element, "name", skin.name);
    js::ReadString(element, "des", skin.des);
    js::ReadPath(element, "colorfont", skin.colorfont);
    js::ReadString(element, "img", skin.img);
    // The skin has to be in the list before ChangeStyle runs, because that looks it up there by
    // name.
    skins_.push_back(skin);
    if (def != nullptr && def->IsString() && skin.name == std::string(def->GetString(), def->GetStringLength())) {
      current_ = skin;
      ChangeStyle(current_.name);
    }
  }
  return true;
}

// The result tells whether any skins are loaded, not whether the name was found: an unknown name
// gives true and leaves info unchanged. The loop runs to the end, so the last of several equal
// names counts.
bool ZtStyle::GetStyleInfo(std::string name, SKIN_STYLE_INFO& info) {
  if (skins_.empty()) return false;
  for (const SKIN_STYLE_INFO& skin : skins_) {
    if (skin.name == name) info = skin;
  }
  return true;
}

bool ZtStyle::ChangeStyle(const std::string& name) {
  // The new skin is stored in current_ before its tables are read, and a failed load does not put
  // the old one back. With an unknown name current_ stays, and its own tables are read again.
  if (!GetStyleInfo(name, current_)) return false;
  if (!LoadColors(current_.colorfont)) return false;
  return LoadFonts(current_.colorfont);
}

bool ZtStyle::LoadColors(const std::string& file) {
  rapidjson::Document doc;
  // A skin without a colorfont is refused here, and the colours loaded earlier stay.
  if (file.empty() || !ZtCfg::ParseJson(ZtCfg().GetJsonFile(file), doc)) return false;
  colors_.clear();
  const Value* globals = js::ObjectMember(doc, "globals");
  const Value* section = globals != nullptr ? js::ObjectMember(*globals, "colors") : nullptr;
  const Value* list = section != nullptr ? js::ArrayMember(*section, "color") : nullptr;
  if (list == nullptr) return true;
  for (const Value& element : list->GetArray()) {
    ColorEntry entry;
    js::ReadString(element, "name", entry.name);
    if (const Value* v = js::Member(element, "value"); v != nullptr && v->IsString())
      entry.value = ParseArgb(v->GetString());
    js::ReadString(element, "des", entry.des);
    // This has to come before the push_back, which moves the entry away. A file without "DEFCOLOR"
    // keeps the earlier fallback.
    if (entry.name == "DEFCOLOR") fallbackColor_ = entry.value;
    colors_.push_back(std::move(entry));
  }
  return true;
}

bool ZtStyle::LoadFonts(const std::string& file) {
  rapidjson::Document doc;
  // Colours and fonts share one file, which is parsed a second time here, so this function does
  // not depend on LoadColors having run.
  if (file.empty() || !ZtCfg::ParseJson(ZtCfg().GetJsonFile(file), doc)) return false;
  fonts_.clear();
  const Value* globals = js::ObjectMember(doc, "globals");
  const Value* section = globals != nullptr ? js::ObjectMember(*globals, "fonts") : nullptr;
  const Value* list = section != nullptr ? js::ArrayMember(*section, "font") : nullptr;
  if (list == nullptr) return true;
  for (const Value& element : list->GetArray()) {
    FontEntry entry;
    // An element that is not an object still adds an entry, with the defaults of FontEntry.
    if (element.IsObject()) {
      js::ReadString(element, "ztfontname", entry.name);
      js::ReadString(element, "des", entry.des);
      std::string face;
      js::ReadString(element, "facename", face);
      std::wstring wide = ZtCfg::UTF8toUNICODE(face);
      // Leaves room for the terminator: at most 31 UTF-16 units of the name are copied.
      wide.resize(std::min<size_t>(wide.size(), LF_FACESIZE - 1));
      std::copy(wide.begin(), wide.end(), entry.font.lfFaceName);
      entry.font.lfHeight = FontNumber(element, "height");
      entry.font.lfWidth = FontNumber(element, "width");
      entry.font.lfWeight = FontNumber(element, "weight");
      // The key is spelled "itatic" in the file; SaveTable writes the same spelling, and the two
      // must change together.
      entry.font.lfItalic = FontByte(element, "itatic");
      entry.font.lfUnderline = FontByte(element, "underline");
      entry.font.lfQuality = FontByte(element, "quality");
      entry.font.lfCharSet = FontByte(element, "charset");
      entry.font.lfOutPrecision = FontByte(element, "outprecision");
      entry.font.lfPitchAndFamily = FontByte(element, "pitchandfamily");
    }
    // Copied before the entry is moved into the list; without a "DEFAULT" entry the earlier
    // fallback font stays.
    if (entry.name == "DEFAULT") defaultFont_ = entry.font;
    fonts_.push_back(std::move(entry));
  }
  return true;
}

bool ZtStyle::GetAllStyleName(std::vector<std::string>& names) {
  // With no skins the caller's list is left as it was; otherwise it is replaced, in file order and
  // with duplicates kept.
  if (skins_.empty()) return false;
  names.clear();
  for (const SKIN_STYLE_INFO& skin : skins_) names.push_back(skin.name);
  return true;
}

bool ZtStyle::GetCurrentStyleName(std::string& name) {
  // An empty name stands for having no current skin.
  if (current_.name.empty()) return false;
  name = current_.name;
  return true;
}

bool ZtStyle::GetAllColorName(std::vector<std::string>& names) {
  if (colors_.empty()) return false;
  names.clear();
  for (const ColorEntry& entry : colors_) names.push_back(entry.name);
  return true;
}

Gdiplus::Color ZtStyle::GetColor(const std::string& name) {
  for (const ColorEntry& entry : colors_) {
    // The first entry with the name wins, by exact case, and SetColor changes that same entry.
    if (entry.name == name) return Gdiplus::Color(entry.value);
  }
  return Gdiplus::Color(fallbackColor_);
}

// An unknown name is ignored without a sign to the caller. Setting "DEFCOLOR" changes its table
// entry but not fallbackColor_, which is taken over only on loading.
void ZtStyle::SetColor(const std::string& name, Gdiplus::Color color) {
  for (ColorEntry& entry : colors_) {
    if (entry.name == name) {
      entry.value = color.GetValue();
      return;
    }
  }
}

// False means that no colours are loaded. An unknown name gives true and leaves des unchanged, so
// clear it before the call to notice this.
bool ZtStyle::GetColorDes(const std::string& name, std::string& des) {
  if (colors_.empty()) return false;
  for (const ColorEntry& entry : colors_) {
    if (entry.name == name) {
      des = entry.des;
      break;
    }
  }
  return true;
}

bool ZtStyle::GetAllFontName(std::vector<std::string>& names) {
  if (fonts_.empty()) return false;
  names.clear();
  for (const FontEntry& entry : fonts_) names.push_back(entry.name);
  return true;
}

LOGFONTW ZtStyle::GetFont(const std::string& name) {
  for (const FontEntry& entry : fonts_) {
    if (entry.name == name) return entry.font;
  }
  return defaultFont_;
}

// Like SetColor, this changes the first matching entry and adds none; defaultFont_ is not touched.
void ZtStyle::SetFont(const std::string& name, const LOGFONTW& font) {
  for (FontEntry& entry : fonts_) {
    if (entry.name == name) {
      entry.font = font;
      return;
    }
  }
}

bool ZtStyle::GetFontDes(const std::string& name, std::string& des) {
  if (fonts_.empty()) return false;
  for (const FontEntry& entry : fonts_) {
    if (entry.name == name) {
      des = entry.des;
      break;
    }
  }
  return true;
}

// Colours are saved first, and if that fails the fonts are not tried. If only the fonts fail, the
// result is false though the colours were already saved. With both flags false nothing is written
// and the result is true.
bool ZtStyle::SaveStyleInfo(bool colors, bool fonts) {
  if (colors && !SaveTable(true)) return false;
  if (fonts && !SaveTable(false)) return false;
  return true;
}

// The skin's file beside the program (the one that was loaded), whatever the
// current directory; a missing section is added, the rest of the file stays.
bool ZtStyle::SaveTable(bool colors) {
  // An empty table is refused, since saving it would wipe the array in the file; without a
  // colorfont there is no file to save to.
  if ((colors ? colors_.empty() : fonts_.empty()) || current_.colorfont.empty()) return false;
  return zt::json::UpdateFile(ZtCfg().GetJsonFile(current_.colorfont), [&](rapidjson::Document& doc) {
    // A null document is made an object first, because SavedArray accepts nothing else as the
    // root.
    if (doc.IsNull()) doc.SetObject();
    Value* array = SavedArray(doc, colors ? "colors" : "fonts", colors ? "color" : "font");
    if (array == nullptr) return false;
    auto& alloc = doc.GetAllocator();
    auto text = [&](const std::string& s) { return ZtCfg::ToValue(s, alloc); };
    // The array is rebuilt from memory, so keys of its elements that are not written below are
    // dropped.
    array->Clear();
    if (colors) {
      for (const ColorEntry& entry : colors_) {
        Value obj(rapidjson::kObjectType);
        obj.AddMember("name", text(entry.name), alloc);
        // Eight padded digits keep the alpha byte in place: 0x00FF8000 is written as "0x00FF8000"
        // and ParseArgb reads the same value back.
        obj.AddMember("value", text(zt::StringPrintf("0x%08X", static_cast<unsigned>(entry.value))), alloc);
        obj.AddMember("des", text(entry.des), alloc);
        array->PushBack(obj, alloc);
      }
    } else {
      for (const FontEntry& entry : fonts_) {
        const LOGFONTW& f = entry.font;
        // The search stops at the end of the array, so a face name that fills all 32 units without
        // a terminator, which SetFont would accept, is not read past its end.
        std::wstring face(f.lfFaceName, std::find(f.lfFaceName, f.lfFaceName + LF_FACESIZE, L'\0'));
        Value obj(rapidjson::kObjectType);
        obj.AddMember("ztfontname", text(entry.name), alloc);
        obj.AddMember("facename", text(ZtCfg::UNICODEtoUTF8(face)), alloc);
        // LoadFonts takes the numeric keys from here on only as texts; a JSON number would come
        // back as 0.
        obj.AddMember("height", ZtCfg::ToValue(static_cast<int>(f.lfHeight), alloc), alloc);
        obj.AddMember("width", ZtCfg::ToValue(static_cast<int>(f.lfWidth), alloc), alloc);
        obj.AddMember("weight", ZtCfg::ToValue(static_cast<int>(f.lfWeight), alloc), alloc);
        obj.AddMember("itatic", ZtCfg::ToValue(f.lfItalic, alloc), alloc);
        obj.AddMember("underline", ZtCfg::ToValue(f.lfUnderline, alloc), alloc);
        obj.AddMember("quality", ZtCfg::ToValue(f.lfQuality, alloc), alloc);
        obj.AddMember("charset", ZtCfg::ToValue(f.lfCharSet, alloc), alloc);
        obj.AddMember("outprecision", ZtCfg::ToValue(f.lfOutPrecision, alloc), alloc);
        obj.AddMember("pitchandfamily", ZtCfg::ToValue(f.lfPitchAndFamily, alloc), alloc);
        obj.AddMember("des", text(entry.des), alloc);
        // PushBack takes over the value and leaves obj null, which is why each round builds a new
        // one.
        array->PushBack(obj, alloc);
      }
    }
    return true;
  });
}
