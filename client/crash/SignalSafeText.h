// Text building that a signal handler may do: a fixed buffer that is
// appended to (text, zero-padded decimals, hexadecimals) and cut at its
// capacity, a calendar date from seconds, and UTF-8 to UTF-16LE. Nothing
// here allocates, locks or calls the C library's formatters. Values only;
// any thread.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zt::crash {

template <size_t N>
class FixedText {
 public:
  FixedText() { text_[0] = '\0'; }

  FixedText& Add(char c) {
    if (size_ < N) {
      text_[size_++] = c;
      text_[size_] = '\0';
    } else {
      cut_ = true;
    }
    return *this;
  }
  FixedText& Add(const char* text) {
    for (; text != nullptr && *text != '\0'; ++text) Add(*text);
    return *this;
  }
  // At least `width` digits, zeros in front; a minus sign before them.
  FixedText& AddDecimal(int64_t value, int width = 1) {
    uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    if (value < 0) Add('-');
    return AddDigits(magnitude, 10, width);
  }
  // "0x" and lower-case hexadecimal digits.
  FixedText& AddHex(uint64_t value) {
    Add("0x");
    return AddDigits(value, 16, 1);
  }

  const char* Data() const { return text_; }
  size_t Size() const { return size_; }
  // Whether something did not fit.
  bool Cut() const { return cut_; }

 private:
  FixedText& AddDigits(uint64_t value, unsigned base, int width) {
    char digits[24];
    int n = 0;
    do {
      digits[n++] = "0123456789abcdef"[value % base];
      value /= base;
    } while (value != 0);
    for (int pad = width - n; pad > 0; --pad) Add('0');
    while (n > 0) Add(digits[--n]);
    return *this;
  }

  char text_[N + 1];
  size_t size_ = 0;
  bool cut_ = false;
};

struct CivilTime {
  int year, month, day, hour, minute, second;
};

// The calendar fields of seconds since 1970-01-01 00:00:00 (proleptic
// Gregorian, any offset already added).
inline CivilTime CivilFromSeconds(int64_t seconds) {
  int64_t days = seconds / 86400;
  int64_t rest = seconds % 86400;
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  // Days to a date, with years that start on 1 March.
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t dayOfEra = days - era * 146097;
  const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t mp = (5 * dayOfYear + 2) / 153;
  const int day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  const int year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
  return {
      year, month, day, static_cast<int>(rest / 3600), static_cast<int>(rest / 60 % 60), static_cast<int>(rest % 60)};
}

// Writes the UTF-16LE code units of the UTF-8 text into `out`, as many
// whole characters as fit in `capacity` bytes; returns the bytes written.
// A byte that starts no valid sequence becomes U+FFFD.
inline size_t Utf8ToUtf16Le(const char* text, size_t length, unsigned char* out, size_t capacity) {
  size_t written = 0;
  auto unit = [&](uint32_t u) {
    out[written++] = static_cast<unsigned char>(u & 0xFF);
    out[written++] = static_cast<unsigned char>(u >> 8);
  };
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  size_t i = 0;
  while (i < length) {
    uint32_t c = s[i];
    size_t more = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 4;
    uint32_t code = 0xFFFD;
    size_t used = 1;
    if (more == 0) {
      code = c;
    } else if (more < 4) {
      uint32_t value = c & (0x3F >> more);
      size_t k = 1;
      for (; k <= more && i + k < length && (s[i + k] & 0xC0) == 0x80; ++k) value = (value << 6) | (s[i + k] & 0x3F);
      static constexpr uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
      if (k == more + 1 && value >= kLeast[more] && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF)) {
        code = value;
        used = more + 1;
      }
    }
    size_t need = code >= 0x10000 ? 4 : 2;
    if (written + need > capacity) break;
    if (code >= 0x10000) {
      unit(0xD800 + ((code - 0x10000) >> 10));
      unit(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      unit(code);
    }
    i += used;
  }
  return written;
}

}  // namespace zt::crash
