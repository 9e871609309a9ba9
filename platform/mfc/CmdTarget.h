// Message maps and command routing of the class library: CCmdTarget, the
// map entry tables, CCmdUI, and the BEGIN_MESSAGE_MAP / ON_* macros. Each
// entry carries a small type-checked thunk that unpacks wParam/lParam and
// calls the handler with the class library's signature. Maps are built once
// (thread-safe) and read-only afterwards; handlers run on the window's thread.
#pragma once

#include "platform/PlatformExport.h"
#include "platform/base/Windows.h"
#include "platform/mfc/Object.h"
#include "platform/mfc/Rect.h"

class CCmdTarget;
class CCmdUI;
class CWnd;
class CDC;
class CScrollBar;
class CMenu;

// Reflected notifications come back to the child as WM_REFLECT_BASE + msg.
constexpr UINT WM_REFLECT_BASE = 0xBC00;
// The old single control-colour message the maps use for WM_CTLCOLOR*.
constexpr UINT WM_CTLCOLOR = 0x0019;
// Equal to BN_CLICKED, so a menu command and a button click look the same to the map.
constexpr int CN_COMMAND = 0;
// Negative, so OnCmdMsg tests for it before splitting a code into its two words.
constexpr int CN_UPDATE_COMMAND_UI = -1;
// The types run from 0 to 6 in the order of WM_CTLCOLORMSGBOX to WM_CTLCOLORSTATIC, so the message
// minus WM_CTLCOLORMSGBOX gives the type.
constexpr UINT CTLCOLOR_MSGBOX = 0;
constexpr UINT CTLCOLOR_EDIT = 1;
constexpr UINT CTLCOLOR_LISTBOX = 2;
constexpr UINT CTLCOLOR_BTN = 3;
constexpr UINT CTLCOLOR_DLG = 4;
constexpr UINT CTLCOLOR_SCROLLBAR = 5;
constexpr UINT CTLCOLOR_STATIC = 6;

// Travels by address in lParam of WM_CTLCOLOR and of its reflected form, so the sender keeps it
// alive for the call.
struct AFX_CTLCOLOR {
  HWND hWnd;
  HDC hDC;
  UINT nCtlType;
};

// Reaches ON_NOTIFY thunks through pExtra. The handler answers through pResult, because OnCmdMsg
// drops AFX_CALL::result.
struct AFX_NOTIFY {
  LRESULT* pResult;
  NMHDR* pNMHDR;
};

// What a handler thunk receives; it stores the answer in `result`.
struct AFX_CALL {
  // For commands this is WM_COMMAND or the high word taken from nCode, and wParam and lParam are
  // 0.
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  UINT nID;
  int nCode;
  void* pExtra;
  LRESULT result;
};

// TRUE when the message was handled.
using AFX_PMSG = BOOL (*)(CCmdTarget* target, AFX_CALL& call);

// One row of a map. A lookup needs the same message, the same low 16 bits of code, and an id from
// nID to nLastID inclusive; the first matching row wins, the derived class's rows before its
// base's.
struct AFX_MSGMAP_ENTRY {
  UINT nMessage;
  UINT nCode;
  UINT nID;
  UINT nLastID;
  UINT_PTR nSig;  // 0 ends the table
  AFX_PMSG pfn;
};

struct AFX_MSGMAP {
  // A function rather than a pointer to the map, so the base map is fetched only when a search
  // gets that far. Null at CCmdTarget, which ends the chain.
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

struct AFX_CMDHANDLERINFO {
  CCmdTarget* pTarget;
  // The thunk, not the member function: call it with pTarget and an AFX_CALL.
  AFX_PMSG pmf;
};

// Base of the classes that own message maps. Thunks static_cast from this type to the handler's
// class, so an entry must be run on the object whose map it came from.
class ZTPLATFORM_API CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)

 public:
  CCmdTarget();
  ~CCmdTarget() override;

  // Routes a command (CN_COMMAND, a control notification, a WM_NOTIFY code
  // packed as MAKELONG(code, WM_NOTIFY), or CN_UPDATE_COMMAND_UI) through
  // the message map.
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

  // The first entry for a window message in this object's maps, or null.
  const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT message) const;

  // The wait cursor while a long operation runs; nested calls count, the
  // cursor before the first comes back after the last end.
  void BeginWaitCursor();
  // An end without a begin is ignored, so the count cannot go below 0.
  void EndWaitCursor();
  // Puts the wait cursor back after something else changed it, and does nothing while the count is
  // 0.
  void RestoreWaitCursor();

 protected:
  // Static and redeclared in each class with a map, so END_MESSAGE_MAP can name the base's table
  // without an object.
  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;
};

