// Internal state of the window manager: the window table, window objects,
// per-thread queues and the input state. Not for use outside platform/win.
//
// Locking: `Globals::lock` (shared) guards the handle table, the tree links
// and the style words, which other threads read (IsWindow, IsWindowVisible,
// PostMessage). Everything else of a window is touched only by its thread.
// A queue's own mutex guards its posted messages, incoming sends, raw input
// and the quit flag. Lock order: Globals::lock before a queue mutex. No lock
// is held while a window procedure runs.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/base/Windows.h"
#include "platform/gdi/Region.h"
#include "platform/win/Dialog.h"
#include "platform/win/Layer.h"
#include "platform/win/PostedPayload.h"

namespace zt::win::detail {

struct ThreadQueue;

struct WindowClass {
  std::wstring name;
  ATOM atom = 0;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int clsExtra = 0;
  int wndExtra = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HICON iconSmall = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  std::wstring menuName;
  bool system = false;
  std::vector<BYTE> extra;
};

struct ScrollBarState {
  SCROLLINFO info{sizeof(SCROLLINFO), 0, 0, 100, 0, 0, 0};
  UINT arrows = ESB_ENABLE_BOTH;
  bool tracking = false;
};

struct DialogState {
  DLGPROC proc = nullptr;
  INT_PTR result = 0;
  bool ended = false;
  bool modal = false;
  HWND savedFocus = nullptr;
  UINT defId = IDOK;
  SIZE baseUnits{8, 16};
};

struct Window {
  HWND handle = nullptr;
  std::shared_ptr<ThreadQueue> queue;
  std::shared_ptr<WindowClass> cls;
  WNDPROC proc = nullptr;
  std::atomic<DWORD> style{0};
  DWORD exStyle = 0;
  HWND parent = nullptr;  // NULL for top-level windows
  HWND owner = nullptr;
  std::vector<HWND> children;  // z-order, top first
  bool messageOnly = false;
  RECT rect{};    // in the parent's client coordinates (screen for top-levels)
  RECT client{};  // in window coordinates
  UINT_PTR id = 0;
  HINSTANCE instance = nullptr;
  std::wstring text;
  LONG_PTR userData = 0;
  std::vector<BYTE> extra;
  std::unique_ptr<gdi::Region> shape;  // window coordinates
  gdi::Region update;                  // client coordinates
  bool erasePending = false;
  bool framePending = false;
  bool internalPaint = false;
  ScrollBarState bars[2];
  RECT normalRect{};  // placement to restore to
  bool restoreToMaximized = false;
  POINT maxPosition{0, 0};
  SIZE sentSize{-1, -1};
  WPARAM sentSizeKind = static_cast<WPARAM>(-1);
  POINT sentMove{-100000, -100000};
  PostDiscardProc discard;
  std::unique_ptr<DialogState> dialog;
  HMENU systemMenu = nullptr;
  HICON icons[2]{};
  COLORREF layerKey = 0;
  DWORD layerFlags = 0;
  bool destroying = false;
  bool destroyed = false;
  bool created = false;  // WM_CREATE answered
};

struct SentMessage {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  LRESULT result = 0;
  bool done = false;  // guarded by the sender's queue mutex
  std::shared_ptr<ThreadQueue> sender;
};

struct Timer {
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  UINT elapse = 0;
  ULONGLONG due = 0;
  TIMERPROC proc = nullptr;
};

// A queued posted message and the payload it owns, if any.
struct PostedMessage {
  MSG msg{};
  std::unique_ptr<PostedPayload> payload;
};

// A payload whose message was removed from the queue and not dispatched yet.
struct RetrievedPayload {
  MSG msg{};
  int depth = 0;  // the dispatch depth it was retrieved at
  std::unique_ptr<PostedPayload> payload;
};

// A payload whose message is being handled.
struct DispatchedPayload {
  LPARAM key = 0;
  PostedPayload* payload = nullptr;
};

struct RawInput {
  InputEvent event;
  DWORD time = 0;
};

struct ThreadQueue {
  DWORD threadId = 0;
  std::mutex mutex;
  std::condition_variable cv;
  // Guarded by `mutex`.
  std::deque<PostedMessage> posted;
  std::deque<std::shared_ptr<SentMessage>> sends;
  std::deque<RawInput> input;
  bool quitPending = false;
  int quitCode = 0;
  bool alive = true;
  ULONGLONG wakeups = 0;

