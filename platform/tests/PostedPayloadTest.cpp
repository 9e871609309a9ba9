// Owned payloads of posted messages: each is freed exactly once, whether its
// handler takes it, leaves it, its window is destroyed with it queued, or
// the post fails; from many poster threads; and the payloads of a base
// window class and of a class derived from it keep their own deleters.
#include <array>
#include <atomic>
#include <thread>
#include <vector>

#include "platform/base/testing/TestWindows.h"
#include "platform/mfc/Afx.h"
#include "platform/win/PostedPayload.h"

using namespace zt_test;
using zt::headless::RunUntil;
using zt::headless::RunUntilIdle;
using zt::win::PostOwned;
using zt::win::TakeOwned;

namespace {

constexpr UINT kJob = WM_APP + 40;
constexpr UINT kOther = WM_APP + 41;

// Counts how often each payload is freed.
struct Ledger {
  static constexpr int kSize = 4096;
  std::array<std::atomic<int>, kSize> frees{};
  std::atomic<int> next{0};
  std::atomic<int> live{0};
};

struct Job {
  Job(Ledger* ledger, int value) : ledger(ledger), id(ledger->next++), value(value) { ++ledger->live; }
  ~Job() {
    --ledger->live;
    ++ledger->frees[static_cast<size_t>(id)];
  }
  Ledger* ledger;
  int id;
  int value;
};

struct Other {
  explicit Other(Ledger* ledger) : job(ledger, -1) {}
  Job job;
};

void ExpectEachFreedOnce(const Ledger& ledger) {
  EXPECT_EQ(ledger.live, 0);
  for (int i = 0; i < ledger.next; ++i) ASSERT_EQ(ledger.frees[static_cast<size_t>(i)], 1) << "payload " << i;
}

class PostedPayloadTest : public WindowTest {};

}  // namespace

TEST_F(PostedPayloadTest, EachRoadFreesThePayloadOnce) {
  Ledger ledger;
  std::vector<int> taken;
  HWND w = MakePopup(RECT{0, 0, 10, 10}, [&](HWND, UINT m, WPARAM wp, LPARAM lp) -> std::optional<LRESULT> {
    if (m != kJob) return std::nullopt;
    if (wp == 1) {  // the handler takes it and frees it when done
      std::unique_ptr<Job> job = TakeOwned<Job>(lp);
      EXPECT_NE(job, nullptr);
      if (job) taken.push_back(job->value);
      EXPECT_EQ(TakeOwned<Job>(lp), nullptr) << "taken twice";
    }
    return 0;  // wParam 0: left to the dispatch
  });
  ASSERT_TRUE(PostOwned(w, kJob, 1, std::make_unique<Job>(&ledger, 7)));
  ASSERT_TRUE(PostOwned(w, kJob, 0, std::make_unique<Job>(&ledger, 8)));
  EXPECT_EQ(ledger.live, 2);
  RunUntilIdle();
  EXPECT_EQ(taken, std::vector<int>{7});
  EXPECT_EQ(ledger.live, 0);

  // Destroyed with the messages still queued.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(PostOwned(w, kJob, 1, std::make_unique<Job>(&ledger, i)));
  DestroyWindow(w);
  EXPECT_EQ(ledger.live, 0);

  // The post fails: the payload goes at once.
  SetLastError(0);
  EXPECT_FALSE(PostOwned(w, kJob, 1, std::make_unique<Job>(&ledger, 9)));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  EXPECT_FALSE(PostOwned(nullptr, kJob, 1, std::make_unique<Job>(&ledger, 10)));
  RunUntilIdle();
  EXPECT_EQ(taken.size(), 1u);
  ExpectEachFreedOnce(ledger);
}

TEST_F(PostedPayloadTest, OnlyTheRightTypeAndKeyTakeAndSendsPassItOn) {
  Ledger ledger;
  int forwarded = 0;
  HWND helper = MakePopup(RECT{0, 0, 10, 10}, [&](HWND, UINT m, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
    if (m != kOther) return std::nullopt;
    if (std::unique_ptr<Job> job = TakeOwned<Job>(lp)) forwarded = job->value;
    return 0;
  });
  HWND w = MakePopup(RECT{0, 0, 10, 10}, [&](HWND, UINT m, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
    if (m != kJob) return std::nullopt;
    EXPECT_EQ(TakeOwned<Other>(lp), nullptr);    // another type
    EXPECT_EQ(TakeOwned<Job>(lp + 1), nullptr);  // no payload behind that key
    EXPECT_EQ(TakeOwned<Job>(0x1234), nullptr);  // a plain number
    SendMessage(helper, kOther, 0, lp);          // handed on within the dispatch
    return 0;
  });
  ASSERT_TRUE(PostOwned(w, kJob, 0, std::make_unique<Job>(&ledger, 5)));
  // Outside any dispatch nothing can be taken, not even from another thread.
  std::thread([] { EXPECT_EQ(TakeOwned<Job>(0x5A0000000000), nullptr); }).join();
  RunUntilIdle();
  EXPECT_EQ(forwarded, 5);
  ExpectEachFreedOnce(ledger);
}

