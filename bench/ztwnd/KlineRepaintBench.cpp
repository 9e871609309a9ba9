// A full repaint of a K-line window at 1920 x 1080: 500 visible candles
// with the MA overlay, the date strip and the VOL, MACD and KDJ panes.
// Layer 0 filled and painted through the pane walk, legends and the
// period title on layer 1, the four layers composed and blitted onto the
// window's context; then the same through the K-line window's own redraw
// (2024: layout, layers, cross-hair labels, composition onto the window).
// Shipped skin and fonts, headless backend.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "bench/FrameFloor.h"
#include "bench/ztwnd/ChartBench.h"
#include "bench/ztwnd/IndicatorAnswers.h"
#include "protocol/quote.pb.h"
#include "protocol/service.pb.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/global/GlobalKeys.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztwnd/chart/KLineWnd.h"
#include "ztwnd/chartdraw/ChartColors.h"
#include "ztwnd/chartdraw/ChartGdiTools.h"
#include "ztwnd/chartdraw/ChartText.h"
#include "ztwnd/chartdraw/DrawMulti.h"
#include "ztwnd/chartdraw/IndicatorTable.h"
#include "ztwnd/chartdraw/LayeredCanvas.h"
#include "ztwnd/chartdraw/Legends.h"
#include "ztwnd/chartdraw/PaneDispatch.h"

namespace {

using T = DrawContext;

const bool kEnvironment = [] {
  setenv("ZT_BACKEND", "headless", 0);
  setenv("ZT_PROGRAM_DIR", ZT_BIN_DIR "/", 0);
  return true;
}();

using zt_bench::kChartBars;

void BM_KlineFullRepaint(benchmark::State& state) {
  (void)kEnvironment;
  if (!zt_bench::LoadChartSkin(state)) return;

  DrawContextMap contexts;
  for (auto kind : {T::kKlineMain, T::kSpare, T::kKlineMa, T::kKlineBoll, T::kKlineVol, T::kKlineMacd, T::kKlineKdj,
                    T::kDateStrip}) {
    contexts[kind] = std::make_shared<DrawContext>(kind);
  }
  contexts[T::kKlineMain]->SetKline(zt_bench::ChartBars());
  contexts[T::kKlineMain]->m_View.m_nPeriod = ztproto::Day;
  StoreIndicatorReply(zt_bench::IndicatorAnswer({}, kChartBars), contexts);

  constexpr RECT kClient{0, 0, 1920, 1080};
  CDrawMulti panes(6);
  CDrawMulti legends(6);
  auto add = [](CDrawMulti& list, T::DataType kind, RECT rect) {
    auto pane = std::make_shared<MultiItem>(kind);
    pane->rect = rect;
    list.AddItem(pane);
  };
  add(panes, T::kKlineMain, {20, 25, 1820, 600});
  add(panes, T::kKlineMa, {20, 25, 1820, 600});
  add(panes, T::kDateStrip, {20, 600, 1820, 625});
  add(panes, T::kKlineVol, {20, 660, 1820, 790});
  add(panes, T::kKlineMacd, {20, 810, 1820, 930});
  add(panes, T::kKlineKdj, {20, 950, 1820, 1070});
  add(legends, T::kKlineMa, {20, 10, 1820, 25});
  add(legends, T::kKlineVol, {20, 645, 1820, 660});
  add(legends, T::kKlineMacd, {20, 795, 1820, 810});
  add(legends, T::kKlineKdj, {20, 935, 1820, 950});

  // The window's context: a memory context as large as the screen.
  CDC window;
  window.CreateCompatibleDC(nullptr);
  CBitmap target;
  target.CreateCompatibleBitmap(&window, 1920, 1080);
  HGDIOBJ original = window.SelectObject(target.GetSafeHandle());
  CLayeredCanvas canvas;
  canvas.Init(&window, 4);
  ChartGdiTools tools;
  for (auto _ : state) {
    contexts[T::kKlineMain]->m_View.m_nShowCount = 500;
    CDC* layer0 = canvas.GetLayerDC(0, kClient);
    layer0->FillSolidRect(&kClient, GetColorBg8());
    DrawKlinePanes(tools, contexts, panes, layer0);
    CDC* layer1 = canvas.GetLayerDC(1, kClient);
    CDrawItem texts(CDrawItem::kScale);
    BuildPaneLegends(&contexts, &legends, layer1, ztproto::Day, texts, false, kChartBars, kChartBars - 1);
    DrawTextElements(layer1, texts);
    canvas.Compose(kClient);
    benchmark::DoNotOptimize(window.GetPixel(960, 540));
  }
  state.counters["candles"] = static_cast<double>(contexts[T::kKlineMain]->m_MainItem->m_vecCandles.size());
  canvas.Release();
  tools.Release();
  window.SelectObject(original);
}
BENCHMARK(BM_KlineFullRepaint)->Unit(benchmark::kMillisecond);

// The window on a top-level of the screen's size; no peers, so the data
// centre it takes has nothing to connect to.
void BM_KLineRepaint(benchmark::State& state) {
  (void)kEnvironment;
  if (!zt_bench::LoadChartSkin(state)) return;
  CWnd host;
  host.CreateEx(0, nullptr, L"bench", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 1920, 1080), nullptr, 0);
  CKLineWnd chart;
  const std::shared_ptr<DrawContext> main = zt_bench::OpenChart(chart, host);
  for (auto _ : state) {
    main->m_View.m_nShowCount = 500;
    chart.SendMessage(WM_KLINE_REDRAW, 0, 0);
  }
  state.counters["candles"] = static_cast<double>(main->m_MainItem->m_vecCandles.size());
  chart.DestroyWindow();
  host.DestroyWindow();
}
BENCHMARK(BM_KLineRepaint)->Unit(benchmark::kMillisecond);

// The floor of a frame, in the same run.
BENCHMARK(zt_bench::BM_FrameFloor)->Unit(benchmark::kMillisecond);

}  // namespace