// Shows the wait cursor for its lifetime.
class ZTPLATFORM_API CWaitCursor {
 public:
  CWaitCursor();
  ~CWaitCursor();
  CWaitCursor(const CWaitCursor&) = delete;
  CWaitCursor& operator=(const CWaitCursor&) = delete;
  void Restore();
};

// Enables, checks and labels the user-interface item of a command.
class ZTPLATFORM_API CCmdUI {
 public:
  UINT m_nID = 0;
  UINT m_nIndex = 0;
  CMenu* m_pMenu = nullptr;
  CWnd* m_pOther = nullptr;
  // Cleared by DoUpdate before it asks and set by Enable, which is how DoUpdate tells a deliberate
  // choice from silence.
  BOOL m_bEnableChanged = FALSE;
  BOOL m_bContinueRouting = FALSE;
  BOOL m_bEnabled = TRUE;
  int m_nCheck = 0;

  virtual ~CCmdUI() = default;
  // An override has to set m_bEnableChanged too, or DoUpdate may overrule the choice of a handler
  // that returned FALSE.
  virtual void Enable(BOOL on = TRUE);
  virtual void SetCheck(int check = 1);
  virtual void SetRadio(BOOL on = TRUE) { SetCheck(on ? 1 : 0); }
  // Does nothing in this class; a subclass with a real item overrides it.
  virtual void SetText(LPCTSTR text);
  void ContinueRouting() { m_bContinueRouting = TRUE; }
  // Asks the target's update handler; TRUE when one ran.
  BOOL DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler);
};

// ---- Declaring and defining maps ------------------------------------------

#define DECLARE_MESSAGE_MAP()                   \
 protected:                                     \
  static const AFX_MSGMAP* GetThisMessageMap(); \
  const AFX_MSGMAP* GetMessageMap() const override;

// Kept as laid out: each macro leaves a brace open for the other to close.
// clang-format off
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                              \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }         \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                                         \
    using ThisClass [[maybe_unused]] = theClass;                                            \
    using TheBaseClass [[maybe_unused]] = baseClass;                                        \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {

// Closes the table with a row whose nSig is 0, without which the search would run past the end.
// The tables are function-local statics, so they are set up once even with several threads.
#define END_MESSAGE_MAP()                                                   \
  {0, 0, 0, 0, 0, nullptr}                                                  \
  };                                                                        \
  static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap,   \
                                        &_messageEntries[0]};               \
  return &messageMap;                                                       \
  }
// clang-format on

// A thunk body: `zt_w` is the object as ThisClass, `zt_c` the call.
#define ZT_AFX_THUNK(...)                            \
  [](CCmdTarget* zt_t, AFX_CALL& zt_c) -> BOOL {     \
    ThisClass* zt_w = static_cast<ThisClass*>(zt_t); \
    (void)zt_w;                                      \
    (void)zt_c;                                      \
    __VA_ARGS__                                      \
  }
// A plain message row: code and id are 0, which is what FindMessageEntry looks for, and nSig 1
// keeps the row from reading as the end. The trailing comma lets rows follow one another.
#define ZT_AFX_MSG(message, ...) {message, 0, 0, 0, 1, ZT_AFX_THUNK(__VA_ARGS__)},
#define ZT_WP (zt_c.wParam)
#define ZT_LP (zt_c.lParam)
// Signed halves, so 0xFFF6 in the low word is x = -10, as happens left of the origin.
#define ZT_PT CPoint(GET_X_LPARAM(ZT_LP), GET_Y_LPARAM(ZT_LP))
#define ZT_WND(h) CWnd::FromHandle(reinterpret_cast<HWND>(h))

// ---- Messages of any id -------------------------------------------------------
#define ON_MESSAGE(message, memberFxn) \
  ZT_AFX_MSG(message, zt_c.result = (zt_w->*(memberFxn))(ZT_WP, ZT_LP); return TRUE;)

