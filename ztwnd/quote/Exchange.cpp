/*
 * Keeps a list of contracts with their latest quotes, one calculator per contract, and subscribes
 * to the data centre for them. Adding a contract creates its row and sends the requests; replies
 * are only put into a locked store, and nothing reaches a row until Update takes them out, parses
 * them and applies them. The same row objects are held by a map for lookup by id and by a vector
 * for the order on display, so adding and removing must change both. TakeChangedRows then tells
 * the caller which positions to redraw. The request switches have to be set before contracts are
 * added.
 */
#include "ztwnd/quote/Exchange.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "protocol/msgid.pb.h"
#include "protocol/quote.pb.h"
#include "ztbase/config/ZtCfg.h"
#include "ztdatacenter/quote/DataCenter.h"
#include "ztdatacenter/quote/Subscriptions.h"

namespace {

// Larger prices and NaN count as this when sorting, so they go last.
constexpr double kSortFloor = -4294967295.0;

// Takes the last element of a repeated field, so [7, 8] stores 8. An empty field leaves the stored
// value alone, which lets a partial update pass without wiping earlier prices.
void SetLastDouble(lua_calculator& row, const char* name, const google::protobuf::RepeatedField<double>& values) {
  if (!values.empty()) row.SetDouble(name, values.Get(values.size() - 1));
}

void SetLastInt(lua_calculator& row, const char* name, const google::protobuf::RepeatedField<std::int64_t>& values) {
  if (!values.empty()) row.SetInt64(name, values.Get(values.size() - 1));
}

// The weight and money types of whichever exchange block the contract has.
template <typename Block>
void SetTypes(lua_calculator& row, const Block& block) {
  if (block.has_weighttype()) row.SetInt64("WeightType", block.weighttype());
  if (block.has_pricemoneytype()) row.SetInt64("PriceMoneyType", block.pricemoneytype());
}

// What a row sorts by: numbers before texts before rows that have neither.
struct SortKey {
  // This rank remains only when a row has the field but none of the getters can read it.
  int rank = 2;
  long double number = 0;
  std::string text;
};

// Tries the integer getters before the double one and text last. A row without the field is ranked
// as a number holding the value of missing, so in a column of texts it stands ahead of them in
// both directions.
SortKey KeyOf(const lua_calculator& row, const std::string& field, long double missing) {
  SortKey key;
  std::int64_t i = 0;
  std::uint64_t u = 0;
  double d = 0;
  if (!row.Has(field)) {
    key.rank = 0;
    key.number = missing;
  } else if (row.GetInt64(field, i)) {
    key.rank = 0;
    key.number = static_cast<long double>(i);
  } else if (row.GetUInt64(field, u)) {
    key.rank = 0;
    key.number = static_cast<long double>(u);
  } else if (row.GetDouble(field, d)) {
    key.rank = 0;
    // NaN must not reach the comparison: it is neither less nor greater than any number, which
    // would break the strict ordering that the sort relies on.
    key.number = (std::isnan(d) || d > 4294967295.0) ? kSortFloor : d;
  } else if (row.GetString(field, key.text)) {
    key.rank = 1;
  }
  return key;
}

}  // namespace

// The reply store is a shared object of its own so that callbacks can hold it weakly and outlive
// this list.
CExchange::CExchange(std::string marketId)
    : m_pDataCenter(CDataCenter::getInstance()),
      m_strMarketId(std::move(marketId)),
      m_spReplies(std::make_shared<ReplyStore>()) {}

// Cancels the requests of each row and then the static ones, which are kept per exchange. A reply
// that still arrives once the store is gone finds its weak pointer expired and is dropped.
CExchange::~CExchange() {
  for (const auto& [id, req] : m_mapRowReq) CancelRow(req);
  if (m_pDataCenter != nullptr) {
    for (const auto& [exchange, handle] : m_mapStaticReq) {
      if (handle >= 0) m_pDataCenter->ReqCancel(handle, ztproto::ServiceStaticCode);
    }
  }
}

// A negative handle means that there is no request to cancel, as when SendQuoteRequest had no data
// centre to ask.
void CExchange::CancelRow(const RowRequests& req) {
  if (m_pDataCenter == nullptr) return;
  if (req.dyna >= 0) m_pDataCenter->ReqCancel(req.dyna, ztproto::ServiceDyna);
  if (req.mmp >= 0) m_pDataCenter->ReqCancel(req.mmp, ztproto::ServiceMmp);
  if (req.tick >= 0) m_pDataCenter->ReqCancel(req.tick, ztproto::ServiceTick);
}

