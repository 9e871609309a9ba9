// The dispatcher: raising ids from four threads at once (Dispatch, and
// DispatchDelayMsg with the timer releasing them), and the time from a
// raise on the UI thread to its handler running there.
#include <benchmark/benchmark.h>

#include "platform/headless/Headless.h"
#include "ztwnd/framework/DispatchIds.h"
#include "ztwnd/framework/MsgDipatch.h"

namespace {

// The benchmark's main thread is the UI thread.
CMsgDipatch& Running() {
  static CMsgDipatch* dispatcher = [] {
    CMsgDipatch::GetInstance()->Init();
    return CMsgDipatch::GetInstance();
  }();
  return *dispatcher;
}

class CCounter : public CZtCmdTarget {
 public:
  int calls = 0;
  bool OnId(int) {
    ++calls;
    return true;
  }
  DECLARE_ZT_MSGMAP()
};

BEGIN_ZT_MSGMAP(CCounter, CZtCmdTarget)
  ON_ZT_MSG(ZTM_OPTIONAL_UPDATED, &CCounter::OnId)
END_ZT_MSGMAP()

// Each thread raises the ids in turn, starting at its own.
void RaiseAll(benchmark::State& state, void (CMsgDipatch::*raise)(int)) {
  if (state.thread_index() == 0) Running();
  int id = state.thread_index();
  for (auto _ : state) {
    (CMsgDipatch::GetInstance()->*raise)(id);
    id = (id + 1) % 33;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_Dispatch(benchmark::State& state) { RaiseAll(state, &CMsgDipatch::Dispatch); }
BENCHMARK(BM_Dispatch)->Threads(1)->Threads(4)->UseRealTime();

void BM_DispatchDelayMsg(benchmark::State& state) { RaiseAll(state, &CMsgDipatch::DispatchDelayMsg); }
BENCHMARK(BM_DispatchDelayMsg)->Threads(1)->Threads(4)->UseRealTime();

void BM_RaiseToHandler(benchmark::State& state) {
  Running();
  CCounter counter;
  for (auto _ : state) {
    int before = counter.calls;
    Running().Dispatch(ZTM_OPTIONAL_UPDATED);
    zt::headless::RunUntil([&] { return counter.calls > before; });
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RaiseToHandler)->UseRealTime();

}  // namespace
