/*
 * Answers web requests by their path: Handle splits the target, picks the route and passes the
 * request to the method for it or to external_. Pages and pictures come from files below
 * setup_.folder, accounts from setup_.logins, the update description and packages from release_.
 * SetUpdate replaces release_ as a whole under mutex_, and Update copies the pointer under the
 * same lock.
 */
#include "sim/http/WebService.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "sim/Log.h"
#include "sim/http/Answers.h"
#include "sim/http/Multipart.h"
#include "sim/http/Url.h"

namespace ztsim::http {
namespace {

// Writes rest only on a match, and it may be empty then: "/img/" leaves "".
bool After(const std::string& path, const std::string& prefix, std::string& rest) {
  if (path.compare(0, prefix.size(), prefix) != 0) return false;
  rest = path.substr(prefix.size());
  return true;
}

bool EndsWith(const std::string& text, const std::string& suffix) {
  // The size test comes first, or the unsigned subtraction would wrap for a text shorter than the
  // suffix.
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// A path below a folder of ours: plain segments only, so that no request
// reaches a file outside it.
bool SafeRelative(const std::string& rel) {
  if (rel.empty() || rel.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-./") !=
                         std::string::npos) {
    return false;
  }
  // The added '/' turns a trailing slash into an empty segment: "a/" becomes "a//" and is refused.
  // Handle passes decoded paths, so "%2e%2e" arrives here as "..".
  std::istringstream segments(rel + "/");
  for (std::string segment; std::getline(segments, segment, '/');) {
    if (segment.empty() || segment == "." || segment == "..") return false;
  }
  return rel.back() != '/';
}

bool ReadRegularFile(const std::string& path, std::string& bytes) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  // An empty file sets the fail state of text, but str() still gives "", and the file counts as
  // read.
  text << in.rdbuf();
  bytes = text.str();
  return true;
}

// The first header of that name in whatever letter case; an absent header and an empty one both
// give "".
std::string HeaderValue(const WebRequest& request, const std::string& name) {
  for (const auto& [key, value] : request.headers) {
    if (key.size() != name.size()) continue;
    bool same = true;
    for (size_t i = 0; i < key.size() && same; ++i) {
      same = std::tolower(static_cast<unsigned char>(key[i])) == std::tolower(static_cast<unsigned char>(name[i]));
    }
    if (same) return value;
  }
  return {};
}

WebAnswer NotFound() { return TextAnswer(404, "not found"); }

WebAnswer NotAllowed(const char* allowed) {
  WebAnswer answer = TextAnswer(405, "method not allowed");
  answer.headers.emplace_back("Allow", allowed);
  return answer;
}

WebAnswer Bytes(std::string bytes, const char* contentType, bool chunked) {
  WebAnswer answer;
  answer.contentType = contentType;
  answer.body = std::move(bytes);
  answer.chunked = chunked;
  return answer;
}

std::string Number(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

void Replace(std::string& text, const std::string& from, const std::string& to) {
  // Going on behind the inserted text keeps a replacement that contains from itself from being
  // replaced endlessly. An empty from would match everywhere, so callers must pass some text.
  for (size_t pos = 0; (pos = text.find(from, pos)) != std::string::npos; pos += to.size())
    text.replace(pos, from.size(), to);
}

}  // namespace

// external_ is made from setup_, not from the parameter, which is moved from by then; this needs
// setup_ declared before external_. SetUpdate makes the first release here, so Update finds one
// from the start.
WebService::WebService(WebSetup setup)
    : setup_(std::move(setup)), external_(*setup_.accounts, *setup_.logins, setup_.root) {
  SetUpdate(setup_.update);
}

// The release is generated and signed before the lock is taken, so requests wait only for the
// pointer swap. A request already holding the old release keeps it alive until it is done.
void WebService::SetUpdate(const UpdateOptions& options) {
  auto release = std::make_shared<const UpdateRelease>(options, setup_.root, *setup_.signer);
  std::lock_guard<std::mutex> lock(mutex_);
  release_ = std::move(release);
}

// The path is tested before the method: a known path with the wrong method gets a 405 naming the
// right one. A name below "/oauth/" or "/cas/" that is no provider falls through to the 404 at the
// end.
WebAnswer WebService::Handle(const WebRequest& request) {
  const Target target = SplitTarget(request.target);
  const std::string& path = target.path;
  const bool get = request.method == "GET";
  const bool post = request.method == "POST";
  std::string rest;
  if (path == "/trade/key") return post ? TradeKey(target.query) : NotAllowed("POST");
  if (path == "/cas/result") return post ? external_.Result(target.query) : NotAllowed("POST");
  if (path == "/bugreport/upload") return post ? Upload(request) : NotAllowed("POST");
  if (After(path, "/oauth/", rest) && ExternalLogins::IsProvider(rest)) {
    return get ? external_.AuthorisationPage(rest, target.query) : NotAllowed("GET");
  }
  if (After(path, "/cas/", rest) && EndsWith(rest, ".jsp") &&
      ExternalLogins::IsProvider(rest.substr(0, rest.size() - 4))) {
    return get ? external_.Confirm(rest.substr(0, rest.size() - 4), target.query) : NotAllowed("GET");
  }
  if (After(path, "/img/", rest)) return get ? Picture(rest) : NotAllowed("GET");
  if (After(path, "/update/", rest)) return get ? Update(rest) : NotAllowed("GET");
  // Both prefixes serve the same files and differ only in what {{base}} becomes.
  for (const char* prefix : {"web", "test"}) {
    if (After(path, std::string("/") + prefix + "/", rest)) {
      return get ? Page(request, prefix, rest, target.query) : NotAllowed("GET");
    }
  }
  return NotFound();
}

WebAnswer WebService::TradeKey(const std::string& query) const {
  // A missing token is looked up as "".
  const std::optional<quote::Account> account = setup_.logins->ByToken(QueryValue(query, "token").value_or(""));
  if (!account) {
    Log(LogLevel::kInfo, "web: trade key refused to an unknown token");
    return JsonAnswer(R"({"code":1,"message":"令牌无效"})");
  }
  Log(LogLevel::kInfo, "web: trade key handed to the login of \"%s\"", account->userId.c_str());
  // Key and IV go into the JSON unescaped, so the setup must give values without quotes,
  // backslashes or control characters.
  return JsonAnswer(R"({"code":0,"message":"成功","result":{"key":")" + setup_.tradeKey + R"(","ivParameter":")" +
                    setup_.tradeIv + R"("}})");
}