// The switches are read when a contract's requests are sent. Changing them later neither starts
// nor cancels anything for rows already in the list.
void CExchange::SetReqSwitches(bool dyna, bool mmp, bool tick) {
  m_bReqDyna = dyna;
  m_bReqMmp = mmp;
  m_bReqTick = tick;
}

// Adding an id that is already in the list does nothing. The row is registered before its requests
// go out, so a reply has a row to land in.
void CExchange::AddContract(const std::string& id) {
  if (m_mapRows.count(id) != 0) return;
  RowPtr row = CreateLuaCalculator();
  row->SetString("Obj", id);
  // Numbers are not reused: RetainContracts leaves the counter as it is, so after adding A and B,
  // dropping A and adding C, the row of C gets 2 if A had 0.
  row->SetInt64("Index", m_nNextIndex++);
  m_mapRows[id] = row;
  m_vecRows.push_back(row);
  m_bReordered = true;

  // Codes may hold a point ("Au99.99.SGE"): the exchange follows the last one.
  std::string code;
  std::string exchange;
  ZtCfg::SplitObj(id, code, exchange);
  auto count = m_mapExchangeRows.find(exchange);
  // Only the first contract of an exchange sends the static request; later ones just raise the
  // count. The entry stays when its count falls to 0, so a contract that comes back does not send
  // it again.
  if (count == m_mapExchangeRows.end()) {
    ReqExchangeStatic(exchange);
    m_mapExchangeRows[exchange] = 1;
  } else {
    ++count->second;
  }
  ReqContractQuotes(id);
}

// Drops every row whose id is not in ids. Ids without a row are ignored, not added, and the
// remaining rows keep their order whatever the order of ids.
void CExchange::RetainContracts(const std::vector<std::string>& ids) {
  const std::set<std::string> kept(ids.begin(), ids.end());
  for (auto it = m_mapRows.begin(); it != m_mapRows.end();) {
    if (kept.count(it->first) != 0) {
      ++it;
      continue;
    }
    const RowPtr row = it->second;
    m_vecRows.erase(std::remove(m_vecRows.begin(), m_vecRows.end(), row), m_vecRows.end());
    // The rows below it moved up: the next build takes every row.
    m_bReordered = true;
    // The entry has to go along with the cancelled handles, because ReqContractQuotes sends
    // nothing for an id that still has one.
    if (auto req = m_mapRowReq.find(it->first); req != m_mapRowReq.end()) {
      CancelRow(req->second);
      m_mapRowReq.erase(req);
    }
    std::string code;
    std::string exchange;
    ZtCfg::SplitObj(it->first, code, exchange);
    // Only the count goes down here. The static request of the exchange stays open until the
    // destructor cancels it.
    if (auto count = m_mapExchangeRows.find(exchange); count != m_mapExchangeRows.end() && count->second > 0) {
      --count->second;
    }
    // m_setChanged may still hold the address of the removed row. It is only compared, not
    // dereferenced, and since m_bReordered is set the next TakeChangedRows clears it without
    // looking at it.
    it = m_mapRows.erase(it);
  }
}

// The handle is stored even if it is -1, so each exchange is asked at most once.
void CExchange::ReqExchangeStatic(const std::string& exchange) {
  if (m_mapStaticReq.count(exchange) != 0) return;
  m_mapStaticReq[exchange] = SendQuoteRequest(exchange, ztproto::ServiceStaticCode);
}

// Sends one request for each service switched on and records the handles under the id, so that
// they can be cancelled together. An entry is made even with all switches off.
void CExchange::ReqContractQuotes(const std::string& id) {
  if (m_mapRowReq.count(id) != 0) return;
  RowRequests req;
  if (m_bReqTick) req.tick = SendQuoteRequest(id, ztproto::ServiceTick);
  if (m_bReqMmp) req.mmp = SendQuoteRequest(id, ztproto::ServiceMmp);
  if (m_bReqDyna) req.dyna = SendQuoteRequest(id, ztproto::ServiceDyna);
  m_mapRowReq[id] = req;
}

// Returns the handle needed for cancelling, or -1 without a data centre.
int CExchange::SendQuoteRequest(const std::string& obj, ztproto::ServiceType service) {
  if (m_pDataCenter == nullptr) return -1;
  ztproto::Request req = zt_quote::Subscription(service, obj);
  if (service == ztproto::ServiceTick) {
    req.set_start(-1);  // the newest tick only
    req.set_count(1);
  }
  // The callback captures the store and not this object, so a late reply cannot touch a destroyed
  // CExchange. A strong pointer here would keep the store alive for as long as the callback
  // exists.
  std::weak_ptr<ReplyStore> store = m_spReplies;
  return m_pDataCenter->ReqQuote(std::move(req),
                                 [store](int reqId, google::protobuf::Message* msg) { StoreReply(store, reqId, msg); });
}

