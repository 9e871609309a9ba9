/*
 * Copies market records into protobuf messages and writes Response bodies byte by byte. The Fill
 * functions append to parallel repeated fields, so one record is the same index in every list, and
 * each record must add to all of them. Prices are held as ticks and pass through the contract's
 * Price on the way out. SelectRange turns a request's Start and Count into the index range that
 * the tick, K-line and minute fillers take.
 */
#include "sim/quote/QuoteCodec.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <algorithm>
#include <limits>

#include "sim/net/Frame.h"

namespace ztsim::quote {
namespace {

using google::protobuf::FieldDescriptor;
using market::InfoBlock;
using market::InfoField;

// Finds the field by name through reflection and stores the value if its kind fits the field's C++
// type. On false the message is unchanged and error names the message and the field.
bool SetField(google::protobuf::Message* msg, const InfoField& f, std::string& error) {
  const FieldDescriptor* fd = msg->GetDescriptor()->FindFieldByName(f.name);
  const std::string where = msg->GetDescriptor()->name() + "." + f.name;
  if (fd == nullptr) {
    error = where + " is no field of the message";
    return false;
  }
  // FillStaticCode writes InstrumentID and the trading time itself, so a market file may not set
  // them.
  if (fd->is_repeated() || fd->cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE || f.name == "InstrumentID") {
    error = where + " is filled by the simulator";
    return false;
  }
  const google::protobuf::Reflection* r = msg->GetReflection();
  // An integer is also accepted for a double or float field. Those cases read f.real, so it must
  // hold the number for integers too.
  const bool number = f.kind == InfoField::Kind::kInteger || f.kind == InfoField::Kind::kReal;
  switch (fd->cpp_type()) {
    case FieldDescriptor::CPPTYPE_STRING:
      if (f.kind != InfoField::Kind::kString) break;
      r->SetString(msg, fd, f.text);
      return true;
    case FieldDescriptor::CPPTYPE_INT32:
      // A value outside 32 bits, such as 2147483648, is refused as a wrong type and not cut down.
      if (f.kind != InfoField::Kind::kInteger || f.integer < std::numeric_limits<int32_t>::min() ||
          f.integer > std::numeric_limits<int32_t>::max()) {
        break;
      }
      r->SetInt32(msg, fd, static_cast<int32_t>(f.integer));
      return true;
    case FieldDescriptor::CPPTYPE_INT64:
      if (f.kind != InfoField::Kind::kInteger) break;
      r->SetInt64(msg, fd, f.integer);
      return true;
    case FieldDescriptor::CPPTYPE_DOUBLE:
      if (!number) break;
      r->SetDouble(msg, fd, f.real);
      return true;
    case FieldDescriptor::CPPTYPE_FLOAT:
      if (!number) break;
      r->SetFloat(msg, fd, static_cast<float>(f.real));
      return true;
    case FieldDescriptor::CPPTYPE_BOOL:
      if (f.kind != InfoField::Kind::kBool) break;
      r->SetBool(msg, fd, f.flag);
      return true;
    // Field types without a case above, such as enums and unsigned integers, end in the error
    // below.
    default: break;
  }
  error = where + " has a value of the wrong type";
  return false;
}

// Any name other than the first two selects the intgoldinfo block. The mutable_ call creates the
// block, so it is present in the message even if no field is set afterwards.
google::protobuf::Message* BlockOf(const InfoBlock& block, ztproto::InstrumentInfo* info) {
  if (block.message == "Sgeinfo") return info->mutable_sgeinfo();
  if (block.message == "ctpinfo") return info->mutable_ctpinfo();
  return info->mutable_intgoldinfo();
}

void FillTradeTime(const market::TradingCalendar& calendar, ztproto::TradeTime* out) {
  out->set_timezone(calendar.TzHours());
  for (int64_t v : calendar.Duration()) out->add_duration(v);
}

}  // namespace

// Tries every configured field on a scratch message that is thrown away, using the same SetField
// as FillStaticCode. It stops at the first refusal and puts the contract's id before the text.
bool CheckInfoBlocks(const market::MarketDescription& desc, std::string& error) {
  for (const auto& e : desc.exchanges) {
    for (const auto& c : e.contracts) {
      ztproto::InstrumentInfo info;
      google::protobuf::Message* block = BlockOf(c.info, &info);
      for (const InfoField& f : c.info.fields) {
        if (!SetField(block, f, error)) {
          error = c.Id() + ": " + error;
          return false;
        }
      }
    }
  }
  return true;
}

// Writes the exchange's head data and then one instrument per contract, each with the block its
// description names. The same trading time is written for the exchange and again inside every
// block.
void FillStaticCode(const market::ExchangeMarket& exchange, ztproto::StaticCode* out) {
  out->set_exchangeid(exchange.Description().id);
  out->set_exchangename(exchange.Description().name);
  out->set_tradingday(market::DayText(exchange.TradingDay()));
  FillTradeTime(exchange.Calendar(), out->mutable_tradetime());
  for (const auto& c : exchange.Contracts()) {
    const market::ContractDescription& desc = c->Description();
    ztproto::InstrumentInfo* info = out->add_instruments();
    info->set_instrumentid(desc.code);
    info->set_instrumentname(desc.name);
    info->set_exchangeinstid(desc.code);
    info->set_presettlementprice(c->Price(c->PreSettle()));
    info->set_precloseprice(c->Price(c->PreClose()));
    // Without a positive upper limit both limit fields stay unset, so a reader can tell "no limit"
    // from a limit of 0.
    if (c->UpperLimit() > 0) {
      info->set_upperlimitprice(c->Price(c->UpperLimit()));
      info->set_lowerlimitprice(c->Price(c->LowerLimit()));
    }
    google::protobuf::Message* block = BlockOf(desc.info, info);
    const google::protobuf::Descriptor* d = block->GetDescriptor();
    const google::protobuf::Reflection* r = block->GetReflection();
    // Neither field lookup is checked, so every message BlockOf can return must have a text field
    // InstrumentID and a field Tradetime of type TradeTime.
    r->SetString(block, d->FindFieldByName("InstrumentID"), desc.code);
    FillTradeTime(exchange.Calendar(),
                  static_cast<ztproto::TradeTime*>(r->MutableMessage(block, d->FindFieldByName("Tradetime"))));
    // A refused field is left out of the reply without a word here; CheckInfoBlocks is the
    // function that reports it.
    std::string ignored;
    for (const InfoField& f : desc.info.fields) SetField(block, f, ignored);
  }
}

// Appends one snapshot. Before the first trade the open, high and low are sent as 0, while the
// last price is still sent from the snapshot.
void FillDyna(const market::ContractMarket& c, ztproto::QuoteDyna* out) {
  const market::Snapshot& s = c.Snap();
  const bool traded = s.trades > 0;
  out->add_id(c.Version());
  out->add_time(s.time);
  out->add_openprice(traded ? c.Price(s.open) : 0.0);
  out->add_highestprice(traded ? c.Price(s.high) : 0.0);
  out->add_lowestprice(traded ? c.Price(s.low) : 0.0);
  out->add_lastprice(c.Price(s.last));
  out->add_volume(s.volume);
  out->add_amount(s.amount);
  out->add_tickcount(s.trades);
  // Amount is money and volume is lots, so the contract unit is needed to get a price: 4500000
  // over 10 lots of 1000 gives 450. The volume test avoids a division by zero.
  out->add_averageprice(s.volume > 0 ? s.amount / (static_cast<double>(s.volume) * c.Description().unit) : 0.0);
}

// Appends one five-level book. The message has a separate field for each level, so book index 0
// goes to the fields ending in 1 and index 4 to those ending in 5.
void FillMmp(const market::ContractMarket& c, ztproto::QuoteMmp* out) {
  const market::Book book = c.CurrentBook();
  out->add_id(c.Version());
  out->add_time(c.Snap().time);
  const auto price = [&](int64_t ticks) { return c.Price(ticks); };
  out->add_buyprice1(price(book.bid[0]));
  out->add_buyprice2(price(book.bid[1]));
  out->add_buyprice3(price(book.bid[2]));
  out->add_buyprice4(price(book.bid[3]));
  out->add_buyprice5(price(book.bid[4]));
  out->add_buyvolume1(book.bidLots[0]);
  out->add_buyvolume2(book.bidLots[1]);
  out->add_buyvolume3(book.bidLots[2]);
  out->add_buyvolume4(book.bidLots[3]);
  out->add_buyvolume5(book.bidLots[4]);
  out->add_sellprice1(price(book.ask[0]));
  out->add_sellprice2(price(book.ask[1]));
  out->add_sellprice3(price(book.ask[2]));
  out->add_sellprice4(price(book.ask[3]));
  out->add_sellprice5(price(book.ask[4]));
  out->add_sellvolume1(book.askLots[0]);
  out->add_sellvolume2(book.askLots[1]);
  out->add_sellvolume3(book.askLots[2]);
  out->add_sellvolume4(book.askLots[3]);
  out->add_sellvolume5(book.askLots[4]);
}

// The id is the trade's place in the day counted from 1, so the trade at index 0 has id 1 whatever
// range is asked. An end beyond the list is cut to its size.
void FillTicks(const market::ContractMarket& c, size_t begin, size_t end, ztproto::QuoteTick* out) {
  const auto& trades = c.Trades();
  for (size_t i = begin; i < end && i < trades.size(); ++i) {
    out->add_id(i + 1);
    out->add_time(trades[i].time);
    out->add_price(c.Price(trades[i].price));
    out->add_volume(trades[i].lots);
    out->add_property(static_cast<int64_t>(trades[i].side));
  }
}

// A bar's id is its start time, so a bar sent again with newer figures keeps its id.
void FillKlines(const market::ContractMarket& c, const std::vector<market::Bar>& bars, size_t begin, size_t end,
                ztproto::QuoteKline* out) {
  for (size_t i = begin; i < end && i < bars.size(); ++i) {
    const market::Bar& b = bars[i];
    out->add_id(static_cast<uint64_t>(b.time));
    out->add_time(b.time);
    out->add_high(c.Price(b.high));
    out->add_open(c.Price(b.open));
    out->add_low(c.Price(b.low));
    out->add_close(c.Price(b.close));
    out->add_volume(b.volume);
    out->add_amount(b.amount);
    out->add_tickcount(b.trades);
  }
}

// Volume, amount, trade count, inner and outer are sent as totals since the first minute, so the
// sums run from index 0 even when begin is later. With minute volumes 5, 3 and 4 and begin 2, the
// one record sent has id 2 and volume 12.
void FillMins(const market::ContractMarket& c, const std::vector<market::MinuteRecord>& minutes, size_t begin,
              size_t end, ztproto::QuoteMin* out) {
  end = std::min(end, minutes.size());
  int64_t volume = 0, trades = 0, inner = 0, outer = 0;
  double amount = 0;
  for (size_t i = 0; i < end; ++i) {
    const market::MinuteRecord& m = minutes[i];
    volume += m.bar.volume;
    amount += m.bar.amount;
    trades += m.bar.trades;
    inner += m.inner;
    outer += m.outer;
    // Earlier minutes count towards the totals but are not sent.
    if (i < begin) continue;
    const market::Book book = c.BookAfter(m);
    // Minute ids count from 0, unlike tick ids.
    out->add_id(i);
    out->add_time(m.bar.time);
    out->add_price(c.Price(m.bar.close));
    out->add_volume(volume);
    out->add_amount(amount);
    out->add_tickcount(trades);
    out->add_buyprice1(c.Price(book.bid[0]));
    out->add_buyprice2(c.Price(book.bid[1]));
    out->add_buyprice3(c.Price(book.bid[2]));
    out->add_buyprice4(c.Price(book.bid[3]));
    out->add_buyprice5(c.Price(book.bid[4]));
    out->add_buyvolume1(book.bidLots[0]);
    out->add_buyvolume2(book.bidLots[1]);
    out->add_buyvolume3(book.bidLots[2]);
    out->add_buyvolume4(book.bidLots[3]);
    out->add_buyvolume5(book.bidLots[4]);
    out->add_sellprice1(c.Price(book.ask[0]));
    out->add_sellprice2(c.Price(book.ask[1]));
    out->add_sellprice3(c.Price(book.ask[2]));
    out->add_sellprice4(c.Price(book.ask[3]));
    out->add_sellprice5(c.Price(book.ask[4]));
    out->add_sellvolume1(book.askLots[0]);
    out->add_sellvolume2(book.askLots[1]);
    out->add_sellvolume3(book.askLots[2]);
    out->add_sellvolume4(book.askLots[3]);
    out->add_sellvolume5(book.askLots[4]);
    out->add_inner(inner);
    out->add_outter(outer);
  }
}

// Calendar periods carry a count of 0, as it has a meaning for minutes alone. For an unknown value
// out is left untouched.
bool ToPeriod(int periodType, market::Period& out) {
  using market::PeriodKind;
  switch (periodType) {
    case ztproto::Min1: out = {PeriodKind::kMinutes, 1}; return true;
    case ztproto::Min3: out = {PeriodKind::kMinutes, 3}; return true;
    case ztproto::Min5: out = {PeriodKind::kMinutes, 5}; return true;
    case ztproto::Min15: out = {PeriodKind::kMinutes, 15}; return true;
    case ztproto::Min30: out = {PeriodKind::kMinutes, 30}; return true;
    case ztproto::Min60: out = {PeriodKind::kMinutes, 60}; return true;
    case ztproto::Min120: out = {PeriodKind::kMinutes, 120}; return true;
    case ztproto::Min180: out = {PeriodKind::kMinutes, 180}; return true;
    case ztproto::Min240: out = {PeriodKind::kMinutes, 240}; return true;
    case ztproto::Day: out = {PeriodKind::kDay, 0}; return true;
    case ztproto::Week: out = {PeriodKind::kWeek, 0}; return true;
    case ztproto::Month: out = {PeriodKind::kMonth, 0}; return true;
    case ztproto::Season: out = {PeriodKind::kSeason, 0}; return true;
    case ztproto::HalfYear: out = {PeriodKind::kHalfYear, 0}; return true;
    case ztproto::Year: out = {PeriodKind::kYear, 0}; return true;
    default: return false;
  }
}

// With n 100, Start -1 and Count 30 give [70, 100), and Start 10 and Count 20 give [10, 30). The
// size of a negative Start does not matter: -5 selects the same records as -1. Count 0 gives an
// empty range at the end.
Range SelectRange(size_t n, int64_t start, int64_t count, size_t cap) {
  if (count == 0) return {n, n};
  Range r{0, n};
  if (start < 0) {
    const size_t want = count < 0 ? n : std::min(n, static_cast<size_t>(count));
    r.begin = n - want;
  } else {
    // A Start beyond the list is pulled back to n, which gives an empty range and keeps begin from
    // passing end.
    r.begin = std::min(n, static_cast<size_t>(start));
    if (count > 0) r.end = std::min(n, r.begin + static_cast<size_t>(count));
  }
  // With n 1000 and cap 100, Start 0 and Count -1 give [900, 1000), while Start 200 and Count 300
  // give [200, 300).
  if (r.end - r.begin > cap) {
    // Open-ended asks keep the newest; a window from Start keeps its front.
    if (start < 0 || count < 0) {
      r.begin = r.end - cap;
    } else {
      r.end = r.begin + cap;
    }
  }
  return r;
}

// Each literal byte is a protobuf tag, the field number times 8 plus the wire type: 0x08 is field
// 1 as a varint and 0x22 is field 4 with a length. Negative numbers are widened to 64 bits first,
// as protobuf encodes them. A null userData leaves the field out, which differs from sending 0.
ResponseBytes::ResponseBytes(int result, int service, const int64_t* userData) {
  bytes_.push_back(0x08);  // Result
  net::AppendVarint(bytes_, static_cast<uint64_t>(static_cast<int64_t>(result)));
  bytes_.push_back(0x10);  // Service
  net::AppendVarint(bytes_, static_cast<uint64_t>(static_cast<int64_t>(service)));
  if (userData != nullptr) {
    bytes_.push_back(0x18);  // UserData
    net::AppendVarint(bytes_, static_cast<uint64_t>(*userData));
  }
}

// Takes one serialized QuoteData. Repeating the tag for each record is how protobuf writes a
// repeated message field, so records can be appended one after another without knowing their
// number.
void ResponseBytes::AddEncoded(std::string_view quoteData) {
  bytes_.push_back(0x22);  // Data
  net::AppendVarint(bytes_, quoteData.size());
  bytes_.append(quoteData);
  ++records_;
}

void ResponseBytes::Add(const ztproto::QuoteData& quoteData) { AddEncoded(quoteData.SerializeAsString()); }

}  // namespace ztsim::quote
