/*
 * Builds trading requests by one common procedure, sends them through the client and routes each
 * reply to the callback waiting for it. A builder gives Issue a message type, a message id and a
 * lambda that fills the fields; Issue claims a request id, stores the callback under it, encrypts
 * the body and sends. Replies enter through OnReply, which takes the callback out by id, decrypts
 * the body and keeps the login token for later requests. One mutex guards the user id, token, key,
 * IV and callback table, and it is released before a callback runs.
 */
#include "ztdatacenter/trade/ZtTradeApi.h"

#include <openssl/crypto.h>

#include "ztdatacenter/trade/SerialNo.h"
#include "ztdatacenter/trade/TradeCrypto.h"

using namespace zt_trade_link;
using zt_trade_crypto::IsKeySet;

namespace {

// Bounds the search for a free request id, so that a serial maker that keeps giving the same
// serial cannot hold the caller for ever.
constexpr int kSerialAttempts = 4;
constexpr std::uint64_t kNoFrameId = ~std::uint64_t{0};

// Overwrites the characters before clearing, because clear() alone only resets the length.
// OPENSSL_cleanse is used since a plain memset before a clear may be optimised away.
void Wipe(std::string& secret) {
  if (!secret.empty()) OPENSSL_cleanse(secret.data(), secret.size());
  secret.clear();
}

}  // namespace

zt_trade_api::zt_trade_api(const std::string& host, const std::string& port, TradeReplyCallback defaultCallback,
                           int timeoutMs)
    : defaultCallback_(std::move(defaultCallback)), serialMaker_(MakeSerialNo) {
  // The reply handler holds a bare this pointer, so the client must be stopped before the members
  // it reaches are destroyed; the destructor sees to that.
  client_ = std::make_shared<CZtTradeClient>(
      host, port, [this](auto reply) { OnReply(std::move(reply)); }, timeoutMs);
  client_->Init();
}

zt_trade_api::~zt_trade_api() {
  {
    // Emptying the table first means that a reply arriving during the shutdown finds no callback,
    // and OnReply returns before it uses the wiped key. The lock ends with this block, before
    // Stop, because a reply still in OnReply needs the mutex to finish.
    std::lock_guard lock(mutex_);
    callbacks_.clear();
    defaultCallback_ = nullptr;
    Wipe(userId_);
    Wipe(loginToken_);
    Wipe(key_);
    Wipe(iv_);
  }
  client_->Stop();
  client_.reset();
}

// ---- Callback table ----------------------------------------------------------

bool zt_trade_api::StoreCallback(std::uint64_t reqId, TradeReplyCallback callback) {
  std::lock_guard lock(mutex_);
  // With no default either, an empty callback is stored: the id is still taken, and its reply is
  // dropped in OnReply.
  if (!callback) callback = defaultCallback_;
  // emplace leaves an existing entry alone and gives false, so a repeated id cannot replace the
  // callback of an earlier request.
  return callbacks_.emplace(reqId, std::move(callback)).second;
}

TradeReplyCallback zt_trade_api::TakeCallback(std::uint64_t reqId) {
  std::lock_guard lock(mutex_);
  auto it = callbacks_.find(reqId);
  if (it == callbacks_.end()) return nullptr;
  // Moving the callback out and erasing its entry under one lock lets only one reply claim it. The
  // caller then runs it without the lock, so a callback may itself send requests.
  TradeReplyCallback callback = std::move(it->second);
  callbacks_.erase(it);
  return callback;
}

// Withdraws the callback but not the request: nothing is sent, and a later reply with this id is
// dropped. False means that the id is unknown or that its reply has already taken the callback.
bool zt_trade_api::RemoveCallback(std::uint64_t reqId) {
  std::lock_guard lock(mutex_);
  return callbacks_.erase(reqId) != 0;
}

// ---- Shared parts --------------------------------------------------------------

