/*
 * Implements the wide string's editing, searching and printf-style formatting on top of one
 * std::wstring. The Format family passes its arguments to FormatMfc, which walks the format text,
 * reads each argument with its proper type and has Emit print it through a single swprintf
 * conversion. The other methods work on s_ directly, mostly clamping positions and counts or
 * treating a null pointer as empty text, and turn npos into -1 where an index is returned. Code
 * that writes through GetBuffer has to call ReleaseBuffer before the length is right again.
 */
#include "platform/mfc/String.h"

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <cwctype>
#include <vector>

#include "platform/win/Resource.h"
#include "platform/win/detail/Text.h"

namespace zt {

namespace {

// Formats one value with a single conversion, growing the buffer as needed.
template <class T>
void Emit(std::wstring& out, const std::wstring& piece, T value) {
  // swprintf returns a negative value when the buffer is too small and does not tell the size
  // needed, so the buffer grows fourfold from 64 until the text fits.
  std::vector<wchar_t> buf(64);
  while (true) {
    int n = std::swprintf(buf.data(), buf.size(), piece.c_str(), value);
    if (n >= 0 && static_cast<size_t>(n) < buf.size()) {
      out.append(buf.data(), static_cast<size_t>(n));
      return;
    }
    // An encoding error is negative as well and would loop forever without this limit. After
    // giving up, nothing is appended for this conversion.
    if (buf.size() > (1u << 24)) return;  // a width that large is a bad format
    buf.resize(buf.size() * 4);
  }
}

}  // namespace

// Rebuilds each conversion as its own small format with a uniform length prefix, so the prefixes
// of the class library work with the standard swprintf. A null format gives empty text.
std::wstring FormatMfc(const wchar_t* format, va_list args) {
  std::wstring out;
  if (format == nullptr) return out;
  va_list ap;
  // Works on a copy, so the caller's list is not advanced here. Each path past this point reaches
  // the va_end at the bottom.
  va_copy(ap, args);
  const wchar_t* p = format;
  while (*p != 0) {
    if (*p != L'%') {
      out += *p++;
      continue;
    }
    // Remembers the percent sign, so a conversion that is unknown or cut short can be copied out
    // as written.
    const wchar_t* start = p++;
    if (*p == L'%') {
      out += L'%';
      ++p;
      continue;
    }
    // The flag loop tests for zero first because wcschr also finds the terminating NUL and would
    // let p run past the end.
    std::wstring piece = L"%";
    while (*p != 0 && std::wcschr(L"-+ #0'", *p) != nullptr) piece += *p++;
    // A star takes its argument now and becomes digits, since Emit passes one value only. Width -5
    // yields "%-5", which is the left-align flag with width 5, as printf defines it.
    if (*p == L'*') {
      piece += std::to_wstring(va_arg(ap, int));
      ++p;
    } else {
      while (std::iswdigit(*p)) piece += *p++;
    }
    if (*p == L'.') {
      piece += *p++;
      if (*p == L'*') {
        piece += std::to_wstring(va_arg(ap, int));
        ++p;
      } else {
        while (std::iswdigit(*p)) piece += *p++;
      }
    }
    enum class Len { kNone, kHH, kH, kL, kLL, kBigL, kJ, kZ, kT, kW } len = Len::kNone;
    if (p[0] == L'I' && p[1] == L'6' && p[2] == L'4') {
      len = Len::kLL;
      p += 3;
    } else if (p[0] == L'I' && p[1] == L'3' && p[2] == L'2') {
      p += 3;
    } else if (*p == L'I') {
      len = Len::kZ;
      ++p;
    } else if (p[0] == L'h' && p[1] == L'h') {
      len = Len::kHH;
      p += 2;
    } else if (*p == L'h') {
      len = Len::kH;
      ++p;
    } else if (p[0] == L'l' && p[1] == L'l') {
      len = Len::kLL;
      p += 2;
    } else if (*p == L'l') {
      len = Len::kL;
      ++p;
    } else if (*p == L'q') {
      len = Len::kLL;
      ++p;
    } else if (*p == L'L') {
      len = Len::kBigL;
      ++p;
    } else if (*p == L'j') {
      len = Len::kJ;
      ++p;
    } else if (*p == L'z') {
      len = Len::kZ;
      ++p;
    } else if (*p == L't') {
      len = Len::kT;
      ++p;
    } else if (*p == L'w') {
      len = Len::kW;
      ++p;
    }
    wchar_t conv = *p;
    // The format ended inside a conversion: "abc%5" comes out unchanged.
    if (conv == 0) {
      out.append(start);
      break;
    }
    ++p;
    switch (conv) {
      case L'd':
      case L'i': {
        // va_arg must name the type actually passed, hence one case per length. Small types arrive
        // as int and are cut back here: %hhd with 300 prints 44.
        long long v = 0;
        switch (len) {
          case Len::kL: v = va_arg(ap, long); break;
          case Len::kLL:
          case Len::kBigL: v = va_arg(ap, long long); break;
          case Len::kJ: v = va_arg(ap, intmax_t); break;
          case Len::kZ:
          case Len::kT: v = va_arg(ap, ptrdiff_t); break;
          case Len::kHH: v = static_cast<signed char>(va_arg(ap, int)); break;
          case Len::kH: v = static_cast<short>(va_arg(ap, int)); break;
          default: v = va_arg(ap, int); break;
        }
        // The value is already widened, so one prefix serves all lengths.
        Emit(out, piece + L"lld", v);
        break;
      }
      case L'o':
      case L'u':
      case L'x':
      case L'X': {
        unsigned long long v = 0;
        switch (len) {
          case Len::kL: v = va_arg(ap, unsigned long); break;
          case Len::kLL:
          case Len::kBigL: v = va_arg(ap, unsigned long long); break;
          case Len::kJ: v = va_arg(ap, uintmax_t); break;
          case Len::kZ:
          case Len::kT: v = va_arg(ap, size_t); break;
          // Cutting to the unsigned type keeps sign bits out: %hX with -1 prints FFFF.
          case Len::kHH: v = static_cast<unsigned char>(va_arg(ap, unsigned)); break;
          case Len::kH: v = static_cast<unsigned short>(va_arg(ap, unsigned)); break;
          default: v = va_arg(ap, unsigned); break;
        }
        Emit(out, piece + L"ll" + conv, v);
        break;
      }
      case L'e':
      case L'E':
      case L'f':
      case L'F':
      case L'g':
      case L'G':
      case L'a':
      case L'A':
        // A float argument arrives as double, so only the L prefix changes the type that is read.
        if (len == Len::kBigL) Emit(out, piece + L"L" + conv, va_arg(ap, long double));
        else Emit(out, piece + conv, va_arg(ap, double));
        break;
      case L'c':
      case L'C': {
        bool narrow =
            (conv == L'c' && (len == Len::kH || len == Len::kHH)) || (conv == L'C' && len != Len::kL && len != Len::kW);
        // The step through unsigned char keeps a byte above 127 from being sign-extended into a
        // huge character value.
        wint_t ch = narrow ? static_cast<wint_t>(static_cast<unsigned char>(va_arg(ap, int))) : va_arg(ap, wint_t);
        Emit(out, piece + L"lc", ch);
        break;
      }
      case L's':
      case L'S': {
        // %s is narrow only with h; %S is narrow unless l or w is given.
        bool narrow = (conv == L's' && len == Len::kH) || (conv == L'S' && len != Len::kL && len != Len::kW);
        std::wstring text;
        if (narrow) {
          const char* s = va_arg(ap, const char*);
          // Text is widened before width and precision apply, so %.3hs counts wide characters, not
          // UTF-8 bytes.
          text = s != nullptr ? win::detail::Utf8ToWide(s) : L"(null)";
        } else {
          const wchar_t* s = va_arg(ap, const wchar_t*);
          text = s != nullptr ? s : L"(null)";
        }
        Emit(out, piece + L"ls", text.c_str());
        break;
      }
      case L'p': Emit(out, piece + L"p", va_arg(ap, void*)); break;
      // The pointer is still taken from the list, so later conversions read their own arguments.
      case L'n':
        (void)va_arg(ap, void*);  // never written through: a format must not store
        break;
      // Unknown conversions appear as written and take no value, so "%y" prints "%y".
      default: out.append(start, p); break;
    }
  }
  va_end(ap);
  return out;
}

}  // namespace zt

