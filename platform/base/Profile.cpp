/*
 * Looks up one key in an INI file by reading it line by line from the top, opened afresh for each
 * call. Both public calls go through ReadValue, which gives nullopt alike for a null argument, a
 * file that cannot be opened and an absent key, so the callers fall back to the default in each of
 * these cases.
 */
#include "platform/base/Profile.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Folds only A to Z, so bytes of non-ASCII text must match exactly.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// A key with nothing after its '=' gives an empty string, not nullopt, so the callers do not use
// their default for it.
std::optional<std::string> ReadValue(LPCSTR section, LPCSTR key, LPCSTR fileName) {
  if (!section || !key || !fileName) return std::nullopt;
  std::ifstream in(fileName, std::ios::binary);
  if (!in) return std::nullopt;
  const std::string_view wantSection = Trim(section);
  const std::string_view wantKey = Trim(key);
  bool inSection = false;
  bool sectionSeen = false;
  std::string line;
  while (std::getline(in, line)) {
    std::string_view l = Trim(line);
    if (l.empty() || l.front() == ';') continue;
    if (l.front() == '[') {
      size_t close = l.find(']');
      // The name starts after the '[', so its length is close - 1: in "[ab]" close is 3 and the
      // length 2. Without a ']' the rest of the line is the name.
      std::string_view name = Trim(l.substr(1, close == std::string_view::npos ? l.size() - 1 : close - 1));
      // Only the first section of the name counts.
      if (inSection) return std::nullopt;
      inSection = !sectionSeen && SameName(name, wantSection);
      sectionSeen = sectionSeen || inSection;
      continue;
    }
    if (!inSection) continue;
    size_t eq = l.find('=');
    if (eq == std::string_view::npos) continue;
    // The line is split at its first '=', so "k=a=b" gives "a=b". The result is a copy because the
    // view points into `line`.
    if (SameName(Trim(l.substr(0, eq)), wantKey)) return std::string(Trim(l.substr(eq + 1)));
  }
  return std::nullopt;
}

}  // namespace

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                               LPCSTR fileName) {
  // A size of 0 must leave here, since size - 1 below would wrap to a huge unsigned count.
  if (!buffer || size == 0) return 0;
  std::optional<std::string> value = ReadValue(section, key, fileName);
  std::string_view text;
  if (value) {
    text = *value;
  } else {
    text = defaultValue ? defaultValue : "";
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  }
  // A zero byte inside the value ends it, as it would in the caller's buffer.
  text = text.substr(0, std::min(text.find('\0'), text.size()));
  size_t n = std::min<size_t>(text.size(), size - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<DWORD>(n);
}

UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName) {
  std::optional<std::string> value = ReadValue(section, key, fileName);
  if (!value) return static_cast<UINT>(defaultValue);
  const char* p = value->c_str();
  bool negative = false;
  if (*p == '-' || *p == '+') negative = *p++ == '-';
  UINT n = 0;
  // Wraps like the Windows call on overflow rather than faulting.
  for (; *p >= '0' && *p <= '9'; ++p) n = n * 10u + static_cast<UINT>(*p - '0');
  // Negated as unsigned, so "-5" returns 4294967291, which a caller converting to int reads as -5.
  return negative ? 0u - n : n;
}
