// Window classes, creation and destruction, window longs, text and the tree.
#include <algorithm>
#include <unistd.h>

#include <cwctype>

#include "platform/win/Backend.h"
#include "platform/win/Input.h"
#include "platform/win/Message.h"
#include "platform/win/Metrics.h"
#include "platform/win/Window.h"
#include "platform/win/detail/Core.h"
#include "platform/win/Resource.h"

using namespace zt::win;
using namespace zt::win::detail;

namespace zt::win::detail {

namespace {

// Compares without regard to case. The test for a NUL in b stops the loop before it reads past a
// shorter name, and the last test refuses a longer one: "Edit" does not match "EditBox".
bool SameName(const std::wstring& a, LPCWSTR b) {
  size_t n = a.size();
  for (size_t i = 0; i < n; ++i) {
    if (b[i] == 0 || std::towlower(a[i]) != std::towlower(b[i])) return false;
  }
  return b[n] == 0;
}

// The counter has no lock of its own, so the caller must hold the table lock exclusively, as
// CreateWindowEx does. Values only go up, so a later window has the higher handle; FindWindowEx
// relies on that for its order.
ULONG_PTR NewHandle() {
  Globals& g = G();
  g.nextHandle += 4;
  return g.nextHandle;
}

// Frees a window whose WM_DESTROY has been sent: its children first, then
// WM_NCDESTROY, then it leaves the table and its queued messages are
// dropped (owned payloads freed, the rest through the discard hook).
void FreeWindow(HWND hwnd) {
  // This reference keeps the record alive to the end of the function, after the table has let go
  // of its own.
  std::shared_ptr<Window> w = Ref(hwnd);
  if (!w) return;
  // A copy, because each child unlinks itself from the parent's list as it is freed.
  std::vector<HWND> children = w->children;
  for (HWND c : children) FreeWindow(c);
  // The handle is still in the table at this point, so the window procedure can use it for the
  // last time.
  Deliver(hwnd, WM_NCDESTROY, 0, 0, Delivery::kSent);
  ThreadQueue& q = *w->queue;
  ForgetWindowInput(q, hwnd);
  KillTimersOf(q, hwnd);
  DestroyWindowMenus(*w);
  bool topLevel = w->parent == nullptr && !w->messageOnly;
  {
    Globals& g = G();
    // Only the table and tree are changed under the lock. Window procedures must not be called
    // while it is held, since functions such as GetWindow and IsChild take it again and would
    // block.
    std::unique_lock lock(g.lock);
    UnlinkFromTree(*w);
    w->destroyed = true;
    g.windows.erase(hwnd);
  }
  DiscardPosted(*w);
  if (topLevel) {
    GetBackend().TopLevelDestroyed(hwnd);
    NotifyBackendStacking();
  }
}

// WM_DESTROY goes to the parent before its children, the opposite of the WM_NCDESTROY order in
// FreeWindow. The flag set first makes a DestroyWindow call from a handler return at once.
void SendDestroy(HWND hwnd) {
  std::shared_ptr<Window> w = Ref(hwnd);
  if (!w) return;
  w->destroying = true;
  Deliver(hwnd, WM_DESTROY, 0, 0, Delivery::kSent);
  // Copied after the handler has run, as the handler may have destroyed children itself.
  std::vector<HWND> children = w->children;
  for (HWND c : children) SendDestroy(c);
}

}  // namespace

// The name may be a string, compared without regard to case, or an atom carried in the pointer
// value. The result is a shared reference, so the class record outlives UnregisterClass for
// whoever still holds it.
std::shared_ptr<WindowClass> FindClass(LPCWSTR name) {
  if (name == nullptr) return nullptr;
  RegisterSystemClasses();
  Globals& g = G();
  std::lock_guard lock(g.classLock);
  for (auto& c : g.classes) {
    if (IS_INTRESOURCE(name) ? c->atom == static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name))
                             : SameName(c->name, name))
      return c;
  }
  return nullptr;
}

// The message is sent and not posted, so the parent's handler may destroy the window before this
// returns; callers check with IsWindow afterwards.
void SendParentNotify(Window& w, UINT event) {
  if (w.parent == nullptr || (w.exStyle & WS_EX_NOPARENTNOTIFY)) return;
  SendMessage(w.parent, WM_PARENTNOTIFY, MAKEWPARAM(static_cast<WORD>(event), static_cast<WORD>(w.id)),
              reinterpret_cast<LPARAM>(w.handle));
}

