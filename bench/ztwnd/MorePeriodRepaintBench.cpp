// The multi-period page at 1920 x 1080, nine cells of Au(T+D).SGE (the
// time-share and Min1 to Min240 with their VOL panes), loaded from the
// in-process simulator through the real data centre.
//
// BM_MorePeriodRepaint: one push to each cell (made before timing), handed to the cells as their
// reply queues hand them on the UI thread (a bar for each K-line cell, then
// the answer to the indicator request that bar raised, a minute for the
// time-share cell), then the UI thread runs until every cell has repainted.
//
// BM_MorePeriodIndicatorRequests: the simulator moving and pushing at its
// default interval; the indicator requests the page sends per second (every
// handled K-line push of a cell asks once).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/FrameFloor.h"
#include "ZTControls/ControlMessages.h"
#include "bench/ztwnd/IndicatorAnswers.h"
#include "platform/headless/Headless.h"
#include "protocol/msgid.pb.h"
#include "protocol/service.pb.h"
#include "sim/Simulator.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/global/GlobalKeys.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztdatacenter/quote/DataCenter.h"
#include "ztwnd/chart/KlineMorePreiodWnd.h"

namespace {

using T = DrawContext;

const bool kEnvironment = [] {
  setenv("ZT_BACKEND", "headless", 0);
  setenv("ZT_PROGRAM_DIR", ZT_BIN_DIR "/", 0);
  setenv("TZ", "Asia/Shanghai", 0);
  return true;
}();

constexpr char kContract[] = "Au(T+D).SGE";

std::shared_ptr<ztproto::QuoteKline> BarsOf(CMoreKlineWnd& cell) {
  return std::dynamic_pointer_cast<ztproto::QuoteKline>(cell.GetContext(T::kKlineMain)->GetKline());
}

ztproto::BaseMsg Envelope(int reqId, ztproto::EnumMsgID msgId, const google::protobuf::Message& body) {
  ztproto::BaseMsg msg;
  msg.mutable_head()->set_reqid(static_cast<std::uint64_t>(static_cast<std::int64_t>(reqId)));
  msg.mutable_head()->set_msgid(msgId);
  body.SerializeToString(msg.mutable_body()->mutable_msgdata());
  return msg;
}

// A push of the newest row again with another price: it replaces that row.
template <typename Rows>
ztproto::BaseMsg LastRowPush(int reqId, ztproto::ServiceType service, const Rows& rows,
                             Rows* (ztproto::QuoteData::*slot)(), double price) {
  ztproto::Response rsp;
  rsp.set_result(ztproto::ErrServiceOK);
  rsp.set_service(service);
  ztproto::QuoteData& data = *rsp.add_data();
  data.set_obj(kContract);
  Rows& push = *(data.*slot)();
  const google::protobuf::Reflection* reflection = rows.GetReflection();
  const google::protobuf::Descriptor* type = rows.GetDescriptor();
  for (int f = 0; f < type->field_count(); ++f) {
    const google::protobuf::FieldDescriptor* field = type->field(f);
    const int last = reflection->FieldSize(rows, field) - 1;
    if (last < 0) continue;
    switch (field->cpp_type()) {
      case google::protobuf::FieldDescriptor::CPPTYPE_INT64:
        reflection->AddInt64(&push, field, reflection->GetRepeatedInt64(rows, field, last));
        break;
      case google::protobuf::FieldDescriptor::CPPTYPE_UINT64:
        reflection->AddUInt64(&push, field, reflection->GetRepeatedUInt64(rows, field, last));
        break;
      case google::protobuf::FieldDescriptor::CPPTYPE_DOUBLE:
        reflection->AddDouble(&push, field,
                              field->name() == "Close" || field->name() == "Price"
                                  ? price
                                  : reflection->GetRepeatedDouble(rows, field, last));
        break;
      default: break;
    }
  }
  return Envelope(reqId, ztproto::Msg_Response, rsp);
}

// The simulator, the data centre aimed at it, and the page on a top-level
// of the screen's size with nine cells placed and filled.
class Page {
 public:
  explicit Page(double speed) {
    (void)kEnvironment;
    ZtCfg cfg;
    cfg.LoadLayOutFile("layout.json");
    cfg.LoadOtherFile();
    ztsim::SimOptions options = ztsim::InProcessOptions(ZT_SOURCE_DIR);
    options.seed = 7;
    options.speed = speed;
    ztsim::ParseMarketTime("2026-03-03 14:00:00", 8, options.start);
    sim_ = std::make_unique<ztsim::Simulator>(options);
    if (!sim_->Start(error_)) return;
    ZtGlobal::GetInstance()->Set(zt::gkey::IpAddrTcp, "127.0.0.1:" + std::to_string(sim_->QuotePort()), false);
    ZtGlobal::GetInstance()->Set(zt::gkey::QuoteCurObjID, std::string(kContract), false);
    CDataCenter* center = CDataCenter::getInstance();
    if (!zt::headless::RunUntil([&] { return center->GetConStatus() == 0; }, 10000)) {
      error_ = "no quote link";
      return;
    }
    host_.CreateEx(0, nullptr, L"bench", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 1920, 1080), nullptr, 0);
    page_.Create(nullptr, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 1920, 1080), &host_, 10);
    page_.SendMessage(WM_CUSTOMTAB_CLICK, 2, CKlineMorePreiodWnd::kGridTabIndex);  // "9图"
    page_.SendReq(kContract);
    if (!zt::headless::RunUntil([&] { return Filled(); }, 20000)) error_ = "the cells did not fill";
  }
  ~Page() {
    if (page_.GetSafeHwnd() != nullptr) page_.DestroyWindow();
    if (host_.GetSafeHwnd() != nullptr) host_.DestroyWindow();
    zt::headless::RunUntilIdle();
    CDataCenter::DestroyDataCenter();
  }
  Page(const Page&) = delete;
  Page& operator=(const Page&) = delete;

  const std::string& Error() const { return error_; }
  CMoreMinLineWnd& MinLine() { return *page_.GetCells()[0]->GetMinLine(); }
  CMoreKlineWnd& Kline(int cell) { return *page_.GetCells()[cell]->GetKline(); }

  // The answer each K-line cell's indicator request gets from the service,
  // addressed to no request yet: only its count of bars matters.
  std::vector<ztproto::BaseMsg> IndicatorAnswers() {
    std::vector<ztproto::BaseMsg> answers(CKlineMorePreiodWnd::kCells);
    for (int cell = 1; cell < CKlineMorePreiodWnd::kCells; ++cell) {
      CMoreKlineWnd& kline = Kline(cell);
      const std::shared_ptr<ztproto::QuoteKline> bars = BarsOf(kline);
      const ztproto::IndiReq req = BuildMoreKlineIndiReq(kline.GetPeriod(), *bars);
      answers[cell] = Envelope(-1, ztproto::Msg_IndiRsp,
                               zt_bench::IndicatorAnswer({req.types().begin(), req.types().end()}, bars->close_size()));
    }
    return answers;
  }
  // Every K-line cell gets its answer to the request it has open.
  void AnswerIndicators(std::vector<ztproto::BaseMsg>& answers) {
    for (int cell = 1; cell < CKlineMorePreiodWnd::kCells; ++cell) {
      CMoreKlineWnd& kline = Kline(cell);
      answers[cell].mutable_head()->set_reqid(
          static_cast<std::uint64_t>(static_cast<std::int64_t>(kline.GetIndicatorReqId())));
      kline.OnQuoteResponse(answers[cell]);
    }
  }
  // The newest indicator request id of the page.
  int LastIndicatorReqId() {
    int last = -1;
    for (int cell = 1; cell < CKlineMorePreiodWnd::kCells; ++cell)
      last = std::max(last, Kline(cell).GetIndicatorReqId());
    return last;
  }

 private:
  bool Filled() {
    if (MinLine().GetDay() == nullptr) return false;
    for (int cell = 1; cell < CKlineMorePreiodWnd::kCells; ++cell) {
      const std::shared_ptr<ztproto::QuoteKline> bars = BarsOf(Kline(cell));
      if (bars == nullptr || bars->close_size() == 0 || Kline(cell).GetIndicatorReqId() < 0) return false;
    }
    return true;
  }

  std::string error_;
  std::unique_ptr<ztsim::Simulator> sim_;
  CWnd host_;
  CKlineMorePreiodWnd page_;
};