CString::CString(const char* utf8) : s_(utf8 != nullptr ? zt::win::detail::Utf8ToWide(utf8) : std::wstring()) {}

// Only grows. The added tail is filled with NULs and counts as length until ReleaseBuffer runs.
// The pointer lasts only until the string next changes its storage.
CString::PXSTR CString::GetBuffer(int minLength) {
  if (minLength > GetLength()) s_.resize(static_cast<size_t>(minLength));
  return s_.data();
}

// Unlike GetBuffer, this also shortens the text; a negative length empties it.
CString::PXSTR CString::GetBufferSetLength(int length) {
  s_.resize(static_cast<size_t>(length > 0 ? length : 0));
  return s_.data();
}

// After GetBuffer(100) and writing "abc", the default argument finds the first NUL and sets length
// 3. A larger newLength is cut to the current length, so this call cannot extend the text.
void CString::ReleaseBuffer(int newLength) {
  if (newLength < 0) newLength = static_cast<int>(std::wcslen(s_.c_str()));
  s_.resize(static_cast<size_t>(std::min(newLength, GetLength())));
}

void CString::Format(PCXSTR format, ...) {
  va_list args;
  va_start(args, format);
  FormatV(format, args);
  va_end(args);
}

void CString::AppendFormat(PCXSTR format, ...) {
  va_list args;
  va_start(args, format);
  AppendFormatV(format, args);
  va_end(args);
}

