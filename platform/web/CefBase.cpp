/*
 * Converts CefString between its wide storage and UTF-8 and defines CefBase's destructor; a null
 * narrow pointer becomes empty text.
 */
#include "platform/web/CefBase.h"

#include "platform/win/detail/Text.h"

CefBase::~CefBase() = default;

CefString::CefString(const char* utf8) : text_(zt::win::detail::Utf8ToWide(utf8 != nullptr ? utf8 : "")) {}

CefString::CefString(const std::string& utf8) : text_(zt::win::detail::Utf8ToWide(utf8)) {}

std::string CefString::ToString() const { return zt::win::detail::WideToUtf8(text_); }