std::shared_ptr<ztproto::BaseMsg> zt_trade_api::MakeBaseMsg(std::uint64_t reqId) {
  std::string user, token, key, iv;
  {
    // Copying under one lock gives a key and IV that belong together, and the encryption below
    // then runs without holding up other threads.
    std::lock_guard lock(mutex_);
    user = userId_;
    token = loginToken_;
    key = key_;
    iv = iv_;
  }
  auto msg = std::make_shared<ztproto::BaseMsg>();
  auto* head = msg->mutable_head();
  head->set_reqid(reqId);
  head->set_sender(user);
  // Before the first login reply the token is empty, yet the field is not: an empty text still
  // encrypts to one block of padding, 16 bytes, which is 24 Base64 characters and a line feed.
  head->set_token(EncryptTradeText(token, key, iv));
  auto* extensions = head->mutable_extensions();
  auto* source = extensions->add_elements();
  source->set_key("source");
  source->set_value("pcclient");
  auto* version = extensions->add_elements();
  version->set_key("version");
  version->set_value("v1.0");
  msg->mutable_body();
  Wipe(token);
  Wipe(key);
  Wipe(iv);
  return msg;
}

// The serial must be the one from which the request id was derived, so that the inner head and the
// outer message describe the same request. The caller owns the result; Issue hands it on to the
// message body.
std::unique_ptr<ztproto::ReqHead> zt_trade_api::MakeReqHead(const std::string& serial) {
  auto head = std::make_unique<ztproto::ReqHead>();
  {
    std::lock_guard lock(mutex_);
    head->set_huserid(userId_);
  }
  head->set_hserialno(serial);
  return head;
}

// Made locally, with nothing from the server in it. It carries no request id, so a callback shared
// by several requests cannot tell from this reply which one was refused.
std::shared_ptr<ztproto::BaseMsg> zt_trade_api::MakeKeyNotSetReply() {
  auto reply = std::make_shared<ztproto::BaseMsg>();
  auto* error = reply->mutable_head()->mutable_error();
  error->set_code(kNoSecurityKeyCode);
  error->set_message(kNoSecurityKeyText);
  error->set_source(kTradeApiSource);
  return reply;
}

void zt_trade_api::SetKeyAndIv(std::string key, std::string iv) {
  // Both values change under one lock, so a reader never gets a new key with an old IV. Replies
  // are decrypted with the pair held when they arrive, so after a change, answers to requests sent
  // under the old pair are read with the new one.
  std::lock_guard lock(mutex_);
  // Wiped by hand first, because the move assignments below do not promise to overwrite the old
  // characters.
  Wipe(key_);
  Wipe(iv_);
  key_ = std::move(key);
  iv_ = std::move(iv);
}

// An empty maker brings back MakeSerialNo, so serialMaker_ can always be called. The member is
// written without the mutex, so set it while no request is being made.
void zt_trade_api::SetSerialMaker(SerialMaker maker) { serialMaker_ = maker ? std::move(maker) : MakeSerialNo; }

void zt_trade_api::OnReply(std::shared_ptr<ztproto::BaseMsg> reply) {
  // A reply without a head is looked up under id 0, which ClaimRequestId never gives out, so it is
  // dropped here like one whose callback was withdrawn.
  TradeReplyCallback callback = TakeCallback(reply->has_head() ? reply->head().reqid() : 0);
  if (!callback) return;
  std::string key, iv;
  {
    std::lock_guard lock(mutex_);
    key = key_;
    iv = iv_;
  }
  // Applies when the key was unset after the request went out. The callback has already left the
  // table, so it must be told now or it would never be called.
  if (!IsKeySet(key, iv)) {
    callback(MakeKeyNotSetReply());
    return;
  }
  const auto& head = reply->head();
  // The token is stored before the callback runs, so a request sent from the login callback
  // already carries it. Only the member gets the clear token; the head passed to the callback
  // keeps the encrypted one. A token that does not decrypt leaves the member empty.
  if (head.msgid() == ztproto::Msg_LoginRsp && head.has_token()) {
    std::string token = DecryptTradeText(head.token(), key, iv);
    std::lock_guard lock(mutex_);
    Wipe(loginToken_);
    loginToken_ = std::move(token);
  }
  // Replies without message data go on unchanged, with any error in their head. Message data that
  // does not decrypt reaches the callback as an empty string.
  if (reply->has_body() && reply->body().has_msgdata()) {
    auto* body = reply->mutable_body();
    body->set_msgdata(DecryptTradeText(body->msgdata(), key, iv));
  }
  // The copies are wiped before the callback, which may run for long or send further requests.
  Wipe(key);
  Wipe(iv);
  callback(std::move(reply));
}

// ---- The request procedure ------------------------------------------------------