// Stores a copy, so nothing here depends on how long msg lives. A null message or one of another
// type fails the cast and is ignored. The copying is done before the lock is taken, to hold it
// only briefly.
void CExchange::StoreReply(const std::weak_ptr<ReplyStore>& store, int reqId, google::protobuf::Message* msg) {
  std::shared_ptr<ReplyStore> replies = store.lock();
  const auto* received = dynamic_cast<const ztproto::BaseMsg*>(msg);
  if (!replies || received == nullptr) return;
  auto copy = std::make_shared<ztproto::BaseMsg>(*received);
  CZTLock hold(replies->lock);
  // There is one slot per request: a second reply with the same reqId that comes before the next
  // Update replaces the first.
  replies->replies[reqId] = std::move(copy);
}

// Applies the stored replies in order of request id, not of arrival. Messages that are not
// responses, have no body or fail to parse are skipped, and the rest still go through.
void CExchange::Update() {
  std::map<int, std::shared_ptr<ztproto::BaseMsg>> taken;
  {
    // Swapping with an empty map keeps the lock short: parsing and running scripts happen after it
    // is released, so incoming replies do not wait for them.
    CZTLock hold(m_spReplies->lock);
    taken.swap(m_spReplies->replies);
  }
  for (const auto& [reqId, msg] : taken) {
    if (!msg->has_head() || msg->head().msgid() != ztproto::Msg_Response || !msg->has_body()) continue;
    ztproto::Response rsp;
    if (!rsp.ParsePartialFromString(msg->body().msgdata())) continue;
    ApplyResponse(rsp);
  }
}

// Marks the row as changed on lookup, before the caller knows whether the reply holds any data. An
// unknown id gives null and marks nothing, which is how replies for removed contracts are ignored.
lua_calculator* CExchange::ChangeRow(const std::string& id) {
  lua_calculator* row = FindRow(id);
  if (row != nullptr) m_setChanged.insert(row);
  return row;
}

// Returns true with the changed positions in ascending order, for example {0, 2} when the first
// and third rows changed. False means that rows were added, removed or sorted: positions is then
// empty and the caller has to rebuild every row. Either way the marks are cleared, so each change
// is reported once.
bool CExchange::TakeChangedRows(std::vector<int>& positions) {
  positions.clear();
  const bool kept = !m_bReordered;
  if (kept) {
    for (int i = 0; i < static_cast<int>(m_vecRows.size()); ++i) {
      if (m_setChanged.count(m_vecRows[static_cast<size_t>(i)].get()) != 0) positions.push_back(i);
    }
  }
  m_setChanged.clear();
  m_bReordered = false;
  return kept;
}

// The pointer belongs to the map and must not be kept beyond the next RetainContracts, which may
// drop the row.
lua_calculator* CExchange::FindRow(const std::string& id) const {
  auto it = m_mapRows.find(id);
  return it == m_mapRows.end() ? nullptr : it->second.get();
}

// Copies the values of one response into the rows, by service. The script path is worked out on
// the first call and kept for the rest of the run.
void CExchange::ApplyResponse(const ztproto::Response& rsp) {
  static const std::string script = ZtCfg().GetCfgDirectory() + "skin/modules/lua/quote.lua";
  for (const ztproto::QuoteData& data : rsp.data()) {
    switch (rsp.service()) {
      case ztproto::ServiceDyna: {
        lua_calculator* row = ChangeRow(data.obj());
        if (row == nullptr || !data.has_dynas()) break;
        const ztproto::QuoteDyna& d = data.dynas();
        SetLastDouble(*row, "OpenPrice", d.openprice());
        SetLastDouble(*row, "HighestPrice", d.highestprice());
        SetLastDouble(*row, "LowestPrice", d.lowestprice());
        SetLastDouble(*row, "LastPrice", d.lastprice());
        SetLastInt(*row, "Volume", d.volume());
        SetLastDouble(*row, "Amount", d.amount());
        // The script takes its reference from PreSettlementPrice and PreClosePrice, which the
        // static case below stores in the same row. It has to run after the new prices are set.
        row->RunFile(script, {"Change", "ChangeRatio", "Amplitude"});
        break;
      }
      case ztproto::ServiceMmp: {
        lua_calculator* row = ChangeRow(data.obj());
        if (row == nullptr || !data.has_mmps()) break;
        const ztproto::QuoteMmp& m = data.mmps();
        SetLastDouble(*row, "BuyPrice1", m.buyprice1());
        SetLastInt(*row, "BuyVolume1", m.buyvolume1());
        SetLastDouble(*row, "SellPrice1", m.sellprice1());
        SetLastInt(*row, "SellVolume1", m.sellvolume1());
        break;
      }
      case ztproto::ServiceTick: {
        lua_calculator* row = ChangeRow(data.obj());
        if (row == nullptr || !data.has_ticks()) break;
        SetLastInt(*row, "NowVolume", data.ticks().volume());
        break;
      }
      case ztproto::ServiceStaticCode: {
        if (!data.has_staticcodes()) break;
        for (const ztproto::InstrumentInfo& info : data.staticcodes().instruments()) {
          // In a static reply obj is the exchange, so the row's id is put together again:
          // "Au99.99" and "SGE" give "Au99.99.SGE". Instruments that are not in the list find no
          // row and are passed over.
          lua_calculator* row = ChangeRow(info.instrumentid() + "." + data.obj());
          if (row == nullptr) continue;
          // The has_ checks keep a field missing from the reply from overwriting a stored value
          // with its default.
          if (info.has_instrumentid()) row->SetString("InstrumentID", info.instrumentid());
          if (info.has_instrumentname()) row->SetString("InstrumentName", info.instrumentname());
          if (info.has_exchangeinstid()) row->SetString("ExchangeInstID", info.exchangeinstid());
          if (info.has_presettlementprice()) row->SetDouble("PreSettlementPrice", info.presettlementprice());
          if (info.has_precloseprice()) row->SetDouble("PreClosePrice", info.precloseprice());
          SetLimitPrices(*row, info.upperlimitprice(), info.lowerlimitprice());
          // The first block present supplies both types, and the others are not looked at.
          if (info.has_sgeinfo()) {
            SetTypes(*row, info.sgeinfo());
          } else if (info.has_intgoldinfo()) {
            SetTypes(*row, info.intgoldinfo());
          } else if (info.has_ctpinfo()) {
            SetTypes(*row, info.ctpinfo());
          }
        }
        break;
      }
      default: break;
    }
  }
}

// Mode -1 sorts downwards and any other value upwards. The vector is reordered in place, while the
// map by id is not touched.
void CExchange::Sort(const std::string& field, int mode) {
  // A row without the field counts as the floor in a column of prices and
  // as 0 in one of integers.
  long double missing = 0;
  // A single row that can be read as a double is enough to treat the whole column as prices, so
  // the kind is settled before any key is built.
  for (const RowPtr& row : m_vecRows) {
    double d = 0;
    if (row->GetDouble(field, d)) {
      missing = kSortFloor;
      break;
    }
  }
  std::vector<std::pair<SortKey, RowPtr>> keyed;
  keyed.reserve(m_vecRows.size());
  // The key is computed before the pointer is moved, since std::move is only a cast until the pair
  // is constructed. Afterwards m_vecRows holds null pointers until it is refilled below.
  for (RowPtr& row : m_vecRows) keyed.emplace_back(KeyOf(*row, field, missing), std::move(row));
  const bool down = mode == -1;
  // A strict ordering by (kind, value), stable so that equal rows keep
  // their order; texts run the other way about than numbers.
  std::stable_sort(keyed.begin(), keyed.end(), [down](const auto& a, const auto& b) {
    const SortKey& x = a.first;
    const SortKey& y = b.first;
    // The kind is compared the same way in both directions, so turning the sort round does not
    // bring texts ahead of numbers.
    if (x.rank != y.rank) return x.rank < y.rank;
    if (x.rank == 0) return down ? x.number > y.number : x.number < y.number;
    if (x.rank == 1) return down ? x.text < y.text : x.text > y.text;
    return false;
  });
  m_vecRows.clear();
  for (auto& [key, row] : keyed) m_vecRows.push_back(std::move(row));
  // Set even if the order came out the same, so the next TakeChangedRows returns false after every
  // sort.
  m_bReordered = true;
}

// Gives an empty string for a position outside the list.
std::string CExchange::GetObj(int position) const {
  RowPtr row = GetRow(position);
  std::string obj;
  if (row) row->GetString("Obj", obj);
  return obj;
}

// A position counts in the current order, so after a sort or a removal it may mean another
// contract. The returned pointer shares ownership, and a caller holding it keeps the row alive
// even after it leaves the list.
CExchange::RowPtr CExchange::GetRow(int position) const {
  if (position < 0 || position >= GetRowCount()) return nullptr;
  return m_vecRows[position];
}
