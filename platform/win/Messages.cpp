// Sending, posting, retrieval and dispatch of messages; timers; the update
// region with WM_PAINT.
#include <algorithm>
#include <utility>

#include "platform/gdi/GdiObject.h"
#include "platform/win/Backend.h"
#include "platform/win/Input.h"
#include "platform/win/Message.h"
#include "platform/win/PaintSeam.h"
#include "platform/win/Window.h"
#include "platform/win/detail/Core.h"

using namespace zt::win;
using namespace zt::win::detail;
using zt::gdi::Region;

namespace zt::win::detail {

namespace {

// Carries messages between threads and windows and decides what a message loop gets next. A post
// goes into the target thread's posted list and a send from another thread into its list of sends,
// and both wake that thread. GetMessageInternal then looks for work in a fixed order and makes
// paint and timer messages on the spot from window state and the timer list. Lists that other
// threads fill are used under the queue's mutex, while timers, retrieved payloads and cooked input
// belong to the queue's own thread. A payload moves from posted to retrieved to dispatched, so its
// message must be retrieved and dispatched on one thread.
POINT CursorNow() {
  Globals& g = G();
  std::lock_guard lock(g.inputLock);
  return g.cursor;
}

// A range of 0 to 0 means no filter. WM_QUIT passes whatever the range is, so a loop that asks
// only for, say, 0x200 to 0x20E can still be ended.
bool InRange(UINT message, UINT minMsg, UINT maxMsg) {
  if (minMsg == 0 && maxMsg == 0) return true;
  if (message == WM_QUIT) return true;
  return message >= minMsg && message <= maxMsg;
}

// NULL takes everything, -1 takes only messages that have no window, and a real handle takes that
// window and its descendants.
bool MatchesWindow(HWND filter, HWND hwnd) {
  if (filter == nullptr) return true;
  if (filter == reinterpret_cast<HWND>(-1)) return hwnd == nullptr;
  return hwnd == filter || IsChild(filter, hwnd);
}

// `internalPaint` asks for a WM_PAINT even though the update region is empty, so both have to be
// tested.
bool HasPaint(const Window& w) { return !w.update.IsEmpty() || w.internalPaint; }

// Depth first with the parent before its children, so a parent paints before what lies on it. A
// window without WS_VISIBLE hides its whole subtree from the search.
HWND FindPaintIn(HWND hwnd) {
  Window* w = Find(hwnd);
  if (w == nullptr || !(w->style & WS_VISIBLE)) return nullptr;
  if (HasPaint(*w)) return hwnd;
  for (HWND c : w->children) {
    if (HWND p = FindPaintIn(c)) return p;
  }
  return nullptr;
}

HWND FindPaintWindow(ThreadQueue& q, HWND filter) {
  std::vector<HWND> tops;
  {
    std::shared_lock lock(G().lock);
    // The list is copied so that the walk below runs without holding the table lock; a window that
    // goes away meanwhile is caught by the null check on Find.
    tops = G().topLevels;
  }
  for (HWND t : tops) {
    Window* w = Find(t);
    if (w == nullptr || w->queue.get() != &q) continue;
    HWND p = FindPaintIn(t);
    if (p != nullptr && MatchesWindow(filter, p)) return p;
  }
  return nullptr;
}

// Does the frame and background part of painting without a WM_PAINT. The update region is left as
// it is, so the window still gets its WM_PAINT later.
void EraseNow(HWND hwnd) {
  Window* w = Find(hwnd);
  if (w == nullptr) return;
  if (w->framePending) {
    // Cleared before the send, so a request for a new frame made inside the handler is kept and
    // not wiped afterwards.
    w->framePending = false;
    SendMessage(hwnd, WM_NCPAINT, 1, 0);
    // A handler may destroy its window: after every send the window is
    // looked up again, never used through the old pointer.
    w = Find(hwnd);
    if (w == nullptr) return;
  }
  if (w->erasePending && !w->update.IsEmpty()) {
    w->erasePending = false;
    Region clip = zt::win::VisibleRegion(hwnd, true);
    Region upd = w->update;
    // The update region is kept in client coordinates; the offset of the client area brings it
    // into those of the visible region before the two are intersected.
    upd.Offset(w->client.left, w->client.top);
    clip.Intersect(upd);
    zt::win::DeviceContextProvider& provider = zt::win::GetDeviceContextProvider();
    HDC dc = provider.Acquire(hwnd, zt::win::DcKind::kPaint, clip);
    if (!SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0)) {
      // A zero result means the handler did not erase, so the request is put back and BeginPaint
      // will ask again.
      if (Window* again = Find(hwnd)) again->erasePending = true;
    }
    provider.Release(dc);
  }
}

// A loop that removed a message and then retrieved the next one at the same
// depth without dispatching the first has dropped it: its payload goes.
void DropUndispatched(ThreadQueue& q) {
  std::vector<std::unique_ptr<PostedPayload>> dropped;
  for (auto it = q.retrieved.begin(); it != q.retrieved.end();) {
    // An entry carries the dispatch depth at which it was retrieved. A modal loop inside a handler
    // runs at depth 1, so it drops its own leftovers of depth 1 but keeps an entry of depth 0,
    // which belongs to the outer loop. The payloads are freed only when `dropped` goes out of
    // scope, after the list has been walked.
    if (it->depth >= q.dispatchDepth) {
      dropped.push_back(std::move(it->payload));
      it = q.retrieved.erase(it);
    } else {
      ++it;
    }
  }
}

// The payload of a message about to be dispatched, out of `retrieved`.
std::unique_ptr<PostedPayload> ClaimRetrieved(ThreadQueue& q, const MSG& msg) {
  for (auto it = q.retrieved.begin(); it != q.retrieved.end(); ++it) {
    // For a payload message lParam is a unique key, so a match is exact. A message without a
    // payload was never put in `retrieved` and finds nothing, and neither does a second dispatch
    // of the same MSG.
    if (it->msg.lParam == msg.lParam && it->msg.hwnd == msg.hwnd && it->msg.message == msg.message) {
      std::unique_ptr<PostedPayload> payload = std::move(it->payload);
      q.retrieved.erase(it);
      return payload;
    }
  }
  return nullptr;
}

// While a posted message is handled its payload can be taken; what the
// handler left is freed when the dispatch ends.
class DispatchScope {
 public:
  // The payload is claimed before the depth goes up. From then on it is owned by this scope, and
  // `dispatched` holds only a raw pointer for TakePayload to find.
  DispatchScope(ThreadQueue& q, const MSG& msg) : q_(q), payload_(ClaimRetrieved(q, msg)) {
    ++q_.dispatchDepth;
    if (payload_) q_.dispatched.push_back(DispatchedPayload{msg.lParam, payload_.get()});
  }
  ~DispatchScope() {
    // The raw pointer leaves the list first; `payload_` is destroyed after this body, so
    // TakePayload can't reach a payload that is being freed.
    if (payload_) q_.dispatched.pop_back();
    --q_.dispatchDepth;
  }
  DispatchScope(const DispatchScope&) = delete;
  DispatchScope& operator=(const DispatchScope&) = delete;

