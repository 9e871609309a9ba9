// The private window messages of the skinned controls: how a control
// reports to its parent (or owner, or itself), with the shape of each.
// Every control and every window that listens to one takes the id from
// here. Unless a line says otherwise the lParam is the control's index
// (`SetIndex`; the factories set it to the control id), and a message is
// handled on the UI thread like any other.
//
// S = sent (the answer is read where a line says so), P = posted.
// Pointer payloads:
// - "valid during the call": a sent pointer to the sender's own object;
//   the receiver copies what it needs and never keeps or frees it.
// - "heap, receiver deletes": a posted heap object; the handler deletes it,
//   and when the receiver is gone before the message is handled, the
//   receiver's discard of queued messages deletes it (the sender installs
//   that discard hook on the receiver).
//
// Sections: check box / edits / combo box / title bar and tabs /
// scroll bars / buttons / spin / grid / drop list.
#pragma once

#include "platform/base/Windows.h"

// ---- Check box ---------------------------------------------------------------
// S  wParam the new checked state (0 or 1), lParam the index; to the parent.
inline constexpr UINT WM_CHECKEX_CHANGED = 2124;

// ---- Edits (CEditEx and its descendants) ---------------------------------------
// P  wParam 0, lParam the edit's id; after every change of the text.
inline constexpr UINT WM_EDITEX_CHANGED = 2126;
// S  wParam the edit's id, lParam the key code; Up or Down pressed.
inline constexpr UINT WM_EDITEX_UPDOWN = 2128;
// S  wParam the edit's id, lParam the point (x low word, y high word); left button down.
inline constexpr UINT WM_EDITEX_CLICK = 2129;
// Two shapes under one id; tell them apart by wParam before touching lParam:
// P  wParam VK_RETURN, VK_ESCAPE, VK_UP or VK_DOWN, lParam the edit's HWND;
//    a key down in a writable edit.
// S  wParam the character (8 for Backspace), lParam a `CString*` holding the
//    current text, valid during the call.
inline constexpr UINT WM_EDITEX_SPECIALKEY = 2132;
// P  wParam 0, lParam the index; focus gained.
inline constexpr UINT WM_EDITEX_SETFOCUS = 2133;
// P  wParam the edit's HWND, lParam 0; focus lost.
inline constexpr UINT WM_EDITEX_KILLFOCUS = 2134;
// P  wParam the edit's id, lParam 0; a digit, letter or point typed.
inline constexpr UINT WM_EDITEX_CHAR = 2137;
// P  wParam the index, lParam 0; the edit received 2141 from a calendar (it answers 1).
inline constexpr UINT WM_EDITEX_CALENDARUPDATE = 2141;
// S  wParam 0, lParam the edit's id; any other key down.
inline constexpr UINT WM_EDITEX_KEYDOWN = 2365;
// S  wParam 0, lParam 0; every key up.
inline constexpr UINT WM_EDITEX_KEYUP = 2366;
// S  wParam 0, lParam the edit's HWND; before a paste. A nonzero answer cancels it.
inline constexpr UINT WM_EDITEX_QUERYPASTE = 2425;

// ---- Combo box and its list --------------------------------------------------------
// All posted to the combo's parent unless said otherwise.
// P  wParam 0, lParam 0; left button down on the combo.
inline constexpr UINT WM_COMBOBOXEX_CLICK = 2131;
// P  to the combo itself and to the parent: wParam the row (-1 when the list
//    closed), lParam the index.
inline constexpr UINT WM_COMBOBOXEX_SELCHANGE = 2143;
// P  wParam the `CComBoxEx*` (the combo itself, a window of the UI thread),
//    lParam whether the list is now visible.
inline constexpr UINT WM_COMBOBOXEX_SHOWLIST = 2144;
// P  wParam 0, lParam 0.
inline constexpr UINT WM_COMBOBOXEX_HIDECALENDAR = 2145;
// P  wParam 0, lParam 0; a button down inside the list.
inline constexpr UINT WM_COMBOBOXEX_CLICKINLIST = 2146;
// P  to the combo (when asked) and the parent: wParam 0, lParam 0; the list was hidden.
inline constexpr UINT WM_COMBOBOXEX_LISTHIDDEN = 2147;
// S  by the mouse hook to the open list: wParam WM_LBUTTONDOWN, lParam an
//    `MSLLHOOKSTRUCT*` (first member the screen point), valid during the
//    call. An answer of 1 swallows the click.
inline constexpr UINT WM_COMBOLIST_MOUSEHOOK = 2148;