// ---- Commands and notifications ---------------------------------------------------
#define ZT_AFX_CMD(message, code, id, lastId, ...) \
  {message, static_cast<WORD>(code), static_cast<WORD>(id), static_cast<WORD>(lastId), 1, ZT_AFX_THUNK(__VA_ARGS__)},
// The handler's return value is not used, so the command always counts as handled.
#define ON_COMMAND(id, memberFxn) ZT_AFX_CMD(WM_COMMAND, CN_COMMAND, id, id, (zt_w->*(memberFxn))(); return TRUE;)
// The handler's own BOOL goes back to the caller; FALSE reports the command as not handled, and
// OnCmdMsg does not try a later row.
#define ON_COMMAND_EX(id, memberFxn) ZT_AFX_CMD(WM_COMMAND, CN_COMMAND, id, id, return (zt_w->*(memberFxn))(zt_c.nID);)
#define ON_COMMAND_RANGE(id, idLast, memberFxn) \
  ZT_AFX_CMD(WM_COMMAND, CN_COMMAND, id, idLast, (zt_w->*(memberFxn))(zt_c.nID); return TRUE;)
#define ON_UPDATE_COMMAND_UI(id, memberFxn)                                                                     \
  ZT_AFX_CMD(WM_COMMAND, CN_UPDATE_COMMAND_UI, id, id, (zt_w->*(memberFxn))(static_cast<CCmdUI*>(zt_c.pExtra)); \
             return TRUE;)
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn)                                                           \
  ZT_AFX_CMD(WM_COMMAND, CN_UPDATE_COMMAND_UI, id, idLast, (zt_w->*(memberFxn))(static_cast<CCmdUI*>(zt_c.pExtra)); \
             return TRUE;)
#define ON_CONTROL(code, id, memberFxn) ZT_AFX_CMD(WM_COMMAND, code, id, id, (zt_w->*(memberFxn))(); return TRUE;)
#define ON_CONTROL_RANGE(code, id, idLast, memberFxn) \
  ZT_AFX_CMD(WM_COMMAND, code, id, idLast, (zt_w->*(memberFxn))(zt_c.nID); return TRUE;)
// BN_CLICKED is 0, the same as CN_COMMAND, so for one id this and ON_COMMAND compete and the
// earlier row wins.
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
// Expands to two arguments, the header and the result slot, so it belongs inside a call's argument
// list.
#define ZT_AFX_NOTIFY_ARGS static_cast<AFX_NOTIFY*>(zt_c.pExtra)->pNMHDR, static_cast<AFX_NOTIFY*>(zt_c.pExtra)->pResult
// Notification codes are often negative; the WORD cast in the row and in the search makes
// NM_CLICK, -2, match as 0xFFFE.
#define ON_NOTIFY(code, id, memberFxn) \
  ZT_AFX_CMD(WM_NOTIFY, code, id, id, (zt_w->*(memberFxn))(ZT_AFX_NOTIFY_ARGS); return TRUE;)
#define ON_NOTIFY_RANGE(code, id, idLast, memberFxn) \
  ZT_AFX_CMD(WM_NOTIFY, code, id, idLast, (zt_w->*(memberFxn))(zt_c.nID, ZT_AFX_NOTIFY_ARGS); return TRUE;)
// Returns the handler's answer, so FALSE lets the caller treat the notification as unhandled even
// if *pResult was written.
#define ON_NOTIFY_EX(code, id, memberFxn) \
  ZT_AFX_CMD(WM_NOTIFY, code, id, id, return (zt_w->*(memberFxn))(zt_c.nID, ZT_AFX_NOTIFY_ARGS);)

// ---- Reflected notifications (handled by the control itself) -----------------------
#define ON_CONTROL_REFLECT(code, memberFxn) \
  ZT_AFX_CMD(WM_REFLECT_BASE + WM_COMMAND, code, 0, 0, (zt_w->*(memberFxn))(); return TRUE;)
// Reflected rows carry id 0, so the reflected message must be routed with id 0 to match. The
// handler's FALSE reports it unhandled.
#define ON_CONTROL_REFLECT_EX(code, memberFxn) \
  ZT_AFX_CMD(WM_REFLECT_BASE + WM_COMMAND, code, 0, 0, return (zt_w->*(memberFxn))();)
#define ON_NOTIFY_REFLECT(code, memberFxn) \
  ZT_AFX_CMD(WM_REFLECT_BASE + WM_NOTIFY, code, 0, 0, (zt_w->*(memberFxn))(ZT_AFX_NOTIFY_ARGS); return TRUE;)
