// Four small converters that turn one text between a narrow and a wide
// encoding and hold the zero-terminated result while they live. The "ANSI"
// code page is GBK. An object is used by one thread at a time.
#pragma once

#include <memory>
#include <string>

#include "ztbase/ZtBaseExport.h"
#include "ztbase/text/Encoding.h"

namespace zt::detail {

// The shared shape: convert on construction or Reset, hand out the result.
template <typename To, typename From, std::basic_string<To> (*Convert)(const From*, size_t)>
class ZTBASE_API TextConverter {
 public:
  TextConverter() = default;
  explicit TextConverter(const From* src) { Reset(src); }
  explicit TextConverter(const std::basic_string<From>& src) { Reset(src); }
  TextConverter(const TextConverter&) = delete;
  TextConverter& operator=(const TextConverter&) = delete;

  void Reset(const From* src);
  void Reset(const std::basic_string<From>& src) { Reset(src.c_str()); }

  operator const To*() const { return buffer_.get(); }
  int Len() const { return length_; }

 private:
  std::unique_ptr<To[]> buffer_;
  int length_ = 0;
};

}  // namespace zt::detail

// Wide text to the ANSI code page (GBK).
class ZTBASE_API UtfToAnsi : public zt::detail::TextConverter<char, wchar_t, &zt::WideToGbk> {
 public:
  using TextConverter::TextConverter;
};

// The ANSI code page (GBK) to wide text.
class ZTBASE_API AnsiToUtf : public zt::detail::TextConverter<wchar_t, char, &zt::GbkToWide> {
 public:
  using TextConverter::TextConverter;
};

// UTF-8 to wide text.
class ZTBASE_API Utf8ToUnicode : public zt::detail::TextConverter<wchar_t, char, &zt::Utf8ToWide> {
 public:
  using TextConverter::TextConverter;
};

// Wide text to UTF-8.
class ZTBASE_API UnicodeToUtf8 : public zt::detail::TextConverter<char, wchar_t, &zt::WideToUtf8> {
 public:
  using TextConverter::TextConverter;
};
