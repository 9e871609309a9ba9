/*
 * Describes the indicators as constant rows and uses those rows both to split a server reply and
 * to read it back. StoreIndicatorReply walks the rows and gives each matching context a message
 * with one indicator's records; IndicatorValues then opens one value list of such a message, named
 * by a row and one of its series. List and field names are plain strings resolved through protobuf
 * reflection at run time, so the compiler does not check them against the message definition. The
 * rows live as long as the program, so pointers and spans to them stay valid.
 */
#include "ztwnd/chartdraw/IndicatorTable.h"

#include <google/protobuf/descriptor.h>

#include <cmath>

namespace {

using C = ChartColor;
using T = DrawContext;

// Three records of one list, told apart by entry, each with its values in the field "Ma". The
// numbers in the labels are fixed text, so record 0 has to be the 5-period average, record 1 the
// 10 and record 2 the 20. Line series take their colours in the same order in every array: kK10,
// kK9, kK11, kK8, kK7.
constexpr IndicatorSeries kMa[] = {
    {0, "Ma", C::kK10, "MA5: ", C::kK10},
    {1, "Ma", C::kK9, "MA10: ", C::kK9},
    {2, "Ma", C::kK11, "MA20: ", C::kK11},
};
// One record holds all three lists here, so entry stays 0 and the field name tells them apart.
// "Boll" is also the name of the reply's list; the two are looked up in different messages, the
// record and the reply.
constexpr IndicatorSeries kBoll[] = {
    {0, "Boll", C::kK10, "MID: ", C::kK10},
    {0, "Ub", C::kK9, "UPPER: ", C::kK9},
    {0, "Lb", C::kK11, "LOWER: ", C::kK11},
};
// The bars stand first because series order is drawing order, and the averages have to lie over
// them. The label has a colour of its own, kT1, while the averages reuse their line colours.
constexpr IndicatorSeries kVol[] = {
    {0, "Vol", C::kK7, "VOL: ", C::kT1, SeriesRole::kBars},
    {0, "Ma1", C::kK10, "MA1: ", C::kK10},
    {0, "Ma2", C::kK9, "MA2: ", C::kK9},
    {0, "Ma3", C::kK11, "MA3: ", C::kK11},
};
// The sticks come last, after both lines, in the drawing and in the legend alike.
constexpr IndicatorSeries kMacd[] = {
    {0, "Dif", C::kK10, "DIF: ", C::kK10},
    {0, "Dea", C::kK9, "DEA: ", C::kK9},
    {0, "Macd", C::kK7, "MACD: ", C::kK11, SeriesRole::kSticks},
};
constexpr IndicatorSeries kKdj[] = {
    {0, "K", C::kK10, "K: ", C::kK10},
    {0, "D", C::kK9, "D: ", C::kK9},
    {0, "J", C::kK11, "J: ", C::kK11},
};
constexpr IndicatorSeries kRsi[] = {
    {0, "Rsi1", C::kK10, "RSI1: ", C::kK10},
    {0, "Rsi2", C::kK9, "RSI2: ", C::kK9},
    {0, "Rsi3", C::kK11, "RSI3: ", C::kK11},
};
constexpr IndicatorSeries kCr[] = {
    {0, "Cr", C::kK10, "CR: ", C::kK10}, {0, "Ma1", C::kK9, "MA1: ", C::kK9}, {0, "Ma2", C::kK11, "MA2: ", C::kK11},
    {0, "Ma3", C::kK8, "MA3: ", C::kK8}, {0, "Ma4", C::kK7, "MA4: ", C::kK7},
};
constexpr IndicatorSeries kPsy[] = {
    {0, "Psy", C::kK10, "PSY: ", C::kK10},
    {0, "Psyma", C::kK9, "PSYMA: ", C::kK9},
};
constexpr IndicatorSeries kWr[] = {
    {0, "Wr1", C::kK10, "WR1: ", C::kK10},
    {0, "Wr2", C::kK9, "WR2: ", C::kK9},
};
constexpr IndicatorSeries kDma[] = {
    {0, "Dif", C::kK10, "DIF: ", C::kK10},
    {0, "Difma", C::kK9, "DIFMA: ", C::kK9},
};
constexpr IndicatorSeries kTrix[] = {
    {0, "Trix", C::kK10, "TRIX: ", C::kK10},
    {0, "Matrix", C::kK9, "TRIXMA: ", C::kK9},
};
constexpr IndicatorSeries kBias[] = {
    {0, "Bias1", C::kK10, "BIAS1: ", C::kK10},
    {0, "Bias2", C::kK9, "BIAS2: ", C::kK9},
    {0, "Bias3", C::kK11, "BIAS3: ", C::kK11},
};
constexpr IndicatorSeries kBrar[] = {
    {0, "Br", C::kK10, "BR: ", C::kK10},
    {0, "Ar", C::kK9, "AR: ", C::kK9},
};
constexpr IndicatorSeries kCci[] = {
    {0, "Cci", C::kK10, "CCI: ", C::kK10},
};
// Field and label may differ: Di1 and Di2 are read from the record but appear as PDI and MDI.
constexpr IndicatorSeries kDmi[] = {
    {0, "Di1", C::kK10, "PDI: ", C::kK10},
    {0, "Di2", C::kK9, "MDI: ", C::kK9},
    {0, "Adx", C::kK11, "ADX: ", C::kK11},
    {0, "Adxr", C::kK8, "ADXR: ", C::kK8},
};

// MA and BOLL have no title since they are drawn over the main pane, and BOLL has no time-share
// kind. A list name must be a repeated message field of IndiRsp, because StoreIndicatorReply uses
// the descriptor it finds without a test; a series field that is not found merely reads as an
// empty list.
constexpr IndicatorSpec kIndicators[] = {
    {ztproto::MA, T::kKlineMa, T::kMinAverage, "Ma", nullptr, ValueForm::kPrice, kMa},
    {ztproto::BOLL, T::kKlineBoll, T::kNone, "Boll", nullptr, ValueForm::kPrice, kBoll},
    {ztproto::VOL, T::kKlineVol, T::kMinVolume, "Vol", "成交量VOL ", ValueForm::kWhole, kVol},
    {ztproto::MACD, T::kKlineMacd, T::kMinMacd, "Macd", "指数平滑异同平均线MACD", ValueForm::kTwoDecimals, kMacd},
    {ztproto::KDJ, T::kKlineKdj, T::kMinKdj, "Kdj", "随机指数KDJ", ValueForm::kTwoDecimals, kKdj},
    {ztproto::RSI, T::kKlineRsi, T::kMinRsi, "Rsi", "相对强弱指标RSI", ValueForm::kTwoDecimals, kRsi},
    {ztproto::CR, T::kKlineCr, T::kMinCr, "Cr", "能量指标CR", ValueForm::kTwoDecimals, kCr},
    {ztproto::PSY, T::kKlinePsy, T::kMinPsy, "Psy", "心理线PSY", ValueForm::kTwoDecimals, kPsy},
    {ztproto::WR, T::kKlineWr, T::kMinWr, "Wr", "威廉指数WR", ValueForm::kTwoDecimals, kWr},
    {ztproto::DMA, T::kKlineDma, T::kMinDma, "Dma", "平均线差DMA", ValueForm::kTwoDecimals, kDma},
    {ztproto::TRIX, T::kKlineTrix, T::kMinTrix, "Trix", "三重指数平均线TRIX", ValueForm::kTwoDecimals, kTrix},
    {ztproto::BIAS, T::kKlineBias, T::kMinBias, "Bias", "乖离率BIAS", ValueForm::kTwoDecimals, kBias},
    {ztproto::BRAR, T::kKlineBrar, T::kMinBrar, "Brar", "人气意愿指数ARBR", ValueForm::kTwoDecimals, kBrar},
    {ztproto::CCI, T::kKlineCci, T::kMinCci, "Cci", "顺势指标CCI", ValueForm::kTwoDecimals, kCci},
    {ztproto::DMI, T::kKlineDmi, T::kMinDmi, "Dmi", "趋向指数DMI", ValueForm::kTwoDecimals, kDmi},
};

}  // namespace

