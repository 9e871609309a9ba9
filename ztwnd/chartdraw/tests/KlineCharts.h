// The fixture of the K-line painter tests: built series, indicator replies
// filled through the indicator table, and a K-line window's contexts with
// the tool set, painted under the drawing spy with the fake measurer.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/gdi/DrawingSpy.h"
#include "protocol/indicator.pb.h"
#include "protocol/quote.pb.h"
#include "protocol/service.pb.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztwnd/chartdraw/ChartGdiTools.h"
#include "ztwnd/chartdraw/ChartText.h"
#include "ztwnd/chartdraw/IndicatorTable.h"
#include "ztwnd/chartdraw/tests/ChartTest.h"

namespace zt_chart_test {

struct Bar {
  double open;
  double high;
  double low;
  double close;
  std::int64_t volume = 100;
};

// Local midnight of 2 January 2024, the first bar of the built day series.
inline constexpr std::int64_t kFirstDay = 1704124800;

inline std::shared_ptr<ztproto::QuoteKline> Series(const std::vector<Bar>& bars, std::int64_t start = kFirstDay,
                                                   std::int64_t step = 86400) {
  auto k = std::make_shared<ztproto::QuoteKline>();
  for (std::size_t i = 0; i < bars.size(); ++i) {
    k->add_id(i + 1);
    k->add_time(start + static_cast<std::int64_t>(i) * step);
    k->add_open(bars[i].open);
    k->add_high(bars[i].high);
    k->add_low(bars[i].low);
    k->add_close(bars[i].close);
    k->add_volume(bars[i].volume);
  }
  return k;
}

// n bars going up and down around 400, every one with a body and shadows.
inline std::shared_ptr<ztproto::QuoteKline> Walk(int n, std::int64_t start = kFirstDay, std::int64_t step = 86400) {
  std::vector<Bar> bars;
  for (int i = 0; i < n; ++i) {
    const double mid = 400 + (i % 10) - (i % 7);
    const bool up = i % 3 != 0;
    bars.push_back({up ? mid - 1 : mid + 1, mid + 2, mid - 2, up ? mid + 1 : mid - 1, 1000 + 10 * (i % 5)});
  }
  return Series(bars, start, step);
}

// A reply holding one record of the indicator (MA: three), its every value
// list `length` long with value(series, index).
inline std::shared_ptr<ztproto::IndiRsp> Reply(const IndicatorSpec& spec, int length,
                                               const std::function<double(int, int)>& value) {
  auto rsp = std::make_shared<ztproto::IndiRsp>();
  rsp->add_types(spec.type);
  const auto* reflection = rsp->GetReflection();
  const auto* list = rsp->GetDescriptor()->FindFieldByName(spec.list);
  for (std::size_t s = 0; s < spec.series.size(); ++s) {
    const IndicatorSeries& series = spec.series[s];
    while (reflection->FieldSize(*rsp, list) <= series.entry) reflection->AddMessage(rsp.get(), list);
    google::protobuf::Message* record = reflection->MutableRepeatedMessage(rsp.get(), list, series.entry);
    const auto* field = record->GetDescriptor()->FindFieldByName(series.field);
    for (int i = 0; i < length; ++i) {
      if (field->cpp_type() == google::protobuf::FieldDescriptor::CPPTYPE_INT64) {
        record->GetReflection()->AddInt64(record, field, static_cast<std::int64_t>(value(static_cast<int>(s), i)));
      } else {
        record->GetReflection()->AddDouble(record, field, value(static_cast<int>(s), i));
      }
    }
  }
  return rsp;
}

class KlineCharts : public ChartTest {
 protected:
  void SetUp() override {
    Prepare();
    UseFakeText();
    ZtGlobal::GetInstance()->Set(GlobalKeyQuoteCurObjID(), std::string("Au(T+D).SGE"), false);
    tools.emplace();
    for (auto kind : {DrawContext::kKlineMain, DrawContext::kSpare, DrawContext::kKlineMa, DrawContext::kKlineBoll,
                      DrawContext::kKlineVol, DrawContext::kKlineMacd, DrawContext::kKlineKdj, DrawContext::kKlineRsi,
                      DrawContext::kKlineCr, DrawContext::kKlinePsy, DrawContext::kKlineWr, DrawContext::kKlineDma,
                      DrawContext::kKlineTrix, DrawContext::kKlineBias, DrawContext::kKlineBrar, DrawContext::kKlineCci,
                      DrawContext::kKlineDmi, DrawContext::kDateStrip}) {
      contexts[kind] = std::make_shared<DrawContext>(kind);
    }
    main = contexts[DrawContext::kKlineMain];
    main->m_View.m_nShowCount = 70;
  }

  void Load(std::shared_ptr<ztproto::QuoteKline> series, int visible = 70) {
    main->SetKline(std::move(series));
    main->m_View.m_nShowCount = visible;
  }
  void Store(DrawContext::DataType kind, std::shared_ptr<google::protobuf::Message> reply) {
    contexts[kind]->SetKline(std::move(reply));
  }
  // Paints the pane of the kind through the dispatcher under a fresh spy.
  bool Paint(DrawContext::DataType kind, RECT rect) {
    spy.emplace(dc.hdc());
    return tools->DrawByDataType(&contexts, &rect, kind, dc.get());
  }
  const ztproto::QuoteKline& Kline() { return static_cast<const ztproto::QuoteKline&>(*main->GetKline()); }

  std::optional<ChartGdiTools> tools;
  DrawContextMap contexts;
  std::shared_ptr<DrawContext> main;
  TestDc dc{1400, 900};
  std::optional<zt::gdi::DrawingSpy> spy;
};

}  // namespace zt_chart_test
