#include "sim/quote/Logins.h"

namespace ztsim::quote {

LoginTokens Logins::Issue(const Account& account) {
  LoginTokens tokens = Accounts::NewTokens();
  std::lock_guard<std::mutex> lock(mutex_);
  entries_.push_back(Entry{tokens, account});
  if (entries_.size() > kCapacity) entries_.pop_front();
  return tokens;
}

std::optional<Account> Logins::ByToken(const std::string& token) const {
  if (token.empty()) return std::nullopt;
  std::lock_guard<std::mutex> lock(mutex_);
  for (const Entry& e : entries_) {
    if (e.tokens.token == token) return e.account;
  }
  return std::nullopt;
}

std::optional<Account> Logins::ByCookie(const std::string& cookie) const {
  if (cookie.empty()) return std::nullopt;
  std::lock_guard<std::mutex> lock(mutex_);
  for (const Entry& e : entries_) {
    if (e.tokens.cookie == cookie) return e.account;
  }
  return std::nullopt;
}

}  // namespace ztsim::quote
