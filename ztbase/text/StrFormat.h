// printf-style formatting into std::string: no fixed buffer, no overflow.
// Thread-safe.
#pragma once

#include <cstdarg>
#include <string>

#include "ztbase/ZtBaseExport.h"

namespace zt {

ZTBASE_API std::string StringPrintf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
ZTBASE_API std::string StringPrintfV(const char* fmt, va_list args);
ZTBASE_API std::wstring WStringPrintf(const wchar_t* fmt, ...);
ZTBASE_API std::wstring WStringPrintfV(const wchar_t* fmt, va_list args);

}  // namespace zt
