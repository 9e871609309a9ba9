// CDataStorageProbe: the client store's private parts for tests and
// benchmarks: its queues, the callables its requests get (to feed replies
// no simulated server sends), its subscription tables, request ids and
// clock text, warnings, warning ids and tip texts. UI thread, like the store.
#pragma once

#include "ztwnd/framework/store/DataStorage.h"

class CDataStorageProbe {
 public:
  explicit CDataStorageProbe(CDataStorage& store = *CDataStorage::GetInstance()) : store_(store) {}

  CDataStorage::DataQueue& Queues() { return *store_.m_spDataQueue; }
  QuoteReplyCallback QuoteCallback() { return store_.CreateQuoteCallBack(); }
  TradeReplyCallback CfgCallback() { return store_.CreateCfgTradeCallBack(); }

  // Hands the envelope to a fresh quote callable as the data centre would.
  void FeedQuote(int reqId, ztproto::BaseMsg msg) { QuoteCallback()(reqId, &msg); }
  void FeedCfg(ztproto::BaseMsg msg) { CfgCallback()(std::make_shared<ztproto::BaseMsg>(std::move(msg))); }

  CDataStorage::ContractMap& Contracts() { return store_.m_mapContracts; }
  CDataStorage::ContractVec& ContractList() { return store_.m_vecContracts; }
  CDataStorage::WarningMap& Warnings() { return store_.m_mapWarnInfos; }
  CDataStorage::ReqIdMap& DynaSubscriptions() { return store_.m_mapDynaReq; }
  CDataStorage::ReqIdMap& MmpSubscriptions() { return store_.m_mapMmpReq; }
  std::vector<std::int64_t>& StaticRequests() { return store_.m_vecStaticReq; }

  std::int64_t ActiveReqId() const { return store_.m_nActiveReqId; }
  std::int64_t WarningReqId() const { return store_.m_nWarningReqId; }
  std::int64_t PushReqId() const { return store_.m_nPushReqId; }
  std::int64_t OptionalReqId() const { return store_.m_nOptionalReqId; }

  std::string CurrTime() { return store_.GetCurrTime(); }
  std::string GenerateId() { return store_.GenerateId(); }
  static std::wstring TipText(const std::string& tipJson) { return CDataStorage::FormatJsonWarningTipInfo(tipJson); }

 private:
  CDataStorage& store_;
};
