// CTradeApi: the exported trading interface. One process-wide instance,
// created on first use and destroyed when the trading login ends. Each
// request returns its request id at once (0 when nothing was sent, all ones
// when the instance has no engine) and later calls the caller's callback
// once with the reply. Methods that go through the last-request table drop
// the callback of the previous request of the same method.
//
// Threading: call the methods from the UI thread. Callbacks run on the
// transport's reply task (marshal to the UI thread yourself), or on the
// caller's thread before the method returns when the key is not set.
// DeleteTradeApi waits for the transport and must not run in a callback.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "ztdatacenter/ZtDataCenterExport.h"
#include "ztdatacenter/trade/ZtTradeClient.h"

class zt_trade_api;

class ZTDATACENTER_API CTradeApi {
 public:
  static CTradeApi* GetTradeApi();
  static void DeleteTradeApi();

  CTradeApi(const CTradeApi&) = delete;
  CTradeApi& operator=(const CTradeApi&) = delete;

  // Both replace the held ones in one step; a key or IV that is not 16
  // bytes long counts as not set.
  void SetKeyAndIvparameter(std::string key, std::string iv);
  bool DelCallback(std::uint64_t reqId);

  std::uint64_t Login(const std::string& userId, const std::string& password, TradeReplyCallback callback);
  std::uint64_t UpExchPwd(const std::string& oldPwd, const std::string& newPwd, TradeReplyCallback callback);
  std::uint64_t UpFundPwd(const std::string& oldPwd, const std::string& newPwd, TradeReplyCallback callback);
  std::uint64_t Order(const std::string& prodCode, const std::string& bs, const std::string& offsetFlag, double price,
                      int quantity, TradeReplyCallback callback);
  std::uint64_t CancelOrder(const std::string& prodCode, const std::string& orderNo, TradeReplyCallback callback);
  std::uint64_t OrderQuery(int pageSize, int pageNo, TradeReplyCallback callback);
  std::uint64_t OrderHisQuery(const std::string& startDate, const std::string& endDate, int pageSize, int pageNo,
                              TradeReplyCallback callback, std::string prodCode, std::string exchType,
                              std::string offsetFlag);
  std::uint64_t MatchQuery(int pageSize, int pageNo, TradeReplyCallback callback);
  std::uint64_t MatchHisQuery(const std::string& startDate, const std::string& endDate, int pageSize, int pageNo,
                              TradeReplyCallback callback, std::string prodCode, std::string exchType,
                              std::string offsetFlag);
  std::uint64_t FundTransfer(const std::string& accessWay, double amount, const std::string& exchPwd,
                             const std::string& fundPwd, TradeReplyCallback callback);
  // The same request with the trading password given as the digest that
  // FundTransfer would make of it, for callers that never keep it in clear.
  std::uint64_t FundTransferHashed(const std::string& accessWay, double amount, const std::string& exchPwdDigest,
                                   const std::string& fundPwd, TradeReplyCallback callback);
  std::uint64_t FundQuery(TradeReplyCallback callback);
  std::uint64_t StorageQuery(TradeReplyCallback callback);
  std::uint64_t PositionQuery(TradeReplyCallback callback);
  std::uint64_t FundDetailQuery(int pageSize, int pageNo, std::string accessWay, TradeReplyCallback callback);
  std::uint64_t FundDetailHisQuery(const std::string& startDate, const std::string& endDate, int pageSize, int pageNo,
                                   std::string accessWay, TradeReplyCallback callback);
  std::uint64_t NoticeQuery(const std::string& startDate, const std::string& endDate, const std::string& bulletinId,
                            const std::string& title, TradeReplyCallback callback);
  std::uint64_t RiskQuery(TradeReplyCallback callback);
  std::uint64_t ReqAccountInfoQuery(const std::string& acctNo, const std::string& certType, const std::string& certNum,
                                    TradeReplyCallback callback);
  std::uint64_t FundHistoryQuery(const std::string& startDate, const std::string& endDate, int pageSize, int pageNo,
                                 TradeReplyCallback callback);

 protected:
  explicit CTradeApi(TradeReplyCallback defaultCallback);
  ~CTradeApi();

 private:
  template <typename Forward>
  std::uint64_t ThroughTable(const char* method, Forward forward);

  std::map<std::string, std::uint64_t> lastRequests_;
  std::unique_ptr<zt_trade_api> api_;
};

ZTDATACENTER_API CTradeApi* AfxGetTradeApi();
