// Reading back what the PDF printer wrote: the file's page count, and its
// text as pdftotext (poppler-utils) extracts it, pages ended by form feeds.
#pragma once

#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

namespace zt_test {

// The page objects of a PDF file (its page tree nodes not counted); -1 when
// the file cannot be read or is no PDF.
inline int PdfPageCount(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (bytes.rfind("%PDF-", 0) != 0) return -1;
  static const std::regex page(R"(/Type\s*/Page(?![s\w]))");
  return static_cast<int>(
      std::distance(std::sregex_iterator(bytes.begin(), bytes.end(), page), std::sregex_iterator()));
}

inline std::string PdfText(const std::string& path) {
  std::string text;
  FILE* out = ::popen(("pdftotext -q '" + path + "' - 2>/dev/null").c_str(), "r");
  if (out == nullptr) return text;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;) text.append(buffer, n);
  ::pclose(out);
  return text;
}

}  // namespace zt_test