std::span<const IndicatorSpec> Indicators() { return kIndicators; }

const IndicatorSpec* IndicatorOfType(ztproto::IndiType type) {
  for (const IndicatorSpec& spec : kIndicators) {
    if (spec.type == type) return &spec;
  }
  return nullptr;
}

const IndicatorSpec* IndicatorOfKind(DrawContext::DataType kind) {
  for (const IndicatorSpec& spec : kIndicators) {
    // BOLL's row holds kNone as its time-share kind, so without the second test a lookup of kNone
    // would answer BOLL instead of null.
    if (spec.klineKind == kind || (spec.minKind == kind && kind != DrawContext::kNone)) return &spec;
  }
  return nullptr;
}

int StoreIndicatorReply(const ztproto::IndiRsp& reply, DrawContextMap& contexts, bool timeShare) {
  const google::protobuf::Reflection* reflection = reply.GetReflection();
  int stored = 0;
  for (const IndicatorSpec& spec : kIndicators) {
    const google::protobuf::FieldDescriptor* list = reply.GetDescriptor()->FindFieldByName(spec.list);
    const int records = reflection->FieldSize(reply, list);
    const DrawContext::DataType kind = timeShare ? spec.minKind : spec.klineKind;
    auto it = contexts.find(kind);
    // An indicator without records leaves its context untouched, so the data stored earlier and
    // its update flag remain. With timeShare set, BOLL always ends here, as its kind is kNone.
    if (records == 0 || kind == DrawContext::kNone || it == contexts.end() || it->second == nullptr) continue;
    auto one = std::make_shared<ztproto::IndiRsp>();
    one->add_types(spec.type);
    for (int i = 0; i < records; ++i) {
      // The records are copied, so the stored message does not depend on the lifetime of the
      // reply.
      reflection->AddMessage(one.get(), list)->CopyFrom(reflection->GetRepeatedMessage(reply, list, i));
    }
    it->second->SetKline(std::move(one));
    it->second->m_bUpdated = 1;
    ++stored;
  }
  return stored;
}

