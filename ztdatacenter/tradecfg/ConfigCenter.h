// CConfigCenter: the request object of the trade-configuration link. It owns
// one transport aimed at the configuration server, turns each configuration
// operation into an envelope whose body is the plain serialised message
// (ReplyTo 1, the token in clear, no extensions), keeps one callback per
// request id and hands each reply, or the transport's error reply, to that
// callback once. Only CTradeCfgApi creates and calls it.
//
// Threading: the operations and DelCallback run on the caller's thread.
// Callbacks run on the transport's reply task, one at a time in arrival
// order, never inside an operation and never with a lock of this class
// held, so a callback may issue requests or call DelCallback. Destroy it
// from neither a callback nor the transport's tasks.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "protocol/base.pb.h"
#include "protocol/config.pb.h"
#include "protocol/msgid.pb.h"
#include "ztdatacenter/ZtDataCenterExport.h"
#include "ztdatacenter/trade/ZtTradeClient.h"

class ZTDATACENTER_API CConfigCenter {
 public:
  using SerialMaker = std::function<std::string(const std::string& userId)>;
  using WarningRows = std::vector<ztproto::TradeReqGoldPriceWarningSet_ReqGoldPriceWarningSet>;
  using WarningDeleteRows = std::vector<ztproto::TradeReqGoldPriceWarningDelete_ReqGoldPriceWarningDelete>;
  using BracketOrderRows = std::vector<ztproto::TradeReqBracketsOrderSet_ReqBracketsOrderSet>;
  using BracketRows = std::vector<ztproto::TradeReqBracketsSet_ReqBracketsSet>;
  using ShareRows = std::vector<ztproto::CommonOptionalShare>;

  // The default callback is kept for the shape of the interface; nothing
  // calls it.
  CConfigCenter(const std::string& host, const std::string& port, TradeReplyCallback defaultCallback, int timeoutMs);
  // Stops the transport first: callbacks still stored are never called.
  ~CConfigCenter();
  CConfigCenter(const CConfigCenter&) = delete;
  CConfigCenter& operator=(const CConfigCenter&) = delete;

  bool DelCallback(std::uint64_t reqId);
  // The transport's reply callback.
  void OnReply(std::shared_ptr<ztproto::BaseMsg> reply);

  // ---- Operations: each returns the request id (0: nothing was sent) -------
  std::uint64_t TradeReqBaseConfigSet(const std::string& userId, const std::string& token, bool isShowFundsColumn,
                                      bool isOrdersConfirm, bool isFastPcFsConfirm, bool isOrderRemoveConfirm,
                                      bool isOrderAllRemoveConfirm, bool isAutoBrackets, const std::string& actionTime,
                                      TradeReplyCallback callback);
  std::uint64_t TradeReqBaseConfigGet(const std::string& userId, const std::string& token, TradeReplyCallback callback);
  std::uint64_t TradeReqGoldPriceWarningSet(const std::string& userId, const std::string& token,
                                            const std::string& contractCode, double scores,
                                            ztproto::WarnMethodEnum warnMethod, const std::string& actionTime,
                                            ztproto::GoldPriceWarningSetEnum actionEnum, bool isShow,
                                            double currentPrice, const std::string& direction, bool warningFlag,
                                            double openPrice, const std::string& idNum, bool subIsActive,
                                            const std::string& marketCode, TradeReplyCallback callback);
  std::uint64_t TradeReqGoldPriceWarningSet(const std::string& userId, const std::string& token,
                                            const WarningRows& rows, TradeReplyCallback callback);
  std::uint64_t TradeReqGoldPriceWarningGet(const std::string& userId, const std::string& token,
                                            TradeReplyCallback callback);
  std::uint64_t TradeReqGoldPriceWarningDelete(const std::string& userId, const std::string& token,
                                               const std::string& contractCode, const std::string& idNum,
                                               TradeReplyCallback callback);
  std::uint64_t TradeReqGoldPriceWarningDeleteAll(const std::string& userId, const std::string& token,
                                                  const WarningDeleteRows& rows, TradeReplyCallback callback);
  std::uint64_t TradeReqWarningResultGet(const std::string& userId, const std::string& token,
                                         TradeReplyCallback callback);
  std::uint64_t TradeReqWarningResultClearAll(const std::string& userId, const std::string& token,
                                              TradeReplyCallback callback);
  std::uint64_t TradeReqBracketsOrderSet(const std::string& userId, const std::string& token,
                                         const std::string& contractCode, const std::string& orderId,
                                         double onEventPrice, ztproto::BracketSetEnum bracketSet,
                                         std::int64_t countNumber, ztproto::BracketFlagSetEnum bracketFlag,
                                         const std::string& idNum, ztproto::BracketActionSetEnum bracketAction,
                                         double orderPrice, bool isActive, TradeReplyCallback callback);
  std::uint64_t TradeReqBracketsOrderSet(const std::string& userId, const std::string& token,
                                         const BracketOrderRows& rows, TradeReplyCallback callback);
  std::uint64_t TradeReqBracketsOrderGet(const std::string& userId, const std::string& token,
                                         TradeReplyCallback callback);
  std::uint64_t TradeReqBracketsGet(const std::string& userId, const std::string& token, TradeReplyCallback callback);
  std::uint64_t TradeReqBracketsSet(const std::string& userId, const std::string& token,
                                    const std::string& contractCode, double earnMinPrice, double deficitMinPrice,
                                    const std::string& lastUpdateTime, bool isShow,
                                    const std::string& contractMechanismCode, TradeReplyCallback callback);
  std::uint64_t TradeReqBracketsSet(const std::string& userId, const std::string& token, const BracketRows& rows,
                                    TradeReplyCallback callback);
  std::uint64_t TradeReqActiveContractCodeGet(const std::string& userId, const std::string& token,
                                              TradeReplyCallback callback);
  // modifyTime travels only with a non-empty list.
  std::uint64_t CfgOptionalShareSet(const std::string& userId, const std::string& token, const ShareRows& rows,
                                    std::int64_t modifyTime, TradeReplyCallback callback);
  std::uint64_t CfgOptionalShareGet(const std::string& userId, const std::string& token, TradeReplyCallback callback);
  std::uint64_t CfgOptionalShareDelete(const std::string& userId, const std::string& token, const ShareRows& rows,
                                       TradeReplyCallback callback);

  // Replaces MakeSerialNo, so tests can make request ids collide.
  void SetSerialMaker(SerialMaker maker);

 private:
  template <typename Body, typename Fill>
  std::uint64_t Issue(ztproto::EnumMsgID msgId, const std::string& userId, const std::string& token,
                      TradeReplyCallback callback, Fill fill);
  // Makes a request id that is neither 0 nor on the wire, and stores the
  // callback under it; 0 when every attempt collided.
  std::uint64_t AddCallback(const std::string& userId, TradeReplyCallback callback);
  TradeReplyCallback TakeCallback(std::uint64_t reqId);
  static std::shared_ptr<ztproto::BaseMsg> NewConfigRequestMsg(std::uint64_t reqId, const std::string& userId,
                                                               const std::string& token, ztproto::EnumMsgID msgId);
  static ztproto::ReqConfigHead* NewReqConfigHead(const std::string& userId, const std::string& token);

  TradeReplyCallback defaultCallback_;
  std::map<std::uint64_t, TradeReplyCallback> callbacks_;
  // Ids handed to the transport and not yet answered, with or without a
  // callback: none of them is handed out again.
  std::set<std::uint64_t> onWire_;
  std::mutex mutex_;
  SerialMaker serialMaker_;
  std::shared_ptr<CZtTradeClient> client_;
};
