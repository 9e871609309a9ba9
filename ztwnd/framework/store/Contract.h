// ztwnd_data::Contract: one contract of the client store (CDataStorage),
// named by its instrument id (contract code, '.', exchange id: "Au(T+D).SGE"),
// with its static data, trading periods, active-list details and the latest
// snapshot (dyna) and five-level book (mmp). The store's map and vector
// share the same objects. UI thread only: the store writes contracts there
// while it folds replies in, and windows read them there.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ztwnd/ZtWndExport.h"

namespace ztwnd_data {

struct ContractDyna {
  double dLastPrice = 0;
  double dOpenPrice = 0;
  double dChange = 0;       // last price minus the reference price
  double dChangeRatio = 0;  // change over the reference price, a fraction
  bool bFlag = false;       // always false
  double dHighestPrice = 0;
  double dLowestPrice = 0;
  std::uint64_t nVolume = 0;
  double dAmount = 0;
  std::uint64_t nTickCount = 0;
  double dAveragePrice = 0;
};

// Level 1 at index 0.
struct ContractMmp {
  double dBuyPrice[5] = {};
  double dSellPrice[5] = {};
  std::int32_t nBuyVolume[5] = {};
  std::int32_t nSellVolume[5] = {};
};

struct ZTWND_API Contract {
  std::string strInstrumentID;
  std::string strName;  // UTF-8
  std::string strMechanismName = "-1";
  std::string strExchange = "-1";
  bool bActive = false;
  std::int32_t nOrder = 0;
  std::string strRemark = "-1";
  std::int32_t nCountLimit = 0;
  std::string strStockOrDeferred;
  double dPriceTick = 0;
  double dMarginRatio = 0;
  double dFee = 0;
  std::int32_t nPriceDecimals = 0;  // PriceDecimalsOf(dPriceTick)
  double dPreSettlementPrice = 0;
  double dPreClosePrice = 0;
  double dPreOpenInterest = 0;
  double dPreDelta = 0;
  double dUpperLimitPrice = 0;
  double dLowerLimitPrice = 0;
  // Units of the quoted price in one lot (grams, kilograms); 0 until the
  // static codes name it. Money figures are price x lots x this.
  std::int32_t nTradingUnit = 0;
  std::int64_t nTimeZone = 0;
  std::int64_t nPre = 0;
  // Seconds since 1970-01-01 UTC; entries 2k and 2k+1 open and close one period.
  std::vector<std::int64_t> vecTradeTimes;
  std::int64_t nTail = 0;
  bool bHasDyna = false;
  bool bHasMmp = false;
  ContractDyna dyna;
  ContractMmp mmp;

  // Each subscribes the contract's snapshot (book) through the store once,
  // then returns what is stored: zeros before the first reply. Callers read
  // again on ZTM_DYNA_UPDATED (ZTM_MMP_UPDATED).
  ContractDyna GetDyna() const;
  ContractMmp GetMmp() const;
};

// The decimals a price with this tick is shown with: 3 below 0.01, 2 below
// 0.1, 1 below 1, else 0.
ZTWND_API std::int32_t PriceDecimalsOf(double priceTick);

}  // namespace ztwnd_data
