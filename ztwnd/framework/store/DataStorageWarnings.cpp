// Price warnings in the store: the requests of the warning list and of the
// fired warnings.
#include "ztwnd/framework/store/DataStorage.h"

void CDataStorage::ReqWarningDatas() {
  ReqWarningListDatas();
  ReqWarningResultDatas();
}

void CDataStorage::ReqWarningListDatas() {
  m_nWarningReqId =
      static_cast<std::int64_t>(CTradeCfgApi::GetInstance()->TradeReqGoldPriceWarningGet(CreateCfgTradeCallBack()));
}

void CDataStorage::ReqWarningResultDatas() {
  m_nWarningReqId =
      static_cast<std::int64_t>(CTradeCfgApi::GetInstance()->TradeReqWarningResultGet(CreateCfgTradeCallBack()));
}
