/*
 * Turns configuration calls into request envelopes and routes each reply back to the callback of
 * its request. An operation passes Issue a message id and a lambda that fills the body; Issue
 * reserves a request id through AddCallback, serializes the body into the envelope and hands it to
 * the trade client. Replies come back through OnReply, which takes the callback out of the table
 * and runs it. The callback table and the set of ids on the wire share one mutex, and an id stays
 * reserved until its reply arrives, even if its callback was deleted.
 */
#include "ztdatacenter/tradecfg/ConfigCenter.h"

#include <utility>

#include "ztdatacenter/trade/SerialNo.h"

using namespace ztproto;

namespace {

// A collision needs the same microsecond and the same random draw, so a few
// fresh serials always find a free id in practice.
constexpr int kSerialAttempts = 8;
// All bits set. Together with 0, which AddCallback returns on failure, this value is never given
// to a request.
constexpr std::uint64_t kNoRequestObject = ~std::uint64_t{0};

// The list forms copy every field, so a field the caller left unset
// travels with its schema default ("-1" for OrderId, "" for a text).
void CopyWarning(const TradeReqGoldPriceWarningSet_ReqGoldPriceWarningSet& from,
                 TradeReqGoldPriceWarningSet_ReqGoldPriceWarningSet* to) {
  // Copied field by field, so a field added to the schema has to be added here and in the
  // single-row overload, or the two forms send different content.
  to->set_contractcode(from.contractcode());
  to->set_scores(from.scores());
  to->set_warnmethod(from.warnmethod());
  to->set_actiontime(from.actiontime());
  to->set_actionenum(from.actionenum());
  to->set_isshow(from.isshow());
  to->set_currentprice(from.currentprice());
  to->set_direction(from.direction());
  to->set_warningflag(from.warningflag());
  to->set_openprice(from.openprice());
  to->set_idnum(from.idnum());
  to->set_subisactive(from.subisactive());
  to->set_marketcode(from.marketcode());
}

// Fills an entry that the caller has just added to the request; the message owns it. The row
// itself is left unchanged, so callers can reuse their list.
void CopyBracketOrder(const TradeReqBracketsOrderSet_ReqBracketsOrderSet& from,
                      TradeReqBracketsOrderSet_ReqBracketsOrderSet* to) {
  to->set_contractcode(from.contractcode());
  to->set_orderid(from.orderid());
  to->set_oneventprice(from.oneventprice());
  to->set_bracketsetenum(from.bracketsetenum());
  to->set_countnumber(from.countnumber());
  to->set_bracketflagsetenum(from.bracketflagsetenum());
  to->set_idnum(from.idnum());
  to->set_bracketactionsetenum(from.bracketactionsetenum());
  to->set_orderprice(from.orderprice());
  to->set_isactive(from.isactive());
}

// Counterpart of the single-row TradeReqBracketsSet: the same six fields, read from a row instead
// of from parameters.
void CopyBracket(const TradeReqBracketsSet_ReqBracketsSet& from, TradeReqBracketsSet_ReqBracketsSet* to) {
  to->set_contractcode(from.contractcode());
  to->set_earnminprice(from.earnminprice());
  to->set_deficitminprice(from.deficitminprice());
  to->set_lastupdatetime(from.lastupdatetime());
  to->set_isshow(from.isshow());
  to->set_contractmechanismcode(from.contractmechanismcode());
}

// Shared by the set and delete requests, so a delete carries the name and the sort position too,
// not just the codes.
void CopyShare(const CommonOptionalShare& from, CommonOptionalShare* to) {
  to->set_marketcode(from.marketcode());
  to->set_contractcode(from.contractcode());
  to->set_contractname(from.contractname());
  to->set_orderby(from.orderby());
}

}  // namespace

CConfigCenter::CConfigCenter(const std::string& host, const std::string& port, TradeReplyCallback defaultCallback,
                             int timeoutMs)
    : defaultCallback_(std::move(defaultCallback)), serialMaker_(MakeSerialNo) {
  // The reply lambda holds a bare this, so the client must not deliver replies once this object is
  // gone; the destructor sees to that by stopping it first.
  client_ = std::make_shared<CZtTradeClient>(
      host, port, [this](auto reply) { OnReply(std::move(reply)); }, timeoutMs);
  // Started only after client_ and the other members are in place, since a reply may lead straight
  // back into this object.
  client_->Init();
}

