/*
 * Gives the process one trading client and forwards its calls to a zt_trade_api created with the
 * server address from the global store. Most requests pass through ThroughTable, which remembers
 * the last request id under a method name and removes that request's callback when the method is
 * called again. Login, Order and FundHistoryQuery go straight to the engine, so their earlier
 * callbacks stay registered. Each request returns its id, or kNoEngine when there is no engine.
 */
#include "ztdatacenter/trade/TradeApi.h"

#include <atomic>

#include "ztbase/config/ZtCfg.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztbase/util/SingletonHolder.h"
#include "ztdatacenter/trade/ServerAddress.h"
#include "ztdatacenter/trade/ZtTradeApi.h"

namespace {

// All 64 bits set, rather than 0, because SerialToReqId can yield 0 as an id.
constexpr std::uint64_t kNoEngine = ~std::uint64_t{0};

std::atomic<CTradeApi*> g_published{nullptr};
// constinit makes the compiler reject any run-time initialisation, so the holder is usable even
// from other static constructors.
constinit zt::SingletonHolder<CTradeApi> g_instance{g_published};

}  // namespace

CTradeApi* CTradeApi::GetTradeApi() {
  // The shared instance has no default callback; replies are handled by the callback given with
  // each request.
  return g_instance.Get([] { return new CTradeApi(nullptr); });
}

// Deleted outside the holder's lock: a reply callback that reaches for the
// instance while the transport winds down must not wait on it.
void CTradeApi::DeleteTradeApi() {
  g_instance.Destroy([](CTradeApi* api) { delete api; });
}

CTradeApi* AfxGetTradeApi() { return CTradeApi::GetTradeApi(); }

CTradeApi::CTradeApi(TradeReplyCallback defaultCallback) {
  // The address is read once. A later change of IpAddrTrade takes effect only in an instance
  // created after DeleteTradeApi.
  const auto address = zt_trade_link::ParseServerAddress(ZtGlobal::GetInstance()->GetStr(zt::gkey::IpAddrTrade));
  ZtCfg cfg;
  api_ = std::make_unique<zt_trade_api>(address.host, address.port, std::move(defaultCallback), cfg.GetTradeDelay());
}

// Defined here because unique_ptr needs the complete zt_trade_api to delete it.
CTradeApi::~CTradeApi() = default;

void CTradeApi::SetKeyAndIvparameter(std::string key, std::string iv) {
  if (api_) api_->SetKeyAndIv(std::move(key), std::move(iv));
}

// Leaves lastRequests_ alone, so the next call of the same method asks the engine to remove this
// id once more.
bool CTradeApi::DelCallback(std::uint64_t reqId) { return api_ && api_->RemoveCallback(reqId); }

// Keeps at most one callback per method name. If FundQuery returned 41 and is called again,
// callback 41 is removed first, then the new request goes out and its id, say 57, replaces 41.
// Only the callback is withdrawn; the earlier request is not recalled. The map is used without a
// lock here, so two such calls must not overlap.
template <typename Forward>
std::uint64_t CTradeApi::ThroughTable(const char* method, Forward forward) {
  if (!api_) return kNoEngine;
  if (auto it = lastRequests_.find(method); it != lastRequests_.end()) {
    api_->RemoveCallback(it->second);
    // Erased before forwarding, so that no old id remains if the new request yields kNoEngine.
    lastRequests_.erase(it);
  }
  const std::uint64_t reqId = forward(*api_);
  if (reqId != kNoEngine) lastRequests_[method] = reqId;
  return reqId;
}

// Bypasses the table: a second login leaves the callback of the first in place.
std::uint64_t CTradeApi::Login(const std::string& userId, const std::string& password, TradeReplyCallback callback) {
  return api_ ? api_->Login(userId, password, std::move(callback)) : kNoEngine;
}

std::uint64_t CTradeApi::UpExchPwd(const std::string& oldPwd, const std::string& newPwd, TradeReplyCallback callback) {
  // Capturing by reference works because ThroughTable runs the lambda before it returns, and runs
  // it at most once, so the callback may be moved out.
  return ThroughTable("UpExchPwd", [&](zt_trade_api& a) { return a.UpExchPwd(oldPwd, newPwd, std::move(callback)); });
}

std::uint64_t CTradeApi::UpFundPwd(const std::string& oldPwd, const std::string& newPwd, TradeReplyCallback callback) {
  return ThroughTable("UpFundPwd", [&](zt_trade_api& a) { return a.UpFundPwd(oldPwd, newPwd, std::move(callback)); });
}

std::uint64_t CTradeApi::Order(const std::string& prodCode, const std::string& bs, const std::string& offsetFlag,
                               double price, int quantity, TradeReplyCallback callback) {
  // Not in the table, so several orders can be under way at once, each with its own callback.
  return api_ ? api_->Order(prodCode, bs, offsetFlag, price, quantity, std::move(callback)) : kNoEngine;
}

std::uint64_t CTradeApi::CancelOrder(const std::string& prodCode, const std::string& orderNo,
                                     TradeReplyCallback callback) {
  // One key serves all orders: cancelling a second order removes the callback of the first cancel,
  // even if the order numbers differ.
  return ThroughTable("CancelOrder",
                      [&](zt_trade_api& a) { return a.CancelOrder(prodCode, orderNo, std::move(callback)); });
}

std::uint64_t CTradeApi::OrderQuery(int pageSize, int pageNo, TradeReplyCallback callback) {
  // The page number is not part of the key. Asking for page 2 before page 1 has answered removes
  // the callback of page 1.
  return ThroughTable("OrderQuery",
                      [&](zt_trade_api& a) { return a.OrderQuery(pageSize, pageNo, std::move(callback), "", "", ""); });
}

