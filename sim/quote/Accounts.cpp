/*
 * Reads the account list from JSON text or a file and answers login and lookup questions from it.
 * LoadJson checks the whole text before it replaces the stored list, and Load adds file reading
 * and the path in error texts. Check hashes the given password and compares it with the stored
 * digest, so both must be written in the same hexadecimal form. The token maker and the hash share
 * one hexadecimal writer.
 */
#include "sim/quote/Accounts.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <rapidjson/document.h>

#include <fstream>
#include <set>
#include <sstream>

namespace ztsim::quote {
namespace {

// Writes the high half of each byte first and always two digits, so 0x0f becomes "0f" and n bytes
// become 2n characters.
std::string Hex(const unsigned char* bytes, size_t n) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  out.reserve(n * 2);
  for (size_t i = 0; i < n; ++i) {
    out.push_back(digits[bytes[i] >> 4]);
    out.push_back(digits[bytes[i] & 15]);
  }
  return out;
}

// Gives two digits per random byte, or an empty text when the generator fails.
std::string RandomHex(size_t bytes) {
  std::vector<unsigned char> buf(bytes);
  if (RAND_bytes(buf.data(), static_cast<int>(buf.size())) != 1) return {};
  return Hex(buf.data(), buf.size());
}

}  // namespace

// Accounts are gathered in a local list and moved into accounts_ at the very end, so a failed load
// leaves the earlier list as it was. The first problem found ends the load with its text in error.
bool Accounts::LoadJson(const std::string& text, std::string& error) {
  rapidjson::Document doc;
  // The iterative parser keeps deeply nested text from using up the call stack.
  doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
  if (doc.HasParseError() || !doc.IsObject()) {
    error = "the accounts file is no JSON object";
    return false;
  }
  auto list = doc.FindMember("accounts");
  if (list == doc.MemberEnd() || !list->value.IsArray()) {
    error = "\"accounts\" must be a list";
    return false;
  }
  std::vector<Account> accounts;
  std::set<std::string> names;
  for (const auto& a : list->value.GetArray()) {
    if (!a.IsObject()) {
      error = "an account must be an object";
      return false;
    }
    Account account;
    const std::pair<const char*, std::string*> fields[] = {{"UserId", &account.userId},
                                                           {"PasswordSha256", &account.passwordSha256},
                                                           {"ID", &account.id},
                                                           {"NickName", &account.nickName},
                                                           {"Email", &account.email},
                                                           {"Mobile", &account.mobile},
                                                           {"userName", &account.userName},
                                                           {"headImgUrl", &account.headImgUrl}};
    for (const auto& [key, target] : fields) {
      auto it = a.FindMember(key);
      // A missing key leaves its text empty. For the required fields the check after the watch
      // list catches that; the others may stay empty.
      if (it == a.MemberEnd()) continue;
      if (!it->value.IsString()) {
        error = std::string("\"") + key + "\" must be a text";
        return false;
      }
      target->assign(it->value.GetString(), it->value.GetStringLength());
    }
    if (auto list = a.FindMember("WatchList"); list != a.MemberEnd()) {
      if (!list->value.IsArray()) {
        error = "\"WatchList\" must be a list";
        return false;
      }
      for (const auto& w : list->value.GetArray()) {
        WatchEntry entry;
        const std::pair<const char*, std::string*> parts[] = {{"marketCode", &entry.marketCode},
                                                              {"contractCode", &entry.contractCode},
                                                              {"contractName", &entry.contractName}};
        for (const auto& [key, target] : parts) {
          auto it = w.IsObject() ? w.FindMember(key) : w.MemberEnd();
          if (it != w.MemberEnd() && it->value.IsString())
            target->assign(it->value.GetString(), it->value.GetStringLength());
        }
        if (entry.marketCode.empty() || entry.contractCode.empty()) {
          error = "a \"WatchList\" entry needs \"marketCode\" and \"contractCode\" texts";
          return false;
        }
        account.watchList.push_back(std::move(entry));
      }
    }
    // Check compares exactly 64 characters with lower-case output from Hex, so a shorter digest or
    // one with upper-case letters must not get into the list.
    if (account.userId.empty() || account.id.empty() || account.passwordSha256.size() != 64 ||
        account.passwordSha256.find_first_not_of("0123456789abcdef") != std::string::npos) {
      error = "an account needs \"UserId\", \"ID\" and a 64-digit lower-case \"PasswordSha256\"";
      return false;
    }
    // Check and Find stop at the first account with the name, so a second one could never be
    // reached.
    if (!names.insert(account.userId).second) {
      error = "account " + account.userId + " is listed twice";
      return false;
    }
    accounts.push_back(std::move(account));
  }
  accounts_ = std::move(accounts);
  return true;
}

bool Accounts::Load(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (!LoadJson(text.str(), error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

// The digest of the password is made before the name is looked up. The returned pointer points
// into accounts_ and holds until the next successful load replaces the list.
const Account* Accounts::Check(const std::string& userId, const std::string& password) const {
  const std::string digest = Sha256Hex(password);
  for (const Account& a : accounts_) {
    if (a.userId != userId) continue;
    // Both texts have 64 characters here: LoadJson enforces it for the stored one, and a SHA-256
    // digest gives 32 bytes of two digits each.
    return CRYPTO_memcmp(digest.data(), a.passwordSha256.data(), 64) == 0 ? &a : nullptr;
  }
  return nullptr;
}

const Account* Accounts::Find(const std::string& userId) const {
  for (const Account& a : accounts_) {
    if (a.userId == userId) return &a;
  }
  return nullptr;
}

std::string Accounts::HeadImageUrl(const Account& account, const std::string& webRoot) {
  if (!account.headImgUrl.empty() && account.headImgUrl[0] == '/') return webRoot + account.headImgUrl;
  return account.headImgUrl;
}

std::string Accounts::Sha256Hex(const std::string& text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr);
  return Hex(digest, size);
}

// Three separate draws of 16 bytes, each 32 digits long, so none of the texts can be worked out
// from another.
LoginTokens Accounts::NewTokens() { return LoginTokens{RandomHex(16), RandomHex(16), RandomHex(16)}; }

}  // namespace ztsim::quote
