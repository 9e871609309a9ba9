/*
 * Decides whether an address may be asked for the key, sends one request and sorts the answer into
 * a status. FetchTradeKey calls IsSafeKeyUrl before it builds the request, so a refused address
 * never receives the token. The answer is then checked step by step and the first failed check
 * sets the status. The key can therefore be filled while the status is kNoIv, and callers have to
 * test for kOk first.
 */
#include "ztwnd/trade/TradeKey.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cctype>

#include "ztbase/json/JsonFile.h"
#include "ztbase/log/Log.h"
#include "ztbase/text/Encoding.h"

namespace {

constexpr const char* kLogCategory = "ztwnd";

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The host of "scheme://[user@]host[:port][/...]", lower case.
std::string HostOf(const std::string& url) {
  const size_t start = url.find("://");
  if (start == std::string::npos) return {};
  std::string authority = url.substr(start + 3);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  const size_t at = authority.rfind('@');
  if (at != std::string::npos) authority = authority.substr(at + 1);
  // Brackets are handled before the port is cut, because an IPv6 host has colons of its own:
  // "[::1]:80" gives "::1". A missing "]" gives an empty host, which IsSafeKeyUrl refuses.
  if (!authority.empty() && authority.front() == '[') {
    const size_t close = authority.find(']');
    return close == std::string::npos ? std::string() : Lower(authority.substr(1, close - 1));
  }
  return Lower(authority.substr(0, authority.find(':')));
}

bool IsLoopbackHost(const std::string& host) {
  if (host == "localhost" || host == "::1") return true;
  // 127.0.0.0/8 written as a dotted quad.
  if (host.rfind("127.", 0) != 0) return false;
  int dots = 0;
  for (char c : host) {
    if (c == '.') {
      ++dots;
    } else if (!std::isdigit(static_cast<unsigned char>(c))) {
      return false;
    }
  }
  // "127.0.1" fails on the dot count; "127.0..1" has three dots and fails on the empty part.
  return dots == 3 && host.back() != '.' && host.find("..") == std::string::npos;
}

}  // namespace

bool IsSafeKeyUrl(const std::string& url) {
  const std::string scheme = Lower(url.substr(0, url.find("://")));
  if (url.find("://") == std::string::npos || HostOf(url).empty()) return false;
  if (scheme == "https") return true;
  return scheme == "http" && IsLoopbackHost(HostOf(url));
}

TradeKeyReply FetchTradeKey(CHttpClient& http, const std::string& keyUrl, const std::wstring& token) {
  TradeKeyReply reply;
  if (!IsSafeKeyUrl(keyUrl)) {
    reply.status = TradeKeyReply::kUnsafeUrl;
    zt_log::CLog::GetInstance().OutputA(PRI_WARN, kLogCategory,
                                        "trade key not fetched: the key address is neither https nor loopback");
    return reply;
  }
  std::wstring answer;
  http.Post(zt::Utf8ToWide(keyUrl) + L"?token=" + token, L"", answer);
  rapidjson::Document doc;
  // The status is still its default, kNotJson, on this return.
  if (!zt::json::ParseText(zt::WideToUtf8(answer), doc) || !doc.IsObject()) return reply;
  const auto code = doc.FindMember("code");
  // An answer without "code" goes on as a success; a "0" sent as a string counts as refused.
  if (code != doc.MemberEnd() && !(code->value.IsInt64() && code->value.GetInt64() == 0)) {
    reply.status = TradeKeyReply::kRefused;
    const auto message = doc.FindMember("message");
    if (message != doc.MemberEnd() && message->value.IsString()) {
      reply.message = zt::Utf8ToWide(message->value.GetString());
    }
    return reply;
  }
  const auto result = doc.FindMember("result");
  const rapidjson::Value* object = result != doc.MemberEnd() && result->value.IsObject() ? &result->value : nullptr;
  // False for a missing, non-string or empty member, and also when "result" is no object, which
  // therefore ends as kNoKey.
  const auto text = [object](const char* name, std::string& out) {
    if (object == nullptr) return false;
    const auto member = object->FindMember(name);
    if (member == object->MemberEnd() || !member->value.IsString()) return false;
    out = member->value.GetString();
    return !out.empty();
  };
  if (!text("key", reply.key)) {
    reply.status = TradeKeyReply::kNoKey;
  } else if (!text("ivParameter", reply.iv)) {
    reply.status = TradeKeyReply::kNoIv;
  } else {
    reply.status = TradeKeyReply::kOk;
  }
  return reply;
}
