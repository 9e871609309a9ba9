/*
 * Converts between raw bytes and their percent-escaped text, one byte at a time and without regard
 * to character encoding. Both encoders write escapes through AppendEscape and differ in what they
 * keep and in how they treat a blank; one decoder reads the output of either.
 */
#include "ztbase/cmd/UrlCoding.h"

#include <cstring>

namespace zt {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Needs the unsigned byte so that the shift yields an index from 0 to 15; 0xE4 becomes "%E4".
void AppendEscape(std::string& out, unsigned char byte) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out.push_back('%');
  out.push_back(kHex[byte >> 4]);
  out.push_back(kHex[byte & 0xF]);
}

bool IsAlnum(unsigned char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool Kept(unsigned char c, unsigned kinds) {
  // strchr also finds the terminating zero, so a zero byte must be ruled out first.
  auto in = [c](const char* set) { return c != 0 && std::strchr(set, c) != nullptr; };
  return ((kinds & kUrlDigit) && c >= '0' && c <= '9') || ((kinds & kUrlLower) && c >= 'a' && c <= 'z') ||
         ((kinds & kUrlUpper) && c >= 'A' && c <= 'Z') || ((kinds & kUrlUnreserved) && in("-._~")) ||
         ((kinds & kUrlMark) && in("!'()*")) || ((kinds & kUrlBracket) && in("[]")) ||
         ((kinds & kUrlGenDelim) && in("#/:?@")) || ((kinds & kUrlSubDelim) && in("!$&'()*+,;=")) ||
         ((kinds & kUrlJsSafe) && in("*+-./@_"));
}

}  // namespace

// An escape cut off by the end of the text is copied as it stands: "%41+%4" becomes "A %4".
std::string PercentDecode(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '+') {
      out.push_back(' ');
    } else if (c == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2])));
      i += 2;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::string FormEncode(const std::string& text) {
  std::string out;
  out.reserve(text.size() * 3);
  for (unsigned char c : text) {
    if (IsAlnum(c)) {
      out.push_back(static_cast<char>(c));
    } else if (c == ' ') {
      out.push_back('+');
    } else {
      AppendEscape(out, c);
    }
  }
  return out;
}

// A '+' kept through kUrlSubDelim or kUrlJsSafe comes back from PercentDecode as a blank.
std::string PercentEncode(const std::string& text, unsigned kinds) {
  std::string out;
  out.reserve(text.size() * 3);
  for (unsigned char c : text) {
    if (Kept(c, kinds)) {
      out.push_back(static_cast<char>(c));
    } else {
      AppendEscape(out, c);
    }
  }
  return out;
}

}  // namespace zt
