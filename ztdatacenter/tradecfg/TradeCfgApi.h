// CTradeCfgApi: the exported interface through which the windows store and
// read the user's settings on the trade-configuration server: base trade
// settings, brackets and bracket orders, price warnings and their results,
// active contracts and the watch list. Each method picks the identity that
// goes with its request (quote user, trade user read at call time, or the
// caller's), adds the time stamps, and returns the request id at once
// (0: nothing was sent; all ones: no request object); the callback later
// gets the reply envelope, its body undecoded, or the link's error reply.
// The token travels in clear because the server requires it; it is never
// logged.
//
// Threading: GetInstance and DestoryInstance follow the rule of
// zt::SingletonHolder (ztbase/util/SingletonHolder.h): any thread, and a
// callback that calls GetInstance during DestoryInstance gets the instance
// being destroyed. Requests, DelCallback and the setters from any thread.
// Callbacks run on the link's reply task, never inside a method; a callback
// must not call DestoryInstance (destruction waits for that task).
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "protocol/config.pb.h"
#include "ztdatacenter/ZtDataCenterExport.h"
#include "ztdatacenter/trade/ZtTradeClient.h"

class CConfigCenter;

// One per-contract bracket limit of the trade windows.
struct CfgApiBrackets {
  std::string ContractCode;
  double EarnMinPrice = 0;
  double DeficitMinPrice = 0;
  bool isShow = false;
  std::string ContractMechanismCode;
};

namespace zt_trade_cfg {
using Clock = std::function<std::chrono::system_clock::time_point()>;

// The local date and time as "%Y%m%d%H%M%S".
ZTDATACENTER_API std::string LocalTimeStamp(std::chrono::system_clock::time_point when);
// Milliseconds from 1970-01-01 00:00:00 to the local wall-clock time,
// counting that time as if it were UTC.
ZTDATACENTER_API std::int64_t LocalEpochMillis(std::chrono::system_clock::time_point when);
}  // namespace zt_trade_cfg

class ZTDATACENTER_API CTradeCfgApi {
 public:
  using WarningRows = std::vector<ztproto::TradeReqGoldPriceWarningSet_ReqGoldPriceWarningSet>;
  using WarningDeleteRows = std::vector<ztproto::TradeReqGoldPriceWarningDelete_ReqGoldPriceWarningDelete>;
  using BracketOrderRows = std::vector<ztproto::TradeReqBracketsOrderSet_ReqBracketsOrderSet>;
  using ShareRows = std::vector<ztproto::CommonOptionalShare>;

  // The instance, or null (also while it is being destroyed).
  static std::atomic<CTradeCfgApi*> m_pInstance;

  static CTradeCfgApi* GetInstance();
  static void DestoryInstance();

  // A copy would share the request object it cannot own.
  CTradeCfgApi(const CTradeCfgApi&) = delete;
  CTradeCfgApi& operator=(const CTradeCfgApi&) = delete;

  bool DelCallback(std::uint64_t reqId);
  void SetQuoteUserId(const std::string& userId);
  void SetTraderId(const std::string& traderId);
  // Replaces the clock of the time stamps (tests).
  void SetClock(zt_trade_cfg::Clock clock);

  // ---- Quote identity ---------------------------------------------------------
  std::uint64_t TradeReqBaseConfigSet(bool isShowFundsColumn, bool isOrdersConfirm, bool isFastPcFsConfirm,
                                      bool isOrderRemoveConfirm, bool isOrderAllRemoveConfirm, bool isAutoBrackets,
                                      TradeReplyCallback callback);
  std::uint64_t TradeReqBaseConfigGet(TradeReplyCallback callback);
  // Logs a line in "ztwnd" when the id is 0 or the quote user id is empty.
  std::uint64_t TradeReqActiveContractCodeGet(TradeReplyCallback callback);
  std::uint64_t TradeReqGoldPriceWarningSet(std::string ContractCode, double Scores, ztproto::WarnMethodEnum WarnMethod,
                                            ztproto::GoldPriceWarningSetEnum ActionEnum, bool isShow,
                                            double CurrentPrice, std::string Direction, bool WarningFlag,
                                            double OpenPrice, std::string idNum, bool subIsActive,
                                            std::string marketCode, TradeReplyCallback callback);
  std::uint64_t TradeReqGoldPriceWarningSet(const WarningRows& rows, TradeReplyCallback callback);
  // Logs like TradeReqActiveContractCodeGet.
  std::uint64_t TradeReqGoldPriceWarningGet(TradeReplyCallback callback);
  std::uint64_t TradeReqGoldPriceWarningDelete(std::string ContractCode, std::string idNum,
                                               TradeReplyCallback callback);
  std::uint64_t TradeReqGoldPriceWarningDeleteAll(const WarningDeleteRows& rows, TradeReplyCallback callback);
  std::uint64_t TradeReqWarningResultGet(TradeReplyCallback callback);
  std::uint64_t TradeReqWarningResultClearAll(TradeReplyCallback callback);
  std::uint64_t CfgOptionalShareSet(const ShareRows& rows, TradeReplyCallback callback);
  // Logs like TradeReqActiveContractCodeGet.
  std::uint64_t CfgOptionalShareGet(TradeReplyCallback callback);
  std::uint64_t CfgOptionalShareDelete(const ShareRows& rows, TradeReplyCallback callback);

  // ---- Trade identity ----------------------------------------------------------
  std::uint64_t TradeReqBracketsGet(TradeReplyCallback callback);
  std::uint64_t TradeReqBracketsSet(std::string ContractCode, double EarnMinPrice, double DeficitMinPrice, bool isShow,
                                    std::string ContractMechanismCode, TradeReplyCallback callback);
  std::uint64_t TradeReqBracketsSet(const std::vector<CfgApiBrackets>& rows, TradeReplyCallback callback);
  // Always sends isActive false.
  std::uint64_t TradeReqBracketsOrderSet(std::string ContractCode, std::string OrderId, double OnEventPrice,
                                         double OrderPrice, ztproto::BracketSetEnum BracketSet,
                                         std::int64_t CountNumber, ztproto::BracketFlagSetEnum BracketFlag,
                                         std::string idNum, ztproto::BracketActionSetEnum BracketAction,
                                         TradeReplyCallback callback);

  // ---- Caller's identity ---------------------------------------------------------
  std::uint64_t TradeReqBracketsOrderGet(const std::string& userId, const std::string& token,
                                         TradeReplyCallback callback);
  std::uint64_t TradeReqBracketsOrderSet(const std::string& userId, const std::string& token,
                                         const BracketOrderRows& rows, TradeReplyCallback callback);

 private:
  explicit CTradeCfgApi(TradeReplyCallback defaultCallback);
  ~CTradeCfgApi();

  struct Identity {
    std::string userId;
    std::string token;
  };
  Identity QuoteIdentity();
  Identity TradeIdentity();
  std::chrono::system_clock::time_point Now();
  void LogIfSuspect(const char* format, std::uint64_t reqId);

  std::unique_ptr<CConfigCenter> request_;
  std::mutex mutex_;  // the identity texts and the clock
  std::string quoteUserId_;
  std::string traderId_;
  std::string token_;
  zt_trade_cfg::Clock clock_;
};
