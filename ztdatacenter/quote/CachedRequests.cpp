// The cached path: static codes, snapshots (dyna) and books are recorded
// per kind and either answered at once from the caches or sent; their
// replies feed the caches, and the cached-reply thread builds every waiting
// request's reply from them, so one reply reaches every request that names
// one of its objects, at most once per pass.
#include <unordered_set>

#include "ztbase/log/Log.h"
#include "ztdatacenter/quote/DataCenter.h"
#include "ztdatacenter/quote/Envelopes.h"
#include "ztdatacenter/quote/QuoteTimings.h"

namespace {

constexpr const char* kLogCategory = "ztwnd";

std::vector<std::string> Objects(const ztproto::Request& req) { return {req.objs().begin(), req.objs().end()}; }

}  // namespace

// Serves only the four kinds whose records are tagBSReq; tick, minute and K-line requests have
// record types and tables of their own. Callers dereference the result unchecked, so they must
// pass one of these four.
CGuardedStore<std::map<std::int32_t, tagBSReq>>* CDataCenter::TableBS(std::int32_t kind) {
  switch (kind) {
    case ReqKind_StaticReq: return &m_staticReqTable;
    case ReqKind_StaticCode: return &m_staticCodeReqTable;
    case ReqKind_Dyna: return &m_dynaReqTable;
    case ReqKind_Mmp: return &m_mmpReqTable;
    default: return nullptr;
  }
}

// Unlike TableBS this also covers the tick and series kinds. A historical kind shares the registry
// of its live counterpart, so ids must be unique across both; NewReqID supplies them.
CReplyRegistry<QuoteReplyCallback>* CDataCenter::RegistryBS(std::int32_t kind) {
  switch (kind) {
    case ReqKind_StaticReq: return &m_staticRegistry;
    case ReqKind_StaticCode: return &m_staticCodeRegistry;
    case ReqKind_Dyna: return &m_dynaRegistry;
    case ReqKind_Mmp: return &m_mmpRegistry;
    case ReqKind_Tick: return &m_tickRegistry;
    case ReqKind_Min:
    case ReqKind_HistMin: return &m_minRegistry;
    case ReqKind_KLine:
    case ReqKind_HistKLine: return &m_klineRegistry;
    default: return nullptr;
  }
}

// ---- Requests -------------------------------------------------------------------

int CDataCenter::SendBS(std::int32_t reqId, ztproto::EnumMsgID msgId, const google::protobuf::Message& body) {
  // Folds the result of sending into the codes the callers use: -1 for a failed send, 2 for a
  // request whose reply comes later. 1 is left for an answer already in hand.
  return sendMsgToServer(zt_quote::NewEnvelope(reqId, msgId, body), ServerType_Quote) == -1 ? -1 : 2;
}

// Returns 1 with the reply built from a cache, 2 when the request was sent, or -1 when sending
// failed. On -1 the record and callback are still in place: ReqQuoteBS and ReqStatic then close
// the id themselves, while the Req_ methods leave it in reqId for their caller.
int CDataCenter::SubmitBS(std::int32_t kind, const google::protobuf::Message& body, std::vector<std::string> objs,
                          bool keep, const QuoteReplyCallback& callback, std::shared_ptr<ztproto::BaseMsg>& reply,
                          std::int32_t reqId, EmAtOnce atOnce) {
  bool hit = false;
  // Only the two static kinds can be answered at once. For snapshots and books hit stays false, so
  // they are sent whatever the caches hold.
  if (atOnce != EmAtOnce::Never) {
    if (kind == ReqKind_StaticReq) hit = m_staticRspCache.HasAllStatic(objs);
    if (kind == ReqKind_StaticCode) hit = m_staticCodeCache.HasAll(objs);
  }
  // A static request always waits for its one delivery: answered now, it is done.
  const bool subscription = keep && kind != ReqKind_StaticReq;
  // Decides whether a request outlives this call. A one-shot code request that hits under
  // ForgetUnlessKept leaves no trace; the same request under Record, or with keep set, stays
  // recorded and is called back when one of its objects changes. A miss is always recorded, since
  // its reply is still to come.
  if (!hit || atOnce == EmAtOnce::Record || subscription) {
    // The callback first: the thread never finds a record without it.
    RegistryBS(kind)->Add(reqId, callback);
    TableBS(kind)->Put(reqId, tagBSReq{reqId, kind, keep, objs});
    // Mapped before anything is sent: RouteReplyBS finds the cache through this map and ignores a
    // reply whose id is not in it.
    m_reqKindMap.Add(reqId, kind);
  }
  if (hit) {
    if (!reply) reply = std::make_shared<ztproto::BaseMsg>();
    if (kind == ReqKind_StaticReq) {
      m_staticRspCache.BuildStaticRsp(objs, *reply);
    } else {
      m_staticCodeCache.BuildResponse(objs, *reply);
    }
    // Nothing goes to the server on a hit. If the request was recorded, its later deliveries come
    // from replies to any request that reach the same cache.
    return 1;
  }
  return SendBS(reqId, kind == ReqKind_StaticReq ? ztproto::Msg_StaticReq : ztproto::Msg_Request, body);
}

