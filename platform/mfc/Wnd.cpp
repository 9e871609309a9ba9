// CWnd: attaching objects to windows, the window procedure of the class
// library, message-map dispatch with reflection, and the thin wrappers.
#include "platform/mfc/Wnd.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/mfc/WinApp.h"
#include "platform/win/Layer.h"
#include "platform/win/Menu.h"
#include "platform/win/Metrics.h"

// Binds CWnd objects to window handles and routes window messages into their message maps.
// Creation and subclassing both enter the object in a process-wide permanent map and install
// AfxWndProc, which looks the object up again for each message and runs WindowProc, OnWndMsg and,
// when no handler takes it, DefWindowProc. The message being dispatched is kept per thread, and
// Default and the reflection of notifications to child controls read it from there instead of from
// their arguments. Handles without a permanent object get per-thread temporary wrappers, which
// live until AfxUnlockTempMaps runs outside any dispatch. WM_NCDESTROY ends the binding:
// OnNcDestroy detaches the object and calls PostNcDestroy last, since a derived class may delete
// itself there.
IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

const CWnd CWnd::wndTop(SpecialTag{}, HWND_TOP);
// These objects wrap the special insert-after values, not real windows, so that SetWindowPos can
// take a CWnd pointer for its z-order argument. Their destructors run at program exit and still
// consult the permanent map.
const CWnd CWnd::wndBottom(SpecialTag{}, HWND_BOTTOM);
const CWnd CWnd::wndTopMost(SpecialTag{}, HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(SpecialTag{}, HWND_NOTOPMOST);
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

namespace {

// Dispatch state of one thread. Being thread-local it needs no lock, and a temporary wrapper made
// on one thread is unknown to the others.
struct ThreadState {
  // The message now in dispatch. AfxCallWndProc saves and restores it around nested sends, so
  // after an inner SendMessage returns, the outer handler's Default still sees its own message.
  MSG lastSent{};
  // Number of AfxCallWndProc frames on this thread's stack. Above zero, some handler may still
  // hold a temporary pointer, so the temporary maps must not be emptied.
  int callDepth = 0;
  // Owns the wrappers FromHandle makes. Callers get a bare pointer and must not delete it or keep
  // it beyond the current message.
  std::unordered_map<HWND, std::unique_ptr<CWnd>> tempWnds;
};

thread_local ThreadState t_state;

// Maps a handle to the object attached to it, across all threads and therefore under the mutex. It
// does not own the objects; an entry goes away through Detach.
struct PermanentMap {
  std::mutex mutex;
  std::unordered_map<HWND, CWnd*> map;
};

PermanentMap& Permanent() {
  // Allocated once and deliberately not freed: CWnd objects with static storage look themselves up
  // here from their destructors at exit, when an ordinary static map might already be destroyed.
  static PermanentMap* m = new PermanentMap;
  return *m;
}

// The empty asm statement makes the pointer's value opaque to the optimizer. Without it the
// compiler may assume that `this` is non-null and drop the comparison, which GetSafeHwnd needs
// when called through a null CWnd pointer.
bool IsNull(const void* p) {
  asm volatile("" : "+r"(p));
  return p == nullptr;
}

const wchar_t kDefaultClass[] = L"AfxWnd";

// Registers the fallback class that PreCreateWindow picks when no class name is given. call_once
// keeps a second window, or a second thread, from registering it again.
void RegisterDefaultClass() {
  static std::once_flag once;
  std::call_once(once, [] {
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    // The class itself carries the plain default procedure. AfxAttachCreated swaps in AfxWndProc
    // per window and keeps this one as m_pfnSuper.
    wc.lpfnWndProc = ::DefWindowProc;
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kDefaultClass;
    ::RegisterClass(&wc);
  });
}

}  // namespace

// ---- The procedure of the class library -------------------------------------

const MSG* AfxGetCurrentMessage() { return &t_state.lastSent; }

// Drops the temporary window, DC and menu wrappers of this thread. Does nothing while a message is
// being dispatched, so a modal loop started inside a handler leaves the wrappers of the outer
// handlers alive.
void AfxUnlockTempMaps() {
  if (t_state.callDepth > 0) return;
  CWnd::DeleteTempMap();
  CDC::DeleteTempMap();
  CMenu::DeleteTempMap();
}

// Runs one message through the object with lastSent set to it. The previous message is kept in a
// local and put back afterwards, which makes nested sends work. After WindowProc returns, `wnd`
// must not be touched: handling WM_NCDESTROY may have deleted it.
LRESULT AfxCallWndProc(CWnd* wnd, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  MSG saved = t_state.lastSent;
  // Time and cursor position are filled with zeros, so code that reads AfxGetCurrentMessage gets
  // no real values for them.
  t_state.lastSent = MSG{hwnd, message, wParam, lParam, 0, POINT{0, 0}};
  ++t_state.callDepth;
  LRESULT result = wnd->WindowProc(message, wParam, lParam);
  --t_state.callDepth;
  t_state.lastSent = saved;
  return result;
}

// The procedure installed in attached windows. The object is looked up anew for each message, so a
// window whose object has already detached falls back to the system's default handling instead of
// reaching a dead object.
LRESULT AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
  if (wnd == nullptr) return ::DefWindowProc(hwnd, message, wParam, lParam);
  return AfxCallWndProc(wnd, hwnd, message, wParam, lParam);
}

// Called from the creation hook with the new handle. The object is attached first, so
// PreSubclassWindow can already use m_hWnd, but the procedure is swapped after it, so m_pfnSuper
// is not yet set by this step during that call.
void AfxAttachCreated(CWnd* wnd, HWND hwnd) {
  wnd->Attach(hwnd);
  wnd->PreSubclassWindow();
  auto old = reinterpret_cast<WNDPROC>(::SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
  // If AfxWndProc was already installed, storing it as the super procedure would make
  // DefWindowProc call back into AfxWndProc without end.
  if (old != &AfxWndProc) wnd->m_pfnSuper = old;
}

// Returns a class name built from the four arguments, so equal arguments share one class: style 3
// with no cursor, brush or icon gives "Afx:3:0:0:0". The returned pointer stays valid for the life
// of the process, because the map is not freed and its entries are not removed.
LPCTSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon) {
  static std::mutex mutex;
  static std::map<std::wstring, std::wstring>* names = new std::map<std::wstring, std::wstring>;
  // The longest name is 4 characters of prefix, 8 hex digits of style and three groups of a colon
  // with 16 digits, 63 in all, so 96 leaves room for the terminator.
  wchar_t buf[96];
  std::swprintf(buf, 96, L"Afx:%x:%llx:%llx:%llx", classStyle,
                static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(cursor)),
                static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(background)),
                static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(icon)));
  // Held through the registration as well, so another thread asking for the same name cannot get
  // it before the class exists.
  std::lock_guard lock(mutex);
  auto [it, added] = names->emplace(buf, buf);
  if (added) {
    WNDCLASS wc{};
    wc.style = classStyle;
    wc.lpfnWndProc = ::DefWindowProc;
    wc.hCursor = cursor;
    wc.hbrBackground = background;
    wc.hIcon = icon;
    wc.lpszClassName = it->second.c_str();
    WNDCLASS existing{};
    // The class may be known to the system although the name is new to this map; registering it
    // twice would fail.
    if (!::GetClassInfo(nullptr, wc.lpszClassName, &existing)) ::RegisterClass(&wc);
  }
  return it->second.c_str();
}