CConfigCenter::~CConfigCenter() {
  // Stop comes before the members are destroyed, because OnReply needs the mutex and both tables.
  // The reset then drops this object's reference to the client.
  client_->Stop();
  client_.reset();
}

// An empty maker restores the default, so AddCallback can call serialMaker_ unchecked. Set it
// before requests are issued: AddCallback reads it without taking mutex_.
void CConfigCenter::SetSerialMaker(SerialMaker maker) { serialMaker_ = maker ? std::move(maker) : MakeSerialNo; }

// ---- Callbacks -------------------------------------------------------------------

std::uint64_t CConfigCenter::AddCallback(const std::string& userId, TradeReplyCallback callback) {
  // Reserves an id and stores the callback under it. If the maker yields a serial for id 42 while
  // 42 is still on the wire, that attempt is dropped and the next serial is tried; if it gives 43,
  // the request goes out as 43.
  for (int attempt = 0; attempt < kSerialAttempts; ++attempt) {
    // Drawn anew on each attempt, since the same serial would lead to the same id and fail again.
    const std::string serial = serialMaker_(userId);
    std::uint64_t reqId = SerialToReqId(serial);
    // A user id that is not all digits leaves the rule little to read.
    if (reqId == 0 || reqId == kNoRequestObject) reqId = zt_serial::TrailingDigitsReqId(serial);
    // Neither reading of the serial gave a usable id. Nothing is reserved yet, so the loop can
    // simply go on.
    if (reqId == 0 || reqId == kNoRequestObject) continue;
    // Taken after the maker has run, and held across both inserts, so that no other thread sees an
    // id on the wire without its callback.
    std::lock_guard lock(mutex_);
    // An id still on the wire would be refused by the transport, and the
    // refusal would reach the earlier request's callback.
    if (!onWire_.insert(reqId).second) continue;
    // The callback is moved only once the id is reserved; moving it earlier would leave a later
    // attempt with an empty one.
    callbacks_[reqId] = std::move(callback);
    return reqId;
  }
  // All eight attempts failed. The callback is dropped without being run, so the caller learns of
  // the failure only from the 0.
  return 0;
}

// Ends a request: frees its id for reuse and hands out the callback, at most once. It returns an
// empty callback if the id is unknown or DelCallback was there first.
TradeReplyCallback CConfigCenter::TakeCallback(std::uint64_t reqId) {
  std::lock_guard lock(mutex_);
  // Done before the lookup, so that a request whose callback was deleted still gives its id back
  // when the reply comes.
  onWire_.erase(reqId);
  auto it = callbacks_.find(reqId);
  if (it == callbacks_.end()) return nullptr;
  // Moved out before the erase destroys the table entry. The caller runs it after the lock is
  // released.
  TradeReplyCallback callback = std::move(it->second);
  callbacks_.erase(it);
  return callback;
}

// Silences a request without recalling it. The id stays in onWire_, because a reply may still come
// and must not meet a new request with the same id. False means the id is unknown or its callback
// was already taken; a callback that OnReply has taken still runs.
bool CConfigCenter::DelCallback(std::uint64_t reqId) {
  std::lock_guard lock(mutex_);
  return callbacks_.erase(reqId) != 0;
}

void CConfigCenter::OnReply(std::shared_ptr<BaseMsg> reply) {
  // A reply without a head is looked up as 0. AddCallback never registers that id, so such a reply
  // finds no callback and is dropped.
  TradeReplyCallback callback = TakeCallback(reply->has_head() ? reply->head().reqid() : 0);
  // Runs without mutex_ held, so the callback may issue another request or call DelCallback
  // without blocking on this object's own lock.
  if (callback) callback(std::move(reply));
}

// ---- The request procedure -------------------------------------------------------------

std::shared_ptr<BaseMsg> CConfigCenter::NewConfigRequestMsg(std::uint64_t reqId, const std::string& userId,
                                                            const std::string& token, EnumMsgID msgId) {
  // Builds the envelope around a request. The user id and token appear here and again in the head
  // of the body, which NewReqConfigHead makes.
  auto msg = std::make_shared<BaseMsg>();
  auto* head = msg->mutable_head();
  head->set_reqid(reqId);
  head->set_sender(userId);
  // In clear: the configuration server reads it so.
  head->set_token(token);
  head->set_replyto(KORVALIND);
  head->set_msgid(msgId);
  // Creates the body so that the envelope has one from the start; Issue then puts the serialized
  // request into it.
  msg->mutable_body();
  return msg;
}