// Sends WM_SIZE and WM_MOVE only when they differ from what the window was last told. To force a
// repeat, the caller overwrites the sent values first, as CreateWindowEx does.
void SendSizeAndMove(HWND hwnd) {
  Window* w = Find(hwnd);
  if (w == nullptr) return;
  SIZE size{w->client.right - w->client.left, w->client.bottom - w->client.top};
  WPARAM kind = (w->style & WS_MINIMIZE) ? SIZE_MINIMIZED : (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
  if (kind == SIZE_MINIMIZED) size = SIZE{0, 0};
  if (size.cx != w->sentSize.cx || size.cy != w->sentSize.cy || kind != w->sentSizeKind) {
    // Recorded before the send, so that a nested call from the WM_SIZE handler does not tell the
    // same size again.
    w->sentSize = size;
    w->sentSizeKind = kind;
    SendMessage(hwnd, WM_SIZE, kind, MAKELPARAM(static_cast<WORD>(size.cx), static_cast<WORD>(size.cy)));
    // The WM_SIZE handler may have destroyed the window.
    w = Find(hwnd);
    if (w == nullptr) return;
  }
  // The position told is that of the client area: a window at 100 whose client area starts 8
  // pixels in reports 108.
  POINT move{w->rect.left + w->client.left, w->rect.top + w->client.top};
  if (move.x != w->sentMove.x || move.y != w->sentMove.y) {
    w->sentMove = move;
    SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(move.x), static_cast<WORD>(move.y)));
  }
}

}  // namespace zt::win::detail

// ---- Classes ----------------------------------------------------------------

