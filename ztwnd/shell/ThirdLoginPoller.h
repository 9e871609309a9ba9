// CThirdLoginPoller: the login through a WeChat, Weibo or QQ account. Start
// makes a login id, opens the provider's authorisation page in the default
// browser and polls the account service's result address with an HTTP POST
// once a period on a thread of its own, until the service reports the login
// done (the callback gets the account record and true), a poll cannot be
// sent (false and "第三方登录失败！") or Stop. The addresses come from the
// file named by "ThridLogin" "cfgpath" of "config.json", read once at
// construction.
//
// Threading: Start, Stop, SetPollPeriod and the destructor belong to one
// thread (the login window's UI thread). The callback runs at most once per
// Start, on the polling thread, with the poller's lock held: it must only
// hand the values on (post them) and never call back into the poller.
// Start and the destructor wait for a running poll to end, at most for the
// request in flight. The login id and the poll address are never logged.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "ztbase/config/Accounts.h"
#include "ztbase/json/JsonCpp.h"
#include "ztwnd/ZtWndExport.h"
#include "ztwnd/framework/http/HttpClient.h"

// One provider of the configuration file.
class ZTWND_API ThridObj : public CJsonObj {
 public:
  bool Parsing(CJsonCpp& json) override;

  std::string id;          // the application id at the provider
  std::string dataPrefix;  // read, not used
  std::string thridurl;    // the authorisation address; the id is appended to it
};

// The member "ThirdLogin" of the configuration file.
class ZTWND_API ThirdLogin : public CJsonObj {
 public:
  bool Parsing(CJsonCpp& json) override;

  std::string requrl;  // the account service's pages the provider redirects to
  std::string rspurl;  // the result address that is polled
  ThridObj weixin;
  ThridObj weibo;
  ThridObj qq;
};

// (the account record, success, the message to show).
using ThirdLoginCallback = std::function<void(TUserInfo info, bool success, std::wstring message)>;

class ZTWND_API CThirdLoginPoller {
 public:
  static constexpr std::chrono::milliseconds kPollPeriod{1000};
  static constexpr const wchar_t* kFailed = L"第三方登录失败！";

  CThirdLoginPoller();
  ~CThirdLoginPoller();
  CThirdLoginPoller(const CThirdLoginPoller&) = delete;
  CThirdLoginPoller& operator=(const CThirdLoginPoller&) = delete;

  // Ends a running poll, then starts one for "wx" (WeChat), "wb" (Weibo) or
  // "qq"; any other key starts nothing. A result address that is neither
  // https nor on this machine is not polled: the callback gets a failure
  // at once and no page is opened.
  void Start(const std::wstring& key, ThirdLoginCallback callback);
  // True when a poll was running and is now told to stop (it ends at its
  // next check, without calling back); false when none ran.
  bool Stop();
  // The time between polls, for the polls that follow.
  void SetPollPeriod(std::chrono::milliseconds period) {
    std::lock_guard lock(m_mutex);
    m_period = period;
  }

  const ThirdLogin& GetConfig() const { return m_cfg; }
  // The login id of the last Start; empty before one.
  std::string GetLoginId();
  // The authorisation address of the last Start of that provider.
  const std::wstring& GetWeixinUrl() const { return m_strWeixinUrl; }
  const std::wstring& GetWeiboUrl() const { return m_strWeiboUrl; }
  const std::wstring& GetQqUrl() const { return m_strQqUrl; }

  // A fresh login id: 20 decimal digits from the system's cryptographic
  // random source (it alone entitles the poll to the account's tokens).
  // Empty when the source fails.
  static std::string MakeLoginId();
  // The providers' authorisation addresses for a login id (UTF-8); only
  // WeChat's goes through UrlEncode.
  static std::string BuildWeixinUrl(const ThirdLogin& cfg, const std::string& loginId);
  static std::string BuildWeiboUrl(const ThirdLogin& cfg, const std::string& loginId);
  static std::string BuildQqUrl(const ThirdLogin& cfg, const std::string& loginId);
  // Bytes of 0x80 and above as "%XX" (upper-case hexadecimal), a blank as
  // "%20"; every other byte as it is.
  static std::string UrlEncode(const std::string& text);
  // Fills the record from a poll reply and returns its integer "code"
  // (non-zero when the reply is no JSON or has no integer code); the
  // reply's "message" goes to `message` when it is a string.
  static int ParseLoginReply(const std::wstring& reply, TUserInfo& info, std::wstring& message);

 private:
  void ReadConfig();
  void PollThread();
  // Calls back unless the poll was stopped; under the lock.
  void Report(const TUserInfo& info, bool success, const std::wstring& message);
  // Waits one period or until Stop; true when stopped.
  bool SleepPeriod();
  void Join();

  ThirdLoginCallback m_callback;
  bool m_bStopped = true;
  std::string m_strLoginId;
  std::mutex m_mutex;              // the stopped flag, the login id, the callback and the period
  std::condition_variable m_wake;  // Stop cuts the wait between polls short
  std::wstring m_strWeixinUrl;
  std::wstring m_strWeiboUrl;
  std::wstring m_strQqUrl;
  ThirdLogin m_cfg;
  CHttpClient m_http;  // used by the polling thread alone while it runs
  std::chrono::milliseconds m_period = kPollPeriod;
  std::thread m_thread;
};
