// The plain-struct request family: requests made of plain records, the
// conversion of replies into records, and the procedures that deliver the
// records to the waiting requests.
#include <chrono>

#include "ztbase/text/Encoding.h"
#include "ztdatacenter/quote/DataCenter.h"

namespace {

// Guards the family's request-kind maps of every instance.
CZTCriticalSection& PlainKindLock() {
  // The lock is allocated once and never deleted, so code that still runs during static
  // destruction can take it.
  static CZTCriticalSection* lock = new CZTCriticalSection;
  return *lock;
}

std::shared_ptr<ztproto::BaseMsg> PlainEnvelope(std::int32_t id, ztproto::EnumMsgID msgId,
                                                const google::protobuf::Message& body) {
  auto msg = std::make_shared<ztproto::BaseMsg>();
  // The id is widened with its sign, so a negative id would fill the upper half: -1 goes out as
  // 18446744073709551615.
  msg->mutable_head()->set_reqid(static_cast<std::uint64_t>(static_cast<std::int64_t>(id)));
  msg->mutable_head()->set_msgid(msgId);
  // The inner message travels as serialized bytes inside the envelope. SerializeToString needs the
  // required fields of the body to be set, which is why PlainQuoteRequest tests IsInitialized
  // before it comes here.
  body.SerializeToString(msg->mutable_body()->mutable_msgdata());
  return msg;
}

// UTF-8 to the local code page, up to the first zero character; a leading
// byte-order mark is dropped unless it is all the text.
std::string Utf8ToAnsi(const std::string& text) {
  if (text.empty()) {
    return std::string();
  }
  // Four bytes starting with the mark lose three of them; exactly three bytes are converted as
  // they are.
  size_t skip = text.size() > 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  std::string out = zt::WideToGbk(zt::Utf8ToWide(text.data() + skip, text.size() - skip));
  // Without a zero character find returns npos, and substr then keeps the whole text.
  return out.substr(0, out.find('\0'));
}

// Entry i of a column, or zero past its end: rows follow the Time column,
// and a shorter column must not be read beyond what it holds.
template <typename Column>
auto At(const Column& column, int i) -> std::decay_t<decltype(column.Get(0))> {
  return i < column.size() ? column.Get(i) : std::decay_t<decltype(column.Get(0))>{};
}

// The Time column fixes the number of rows: three times with two opening prices give three rows,
// the last with OpenPrice 0, and entries of a column beyond the third are ignored.
std::vector<tagDynaRow> DynaRows(const ztproto::QuoteDyna& c) {
  std::vector<tagDynaRow> rows(static_cast<size_t>(c.time_size()));
  for (int i = 0; i < c.time_size(); ++i) {
    tagDynaRow& r = rows[static_cast<size_t>(i)];
    r.ID = At(c.id(), i);
    r.Time = c.time(i);
    r.OpenPrice = At(c.openprice(), i);
    r.HighestPrice = At(c.highestprice(), i);
    r.LowestPrice = At(c.lowestprice(), i);
    r.LastPrice = At(c.lastprice(), i);
    r.Volume = At(c.volume(), i);
    r.Amount = At(c.amount(), i);
    r.TickCount = At(c.tickcount(), i);
    r.AveragePrice = At(c.averageprice(), i);
  }
  return rows;
}

std::vector<tagMmpRow> MmpRows(const ztproto::QuoteMmp& c) {
  std::vector<tagMmpRow> rows(static_cast<size_t>(c.time_size()));
  for (int i = 0; i < c.time_size(); ++i) {
    tagMmpRow& r = rows[static_cast<size_t>(i)];
    r.ID = At(c.id(), i);
    r.Time = c.time(i);
    r.BuyPrice1 = At(c.buyprice1(), i);
    r.BuyPrice2 = At(c.buyprice2(), i);
    r.BuyPrice3 = At(c.buyprice3(), i);
    r.BuyPrice4 = At(c.buyprice4(), i);
    r.BuyPrice5 = At(c.buyprice5(), i);
    r.BuyVolume1 = At(c.buyvolume1(), i);
    r.BuyVolume2 = At(c.buyvolume2(), i);
    r.BuyVolume3 = At(c.buyvolume3(), i);
    r.BuyVolume4 = At(c.buyvolume4(), i);
    r.BuyVolume5 = At(c.buyvolume5(), i);
    r.SellPrice1 = At(c.sellprice1(), i);
    r.SellPrice2 = At(c.sellprice2(), i);
    r.SellPrice3 = At(c.sellprice3(), i);
    r.SellPrice4 = At(c.sellprice4(), i);
    r.SellPrice5 = At(c.sellprice5(), i);
    r.SellVolume1 = At(c.sellvolume1(), i);
    r.SellVolume2 = At(c.sellvolume2(), i);
    r.SellVolume3 = At(c.sellvolume3(), i);
    r.SellVolume4 = At(c.sellvolume4(), i);
    r.SellVolume5 = At(c.sellvolume5(), i);
  }
  return rows;
}

std::vector<tagTickRow> TickRows(const ztproto::QuoteTick& c) {
  std::vector<tagTickRow> rows(static_cast<size_t>(c.time_size()));
  for (int i = 0; i < c.time_size(); ++i) {
    tagTickRow& r = rows[static_cast<size_t>(i)];
    r.ID = At(c.id(), i);
    r.Time = c.time(i);
    r.Price = At(c.price(), i);
    r.Volume = At(c.volume(), i);
    r.property = At(c.property(), i);
  }
  return rows;
}

// Columns are matched by name, so the differing order of High and Open in the record does not
// matter. Only the time column is read without At, because the loop is bounded by its size.
std::vector<tagKLineRow> KLineRows(const ztproto::QuoteKline& c) {
  std::vector<tagKLineRow> rows(static_cast<size_t>(c.time_size()));
  for (int i = 0; i < c.time_size(); ++i) {
    tagKLineRow& r = rows[static_cast<size_t>(i)];
    r.ID = At(c.id(), i);
    r.Time = c.time(i);
    r.High = At(c.high(), i);
    r.Open = At(c.open(), i);
    r.Low = At(c.low(), i);
    r.Close = At(c.close(), i);
    r.Volume = At(c.volume(), i);
    r.Amount = At(c.amount(), i);
    r.TickCount = At(c.tickcount(), i);
  }
  return rows;
}

// A Response of the service with data becomes one record per QuoteData,
// stored over the records of the same objects; the kind's delivery
// procedure is then woken.
template <typename Group, typename Convert>
void StoreQuoteReply(const std::shared_ptr<ztproto::BaseMsg>& msg, ztproto::ServiceType service, Group& group,
                     Convert convert) {
  if (!msg || msg->head().msgid() != ztproto::Msg_Response) {
    return;
  }
  // Partial parsing accepts a message that lacks required fields. Msg_Response is shared by the
  // quote kinds, so the service is what keeps, for example, ticks out of the order-book group.
  ztproto::Response rsp;
  rsp.ParsePartialFromString(msg->body().msgdata());
  if (rsp.data_size() == 0 || rsp.service() != service) {
    return;
  }
  typename Group::Records records;
  for (const ztproto::QuoteData& data : rsp.data()) {
    // The braces fill strObj and then vecRows, in declaration order. The object name is stored
    // unconverted, so it must equal the text a caller puts into vecObjs byte for byte.
    records.push_back({data.obj(), convert(data)});
  }
  // Store first, wake second: the delivery procedure copies the store when it wakes, and with the
  // order reversed it could copy the old records and go back to sleep.
  group.UpsertByKey(records);
  group.wake.SetEvent();
}

// Whether a request stays registered after a delivery.
bool IsKept(bool keep) { return keep; }
// The group's Keep type picks the overload. A quote request with subtype 1 is therefore dropped
// after one delivery, while SubOn is called again on later wakes.
bool IsKept(std::int32_t subType) { return subType == ztproto::SubOn; }

}  // namespace

