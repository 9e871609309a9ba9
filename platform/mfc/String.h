// CString: the class library's wide string over std::wstring (wchar_t).
// Narrow text given to it is UTF-8 (our sources); conversions to and from
// GBK are explicit elsewhere. Format is printf-style as in the class
// library: %s and %c take wide arguments, %hs, %S, %hc and %C narrow ones
// (UTF-8), %I64d is 64-bit; arguments must be plain values (pass a
// CString as GetString()). %n is ignored. A plain value; no threading rule.
#pragma once

#include <cstdarg>
#include <string>

#include "platform/PlatformExport.h"
#include "platform/base/Windows.h"

class ZTPLATFORM_API CString {
 public:
  using XCHAR = wchar_t;
  using PCXSTR = const wchar_t*;
  using PXSTR = wchar_t*;

  CString() = default;
  CString(const CString&) = default;
  CString(CString&&) noexcept = default;
  CString(PCXSTR s) : s_(s != nullptr ? s : L"") {}
  CString(PCXSTR s, int length)
      : s_(s != nullptr ? std::wstring(s, static_cast<size_t>(length > 0 ? length : 0)) : std::wstring()) {}
  explicit CString(wchar_t ch, int repeat = 1) : s_(static_cast<size_t>(repeat > 0 ? repeat : 0), ch) {}
  CString(const char* utf8);
  CString(const std::wstring& s) : s_(s) {}
  CString(std::wstring&& s) noexcept : s_(std::move(s)) {}

  CString& operator=(const CString&) = default;
  CString& operator=(CString&&) noexcept = default;
  CString& operator=(PCXSTR s) {
    s_ = s != nullptr ? s : L"";
    return *this;
  }
  CString& operator=(wchar_t ch) {
    s_.assign(1, ch);
    return *this;
  }
  CString& operator=(const char* utf8) { return *this = CString(utf8); }
  CString& operator=(const std::wstring& s) {
    s_ = s;
    return *this;
  }

  // ---- Access ----
  int GetLength() const { return static_cast<int>(s_.size()); }
  BOOL IsEmpty() const { return s_.empty() ? TRUE : FALSE; }
  void Empty() { s_.clear(); }
  wchar_t GetAt(int i) const { return s_[static_cast<size_t>(i)]; }
  void SetAt(int i, wchar_t ch) { s_[static_cast<size_t>(i)] = ch; }
  wchar_t operator[](int i) const { return GetAt(i); }
  operator PCXSTR() const { return s_.c_str(); }
  PCXSTR GetString() const { return s_.c_str(); }
  const std::wstring& Str() const { return s_; }
  std::wstring& Str() { return s_; }

  // A writable buffer of at least `minLength` characters plus the NUL; after
  // writing, ReleaseBuffer fixes the length (-1: up to the first NUL).
  PXSTR GetBuffer() { return s_.data(); }
  PXSTR GetBuffer(int minLength);
  PXSTR GetBufferSetLength(int length);
  void ReleaseBuffer(int newLength = -1);
  void ReleaseBufferSetLength(int newLength) { ReleaseBuffer(newLength); }
  void Preallocate(int length) { s_.reserve(static_cast<size_t>(length > 0 ? length : 0)); }
  void FreeExtra() { s_.shrink_to_fit(); }

  // ---- Building ----
  void SetString(PCXSTR s) { *this = s; }
  void SetString(PCXSTR s, int length) { *this = CString(s, length); }
  void Append(PCXSTR s) {
    if (s != nullptr) s_ += s;
  }
  void Append(PCXSTR s, int length) {
    if (s != nullptr && length > 0) s_.append(s, static_cast<size_t>(length));
  }
  void Append(const CString& s) { s_ += s.s_; }
  void AppendChar(wchar_t ch) { s_ += ch; }
  CString& operator+=(const CString& s) {
    s_ += s.s_;
    return *this;
  }
  CString& operator+=(PCXSTR s) {
    Append(s);
    return *this;
  }
  CString& operator+=(wchar_t ch) {
    s_ += ch;
    return *this;
  }
  CString& operator+=(const char* utf8) {
    s_ += CString(utf8).s_;
    return *this;
  }

