/*
 * Decides from a page's address whether its commands to the host are accepted. File addresses are
 * decoded, normalised and compared with the program folder; other addresses are reduced to scheme,
 * host and port and compared with those of each configured address type. An address that cannot be
 * parsed matches nothing, so the answer is then no.
 */
#include "ztcef/PageSender.h"

#include <filesystem>

#include "platform/base/Paths.h"
#include "ztbase/text/Encoding.h"
#include "ztbase/url/UrlHandle.h"

namespace zt::cef {

namespace {

struct Origin {
  std::string scheme;
  std::string host;
  int port = 0;
  bool operator==(const Origin&) const = default;
};

std::string Lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

// Only the text is lowered, so the prefix must be passed in lower case.
bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() && Lower(text.substr(0, prefix.size())) == prefix;
}

// Only web pages have an origin here: http and https.
bool ParseOrigin(const std::string& url, Origin* out) {
  size_t sep = url.find("://");
  if (sep == std::string::npos) return false;
  out->scheme = Lower(url.substr(0, sep));
  if (out->scheme != "http" && out->scheme != "https") return false;
  size_t start = sep + 3;
  size_t end = url.find_first_of("/?#", start);
  std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
  if (size_t at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
  out->port = out->scheme == "https" ? 443 : 80;
  size_t colon = authority.rfind(':');
  // A colon with "]" after it belongs to a bracketed IPv6 host, not to a port: "[::1]" keeps its
  // whole text, while "[::1]:8080" gives port 8080.
  if (colon != std::string::npos && authority.find(']', colon) == std::string::npos) {
    std::string digits = authority.substr(colon + 1);
    authority.erase(colon);
    if (!digits.empty()) {
      // The limit of five digits keeps std::stoi within int, and the digit check keeps it from
      // throwing.
      if (digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
      out->port = std::stoi(digits);
    }
  }
  out->host = Lower(authority);
  return !out->host.empty();
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A file address whose file lies inside the program folder.
bool IsProgramFile(const std::string& url) {
  // The caller has already matched the seven-character prefix, so substr cannot throw here.
  std::string rest = url.substr(7);  // after "file://"
  // Text before the first slash is a host. Only "localhost" is accepted, and it is cut off,
  // leaving the absolute path.
  if (!rest.empty() && rest[0] != '/') {
    size_t slash = rest.find('/');
    if (slash == std::string::npos || Lower(rest.substr(0, slash)) != "localhost") return false;
    rest.erase(0, slash);
  }
  rest.erase(std::min(rest.find_first_of("?#"), rest.size()));
  std::string path;
  for (size_t i = 0; i < rest.size(); ++i) {
    // Decodes "%20" to a space (2 * 16 + 0 = 32). A "%" without two hex digits after it stays as
    // it is, since hi or lo is then -1.
    int hi = i + 2 < rest.size() && rest[i] == '%' ? HexDigit(rest[i + 1]) : -1;
    int lo = hi >= 0 ? HexDigit(rest[i + 2]) : -1;
    if (lo >= 0) {
      path += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else {
      path += rest[i];
    }
  }
  if (path.empty() || path.find('\0') != std::string::npos) return false;
  std::string folder = zt::GetProgramFolder();
  if (folder.empty()) return false;
  // Normalising comes after decoding, so that a ".." written as "%2e%2e" is resolved too before
  // the folder comparison.
  std::string file = std::filesystem::path(path).lexically_normal().string();
  std::string base = std::filesystem::path(folder).lexically_normal().string();
  // The closing slash makes the prefix end at a folder boundary: "/opt/app/" does not match
  // "/opt/app2/x.html". The size test below also refuses the folder itself.
  if (base.empty() || base.back() != '/') base += '/';
  return file.size() > base.size() && file.compare(0, base.size(), base) == 0;
}

}  // namespace

bool IsTrustedSender(const std::wstring& pageUrl) {
  if (pageUrl.empty()) return true;
  std::string page = zt::WideToUtf8(pageUrl);
  if (StartsWithNoCase(page, "file://")) return IsProgramFile(page);
  Origin sender;
  if (!ParseOrigin(page, &sender)) return false;
  // The loop relies on footRoll and zetracom being the first and last values to check, with the
  // values between them consecutive.
  for (int type = CUrlHandle::footRoll; type <= CUrlHandle::zetracom; ++type) {
    std::string address;
    CUrlHandle::GetUrlByType(address, static_cast<CUrlHandle::URL_TYPE>(type), "");
    // An own-scheme entry has no web origin itself, so the page address inside it is compared
    // instead.
    if (StartsWithNoCase(address, "qw://") || StartsWithNoCase(address, "qm://")) {
      URL_HANDLE_RESULT parsed;
      CUrlHandle().GetParam(address, parsed);
      address = zt::WideToUtf8(parsed.url);
    }
    Origin configured;
    if (ParseOrigin(address, &configured) && configured == sender) return true;
  }
  return false;
}

}  // namespace zt::cef
