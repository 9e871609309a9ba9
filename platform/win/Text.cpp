/*
 * Converts between wide strings and UTF-8 or GBK bytes through iconv. Each public function cuts
 * its input at the first NUL and passes it to one shared loop, which puts a replacement for what
 * iconv refuses and carries on. A call opens and closes its own descriptor, so calls share no
 * state.
 */
#include "platform/win/detail/Text.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace zt::win::detail {

namespace {

// Converts through iconv one step at a time so that a bad unit is replaced
// instead of failing the whole text.
template <class In, class Out>
Out Convert(const char* to, const char* from, const In& input, typename Out::value_type bad, size_t unit) {
  Out out;
  iconv_t cd = iconv_open(to, from);
  // An encoding iconv does not know gives an empty text.
  if (cd == reinterpret_cast<iconv_t>(-1)) return out;
  const char* src = reinterpret_cast<const char*>(input.data());
  size_t left = input.size() * sizeof(typename In::value_type);
  std::vector<char> buf(64);
  while (left > 0) {
    char* in = const_cast<char*>(src);
    char* dst = buf.data();
    size_t room = buf.size();
    size_t r = iconv(cd, &in, &left, &dst, &room);
    size_t produced = buf.size() - room;
    out.append(reinterpret_cast<const typename Out::value_type*>(buf.data()),
               produced / sizeof(typename Out::value_type));
    src = in;
    if (r == static_cast<size_t>(-1)) {
      // Only the 64-byte buffer was full: its content is already appended, and src and left have
      // moved on.
      if (errno == E2BIG) continue;
      out.push_back(bad);
      // Skips one byte of multibyte input or one whole wchar_t; a sequence cut off at the end
      // lands here too.
      size_t skip = std::min(left, unit);
      src += skip;
      left -= skip;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(cd);
  return out;
}

template <class S>
S UpToNul(const S& s) {
  auto n = s.find(typename S::value_type(0));
  return n == S::npos ? s : s.substr(0, n);
}

}  // namespace

std::wstring Utf8ToWide(const std::string& text) {
  return Convert<std::string, std::wstring>("WCHAR_T", "UTF-8", UpToNul(text), L'\uFFFD', 1);
}

std::string WideToUtf8(const std::wstring& text) {
  return Convert<std::wstring, std::string>("UTF-8", "WCHAR_T", UpToNul(text), '?', sizeof(wchar_t));
}

std::wstring GbkToWide(const std::string& text) {
  return Convert<std::string, std::wstring>("WCHAR_T", "GBK", UpToNul(text), L'\uFFFD', 1);
}

std::string WideToGbk(const std::wstring& text) {
  return Convert<std::wstring, std::string>("GBK", "WCHAR_T", UpToNul(text), '?', sizeof(wchar_t));
}

}  // namespace zt::win::detail