 private:
  ThreadQueue& q_;
  std::unique_ptr<PostedPayload> payload_;
};

}  // namespace

// Answers the sends of other threads one at a time, in order of arrival, until none is left. The
// queue's mutex is released before the handler runs, since the handler may itself post, send or
// run a loop on this queue.
void ProcessIncomingSends(ThreadQueue& q) {
  while (true) {
    std::shared_ptr<SentMessage> sm;
    {
      std::lock_guard lock(q.mutex);
      if (q.sends.empty()) return;
      sm = q.sends.front();
      q.sends.pop_front();
    }
    ++q.sendDepth;
    // The window may have been destroyed since the send was queued. The sender then gets 0, but it
    // must still be answered or it would wait forever.
    LRESULT result = IsWindow(sm->hwnd) ? Deliver(sm->hwnd, sm->message, sm->wParam, sm->lParam, Delivery::kSent) : 0;
    --q.sendDepth;
    // The result and `done` are written under the sender's mutex, the one SendMessage holds when
    // it tests `done`, so the sender can't see the flag without the result.
    std::lock_guard lock(sm->sender->mutex);
    sm->result = result;
    sm->done = true;
    WakeQueue(*sm->sender);
  }
}

// Removes what is still waiting for a window that is being destroyed. Messages with a payload free
// it through its own deleter; plain ones are handed to the window's `discard` callback, if it has
// one, which is called after the queue lock is released.
void DiscardPosted(Window& w) {
  std::vector<MSG> dropped;
  std::vector<std::unique_ptr<PostedPayload>> owned;
  ThreadQueue& q = *w.queue;
  {
    std::lock_guard lock(q.mutex);
    for (auto it = q.posted.begin(); it != q.posted.end();) {
      if (it->msg.hwnd == w.handle) {
        if (it->payload) {
          owned.push_back(std::move(it->payload));
        } else {
          dropped.push_back(it->msg);
        }
        it = q.posted.erase(it);
      } else {
        ++it;
      }
    }
  }
  // Retrieved but not dispatched: nothing can take them any more. The
  // window's thread is the one destroying it, so `retrieved` is its own.
  for (auto it = q.retrieved.begin(); it != q.retrieved.end();) {
    if (it->msg.hwnd == w.handle) {
      owned.push_back(std::move(it->payload));
      it = q.retrieved.erase(it);
    } else {
      ++it;
    }
  }
  if (q.cooked && q.cooked->hwnd == w.handle) q.cooked.reset();
  if (w.discard) {
    for (const MSG& m : dropped) w.discard(m);
  }
  // `owned` is freed here, outside the queue lock: a payload's destructor
  // may post or lock what it likes.
}

