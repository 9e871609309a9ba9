/*
 * Runs one login attempt at a time through a browser page and a polling thread. Start picks the
 * address builder for the key, publishes a fresh login id under m_mutex, opens the page and
 * launches PollThread, which sends the same id as "sid" until ParseLoginReply returns 0. The stop
 * flag ties the threads together: SleepPeriod waits on it, Report checks it before calling back,
 * and Stop sets it. Stop does not wait for the thread, so Join has to follow before the thread
 * object is reused or destroyed.
 */
#include "ztwnd/shell/ThirdLoginPoller.h"

#include <openssl/rand.h>

#include <utility>

#include "ztbase/config/ZtCfg.h"
#include "ztbase/json/JsonFile.h"
#include "ztbase/text/Encoding.h"
#include "ztbase/url/UrlHandle.h"
#include "ztwnd/trade/TradeKey.h"

namespace {

// 10^19: the smallest number of 20 decimal digits.
constexpr std::uint64_t kTwentyDigits = 10000000000000000000ULL;

// Leaves `out` untouched when the member is absent or no string, so the record keeps what it held
// before the reply.
void TakeText(const rapidjson::Value& object, const char* name, std::string& out) {
  const auto member = object.FindMember(name);
  if (member != object.MemberEnd() && member->value.IsString()) {
    out.assign(member->value.GetString(), member->value.GetStringLength());
  }
}

// Unlike TakeText, a member that is present overwrites the flag: JSON true gives true, while 1,
// "true" or null give false.
void TakeFlag(const rapidjson::Value& object, const char* name, bool& out) {
  const auto member = object.FindMember(name);
  if (member != object.MemberEnd()) out = member->value.IsTrue();
}

}  // namespace

// ---- Configuration ---------------------------------------------------------------

bool ThridObj::Parsing(CJsonCpp& json) {
  // Absent keys keep their earlier values and the result is true regardless, so the return value
  // says nothing about completeness.
  if (json.IsHas("id")) id = json.GetString("id");
  if (json.IsHas("dataPrefix")) dataPrefix = json.GetString("dataPrefix");
  if (json.IsHas("thridurl")) thridurl = json.GetString("thridurl");
  return true;
}

bool ThirdLogin::Parsing(CJsonCpp& json) {
  if (json.IsHas("requrl")) requrl = json.GetString("requrl");
  if (json.IsHas("rspurl")) rspurl = json.GetString("rspurl");
  // The pairs hold pointers to the members, so each provider is filled in place; one without an
  // object in the file stays as it was.
  for (auto [name, provider] : {std::pair{"weixin", &weixin}, std::pair{"weibo", &weibo}, std::pair{"qq", &qq}}) {
    if (CJsonCpp* child = json.IsObj(name) ? json.CreateObj(name) : nullptr) provider->Parsing(*child);
  }
  return true;
}

CThirdLoginPoller::CThirdLoginPoller() { ReadConfig(); }

// The thread captures `this`, and destroying a joinable std::thread ends the program, so both
// calls are needed even after a poll has finished by itself.
CThirdLoginPoller::~CThirdLoginPoller() {
  Stop();
  Join();
}

void CThirdLoginPoller::ReadConfig() {
  ThridLoginInfo info;
  ZtCfg cfg;
  cfg.GetThridLoginCfgPath(info);
  // Both early returns leave m_cfg with its empty strings; the constructor reports nothing.
  if (info.cfgpath.empty()) return;
  rapidjson::Document doc;
  if (!ZtCfg::ParseJson(cfg.GetConfigFile(info.cfgpath), doc)) return;
  CJsonStructParser(&m_cfg, "ThirdLogin").JsonToStruct(doc);
}

// ---- Addresses ---------------------------------------------------------------------

std::string CThirdLoginPoller::MakeLoginId() {
  // Rejection keeps the 20-digit values uniform.
  for (int tries = 0; tries < 64; ++tries) {
    std::uint64_t value = 0;
    // 64 random bits reach about 1.84 * 10^19, so roughly 46% of the draws pass the test below.
    // All 64 tries failing has odds of about 1 in 10^17.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(&value), sizeof value) != 1) return {};
    if (value >= kTwentyDigits) return std::to_string(value);
  }
  return {};
}

