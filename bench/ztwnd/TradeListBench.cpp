// The trade list area's orders tab at 715 x 390 with a full table of 256
// orders in the shipped skin's nine columns: one FillOrderGrid (the table
// copied into every cell with its format) and a paint of the grid, as an
// order answer does. A frame at 60 Hz has 16 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "ZTControls/ControlMessages.h"
#include "platform/headless/Headless.h"
#include "platform/win/PostedPayload.h"
#include "protocol/msgid.pb.h"
#include "ztwnd/trade/TabListArea.h"
#include "ztwnd/trade/TradeSkin.h"

namespace {

const bool kEnvironment = [] {
  setenv("ZT_BACKEND", "headless", 0);
  setenv("ZT_PROGRAM_DIR", ZT_BIN_DIR "/", 0);
  return true;
}();

void BM_FillOrderGrid(benchmark::State& state) {
  (void)kEnvironment;
  LoadTradeSkinIni();
  CWnd host;
  host.CreateEx(0, nullptr, L"bench", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 715, 420), nullptr, 0);
  CTabListArea area;
  area.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 715, 420), &host, 1002);
  area.GetTab()->SetCurrentTab(CTabListArea::kOrdersTab);
  area.SendMessage(WM_CUSTOMTAB_CLICK, CTabListArea::kOrdersTab, CTabListArea::kTabId);
  auto orders = std::make_unique<std::vector<TOrderInfo>>();
  for (int i = 0; i < CTabListArea::kCapacity; ++i) {
    TOrderInfo o;
    o.OrderNo = "H" + std::to_string(20261217000 + i);
    o.ProdCode = i % 2 ? "Au(T+D)" : "Ag(T+D)";
    o.EntrTime = std::to_string(93000 + i);
    o.EntrAmt = 1 + i % 9;
    o.UnmatchAmt = i % 3;
    o.EntrPrice = 880.5 + i * 0.01;
    o.EntrStat = i % 4 ? "已报入" : "部分成交";
    o.ExchType = "4041";
    orders->push_back(o);
  }
  const WPARAM wParam = static_cast<WPARAM>(ztproto::Msg_RspOrderQuery) << 16 | orders->size();
  zt::win::PostOwned(area.m_hWnd, WM_TRADE_LIST_DATA, wParam, std::move(orders));
  zt::headless::RunUntilIdle();

  CGridCtrlEx* grid = area.GetGrid(CTabListArea::kOrderGrid);
  for (auto _ : state) {
    area.FillOrderGrid();
    grid->Invalidate(FALSE);
    grid->UpdateWindow();
  }
  state.counters["rows"] = area.GetOrderCount();
  state.counters["cells"] = grid->GetRowCount() * grid->GetColumnCount();
  area.DestroyWindow();
  host.DestroyWindow();
}
BENCHMARK(BM_FillOrderGrid)->Unit(benchmark::kMillisecond);

}  // namespace
