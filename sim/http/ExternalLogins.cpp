/*
 * Carries a login through three separate requests, joined by the login id. AuthorisationPage
 * changes nothing and only builds links; a visit to one reaches Confirm, which stores the id with
 * its account and provider; Result takes that entry out and issues tokens for it. confirmed_ finds
 * an entry and order_ tells its age, so both must hold the same ids, each once.
 */
#include "sim/http/ExternalLogins.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdlib>

#include "sim/Log.h"
#include "sim/http/Answers.h"
#include "sim/http/Url.h"

namespace ztsim::http {
namespace {

// Any name but the first two gives QQ, so an unknown provider has to be ruled out with IsProvider
// beforehand.
const char* ProviderName(const std::string& provider) {
  if (provider == "weixin") return "微信";
  if (provider == "weibo") return "微博";
  return "QQ";
}

bool IsLoginId(const std::string& id) {
  return !id.empty() && id.size() <= 32 && id.find_first_not_of("0123456789") == std::string::npos;
}

// The login id rides in "data=0_<id>" (inside the redirect address for
// weixin and qq) or in "state=0_<id>" (weibo); empty when neither holds one.
std::string LoginIdIn(const std::string& query) {
  for (const char* key : {"data", "state"}) {
    const std::optional<std::string> value = QueryValue(query, key);
    if (!value) continue;
    // Without an underscore rfind gives npos, and npos + 1 is 0, so the whole value is taken:
    // "0_123" and "123" both give "123". A "data" value that is no login id does not end the
    // search; "state" is still tried.
    const std::string id = value->substr(value->rfind('_') + 1);
    if (IsLoginId(id)) return id;
  }
  return {};
}

// The address becomes a link on the page, so other schemes, such as javascript:, are not accepted.
bool IsWebAddress(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

void Member(rapidjson::Writer<rapidjson::StringBuffer>& w, const char* key, const std::string& value) {
  w.Key(key);
  w.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
}

}  // namespace

ExternalLogins::ExternalLogins(const quote::Accounts& accounts, quote::Logins& logins, std::string webRoot)
    : accounts_(accounts), logins_(logins), webRoot_(std::move(webRoot)) {}

bool ExternalLogins::IsProvider(const std::string& provider) {
  return provider == "weixin" || provider == "weibo" || provider == "qq";
}

WebAnswer ExternalLogins::AuthorisationPage(const std::string& provider, const std::string& query) const {
  const std::string title = std::string(ProviderName(provider)) + "授权登录";
  // The redirect address comes last and unencoded, so it may hold its own "?data=...".
  const size_t at = query.find("redirect_uri=");
  std::string redirect;
  if (at != std::string::npos) {
    redirect = PercentDecode(query.substr(at + 13, query.find("&state=", at) - at - 13), true);
  }
  const std::string state = QueryValue(query, "state").value_or("");
  // Joins the state with the redirect address's own query, the two places the id can be in when
  // the link is followed, so that a page is not offered whose links Confirm would refuse.
  std::string lookup = state.empty() ? "" : "state=" + PercentEncode(state);
  if (const size_t mark = redirect.find('?'); mark != std::string::npos) {
    lookup += (lookup.empty() ? "" : "&") + redirect.substr(mark + 1);
  }
  if (!IsWebAddress(redirect) || LoginIdIn(lookup).empty()) {
    return HtmlAnswer(400, title, "<p>请求缺少回调地址或登录标识。</p>");
  }
  const std::string base =
      redirect + (redirect.find('?') == std::string::npos ? "?" : "&") + "code=ztsim&state=" + PercentEncode(state);
  // This first link names no account, so Confirm falls back to kDefaultAccount; the list below
  // adds an account to the same address.
  std::string body = "<h1>" + title + "</h1>\n<p><a id=\"authorise\" href=\"" + HtmlEscape(base) +
                     "\">确认授权</a></p>\n<p>以其他账户授权:</p>\n<ul>\n";
  for (const quote::Account& account : accounts_.List()) {
    body += "<li><a href=\"" + HtmlEscape(base + "&account=" + PercentEncode(account.userId)) + "\">" +
            HtmlEscape(account.nickName.empty() ? account.userId : account.nickName) + "</a></li>\n";
  }
  body += "</ul>";
  return HtmlAnswer(200, title, body);
}

WebAnswer ExternalLogins::Confirm(const std::string& provider, const std::string& query) {
  const std::string title = std::string(ProviderName(provider)) + "登录";
  const std::string id = LoginIdIn(query);
  if (id.empty()) return HtmlAnswer(400, title, "<p>缺少登录标识。</p>");
  const std::string userId = QueryValue(query, "account").value_or(kDefaultAccount);
  if (accounts_.Find(userId) == nullptr) return HtmlAnswer(404, title, "<p>账户不存在。</p>");
  // An id confirmed again gets the new account but keeps its old place in the order. Queued twice,
  // it would be counted twice and its entry dropped along with the older copy.
  if (confirmed_.find(id) == confirmed_.end()) order_.push_back(id);
  confirmed_[id] = Confirmed{userId, provider};
  while (order_.size() > kCapacity) {
    confirmed_.erase(order_.front());
    order_.pop_front();
  }
  Log(LogLevel::kInfo, "web: external login by %s confirmed as \"%s\"", provider.c_str(), userId.c_str());
  return HtmlAnswer(200, title, "<p>登录成功，请回到客户端。</p>");
}

WebAnswer ExternalLogins::Result(const std::string& query) {
  const std::string id = QueryValue(query, "sid").value_or("");
  auto it = confirmed_.find(id);
  // An account that has gone since the visit is answered like an id not yet confirmed, and the
  // confirmation stays stored.
  const quote::Account* account = it == confirmed_.end() ? nullptr : accounts_.Find(it->second.userId);
  if (account == nullptr) return JsonAnswer(R"({"code":1,"message":"等待确认"})");
  // Copied before the erase, which ends the life of the entry. Erasing before the tokens are
  // issued makes the next poll with this id wait again.
  const std::string provider = it->second.provider;
  confirmed_.erase(it);
  // Left in order_, the id would use up capacity and could later push out a newer confirmation of
  // the same id.
  for (auto o = order_.begin(); o != order_.end(); ++o) {
    if (*o == id) {
      order_.erase(o);
      break;
    }
  }
  const quote::LoginTokens tokens = logins_.Issue(*account);

  rapidjson::StringBuffer text;
  rapidjson::Writer<rapidjson::StringBuffer> w(text);
  w.StartObject();
  w.Key("code");
  w.Int(0);
  Member(w, "message", "登录成功");
  w.Key("result");
  w.StartObject();
  // The client takes an id only as a JSON integer; an id that is no number is left out.
  if (!account->id.empty() && account->id.size() <= 18 &&
      account->id.find_first_not_of("0123456789") == std::string::npos) {
    w.Key("id");
    // At most 18 digits get here, and 999999999999999999 is below the 64-bit limit of about
    // 9.22e18, so the conversion cannot overflow.
    w.Int64(std::strtoll(account->id.c_str(), nullptr, 10));
  }
  Member(w, "token", tokens.token);
  Member(w, "tgt", tokens.tgt);
  Member(w, "CASCOOKIE", tokens.cookie);
  Member(w, "email", account->email);
  Member(w, "nickName", account->nickName);
  Member(w, "userName", account->userName);
  Member(w, "mobile", account->mobile);
  Member(w, "headImgUrl", quote::Accounts::HeadImageUrl(*account, webRoot_));
  w.Key("isBindingWx");
  w.Bool(provider == "weixin");
  w.Key("isBindingWb");
  w.Bool(provider == "weibo");
  w.Key("isBindingQq");
  w.Bool(provider == "qq");
  w.EndObject();
  w.EndObject();
  Log(LogLevel::kInfo, "web: external login of \"%s\" handed out", account->userId.c_str());
  return JsonAnswer(text.GetString());
}

}  // namespace ztsim::http