// The new text is complete before s_ is replaced, so an argument may point into this very string,
// as in s.Format(L"%s!", s.GetString()).
void CString::FormatV(PCXSTR format, va_list args) { s_ = zt::FormatMfc(format, args); }

void CString::AppendFormatV(PCXSTR format, va_list args) { s_ += zt::FormatMfc(format, args); }

BOOL CString::LoadString(UINT id) {
  const std::wstring* s = zt::win::FindStringResource(nullptr, id);
  // When the id is not found, the old text stays.
  if (s == nullptr) return FALSE;
  s_ = *s;
  return TRUE;
}

// Compares up to the first NUL, with null as empty text, while operator== between two CStrings
// compares the full lengths.
int CString::Compare(PCXSTR s) const {
  int r = std::wcscmp(s_.c_str(), s != nullptr ? s : L"");
  return r < 0 ? -1 : r > 0 ? 1 : 0;
}

int CString::CompareNoCase(PCXSTR s) const {
  if (s == nullptr) s = L"";
  const wchar_t* a = s_.c_str();
  while (true) {
    wint_t ca = std::towlower(static_cast<wint_t>(*a));
    wint_t cb = std::towlower(static_cast<wint_t>(*s));
    if (ca != cb) return ca < cb ? -1 : 1;
    // Both characters are equal here, so one zero means both texts ended. A shorter text sorts
    // first: "ab" against "ABC" compares 0 with 'c' and gives -1.
    if (ca == 0) return 0;
    ++a;
    ++s;
  }
}

// A count beyond the length gives the whole text, a negative one gives empty text.
CString CString::Left(int count) const {
  count = std::clamp(count, 0, GetLength());
  return CString(s_.substr(0, static_cast<size_t>(count)));
}

