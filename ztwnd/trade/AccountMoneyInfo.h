// zt_trade::AccountMoneyInfo and zt_trade::RiskInfo: the fund record of one
// currency of the logged-in trade account, as a fund reply gives it, with
// the risk figures of the account's risk reply, and those figures alone.
// Plain values; no thread rule of their own.
#pragma once

#include <string>

namespace zt_trade {

struct AccountMoneyInfo {
  std::string CurrencyId;
  double CurrBal = 0;       // current balance
  double CurrCanUse = 0;    // usable funds
  double CurrCanGet = 0;    // withdrawable funds
  double ExchFrozBal = 0;   // frozen for trading
  double PosiMargin = 0;    // position margin
  double StorMargin = 0;    // storage margin
  double ExchFare = 0;      // trading fees
  double FloatSurplus = 0;  // floating profit and loss
  std::string RiskDegree;
  std::string RiskGrade;
  double DebtCall = 0;
  double DynamicEquity = 0;  // CurrBal + FloatSurplus
};

struct RiskInfo {
  std::string RiskDegree;
  std::string RiskGrade;
  double DebtCall = 0;
};

}  // namespace zt_trade
