/*
 * Turns each call from the windows into one call on the request object, after filling in the user
 * id, the token and, for some operations, a time stamp. A request method first checks that the
 * request object exists, then copies an identity under the mutex, and passes its values and the
 * callback on with no lock held. The identity comes from the members set at construction, from the
 * configuration read at that moment, or straight from the caller. Three list requests also pass
 * their id to a logging step before returning it. The time helpers at the top are free functions
 * of a given instant, so a replaced clock decides every stamp.
 */
#include "ztdatacenter/tradecfg/TradeCfgApi.h"

#include <ctime>

#include "ztbase/config/ZtCfg.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztbase/log/Log.h"
#include "ztbase/text/Encoding.h"
#include "ztbase/text/StrFormat.h"
#include "ztbase/util/SingletonHolder.h"
#include "ztdatacenter/trade/ServerAddress.h"
#include "ztdatacenter/tradecfg/ConfigCenter.h"

namespace zt_trade_cfg {

namespace {
// Whole seconds and the milliseconds past them, rounding towards the past
// so that times before 1970 keep their wall-clock second.
void Split(std::chrono::system_clock::time_point when, std::time_t& seconds, std::int64_t& millis) {
  using namespace std::chrono;
  // The cast to milliseconds and the division and remainder below all truncate towards zero, so an
  // instant before 1970 can leave a negative remainder.
  const auto ms = duration_cast<milliseconds>(when.time_since_epoch()).count();
  std::int64_t s = ms / 1000;
  std::int64_t rest = ms % 1000;
  // Borrow one second to bring the remainder into 0..999. For -1 ms the division gives s = 0 and
  // rest = -1, which becomes s = -1 and rest = 999; for -1000 ms the remainder is 0 and s stays
  // -1.
  if (rest < 0) {
    --s;
    rest += 1000;
  }
  seconds = static_cast<std::time_t>(s);
  millis = rest;
}
}  // namespace

// Milliseconds are split off and dropped, so two calls within the same second give the same text.
std::string LocalTimeStamp(std::chrono::system_clock::time_point when) {
  std::time_t seconds;
  std::int64_t millis;
  Split(when, seconds, millis);
  std::tm local{};
  // Uses the time zone of the process. The reentrant form writes to the caller's struct, because
  // requests may run on several threads and localtime shares one static buffer.
  localtime_r(&seconds, &local);
  // A four-digit year gives 14 characters plus the terminator, for example 20240305090700, well
  // within the buffer.
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &local);
  return text;
}

// The result is not a true epoch time: it is shifted by the local UTC offset. At UTC+8 the instant
// 0 has the local time 08:00, so the result is 28800000. When local clocks are set back, two
// different instants can give the same value, so don't use it to measure elapsed time.
std::int64_t LocalEpochMillis(std::chrono::system_clock::time_point when) {
  std::time_t seconds;
  std::int64_t millis;
  Split(when, seconds, millis);
  std::tm local{};
  localtime_r(&seconds, &local);
  // timegm reads the broken-down local fields as UTC, which is what adds the offset; mktime would
  // undo the conversion and return the original second. The cast comes before the multiplication
  // so that the product is computed in 64 bits.
  return static_cast<std::int64_t>(timegm(&local)) * 1000 + millis;
}

}  // namespace zt_trade_cfg

namespace {

// Distinct from 0, so a caller that tests only for 0 takes this value for a real request id. The
// callback passed with such a call is dropped without being called.
constexpr std::uint64_t kNoRequestObject = ~std::uint64_t{0};

// The notes of the three list requests the store depends on.
constexpr char kActiveContractsLine[] = "CTradeCfgApi错误请求可交易合约 reqid =%llu,useId=%s";
constexpr char kWarningsLine[] = "CTradeCfgApi错误请求预警信息 reqid =%llu,useId=%s";
constexpr char kWatchListLine[] = "CTradeCfgApi错误请求自选合约 reqid =%llu,useId=%s";

}  // namespace

std::atomic<CTradeCfgApi*> CTradeCfgApi::m_pInstance{nullptr};

namespace {
// constinit makes the compiler reject any run-time initialisation, so the holder is ready even for
// a GetInstance call made while other static objects are still being constructed.
constinit zt::SingletonHolder<CTradeCfgApi> g_instance{CTradeCfgApi::m_pInstance};
}  // namespace

CTradeCfgApi* CTradeCfgApi::GetInstance() {
  // The constructor is private; the lambda may call it because it is written inside a member
  // function. The same holds for the private destructor in DestoryInstance.
  return g_instance.Get([] { return new CTradeCfgApi(nullptr); });
}