int CDataCenter::Req_StaticCodeBS(ztproto::StaticReq req, QuoteReplyCallback callback,
                                  std::shared_ptr<ztproto::BaseMsg>& reply, int& reqId) {
  reqId = NewReqID();
  // Keep is passed as true because DeliverStaticBS discards a record without it and makes no
  // callback. The request still ends after one delivery.
  return SubmitBS(ReqKind_StaticReq, req, {req.exchangeids().begin(), req.exchangeids().end()}, true, callback, reply,
                  reqId, EmAtOnce::Record);
}

int CDataCenter::Req_QuoteStaticCodeBS(ztproto::Request req, QuoteReplyCallback callback,
                                       std::shared_ptr<ztproto::BaseMsg>& reply, int& reqId) {
  reqId = NewReqID();
  // Under Record even a one-shot request answered from the cache stays in the table, so its
  // callback also runs once at the next change of its objects.
  return SubmitBS(ReqKind_StaticCode, req, Objects(req), req.sub() == ztproto::SubOn, callback, reply, reqId,
                  EmAtOnce::Record);
}

int CDataCenter::Req_QuoteDynaBS(ztproto::Request req, QuoteReplyCallback callback,
                                 std::shared_ptr<ztproto::BaseMsg>& reply, int& reqId) {
  reqId = NewReqID();
  // SubmitBS never answers this kind at once, so the result is 2 or -1 and reply is left as it
  // came.
  return SubmitBS(ReqKind_Dyna, req, Objects(req), req.sub() == ztproto::SubOn, callback, reply, reqId,
                  EmAtOnce::Record);
}

int CDataCenter::Req_QuoteMmpBS(ztproto::Request req, QuoteReplyCallback callback,
                                std::shared_ptr<ztproto::BaseMsg>& reply, int& reqId) {
  reqId = NewReqID();
  return SubmitBS(ReqKind_Mmp, req, Objects(req), req.sub() == ztproto::SubOn, callback, reply, reqId,
                  EmAtOnce::Record);
}

int CDataCenter::Req_QuoteTickBS(ztproto::Request req, QuoteReplyCallback callback,
                                 std::shared_ptr<ztproto::BaseMsg>& reply, int& reqId) {
  reqId = NewReqID();
  tagBSTickReq record;
  record.nReqID = reqId;
  record.nKind = ReqKind_Tick;
  record.bKeep = req.sub() == ztproto::SubOn;
  record.vecObjs = Objects(req);
  // Looked up before the request is recorded, but it only decides between answering now and
  // sending; record, callback and kind are stored either way, so CloseReqBS is needed after a hit
  // too.
  const bool hit = m_tickCache.HasAll(record.vecObjs);
  m_tickRegistry.Add(reqId, callback);
  m_tickReqTable.Put(reqId, record);
  m_reqKindMap.Add(reqId, std::int32_t{ReqKind_Tick});
  if (hit) {
    if (!reply) reply = std::make_shared<ztproto::BaseMsg>();
    m_tickCache.BuildTickResponse(record.vecObjs, *reply);
    return 1;
  }
  return SendBS(reqId, ztproto::Msg_Request, req);
}