// Counts an already registered class of that name as success. Its attributes are not compared with
// those in `cls`, so the earlier registration wins.
BOOL AfxRegisterClass(WNDCLASS* cls) {
  if (cls == nullptr) return FALSE;
  WNDCLASS existing{};
  if (::GetClassInfo(cls->hInstance, cls->lpszClassName, &existing)) return TRUE;
  return ::RegisterClass(cls) != 0 ? TRUE : FALSE;
}

// ---- Creation and lifetime ------------------------------------------------------

CWnd::CWnd() = default;

// By now the derived parts are gone, so messages sent during destruction reach the CWnd versions
// of virtual methods. A derived class that needs its own handlers to run must destroy the window
// before its destructor ends. The map check matters for temporary wrappers: they are not in the
// permanent map, so destroying one leaves the window alone.
CWnd::~CWnd() {
  if (m_hWnd != nullptr && FromHandlePermanent(m_hWnd) == this) {
    // The window outlived its object: destroy it (PostNcDestroy of derived
    // classes is no longer reachable here).
    ::DestroyWindow(m_hWnd);
  }
  // When the window was destroyed above, OnNcDestroy has normally detached already and m_hWnd is
  // null. This covers a handle that is still set.
  if (m_hWnd != nullptr) Detach();
}

// May be called through a null pointer and then gives a null handle, so callers can pass an
// optional CWnd without testing it.
HWND CWnd::GetSafeHwnd() const { return IsNull(this) ? nullptr : m_hWnd; }

// Returns the attached object or null, and makes no wrapper. Use it where identity matters, such
// as finding out whether an object still owns its window. The lock covers the lookup, not the
// later use of the object.
CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
  if (hwnd == nullptr) return nullptr;
  PermanentMap& p = Permanent();
  std::lock_guard lock(p.mutex);
  auto it = p.map.find(hwnd);
  return it == p.map.end() ? nullptr : it->second;
}

// Prefers the attached object and otherwise makes or reuses this thread's temporary wrapper. A
// null handle gives null, while a non-null handle gives a non-null result without a check that the
// window exists.
CWnd* CWnd::FromHandle(HWND hwnd) {
  if (hwnd == nullptr) return nullptr;
  if (CWnd* w = FromHandlePermanent(hwnd)) return w;
  // operator[] inserts an empty slot for an unknown handle; the test below fills it, so repeated
  // calls for one handle return the same wrapper.
  auto& temp = t_state.tempWnds[hwnd];
  if (!temp) {
    temp = std::make_unique<CWnd>();
    temp->m_hWnd = hwnd;
  }
  return temp.get();
}

void CWnd::DeleteTempMap() {
  // With the handle cleared, the destructor skips both its DestroyWindow and its Detach branch, so
  // emptying the map touches no real window.
  for (auto& [h, w] : t_state.tempWnds) w->m_hWnd = nullptr;
  t_state.tempWnds.clear();
}

// Binds this object to a window one to one: fails if the object already has a handle or if another
// object holds this one. It does not change the window's procedure; SubclassWindow and
// AfxAttachCreated do that afterwards.
BOOL CWnd::Attach(HWND hwnd) {
  if (hwnd == nullptr || m_hWnd != nullptr) return FALSE;
  PermanentMap& p = Permanent();
  {
    std::lock_guard lock(p.mutex);
    if (p.map.count(hwnd) != 0) return FALSE;
    p.map[hwnd] = this;
  }
  // An existing wrapper for the window gives up its handle but is not deleted, because code
  // further up the stack may still hold its pointer.
  auto it = t_state.tempWnds.find(hwnd);
  if (it != t_state.tempWnds.end()) it->second->m_hWnd = nullptr;
  m_hWnd = hwnd;
  return TRUE;
}

// Ends the binding and returns the old handle without destroying the window. The entry is erased
// only if it names this object, so detaching a temporary wrapper cannot remove another object's
// registration.
HWND CWnd::Detach() {
  HWND h = m_hWnd;
  if (h != nullptr) {
    PermanentMap& p = Permanent();
    std::lock_guard lock(p.mutex);
    auto it = p.map.find(h);
    if (it != p.map.end() && it->second == this) p.map.erase(it);
  }
  m_hWnd = nullptr;
  return h;
}

// Takes over an existing window. Attaching comes first and can refuse, in which case the window's
// procedure is left unchanged. The earlier procedure becomes m_pfnSuper, where unhandled messages
// continue.
BOOL CWnd::SubclassWindow(HWND hwnd) {
  if (!Attach(hwnd)) return FALSE;
  PreSubclassWindow();
  auto old = reinterpret_cast<WNDPROC>(::SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
  if (old != &AfxWndProc) m_pfnSuper = old;
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
  HWND h = ::GetDlgItem(AfxSafeHwnd(parent), static_cast<int>(id));
  return h != nullptr ? SubclassWindow(h) : FALSE;
}

// Puts the earlier procedure back before detaching, while m_hWnd is still set. The returned window
// lives on without this object.
HWND CWnd::UnsubclassWindow() {
  if (m_pfnSuper != nullptr) ::SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
  m_pfnSuper = nullptr;
  return Detach();
}

// WS_CHILD is added whatever the caller passes, so this overload makes child windows; `id` travels
// in the menu slot as the system expects for children. The rectangle is given by its edges: left
// 10, top 20, right 110, bottom 70 makes a window 100 by 50.
BOOL CWnd::Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                  CCreateContext*) {
  return CreateEx(0, className, windowName, style | WS_CHILD, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, AfxSafeHwnd(parent), reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)));
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                    UINT id, LPVOID param) {
  return CreateEx(exStyle, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, AfxSafeHwnd(parent), reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                  param);
}

