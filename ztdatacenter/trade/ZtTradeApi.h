// zt_trade_api: the engine behind CTradeApi. It owns the transport to the
// trading server, the values of the trading login (user id, login token,
// key, IV) and the table of reply callbacks by request id, and it builds
// the nineteen trading requests: each returns its request id at once and
// later calls its callback exactly once with the decrypted reply or an
// error reply, unless the callback is removed first.
//
// Threading: the builders run on the caller's thread (the UI thread).
// Callbacks run on the transport's reply task, one at a time; a request
// refused on the spot (no key, or no free request id) is answered on the
// caller's thread before the builder returns, so a caller must not hold a
// lock its own callback takes. No callback runs with a lock of this class
// held. Destroy it from neither a callback nor the transport's tasks.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "protocol/base.pb.h"
#include "protocol/msgid.pb.h"
#include "protocol/trade.pb.h"
#include "ztdatacenter/ZtDataCenterExport.h"
#include "ztdatacenter/trade/ZtTradeClient.h"

namespace zt_trade_link {
inline constexpr std::int64_t kNoSecurityKeyCode = 141;  // ErrNoSecurityKey
inline constexpr char kNoSecurityKeyText[] = "未设置加密密钥";
inline constexpr char kTradeApiSource[] = "tradeapi";
}  // namespace zt_trade_link

class ZTDATACENTER_API zt_trade_api {
 public:
  using SerialMaker = std::function<std::string(const std::string& userId)>;

  zt_trade_api(const std::string& host, const std::string& port, TradeReplyCallback defaultCallback, int timeoutMs);
  ~zt_trade_api();
  zt_trade_api(const zt_trade_api&) = delete;
  zt_trade_api& operator=(const zt_trade_api&) = delete;

  // ---- Callback table ------------------------------------------------------
  // An empty callback stands for the default one; an id already in the
  // table keeps its entry, and false is returned.
  bool StoreCallback(std::uint64_t reqId, TradeReplyCallback callback);
  TradeReplyCallback TakeCallback(std::uint64_t reqId);
  bool RemoveCallback(std::uint64_t reqId);

  // ---- Shared parts of every request ----------------------------------------
  std::shared_ptr<ztproto::BaseMsg> MakeBaseMsg(std::uint64_t reqId);
  std::unique_ptr<ztproto::ReqHead> MakeReqHead(const std::string& serial);
  static std::shared_ptr<ztproto::BaseMsg> MakeKeyNotSetReply();
  // The transport's reply callback.
  void OnReply(std::shared_ptr<ztproto::BaseMsg> reply);
  void SetKeyAndIv(std::string key, std::string iv);

  // ---- Builders (0: nothing was sent) ----------------------------------------
  std::uint64_t Login(const std::string& userId, const std::string& password, TradeReplyCallback callback);
  std::uint64_t UpExchPwd(const std::string& oldPwd, const std::string& newPwd, TradeReplyCallback callback);
  std::uint64_t UpFundPwd(const std::string& oldPwd, const std::string& newPwd, TradeReplyCallback callback);
  std::uint64_t Order(const std::string& prodCode, const std::string& bs, const std::string& offsetFlag, double price,
                      int quantity, TradeReplyCallback callback);
  std::uint64_t CancelOrder(const std::string& prodCode, const std::string& orderNo, TradeReplyCallback callback);
  std::uint64_t OrderQuery(int pageSize, int pageNo, TradeReplyCallback callback, const std::string& prodCode,
                           const std::string& exchType, const std::string& offsetFlag);
  std::uint64_t OrderHisQuery(const std::string& startDate, const std::string& endDate, int pageSize, int pageNo,
                              TradeReplyCallback callback, const std::string& prodCode, const std::string& exchType,
                              const std::string& offsetFlag);
  std::uint64_t MatchQuery(int pageSize, int pageNo, TradeReplyCallback callback, const std::string& prodCode,
                           const std::string& exchType, const std::string& offsetFlag);
  std::uint64_t MatchHisQuery(const std::string& startDate, const std::string& endDate, int pageSize, int pageNo,
                              TradeReplyCallback callback, const std::string& prodCode, const std::string& exchType,
                              const std::string& offsetFlag);
  std::uint64_t FundTransfer(const std::string& accessWay, double amount, const std::string& exchPwd,
                             const std::string& fundPwd, TradeReplyCallback callback);
  // FundTransfer with the trading password already hashed.
  std::uint64_t FundTransferDigest(const std::string& accessWay, double amount, const std::string& exchPwdDigest,
                                   const std::string& fundPwd, TradeReplyCallback callback);
  std::uint64_t FundQuery(TradeReplyCallback callback);
  std::uint64_t StorageQuery(TradeReplyCallback callback);
  std::uint64_t PositionQuery(TradeReplyCallback callback);
  std::uint64_t FundDetailQuery(int pageSize, int pageNo, const std::string& accessWay, TradeReplyCallback callback);
  std::uint64_t FundDetailHisQuery(const std::string& startDate, const std::string& endDate, int pageSize, int pageNo,
                                   const std::string& accessWay, TradeReplyCallback callback);
  std::uint64_t NoticeQuery(const std::string& startDate, const std::string& endDate, const std::string& bulletinId,
                            const std::string& title, TradeReplyCallback callback);
  std::uint64_t RiskQuery(TradeReplyCallback callback);
  std::uint64_t ReqAccountInfoQuery(const std::string& acctNo, const std::string& certType, const std::string& certNum,
                                    TradeReplyCallback callback);
  std::uint64_t FundHistoryQuery(const std::string& startDate, const std::string& endDate, int pageSize, int pageNo,
                                 TradeReplyCallback callback);

  // Replaces MakeSerialNo, so tests can make request ids collide.
  void SetSerialMaker(SerialMaker maker);

 private:
  template <typename Body, typename Fill>
  std::uint64_t Issue(ztproto::EnumMsgID msgId, TradeReplyCallback callback, Fill fill,
                      const std::string* loginUserId = nullptr);
  // Makes a serial and a request id that is neither 0 nor pending, and
  // stores the callback under it; false when every attempt collided.
  bool ClaimRequestId(const std::string& userId, const TradeReplyCallback& callback, std::string& serial,
                      std::uint64_t& reqId);

  TradeReplyCallback defaultCallback_;
  std::map<std::uint64_t, TradeReplyCallback> callbacks_;
  std::mutex mutex_;
  std::shared_ptr<CZtTradeClient> client_;
  std::string userId_;
  std::string loginToken_;
  std::string key_;
  std::string iv_;
  SerialMaker serialMaker_;
};