// ---- Requests ------------------------------------------------------------------

void CDataCenter::InitCallBacks() {
  // Clears wakes left pending from before, so a delivery procedure that starts to wait sleeps
  // until a new reply is stored.
  m_plain.statics.wake.ResetEvent();
  m_plain.dyna.wake.ResetEvent();
  m_plain.mmp.wake.ResetEvent();
  m_plain.tick.wake.ResetEvent();
  m_plain.kline.wake.ResetEvent();
}

int CDataCenter::NewPlainReqID() {
  // Increment and read happen under one exclusive lock, so two threads asking at once get
  // different ids.
  return m_plain.reqIdCounter.Exclusive([](std::int32_t& last) { return ++last; });
}

void CDataCenter::EnterPlainKind(std::int32_t id, std::int32_t kind) {
  CZTLock lock(PlainKindLock());
  m_plain.kinds[id] = kind;
}

int CDataCenter::Req_UserLogin(const tagLoginReq& req, PlainReplyCallback callback) {
  ztproto::UserLoginReq login;
  login.set_userid(req.strUserID);
  login.set_password(req.strPassword);
  login.set_apptype(req.strAppType);
  login.set_channel(req.strChannel);
  login.set_application(req.strApplication);
  const std::int32_t id = NewPlainReqID();
  EnterPlainKind(id, PlainKind_Login);
  {
    // There is one login slot: a second login replaces the id and callable of the first. The slot
    // is filled before the send so that the reply cannot overtake it, and the lock is released
    // before sending.
    CZTLock lock(m_plain.loginLock);
    m_plain.loginReqID = id;
    m_plain.loginCallback = std::move(callback);
  }
  sendMsgToServer(PlainEnvelope(id, ztproto::Msg_UserLoginReq, login), ServerType_Quote);
  return id;
}