// The overload the others end in. PreCreateWindow may alter any field of `cs`, so the window is
// built from `cs` and not from the arguments. On failure PostNcDestroy may have deleted the
// object, so callers of a heap object must not use it after FALSE without knowing what its class
// does there.
BOOL CWnd::CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU idOrMenu, LPVOID param) {
  // The initialisers follow the field order of CREATESTRUCT, which puts height before width and y
  // before x.
  CREATESTRUCT cs{param, AfxGetInstanceHandle(),   idOrMenu,   parent,    height, width, y,
                  x,     static_cast<LONG>(style), windowName, className, exStyle};
  if (!PreCreateWindow(cs)) {
    PostNcDestroy();
    return FALSE;
  }
  // Attaches the object from within window creation, before CreateWindowEx returns its handle
  // here.
  zt::win::SetCreateHook([this](HWND hwnd) { AfxAttachCreated(this, hwnd); });
  HWND hwnd = ::CreateWindowEx(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y, cs.cx,
                               cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
  // True means that the hook was still waiting. If it had run and creation failed later, the
  // window's own WM_NCDESTROY has led to PostNcDestroy, and a second call here could delete the
  // object twice. That case takes the return below, which uses the local handle and no member.
  if (zt::win::ClearCreateHook()) {
    // No window was made at all: the object never got one to lose.
    PostNcDestroy();
    return FALSE;
  }
  return hwnd != nullptr ? TRUE : FALSE;
}

// Derived classes override this to change the creation data; returning FALSE cancels creation. An
// override that supplies no class name should call this version, which fills in the default class.
BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs) {
  if (cs.lpszClass == nullptr) {
    RegisterDefaultClass();
    cs.lpszClass = kDefaultClass;
  }
  return TRUE;
}

void CWnd::PreSubclassWindow() {}

void CWnd::PostNcDestroy() {}

BOOL CWnd::DestroyWindow() {
  if (m_hWnd == nullptr) return FALSE;
  // Asked beforehand, because destruction removes the map entry and may free the object. For a
  // permanent object, no member is read after the call below.
  bool permanent = FromHandlePermanent(m_hWnd) == this;
  HWND hwnd = m_hWnd;
  BOOL result = ::DestroyWindow(hwnd);
  // A permanent object may have deleted itself in PostNcDestroy.
  if (!permanent) m_hWnd = nullptr;
  return result;
}

// ---- Messages and maps --------------------------------------------------------------

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

// Message maps come first. A handler that declines makes OnWndMsg return FALSE, and the message
// then goes to the default processing, whose result replaces the zero.
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  return result;
}

// Passes the message to the procedure this object displaced, which is how a subclassed control
// keeps its built-in behaviour. An object with no displaced procedure uses the system default.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_pfnSuper != nullptr) return ::CallWindowProc(m_pfnSuper, m_hWnd, message, wParam, lParam);
  return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

// Looks for a handler and returns whether one took the message; `pResult` is written in that case
// and may be null. WM_COMMAND and WM_NOTIFY take their own routes because they are matched by
// control id and code, the rest by message number.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  LRESULT result = 0;
  if (message == WM_COMMAND) {
    if (!OnCommand(wParam, lParam)) return FALSE;
    // A handled WM_COMMAND reports 1 to the sender, whatever the command handler did.
    result = 1;
  } else if (message == WM_NOTIFY) {
    auto* nm = reinterpret_cast<NMHDR*>(lParam);
    if (nm == nullptr || nm->hwndFrom == nullptr || !OnNotify(wParam, lParam, &result)) return FALSE;
  } else {
    AFX_CALL call{message, wParam, lParam, 0, 0, nullptr, 0};
    AFX_CTLCOLOR ctl{};
    UINT key = message;
    // The separate colour messages share one map entry, WM_CTLCOLOR, and differ by a type number
    // counted from the first: WM_CTLCOLOREDIT is one above WM_CTLCOLORMSGBOX and so becomes type
    // 1. The packed struct lives on this stack frame, so a handler must not keep a pointer to it.
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
      ctl = AFX_CTLCOLOR{reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam), message - WM_CTLCOLORMSGBOX};
      key = WM_CTLCOLOR;
      call.message = WM_CTLCOLOR;
      call.lParam = reinterpret_cast<LPARAM>(&ctl);
    }
    const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(key);
    if (entry == nullptr || !entry->pfn(this, call)) return FALSE;
    result = call.result;
  }
  if (pResult != nullptr) *pResult = result;
  return TRUE;
}

// Splits a command into id and code. With wParam 0x03000065 and a control handle, the id is 0x65
// (101) and the code 0x300. Without a control the command comes from a menu or accelerator; its
// high word is discarded and CN_COMMAND used, so both kinds reach the same handler. Id 0 is not
// routed.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  UINT id = LOWORD(wParam);
  int code = HIWORD(wParam);
  auto control = reinterpret_cast<HWND>(lParam);
  if (control == nullptr) {
    if (id == 0) return FALSE;
    code = CN_COMMAND;
  } else {
    // Reflection resends lastSent, not the arguments of this method. Calling OnCommand directly
    // with other values would therefore show the control the wrong message.
    if (ReflectLastMsg(control)) return TRUE;  // the control took its own notification
    if (id == 0) return FALSE;
  }
  return OnCmdMsg(id, code, nullptr, nullptr);
}

// Offers the notification to the sending control first and then to this window's command routing.
// OnWndMsg has already rejected a null header or sender, which the code here relies on.
BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) {
  auto* nm = reinterpret_cast<NMHDR*>(lParam);
  if (ReflectLastMsg(nm->hwndFrom, pResult)) return TRUE;
  AFX_NOTIFY notify{pResult, nm};
  // Code and message share one int, so notifications cannot be mistaken for plain command codes.
  // NM_CLICK is -2, cut to 0xFFFE, and with WM_NOTIFY (0x4E) in the high word gives 0x004EFFFE.
  return OnCmdMsg(static_cast<UINT>(nm->idFrom), static_cast<int>(MAKELONG(static_cast<WORD>(nm->code), WM_NOTIFY)),
                  &notify, nullptr);
}

// Runs on the child for a message its parent received. Override it to see such messages before the
// reflected map entries do; TRUE keeps the parent from handling them.
BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  return ReflectChildNotify(message, wParam, lParam, pResult);
}