#define ON_NOTIFY_REFLECT_EX(code, memberFxn) \
  ZT_AFX_CMD(WM_REFLECT_BASE + WM_NOTIFY, code, 0, 0, return (zt_w->*(memberFxn))(ZT_AFX_NOTIFY_ARGS);)
#define ON_EN_CHANGE_REFLECT(memberFxn) ON_CONTROL_REFLECT(EN_CHANGE, memberFxn)
// HBRUSH CtlColor(CDC*, UINT): a null brush lets the parent decide.
#define ON_WM_CTLCOLOR_REFLECT()                                                                  \
  ZT_AFX_MSG(WM_REFLECT_BASE + WM_CTLCOLOR, auto* zt_cc = reinterpret_cast<AFX_CTLCOLOR*>(ZT_LP); \
             HBRUSH zt_b = zt_w->CtlColor(CDC::FromHandle(zt_cc->hDC), zt_cc->nCtlType);          \
             zt_c.result = reinterpret_cast<LRESULT>(zt_b); return zt_b != nullptr;)
// The handler gets the scroll code and a signed 16-bit position, so the range is -32768 to 32767.
#define ON_WM_HSCROLL_REFLECT()                                                                             \
  ZT_AFX_MSG(WM_REFLECT_BASE + WM_HSCROLL, zt_w->HScroll(LOWORD(ZT_WP), static_cast<SHORT>(HIWORD(ZT_WP))); \
             return TRUE;)
#define ON_WM_VSCROLL_REFLECT()                                                                             \
  ZT_AFX_MSG(WM_REFLECT_BASE + WM_VSCROLL, zt_w->VScroll(LOWORD(ZT_WP), static_cast<SHORT>(HIWORD(ZT_WP))); \
             return TRUE;)

// ---- The standard window messages ------------------------------------------------
#define ON_WM_CREATE() \
  ZT_AFX_MSG(WM_CREATE, zt_c.result = zt_w->OnCreate(reinterpret_cast<LPCREATESTRUCT>(ZT_LP)); return TRUE;)
// By the Windows convention 0 from here refuses the window, while ON_WM_CREATE refuses with -1.
#define ON_WM_NCCREATE() \
  ZT_AFX_MSG(WM_NCCREATE, zt_c.result = zt_w->OnNcCreate(reinterpret_cast<LPCREATESTRUCT>(ZT_LP)); return TRUE;)
#define ON_WM_DESTROY() ZT_AFX_MSG(WM_DESTROY, zt_w->OnDestroy(); return TRUE;)
#define ON_WM_NCDESTROY() ZT_AFX_MSG(WM_NCDESTROY, zt_w->OnNcDestroy(); return TRUE;)
// Sizes use the unsigned halves, unlike the signed position of ON_WM_MOVE below, which can lie
// left of or above the origin.
#define ON_WM_SIZE() \
  ZT_AFX_MSG(WM_SIZE, zt_w->OnSize(static_cast<UINT>(ZT_WP), LOWORD(ZT_LP), HIWORD(ZT_LP)); return TRUE;)
#define ON_WM_MOVE() ZT_AFX_MSG(WM_MOVE, zt_w->OnMove(GET_X_LPARAM(ZT_LP), GET_Y_LPARAM(ZT_LP)); return TRUE;)
#define ON_WM_PAINT() ZT_AFX_MSG(WM_PAINT, zt_w->OnPaint(); return TRUE;)
#define ON_WM_NCPAINT() ZT_AFX_MSG(WM_NCPAINT, zt_w->OnNcPaint(); return TRUE;)
#define ON_WM_ERASEBKGND()                                                                                   \
  ZT_AFX_MSG(WM_ERASEBKGND, zt_c.result = zt_w->OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(ZT_WP))); \
             return TRUE;)
// The brush returned becomes the message result; unlike the reflected form, a null brush still
// counts as handled.
#define ON_WM_CTLCOLOR()                                                                               \
  ZT_AFX_MSG(WM_CTLCOLOR, auto* zt_cc = reinterpret_cast<AFX_CTLCOLOR*>(ZT_LP);                        \
             zt_c.result = reinterpret_cast<LRESULT>(                                                  \
                 zt_w->OnCtlColor(CDC::FromHandle(zt_cc->hDC), ZT_WND(zt_cc->hWnd), zt_cc->nCtlType)); \
             return TRUE;)