bool zt_trade_api::ClaimRequestId(const std::string& userId, const TradeReplyCallback& callback, std::string& serial,
                                  std::uint64_t& reqId) {
  // Tries new serials until one gives an id that is valid, not on the wire and not in the callback
  // table. On success the callback is already stored. On failure serial and reqId keep the values
  // of the last attempt, which Issue puts into its error reply.
  for (int attempt = 0; attempt < kSerialAttempts; ++attempt) {
    serial = serialMaker_(userId);
    reqId = SerialToReqId(serial);
    // 0 means "nothing sent" to the callers, all ones "no instance".
    if (reqId == 0 || reqId == kNoFrameId) reqId = zt_serial::TrailingDigitsReqId(serial);
    // If the second derivation gives a reserved value as well, this serial is given up and the
    // next attempt makes a new one.
    if (reqId == 0 || reqId == kNoFrameId) continue;
    // An id still on the wire would be refused by the transport, and the
    // refusal would reach the earlier request's callback.
    if (client_->IsPending(reqId)) continue;
    // The table can still hold an id that the transport no longer lists as pending, so this
    // insertion is the final test. The callback is copied in, which leaves the caller's own copy
    // for reporting a refusal.
    if (StoreCallback(reqId, callback)) return true;
  }
  return false;
}

// Common path of the builders: check the key, claim an id, build head and body, encrypt, send.
// Both refusals return 0 and run the callback on the caller's thread before returning. The fill
// lambda runs before Issue returns, which is why the builders may capture their arguments by
// reference.
template <typename Body, typename Fill>
std::uint64_t zt_trade_api::Issue(ztproto::EnumMsgID msgId, TradeReplyCallback callback, Fill fill,
                                  const std::string* loginUserId) {
  std::string userId;
  {
    std::unique_lock lock(mutex_);
    if (!IsKeySet(key_, iv_)) {
      // Unlocked by hand, because the callback may set the key or send a request, and both take
      // this mutex.
      lock.unlock();
      if (callback) callback(MakeKeyNotSetReply());
      return 0;
    }
    // Must come before the serial is made and the heads are built, since these use the user id. It
    // stands after the key check, so a login refused for want of a key leaves the previous user in
    // place.
    if (loginUserId) userId_ = *loginUserId;
    userId = userId_;
  }
  std::string serial;
  std::uint64_t reqId = 0;
  if (!ClaimRequestId(userId, callback, serial, reqId)) {
    // The callback is still whole here, because ClaimRequestId only copies it. The default steps
    // in when the caller gave none.
    TradeReplyCallback refused = callback ? callback : defaultCallback_;
    if (refused) refused(MakeErrorReply(reqId, kDuplicateCode, kDuplicateText, kErrorSource));
    return 0;
  }
  auto msg = MakeBaseMsg(reqId);
  Body body;
  // The message takes ownership of the released head and deletes it together with the body.
  body.set_allocated_head(MakeReqHead(serial).release());
  fill(body);
  msg->mutable_head()->set_msgid(msgId);
  std::string key, iv;
  {
    std::lock_guard lock(mutex_);
    key = key_;
    iv = iv_;
  }
  // The partial form serialises without checking that required fields are set, so a field that a
  // builder leaves out does not stop the request here.
  msg->mutable_body()->set_msgdata(EncryptTradeText(body.SerializePartialAsString(), key, iv));
  Wipe(key);
  Wipe(iv);
  // The callback has to be in the table by now, because the reply arrives on another task and may
  // come before Send returns.
  client_->Send(std::move(msg));
  return reqId;
}

// ---- The nineteen builders ----------------------------------------------------------

std::uint64_t zt_trade_api::Login(const std::string& userId, const std::string& password, TradeReplyCallback callback) {
  // Passing the user id makes Issue store it, and later requests go out under it until the next
  // login. It is stored when the request is made, not when the server accepts it. The password
  // leaves only as its MD5 digest.
  return Issue<ztproto::TradeReqLogin>(
      ztproto::Msg_LoginReq, std::move(callback),
      [&](ztproto::TradeReqLogin& b) { b.mutable_login()->set_userpwd(Md5LowerHex(password)); }, &userId);
}