// Deleted outside the holder's lock: destruction waits for the link's tasks.
void CTradeCfgApi::DestoryInstance() {
  g_instance.Destroy([](CTradeCfgApi* api) { delete api; });
}

// Reads the user id, the token and the server address once. Later changes to the server address or
// the token in the configuration don't reach an existing instance; only the quote user id has a
// setter here.
CTradeCfgApi::CTradeCfgApi(TradeReplyCallback defaultCallback) : clock_(std::chrono::system_clock::now) {
  ZtCfg cfg;
  TUserInfo user;
  cfg.GetUserInfo(user);
  quoteUserId_ = user.id;
  token_ = user.token;
  const auto address = zt_trade_link::ParseServerAddress(ZtGlobal::GetInstance()->GetStr(zt::gkey::IpAddrConfig));
  request_ =
      std::make_unique<CConfigCenter>(address.host, address.port, std::move(defaultCallback), cfg.GetTradeCfgDelay());
}

// Defined here, where CConfigCenter is a complete type. The header only forward-declares it, and
// unique_ptr can't delete an incomplete type, so defaulting this in the header would not compile.
CTradeCfgApi::~CTradeCfgApi() = default;

bool CTradeCfgApi::DelCallback(std::uint64_t reqId) { return request_ && request_->DelCallback(reqId); }

void CTradeCfgApi::SetQuoteUserId(const std::string& userId) {
  std::lock_guard lock(mutex_);
  quoteUserId_ = userId;
}

void CTradeCfgApi::SetTraderId(const std::string& traderId) {
  std::lock_guard lock(mutex_);
  traderId_ = traderId;
}

void CTradeCfgApi::SetClock(zt_trade_cfg::Clock clock) {
  std::lock_guard lock(mutex_);
  // An empty clock restores the system clock. Storing it as it is would make Now throw
  // std::bad_function_call at the next stamped request.
  clock_ = clock ? std::move(clock) : zt_trade_cfg::Clock(std::chrono::system_clock::now);
}

// Returns copies of both texts taken under one lock, so a concurrent SetQuoteUserId affects the
// next request and not one already being built.
CTradeCfgApi::Identity CTradeCfgApi::QuoteIdentity() {
  std::lock_guard lock(mutex_);
  return {quoteUserId_, token_};
}

// Reads the trade user from the configuration on each call, so a changed trade login counts from
// the next request. The token is still the one loaded at construction, shared with the quote
// identity. The configuration is read before the lock is taken, which keeps that work outside the
// mutex.
CTradeCfgApi::Identity CTradeCfgApi::TradeIdentity() {
  TradeUserInfo trader;
  ZtCfg().GetTradeUserInfo(trader);
  std::lock_guard lock(mutex_);
  return {trader.UserId, token_};
}

// Copies the clock under the lock and calls it after release. The mutex isn't recursive, so a
// clock that called back into a setter would otherwise deadlock.
std::chrono::system_clock::time_point CTradeCfgApi::Now() {
  zt_trade_cfg::Clock clock;
  {
    std::lock_guard lock(mutex_);
    clock = clock_;
  }
  return clock();
}

// The format must take an unsigned long long and then a C string, in that order, because the
// compiler can't check a format passed as a variable. The user id is read afresh here, so it can
// differ from the one sent if SetQuoteUserId ran in between.
void CTradeCfgApi::LogIfSuspect(const char* format, std::uint64_t reqId) {
  const std::string userId = QuoteIdentity().userId;
  // Silent only when both values are usable: id 7 with a user id logs nothing, while id 7 with an
  // empty user id, or id 0 with any user id, writes a line.
  if (reqId != 0 && !userId.empty()) return;
  // The cast matches %llu on platforms where std::uint64_t is unsigned long.
  const std::string line = zt::StringPrintf(format, static_cast<unsigned long long>(reqId), userId.c_str());
  // The log file is in GBK, as the wide log calls write it.
  zt_log::CLog::GetInstance().OutputA(PRI_INFO, "ztwnd", "%s", zt::Utf8ToGbk(line).c_str());
}

// ---- Quote identity ---------------------------------------------------------------

std::uint64_t CTradeCfgApi::TradeReqBaseConfigSet(bool isShowFundsColumn, bool isOrdersConfirm, bool isFastPcFsConfirm,
                                                  bool isOrderRemoveConfirm, bool isOrderAllRemoveConfirm,
                                                  bool isAutoBrackets, TradeReplyCallback callback) {
  if (!request_) return kNoRequestObject;
  const Identity id = QuoteIdentity();
  // Now locks the mutex itself, which works because QuoteIdentity has already released it. Holding
  // the lock across this call would deadlock.
  return request_->TradeReqBaseConfigSet(id.userId, id.token, isShowFundsColumn, isOrdersConfirm, isFastPcFsConfirm,
                                         isOrderRemoveConfirm, isOrderAllRemoveConfirm, isAutoBrackets,
                                         zt_trade_cfg::LocalTimeStamp(Now()), std::move(callback));
}