// Searches the child's own map for the reflected form of a parent's message, whose number is
// shifted by WM_REFLECT_BASE so it cannot match the child's ordinary handlers. Messages outside
// the cases below return FALSE and stay with the parent.
BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  switch (message) {
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_PARENTNOTIFY: return CWnd::OnWndMsg(WM_REFLECT_BASE + message, wParam, lParam, pResult);
    case WM_COMMAND: {
      int code = HIWORD(wParam);
      // The qualified call bypasses overrides of OnCmdMsg, so the reflected command is not routed
      // on to other targets. Id 0 is used because the control is handling its own notification and
      // needs no id to tell it apart.
      if (CCmdTarget::OnCmdMsg(0, static_cast<int>(MAKELONG(static_cast<WORD>(code), WM_REFLECT_BASE + WM_COMMAND)),
                               nullptr, nullptr)) {
        if (pResult != nullptr) *pResult = 1;
        return TRUE;
      }
      return FALSE;
    }
    case WM_NOTIFY: {
      auto* nm = reinterpret_cast<NMHDR*>(lParam);
      AFX_NOTIFY notify{pResult, nm};
      return CCmdTarget::OnCmdMsg(
          0, static_cast<int>(MAKELONG(static_cast<WORD>(nm->code), WM_REFLECT_BASE + WM_NOTIFY)), &notify, nullptr);
    }
    default: break;
  }
  if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
    AFX_CTLCOLOR ctl{reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam), message - WM_CTLCOLORMSGBOX};
    // Colour messages are packed here as in OnWndMsg, since they arrive in their original,
    // separate forms. The handler's result is the brush handed back to the parent.
    const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(WM_REFLECT_BASE + WM_CTLCOLOR);
    if (entry == nullptr) return FALSE;
    AFX_CALL call{WM_REFLECT_BASE + WM_CTLCOLOR, 0, reinterpret_cast<LPARAM>(&ctl), 0, 0, nullptr, 0};
    if (!entry->pfn(this, call)) return FALSE;
    if (pResult != nullptr) *pResult = call.result;
    return TRUE;
  }
  return FALSE;
}

// Only a permanent object can have reflection handlers of its own, so a control without one
// returns FALSE and no wrapper is made for it.
BOOL CWnd::ReflectLastMsg(HWND child, LRESULT* pResult) {
  CWnd* w = FromHandlePermanent(child);
  return w != nullptr ? w->SendChildNotifyLastMsg(pResult) : FALSE;
}

BOOL CWnd::SendChildNotifyLastMsg(LRESULT* pResult) {
  const MSG& m = t_state.lastSent;
  return OnChildNotify(m.message, m.wParam, m.lParam, pResult);
}

// Offers a message to the window it is meant for and then to its parents, up to and including
// `stop`. The first object to return TRUE ends the walk. Windows without a permanent object are
// passed over, and a `stop` that is not on the path lets the walk run to the top.
BOOL CWnd::WalkPreTranslateTree(HWND stop, MSG* msg) {
  for (HWND h = msg->hwnd; h != nullptr; h = ::GetParent(h)) {
    if (CWnd* w = FromHandlePermanent(h)) {
      if (w->PreTranslateMessage(msg)) return TRUE;
    }
    if (h == stop) break;
  }
  return FALSE;
}

// Limits dialog keyboard handling to key and mouse messages; timers, paints and the like return
// FALSE and are dispatched normally.
BOOL CWnd::PreTranslateInput(LPMSG msg) {
  bool key = msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST;
  bool mouse = msg->message >= WM_MOUSEFIRST && msg->message <= WM_MOUSELAST;
  if (!key && !mouse) return FALSE;
  return IsDialogMessage(msg);
}

BOOL CWnd::IsDialogMessage(LPMSG msg) { return ::IsDialogMessage(m_hWnd, msg); }

// Gives the message in dispatch to the default processing with its original parameters. Changing a
// handler's arguments before calling the base class has no effect on what the default procedure
// sees.
LRESULT CWnd::Default() {
  const MSG& m = t_state.lastSent;
  return DefWindowProc(m.message, m.wParam, m.lParam);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::PostMessage(m_hWnd, message, wParam, lParam);
}

// Sends to the direct children and, if `deep`, to their descendants, each parent before its
// children.
void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL deep) {
  for (HWND c = ::GetWindow(m_hWnd, GW_CHILD); c != nullptr; c = ::GetWindow(c, GW_HWNDNEXT)) {
    ::SendMessage(c, message, wParam, lParam);
    // The message just sent may have destroyed the child, hence the check before descending.
    // FromHandle supplies a wrapper where no object is attached, so the walk also passes through
    // plain windows.
    if (deep && ::IsWindow(c)) FromHandle(c)->SendMessageToDescendants(message, wParam, lParam, deep);
  }
}

// Pumps messages until EndModalLoop, WM_QUIT or the loss of the window. This method sets
// WF_MODALLOOP but not WF_CONTINUEMODAL: the latter must already be set, or the loop ends after
// the first message. That also lets an EndModalLoop made before the loop starts take effect.
int CWnd::RunModalLoop(DWORD flags) {
  bool idle = true;
  LONG idleCount = 0;
  // A window that is already visible needs no delayed showing. Otherwise it appears once the queue
  // is first empty, after its pending set-up messages.
  bool showIdle = (flags & MLF_SHOWONIDLE) && !(GetStyle() & WS_VISIBLE);
  HWND parent = ::GetParent(m_hWnd);
  // A local copy, because handlers run by this loop may destroy the window and clear m_hWnd.
  HWND self = m_hWnd;
  m_nFlags |= WF_MODALLOOP;
  MSG msg;
  while (true) {
    // Idle phase, entered while the queue is empty. The peek leaves the message in the queue for
    // AfxPumpMessage to retrieve.
    while (idle && !::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      if (showIdle) {
        ShowWindow(SW_SHOWNORMAL);
        UpdateWindow();
        showIdle = false;
      }
      if (!(flags & MLF_NOIDLEMSG) && parent != nullptr && idleCount == 0) {
        ::SendMessage(parent, WM_ENTERIDLE, MSGF_DIALOGBOX, reinterpret_cast<LPARAM>(self));
      }
      // A dialog that is the program's main loop would otherwise keep
      // every temporary wrapper its handlers ever made.
      if (idleCount == 0) AfxUnlockTempMaps();
      // The window asks for another idle round by returning non-zero from WM_KICKIDLE, which gets
      // the round number: 0, 1, 2 and so on. Zero, or MLF_NOKICKIDLE, ends the phase, and the loop
      // then waits in AfxPumpMessage.
      if ((flags & MLF_NOKICKIDLE) || !::SendMessage(self, WM_KICKIDLE, MSGF_DIALOGBOX, idleCount++)) idle = false;
      if (!::IsWindow(self)) return -1;
    }
    do {
      int quitCode = 0;
      // WM_QUIT was taken from the queue here, so it is posted again for the enclosing loop;
      // otherwise the program would close this window and keep running. The flags are cleared only
      // if the object still owns the window.
      if (!AfxPumpMessage(&quitCode)) {
        ::PostQuitMessage(quitCode);
        if (FromHandlePermanent(self) == this) m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
        return -1;
      }
      if (!::IsWindow(self) || FromHandlePermanent(self) != this) return m_nModalResult;
      if (showIdle && msg.message == WM_SYSKEYDOWN) {
        ShowWindow(SW_SHOWNORMAL);
        UpdateWindow();
        showIdle = false;
      }
      if (!ContinueModal()) {
        m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
        return m_nModalResult;
      }
      // A handled message may have changed the state of the window, so a fresh idle phase starts
      // from round 0 when the queue runs dry.
      idle = true;
      idleCount = 0;
    } while (::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
  }
}

BOOL CWnd::ContinueModal() { return (m_nFlags & WF_CONTINUEMODAL) != 0 ? TRUE : FALSE; }

// Stores the result before clearing the flag that RunModalLoop tests. The posted WM_NULL wakes a
// loop that is waiting for a message, without which it would notice the change only at the next
// input. A repeated call replaces the result but posts nothing.
void CWnd::EndModalLoop(int result) {
  m_nModalResult = result;
  if (m_nFlags & WF_CONTINUEMODAL) {
    m_nFlags &= ~WF_CONTINUEMODAL;
    PostMessage(WM_NULL);
  }
}

void CWnd::DoDataExchange(CDataExchange*) {}

// Runs DoDataExchange in one direction: TRUE reads the controls into the members and validates,
// FALSE fills the controls. Returns FALSE if the exchange was marked as failed.
BOOL CWnd::UpdateData(BOOL saveAndValidate) {
  CDataExchange dx(this, saveAndValidate);
  DoDataExchange(&dx);
  return dx.Failed() ? FALSE : TRUE;
}

// ---- Tree ------------------------------------------------------------------------------

CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }

CWnd* CWnd::SetParent(CWnd* newParent) { return FromHandle(::SetParent(m_hWnd, AfxSafeHwnd(newParent))); }

// Falls back to the parent for windows without an owner, unlike GetParentOwner, which picks one of
// the two by the WS_CHILD style.
CWnd* CWnd::GetOwner() const {
  HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
  return owner != nullptr ? FromHandle(owner) : GetParent();
}

void CWnd::SetOwner(CWnd* owner) {
  ::SetWindowLongPtr(m_hWnd, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(AfxSafeHwnd(owner)));
}

CWnd* CWnd::GetParentOwner() const {
  if (GetStyle() & WS_CHILD) return GetParent();
  return FromHandle(::GetWindow(m_hWnd, GW_OWNER));
}

// Climbs by parent from a child window and by owner from other windows until nothing is above. A
// button in a dialog owned by a frame therefore gives the frame, not the dialog.
CWnd* CWnd::GetTopLevelParent() const {
  HWND h = m_hWnd;
  while (true) {
    HWND next = (::GetWindowLongPtr(h, GWL_STYLE) & WS_CHILD) ? ::GetParent(h) : ::GetWindow(h, GW_OWNER);
    if (next == nullptr) break;
    h = next;
  }
  return FromHandle(h);
}

CWnd* CWnd::GetTopLevelOwner() const { return GetTopLevelParent(); }

CWnd* CWnd::GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }

void CWnd::GetDlgItem(int id, HWND* out) const { *out = ::GetDlgItem(m_hWnd, id); }

int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }

int CWnd::SetDlgCtrlID(int id) { return ::SetDlgCtrlID(m_hWnd, id); }

CWnd* CWnd::GetWindow(UINT relation) const { return FromHandle(::GetWindow(m_hWnd, relation)); }

CWnd* CWnd::GetNextWindow(UINT next) const { return FromHandle(::GetWindow(m_hWnd, next)); }

CWnd* CWnd::GetTopWindow() const { return FromHandle(::GetTopWindow(m_hWnd)); }

// Searches the direct children first and descends after that, so a nearer match wins over one
// nested deeper in an earlier sibling. With `onlyPermanent`, a matching window without an attached
// object is skipped and the search goes on.
CWnd* CWnd::GetDescendantWindow(int id, BOOL onlyPermanent) const {
  for (HWND c = ::GetWindow(m_hWnd, GW_CHILD); c != nullptr; c = ::GetWindow(c, GW_HWNDNEXT)) {
    if (::GetDlgCtrlID(c) == id) {
      CWnd* w = onlyPermanent ? FromHandlePermanent(c) : FromHandle(c);
      if (w != nullptr) return w;
    }
  }
  for (HWND c = ::GetWindow(m_hWnd, GW_CHILD); c != nullptr; c = ::GetWindow(c, GW_HWNDNEXT)) {
    // Descends through temporary wrappers even when `onlyPermanent` is set; that flag restricts
    // the result, not the path.
    if (CWnd* w = FromHandle(c)->GetDescendantWindow(id, onlyPermanent)) return w;
  }
  return nullptr;
}

BOOL CWnd::IsChild(const CWnd* wnd) const { return ::IsChild(m_hWnd, AfxSafeHwnd(wnd)); }

CWnd* CWnd::GetNextDlgTabItem(CWnd* control, BOOL previous) const {
  return FromHandle(::GetNextDlgTabItem(m_hWnd, AfxSafeHwnd(control), previous));
}

CWnd* CWnd::GetNextDlgGroupItem(CWnd* control, BOOL previous) const {
  return FromHandle(::GetNextDlgGroupItem(m_hWnd, AfxSafeHwnd(control), previous));
}

CWnd* CWnd::GetDesktopWindow() { return FromHandle(::GetDesktopWindow()); }

CWnd* CWnd::WindowFromPoint(POINT point) { return FromHandle(::WindowFromPoint(point)); }

CWnd* CWnd::ChildWindowFromPoint(POINT point) const { return FromHandle(::ChildWindowFromPoint(m_hWnd, point)); }

CWnd* CWnd::ChildWindowFromPoint(POINT point, UINT flags) const {
  return FromHandle(::ChildWindowFromPointEx(m_hWnd, point, flags));
}

CWnd* CWnd::FindWindow(LPCTSTR className, LPCTSTR windowName) {
  return FromHandle(::FindWindow(className, windowName));
}

// ---- Placement ---------------------------------------------------------------------------

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
  ::MoveWindow(m_hWnd, x, y, width, height, repaint);
}

void CWnd::MoveWindow(LPCRECT rect, BOOL repaint) {
  ::MoveWindow(m_hWnd, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}

BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags) {
  return ::SetWindowPos(m_hWnd, AfxSafeHwnd(insertAfter), x, y, cx, cy, flags);
}

