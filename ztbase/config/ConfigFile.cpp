/*
 * Holds the sections of config.json other than the accounts in one static record, fills it from
 * the parsed file and serves ZtCfg's getters and setters from it. Each reader locks for its own
 * section, so a load as a whole is not one step for other threads. Getters return copies made
 * under ConfigLock; setters replace the record and rewrite the file's section under one hold of
 * it. KeyUrl is the exception: it is parsed from the file on each call and not kept. The lock is a
 * plain mutex, so a caller must not already hold it.
 */
#include "ztbase/config/ConfigFile.h"

#include <vector>

#include "platform/base/Paths.h"
#include "ztbase/config/ConfigSection.h"
#include "ztbase/config/JsonMembers.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/crypto/AesBase.h"

namespace zt::cfg {

namespace {

struct ServerAddress {
  std::string ip = "127.0.0.1";
  int port = 0;
  int delay = 5000;  // "Trade" and "TradeCfg" only
};

// The class-wide records, with their defaults until the file is loaded.
struct ConfigRecords {
  ServerAddress zmq, bl, tcp, trade, tradeCfg;
  TDealInfo deal;
  std::vector<TMarketsInfo> markets;
  std::vector<TTradePriceInfo> prices;
  TProxyInfo proxy;
  ShortKeyInfo shortKey;
  ThridLoginInfo thridLogin;
  TDbgInfo dbg;
};

// Accounts.cpp has a Records() of its own with another type; the unnamed namespaces keep the two
// apart. The static is built once, on the first call, but using its members needs ConfigLock.
ConfigRecords& Records() {
  static ConfigRecords records;
  return records;
}

// The caller forms the reference out before the lock is taken, which reads nothing; the members
// are written only under the lock. For ZMQ, BL and TCP withDelay is false, so their delay keeps
// its default.
void ReadServer(const rapidjson::Value& root, const char* name, ServerAddress& out, bool withDelay) {
  const rapidjson::Value* s = json::ObjectMember(root, name);
  if (s == nullptr) {
    return;
  }
  std::lock_guard<std::mutex> lock(ConfigLock());
  json::ReadString(*s, "ip", out.ip);
  json::ReadInt(*s, "port", out.port);
  if (withDelay) {
    json::ReadInt(*s, "delay", out.delay);
  }
}

// The array member `key` of section `name`, or null.
const rapidjson::Value* FindList(const rapidjson::Value& root, const char* name, const char* key) {
  const rapidjson::Value* s = json::ObjectMember(root, name);
  if (s == nullptr) {
    return nullptr;
  }
  auto it = s->FindMember(key);
  // The pointer leads into the parsed document and is valid only while that document lives
  // unchanged. A member of another type counts as absent, so callers may use GetArray on a result
  // that is not null.
  return it != s->MemberEnd() && it->value.IsArray() ? &it->value : nullptr;
}

}  // namespace

void ReadShortKey(const rapidjson::Value& root) {
  if (const rapidjson::Value* s = json::ObjectMember(root, "ShortKey")) {
    std::lock_guard<std::mutex> lock(ConfigLock());
    json::ReadString(*s, "cfgpath", Records().shortKey.cfgpath);
    // Done before the lock is released, so that no getter sees the path as the file spells it.
    Records().shortKey.cfgpath = NormalizeSlashes(Records().shortKey.cfgpath);
    json::ReadInt(*s, "type", Records().shortKey.type);
  }
}

void ReadThridLogin(const rapidjson::Value& root) {
  if (const rapidjson::Value* s = json::ObjectMember(root, "ThridLogin")) {
    std::lock_guard<std::mutex> lock(ConfigLock());
    json::ReadString(*s, "cfgpath", Records().thridLogin.cfgpath);
    Records().thridLogin.cfgpath = NormalizeSlashes(Records().thridLogin.cfgpath);
  }
}

void ReadZmq(const rapidjson::Value& root) { ReadServer(root, "ZMQ", Records().zmq, false); }
void ReadBL(const rapidjson::Value& root) { ReadServer(root, "BL", Records().bl, false); }
void ReadTcp(const rapidjson::Value& root) { ReadServer(root, "TCP", Records().tcp, false); }
void ReadTrade(const rapidjson::Value& root) { ReadServer(root, "Trade", Records().trade, true); }
void ReadTradeCfg(const rapidjson::Value& root) { ReadServer(root, "TradeCfg", Records().tradeCfg, true); }

void ReadDealInfo(const rapidjson::Value& root) {
  if (const rapidjson::Value* s = json::ObjectMember(root, "DealInfo")) {
    std::lock_guard<std::mutex> lock(ConfigLock());
    TDealInfo& d = Records().deal;
    json::ReadBool(*s, "ShowMonInfo", d.ShowMonInfo);
    json::ReadBool(*s, "IsOrder", d.IsOrder);
    json::ReadBool(*s, "QukUnWind", d.QukUnWind);
    json::ReadBool(*s, "CancelOrder", d.CancelOrder);
    json::ReadBool(*s, "AllCancelOrder", d.AllCancelOrder);
    json::ReadBool(*s, "StopLoss", d.StopLoss);
  }
}

void ReadMarkets(const rapidjson::Value& root) {
  const rapidjson::Value* list = FindList(root, "markets", "market");
  if (list == nullptr) {
    return;
  }
  std::lock_guard<std::mutex> lock(ConfigLock());
  // An element that is not an object still takes its place, so that a
  // market's number is its position.
  for (const rapidjson::Value& e : list->GetArray()) {
    TMarketsInfo m;
    if (e.IsObject()) {
      json::ReadString(e, "id", m.id);
      json::ReadString(e, "name", m.name);
      json::ReadBool(e, "bShow", m.bShow);
      json::ReadBool(e, "bNeedReq", m.bNeedReq);
      json::ReadBool(e, "bNeedTick", m.bNeedTick);
    }
    // Starting from an empty list, an array of an object, the number 5 and another object gives
    // three records. The last has index 2, and the middle one keeps the defaults, so
    // GetShowMarkets leaves it out.
    Records().markets.push_back(std::move(m));
  }
}

void ReadTradePriceInfos(const rapidjson::Value& root) {
  const rapidjson::Value* list = FindList(root, "TradePriceInfos", "TradePriceInfo");
  if (list == nullptr) {
    return;
  }
  std::lock_guard<std::mutex> lock(ConfigLock());
  for (const rapidjson::Value& e : list->GetArray()) {
    TTradePriceInfo p;
    if (e.IsObject()) {
      json::ReadString(e, "ContractCode", p.ContractCode);
      json::ReadDouble(e, "MaxPrice", p.MaxPrice);
      json::ReadDouble(e, "MinPrice", p.MinPrice);
    }
    // An element that is not an object adds an entry without a code and with both limits 0.0.
    Records().prices.push_back(std::move(p));
  }
}

void ReadDebug(const rapidjson::Value& root) {
  if (const rapidjson::Value* s = json::ObjectMember(root, "debug")) {
    std::lock_guard<std::mutex> lock(ConfigLock());
    json::ReadBool(*s, "outputtick", Records().dbg.outputtick);
  }
}

// Without this reader the proxy settings would be lost at every restart.
void ReadProxy(const rapidjson::Value& root) {
  if (const rapidjson::Value* s = json::ObjectMember(root, "proxy")) {
    std::lock_guard<std::mutex> lock(ConfigLock());
    TProxyInfo& p = Records().proxy;
    json::ReadBool(*s, "bproxy", p.bproxy);
    json::ReadInt(*s, "protocol", p.protocol);
    json::ReadString(*s, "ip", p.ip);
    json::ReadInt(*s, "port", p.port);
    json::ReadString(*s, "testuser", p.testuser);
    // The password goes through a local, so that the record never holds the protected form. The
    // account records work the other way: they stay protected until a getter decrypts its copy.
    std::string stored;
    json::ReadString(*s, "testpwd", stored);
    p.testpwd = AesBase().DecrptyAESAndBase64(stored);
  }
}

}  // namespace zt::cfg

