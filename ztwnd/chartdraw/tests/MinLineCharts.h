// The fixture of the time-share painter tests: built minute lists and an
// exchange's static codes, a time-share window's contexts with the tool
// set, painted through the dispatcher under the drawing spy with the fake
// measurer.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/gdi/DrawingSpy.h"
#include "protocol/quote.pb.h"
#include "protocol/static.pb.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztwnd/chartdraw/ChartGdiTools.h"
#include "ztwnd/chartdraw/ChartText.h"
#include "ztwnd/chartdraw/MinLineMainPane.h"
#include "ztwnd/chartdraw/tests/ChartTest.h"

namespace zt_chart_test {

// 20:00 local on 1 March 2026, the start of an SGE trading day (2 March).
inline std::int64_t SessionStart() { return LocalTime(2026, 3, 1, 20, 0); }

struct Minute {
  double price;
  std::int64_t volume = 10;  // this minute's own lots
  double amount = -1;        // the minute's own amount; -1: price * lots * 1000
};

// A day's minutes from `first` on, one a minute, with running totals.
inline std::shared_ptr<ztproto::QuoteData> Minutes(const std::vector<Minute>& minutes, std::int64_t first) {
  auto data = std::make_shared<ztproto::QuoteData>();
  data->set_obj("Au(T+D).SGE");
  ztproto::QuoteMin* mins = data->mutable_mins();
  std::int64_t volume = 0;
  double amount = 0;
  for (std::size_t j = 0; j < minutes.size(); ++j) {
    volume += minutes[j].volume;
    amount +=
        minutes[j].amount < 0 ? minutes[j].price * static_cast<double>(minutes[j].volume) * 1000 : minutes[j].amount;
    mins->add_id(j + 1);
    mins->add_time(first + static_cast<std::int64_t>(j) * 60);
    mins->add_price(minutes[j].price);
    mins->add_volume(volume);
    mins->add_amount(amount);
  }
  return data;
}

// n minutes at the price of price(j).
template <typename Price>
std::shared_ptr<ztproto::QuoteData> Line(int n, std::int64_t first, Price price) {
  std::vector<Minute> minutes;
  for (int j = 0; j < n; ++j) minutes.push_back({price(j)});
  return Minutes(minutes, first);
}

// The SGE's static codes with Au(T+D): settlement 400, close 398, 1000 g a lot.
inline ztproto::StaticCode Statics(const std::string& exchange = "SGE") {
  ztproto::StaticCode statics;
  statics.set_exchangeid(exchange);
  statics.set_exchangename(exchange);
  statics.set_tradingday("20260302");
  statics.mutable_tradetime()->set_timezone(8);
  ztproto::InstrumentInfo* au = statics.add_instruments();
  au->set_instrumentid("Au(T+D)");
  au->set_instrumentname("黄金延期");
  au->set_presettlementprice(400);
  au->set_precloseprice(398);
  au->mutable_sgeinfo()->set_tradingunit(1000);
  return statics;
}

class MinLineCharts : public ChartTest {
 protected:
  void SetUp() override {
    Prepare();
    UseFakeText();
    ZtGlobal& global = *ZtGlobal::GetInstance();
    global.Set(GlobalKeyQuoteCurObjID(), std::string("Au(T+D).SGE"), false);
    global.Set(GlobalKeyQuoteCurObjName(), std::string("黄金延期"), false);
    tools.emplace();
    for (int kind : {1, 2, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 37, 38, 40}) {
      contexts[static_cast<DrawContext::DataType>(kind)] =
          std::make_shared<DrawContext>(static_cast<DrawContext::DataType>(kind));
    }
    ResetMain();
  }

  // A fresh main context: Au(T+D) of the SGE, one day of 660 slots.
  void ResetMain() {
    main = contexts[DrawContext::kMinMain] = std::make_shared<DrawContext>(DrawContext::kMinMain);
    main->m_StaticCode = Statics();
    main->m_strObj = "Au(T+D).SGE";
    main->m_View.m_nSessionMins = 660;
    main->m_View.m_nStartTime = SessionStart();
  }

  // Paints the pane of the kind through the dispatcher under a fresh spy.
  bool Paint(DrawContext::DataType kind, RECT rect) {
    spy.emplace(dc.hdc());
    return tools->DrawByDataType(&contexts, &rect, kind, dc.get());
  }
  void Store(DrawContext::DataType kind, std::shared_ptr<google::protobuf::Message> reply) {
    contexts[kind]->SetKline(std::move(reply));
  }
  ViewState& View(DrawContext::DataType kind = DrawContext::kMinMain) { return contexts[kind]->m_View; }
  // The GDI lines drawn in the colour.
  std::vector<zt::gdi::DrawnCall> LinesIn(COLORREF color, int style = PS_SOLID) {
    std::vector<zt::gdi::DrawnCall> lines;
    for (const zt::gdi::DrawnCall& c : spy->Of(zt::gdi::Drawn::kLine)) {
      if (c.penColor == color && c.penStyle == style) lines.push_back(c);
    }
    return lines;
  }

  std::optional<ChartGdiTools> tools;
  DrawContextMap contexts;
  std::shared_ptr<DrawContext> main;
  TestDc dc{1400, 900};
  std::optional<zt::gdi::DrawingSpy> spy;
};

}  // namespace zt_chart_test
