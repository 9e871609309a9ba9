// Readers and getters of "layout.json".

#include <algorithm>
#include <cstring>
#include <utility>

#include "ztbase/config/CfgReaders.h"
#include "ztbase/config/JsonMembers.h"
#include "ztbase/config/ZtCfg.h"

namespace {

using rapidjson::Value;
namespace js = zt::cfg::json;

// These records and the font list are filled by the ReadLayout functions below and copied out by
// the ZtCfg getters. Nothing here locks them, so the reading has to be finished before other
// threads call a getter.
TMainFrame g_mainFrame;
TPopUpBox g_popUpBox;
TButtonInfo g_button;
TInputBox g_inputBox;
TControls g_controls;
std::vector<LOGFONTW> g_fontStyles;

// Maps the names used for "Weight" in the font styles to the Windows constants; a name outside
// this table ends up as 0 in WeightOf.
const std::pair<const char*, LONG> kWeights[] = {
    {"FW_DONTCARE", FW_DONTCARE},   {"FW_THIN", FW_THIN},     {"FW_EXTRALIGHT", FW_EXTRALIGHT}, {"FW_LIGHT", FW_LIGHT},
    {"FW_NORMAL", FW_NORMAL},       {"FW_MEDIUM", FW_MEDIUM}, {"FW_SEMIBOLD", FW_SEMIBOLD},     {"FW_BOLD", FW_BOLD},
    {"FW_EXTRABOLD", FW_EXTRABOLD}, {"FW_HEAVY", FW_HEAVY},
};

// The comparison is exact and case-sensitive: "FW_BOLD" gives 700, "fw_bold" gives 0. As
// FW_DONTCARE is 0 too, the result does not tell an unknown name from that one.
LONG WeightOf(const char* name) {
  for (const auto& [text, weight] : kWeights) {
    if (std::strcmp(text, name) == 0) return weight;
  }
  return 0;
}

// Reads the nested object only when present, as the file's sections do.
template <typename Fn>
void WithObject(const Value& parent, const char* key, Fn&& fn) {
  // With a null result fn is not called, so the fields it would have set keep the values they had.
  // When fn does run, it runs before this function returns, which is why the callers' lambdas may
  // capture locals by reference.
  if (const Value* obj = js::ObjectMember(parent, key)) fn(*obj);
}

// Every element keeps its position: one that is not an object gives {0, 0}.
void ReadSizes(const Value& section, std::vector<TBaseInfo>& out) {
  const Value* list = js::ArrayMember(section, "style");
  if (list == nullptr) return;
  // Elements are appended, so index 0 is the first element of the file only if the list was empty
  // on entry.
  for (const Value& element : list->GetArray()) {
    // A fresh record for each element keeps a missing "w" or "h" at 0 instead of carrying over the
    // previous element's size.
    TBaseInfo size;
    js::ReadInt(element, "w", size.w);
    js::ReadInt(element, "h", size.h);
    out.push_back(size);
  }
}

void ReadByte(const Value& obj, const char* key, BYTE& out) {
  const Value* v = js::Member(obj, key);
  // Only an integer is taken; a text or a JSON true leaves out as it was. The mask keeps the low
  // eight bits, so 256 becomes 0 and -1 becomes 255.
  if (v != nullptr && v->IsInt()) out = static_cast<BYTE>(v->GetInt() & 0xFF);
}

void ReadLong(const Value& obj, const char* key, LONG& out) {
  // LONG and int are different types, so a LONG cannot bind to an int reference. The local starts
  // with the current value, so if the read does not touch it the same number is written back.
  int value = out;
  js::ReadInt(obj, key, value);
  out = value;
}

LOGFONTW ReadFontStyle(const Value& element) {
  LOGFONTW font{};
  // The zeroed font is still returned for such an element, because the caller needs one entry per
  // position.
  if (!element.IsObject()) return font;
  std::string face;
  js::ReadString(element, "fontname", face);
  std::wstring wide = ZtCfg::UTF8toUNICODE(face);
  // The name is cut after the conversion because lfFaceName counts UTF-16 units, not UTF-8 bytes.
  // LF_FACESIZE is 32, so at most 31 units are copied and the last one, zeroed above, stays as the
  // terminator.
  wide.resize(std::min<size_t>(wide.size(), LF_FACESIZE - 1));
  std::copy(wide.begin(), wide.end(), font.lfFaceName);
  ReadLong(element, "Height", font.lfHeight);
  ReadLong(element, "Width", font.lfWidth);
  // The weight is given by name here, so a number such as 700 is not read and lfWeight stays 0.
  if (const Value* weight = js::Member(element, "Weight"); weight != nullptr && weight->IsString()) {
    font.lfWeight = WeightOf(weight->GetString());
  }
  ReadByte(element, "Underline", font.lfUnderline);
  ReadLong(element, "Escapement", font.lfEscapement);
  ReadLong(element, "Orientation", font.lfOrientation);
  ReadByte(element, "Italic", font.lfItalic);
  ReadByte(element, "StrikeOut", font.lfStrikeOut);
  ReadByte(element, "CharSet", font.lfCharSet);
  ReadByte(element, "OutPrecision", font.lfOutPrecision);
  ReadByte(element, "ClipPrecision", font.lfClipPrecision);
  ReadByte(element, "Quality", font.lfQuality);
  ReadByte(element, "PitchAndFamily", font.lfPitchAndFamily);
  return font;
}

template <typename T>
T AtIndex(const std::vector<T>& list, int index) {
  // The sign is tested before the cast, as a negative int would turn into a huge size_t. With
  // three elements, indices 0 to 2 are valid and 3 gives a value-initialised T, that is {0, 0} for
  // a size or an all-zero LOGFONTW.
  if (index < 0 || static_cast<size_t>(index) >= list.size()) return T{};
  return list[static_cast<size_t>(index)];
}

}  // namespace

