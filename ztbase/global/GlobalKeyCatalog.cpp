/*
 * Builds the key reference table once per process from the catalogue rows and rewrites the file in
 * the program folder when its bytes differ.
 */
#include "platform/base/Paths.h"
#include "ztbase/global/GlobalKeys.h"
#include "ztbase/text/Encoding.h"
#include "ztbase/util/FileUtil.h"

namespace zt {

namespace {

// A column of 30 bytes; a longer text still gets one blank after it.
void AppendColumn(std::string& out, const std::string& text) {
  out += text;
  // Widths count bytes, not characters, so a Chinese character in GBK takes two.
  out.append(text.size() < 30 ? 30 - text.size() : 1, ' ');
}

std::string Gbk(std::string_view utf8) { return Utf8ToGbk(std::string(utf8)); }

std::string BuildCatalogText() {
  // A two-character heading is 4 bytes in GBK; with this gap it fills 32.
  const std::string gap(28, ' ');
  std::string out = Gbk("类型") + gap + Gbk("字段") + gap + Gbk("描述") + gap + Gbk("key值") + "\r\n";
  for (const gkey::CatalogRow& row : gkey::kCatalog) {
    AppendColumn(out, std::string(row.family));
    AppendColumn(out, std::string(row.field));
    AppendColumn(out, "\"" + Gbk(row.description) + "\"");
    AppendColumn(out, std::string(row.key));
    out += "\r\n";
  }
  return out;
}

}  // namespace

std::string GlobalKeyCatalogText() {
  static const std::string text = BuildCatalogText();
  return text;
}

void WriteGlobalKeyCatalog() {
  std::string folder = GetProgramFolder();
  if (folder.empty()) {
    return;
  }
  std::string path = folder + "global.txt";
  std::string text = GlobalKeyCatalogText();
  std::string current;
  // A failed read counts as a difference, so a missing file gets written.
  if (ReadWholeFile(path, current) && current == text) {
    return;  // every module writes the same bytes: spare the rewrite
  }
  WriteFileReplacing(path, text);
}

}  // namespace zt
