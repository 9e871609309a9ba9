// The two accounts "config.json" remembers: the quote account ("userinfo")
// and the trade account with the names used before ("TradeUserInfo"). The
// file and ZtCfg's class-wide copies hold every text protected (AesBase);
// ZtCfg's getters hand out clear text and its setters protect what they get
// (see ZtCfg.h). Plain values.
#pragma once

#include <string>
#include <vector>

// The quote account; each member is named after its key in "userinfo".
struct TUserInfo {
  std::string mxtusername;
  std::string mxtpasswad;
  std::string token;
  bool remember = true;
  std::string nickName;
  std::string userIcon;  // local picture; the getter gives "img/custom_user.jpg" when empty
  std::string userIconUrl;
  std::string lastAcess;
  bool isTourist = true;
  std::string id;
  std::string email;
  std::string tgt;
  std::string mobile;
  std::string cascookie;
  bool isBindingQq = false;
  bool isBindingWb = false;
  bool isBindingWx = false;
};

// The trade account; each member is named after its key in "TradeUserInfo".
struct TradeUserInfo {
  std::string UserName;
  std::string UserId;
  std::string AcctType;
  std::string MemberId;
  std::string MemberName;
  std::string BranchId;
  std::string BranchName;
  std::string MSysStat;
  std::string BSysStat;
  std::string ExchDate;
  std::string SysDate;
  std::string ExchTime;
  std::string LastExchDate;
  std::string Account;
  bool IsRemember = true;
  std::vector<std::string> HistoryNameList;  // trade account names used before
};
