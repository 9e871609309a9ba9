/*
 * Turns one sealed request envelope into one sealed reply envelope over the simulated accounts.
 * The string form of Handle parses the bytes and passes them to the envelope form, which journals
 * the id, picks the cipher, opens and parses the body, and then either logs in or checks the token
 * and lets a Dispatcher run the request. A Call carries the account, the ids and the result code
 * along that path, and its code must be set before a head is written from it. The Select helpers
 * return pointers into the account's records, which the Fill helpers copy into reply rows before
 * anything changes the account.
 */
#include "sim/trade/TradeService.h"

#include <algorithm>
#include <memory>

#include "protocol/MsgTable.h"
#include "protocol/base.pb.h"
#include "protocol/msgid.pb.h"
#include "protocol/trade.pb.h"
#include "sim/Log.h"
#include "sim/trade/TradeHistory.h"

namespace ztsim::trade {

namespace {

using namespace ztproto;

// At 256 ids the next envelope pushes out the oldest, so Requests() returns at most 256.
constexpr size_t kJournalSize = 256;

// The request being answered: the account, the inner head and the reply's head.
struct Call {
  // Null for an unknown sender. Dispatcher::Run dereferences it unchecked, so Handle must set a
  // refusal code and skip the dispatch when it is null.
  Account* account = nullptr;
  std::string userId;
  std::string serial;
  // Outside the login, Handle dispatches the request when this is still kOk after its account and
  // token checks.
  int64_t code = kOk;

