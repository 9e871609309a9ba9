// The plain records of the data centre's plain-struct request family: what
// its callers ask with, what they are answered with, and the per-kind state
// the family keeps (records received, requests waiting, their callables).
// The records are plain values, copied into and out of the stores; the
// stores take their own locks, so every member of a group may be used from
// any thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/Event.h"
#include "ztdatacenter/lock/ZTLock.h"
#include "ztdatacenter/quote/GuardedStore.h"
#include "ztdatacenter/quote/ReplyRegistry.h"

// (number, records): the number is the request id for static codes and the
// kind (1002, 1004, 1005, 1006) for quotes; the pointer is to a
// std::vector<tagExchange> or std::vector<tagQuoteRows<row>>, valid during
// the call only.
using PlainReplyCallback = std::function<void(int, void*)>;

// The kinds of the family's requests.
enum PlainReqKind : std::int32_t {
  PlainKind_Login = 1000,
  PlainKind_Static = 1001,
  PlainKind_Dyna = 1002,
  PlainKind_Mmp = 1004,
  PlainKind_Tick = 1005,
  PlainKind_KLine = 1006,
};

// ---- Requests ------------------------------------------------------------------

struct tagLoginReq {
  std::string strUserID;
  std::string strPassword;
  std::string strAppType;
  std::string strChannel;
  std::string strApplication;
};

struct tagStaticReq {
  bool bKeep = false;  // stays registered after a delivery
  std::vector<std::string> vecExchangeIDs;
};

// Dyna, order-book and tick requests.
struct tagQuoteReq {
  std::int32_t nSubType = 1;         // SubType; 2 (SubOn) stays registered after a delivery
  std::vector<std::string> vecObjs;  // contract ids such as "Au(T+D).SGE"
};
using tagDynaReq = tagQuoteReq;
using tagMmpReq = tagQuoteReq;
using tagTickReq = tagQuoteReq;

struct tagKLineReq {
  std::vector<std::string> vecObjs;
  std::int32_t nSubType = 1;
  std::int32_t nPeriod = 9;  // PeriodType
};

// ---- Answers -------------------------------------------------------------------

struct tagInstrument {
  std::string strInstrumentID;
  std::string strInstrumentName;
  std::string strExchangeInstID;
  double dPreSettlementPrice = 0;
  double dPreClosePrice = 0;
  double dPreOpenInterest = 0;
  double dPreDelta = 0;
  double dUpperLimitPrice = 0;
  double dLowerLimitPrice = 0;
};

// Texts in the local (GBK) code page. Of the trading times only the number
// of durations is kept.
struct tagExchange {
  std::string strExchangeID;
  std::string strExchangeName;
  std::string strTradingDay;
  std::int64_t Timezone = 0;
  std::int64_t Pre = 0;
  std::int64_t DurationCount = 0;
  std::int64_t Tail = 0;
  std::vector<tagInstrument> vecInstruments;
};

struct tagDynaRow {
  std::uint64_t ID = 0;
  std::int64_t Time = 0;
  double OpenPrice = 0;
  double HighestPrice = 0;
  double LowestPrice = 0;
  double LastPrice = 0;
  std::int64_t Volume = 0;
  double Amount = 0;
  std::int64_t TickCount = 0;
  double AveragePrice = 0;
};

struct tagMmpRow {
  std::uint64_t ID = 0;
  std::int64_t Time = 0;
  double BuyPrice1 = 0, BuyPrice2 = 0, BuyPrice3 = 0, BuyPrice4 = 0, BuyPrice5 = 0;
  std::int64_t BuyVolume1 = 0, BuyVolume2 = 0, BuyVolume3 = 0, BuyVolume4 = 0, BuyVolume5 = 0;
  double SellPrice1 = 0, SellPrice2 = 0, SellPrice3 = 0, SellPrice4 = 0, SellPrice5 = 0;
  std::int64_t SellVolume1 = 0, SellVolume2 = 0, SellVolume3 = 0, SellVolume4 = 0, SellVolume5 = 0;
};

struct tagTickRow {
  std::uint64_t ID = 0;
  std::int64_t Time = 0;
  double Price = 0;
  std::int64_t Volume = 0;
  std::int64_t property = 0;
};

struct tagKLineRow {
  std::uint64_t ID = 0;
  std::int64_t Time = 0;
  double High = 0;
  double Open = 0;
  double Low = 0;
  double Close = 0;
  std::int64_t Volume = 0;
  double Amount = 0;
  std::int64_t TickCount = 0;
};