void KillTimersOf(ThreadQueue& q, HWND hwnd) {
  std::erase_if(q.timers, [hwnd](const Timer& t) { return t.hwnd == hwnd; });
}

// The one retrieval routine behind GetMessage and PeekMessage. Each pass tries the sources in
// order of priority and returns at the first match; a pass that finds nothing returns false, or
// sleeps and starts again when `wait` is set. With `wait` it therefore returns only with a
// message.
bool GetMessageInternal(MSG* msg, HWND filter, UINT minMsg, UINT maxMsg, UINT remove, bool wait) {
  std::shared_ptr<ThreadQueue> qp = CurrentQueue();
  ThreadQueue& q = *qp;
  bool removing = (remove & PM_REMOVE) != 0;
  if (removing) DropUndispatched(q);
  while (true) {
    zt::win::GetBackend().Poll();
    ProcessIncomingSends(q);
    ULONGLONG seen = 0;
    {
      std::lock_guard lock(q.mutex);
      // Read under the same lock as the scan of `posted`, so a post that arrives after the scan
      // changes the count and keeps the thread from going to sleep.
      seen = q.wakeups;
      for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
        if (MatchesWindow(filter, it->msg.hwnd) && InRange(it->msg.message, minMsg, maxMsg)) {
          *msg = it->msg;
          if (removing) {
            // Once removed, the MSG is a plain copy in the caller's hands, so the payload is
            // parked here under the current depth until DispatchMessage claims it or the next
            // removing retrieval drops it.
            if (it->payload) q.retrieved.push_back(RetrievedPayload{it->msg, q.dispatchDepth, std::move(it->payload)});
            q.posted.erase(it);
          }
          q.msgTime = msg->time;
          q.msgPos = msg->pt;
          return true;
        }
      }
      // Reached only when no posted message matched, so posted work is handed out before the quit.
      // The window and range filters are not consulted.
      if (q.quitPending) {
        *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0, static_cast<DWORD>(zt::win::ClockNow()),
                   q.msgPos};
        if (removing) q.quitPending = false;
        return true;
      }
    }
    // Raw input is turned into one message at a time and held in `cooked`. A peek without removal,
    // or a filter that doesn't match, leaves it there, so the same input isn't cooked twice.
    if (!q.cooked) {
      MSG m{};
      if (CookInput(q, &m)) q.cooked = m;
    }
    if (q.cooked && MatchesWindow(filter, q.cooked->hwnd) && InRange(q.cooked->message, minMsg, maxMsg)) {
      MSG m = *q.cooked;
      if (removing) {
        q.cooked.reset();
        // A true result means a hook swallowed the message. It is already out of `cooked`, so the
        // search starts again from the top.
        if (RunRemovalHooks(m, true)) continue;
      } else {
        RunRemovalHooks(m, false);
      }
      *msg = m;
      q.msgTime = m.time;
      q.msgPos = m.pt;
      return true;
    }
    // Input for a window that no longer exists would block the single slot for all later input.
    if (q.cooked && !IsWindow(q.cooked->hwnd)) q.cooked.reset();
    if (InRange(WM_PAINT, minMsg, maxMsg)) {
      // WM_PAINT isn't stored anywhere and PM_REMOVE doesn't take it away: it is made again on
      // each retrieval until BeginPaint or a validation clears the window's paint state.
      if (HWND p = FindPaintWindow(q, filter)) {
        *msg = MSG{p, WM_PAINT, 0, 0, static_cast<DWORD>(zt::win::ClockNow()), CursorNow()};
        q.msgTime = msg->time;
        q.msgPos = msg->pt;
        return true;
      }
    }
    CheckHover(q);
    {
      std::lock_guard lock(q.mutex);
      if (q.wakeups != seen) continue;  // the hover check posted
    }
    ULONGLONG now = zt::win::ClockNow();
    Timer* due = nullptr;
    if (InRange(WM_TIMER, minMsg, maxMsg)) {
      for (Timer& t : q.timers) {
        // The longest overdue timer wins; the strict comparison leaves a tie to the one that comes
        // first in the list.
        if (t.due <= now && MatchesWindow(filter, t.hwnd) && (due == nullptr || t.due < due->due)) due = &t;
      }
    }
    if (due != nullptr) {
      *msg =
          MSG{due->hwnd, WM_TIMER, due->id, reinterpret_cast<LPARAM>(due->proc), static_cast<DWORD>(now), CursorNow()};
      // The next tick counts from now and not from the missed time, so a slow loop gets no burst
      // of late ticks. A timer of 100 ms due at 1000 and retrieved at 1350 is next due at 1450. A
      // peek without removal leaves it due.
      if (removing) due->due = now + due->elapse;
      q.msgTime = msg->time;
      q.msgPos = msg->pt;
      return true;
    }
    if (!wait) return false;
    std::optional<std::chrono::steady_clock::time_point> deadline;
    // With the system clock the sleep ends at the earliest timer or hover time. A manual clock
    // doesn't move with real time, so no deadline is computed and only a wakeup ends the sleep.
    if (!zt::win::IsManualClock()) {
      ULONGLONG next = ~0ULL;
      for (const Timer& t : q.timers) next = std::min(next, t.due);
      ULONGLONG hover = 0;
      if (HoverPending(q, &hover)) next = std::min(next, hover);
      if (next != ~0ULL) {
        auto delay = next > now ? next - now : 0;
        deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(delay);
      }
    }
    std::unique_lock lock(q.mutex);
    if (q.wakeups != seen) continue;
    zt::win::GetBackend().Wait(
        lock, q.cv, [&] { return q.wakeups != seen; }, deadline ? &*deadline : nullptr);
  }
}

