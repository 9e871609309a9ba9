/*
 * Keeps the quote and trade accounts in one static record and moves them between config.json and
 * the callers of ZtCfg. The readers copy texts from the JSON as they stand, still protected. The
 * getters copy a record under ConfigLock and decrypt the copy after releasing it; the setters
 * encrypt a copy first, then take the lock, replace the record and rewrite its section. Key tables
 * drive reading, coding and writing, so these agree on names and members. ConfigLock is a plain
 * mutex, so a caller must not already hold it.
 */
#include "ztbase/config/Accounts.h"

#include <array>

#include "platform/base/Paths.h"
#include "ztbase/config/ConfigSection.h"
#include "ztbase/config/JsonMembers.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/crypto/AesBase.h"

namespace zt::cfg {

namespace {

// The class-wide records hold the texts in their protected form, as the
// file does.
struct AccountRecords {
  TUserInfo user;
  TradeUserInfo trade;
};

AccountRecords& Records() {
  static AccountRecords records;
  return records;
}

// The seventeen keys of "userinfo" in field order; each names either a
// text or a flag of the record.
struct UserKey {
  const char* key;
  // Exactly one of the two member pointers is set in each row: the loops take a null text to mean
  // that flag can be used.
  std::string TUserInfo::*text;
  bool TUserInfo::*flag;
};
// The size must match the rows, since missing ones would be filled with null keys. A member
// without a row is neither read, coded nor written.
constexpr std::array<UserKey, 17> kUserKeys{{
    {"mxtusername", &TUserInfo::mxtusername, nullptr},
    {"mxtpasswad", &TUserInfo::mxtpasswad, nullptr},
    {"token", &TUserInfo::token, nullptr},
    {"remember", nullptr, &TUserInfo::remember},
    {"nickName", &TUserInfo::nickName, nullptr},
    {"userIcon", &TUserInfo::userIcon, nullptr},
    {"userIconUrl", &TUserInfo::userIconUrl, nullptr},
    {"lastAcess", &TUserInfo::lastAcess, nullptr},
    {"isTourist", nullptr, &TUserInfo::isTourist},
    {"id", &TUserInfo::id, nullptr},
    {"email", &TUserInfo::email, nullptr},
    {"tgt", &TUserInfo::tgt, nullptr},
    {"mobile", &TUserInfo::mobile, nullptr},
    {"cascookie", &TUserInfo::cascookie, nullptr},
    {"isBindingQq", nullptr, &TUserInfo::isBindingQq},
    {"isBindingWb", nullptr, &TUserInfo::isBindingWb},
    {"isBindingWx", nullptr, &TUserInfo::isBindingWx},
}};

// Each text of the quote record through `fn`, in field order.
template <typename Fn>
void ForEachText(TUserInfo& u, Fn fn) {
  for (const UserKey& k : kUserKeys) {
    // The result of fn replaces the text in place. Flags have no protected form and are skipped,
    // so 12 of the 17 rows reach fn.
    if (k.text != nullptr) u.*k.text = fn(u.*k.text);
  }
}

struct TradeText {
  const char* key;
  std::string TradeUserInfo::*field;
};
constexpr std::array<TradeText, 14> kTradeTexts{{
    {"UserName", &TradeUserInfo::UserName},
    {"UserId", &TradeUserInfo::UserId},
    {"AcctType", &TradeUserInfo::AcctType},
    {"MemberId", &TradeUserInfo::MemberId},
    {"MemberName", &TradeUserInfo::MemberName},
    {"BranchId", &TradeUserInfo::BranchId},
    {"BranchName", &TradeUserInfo::BranchName},
    {"MSysStat", &TradeUserInfo::MSysStat},
    {"BSysStat", &TradeUserInfo::BSysStat},
    {"ExchDate", &TradeUserInfo::ExchDate},
    {"SysDate", &TradeUserInfo::SysDate},
    {"ExchTime", &TradeUserInfo::ExchTime},
    {"LastExchDate", &TradeUserInfo::LastExchDate},
    {"Account", &TradeUserInfo::Account},
}};

// Each text of the trade record through `fn`, the names used before too.
template <typename Fn>
void ForEachText(TradeUserInfo& t, Fn fn) {
  for (const auto& f : kTradeTexts) t.*f.field = fn(t.*f.field);
  // The names have no row in the table and need their own pass: with 2 names, fn runs 14 + 2 = 16
  // times.
  for (std::string& name : t.HistoryNameList) name = fn(name);
}

}  // namespace

void ReadUserInfo(const rapidjson::Value& root) {
  const rapidjson::Value* s = json::ObjectMember(root, "userinfo");
  if (s == nullptr) {
    return;
  }
  // Held for the whole section, so that another thread sees the record before or after it, not
  // half read.
  std::lock_guard<std::mutex> lock(ConfigLock());
  TUserInfo& u = Records().user;
  for (const UserKey& k : kUserKeys) {
    if (k.text != nullptr) {
      json::ReadString(*s, k.key, u.*k.text);
    } else {
      json::ReadBool(*s, k.key, u.*k.flag);
    }
  }
}

void ReadTradeUserInfo(const rapidjson::Value& root) {
  const rapidjson::Value* s = json::ObjectMember(root, "TradeUserInfo");
  if (s == nullptr) {
    return;
  }
  std::lock_guard<std::mutex> lock(ConfigLock());
  TradeUserInfo& t = Records().trade;
  for (const TradeText& f : kTradeTexts) json::ReadString(*s, f.key, t.*f.field);
  // The flag and the name list are outside kTradeTexts; their keys here must match those in
  // StoreTrade.
  json::ReadBool(*s, "IsRemember", t.IsRemember);
  auto it = s->FindMember("HistoryNameList");
  if (it != s->MemberEnd() && it->value.IsArray()) {
    for (const rapidjson::Value& e : it->value.GetArray()) {
      std::string name;
      if (e.IsObject()) {
        json::ReadString(e, "name", name);
      }
      // An element that is not an object adds an empty name, so an array of two elements always
      // adds two entries.
      t.HistoryNameList.push_back(std::move(name));
    }
  }
}

}  // namespace zt::cfg