ATOM RegisterClassEx(const WNDCLASSEXW* cls) {
  // A class is registered under a string, so a name that is really an atom is refused along with a
  // null or empty one.
  if (cls == nullptr || cls->lpszClassName == nullptr || IS_INTRESOURCE(cls->lpszClassName) ||
      cls->lpszClassName[0] == 0 || cls->lpfnWndProc == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // The lookup ignores case and includes the system classes, so "EDIT" clashes with an existing
  // "Edit".
  if (FindClass(cls->lpszClassName)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  auto c = std::make_shared<WindowClass>();
  // The name is copied, so the caller's string need not outlive the call.
  c->name = cls->lpszClassName;
  c->style = cls->style;
  c->proc = cls->lpfnWndProc;
  c->clsExtra = std::max(0, cls->cbClsExtra);
  c->wndExtra = std::max(0, cls->cbWndExtra);
  c->instance = cls->hInstance;
  c->icon = cls->hIcon;
  c->iconSmall = cls->hIconSm;
  c->cursor = cls->hCursor;
  c->background = cls->hbrBackground;
  if (cls->lpszMenuName != nullptr && !IS_INTRESOURCE(cls->lpszMenuName)) c->menuName = cls->lpszMenuName;
  // The class memory starts out filled with zeros; Get- and SetClassLongPtr address it by byte
  // offset.
  c->extra.resize(static_cast<size_t>(c->clsExtra));
  Globals& g = G();
  std::lock_guard lock(g.classLock);
  c->atom = g.nextAtom++;
  c->system = false;
  g.classes.push_back(c);
  return c->atom;
}

ATOM RegisterClass(const WNDCLASSW* cls) {
  if (cls == nullptr) return 0;
  WNDCLASSEXW ex{sizeof(WNDCLASSEXW), cls->style,        cls->lpfnWndProc,   cls->cbClsExtra,
                 cls->cbWndExtra,     cls->hInstance,    cls->hIcon,         cls->hCursor,
                 cls->hbrBackground,  cls->lpszMenuName, cls->lpszClassName, nullptr};
  return RegisterClassEx(&ex);
}

// The instance is ignored: a class is known by its name alone. System classes are refused as if
// they did not exist.
BOOL UnregisterClass(LPCWSTR className, HINSTANCE) {
  std::shared_ptr<WindowClass> c = FindClass(className);
  if (!c || c->system) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  Globals& g = G();
  {
    // The table lock is released before the class lock is taken, so this function never holds
    // both.
    std::shared_lock lock(g.lock);
    for (auto& [h, w] : g.windows) {
      if (w->cls == c) {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
      }
    }
  }
  std::lock_guard lock(g.classLock);
  std::erase(g.classes, c);
  return TRUE;
}

// The class name handed out points into the class record, so it is good only as long as that
// record exists. On success the atom is returned, which counts as TRUE.
BOOL GetClassInfoEx(HINSTANCE, LPCWSTR className, WNDCLASSEXW* out) {
  std::shared_ptr<WindowClass> c = FindClass(className);
  if (!c || out == nullptr) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  *out = WNDCLASSEXW{sizeof(WNDCLASSEXW), c->style,      c->proc, c->clsExtra,     c->wndExtra, c->instance, c->icon,
                     c->cursor,           c->background, nullptr, c->name.c_str(), c->iconSmall};
  return c->atom;
}

BOOL GetClassInfo(HINSTANCE instance, LPCWSTR className, WNDCLASSW* out) {
  WNDCLASSEXW ex{};
  if (out == nullptr || !GetClassInfoEx(instance, className, &ex)) return FALSE;
  *out = WNDCLASSW{ex.style, ex.lpfnWndProc, ex.cbClsExtra,    ex.cbWndExtra,   ex.hInstance,
                   ex.hIcon, ex.hCursor,     ex.hbrBackground, ex.lpszMenuName, ex.lpszClassName};
  return TRUE;
}

int GetClassName(HWND hwnd, LPWSTR buffer, int count) {
  Window* w = Find(hwnd);
  if (w == nullptr || buffer == nullptr || count <= 0) return 0;
  // "#32769" is the class name Windows gives to the desktop window; it stands in for a window
  // without a class.
  std::wstring name = w->cls ? w->cls->name : L"#32769";
  // One place is kept for the terminator, which the result does not count: "Edit" with a count of
  // 4 gives "Edi" and 3.
  int n = std::min(static_cast<int>(name.size()), count - 1);
  std::copy_n(name.c_str(), n, buffer);
  buffer[n] = 0;
  return n;
}

ULONG_PTR GetClassLongPtr(HWND hwnd, int index) {
  Window* w = Find(hwnd);
  if (w == nullptr || !w->cls) return 0;
  WindowClass& c = *w->cls;
  switch (index) {
    case GCLP_HBRBACKGROUND: return reinterpret_cast<ULONG_PTR>(c.background);
    case GCLP_HCURSOR: return reinterpret_cast<ULONG_PTR>(c.cursor);
    case GCLP_HICON: return reinterpret_cast<ULONG_PTR>(c.icon);
    case GCLP_HICONSM: return reinterpret_cast<ULONG_PTR>(c.iconSmall);
    case GCLP_HMODULE: return reinterpret_cast<ULONG_PTR>(c.instance);
    case GCLP_WNDPROC: return reinterpret_cast<ULONG_PTR>(c.proc);
    case GCL_STYLE: return c.style;
    case GCL_CBWNDEXTRA: return static_cast<ULONG_PTR>(c.wndExtra);
    case GCL_CBCLSEXTRA: return static_cast<ULONG_PTR>(c.clsExtra);
    case GCW_ATOM: return c.atom;
    default: break;
  }
  // The named indexes are negative; from 0 up an index is a byte offset into the class memory. The
  // whole value must fit, so with 8-byte values and 8 bytes of memory only offset 0 is accepted.
  if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= c.extra.size()) {
    ULONG_PTR v = 0;
    std::copy_n(c.extra.data() + index, sizeof(v), reinterpret_cast<BYTE*>(&v));
    return v;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return 0;
}

// The change is seen by all windows of the class, except for the procedure: each window took its
// own copy at creation, so a new one serves only windows created later. The module, the extra
// sizes and the atom can be read but not set.
ULONG_PTR SetClassLongPtr(HWND hwnd, int index, LONG_PTR value) {
  Window* w = FindOwn(hwnd);
  if (w == nullptr || !w->cls) return 0;
  ULONG_PTR old = GetClassLongPtr(hwnd, index);
  WindowClass& c = *w->cls;
  switch (index) {
    case GCLP_HBRBACKGROUND: c.background = reinterpret_cast<HBRUSH>(value); break;
    case GCLP_HCURSOR: c.cursor = reinterpret_cast<HCURSOR>(value); break;
    case GCLP_HICON: c.icon = reinterpret_cast<HICON>(value); break;
    case GCLP_HICONSM: c.iconSmall = reinterpret_cast<HICON>(value); break;
    case GCLP_WNDPROC: c.proc = reinterpret_cast<WNDPROC>(value); break;
    case GCL_STYLE: c.style = static_cast<UINT>(value); break;
    default:
      if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= c.extra.size()) {
        std::copy_n(reinterpret_cast<const BYTE*>(&value), sizeof(value), c.extra.data() + index);
        break;
      }
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
  }
  return old;
}

// ---- Creation and destruction -------------------------------------------------

HWND CreateWindowEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parentArg, HMENU menu, HINSTANCE instance, LPVOID param) {
  std::shared_ptr<WindowClass> cls = FindClass(className);
  if (!cls) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    // The hook was set for this creation, so each early failure clears it; it must not be left
    // over for the next window.
    ClearCreateHook();
    return nullptr;
  }
  std::shared_ptr<ThreadQueue> q = CurrentQueue();
  Globals& g = G();
  bool messageOnly = parentArg == HWND_MESSAGE;
  // WS_CHILD alone is not enough: the window is a child only with a real parent. Without WS_CHILD,
  // the window given becomes the owner instead.
  bool child = (style & WS_CHILD) && !messageOnly && parentArg != nullptr && !IsDesktop(parentArg);
  HWND parent = nullptr;
  HWND owner = nullptr;
  if (!messageOnly && parentArg != nullptr && !IsDesktop(parentArg)) {
    Window* p = Find(parentArg);
    if (p == nullptr) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      ClearCreateHook();
      return nullptr;
    }
    // A child hangs directly under the window given, while an owner is raised to its top-level
    // window: naming a button as owner makes the button's frame the owner.
    if (child) parent = parentArg;
    else owner = RootOf(parentArg);
  } else if ((style & WS_CHILD) && !messageOnly) {
    // A child needs a parent.
    SetLastError(ERROR_INVALID_PARAMETER);
    ClearCreateHook();
    return nullptr;
  }
  if (!child && !messageOnly) {
    // Top-level windows always clip their siblings; an overlapped one has a caption.
    style |= WS_CLIPSIBLINGS;
    if (!(style & WS_POPUP)) style |= WS_CAPTION;
  }
  // The default in x also replaces y, and the one in width also replaces height; a default in y or
  // height alone is not looked at.
  if (x == CW_USEDEFAULT) {
    x = child ? 0 : 100;
    y = child ? 0 : 100;
  }
  if (width == CW_USEDEFAULT) {
    width = child ? 0 : 800;
    height = child ? 0 : 600;
  }
  width = std::max(width, 0);
  height = std::max(height, 0);

  auto w = std::make_shared<Window>();
  w->queue = q;
  w->cls = cls;
  w->proc = cls->proc;
  // The show, maximize and minimize bits are left off and applied at the end through
  // ApplyShowState and ShowWindow, so the window is not yet visible while it handles WM_CREATE.
  w->style = style & ~(WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE);
  w->exStyle = exStyle;
  w->parent = parent;
  w->owner = owner;
  w->messageOnly = messageOnly;
  // For a child the menu argument carries the control id.
  w->id = child ? reinterpret_cast<UINT_PTR>(menu) : 0;
  w->instance = instance;
  w->rect = RECT{x, y, x + width, y + height};
  w->normalRect = w->rect;
  w->extra.resize(static_cast<size_t>(cls->wndExtra));
  w->client = DefaultClientRect(w->style, exStyle, width, height);
  // Attached before the first message is sent, so that the handlers already find the dialog's
  // data.
  if (PendingDialog()) w->dialog = std::move(PendingDialog());
  HWND hwnd = nullptr;
  {
    // The handle is made, entered and linked in one step under the lock, so other threads that
    // take the lock do not meet a half-linked window. A new child goes below its existing
    // siblings.
    std::unique_lock lock(g.lock);
    w->handle = hwnd = reinterpret_cast<HWND>(NewHandle());
    g.windows.emplace(hwnd, w);
    if (parent != nullptr) {
      LinkChildBottom(*g.windows.at(parent), hwnd);
    } else if (!messageOnly) {
      LinkTopLevel(*w);
    }
  }
  {
    std::lock_guard lock(g.queueLock);
    // The first thread to create a window receives the input role; a later one takes it over only
    // when that queue is no longer alive.
    if (!g.inputQueue || !g.inputQueue->alive) g.inputQueue = q;
  }
  RunCreateHook(hwnd);
  if (parent == nullptr && !messageOnly) {
    GetBackend().TopLevelCreated(hwnd, w->rect);
    NotifyBackendStacking();
  }

  // The same structure serves WM_NCCREATE and WM_CREATE, which is why the size limits below write
  // the corrected size back into it.
  CREATESTRUCTW cs{param,      instance,  menu,   parentArg, height, width, y, x, static_cast<LONG>(style),
                   windowName, className, exStyle};
  // Size limits are asked only of top-level windows that have a sizing border or are not popups.
  if (parent == nullptr && !messageOnly && ((style & WS_THICKFRAME) || !(style & (WS_POPUP | WS_CHILD)))) {
    MINMAXINFO mmi{};
    mmi.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    mmi.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
    SendMessage(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    // Each message sent from here on may destroy the window. The shared reference w stays
    // readable, but the handle must be checked again after every send.
    if (!IsWindow(hwnd)) return nullptr;
    // The minimum wins when a handler sets a maximum below it, which also keeps the clamp valid. A
    // width of 50 with a minimum of 120 becomes 120.
    width =
        std::clamp(width, static_cast<int>(mmi.ptMinTrackSize.x), std::max(mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x));
    height = std::clamp(height, static_cast<int>(mmi.ptMinTrackSize.y),
                        std::max(mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y));
    w->rect = RECT{x, y, x + width, y + height};
    w->normalRect = w->rect;
    cs.cx = width;
    cs.cy = height;
  }
  if (!SendMessage(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    if (IsWindow(hwnd)) {
      w->destroying = true;
      // A refusal at WM_NCCREATE skips DestroyWindow: the window gets WM_NCDESTROY but no
      // WM_DESTROY, since it never saw WM_CREATE.
      FreeWindow(hwnd);
    }
    return nullptr;
  }
  if (!IsWindow(hwnd)) return nullptr;
  // Replaces the provisional client rectangle from above before WM_CREATE, where handlers start to
  // lay out children.
  RecalcClient(*w);
  if (SendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    // A window that fails in WM_CREATE goes through the full destruction, WM_DESTROY included, so
    // it can free what it had already set up.
    DestroyWindow(hwnd);
    return nullptr;
  }
  if (!IsWindow(hwnd)) return nullptr;
  w->created = true;
  // A size told during WM_CREATE (a CenterWindow or SetWindowPos there)
  // reached the window before its children existed: it is told again now
  // that they do, so that they get their layout.
  w->sentSize = SIZE{-1, -1};
  w->sentSizeKind = static_cast<WPARAM>(-1);
  SendSizeAndMove(hwnd);
  if (!IsWindow(hwnd)) return nullptr;
  // The parent hears of the child only after the child has been created and told its size.
  if (parent != nullptr) SendParentNotify(*w, WM_CREATE);
  if (!IsWindow(hwnd)) return nullptr;
  if (style & WS_MINIMIZE) ApplyShowState(hwnd, SW_MINIMIZE);
  else if (style & WS_MAXIMIZE) ApplyShowState(hwnd, SW_MAXIMIZE);
  if ((style & WS_VISIBLE) && IsWindow(hwnd)) {
    ShowWindow(hwnd, (style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : (style & WS_MINIMIZE) ? SW_SHOWMINIMIZED : SW_SHOW);
  }
  return IsWindow(hwnd) ? hwnd : nullptr;
}

// The steps run in a fixed order: tell the parent, hide, destroy the owned windows, give up
// capture, focus and activation, send WM_DESTROY down the tree, then free it. Handlers run at most
// steps, so the handle is checked again in between.
BOOL DestroyWindow(HWND hwnd) {
  std::shared_ptr<Window> w = Ref(hwnd);
  if (!w || IsDesktop(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Only the thread whose queue the window belongs to may destroy it.
  if (w->queue != CurrentQueue()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // Stops a second destruction started by a handler, for example a DestroyWindow call inside
  // WM_DESTROY.
  if (w->destroying) return FALSE;
  w->destroying = true;
  if (w->parent != nullptr) SendParentNotify(*w, WM_DESTROY);
  if (IsWindow(hwnd) && (w->style & WS_VISIBLE)) {
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
  }
  // A handler has already brought the destruction to its end, so this counts as success.
  if (!IsWindow(hwnd)) return TRUE;
  // Owned windows go first.
  std::vector<HWND> owned;
  {
    // The handles are gathered under the lock and destroyed after it is released, because
    // FreeWindow needs the same lock exclusively.
    std::shared_lock lock(G().lock);
    for (HWND t : G().topLevels) {
      auto it = G().windows.find(t);
      if (it != G().windows.end() && it->second->owner == hwnd) owned.push_back(t);
    }
  }
  for (HWND o : owned) DestroyWindow(o);
  if (!IsWindow(hwnd)) return TRUE;
  ThreadQueue& q = *w->queue;
  // Capture held by a descendant is given up too, as the whole subtree is about to go.
  if (q.capture == hwnd || IsChild(hwnd, q.capture)) ReleaseCapture();
  // Focus moves to the parent while the window still exists, so that it is not left on a handle
  // about to disappear.
  if (q.focus == hwnd || IsChild(hwnd, q.focus)) {
    if (w->parent != nullptr && IsWindow(w->parent)) SetFocus(w->parent);
    else SetFocus(nullptr);
  }
  if (q.active == hwnd) ActivateOtherWindow(hwnd);
  SendDestroy(hwnd);
  FreeWindow(hwnd);
  return TRUE;
}

BOOL IsWindow(HWND hwnd) { return Find(hwnd) != nullptr ? TRUE : FALSE; }

DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId) {
  // Any thread may ask: read under the table lock.
  Globals& g = G();
  std::shared_lock lock(g.lock);
  auto it = g.windows.find(hwnd);
  // A window that is gone yields thread 0 and process 0.
  bool alive = it != g.windows.end() && !it->second->destroyed && it->second->queue;
  if (processId != nullptr) *processId = alive ? static_cast<DWORD>(::getpid()) : 0;
  return alive ? it->second->queue->threadId : 0;
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return proc != nullptr ? proc(hwnd, message, wParam, lParam) : 0;
}

// ---- Window longs, styles and text --------------------------------------------

LONG_PTR GetWindowLongPtr(HWND hwnd, int index) {
  Window* w = Find(hwnd);
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    // A child gives its parent, any other window its owner, which may be null.
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>(w->parent != nullptr ? w->parent : w->owner);
    case GWLP_ID: return static_cast<LONG_PTR>(w->id);
    // The style passes through LONG, so a style with WS_POPUP, the top bit, comes back negative,
    // as it does from GetWindowLong.
    case GWL_STYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->style.load()));
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->exStyle));
    case GWLP_USERDATA: return w->userData;
    default: break;
  }
  // From 0 up an index is a byte offset into the window's extra memory, and the whole value must
  // fit inside it.
  if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= w->extra.size()) {
    LONG_PTR v = 0;
    std::copy_n(w->extra.data() + index, sizeof(v), reinterpret_cast<BYTE*>(&v));
    return v;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return 0;
}