using zt::cfg::ConfigLock;
using zt::cfg::Records;

// ---- Server addresses ------------------------------------------------------------

namespace {

// Takes a reference so that the copy is made inside, under the lock; a parameter by value would be
// copied before it. The returned copy is complete before the guard releases the lock.
template <typename T>
T Locked(const T& value) {
  std::lock_guard<std::mutex> lock(ConfigLock());
  return value;
}

}  // namespace

std::string ZtCfg::GetZmqIP() { return Locked(Records().zmq.ip); }
int ZtCfg::GetZmqPort() { return Locked(Records().zmq.port); }
std::string ZtCfg::GetBLIP() { return Locked(Records().bl.ip); }
int ZtCfg::GetBLPort() { return Locked(Records().bl.port); }
std::string ZtCfg::GetTcpIP() { return Locked(Records().tcp.ip); }
int ZtCfg::GetTcpPort() { return Locked(Records().tcp.port); }
std::string ZtCfg::GetTradeIP() { return Locked(Records().trade.ip); }
int ZtCfg::GetTradePort() { return Locked(Records().trade.port); }
int ZtCfg::GetTradeDelay() { return Locked(Records().trade.delay); }
std::string ZtCfg::GetTradeCfgIP() { return Locked(Records().tradeCfg.ip); }
int ZtCfg::GetTradeCfgPort() { return Locked(Records().tradeCfg.port); }
int ZtCfg::GetTradeCfgDelay() { return Locked(Records().tradeCfg.delay); }

// Reads the file anew on each call, so a changed KeyUrl shows without a reload. The result is
// empty when the file does not parse, its root is not an object, or the key is absent or not a
// string.
std::string ZtCfg::GetKeyUrl() {
  rapidjson::Document doc;
  if (!ParseJson(GetConfigFile("config.json"), doc) || !doc.IsObject()) {
    return {};
  }
  auto it = doc.FindMember("KeyUrl");
  if (it == doc.MemberEnd() || !it->value.IsString()) {
    return {};
  }
  // The length is passed so that a zero character inside the JSON string does not cut the text
  // short.
  return std::string(it->value.GetString(), it->value.GetStringLength());
}

// ---- Deal switches, markets, price limits -----------------------------------------

bool ZtCfg::GetDealInfo(TDealInfo& info) {
  info = Locked(Records().deal);
  return true;
}

bool ZtCfg::SetDealInfo(const TDealInfo& info) {
  // One hold covers record and file, so two setters at once cannot leave the switches of one in
  // memory and those of the other in the file.
  std::lock_guard<std::mutex> lock(ConfigLock());
  Records().deal = info;
  return zt::cfg::RewriteSection("DealInfo", [&info](rapidjson::Value& s, rapidjson::Document::AllocatorType& a) {
    s.AddMember("ShowMonInfo", info.ShowMonInfo, a);
    s.AddMember("IsOrder", info.IsOrder, a);
    s.AddMember("QukUnWind", info.QukUnWind, a);
    s.AddMember("CancelOrder", info.CancelOrder, a);
    s.AddMember("AllCancelOrder", info.AllCancelOrder, a);
    s.AddMember("StopLoss", info.StopLoss, a);
  });
}

// False means that no market is held; markets is then left as it was.
bool ZtCfg::GetAllMarkets(std::vector<TMarketsInfo>& markets) {
  std::lock_guard<std::mutex> lock(ConfigLock());
  if (Records().markets.empty()) {
    return false;
  }
  markets = Records().markets;
  return true;
}