std::string CThirdLoginPoller::BuildWeixinUrl(const ThirdLogin& cfg, const std::string& loginId) {
  // The id follows thridurl directly, so the configured address must end where the id belongs.
  // UrlEncode can take the whole address because it leaves ':', '/', '?', '&' and '#' alone. Id
  // 12345678901234567890 gives "data=0_12345678901234567890".
  return UrlEncode(cfg.weixin.thridurl + cfg.weixin.id +
                   "&response_type=code&scope=snsapi_login&state=111&redirect_uri=" + cfg.requrl +
                   "/cas/weixin.jsp?data=" + "0" + "_" + loginId + "#wechat_redirect");
}

std::string CThirdLoginPoller::BuildWeiboUrl(const ThirdLogin& cfg, const std::string& loginId) {
  // Here "0_" and the login id travel in `state`, not in the query of the redirect page as with
  // the other two.
  return cfg.weibo.thridurl + cfg.weibo.id + "&response_type=code&redirect_uri=" + cfg.requrl +
         "/cas/weibo.jsp&state=" + "0" + "_" + loginId;
}

std::string CThirdLoginPoller::BuildQqUrl(const ThirdLogin& cfg, const std::string& loginId) {
  return cfg.qq.thridurl + cfg.qq.id + "&response_type=token&scope=all&redirect_uri=" + cfg.requrl +
         "/cas/qq.jsp?data=" + "0" + "_" + loginId;
}