// Returns the previous value. As 0 can be a valid old value, the result alone does not tell
// failure from success.
LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
  Window* w = FindOwn(hwnd);
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  LONG_PTR old = GetWindowLongPtr(hwnd, index);
  switch (index) {
    case GWLP_WNDPROC: w->proc = reinterpret_cast<WNDPROC>(value); return old;
    case GWLP_HINSTANCE: w->instance = reinterpret_cast<HINSTANCE>(value); return old;
    case GWLP_HWNDPARENT:
      // Sets the owner of a window without a parent, raised to its top-level window as in
      // CreateWindowEx. A child is left as it is; moving it is the work of SetParent.
      if (w->parent == nullptr) w->owner = value != 0 ? RootOf(reinterpret_cast<HWND>(value)) : nullptr;
      return old;
    case GWLP_ID: w->id = static_cast<UINT_PTR>(value); return old;
    case GWLP_USERDATA: w->userData = value; return old;
    case GWL_STYLE:
    case GWL_EXSTYLE: {
      STYLESTRUCT ss{static_cast<DWORD>(old), static_cast<DWORD>(value)};
      // The handler receives a pointer to ss and may change styleNew; what it leaves there is what
      // gets stored.
      SendMessage(hwnd, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
      // The handler may have destroyed the window, so the earlier pointer is not used again.
      w = Find(hwnd);
      if (w == nullptr) return 0;
      // The full mask clears all the old bits, so the style is replaced and not merged.
      if (index == GWL_STYLE) SetStyleBits(*w, ss.styleNew, 0xFFFFFFFF);
      else w->exStyle = ss.styleNew;
      SendMessage(hwnd, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
      return old;
    }
    default: break;
  }
  if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= w->extra.size()) {
    std::copy_n(reinterpret_cast<const BYTE*>(&value), sizeof(value), w->extra.data() + index);
    return old;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return 0;
}

// Cuts the value to 32 bits, so pointers have to be read with GetWindowLongPtr.
LONG GetWindowLong(HWND hwnd, int index) { return static_cast<LONG>(GetWindowLongPtr(hwnd, index)); }

LONG SetWindowLong(HWND hwnd, int index, LONG value) {
  LONG_PTR v = value;
  // Style bits are widened without a sign; other values keep theirs, so a user value of -1 stays
  // -1.
  if (index == GWL_STYLE || index == GWL_EXSTYLE) v = static_cast<LONG_PTR>(static_cast<DWORD>(value));
  return static_cast<LONG>(SetWindowLongPtr(hwnd, index, v));
}

BOOL SetWindowText(HWND hwnd, LPCWSTR text) {
  if (!IsWindow(hwnd)) return FALSE;
  return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text != nullptr ? text : L"")) ? TRUE : FALSE;
}