// Passes the timer id; lParam, which Windows uses for a callback, is not forwarded.
#define ON_WM_TIMER() ZT_AFX_MSG(WM_TIMER, zt_w->OnTimer(static_cast<UINT_PTR>(ZT_WP)); return TRUE;)
#define ON_WM_SHOWWINDOW() \
  ZT_AFX_MSG(WM_SHOWWINDOW, zt_w->OnShowWindow(static_cast<BOOL>(ZT_WP), static_cast<UINT>(ZT_LP)); return TRUE;)
#define ON_WM_CLOSE() ZT_AFX_MSG(WM_CLOSE, zt_w->OnClose(); return TRUE;)
#define ON_WM_ENABLE() ZT_AFX_MSG(WM_ENABLE, zt_w->OnEnable(static_cast<BOOL>(ZT_WP)); return TRUE;)
#define ON_WM_SETFOCUS() ZT_AFX_MSG(WM_SETFOCUS, zt_w->OnSetFocus(ZT_WND(ZT_WP)); return TRUE;)
#define ON_WM_KILLFOCUS() ZT_AFX_MSG(WM_KILLFOCUS, zt_w->OnKillFocus(ZT_WND(ZT_WP)); return TRUE;)
#define ON_WM_ACTIVATE() \
  ZT_AFX_MSG(WM_ACTIVATE, zt_w->OnActivate(LOWORD(ZT_WP), ZT_WND(ZT_LP), HIWORD(ZT_WP) != 0); return TRUE;)
#define ON_WM_ACTIVATEAPP() \
  ZT_AFX_MSG(WM_ACTIVATEAPP, zt_w->OnActivateApp(static_cast<BOOL>(ZT_WP), static_cast<DWORD>(ZT_LP)); return TRUE;)
#define ON_WM_MOUSEACTIVATE()                                                                                    \
  ZT_AFX_MSG(WM_MOUSEACTIVATE, zt_c.result = zt_w->OnMouseActivate(ZT_WND(ZT_WP), LOWORD(ZT_LP), HIWORD(ZT_LP)); \
             return TRUE;)
#define ON_WM_NCACTIVATE() \
  ZT_AFX_MSG(WM_NCACTIVATE, zt_c.result = zt_w->OnNcActivate(static_cast<BOOL>(ZT_WP)); return TRUE;)
// With wParam FALSE, Windows passes a single RECT in lParam. It coincides with rgrc[0], so the
// handler may then touch nothing beyond that member.
#define ON_WM_NCCALCSIZE()                                                                                             \
  ZT_AFX_MSG(WM_NCCALCSIZE, zt_w->OnNcCalcSize(static_cast<BOOL>(ZT_WP), reinterpret_cast<NCCALCSIZE_PARAMS*>(ZT_LP)); \
             return TRUE;)
#define ON_WM_NCHITTEST() ZT_AFX_MSG(WM_NCHITTEST, zt_c.result = zt_w->OnNcHitTest(ZT_PT); return TRUE;)
#define ON_WM_GETMINMAXINFO() \
  ZT_AFX_MSG(WM_GETMINMAXINFO, zt_w->OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(ZT_LP)); return TRUE;)
// Changes written to WINDOWPOS here still affect the move; by ON_WM_WINDOWPOSCHANGED it has
// already happened.
#define ON_WM_WINDOWPOSCHANGING() \
  ZT_AFX_MSG(WM_WINDOWPOSCHANGING, zt_w->OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(ZT_LP)); return TRUE;)
#define ON_WM_WINDOWPOSCHANGED() \
  ZT_AFX_MSG(WM_WINDOWPOSCHANGED, zt_w->OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(ZT_LP)); return TRUE;)
// Windows uses the low four bits of wParam internally, so handlers mask with 0xFFF0 before
// comparing with an SC_ value.
#define ON_WM_SYSCOMMAND() ZT_AFX_MSG(WM_SYSCOMMAND, zt_w->OnSysCommand(static_cast<UINT>(ZT_WP), ZT_LP); return TRUE;)
#define ON_WM_SETCURSOR() \
  ZT_AFX_MSG(WM_SETCURSOR, zt_c.result = zt_w->OnSetCursor(ZT_WND(ZT_WP), LOWORD(ZT_LP), HIWORD(ZT_LP)); return TRUE;)
