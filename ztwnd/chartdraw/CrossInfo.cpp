/*
 * Hands the values under the cross-hair to the info dialog through two shared records, one for
 * K-lines and one for minutes. A send function copies the chosen entry and the one before it into
 * a fresh record, appends a value from the chart, publishes the record and then sends the open
 * command. The readers take the last complete entry of a record and use the one before it for the
 * previous close or the minute's own volume. Publishing has to come before the command, which is
 * sent synchronously.
 */
#include "ztwnd/chartdraw/CrossInfo.h"

#include <algorithm>
#include <string>

#include "ztbase/cmd/CmdCenter.h"
#include "ztbase/cmd/UrlParameter.h"
#include "ztwnd/chartdraw/ChartText.h"
#include "ztwnd/chartdraw/DateStrip.h"

std::shared_ptr<ztproto::QuoteKline> CrossInfoKline;
std::shared_ptr<ztproto::QuoteMin> CrossInfoMin;

namespace {

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;

template <typename... Columns>
int Shortest(const Columns&... columns) {
  // Indexing by the shortest column keeps reads of the last entry in range when the lists differ
  // in length.
  return std::min({columns.size()...});
}

// Every repeated scalar list of the message gets entry a, then entry b,
// of the source's list; the bar count is that of `countField`.
bool CopyPair(Message& target, const Message* source, const char* countField, int a, int b) {
  if (source == nullptr) return false;
  const auto* descriptor = source->GetDescriptor();
  const auto* reflection = source->GetReflection();
  const int n = reflection->FieldSize(*source, descriptor->FindFieldByName(countField));
  // An index out of range refuses the whole copy and leaves the target as it was; equal indexes
  // are allowed and give the same entry twice.
  if (n < 1 || a < 0 || b < 0 || a >= n || b >= n) return false;
  for (int f = 0; f < descriptor->field_count(); ++f) {
    const FieldDescriptor* field = descriptor->field(f);
    const int size = reflection->FieldSize(*source, field);
    for (int index : {a, b}) {
      // A list too short for the index gets 0 instead, so the copied columns stay equally long.
      // SendMinCrossInfo relies on this: its reference price must land right after two buyprice1
      // entries.
      const bool has = index < size;
      switch (field->cpp_type()) {
        case FieldDescriptor::CPPTYPE_UINT64:
          reflection->AddUInt64(&target, field, has ? reflection->GetRepeatedUInt64(*source, field, index) : 0);
          break;
        case FieldDescriptor::CPPTYPE_INT64:
          reflection->AddInt64(&target, field, has ? reflection->GetRepeatedInt64(*source, field, index) : 0);
          break;
        case FieldDescriptor::CPPTYPE_DOUBLE:
          reflection->AddDouble(&target, field, has ? reflection->GetRepeatedDouble(*source, field, index) : 0.0);
          break;
        default: break;
      }
    }
  }
  return true;
}

// The dialog's open command for the data type, sent synchronously.
void SendOpenCommand(const char* dataType) {
  CUrlParameter params;
  params.SetString("Status", "Open");
  params.SetString("DataType", dataType);
  CCmdCenter::getInstance()->SendCmdToWnd("tracecrossinfoDlg?" + params.GetUrlParameter());
}

}  // namespace

// Takes ownership of the raw pointer, which must come from new and have no other owner.
void SetCrossInfoKline(ztproto::QuoteKline* record) { CrossInfoKline.reset(record); }
void SetCrossInfoKline(std::shared_ptr<ztproto::QuoteKline> record) { CrossInfoKline = std::move(record); }
void SetCrossInfoMin(ztproto::QuoteMin* record) { CrossInfoMin.reset(record); }
void SetCrossInfoMin(std::shared_ptr<ztproto::QuoteMin> record) { CrossInfoMin = std::move(record); }

bool CopyKlineBarPair(ztproto::QuoteKline& target, const ztproto::QuoteKline* series, int a, int b) {
  return CopyPair(target, series, "ID", a, b);
}

bool CopyMinBarPair(ztproto::QuoteMin& target, const ztproto::QuoteMin* mins, int a, int b) {
  return CopyPair(target, mins, "ID", a, b);
}