// Returns a raw pointer that the caller must give to exactly one message through
// set_allocated_head, which takes ownership and deletes it. A head that is handed to no message
// would leak.
ReqConfigHead* CConfigCenter::NewReqConfigHead(const std::string& userId, const std::string& token) {
  auto* head = new ReqConfigHead;
  head->set_huserid(userId);
  head->set_husertoken(token);
  return head;
}

// The path shared by the operations below. Body is the protobuf type to send, and fill sets its
// fields. fill runs before Issue returns and isn't kept, which is why the operations can let their
// lambdas capture parameters by reference.
template <typename Body, typename Fill>
std::uint64_t CConfigCenter::Issue(EnumMsgID msgId, const std::string& userId, const std::string& token,
                                   TradeReplyCallback callback, Fill fill) {
  // Registered before Send: a reply could otherwise arrive on another thread before its callback
  // is in the table, and would be dropped.
  const std::uint64_t reqId = AddCallback(userId, std::move(callback));
  // No id could be reserved, so nothing is built or sent, and the caller gets the 0.
  if (reqId == 0) return 0;
  auto msg = NewConfigRequestMsg(reqId, userId, token, msgId);
  Body body;
  fill(body);
  // The request travels as serialized bytes inside the envelope. The partial form doesn't insist
  // on required fields, so a body that lacks some is still serialized.
  msg->mutable_body()->set_msgdata(body.SerializePartialAsString());
  client_->Send(std::move(msg));
  // This id is what DelCallback takes. The reply may already have run its callback by the time the
  // caller receives it.
  return reqId;
}

// ---- Operations --------------------------------------------------------------------------

std::uint64_t CConfigCenter::TradeReqBaseConfigSet(const std::string& userId, const std::string& token,
                                                   bool isShowFundsColumn, bool isOrdersConfirm, bool isFastPcFsConfirm,
                                                   bool isOrderRemoveConfirm, bool isOrderAllRemoveConfirm,
                                                   bool isAutoBrackets, const std::string& actionTime,
                                                   TradeReplyCallback callback) {
  // The ztproto:: prefix is needed: inside this class the bare name means the method, not the
  // message of the same name. The same holds for the other TradeReq operations.
  return Issue<ztproto::TradeReqBaseConfigSet>(Config_ReqTradeBaseConfigSet, userId, token, std::move(callback),
                                               [&](ztproto::TradeReqBaseConfigSet& b) {
                                                 b.set_allocated_head(NewReqConfigHead(userId, token));
                                                 auto* s = b.mutable_baseconfigset();
                                                 s->set_isshowfundscolumn(isShowFundsColumn);
                                                 s->set_isordersconfirm(isOrdersConfirm);
                                                 s->set_isfastpcfsconfirm(isFastPcFsConfirm);
                                                 s->set_isorderremoveconfirm(isOrderRemoveConfirm);
                                                 s->set_isorderallremoveconfirm(isOrderAllRemoveConfirm);
                                                 s->set_isautobrackets(isAutoBrackets);
                                                 s->set_actiontime(actionTime);
                                               });
}

std::uint64_t CConfigCenter::TradeReqBaseConfigGet(const std::string& userId, const std::string& token,
                                                   TradeReplyCallback callback) {
  // A get request carries only the head; the user id in it is the one thing in the body that says
  // whose settings are meant.
  return Issue<ztproto::TradeReqBaseConfigGet>(
      Config_ReqTradeBaseConfigGet, userId, token, std::move(callback),
      [&](ztproto::TradeReqBaseConfigGet& b) { b.set_allocated_head(NewReqConfigHead(userId, token)); });
}

std::uint64_t CConfigCenter::TradeReqGoldPriceWarningSet(
    const std::string& userId, const std::string& token, const std::string& contractCode, double scores,
    WarnMethodEnum warnMethod, const std::string& actionTime, GoldPriceWarningSetEnum actionEnum, bool isShow,
    double currentPrice, const std::string& direction, bool warningFlag, double openPrice, const std::string& idNum,
    bool subIsActive, const std::string& marketCode, TradeReplyCallback callback) {
  // Sends a list with a single entry. It uses the same message id and body type as the overload
  // taking rows, so the receiver can't tell which of the two was called.
  return Issue<ztproto::TradeReqGoldPriceWarningSet>(Config_ReqTradeReqGoldPriceWarningSet, userId, token,
                                                     std::move(callback), [&](ztproto::TradeReqGoldPriceWarningSet& b) {
                                                       b.set_allocated_head(NewReqConfigHead(userId, token));
                                                       auto* w = b.add_goldpricewarningset();
                                                       w->set_contractcode(contractCode);
                                                       w->set_scores(scores);
                                                       w->set_warnmethod(warnMethod);
                                                       w->set_actiontime(actionTime);
                                                       w->set_actionenum(actionEnum);
                                                       w->set_isshow(isShow);
                                                       w->set_currentprice(currentPrice);
                                                       w->set_direction(direction);
                                                       w->set_warningflag(warningFlag);
                                                       w->set_openprice(openPrice);
                                                       w->set_idnum(idNum);
                                                       w->set_subisactive(subIsActive);
                                                       w->set_marketcode(marketCode);
                                                     });
}

std::uint64_t CConfigCenter::TradeReqGoldPriceWarningSet(const std::string& userId, const std::string& token,
                                                         const WarningRows& rows, TradeReplyCallback callback) {
  // Adds one entry per row, in the caller's order. An empty list isn't caught here: the request
  // still goes out, with a head and no entries.
  return Issue<ztproto::TradeReqGoldPriceWarningSet>(Config_ReqTradeReqGoldPriceWarningSet, userId, token,
                                                     std::move(callback), [&](ztproto::TradeReqGoldPriceWarningSet& b) {
                                                       b.set_allocated_head(NewReqConfigHead(userId, token));
                                                       for (const auto& row : rows)
                                                         CopyWarning(row, b.add_goldpricewarningset());
                                                     });
}

std::uint64_t CConfigCenter::TradeReqGoldPriceWarningGet(const std::string& userId, const std::string& token,
                                                         TradeReplyCallback callback) {
  return Issue<ztproto::TradeReqGoldPriceWarningGet>(
      Config_ReqTradeReqGoldPriceWarningGet, userId, token, std::move(callback),
      [&](ztproto::TradeReqGoldPriceWarningGet& b) { b.set_allocated_head(NewReqConfigHead(userId, token)); });
}

std::uint64_t CConfigCenter::TradeReqGoldPriceWarningDelete(const std::string& userId, const std::string& token,
                                                            const std::string& contractCode, const std::string& idNum,
                                                            TradeReplyCallback callback) {
  // Names the warning by contract code and id number; no other field of it is sent.
  return Issue<ztproto::TradeReqGoldPriceWarningDelete>(Config_ReqTradeReqGoldPriceWarningDelete, userId, token,
                                                        std::move(callback),
                                                        [&](ztproto::TradeReqGoldPriceWarningDelete& b) {
                                                          b.set_allocated_head(NewReqConfigHead(userId, token));
                                                          auto* d = b.add_goldpricewarningdelete();
                                                          d->set_contractcode(contractCode);
                                                          d->set_idnum(idNum);
                                                        });
}

std::uint64_t CConfigCenter::TradeReqGoldPriceWarningDeleteAll(const std::string& userId, const std::string& token,
                                                               const WarningDeleteRows& rows,
                                                               TradeReplyCallback callback) {
  // Despite its name, it lists only the warnings in rows, under the same message id as the single
  // delete. Three rows make one request with three entries, and an empty list makes a request that
  // names none.
  return Issue<ztproto::TradeReqGoldPriceWarningDelete>(Config_ReqTradeReqGoldPriceWarningDelete, userId, token,
                                                        std::move(callback),
                                                        [&](ztproto::TradeReqGoldPriceWarningDelete& b) {
                                                          b.set_allocated_head(NewReqConfigHead(userId, token));
                                                          // Rows are of the delete type, with only the two
                                                          // identifying fields copied, so CopyWarning doesn't
                                                          // apply here.
                                                          for (const auto& row : rows) {
                                                            auto* d = b.add_goldpricewarningdelete();
                                                            d->set_contractcode(row.contractcode());
                                                            d->set_idnum(row.idnum());
                                                          }
                                                        });
}

