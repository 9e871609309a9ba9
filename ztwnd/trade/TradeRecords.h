// The records the trade windows share: the fund summary of one currency,
// the stored stop-loss and take-profit orders (StopOrderMap), the account's
// positions (PositionTable, written by the list area), the rows of the
// list area's order and deal lists, and the order book the trade panel
// hands to its book window. The process-wide tables belong
// to the UI thread: reply callbacks hand their data over by posted
// messages and never touch them.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ztwnd/ZtWndExport.h"

// One currency of the fund reply, and the last risk degree in percent.
struct FundSummary {
  std::string CurrencyId;
  double CurrBal = 0;
  double CurrCanUse = 0;
  double CurrCanGet = 0;
  double ExchFrozBal = 0;
  double PosiMargin = 0;
  double StorMargin = 0;
  double ExchFare = 0;
  double FloatSurplus = 0;
  double RiskDegree = 0;
};

// One stored bracket order of the configuration server.
struct StopOrderRecord {
  std::string ContractCode;
  std::string OrderId = "-1";
  double OnEventPrice = 0;
  int BracketSet = 0;     // 1 buy, 2 sell
  int CountNumber = 0;    // lots
  int BracketFlag = 0;    // 1 take profit, 2 stop loss
  std::string idNum;      // the bracket group
  int BracketAction = 0;  // 1 new, 2 sent, 3 cancel, 4 update
  std::string LastUpdateTime;
  double OrderPrice = 0;
  bool isActive = false;
};

// Key: contract code + "b" (buy-side brackets) or "s"; then by idNum.
using StopOrderGroups = std::map<std::string, std::vector<StopOrderRecord>>;
using TStopOrderMap = std::map<std::string, StopOrderGroups>;
ZTWND_API extern TStopOrderMap StopOrderMap;

// One position row of the position reply; absent fields stay empty or 0.
struct TPositionInfo {
  std::string ProdCode;
  std::string LongOrShort;  // "long", anything else short
  std::int32_t Amt = 0;
  std::int32_t CanUse = 0;
  std::int32_t DayOpen = 0;
  std::int32_t DayCov = 0;
  double OpenPrice = 0;
  double PosiPrice = 0;
  double Margin = 0;
  double LastSettlePrice = 0;
};

struct TPositionTable {
  static constexpr int kCapacity = 256;
  TPositionInfo entries[kCapacity];
  int count = 0;  // valid entries, from the front
};
ZTWND_API extern TPositionTable PositionTable;

// One order of the day's order reply. The offset flag and the status are
// kept as the texts the list shows; absent fields stay empty or 0.
struct TOrderInfo {
  std::string OrderNo, EntrDate, EntrTime, ProdCode;
  std::int32_t EntrAmt = 0;
  double EntrPrice = 0;
  std::int32_t UnmatchAmt = 0;
  std::string Bs;
  std::string OffsetFlag;  // "开仓", "平仓", "强平" or "-" (UTF-8)
  std::string EntrStat;    // OrderStatusText of the code (UTF-8)
  std::string CancelTime;  // "-" when empty
  std::string LocalOrderNo;
  std::string ExchType;  // the trade-type code; "-" when absent
};

// One deal of the day's deal reply.
struct TMatchInfo {
  std::string ExchDate, ExchTime, MatchNo, OrderNo, ProdCode;
  double MatchPrice = 0;
  std::int32_t MatchAmount = 0;
  std::string Bs;
  std::string OffsetFlag;  // "开仓", "平仓", "强平" or "未知" (UTF-8)
  std::string DeliFlag;
  double ExchBal = 0;
  double ExchFare = 0;
  double Margin = 0;
  std::string LocalOrderNo;
  std::string ExchType;  // "-" when absent
};

// The order book of one contract, level 1 first.
struct OrderBookData {
  std::string Obj;
  std::string InstrumentID;
  std::string InstrumentName;  // UTF-8
  std::string Reserved1, Reserved2;
  double PreClosePrice = 0;
  double PreSettlementPrice = 0;
  double UpperLimitPrice = 0;
  double LowerLimitPrice = 0;
  double LastPrice = 0;
  double BuyPrice[5] = {};
  std::int64_t BuyVolume[5] = {};
  double SellPrice[5] = {};
  std::int64_t SellVolume[5] = {};
};