std::string CThirdLoginPoller::UrlEncode(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  // The unsigned type matters: as a signed char, 0xE9 would be negative and miss the test. Here it
  // gives kHex[14] and kHex[9], "%E9".
  for (unsigned char c : text) {
    if (c >= 0x80) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    } else if (c == ' ') {
      out += "%20";
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// ---- Polling -----------------------------------------------------------------------

void CThirdLoginPoller::Start(const std::wstring& key, ThirdLoginCallback callback) {
  Stop();
  // One poller at a time: the last one is gone before the next begins.
  Join();
  // The key selects a matching pair, the member to fill and its builder, so that the steps below
  // are shared by the three providers.
  std::wstring* address = nullptr;
  std::string (*build)(const ThirdLogin&, const std::string&) = nullptr;
  if (key == L"wx") {
    address = &m_strWeixinUrl;
    build = &BuildWeixinUrl;
  } else if (key == L"wb") {
    address = &m_strWeiboUrl;
    build = &BuildWeiboUrl;
  } else if (key == L"qq") {
    address = &m_strQqUrl;
    build = &BuildQqUrl;
  } else {
    // The previous poll has already been ended at this point, and the callback is not called.
    return;
  }
  const std::string loginId = MakeLoginId();
  // The id alone entitles the poll to the account's tokens: it must not
  // cross the wire in clear.
  if (loginId.empty() || !IsSafeKeyUrl(m_cfg.rspurl)) {
    // This failure is reported on the caller's thread before Start returns, without the lock. The
    // stop flag is still true, so a later Stop returns false.
    if (callback) {
      TUserInfo info;
      ZtCfg().GetUserInfo(info);
      callback(info, false, kFailed);
    }
    return;
  }
  {
    // The flag must be cleared before the thread starts; otherwise its first SleepPeriod would
    // return true and the poll would end without a callback.
    std::lock_guard lock(m_mutex);
    m_bStopped = false;
    m_callback = std::move(callback);
    m_strLoginId = loginId;
  }
  *address = zt::Utf8ToWide(build(m_cfg, loginId));
  zt::OpenAddressInBrowser(*address);
  m_thread = std::thread([this] { PollThread(); });
}

bool CThirdLoginPoller::Stop() {
  {
    std::lock_guard lock(m_mutex);
    if (m_bStopped) return false;
    m_bStopped = true;
  }
  // The flag was set under the mutex, so a waiter cannot miss it between testing the predicate and
  // blocking.
  m_wake.notify_all();
  return true;
}

std::string CThirdLoginPoller::GetLoginId() {
  std::lock_guard lock(m_mutex);
  return m_strLoginId;
}

void CThirdLoginPoller::Join() {
  if (m_thread.joinable()) m_thread.join();
}

bool CThirdLoginPoller::SleepPeriod() {
  std::unique_lock lock(m_mutex);
  // Returns the flag itself: false after a full period, true at once if already stopped. Spurious
  // wake-ups do not shorten the wait.
  return m_wake.wait_for(lock, m_period, [this] { return m_bStopped; });
}

void CThirdLoginPoller::Report(const TUserInfo& info, bool success, const std::wstring& message) {
  // Test, callback and flag share one lock: once Stop has returned, no callback can begin.
  // std::mutex is not recursive, so a callback that called Stop or GetLoginId would deadlock.
  std::lock_guard lock(m_mutex);
  if (m_bStopped) return;
  if (m_callback) m_callback(info, success, message);
  m_bStopped = true;
}

void CThirdLoginPoller::PollThread() {
  std::wstring address;
  {
    std::lock_guard lock(m_mutex);
    address = zt::Utf8ToWide(m_cfg.rspurl) + L"?sid=" + zt::Utf8ToWide(m_strLoginId);
  }
  TUserInfo info;
  // Loaded once before the loop, so fields taken from one reply carry over to the next, and those
  // no reply names keep their stored values.
  ZtCfg().GetUserInfo(info);
  // The wait comes first, so the first request goes out one period after the start.
  while (!SleepPeriod()) {
    std::wstring reply;
    if (m_http.Request(L"POST", address, L"", reply, false) != CHttpClient::kDone) {
      Report(info, false, kFailed);
      break;
    }
    std::wstring message;
    if (ParseLoginReply(reply, info, message) == 0) {
      Report(info, true, message);
      break;
    }
  }
  std::lock_guard lock(m_mutex);
  m_bStopped = true;
}

int CThirdLoginPoller::ParseLoginReply(const std::wstring& reply, TUserInfo& info, std::wstring& message) {
  constexpr int kNotDone = -1;
  info.isTourist = false;
  rapidjson::Document doc;
  if (!zt::json::ParseText(zt::WideToUtf8(reply), doc) || !doc.IsObject()) return kNotDone;
  int code = kNotDone;
  const auto codeMember = doc.FindMember("code");
  // IsInt accepts just a JSON integer that fits an int; a string "0" leaves the code at -1 and
  // polling goes on.
  if (codeMember != doc.MemberEnd() && codeMember->value.IsInt()) {
    code = codeMember->value.GetInt();
  } else if (codeMember != doc.MemberEnd() && codeMember->value.IsInt64()) {
    // Beyond int: "not yet" all the same, never a 0 by truncation.
    code = kNotDone;
  }
  const auto result = doc.FindMember("result");
  // The fields are taken whatever the code is; the caller decides by the return value whether the
  // record counts.
  if (result != doc.MemberEnd() && result->value.IsObject()) {
    const rapidjson::Value& r = result->value;
    TakeText(r, "headImgUrl", info.userIconUrl);
    const auto id = r.FindMember("id");
    if (id != r.MemberEnd() && id->value.IsInt64()) info.id = std::to_string(id->value.GetInt64());
    // Ids above the signed range come through here, such as 9223372036854775808. An id sent as a
    // string is ignored and the stored one stays.
    if (id != r.MemberEnd() && !id->value.IsInt64() && id->value.IsUint64()) {
      info.id = std::to_string(id->value.GetUint64());
    }
    TakeText(r, "token", info.token);
    TakeText(r, "email", info.email);
    TakeText(r, "nickName", info.nickName);
    TakeText(r, "userName", info.mxtusername);
    TakeText(r, "tgt", info.tgt);
    TakeText(r, "mobile", info.mobile);
    TakeText(r, "CASCOOKIE", info.cascookie);
    TakeFlag(r, "isBindingWb", info.isBindingWb);
    TakeFlag(r, "isBindingQq", info.isBindingQq);
    TakeFlag(r, "isBindingWx", info.isBindingWx);
  }
  const auto text = doc.FindMember("message");
  if (text != doc.MemberEnd() && text->value.IsString()) message = zt::Utf8ToWide(text->value.GetString());
  return code;
}
