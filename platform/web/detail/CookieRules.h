// The rules both cookie stores follow: which addresses take cookies, which
// host a cookie's domain covers, which paths its path covers, and how a
// visitor is shown the cookies of an address.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/web/Cef.h"

namespace zt::web::detail {

struct CookieAddress {
  std::string scheme;  // lower case
  std::string host;    // lower case, without port
  std::string path;    // "/" at least
};

// False for an address that is not http, https or file.
bool ParseCookieAddress(const std::string& url, CookieAddress* out);
// `domain` as set ("" means the host itself, a leading dot is dropped).
bool DomainCovers(const std::string& domain, const std::string& host);
bool PathCovers(const std::string& cookiePath, const std::string& path);

// Shows the visitor each cookie in turn, until it says stop, and calls
// `remove` for those it asks to delete.
void VisitCookies(const std::vector<CefCookie>& cookies, CefCookieVisitor& visitor,
                  const std::function<void(const CefCookie&)>& remove);

}  // namespace zt::web::detail
