// The window table, the thread queues, the clock and the layer's hooks.
#include "platform/win/detail/Core.h"

#include <chrono>

#include "platform/win/Backend.h"
#include "platform/win/Message.h"
#include "platform/win/Window.h"

namespace zt::win::detail {

namespace {

// Holds the state the window layer shares: the window table, one message queue per thread, the
// clock, and the observers and hooks. A thread gets its queue and id on the first CurrentQueue
// call and loses them when it ends. Messages reach a window procedure through Deliver, which shows
// them to the observers first, and PumpPending drives a thread's waiting messages through
// pre-translation, translation and dispatch. Time comes from the steady clock or, when switched,
// from a manual one that moves only when advanced.
std::atomic<DWORD> g_nextThreadId{0x1000};

// Tears a thread's queue down when the thread ends: pending sends to it
// are answered with 0 so that their senders do not wait for ever, and the
// owned payloads of its posted messages are freed.
struct QueueHolder {
  std::shared_ptr<ThreadQueue> queue;
  ~QueueHolder() {
    if (!queue) return;
    std::deque<std::shared_ptr<SentMessage>> pending;
    std::deque<PostedMessage> posted;  // owned payloads are freed outside the lock
    {
      std::lock_guard lock(queue->mutex);
      queue->alive = false;
      pending.swap(queue->sends);
      posted.swap(queue->posted);
      queue->input.clear();
    }
    queue->retrieved.clear();
    for (auto& sm : pending) {
      // The sender waits on its own queue, so its mutex guards `done`. This thread's queue mutex
      // was released above, so the two are never held together here.
      std::lock_guard lock(sm->sender->mutex);
      sm->done = true;
      sm->sender->cv.notify_all();
    }
    Globals& g = G();
    std::lock_guard lock(g.queueLock);
    g.queues.erase(queue->threadId);
  }
};

thread_local QueueHolder t_queue;
thread_local std::optional<CreateHookProc> t_createHook;

std::atomic<bool> g_manualClock{false};
std::atomic<ULONGLONG> g_manualNow{0};

ULONGLONG SteadyMs() {
  using namespace std::chrono;
  return static_cast<ULONGLONG>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

Globals& G() {
  // Never destroyed: static destructors of other objects may still call in.
  static Globals* globals = [] {
    auto* g = new Globals;
    // The desktop takes the first handle and sits in the table like any window, so Find and Ref
    // work on it too.
    auto desktop = std::make_shared<Window>();
    desktop->handle = reinterpret_cast<HWND>(g->nextHandle);
    g->nextHandle += 4;
    desktop->style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN;
    desktop->created = true;
    g->desktop = desktop->handle;
    g->windows.emplace(desktop->handle, desktop);
    return g;
  }();
  return *globals;
}

std::shared_ptr<ThreadQueue> CurrentQueue() {
  if (!t_queue.queue) {
    auto q = std::make_shared<ThreadQueue>();
    q->threadId = g_nextThreadId.fetch_add(1);
    Globals& g = G();
    std::lock_guard lock(g.queueLock);
    g.queues.emplace(q->threadId, q);
    t_queue.queue = q;
  }
  return t_queue.queue;
}

std::shared_ptr<ThreadQueue> QueueOfThread(DWORD threadId) {
  Globals& g = G();
  std::lock_guard lock(g.queueLock);
  auto it = g.queues.find(threadId);
  return it == g.queues.end() ? nullptr : it->second;
}

std::shared_ptr<ThreadQueue> InputQueue() {
  Globals& g = G();
  std::lock_guard lock(g.queueLock);
  if (g.inputQueue && g.inputQueue->alive) return g.inputQueue;
  return nullptr;
}

void WakeQueue(ThreadQueue& q) {
  ++q.wakeups;
  GetBackend().Wake(q.cv);
}

// A window marked destroyed counts as missing even while it is still in the table. The raw pointer
// holds no reference; use Ref where code that runs meanwhile could destroy the window.
Window* Find(HWND hwnd) {
  if (hwnd == nullptr) return nullptr;
  Globals& g = G();
  std::shared_lock lock(g.lock);
  auto it = g.windows.find(hwnd);
  if (it == g.windows.end() || it->second->destroyed) return nullptr;
  return it->second.get();
}

std::shared_ptr<Window> Ref(HWND hwnd) {
  if (hwnd == nullptr) return nullptr;
  Globals& g = G();
  std::shared_lock lock(g.lock);
  auto it = g.windows.find(hwnd);
  if (it == g.windows.end() || it->second->destroyed) return nullptr;
  return it->second;
}

Window* FindOwn(HWND hwnd) {
  Window* w = Find(hwnd);
  // The desktop passes from any thread. The error is set only for another thread's window, not for
  // a missing one.
  if (w == nullptr || IsDesktop(hwnd)) return w;
  if (w->queue != CurrentQueue()) {
    SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
    return nullptr;
  }
  return w;
}

bool IsDesktop(HWND hwnd) { return hwnd != nullptr && hwnd == G().desktop; }

void SetStyleBits(Window& w, DWORD set, DWORD clear) {
  std::unique_lock lock(G().lock);
  // A bit named in both masks ends up set, since clearing comes first.
  w.style = (w.style & ~clear) | set;
}

LRESULT Deliver(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, Delivery how) {
  // The reference keeps the Window alive while its procedure runs, even if the procedure destroys
  // it.
  std::shared_ptr<Window> w = Ref(hwnd);
  if (!w || w->proc == nullptr) return 0;
  Globals& g = G();
  // The counter spares the common case without observers the lock. The list is copied so that an
  // observer may add or remove observers from its callback without deadlocking on observerLock.
  if (g.observerCount.load(std::memory_order_relaxed) > 0) {
    std::vector<MessageObserver*> observers;
    {
      std::lock_guard lock(g.observerLock);
      observers = g.observers;
    }
    for (MessageObserver* o : observers) o->OnMessage(hwnd, message, wParam, lParam, how);
  }
  return w->proc(hwnd, message, wParam, lParam);
}

}  // namespace zt::win::detail

namespace zt::win {

using namespace detail;

MessageObserver::~MessageObserver() = default;

void AddMessageObserver(MessageObserver* observer) {
  Globals& g = G();
  std::lock_guard lock(g.observerLock);
  g.observers.push_back(observer);
  g.observerCount = static_cast<int>(g.observers.size());
}

void RemoveMessageObserver(MessageObserver* observer) {
  Globals& g = G();
  std::lock_guard lock(g.observerLock);
  std::erase(g.observers, observer);
  g.observerCount = static_cast<int>(g.observers.size());
}

BOOL SetPostDiscardHook(HWND hwnd, PostDiscardProc proc) {
  Window* w = FindOwn(hwnd);
  if (w == nullptr) return FALSE;
  w->discard = std::move(proc);
  return TRUE;
}

void SetCreateHook(CreateHookProc proc) { t_createHook = std::move(proc); }

bool ClearCreateHook() {
  // True means no window creation has consumed the hook yet, since RunCreateHook resets it.
  bool pending = t_createHook.has_value();
  t_createHook.reset();
  return pending;
}

void SetPreTranslateHook(PreTranslateProc proc) { G().preTranslate = proc; }

BOOL PreTranslate(MSG* msg) {
  PreTranslateProc proc = G().preTranslate;
  return proc != nullptr ? proc(msg) : FALSE;
}

void SetIdleHook(IdleProc proc) { G().idle = proc; }

int PumpPending() {
  int count = 0;
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // Stops after reposting, because the next PeekMessage would fetch the same quit again and
      // the loop would never end. The quit is not counted.
      PostQuitMessage(static_cast<int>(msg.wParam));  // left for the loop that owns it
      break;
    }
    ++count;
    if (!PreTranslate(&msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  if (IdleProc idle = G().idle) idle();
  return count;
}

ULONGLONG ClockNow() { return g_manualClock ? g_manualNow.load() : SteadyMs(); }

void UseManualClock(bool manual) {
  // The manual clock starts from the present time, so switching to it makes no jump. Asking for it
  // again while it is on keeps the time already reached.
  if (manual && !g_manualClock) g_manualNow = SteadyMs();
  g_manualClock = manual;
  MmClockChanged();
}

bool IsManualClock() { return g_manualClock; }

// Wakes every thread, so that waits based on the old time are looked at again. Locks are taken
// queueLock first, then each queue's mutex, and both are released before the timers run.
void AdvanceManualClock(DWORD ms) {
  g_manualNow += ms;
  Globals& g = G();
  {
    std::lock_guard lock(g.queueLock);
    for (auto& [id, q] : g.queues) {
      std::lock_guard qlock(q->mutex);
      WakeQueue(*q);
    }
  }
  RunDueMmTimers();
}

}  // namespace zt::win

// Called by CreateWindowEx once the handle exists.
namespace zt::win::detail {
void RunCreateHook(HWND hwnd) {
  if (!t_createHook) return;
  CreateHookProc proc = std::move(*t_createHook);
  // Cleared before the call: the hook is for one window, and windows it creates itself must not
  // trigger it again.
  t_createHook.reset();
  proc(hwnd);
}
}  // namespace zt::win::detail

// The first call on a thread creates and registers its queue, since the id belongs to the queue.
DWORD GetCurrentThreadId() { return zt::win::detail::CurrentQueue()->threadId; }

// Wraps to 0 after about 49.7 days; compare times by unsigned subtraction.
DWORD GetTickCount() { return static_cast<DWORD>(zt::win::ClockNow()); }

ULONGLONG GetTickCount64() { return zt::win::ClockNow(); }