  // Copies the code as it stands at the call. A code set afterwards would reach the log line but
  // not the reply.
  template <typename Rsp>
  void Head(Rsp& rsp) const {
    auto* h = rsp.mutable_head();
    h->set_huserid(userId);
    h->set_hserialno(serial);
    h->set_hrspcode(code);
    h->set_hrspmsg(ResultText(code));
  }
};

// Records [first, last) of the page asked for; pages count from 1, and a
// page size of 0 or less means everything.
template <typename T>
std::vector<const T*> Page(const std::vector<const T*>& all, int64_t size, int64_t page) {
  // Returns before the page number is looked at, so page 5 with size 0 still gives everything.
  if (size <= 0) return all;
  // A page below 1 counts as 1. With size 10, page 3 starts at index 20; of 25 records it returns
  // the last five, and page 4 starts at 30 and returns none.
  const int64_t first = (std::max<int64_t>(page, 1) - 1) * size;
  std::vector<const T*> out;
  for (int64_t i = first; i < first + size && i < static_cast<int64_t>(all.size()); ++i) out.push_back(all[i]);
  return out;
}

// An unset protobuf string reads as empty, so a filter field the client leaves out lets every
// value through. Otherwise the values must be equal; a prefix is not enough.
bool Matches(const std::string& filter, const std::string& value) { return filter.empty() || filter == value; }
// Both ends are included and an empty end is open. The comparison is of text, which is date order
// only while both sides are written at the same width, year first: "20240609" sorts before
// "20240610".
bool InRange(const std::string& date, const std::string& start, const std::string& end) {
  return (start.empty() || date >= start) && (end.empty() || date <= end);
}

// The order queries have distinct row types with the same setters, so one template fills them all.
template <typename R>
void FillOrder(R* r, const OrderRecord& o) {
  r->set_orderno(o.orderNo);
  r->set_entrdate(o.date);
  r->set_entrtime(o.time);
  r->set_prodcode(o.prodCode);
  r->set_entramt(o.amount);
  r->set_entrprice(o.price);
  r->set_unmatchamt(o.unmatched);
  r->set_bs(o.bs);
  r->set_offsetflag(o.offsetFlag);
  r->set_entrstat(o.status);
  r->set_canceltime(o.cancelTime);
  // The order number goes out under both names. The reply to a new order carries it as
  // localorderno, and a cancel request takes that same value as its orderno.
  r->set_localorderno(o.orderNo);
  r->set_exchtype(o.exchType);
  r->set_marketid(o.marketId);
}

// Shared by the day, history and paged deal queries, like FillOrder for orders.
template <typename R>
void FillDeal(R* r, const DealRecord& d) {
  r->set_exchdate(d.date);
  r->set_exchtime(d.time);
  r->set_matchno(d.matchNo);
  r->set_orderno(d.orderNo);
  r->set_prodcode(d.prodCode);
  r->set_matchprice(d.price);
  r->set_matchamount(d.amount);
  r->set_bs(d.bs);
  r->set_offsetflag(d.offsetFlag);
  r->set_deliflag("0");
  r->set_exchbal(d.turnover);
  r->set_exchfare(d.fare);
  r->set_margin(d.margin);
  // This is the number of the order that was filled, not of the match, so a client can join deals
  // to orders on either field.
  r->set_localorderno(d.orderNo);
  r->set_exchtype(d.exchType);
  r->set_marketid(d.marketId);
}

template <typename R>
void FillTransfer(R* r, const TransferRecord& t) {
  r->set_exchdate(t.date);
  r->set_serialno(t.serialNo);
  r->set_accessway(t.accessWay);
  r->set_exchbal(t.amount);
  r->set_otermtype("1");
  r->set_inaccountflag("1");
}

// Filled by position in FilterOf and HisFilterOf. Reordering the strings here would still compile
// and would silently swap the filters.
struct OrderFilter {
  std::string start, end, prodCode, exchType, offsetFlag;
  int64_t size = 0, page = 1;
};

// The history queries see the seeded past before today's records.
std::vector<const OrderRecord*> SelectOrders(const Account& a, const OrderFilter& f, bool past = false) {
  // The matches end up here, in the order of the records: the seeded past first, if asked for,
  // then today's.
  std::vector<const OrderRecord*> all;
  std::vector<const OrderRecord*> records;
  if (past)
    for (const auto& o : a.pastOrders) records.push_back(&o);
  for (const auto& o : a.orders) records.push_back(&o);
  for (const OrderRecord* p : records) {
    const OrderRecord& o = *p;
    if (InRange(o.date, f.start, f.end) && Matches(f.prodCode, o.prodCode) && Matches(f.exchType, o.exchType) &&
        Matches(f.offsetFlag, o.offsetFlag)) {
      all.push_back(&o);
    }
  }
  // Paging comes after filtering, so a page is counted in matching rows and not in stored ones.
  return Page(all, f.size, f.page);
}

// The same steps as SelectOrders, over deals. A change to the filter rules has to be made in both.
std::vector<const DealRecord*> SelectDeals(const Account& a, const OrderFilter& f, bool past = false) {
  std::vector<const DealRecord*> all;
  std::vector<const DealRecord*> records;
  if (past)
    for (const auto& d : a.pastDeals) records.push_back(&d);
  for (const auto& d : a.deals) records.push_back(&d);
  for (const DealRecord* p : records) {
    const DealRecord& d = *p;
    if (InRange(d.date, f.start, f.end) && Matches(f.prodCode, d.prodCode) && Matches(f.exchType, d.exchType) &&
        Matches(f.offsetFlag, d.offsetFlag)) {
      all.push_back(&d);
    }
  }
  return Page(all, f.size, f.page);
}

// Transfers have no product or offset, so the date range and the way are the whole filter. An
// empty way takes both directions.
std::vector<const TransferRecord*> SelectTransfers(const Account& a, const std::string& start, const std::string& end,
                                                   const std::string& way, int64_t size, int64_t page,
                                                   bool past = false) {
  std::vector<const TransferRecord*> all;
  std::vector<const TransferRecord*> records;
  if (past)
    for (const auto& t : a.pastTransfers) records.push_back(&t);
  for (const auto& t : a.transfers) records.push_back(&t);
  for (const TransferRecord* p : records) {
    const TransferRecord& t = *p;
    if (InRange(t.date, start, end) && Matches(way, t.accessWay)) all.push_back(&t);
  }
  return Page(all, size, page);
}

// Requests for the current day carry no dates. Both ends stay empty, so InRange accepts each
// record and the choice of container alone sets the period.
template <typename Q>
OrderFilter FilterOf(const Q& q) {
  return {"", "", q.prodcode(), q.exchtype(), q.offsetflag(), q.paginalnum(), q.currpage()};
}
template <typename Q>
OrderFilter HisFilterOf(const Q& q) {
  return {q.startdate(), q.enddate(), q.prodcode(), q.exchtype(), q.offsetflag(), q.paginalnum(), q.currpage()};
}

// ---- One handler per request kind ------------------------------------------------------

class Dispatcher {
 public:
  // Both arguments are held by reference, so a Dispatcher must not outlive the Call it writes the
  // result code into.
  Dispatcher(TradeAccounts& accounts, Call& call) : accounts_(accounts), call_(call) {}

