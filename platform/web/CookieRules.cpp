/*
 * Decides which cookies belong to an address and walks a visitor over a list of them.
 * ParseCookieAddress splits an address into lower-case scheme, host and path; DomainCovers and
 * PathCovers test a cookie's domain and path against such parts.
 */
#include "platform/web/detail/CookieRules.h"

#include <algorithm>

namespace zt::web::detail {

namespace {

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

}  // namespace

// On false, out may already be partly filled. User data and port are cut off: the authority
// "me@Host:80" gives the host "host".
bool ParseCookieAddress(const std::string& url, CookieAddress* out) {
  size_t colon = url.find("://");
  if (colon == std::string::npos) return false;
  out->scheme = Lower(url.substr(0, colon));
  if (out->scheme != "http" && out->scheme != "https" && out->scheme != "file") return false;
  size_t start = colon + 3;
  size_t end = url.find_first_of("/?#", start);
  std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
  if (size_t at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
  // A bracketed IPv6 host contains colons, so it is cut after the bracket, not at the first colon.
  if (!authority.empty() && authority.front() == '[') {
    size_t close = authority.find(']');
    authority = close == std::string::npos ? authority : authority.substr(0, close + 1);
  } else if (size_t port = authority.find(':'); port != std::string::npos) {
    authority.erase(port);
  }
  out->host = Lower(authority);
  if (out->host.empty() && out->scheme != "file") return false;
  std::string path = end == std::string::npos || url[end] != '/' ? "/" : url.substr(end);
  path.erase(std::min(path.find_first_of("?#"), path.size()));
  out->path = path.empty() ? "/" : path;
  return true;
}

// The host must already be lower case. Domain ".b.c" covers "b.c" and "a.b.c" but not "ab.c",
// where no dot precedes the match.
bool DomainCovers(const std::string& domain, const std::string& host) {
  std::string d = Lower(domain);
  if (!d.empty() && d.front() == '.') d.erase(0, 1);
  if (d.empty() || d == host) return true;
  return host.size() > d.size() && host.compare(host.size() - d.size(), d.size(), d) == 0 &&
         host[host.size() - d.size() - 1] == '.';
}

// "/shop" covers "/shop" and "/shop/cart" but not "/shopping".
bool PathCovers(const std::string& cookiePath, const std::string& path) {
  if (cookiePath.empty() || cookiePath == "/") return true;
  if (path.compare(0, cookiePath.size(), cookiePath) != 0) return false;
  return path.size() == cookiePath.size() || cookiePath.back() == '/' || path[cookiePath.size()] == '/';
}

void VisitCookies(const std::vector<CefCookie>& cookies, CefCookieVisitor& visitor,
                  const std::function<void(const CefCookie&)>& remove) {
  int total = static_cast<int>(cookies.size());
  for (int i = 0; i < total; ++i) {
    const CefCookie& cookie = cookies[static_cast<size_t>(i)];
    bool erase = false;
    bool more = visitor.Visit(cookie, i, total, erase);
    // Done before the stop is honoured, so a visitor can delete a cookie and end the visit in one
    // answer.
    if (erase) remove(cookie);
    if (!more) break;
  }
}

}  // namespace zt::web::detail
