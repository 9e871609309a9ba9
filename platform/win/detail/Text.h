// Text conversions of the window manager and the browser runtime (the
// platform cannot use ztbase):
// UTF-8 and GBK to and from wide text, stopping at a NUL. Bytes that do not
// decode become U+FFFD; characters GBK cannot hold become '?'.
#pragma once

#include <string>

#include "platform/PlatformExport.h"

namespace zt::win::detail {

ZTPLATFORM_API std::wstring Utf8ToWide(const std::string& text);
ZTPLATFORM_API std::string WideToUtf8(const std::wstring& text);
ZTPLATFORM_API std::wstring GbkToWide(const std::string& text);
ZTPLATFORM_API std::string WideToGbk(const std::wstring& text);

}  // namespace zt::win::detail
