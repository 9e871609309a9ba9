/*
 * Turns the JSON text of a market description into a MarketDescription, stopping at the first
 * problem with a message that says where it is. LoadMarketFile reads the bytes and hands them to
 * ParseMarketJson, which checks the general settings, then walks the exchanges and passes each
 * instrument to ReadContract. The small readers return false with a bare message, and each caller
 * on the way out puts its own place in front: path, exchange, instrument. The result is filled in
 * place, so after a failure it may be partly filled and must not be used.
 */
#include "sim/market/MarketFile.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include "sim/market/Calendar.h"

namespace ztsim::market {
namespace {

using rapidjson::Value;

// ReadContract also has these names in its set of known keys and in its message, so a new block
// has to be added in all three places.
const char* const kBlocks[] = {"Sgeinfo", "ctpinfo", "intgoldinfo"};

// A missing key counts as success and leaves out as it was, so the caller's default stands. A key
// that is present must fit an int: 5.0, "5" and null are refused.
bool ReadInt(const Value& obj, const char* key, int& out, std::string& error) {
  auto it = obj.FindMember(key);
  if (it == obj.MemberEnd()) return true;
  if (!it->value.IsInt()) {
    error = std::string("\"") + key + "\" must be an integer";
    return false;
  }
  out = it->value.GetInt();
  return true;
}

// Missing keys are treated as in ReadInt. Whole numbers are accepted too, so 480 and 480.0 read
// the same.
bool ReadDouble(const Value& obj, const char* key, double& out, std::string& error) {
  auto it = obj.FindMember(key);
  if (it == obj.MemberEnd()) return true;
  if (!it->value.IsNumber()) {
    error = std::string("\"") + key + "\" must be a number";
    return false;
  }
  out = it->value.GetDouble();
  return true;
}

// With required set, a missing key fails; without it, out keeps its value. An empty text counts as
// present.
bool ReadString(const Value& obj, const char* key, std::string& out, bool required, std::string& error) {
  auto it = obj.FindMember(key);
  if (it == obj.MemberEnd()) {
    if (required) error = std::string("\"") + key + "\" is missing";
    return !required;
  }
  if (!it->value.IsString()) {
    error = std::string("\"") + key + "\" must be a text";
    return false;
  }
  out.assign(it->value.GetString(), it->value.GetStringLength());
  return true;
}

// Checks only that the list holds integers; whether the times form usable sessions is left to
// TradingCalendar::Validate, which also gets an empty list.
bool ReadDuration(const Value& obj, std::vector<int64_t>& out, std::string& error) {
  auto it = obj.FindMember("Duration");
  if (it == obj.MemberEnd() || !it->value.IsArray()) {
    error = "\"Duration\" must be a list of times";
    return false;
  }
  out.clear();
  for (const Value& v : it->value.GetArray()) {
    if (!v.IsInt64()) {
      error = "\"Duration\" must hold integers";
      return false;
    }
    out.push_back(v.GetInt64());
  }
  return TradingCalendar::Validate(out, error);
}

// Appends the fields in file order with the type they had in the JSON, without clearing the block
// first. Field names are not checked here; ReadContract looks up the ones it needs afterwards.
bool ReadBlock(const std::string& message, const Value& obj, InfoBlock& block, std::string& error) {
  if (!obj.IsObject()) {
    error = "\"" + message + "\" must be an object";
    return false;
  }
  block.message = message;
  for (auto m = obj.MemberBegin(); m != obj.MemberEnd(); ++m) {
    InfoField field;
    field.name.assign(m->name.GetString(), m->name.GetStringLength());
    const Value& v = m->value;
    if (v.IsString()) {
      field.kind = InfoField::Kind::kString;
      field.text.assign(v.GetString(), v.GetStringLength());
    } else if (v.IsBool()) {
      field.kind = InfoField::Kind::kBool;
      field.flag = v.GetBool();
    } else if (v.IsInt64()) {
      // This test has to come before IsNumber, which is true for integers as well. The value is
      // stored in both forms, so a reader that accepts any number can use real alone: 1 gives
      // integer 1 and real 1.0, while 0.2 gives only real.
      field.kind = InfoField::Kind::kInteger;
      field.integer = v.GetInt64();
      field.real = static_cast<double>(field.integer);
    } else if (v.IsNumber()) {
      field.kind = InfoField::Kind::kReal;
      field.real = v.GetDouble();
    } else {
      // Null, lists and nested objects end up here.
      error = "\"" + message + "." + field.name + "\" must be a text, a number or a flag";
      return false;
    }
    block.fields.push_back(std::move(field));
  }
  return true;
}

bool ReadContract(const Value& obj, const ExchangeDescription& exchange, ContractDescription& c, std::string& error) {
  static const std::set<std::string> known = {"InstrumentID", "InstrumentName", "price",      "volatility",
                                              "tradeRate",    "maxLots",        "bookLots",   "spot",
                                              "Sgeinfo",      "ctpinfo",        "intgoldinfo"};
  if (!obj.IsObject()) {
    error = "an instrument must be an object";
    return false;
  }
  // Optional keys fall back to defaults without a message, so a misspelt one would go unnoticed if
  // unknown keys were let through.
  for (auto m = obj.MemberBegin(); m != obj.MemberEnd(); ++m) {
    if (!known.count(m->name.GetString())) {
      error = std::string("unknown instrument key \"") + m->name.GetString() + "\"";
      return false;
    }
  }
  c.exchange = exchange.id;
  // InstrumentID is read first so that errors from the later checks can be reported with the
  // instrument's code.
  if (!ReadString(obj, "InstrumentID", c.code, true, error) ||
      !ReadString(obj, "InstrumentName", c.name, true, error) || !ReadDouble(obj, "price", c.price, error) ||
      !ReadDouble(obj, "volatility", c.volatility, error) || !ReadDouble(obj, "tradeRate", c.tradeRate, error) ||
      !ReadInt(obj, "maxLots", c.maxLots, error) || !ReadInt(obj, "bookLots", c.bookLots, error)) {
    return false;
  }
  if (auto it = obj.FindMember("spot"); it != obj.MemberEnd()) {
    if (!it->value.IsBool()) {
      error = "\"spot\" must be a flag";
      return false;
    }
    c.spot = it->value.GetBool();
  }
  // Every block found is appended to the same c.info; the count afterwards refuses an instrument
  // that has none or more than one.
  int blocks = 0;
  for (const char* name : kBlocks) {
    auto it = obj.FindMember(name);
    if (it == obj.MemberEnd()) continue;
    ++blocks;
    if (!ReadBlock(name, it->value, c.info, error)) return false;
  }
  if (blocks != 1) {
    error = "needs exactly one of \"Sgeinfo\", \"ctpinfo\" and \"intgoldinfo\"";
    return false;
  }
  // These point into c.info.fields, so nothing may be added to the block while they are in use.
  const InfoField* tick = c.info.Find("MinPriceChange");
  const InfoField* decimals = c.info.Find("PriceDecimalBitNum");
  const InfoField* unit = c.info.Find("TradingUnit");
  const InfoField* limit = c.info.Find("MaxPriceLimitPerc");
  if (tick == nullptr || tick->kind == InfoField::Kind::kString || tick->real <= 0) {
    error = "\"MinPriceChange\" must be a positive number";
    return false;
  }
  // The kind must be integer, so 2 passes but 2.0 is refused.
  if (decimals == nullptr || decimals->kind != InfoField::Kind::kInteger || decimals->integer < 0 ||
      decimals->integer > 8) {
    error = "\"PriceDecimalBitNum\" must be an integer from 0 to 8";
    return false;
  }
  if (unit == nullptr || unit->kind != InfoField::Kind::kInteger || unit->integer <= 0) {
    error = "\"TradingUnit\" must be a positive integer";
    return false;
  }
  c.tick = tick->real;
  c.decimals = static_cast<int>(decimals->integer);
  c.unit = static_cast<double>(unit->integer);
  // A percentage becomes a ratio: 10 gives 0.1. If the field is absent or a text, limitRatio keeps
  // its default.
  if (limit != nullptr && limit->kind != InfoField::Kind::kString) c.limitRatio = limit->real / 100;
  // Checked on the final values, so defaults of omitted keys must pass too. The price must exceed
  // one tick: with a tick of 0.2, a price of 0.2 is refused.
  if (c.price <= c.tick || c.volatility < 0 || c.volatility > 0.5 || c.tradeRate <= 0 || c.tradeRate > 1 ||
      c.maxLots < 1 || c.bookLots < 1) {
    error =
        "price, volatility (0 to 0.5), tradeRate (above 0, at most 1), maxLots and bookLots (at least 1) are out of "
        "range";
    return false;
  }
  return true;
}

}  // namespace

// Returns the first field of that name, or nullptr. The pointer is valid only until the fields
// change.
const InfoField* InfoBlock::Find(const std::string& name) const {
  for (const InfoField& f : fields) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

bool ParseMarketJson(const std::string& text, MarketDescription& desc, std::string& error) {
  rapidjson::Document doc;
  // The iterative parser keeps its state on the heap, so deeply nested input cannot exhaust the
  // call stack.
  doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
  if (doc.HasParseError()) {
    error = std::string("not JSON: ") + rapidjson::GetParseError_En(doc.GetParseError()) + " at offset " +
            std::to_string(doc.GetErrorOffset());
    return false;
  }
  if (!doc.IsObject()) {
    error = "the market file must hold an object";
    return false;
  }
  // Clears what an earlier use left behind, since omitted optional keys keep whatever is there. A
  // text that isn't a JSON object fails before this and leaves desc untouched.
  desc = MarketDescription{};
  std::string reference;
  if (!ReadInt(doc, "timezone", desc.tzHours, error) || !ReadString(doc, "referenceDate", reference, true, error) ||
      !ReadInt(doc, "historyDays", desc.historyDays, error) ||
      !ReadInt(doc, "intradayDays", desc.intradayDays, error) || !ReadInt(doc, "maxBars", desc.maxBars, error)) {
    return false;
  }
  int y = 0, mo = 0, d = 0;
  char tail = 0;
  // The final %c catches trailing characters: "2024-01-15" converts three items, "2024-01-15x"
  // four and "2024-01" two, and only three is accepted.
  if (std::sscanf(reference.c_str(), "%4d-%2d-%2d%c", &y, &mo, &d, &tail) != 3 || mo < 1 || mo > 12 || d < 1 ||
      d > 31) {
    error = "\"referenceDate\" must read YYYY-MM-DD";
    return false;
  }
  desc.referenceDay = DaysFromCivil(y, mo, d);
  if (desc.tzHours < -12 || desc.tzHours > 14 || desc.historyDays < 0 || desc.intradayDays < 1 || desc.maxBars < 1) {
    error = "timezone, historyDays, intradayDays (at least 1) or maxBars (at least 1) is out of range";
    return false;
  }
  auto exchanges = doc.FindMember("exchanges");
  if (exchanges == doc.MemberEnd() || !exchanges->value.IsArray() || exchanges->value.Empty()) {
    error = "\"exchanges\" must be a non-empty list";
    return false;
  }
  // Holds instrument ids and, under the prefix "exchange:", exchange ids, so one set finds repeats
  // of both without mixing them up.
  std::set<std::string> ids;
  for (const Value& e : exchanges->value.GetArray()) {
    ExchangeDescription exchange;
    if (!e.IsObject() || !ReadString(e, "ExchangeID", exchange.id, true, error) ||
        !ReadString(e, "ExchangeName", exchange.name, true, error) || !ReadDuration(e, exchange.duration, error)) {
      // A non-object fails without a message of its own, while the readers have already set
      // theirs. This relies on error being empty on entry.
      if (error.empty()) error = "an exchange must be an object";
      error = "exchange " + exchange.id + ": " + error;
      return false;
    }
    auto instruments = e.FindMember("Instruments");
    if (instruments == e.MemberEnd() || !instruments->value.IsArray()) {
      error = "exchange " + exchange.id + ": \"Instruments\" must be a list";
      return false;
    }
    for (const Value& i : instruments->value.GetArray()) {
      ContractDescription contract;
      // The contract is filled even on failure, as far as reading got, which gives the message its
      // code.
      if (!ReadContract(i, exchange, contract, error)) {
        error = "exchange " + exchange.id + ", instrument " + contract.code + ": " + error;
        return false;
      }
      if (!ids.insert(contract.Id()).second) {
        error = "instrument " + contract.Id() + " is listed twice";
        return false;
      }
      exchange.contracts.push_back(std::move(contract));
    }
    if (!ids.insert("exchange:" + exchange.id).second) {
      error = "exchange " + exchange.id + " is listed twice";
      return false;
    }
    desc.exchanges.push_back(std::move(exchange));
  }
  return true;
}

// Binary mode keeps the bytes unchanged, so the offset in a parse error matches the position in
// the file.
bool LoadMarketFile(const std::string& path, MarketDescription& desc, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (!ParseMarketJson(text.str(), desc, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

}  // namespace ztsim::market