// The common path of minute and K-line requests. The registry and table passed in must be the ones
// RegistryBS and CloseReqBS use for this kind, otherwise closing the id would leave its record or
// callback behind.
int CDataCenter::Req_SeriesBS(const ztproto::Request& req, QuoteReplyCallback callback,
                              std::shared_ptr<ztproto::BaseMsg>& reply, int& reqId, std::int32_t kind,
                              CKLineCache& cache, CReplyRegistry<QuoteReplyCallback>& registry,
                              CGuardedStore<std::map<std::int32_t, tagBSKLineReq>>& table) {
  reqId = NewReqID();
  tagBSKLineReq record;
  record.nReqID = reqId;
  record.nKind = kind;
  record.bKeep = req.sub() == ztproto::SubOn;
  record.nPeriod = req.period();
  // Only the first object is recorded and answered; a request without objects is recorded under an
  // empty name.
  record.strObj = req.objs_size() > 0 ? req.objs(0) : std::string();
  const bool hit = cache.HasKey(req);
  registry.Add(reqId, callback);
  table.Put(reqId, record);
  m_reqKindMap.Add(reqId, record.nKind);
  if (hit) {
    if (!reply) reply = std::make_shared<ztproto::BaseMsg>();
    cache.CopyEntry(record.nPeriod, record.strObj, *reply);
    return 1;
  }
  return SendBS(reqId, ztproto::Msg_Request, req);
}

int CDataCenter::Req_QuoteMinBS(ztproto::Request req, QuoteReplyCallback callback,
                                std::shared_ptr<ztproto::BaseMsg>& reply, int& reqId) {
  // Both kinds lead to the same cache, registry and table; the kind kept in the record is what
  // tells them apart.
  const std::int32_t kind = req.service() == ztproto::ServiceHistMin ? ReqKind_HistMin : ReqKind_Min;
  return Req_SeriesBS(req, std::move(callback), reply, reqId, kind, m_minCache, m_minRegistry, m_minReqTable);
}

int CDataCenter::Req_QuoteKLineBS(ztproto::Request req, QuoteReplyCallback callback,
                                  std::shared_ptr<ztproto::BaseMsg>& reply, int& reqId) {
  const std::int32_t kind = req.service() == ztproto::ServiceHistKline ? ReqKind_HistKLine : ReqKind_KLine;
  return Req_SeriesBS(req, std::move(callback), reply, reqId, kind, m_klineCache, m_klineRegistry, m_klineReqTable);
}

// Returns the new id, or -1. When the caches hold the answer, the callback runs on the calling
// thread before this returns, so the caller meets the id first as the callback's argument.
int CDataCenter::ReqQuoteBS(const ztproto::Request& req, const QuoteReplyCallback& callback) {
  // A protobuf message that lacks a required field cannot be serialised properly, so it is refused
  // before an id is used or anything is recorded.
  if (!req.IsInitialized()) {
    return -1;
  }
  const bool keep = req.sub() == ztproto::SubOn;
  // Any service other than static codes and snapshots is treated as a book request.
  const std::int32_t kind = req.service() == ztproto::ServiceStaticCode ? ReqKind_StaticCode
                            : req.service() == ztproto::ServiceDyna     ? ReqKind_Dyna
                                                                        : ReqKind_Mmp;
  const std::int32_t id = NewReqID();
  std::shared_ptr<ztproto::BaseMsg> reply = std::make_shared<ztproto::BaseMsg>();
  // A one-shot request answered now is done: kept, the next change of its
  // objects would call back a caller that no longer waits for it.
  const int result = SubmitBS(kind, req, Objects(req), keep, callback, reply, id, EmAtOnce::ForgetUnlessKept);
  // SubmitBS records a request before sending it, so a failed send has to be undone here or the
  // callback would stay registered under an id the caller never learns.
  if (result == -1) {
    CloseReqBS(id);
    return -1;
  }
  if (result == 1 && callback) {
    // The envelope belongs to this call and is destroyed when it returns; a callback that needs
    // the data later must copy it.
    callback(id, reply.get());
  }
  return id;
}

int CDataCenter::ReqStatic(ztproto::StaticReq req, QuoteReplyCallback callback) {
  const std::int32_t id = NewReqID();
  std::shared_ptr<ztproto::BaseMsg> reply = std::make_shared<ztproto::BaseMsg>();
  // Keep is true here as well, but SubmitBS does not count a static request as a subscription, so
  // a hit is answered below and leaves no record.
  const int result = SubmitBS(ReqKind_StaticReq, req, {req.exchangeids().begin(), req.exchangeids().end()}, true,
                              callback, reply, id, EmAtOnce::ForgetUnlessKept);
  if (result == -1) {
    CloseReqBS(id);
    return -1;
  }
  if (result == 1 && callback) {
    callback(id, reply.get());
  }
  return id;
}