std::uint64_t CConfigCenter::TradeReqWarningResultGet(const std::string& userId, const std::string& token,
                                                      TradeReplyCallback callback) {
  return Issue<ztproto::TradeReqWarningResultGet>(
      Config_ReqTradeReqWarningResultGet, userId, token, std::move(callback),
      [&](ztproto::TradeReqWarningResultGet& b) { b.set_allocated_head(NewReqConfigHead(userId, token)); });
}

std::uint64_t CConfigCenter::TradeReqWarningResultClearAll(const std::string& userId, const std::string& token,
                                                           TradeReplyCallback callback) {
  // Unlike the warning deletes, this request has no list: the head alone goes out, so a caller
  // can't narrow it to single results.
  return Issue<ztproto::TradeReqWarningResultClearAll>(
      Config_ReqTradeReqWarningResultClearAll, userId, token, std::move(callback),
      [&](ztproto::TradeReqWarningResultClearAll& b) { b.set_allocated_head(NewReqConfigHead(userId, token)); });
}

std::uint64_t CConfigCenter::TradeReqBracketsOrderSet(const std::string& userId, const std::string& token,
                                                      const std::string& contractCode, const std::string& orderId,
                                                      double onEventPrice, BracketSetEnum bracketSet,
                                                      std::int64_t countNumber, BracketFlagSetEnum bracketFlag,
                                                      const std::string& idNum, BracketActionSetEnum bracketAction,
                                                      double orderPrice, bool isActive, TradeReplyCallback callback) {
  // The repeated field is called bracketsset here as well, although its entries are of the bracket
  // order type and not those of TradeReqBracketsSet.
  return Issue<ztproto::TradeReqBracketsOrderSet>(Config_ReqTradeReqBracketsOrderSet, userId, token,
                                                  std::move(callback), [&](ztproto::TradeReqBracketsOrderSet& b) {
                                                    b.set_allocated_head(NewReqConfigHead(userId, token));
                                                    auto* o = b.add_bracketsset();
                                                    o->set_contractcode(contractCode);
                                                    // Sent exactly as given, even when empty. The schema
                                                    // default "-1" comes into play only in the row form,
                                                    // where a caller can leave the field unset.
                                                    o->set_orderid(orderId);
                                                    o->set_oneventprice(onEventPrice);
                                                    o->set_bracketsetenum(bracketSet);
                                                    o->set_countnumber(countNumber);
                                                    o->set_bracketflagsetenum(bracketFlag);
                                                    o->set_idnum(idNum);
                                                    o->set_bracketactionsetenum(bracketAction);
                                                    o->set_orderprice(orderPrice);
                                                    o->set_isactive(isActive);
                                                  });
}

std::uint64_t CConfigCenter::TradeReqBracketsOrderSet(const std::string& userId, const std::string& token,
                                                      const BracketOrderRows& rows, TradeReplyCallback callback) {
  // Puts the rows into one request with one id, so the callback is for the whole list and not for
  // each row.
  return Issue<ztproto::TradeReqBracketsOrderSet>(Config_ReqTradeReqBracketsOrderSet, userId, token,
                                                  std::move(callback), [&](ztproto::TradeReqBracketsOrderSet& b) {
                                                    b.set_allocated_head(NewReqConfigHead(userId, token));
                                                    for (const auto& row : rows)
                                                      CopyBracketOrder(row, b.add_bracketsset());
                                                  });
}

std::uint64_t CConfigCenter::TradeReqBracketsOrderGet(const std::string& userId, const std::string& token,
                                                      TradeReplyCallback callback) {
  return Issue<ztproto::TradeReqBracketsOrderGet>(
      Config_ReqTradeReqBracketsOrderGet, userId, token, std::move(callback),
      [&](ztproto::TradeReqBracketsOrderGet& b) { b.set_allocated_head(NewReqConfigHead(userId, token)); });
}

std::uint64_t CConfigCenter::TradeReqBracketsGet(const std::string& userId, const std::string& token,
                                                 TradeReplyCallback callback) {
  // Asks for the brackets kept per contract, as opposed to those tied to an order, which
  // TradeReqBracketsOrderGet fetches.
  return Issue<ztproto::TradeReqBracketsGet>(
      Config_ReqTradeReqBracketsGet, userId, token, std::move(callback),
      [&](ztproto::TradeReqBracketsGet& b) { b.set_allocated_head(NewReqConfigHead(userId, token)); });
}