// Screen coordinates; a menu asked for by keyboard arrives as (-1, -1).
#define ON_WM_CONTEXTMENU() ZT_AFX_MSG(WM_CONTEXTMENU, zt_w->OnContextMenu(ZT_WND(ZT_WP), ZT_PT); return TRUE;)
#define ON_WM_GETDLGCODE() ZT_AFX_MSG(WM_GETDLGCODE, zt_c.result = zt_w->OnGetDlgCode(); return TRUE;)
// The window taking the capture is in lParam here, not in wParam as with the focus messages.
#define ON_WM_CAPTURECHANGED() ZT_AFX_MSG(WM_CAPTURECHANGED, zt_w->OnCaptureChanged(ZT_WND(ZT_LP)); return TRUE;)
#define ON_WM_CANCELMODE() ZT_AFX_MSG(WM_CANCELMODE, zt_w->OnCancelMode(); return TRUE;)
#define ON_WM_SYSCOLORCHANGE() ZT_AFX_MSG(WM_SYSCOLORCHANGE, zt_w->OnSysColorChange(); return TRUE;)
#define ON_WM_SETTINGCHANGE()                                                                                     \
  ZT_AFX_MSG(WM_SETTINGCHANGE, zt_w->OnSettingChange(static_cast<UINT>(ZT_WP), reinterpret_cast<LPCTSTR>(ZT_LP)); \
             return TRUE;)
#define ON_WM_PARENTNOTIFY() \
  ZT_AFX_MSG(WM_PARENTNOTIFY, zt_w->OnParentNotify(static_cast<UINT>(ZT_WP), ZT_LP); return TRUE;)
// The data belongs to the sender and holds just for the call, so a handler that needs it later
// copies it.
#define ON_WM_COPYDATA()                                                                                           \
  ZT_AFX_MSG(WM_COPYDATA, zt_c.result = zt_w->OnCopyData(ZT_WND(ZT_WP), reinterpret_cast<COPYDATASTRUCT*>(ZT_LP)); \
             return TRUE;)
#define ON_WM_POWERBROADCAST() \
  ZT_AFX_MSG(WM_POWERBROADCAST, zt_c.result = zt_w->OnPowerBroadcast(static_cast<UINT>(ZT_WP), ZT_LP); return TRUE;)
// lParam is 0 for the window's own scroll bar. The reinterpret_cast does not adjust the pointer,
// so CWnd has to sit at the start of CScrollBar.
#define ON_WM_HSCROLL()                                                                    \
  ZT_AFX_MSG(WM_HSCROLL, zt_w->OnHScroll(LOWORD(ZT_WP), static_cast<SHORT>(HIWORD(ZT_WP)), \
                                         reinterpret_cast<CScrollBar*>(ZT_WND(ZT_LP)));    \
             return TRUE;)
#define ON_WM_VSCROLL()                                                                    \
  ZT_AFX_MSG(WM_VSCROLL, zt_w->OnVScroll(LOWORD(ZT_WP), static_cast<SHORT>(HIWORD(ZT_WP)), \
                                         reinterpret_cast<CScrollBar*>(ZT_WND(ZT_LP)));    \
             return TRUE;)
#define ON_WM_INITMENUPOPUP()                                                                                          \
  ZT_AFX_MSG(WM_INITMENUPOPUP, zt_w->OnInitMenuPopup(CMenu::FromHandle(reinterpret_cast<HMENU>(ZT_WP)), LOWORD(ZT_LP), \
                                                     HIWORD(ZT_LP) != 0);                                              \
             return TRUE;)
#define ON_WM_ENTERMENULOOP() \
  ZT_AFX_MSG(WM_ENTERMENULOOP, zt_w->OnEnterMenuLoop(static_cast<BOOL>(ZT_WP)); return TRUE;)
#define ON_WM_EXITMENULOOP() ZT_AFX_MSG(WM_EXITMENULOOP, zt_w->OnExitMenuLoop(static_cast<BOOL>(ZT_WP)); return TRUE;)