  // The thread's own state, touched only by the thread.
  std::vector<Timer> timers;
  UINT_PTR nextThreadTimer = 0x7FFF;
  HWND focus = nullptr;
  HWND active = nullptr;
  HWND capture = nullptr;
  BYTE keys[256]{};            // key state as of the current message
  wchar_t layoutChars[256]{};  // what each key made on its last press, from the backend
  std::optional<MSG> cooked;   // input made into a message but not removed yet
  DWORD msgTime = 0;
  POINT msgPos{0, 0};
  POINT lastMouse{0, 0};  // where the last mouse input the thread took happened
  int sendDepth = 0;      // > 0 while handling a message sent from another thread
  // Owned payloads between the queue and the end of their dispatch.
  std::vector<RetrievedPayload> retrieved;
  std::vector<DispatchedPayload> dispatched;  // innermost last
  int dispatchDepth = 0;                      // DispatchMessage calls running on the thread
  // Mouse tracking.
  HWND mouseWindow = nullptr;
  LRESULT mouseHit = HTNOWHERE;
  HWND leaveTrack = nullptr;
  bool leaveNonClient = false;
  HWND hoverTrack = nullptr;
  bool hoverNonClient = false;
  DWORD hoverTime = 400;
  POINT hoverStart{0, 0};
  ULONGLONG hoverDue = 0;
  // Double-click detection.
  HWND clickWindow = nullptr;
  UINT clickMessage = 0;
  DWORD clickTime = 0;
  POINT clickPoint{0, 0};
  bool clickArmed = false;
  // Loops.
  int menuDepth = 0;
  bool endMenu = false;
};

struct Hook {
  HHOOK handle = nullptr;
  int id = 0;
  HOOKPROC proc = nullptr;
  DWORD threadId = 0;  // 0: every thread
  bool removed = false;
};

struct Globals {
  std::shared_mutex lock;
  std::unordered_map<HWND, std::shared_ptr<Window>> windows;
  std::vector<HWND> topLevels;  // z-order, top first; topmost band first
  ULONG_PTR nextHandle = 0x10000;
  HWND desktop = nullptr;

  std::mutex classLock;
  std::vector<std::shared_ptr<WindowClass>> classes;
  ATOM nextAtom = 0xC000;

  std::mutex queueLock;
  std::unordered_map<DWORD, std::shared_ptr<ThreadQueue>> queues;
  std::shared_ptr<ThreadQueue> inputQueue;  // the UI thread's

  std::mutex inputLock;
  BYTE asyncKeys[256]{};
  POINT cursor{0, 0};
  bool clipCursor = false;
  RECT cursorClip{};
  HCURSOR currentCursor = nullptr;

  std::mutex observerLock;
  std::vector<MessageObserver*> observers;
  std::atomic<int> observerCount{0};

  std::recursive_mutex hookLock;
  std::vector<Hook> hooks;  // newest last
  int hookCallDepth = 0;
  ULONG_PTR nextHook = 0x40000;

