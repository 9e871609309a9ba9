// Cost of the message paths every window relies on: a same-thread send, a
// send through the class library's map, and a post that is retrieved and
// dispatched, plus a send from another thread answered by a pumping UI thread.
#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

#include "platform/headless/Headless.h"
#include "platform/mfc/Afx.h"

namespace {

// Each benchmark sends or posts kPing to a small popup window whose handler answers with wParam
// plus one, so the runs differ in the route taken and not in the work done. Three of them stay on
// one thread. The last keeps a second thread sending while the benchmark thread, which owns the
// window, pumps until it sees an answer counted.
constexpr UINT kPing = WM_APP + 1;

LRESULT PingProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == kPing) return static_cast<LRESULT>(wp) + 1;
  return DefWindowProc(h, m, wp, lp);
}

HWND MakePingWindow() {
  // The static initialiser runs on the first call only, so later benchmarks reuse the class
  // instead of registering the same name again.
  static const bool registered = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = PingProc;
    wc.lpszClassName = L"ZtBenchPing";
    return RegisterClass(&wc) != 0;
  }();
  (void)registered;
  return CreateWindowEx(0, L"ZtBenchPing", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

class CPingWnd : public CWnd {
 protected:
  afx_msg LRESULT OnPing(WPARAM wp, LPARAM) { return static_cast<LRESULT>(wp) + 1; }
  // These empty handlers give the map entries ahead of the one for kPing.
  afx_msg void OnSize(UINT, int, int) {}
  afx_msg void OnTimer(UINT_PTR) {}
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPingWnd, CWnd)
  ON_WM_SIZE()
  ON_WM_TIMER()
  ON_MESSAGE(kPing, &CPingWnd::OnPing)
END_MESSAGE_MAP()

void BM_SendMessage(benchmark::State& state) {
  HWND w = MakePingWindow();
  WPARAM i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(SendMessage(w, kPing, i++, 0));
  DestroyWindow(w);
}
BENCHMARK(BM_SendMessage);

void BM_SendThroughMessageMap(benchmark::State& state) {
  CPingWnd w;
  w.CreateEx(0, nullptr, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
  WPARAM i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(w.SendMessage(kPing, i++, 0));
  w.DestroyWindow();
}
BENCHMARK(BM_SendThroughMessageMap);

void BM_PostAndDispatch(benchmark::State& state) {
  HWND w = MakePingWindow();
  const int batch = static_cast<int>(state.range(0));
  for (auto _ : state) {
    for (int i = 0; i < batch; ++i) PostMessage(w, kPing, static_cast<WPARAM>(i), 0);
    benchmark::DoNotOptimize(zt::headless::RunUntilIdle());
  }
  // Counts messages, not rounds, so batches of 1 and 100 compare per message.
  state.SetItemsProcessed(state.iterations() * batch);
  DestroyWindow(w);
}
BENCHMARK(BM_PostAndDispatch)->Arg(1)->Arg(100);

void BM_CrossThreadSend(benchmark::State& state) {
  HWND w = MakePingWindow();
  std::atomic<bool> done{false};
  std::atomic<bool> exited{false};
  std::atomic<long> answered{0};
  std::thread sender([&] {
    while (!done) {
      SendMessage(w, kPing, 1, 0);
      ++answered;
    }
    exited = true;
  });
  long before = 0;
  for (auto _ : state) {
    before = answered;
    // An iteration ends once the count has moved past the value read at its start.
    while (answered == before) {
      zt::headless::RunUntilIdle();
      zt::win::WaitForMessages(1);
    }
  }
  done = true;
  while (!exited) {  // the last send may still wait for an answer
    zt::headless::RunUntilIdle();
    zt::win::WaitForMessages(1);
  }
  // Joining before exited is set could deadlock, with the sender waiting on a thread that no
  // longer pumps.
  sender.join();
  DestroyWindow(w);
}
BENCHMARK(BM_CrossThreadSend);

}  // namespace
