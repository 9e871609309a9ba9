/*
 * Serves quote requests over framed connections and pushes changes to subscribers. A frame goes
 * through OnFrame to the handler for its message id; OnRequest answers with full data and, if
 * asked, stores a subscription whose targets remember how far the client has been served.
 * PushUpdates later compares those marks with the market and sends what is new, while Announce
 * refreshes the exchange-level subscriptions. QuoteServer holds the set of live sessions, the
 * shared encoded snapshots and books, and the request journal, the last under its own mutex.
 */
#include "sim/quote/QuoteServer.h"

#include <algorithm>
#include <climits>
#include <ctime>

#include "protocol/clientinfo.pb.h"
#include "protocol/errorcode.pb.h"
#include "protocol/information.pb.h"
#include "protocol/msgid.pb.h"
#include "protocol/push.pb.h"
#include "protocol/quote.pb.h"
#include "protocol/service.pb.h"
#include "protocol/static.pb.h"
#include "protocol/user.pb.h"
#include "sim/Log.h"
#include "sim/net/Envelope.h"
#include "sim/quote/QuoteCodec.h"

namespace ztsim::quote {
namespace {

using market::ContractMarket;
using market::ExchangeMarket;
using market::Seconds;

// Ticks of a whole day fit one reply; bars and minutes are capped by the market file.
constexpr size_t kTickCap = 500000;

// Room for the envelope around a Response that must still fit one frame.
constexpr size_t kEnvelopeRoom = 64;

// Shifts the time by the zone and formats it as if it were UTC, so the host's own time zone has no
// effect. Time 0 with tzHours 8 gives "1970-01-01 08:00:00".
std::string LocalTimeText(Seconds t, int tzHours) {
  const std::time_t local = static_cast<std::time_t>(t + Seconds{tzHours} * 3600);
  std::tm tm{};
  gmtime_r(&local, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
  return text;
}

}  // namespace

// One connection of the quote server.
class QuoteSession final : public net::Peer {
 public:
  QuoteSession(QuoteServer& server, net::Connection& connection) : server_(server), connection_(connection) {}

  void OnFrame(net::Connection& connection, const std::string& body) override;
  // Takes the session out of the server's set, so later pushes no longer reach it.
  void OnClose(net::Connection&) override { server_.Forget(this); }

  void PushUpdates();
  void Announce(const std::vector<std::string>& exchanges);
  void Push(const std::string& text, const std::vector<std::string>& userIds);

 private:
  // One object of a subscription with what was last pushed of it.
  struct Target {
    // The object as the client named it. Tick, bar and minute pushes repeat it, and Announce
    // compares it with the exchange ids.
    std::string obj;
    // Set for contract services and null for exchange services, which use the next pointer. Both
    // point to objects the market owns.
    const ContractMarket* contract = nullptr;
    const ExchangeMarket* exchange = nullptr;
    // The contract's version at the last reply or push; an equal version means there is nothing to
    // look at.
    uint64_t version = 0;
    // The trading day that the tick count below belongs to.
    int day = 0;
    // How many of that day's trades the client has been served or has passed over; the next push
    // starts at this index.
    size_t ticks = 0;
    Seconds from = INT64_MIN;  // start of the last bar or minute pushed
  };

  // What a push needs from the original request, so that it carries the same service and user data
  // as the first reply.
  struct Subscription {
    int service = 0;
    bool hasUserData = false;
    int64_t userData = 0;
    // Set and used for the K-line services alone.
    market::Period period;
    std::vector<Target> targets;
  };

  // The number of the next frame on this connection when the server
  // stamps frames, else 0 (no stamp).
  uint64_t Stamp() { return server_.FrameSequence() ? ++frames_ : 0; }

  void OnRequest(uint64_t reqId, const std::string& data);
  void OnStaticReq(uint64_t reqId, const std::string& data);
  void OnLogin(uint64_t reqId, const std::string& data);
  void OnClientInfo(uint64_t reqId, const std::string& data);
  void OnPushSub(uint64_t reqId, const std::string& data);

