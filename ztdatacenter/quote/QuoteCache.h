// The caches of the data centre's cached path: the last reply data per
// object (static codes by exchange, snapshots, books, ticks, minute lines
// and K-lines) and the lists of objects that changed since the cached-reply
// thread last looked. Entries hold serialised records, so no message object
// is shared between threads.
//
// Threading: every operation may be called from any thread; each takes its
// container's own lock for its own duration only and copies what it
// returns, so no two of these locks are ever held together.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "protocol/base.pb.h"
#include "protocol/service.pb.h"
#include "protocol/static.pb.h"
#include "ztdatacenter/lock/ZTLock.h"
#include "ztdatacenter/quote/GuardedStore.h"

namespace zt_quote {
// Parses a body strictly (required fields present) without the runtime's
// log line for an incomplete message.
bool ParseInner(const std::string& data, google::protobuf::MessageLite& out);
}  // namespace zt_quote

// Static codes by exchange id, from the answers to static requests.
class CStaticRspCache {
 public:
  // Keeps each StaticCode of a Msg_StaticRsp reply under its exchange id.
  void StoreStaticRsp(const ztproto::BaseMsg& msg);
  // True when every exchange id is cached; true for none.
  bool HasAllStatic(const std::vector<std::string>& exchanges) const;
  // A Msg_StaticRsp with one StaticCode per exchange, in the order given.
  // False at the first exchange not cached: the envelope then holds the
  // message id and no body.
  bool BuildStaticRsp(const std::vector<std::string>& exchanges, ztproto::BaseMsg& out) const;

 private:
  CGuardedStore<std::map<std::string, std::string>> m_store;  // exchange id -> StaticCode
};

// The last QuoteData received per object for one service.
class CQuoteCache : public CZTCriticalSection {
 public:
  explicit CQuoteCache(ztproto::ServiceType service) : m_service(service) {}

  // Keeps each QuoteData of an OK reply of this service under its Obj,
  // replacing what the object held; other replies change nothing.
  void StoreResponse(const ztproto::BaseMsg& msg);
  void StoreResponse(const ztproto::Response& rsp);
  // True when every object is cached (a repeated object counts each time);
  // true for none.
  bool HasAll(const std::vector<std::string>& objs);
  // An OK Response of this service with the cached record of each object,
  // in the order given; objects not cached are skipped. Always true.
  bool BuildResponse(const std::vector<std::string>& objs, ztproto::BaseMsg& out);
  // As BuildResponse, but false without a body at the first object not cached.
  bool BuildTickResponse(const std::vector<std::string>& objs, ztproto::BaseMsg& out);
  bool EraseKeys(const std::vector<std::string>& keys);

 protected:
  // Last say over a record before it is kept.
  virtual void Filter(ztproto::QuoteData&) {}

 private:
  bool Build(const std::vector<std::string>& objs, ztproto::BaseMsg& out, bool stopAtMissing);

  const ztproto::ServiceType m_service;
  std::map<std::string, std::string> m_entries;  // Obj -> QuoteData
};

// The static codes by exchange of ServiceStaticCode replies, without the
// black-listed instruments of the SGE.
class CStaticCodeCache : public CQuoteCache {
 public:
  // Reads the black list once: a change to it takes effect at the next start.
  CStaticCodeCache();

  // Drops the black-listed instruments (exact names) from the static codes
  // of the exchange "SGE", in any letter case; other exchanges keep theirs.
  void FilterSGE(ztproto::QuoteData& data) const;

 protected:
  void Filter(ztproto::QuoteData& data) override { FilterSGE(data); }

 private:
  std::unordered_set<std::string> m_blackList;
};

// Whole envelopes of minute or K-line replies, by first object and period.
class CKLineCache {
 public:
  // True when the first object and period of the request are cached; a
  // request without objects never is.
  bool HasKey(const ztproto::Request& req) const;
  // Replaces the envelope's content with the cached one; false (envelope
  // untouched) when absent.
  bool CopyEntry(std::int32_t period, const std::string& obj, ztproto::BaseMsg& out) const;

 private:
  CGuardedStore<std::map<std::string, std::string>> m_store;  // obj + period -> BaseMsg
};

// The objects whose data changed since the last TakeAll, each once.
class CChangedObjQueue : public CZTCriticalSection {
 public:
  explicit CChangedObjQueue(ztproto::ServiceType service) : m_service(service) {}

  // Queues the Obj of each QuoteData of a reply of this service with data,
  // whatever its Result.
  void MarkChanged(const ztproto::BaseMsg& msg);
  void MarkChanged(const ztproto::Response& rsp);
  // Appends the queued names in queue order and empties the queue.
  void TakeAll(std::vector<std::string>& out);

 private:
  const ztproto::ServiceType m_service;
  std::vector<std::string> m_names;
  std::unordered_set<std::string> m_queued;
};

// True when any of the objects is one of the changed names.
bool AnyChanged(const std::vector<std::string>& objs, const std::unordered_set<std::string>& changed);
