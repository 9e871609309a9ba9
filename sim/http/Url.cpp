/*
 * Cuts request text at its separators first and decodes the pieces afterwards, so an encoded '?',
 * '&' or '=' stays data. SplitTarget gives a decoded path but a raw query, which is the form
 * QueryValue expects. Cookie values are trimmed but not decoded. An absent key gives nullopt, a
 * present but empty one "".
 */
#include "sim/http/Url.h"

#include <algorithm>

namespace ztsim::http {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string Trim(const std::string& text) {
  const size_t begin = text.find_first_not_of(' ');
  if (begin == std::string::npos) return {};
  return text.substr(begin, text.find_last_not_of(' ') - begin + 1);
}

}  // namespace

Target SplitTarget(const std::string& target) {
  const size_t mark = target.find('?');
  Target out;
  // "/a%3Fb?x=1" gives the path "/a?b" and the query "x=1"; a '+' in the path stays a plus.
  out.path = PercentDecode(target.substr(0, mark), false);
  if (mark != std::string::npos) out.query = target.substr(mark + 1);
  return out;
}

std::string PercentDecode(const std::string& text, bool plusIsBlank) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Both digits must lie within the text, so a trailing "%4" is copied as it is. The output is
    // not decoded again: "%2541" gives "%41".
    if (c == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2])));
      i += 2;
    } else if (c == '+' && plusIsBlank) {
      out.push_back(' ');
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::optional<std::string> QueryValue(const std::string& query, const std::string& key, bool plusIsBlank) {
  size_t pos = 0;
  while (pos <= query.size()) {
    // With no further '&' find gives npos and min turns it into the end of the text; pos then
    // becomes size + 1 and ends the loop.
    const size_t end = std::min(query.find('&', pos), query.size());
    const std::string item = query.substr(pos, end - pos);
    const size_t eq = item.find('=');
    // plusIsBlank governs the value alone; a '+' in a key is a blank in either case.
    if (PercentDecode(item.substr(0, eq), true) == key) {
      return eq == std::string::npos ? std::string() : PercentDecode(item.substr(eq + 1), plusIsBlank);
    }
    pos = end + 1;
  }
  return std::nullopt;
}

std::optional<std::string> CookieValue(const std::string& header, const std::string& name) {
  size_t pos = 0;
  while (pos <= header.size()) {
    const size_t end = std::min(header.find(';', pos), header.size());
    const std::string item = header.substr(pos, end - pos);
    const size_t eq = item.find('=');
    // Only the first '=' divides, so a value may hold more of them.
    if (eq != std::string::npos && Trim(item.substr(0, eq)) == name) return Trim(item.substr(eq + 1));
    pos = end + 1;
  }
  return std::nullopt;
}

std::string HtmlEscape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

std::string PercentEncode(const std::string& text) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (const char ch : text) {
    // Without the unsigned copy a byte from 0x80 up could be negative and index before the digits.
    const unsigned char c = static_cast<unsigned char>(ch);
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out.push_back(ch);
    } else {
      out.push_back('%');
      out.push_back(digits[c >> 4]);
      out.push_back(digits[c & 15]);
    }
  }
  return out;
}

}  // namespace ztsim::http
