// The K-line window of BM_KLineRepaint (500 candles, three panes, 1920 x
// 1080) drawn through the gtk backend on an X display: one redraw, then
// one turn of the backend's loop, where a shaped window's shape is brought
// up to date. state.range(0): 0 on a plain top-level, 1 on a top-level cut
// by a key colour as the client's main window is. The two side by side
// show what the shape costs a frame. Needs a display (run it under an Xvfb
// of its own, e.g. xvfb-run -s "-screen 0 1920x1080x24"); skipped without.
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

#include "bench/ztwnd/ChartBench.h"
#include "bench/ztwnd/IndicatorAnswers.h"
#include "platform/win/Backend.h"
#include "ztwnd/chart/KLineWnd.h"

namespace {

const bool kEnvironment = [] {
  setenv("ZT_PROGRAM_DIR", ZT_BIN_DIR "/", 0);
  return true;
}();

constexpr COLORREF kKey = RGB(23, 0, 0);  // the client's main window's key

// One turn of the backend's loop, as the UI thread takes between two
// messages: what is due before waiting (a shape), then what is ready.
void OneTurn(zt::win::Backend& backend) {
  std::mutex mutex;
  std::condition_variable cv;
  std::unique_lock lock(mutex);
  bool woken = false;
  backend.Wait(
      lock, cv,
      [&] {
        if (woken) return true;
        woken = true;
        backend.Wake(cv);  // the turn does not block
        return false;
      },
      nullptr);
}

void BM_ShapedKLineRepaint(benchmark::State& state) {
  (void)kEnvironment;
  if (std::getenv("DISPLAY") == nullptr) {
    state.SkipWithError("no display: run under Xvfb");
    return;
  }
  zt::win::Backend& backend = zt::win::GetBackend();
  if (std::string(backend.Name()) != "gtk") {
    state.SkipWithError("the gtk backend did not open the display");
    return;
  }
  if (!zt_bench::LoadChartSkin(state)) return;
  const bool keyed = state.range(0) != 0;
  CWnd host;
  host.CreateEx(keyed ? WS_EX_LAYERED : 0, nullptr, L"bench", WS_POPUP | WS_CLIPCHILDREN, CRect(0, 0, 1920, 1080),
                nullptr, 0);
  if (keyed) SetLayeredWindowAttributes(host.m_hWnd, kKey, 0, LWA_COLORKEY);
  host.ShowWindow(SW_SHOWNOACTIVATE);
  CKLineWnd chart;
  const std::shared_ptr<DrawContext> main = zt_bench::OpenChart(chart, host);
  // The first frames map the window and lay out the fonts.
  for (int i = 0; i < 3; ++i) {
    chart.SendMessage(WM_KLINE_REDRAW, 0, 0);
    OneTurn(backend);
  }
  for (auto _ : state) {
    main->m_View.m_nShowCount = 500;
    chart.SendMessage(WM_KLINE_REDRAW, 0, 0);
    OneTurn(backend);
  }
  state.counters["candles"] = static_cast<double>(main->m_MainItem->m_vecCandles.size());
  chart.DestroyWindow();
  host.DestroyWindow();
  OneTurn(backend);
}
BENCHMARK(BM_ShapedKLineRepaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