// Adds to or takes from the paint state of a window and of the children the area reaches.
// `clientArea` is in the client coordinates of `w`; null stands for the whole client area.
// Invalidation wins if both flags are given.
void InvalidateTree(Window& w, const Region* clientArea, UINT flags) {
  if (!IsVisibleChain(w)) return;
  // The client rectangle moved to the origin: a client of (4, 27, 204, 127) gives (0, 0, 200,
  // 100).
  RECT client{0, 0, w.client.right - w.client.left, w.client.bottom - w.client.top};
  Region area(client);
  if (clientArea != nullptr) area.Intersect(*clientArea);
  if (flags & RDW_INVALIDATE) {
    if (!area.IsEmpty()) {
      w.update.Unite(area);
      if (flags & RDW_ERASE) w.erasePending = true;
    }
    if (flags & RDW_FRAME) w.framePending = true;
    if (flags & RDW_INTERNALPAINT) w.internalPaint = true;
  } else if (flags & RDW_VALIDATE) {
    w.update.Subtract(area);
    if (w.update.IsEmpty() || (flags & RDW_NOERASE)) w.erasePending = false;
    if (flags & RDW_NOFRAME) w.framePending = false;
    if (flags & RDW_NOINTERNALPAINT) w.internalPaint = false;
  }
  // RDW_NOCHILDREN beats RDW_ALLCHILDREN. With neither, WS_CLIPCHILDREN decides: a parent that
  // clips its children leaves them out.
  bool children = !(flags & RDW_NOCHILDREN) && ((flags & RDW_ALLCHILDREN) || !(w.style & WS_CLIPCHILDREN));
  if (!children) return;
  std::vector<HWND> kids = w.children;
  for (HWND c : kids) {
    Window* cw = Find(c);
    if (cw == nullptr || !(cw->style & WS_VISIBLE)) continue;
    if (!area.Intersects(cw->rect)) continue;
    if (clientArea == nullptr) {
      InvalidateTree(*cw, nullptr, flags);
    } else {
      Region sub = area;
      // From the parent's client coordinates to the child's: with the child at left 10 and its
      // client area 2 further in, x 15 in the parent becomes 3 in the child.
      sub.Offset(-(cw->rect.left + cw->client.left), -(cw->rect.top + cw->client.top));
      InvalidateTree(*cw, &sub, flags);
    }
  }
}

// Paints at once instead of waiting for the loop to find the window, parent first and then the
// children. RDW_UPDATENOW takes precedence over RDW_ERASENOW. The shared pointer keeps the Window
// object readable after a handler has run, and IsWindow then tells whether it still counts.
void PaintNow(HWND hwnd, UINT flags) {
  std::shared_ptr<Window> w = Ref(hwnd);
  if (!w || !IsVisibleChain(*w)) return;
  if (flags & RDW_UPDATENOW) {
    if (HasPaint(*w)) SendMessage(hwnd, WM_PAINT, 0, 0);
  } else if (flags & RDW_ERASENOW) {
    EraseNow(hwnd);
  }
  if (!IsWindow(hwnd) || (flags & RDW_NOCHILDREN)) return;
  if (!(flags & RDW_ALLCHILDREN) && (w->style & WS_CLIPCHILDREN) && !(flags & RDW_UPDATENOW)) return;
  // A copy, because a child's handler may create or destroy siblings while the loop runs.
  std::vector<HWND> kids = w->children;
  for (HWND c : kids) PaintNow(c, flags);
}

}  // namespace zt::win::detail

