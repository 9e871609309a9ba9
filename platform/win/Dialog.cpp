// Dialog boxes: creation from templates, the default dialog procedure, the
// modal loop of DialogBox and the dialog manager.
#include "platform/win/Dialog.h"

#include <algorithm>
#include <cwchar>
#include <wchar.h>

#include "platform/win/Input.h"
#include "platform/win/Message.h"
#include "platform/win/Metrics.h"
#include "platform/win/Resource.h"
#include "platform/win/Window.h"
#include "platform/win/detail/Core.h"

using namespace zt::win;
using namespace zt::win::detail;

namespace {

// Holds the state of the box being created only while CreateWindowEx runs. PendingDialog() returns
// a reference, so code running inside that call can move the state out. Being thread-local, it
// keeps creations on different threads apart.
thread_local std::unique_ptr<DialogState> t_pendingDialog;

// Rounds to nearest, halves away from zero. Integer division truncates toward zero, so half of den
// is added for positive products and subtracted for negative ones: 5 * 6 / 4 gives (30 + 2) / 4 =
// 8, and -5 gives -8. The product is 64-bit so it cannot overflow; den must be positive.
int MulDiv(int value, int num, int den) {
  long long v = static_cast<long long>(value) * num;
  return static_cast<int>(v >= 0 ? (v + den / 2) / den : (v - den / 2) / den);
}

// Creates an empty state on first use, so null means only that the handle has no window. The
// window owns the state: fetch the pointer again after any call that might destroy the window.
DialogState* StateOf(HWND hwnd) {
  Window* w = Find(hwnd);
  if (w == nullptr) return nullptr;
  if (!w->dialog) w->dialog = std::make_unique<DialogState>();
  return w->dialog.get();
}

// Tests the window's own style bits, not its ancestors', so controls already count while their box
// is still hidden during creation.
bool Usable(const Window& w) { return (w.style & WS_VISIBLE) && !(w.style & WS_DISABLED); }

// Walks depth first in child order, so the stops inside a WS_EX_CONTROLPARENT container appear at
// the container's place. The container itself is not listed, and a hidden or disabled one drops
// its whole subtree.
void CollectTabStops(HWND parent, std::vector<HWND>& out) {
  Window* p = Find(parent);
  if (p == nullptr) return;
  for (HWND c : p->children) {
    Window* w = Find(c);
    if (w == nullptr || !Usable(*w)) continue;
    if (w->exStyle & WS_EX_CONTROLPARENT) CollectTabStops(c, out);
    else if (w->style & WS_TABSTOP) out.push_back(c);
  }
}

// Selects the whole text of controls that report DLGC_HASSETSEL, so that typing replaces it.
void DialogSetFocus(HWND control) {
  if (SendMessage(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessage(control, EM_SETSEL, 0, -1);
  SetFocus(control);
}

void RestoreFocus(HWND dialog) {
  DialogState* ds = StateOf(dialog);
  if (ds == nullptr) return;
  HWND saved = ds->savedFocus;
  // The saved control may have been destroyed, moved, hidden or disabled since, so it is checked
  // afresh. Plain SetFocus leaves its text selection as the user had it.
  Window* sw = Find(saved);
  if (sw != nullptr && IsChild(dialog, saved) && Usable(*sw)) {
    SetFocus(saved);
    return;
  }
  if (HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE)) {
    DialogSetFocus(first);
    return;
  }
  // Nothing to give the focus to: the box keeps it itself (so that Esc
  // reaches it), unless its own code put it on one of its controls.
  HWND focus = GetFocus();
  if (focus != dialog && !IsChild(dialog, focus)) SetFocus(dialog);
}

// For these messages the procedure's return value is itself the answer; for others it only means
// "handled" and the answer is in DWLP_MSGRESULT.
bool IsSpecialResult(UINT message) {
  return (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) || message == WM_INITDIALOG ||
         message == WM_QUERYDRAGICON;
}

}  // namespace

namespace zt::win::detail {

// Yields the pixel width and height that stand for 4 horizontal and 8 vertical dialog units. The
// font height is 6/5 of the pixel size and the width 6/13 of that, both rounded: 8 points gives 11
// pixels, then 13 high and 6 wide.
SIZE DialogBaseUnits(const DLGTEMPLATEEX& tmpl) {
  if (!(tmpl.style & DS_SETFONT)) return SIZE{8, 16};
  int px = MulDiv(tmpl.pointSize, 96, 72);
  int by = (px * 6 + 2) / 5;
  int bx = (by * 6 + 6) / 13;
  return SIZE{std::max(bx, 1), std::max(by, 1)};
}

std::unique_ptr<DialogState>& PendingDialog() { return t_pendingDialog; }

}  // namespace zt::win::detail

// The box's own procedure goes first; a nonzero return ends the handling, and zero falls through
// to the defaults below.
LRESULT DefDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  DialogState* ds = StateOf(hwnd);
  if (ds == nullptr) return 0;
  if (ds->proc != nullptr) {
    INT_PTR r = ds->proc(hwnd, message, wParam, lParam);
    if (r != 0) return IsSpecialResult(message) ? r : GetWindowLongPtr(hwnd, DWLP_MSGRESULT);
    // The procedure may have destroyed the window, and the state with it, so the earlier pointer
    // must not be used again.
    if (!IsWindow(hwnd)) return 0;
    ds = StateOf(hwnd);
  }
  switch (message) {
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND f = GetFocus();
        // Saved only when the focus is inside the box, so an earlier saved control is not
        // overwritten by an outside window. RestoreFocus reads it on the next activation.
        if (f != nullptr && IsChild(hwnd, f)) ds->savedFocus = f;
      } else if (!ds->ended) {
        RestoreFocus(hwnd);
      }
      return 0;
    case WM_SETFOCUS:
      if (!ds->ended) RestoreFocus(hwnd);  // an ended box keeps the focus off its controls
      return 0;
    case WM_SHOWWINDOW:
      if (!wParam) {
        HWND f = GetFocus();
        if (f != nullptr && IsChild(hwnd, f)) ds->savedFocus = f;
      }
      return DefWindowProc(hwnd, message, wParam, lParam);
    case DM_SETDEFID: ds->defId = static_cast<UINT>(wParam); return TRUE;
    // The high word marks that a default exists, which lets IsDialogMessage tell "none" from an id
    // and fall back to IDOK.
    case DM_GETDEFID: return ds->defId != 0 ? MAKELONG(static_cast<WORD>(ds->defId), DC_HASDEFID) : 0;
    case WM_NEXTDLGCTL: {
      // With a nonzero lParam, wParam is the target handle; otherwise it is the direction, nonzero
      // meaning backwards.
      HWND target = lParam ? reinterpret_cast<HWND>(wParam) : GetNextDlgTabItem(hwnd, GetFocus(), wParam != 0);
      if (target != nullptr) DialogSetFocus(target);
      return 0;
    }
    case WM_CLOSE: {
      HWND cancel = GetDlgItem(hwnd, IDCANCEL);
      // A disabled Cancel button blocks closing, while a missing one does not. Closing only posts
      // a Cancel click; destroying or ending the box is left to whoever handles that command.
      if (cancel != nullptr && !IsWindowEnabled(cancel)) return 0;
      PostMessage(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
      return 0;
    }
    case WM_INITDIALOG:
    case WM_GETDLGCODE: return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

// Creates the box hidden, then its controls, then sends WM_INITDIALOG and only then shows it.
// Messages sent along the way can destroy the box, hence the repeated IsWindow checks.
HWND CreateDialogIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE tmpl, HWND parent, DLGPROC proc, LPARAM init) {
  if (tmpl == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    zt::win::ClearCreateHook();
    return nullptr;
  }
  SIZE units = DialogBaseUnits(*tmpl);
  DWORD style = tmpl->style;
  DWORD exStyle = tmpl->exStyle;
  if (style & DS_CONTROL) exStyle |= WS_EX_CONTROLPARENT;
  if (style & DS_MODALFRAME) exStyle |= WS_EX_DLGMODALFRAME;
  // Template sizes describe the client area, so the frame is added afterwards. With 8 by 16 base
  // units, a size of 100 by 50 becomes 200 by 100 pixels.
  RECT r{0, 0, MulDiv(tmpl->cx, units.cx, 4), MulDiv(tmpl->cy, units.cy, 8)};
  AdjustWindowRectEx(&r, style, FALSE, exStyle);
  int width = r.right - r.left;
  int height = r.bottom - r.top;
  POINT pos{MulDiv(tmpl->x, units.cx, 4), MulDiv(tmpl->y, units.cy, 8)};
  bool child = (style & WS_CHILD) != 0;
  if (!child) {
    // Top-level positions are relative to the parent's client area unless DS_ABSALIGN is set. A
    // child box keeps parent coordinates and skips this.
    if (!(style & DS_ABSALIGN) && parent != nullptr) ClientToScreen(parent, &pos);
    if (style & DS_CENTER) {
      // The work area, whatever the owner: such a box is not centred over it.
      RECT area{};
      SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
      pos = POINT{area.left + (area.right - area.left - width) / 2, area.top + (area.bottom - area.top - height) / 2};
    }
  }
  auto state = std::make_unique<DialogState>();
  state->proc = proc;
  state->baseUnits = units;
  t_pendingDialog = std::move(state);
  LPCWSTR cls = tmpl->className.empty() ? L"#32770" : tmpl->className.c_str();
  HWND dlg = CreateWindowEx(exStyle, cls, tmpl->caption.c_str(), style & ~WS_VISIBLE, pos.x, pos.y, width, height,
                            parent, nullptr, instance, reinterpret_cast<LPVOID>(init));
  // Clears whatever was not taken, so that a later creation on this thread cannot pick up this
  // box's procedure.
  t_pendingDialog.reset();
  if (dlg == nullptr) return nullptr;
  for (const DLGITEMTEMPLATEEX& item : tmpl->items) {
    int x = MulDiv(item.x, units.cx, 4);
    int y = MulDiv(item.y, units.cy, 8);
    int cx = MulDiv(item.cx, units.cx, 4);
    int cy = MulDiv(item.cy, units.cy, 8);
    HWND c = CreateWindowEx(item.exStyle | WS_EX_NOPARENTNOTIFY, item.className.c_str(), item.text.c_str(),
                            item.style | WS_CHILD, x, y, cx, cy, dlg,
                            reinterpret_cast<HMENU>(static_cast<UINT_PTR>(item.id)), instance, nullptr);
    if (!IsWindow(dlg)) return nullptr;
    if (c == nullptr) {
      // One failed control takes the whole box down, unless DS_NOFAILCREATE allows it to be
      // skipped.
      if (!(style & DS_NOFAILCREATE)) {
        DestroyWindow(dlg);
        return nullptr;
      }
      continue;
    }
    // The button type is a value within BS_TYPEMASK, not a single flag, so it is masked before
    // comparing. If several default buttons exist, the last one wins.
    if (::wcscasecmp(item.className.c_str(), L"BUTTON") == 0 && (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
      if (DialogState* ds = StateOf(dlg)) ds->defId = item.id;
    }
  }
  HWND focus = GetNextDlgTabItem(dlg, nullptr, FALSE);
  LRESULT initResult = SendMessage(dlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(focus), init);
  if (!IsWindow(dlg)) return nullptr;
  // A nonzero answer accepts the proposed focus; zero means the procedure has dealt with it. The
  // control is checked again because the procedure may have destroyed it.
  if (initResult && focus != nullptr && IsWindow(focus)) {
    DialogSetFocus(focus);
    // Recorded so that activating the box returns to this control.
    if (DialogState* ds = StateOf(dlg)) ds->savedFocus = focus;
  }
  if (style & WS_VISIBLE) ShowWindow(dlg, SW_SHOWNORMAL);
  return IsWindow(dlg) ? dlg : nullptr;
}

HWND CreateDialogParam(HINSTANCE instance, LPCWSTR name, HWND parent, DLGPROC proc, LPARAM init) {
  if (!IS_INTRESOURCE(name)) return nullptr;
  const DLGTEMPLATEEX* tmpl =
      zt::win::FindDialogTemplate(instance, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name)));
  if (tmpl == nullptr) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return CreateDialogIndirectParam(instance, tmpl, parent, proc, init);
}