using zt::cfg::ConfigLock;
using zt::cfg::ForEachText;
using zt::cfg::kTradeTexts;
using zt::cfg::kUserKeys;
using zt::cfg::Records;

bool ZtCfg::GetUserInfo(TUserInfo& info) {
  TUserInfo copy;
  {
    std::lock_guard<std::mutex> lock(ConfigLock());
    copy = Records().user;
  }
  AesBase aes;
  ForEachText(copy, [&aes](const std::string& t) { return aes.DecrptyAESAndBase64(t); });
  // Tested after decryption, because the record holds protected text. The default goes to the
  // caller's copy only, but a caller that passes that copy to SetUserInfo stores it.
  if (copy.userIcon.empty()) {
    copy.userIcon = "img/custom_user.jpg";
  }
  copy.userIcon = zt::NormalizeSlashes(copy.userIcon);
  info = std::move(copy);
  return true;
}

namespace {

// Keeps the protected record and rewrites its section; called with the
// configuration lock held.
bool StoreUser(const TUserInfo& stored) {
  // Memory changes before the file does, so a false result does not bring the old record back.
  Records().user = stored;
  return zt::cfg::RewriteSection("userinfo", [&stored](rapidjson::Value& s, rapidjson::Document::AllocatorType& a) {
    for (const auto& k : kUserKeys) {
      if (k.text != nullptr) {
        zt::cfg::AddText(s, k.key, stored.*k.text, a);
      } else {
        // StringRef keeps the pointer, not a copy; the keys are string literals and outlive the
        // document.
        s.AddMember(rapidjson::StringRef(k.key), stored.*k.flag, a);
      }
    }
  });
}

// Needs the configuration lock held, like StoreUser.
bool StoreTrade(const TradeUserInfo& stored) {
  Records().trade = stored;
  return zt::cfg::RewriteSection("TradeUserInfo",
                                 [&stored](rapidjson::Value& s, rapidjson::Document::AllocatorType& a) {
                                   for (const auto& t : kTradeTexts) zt::cfg::AddText(s, t.key, stored.*t.field, a);
                                   s.AddMember("IsRemember", stored.IsRemember, a);
                                   rapidjson::Value list(rapidjson::kArrayType);
                                   for (const std::string& name : stored.HistoryNameList) {
                                     rapidjson::Value e(rapidjson::kObjectType);
                                     zt::cfg::AddText(e, "name", name, a);
                                     // PushBack moves e into the list and leaves it null, so each
                                     // name builds a new object.
                                     list.PushBack(e, a);
                                   }
                                   s.AddMember("HistoryNameList", list, a);
                                 });
}

}  // namespace