  void Format(PCXSTR format, ...);
  void AppendFormat(PCXSTR format, ...);
  void FormatV(PCXSTR format, va_list args);
  void AppendFormatV(PCXSTR format, va_list args);
  // The string resource of the current resource module (or any module).
  BOOL LoadString(UINT id);

  // ---- Comparison ----
  int Compare(PCXSTR s) const;
  int CompareNoCase(PCXSTR s) const;
  int Collate(PCXSTR s) const { return Compare(s); }
  int CollateNoCase(PCXSTR s) const { return CompareNoCase(s); }

  // ---- Pieces and search ----
  CString Left(int count) const;
  CString Right(int count) const;
  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  CString SpanIncluding(PCXSTR chars) const;
  CString SpanExcluding(PCXSTR chars) const;
  // The next token after `start`, skipping leading delimiters; start becomes
  // -1 (and the result empty) when none is left.
  CString Tokenize(PCXSTR delimiters, int& start) const;
  int Find(wchar_t ch, int start = 0) const;
  int Find(PCXSTR sub, int start = 0) const;
  int ReverseFind(wchar_t ch) const;
  int FindOneOf(PCXSTR chars) const;

  // ---- Editing ----
  int Replace(wchar_t from, wchar_t to);
  int Replace(PCXSTR from, PCXSTR to);
  int Remove(wchar_t ch);
  int Insert(int index, wchar_t ch);
  int Insert(int index, PCXSTR s);
  int Delete(int index, int count = 1);
  CString& Trim();
  CString& Trim(wchar_t ch);
  CString& Trim(PCXSTR chars);
  CString& TrimLeft();
  CString& TrimLeft(wchar_t ch);
  CString& TrimLeft(PCXSTR chars);
  CString& TrimRight();
  CString& TrimRight(wchar_t ch);
  CString& TrimRight(PCXSTR chars);
  CString& MakeUpper();
  CString& MakeLower();
  CString& MakeReverse();

  friend CString operator+(const CString& a, const CString& b) { return CString(a.s_ + b.s_); }
  friend CString operator+(const CString& a, PCXSTR b) {
    CString r(a);
    r += b;
    return r;
  }
  friend CString operator+(PCXSTR a, const CString& b) {
    CString r(a);
    r += b;
    return r;
  }
  friend CString operator+(const CString& a, wchar_t b) {
    CString r(a);
    r += b;
    return r;
  }
  friend CString operator+(wchar_t a, const CString& b) {
    CString r(a);
    r += b;
    return r;
  }
  friend bool operator==(const CString& a, const CString& b) { return a.s_ == b.s_; }
  friend bool operator==(const CString& a, PCXSTR b) { return a.Compare(b) == 0; }
  friend bool operator==(PCXSTR a, const CString& b) { return b.Compare(a) == 0; }
  friend bool operator!=(const CString& a, const CString& b) { return a.s_ != b.s_; }
  friend bool operator!=(const CString& a, PCXSTR b) { return a.Compare(b) != 0; }
  friend bool operator!=(PCXSTR a, const CString& b) { return b.Compare(a) != 0; }
  friend bool operator<(const CString& a, const CString& b) { return a.s_ < b.s_; }
  friend bool operator>(const CString& a, const CString& b) { return a.s_ > b.s_; }
  friend bool operator<=(const CString& a, const CString& b) { return a.s_ <= b.s_; }
  friend bool operator>=(const CString& a, const CString& b) { return a.s_ >= b.s_; }

 private:
  std::wstring s_;
};

namespace zt {
// printf-style formatting with the class library's rules (see CString).
ZTPLATFORM_API std::wstring FormatMfc(const wchar_t* format, va_list args);
}  // namespace zt