  std::atomic<PreTranslateProc> preTranslate{nullptr};
  std::atomic<IdleProc> idle{nullptr};
};

Globals& G();

// ---- Queues ----------------------------------------------------------------
std::shared_ptr<ThreadQueue> CurrentQueue();
std::shared_ptr<ThreadQueue> QueueOfThread(DWORD threadId);
// The queue that receives user input: the first thread that made a window.
std::shared_ptr<ThreadQueue> InputQueue();
void WakeQueue(ThreadQueue& q);

// ---- Windows ---------------------------------------------------------------
// The window of a handle, or null (also for a destroyed one). The pointer
// stays valid while the window is in the table; hold a Ref across calls
// into window procedures.
Window* Find(HWND hwnd);
std::shared_ptr<Window> Ref(HWND hwnd);
// Like Find, but only for a window of the calling thread.
Window* FindOwn(HWND hwnd);
bool IsDesktop(HWND hwnd);
void SetStyleBits(Window& w, DWORD set, DWORD clear);

// Runs and clears the thread's pending creation hook.
void RunCreateHook(HWND hwnd);
// Sends WM_PARENTNOTIFY for a child's creation or destruction.
void SendParentNotify(Window& w, UINT event);
// Sends WM_SIZE and WM_MOVE for what changed since they were last sent.
void SendSizeAndMove(HWND hwnd);
std::shared_ptr<WindowClass> FindClass(LPCWSTR name);

// Calls the window's procedure after telling the observers.
LRESULT Deliver(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, Delivery how);

// ---- Geometry (Placement.cpp) --------------------------------------------------
// Screen position of the window's rectangle and client area.
POINT WindowScreenOrigin(const Window& w);
POINT ClientScreenOrigin(const Window& w);
// The client area inside a window rectangle for these styles (window
// coordinates), as the default WM_NCCALCSIZE computes it.
RECT DefaultClientRect(DWORD style, DWORD exStyle, int width, int height);
void RecalcClient(Window& w);
// Hit test of a screen point: the window and its hit-test code.
bool HitTest(POINT screen, HWND* hwnd, LRESULT* code);
// The default WM_NCHITTEST answer.
LRESULT DefaultNcHitTest(const Window& w, POINT screen);
// Frame thickness of a style (border, dialog frame or sizing frame).
SIZE FrameSize(DWORD style, DWORD exStyle);
// Focus and activation leave a window that is being hidden or destroyed.
void LeaveHiddenWindow(HWND hwnd);
bool IsVisibleChain(const Window& w);
HWND RootOf(HWND hwnd);
void UnlinkFromTree(Window& w);
void LinkChildBottom(Window& parent, HWND child);
void LinkTopLevel(Window& w);
void NotifyBackendStacking();
void NotifyBackendGeometry(Window& w);
// ShowWindow's placement part: maximise, minimise and restore.
void ApplyShowState(HWND hwnd, int command);

// ---- Painting (Messages.cpp) ------------------------------------------------------
void InvalidateTree(Window& w, const gdi::Region* clientRegion, UINT flags);
void PaintNow(HWND hwnd, UINT flags);

// ---- Messages (Messages.cpp) ------------------------------------------------------
void ProcessIncomingSends(ThreadQueue& q);
// Takes the window's posted messages out of its queue: owned payloads are
// freed, the rest go to the discard hook.
void DiscardPosted(Window& w);
void KillTimersOf(ThreadQueue& q, HWND hwnd);
bool GetMessageInternal(MSG* msg, HWND filter, UINT minMsg, UINT maxMsg, UINT remove, bool wait);

// ---- Input (Input.cpp) ------------------------------------------------------------
// Turns the next raw input event into a message; false when there is none.
bool CookInput(ThreadQueue& q, MSG* msg);
// Runs the thread hooks for a message being removed; true when swallowed.
bool RunRemovalHooks(const MSG& msg, bool remove);
LRESULT CallHooks(int idHook, int code, WPARAM wParam, LPARAM lParam);
void CheckHover(ThreadQueue& q);
bool HoverPending(const ThreadQueue& q, ULONGLONG* due);
void ForgetWindowInput(ThreadQueue& q, HWND hwnd);
void ActivateOtherWindow(HWND leaving);
WPARAM MouseKeyFlags(const ThreadQueue& q);

// ---- Dialogs (Dialog.cpp) ----------------------------------------------------------
SIZE DialogBaseUnits(const DLGTEMPLATEEX& tmpl);
// The state CreateWindowEx gives the next window made on this thread (a
// dialog being created).
std::unique_ptr<DialogState>& PendingDialog();

// ---- Scroll bars (ScrollBar.cpp) ------------------------------------------------------
void TrackScrollBar(HWND hwnd, int bar, POINT screen);
RECT ScrollBarRect(const Window& w, int bar);  // window coordinates
// Draws a bar in the classic look (arrows, shaft, thumb) on `dc` at `rect`.
void PaintScrollBar(HDC dc, const RECT& rect, bool vertical, const ScrollBarState& state);

// ---- Default procedure helpers (DefWindowProc.cpp) --------------------------------
void MoveLoop(HWND hwnd);
void RegisterSystemClasses();
// The classic colours of a control whose parent chose none: text on the
// window colour (edits, lists) or on the face colour; returns the brush.
HBRUSH DefaultControlColours(HDC dc, UINT message);

// ---- Menus (Menu.cpp) --------------------------------------------------------------
void DestroyWindowMenus(Window& w);

// ---- Multimedia timers (MmTimer.cpp) --------------------------------------------------
// The manual clock moved: returns once the callbacks due have run.
void RunDueMmTimers();
// The clock switched between manual and steady.
void MmClockChanged();

}  // namespace zt::win::detail