// ---- Title bar and tab strip ------------------------------------------------------
// S  wParam as the bar received it, lParam the button's index; a button of
//    the bar other than minimise, maximise, restore and close was clicked.
inline constexpr UINT WM_TITLEBAR_BUTTONUP = 2135;
// S  wParam the tab's index, lParam the strip's index; a tab was clicked.
inline constexpr UINT WM_CUSTOMTAB_CLICK = 2140;

// ---- Skinned scroll bars ----------------------------------------------------------
// P  from a bar to its frame, and forwarded by the frame to the wrapped
//    window: wParam 0 when a thumb drag starts, 1 when it ends; lParam 0.
inline constexpr UINT WM_SKINSCROLL_TRACK = 2151;
// S  from the window hook to the frame after each non-client size
//    calculation: wParam nonzero with a vertical scroll bar, lParam nonzero
//    when it is on the left.
inline constexpr UINT WM_SKINSCROLL_MOVED = WM_USER + 100;  // 1124
static_assert(WM_SKINSCROLL_MOVED == 1124);

// ---- Buttons (CZTButton) ----------------------------------------------------------
// All with wParam 0 and lParam the index, to the parent. A sent one may
// destroy the button: the button touches nothing of itself afterwards.
// S  left button down on an enabled button.
inline constexpr UINT WM_ZTBUTTON_DOWN = 2152;
// S  left button released inside the client area after a press there (the click).
inline constexpr UINT WM_ZTBUTTON_UP = 2153;
// S  right button down on an enabled button.
inline constexpr UINT WM_ZTBUTTON_RDOWN = 2154;
// P  the pointer left an enabled button.
inline constexpr UINT WM_ZTBUTTON_LEAVE = 2155;
// S  every pointer move over an enabled button that is not pressed.
inline constexpr UINT WM_ZTBUTTON_MOVE = 2156;

// ---- Spin and step edit -------------------------------------------------------------
// P  lParam the index. wParam: from CComEditEx a `CString*` on the heap with
//    the text before the step (heap, receiver deletes); from CZTSpin 0.
inline constexpr UINT WM_SPINVALUE_CHANGED = 2364;

// ---- Grid (CGridCtrl, CGridCtrlEx) -------------------------------------------------
// S  wParam the clicked column in the high 16 bits and the row in the low
//    16 bits (-1 becomes 0xFFFF in each half), lParam the grid's index.
inline constexpr UINT SSWM_GRIDCTRL_CLICKONCELL = 2377;
// S  a double click; wParam and lParam as 2377.
inline constexpr UINT SSWM_GRIDCTRL_DBLCLKONCELL = 2378;
// S  wParam the dragged column's position, lParam the target position.
inline constexpr UINT SSWM_GRIDCTRL_ONDROP = 2380;
// S  wParam the column, lParam the new width; a border drag ended.
inline constexpr UINT SSWM_GRIDCTRL_RESIZECOL = 2384;
// S  wParam the new row, lParam the virtual key; a key moved the focus,
//    before the focus cell is set.
inline constexpr UINT SSWM_GRIDCTRL_KEYDOWN = 2385;
// S  wParam the row, lParam the column; left button down on a fixed-row cell.
inline constexpr UINT SSWM_GRIDCTRL_CLICKFIXROW = 2393;
// S  wParam the left-click row, lParam its column; a header click released
//    without a drag while the focus cell has no cell object.
inline constexpr UINT SSWM_GRIDCTRL_CLICKUPFIXROW = 2394;

// ---- Drop list panel (CDropListPanel) ------------------------------------------------
// All posted to the owner unless said otherwise.
// P  wParam the chosen row, lParam the previous row (0 from SetCurSel).
inline constexpr UINT WM_DROPLIST_SELCHANGE = 2404;
// P  to the owner and to the owner's parent: wParam 0, lParam 0; the panel was hidden.
inline constexpr UINT WM_DROPLIST_HIDE = 2405;
// P  wParam 0, lParam 0; left button down in the rows.
inline constexpr UINT WM_DROPLIST_LBUTTONDOWN = 2406;
// S  by the mouse hook to the shown panel: as WM_COMBOLIST_MOUSEHOOK.
inline constexpr UINT WM_DROPLIST_MOUSEHOOK = 2407;
