// Small text helpers of the web side: the path and query of a request
// target, percent-decoding, the values of a query and of a cookie header,
// and HTML escaping of text put into a page. Pure functions; any thread.
#pragma once

#include <optional>
#include <string>

namespace ztsim::http {

struct Target {
  std::string path;   // percent-decoded
  std::string query;  // as sent, without the '?'
};

Target SplitTarget(const std::string& target);

// "%41+b" -> "A b"; a '%' without two hexadecimal digits stays as it is.
std::string PercentDecode(const std::string& text, bool plusIsBlank);

// The decoded value of the first "key=value" item of the query ('&'
// between items); nothing when the key is absent.
// A '+' is a blank unless plusIsBlank is false (contract ids hold '+').
std::optional<std::string> QueryValue(const std::string& query, const std::string& key, bool plusIsBlank = true);

// The value of the cookie of that name in a Cookie header ("a=1; b=2").
std::optional<std::string> CookieValue(const std::string& header, const std::string& name);

// '&', '<', '>', '"' and '\'' as character references.
std::string HtmlEscape(const std::string& text);

// Every "%XX" of the UTF-8 bytes of a text but unreserved characters.
std::string PercentEncode(const std::string& text);

}  // namespace ztsim::http