// Returns 1 when rsp was filled from the stored records and 2 when the request was registered to
// wait for a delivery. With 1 nothing is sent to the server, even if the request stays registered
// for later updates.
int CDataCenter::Req_StaticCode(const tagStaticReq& req, PlainReplyCallback callback, tagStaticRsp& rsp, int* reqId) {
  const std::int32_t id = NewPlainReqID();
  // The id is handed out before the request is registered, because the callback may run on the
  // delivery thread before this call returns.
  if (reqId != nullptr) {
    *reqId = id;
  }
  // An empty list counts as cached, since zero matches equal zero keys; the call then returns 1
  // with an empty vecExchange.
  const bool cached = m_plain.statics.HasAllKeys(req.vecExchangeIDs);
  // A one-shot request answered here is done: left registered, it would be
  // called back again at the next wake, perhaps after its caller has gone.
  if (!cached || IsKept(req.bKeep)) {
    // Registration comes before the send below, so a fast reply finds the request already waiting.
    m_plain.statics.PutScan(id, {req.bKeep, req.vecExchangeIDs});
    m_plain.statics.registry.Add(id, callback);
    EnterPlainKind(id, PlainKind_Static);
  }
  if (cached) {
    // The store is locked anew here. UpsertByKey overwrites or appends but does not remove, so the
    // keys found above still match, perhaps with newer values.
    rsp.vecExchange = m_plain.statics.SelectByKeys(req.vecExchangeIDs);
    return 1;
  }
  ztproto::StaticReq body;
  for (const std::string& exchange : req.vecExchangeIDs) {
    body.add_exchangeids(exchange);
  }
  // A failed send is not reported: the request stays and waits.
  sendMsgToServer(PlainEnvelope(id, ztproto::Msg_StaticReq, body), ServerType_Quote);
  return 2;
}