// Disables the owner and runs a nested message loop until EndDialog marks the box as ended.
// Returns -1 if creation fails, or if the loop stops without a result.
INT_PTR DialogBoxIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE tmpl, HWND parent, DLGPROC proc, LPARAM init) {
  HWND owner = parent != nullptr ? GetAncestor(parent, GA_ROOT) : nullptr;
  // An owner that was already disabled, for example by another modal box, is left alone and not
  // enabled at the end.
  bool disableOwner = owner != nullptr && IsWindowEnabled(owner);
  if (disableOwner) EnableWindow(owner, FALSE);
  HWND dlg = CreateDialogIndirectParam(instance, tmpl, parent, proc, init);
  if (dlg == nullptr) {
    if (disableOwner) EnableWindow(owner, TRUE);
    return -1;
  }
  if (DialogState* ds = StateOf(dlg)) ds->modal = true;
  INT_PTR result = -1;
  MSG msg;
  while (IsWindow(dlg)) {
    DialogState* ds = StateOf(dlg);
    // EndDialog only marks and hides the box. Destroying it waits until here, when the procedure
    // that called EndDialog has returned.
    if (ds->ended) {
      result = ds->result;
      break;
    }
    // A template without WS_VISIBLE leaves the box hidden; it is shown once the queue runs empty.
    if (!PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE) && !IsWindowVisible(dlg)) ShowWindow(dlg, SW_SHOWNORMAL);
    if (!GetMessage(&msg, nullptr, 0, 0)) {
      // WM_QUIT is meant for the outer loop as well, so it is posted again with its exit code.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (!IsDialogMessage(dlg, &msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  // Comes before DestroyWindow, so that the owner can take the activation. It also covers a box
  // ended during WM_INITDIALOG, before modal was set.
  if (disableOwner && IsWindow(owner)) EnableWindow(owner, TRUE);
  if (IsWindow(dlg)) {
    if (GetActiveWindow() == dlg && owner != nullptr) SetActiveWindow(owner);
    DestroyWindow(dlg);
  }
  return result;
}

INT_PTR DialogBoxParam(HINSTANCE instance, LPCWSTR name, HWND parent, DLGPROC proc, LPARAM init) {
  if (!IS_INTRESOURCE(name)) return -1;
  const DLGTEMPLATEEX* tmpl =
      zt::win::FindDialogTemplate(instance, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name)));
  if (tmpl == nullptr) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return -1;
  }
  return DialogBoxIndirectParam(instance, tmpl, parent, proc, init);
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
  Window* w = FindOwn(dialog);
  if (w == nullptr) return FALSE;
  DialogState* ds = StateOf(dialog);
  ds->result = result;
  // Must be set before the focus moves below: DefDlgProc would otherwise answer WM_SETFOCUS by
  // putting the focus back on a control.
  ds->ended = true;
  if (ds->modal && w->owner != nullptr) EnableWindow(w->owner, TRUE);
  HWND f = GetFocus();
  if (f != nullptr && IsChild(dialog, f)) SetFocus(dialog);
  SetWindowPos(dialog, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
  // Has no effect of its own but wakes GetMessage, so the modal loop gets to test ended.
  PostMessage(dialog, WM_NULL, 0, 0);
  return TRUE;
}