// Each failed lookup returns early with size_ still 0, which callers see as an empty list. The
// object keeps references into the reply and owns none of it, so the reply must outlive it and
// stay unchanged.
IndicatorValues::IndicatorValues(const google::protobuf::Message* reply, const IndicatorSpec& spec,
                                 const IndicatorSeries& series) {
  const auto* rsp = dynamic_cast<const ztproto::IndiRsp*>(reply);
  if (rsp == nullptr) return;
  const google::protobuf::FieldDescriptor* list = rsp->GetDescriptor()->FindFieldByName(spec.list);
  // With two MA records, entries 0 and 1 pass and entry 2 (MA20) reads as empty.
  if (list == nullptr || rsp->GetReflection()->FieldSize(*rsp, list) <= series.entry) return;
  const google::protobuf::Message& record = rsp->GetReflection()->GetRepeatedMessage(*rsp, list, series.entry);
  const google::protobuf::FieldDescriptor* field = record.GetDescriptor()->FindFieldByName(series.field);
  if (field == nullptr || !field->is_repeated()) return;
  if (field->cpp_type() == google::protobuf::FieldDescriptor::CPPTYPE_INT64) {
    wholes_.emplace(record.GetReflection()->GetRepeatedFieldRef<std::int64_t>(record, field));
  } else if (field->cpp_type() == google::protobuf::FieldDescriptor::CPPTYPE_DOUBLE) {
    doubles_.emplace(record.GetReflection()->GetRepeatedFieldRef<double>(record, field));
  } else {
    return;
  }
  record_ = &record;
  field_ = field;
  size_ = record.GetReflection()->FieldSize(record, field);
}

// The index must lie in 0 to size() - 1; on an empty object neither list may be set, so check the
// size first. Whole numbers beyond 2^53 may be rounded by the conversion to double; Whole returns
// them exactly.
double IndicatorValues::operator[](int index) const {
  return wholes_ ? static_cast<double>(wholes_->Get(index)) : doubles_->Get(index);
}

std::int64_t IndicatorValues::Whole(int index) const {
  if (wholes_) return wholes_->Get(index);
  // Truncated toward zero; NaN and values beyond the 64-bit range have no whole form.
  const double value = doubles_->Get(index);
  // The negated comparison also catches NaN, for which every ordering test is false. The bound
  // lies just under 2^63 (about 9.223e18), which keeps the cast below defined.
  if (!(std::fabs(value) < 9.2e18)) return 0;
  return static_cast<std::int64_t>(value);
}

// Tells the type of the list, not whether it has values: an existing 64-bit list of size 0 still
// answers true.
bool IndicatorValues::IsWhole() const {
  return field_ != nullptr && field_->cpp_type() == google::protobuf::FieldDescriptor::CPPTYPE_INT64;
}
