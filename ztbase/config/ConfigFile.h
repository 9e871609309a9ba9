// The records of "config.json" besides the remembered accounts (Accounts.h):
// deal switches, markets, price limits, proxy, the short-key and
// outside-login file paths and the debug switch. ZtCfg serves them; the
// getters and setters are declared in ZtCfg.h. Plain values.
#pragma once

#include <string>

// Switches of the trade windows ("DealInfo").
struct TDealInfo {
  bool ShowMonInfo = false;
  bool IsOrder = false;
  bool QukUnWind = false;
  bool CancelOrder = false;
  bool AllCancelOrder = false;
  bool StopLoss = false;
};

// One market of "markets"; id is the exchange id, the part of an instrument
// id after its '.'.
struct TMarketsInfo {
  std::string id;
  std::string name;
  bool bShow = false;
  bool bNeedReq = false;
  bool bNeedTick = false;
};

// A price limit of one contract ("TradePriceInfos").
struct TTradePriceInfo {
  std::string ContractCode;
  double MaxPrice = 0.0;
  double MinPrice = 0.0;
};

// The proxy settings; testpwd is the clear password (the file holds it
// protected).
struct TProxyInfo {
  bool bproxy = false;
  int protocol = 0;
  std::string ip = "127.0.0.1";
  int port = 0;
  std::string testuser;
  std::string testpwd;
};

// The short-key file, relative to the configuration folder, and the form of
// its commands.
struct ShortKeyInfo {
  std::string cfgpath;
  int type = 1;
};

// The file of logins through outside accounts, relative to the configuration
// folder; empty when there is none.
struct ThridLoginInfo {
  std::string cfgpath;
};

struct TDbgInfo {
  bool outputtick = false;
};