std::uint64_t zt_trade_api::UpExchPwd(const std::string& oldPwd, const std::string& newPwd,
                                      TradeReplyCallback callback) {
  return Issue<ztproto::TradeReqUpExchPwd>(ztproto::Msg_ReqUpExchPwd, std::move(callback),
                                           [&](ztproto::TradeReqUpExchPwd& b) {
                                             auto* r = b.mutable_upexchpwd();
                                             // The new password goes into the plain field and the
                                             // old one into the field marked old, the reverse of
                                             // the parameter order. Swapping them would still
                                             // compile, as both are strings.
                                             r->set_exchpwd(Md5LowerHex(newPwd));
                                             r->set_oldexchpwd(Md5LowerHex(oldPwd));
                                           });
}

// Same pattern as UpExchPwd, with the new password in fundpwd and the old one in oldfundpwd, but
// under its own message id and body type.
std::uint64_t zt_trade_api::UpFundPwd(const std::string& oldPwd, const std::string& newPwd,
                                      TradeReplyCallback callback) {
  return Issue<ztproto::TradeReqUpFundPwd>(ztproto::Msg_ReqUpFundPwd, std::move(callback),
                                           [&](ztproto::TradeReqUpFundPwd& b) {
                                             auto* r = b.mutable_upfundpwd();
                                             r->set_fundpwd(Md5LowerHex(newPwd));
                                             r->set_oldfundpwd(Md5LowerHex(oldPwd));
                                           });
}

std::uint64_t zt_trade_api::Order(const std::string& prodCode, const std::string& bs, const std::string& offsetFlag,
                                  double price, int quantity, TradeReplyCallback callback) {
  return Issue<ztproto::TradeReqOrder>(ztproto::Msg_ReqOrder, std::move(callback), [&](ztproto::TradeReqOrder& b) {
    auto* r = b.mutable_order();
    r->set_prodcode(prodCode);
    r->set_bs(bs);
    r->set_offsetflag(offsetFlag);
    // Price and quantity are passed on as given, without rounding or a range check, so the caller
    // must supply values that are valid for the contract.
    r->set_entrprice(price);
    r->set_entramount(quantity);
  });
}

std::uint64_t zt_trade_api::CancelOrder(const std::string& prodCode, const std::string& orderNo,
                                        TradeReplyCallback callback) {
  return Issue<ztproto::TradeReqCancelOrder>(ztproto::Msg_ReqCancelOrder, std::move(callback),
                                             [&](ztproto::TradeReqCancelOrder& b) {
                                               auto* r = b.mutable_cancelorder();
                                               r->set_prodcode(prodCode);
                                               r->set_orderno(orderNo);
                                             });
}

namespace {
// The current and historical order and deal queries share their fields.
template <typename Query>
void FillPage(Query* q, int pageSize, int pageNo, const std::string& prodCode, const std::string& exchType,
              const std::string& offsetFlag) {
  // A template because the query messages are separate generated classes that merely have setters
  // of the same names. A message type lacking one of these five fields cannot use it.
  q->set_paginalnum(pageSize);
  q->set_currpage(pageNo);
  q->set_prodcode(prodCode);
  q->set_exchtype(exchType);
  q->set_offsetflag(offsetFlag);
}
}  // namespace

// The filters are set even when they are empty strings; nothing here replaces them with a default.
std::uint64_t zt_trade_api::OrderQuery(int pageSize, int pageNo, TradeReplyCallback callback,
                                       const std::string& prodCode, const std::string& exchType,
                                       const std::string& offsetFlag) {
  return Issue<ztproto::TradeReqOrderQuery>(
      ztproto::Msg_ReqOrderQuery, std::move(callback), [&](ztproto::TradeReqOrderQuery& b) {
        FillPage(b.mutable_orderquery(), pageSize, pageNo, prodCode, exchType, offsetFlag);
      });
}

std::uint64_t zt_trade_api::OrderHisQuery(const std::string& startDate, const std::string& endDate, int pageSize,
                                          int pageNo, TradeReplyCallback callback, const std::string& prodCode,
                                          const std::string& exchType, const std::string& offsetFlag) {
  return Issue<ztproto::TradeReqOrderHisQuery>(ztproto::Msg_ReqOrderHisQuery, std::move(callback),
                                               [&](ztproto::TradeReqOrderHisQuery& b) {
                                                 auto* q = b.mutable_orderhisquery();
                                                 // The dates are copied as given, with no check of
                                                 // their format or that the start is not after the
                                                 // end. Only these two fields differ from the current
                                                 // order query.
                                                 q->set_startdate(startDate);
                                                 q->set_enddate(endDate);
                                                 FillPage(q, pageSize, pageNo, prodCode, exchType, offsetFlag);
                                               });
}