namespace zt::cfg {

// Each subsection is looked up on its own, so one that is missing leaves just its own fields at 0
// and does not stop the others.
void ReadLayoutMainFrame(const Value& root) {
  WithObject(root, "mainframe", [](const Value& s) {
    TMainFrame& m = g_mainFrame;
    WithObject(s, "topmenu", [&](const Value& o) {
      js::ReadInt(o, "w", m.topmenu_w);
      js::ReadInt(o, "h", m.topmenu_h);
    });
    WithObject(s, "leftnavigation", [&](const Value& o) {
      js::ReadInt(o, "w", m.leftnavigation_w);
      js::ReadInt(o, "h", m.leftnavigation_h);
      js::ReadInt(o, "select_w", m.leftnavigation_select_w);
      js::ReadInt(o, "select_h", m.leftnavigation_select_h);
    });
    WithObject(s, "tabnavigation", [&](const Value& o) {
      js::ReadInt(o, "w", m.tabnavigation_w);
      js::ReadInt(o, "h", m.tabnavigation_h);
      js::ReadInt(o, "tabtitle_h", m.tabnavigation_tabtitle_h);
      js::ReadInt(o, "content_h", m.tabnavigation_content_h);
    });
    WithObject(s, "rightsidebar", [&](const Value& o) {
      js::ReadInt(o, "w", m.rightsidebar_w);
      js::ReadInt(o, "h", m.rightsidebar_h);
      js::ReadInt(o, "space", m.rightsidebar_space);
    });
    WithObject(s, "leftsidebar", [&](const Value& o) {
      js::ReadInt(o, "w", m.leftsidebar_w);
      js::ReadInt(o, "h", m.leftsidebar_h);
      js::ReadInt(o, "space", m.leftsidebar_space);
    });
    WithObject(s, "wordnavigation", [&](const Value& o) {
      js::ReadInt(o, "w", m.wordnavigation_w);
      js::ReadInt(o, "h", m.wordnavigation_h);
    });
  });
}

void ReadLayoutPopUpBox(const Value& root) {
  WithObject(root, "popup-box", [](const Value& s) {
    TPopUpBox& p = g_popUpBox;
    // This key and "btnspace" sit directly in the section, while the other values are one object
    // deeper.
    js::ReadInt(s, "title-word", p.title_word);
    WithObject(s, "captions", [&](const Value& o) {
      js::ReadInt(o, "w", p.captions_w);
      js::ReadInt(o, "h", p.captions_h);
    });
    WithObject(s, "msgtab", [&](const Value& o) {
      js::ReadInt(o, "title_h", p.msgtab_title_h);
      js::ReadInt(o, "tabmsg_h", p.msgtab_tabmsg_h);
    });
    WithObject(s, "content-box", [&](const Value& o) {
      js::ReadInt(o, "x", p.content_box_x);
      js::ReadInt(o, "y", p.content_box_y);
    });
    js::ReadInt(s, "btnspace", p.btnspace);
  });
}

void ReadLayoutButton(const Value& root) {
  WithObject(root, "button", [](const Value& s) {
    js::ReadInt(s, "word-contrl_w", g_button.word_contrl_w);
    js::ReadInt(s, "word-contrl_h", g_button.word_contrl_h);
    // The order of the array is the numbering: element 2 of "style" is what GetButtonWH returns
    // for index 2.
    ReadSizes(s, g_button.style);
  });
}

void ReadLayoutInputBox(const Value& root) {
  WithObject(root, "inputbox", [](const Value& s) {
    js::ReadInt(s, "word-contrl_w", g_inputBox.word_contrl_w);
    ReadSizes(s, g_inputBox.style);
  });
}

void ReadLayoutControls(const Value& root) {
  // The outer lambda needs no capture because the record has static storage; the inner ones
  // capture the reference c.
  WithObject(root, "controls", [](const Value& s) {
    TControls& c = g_controls;
    WithObject(s, "checkcontrol", [&](const Value& o) {
      js::ReadInt(o, "word-contrl_w", c.checkcontrol_word_contrl_w);
      js::ReadInt(o, "w", c.checkcontrol_w);
      js::ReadInt(o, "h", c.checkcontrol_h);
    });
    WithObject(s, "radiocontrol", [&](const Value& o) {
      js::ReadInt(o, "word-contrl_w", c.radiocontrol_word_contrl_w);
      js::ReadInt(o, "w", c.radiocontrol_w);
      js::ReadInt(o, "h", c.radiocontrol_h);
    });
  });
}

void ReadLayoutFontStyles(const Value& root) {
  // The list is two levels down, an array "fontstyle" inside an object "fontstyles"; if either is
  // absent the font list stays as it is.
  const Value* section = js::ObjectMember(root, "fontstyles");
  const Value* list = section != nullptr ? js::ArrayMember(*section, "fontstyle") : nullptr;
  if (list == nullptr) return;
  // A style's number is its position, so every element gives one.
  for (const Value& element : list->GetArray()) {
    g_fontStyles.push_back(ReadFontStyle(element));
  }
}

}  // namespace zt::cfg

