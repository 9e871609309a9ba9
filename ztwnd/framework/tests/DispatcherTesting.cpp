/*
 * Starts and stops the dispatcher around a test and drains it by raising a marker id and pumping
 * until that id's handler has run.
 */
#include "ztwnd/framework/tests/DispatcherTesting.h"

#include "ztwnd/framework/MsgDipatch.h"

namespace zt_test {

namespace {

// Attached after every other target, so its job runs after theirs.
class CFlushTarget : public CZtCmdTarget {
 public:
  bool reached = false;
  bool OnFlush(int) {
    reached = true;
    return true;
  }
  DECLARE_ZT_MSGMAP()
};

BEGIN_ZT_MSGMAP(CFlushTarget, CZtCmdTarget)
  ON_ZT_MSG(kFlushId, &CFlushTarget::OnFlush)
END_ZT_MSGMAP()

}  // namespace

DispatcherRun::DispatcherRun() { CMsgDipatch::GetInstance()->Init(); }

DispatcherRun::~DispatcherRun() { CMsgDipatch::GetInstance()->UnInit(); }

bool DispatcherRun::Flush(DWORD timeoutMs) {
  // Made anew for each flush, so it attaches behind the targets the test already holds.
  CFlushTarget target;
  CMsgDipatch::GetInstance()->Dispatch(kFlushId);
  return zt::headless::RunUntil([&] { return target.reached; }, timeoutMs);
}

bool DispatcherRun::Tick(zt::headless::ManualClock& clock) {
  // Advance comes first so that the delayed ids are queued ahead of kFlushId.
  clock.Advance(CMsgDipatch::kDelayPeriod);
  return Flush();
}

}  // namespace zt_test