bool ZtCfg::SetUserInfo(const TUserInfo& info) {
  TUserInfo stored = info;
  AesBase aes;
  // Only the local copy is encrypted, and before the lock is taken, so other threads do not wait
  // for the coding.
  ForEachText(stored, [&aes](const std::string& t) { return aes.EncrptyAESAndBase64(t); });
  std::lock_guard<std::mutex> lock(ConfigLock());
  return StoreUser(stored);
}

// Works like GetUserInfo but fills in no default.
bool ZtCfg::GetTradeUserInfo(TradeUserInfo& info) {
  TradeUserInfo copy;
  {
    std::lock_guard<std::mutex> lock(ConfigLock());
    copy = Records().trade;
  }
  AesBase aes;
  ForEachText(copy, [&aes](const std::string& t) { return aes.DecrptyAESAndBase64(t); });
  info = std::move(copy);
  return true;
}

bool ZtCfg::SetTradeUserInfo(const TradeUserInfo& info) {
  TradeUserInfo stored = info;
  AesBase aes;
  // Each name is protected once, so an entry keeps its size however long
  // the list grows.
  ForEachText(stored, [&aes](const std::string& t) { return aes.EncrptyAESAndBase64(t); });
  std::lock_guard<std::mutex> lock(ConfigLock());
  return StoreTrade(stored);
}

bool ZtCfg::ReprotectStoredFields() {
  AesBase aes;
  // Decrypts first, because encrypting the stored form directly would protect it twice.
  auto again = [&aes](const std::string& t) { return aes.EncrptyAESAndBase64(aes.DecrptyAESAndBase64(t)); };
  auto any = [](const auto& record) {
    bool found = false;
    auto copy = record;
    // ForEachText takes the lambda by value, so found is captured by reference to get the answer
    // out. Flags are not looked at: a record without texts is not rewritten.
    ForEachText(copy, [&found](const std::string& t) {
      found = found || !t.empty();
      return t;
    });
    return found;
  };
  bool ok = true;
  {
    std::lock_guard<std::mutex> lock(ConfigLock());
    if (any(Records().user)) {
      TUserInfo user = Records().user;
      ForEachText(user, again);
      ok = StoreUser(user) && ok;
    }
    if (any(Records().trade)) {
      TradeUserInfo trade = Records().trade;
      ForEachText(trade, again);
      // The store call stands left of && so that it runs even when the user section failed.
      ok = StoreTrade(trade) && ok;
    }
  }
  // The lock must be released by now, since GetProxyInfo and SetProxyInfo take it themselves. The
  // proxy password comes back clear, so storing it again is enough to renew its protection.
  TProxyInfo proxy;
  GetProxyInfo(proxy);
  if (!proxy.testpwd.empty()) ok = SetProxyInfo(proxy) && ok;
  return ok;
}