WebAnswer WebService::Update(const std::string& name) const {
  std::shared_ptr<const UpdateRelease> release;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    release = release_;
  }
  std::string file;
  // Tested before the character check below, which would refuse the '/' and '-' of a package name.
  if (After(name, "packages/", file)) {
    const UpdatePackage* package = release->Package(file);
    if (package == nullptr) return NotFound();
    return Bytes(package->served, "application/octet-stream", release->Options().chunked);
  }
  // "<version>.<channel>", and the same with ".sig" for the signature.
  if (name.empty() ||
      name.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.") != std::string::npos) {
    return NotFound();
  }
  if (EndsWith(name, ".sig")) {
    if (release->Signature().empty()) return TextAnswer(500, "no signature");
    return Bytes(release->Signature(), "application/octet-stream", false);
  }
  // The version and channel asked for are not compared with the release: "1.0.a" and "2.0.b" get
  // the same description.
  return Bytes(release->Description(), "application/json; charset=utf-8", false);
}

WebAnswer WebService::Upload(const WebRequest& request) const {
  std::string why;
  if (!CheckMultipart(HeaderValue(request, "Content-Type"), request.body, why)) {
    Log(LogLevel::kWarning, "web: upload refused: %s", why.c_str());
    return TextAnswer(400, why);
  }
  Log(LogLevel::kInfo, "web: upload of %zu bytes recorded", request.body.size());
  WebAnswer answer;
  answer.body = "ok";
  return answer;
}

WebAnswer WebService::Picture(const std::string& rel) const {
  const char* type = EndsWith(rel, ".jpg") || EndsWith(rel, ".jpeg") ? "image/jpeg"
                     : EndsWith(rel, ".png")                         ? "image/png"
                                                                     : nullptr;
  std::string bytes;
  // The folder is joined without a separator, so it must end in '/'. The file is read only once
  // its ending and path have passed.
  if (type == nullptr || !SafeRelative(rel) || !ReadRegularFile(setup_.folder + "img/" + rel, bytes)) {
    return NotFound();
  }
  return Bytes(std::move(bytes), type, false);
}

WebAnswer WebService::Page(const WebRequest& request, const std::string& prefix, const std::string& rel,
                           const std::string& query) const {
  std::string page;
  if (!EndsWith(rel, ".html") || !SafeRelative(rel) || !ReadRegularFile(setup_.folder + "pages/" + rel, page)) {
    return NotFound();
  }
  Replace(page, "{{root}}", setup_.root);
  Replace(page, "{{base}}", setup_.root + "/" + prefix);
  // Arguments are evaluated before Replace runs, so this test spares the account lookup on pages
  // without the mark.
  if (page.find("{{greeting}}") != std::string::npos) Replace(page, "{{greeting}}", GreetingHtml(request));
  if (page.find("{{contract}}") != std::string::npos) {
    // The false keeps a '+' that belongs to the contract id.
    Replace(page, "{{contract}}", ContractHtml(QueryValue(query, "obj", false).value_or("")));
  }
  return Bytes(std::move(page), "text/html; charset=utf-8", false);
}

std::string WebService::GreetingHtml(const WebRequest& request) const {
  const std::string cookie = CookieValue(HeaderValue(request, "Cookie"), kLoginCookie).value_or("");
  if (const std::optional<quote::Account> account = setup_.logins->ByCookie(cookie)) {
    const std::string name = account->nickName.empty() ? account->userId : account->nickName;
    return "<p id=\"greeting\">欢迎您，" + HtmlEscape(name) + "</p>";
  }
  return "<p id=\"greeting\">欢迎您，游客。<a href=\"qw://login?\">登录</a></p>";
}

std::string WebService::ContractHtml(const std::string& obj) const {
  // "ab1.X" gives the code "ab1" and the exchange "X"; without a dot the exchange is empty and the
  // first contract with that code wins.
  const std::string code = obj.substr(0, obj.find('.'));
  const std::string exchange = obj.find('.') == std::string::npos ? "" : obj.substr(obj.find('.') + 1);
  for (const ContractInfo& c : setup_.contracts) {
    if (c.code != code || (!exchange.empty() && c.exchange != exchange)) continue;
    // A whole unit is shown without decimals, another with two: 10 gives "10", 2.5 gives "2.50".
    return "<h1 id=\"contract\">" + HtmlEscape(c.name) + "（" + HtmlEscape(c.code) +
           "）</h1>\n<table>\n<tr><th>交易所</th><td>" + HtmlEscape(c.exchangeName) + "（" + HtmlEscape(c.exchange) +
           "）</td></tr>\n<tr><th>最小变动价位</th><td>" + Number(c.tick, c.decimals) +
           "</td></tr>\n<tr><th>交易单位</th><td>" + Number(c.unit, c.unit == static_cast<int64_t>(c.unit) ? 0 : 2) +
           "</td></tr>\n</table>";
  }
  return "<p id=\"contract\">未找到合约 " + HtmlEscape(obj) + "</p>";
}

}  // namespace ztsim::http