  // Fills the first reply's record of one target; false when the object is unknown.
  bool Record(const ztproto::Request& request, Subscription& sub, Target& target, ztproto::QuoteData& out);
  void SendResponse(uint64_t reqId, const ResponseBytes& response, int service, const int64_t* userData);
  void SendError(uint64_t reqId, int replyMsgId, int64_t code, const char* message);

  QuoteServer& server_;
  net::Connection& connection_;
  std::string userId_;  // the logged-in account's user id; empty for a guest
  // Keyed by request id, under which the pushes are also sent. A later request with the same id
  // replaces or ends the entry.
  std::map<uint64_t, Subscription> subscriptions_;
  bool pushOn_ = false;
  // The request id of the latest accepted push subscription; text pushes go out under it.
  uint64_t pushReqId_ = 0;
  uint64_t frames_ = 0;  // frames stamped on this connection
};

// ---- Dispatch ----------------------------------------------------------------

void QuoteSession::OnFrame(net::Connection& connection, const std::string& body) {
  ztproto::BaseMsg msg;
  if (!net::ParseEnvelope(body, msg)) {
    // Without a head there is no request id to answer under.
    connection.Close("frame is no envelope");
    return;
  }
  const uint64_t reqId = msg.head().reqid();
  const std::string& data = msg.body().msgdata();
  Log(LogLevel::kDebug, "quote: connection %llu: message %d under request %llu",
      static_cast<unsigned long long>(connection.Id()), msg.head().has_msgid() ? int{msg.head().msgid()} : 0,
      static_cast<unsigned long long>(reqId));
  if (!msg.head().has_msgid()) {
    // Without a message id no matching reply id can be found, so 0 is given.
    SendError(reqId, 0, ztproto::ErrOtherError, "unknown message id");
    return;
  }
  switch (msg.head().msgid()) {
    case ztproto::Msg_Request: OnRequest(reqId, data); break;
    case ztproto::Msg_StaticReq: OnStaticReq(reqId, data); break;
    case ztproto::Msg_UserLoginReq: OnLogin(reqId, data); break;
    case ztproto::Msg_ClientInfoSetReq: OnClientInfo(reqId, data); break;
    case ztproto::Msg_PushSubReq: OnPushSub(reqId, data); break;
    default: {
      SendError(reqId, net::ReplyMsgId(msg.head().msgid()), ztproto::ErrOtherError,
                "message not served by the quote server");
      break;
    }
  }
}

// The error frame goes out under the client's request id, so the client can match it to what it
// asked. It takes a frame number like any other frame.
void QuoteSession::SendError(uint64_t reqId, int replyMsgId, int64_t code, const char* message) {
  Log(LogLevel::kDebug, "quote: connection %llu: request %llu refused with %lld (%s)",
      static_cast<unsigned long long>(connection_.Id()), static_cast<unsigned long long>(reqId),
      static_cast<long long>(code), message);
  net::AppendErrorFrame(connection_.Output(), reqId, replyMsgId, code, message, Stamp());
  connection_.Commit();
}

// Queues one Response frame and commits it. Each branch calls Stamp exactly once, so the frame
// numbers on a connection have no gaps.
void QuoteSession::SendResponse(uint64_t reqId, const ResponseBytes& response, int service, const int64_t* userData) {
  // A body too large for one frame is replaced by a short error Response without records. The
  // client still gets an answer with its service and user data.
  if (response.Bytes().size() + kEnvelopeRoom > net::kMaxFrameBody) {
    const ResponseBytes refused(ztproto::ErrServiceGetFullData, service, userData);
    net::AppendEnvelopeFrame(connection_.Output(), reqId, ztproto::Msg_Response, refused.Bytes(), Stamp());
  } else {
    net::AppendEnvelopeFrame(connection_.Output(), reqId, ztproto::Msg_Response, response.Bytes(), Stamp());
  }
  connection_.Commit();
}

// ---- Requests ----------------------------------------------------------------

void QuoteSession::OnRequest(uint64_t reqId, const std::string& data) {
  ztproto::Request request;
  if (!net::ParseBody(data, request)) {
    SendError(reqId, ztproto::Msg_Response, ztproto::ErrInfoNotOk, "request body does not parse");
    return;
  }
  Log(LogLevel::kDebug, "quote: connection %llu: request %llu: service %d, sub %d, %d objects",
      static_cast<unsigned long long>(connection_.Id()), static_cast<unsigned long long>(reqId), int{request.service()},
      int{request.sub()}, request.objs_size());
  // Recorded before any check of the content, so the journal also holds requests that are refused
  // below. A body that does not parse is not in it.
  server_.Record(connection_.Id(), reqId, request);
  // Switching off is addressed by the request id alone and gets no reply.
  if (request.sub() == ztproto::SubOff) {
    subscriptions_.erase(reqId);
    return;
  }
  Subscription sub;
  sub.service = request.service();
  sub.hasUserData = request.has_userdata();
  sub.userData = request.userdata();
  // Null keeps the field out of the reply; a pointer to 0 would send a 0 the client never gave.
  const int64_t* userData = sub.hasUserData ? &sub.userData : nullptr;

  const bool periodic = sub.service == ztproto::ServiceKline || sub.service == ztproto::ServiceHistKline;
  // K-lines cannot be built without a known period, so the whole request is refused. An older
  // subscription under the same id stays in place.
  if (periodic && (!request.has_period() || !ToPeriod(request.period(), sub.period))) {
    SendResponse(reqId, ResponseBytes(ztproto::ErrServiceObjFormat, sub.service, userData), sub.service, userData);
    return;
  }

  std::vector<std::string> objs(request.objs().begin(), request.objs().end());
  const bool exchangeService = sub.service == ztproto::ServiceStaticCode || sub.service == ztproto::ServiceInformation;
  // An empty list means all exchanges for these two services. For contract services it leaves no
  // targets and ends in the format error below.
  if (objs.empty() && exchangeService) {
    for (const auto& e : server_.Market().Exchanges()) objs.push_back(e->Description().id);
  }

  ResponseBytes response(ztproto::ErrServiceOK, sub.service, userData);
  for (const std::string& obj : objs) {
    Target target;
    target.obj = obj;
    ztproto::QuoteData record;
    record.set_obj(obj);
    // An unknown object is skipped and the others are still answered.
    if (!Record(request, sub, target, record)) continue;
    // For snapshots and books Record fills in the target but no data; the bytes come from the
    // server's cache, which the pushes use too.
    if (sub.service == ztproto::ServiceDyna) {
      response.AddEncoded(server_.EncodedDyna(*target.contract));
    } else if (sub.service == ztproto::ServiceMmp) {
      response.AddEncoded(server_.EncodedMmp(*target.contract));
    } else {
      response.Add(record);
    }
    sub.targets.push_back(std::move(target));
  }
  // No object was recognised, so the client gets an error and not an empty success.
  if (sub.targets.empty()) {
    SendResponse(reqId, ResponseBytes(ztproto::ErrServiceObjFormat, sub.service, userData), sub.service, userData);
    return;
  }
  // The full reply is queued before the subscription is stored, so the pushes continue from data
  // the client already has.
  SendResponse(reqId, response, sub.service, userData);

  // These are the services that PushUpdates or Announce can refresh. Historical and status
  // services are answered once, even with SubOn.
  const bool pushes = sub.service == ztproto::ServiceDyna || sub.service == ztproto::ServiceMmp ||
                      sub.service == ztproto::ServiceTick || sub.service == ztproto::ServiceKline ||
                      sub.service == ztproto::ServiceMin || exchangeService;
  if (request.sub() == ztproto::SubOn && pushes) {
    subscriptions_[reqId] = std::move(sub);
  } else {
    // A one-time request under a used id also ends the older subscription.
    subscriptions_.erase(reqId);
  }
}

// Besides filling the record, it sets the target's version, day, tick count or last start time.
// These are the marks PushUpdates continues from, so they must describe the market at the moment
// of this reply.
bool QuoteSession::Record(const ztproto::Request& request, Subscription& sub, Target& target, ztproto::QuoteData& out) {
  market::Market& market = server_.Market();
  const int service = sub.service;
  if (service == ztproto::ServiceStaticCode || service == ztproto::ServiceInformation) {
    target.exchange = market.FindExchange(target.obj);
    if (target.exchange == nullptr) return false;
    target.day = target.exchange->TradingDay();
    if (service == ztproto::ServiceStaticCode) {
      FillStaticCode(*target.exchange, out.mutable_staticcodes());
    } else {
      out.mutable_infos()->set_exchangeid(target.obj);
      // The first reply reports the static data as done; Announce later sends IFClear under the
      // same subscription.
      out.mutable_infos()->set_iftype(ztproto::IFStaticDone);
    }
    return true;
  }

  target.contract = market.FindContract(target.obj);
  if (target.contract == nullptr) return false;
  const ContractMarket& c = *target.contract;
  target.version = c.Version();
  target.day = c.TradingDay();
  const Seconds begin = request.has_begintime() ? request.begintime() : INT64_MIN;
  // A missing, zero or negative end time means no upper limit. The two times act as a window for
  // ticks and K-lines; ServiceMin does not read them.
  const Seconds end = request.has_endtime() && request.endtime() > 0 ? request.endtime() : INT64_MAX;
  const size_t maxBars = static_cast<size_t>(market.Description().maxBars);

  switch (service) {
    case ztproto::ServiceDyna:
    case ztproto::ServiceMmp: return true;  // encoded once per version, shared with the pushes
    case ztproto::ServiceTick: {
      const auto& trades = c.Trades();
      // Both searches need the trades in time order, and both ends of the window count. For times
      // 10, 10, 12 and 15 with begin 10 and end 12 the first three trades are taken.
      const auto first = std::lower_bound(trades.begin(), trades.end(), begin,
                                          [](const market::Trade& t, Seconds s) { return t.time < s; });
      const auto last =
          std::upper_bound(first, trades.end(), end, [](Seconds s, const market::Trade& t) { return s < t.time; });
      const size_t offset = static_cast<size_t>(first - trades.begin());
      // Start and Count apply within the time window. Adding offset turns the result back into
      // places in the day's list, which the tick ids are made from.
      const Range r = SelectRange(static_cast<size_t>(last - first), request.start(), request.count(), kTickCap);
      FillTicks(c, offset + r.begin, offset + r.end, out.mutable_ticks());
      // Set to the whole list even if the window or Count left trades out, so a subscriber is
      // pushed later trades alone and never the ones it did not select.
      target.ticks = trades.size();
      return true;
    }
    case ztproto::ServiceKline:
    case ztproto::ServiceHistKline: {
      std::vector<market::Bar> bars = c.Bars(sub.period);
      // Taken before the filter below removes bars, so pushes continue at the newest bar even when
      // the requested window ended earlier.
      const Seconds lastStart = bars.empty() ? INT64_MIN : bars.back().time;
      // A bar is kept or dropped by its start time alone, with both limits included.
      std::erase_if(bars, [&](const market::Bar& b) { return b.time < begin || b.time > end; });
      const Range r = SelectRange(bars.size(), request.start(), request.count(), maxBars);
      FillKlines(c, bars, r.begin, r.end, out.mutable_klines());
      target.from = lastStart;
      return true;
    }
    case ztproto::ServiceMin: {
      const auto& minutes = c.Minutes();
      // The cap equals the list size, so it never shortens the answer.
      const Range r = SelectRange(minutes.size(), request.start(), request.count(), minutes.size());
      FillMins(c, minutes, r.begin, r.end, out.mutable_mins());
      // The last minute may still grow, so its start is kept and the next push sends it again.
      target.from = minutes.empty() ? INT64_MIN : minutes.back().bar.time;
      return true;
    }
    case ztproto::ServiceHistMin:
    case ztproto::ServicePredayMin: {
      // The previous trading day is the default for both services. ServiceHistMin with a begin
      // time takes the trading day that contains that time, which may be today.
      int day = c.Calendar().PrevTradingDay(c.TradingDay());
      if (service == ztproto::ServiceHistMin && request.has_begintime()) {
        day = c.Calendar().TradingDayAt(request.begintime());
      }
      const std::vector<market::MinuteRecord>* minutes = nullptr;
      if (day == c.TradingDay()) {
        minutes = &c.Minutes();
      } else if (const market::PastDay* pd = c.PastMinutes(day)) {
        minutes = &pd->minutes;
      }
      ztproto::QuoteMin* mins = out.mutable_mins();
      // A day without stored minutes gives a record with an empty minute list, which still counts
      // as an answer and not as an unknown object.
      if (minutes != nullptr) FillMins(c, *minutes, 0, minutes->size(), mins);
      return true;
    }
    // The mutable_ call alone marks the field as present, so the client gets an empty extended
    // K-line record.
    case ztproto::ServiceKlineEx: out.mutable_klineexs(); return true;
    case ztproto::ServiceInstStatus: {
      ztproto::TypeInstStatus status = ztproto::TypeInst_Trade_Invalid;
      // Judged by the market's clock, not the host's.
      switch (c.StatusAt(market.Now())) {
        case market::TradingStatus::kTrading: status = ztproto::TypeInst_Trade_Ing; break;
        case market::TradingStatus::kBreak: status = ztproto::TypeInst_Trade_TempRest; break;
        case market::TradingStatus::kClosed: status = ztproto::TypeInst_Trade_End; break;
        case market::TradingStatus::kWeekend: status = ztproto::TypeInst_Trade_WeekendRest; break;
      }
      out.mutable_inststatus()->set_statustype(status);
      return true;
    }
    // An unknown service makes every target fail, so OnRequest answers with the format error.
    default: return false;
  }
}

// Unknown exchange ids are left out of the reply. An empty list gives an empty reply here, unlike
// ServiceStaticCode, where it means all exchanges.
void QuoteSession::OnStaticReq(uint64_t reqId, const std::string& data) {
  ztproto::StaticReq request;
  if (!net::ParseBody(data, request)) {
    SendError(reqId, ztproto::Msg_StaticRsp, ztproto::ErrInfoNotOk, "request body does not parse");
    return;
  }
  ztproto::StaticRsp reply;
  for (const std::string& id : request.exchangeids()) {
    if (const ExchangeMarket* e = server_.Market().FindExchange(id)) FillStaticCode(*e, reply.add_staticcodes());
  }
  net::AppendEnvelopeFrame(connection_.Output(), reqId, ztproto::Msg_StaticRsp, reply, Stamp());
  connection_.Commit();
}

// A wrong name or password is a normal login reply with code 1; an error frame is sent just for a
// body that does not parse. A refused login leaves an earlier login of this connection in force.
void QuoteSession::OnLogin(uint64_t reqId, const std::string& data) {
  ztproto::UserLoginReq request;
  if (!net::ParseBody(data, request)) {
    SendError(reqId, ztproto::Msg_UserLoginRsp, ztproto::ErrInfoNotOk, "request body does not parse");
    return;
  }
  ztproto::UserLoginRsp reply;
  const Account* account = server_.AccountList().Check(request.userid(), request.password());
  if (account == nullptr) {
    reply.set_code(1);
    // An unknown name and a wrong password get the same text, so the reply does not tell which one
    // was wrong.
    reply.set_msg(request.userid().empty() ? "请输入用户名！" : "用户名或密码错误！");
    Log(LogLevel::kInfo, "quote: connection %llu: login of \"%s\" refused",
        static_cast<unsigned long long>(connection_.Id()), request.userid().c_str());
  } else {
    // Issuing through the shared list, and not straight from NewTokens, is what makes the token
    // and cookie known to later lookups.
    const LoginTokens tokens = server_.LoginList().Issue(*account);
    reply.set_code(0);
    ztproto::UserLoginRsp_Result* result = reply.mutable_result();
    result->set_id(account->id);
    result->set_token(tokens.token);
    result->set_tgt(tokens.tgt);
    result->set_email(account->email);
    result->set_nickname(account->nickName);
    result->set_mobile(account->mobile);
    result->set_username(account->userName);
    result->set_headimgurl(Accounts::HeadImageUrl(*account, server_.WebRoot()));
    // These extras travel as key and value texts, so the flags are the word "false" and not
    // booleans.
    const std::pair<const char*, std::string> pairs[] = {
        {"CASCOOKIE", tokens.cookie},
        {"loginTime", LocalTimeText(server_.Market().Now(), server_.Market().Description().tzHours)},
        {"isBindingQq", "false"},
        {"isBindingWx", "false"},
        {"isBindingWb", "false"}};
    for (const auto& [key, value] : pairs) {
      ztproto::KeyValue* kv = result->mutable_data()->add_elements();
      kv->set_key(key);
      kv->set_value(value);
    }
    // This is the account's id and not the name typed at login; OnPushSub and Push compare user
    // ids with it.
    userId_ = account->id;
    Log(LogLevel::kInfo, "quote: connection %llu: login of \"%s\" accepted (user id %s)",
        static_cast<unsigned long long>(connection_.Id()), request.userid().c_str(), account->id.c_str());
  }
  net::AppendEnvelopeFrame(connection_.Output(), reqId, ztproto::Msg_UserLoginRsp, reply, Stamp());
  connection_.Commit();
}

// The client's details go to the log and nowhere else; the empty reply just confirms them.
void QuoteSession::OnClientInfo(uint64_t reqId, const std::string& data) {
  ztproto::ClientInfoSetReq request;
  if (!net::ParseBody(data, request)) {
    SendError(reqId, ztproto::Msg_ClientInfoSetRsp, ztproto::ErrInfoNotOk, "request body does not parse");
    return;
  }
  Log(LogLevel::kDebug, "quote: connection %llu: client \"%s\" version \"%s\"",
      static_cast<unsigned long long>(connection_.Id()), request.clienttype().c_str(), request.clientversion().c_str());
  net::AppendEnvelopeFrame(connection_.Output(), reqId, ztproto::Msg_ClientInfoSetRsp, ztproto::ClientInfoSetRsp(),
                           Stamp());
  connection_.Commit();
}

void QuoteSession::OnPushSub(uint64_t reqId, const std::string& data) {
  ztproto::PushSubReq request;
  if (!net::ParseBody(data, request)) {
    SendError(reqId, ztproto::Msg_PushSubRsp, ztproto::ErrInfoNotOk, "request body does not parse");
    return;
  }
  // Switching off needs no login and succeeds even when pushes were already off.
  if (request.type() == ztproto::PushSubReqOff) {
    pushOn_ = false;
  } else if (request.type() == ztproto::PushSubReqOn) {
    // Pushes are per user: a connection only subscribes for the user it logged in as.
    if (userId_.empty() || request.uid() != userId_) {
      SendError(reqId, ztproto::Msg_PushSubRsp, ztproto::ErrUserNotLogin, "not logged in as this user");
      return;
    }
    pushOn_ = true;
    // A repeated subscription moves later pushes to the newer request id.
    pushReqId_ = reqId;
  } else {
    SendError(reqId, ztproto::Msg_PushSubRsp, ztproto::ErrInfoNotOk, "push subscription without on or off");
    return;
  }
  ztproto::PushSubRsp reply;
  // Type and user id are sent back as they came, for off as well as on.
  reply.set_type(request.type());
  reply.set_uid(request.uid());
  net::AppendEnvelopeFrame(connection_.Output(), reqId, ztproto::Msg_PushSubRsp, reply, Stamp());
  connection_.Commit();
}

// ---- Pushes ------------------------------------------------------------------

void QuoteSession::PushUpdates() {
  // Each subscription gets at most one Response, which holds the records of all its changed
  // targets and goes out under the original request id.
  for (auto& [reqId, sub] : subscriptions_) {
    const int64_t* userData = sub.hasUserData ? &sub.userData : nullptr;
    ResponseBytes response(ztproto::ErrServiceOK, sub.service, userData);
    for (Target& t : sub.targets) {
      // Exchange targets have no contract and are refreshed by Announce. For the others an
      // unchanged version saves all further work.
      if (t.contract == nullptr || t.contract->Version() == t.version) continue;
      const ContractMarket& c = *t.contract;
      t.version = c.Version();
      switch (sub.service) {
        case ztproto::ServiceDyna: response.AddEncoded(server_.EncodedDyna(c)); break;
        case ztproto::ServiceMmp: response.AddEncoded(server_.EncodedMmp(c)); break;
        case ztproto::ServiceTick: {
          // The trade list holds the current day, so a count from the day before would hide the
          // first trades of the new one.
          if (t.day != c.TradingDay()) {
            t.day = c.TradingDay();
            t.ticks = 0;
          }
          // The version can move without a new trade, in which case there is no tick to send.
          if (t.ticks >= c.Trades().size()) break;
          ztproto::QuoteData record;
          record.set_obj(t.obj);
          // With 120 trades served and 123 in the list, indexes 120 to 122 go out with ids 121 to
          // 123.
          FillTicks(c, t.ticks, c.Trades().size(), record.mutable_ticks());
          t.ticks = c.Trades().size();
          response.Add(record);
          break;
        }
        case ztproto::ServiceKline: {
          // Asks from the last start already served, not from the one after it, since that bar may
          // have grown. The client replaces it by its id, the start time.
          const std::vector<market::Bar> bars = c.Bars(sub.period, t.from);
          if (bars.empty()) break;
          ztproto::QuoteData record;
          record.set_obj(t.obj);
          FillKlines(c, bars, 0, bars.size(), record.mutable_klines());
          t.from = bars.back().time;
          response.Add(record);
          break;
        }
        case ztproto::ServiceMin: {
          const auto& minutes = c.Minutes();
          // The comparison includes t.from, so the last minute is sent again with its newer
          // totals, followed by any new ones.
          const auto first = std::find_if(minutes.begin(), minutes.end(),
                                          [&](const market::MinuteRecord& m) { return m.bar.time >= t.from; });
          if (first == minutes.end()) break;
          ztproto::QuoteData record;
          record.set_obj(t.obj);
          // The whole day's list is passed with a begin index, because the ids and running totals
          // must count from the first minute.
          FillMins(c, minutes, static_cast<size_t>(first - minutes.begin()), minutes.size(), record.mutable_mins());
          t.from = minutes.back().bar.time;
          response.Add(record);
          break;
        }
        default: break;
      }
    }
    // A version change without new ticks, bars or minutes leaves the response empty, and nothing
    // is sent.
    if (response.HasData()) SendResponse(reqId, response, sub.service, userData);
  }
}

// Every connection gets the reset notice, subscribed or not. Fresh records for the static code and
// information subscriptions follow it, so a client hears of the reset before the new data arrives.
void QuoteSession::Announce(const std::vector<std::string>& exchanges) {
  ztproto::MarketReset reset;
  for (const std::string& id : exchanges) reset.add_markets(id);
  // The notice answers no request, so it carries request id 0.
  net::AppendEnvelopeFrame(connection_.Output(), 0, ztproto::Msg_MarketReset, reset, Stamp());
  connection_.Commit();

  for (auto& [reqId, sub] : subscriptions_) {
    if (sub.service != ztproto::ServiceStaticCode && sub.service != ztproto::ServiceInformation) continue;
    const int64_t* userData = sub.hasUserData ? &sub.userData : nullptr;
    ResponseBytes response(ztproto::ErrServiceOK, sub.service, userData);
    for (Target& t : sub.targets) {
      // Exchanges that were not reset are left out, and a subscription without a reset exchange
      // gets no Response.
      if (std::find(exchanges.begin(), exchanges.end(), t.obj) == exchanges.end()) continue;
      ztproto::QuoteData record;
      record.set_obj(t.obj);
      if (sub.service == ztproto::ServiceStaticCode) {
        // The pointer is not null, as Record refuses an unknown exchange and such a target is
        // never stored.
        FillStaticCode(*t.exchange, record.mutable_staticcodes());
      } else {
        record.mutable_infos()->set_exchangeid(t.obj);
        record.mutable_infos()->set_iftype(ztproto::IFClear);
      }
      response.Add(record);
    }
    if (response.HasData()) SendResponse(reqId, response, sub.service, userData);
  }
}

// An empty user list is a broadcast to every connection with pushes on. Otherwise the user id this
// connection logged in with must be in the list.
void QuoteSession::Push(const std::string& text, const std::vector<std::string>& userIds) {
  if (!pushOn_) return;
  if (!userIds.empty() && std::find(userIds.begin(), userIds.end(), userId_) == userIds.end()) return;
  ztproto::PushData push;
  push.set_type(userIds.empty() ? ztproto::PushDataBroadcast : ztproto::PushDataSpecific);
  push.set_time(server_.Market().Now());
  for (const std::string& id : userIds) push.add_uid(id);
  push.set_msg(text);
  net::AppendEnvelopeFrame(connection_.Output(), pushReqId_, ztproto::Msg_PushData, push, Stamp());
  connection_.Commit();
}

// ---- QuoteServer -------------------------------------------------------------

namespace {
// Enough for a window test's whole conversation.
constexpr size_t kJournalSize = 1024;
}  // namespace

// Returns a copy made under the lock, so the caller can read it while the loop goes on recording.
std::vector<QuoteRequestRecord> QuoteServer::Requests() const {
  std::lock_guard<std::mutex> hold(journalMutex_);
  return {journal_.begin(), journal_.end()};
}

void QuoteServer::Record(uint64_t connection, uint64_t reqId, const ztproto::Request& request) {
  std::lock_guard<std::mutex> hold(journalMutex_);
  journal_.push_back({connection, reqId, request});
  // The 1025th request drops the oldest, so a long run keeps the newest 1024.
  if (journal_.size() > kJournalSize) journal_.pop_front();
}

QuoteServer::QuoteServer(net::EventLoop& loop, market::Market& market, const Accounts& accounts, Logins& logins,
                         net::ServerLimits limits)
    : market_(market),
      accounts_(accounts),
      logins_(logins),
      server_(
          loop, "quote",
          [this](net::Connection& connection) {
            auto session = std::make_unique<QuoteSession>(*this, connection);
            // The set holds plain pointers, while the listener receives the owning pointer.
            // OnClose must therefore remove a session before it is destroyed.
            sessions_.insert(session.get());
            return session;
          },
          limits) {}

// Closing in the destructor's body, while all members still exist, lets any OnClose that follows
// reach sessions_ through Forget.
QuoteServer::~QuoteServer() { server_.CloseAll(); }

// A session whose connection closes while it sends (a slow reader) leaves the
// set at once: walk a copy.
std::vector<QuoteSession*> QuoteServer::Sessions() const { return {sessions_.begin(), sessions_.end()}; }

// Meant to be called after the market has moved. Calling it again without a change sends nothing,
// as the versions are equal.
void QuoteServer::PushUpdates() {
  for (QuoteSession* s : Sessions()) s->PushUpdates();
}

// Taken by value because an empty list is filled in here with the ids of all exchanges.
void QuoteServer::AnnounceMarketReset(std::vector<std::string> exchanges) {
  if (exchanges.empty()) {
    for (const auto& e : market_.Exchanges()) exchanges.push_back(e->Description().id);
  }
  std::string names;
  for (const std::string& id : exchanges) names += (names.empty() ? "" : ", ") + id;
  Log(LogLevel::kInfo, "quote: market reset of %s announced to %zu connections", names.c_str(), sessions_.size());
  for (QuoteSession* s : Sessions()) s->Announce(exchanges);
}

void QuoteServer::Push(const std::string& text, const std::vector<std::string>& userIds) {
  for (QuoteSession* s : Sessions()) s->Push(text, userIds);
}

// Encodes a contract's snapshot once per version, so fifty subscribers of one contract cost one
// encoding. The reference points into the cache, so use the bytes before the next call.
const std::string& QuoteServer::EncodedDyna(const market::ContractMarket& contract) {
  Encoded& e = dyna_[&contract];
  // Empty bytes mark an entry that was just created, whose version number says nothing yet.
  if (e.bytes.empty() || e.version != contract.Version()) {
    ztproto::QuoteData record;
    record.set_obj(contract.Id());
    FillDyna(contract, record.mutable_dynas());
    e.bytes = record.SerializeAsString();
    e.version = contract.Version();
  }
  return e.bytes;
}

// Works like EncodedDyna but with its own cache: books and snapshots share the contract's version,
// and encoding one must not make the other look current.
const std::string& QuoteServer::EncodedMmp(const market::ContractMarket& contract) {
  Encoded& e = mmp_[&contract];
  if (e.bytes.empty() || e.version != contract.Version()) {
    ztproto::QuoteData record;
    record.set_obj(contract.Id());
    FillMmp(contract, record.mutable_mmps());
    e.bytes = record.SerializeAsString();
    e.version = contract.Version();
  }
  return e.bytes;
}

}  // namespace ztsim::quote