void CWnd::GetWindowRect(LPRECT rect) const { ::GetWindowRect(m_hWnd, rect); }

void CWnd::GetClientRect(LPRECT rect) const { ::GetClientRect(m_hWnd, rect); }

void CWnd::ClientToScreen(LPPOINT point) const { ::ClientToScreen(m_hWnd, point); }

// A RECT is laid out as two consecutive points, left/top and right/bottom, so each corner can be
// converted in place.
void CWnd::ClientToScreen(LPRECT rect) const {
  ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&rect->left));
  ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&rect->right));
}

void CWnd::ScreenToClient(LPPOINT point) const { ::ScreenToClient(m_hWnd, point); }

void CWnd::ScreenToClient(LPRECT rect) const {
  ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&rect->left));
  ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&rect->right));
}

void CWnd::MapWindowPoints(CWnd* to, LPPOINT points, UINT count) const {
  ::MapWindowPoints(m_hWnd, AfxSafeHwnd(to), points, count);
}

// The count of 2 treats the rectangle as its two corner points.
void CWnd::MapWindowPoints(CWnd* to, LPRECT rect) const {
  ::MapWindowPoints(m_hWnd, AfxSafeHwnd(to), reinterpret_cast<LPPOINT>(rect), 2);
}

// Centres a child within the client area of its parent, and other windows over their owner. A
// hidden or minimised owner gives no useful position, so the work area is used instead.
void CWnd::CenterWindow(CWnd* alternateOwner) {
  CRect area;
  HWND center = AfxSafeHwnd(alternateOwner);
  if (center == nullptr) {
    center = (GetStyle() & WS_CHILD) ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER);
  }
  CRect work;
  ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  if (GetStyle() & WS_CHILD) {
    ::GetClientRect(center, &area);
  } else if (center != nullptr && ::IsWindowVisible(center) && !::IsIconic(center)) {
    ::GetWindowRect(center, &area);
  } else {
    area = work;
  }
  CRect me;
  GetWindowRect(&me);
  // With an owner from 1700 to 2100 and a window 600 wide, x is 1900 - 300 = 1600. In a work area
  // ending at 1920 the right edge would be 2200, so the limits below move x to 1320.
  int x = (area.left + area.right) / 2 - me.Width() / 2;
  int y = (area.top + area.bottom) / 2 - me.Height() / 2;
  if (!(GetStyle() & WS_CHILD)) {
    // The far edge is corrected before the near one, so a window larger than the work area keeps
    // its top left corner, with the caption, in view. Children are exempt since their coordinates
    // are relative to the parent.
    if (x + me.Width() > work.right) x = work.right - me.Width();
    if (x < work.left) x = work.left;
    if (y + me.Height() > work.bottom) y = work.bottom - me.Height();
    if (y < work.top) y = work.top;
  }
  ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CWnd::BringWindowToTop() { return ::BringWindowToTop(m_hWnd); }

BOOL CWnd::ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }

BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }

BOOL CWnd::IsZoomed() const { return ::IsZoomed(m_hWnd); }

BOOL CWnd::IsIconic() const { return ::IsIconic(m_hWnd); }

BOOL CWnd::GetWindowPlacement(WINDOWPLACEMENT* placement) const { return ::GetWindowPlacement(m_hWnd, placement); }

BOOL CWnd::SetWindowPlacement(const WINDOWPLACEMENT* placement) { return ::SetWindowPlacement(m_hWnd, placement); }

int CWnd::SetWindowRgn(HRGN region, BOOL redraw) { return ::SetWindowRgn(m_hWnd, region, redraw); }

int CWnd::GetWindowRgn(HRGN region) const { return ::GetWindowRgn(m_hWnd, region); }

// ---- State and text -------------------------------------------------------------------------

DWORD CWnd::GetStyle() const { return static_cast<DWORD>(::GetWindowLongPtr(m_hWnd, GWL_STYLE)); }

DWORD CWnd::GetExStyle() const { return static_cast<DWORD>(::GetWindowLongPtr(m_hWnd, GWL_EXSTYLE)); }

namespace {

// Changes bits of a style word and returns whether anything changed. Removal comes before
// addition, so a bit named in both ends up set: 0x5 with 0x1 removed and 0x8 added gives 0xC.
// Non-zero `flags`, such as SWP_FRAMECHANGED, are applied through SetWindowPos; an unchanged style
// skips that step too.
BOOL ModifyLong(HWND hwnd, int index, DWORD remove, DWORD add, UINT flags) {
  DWORD style = static_cast<DWORD>(::GetWindowLongPtr(hwnd, index));
  DWORD next = (style & ~remove) | add;
  if (style == next) return FALSE;
  ::SetWindowLongPtr(hwnd, index, static_cast<LONG_PTR>(next));
  if (flags != 0) {
    ::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
  }
  return TRUE;
}

}  // namespace

BOOL CWnd::ModifyStyle(HWND hwnd, DWORD remove, DWORD add, UINT flags) {
  return ModifyLong(hwnd, GWL_STYLE, remove, add, flags);
}

BOOL CWnd::ModifyStyleEx(HWND hwnd, DWORD remove, DWORD add, UINT flags) {
  return ModifyLong(hwnd, GWL_EXSTYLE, remove, add, flags);
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags) { return ModifyStyle(m_hWnd, remove, add, flags); }

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT flags) { return ModifyStyleEx(m_hWnd, remove, add, flags); }

BOOL CWnd::EnableWindow(BOOL enable) { return ::EnableWindow(m_hWnd, enable); }

BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }

void CWnd::SetWindowText(LPCTSTR text) { ::SetWindowText(m_hWnd, text); }

int CWnd::GetWindowText(LPTSTR buffer, int count) const { return ::GetWindowText(m_hWnd, buffer, count); }

void CWnd::GetWindowText(CString& text) const {
  // The length leaves out the terminator, hence n + 1 for the copy. It can exceed the real text
  // length, so ReleaseBuffer measures the string again afterwards.
  int n = ::GetWindowTextLength(m_hWnd);
  ::GetWindowText(m_hWnd, text.GetBufferSetLength(n), n + 1);
  text.ReleaseBuffer();
}

int CWnd::GetWindowTextLength() const { return ::GetWindowTextLength(m_hWnd); }

void CWnd::SetDlgItemText(int id, LPCTSTR text) { ::SetDlgItemText(m_hWnd, id, text); }

// The string is emptied before the lookup, so a missing item leaves no old text behind and returns
// 0.
int CWnd::GetDlgItemText(int id, CString& text) const {
  HWND item = ::GetDlgItem(m_hWnd, id);
  text.Empty();
  if (item == nullptr) return 0;
  FromHandle(item)->GetWindowText(text);
  return text.GetLength();
}