  // Returns the reply body, or null for an id without a case, among them the login, which Handle
  // does itself. The casts below are unchecked: req must be of the type that msgId stands for,
  // which holds because Handle gets it from ParseBody with the same id.
  std::unique_ptr<google::protobuf::Message> Run(int msgId, const google::protobuf::Message& req) {
    Account* a = call_.account;
    switch (msgId) {
      case Msg_ReqUpExchPwd: {
        const auto& r = static_cast<const TradeReqUpExchPwd&>(req).upexchpwd();
        // The change runs first, as Done's argument, and its result code then goes into the
        // reply's head.
        return Done<TradeRspUpExchPwd>(accounts_.ChangePassword(*a, r.oldexchpwd(), r.exchpwd()));
      }
      case Msg_ReqUpFundPwd: {
        const auto& r = static_cast<const TradeReqUpFundPwd&>(req).upfundpwd();
        return Done<TradeRspUpFundPwd>(accounts_.ChangeFundPassword(*a, r.oldfundpwd(), r.fundpwd()));
      }
      case Msg_ReqOrder: {
        const auto& r = static_cast<const TradeReqOrder&>(req).order();
        std::string orderNo;
        // Done does not fit here, as PlaceOrder has to run first to give the number. The code is
        // stored before Head copies it, and the Order record is added for a refusal too, so the
        // reply has it either way.
        call_.code =
            accounts_.PlaceOrder(*a, r.prodcode(), r.bs(), r.offsetflag(), r.entrprice(), r.entramount(), orderNo);
        auto rsp = std::make_unique<TradeRspOrder>();
        call_.Head(*rsp);
        rsp->mutable_order()->set_localorderno(orderNo);
        return rsp;
      }
      case Msg_ReqCancelOrder: {
        const auto& r = static_cast<const TradeReqCancelOrder&>(req).cancelorder();
        return Done<TradeRspCancelOrder>(accounts_.Cancel(*a, r.prodcode(), r.orderno()));
      }
      case Msg_ReqFundTransfer: {
        const auto& r = static_cast<const TradeReqFundTransfer&>(req).fundtransfer();
        return Done<TradeRspFundTransfer>(accounts_.Transfer(*a, r.accessway(), r.exchbal(), r.exchpwd(), r.fundpwd()));
      }
      case Msg_ReqOrderQuery: {
        // A query that finds nothing is still a success: code kOk and no rows.
        auto rsp = Ok<TradeRspOrderQuery>();
        for (auto* o : SelectOrders(*a, FilterOf(static_cast<const TradeReqOrderQuery&>(req).orderquery())))
          FillOrder(rsp->add_orderquery(), *o);
        return rsp;
      }
      case Msg_ReqOrderHisQuery: {
        auto rsp = Ok<TradeRspOrderHisQuery>();
        // The true at the end brings in the seeded past, which the day and page queries leave out.
        for (auto* o :
             SelectOrders(*a, HisFilterOf(static_cast<const TradeReqOrderHisQuery&>(req).orderhisquery()), true))
          FillOrder(rsp->add_orderhisquery(), *o);
        return rsp;
      }
      case Msg_ReqOrderPageQuery: {
        const auto& r = static_cast<const TradeReqOrderPageQuery&>(req);
        auto rsp = Ok<TradeRspOrderPageQuery>();
        // The tag is echoed as the client sent it. It does not steer the selection; currpage and
        // paginalnum of the query record do.
        rsp->mutable_orderpagetag()->set_queryflag(r.orderpagetag().queryflag());
        rsp->mutable_orderpagetag()->set_prevpage(r.orderpagetag().prevpage());
        for (auto* o : SelectOrders(*a, FilterOf(r.orderpagequery()))) FillOrder(rsp->add_orderpagequery(), *o);
        return rsp;
      }
      case Msg_ReqMatchQuery: {
        auto rsp = Ok<TradeRspMatchQuery>();
        for (auto* d : SelectDeals(*a, FilterOf(static_cast<const TradeReqMatchQuery&>(req).matchquery())))
          FillDeal(rsp->add_matchquery(), *d);
        return rsp;
      }
      case Msg_ReqMatchHisQuery: {
        auto rsp = Ok<TradeRspMatchHisQuery>();
        for (auto* d :
             SelectDeals(*a, HisFilterOf(static_cast<const TradeReqMatchHisQuery&>(req).matchhisquery()), true))
          FillDeal(rsp->add_matchhisquery(), *d);
        return rsp;
      }
      case Msg_ReqMatchPageQuery: {
        const auto& r = static_cast<const TradeReqMatchPageQuery&>(req);
        auto rsp = Ok<TradeRspMatchPageQuery>();
        rsp->mutable_matchpagetag()->set_queryflag(r.matchpagetag().queryflag());
        rsp->mutable_matchpagetag()->set_prevpage(r.matchpagetag().prevpage());
        for (auto* d : SelectDeals(*a, FilterOf(r.matchpagequery()))) FillDeal(rsp->add_matchpagequery(), *d);
        return rsp;
      }
      case Msg_ReqFundQuery: {
        auto rsp = Ok<TradeRspFundQuery>();
        auto* f = rsp->add_fundquery();
        f->set_currencyid("1");
        f->set_currbal(a->balance);
        f->set_currcanuse(a->CanUse());
        // What can be withdrawn stops at zero while currcanuse may go below it: with CanUse() at
        // -50 the reply says -50 and 0.
        f->set_currcanget(std::max(0.0, a->CanUse()));
        f->set_exchfrozbal(a->frozen);
        f->set_posimargin(a->Margin());
        f->set_stormargin(0);
        f->set_exchfare(a->fare);
        f->set_floatsurplus(a->FloatSurplus(accounts_.Quotes()));
        return rsp;
      }
      case Msg_ReqStorageQuery: {
        // Nothing is ever delivered here, so the storage holds no goods.
        auto rsp = Ok<TradeRspStorageQuery>();
        // Each variety gets a row of zeros, so the reply has two rows for any account.
        for (const char* variety : {"Au", "Ag"}) {
          auto* s = rsp->add_storagequery();
          s->set_varietyid(variety);
          s->set_curramt(0);
          s->set_currcanuse(0);
          s->set_entramt(0);
          s->set_storageprice(0);
        }
        return rsp;
      }
      case Msg_ReqPositionQuery: {
        auto rsp = Ok<TradeRspPositionQuery>();
        for (const auto& [code, p] : a->positions) {
          // A product with nothing on either side may still have an entry in the map; it gets no
          // row.
          if (p.longSide.amount == 0 && p.shortSide.amount == 0) continue;
          auto* r = rsp->add_positionquery();
          r->set_prodcode(code);
          r->set_longamt(p.longSide.amount);
          r->set_shortamt(p.shortSide.amount);
          // Frozen lots are still held but cannot be used: 5 held with 2 frozen sends 5 as longamt
          // and 3 as canuselong.
          r->set_canuselong(p.longSide.amount - p.longSide.frozen);
          r->set_canuseshort(p.shortSide.amount - p.shortSide.frozen);
          r->set_dayopenlong(p.longSide.dayOpen);
          r->set_dayopenshort(p.shortSide.dayOpen);
          r->set_daycovlong(p.longSide.dayCover);
          r->set_daycovshort(p.shortSide.dayCover);
          r->set_longopenprice(p.longSide.openPrice);
          r->set_shortopenprice(p.shortSide.openPrice);
          // The position price is the opening price again; no separate one is kept for it here.
          r->set_longposiprice(p.longSide.openPrice);
          r->set_shortposiprice(p.shortSide.openPrice);
          r->set_longmargin(p.longSide.margin);
          r->set_shortmargin(p.shortSide.margin);
          r->set_lastsettleprice(p.lastSettle);
        }
        return rsp;
      }
      case Msg_ReqPositionSplitQuery: {
        auto rsp = Ok<TradeRspPositionSplitQuery>();
        for (const auto& [code, p] : a->positions) {
          // One row for each side held, so a product held both ways gives two rows, the long one
          // first. Pointers spare a copy of each side.
          for (const auto& [name, side] : {std::pair<const char*, const PositionSide*>{"long", &p.longSide},
                                           std::pair<const char*, const PositionSide*>{"short", &p.shortSide}}) {
            if (side->amount == 0) continue;
            auto* r = rsp->add_positionquery();
            r->set_prodcode(code);
            r->set_longorshort(name);
            r->set_amt(side->amount);
            r->set_canuse(side->amount - side->frozen);
            r->set_dayopen(side->dayOpen);
            r->set_daycov(side->dayCover);
            r->set_openprice(side->openPrice);
            r->set_posiprice(side->openPrice);
            r->set_margin(side->margin);
            r->set_lastsettleprice(p.lastSettle);
          }
        }
        return rsp;
      }
      case Msg_ReqFundDetailQuery: {
        const auto& q = static_cast<const TradeReqFundDetailQuery&>(req).funddetailquery();
        auto rsp = Ok<TradeRspFundDetailQuery>();
        // Serves as both ends of the range, so a transfer of another date that is still in the
        // list drops out.
        const std::string today = accounts_.Date();
        for (auto* t : SelectTransfers(*a, today, today, q.accessway(), q.paginalnum(), q.currpage()))
          FillTransfer(rsp->add_funddetailquery(), *t);
        return rsp;
      }
      case Msg_ReqFundDetailHisQuery: {
        const auto& q = static_cast<const TradeReqFundDetailHisQuery&>(req).funddetailhisquery();
        auto rsp = Ok<TradeRspFundDetailHisQuery>();
        for (auto* t :
             SelectTransfers(*a, q.startdate(), q.enddate(), q.accessway(), q.paginalnum(), q.currpage(), true))
          FillTransfer(rsp->add_funddetailhisquery(), *t);
        return rsp;
      }
      case Msg_ReqFundDetailPageQuery: {
        const auto& r = static_cast<const TradeReqFundDetailPageQuery&>(req);
        auto rsp = Ok<TradeRspFundDetailPageQuery>();
        rsp->mutable_funddetailpagetag()->set_queryflag(r.funddetailpagetag().queryflag());
        rsp->mutable_funddetailpagetag()->set_prevpage(r.funddetailpagetag().prevpage());
        const auto& q = r.funddetailpagequery();
        // Empty dates accept every transfer in the current list, whereas the day query above
        // narrows to today's date.
        for (auto* t : SelectTransfers(*a, "", "", q.accessway(), q.paginalnum(), q.currpage()))
          FillTransfer(rsp->add_funddetailpagequery(), *t);
        return rsp;
      }
      case Msg_ReqNoticeQuery: {
        const auto& q = static_cast<const TradeReqNoticeQuery&>(req).noticequery();
        auto rsp = Ok<TradeRspNoticeQuery>();
        for (const auto& n : accounts_.Notices()) {
          if (!InRange(n.date, q.startdate(), q.enddate()) || !Matches(q.bulletinid(), n.id)) continue;
          // The title is searched for as a substring of the notice's plain title, before it is
          // encoded below, so the filter must arrive unencoded.
          if (!q.title().empty() && n.title.find(q.title()) == std::string::npos) continue;
          auto* r = rsp->add_noticequery();
          r->set_bulletinid(n.id);
          r->set_title(UrlEncode(n.title));
          r->set_content(UrlEncode(n.content));
          r->set_pdate(n.date);
        }
        return rsp;
      }
      case Msg_ReqRiskQuery: {
        auto rsp = Ok<TradeRspRiskQuery>();
        // Equity is the balance plus the floating result at the current quotes, so the degree
        // moves with the market even when no order is made.
        const double equity = a->balance + a->FloatSurplus(accounts_.Quotes());
        // In percent, for the thresholds below; the condition keeps the division away from zero.
        // Margin 85000 on equity 100000 gives 85, which goes out as "0.850000" with grade "1".
        const double degree = equity > 0 ? a->Margin() / equity * 100 : 0;
        // The wire carries the degree as a fraction of one, six decimals.
        char text[32];
        std::snprintf(text, sizeof text, "%.6f", degree / 100);
        auto* r = rsp->add_riskquery();
        r->set_riskdegree(text);
        // Both thresholds belong to the higher grade: exactly 80 is "1" and exactly 100 is "2".
        // The message below must use the same limits.
        r->set_riskgrade(degree >= 100 ? "2" : degree >= 80 ? "1" : "0");
        // The amount by which margin exceeds equity: margin 120000 on equity 100000 asks for
        // 20000.
        r->set_debtcall(equity < a->Margin() ? a->Margin() - equity : 0);
        r->set_riskgrademsg(degree >= 100 ? "风险" : degree >= 80 ? "关注" : "正常");
        return rsp;
      }
      case Msg_ReqAcctNoInfoQuery: {
        const auto& q = static_cast<const TradeReqAcctNoInfoQuery&>(req).acctnoinfoquery();
        auto rsp = Ok<TradeRspAcctNoInfoQuery>();
        // Asking for an account number other than the caller's own gives a successful reply
        // without rows.
        if (Matches(q.acctno(), a->settings.userId)) {
          auto* r = rsp->add_acctnoinfoquery();
          r->set_acctno(a->settings.userId);
          r->set_bkacctno("6222000000000000");
          r->set_custname(a->settings.name);
          // certtypeid and certnum come back as asked, with "1" for an absent type; they are not
          // compared with the account.
          r->set_certtypeid(q.certtypeid().empty() ? "1" : q.certtypeid());
          r->set_certnum(q.certnum());
          r->set_branchid("0001");
          r->set_acctstat("N");
          r->set_isregisterbankpassport("1");
          r->set_odate("20200101");
        }
        return rsp;
      }
      case Msg_ReqFundHisQuery: {
        const auto& q = static_cast<const TradeReqFundHisQuery&>(req).fundhisquery();
        auto rsp = Ok<TradeRspFundHisQuery>();
        const std::string today = accounts_.Date();
        // The history is a single row made from the account's present state, sent if today is in
        // the range. Page 2 and later are empty, so a client that pages on comes to an end.
        if (InRange(today, q.startdate(), q.enddate()) && q.currpage() <= 1) {
          auto* r = rsp->add_fundhisquery();
          r->set_exchdate(today);
          r->set_currbal(a->balance);
          r->set_currcanuse(a->CanUse());
          r->set_currcanget(std::max(0.0, a->CanUse()));
          r->set_realmargin(a->Margin());
          r->set_realexchfare(a->fare);
          r->set_floatsurplus(a->FloatSurplus(accounts_.Quotes()));
        }
        return rsp;
      }
      default: return nullptr;
    }
  }