// False only when no market is held at all. With two markets that both have bShow false, the
// result is true and the list is empty.
bool ZtCfg::GetShowMarkets(std::vector<TMarketsInfo>& markets) {
  std::lock_guard<std::mutex> lock(ConfigLock());
  if (Records().markets.empty()) {
    return false;
  }
  markets.clear();
  for (const TMarketsInfo& m : Records().markets) {
    if (m.bShow) {
      markets.push_back(m);
    }
  }
  return true;
}

// Follows GetAllMarkets: with no limits held the result is false and prices stays untouched.
bool ZtCfg::GetTradPriceInfo(std::vector<TTradePriceInfo>& prices) {
  std::lock_guard<std::mutex> lock(ConfigLock());
  if (Records().prices.empty()) {
    return false;
  }
  prices = Records().prices;
  return true;
}

bool ZtCfg::SetTradPriceInfo(const TTradePriceInfo& price) {
  std::lock_guard<std::mutex> lock(ConfigLock());
  // Appended whatever contract it names: an earlier entry of the same
  // contract stays.
  Records().prices.push_back(price);
  // The section holds one array, so each call writes the whole list: with 2 limits held before, 3
  // elements are written. The reference stays valid because the lock keeps other threads from
  // growing the vector meanwhile.
  const std::vector<TTradePriceInfo>& list = Records().prices;
  return zt::cfg::RewriteSection("TradePriceInfos",
                                 [&list](rapidjson::Value& s, rapidjson::Document::AllocatorType& a) {
                                   rapidjson::Value array(rapidjson::kArrayType);
                                   for (const TTradePriceInfo& p : list) {
                                     rapidjson::Value e(rapidjson::kObjectType);
                                     zt::cfg::AddText(e, "ContractCode", p.ContractCode, a);
                                     e.AddMember("MaxPrice", p.MaxPrice, a);
                                     e.AddMember("MinPrice", p.MinPrice, a);
                                     // Moves e into the array and leaves it null; the next limit
                                     // therefore starts a new object.
                                     array.PushBack(e, a);
                                   }
                                   s.AddMember("TradePriceInfo", array, a);
                                 });
}

// ---- Proxy, short keys, outside logins, debug ---------------------------------------

bool ZtCfg::GetProxyInfo(TProxyInfo& info) {
  // The copy carries the clear password. ReprotectStoredFields relies on this when it hands the
  // copy straight back to SetProxyInfo.
  info = Locked(Records().proxy);
  return true;
}

bool ZtCfg::SetProxyInfo(const TProxyInfo& info) {
  std::lock_guard<std::mutex> lock(ConfigLock());
  // The record takes the password clear while the file gets the encrypted text made below;
  // ReadProxy turns it back at the next load.
  Records().proxy = info;
  std::string protectedPwd = AesBase().EncrptyAESAndBase64(info.testpwd);
  return zt::cfg::RewriteSection("proxy", [&](rapidjson::Value& s, rapidjson::Document::AllocatorType& a) {
    s.AddMember("bproxy", info.bproxy, a);
    s.AddMember("protocol", info.protocol, a);
    zt::cfg::AddText(s, "ip", info.ip, a);
    s.AddMember("port", info.port, a);
    zt::cfg::AddText(s, "testuser", info.testuser, a);
    zt::cfg::AddText(s, "testpwd", protectedPwd, a);
  });
}

bool ZtCfg::GetShortKeyInfo(ShortKeyInfo& info) {
  // The path was already normalised by ReadShortKey. Before a load, type is 1.
  info = Locked(Records().shortKey);
  return true;
}

bool ZtCfg::GetThridLoginCfgPath(ThridLoginInfo& info) {
  // The result is true even when no path is set, so the caller has to look at cfgpath itself.
  info = Locked(Records().thridLogin);
  return true;
}

bool ZtCfg::GetDbgInfo(TDbgInfo& info) {
  // The switch has no setter here: it comes from the "debug" section or stays false.
  info = Locked(Records().dbg);
  return true;
}