void CWnd::SetRedraw(BOOL redraw) { ::SendMessage(m_hWnd, WM_SETREDRAW, redraw, 0); }

// A null font makes the control use the system font. The window does not take ownership, so the
// font must outlive its use there.
void CWnd::SetFont(CFont* font, BOOL redraw) {
  HFONT h = font != nullptr ? static_cast<HFONT>(*font) : nullptr;
  ::SendMessage(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(h), redraw);
}

// Null means that the window uses the system font, not that the query failed.
CFont* CWnd::GetFont() const {
  auto h = reinterpret_cast<HFONT>(::SendMessage(m_hWnd, WM_GETFONT, 0, 0));
  return h != nullptr ? CFont::FromHandle(h) : nullptr;
}

// Returns the icon that was set before, which remains the caller's to manage.
HICON CWnd::SetIcon(HICON icon, BOOL big) {
  return reinterpret_cast<HICON>(
      ::SendMessage(m_hWnd, WM_SETICON, big ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon)));
}

HICON CWnd::GetIcon(BOOL big) const {
  return reinterpret_cast<HICON>(::SendMessage(m_hWnd, WM_GETICON, big ? ICON_BIG : ICON_SMALL, 0));
}

CMenu* CWnd::GetSystemMenu(BOOL revert) const { return CMenu::FromHandle(::GetSystemMenu(m_hWnd, revert)); }

BOOL CWnd::SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }

CWnd* CWnd::SetActiveWindow() { return FromHandle(::SetActiveWindow(m_hWnd)); }

CWnd* CWnd::GetActiveWindow() { return FromHandle(::GetActiveWindow()); }

CWnd* CWnd::GetForegroundWindow() { return FromHandle(::GetForegroundWindow()); }

// ---- Painting ----------------------------------------------------------------------------------

void CWnd::Invalidate(BOOL erase) { ::InvalidateRect(m_hWnd, nullptr, erase); }

void CWnd::InvalidateRect(LPCRECT rect, BOOL erase) { ::InvalidateRect(m_hWnd, rect, erase); }

void CWnd::InvalidateRgn(CRgn* region, BOOL erase) {
  ::InvalidateRgn(m_hWnd, region != nullptr ? static_cast<HRGN>(*region) : nullptr, erase);
}

void CWnd::ValidateRect(LPCRECT rect) { ::ValidateRect(m_hWnd, rect); }

void CWnd::ValidateRgn(CRgn* region) {
  ::ValidateRgn(m_hWnd, region != nullptr ? static_cast<HRGN>(*region) : nullptr);
}

void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }

BOOL CWnd::RedrawWindow(LPCRECT rect, CRgn* region, UINT flags) {
  return ::RedrawWindow(m_hWnd, rect, region != nullptr ? static_cast<HRGN>(*region) : nullptr, flags);
}

BOOL CWnd::GetUpdateRect(LPRECT rect, BOOL erase) { return ::GetUpdateRect(m_hWnd, rect, erase); }

// The returned object is a wrapper around a borrowed DC. Hand it back with ReleaseDC on the same
// window before the message ends.
CDC* CWnd::GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }

CDC* CWnd::GetWindowDC() { return CDC::FromHandle(::GetWindowDC(m_hWnd)); }

int CWnd::ReleaseDC(CDC* dc) {
  if (dc == nullptr) return 0;
  int r = ::ReleaseDC(m_hWnd, dc->m_hDC);
  // Clears the handle, so the wrapper no longer refers to a DC that has been given back.
  dc->m_hDC = nullptr;
  return r;
}

// ---- Timers and input ---------------------------------------------------------------------------

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc) { return ::SetTimer(m_hWnd, id, elapse, proc); }

BOOL CWnd::KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }

CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }

CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }

CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }

CWnd* CWnd::GetCapture() { return FromHandle(::GetCapture()); }

// ---- Scroll bars ---------------------------------------------------------------------------------

BOOL CWnd::SetScrollInfo(int bar, LPSCROLLINFO info, BOOL redraw) {
  if (info == nullptr) return FALSE;
  // The size field is filled in here, so callers need not set it; their struct is modified. The
  // result is TRUE for a non-null `info`, not the scroll position the system call returns.
  info->cbSize = sizeof(SCROLLINFO);
  ::SetScrollInfo(m_hWnd, bar, info, redraw);
  return TRUE;
}

BOOL CWnd::GetScrollInfo(int bar, LPSCROLLINFO info, UINT mask) {
  if (info == nullptr) return FALSE;
  info->cbSize = sizeof(SCROLLINFO);
  // `mask` replaces whatever the caller had put in fMask and decides which fields are filled.
  info->fMask = mask;
  return ::GetScrollInfo(m_hWnd, bar, info);
}

int CWnd::SetScrollPos(int bar, int pos, BOOL redraw) { return ::SetScrollPos(m_hWnd, bar, pos, redraw); }

int CWnd::GetScrollPos(int bar) const { return ::GetScrollPos(m_hWnd, bar); }

void CWnd::SetScrollRange(int bar, int minPos, int maxPos, BOOL redraw) {
  ::SetScrollRange(m_hWnd, bar, minPos, maxPos, redraw);
}

void CWnd::GetScrollRange(int bar, LPINT minPos, LPINT maxPos) const { ::GetScrollRange(m_hWnd, bar, minPos, maxPos); }

void CWnd::ShowScrollBar(UINT bar, BOOL show) { ::ShowScrollBar(m_hWnd, static_cast<int>(bar), show); }

BOOL CWnd::EnableScrollBar(int bar, UINT arrows) { return ::EnableScrollBar(m_hWnd, static_cast<UINT>(bar), arrows); }

// Enabling shows the bar and then activates both arrows; disabling hides the bar instead of
// greying it.
void CWnd::EnableScrollBarCtrl(int bar, BOOL enable) {
  if (enable) {
    ::ShowScrollBar(m_hWnd, bar, TRUE);
    ::EnableScrollBar(m_hWnd, static_cast<UINT>(bar), ESB_ENABLE_BOTH);
  } else {
    ::ShowScrollBar(m_hWnd, bar, FALSE);
  }
}

// The highest position the thumb can reach, which the page size makes lower than nMax. With nMax
// 99 and a page of 10 it is 99 - 9 = 90. A page of 0 would give -1, so the deduction is held at 0
// and the limit is 99.
int CWnd::GetScrollLimit(int bar) {
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
  if (!::GetScrollInfo(m_hWnd, bar, &si)) return 0;
  return si.nMax - std::max(static_cast<int>(si.nPage) - 1, 0);
}