// ---- Dialog manager ------------------------------------------------------------------

BOOL IsDialogMessage(HWND dialog, LPMSG msg) {
  // FALSE leaves the message to the caller. TRUE means it was used up or already dispatched here,
  // so the caller must not dispatch it again.
  if (msg == nullptr || dialog == nullptr || !IsWindow(dialog)) return FALSE;
  if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
  switch (msg->message) {
    case WM_KEYDOWN: {
      LRESULT code = SendMessage(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
      // Leaves the switch for the ordinary translate and dispatch below, so the control receives
      // the key itself. The WANTTAB and WANTARROWS tests end the same way.
      if (code & DLGC_WANTMESSAGE) break;
      switch (msg->wParam) {
        case VK_TAB:
          if (code & DLGC_WANTTAB) break;
          SendMessage(dialog, WM_NEXTDLGCTL, GetKeyState(VK_SHIFT) < 0 ? 1 : 0, 0);
          return TRUE;
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN: {
          if (code & DLGC_WANTARROWS) break;
          bool previous = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
          HWND next = GetNextDlgGroupItem(dialog, GetFocus(), previous ? TRUE : FALSE);
          if (next != nullptr && next != GetFocus()) DialogSetFocus(next);
          return TRUE;
        }
        case VK_ESCAPE:
        case VK_CANCEL:
          SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                      reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
          return TRUE;
        case VK_RETURN: {
          UINT id = IDOK;
          // Enter on a push button presses that button; elsewhere it presses the default one, or
          // IDOK if none is set.
          if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
            id = static_cast<UINT>(GetDlgCtrlID(msg->hwnd));
          } else {
            LRESULT def = SendMessage(dialog, DM_GETDEFID, 0, 0);
            if (HIWORD(def) == DC_HASDEFID) id = LOWORD(def);
          }
          HWND button = GetDlgItem(dialog, static_cast<int>(id));
          // A disabled button swallows Enter. Without any such button the command is still sent,
          // with a null handle.
          if (button != nullptr && !IsWindowEnabled(button)) return TRUE;
          SendMessage(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                      reinterpret_cast<LPARAM>(button));
          return TRUE;
        }
        default: break;
      }
      break;
    }
    case WM_CHAR: {
      LRESULT code = SendMessage(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
      if (code & (DLGC_WANTCHARS | DLGC_WANTMESSAGE)) break;
      if (msg->wParam == L'\t' && (code & DLGC_WANTTAB)) break;
      break;
    }
    default: break;
  }
  TranslateMessage(msg);
  DispatchMessage(msg);
  return TRUE;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> stops;
  CollectTabStops(dialog, stops);
  if (stops.empty()) return nullptr;
  auto it = stops.end();
  // The focus may sit in an inner window of a composite control, so the search climbs through the
  // parents until one is a tab stop.
  for (HWND c = control; c != nullptr && c != dialog && it == stops.end(); c = GetAncestor(c, GA_PARENT)) {
    it = std::find(stops.begin(), stops.end(), c);
    if (IsDesktop(c)) break;
  }
  if (it == stops.end()) return previous ? stops.back() : stops.front();
  size_t n = stops.size();
  size_t i = static_cast<size_t>(it - stops.begin());
  // Wraps at both ends. Adding n keeps the unsigned index from going below zero: stepping back
  // from 0 of 3 gives (0 + 3 - 1) % 3 = 2.
  return stops[previous ? (i + n - 1) % n : (i + 1) % n];
}

// A group runs from the nearest sibling with WS_GROUP, at or before the control, up to the next
// one that has it, or to the ends of the child list.
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  if (control == nullptr || !IsChild(dialog, control)) return GetNextDlgTabItem(dialog, nullptr, FALSE);
  Window* parent = Find(GetAncestor(control, GA_PARENT));
  if (parent == nullptr) return control;
  const std::vector<HWND>& all = parent->children;
  auto pos = std::find(all.begin(), all.end(), control);
  if (pos == all.end()) return control;
  size_t i = static_cast<size_t>(pos - all.begin());
  size_t first = i;
  while (first > 0) {
    Window* w = Find(all[first]);
    if (w != nullptr && (w->style & WS_GROUP)) break;
    --first;
  }
  size_t last = i + 1;
  while (last < all.size()) {
    Window* w = Find(all[last]);
    if (w != nullptr && (w->style & WS_GROUP)) break;
    ++last;
  }
  size_t n = last - first;
  for (size_t step = 1; step < n; ++step) {
    // Offsets are taken from the group's start and wrap inside it: for positions 2 to 4, stepping
    // back from 2 gives 2 + (0 + 3 - 1) % 3 = 4. Hidden and disabled controls are skipped, and if
    // no other is usable the control itself is returned.
    size_t k = previous ? first + (i - first + n - step) % n : first + (i - first + step) % n;
    Window* w = Find(all[k]);
    if (w != nullptr && Usable(*w)) return all[k];
  }
  return control;
}

