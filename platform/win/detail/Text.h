// Text conversions of the window manager (the platform cannot use ztbase):
// UTF-8 and GBK to and from wide text, stopping at a NUL. Bytes that do not
// decode become U+FFFD; characters GBK cannot hold become '?'.
#pragma once

#include <string>

namespace zt::win::detail {

std::wstring Utf8ToWide(const std::string& text);
std::string WideToUtf8(const std::wstring& text);
std::wstring GbkToWide(const std::string& text);
std::string WideToGbk(const std::wstring& text);

}  // namespace zt::win::detail
