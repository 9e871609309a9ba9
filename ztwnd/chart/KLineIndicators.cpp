/*
 * Asks for a K-line series' indicators in one request and spreads the answer over the panes that
 * draw them. BuildKLineIndiReq derives types and parameters from the period and the number of
 * closes; RouteKlineReply later matches an answer to the last request id and passes it to
 * FileIndicatorReply. The indicator table joins the two ends: it gives a type its pane kind and
 * the name of its result list, which is read by protobuf reflection instead of a branch per type.
 */
#include "ztwnd/chart/KLineIndicators.h"

#include <google/protobuf/descriptor.h>

#include "protocol/msgid.pb.h"
#include "protocol/service.pb.h"
#include "ztwnd/chart/ChartRequests.h"
#include "ztwnd/chartdraw/IndicatorTable.h"

namespace {

using google::protobuf::FieldDescriptor;

// The order in which the types are asked for; long periods stop after VOL.
constexpr ztproto::IndiType kTypeOrder[] = {
    ztproto::MA,  ztproto::VOL,  ztproto::BOLL, ztproto::MACD, ztproto::PSY,  ztproto::CCI, ztproto::CR,  ztproto::DMI,
    ztproto::DMA, ztproto::TRIX, ztproto::BRAR, ztproto::WR,   ztproto::BIAS, ztproto::RSI, ztproto::KDJ,
};

// spec->list has to be the exact name of a repeated message field of IndiRsp: the lookup is by
// text, so a renamed proto field shows up only at run time.
const FieldDescriptor* ListOf(ztproto::IndiType type) {
  const IndicatorSpec* spec = IndicatorOfType(type);
  return spec == nullptr ? nullptr : ztproto::IndiRsp::descriptor()->FindFieldByName(spec->list);
}

}  // namespace

bool IsLongKLinePeriod(int period) {
  return period == ztproto::Season || period == ztproto::HalfYear || period == ztproto::Year;
}

ztproto::IndiReq BuildKLineIndiReq(int period, const ztproto::QuoteKline& klines) {
  const bool longPeriod = IsLongKLinePeriod(period);
  ztproto::IndiReq req;
  *req.mutable_srcdata() = klines;
  for (ztproto::IndiType type : kTypeOrder) {
    req.add_types(type);
    // VOL is second in kTypeOrder, so a long period lists MA and VOL alone; moving VOL in that
    // array changes what such a period asks for.
    if (longPeriod && type == ztproto::VOL) break;
  }
  // The averages the legend names, each only once the chart holds the bars
  // it needs: the rest read "-" rather than another average's value, and
  // the service is not asked for what it cannot compute.
  for (int n : kMaLengths) {
    // With 12 bars, 5 and 10 are added and 20 is left out; with none the MA list stays empty,
    // though MA is still among the types.
    if (n <= klines.close_size()) req.add_ma()->set_n(n);
  }
  auto* boll = req.add_boll();
  boll->set_n(26);
  boll->set_p(2);
  auto* vol = req.add_vol();
  vol->set_m1(longPeriod ? 1 : 5);
  vol->set_m2(longPeriod ? 2 : 10);
  vol->set_m3(longPeriod ? 3 : 20);
  auto* macd = req.add_macd();
  macd->set_short_(12);
  macd->set_middle(9);
  macd->set_long_(26);
  auto* kdj = req.add_kdj();
  kdj->set_n(9);
  kdj->set_m1(3);
  kdj->set_m2(3);
  auto* psy = req.add_psy();
  psy->set_n(12);
  psy->set_m(5);
  req.add_cci()->set_n(14);
  auto* cr = req.add_cr();
  cr->set_n(26);
  cr->set_m1(5);
  cr->set_m2(10);
  cr->set_m3(20);
  cr->set_m4(25);
  auto* dmi = req.add_dmi();
  dmi->set_m1(14);
  dmi->set_m2(6);
  auto* rsi = req.add_rsi();
  rsi->set_n1(7);
  rsi->set_n2(12);
  rsi->set_n3(24);
  auto* wr = req.add_wr();
  wr->set_n1(14);
  wr->set_n2(24);
  auto* dma = req.add_dma();
  dma->set_n1(10);
  dma->set_n2(50);
  dma->set_m(10);
  auto* trix = req.add_trix();
  trix->set_n(12);
  trix->set_m(20);
  auto* bias = req.add_bias();
  bias->set_n1(6);
  bias->set_n2(12);
  bias->set_n3(24);
  req.add_brar()->set_n(26);
  return req;
}

int FileIndicatorReply(const ztproto::IndiRsp& reply, DrawContextMap& contexts) {
  const google::protobuf::Reflection* reflection = reply.GetReflection();
  int filed = 0;
  for (int value : reply.types()) {
    // Checked before the cast, since the wire can carry a number that the enum does not have.
    if (!ztproto::IndiType_IsValid(value)) continue;
    const auto type = static_cast<ztproto::IndiType>(value);
    const IndicatorSpec* spec = IndicatorOfType(type);
    // A type without a table entry and a pane kind without a context both end as contexts.end(),
    // so one test skips either.
    auto it = spec == nullptr ? contexts.end() : contexts.find(spec->klineKind);
    if (it == contexts.end() || it->second == nullptr) continue;
    const FieldDescriptor* list = ListOf(type);
    auto one = std::make_shared<ztproto::IndiRsp>();
    one->add_types(type);
    for (int i = 0; i < reflection->FieldSize(reply, list); ++i) {
      // Copied, not referenced: the context keeps its message after the reply, a local of
      // RouteKlineReply, is gone.
      reflection->AddMessage(one.get(), list)->CopyFrom(reflection->GetRepeatedMessage(reply, list, i));
    }
    it->second->SetKline(std::move(one));
    it->second->m_bUpdated = 1;
    ++filed;
  }
  return filed;
}

void RouteKlineReply(const ztproto::BaseMsg& msg, int indicatorReqId, DrawContextMap& contexts,
                     KlineReplyHandler& handler) {
  const std::int64_t reqId = static_cast<std::int64_t>(msg.head().reqid());
  switch (msg.head().msgid()) {
    case ztproto::Msg_Response: {
      ztproto::Response rsp;
      // Parsed once here, so the handlers receive a decoded response and differ only by service.
      if (!ParseServiceReply(msg, rsp)) return;
      switch (rsp.service()) {
        case ztproto::ServiceStaticCode: handler.OnStaticCodeReply(rsp); break;
        case ztproto::ServiceHistKline: handler.OnHistKlineReply(reqId, rsp); break;
        case ztproto::ServiceKline: handler.OnKlineReply(reqId, rsp); break;
        default: break;
      }
      return;
    }
    case ztproto::Msg_IndiRsp: {
      // Only the answer to the last request: an older one was made over
      // older bars, or for a previous series or chart.
      if (indicatorReqId < 0 || reqId != indicatorReqId) return;
      // No answer came in time: the candles move on, the panes keep what they had.
      if (msg.head().has_error()) {
        handler.OnIndicatorsAnswered();
        return;
      }
      ztproto::IndiRsp rsp;
      if (!rsp.ParseFromString(msg.body().msgdata())) return;
      FileIndicatorReply(rsp, contexts);
      handler.OnIndicatorsAnswered();
      return;
    }
    default: return;
  }
}