std::uint64_t CTradeApi::OrderHisQuery(const std::string& startDate, const std::string& endDate, int pageSize,
                                       int pageNo, TradeReplyCallback callback, std::string prodCode,
                                       std::string exchType, std::string offsetFlag) {
  // Has a key of its own, so a history query and a current OrderQuery do not displace each other.
  return ThroughTable("OrderHisQuery", [&](zt_trade_api& a) {
    return a.OrderHisQuery(startDate, endDate, pageSize, pageNo, std::move(callback), prodCode, exchType, offsetFlag);
  });
}

std::uint64_t CTradeApi::MatchQuery(int pageSize, int pageNo, TradeReplyCallback callback) {
  return ThroughTable("MatchQuery",
                      [&](zt_trade_api& a) { return a.MatchQuery(pageSize, pageNo, std::move(callback), "", "", ""); });
}

std::uint64_t CTradeApi::MatchHisQuery(const std::string& startDate, const std::string& endDate, int pageSize,
                                       int pageNo, TradeReplyCallback callback, std::string prodCode,
                                       std::string exchType, std::string offsetFlag) {
  return ThroughTable("MatchHisQuery", [&](zt_trade_api& a) {
    return a.MatchHisQuery(startDate, endDate, pageSize, pageNo, std::move(callback), prodCode, exchType, offsetFlag);
  });
}

std::uint64_t CTradeApi::FundTransfer(const std::string& accessWay, double amount, const std::string& exchPwd,
                                      const std::string& fundPwd, TradeReplyCallback callback) {
  return ThroughTable("FundTransfer", [&](zt_trade_api& a) {
    return a.FundTransfer(accessWay, amount, exchPwd, fundPwd, std::move(callback));
  });
}

std::uint64_t CTradeApi::FundTransferHashed(const std::string& accessWay, double amount,
                                            const std::string& exchPwdDigest, const std::string& fundPwd,
                                            TradeReplyCallback callback) {
  // Uses the key of FundTransfer on purpose of one slot: whichever form is called later removes
  // the callback of the earlier. The digest goes on as given, while fundPwd is passed as in
  // FundTransfer; SecretLeakTest makes the digest with Md5LowerHex.
  return ThroughTable("FundTransfer", [&](zt_trade_api& a) {
    return a.FundTransferDigest(accessWay, amount, exchPwdDigest, fundPwd, std::move(callback));
  });
}

std::uint64_t CTradeApi::FundQuery(TradeReplyCallback callback) {
  return ThroughTable("FundQuery", [&](zt_trade_api& a) { return a.FundQuery(std::move(callback)); });
}

std::uint64_t CTradeApi::StorageQuery(TradeReplyCallback callback) {
  return ThroughTable("StorageQuery", [&](zt_trade_api& a) { return a.StorageQuery(std::move(callback)); });
}

std::uint64_t CTradeApi::PositionQuery(TradeReplyCallback callback) {
  return ThroughTable("PositionQuery", [&](zt_trade_api& a) { return a.PositionQuery(std::move(callback)); });
}

std::uint64_t CTradeApi::FundDetailQuery(int pageSize, int pageNo, std::string accessWay, TradeReplyCallback callback) {
  // The access way is not part of the key either, so a query for another one replaces the callback
  // of the last.
  return ThroughTable("FundDetailQuery", [&](zt_trade_api& a) {
    return a.FundDetailQuery(pageSize, pageNo, accessWay, std::move(callback));
  });
}

std::uint64_t CTradeApi::FundDetailHisQuery(const std::string& startDate, const std::string& endDate, int pageSize,
                                            int pageNo, std::string accessWay, TradeReplyCallback callback) {
  return ThroughTable("FundDetailHisQuery", [&](zt_trade_api& a) {
    return a.FundDetailHisQuery(startDate, endDate, pageSize, pageNo, accessWay, std::move(callback));
  });
}

std::uint64_t CTradeApi::NoticeQuery(const std::string& startDate, const std::string& endDate,
                                     const std::string& bulletinId, const std::string& title,
                                     TradeReplyCallback callback) {
  // A search with other dates or another title still counts as the same method and takes over the
  // slot.
  return ThroughTable("NoticeQuery", [&](zt_trade_api& a) {
    return a.NoticeQuery(startDate, endDate, bulletinId, title, std::move(callback));
  });
}

std::uint64_t CTradeApi::RiskQuery(TradeReplyCallback callback) {
  return ThroughTable("RiskQuery", [&](zt_trade_api& a) { return a.RiskQuery(std::move(callback)); });
}

std::uint64_t CTradeApi::ReqAccountInfoQuery(const std::string& acctNo, const std::string& certType,
                                             const std::string& certNum, TradeReplyCallback callback) {
  // Looking up a second account likewise withdraws the callback of the first lookup.
  return ThroughTable("ReqAccountInfoQuery", [&](zt_trade_api& a) {
    return a.ReqAccountInfoQuery(acctNo, certType, certNum, std::move(callback));
  });
}

std::uint64_t CTradeApi::FundHistoryQuery(const std::string& startDate, const std::string& endDate, int pageSize,
                                          int pageNo, TradeReplyCallback callback) {
  // Goes past the table, unlike FundDetailHisQuery: several pages or date ranges can be requested
  // together, and each keeps its callback.
  return api_ ? api_->FundHistoryQuery(startDate, endDate, pageSize, pageNo, std::move(callback)) : kNoEngine;
}