CString CString::Right(int count) const {
  count = std::clamp(count, 0, GetLength());
  return CString(s_.substr(s_.size() - static_cast<size_t>(count)));
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const {
  // first is clamped before count, because the room left depends on it: with length 5, Mid(3, 10)
  // returns 2 characters.
  first = std::clamp(first, 0, GetLength());
  count = std::clamp(count, 0, GetLength() - first);
  return CString(s_.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

CString CString::SpanIncluding(PCXSTR chars) const {
  // A null set gives an empty result here; SpanExcluding returns the whole text for it.
  size_t n = chars == nullptr ? 0 : s_.find_first_not_of(chars);
  return CString(s_.substr(0, n == std::wstring::npos ? s_.size() : n));
}

CString CString::SpanExcluding(PCXSTR chars) const {
  size_t n = chars == nullptr ? std::wstring::npos : s_.find_first_of(chars);
  return CString(s_.substr(0, n == std::wstring::npos ? s_.size() : n));
}

// start ends up one past the delimiter that closed the token. For "a,b" and "," it goes from 0 to
// 2, then 4, and the third call sets -1. Runs of delimiters yield no empty tokens, and an empty or
// null delimiter set returns the rest as one token.
CString CString::Tokenize(PCXSTR delimiters, int& start) const {
  if (start < 0 || start >= GetLength()) {
    start = -1;
    return CString();
  }
  std::wstring delims = delimiters != nullptr ? delimiters : L"";
  size_t from = s_.find_first_not_of(delims, static_cast<size_t>(start));
  if (from == std::wstring::npos) {
    start = -1;
    return CString();
  }
  size_t to = s_.find_first_of(delims, from);
  if (to == std::wstring::npos) to = s_.size();
  start = static_cast<int>(to) + 1;
  return CString(s_.substr(from, to - from));
}

int CString::Find(wchar_t ch, int start) const {
  if (start < 0 || start > GetLength()) return -1;
  size_t n = s_.find(ch, static_cast<size_t>(start));
  return n == std::wstring::npos ? -1 : static_cast<int>(n);
}

int CString::Find(PCXSTR sub, int start) const {
  // start may equal the length: an empty sub is then found there, other text gives -1.
  if (sub == nullptr || start < 0 || start > GetLength()) return -1;
  size_t n = s_.find(sub, static_cast<size_t>(start));
  return n == std::wstring::npos ? -1 : static_cast<int>(n);
}

int CString::ReverseFind(wchar_t ch) const {
  size_t n = s_.rfind(ch);
  return n == std::wstring::npos ? -1 : static_cast<int>(n);
}

int CString::FindOneOf(PCXSTR chars) const {
  if (chars == nullptr) return -1;
  size_t n = s_.find_first_of(chars);
  return n == std::wstring::npos ? -1 : static_cast<int>(n);
}

int CString::Replace(wchar_t from, wchar_t to) {
  int n = 0;
  for (wchar_t& c : s_) {
    if (c == from) {
      c = to;
      ++n;
    }
  }
  return n;
}

int CString::Replace(PCXSTR from, PCXSTR to) {
  // An empty search text would match at every position, so it is turned away.
  if (from == nullptr || *from == 0) return 0;
  // Copies are taken because from or to may point into s_, which changes in the loop.
  std::wstring f(from);
  std::wstring t(to != nullptr ? to : L"");
  int n = 0;
  size_t pos = 0;
  while ((pos = s_.find(f, pos)) != std::wstring::npos) {
    s_.replace(pos, f.size(), t);
    // Skips the inserted text, so replacing "a" by "aa" ends: "aba" becomes "aabaa" and 2 is
    // returned.
    pos += t.size();
    ++n;
  }
  return n;
}

int CString::Remove(wchar_t ch) {
  auto n = std::erase(s_, ch);
  return static_cast<int>(n);
}

int CString::Insert(int index, wchar_t ch) {
  index = std::clamp(index, 0, GetLength());
  s_.insert(static_cast<size_t>(index), 1, ch);
  return GetLength();
}

int CString::Insert(int index, PCXSTR s) {
  index = std::clamp(index, 0, GetLength());
  if (s != nullptr) s_.insert(static_cast<size_t>(index), s);
  return GetLength();
}

// erase stops at the end of the text: "hello" with index 3 and count 10 becomes "hel", and 3 is
// returned.
int CString::Delete(int index, int count) {
  if (index < 0) index = 0;
  if (count > 0 && index < GetLength()) s_.erase(static_cast<size_t>(index), static_cast<size_t>(count));
  return GetLength();
}

CString& CString::TrimLeft(PCXSTR chars) {
  // With a null or empty set the first character already differs, so nothing is trimmed. npos
  // means the whole text consists of trimmed characters and is erased.
  size_t n = s_.find_first_not_of(chars != nullptr ? chars : L"");
  s_.erase(0, n == std::wstring::npos ? s_.size() : n);
  return *this;
}

CString& CString::TrimRight(PCXSTR chars) {
  size_t n = s_.find_last_not_of(chars != nullptr ? chars : L"");
  s_.erase(n == std::wstring::npos ? 0 : n + 1);
  return *this;
}

CString& CString::TrimLeft() { return TrimLeft(L" \t\r\n\v\f"); }
CString& CString::TrimRight() { return TrimRight(L" \t\r\n\v\f"); }
CString& CString::Trim() { return TrimLeft().TrimRight(); }
CString& CString::TrimLeft(wchar_t ch) {
  // The set overload expects a terminated string. A zero ch makes an empty set and trims nothing.
  wchar_t s[2] = {ch, 0};
  return TrimLeft(s);
}
CString& CString::TrimRight(wchar_t ch) {
  wchar_t s[2] = {ch, 0};
  return TrimRight(s);
}
CString& CString::Trim(wchar_t ch) { return TrimLeft(ch).TrimRight(ch); }
CString& CString::Trim(PCXSTR chars) { return TrimLeft(chars).TrimRight(chars); }

// Maps one character to one character by the current C locale, so the length stays the same.
CString& CString::MakeUpper() {
  for (wchar_t& c : s_) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
  return *this;
}

CString& CString::MakeLower() {
  for (wchar_t& c : s_) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  return *this;
}

CString& CString::MakeReverse() {
  std::reverse(s_.begin(), s_.end());
  return *this;
}