void CDataCenter::CloseReqBS(const int& reqId) {
  // The kind map leads to the right table and registry. An unknown id, or one closed before,
  // yields -1 and falls out at the default case, so closing twice does no harm.
  const std::int32_t kind = m_reqKindMap.Get(reqId, std::int32_t{-1});
  m_reqKindMap.Erase(reqId);
  switch (kind) {
    case ReqKind_StaticReq:
    case ReqKind_StaticCode:
    case ReqKind_Dyna:
    case ReqKind_Mmp: TableBS(kind)->Erase(reqId); break;
    case ReqKind_Tick: m_tickReqTable.Erase(reqId); break;
    case ReqKind_Min:
    case ReqKind_HistMin: m_minReqTable.Erase(reqId); break;
    case ReqKind_KLine:
    case ReqKind_HistKLine: m_klineReqTable.Erase(reqId); break;
    default: return;
  }
  // The callback goes after the record, the reverse of SubmitBS, so that here too no record is
  // left in the table without its callback.
  RegistryBS(kind)->Remove(reqId);
}

int CDataCenter::CheckDynaReqID(int reqId) {
  // Needs both the record and the callback, so a one-shot request stops counting once delivered,
  // even though its kind stays mapped until it is closed.
  return m_dynaReqTable.Contains(reqId) && m_dynaRegistry.Contains(reqId) ? 1 : 0;
}

int CDataCenter::CheckMMPReqID(int reqId) {
  return m_mmpReqTable.Contains(reqId) && m_mmpRegistry.Contains(reqId) ? 1 : 0;
}

// ---- Replies ---------------------------------------------------------------------

void CDataCenter::RouteReplyBS(std::int32_t reqId, std::shared_ptr<ztproto::BaseMsg>& msg) {
  // The kind of the request, not the content of the reply, picks the cache. Tick, minute and
  // K-line replies and unknown ids leave through the last branch with nothing stored or signalled.
  const std::int32_t kind = m_reqKindMap.Get(reqId, std::int32_t{-1});
  if (kind == ReqKind_StaticReq) {
    m_staticRspCache.StoreStaticRsp(*msg);
  } else if (kind == ReqKind_StaticCode || kind == ReqKind_Dyna || kind == ReqKind_Mmp) {
    // Parsed once for the cache and the queue.
    ztproto::Response rsp;
    // A reply of another message type, or one that does not parse, changes no cache and queues no
    // names, but it is still counted and wakes the thread.
    if (msg->head().has_msgid() && msg->head().msgid() == ztproto::Msg_Response &&
        zt_quote::ParseInner(msg->body().msgdata(), rsp)) {
      CQuoteCache& cache = kind == ReqKind_StaticCode ? m_staticCodeCache
                           : kind == ReqKind_Dyna     ? m_dynaCache
                                                      : m_mmpCache;
      CChangedObjQueue& changed = kind == ReqKind_StaticCode ? m_staticCodeChanged
                                  : kind == ReqKind_Dyna     ? m_dynaChanged
                                                             : m_mmpChanged;
      // Stored before its names are queued. The other way round, a pass running in between could
      // take the names, build replies from the old values and leave nothing queued to announce the
      // new ones.
      cache.StoreResponse(rsp);
      changed.MarkChanged(rsp);
    }
  } else {
    return;
  }
  // Counted and signalled after the names are queued: a pass that already
  // took the queue is always followed by another for names queued later.
  ++m_nPendingReplies;
  m_hCachedEvent.SetEvent();
  if (kind == ReqKind_StaticCode && reqId == m_nMarketResetReqID) {
    ReReqInstruments(msg);
  }
}

// ---- The cached-reply thread ------------------------------------------------------

void CDataCenter::InitCallBacksBS() {
  if (m_hThreadBS.Start([this] { CBThreadProcBS(this); })) {
    zt_log::CLog::GetInstance().OutputA(
        PRI_INFO, kLogCategory,
        "m_hThreadBS = CreateThread(NULL, 0, CBThreadProcBS, this, 0, NULL)  m_hThreadBS = %d\n", m_hThreadBS.Handle());
  }
}

