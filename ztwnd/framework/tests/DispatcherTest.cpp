// The dispatcher and its targets, with the test's thread as the UI thread.
// Every test runs in a process of its own and starts the dispatcher there.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/headless/Headless.h"
#include "platform/headless/MessageSpy.h"
#include "platform/mfc/Dialog.h"
#include "platform/win/Layer.h"
#include "ztwnd/Resource.h"
#include "ztwnd/ZtWndModule.h"
#include "ztwnd/framework/DispatchIds.h"
#include "ztwnd/framework/DispatchWnd.h"
#include "ztwnd/framework/MsgDipatch.h"
#include "ztwnd/framework/tests/DispatcherTesting.h"

using zt_test::DispatcherRun;

namespace {

// Every call of every probe, with the thread it ran on.
struct Call {
  std::string who;
  int id;
  bool onUiThread;
  bool operator==(const Call&) const = default;
};

class Calls {
 public:
  void Add(const std::string& who, int id) {
    std::lock_guard lock(mutex_);
    calls_.push_back({who, id, std::this_thread::get_id() == ui_});
  }
  std::vector<Call> Take() {
    std::lock_guard lock(mutex_);
    return std::exchange(calls_, {});
  }
  size_t Count() {
    std::lock_guard lock(mutex_);
    return calls_.size();
  }

 private:
  std::mutex mutex_;
  std::vector<Call> calls_;
  std::thread::id ui_ = std::this_thread::get_id();
};

Calls* g_calls = nullptr;

// Waits, without running it, until a dispatch job is in this thread's queue.
bool WaitForPostedJob() {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  MSG msg;
  while (!::PeekMessage(&msg, nullptr, WM_DISPATCH_JOB, WM_DISPATCH_JOB, PM_NOREMOVE)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    zt::win::WaitForMessages(10);
  }
  return true;
}

// Lists ids 0, 3 (twice), 4, 6, 7, 8, 17, 19 and 40.
class CProbe : public CZtCmdTarget {
 public:
  // A probe may raise an id while it is made, before its derived part is.
  explicit CProbe(std::string name, int raiseInConstructor = -1) : name_(std::move(name)) {
    if (raiseInConstructor < 0) return;
    CMsgDipatch::GetInstance()->Dispatch(raiseInConstructor);
    // Let the worker take the id and post its job meanwhile.
    EXPECT_TRUE(WaitForPostedJob());
  }
  const std::string& Name() const { return name_; }
  int raiseAgain = -1;  // raised once more from inside its delivery

  bool OnId(int id) {
    g_calls->Add(name_, id);
    if (id == raiseAgain) {
      raiseAgain = -1;
      CMsgDipatch::GetInstance()->Dispatch(id);
    }
    return true;
  }
  bool OnSecondEntry(int id) {
    g_calls->Add(name_ + ":second", id);
    return true;
  }
  bool OnBase7(int id) {
    g_calls->Add(name_ + ":base", id);
    return true;
  }

 private:
  std::string name_;
  DECLARE_ZT_MSGMAP()
};

BEGIN_ZT_MSGMAP(CProbe, CZtCmdTarget)
  ON_ZT_MSG(ZTM_DYNA_UPDATED, &CProbe::OnId)
  ON_ZT_MSG(ZTM_WARNINGS_UPDATED, &CProbe::OnId)
  ON_ZT_MSG(ZTM_WARNINGS_UPDATED, &CProbe::OnSecondEntry)
  ON_ZT_MSG(ZTM_WARNING_RESULTS_UPDATED, &CProbe::OnId)
  ON_ZT_MSG(ZTM_OPTIONAL_UPDATED, &CProbe::OnId)
  ON_ZT_MSG(ZTM_STORAGE_INITED, &CProbe::OnBase7)
  ON_ZT_MSG(ZTM_STORAGE_UNINITED, &CProbe::OnId)
  ON_ZT_MSG(ZTM_STATIC_QUEUED, &CProbe::OnId)
  ON_ZT_MSG(ZTM_WARNING_QUEUED, &CProbe::OnId)
  ON_ZT_MSG(40, &CProbe::OnId)
END_ZT_MSGMAP()

// Another polymorphic base first, so that the probe part sits at an offset.
struct Padding {
  virtual ~Padding() = default;
  long pad[3] = {};
};

// Overrides id 7 of its base and adds id 6 handled through its own member.
class CDerivedProbe : public Padding, public CProbe {
 public:
  explicit CDerivedProbe(std::string name, int raiseInConstructor = -1) : CProbe(std::move(name), raiseInConstructor) {}
  bool OnDerived7(int id) {
    EXPECT_EQ(this, self_);
    g_calls->Add(Name() + ":derived", id);
    return true;
  }