std::uint64_t CTradeCfgApi::TradeReqBaseConfigGet(TradeReplyCallback callback) {
  if (!request_) return kNoRequestObject;
  const Identity id = QuoteIdentity();
  return request_->TradeReqBaseConfigGet(id.userId, id.token, std::move(callback));
}

std::uint64_t CTradeCfgApi::TradeReqActiveContractCodeGet(TradeReplyCallback callback) {
  if (!request_) return kNoRequestObject;
  const Identity id = QuoteIdentity();
  // The reply may arrive on the link's task before this method returns, so a callback can't rely
  // on the caller having stored the request id yet.
  const std::uint64_t reqId = request_->TradeReqActiveContractCodeGet(id.userId, id.token, std::move(callback));
  LogIfSuspect(kActiveContractsLine, reqId);
  return reqId;
}

std::uint64_t CTradeCfgApi::TradeReqGoldPriceWarningSet(std::string ContractCode, double Scores,
                                                        ztproto::WarnMethodEnum WarnMethod,
                                                        ztproto::GoldPriceWarningSetEnum ActionEnum, bool isShow,
                                                        double CurrentPrice, std::string Direction, bool WarningFlag,
                                                        double OpenPrice, std::string idNum, bool subIsActive,
                                                        std::string marketCode, TradeReplyCallback callback) {
  if (!request_) return kNoRequestObject;
  const Identity id = QuoteIdentity();
  // The action time goes out as the decimal text of LocalEpochMillis, not in the date-and-time
  // form that the base settings use.
  return request_->TradeReqGoldPriceWarningSet(id.userId, id.token, ContractCode, Scores, WarnMethod,
                                               std::to_string(zt_trade_cfg::LocalEpochMillis(Now())), ActionEnum,
                                               isShow, CurrentPrice, Direction, WarningFlag, OpenPrice, idNum,
                                               subIsActive, marketCode, std::move(callback));
}

// Adds no action time, unlike the single-warning overload; the rows go on as the caller filled
// them.
std::uint64_t CTradeCfgApi::TradeReqGoldPriceWarningSet(const WarningRows& rows, TradeReplyCallback callback) {
  if (!request_) return kNoRequestObject;
  const Identity id = QuoteIdentity();
  return request_->TradeReqGoldPriceWarningSet(id.userId, id.token, rows, std::move(callback));
}

std::uint64_t CTradeCfgApi::TradeReqGoldPriceWarningGet(TradeReplyCallback callback) {
  if (!request_) return kNoRequestObject;
  const Identity id = QuoteIdentity();
  const std::uint64_t reqId = request_->TradeReqGoldPriceWarningGet(id.userId, id.token, std::move(callback));
  LogIfSuspect(kWarningsLine, reqId);
  return reqId;
}

std::uint64_t CTradeCfgApi::TradeReqGoldPriceWarningDelete(std::string ContractCode, std::string idNum,
                                                           TradeReplyCallback callback) {
  if (!request_) return kNoRequestObject;
  const Identity id = QuoteIdentity();
  return request_->TradeReqGoldPriceWarningDelete(id.userId, id.token, ContractCode, idNum, std::move(callback));
}

std::uint64_t CTradeCfgApi::TradeReqGoldPriceWarningDeleteAll(const WarningDeleteRows& rows,
                                                              TradeReplyCallback callback) {
  if (!request_) return kNoRequestObject;
  const Identity id = QuoteIdentity();
  return request_->TradeReqGoldPriceWarningDeleteAll(id.userId, id.token, rows, std::move(callback));
}

std::uint64_t CTradeCfgApi::TradeReqWarningResultGet(TradeReplyCallback callback) {
  if (!request_) return kNoRequestObject;
  const Identity id = QuoteIdentity();
  return request_->TradeReqWarningResultGet(id.userId, id.token, std::move(callback));
}

std::uint64_t CTradeCfgApi::TradeReqWarningResultClearAll(TradeReplyCallback callback) {
  if (!request_) return kNoRequestObject;
  const Identity id = QuoteIdentity();
  return request_->TradeReqWarningResultClearAll(id.userId, id.token, std::move(callback));
}

std::uint64_t CTradeCfgApi::CfgOptionalShareSet(const ShareRows& rows, TradeReplyCallback callback) {
  if (!request_) return kNoRequestObject;
  const Identity id = QuoteIdentity();
  // Here the local milliseconds are passed as a number, and the clock is read even when the list
  // is empty.
  return request_->CfgOptionalShareSet(id.userId, id.token, rows, zt_trade_cfg::LocalEpochMillis(Now()),
                                       std::move(callback));
}