std::uint64_t CConfigCenter::TradeReqBracketsSet(const std::string& userId, const std::string& token,
                                                 const std::string& contractCode, double earnMinPrice,
                                                 double deficitMinPrice, const std::string& lastUpdateTime, bool isShow,
                                                 const std::string& contractMechanismCode,
                                                 TradeReplyCallback callback) {
  // These entries carry no order id: a bracket is set for a contract code, with its minimum earn
  // and deficit prices passed on unchecked.
  return Issue<ztproto::TradeReqBracketsSet>(Config_ReqTradeReqBracketsSet, userId, token, std::move(callback),
                                             [&](ztproto::TradeReqBracketsSet& b) {
                                               b.set_allocated_head(NewReqConfigHead(userId, token));
                                               auto* s = b.add_bracketsset();
                                               s->set_contractcode(contractCode);
                                               s->set_earnminprice(earnMinPrice);
                                               s->set_deficitminprice(deficitMinPrice);
                                               s->set_lastupdatetime(lastUpdateTime);
                                               s->set_isshow(isShow);
                                               s->set_contractmechanismcode(contractMechanismCode);
                                             });
}

std::uint64_t CConfigCenter::TradeReqBracketsSet(const std::string& userId, const std::string& token,
                                                 const BracketRows& rows, TradeReplyCallback callback) {
  // CopyBracket carries over each row's own update time and show flag, so rows in one request may
  // differ in both.
  return Issue<ztproto::TradeReqBracketsSet>(Config_ReqTradeReqBracketsSet, userId, token, std::move(callback),
                                             [&](ztproto::TradeReqBracketsSet& b) {
                                               b.set_allocated_head(NewReqConfigHead(userId, token));
                                               for (const auto& row : rows) CopyBracket(row, b.add_bracketsset());
                                             });
}

std::uint64_t CConfigCenter::TradeReqActiveContractCodeGet(const std::string& userId, const std::string& token,
                                                           TradeReplyCallback callback) {
  return Issue<ztproto::TradeReqActiveContractCodeGet>(
      Config_ReqActiveContractCodeGet, userId, token, std::move(callback),
      [&](ztproto::TradeReqActiveContractCodeGet& b) { b.set_allocated_head(NewReqConfigHead(userId, token)); });
}

std::uint64_t CConfigCenter::CfgOptionalShareSet(const std::string& userId, const std::string& token,
                                                 const ShareRows& rows, std::int64_t modifyTime,
                                                 TradeReplyCallback callback) {
  // No prefix is needed here, because the message is named ReqOptionalShareSet and the method
  // CfgOptionalShareSet, so the two names don't clash.
  return Issue<ReqOptionalShareSet>(Config_ReqOptionalShareSet, userId, token, std::move(callback),
                                    [&](ReqOptionalShareSet& b) {
                                      b.set_allocated_head(NewReqConfigHead(userId, token));
                                      for (const auto& row : rows) CopyShare(row, b.add_common());
                                      // One time covers the whole list and goes out only with it.
                                      // Two rows and a time of 5 give two entries and modifytime
                                      // 5; no rows and a time of 5 give a body with just the head,
                                      // and the 5 is dropped.
                                      if (!rows.empty()) b.set_modifytime(modifyTime);
                                    });
}

std::uint64_t CConfigCenter::CfgOptionalShareGet(const std::string& userId, const std::string& token,
                                                 TradeReplyCallback callback) {
  return Issue<ReqOptionalShareGet>(
      Config_ReqOptionalShareGet, userId, token, std::move(callback),
      [&](ReqOptionalShareGet& b) { b.set_allocated_head(NewReqConfigHead(userId, token)); });
}

std::uint64_t CConfigCenter::CfgOptionalShareDelete(const std::string& userId, const std::string& token,
                                                    const ShareRows& rows, TradeReplyCallback callback) {
  // Takes the same row type as the set, so rows built for one can be passed to the other. No
  // modify time is sent with a delete.
  return Issue<ReqOptionalShareDelete>(Config_ReqOptionalShareDelete, userId, token, std::move(callback),
                                       [&](ReqOptionalShareDelete& b) {
                                         b.set_allocated_head(NewReqConfigHead(userId, token));
                                         for (const auto& row : rows) CopyShare(row, b.add_common());
                                       });
}
