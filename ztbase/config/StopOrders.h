// A stop-loss and take-profit binding of one deal of one trade user, as
// "tradematchstoporder.json" keeps it. Plain data; the list and its
// operations are ZtCfg's and are meant for the UI thread.
#pragma once

#include <string>

struct TTradeMatchStopOrder {
  std::string UserName;
  std::string ContractID;
  std::string TradeNo;
  std::string StopLossID;
  std::string StopPlusID;
  std::string strBS;
  friend bool operator==(const TTradeMatchStopOrder&, const TTradeMatchStopOrder&) = default;
};
