// The indicators the charts show, as one table of data: for each IndiType
// the pane kinds that show it (K-line and time-share), the list of the
// reply that carries it, its value lists in drawing order with their line
// colours, and its legend (title, labels, how values read). The overlay
// painters, the indicator panes and the legends all read this table;
// IndicatorValues reads one value list of a stored reply. Constant data and
// pure reads: any thread.
#pragma once

#include <google/protobuf/reflection.h>

#include <cstdint>
#include <optional>
#include <span>

#include "protocol/indicator.pb.h"
#include "ztwnd/ZtWndExport.h"
#include "ztwnd/chartdraw/ChartColors.h"
#include "ztwnd/chartdraw/DrawContext.h"

// How a legend prints the values of an indicator.
enum class ValueForm {
  kPrice,        // the current contract's price format
  kTwoDecimals,  // "%.2f", "N/A" from 1e10
  kWhole,        // a whole number, truncated toward zero
};

// How a pane draws a value list.
enum class SeriesRole {
  kLine,
  kBars,    // VOL: bars under the candles, before the lines
  kSticks,  // MACD: sticks from the zero level, after the lines
};

struct IndicatorSeries {
  int entry;              // record of the reply's list (the three MA periods: 0, 1, 2)
  const char* field;      // value list of the record
  ChartColor color;       // its line
  const char* label;      // its legend label, the value follows directly
  ChartColor labelColor;  // the line's colour, or the label's own for bars and sticks
  SeriesRole role = SeriesRole::kLine;
};

struct IndicatorSpec {
  ztproto::IndiType type;
  DrawContext::DataType klineKind;
  DrawContext::DataType minKind;  // kNone: not shown under the time-share chart
  const char* list;               // repeated field of IndiRsp holding the records
  const char* title;              // legend title; null: the period title (overlays)
  ValueForm form;
  std::span<const IndicatorSeries> series;  // in drawing and legend order
};

ZTWND_API std::span<const IndicatorSpec> Indicators();
// The row of an indicator, or of the pane kind that shows it; null for none.
ZTWND_API const IndicatorSpec* IndicatorOfType(ztproto::IndiType type);
ZTWND_API const IndicatorSpec* IndicatorOfKind(DrawContext::DataType kind);

// Files each indicator of a reply, as an IndiRsp holding that indicator
// alone, in the data slot of the context that shows it: the K-line kinds,
// or the time-share kinds (where BOLL has none); marks those contexts
// updated. Kinds the map lacks are skipped. Returns how many were stored.
ZTWND_API int StoreIndicatorReply(const ztproto::IndiRsp& reply, DrawContextMap& contexts, bool timeShare = false);

// One value list of a stored reply. A reply that is not an IndiRsp, lacks
// the record or the list reads as an empty list, so nothing is read out of
// range.
class ZTWND_API IndicatorValues {
 public:
  IndicatorValues() = default;
  IndicatorValues(const google::protobuf::Message* reply, const IndicatorSpec& spec, const IndicatorSeries& series);

  int size() const { return size_; }
  bool empty() const { return size_ == 0; }
  double operator[](int index) const;
  // The value truncated toward zero (0 for NaN and beyond 64 bits); as
  // stored for lists of whole numbers (VOL's volumes).
  std::int64_t Whole(int index) const;
  bool IsWhole() const;

 private:
  const google::protobuf::Message* record_ = nullptr;
  const google::protobuf::FieldDescriptor* field_ = nullptr;
  int size_ = 0;
  // The list itself, found once: a chart reads every value of it each paint.
  std::optional<google::protobuf::RepeatedFieldRef<double>> doubles_;
  std::optional<google::protobuf::RepeatedFieldRef<std::int64_t>> wholes_;
};