// Differs from OrderQuery only in message id and body type, so a change to the shared fields
// belongs in FillPage and reaches both.
std::uint64_t zt_trade_api::MatchQuery(int pageSize, int pageNo, TradeReplyCallback callback,
                                       const std::string& prodCode, const std::string& exchType,
                                       const std::string& offsetFlag) {
  return Issue<ztproto::TradeReqMatchQuery>(
      ztproto::Msg_ReqMatchQuery, std::move(callback), [&](ztproto::TradeReqMatchQuery& b) {
        FillPage(b.mutable_matchquery(), pageSize, pageNo, prodCode, exchType, offsetFlag);
      });
}

std::uint64_t zt_trade_api::MatchHisQuery(const std::string& startDate, const std::string& endDate, int pageSize,
                                          int pageNo, TradeReplyCallback callback, const std::string& prodCode,
                                          const std::string& exchType, const std::string& offsetFlag) {
  return Issue<ztproto::TradeReqMatchHisQuery>(ztproto::Msg_ReqMatchHisQuery, std::move(callback),
                                               [&](ztproto::TradeReqMatchHisQuery& b) {
                                                 // As in OrderHisQuery, the date range is set here
                                                 // and the paging and filters come from FillPage.
                                                 auto* q = b.mutable_matchhisquery();
                                                 q->set_startdate(startDate);
                                                 q->set_enddate(endDate);
                                                 FillPage(q, pageSize, pageNo, prodCode, exchType, offsetFlag);
                                               });
}

std::uint64_t zt_trade_api::FundTransfer(const std::string& accessWay, double amount, const std::string& exchPwd,
                                         const std::string& fundPwd, TradeReplyCallback callback) {
  // Only the exchange password is hashed here; the fund password goes on in clear and is hashed in
  // FundTransferDigest. The digest can be wiped after the call, because the request has by then
  // copied it into its own message.
  std::string digest = Md5LowerHex(exchPwd);
  const std::uint64_t id = FundTransferDigest(accessWay, amount, digest, fundPwd, std::move(callback));
  Wipe(digest);
  return id;
}

// The two passwords are treated differently: exchPwdDigest must already be the result of
// Md5LowerHex and is sent as it is, while fundPwd is given in clear and hashed here. Hashing the
// digest again would send a different value from the one FundTransfer sends.
std::uint64_t zt_trade_api::FundTransferDigest(const std::string& accessWay, double amount,
                                               const std::string& exchPwdDigest, const std::string& fundPwd,
                                               TradeReplyCallback callback) {
  return Issue<ztproto::TradeReqFundTransfer>(ztproto::Msg_ReqFundTransfer, std::move(callback),
                                              [&](ztproto::TradeReqFundTransfer& b) {
                                                auto* r = b.mutable_fundtransfer();
                                                r->set_accessway(accessWay);
                                                r->set_exchbal(amount);
                                                r->set_exchpwd(exchPwdDigest);
                                                r->set_fundpwd(Md5LowerHex(fundPwd));
                                              });
}

std::uint64_t zt_trade_api::FundQuery(TradeReplyCallback callback) {
  // The empty lambda is deliberate enough to keep: Issue has already filled the head with user id
  // and serial, and this request carries nothing else.
  return Issue<ztproto::TradeReqFundQuery>(ztproto::Msg_ReqFundQuery, std::move(callback),
                                           [](ztproto::TradeReqFundQuery&) {});
}

std::uint64_t zt_trade_api::StorageQuery(TradeReplyCallback callback) {
  return Issue<ztproto::TradeReqStorageQuery>(ztproto::Msg_ReqStorageQuery, std::move(callback),
                                              [](ztproto::TradeReqStorageQuery&) {});
}

// Issue takes the message id and the body type separately, which lets this request pair the plain
// position body with another id.
std::uint64_t zt_trade_api::PositionQuery(TradeReplyCallback callback) {
  // Sent under the split query's id: the server answers one record per
  // contract and side.
  return Issue<ztproto::TradeReqPositionQuery>(ztproto::Msg_ReqPositionSplitQuery, std::move(callback),
                                               [](ztproto::TradeReqPositionQuery&) {});
}

