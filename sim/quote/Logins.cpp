/*
 * Remembers issued tokens with a copy of their account in a queue under one mutex. Both lookups
 * run through Find, which scans from the oldest login and returns a copy that outlives the entry's
 * removal.
 */
#include "sim/quote/Logins.h"

namespace ztsim::quote {

LoginTokens Logins::Issue(const Account& account) {
  LoginTokens tokens = Accounts::NewTokens();
  std::lock_guard<std::mutex> lock(mutex_);
  entries_.push_back(Entry{tokens, account});
  // The 4097th login drops the oldest one, whose token and cookie are then unknown.
  if (entries_.size() > kCapacity) entries_.pop_front();
  return tokens;
}

std::optional<Account> Logins::ByToken(const std::string& token) const { return Find(&LoginTokens::token, token); }

std::optional<Account> Logins::ByCookie(const std::string& cookie) const { return Find(&LoginTokens::cookie, cookie); }

std::optional<Account> Logins::Find(std::string LoginTokens::*field, const std::string& value) const {
  // An entry's texts are empty if the random generator failed; an empty question must not match
  // them.
  if (value.empty()) return std::nullopt;
  std::lock_guard<std::mutex> lock(mutex_);
  for (const Entry& e : entries_) {
    if (e.tokens.*field == value) return e.account;
  }
  return std::nullopt;
}

}  // namespace ztsim::quote