std::uint64_t CTradeCfgApi::CfgOptionalShareGet(TradeReplyCallback callback) {
  if (!request_) return kNoRequestObject;
  const Identity id = QuoteIdentity();
  const std::uint64_t reqId = request_->CfgOptionalShareGet(id.userId, id.token, std::move(callback));
  LogIfSuspect(kWatchListLine, reqId);
  return reqId;
}

std::uint64_t CTradeCfgApi::CfgOptionalShareDelete(const ShareRows& rows, TradeReplyCallback callback) {
  if (!request_) return kNoRequestObject;
  const Identity id = QuoteIdentity();
  return request_->CfgOptionalShareDelete(id.userId, id.token, rows, std::move(callback));
}

// ---- Trade identity ----------------------------------------------------------------

std::uint64_t CTradeCfgApi::TradeReqBracketsGet(TradeReplyCallback callback) {
  if (!request_) return kNoRequestObject;
  const Identity id = TradeIdentity();
  return request_->TradeReqBracketsGet(id.userId, id.token, std::move(callback));
}

std::uint64_t CTradeCfgApi::TradeReqBracketsSet(std::string ContractCode, double EarnMinPrice, double DeficitMinPrice,
                                                bool isShow, std::string ContractMechanismCode,
                                                TradeReplyCallback callback) {
  if (!request_) return kNoRequestObject;
  const Identity id = TradeIdentity();
  // This overload stamps the update time, whereas the list overload below leaves it unset.
  return request_->TradeReqBracketsSet(id.userId, id.token, ContractCode, EarnMinPrice, DeficitMinPrice,
                                       zt_trade_cfg::LocalTimeStamp(Now()), isShow, ContractMechanismCode,
                                       std::move(callback));
}

// Copies the plain structs into protobuf rows in the same order, so callers need not build
// messages. An empty list is still passed on as a request with no rows.
std::uint64_t CTradeCfgApi::TradeReqBracketsSet(const std::vector<CfgApiBrackets>& rows, TradeReplyCallback callback) {
  if (!request_) return kNoRequestObject;
  const Identity id = TradeIdentity();
  CConfigCenter::BracketRows entries;
  entries.reserve(rows.size());
  for (const CfgApiBrackets& row : rows) {
    // LastUpdateTime stays unset and so travels as an empty text.
    auto& entry = entries.emplace_back();
    entry.set_contractcode(row.ContractCode);
    entry.set_earnminprice(row.EarnMinPrice);
    entry.set_deficitminprice(row.DeficitMinPrice);
    entry.set_isshow(row.isShow);
    entry.set_contractmechanismcode(row.ContractMechanismCode);
  }
  return request_->TradeReqBracketsSet(id.userId, id.token, entries, std::move(callback));
}

std::uint64_t CTradeCfgApi::TradeReqBracketsOrderSet(std::string ContractCode, std::string OrderId, double OnEventPrice,
                                                     double OrderPrice, ztproto::BracketSetEnum BracketSet,
                                                     std::int64_t CountNumber, ztproto::BracketFlagSetEnum BracketFlag,
                                                     std::string idNum, ztproto::BracketActionSetEnum BracketAction,
                                                     TradeReplyCallback callback) {
  if (!request_) return kNoRequestObject;
  const Identity id = TradeIdentity();
  // The order price moves from fourth place in this signature to just before the active flag in
  // the call. It and the event price are both doubles, so swapping them would compile without
  // complaint.
  return request_->TradeReqBracketsOrderSet(id.userId, id.token, ContractCode, OrderId, OnEventPrice, BracketSet,
                                            CountNumber, BracketFlag, idNum, BracketAction, OrderPrice, false,
                                            std::move(callback));
}

// ---- Caller's identity -----------------------------------------------------------------

std::uint64_t CTradeCfgApi::TradeReqBracketsOrderGet(const std::string& userId, const std::string& token,
                                                     TradeReplyCallback callback) {
  // Uses the caller's id and token exactly as given, even when empty, and touches neither the
  // stored identity nor the mutex.
  if (!request_) return kNoRequestObject;
  return request_->TradeReqBracketsOrderGet(userId, token, std::move(callback));
}

std::uint64_t CTradeCfgApi::TradeReqBracketsOrderSet(const std::string& userId, const std::string& token,
                                                     const BracketOrderRows& rows, TradeReplyCallback callback) {
  if (!request_) return kNoRequestObject;
  // The active flag of each row is whatever the caller set, while the single-order overload above
  // fixes it to false.
  return request_->TradeReqBracketsOrderSet(userId, token, rows, std::move(callback));
}