std::uint64_t zt_trade_api::FundDetailQuery(int pageSize, int pageNo, const std::string& accessWay,
                                            TradeReplyCallback callback) {
  return Issue<ztproto::TradeReqFundDetailQuery>(ztproto::Msg_ReqFundDetailQuery, std::move(callback),
                                                 [&](ztproto::TradeReqFundDetailQuery& b) {
                                                   // Sets its paging by hand, because FillPage would
                                                   // also need product, exchange type and offset
                                                   // fields; this query filters by access way instead.
                                                   auto* q = b.mutable_funddetailquery();
                                                   q->set_paginalnum(pageSize);
                                                   q->set_currpage(pageNo);
                                                   q->set_accessway(accessWay);
                                                 });
}

// The fund detail query with a date range added. Here the callback comes last, after accessWay,
// unlike in the order and deal history queries.
std::uint64_t zt_trade_api::FundDetailHisQuery(const std::string& startDate, const std::string& endDate, int pageSize,
                                               int pageNo, const std::string& accessWay, TradeReplyCallback callback) {
  return Issue<ztproto::TradeReqFundDetailHisQuery>(ztproto::Msg_ReqFundDetailHisQuery, std::move(callback),
                                                    [&](ztproto::TradeReqFundDetailHisQuery& b) {
                                                      auto* q = b.mutable_funddetailhisquery();
                                                      q->set_startdate(startDate);
                                                      q->set_enddate(endDate);
                                                      q->set_paginalnum(pageSize);
                                                      q->set_currpage(pageNo);
                                                      q->set_accessway(accessWay);
                                                    });
}

std::uint64_t zt_trade_api::NoticeQuery(const std::string& startDate, const std::string& endDate,
                                        const std::string& bulletinId, const std::string& title,
                                        TradeReplyCallback callback) {
  // Carries no page size or page number, so unlike the other date range queries it cannot ask for
  // one part of the result.
  return Issue<ztproto::TradeReqNoticeQuery>(ztproto::Msg_ReqNoticeQuery, std::move(callback),
                                             [&](ztproto::TradeReqNoticeQuery& b) {
                                               auto* q = b.mutable_noticequery();
                                               q->set_startdate(startDate);
                                               q->set_enddate(endDate);
                                               q->set_bulletinid(bulletinId);
                                               q->set_title(title);
                                             });
}

std::uint64_t zt_trade_api::RiskQuery(TradeReplyCallback callback) {
  // Sends only the head, like FundQuery, so the user id in it is all that says whose data is
  // wanted.
  return Issue<ztproto::TradeReqRiskQuery>(ztproto::Msg_ReqRiskQuery, std::move(callback),
                                           [](ztproto::TradeReqRiskQuery&) {});
}

std::uint64_t zt_trade_api::ReqAccountInfoQuery(const std::string& acctNo, const std::string& certType,
                                                const std::string& certNum, TradeReplyCallback callback) {
  return Issue<ztproto::TradeReqAcctNoInfoQuery>(ztproto::Msg_ReqAcctNoInfoQuery, std::move(callback),
                                                 [&](ztproto::TradeReqAcctNoInfoQuery& b) {
                                                   // The account number comes from the caller and is
                                                   // separate from the logged-in user id, which Issue
                                                   // still puts into the head.
                                                   auto* q = b.mutable_acctnoinfoquery();
                                                   q->set_acctno(acctNo);
                                                   q->set_certtypeid(certType);
                                                   q->set_certnum(certNum);
                                                 });
}

std::uint64_t zt_trade_api::FundHistoryQuery(const std::string& startDate, const std::string& endDate, int pageSize,
                                             int pageNo, TradeReplyCallback callback) {
  return Issue<ztproto::TradeReqFundHisQuery>(ztproto::Msg_ReqFundHisQuery, std::move(callback),
                                              [&](ztproto::TradeReqFundHisQuery& b) {
                                                // Takes a date range and paging but no access way,
                                                // which is what sets its fields apart from those of
                                                // FundDetailHisQuery.
                                                auto* q = b.mutable_fundhisquery();
                                                q->set_startdate(startDate);
                                                q->set_enddate(endDate);
                                                q->set_paginalnum(pageSize);
                                                q->set_currpage(pageNo);
                                              });
}
