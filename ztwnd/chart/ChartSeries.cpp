/*
 * Treats a series message as a table through protobuf reflection, so one merge serves different
 * message types. The repeated numeric fields are picked out as columns, their shortest length
 * gives the row count, and rows are then copied cell by cell. Merging first levels the held
 * columns, because the choice between replacing and appending relies on equal lengths.
 */
#include "ztwnd/chart/ChartSeries.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

namespace {

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::Reflection;

// Strings, bools, enums, nested messages and single-valued fields are left out, so they neither
// limit the row count nor get merged.
bool IsColumn(const FieldDescriptor& field) {
  if (!field.is_repeated()) return false;
  switch (field.cpp_type()) {
    case FieldDescriptor::CPPTYPE_INT32:
    case FieldDescriptor::CPPTYPE_INT64:
    case FieldDescriptor::CPPTYPE_UINT32:
    case FieldDescriptor::CPPTYPE_UINT64:
    case FieldDescriptor::CPPTYPE_DOUBLE:
    case FieldDescriptor::CPPTYPE_FLOAT: return true;
    default: return false;
  }
}

std::vector<const FieldDescriptor*> Columns(const Message& series) {
  std::vector<const FieldDescriptor*> columns;
  const auto* descriptor = series.GetDescriptor();
  for (int i = 0; i < descriptor->field_count(); ++i) {
    if (IsColumn(*descriptor->field(i))) columns.push_back(descriptor->field(i));
  }
  return columns;
}

int ShortestColumn(const Message& series, const std::vector<const FieldDescriptor*>& columns) {
  // Without this, a message with no columns would report INT_MAX rows.
  if (columns.empty()) return 0;
  int rows = INT_MAX;
  for (const FieldDescriptor* column : columns) {
    rows = std::min(rows, series.GetReflection()->FieldSize(series, column));
  }
  return rows;
}

// Writes row `from` of `src` over row `to` of `dst` (to == size: appends).
void CopyCell(const Message& src, int from, Message& dst, int to, const FieldDescriptor* f) {
  const Reflection* in = src.GetReflection();
  const Reflection* out = dst.GetReflection();
  // An index equal to the current size has no element to set yet, so the value must be added
  // instead.
  const bool append = to == out->FieldSize(dst, f);
  switch (f->cpp_type()) {
// Reflection accessors must match the field's type, so each numeric type gets its own case with
// its own getter and setters.
#define ZT_SERIES_CELL(CPP, Kind)                           \
  case FieldDescriptor::CPP: {                              \
    const auto value = in->GetRepeated##Kind(src, f, from); \
    if (append) {                                           \
      out->Add##Kind(&dst, f, value);                       \
    } else {                                                \
      out->SetRepeated##Kind(&dst, f, to, value);           \
    }                                                       \
    break;                                                  \
  }
    ZT_SERIES_CELL(CPPTYPE_INT32, Int32)
    ZT_SERIES_CELL(CPPTYPE_INT64, Int64)
    ZT_SERIES_CELL(CPPTYPE_UINT32, UInt32)
    ZT_SERIES_CELL(CPPTYPE_UINT64, UInt64)
    ZT_SERIES_CELL(CPPTYPE_DOUBLE, Double)
    ZT_SERIES_CELL(CPPTYPE_FLOAT, Float)
#undef ZT_SERIES_CELL
    default: break;
  }
}

void CutTo(Message& series, const std::vector<const FieldDescriptor*>& columns, int rows) {
  const Reflection* r = series.GetReflection();
  for (const FieldDescriptor* column : columns) {
    while (r->FieldSize(series, column) > rows) r->RemoveLast(&series, column);
  }
}

}  // namespace

bool SplitContractId(const std::string& id, std::string& code, std::string& exchange) {
  // Searching from the end keeps points inside the code: "A.B.X" gives "A.B" and "X".
  const std::size_t point = id.rfind('.');
  if (point == std::string::npos) return false;
  code = id.substr(0, point);
  exchange = id.substr(point + 1);
  return true;
}

int SeriesRows(const Message& series) { return ShortestColumn(series, Columns(series)); }

// With held times 10, 20 and pushed times 20, 30, 25, the first replaces row 1, the second is
// appended as row 2, and 25 is dropped as older than 30; the result is 2.
int MergeSeriesRows(Message& held, const Message& pushed) {
  // The descriptors taken from held are also used to read pushed, which reflection allows only for
  // the same message type.
  if (held.GetDescriptor() != pushed.GetDescriptor()) return 0;
  const std::vector<const FieldDescriptor*> columns = Columns(held);
  const FieldDescriptor* time = held.GetDescriptor()->FindFieldByName("Time");
  // Time is read below with the repeated int64 getter, so any other shape of field is refused
  // before held is touched.
  if (time == nullptr || time->cpp_type() != FieldDescriptor::CPPTYPE_INT64 || !IsColumn(*time)) return 0;
  int rows = ShortestColumn(held, columns);
  // A column left longer than the rest would have its stale cell overwritten while the others
  // grew, so rows would no longer line up.
  CutTo(held, columns, rows);
  // One empty column in pushed makes this 0, and nothing is merged.
  const int incoming = ShortestColumn(pushed, columns);
  const Reflection* r = held.GetReflection();
  int merged = 0;
  for (int i = 0; i < incoming; ++i) {
    const std::int64_t when = pushed.GetReflection()->GetRepeatedInt64(pushed, time, i);
    int at = rows;
    if (rows > 0) {
      const std::int64_t last = r->GetRepeatedInt64(held, time, rows - 1);
      // Compared with the newest row so far, so a bar pushed twice in one
      // push is replaced, not doubled, and the series never runs backwards.
      if (when < last) continue;
      if (when == last) at = rows - 1;
    }
    for (const FieldDescriptor* column : columns) CopyCell(pushed, i, held, at, column);
    // Only an append adds a row; the next pushed row is then compared with this one.
    if (at == rows) ++rows;
    ++merged;
  }
  return merged;
}