// The rows of one object (the Obj of a QuoteData), one per entry of its Time column.
template <typename Row>
struct tagQuoteRows {
  std::string strObj;
  std::vector<Row> vecRows;
};

struct tagStaticRsp {
  std::vector<tagExchange> vecExchange;
};
template <typename Row>
struct tagRowsRsp {
  std::vector<tagQuoteRows<Row>> vecQuotes;
};
using tagDynaRsp = tagRowsRsp<tagDynaRow>;
using tagMmpRsp = tagRowsRsp<tagMmpRow>;
using tagTickRsp = tagRowsRsp<tagTickRow>;
using tagKLineRsp = tagRowsRsp<tagKLineRow>;

// ---- Per-kind state ------------------------------------------------------------------

// The key of a record is its first text: the exchange id or the object name.
inline const std::string& PlainKey(const tagExchange& r) { return r.strExchangeID; }
template <typename Row>
const std::string& PlainKey(const tagQuoteRows<Row>& r) {
  return r.strObj;
}

// One kind: the records received (one per key), the waiting requests (id ->
// keep value and codes) and their callables, and the wake event of its
// delivery procedure. Keep is the keep flag for static codes, the
// subscription type for quotes.
template <typename Record, typename Keep>
struct TPlainGroup {
  using Records = std::vector<Record>;
  using Request = std::pair<Keep, std::vector<std::string>>;
  using Requests = std::map<std::int32_t, Request>;

  // Every record whose key is one of the keys, key by key.
  Records SelectByKeys(const std::vector<std::string>& keys) const {
    return records.Shared([&](const Records& list) {
      Records out;
      for (const std::string& key : keys) {
        for (const Record& r : list) {
          if (PlainKey(r) == key) out.push_back(r);
        }
      }
      return out;
    });
  }
  // Overwrites the records of the same key, appends the others.
  void UpsertByKey(const Records& fresh) {
    records.Exclusive([&](Records& list) {
      for (const Record& r : fresh) {
        bool found = false;
        for (Record& old : list) {
          if (PlainKey(old) == PlainKey(r)) {
            old = r;
            found = true;
          }
        }
        if (!found) list.push_back(r);
      }
    });
  }
  // Whether the records hold every key (as many matches as keys).
  bool HasAllKeys(const std::vector<std::string>& keys) const {
    return records.Shared([&](const Records& list) {
      size_t matches = 0;
      for (const std::string& key : keys) {
        for (const Record& r : list) {
          if (PlainKey(r) == key) ++matches;
        }
      }
      return matches == keys.size();
    });
  }
  void PutScan(std::int32_t id, const Request& request) { requests.Put(id, request); }

  // The records of `snapshot` whose key is one of the keys, in list order;
  // true when every key matched.
  static bool SelectFrom(const std::vector<std::string>& keys, Records& out, const Records& snapshot) {
    size_t matches = 0;
    for (const Record& r : snapshot) {
      size_t hits = 0;
      for (const std::string& key : keys) {
        if (PlainKey(r) == key) ++hits;
      }
      if (hits > 0) out.push_back(r);
      matches += hits;
    }
    return matches == keys.size();
  }

  CGuardedStore<Records> records;
  CGuardedStore<Requests> requests;
  CReplyRegistry<PlainReplyCallback> registry;
  CEvent wake{FALSE, FALSE};
};

// The whole family, a member of the data centre.
struct TPlainFamily {
  CGuardedStore<std::int32_t> reqIdCounter;  // its own ids, apart from the centre's

  // The last login answer and the login slot.
  struct TLoginAnswer {
    std::int32_t code = 0;
    std::string msg, ID, Token, Tgt;
  };
  CZTCriticalSection loginLock;
  TLoginAnswer loginAnswer;
  std::int32_t loginReqID = 0;
  PlainReplyCallback loginCallback;

  TPlainGroup<tagExchange, bool> statics;
  TPlainGroup<tagQuoteRows<tagDynaRow>, std::int32_t> dyna;
  TPlainGroup<tagQuoteRows<tagMmpRow>, std::int32_t> mmp;
  TPlainGroup<tagQuoteRows<tagTickRow>, std::int32_t> tick;
  TPlainGroup<tagQuoteRows<tagKLineRow>, std::int32_t> kline;

  std::map<std::int32_t, std::int32_t> kinds;  // request id -> PlainReqKind, under the family's kind lock

  // Delivery procedures running on the centre; its destructor waits for them.
  std::mutex procLock;
  std::condition_variable procEnded;
  int procsRunning = 0;
};