// Common path of the four quote requests, with the same return values as Req_StaticCode. The group
// decides which records are searched and which delivery procedure answers; kind is remembered so
// that CloaseReqDef can find that group again from the id alone.
template <typename Group, typename Rsp>
int CDataCenter::PlainQuoteRequest(Group& group, std::int32_t kind, int service, const std::vector<std::string>& objs,
                                   std::int32_t sub, int period, PlainReplyCallback callback, Rsp& rsp, int* reqId) {
  const std::int32_t id = NewPlainReqID();
  if (reqId != nullptr) {
    *reqId = id;
  }
  const bool cached = group.HasAllKeys(objs);
  // As for static codes: only a subscription outlives an answer given here.
  if (!cached || IsKept(sub)) {
    group.PutScan(id, {sub, objs});
    group.registry.Add(id, callback);
    EnterPlainKind(id, kind);
  }
  if (cached) {
    rsp.vecQuotes = group.SelectByKeys(objs);
    return 1;
  }
  ztproto::Request body;
  body.set_service(static_cast<ztproto::ServiceType>(service));
  // A subscription type the wire does not know leaves the request
  // incomplete: it is not sent, and waits like one whose send failed.
  if (ztproto::SubType_IsValid(sub)) {
    body.set_sub(static_cast<ztproto::SubType>(sub));
  }
  // Kinds without a period pass -1, which leaves the field unset; a number the enum does not know
  // is left out in the same way.
  if (period >= 0 && ztproto::PeriodType_IsValid(period)) {
    body.set_period(static_cast<ztproto::PeriodType>(period));
  }
  for (const std::string& obj : objs) {
    body.add_objs(obj);
  }
  if (body.IsInitialized()) {
    sendMsgToServer(PlainEnvelope(id, ztproto::Msg_Request, body), ServerType_Quote);
  }
  return 2;
}

// The records, the kind and the service must name the same sort of quote: the reply handler fills
// the group by service, and the callback receives the kind as its number.
int CDataCenter::Req_QuoteDyna(const tagDynaReq& req, PlainReplyCallback callback, tagDynaRsp& rsp, int* reqId) {
  return PlainQuoteRequest(m_plain.dyna, PlainKind_Dyna, ztproto::ServiceDyna, req.vecObjs, req.nSubType, -1,
                           std::move(callback), rsp, reqId);
}

int CDataCenter::Req_QuoteMmp(const tagMmpReq& req, PlainReplyCallback callback, tagMmpRsp& rsp, int* reqId) {
  return PlainQuoteRequest(m_plain.mmp, PlainKind_Mmp, ztproto::ServiceMmp, req.vecObjs, req.nSubType, -1,
                           std::move(callback), rsp, reqId);
}

int CDataCenter::Req_QuoteTick(const tagTickReq& req, PlainReplyCallback callback, tagTickRsp& rsp, int* reqId) {
  return PlainQuoteRequest(m_plain.tick, PlainKind_Tick, ztproto::ServiceTick, req.vecObjs, req.nSubType, -1,
                           std::move(callback), rsp, reqId);
}

int CDataCenter::Req_QuoteKLine(const tagKLineReq& req, PlainReplyCallback callback, tagKLineRsp& rsp, int* reqId) {
  return PlainQuoteRequest(m_plain.kline, PlainKind_KLine, ztproto::ServiceKline, req.vecObjs, req.nSubType,
                           req.nPeriod, std::move(callback), rsp, reqId);
}

// An id without an entry is ignored, which covers a one-shot request that was answered at once and
// never registered. The caller's variable is left unchanged.
void CDataCenter::CloaseReqDef(int& reqId) {
  std::int32_t kind = 0;
  {
    // Lookup and erase share one lock, so of two threads closing the same id only one goes on. The
    // lock must be free before the removal below: a running callback that starts a new request
    // needs it in EnterPlainKind, and both threads would wait forever.
    CZTLock lock(PlainKindLock());
    auto it = m_plain.kinds.find(reqId);
    if (it == m_plain.kinds.end()) {
      return;
    }
    kind = it->second;
    m_plain.kinds.erase(it);
  }
  // Outside the kind lock: the removal may wait for a running callback.
  auto forget = [&](auto& group) {
    // Erasing the request keeps it out of the next pass's copy. A pass already working on an older
    // copy still calls through the registry, so the callable has to be removed there as well.
    group.requests.Erase(reqId);
    group.registry.Remove(reqId);
  };
  switch (kind) {
    case PlainKind_Static: forget(m_plain.statics); break;
    case PlainKind_Dyna: forget(m_plain.dyna); break;
    case PlainKind_Mmp: forget(m_plain.mmp); break;
    case PlainKind_Tick: forget(m_plain.tick); break;
    case PlainKind_KLine: forget(m_plain.kline); break;
    default: break;  // the login slot stays
  }
}

// ---- Reply conversion ---------------------------------------------------------------

void CDataCenter::Handle_LoginRsp(std::shared_ptr<ztproto::BaseMsg> msg) {
  if (!msg || msg->head().msgid() != ztproto::Msg_UserLoginRsp) {
    return;
  }
  // Parsing is done before the lock is taken, so the lock covers just the copying of the fields.
  ztproto::UserLoginRsp rsp;
  rsp.ParsePartialFromString(msg->body().msgdata());
  CZTLock lock(m_plain.loginLock);
  m_plain.loginAnswer.code = rsp.code();
  m_plain.loginAnswer.msg = rsp.msg();
  // A reply without a result reads as the default message, so the values of an earlier login are
  // overwritten rather than kept beside the new code.
  m_plain.loginAnswer.ID = rsp.result().id();
  m_plain.loginAnswer.Token = rsp.result().token();
  m_plain.loginAnswer.Tgt = rsp.result().tgt();
}

// Converts the whole reply into a local list first, then stores it in one step, so readers do not
// see half of it. A reply without codes neither changes the records nor wakes anyone.
void CDataCenter::Handle_StaticRsp(std::shared_ptr<ztproto::BaseMsg> msg) {
  if (!msg || msg->head().msgid() != ztproto::Msg_StaticRsp) {
    return;
  }
  ztproto::StaticRsp rsp;
  rsp.ParsePartialFromString(msg->body().msgdata());
  if (rsp.staticcodes_size() == 0) {
    return;
  }
  std::vector<tagExchange> records;
  for (const ztproto::StaticCode& code : rsp.staticcodes()) {
    tagExchange e;
    // The exchange id is also the record's key, so callers' ids are compared with the converted
    // text, not with the UTF-8 of the wire.
    e.strExchangeID = Utf8ToAnsi(code.exchangeid());
    e.strExchangeName = Utf8ToAnsi(code.exchangename());
    e.strTradingDay = Utf8ToAnsi(code.tradingday());
    // If the trade time is absent, this refers to the default message and the duration count
    // becomes 0.
    const ztproto::TradeTime& times = code.tradetime();
    e.Timezone = times.timezone();
    e.Pre = times.pre();
    e.DurationCount = times.duration_size();
    e.Tail = times.tail();
    for (const ztproto::InstrumentInfo& info : code.instruments()) {
      tagInstrument i;
      i.strInstrumentID = Utf8ToAnsi(info.instrumentid());
      i.strInstrumentName = Utf8ToAnsi(info.instrumentname());
      i.strExchangeInstID = Utf8ToAnsi(info.exchangeinstid());
      i.dPreSettlementPrice = info.presettlementprice();
      i.dPreClosePrice = info.precloseprice();
      i.dPreOpenInterest = info.preopeninterest();
      i.dPreDelta = info.predelta();
      i.dUpperLimitPrice = info.upperlimitprice();
      i.dLowerLimitPrice = info.lowerlimitprice();
      e.vecInstruments.push_back(std::move(i));
    }
    records.push_back(std::move(e));
  }
  // An exchange is replaced as a whole: if the stored one lists A and B and the new one only B, A
  // is gone afterwards.
  m_plain.statics.UpsertByKey(records);
  m_plain.statics.wake.SetEvent();
}

void CDataCenter::Handle_DynaRsp(std::shared_ptr<ztproto::BaseMsg> msg) {
  StoreQuoteReply(msg, ztproto::ServiceDyna, m_plain.dyna,
                  [](const ztproto::QuoteData& d) { return DynaRows(d.dynas()); });
}

void CDataCenter::Handle_MmpRsp(std::shared_ptr<ztproto::BaseMsg> msg) {
  StoreQuoteReply(msg, ztproto::ServiceMmp, m_plain.mmp, [](const ztproto::QuoteData& d) { return MmpRows(d.mmps()); });
}

void CDataCenter::Handle_TickRsp(std::shared_ptr<ztproto::BaseMsg> msg) {
  StoreQuoteReply(msg, ztproto::ServiceTick, m_plain.tick,
                  [](const ztproto::QuoteData& d) { return TickRows(d.ticks()); });
}

void CDataCenter::Handle_KLineRsp(std::shared_ptr<ztproto::BaseMsg> msg) {
  StoreQuoteReply(msg, ztproto::ServiceKline, m_plain.kline,
                  [](const ztproto::QuoteData& d) { return KLineRows(d.klines()); });
}

