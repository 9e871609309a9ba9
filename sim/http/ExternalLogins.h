// The external-account service: per provider (weixin, weibo, qq) an
// authorisation page that links back to the redirect address the client put
// in its request, the landing pages behind that address, whose visit
// confirms the login id as an account, and the result the client polls: one
// success per confirmed id, waiting before and after. Keeps the newest
// kCapacity confirmations. Server thread only.
#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <string>

#include "sim/SimExport.h"
#include "sim/http/WebTypes.h"
#include "sim/quote/Accounts.h"
#include "sim/quote/Logins.h"

namespace ztsim::http {

class ZTSIM_API ExternalLogins {
 public:
  static constexpr size_t kCapacity = 1024;
  // The account a visit logs in as when its query names none.
  static constexpr const char* kDefaultAccount = "demo";

  ExternalLogins(const quote::Accounts& accounts, quote::Logins& logins, std::string webRoot);

  static bool IsProvider(const std::string& provider);
  // GET /oauth/<provider>?...&redirect_uri=...
  WebAnswer AuthorisationPage(const std::string& provider, const std::string& query) const;
  // GET /cas/<provider>.jsp?data=0_<id> (weibo: state=0_<id>), account=<user id>
  WebAnswer Confirm(const std::string& provider, const std::string& query);
  // POST /cas/result?sid=<id>
  WebAnswer Result(const std::string& query);

 private:
  struct Confirmed {
    std::string userId;
    std::string provider;
  };

  const quote::Accounts& accounts_;
  quote::Logins& logins_;
  const std::string webRoot_;
  std::map<std::string, Confirmed> confirmed_;
  std::deque<std::string> order_;  // ids in the order confirmed
};

}  // namespace ztsim::http
