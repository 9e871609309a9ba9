// The quote list page at 1920x1080 with the shipped skin and layout, 95 rows
// of the domestic layout's 21 columns (2,016 cells with the header): one
// RedrawGrid (the stored replies applied, the rows they changed built again
// with their formats and colours) and a paint of the grid, as the page's
// one-second timer does. state.range(0) snapshots and books per row wait
// before each frame, as a burst of pushes between two ticks (only the newest
// of each is applied); each frame's prices, volumes and book differ from the
// last one's, so every quote cell shows a new text. With 0 nothing changed
// since the last frame. A frame at 60 Hz has 16 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bench/FrameFloor.h"
#include "platform/headless/Headless.h"
#include "protocol/msgid.pb.h"
#include "protocol/quote.pb.h"
#include "ztbase/config/ZtCfg.h"
#include "ztwnd/quote/QuotListWnd.h"

class CExchangeProbe {
 public:
  static std::weak_ptr<CExchange::ReplyStore> Store(CExchange& table) { return table.m_spReplies; }
};

namespace {

constexpr int kRows = 95;

const bool kEnvironment = [] {
  setenv("ZT_BACKEND", "headless", 0);
  setenv("ZT_PROGRAM_DIR", ZT_BIN_DIR "/", 0);
  return true;
}();

ztproto::BaseMsg Envelope(const ztproto::Response& rsp) {
  ztproto::BaseMsg msg;
  msg.mutable_head()->set_msgid(ztproto::Msg_Response);
  rsp.SerializeToString(msg.mutable_body()->mutable_msgdata());
  return msg;
}

ztproto::BaseMsg Book(const std::string& obj, double last, int frame) {
  ztproto::Response rsp;
  rsp.set_result(ztproto::ErrServiceOK);
  rsp.set_service(ztproto::ServiceMmp);
  ztproto::QuoteData* data = rsp.add_data();
  data->set_obj(obj);
  ztproto::QuoteMmp* m = data->mutable_mmps();
  m->add_buyprice1(last - 0.01);
  m->add_buyvolume1(10 + frame % 90);
  m->add_sellprice1(last + 0.01);
  m->add_sellvolume1(20 + frame % 70);
  return Envelope(rsp);
}

ztproto::BaseMsg Snapshot(const std::string& obj, double last, int frame) {
  ztproto::Response rsp;
  rsp.set_result(ztproto::ErrServiceOK);
  rsp.set_service(ztproto::ServiceDyna);
  ztproto::QuoteData* data = rsp.add_data();
  data->set_obj(obj);
  ztproto::QuoteDyna* d = data->mutable_dynas();
  d->add_openprice(last - 2);
  d->add_highestprice(last + 3);
  d->add_lowestprice(last - 4);
  d->add_lastprice(last);
  d->add_volume(1200 + frame);
  d->add_amount(last * (1200 + frame));
  return Envelope(rsp);
}

void BM_QuoteListRepaint(benchmark::State& state) {
  (void)kEnvironment;
  ZtCfg cfg;
  if (!cfg.LoadLayOutFile("layout.json")) {
    state.SkipWithError("no layout.json in the program folder");
    return;
  }
  cfg.LoadOtherFile();
  CWnd host;
  host.CreateEx(0, nullptr, L"bench", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 1920, 1080), nullptr, 0);
  CQuotListWnd page;
  page.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1920, 1080), &host, 100);
  CExchange& table = *page.GetTable();
  std::vector<std::string> ids;
  for (int i = 0; table.GetRowCount() < kRows; ++i) {
    ids.push_back("Au" + std::to_string(2700 + i) + ".SGE");
    table.AddContract(ids.back());
  }
  for (int i = 0; i < kRows; ++i) {
    const CExchange::RowPtr row = table.GetRow(i);
    row->SetString("InstrumentName", "黄金延期");
    row->SetDouble("PreSettlementPrice", 880);
    row->SetDouble("PreClosePrice", 879);
    row->SetDouble("BuyPrice1", 880.5);
    row->SetDouble("SellPrice1", 880.7);
    row->SetInt64("BuyVolume1", 12);
    row->SetInt64("SellVolume1", 7);
  }
  const auto store = CExchangeProbe::Store(table);
  page.RedrawGrid();
  zt::headless::RunUntilIdle();

  // The pushes are made before timing: they arrive made on the network
  // thread. Two sets, used in turn, so each frame differs from the last.
  const int pushes = static_cast<int>(state.range(0));
  std::vector<ztproto::BaseMsg> sets[2];
  for (int s = 0; s < 2; ++s) {
    for (int p = 0; p < pushes; ++p) {
      for (int i = 0; i < kRows; ++i) {
        const double last = 870 + i * 0.37 + (s * 0.01 + p * 0.001);
        sets[s].push_back(Snapshot(table.GetObj(i), last, s));
        sets[s].push_back(Book(table.GetObj(i), last, s));
      }
    }
  }
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    std::vector<ztproto::BaseMsg>& set = sets[frame % 2];
    for (size_t m = 0; m < set.size(); ++m) {
      const int i = static_cast<int>(m / 2) % kRows;
      CExchange::StoreReply(store, (m % 2 == 0 ? 100000 : 200000) + i, &set[m]);
    }
    page.RedrawGrid();
    page.GetGrid()->UpdateWindow();
  }
  state.counters["cells"] = (kRows + 1) * page.GetGrid()->GetColumnCount();
  page.DestroyWindow();
  host.DestroyWindow();
}
BENCHMARK(BM_QuoteListRepaint)->Arg(0)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

// The floor of a frame, in the same run.
BENCHMARK(zt_bench::BM_FrameFloor)->Unit(benchmark::kMillisecond);

}  // namespace
