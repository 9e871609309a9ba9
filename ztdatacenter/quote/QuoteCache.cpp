/*
 * Keeps the latest server replies as serialized protobuf text, keyed by exchange, object, or
 * object plus period, and builds reply messages from them for callers who ask by name. Incoming
 * messages are first checked for type and completeness, then split into entries that overwrite
 * older ones of the same key. Lookups and builds lock separately, so an entry found by one call
 * may have changed by the next. A separate queue collects the names of changed objects until a
 * consumer takes them all at once.
 */
#include "ztdatacenter/quote/QuoteCache.h"

#include "ztbase/config/ZtCfg.h"

namespace zt_quote {

// Also refuses a message that lacks required fields, without the error log ParseFromString would
// write. After false, out may be partly filled and must not be used.
bool ParseInner(const std::string& data, google::protobuf::MessageLite& out) {
  return out.ParsePartialFromString(data) && out.IsInitialized();
}

}  // namespace zt_quote

namespace {

// Compares without regard to ASCII case and independently of the locale: "Sge" matches, but a
// contract id such as "Au(T+D).SGE" fails on its length.
bool IsSge(const std::string& obj) {
  static constexpr char kSge[] = "SGE";
  if (obj.size() != 3) return false;
  for (size_t i = 0; i < 3; ++i) {
    const char c = obj[i];
    if ((c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c) != kSge[i]) return false;
  }
  return true;
}

}  // namespace

// ---- CStaticRspCache ----------------------------------------------------------

void CStaticRspCache::StoreStaticRsp(const ztproto::BaseMsg& msg) {
  if (!msg.head().has_msgid() || msg.head().msgid() != ztproto::Msg_StaticRsp) return;
  ztproto::StaticRsp rsp;
  if (!zt_quote::ParseInner(msg.body().msgdata(), rsp) || rsp.staticcodes_size() == 0) return;
  m_store.Exclusive([&](std::map<std::string, std::string>& store) {
    for (const ztproto::StaticCode& code : rsp.staticcodes()) {
      // Indexing creates a missing entry, and serializing replaces the old text, so the last code
      // wins if an exchange occurs twice.
      code.SerializeToString(&store[code.exchangeid()]);
    }
  });
}

// An empty list gives true.
bool CStaticRspCache::HasAllStatic(const std::vector<std::string>& exchanges) const {
  return m_store.Shared([&](const std::map<std::string, std::string>& store) {
    for (const std::string& id : exchanges) {
      if (store.count(id) == 0) return false;
    }
    return true;
  });
}

// All or nothing, in the order asked for. When an exchange is missing, out holds only the message
// type and no body data.
bool CStaticRspCache::BuildStaticRsp(const std::vector<std::string>& exchanges, ztproto::BaseMsg& out) const {
  out.Clear();
  out.mutable_head()->set_msgid(ztproto::Msg_StaticRsp);
  ztproto::StaticRsp rsp;
  const bool all = m_store.Shared([&](const std::map<std::string, std::string>& store) {
    for (const std::string& id : exchanges) {
      auto it = store.find(id);
      if (it == store.end()) return false;
      rsp.add_staticcodes()->ParsePartialFromString(it->second);
    }
    return true;
  });
  if (all) {
    rsp.SerializePartialToString(out.mutable_body()->mutable_msgdata());
  }
  return all;
}

// ---- CQuoteCache --------------------------------------------------------------

void CQuoteCache::StoreResponse(const ztproto::BaseMsg& msg) {
  if (!msg.head().has_msgid() || msg.head().msgid() != ztproto::Msg_Response) return;
  ztproto::Response rsp;
  if (zt_quote::ParseInner(msg.body().msgdata(), rsp)) StoreResponse(rsp);
}

void CQuoteCache::StoreResponse(const ztproto::Response& rsp) {
  // A reply with an error result is dropped here, so it cannot overwrite good entries.
  if (rsp.data_size() == 0 || rsp.service() != m_service || rsp.result() != ztproto::ErrServiceOK) return;
  CZTLock lock(*this);
  for (const ztproto::QuoteData& data : rsp.data()) {
    // Filter edits a copy because the reply is const; the key comes from the unedited data.
    ztproto::QuoteData kept(data);
    Filter(kept);
    kept.SerializePartialToString(&m_entries[data.obj()]);
  }
}

bool CQuoteCache::HasAll(const std::vector<std::string>& objs) {
  CZTLock lock(*this);
  for (const std::string& obj : objs) {
    if (m_entries.count(obj) == 0) return false;
  }
  return true;
}

bool CQuoteCache::BuildResponse(const std::vector<std::string>& objs, ztproto::BaseMsg& out) {
  return Build(objs, out, false);
}

bool CQuoteCache::BuildTickResponse(const std::vector<std::string>& objs, ztproto::BaseMsg& out) {
  return Build(objs, out, true);
}

