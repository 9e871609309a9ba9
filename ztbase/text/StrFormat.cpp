/*
 * Formats printf-style arguments into a string sized to the result; the variadic functions only
 * wrap the va_list ones. The narrow path measures and then writes, while the wide path retries
 * with a doubled buffer.
 */
#include "ztbase/text/StrFormat.h"

#include <cstdio>
#include <cwchar>
#include <vector>

namespace zt {

std::string StringPrintfV(const char* fmt, va_list args) {
  va_list copy;
  va_copy(copy, args);
  char small[256];
  int n = std::vsnprintf(small, sizeof small, fmt, copy);
  va_end(copy);
  if (n < 0) {
    return {};
  }
  // n leaves out the terminator, so 255 characters still fit the stack buffer and 256 need the
  // second pass. That pass uses up `args` itself, which is why the first ran on a copy.
  if (static_cast<size_t>(n) < sizeof small) {
    return std::string(small, static_cast<size_t>(n));
  }
  std::string out(static_cast<size_t>(n) + 1, '\0');
  std::vsnprintf(out.data(), out.size(), fmt, args);
  out.resize(static_cast<size_t>(n));
  return out;
}

std::string StringPrintf(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::string out = StringPrintfV(fmt, args);
  va_end(args);
  return out;
}

std::wstring WStringPrintfV(const wchar_t* fmt, va_list args) {
  // vswprintf does not report the needed size: grow until it fits.
  std::vector<wchar_t> buf(256);
  for (;;) {
    va_list copy;
    va_copy(copy, args);
    int n = std::vswprintf(buf.data(), buf.size(), fmt, copy);
    va_end(copy);
    if (n >= 0) {
      return std::wstring(buf.data(), static_cast<size_t>(n));
    }
    // Conversion errors are negative too and no buffer size cures them, so the loop gives up after
    // the attempt with 16,777,216 characters.
    if (buf.size() >= (1u << 24)) {
      return {};
    }
    buf.resize(buf.size() * 2);
  }
}

std::wstring WStringPrintf(const wchar_t* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::wstring out = WStringPrintfV(fmt, args);
  va_end(args);
  return out;
}

}  // namespace zt