void BM_MorePeriodRepaint(benchmark::State& state) {
  Page page(0);
  if (!page.Error().empty()) {
    state.SkipWithError(page.Error().c_str());
    return;
  }
  std::vector<ztproto::BaseMsg> answers = page.IndicatorAnswers();
  page.AnswerIndicators(answers);
  zt::headless::RunUntilIdle();
  // The pushes are made before timing, as they arrive made from the network:
  // two prices in turn, so each frame differs from the last.
  struct Pushes {
    std::vector<ztproto::BaseMsg> bars{CKlineMorePreiodWnd::kCells};
    ztproto::BaseMsg minute;
  } pushes[2];
  for (int turn = 0; turn < 2; ++turn) {
    const double price = 600 + turn;
    for (int cell = 1; cell < CKlineMorePreiodWnd::kCells; ++cell) {
      CMoreKlineWnd& kline = page.Kline(cell);
      pushes[turn].bars[cell] = LastRowPush(kline.GetKlineReqId(), ztproto::ServiceKline, *BarsOf(kline),
                                            &ztproto::QuoteData::mutable_klines, price);
    }
    CMoreMinLineWnd& min = page.MinLine();
    pushes[turn].minute = LastRowPush(min.GetMinReqId(), ztproto::ServiceMin, min.GetDay()->mins(),
                                      &ztproto::QuoteData::mutable_mins, price);
  }
  int frame = 0;
  for (auto _ : state) {
    const Pushes& turn = pushes[++frame % 2];
    for (int cell = 1; cell < CKlineMorePreiodWnd::kCells; ++cell) page.Kline(cell).OnQuoteResponse(turn.bars[cell]);
    page.AnswerIndicators(answers);
    page.MinLine().OnQuoteResponse(turn.minute);
    zt::headless::RunUntilIdle();
  }
  state.counters["cells"] = CKlineMorePreiodWnd::kCells;
}
BENCHMARK(BM_MorePeriodRepaint)->Unit(benchmark::kMillisecond);

void BM_MorePeriodIndicatorRequests(benchmark::State& state) {
  Page page(1);
  if (!page.Error().empty()) {
    state.SkipWithError(page.Error().c_str());
    return;
  }
  double requests = 0;
  double seconds = 0;
  for (auto _ : state) {
    const int first = page.LastIndicatorReqId();
    const auto start = std::chrono::steady_clock::now();
    zt::headless::RunUntil([] { return false; }, 5000);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Nothing else asks the data centre meanwhile: its ids count the requests.
    requests += page.LastIndicatorReqId() - first;
  }
  state.counters["indicator_requests_per_s"] = requests / seconds;
  state.counters["push_interval_ms"] = ztsim::SimOptions().intervalMs;
}
BENCHMARK(BM_MorePeriodIndicatorRequests)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The floor of a frame, in the same run.
BENCHMARK(zt_bench::BM_FrameFloor)->Unit(benchmark::kMillisecond);

}  // namespace