// Converts dialog units to pixels in place, using the base units stored at creation. With a base
// width of 6, a left of 7 becomes 10.5, rounded to 11.
BOOL MapDialogRect(HWND dialog, LPRECT rect) {
  DialogState* ds = StateOf(dialog);
  if (ds == nullptr || rect == nullptr) return FALSE;
  rect->left = MulDiv(rect->left, ds->baseUnits.cx, 4);
  rect->right = MulDiv(rect->right, ds->baseUnits.cx, 4);
  rect->top = MulDiv(rect->top, ds->baseUnits.cy, 8);
  rect->bottom = MulDiv(rect->bottom, ds->baseUnits.cy, 8);
  return TRUE;
}

LONG GetDialogBaseUnits() { return MAKELONG(8, 16); }

BOOL SetDlgItemText(HWND dialog, int id, LPCWSTR text) { return SetWindowText(GetDlgItem(dialog, id), text); }

UINT GetDlgItemText(HWND dialog, int id, LPWSTR buffer, int count) {
  return static_cast<UINT>(GetWindowText(GetDlgItem(dialog, id), buffer, count));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  wchar_t buf[32];
  // The same bits print differently: 0xFFFFFFFF is "-1" when signed and "4294967295" when not.
  if (isSigned) std::swprintf(buf, 32, L"%d", static_cast<int>(value));
  else std::swprintf(buf, 32, L"%u", value);
  return SetDlgItemText(dialog, id, buf);
}

// Accepts a decimal number followed by nothing but spaces: "12 " gives 12, while "12a" gives 0.
// Since 0 is also a valid value, only translated tells failure apart.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  wchar_t buf[64];
  if (translated != nullptr) *translated = FALSE;
  if (GetDlgItemText(dialog, id, buf, 64) == 0) return 0;
  wchar_t* end = nullptr;
  long long v = std::wcstoll(buf, &end, 10);
  if (end == buf || (!isSigned && v < 0)) return 0;
  while (*end == L' ') ++end;
  if (*end != 0) return 0;
  if (translated != nullptr) *translated = TRUE;
  // A negative signed value comes back as its unsigned bit pattern, for the caller to cast to int.
  return static_cast<UINT>(v);
}

// A missing control answers 0, which IsDlgButtonChecked therefore reports as unchecked.
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND item = GetDlgItem(dialog, id);
  return item != nullptr ? SendMessage(item, message, wParam, lParam) : 0;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  return SendDlgItemMessage(dialog, id, BM_SETCHECK, check, 0), TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  return static_cast<UINT>(SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0));
}