// ---- Default handlers ------------------------------------------------------------------------------

int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
// These handlers ignore their arguments and pass the message in dispatch to Default. Most have no
// entry in CWnd's own map: they are there for derived classes that map the message and call the
// base version to continue normal processing.
BOOL CWnd::OnNcCreate(LPCREATESTRUCT) { return static_cast<BOOL>(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnPaint() { Default(); }
void CWnd::OnNcPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnActivateApp(BOOL, DWORD) { Default(); }
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) { return static_cast<int>(Default()); }
BOOL CWnd::OnNcActivate(BOOL) { return static_cast<BOOL>(Default()); }
void CWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) { Default(); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
void CWnd::OnWindowPosChanging(WINDOWPOS*) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
UINT CWnd::OnGetDlgCode() { return static_cast<UINT>(Default()); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnCancelMode() { Default(); }
void CWnd::OnSysColorChange() { Default(); }
void CWnd::OnSettingChange(UINT, LPCTSTR) { Default(); }
void CWnd::OnParentNotify(UINT, LPARAM) { Default(); }
BOOL CWnd::OnCopyData(CWnd*, COPYDATASTRUCT*) { return static_cast<BOOL>(Default()); }
UINT CWnd::OnPowerBroadcast(UINT, LPARAM) { return static_cast<UINT>(Default()); }
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }
void CWnd::OnEnterMenuLoop(BOOL) { Default(); }
void CWnd::OnExitMenuLoop(BOOL) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMouseHover(UINT, CPoint) { Default(); }
void CWnd::OnMouseLeave() { Default(); }
void CWnd::OnNcMouseLeave() { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
void CWnd::OnNcMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnNcRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysChar(UINT, UINT, UINT) { Default(); }

// Lets the control choose its own colours before the default applies. The message resent is the
// original one from lastSent, not the packed WM_CTLCOLOR form, which is what ReflectChildNotify
// expects. A handled reflection decides the brush even if it returned null.
HBRUSH CWnd::OnCtlColor(CDC*, CWnd* wnd, UINT) {
  LRESULT result = 0;
  if (wnd != nullptr && wnd->SendChildNotifyLastMsg(&result)) return reinterpret_cast<HBRUSH>(result);
  return reinterpret_cast<HBRUSH>(Default());
}

// Scrolling that comes from a control is offered to that control first; if it handles the message,
// the default processing is skipped.
void CWnd::OnHScroll(UINT, UINT, CScrollBar* bar) {
  if (bar != nullptr && reinterpret_cast<CWnd*>(bar)->SendChildNotifyLastMsg()) return;
  Default();
}

void CWnd::OnVScroll(UINT, UINT, CScrollBar* bar) {
  if (bar != nullptr && reinterpret_cast<CWnd*>(bar)->SendChildNotifyLastMsg()) return;
  Default();
}

// Last message of a window's life, so the order matters: the default processing needs the handle,
// Detach clears it, and PostNcDestroy comes last because it may delete this object. An override
// must call this version and touch no member afterwards.
void CWnd::OnNcDestroy() {
  // Losing the main window ends the program. The pointer is cleared so that the application does
  // not keep a reference to an object about to go away.
  if (CWinApp* app = AfxGetApp(); app != nullptr && app->m_pMainWnd == this) {
    AfxPostQuitMessage(0);
    app->m_pMainWnd = nullptr;
  }
  auto proc = reinterpret_cast<WNDPROC>(::GetWindowLongPtr(m_hWnd, GWLP_WNDPROC));
  Default();
  // The super procedure is put back only if the procedure is the same as before Default; if the
  // default processing changed it, that change is kept.
  if (reinterpret_cast<WNDPROC>(::GetWindowLongPtr(m_hWnd, GWLP_WNDPROC)) == proc && m_pfnSuper != nullptr) {
    ::SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
  }
  Detach();
  PostNcDestroy();
}

// Besides the clean-up, CWnd maps just the messages it reflects to child controls. A derived class
// that handles one of these itself must call the base version to keep reflection working.
BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
  ON_WM_NCDESTROY()
  ON_WM_CTLCOLOR()
  ON_WM_HSCROLL()
  ON_WM_VSCROLL()
END_MESSAGE_MAP()

// ---- CScrollBar ------------------------------------------------------------------------------------

BOOL CScrollBar::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  // Uses the system's scroll bar class, whose procedure becomes m_pfnSuper and goes on drawing and
  // tracking the bar.
  return CWnd::Create(L"SCROLLBAR", nullptr, style, rect, parent, id);
}

// SB_CTL addresses the window itself as the scroll bar, whereas the CWnd method of this name takes
// a bar argument to choose among a window's bars.
BOOL CScrollBar::SetScrollInfo(LPSCROLLINFO info, BOOL redraw) {
  if (info == nullptr) return FALSE;
  info->cbSize = sizeof(SCROLLINFO);
  ::SetScrollInfo(m_hWnd, SB_CTL, info, redraw);
  return TRUE;
}

BOOL CScrollBar::GetScrollInfo(LPSCROLLINFO info, UINT mask) {
  if (info == nullptr) return FALSE;
  info->cbSize = sizeof(SCROLLINFO);
  info->fMask = mask;
  return ::GetScrollInfo(m_hWnd, SB_CTL, info);
}

int CScrollBar::SetScrollPos(int pos, BOOL redraw) { return ::SetScrollPos(m_hWnd, SB_CTL, pos, redraw); }

int CScrollBar::GetScrollPos() const { return ::GetScrollPos(m_hWnd, SB_CTL); }

void CScrollBar::SetScrollRange(int minPos, int maxPos, BOOL redraw) {
  ::SetScrollRange(m_hWnd, SB_CTL, minPos, maxPos, redraw);
}

void CScrollBar::GetScrollRange(LPINT minPos, LPINT maxPos) const { ::GetScrollRange(m_hWnd, SB_CTL, minPos, maxPos); }

void CScrollBar::ShowScrollBar(BOOL show) { ::ShowScrollBar(m_hWnd, SB_CTL, show); }

BOOL CScrollBar::EnableScrollBar(UINT arrows) { return ::EnableScrollBar(m_hWnd, SB_CTL, arrows); }

int CScrollBar::GetScrollLimit() {
  // The struct starts with zeros, so if the query writes nothing the limit comes out as 0. The
  // calculation is the same as in CWnd::GetScrollLimit.
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
  ::GetScrollInfo(m_hWnd, SB_CTL, &si);
  return si.nMax - std::max(static_cast<int>(si.nPage) - 1, 0);
}