 private:
  // Stores the code in the Call first, because Head reads it from there and Handle logs it
  // afterwards. Queries add their rows to the message this returns.
  template <typename Rsp>
  std::unique_ptr<Rsp> Done(int64_t code) {
    call_.code = code;
    auto rsp = std::make_unique<Rsp>();
    call_.Head(*rsp);
    return rsp;
  }
  template <typename Rsp>
  std::unique_ptr<Rsp> Ok() {
    return Done<Rsp>(kOk);
  }

  TradeAccounts& accounts_;
  Call& call_;
};

// The reply message id of a request id; 0 for what this server does not serve.
int ReplyId(int msgId) {
  // Requests have odd ids and each reply has the next one: an order, 107, is answered under 108,
  // while 108 itself gives 0.
  if (msgId < Msg_LoginReq || msgId > Msg_RspFundHisQuery || msgId % 2 == 0) return 0;
  return msgId + 1;
}

// Clearing first leaves a head with neither token nor body. A replyId of 0 leaves the message id
// unset rather than sending 0.
void ErrorReply(uint64_t reqId, int replyId, int64_t code, const char* text, BaseMsg& reply) {
  reply.Clear();
  auto* head = reply.mutable_head();
  head->set_reqid(reqId);
  if (replyId) head->set_msgid(static_cast<EnumMsgID>(replyId));
  auto* error = head->mutable_error();
  error->set_code(code);
  error->set_message(text);
  error->set_source(kServerSource);
}

}  // namespace

// The accounts are held by reference and must outlive the service.
TradeService::TradeService(TradeAccounts& accounts, std::string defaultKey, std::string defaultIv)
    : accounts_(accounts), defaultCipher_(std::move(defaultKey), std::move(defaultIv)) {}

// The reply is written on success only; on false the caller's string is untouched.
bool TradeService::Handle(const std::string& request, std::string& reply) {
  BaseMsg in;
  if (!in.ParseFromString(request)) return false;
  BaseMsg out;
  if (!Handle(in, out)) return false;
  reply = out.SerializeAsString();
  return true;
}

std::vector<int> TradeService::Requests() const {
  // Handle may be adding an id on the loop thread, so the copy is made under the lock and the
  // caller gets a snapshot.
  std::lock_guard<std::mutex> hold(journalMutex_);
  return {journal_.begin(), journal_.end()};
}

bool TradeService::Handle(const BaseMsg& in, BaseMsg& out) {
  // Without a head there is no request id or sender to answer. Such an envelope is not journaled
  // either.
  if (!in.has_head()) return false;
  const uint64_t reqId = in.head().reqid();
  // A missing id becomes 0, is journaled as 0 and ends as an unsupported request with no reply id.
  const int msgId = in.head().has_msgid() ? static_cast<int>(in.head().msgid()) : 0;
  {
    // The block ends the lock before the request runs, so a caller of Requests() does not wait for
    // the work below.
    std::lock_guard<std::mutex> hold(journalMutex_);
    journal_.push_back(msgId);
    if (journal_.size() > kJournalSize) journal_.pop_front();
  }
  const int replyId = ReplyId(msgId);
  if (replyId == 0 || !NewBody(msgId)) {
    // An unserved id is answered under the next id only if it is odd and both ids have a message
    // type. A reply id sent as a request therefore gets an error without a message id.
    const bool request = NewBody(msgId) && NewBody(msgId + 1) && msgId % 2 == 1;
    ErrorReply(reqId, request ? msgId + 1 : 0, kUnsupportedCode, "不支持的请求", out);
    return true;
  }
  Account* account = accounts_.Find(in.head().sender());
  // An unknown sender gets the default cipher too, so its body can still be opened and the refusal
  // sent as a normal reply.
  const TradeCipher cipher = account && !account->settings.key.empty()
                                 ? TradeCipher(account->settings.key, account->settings.iv)
                                 : defaultCipher_;
  std::string plain;
  if (!in.has_body() || !in.body().has_msgdata() || !cipher.Open(in.body().msgdata(), plain)) {
    ErrorReply(reqId, replyId, kMalformedCode, "请求数据无法解密", out);
    return true;
  }
  // Required fields enforced: a body that lacks one is malformed.
  std::unique_ptr<google::protobuf::Message> body = ParseBody(msgId, plain);
  // The message type is known only at run time, so the head is reached through reflection. The
  // pointer is into body, which must stay alive as long as head is used.
  const ReqHead* head = nullptr;
  if (body) {
    const auto* field = body->GetDescriptor()->FindFieldByName("Head");
    if (field) head = static_cast<const ReqHead*>(&body->GetReflection()->GetMessage(*body, field));
  }
  // The envelope's sender chose the account and the key, so the name inside must be the same.
  // Otherwise one account's key could carry a request in another's name.
  if (!body || !head || head->huserid() != in.head().sender()) {
    ErrorReply(reqId, replyId, kMalformedCode, "请求数据格式错误", out);
    return true;
  }

  Call call;
  call.account = account;
  call.userId = head->huserid();
  call.serial = head->hserialno();
  std::unique_ptr<google::protobuf::Message> rsp;
  std::string token;
  if (msgId == Msg_LoginReq) {
    // The token is filled by a successful login and stays empty otherwise, which decides below
    // whether the envelope carries one.
    call.code = accounts_.Login(call.userId, static_cast<const TradeReqLogin&>(*body).login().userpwd(), token);
    auto login = std::make_unique<TradeRspLogin>();
    call.Head(*login);
    auto* info = login->mutable_login();
    // The Login record exists for a refusal too, but empty. The account is dereferenced here,
    // which relies on Login not returning kOk for a user that Find does not know.
    if (call.code == kOk) {
      info->set_username(account->settings.name);
      info->set_accttype("1");
      info->set_memberid("0001");
      info->set_membername("模拟会员");
      info->set_branchid("0001");
      info->set_branchname("模拟营业部");
      info->set_msysstat("1");
      info->set_bsysstat("1");
      info->set_exchdate(accounts_.Date());
      info->set_sysdate(accounts_.Date());
      info->set_exchtime(accounts_.Time());
      info->set_lastexchdate(accounts_.Date());
      info->set_account(call.userId);
    }
    rsp = std::move(login);
  } else {
    std::string sent;
    // A true value implies that account is not null; the two conditions below rest on that.
    const bool opened = account && in.head().has_token() && cipher.Open(in.head().token(), sent);
    // Before the first login the stored token is empty, and a sealed empty token opens to the same
    // text. The emptiness check keeps that pair from counting as a login.
    const bool loggedIn = opened && !account->token.empty() && sent == account->token;
    // A token that an earlier login handed out gets an error envelope, so the client can tell
    // being replaced from not being logged in.
    if (opened && !loggedIn &&
        std::find(account->replacedTokens.begin(), account->replacedTokens.end(), sent) !=
            account->replacedTokens.end()) {
      ErrorReply(reqId, replyId, kReplacedLoginCode, "用户已在别处登录", out);
      return true;
    }
    // An unknown account is reported ahead of a missing login, as it has no login to check.
    if (!account) {
      call.code = kUnknownAccount;
    } else if (!loggedIn) {
      call.code = kNotLoggedIn;
    }
    if (call.code == kOk) {
      Dispatcher dispatch(accounts_, call);
      rsp = dispatch.Run(msgId, *body);
    }
    if (!rsp) {
      // A refusal before the request ran: the reply carries the head only
      // (whatever else it requires stays empty).
      rsp = NewBody(replyId);
      // Call::Head needs the reply's type at compile time, so the same four fields are set here
      // through reflection. Keep the two in step.
      auto* h = static_cast<RspHead*>(
          rsp->GetReflection()->MutableMessage(rsp.get(), rsp->GetDescriptor()->FindFieldByName("Head")));
      h->set_huserid(call.userId);
      h->set_hserialno(call.serial);
      h->set_hrspcode(call.code);
      h->set_hrspmsg(ResultText(call.code));
    }
  }

  // Ids, codes and order terms only: never a password, token or key.
  if (msgId == Msg_ReqOrder && call.code == kOk) {
    const auto& o = static_cast<const TradeReqOrder&>(*body).order();
    Log(LogLevel::kDebug, "trade: order of %s: %s, %s %s, %lld at %.2f", call.userId.c_str(), o.prodcode().c_str(),
        o.bs().c_str(), o.offsetflag().c_str(), static_cast<long long>(o.entramount()), o.entrprice());
  }
  Log(LogLevel::kDebug, "trade: request %d of %s answered %lld", msgId, call.userId.c_str(),
      static_cast<long long>(call.code));

  out.Clear();
  auto* outHead = out.mutable_head();
  outHead->set_reqid(reqId);
  outHead->set_msgid(static_cast<EnumMsgID>(replyId));
  outHead->set_sender(kServerSource);
  // Filled by a successful login only. The token travels sealed in the envelope's head, not in the
  // reply body.
  if (!token.empty()) {
    std::string sealed;
    cipher.Seal(token, sealed);
    outHead->set_token(sealed);
  }
  std::string sealedBody;
  // The partial form skips the check for required fields, which a head-only refusal might not
  // pass. The cipher is the one that opened the request.
  cipher.Seal(rsp->SerializePartialAsString(), sealedBody);
  out.mutable_body()->set_msgdata(sealedBody);
  return true;
}

}  // namespace ztsim::trade