int GetWindowText(HWND hwnd, LPWSTR buffer, int count) {
  if (buffer == nullptr || count <= 0) return 0;
  // Terminated before anything else, so the caller finds an empty string when the window does not
  // exist.
  buffer[0] = 0;
  if (!IsWindow(hwnd)) return 0;
  return static_cast<int>(SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND hwnd) {
  if (!IsWindow(hwnd)) return 0;
  return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

int GetDlgCtrlID(HWND hwnd) {
  Window* w = Find(hwnd);
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // Only a window with a parent has an id here; for a top-level window the answer is 0, whatever
  // is stored.
  return w->parent != nullptr ? static_cast<int>(w->id) : 0;
}

int SetDlgCtrlID(HWND hwnd, int id) {
  Window* w = FindOwn(hwnd);
  if (w == nullptr) return 0;
  int old = static_cast<int>(w->id);
  w->id = static_cast<UINT_PTR>(id);
  return old;
}

// ---- Tree -------------------------------------------------------------------------

HWND GetParent(HWND hwnd) {
  Window* w = Find(hwnd);
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  if (w->parent != nullptr) return w->parent;
  // Among windows without a parent, only a popup reports its owner; an owned overlapped window
  // gives null.
  if (w->style & WS_POPUP) return w->owner;
  return nullptr;
}

HWND SetParent(HWND hwnd, HWND newParent) {
  std::shared_ptr<Window> w = Ref(hwnd);
  if (!w || IsDesktop(hwnd) || w->queue != CurrentQueue()) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  // The desktop and null both mean the same: the window becomes top-level.
  if (newParent != nullptr && IsDesktop(newParent)) newParent = nullptr;
  if (newParent != nullptr) {
    Window* p = Find(newParent);
    // A window cannot go under itself or one of its own descendants, as that would close a loop in
    // the tree and the walk in IsChild would never end.
    if (p == nullptr || newParent == hwnd || IsChild(hwnd, newParent)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
  }
  // A window without a parent reports the desktop as its old one, so null is left to mean failure.
  HWND old = w->parent != nullptr ? w->parent : G().desktop;
  bool visible = IsWindowVisible(hwnd);
  bool wasTop = w->parent == nullptr && !w->messageOnly;
  // Hidden while it changes place and shown again afterwards without being activated.
  if (visible) ShowWindow(hwnd, SW_HIDE);
  {
    Globals& g = G();
    std::unique_lock lock(g.lock);
    UnlinkFromTree(*w);
    // Only the links change: WS_CHILD and WS_POPUP stay as they were, and the caller has to adjust
    // them if needed.
    w->parent = newParent;
    w->messageOnly = false;
    if (newParent != nullptr) {
      Window& p = *g.windows.at(newParent);
      // The front of the list is the top of the stacking order, so a moved window lands above its
      // new siblings, while a newly created one starts at the bottom.
      p.children.insert(p.children.begin(), hwnd);
    } else {
      LinkTopLevel(*w);
    }
  }
  // The backend is told only of top-level windows, so for it a window that becomes a child is
  // destroyed, and one that leaves its parent is created.
  if (wasTop && newParent != nullptr) GetBackend().TopLevelDestroyed(hwnd);
  if (!wasTop && newParent == nullptr) GetBackend().TopLevelCreated(hwnd, w->rect);
  NotifyBackendStacking();
  if (visible) ShowWindow(hwnd, SW_SHOWNA);
  SendSizeAndMove(hwnd);
  return old;
}

HWND GetAncestor(HWND hwnd, UINT flags) {
  Window* w = Find(hwnd);
  if (w == nullptr || IsDesktop(hwnd)) return nullptr;
  switch (flags) {
    case GA_PARENT: return w->parent != nullptr ? w->parent : G().desktop;
    case GA_ROOT: return RootOf(hwnd);
    case GA_ROOTOWNER: {
      HWND r = RootOf(hwnd);
      // Climbs from owner to owner: for a message box owned by a dialog that is owned by the main
      // frame, the answer is the frame.
      for (Window* o = Find(r); o != nullptr && o->owner != nullptr; o = Find(o->owner)) r = o->owner;
      return r;
    }
    default: return nullptr;
  }
}

HWND GetWindow(HWND hwnd, UINT relation) {
  Window* w = Find(hwnd);
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  Globals& g = G();
  std::shared_lock lock(g.lock);
  if (relation == GW_CHILD) {
    // Lists run from top to bottom, so the first child is the topmost and GW_HWNDNEXT moves
    // downwards.
    const std::vector<HWND>& kids = IsDesktop(hwnd) ? g.topLevels : w->children;
    return kids.empty() ? nullptr : kids.front();
  }
  if (relation == GW_OWNER) return w->owner;
  const std::vector<HWND>* siblings = &g.topLevels;
  if (w->parent != nullptr) siblings = &g.windows.at(w->parent)->children;
  auto it = std::find(siblings->begin(), siblings->end(), hwnd);
  // A message-only window is in no sibling list and ends here.
  if (it == siblings->end()) return nullptr;
  switch (relation) {
    case GW_HWNDFIRST: return siblings->front();
    case GW_HWNDLAST: return siblings->back();
    case GW_HWNDNEXT: return it + 1 == siblings->end() ? nullptr : *(it + 1);
    case GW_HWNDPREV: return it == siblings->begin() ? nullptr : *(it - 1);
    default: return nullptr;
  }
}

HWND GetTopWindow(HWND hwnd) { return GetWindow(hwnd != nullptr ? hwnd : G().desktop, GW_CHILD); }

HWND GetDesktopWindow() { return G().desktop; }

// Climbs from hwnd towards the root, so a descendant at any depth counts, but a window is not its
// own child. The lock is held for the whole climb, so the links cannot change on the way.
BOOL IsChild(HWND parent, HWND hwnd) {
  if (parent == nullptr || hwnd == nullptr) return FALSE;
  Globals& g = G();
  std::shared_lock lock(g.lock);
  auto it = g.windows.find(hwnd);
  while (it != g.windows.end() && !it->second->destroyed && it->second->parent != nullptr) {
    if (it->second->parent == parent) return TRUE;
    it = g.windows.find(it->second->parent);
  }
  return FALSE;
}

// Looks at direct children only; when two share an id, the upper one in the stacking order is
// found.
HWND GetDlgItem(HWND dialog, int id) {
  Window* w = Find(dialog);
  if (w == nullptr) return nullptr;
  for (HWND c : w->children) {
    Window* cw = Find(c);
    if (cw != nullptr && static_cast<int>(cw->id) == id) return c;
  }
  return nullptr;
}

namespace {

// Puts each window before its own descendants, from the topmost sibling down.
void CollectDescendants(HWND hwnd, std::vector<HWND>& out) {
  Window* w = Find(hwnd);
  if (w == nullptr) return;
  for (HWND c : w->children) {
    out.push_back(c);
    CollectDescendants(c, out);
  }
}

// A copy, so that callers can run callbacks without the lock and the callbacks may create or
// destroy windows.
std::vector<HWND> TopLevelsSnapshot() {
  std::shared_lock lock(G().lock);
  return G().topLevels;
}

}  // namespace

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
  if (proc == nullptr) return FALSE;
  std::vector<HWND> all;
  if (parent == nullptr || IsDesktop(parent)) {
    for (HWND t : TopLevelsSnapshot()) {
      all.push_back(t);
      CollectDescendants(t, all);
    }
  } else {
    CollectDescendants(parent, all);
  }
  for (HWND h : all) {
    // The list was fixed before the first callback: windows destroyed since are skipped, and those
    // created since are not visited. A callback returning FALSE ends the walk and makes the result
    // FALSE.
    if (IsWindow(h) && !proc(h, lParam)) return FALSE;
  }
  return TRUE;
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
  if (proc == nullptr) return FALSE;
  for (HWND h : TopLevelsSnapshot()) {
    if (IsWindow(h) && !proc(h, lParam)) return FALSE;
  }
  return TRUE;
}

BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM lParam) {
  if (proc == nullptr) return FALSE;
  for (HWND h : TopLevelsSnapshot()) {
    // A window destroyed since the copy was made reports thread 0 and so does not match a real
    // thread id.
    if (GetWindowThreadProcessId(h, nullptr) == threadId && !proc(h, lParam)) return FALSE;
  }
  return TRUE;
}

HWND FindWindowEx(HWND parent, HWND childAfter, LPCWSTR className, LPCWSTR windowName) {
  std::vector<HWND> list;
  if (parent == nullptr || IsDesktop(parent)) {
    list = TopLevelsSnapshot();
  } else if (parent == HWND_MESSAGE) {
    std::shared_lock lock(G().lock);
    for (auto& [h, w] : G().windows) {
      if (w->messageOnly && !w->destroyed) list.push_back(h);
    }
    // Sorting by handle gives creation order, and a steady order is what lets childAfter continue
    // a search.
    std::sort(list.begin(), list.end());
  } else {
    Window* p = Find(parent);
    if (p == nullptr) return nullptr;
    list = p->children;
  }
  auto it = list.begin();
  if (childAfter != nullptr) {
    // The search starts behind childAfter, so passing in the last result walks through all the
    // matches. If that window has left the list, the search ends with null.
    it = std::find(list.begin(), list.end(), childAfter);
    if (it == list.end()) return nullptr;
    ++it;
  }
  std::shared_ptr<WindowClass> cls = className != nullptr ? FindClass(className) : nullptr;
  // An unknown class matches nothing, whereas a null name leaves the class out of the test.
  if (className != nullptr && !cls) return nullptr;
  for (; it != list.end(); ++it) {
    Window* w = Find(*it);
    if (w == nullptr) continue;
    if (cls && w->cls != cls) continue;
    // The stored text is compared exactly, case included, and no WM_GETTEXT is sent.
    if (windowName != nullptr && w->text != windowName) continue;
    return *it;
  }
  return nullptr;
}

HWND FindWindow(LPCWSTR className, LPCWSTR windowName) { return FindWindowEx(nullptr, nullptr, className, windowName); }

BOOL BringWindowToTop(HWND hwnd) { return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }
