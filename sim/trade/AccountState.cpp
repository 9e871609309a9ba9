// The trade accounts in the state file. Each record's fields are listed once,
// in its Fields function, for writing and reading alike: a field added to a
// record is a line there. A field missing from a file keeps its default, so
// files of an older build still read.
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "sim/trade/TradeAccounts.h"

namespace ztsim::trade {

namespace {

// Io is Out or In, and the type of each member picks the overload that handles it. The names are
// the keys in the file: after a rename, values stored under the old key are no longer found and
// the member keeps its default. The order of the lines matters only for the written text, since
// reading looks keys up by name.
template <class Io>
void Fields(Io& io, OrderRecord& r) {
  io("orderNo", r.orderNo);
  io("date", r.date);
  io("time", r.time);
  io("prodCode", r.prodCode);
  io("bs", r.bs);
  io("offsetFlag", r.offsetFlag);
  io("exchType", r.exchType);
  io("marketId", r.marketId);
  io("price", r.price);
  io("amount", r.amount);
  io("unmatched", r.unmatched);
  io("status", r.status);
  io("cancelTime", r.cancelTime);
  io("frozen", r.frozen);
}

template <class Io>
void Fields(Io& io, DealRecord& r) {
  io("date", r.date);
  io("time", r.time);
  io("matchNo", r.matchNo);
  io("orderNo", r.orderNo);
  io("prodCode", r.prodCode);
  io("bs", r.bs);
  io("offsetFlag", r.offsetFlag);
  io("exchType", r.exchType);
  io("marketId", r.marketId);
  io("price", r.price);
  io("amount", r.amount);
  io("turnover", r.turnover);
  io("fare", r.fare);
  io("margin", r.margin);
  io("profit", r.profit);
}

template <class Io>
void Fields(Io& io, PositionSide& r) {
  io("amount", r.amount);
  io("frozen", r.frozen);
  io("dayOpen", r.dayOpen);
  io("dayCover", r.dayCover);
  io("openPrice", r.openPrice);
  io("margin", r.margin);
}

template <class Io>
void Fields(Io& io, Position& r) {
  io("long", r.longSide);
  io("short", r.shortSide);
  io("unit", r.unit);
  io("lastSettle", r.lastSettle);
}

template <class Io>
void Fields(Io& io, TransferRecord& r) {
  io("date", r.date);
  io("serialNo", r.serialNo);
  io("accessWay", r.accessWay);
  io("amount", r.amount);
}

// The settings member is left out, so LoadState has to carry it over. The password hashes are
// listed, so for an account found in the file they replace the configured ones.
template <class Io>
void Fields(Io& io, Account& r) {
  io("passwordMd5", r.passwordMd5);
  io("fundPasswordMd5", r.fundPasswordMd5);
  io("balance", r.balance);
  io("fare", r.fare);
  io("frozen", r.frozen);
  io("orders", r.orders);
  io("deals", r.deals);
  io("positions", r.positions);
  io("transfers", r.transfers);
  io("pastOrders", r.pastOrders);
  io("pastDeals", r.pastDeals);
  io("pastTransfers", r.pastTransfers);
}

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// Writes a key and its value per call. For a nested record, Record opens an object and hands this
// same writer back to Fields, which goes on down to plain strings and numbers.
class Out {
 public:
  explicit Out(Writer& w) : w_(w) {}
  void operator()(const char* name, const std::string& v) {
    w_.Key(name);
    w_.String(v.data(), static_cast<rapidjson::SizeType>(v.size()));
  }
  // The value has to be finite, as JSON has no form for NaN or infinity and the writer refuses
  // them.
  void operator()(const char* name, const double& v) {
    w_.Key(name);
    w_.Double(v);
  }
  void operator()(const char* name, const int64_t& v) {
    w_.Key(name);
    w_.Int64(v);
  }
  template <class R>
  void operator()(const char* name, const std::vector<R>& list) {
    w_.Key(name);
    w_.StartArray();
    for (const R& r : list) Record(r);
    w_.EndArray();
  }
  // The map is walked in key order, so equal books give equal text, which lets tests compare
  // states as strings.
  template <class R>
  void operator()(const char* name, const std::map<std::string, R>& records) {
    w_.Key(name);
    w_.StartObject();
    for (const auto& [key, r] : records) {
      w_.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()));
      Record(r);
    }
    w_.EndObject();
  }
  // Catches every type without an overload of its own. A number member must be exactly double or
  // int64_t: an int would land here and fail to compile for want of a matching Fields, rather than
  // be converted.
  template <class R>
  void operator()(const char* name, const R& r) {
    w_.Key(name);
    Record(r);
  }
  template <class R>
  void Record(const R& r) {
    w_.StartObject();
    // Fields lists members for both directions; writing only reads them.
    Fields(*this, const_cast<R&>(r));
    w_.EndObject();
  }

 private:
  Writer& w_;
};

// Reads the fields of one object; the first wrong type ends it with the
// field's name as the reason.
class In {
 public:
  // Readers of nested records share this error string, so a mistake deep in one order also stops
  // the reading of the accounts around it.
  In(const rapidjson::Value& object, std::string& error) : object_(object), error_(error) {}
  void operator()(const char* name, std::string& v) {
    if (const rapidjson::Value* m = Member(name, &rapidjson::Value::IsString))
      v.assign(m->GetString(), m->GetStringLength());
  }
  void operator()(const char* name, double& v) {
    // IsNumber also accepts whole numbers, so 450 reads as 450.0.
    if (const rapidjson::Value* m = Member(name, &rapidjson::Value::IsNumber)) v = m->GetDouble();
  }
  void operator()(const char* name, int64_t& v) {
    // A number written with a decimal point is refused here: 3 passes, 3.0 is the wrong type.
    if (const rapidjson::Value* m = Member(name, &rapidjson::Value::IsInt64)) v = m->GetInt64();
  }
  template <class R>
  void operator()(const char* name, std::vector<R>& list) {
    const rapidjson::Value* m = Member(name, &rapidjson::Value::IsArray);
    if (m == nullptr) return;
    // A stored list replaces the one in memory, while a missing key leaves that as it is. Each new
    // entry starts from its defaults, which fields missing from the file keep.
    list.clear();
    for (const rapidjson::Value& item : m->GetArray()) {
      if (!Record(name, item, list.emplace_back())) return;
    }
  }
  template <class R>
  void operator()(const char* name, std::map<std::string, R>& records) {
    const rapidjson::Value* m = Member(name, &rapidjson::Value::IsObject);
    if (m == nullptr) return;
    records.clear();
    for (const auto& item : m->GetObject()) {
      // If a key occurs twice, the second object is read over the first, whose other fields
      // remain.
      if (!Record(name, item.value, records[item.name.GetString()])) return;
    }
  }
  template <class R>
  void operator()(const char* name, R& r) {
    if (const rapidjson::Value* m = Member(name, &rapidjson::Value::IsObject)) Record(name, *m, r);
  }
  template <class R>
  bool Record(const char* name, const rapidjson::Value& value, R& r) {
    if (!error_.empty()) return false;
    if (!value.IsObject()) {
      error_ = std::string("\"") + name + "\" holds something that is no record";
      return false;
    }
    // A new reader for the inner object, with the same error string.
    In in(value, error_);
    Fields(in, r);
    return error_.empty();
  }

 private:
  // Tells three cases apart: a missing key gives null without an error, a wrong type gives null
  // and sets the error, and a match gives the value. A JSON null counts as a wrong type. The check
  // is passed as a pointer to one of RapidJSON's Is functions.
  const rapidjson::Value* Member(const char* name, bool (rapidjson::Value::*is)() const) {
    if (!error_.empty()) return nullptr;
    const auto it = object_.FindMember(name);
    if (it == object_.MemberEnd()) return nullptr;
    if (!(it->value.*is)()) {
      error_ = std::string("\"") + name + "\" has the wrong type";
      return nullptr;
    }
    return &it->value;
  }

  const rapidjson::Value& object_;
  std::string& error_;
};

}  // namespace

std::string TradeAccounts::StateJson() const {
  rapidjson::StringBuffer text;
  Writer w(text);
  Out out(w);
  w.StartObject();
  // LoadState compares this day with its own to decide whether the records belong to the past.
  out("day", Date());
  w.Key("counters");
  w.StartObject();
  w.Key("order");
  // The counters are written directly because Out has no overload for unsigned numbers.
  w.Uint64(nextOrder_);
  w.Key("deal");
  w.Uint64(nextDeal_);
  w.Key("transfer");
  w.Uint64(nextTransfer_);
  w.EndObject();
  out("accounts", accounts_);
  w.EndObject();
  return text.GetString();
}

// Reads everything into local variables and touches the accounts and counters only once no error
// is left, so a refused file changes nothing. error must be empty on entry: any text in it stops
// the readers and makes the call fail.
bool TradeAccounts::LoadState(const std::string& json, std::string& error) {
  rapidjson::Document doc;
  doc.Parse(json.c_str(), json.size());
  if (doc.HasParseError() || !doc.IsObject()) {
    error = "the trade accounts are no JSON object";
    return false;
  }
  std::string day;
  std::map<std::string, Account> stored;
  In in(doc, error);
  in("day", day);
  in("accounts", stored);
  // Starts from the current values, so a counter missing from the file stays as it is.
  uint64_t counters[3] = {nextOrder_, nextDeal_, nextTransfer_};
  const auto found = doc.FindMember("counters");
  if (error.empty() && found != doc.MemberEnd()) {
    const char* names[3] = {"order", "deal", "transfer"};
    for (int i = 0; i < 3 && error.empty(); ++i) {
      const auto c = found->value.IsObject() ? found->value.FindMember(names[i]) : found->value.MemberEnd();
      if (!found->value.IsObject() || (c != found->value.MemberEnd() && !c->value.IsUint64())) {
        error = "\"counters\" has the wrong type";
      } else if (c != found->value.MemberEnd()) {
        counters[i] = c->value.GetUint64();
      }
    }
  }
  if (!error.empty()) return false;
  // Any difference counts as a new day, even a stored day later than today.
  const bool newDay = day != Date();
  // The configured accounts lead: one missing from the file keeps its fresh book, and a stored one
  // that is no longer configured is dropped and absent from the next save.
  for (auto& [id, account] : accounts_) {
    auto it = stored.find(id);
    if (it == stored.end()) continue;
    // The settings (name, keys) stay as configured; the rest is the file's.
    AccountSettings settings = std::move(account.settings);
    account = std::move(it->second);
    account.settings = std::move(settings);
    // Runs once the settings are back, so RollDay works on the complete account.
    if (newDay) RollDay(account);
  }
  // Numbering goes on from the file, so new orders do not reuse the numbers of stored ones.
  nextOrder_ = counters[0];
  nextDeal_ = counters[1];
  nextTransfer_ = counters[2];
  return true;
}

// The order of steps matters: cancel, then copy, then clear. Copying first would file waiting
// orders as still open.
void TradeAccounts::RollDay(Account& a) {
  for (OrderRecord& order : a.orders) {
    // Cancelling gives back what a waiting order holds: with 3 lots long and a waiting order to
    // close 1, the side's frozen amount returns from 1 to 0. Cancel must not add or remove entries
    // in a.orders, which this loop is walking.
    if (order.status == "o") Cancel(a, "", order.orderNo);
  }
  a.pastOrders.insert(a.pastOrders.end(), a.orders.begin(), a.orders.end());
  a.pastDeals.insert(a.pastDeals.end(), a.deals.begin(), a.deals.end());
  a.pastTransfers.insert(a.pastTransfers.end(), a.transfers.begin(), a.transfers.end());
  a.orders.clear();
  a.deals.clear();
  a.transfers.clear();
  a.fare = 0;
  for (auto& [code, p] : a.positions) {
    // Only the day's counts restart; amount, open price and margin carry over. 3 lots bought
    // yesterday stay 3, with dayOpen back at 0.
    for (PositionSide* side : {&p.longSide, &p.shortSide}) side->dayOpen = side->dayCover = 0;
  }
}

}  // namespace ztsim::trade
