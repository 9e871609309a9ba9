/*
 * Implements Reset for the converters: it runs the Convert function given as template argument and
 * keeps a zero-terminated copy of the result.
 */
#include "ztbase/text/TextConverters.h"

#include <cstring>
#include <cwchar>

namespace zt::detail {

namespace {
size_t ZeroTerminatedLength(const char* s) { return std::strlen(s); }
size_t ZeroTerminatedLength(const wchar_t* s) { return std::wcslen(s); }
}  // namespace

template <typename To, typename From, std::basic_string<To> (*Convert)(const From*, size_t)>
void TextConverter<To, From, Convert>::Reset(const From* src) {
  buffer_.reset();
  length_ = 0;
  // Null leaves the held pointer null, while an empty string yields a buffer with just the
  // terminator; both have length 0.
  if (src == nullptr) {
    return;
  }
  std::basic_string<To> out = Convert(src, ZeroTerminatedLength(src));
  buffer_ = std::make_unique<To[]>(out.size() + 1);
  std::memcpy(buffer_.get(), out.data(), out.size() * sizeof(To));
  buffer_[out.size()] = To();
  length_ = static_cast<int>(out.size());
}

// Reset is defined only in this .cpp, so a further combination needs its own line here to link.
template class TextConverter<char, wchar_t, &WideToGbk>;
template class TextConverter<wchar_t, char, &GbkToWide>;
template class TextConverter<wchar_t, char, &Utf8ToWide>;
template class TextConverter<char, wchar_t, &WideToUtf8>;

}  // namespace zt::detail
