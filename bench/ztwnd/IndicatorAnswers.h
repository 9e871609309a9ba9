// What the indicator service would answer, for chart benchmarks: every
// list of each indicator asked for, as long as the series, with smooth
// made-up values. Pure function; any thread.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "protocol/indicator.pb.h"
#include "ztwnd/chartdraw/IndicatorTable.h"

namespace zt_bench {

// The answer for the listed types over `bars` bars; an empty list answers
// every indicator of the chart.
inline ztproto::IndiRsp IndicatorAnswer(const std::vector<int>& types, int bars) {
  ztproto::IndiRsp rsp;
  const auto* reflection = rsp.GetReflection();
  for (const IndicatorSpec& spec : ::Indicators()) {
    if (!types.empty() && std::find(types.begin(), types.end(), spec.type) == types.end()) continue;
    rsp.add_types(spec.type);
    const auto* list = rsp.GetDescriptor()->FindFieldByName(spec.list);
    for (std::size_t s = 0; s < spec.series.size(); ++s) {
      while (reflection->FieldSize(rsp, list) <= spec.series[s].entry) reflection->AddMessage(&rsp, list);
      auto* record = reflection->MutableRepeatedMessage(&rsp, list, spec.series[s].entry);
      if (const auto* errcode = record->GetDescriptor()->FindFieldByName("Errcode")) {
        record->GetReflection()->SetEnumValue(record, errcode, 0);
      }
      const auto* field = record->GetDescriptor()->FindFieldByName(spec.series[s].field);
      for (int i = 0; i < bars; ++i) {
        const double v = 50 + 10 * std::sin(i / (7.0 + static_cast<double>(s)));
        if (field->cpp_type() == google::protobuf::FieldDescriptor::CPPTYPE_INT64) {
          record->GetReflection()->AddInt64(record, field, static_cast<std::int64_t>(v * 100));
        } else {
          record->GetReflection()->AddDouble(record, field, spec.type == ztproto::MA ? v + 830 : v - 50);
        }
      }
    }
  }
  return rsp;
}

}  // namespace zt_bench