void SendKlineCrossInfo(const ztproto::QuoteKline* series, int c, int n, const DrawContext& main) {
  ztproto::QuoteKline record;
  // The first bar has no predecessor, so it is paired with itself and its previous close is its
  // own close.
  const bool copied = c >= 1 ? CopyKlineBarPair(record, series, c - 1, c) : CopyKlineBarPair(record, series, 0, 0);
  if (copied && !IsCurObjOutsideCondition0()) {
    // Zeroed and not cleared: CrossInfoBar counts these columns too, and empty ones would leave it
    // no bar.
    for (int k = 0; k < record.volume_size(); ++k) record.set_volume(k, 0);
    for (int k = 0; k < record.amount_size(); ++k) record.set_amount(k, 0.0);
  }
  if (copied && c >= 1) {
    // For bar 5 the times become those of bars 4 and 5 plus the date to show. The id list stays at
    // two, so CrossInfoBar can tell the extra entry from the pair.
    record.add_time(KlineBarDate(main.m_View.m_nPeriod, main.m_View.m_strTradingDay, series->time(c), c == n - 1));
    record.add_volume(c < series->volume_size() ? series->volume(c) : 0);
  }
  // Published even when the copy failed: the empty record then replaces the former one, and no
  // command follows.
  SetCrossInfoKline(std::make_shared<ztproto::QuoteKline>(record));
  if (record.time_size() > 1) SendOpenCommand("KLine");
}

void SendMinCrossInfo(double basePrice, const ztproto::QuoteMin* mins, int i) {
  ztproto::QuoteMin record;
  const bool copied = i >= 1 ? CopyMinBarPair(record, mins, i - 1, i) : CopyMinBarPair(record, mins, 0, 0);
  if (copied && !IsCurObjOutsideCondition0()) {
    for (int k = 0; k < record.volume_size(); ++k) record.set_volume(k, 0);
    for (int k = 0; k < record.amount_size(); ++k) record.set_amount(k, 0.0);
  }
  // After a copied pair this goes to index 2, equal to the id count, where CrossInfoMinute looks
  // for it.
  record.add_buyprice1(basePrice);
  SetCrossInfoMin(std::make_shared<ztproto::QuoteMin>(record));
  if (record.time_size() > 1) SendOpenCommand("MinLine");
}

std::optional<KlineInfoRecord> CrossInfoBar(const ztproto::QuoteKline* series, const std::string& contract) {
  if (series == nullptr) return std::nullopt;
  const int n = Shortest(series->id(), series->time(), series->high(), series->open(), series->low(), series->close(),
                         series->volume(), series->amount());
  if (n < 2) return std::nullopt;
  const int last = n - 1;
  KlineInfoRecord bar;
  bar.Obj = contract;
  // The cross-hair dates the bar in an entry after the pair (the newest bar
  // of a day chart by its trading day): the dialog shows that date, the one
  // of the cross-hair's time box.
  bar.time = series->time(series->time_size() > n ? series->time_size() - 1 : last);
  bar.high = series->high(last);
  bar.open = series->open(last);
  bar.low = series->low(last);
  bar.close = series->close(last);
  bar.volume = series->volume(last);
  bar.amount = series->amount(last);
  bar.preClose = series->close(last - 1);
  return bar;
}

std::optional<MinInfoRecord> CrossInfoMinute(const ztproto::QuoteMin* series, const std::string& contract) {
  if (series == nullptr) return std::nullopt;
  const int n = Shortest(series->id(), series->time(), series->price(), series->volume(), series->amount());
  if (n < 1) return std::nullopt;
  const int last = n - 1;
  MinInfoRecord minute;
  minute.Obj = contract;
  minute.time = series->time(last);
  minute.price = series->price(last);
  minute.totalVolume = series->volume(last);
  minute.totalAmount = series->amount(last);
  // The columns hold running totals, so a minute's own share is a difference: totals of 21 and 32
  // give 11.
  minute.volume = n > 1 ? minute.totalVolume - series->volume(last - 1) : minute.totalVolume;
  minute.amount = n > 1 ? minute.totalAmount - series->amount(last - 1) : minute.totalAmount;
  // The painter puts the chart's reference price after the minutes.
  const int reference = series->id_size();
  if (reference < series->buyprice1_size()) minute.buyPrice1 = series->buyprice1(reference);
  return minute;
}