// Mouse in the client area: (UINT nFlags, CPoint point).
#define ZT_AFX_MOUSE(message, fn) ZT_AFX_MSG(message, zt_w->fn(static_cast<UINT>(ZT_WP), ZT_PT); return TRUE;)
// Client coordinates; during capture they can be negative or beyond the client area.
#define ON_WM_MOUSEMOVE() ZT_AFX_MOUSE(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_LBUTTONDOWN() ZT_AFX_MOUSE(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() ZT_AFX_MOUSE(WM_LBUTTONUP, OnLButtonUp)
// Comes in place of the second button-down, after the first down and up, and by the Windows
// convention needs CS_DBLCLKS in the window class.
#define ON_WM_LBUTTONDBLCLK() ZT_AFX_MOUSE(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() ZT_AFX_MOUSE(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() ZT_AFX_MOUSE(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() ZT_AFX_MOUSE(WM_RBUTTONDBLCLK, OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() ZT_AFX_MOUSE(WM_MBUTTONDOWN, OnMButtonDown)
#define ON_WM_MBUTTONUP() ZT_AFX_MOUSE(WM_MBUTTONUP, OnMButtonUp)
// By the Windows convention, hover and leave messages are one-shot and come after a request with
// TrackMouseEvent.
#define ON_WM_MOUSEHOVER() ZT_AFX_MOUSE(WM_MOUSEHOVER, OnMouseHover)
#define ON_WM_MOUSELEAVE() ZT_AFX_MSG(WM_MOUSELEAVE, zt_w->OnMouseLeave(); return TRUE;)
#define ON_WM_NCMOUSELEAVE() ZT_AFX_MSG(WM_NCMOUSELEAVE, zt_w->OnNcMouseLeave(); return TRUE;)
// The delta is the signed high word: 0xFF88 is -120, one notch towards the user. Unlike the button
// and move messages above, the point is in screen coordinates.
#define ON_WM_MOUSEWHEEL()                                                                                             \
  ZT_AFX_MSG(WM_MOUSEWHEEL, zt_c.result = zt_w->OnMouseWheel(LOWORD(ZT_WP), static_cast<short>(HIWORD(ZT_WP)), ZT_PT); \
             return TRUE;)
// Mouse outside the client area: (UINT nHitTest, CPoint screenPoint).
#define ON_WM_NCMOUSEMOVE() ZT_AFX_MOUSE(WM_NCMOUSEMOVE, OnNcMouseMove)
#define ON_WM_NCLBUTTONDOWN() ZT_AFX_MOUSE(WM_NCLBUTTONDOWN, OnNcLButtonDown)
#define ON_WM_NCLBUTTONUP() ZT_AFX_MOUSE(WM_NCLBUTTONUP, OnNcLButtonUp)
#define ON_WM_NCLBUTTONDBLCLK() ZT_AFX_MOUSE(WM_NCLBUTTONDBLCLK, OnNcLButtonDblClk)
#define ON_WM_NCRBUTTONDOWN() ZT_AFX_MOUSE(WM_NCRBUTTONDOWN, OnNcRButtonDown)
#define ON_WM_NCRBUTTONUP() ZT_AFX_MOUSE(WM_NCRBUTTONUP, OnNcRButtonUp)

// Keys: (UINT nChar, UINT nRepCnt, UINT nFlags).
#define ZT_AFX_KEY(message, fn) \
  ZT_AFX_MSG(message, zt_w->fn(static_cast<UINT>(ZT_WP), LOWORD(ZT_LP), HIWORD(ZT_LP)); return TRUE;)
// The low word of lParam is the repeat count. In the high word, bit 14 tells whether the key was
// down before, which marks auto-repeat.
#define ON_WM_KEYDOWN() ZT_AFX_KEY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() ZT_AFX_KEY(WM_KEYUP, OnKeyUp)
// The first value is a UTF-16 unit, not a virtual key, so a character stored as a surrogate pair
// takes two calls.
#define ON_WM_CHAR() ZT_AFX_KEY(WM_CHAR, OnChar)
// Keys pressed with Alt held, and F10, come this way instead of through ON_WM_KEYDOWN.
#define ON_WM_SYSKEYDOWN() ZT_AFX_KEY(WM_SYSKEYDOWN, OnSysKeyDown)
#define ON_WM_SYSKEYUP() ZT_AFX_KEY(WM_SYSKEYUP, OnSysKeyUp)
#define ON_WM_SYSCHAR() ZT_AFX_KEY(WM_SYSCHAR, OnSysChar)