// ---- Delivery ----------------------------------------------------------------------

template <typename Group>
void CDataCenter::PlainDelivery(CDataCenter* center, Group& group, std::int32_t kind) {
  TPlainFamily& plain = center->m_plain;
  {
    std::lock_guard<std::mutex> lock(plain.procLock);
    // Counting itself in before the first wait makes StopPlainDelivery wait for this procedure.
    ++plain.procsRunning;
  }
  while (center->m_nStop == 0) {
    group.wake.Wait();
    // Stopping uses the same event as a new reply. Without this second test the final wake would
    // run one more round of callbacks during shutdown.
    if (center->m_nStop != 0) {
      break;
    }
    typename Group::Records records;
    typename Group::Requests requests;
    // Working on copies leaves both stores unlocked during the callbacks, so a callback may itself
    // make or close requests. Several replies can collapse into one wake, hence the full scan; a
    // record stored after the copy sets the event again and is seen in the next pass.
    group.records.ReadCopy(records);
    group.requests.ReadCopy(requests);
    std::vector<std::int32_t> answered;
    for (const auto& [id, request] : requests) {
      typename Group::Records selected;
      // A request is answered only when complete: asking for A and B with only A stored gives one
      // match for two keys, so it keeps waiting.
      if (!Group::SelectFrom(request.second, selected, records)) {
        continue;
      }
      // A static request with id 7 is called with 7, a tick request with 1005. A kept request is
      // called on each wake while its keys are present, even if the reply that caused the wake was
      // about other objects.
      group.registry.Invoke(id, kind == PlainKind_Static ? id : kind, &selected);
      if (!IsKept(request.first)) {
        answered.push_back(id);
      }
    }
    // One-shot requests are removed before the next wait, so the next wake does not answer them
    // again.
    for (std::int32_t id : answered) {
      group.requests.Erase(id);
      group.registry.Remove(id);
    }
  }
  std::lock_guard<std::mutex> lock(plain.procLock);
  // The count changes and the notification goes out under the lock, so the stopping thread cannot
  // see zero and go on to destroy the condition variable while it is still being notified.
  --plain.procsRunning;
  plain.procEnded.notify_all();
}

// Like its four siblings, a thread body bound to one group; it returns only after the stop flag is
// set.
unsigned CDataCenter::CBStaticCodeThreadProc(CDataCenter* center) {
  PlainDelivery(center, center->m_plain.statics, PlainKind_Static);
  return 0;
}

unsigned CDataCenter::CBQuoteDynaThreadProc(CDataCenter* center) {
  PlainDelivery(center, center->m_plain.dyna, PlainKind_Dyna);
  return 0;
}

unsigned CDataCenter::CBQuoteMmpThreadProc(CDataCenter* center) {
  PlainDelivery(center, center->m_plain.mmp, PlainKind_Mmp);
  return 0;
}

unsigned CDataCenter::CBQuoteTickThreadProc(CDataCenter* center) {
  PlainDelivery(center, center->m_plain.tick, PlainKind_Tick);
  return 0;
}

unsigned CDataCenter::CBQuoteKLineThreadProc(CDataCenter* center) {
  PlainDelivery(center, center->m_plain.kline, PlainKind_KLine);
  return 0;
}

void CDataCenter::StopPlainDelivery() {
  // m_nStop must be nonzero before this call: otherwise the procedures wake, deliver and wait
  // again, the count does not fall, and the loop does not end.
  std::unique_lock<std::mutex> lock(m_plain.procLock);
  // An auto-reset event wakes one waiter: set them again until every
  // procedure has seen the stop flag.
  while (m_plain.procsRunning > 0) {
    m_plain.statics.wake.SetEvent();
    m_plain.dyna.wake.SetEvent();
    m_plain.mmp.wake.SetEvent();
    m_plain.tick.wake.SetEvent();
    m_plain.kline.wake.SetEvent();
    // Waiting releases procLock, which a procedure needs to count itself out. The 10 ms limit
    // repeats the wakes if one was used up before the stop flag was seen, or if a callback is
    // still running.
    m_plain.procEnded.wait_for(lock, std::chrono::milliseconds(10));
  }
}