// The result is true even if the section was absent, in which case the copy holds zeros. The same
// goes for the other getters that copy a whole record.
bool ZtCfg::GetMainFrame(TMainFrame& out) {
  out = g_mainFrame;
  return true;
}

bool ZtCfg::GetPopUpBox(TPopUpBox& out) {
  out = g_popUpBox;
  return true;
}

bool ZtCfg::GetButton(TButtonInfo& out) {
  out = g_button;
  return true;
}

TBaseInfo ZtCfg::GetButtonWH(const EmButtonWH& index) { return AtIndex(g_button.style, index); }

bool ZtCfg::GetInputBox(TInputBox& out) {
  out = g_inputBox;
  return true;
}

TBaseInfo ZtCfg::GetInputBoxWH(const EmInputBoxWH& index) { return AtIndex(g_inputBox.style, index); }

bool ZtCfg::GetControls(TControls& out) {
  out = g_controls;
  return true;
}

// An index out of range gives a zeroed font with an empty face name, so a caller cannot learn from
// a failure code that the style is missing.
LOGFONTW ZtCfg::GetFontStyle(const EmFontStyle& index) { return AtIndex(g_fontStyles, index); }

// Unlike the getters above, this one parses the file again on each call and keeps nothing, so it
// costs a file read every time.
bool ZtCfg::GetTradeTitleLayOut(std::string item, TLayOutTradeTitle& out) {
  rapidjson::Document doc;
  if (!ParseJson(ZtCfg().GetConfigFile("layout.json"), doc)) return false;
  const Value* titles = js::ObjectMember(doc, "tradetitle");
  const Value* entry = titles != nullptr ? js::ObjectMember(*titles, item.c_str()) : nullptr;
  // An unknown item is not an error: the result is true and out keeps what the caller put there,
  // so defaults should be set before the call.
  if (entry == nullptr) return true;
  // Here "left" and "top" are texts holding a number, as in "12"; a bare JSON number is passed
  // over and the field is left alone.
  if (const Value* v = js::Member(*entry, "left"); v != nullptr && v->IsString()) {
    out.left = js::TextToInt(v->GetString());
  }
  if (const Value* v = js::Member(*entry, "top"); v != nullptr && v->IsString()) {
    out.top = js::TextToInt(v->GetString());
  }
  js::ReadString(*entry, "text", out.text);
  return true;
}