// With A stored and B missing, a request for both gives true and A alone from BuildResponse, but
// false and no body data from BuildTickResponse. BuildResponse is true even if nothing was found.
bool CQuoteCache::Build(const std::vector<std::string>& objs, ztproto::BaseMsg& out, bool stopAtMissing) {
  out.Clear();
  out.mutable_head()->set_msgid(ztproto::Msg_Response);
  ztproto::Response rsp;
  rsp.set_result(ztproto::ErrServiceOK);
  rsp.set_service(m_service);
  {
    CZTLock lock(*this);
    for (const std::string& obj : objs) {
      auto it = m_entries.find(obj);
      if (it == m_entries.end()) {
        if (stopAtMissing) return false;
        continue;
      }
      rsp.add_data()->ParsePartialFromString(it->second);
    }
  }
  rsp.SerializePartialToString(out.mutable_body()->mutable_msgdata());
  return true;
}

// Absent keys are no error; the result is true either way.
bool CQuoteCache::EraseKeys(const std::vector<std::string>& keys) {
  CZTLock lock(*this);
  for (const std::string& key : keys) m_entries.erase(key);
  return true;
}

// ---- CStaticCodeCache ---------------------------------------------------------

CStaticCodeCache::CStaticCodeCache() : CQuoteCache(ztproto::ServiceStaticCode) {
  const std::vector<std::string>& list = ZtCfg().GetBlackStaticCodes();
  // The configured names are copied at construction, so later changes to that list do not reach
  // this copy.
  m_blackList.insert(list.begin(), list.end());
}

void CStaticCodeCache::FilterSGE(ztproto::QuoteData& data) const {
  // The presence test comes before the mutable access below, which would otherwise create an empty
  // staticcodes field.
  if (m_blackList.empty() || !IsSge(data.obj()) || !data.has_staticcodes()) return;
  auto* instruments = data.mutable_staticcodes()->mutable_instruments();
  int kept = 0;
  // Moves the kept instruments to the front, then cuts the tail. For A, X, B with X listed, B
  // swaps with X at position 1, kept ends at 2, and one element is deleted.
  for (int i = 0; i < instruments->size(); ++i) {
    if (m_blackList.count(instruments->Get(i).instrumentid()) != 0) continue;
    if (kept != i) instruments->SwapElements(kept, i);  // keeps the order of those that stay
    ++kept;
  }
  instruments->DeleteSubrange(kept, instruments->size() - kept);
}

// ---- CKLineCache ----------------------------------------------------------------

bool CKLineCache::HasKey(const ztproto::Request& req) const {
  if (req.objs_size() == 0) return false;
  // The key is the name followed by the period in decimal, such as "Au(T+D).SGE9" for period 9,
  // and must be formed as in CopyEntry. Only the first name is looked up.
  const std::string key = req.objs(0) + std::to_string(static_cast<std::int32_t>(req.period()));
  return m_store.Shared([&](const std::map<std::string, std::string>& store) { return store.count(key) != 0; });
}

// The stored text is a whole envelope, so it is parsed straight into out. On a miss out stays as
// it was, whereas Build clears it first.
bool CKLineCache::CopyEntry(std::int32_t period, const std::string& obj, ztproto::BaseMsg& out) const {
  const std::string key = obj + std::to_string(period);
  return m_store.Shared([&](const std::map<std::string, std::string>& store) {
    auto it = store.find(key);
    if (it == store.end()) return false;
    out.ParsePartialFromString(it->second);
    return true;
  });
}

// ---- CChangedObjQueue ---------------------------------------------------------

void CChangedObjQueue::MarkChanged(const ztproto::BaseMsg& msg) {
  if (!msg.head().has_msgid() || msg.head().msgid() != ztproto::Msg_Response) return;
  ztproto::Response rsp;
  if (zt_quote::ParseInner(msg.body().msgdata(), rsp)) MarkChanged(rsp);
}

void CChangedObjQueue::MarkChanged(const ztproto::Response& rsp) {
  if (rsp.data_size() == 0 || rsp.service() != m_service) return;
  CZTLock lock(*this);
  for (const ztproto::QuoteData& data : rsp.data()) {
    // The set filters repeats and the vector keeps the order of first arrival: A, B, A queues A
    // and B.
    if (m_queued.insert(data.obj()).second) m_names.push_back(data.obj());
  }
}

// Appends to what out already holds. Both containers are emptied under the same lock; a name left
// in m_queued would never be queued again.
void CChangedObjQueue::TakeAll(std::vector<std::string>& out) {
  CZTLock lock(*this);
  out.insert(out.end(), std::make_move_iterator(m_names.begin()), std::make_move_iterator(m_names.end()));
  m_names.clear();
  m_queued.clear();
}

// False if either side is empty.
bool AnyChanged(const std::vector<std::string>& objs, const std::unordered_set<std::string>& changed) {
  for (const std::string& obj : objs) {
    if (changed.count(obj) != 0) return true;
  }
  return false;
}