unsigned CDataCenter::CBThreadProcBS(CDataCenter* center) {
  while (center->m_bRunning) {
    center->m_hCachedEvent.Wait();
    // Looked at again after the wait, so that a stop which wakes the thread ends it without one
    // more round of callbacks.
    if (!center->m_bRunning) {
      break;
    }
    // Zeroed before the queues are taken. Done afterwards, it would wipe out the count of a reply
    // whose names came too late for this pass.
    center->m_nPendingReplies = 0;
    ztproto::BaseMsg msg;  // one envelope for every delivery of this pass
    center->DeliverStaticBS(msg);
    center->DeliverChangedBS(ReqKind_StaticCode, center->m_staticCodeCache, center->m_staticCodeChanged, msg);
    center->DeliverChangedBS(ReqKind_Dyna, center->m_dynaCache, center->m_dynaChanged, msg);
    center->DeliverChangedBS(ReqKind_Mmp, center->m_mmpCache, center->m_mmpChanged, msg);
    // Replies that come meanwhile are merged into the next pass.
    center->Pause(GetQuoteTimings().cachedPassMs);
    if (center->m_nPendingReplies < 1) {
      center->m_hCachedEvent.ResetEvent();
    }
  }
  return 1;
}

void CDataCenter::DeliverStaticBS(ztproto::BaseMsg& msg) {
  std::map<std::int32_t, tagBSReq> table;
  // The loop walks a copy, so requests can be added or closed in the table while the callbacks
  // run.
  m_staticReqTable.ReadCopy(table);
  std::vector<std::int32_t> done;
  for (const auto& [id, record] : table) {
    if (record.bKeep) {
      // Waits, pass after pass, until every exchange is cached.
      if (!m_staticRspCache.BuildStaticRsp(record.vecObjs, msg)) continue;
      m_staticRegistry.Invoke(id, id, &msg);
    }
    done.push_back(id);
  }
  // Each delivered request is dropped here, which is what limits a static request to one callback
  // from this thread however often its exchanges are stored again.
  for (std::int32_t id : done) {
    m_staticReqTable.Erase(id);
    m_staticRegistry.Remove(id);
  }
}

void CDataCenter::DeliverChangedBS(std::int32_t kind, CQuoteCache& cache, CChangedObjQueue& changed,
                                   ztproto::BaseMsg& msg) {
  std::vector<std::string> names;
  changed.TakeAll(names);
  if (names.empty()) {
    return;
  }
  // A set, because every object of every record is looked up in it; names queued more than once
  // collapse into one.
  const std::unordered_set<std::string> changedNames(names.begin(), names.end());
  CGuardedStore<std::map<std::int32_t, tagBSReq>>& tableStore = *TableBS(kind);
  CReplyRegistry<QuoteReplyCallback>& registry = *RegistryBS(kind);
  std::map<std::int32_t, tagBSReq> table;
  // Copied after the names were taken. A request is recorded before it is sent, so the names of
  // its reply cannot be in hand while its record is absent. Copied first, the table could miss a
  // request whose names this pass then used up.
  tableStore.ReadCopy(table);
  std::vector<std::int32_t> done;
  for (const auto& [key, record] : table) {
    if (!AnyChanged(record.vecObjs, changedNames)) continue;
    // Built from the full object list, not just the changed part: with B and C changed, a request
    // for A and B is called once, with a reply asked for both A and B.
    cache.BuildResponse(record.vecObjs, msg);
    const std::int32_t id = key;  // clang 14 lets no lambda capture a structured binding
    registry.Use(id, [&](const QuoteReplyCallback& callback) {
      // The envelope is shared by the whole pass and its data may stem from a reply to another
      // request, so the id is rewritten for each receiver.
      msg.mutable_head()->set_reqid(zt_quote::WireReqId(id));
      if (callback) callback(id, &msg);
    });
    // A one-shot request is finished by its first delivery, even when only one of its objects had
    // changed.
    if (!record.bKeep) done.push_back(id);
  }
  // The kind stays mapped until the id is closed: later replies under it
  // still feed the cache.
  for (std::int32_t id : done) {
    tableStore.Erase(id);
    registry.Remove(id);
  }
}
