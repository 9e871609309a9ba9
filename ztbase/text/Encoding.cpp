/*
 * Converts whole strings between wchar_t text and UTF-8 or GBK on top of iconv. Each of the four
 * pointer-and-length functions owns a thread_local Converter for its direction, trims the input at
 * the first zero and lets Converter::Run convert, grow the buffer and replace bad units. Utf8ToGbk
 * and GbkToUtf8 chain two such functions, with wide text in between. Callers get no error report:
 * failures show up as replacement characters or an empty string.
 */
#include "ztbase/text/Encoding.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <cwchar>

namespace zt {

namespace {

// One iconv descriptor per direction and thread: opening one is costly and
// a descriptor carries state, so it is never shared between threads.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(::iconv_open(to, from)) {}
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) ::iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts `len` bytes; on an undecodable or unencodable unit it writes
  // `replacement` and skips `skip` input bytes.
  std::string Run(const char* in, size_t len, const std::string& replacement, size_t skip) {
    std::string out;
    // A descriptor that iconv_open refused gives empty output, the same as empty input. The length
    // test also keeps a null pointer, which NarrowLen and WideLen measure as 0, away from iconv.
    if (cd_ == reinterpret_cast<iconv_t>(-1) || len == 0) {
      return out;
    }
    ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    // Only a first guess: 100 ASCII bytes become 400 bytes with a four-byte wchar_t, so the 216
    // reserved here double once to 432.
    out.resize(len * 2 + 16);
    char* src = const_cast<char*>(in);
    size_t srcLeft = len;
    size_t used = 0;
    while (srcLeft > 0) {
      char* dst = out.data() + used;
      size_t dstLeft = out.size() - used;
      size_t r = ::iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
      used = out.size() - dstLeft;
      if (r != static_cast<size_t>(-1)) {
        break;
      }
      if (errno == E2BIG) {
        // iconv has already moved src and srcLeft past what it converted, so the next round
        // continues there; dst is recomputed from `used` because resize may move the buffer.
        out.resize(out.size() * 2);
        continue;
      }
      // EILSEQ or EINVAL (a unit cut short at the end): replace one unit.
      if (out.size() - used < replacement.size()) {
        out.resize(out.size() * 2 + replacement.size());
      }
      std::memcpy(out.data() + used, replacement.data(), replacement.size());
      used += replacement.size();
      // With a skip of 1, a UTF-8 tail of E4 BD yields two replacements: E4 starts an unfinished
      // unit, then BD alone is invalid.
      size_t step = skip < srcLeft ? skip : srcLeft;
      src += step;
      srcLeft -= step;
      ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    }
    // Flush any shift state.
    char* dst = out.data() + used;
    size_t dstLeft = out.size() - used;
    ::iconv(cd_, nullptr, nullptr, &dst, &dstLeft);
    used = out.size() - dstLeft;
    out.resize(used);
    return out;
  }

 private:
  iconv_t cd_;
};

constexpr const char* kWide = "WCHAR_T";
constexpr const char* kGbk = "CP936";

const std::string& WideReplacement() {
  static const std::string rep = [] {
    wchar_t w = 0xFFFD;
    return std::string(reinterpret_cast<const char*>(&w), sizeof w);
  }();
  return rep;
}

size_t NarrowLen(const char* text, size_t len) {
  const void* nul = text != nullptr ? std::memchr(text, 0, len) : nullptr;
  return nul != nullptr ? static_cast<size_t>(static_cast<const char*>(nul) - text) : (text ? len : 0);
}

size_t WideLen(const wchar_t* text, size_t len) {
  if (text == nullptr) return 0;
  const wchar_t* nul = std::wmemchr(text, L'\0', len);
  return nul != nullptr ? static_cast<size_t>(nul - text) : len;
}

std::wstring ToWide(Converter& conv, const char* text, size_t len) {
  std::string bytes = conv.Run(text, NarrowLen(text, len), WideReplacement(), 1);
  return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
}

std::string FromWide(Converter& conv, const wchar_t* text, size_t len, const std::string& replacement) {
  return conv.Run(reinterpret_cast<const char*>(text), WideLen(text, len) * sizeof(wchar_t), replacement,
                  sizeof(wchar_t));
}

}  // namespace

std::wstring Utf8ToWide(const char* text, size_t len) {
  thread_local Converter conv(kWide, "UTF-8");
  return ToWide(conv, text, len);
}

std::string WideToUtf8(const wchar_t* text, size_t len) {
  thread_local Converter conv("UTF-8", kWide);
  return FromWide(conv, text, len, "\xEF\xBF\xBD");
}

std::wstring GbkToWide(const char* text, size_t len) {
  thread_local Converter conv(kWide, kGbk);
  return ToWide(conv, text, len);
}

std::string WideToGbk(const wchar_t* text, size_t len) {
  thread_local Converter conv(kGbk, kWide);
  return FromWide(conv, text, len, "?");
}

// A byte that is not valid UTF-8 becomes U+FFFD first, which GBK lacks, so it ends up as '?'.
std::string Utf8ToGbk(const std::string& s) { return WideToGbk(Utf8ToWide(s)); }
std::string GbkToUtf8(const std::string& s) { return WideToUtf8(GbkToWide(s)); }

}  // namespace zt
