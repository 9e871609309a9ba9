// The one converter pair between wide text (wchar_t) and the narrow
// encodings the system writes: UTF-8, and GBK (code page 936) wherever text
// crosses the wire, a file or the clipboard in the "ANSI" code page.
// Conversions stop at the first zero character; bytes that do not decode
// become U+FFFD; characters GBK cannot hold become '?'. Thread-safe.
#pragma once

#include <cstddef>
#include <string>

#include "ztbase/ZtBaseExport.h"

namespace zt {

ZTBASE_API std::wstring Utf8ToWide(const char* text, size_t len);
ZTBASE_API std::string WideToUtf8(const wchar_t* text, size_t len);
ZTBASE_API std::wstring GbkToWide(const char* text, size_t len);
ZTBASE_API std::string WideToGbk(const wchar_t* text, size_t len);

inline std::wstring Utf8ToWide(const std::string& s) { return Utf8ToWide(s.data(), s.size()); }
inline std::string WideToUtf8(const std::wstring& s) { return WideToUtf8(s.data(), s.size()); }
inline std::wstring GbkToWide(const std::string& s) { return GbkToWide(s.data(), s.size()); }
inline std::string WideToGbk(const std::wstring& s) { return WideToGbk(s.data(), s.size()); }

// UTF-8 straight to GBK and back (through wide text).
ZTBASE_API std::string Utf8ToGbk(const std::string& s);
ZTBASE_API std::string GbkToUtf8(const std::string& s);

}  // namespace zt