// ---- Sending and posting ---------------------------------------------------

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  std::shared_ptr<Window> w = Ref(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  std::shared_ptr<ThreadQueue> me = CurrentQueue();
  // On its own thread a send is a direct call that passes no queue, so it overtakes everything
  // posted.
  if (!w->queue || w->queue == me) return Deliver(hwnd, message, wParam, lParam, zt::win::Delivery::kSent);
  std::shared_ptr<ThreadQueue> target = w->queue;
  // The reference is dropped before the wait, so a blocked sender doesn't keep the window's object
  // alive when the handler destroys it.
  w.reset();
  auto sm = std::make_shared<SentMessage>();
  sm->hwnd = hwnd;
  sm->message = message;
  sm->wParam = wParam;
  sm->lParam = lParam;
  sm->sender = me;
  {
    std::lock_guard lock(target->mutex);
    if (!target->alive) return 0;
    target->sends.push_back(sm);
    WakeQueue(*target);
  }
  // While it waits, this thread answers the sends that come to it: the
  // target's handler may send back here (or a third thread may), and
  // waiting blind would deadlock both.
  while (true) {
    ProcessIncomingSends(*me);
    std::unique_lock lock(me->mutex);
    if (sm->done) break;
    ULONGLONG seen = me->wakeups;
    zt::win::GetBackend().Wait(
        lock, me->cv, [&] { return sm->done || me->wakeups != seen; }, nullptr);
    if (sm->done) break;
  }
  return sm->result;
}

namespace {

// Queues a message for a window, with its payload if it has one; the
// payload comes back in `payload` when the window does not exist.
BOOL PostToWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, std::unique_ptr<PostedPayload>& payload) {
  // The cursor is read before the other locks are taken, so the input lock is never held together
  // with them here.
  POINT cursor = CursorNow();
  DWORD time = static_cast<DWORD>(zt::win::ClockNow());
  if (hwnd == nullptr) {
    std::shared_ptr<ThreadQueue> q = CurrentQueue();
    std::lock_guard lock(q->mutex);
    q->posted.push_back(PostedMessage{MSG{nullptr, message, wParam, lParam, time, cursor}, nullptr});
    WakeQueue(*q);
    return TRUE;
  }
  // The table lock is held until the message is queued: a window being
  // destroyed is marked under the exclusive lock, so either this post
  // fails or the destruction finds the message and discards it.
  Globals& g = G();
  std::shared_lock tableLock(g.lock);
  auto it = g.windows.find(hwnd);
  if (it == g.windows.end() || it->second->destroyed || !it->second->queue) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  ThreadQueue& q = *it->second->queue;
  std::lock_guard lock(q.mutex);
  if (!q.alive) return FALSE;
  // The payload is moved only now, after every refusal; on the failure paths above it is still the
  // caller's.
  q.posted.push_back(PostedMessage{MSG{hwnd, message, wParam, lParam, time, cursor}, std::move(payload)});
  WakeQueue(q);
  return TRUE;
}

}  // namespace

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  std::unique_ptr<PostedPayload> none;
  return PostToWindow(hwnd, message, wParam, lParam, none);
}

namespace zt::win {

PostedPayload::~PostedPayload() {
  if (object_ != nullptr) deleter_(object_);
}

// Gives up ownership only if the asked type is the stored one. The object pointer becomes null, so
// the destructor won't delete it and a second call gets null. After a mismatch the payload keeps
// its object.
void* PostedPayload::Release(const std::type_info& type) {
  if (object_ == nullptr || *type_ != type) return nullptr;
  return std::exchange(object_, nullptr);
}

// Posts an object whose lParam is a key in place of a pointer; the handler trades the key for the
// object with TakePayload. This function takes ownership in any case: if the post is refused, the
// payload is freed on return.
BOOL PostPayload(HWND hwnd, UINT message, WPARAM wParam, std::unique_ptr<PostedPayload> payload) {
  if (hwnd == nullptr || !payload) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Keys are never reused and lie far above small numbers and handles.
  static std::atomic<LPARAM> nextKey{static_cast<LPARAM>(0x5A0000000000)};
  LPARAM key = nextKey.fetch_add(1);
  return PostToWindow(hwnd, message, wParam, key, payload);
}

// Works only on the thread that is dispatching the message, and only until the handler returns.
// The search runs from the innermost dispatch outwards, so a nested loop doesn't hide the payloads
// of outer handlers. The caller owns what it gets.
void* TakePayload(LPARAM key, const std::type_info& type) {
  ThreadQueue& q = *CurrentQueue();
  for (auto it = q.dispatched.rbegin(); it != q.dispatched.rend(); ++it) {
    if (it->key == key) return it->payload->Release(type);
  }
  return nullptr;
}

}  // namespace zt::win

BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
  std::shared_ptr<ThreadQueue> q = QueueOfThread(threadId);
  if (!q) {
    SetLastError(ERROR_INVALID_THREAD_ID);
    return FALSE;
  }
  POINT cursor = CursorNow();
  std::lock_guard lock(q->mutex);
  if (!q->alive) return FALSE;
  q->posted.push_back(
      PostedMessage{MSG{nullptr, message, wParam, lParam, static_cast<DWORD>(zt::win::ClockNow()), cursor}, nullptr});
  WakeQueue(*q);
  return TRUE;
}

void PostQuitMessage(int exitCode) {
  std::shared_ptr<ThreadQueue> q = CurrentQueue();
  std::lock_guard lock(q->mutex);
  // A flag and not a queued message: calls with 3 and then 5 before the next retrieval give one
  // WM_QUIT with code 5.
  q->quitPending = true;
  q->quitCode = exitCode;
  WakeQueue(*q);
}

// `sendDepth` rises only in ProcessIncomingSends, so a handler called directly by a send from its
// own thread gets FALSE unless an outer send from another thread is being answered.
BOOL InSendMessage() { return CurrentQueue()->sendDepth > 0 ? TRUE : FALSE; }

// ---- Retrieval and dispatch ---------------------------------------------------

BOOL GetMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  if (msg == nullptr) return -1;
  // -1 is a valid filter, for messages without a window, and must not be refused as a bad handle.
  if (hwnd != nullptr && hwnd != reinterpret_cast<HWND>(-1) && !IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return -1;
  }
  GetMessageInternal(msg, hwnd, filterMin, filterMax, PM_REMOVE, true);
  return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
  if (msg == nullptr) return FALSE;
  return GetMessageInternal(msg, hwnd, filterMin, filterMax, removeFlags, false) ? TRUE : FALSE;
}

BOOL WaitMessage() {
  std::shared_ptr<ThreadQueue> q = CurrentQueue();
  MSG msg;
  if (PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) return TRUE;
  ULONGLONG seen = 0;
  {
    std::lock_guard lock(q->mutex);
    seen = q->wakeups;
  }
  std::unique_lock lock(q->mutex);
  zt::win::GetBackend().Wait(
      lock, q->cv, [&] { return q->wakeups != seen; }, nullptr);
  return TRUE;
}

// Waits at most `timeoutMs` and tells whether a message can be retrieved; it removes none. False
// can come before the timeout, when a wakeup brought nothing to retrieve.
bool zt::win::WaitForMessages(DWORD timeoutMs) {
  std::shared_ptr<ThreadQueue> q = CurrentQueue();
  MSG msg;
  if (PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) return true;
  ULONGLONG now = ClockNow();
  ULONGLONG wait = timeoutMs;
  if (!IsManualClock()) {
    // A timer or hover that falls due earlier shortens the wait: with a timeout of 500 and a timer
    // due in 120 ms it sleeps 120. One already due gives 0, which also avoids an unsigned
    // underflow.
    for (const Timer& t : q->timers) wait = std::min(wait, t.due > now ? t.due - now : 0);
    ULONGLONG hover = 0;
    if (HoverPending(*q, &hover)) wait = std::min(wait, hover > now ? hover - now : 0);
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait);
  std::unique_lock lock(q->mutex);
  // The count is taken before the second peek. Whatever arrives during or after that peek changes
  // it, so the wait below ends at once instead of missing it.
  ULONGLONG seen = q->wakeups;
  lock.unlock();
  if (PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) return true;
  lock.lock();
  GetBackend().Wait(
      lock, q->cv, [&] { return q->wakeups != seen; }, &deadline);
  lock.unlock();
  return PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE) != FALSE;
}

LRESULT DispatchMessage(const MSG* msg) {
  if (msg == nullptr) return 0;
  // Lives until the return, so a payload the handler didn't take is freed on every path, also when
  // the window is already gone.
  DispatchScope scope(*CurrentQueue(), *msg);
  if (msg->message == WM_TIMER && msg->lParam != 0) {
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    ThreadQueue& q = *CurrentQueue();
    // The timer may have been killed or given another callback between retrieval and dispatch. The
    // pointer in lParam is called only if this thread still has a timer with the same window, id
    // and callback.
    bool alive = std::any_of(q.timers.begin(), q.timers.end(), [&](const Timer& t) {
      return t.hwnd == msg->hwnd && t.id == msg->wParam && t.proc == proc;
    });
    if (alive) proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
    return 0;
  }
  if (msg->hwnd == nullptr) return 0;
  Window* w = Find(msg->hwnd);
  if (w == nullptr) return 0;
  if (w->queue != CurrentQueue()) {
    SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
    return 0;
  }
  return Deliver(msg->hwnd, msg->message, msg->wParam, msg->lParam, zt::win::Delivery::kPosted);
}

DWORD GetMessageTime() { return CurrentQueue()->msgTime; }

DWORD GetMessagePos() {
  POINT p = CurrentQueue()->msgPos;
  // Each coordinate is cut to 16 bits, so callers must read the halves as signed: -5 is stored as
  // 0xFFFB.
  return MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
}

DWORD GetQueueStatus(UINT flags) {
  ThreadQueue& q = *CurrentQueue();
  DWORD status = 0;
  {
    std::lock_guard lock(q.mutex);
    if (!q.posted.empty()) status |= QS_POSTMESSAGE;
    if (!q.sends.empty()) status |= QS_SENDMESSAGE;
    if (!q.input.empty()) status |= QS_INPUT;
  }
  if (q.cooked) status |= QS_INPUT;
  if (FindPaintWindow(q, nullptr) != nullptr) status |= QS_PAINT;
  ULONGLONG now = zt::win::ClockNow();
  if (std::any_of(q.timers.begin(), q.timers.end(), [now](const Timer& t) { return t.due <= now; })) status |= QS_TIMER;
  status &= flags;
  // Both words hold the same current state; what is new since the last call isn't tracked.
  return MAKELONG(static_cast<WORD>(status), static_cast<WORD>(status));
}

// ---- Timers -------------------------------------------------------------------------

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  std::shared_ptr<ThreadQueue> qp = CurrentQueue();
  ThreadQueue& q = *qp;
  if (hwnd != nullptr && FindOwn(hwnd) == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  elapse = std::clamp<UINT>(elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
  if (hwnd == nullptr) {
    // Without a window the caller's id counts only if it names an existing thread timer, which is
    // then replaced; otherwise a fresh id is made and the returned value is the one to use.
    bool known = id != 0 && std::any_of(q.timers.begin(), q.timers.end(),
                                        [id](const Timer& t) { return t.hwnd == nullptr && t.id == id; });
    if (!known) id = ++q.nextThreadTimer;
  }
  ULONGLONG due = zt::win::ClockNow() + elapse;
  // Replacing a timer also restarts its period from now.
  for (Timer& t : q.timers) {
    if (t.hwnd == hwnd && t.id == id) {
      t.elapse = elapse;
      t.due = due;
      t.proc = proc;
      return hwnd != nullptr ? (id != 0 ? id : 1) : id;
    }
  }
  q.timers.push_back(Timer{hwnd, id, elapse, due, proc});
  return hwnd != nullptr ? (id != 0 ? id : 1) : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  ThreadQueue& q = *CurrentQueue();
  auto n = std::erase_if(q.timers, [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  return n > 0 ? TRUE : FALSE;
}

// ---- Invalidation and painting --------------------------------------------------------

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags) {
  // NULL or the desktop stands for all top-level windows of the calling thread. Each is redrawn in
  // full, since one rectangle can't apply to the client coordinates of them all.
  if (hwnd == nullptr || IsDesktop(hwnd)) {
    std::vector<HWND> tops;
    {
      std::shared_lock lock(G().lock);
      tops = G().topLevels;
    }
    for (HWND t : tops) {
      Window* w = Find(t);
      if (w != nullptr && w->queue == CurrentQueue()) RedrawWindow(t, nullptr, nullptr, flags);
    }
    return TRUE;
  }
  std::shared_ptr<Window> w = Ref(hwnd);
  if (!w || w->queue != CurrentQueue()) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  std::optional<Region> area;
  if (region != nullptr) {
    if (std::shared_ptr<Region> r = zt::gdi::FindRegion(region)) area = *r;
  } else if (rect != nullptr) {
    area = Region(*rect);
  }
  // Invalidation comes before painting, so RDW_INVALIDATE with RDW_UPDATENOW paints the area just
  // added within this call.
  if (flags & (RDW_INVALIDATE | RDW_VALIDATE)) InvalidateTree(*w, area ? &*area : nullptr, flags);
  if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) PaintNow(hwnd, flags);
  return TRUE;
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  return RedrawWindow(hwnd, rect, nullptr, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase) {
  return RedrawWindow(hwnd, nullptr, region, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  // Children are left out: they keep their own update regions and still have to paint.
  return RedrawWindow(hwnd, rect, nullptr, RDW_VALIDATE | RDW_NOCHILDREN);
}

BOOL ValidateRgn(HWND hwnd, HRGN region) { return RedrawWindow(hwnd, nullptr, region, RDW_VALIDATE | RDW_NOCHILDREN); }

BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase) {
  Window* w = FindOwn(hwnd);
  if (w == nullptr) return FALSE;
  if (erase) EraseNow(hwnd);
  // The erase runs handlers that may have destroyed the window.
  w = Find(hwnd);
  if (w == nullptr) return FALSE;
  if (rect != nullptr) *rect = w->update.Bounds();
  return w->update.IsEmpty() ? FALSE : TRUE;
}

int GetUpdateRgn(HWND hwnd, HRGN region, BOOL erase) {
  Window* w = FindOwn(hwnd);
  std::shared_ptr<Region> out = zt::gdi::FindRegion(region);
  if (w == nullptr || out == nullptr) return ERROR;
  if (erase) EraseNow(hwnd);
  w = Find(hwnd);
  if (w == nullptr) return ERROR;
  *out = w->update;
  return out->Complexity();
}

BOOL UpdateWindow(HWND hwnd) { return RedrawWindow(hwnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN); }

// Takes over the window's paint state, sends the frame message, and returns a device context
// clipped to what is both visible and in need of paint. It returns null if the window isn't the
// caller's or is destroyed by the frame handler.
HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT paint) {
  Window* w = FindOwn(hwnd);
  if (w == nullptr || paint == nullptr) return nullptr;
  Region update = w->update;
  bool erase = w->erasePending;
  bool frame = w->framePending;
  // Cleared before any handler runs, so an invalidation made during painting starts a new region
  // and leads to another WM_PAINT. Clearing it at the end would lose that request.
  w->update.Clear();
  w->erasePending = false;
  w->framePending = false;
  w->internalPaint = false;
  if (frame) {
    SendMessage(hwnd, WM_NCPAINT, 1, 0);
    w = Find(hwnd);
    if (w == nullptr) return nullptr;
  }
  Region clip = zt::win::VisibleRegion(hwnd, true);
  Region upd = update;
  // Only the clip moves by the client offset. With the client area at (4, 27), an update of (0, 0,
  // 100, 50) clips to (4, 27, 104, 77), while rcPaint stays (0, 0, 100, 50).
  upd.Offset(w->client.left, w->client.top);
  clip.Intersect(upd);
  HDC dc = zt::win::GetDeviceContextProvider().Acquire(hwnd, zt::win::DcKind::kPaint, clip);
  *paint = PAINTSTRUCT{};
  paint->hdc = dc;
  paint->rcPaint = update.Bounds();
  paint->fErase = FALSE;
  // fErase is TRUE when the handler returned 0, which tells the caller that the background is
  // still its job.
  if (erase) paint->fErase = SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
  return dc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* paint) {
  if (paint == nullptr) return FALSE;
  // Validation was done in BeginPaint, so only the device context is left to give back. Each
  // BeginPaint that returned one needs this call.
  zt::win::GetDeviceContextProvider().Release(paint->hdc);
  return TRUE;
}

HDC GetDC(HWND hwnd) {
  // NULL asks for the whole screen, which the desktop window stands for; it is clipped by its own
  // rectangle alone.
  if (hwnd == nullptr) hwnd = G().desktop;
  Window* w = Find(hwnd);
  if (w == nullptr) return nullptr;
  Region clip = IsDesktop(hwnd) ? Region(w->rect) : zt::win::VisibleRegion(hwnd, true);
  return zt::win::GetDeviceContextProvider().Acquire(hwnd, zt::win::DcKind::kClient, clip);
}

HDC GetWindowDC(HWND hwnd) {
  if (hwnd == nullptr) hwnd = G().desktop;
  Window* w = Find(hwnd);
  if (w == nullptr) return nullptr;
  // Differs from GetDC in the false argument and the kWindow kind, which take in the frame as well
  // as the client area.
  Region clip = IsDesktop(hwnd) ? Region(w->rect) : zt::win::VisibleRegion(hwnd, false);
  return zt::win::GetDeviceContextProvider().Acquire(hwnd, zt::win::DcKind::kWindow, clip);
}

int ReleaseDC(HWND, HDC dc) {
  if (dc == nullptr) return 0;
  zt::win::GetDeviceContextProvider().Release(dc);
  return 1;
}

HWND WindowFromDC(HDC dc) { return zt::win::GetDeviceContextProvider().WindowOf(dc); }