 private:
  CDerivedProbe* self_ = this;
  DECLARE_ZT_MSGMAP()
};

BEGIN_ZT_MSGMAP(CDerivedProbe, CProbe)
  ON_ZT_MSG(ZTM_STORAGE_INITED, &CDerivedProbe::OnDerived7)
END_ZT_MSGMAP()

// Attached, but without a map of its own.
class CPlainTarget : public CZtCmdTarget {};

class DispatcherTest : public testing::Test {
 protected:
  void SetUp() override { g_calls = &calls_; }
  void TearDown() override { g_calls = nullptr; }

  Calls calls_;
};

CMsgDipatch& Dispatcher() { return *CMsgDipatch::GetInstance(); }

TEST_F(DispatcherTest, IdsRaisedBeforeInitAreDeliveredOnceAfterIt) {
  CProbe a("a");
  Dispatcher().Dispatch(ZTM_WARNINGS_UPDATED);
  Dispatcher().Dispatch(ZTM_WARNINGS_UPDATED);  // absorbed by the waiting one
  Dispatcher().Dispatch(ZTM_STORAGE_UNINITED);
  DispatcherRun run;
  ASSERT_TRUE(DispatcherRun::Flush());
  // Only the first entry of id 3 is called.
  EXPECT_EQ(calls_.Take(), (std::vector<Call>{{"a", 3, true}, {"a", 8, true}}));
}

TEST_F(DispatcherTest, ARaiseWhileTheIdIsDeliveredGivesASecondDelivery) {
  DispatcherRun run;
  CProbe a("a");
  a.raiseAgain = ZTM_WARNINGS_UPDATED;
  Dispatcher().Dispatch(ZTM_WARNINGS_UPDATED);
  ASSERT_TRUE(zt::headless::RunUntil([&] { return calls_.Count() == 2; }));
  ASSERT_TRUE(DispatcherRun::Flush());
  EXPECT_EQ(calls_.Take(), (std::vector<Call>{{"a", 3, true}, {"a", 3, true}}));
}

TEST_F(DispatcherTest, DelayedIdsJoinTheQueueOnceAtTheNextTickInAscendingOrder) {
  zt::headless::ManualClock clock;
  DispatcherRun run;
  CProbe a("a");
  std::thread raiser([] {
    for (int i = 0; i < 100; ++i) Dispatcher().DispatchDelayMsg(ZTM_STATIC_QUEUED);
    Dispatcher().DispatchDelayMsg(ZTM_WARNING_QUEUED);
    Dispatcher().DispatchDelayMsg(ZTM_WARNING_RESULTS_UPDATED);
  });
  raiser.join();
  clock.Advance(CMsgDipatch::kDelayPeriod - 1);
  ASSERT_TRUE(DispatcherRun::Flush());
  EXPECT_TRUE(calls_.Take().empty());
  clock.Advance(1);
  ASSERT_TRUE(DispatcherRun::Flush());
  EXPECT_EQ(calls_.Take(), (std::vector<Call>{{"a", 4, true}, {"a", 17, true}, {"a", 19, true}}));
  ASSERT_TRUE(DispatcherRun::Tick(clock));
  EXPECT_TRUE(calls_.Take().empty());
}

TEST_F(DispatcherTest, TargetsAreCalledInAttachOrderOnTheUiThread) {
  DispatcherRun run;
  CProbe a("a");
  CPlainTarget plain;  // attached, receives nothing
  CProbe b("b");
  std::thread([] { Dispatcher().Dispatch(ZTM_OPTIONAL_UPDATED); }).join();
  ASSERT_TRUE(DispatcherRun::Flush());
  EXPECT_EQ(calls_.Take(), (std::vector<Call>{{"a", 6, true}, {"b", 6, true}}));
}

TEST_F(DispatcherTest, OneHandlerTellsItsIdsApartAndUnlistedIdsHaveNoEffect) {
  DispatcherRun run;
  CProbe a("a");
  for (int id :
       {ZTM_DYNA_UPDATED, ZTM_ACTIVE_CONTRACTS_UPDATED, ZTM_WARNINGS_UPDATED, -1, 33, ZTM_WARNING_RESULTS_UPDATED}) {
    Dispatcher().Dispatch(id);
  }
  ASSERT_TRUE(DispatcherRun::Flush());
  EXPECT_EQ(calls_.Take(), (std::vector<Call>{{"a", 0, true}, {"a", 3, true}, {"a", 4, true}}));
}

TEST_F(DispatcherTest, TheDerivedEntryWinsAndHandlersReachTheWholeObject) {
  DispatcherRun run;
  CDerivedProbe d("d");
  Dispatcher().Dispatch(ZTM_STORAGE_INITED);
  Dispatcher().Dispatch(ZTM_OPTIONAL_UPDATED);  // inherited from the base's map
  ASSERT_TRUE(DispatcherRun::Flush());
  EXPECT_EQ(calls_.Take(), (std::vector<Call>{{"d:derived", 7, true}, {"d", 6, true}}));
}

TEST_F(DispatcherTest, ATargetWhoseConstructorRaisesItsOwnIdReceivesIt) {
  DispatcherRun run;
  CDerivedProbe d("d", ZTM_STORAGE_INITED);
  ASSERT_TRUE(DispatcherRun::Flush());
  EXPECT_EQ(calls_.Take(), (std::vector<Call>{{"d:derived", 7, true}}));
}

TEST_F(DispatcherTest, ATargetDestroyedAfterItsJobWasPostedIsNotCalled) {
  DispatcherRun run;
  auto gone = std::make_unique<CProbe>("gone");  // attached first: its job is posted first
  CProbe a("a");
  Dispatcher().Dispatch(ZTM_OPTIONAL_UPDATED);
  ASSERT_TRUE(WaitForPostedJob());
  gone.reset();  // its job waits in the queue; the address sanitizer sees it freed
  ASSERT_TRUE(DispatcherRun::Flush());
  EXPECT_EQ(calls_.Take(), (std::vector<Call>{{"a", 6, true}}));
}

TEST_F(DispatcherTest, JobsQueuedAtUnInitAreFreedAndLaterIdsDropped) {
  CProbe a("a");
  {
    DispatcherRun run;
    Dispatcher().Dispatch(ZTM_OPTIONAL_UPDATED);
    ASSERT_TRUE(WaitForPostedJob());
  }  // UnInit with the job still queued: the address sanitizer sees it freed
  Dispatcher().Dispatch(ZTM_STORAGE_UNINITED);
  Dispatcher().UnInit();
  Dispatcher().Init();  // stopped for good
  zt::headless::RunUntilIdle();
  EXPECT_TRUE(calls_.Take().empty());
}

TEST_F(DispatcherTest, ASecondInitWhileRunningChangesNothing) {
  DispatcherRun run;
  CProbe a("a");
  Dispatcher().Init();
  Dispatcher().Dispatch(ZTM_OPTIONAL_UPDATED);
  ASSERT_TRUE(DispatcherRun::Flush());
  EXPECT_EQ(calls_.Take(), (std::vector<Call>{{"a", 6, true}}));
}

TEST_F(DispatcherTest, AFullQueueHoldsTheRaiserUntilTheWorkerTakesAnId) {
  CProbe a("a");
  for (int i = 0; i < static_cast<int>(CMsgDipatch::kQueueCapacity); ++i) Dispatcher().Dispatch(1000 + i);
  std::atomic<bool> queued{false};
  std::thread raiser([&] {
    Dispatcher().Dispatch(ZTM_OPTIONAL_UPDATED);
    queued = true;
  });
  EXPECT_FALSE(queued);
  DispatcherRun run;
  raiser.join();
  ASSERT_TRUE(DispatcherRun::Flush(30000));
  EXPECT_EQ(calls_.Take(), (std::vector<Call>{{"a", 6, true}}));
}

// Four raisers while the UI thread makes and destroys targets and the clock
// ticks: run under the thread sanitizer.
TEST_F(DispatcherTest, RaisersOnFourThreadsWhileTargetsComeAndGo) {
  zt::headless::ManualClock clock;
  DispatcherRun run;
  std::atomic<int> raising{4};
  std::vector<std::thread> raisers;
  for (int t = 0; t < 4; ++t) {
    raisers.emplace_back([t, &raising] {
      std::mt19937 random(t);
      for (int i = 0; i < 3000; ++i) {
        int id = static_cast<int>(random() % 33);
        if (i % 2 == 0) {
          Dispatcher().Dispatch(id);
        } else {
          Dispatcher().DispatchDelayMsg(id);
        }
      }
      --raising;
    });
  }
  std::vector<std::unique_ptr<CProbe>> targets;
  std::mt19937 random(99);
  for (int round = 0; round < 300 || raising > 0; ++round) {
    if (targets.size() < 8 || random() % 2 == 0) {
      targets.push_back(random() % 2 == 0 ? std::make_unique<CProbe>("p") : std::make_unique<CDerivedProbe>("d"));
    } else {
      targets.erase(targets.begin() + static_cast<long>(random() % targets.size()));
    }
    zt::win::PumpPending();
    clock.Advance(CMsgDipatch::kDelayPeriod / 4);
  }
  for (auto& t : raisers) t.join();
  ASSERT_TRUE(DispatcherRun::Tick(clock));
  for (const Call& c : calls_.Take()) EXPECT_TRUE(c.onUiThread);
  // The targets left still receive what is raised now.
  Dispatcher().Dispatch(ZTM_OPTIONAL_UPDATED);
  ASSERT_TRUE(DispatcherRun::Flush());
  EXPECT_EQ(calls_.Take().size(), targets.size());
}

TEST_F(DispatcherTest, TheDispatchWindowComesFromTheLibrarysOwnTemplate) {
  // The program's module has a template of the same id.
  DLGTEMPLATEEX other;
  other.cx = 50;
  other.cy = 20;
  zt::win::AddDialogTemplate(GetModuleHandle(nullptr), IDD_DISPATCH_WND, other);
  zt::headless::MessageSpy spy;
  spy.Only({WM_DISPATCH_JOB});
  DispatcherRun run;
  CProbe a("a");
  Dispatcher().Dispatch(ZTM_OPTIONAL_UPDATED);
  ASSERT_TRUE(DispatcherRun::Flush());
  ASSERT_FALSE(spy.Messages().empty());
  HWND wnd = spy.Messages().front().hwnd;
  EXPECT_FALSE(::IsWindowVisible(wnd));
  EXPECT_EQ(::GetParent(wnd), nullptr);
  RECT client;
  ::GetClientRect(wnd, &client);
  RECT units{0, 0, 309, 178};
  ::MapDialogRect(wnd, &units);
  EXPECT_EQ(client.right, units.right);
  EXPECT_EQ(client.bottom, units.bottom);
  EXPECT_NE(::GetDlgItem(wnd, IDOK), nullptr);
  EXPECT_NE(::GetDlgItem(wnd, IDCANCEL), nullptr);
}

}  // namespace
