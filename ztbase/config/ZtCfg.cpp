/*
 * Builds the configuration paths, matches instrument ids, parses colours and drives the loading of
 * the JSON files at start. A loader turns a name into a path, parses the file into a local
 * document and hands that to the reader functions listed in CfgReaders.h. The documents die when
 * loading ends, so a reader has to copy whatever it wants to keep. JSON file access and text
 * conversion are passed on to the zt::json and zt helpers.
 */
#include "ztbase/config/ZtCfg.h"

#include "platform/base/Paths.h"
#include "ztbase/config/CfgReaders.h"
#include "ztbase/json/JsonFile.h"
#include "ztbase/text/Encoding.h"

namespace {

// Changes A to Z only, whatever the locale, so bytes of multi-byte text compare exactly.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

bool StartsWithNoCase(const std::string& s, const std::string& prefix) {
  // The size test comes first, so a text shorter than the prefix fails at once. An empty prefix
  // matches everything.
  return s.size() >= prefix.size() && EqualsNoCase(s.substr(0, prefix.size()), prefix);
}

bool EndsWithNoCase(const std::string& s, const std::string& suffix) {
  // The size test also keeps the subtraction from wrapping below zero.
  return s.size() >= suffix.size() && EqualsNoCase(s.substr(s.size() - suffix.size()), suffix);
}

// Gives -1 for a character that is no hexadecimal digit; ParseHexColor uses this to find the end
// of the number.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = LowerAscii(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

// ---- Folders -----------------------------------------------------------------

std::string ZtCfg::GetCurDirectory() { return zt::GetProgramFolder(); }

std::string ZtCfg::GetCfgDirectory() { return GetCurDirectory() + "cfg/"; }

std::string ZtCfg::GetLayoutDirectory() { return GetCurDirectory() + "cfg/skin/modules/layout/"; }

std::string ZtCfg::GetConfigFile(const std::string& name) { return GetCfgDirectory() + zt::NormalizeSlashes(name); }

std::string ZtCfg::GetJsonFile(const std::string& name) {
  return GetCurDirectory() + "cfg/skin/style/" + zt::NormalizeSlashes(name);
}

// ---- JSON helpers --------------------------------------------------------------

bool ZtCfg::ParseJson(const std::string& path, rapidjson::Document& doc) {
  // A missing file and a malformed one both give false here; callers that must tell them apart
  // need the FileState itself.
  return zt::json::ReadFile(path, doc) == zt::json::FileState::kRead;
}

bool ZtCfg::PutJson(const std::string& path, const rapidjson::Document& doc, bool pretty) {
  return zt::json::WriteFile(path, doc, pretty);
}

rapidjson::Value ZtCfg::ToValue(const std::string& text, rapidjson::Document::AllocatorType& alloc) {
  // Passing the allocator makes RapidJSON copy the characters, so the value does not depend on the
  // lifetime of the text. The explicit size keeps zero bytes inside it.
  return rapidjson::Value(text.c_str(), static_cast<rapidjson::SizeType>(text.size()), alloc);
}

rapidjson::Value ZtCfg::ToValue(int number, rapidjson::Document::AllocatorType& alloc) {
  return ToValue(std::to_string(number), alloc);
}

// ---- Text conversions ------------------------------------------------------------

std::wstring ZtCfg::UTF8toUNICODE(const std::string& text) { return zt::Utf8ToWide(text); }

std::string ZtCfg::UNICODEtoUTF8(const std::wstring& text) { return zt::WideToUtf8(text); }

std::wstring ZtCfg::GBKtoUNICODE(const std::string& text) { return zt::GbkToWide(text); }

std::string ZtCfg::UNICODEtoGBK(const std::wstring& text) { return zt::WideToGbk(text); }

// ---- Instrument ids ----------------------------------------------------------------

void ZtCfg::SplitObj(const std::string& id, std::string& code, std::string& exchange) {
  // The last dot separates the exchange, so a code may hold dots itself: "a.b.SGE" gives "a.b" and
  // "SGE".
  size_t dot = id.rfind('.');
  if (dot == std::string::npos) {
    return;
  }
  code = id.substr(0, dot);
  exchange = id.substr(dot + 1);
}

bool ZtCfg::CmpObj(const std::string& id, const std::string& pattern) {
  std::string idCode, idExchange, patCode, patExchange;
  SplitObj(id, idCode, idExchange);
  SplitObj(pattern, patCode, patExchange);
  // An id or pattern without a dot leaves its code and exchange empty here. A pattern without a
  // dot therefore matches only ids whose exchange is empty too.
  if (patExchange != "*" && !EqualsNoCase(patExchange, idExchange)) {
    return false;
  }
  // The '*' counts in the pattern's length, which is what makes it stand for at least one
  // character: "ag*" has three characters, so "ag" fails and "ag2" passes. It also keeps prefix
  // and suffix from sharing characters of the id: "ab*ba" does not match "aba".
  if (idCode.size() < patCode.size()) {
    return false;
  }
  size_t star = patCode.find('*');
  if (star == std::string::npos) {
    return EqualsNoCase(idCode, patCode);
  }
  std::string before = patCode.substr(0, star);
  // Only the first '*' is a wildcard; a later one stays in the suffix and must occur literally in
  // the id.
  std::string after = patCode.substr(star + 1);
  return StartsWithNoCase(idCode, before) && EndsWithNoCase(idCode, after);
}

// ---- Colours -----------------------------------------------------------------------

TRgbBytes ZtCfg::ParseHexColor(const std::string& text) {
  TRgbBytes rgb;
  // The "0x" may stand anywhere in the text to pass this test, but the number is still read from
  // the start.
  if (text.empty() || (text.find("0x") == std::string::npos && text.find("0X") == std::string::npos)) {
    return rgb;
  }
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  // The prefix is skipped only when a hexadecimal digit follows it. Otherwise reading starts at
  // the '0' and stops at the 'x', which gives zero.
  if (i + 1 < text.size() && text[i] == '0' && LowerAscii(text[i + 1]) == 'x' && i + 2 < text.size() &&
      HexValue(text[i + 2]) >= 0) {
    i += 2;
  }
  std::uint32_t value = 0;
  for (; i < text.size() && HexValue(text[i]) >= 0; ++i) {
    // With more than eight digits the leading ones are shifted out, so the last eight count.
    value = (value << 4) | static_cast<std::uint32_t>(HexValue(text[i]));
  }
  // Each cast keeps the low eight bits of the shifted value: "0xFF8000" gives 255, 128 and 0. Bits
  // 24 to 31 are dropped, so "0x11223344" gives 0x22, 0x33 and 0x44.
  rgb.r = static_cast<std::uint8_t>(value >> 16);
  rgb.g = static_cast<std::uint8_t>(value >> 8);
  rgb.b = static_cast<std::uint8_t>(value);
  return rgb;
}

// ---- Loaders -------------------------------------------------------------------------

namespace {

bool RunReaders(const std::string& path, std::span<const zt::cfg::RootReader> readers) {
  rapidjson::Document doc;
  if (!ZtCfg::ParseJson(path, doc)) {
    return false;
  }
  // A file that parses but has no object at its root still counts as loaded; the readers are not
  // run and their records keep their values.
  if (doc.IsObject()) {
    for (zt::cfg::RootReader read : readers) {
      // Readers run in the order of the span and share one document.
      read(doc);
    }
  }
  return true;
}

}  // namespace

bool ZtCfg::LoadConfigFile(const std::string& name) {
  return RunReaders(GetConfigFile(name), zt::cfg::ConfigFileReaders());
}

bool ZtCfg::LoadLayOutFile(const std::string& name) {
  return RunReaders(GetConfigFile(name), zt::cfg::LayoutFileReaders());
}

bool ZtCfg::LoadOtherFile() {
  for (const zt::cfg::OtherFile& file : zt::cfg::OtherFiles()) {
    std::string path = file.folder == zt::cfg::Folder::kConfig ? GetConfigFile(file.name) : GetJsonFile(file.name);
    // A new document for each file, so nothing of the previous one carries over. A file that
    // cannot be read is passed over and the rest still load.
    rapidjson::Document doc;
    if (ParseJson(path, doc)) {
      file.read(doc);
    }
  }
  return true;
}
