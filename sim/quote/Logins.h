// The logins the simulator has handed out, by the quote server and by the
// external-account service: each with its fresh token, ticket and login
// cookie, so that the key service can tell a token it issued and a page the
// user behind a login cookie. Keeps the newest kCapacity logins. Any thread.
#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

#include "sim/SimExport.h"
#include "sim/quote/Accounts.h"

namespace ztsim::quote {

class ZTSIM_API Logins {
 public:
  static constexpr size_t kCapacity = 4096;

  // Fresh random tokens for the account, remembered.
  LoginTokens Issue(const Account& account);
  // The account of a login by its token, or by its login cookie; nothing
  // for an empty or unknown text.
  std::optional<Account> ByToken(const std::string& token) const;
  std::optional<Account> ByCookie(const std::string& cookie) const;

 private:
  std::optional<Account> Find(std::string LoginTokens::*field, const std::string& value) const;

  struct Entry {
    LoginTokens tokens;
    Account account;
  };

  mutable std::mutex mutex_;
  std::deque<Entry> entries_;
};

}  // namespace ztsim::quote