TEST_F(PostedPayloadTest, AMessageRemovedButNeverDispatchedLosesItsPayloadAtTheNextRetrieval) {
  Ledger ledger;
  HWND w = MakePopup(RECT{0, 0, 10, 10});
  ASSERT_TRUE(PostOwned(w, kJob, 0, std::make_unique<Job>(&ledger, 1)));
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, w, kJob, kJob, PM_REMOVE));
  EXPECT_EQ(ledger.live, 1);  // still dispatchable
  PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE);
  EXPECT_EQ(ledger.live, 0);
  ExpectEachFreedOnce(ledger);
}

TEST_F(PostedPayloadTest, FourPosterThreadsWhileTheWindowIsHandledAndThenDestroyed) {
  constexpr int kThreads = 4;
  constexpr int kMostEach = 900;
  Ledger ledger;
  std::atomic<int> handled{0};
  HWND w = MakePopup(RECT{0, 0, 10, 10}, [&](HWND, UINT m, WPARAM wp, LPARAM lp) -> std::optional<LRESULT> {
    if (m != kJob) return std::nullopt;
    if (wp % 2 == 0) TakeOwned<Job>(lp);  // every other one is left to the dispatch
    ++handled;
    return 0;
  });
  std::atomic<bool> destroyed{false};
  std::atomic<int> refusedAfter{0};
  std::vector<std::thread> posters;
  for (int t = 0; t < kThreads; ++t) {
    posters.emplace_back([&, t] {
      // Races the destruction: each post is either queued (and freed by the
      // handler or the destruction) or refused (and freed at once).
      for (int i = 0; i < kMostEach && !destroyed; ++i) {
        PostOwned(w, kJob, static_cast<WPARAM>(i), std::make_unique<Job>(&ledger, t));
      }
      while (!destroyed) std::this_thread::yield();
      if (!PostOwned(w, kJob, 0, std::make_unique<Job>(&ledger, t))) ++refusedAfter;
    });
  }
  ASSERT_TRUE(RunUntil([&] { return handled >= 100; }, 20000));
  DestroyWindow(w);
  destroyed = true;
  for (auto& p : posters) p.join();
  RunUntilIdle();
  EXPECT_EQ(refusedAfter, kThreads);
  ASSERT_LE(ledger.next, Ledger::kSize);
  ExpectEachFreedOnce(ledger);
}

namespace {

constexpr UINT kBasePayload = WM_APP + 50;
constexpr UINT kDerivedPayload = WM_APP + 51;

struct BaseData {
  explicit BaseData(Ledger* ledger) : job(ledger, 1) {}
  Job job;
};
struct DerivedData {
  explicit DerivedData(Ledger* ledger) : job(ledger, 2) {}
  Job job;
};

// A control posting itself its own replies, as a skinned base class does.
class CBaseControl : public CWnd {
 public:
  int baseTaken = 0;
  void Reply(Ledger* ledger) { PostOwned(kBasePayload, 0, std::make_unique<BaseData>(ledger)); }

 protected:
  afx_msg LRESULT OnBasePayload(WPARAM, LPARAM lp) {
    if (TakeOwned<BaseData>(lp)) ++baseTaken;
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBaseControl, CWnd)
  ON_MESSAGE(kBasePayload, &CBaseControl::OnBasePayload)
END_MESSAGE_MAP()

// A window built on it that posts payloads of its own.
class CDerivedWindow : public CBaseControl {
 public:
  int derivedTaken = 0;
  void Load(Ledger* ledger) { PostOwned(kDerivedPayload, 0, std::make_unique<DerivedData>(ledger)); }

 protected:
  afx_msg LRESULT OnDerivedPayload(WPARAM, LPARAM lp) {
    if (TakeOwned<DerivedData>(lp)) ++derivedTaken;
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDerivedWindow, CBaseControl)
  ON_MESSAGE(kDerivedPayload, &CDerivedWindow::OnDerivedPayload)
END_MESSAGE_MAP()

}  // namespace

TEST_F(PostedPayloadTest, ABaseClassAndItsDerivedWindowKeepTheirOwnDeleters) {
  Ledger ledger;
  CDerivedWindow wnd;
  ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP | WS_VISIBLE, 0, 0, 20, 20, nullptr, nullptr));
  wnd.Reply(&ledger);
  wnd.Load(&ledger);
  RunUntilIdle();
  EXPECT_EQ(wnd.baseTaken, 1);
  EXPECT_EQ(wnd.derivedTaken, 1);
  EXPECT_EQ(ledger.live, 0);

  // Both kinds still queued when the window goes.
  wnd.Reply(&ledger);
  wnd.Load(&ledger);
  wnd.Reply(&ledger);
  EXPECT_EQ(ledger.live, 3);
  wnd.DestroyWindow();
  EXPECT_EQ(ledger.live, 0);
  ExpectEachFreedOnce(ledger);
}
