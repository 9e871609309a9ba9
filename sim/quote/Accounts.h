// The quote accounts of the simulator, read from its small accounts file.
// Passwords are kept as SHA-256 digests (hexadecimal), never in clear; a
// login compares digests in constant time and hands out fresh random tokens.
// Immutable after loading; any thread.
#pragma once

#include <string>
#include <vector>

#include "sim/SimExport.h"

namespace ztsim::quote {

// A contract of a starting watch list.
struct WatchEntry {
  std::string marketCode;  // the exchange id
  std::string contractCode;
  std::string contractName;
};

struct Account {
  std::string userId;          // the name typed at login
  std::string passwordSha256;  // lower-case hexadecimal
  std::string id;              // the user id of the login reply
  std::string nickName;
  std::string email;
  std::string mobile;
  std::string userName;
  std::string headImgUrl;             // a path beginning with '/' is on the simulator's web server
  std::vector<WatchEntry> watchList;  // the configuration server's list for a new user
};

struct LoginTokens {
  std::string token;
  std::string tgt;
  std::string cookie;
};

class ZTSIM_API Accounts {
 public:
  bool LoadJson(const std::string& text, std::string& error);
  bool Load(const std::string& path, std::string& error);

  // The account whose name and password match, or nullptr.
  const Account* Check(const std::string& userId, const std::string& password) const;
  const Account* Find(const std::string& userId) const;
  const std::vector<Account>& List() const { return accounts_; }
  size_t Size() const { return accounts_.size(); }

  // The picture address a login hands out: a path beginning with '/' is
  // put after the web server's root ("http://host:port"); others stay.
  static std::string HeadImageUrl(const Account& account, const std::string& webRoot);

  static std::string Sha256Hex(const std::string& text);
  // Random hexadecimal texts from the system's secure generator.
  static LoginTokens NewTokens();

 private:
  std::vector<Account> accounts_;
};

}  // namespace ztsim::quote
