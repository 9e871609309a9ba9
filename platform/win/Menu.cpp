// Popup menus and TrackPopupMenu's modal loop.
#include "platform/win/Menu.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/base/HandleTable.h"
#include "platform/win/Backend.h"
#include "platform/win/Input.h"
#include "platform/win/Message.h"
#include "platform/win/Window.h"
#include "platform/win/detail/Core.h"

using namespace zt::win;
using namespace zt::win::detail;

namespace {

// Keeps menus in a handle table and runs the modal loop of a popup. A menu owns an ordered list of
// items, and an item that opens a submenu holds its handle, so nested menus form a tree walked
// through the table. Editing and query calls turn an id or position into the owning menu and index
// through one lookup, then work on that slot. The popup loop alternates between dispatching queued
// messages and polling the backend, and checks a chosen id against the tree before reporting it.
// Its depth and end flag live in the thread queue, where EndMenu reaches them.
struct MenuItem {
  UINT flags = 0;
  // Stays 0 for an item that opens a submenu; its handle goes to `sub` instead.
  UINT_PTR id = 0;
  std::wstring text;
  // Non-null marks a submenu item. Lookups by id pass over such an item itself and search its
  // contents instead.
  HMENU sub = nullptr;
};

struct Menu {
  std::vector<MenuItem> items;
  bool popup = true;
  UINT defaultItem = static_cast<UINT>(-1);
};

// Allocated once and never deleted, so the table still exists while other statics are destroyed at
// exit.
zt::HandleTable<HMENU, Menu>& Menus() {
  static auto* t = new zt::HandleTable<HMENU, Menu>(0x50000);
  return *t;
}

// Guards the items of every menu; a call that walks menus holds it throughout.
std::recursive_mutex& MenuLock() {
  static auto* lock = new std::recursive_mutex;
  return *lock;
}

// Null for an unknown or destroyed handle. The shared pointer keeps the Menu object alive for its
// holder even if DestroyMenu removes the handle meanwhile.
std::shared_ptr<Menu> FindMenu(HMENU h) { return Menus().Find(h); }

HMENU NewMenu(bool popup) {
  auto m = std::make_shared<Menu>();
  m->popup = popup;
  return Menus().Add(std::move(m));
}

// The menu and index of an item, by position or (searching submenus) by id.
bool Locate(HMENU h, UINT position, UINT flags, std::shared_ptr<Menu>* menu, size_t* index) {
  std::shared_ptr<Menu> m = FindMenu(h);
  if (m == nullptr) return false;
  if (flags & MF_BYPOSITION) {
    if (position >= m->items.size()) return false;
    *menu = m;
    *index = position;
    return true;
  }
  // Direct items are tried before any submenu is entered, so with duplicate ids the one nearest
  // the top of this branch wins. Separators never match, even when the id sought is 0.
  for (size_t i = 0; i < m->items.size(); ++i) {
    const MenuItem& item = m->items[i];
    if (item.sub == nullptr && !(item.flags & MF_SEPARATOR) && item.id == position) {
      *menu = m;
      *index = i;
      return true;
    }
  }
  for (const MenuItem& item : m->items) {
    if (item.sub != nullptr && Locate(item.sub, position, flags, menu, index)) return true;
  }
  return false;
}

MenuItem MakeItem(UINT flags, UINT_PTR id, LPCWSTR text) {
  MenuItem item;
  // Drops the bits that tell a call how to find or change an item; only the item's own type and
  // state are stored.
  item.flags = flags & ~(MF_BYPOSITION | MF_CHANGE | MF_APPEND | MF_DELETE | MF_REMOVE);
  if (flags & MF_POPUP) item.sub = reinterpret_cast<HMENU>(id);
  else item.id = id;
  // Separators, bitmaps and owner-drawn items may pass something other than a string in `text`, so
  // it is not read for them.
  if (!(flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW)) && text != nullptr) item.text = text;
  return item;
}

// The submenus from `h` down to the item with `id`; false when absent.
bool PathTo(HMENU h, UINT id, std::vector<std::pair<HMENU, int>>& path, const MenuItem** found) {
  std::shared_ptr<Menu> m = FindMenu(h);
  if (m == nullptr) return false;
  for (size_t i = 0; i < m->items.size(); ++i) {
    const MenuItem& item = m->items[i];
    if (item.sub == nullptr) {
      if (!(item.flags & MF_SEPARATOR) && item.id == id) {
        *found = &item;
        return true;
      }
      continue;
    }
    path.emplace_back(item.sub, static_cast<int>(i));
    if (PathTo(item.sub, id, path, found)) return true;
    // Undoes the entry of a branch without the item, so the path holds only the successful
    // descent.
    path.pop_back();
  }
  return false;
}

// Non-client presses count too, and so do left and right double clicks, because a window with
// CS_DBLCLKS gets its second press as one.
bool IsButtonDown(UINT message) {
  return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN ||
         message == WM_NCLBUTTONDOWN || message == WM_NCRBUTTONDOWN || message == WM_NCMBUTTONDOWN ||
         message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK;
}

}  // namespace

namespace zt::win::detail {

// The system menu belongs to its window, so it goes with it. Clearing the handle makes a second
// call harmless.
void DestroyWindowMenus(Window& w) {
  if (w.systemMenu != nullptr) {
    DestroyMenu(w.systemMenu);
    w.systemMenu = nullptr;
  }
}

}  // namespace zt::win::detail

HMENU CreatePopupMenu() { return NewMenu(true); }

HMENU CreateMenu() { return NewMenu(false); }

BOOL DestroyMenu(HMENU menu) {
  // The handle leaves the table before the submenus are visited, so a submenu that leads back here
  // finds nothing and the recursion ends.
  std::shared_ptr<Menu> doomed = Menus().Remove(menu);
  if (!doomed) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  std::vector<HMENU> subs;
  {
    std::lock_guard lock(MenuLock());
    for (const MenuItem& item : doomed->items) {
      if (item.sub != nullptr) subs.push_back(item.sub);
    }
  }
  for (HMENU sub : subs) DestroyMenu(sub);
  return TRUE;
}

BOOL IsMenu(HMENU menu) { return FindMenu(menu) != nullptr ? TRUE : FALSE; }

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR id, LPCWSTR text) {
  return InsertMenu(menu, static_cast<UINT>(-1), flags | MF_BYPOSITION, id, text);
}

BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCWSTR text) {
  std::lock_guard lock(MenuLock());
  std::shared_ptr<Menu> m = FindMenu(menu);
  if (m == nullptr) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  // With MF_POPUP the id is a submenu handle, which must already exist.
  if ((flags & MF_POPUP) && FindMenu(reinterpret_cast<HMENU>(id)) == nullptr) return FALSE;
  MenuItem item = MakeItem(flags, id, text);
  if (flags & MF_BYPOSITION) {
    // A position past the end appends: with 3 items, AppendMenu's -1 becomes 3, while position 1
    // inserts before the second item.
    size_t at = std::min<size_t>(position, m->items.size());
    m->items.insert(m->items.begin() + static_cast<std::ptrdiff_t>(at), item);
    return TRUE;
  }
  std::shared_ptr<Menu> owner;
  size_t index = 0;
  // By command, the new item goes before the match, possibly inside a submenu. Without a match it
  // is appended to `menu` itself.
  if (Locate(menu, position, MF_BYCOMMAND, &owner, &index)) {
    owner->items.insert(owner->items.begin() + static_cast<std::ptrdiff_t>(index), item);
  } else {
    m->items.push_back(item);
  }
  return TRUE;
}

BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCWSTR text) {
  std::lock_guard lock(MenuLock());
  std::shared_ptr<Menu> owner;
  size_t index = 0;
  if (!Locate(menu, position, flags, &owner, &index)) return FALSE;
  // The item is replaced whole, so a check mark or grayed state not repeated in `flags` is lost.
  owner->items[index] = MakeItem(flags, id, text);
  return TRUE;
}

// An item that opens a submenu can only be removed with MF_BYPOSITION, since the search by command
// matches plain items alone.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
  std::lock_guard lock(MenuLock());
  std::shared_ptr<Menu> owner;
  size_t index = 0;
  if (!Locate(menu, position, flags, &owner, &index)) return FALSE;
  owner->items.erase(owner->items.begin() + static_cast<std::ptrdiff_t>(index));
  return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
  HMENU sub = nullptr;
  {
    std::lock_guard lock(MenuLock());
    std::shared_ptr<Menu> owner;
    size_t index = 0;
    if (!Locate(menu, position, flags, &owner, &index)) return FALSE;
    // Read before the erase, which destroys the item; the submenu itself is destroyed after the
    // lock is released.
    sub = owner->items[index].sub;
    owner->items.erase(owner->items.begin() + static_cast<std::ptrdiff_t>(index));
  }
  if (sub != nullptr) DestroyMenu(sub);
  return TRUE;
}

UINT EnableMenuItem(HMENU menu, UINT id, UINT enable) {
  std::lock_guard lock(MenuLock());
  std::shared_ptr<Menu> owner;
  size_t index = 0;
  if (!Locate(menu, id, enable & MF_BYPOSITION, &owner, &index)) return static_cast<UINT>(-1);
  MenuItem& item = owner->items[index];
  UINT old = item.flags & (MF_GRAYED | MF_DISABLED);
  // Both bits are replaced together: MF_ENABLED, which is 0, on a grayed item clears them and
  // returns MF_GRAYED.
  item.flags = (item.flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return old;
}

DWORD CheckMenuItem(HMENU menu, UINT id, UINT check) {
  std::lock_guard lock(MenuLock());
  std::shared_ptr<Menu> owner;
  size_t index = 0;
  if (!Locate(menu, id, check & MF_BYPOSITION, &owner, &index)) return static_cast<DWORD>(-1);
  MenuItem& item = owner->items[index];
  DWORD old = item.flags & MF_CHECKED;
  item.flags = (item.flags & ~MF_CHECKED) | (check & MF_CHECKED);
  return old;
}

UINT GetMenuState(HMENU menu, UINT id, UINT flags) {
  std::lock_guard lock(MenuLock());
  std::shared_ptr<Menu> owner;
  size_t index = 0;
  if (!Locate(menu, id, flags, &owner, &index)) return static_cast<UINT>(-1);
  const MenuItem& item = owner->items[index];
  if (item.sub != nullptr) {
    std::shared_ptr<Menu> sub = FindMenu(item.sub);
    UINT count = sub != nullptr ? static_cast<UINT>(sub->items.size()) : 0;
    // A submenu's item count goes above the low byte: 3 items and no other flags give 0x310, as
    // MF_POPUP is 0x10.
    return (count << 8) | (item.flags & 0xFF) | MF_POPUP;
  }
  return item.flags & 0xFFFF;
}

int GetMenuItemCount(HMENU menu) {
  std::shared_ptr<Menu> m = FindMenu(menu);
  return m == nullptr ? -1 : static_cast<int>(m->items.size());
}

UINT GetMenuItemID(HMENU menu, int position) {
  std::shared_ptr<Menu> m = FindMenu(menu);
  if (m == nullptr || position < 0 || static_cast<size_t>(position) >= m->items.size()) return static_cast<UINT>(-1);
  const MenuItem& item = m->items[static_cast<size_t>(position)];
  // A submenu item has no command id, so it answers -1 just like a bad position.
  if (item.sub != nullptr) return static_cast<UINT>(-1);
  return static_cast<UINT>(item.id);
}

HMENU GetSubMenu(HMENU menu, int position) {
  std::shared_ptr<Menu> m = FindMenu(menu);
  if (m == nullptr || position < 0 || static_cast<size_t>(position) >= m->items.size()) return nullptr;
  return m->items[static_cast<size_t>(position)].sub;
}

int GetMenuString(HMENU menu, UINT id, LPWSTR buffer, int count, UINT flags) {
  std::lock_guard lock(MenuLock());
  std::shared_ptr<Menu> owner;
  size_t index = 0;
  if (!Locate(menu, id, flags, &owner, &index)) return 0;
  const std::wstring& text = owner->items[index].text;
  // Without a usable buffer the answer is the full length, not counting the terminator.
  if (buffer == nullptr || count <= 0) return static_cast<int>(text.size());
  // One place is kept for the terminator: "&Close" with a count of 4 copies "&Cl" and returns 3.
  int n = std::min(static_cast<int>(text.size()), count - 1);
  std::copy_n(text.c_str(), n, buffer);
  buffer[n] = 0;
  return n;
}

BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition) {
  std::shared_ptr<Menu> m = FindMenu(menu);
  if (m == nullptr) return FALSE;
  // The old default is cleared before the lookup, so a failed lookup leaves this menu's own items
  // without one. Passing -1 asks for just that.
  for (MenuItem& i : m->items) i.flags &= ~MF_DEFAULT;
  if (item == static_cast<UINT>(-1)) return TRUE;
  std::shared_ptr<Menu> owner;
  size_t index = 0;
  if (!Locate(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND, &owner, &index)) return FALSE;
  owner->items[index].flags |= MF_DEFAULT;
  return TRUE;
}

HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
  Window* w = FindOwn(hwnd);
  if (w == nullptr) return nullptr;
  // Reverting discards the menu and any changes to it, and returns null; the next plain call
  // builds a fresh one.
  if (revert) {
    if (w->systemMenu != nullptr) DestroyMenu(w->systemMenu);
    w->systemMenu = nullptr;
    return nullptr;
  }
  // Built on first request and then kept, so callers share one handle and their changes last.
  if (w->systemMenu == nullptr) {
    HMENU m = CreatePopupMenu();
    AppendMenu(m, MF_STRING, SC_RESTORE, L"&Restore");
    AppendMenu(m, MF_STRING, SC_MOVE, L"&Move");
    AppendMenu(m, MF_STRING, SC_SIZE, L"&Size");
    AppendMenu(m, MF_STRING, SC_MINIMIZE, L"Mi&nimize");
    AppendMenu(m, MF_STRING, SC_MAXIMIZE, L"Ma&ximize");
    AppendMenu(m, MF_SEPARATOR, 0, nullptr);
    AppendMenu(m, MF_STRING, SC_CLOSE, L"&Close\tAlt+F4");
    w->systemMenu = m;
  }
  return w->systemMenu;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  if (FindMenu(menu) == nullptr || FindOwn(owner) == nullptr) {
    SetLastError(menu == nullptr ? ERROR_INVALID_MENU_HANDLE : ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  std::shared_ptr<ThreadQueue> qp = CurrentQueue();
  ThreadQueue& q = *qp;
  // One popup at a time per queue: a call made from a handler while a menu is open fails here.
  if (q.menuDepth > 0) return FALSE;
  ++q.menuDepth;
  // Cleared before the owner is notified, so an EndMenu from those handlers still keeps the loop
  // from starting.
  q.endMenu = false;
  bool notify = !(flags & TPM_NONOTIFY);
  if (notify) {
    SendMessage(owner, WM_ENTERMENULOOP, TRUE, 0);
    SendMessage(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, FALSE));
  }
  zt::win::MenuRequest request{menu, POINT{x, y}, flags, owner};
  UINT chosen = 0;
  MSG msg;
  while (!q.endMenu && IsWindow(owner)) {
    // Waiting messages are handled before the backend is polled, and handlers may end the menu or
    // destroy the owner, hence the loop condition.
    if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        // Put back so that the outer loop also sees the quit, with the same exit code.
        PostQuitMessage(static_cast<int>(msg.wParam));
        break;
      }
      if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
        // Escape and Alt close the menu; like the other keys here, they are swallowed and reach no
        // window.
        if (msg.wParam == VK_ESCAPE || msg.wParam == VK_MENU) break;
        continue;
      }
      if (msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP || msg.message == WM_CHAR ||
          msg.message == WM_SYSCHAR) {
        continue;
      }
      if (IsButtonDown(msg.message)) break;  // a click outside the menu closes it
      TranslateMessage(&msg);
      DispatchMessage(&msg);
      continue;
    }
    zt::win::MenuAnswer answer = zt::win::GetBackend().PollMenu(request);
    if (answer.kind == zt::win::MenuAnswer::Kind::kPending) {
      // Sleeps until the queue has something new. EndMenu wakes the queue so that its flag is
      // noticed here.
      WaitMessage();
      continue;
    }
    if (answer.kind == zt::win::MenuAnswer::Kind::kChosen) {
      std::vector<std::pair<HMENU, int>> path;
      const MenuItem* item = nullptr;
      // An unknown, grayed or disabled id leaves `chosen` at 0, the same as a dismissal. `item` is
      // not used after this test, because the handlers called below may change the menu.
      if (PathTo(menu, answer.id, path, &item) && !(item->flags & (MF_GRAYED | MF_DISABLED))) {
        chosen = answer.id;
        if (notify) {
          // Only submenus on the way to the choice are announced, outermost first, and before the
          // owner gets the command.
          for (auto& [sub, index] : path) {
            SendMessage(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub),
                        MAKELPARAM(static_cast<WORD>(index), FALSE));
          }
        }
      }
    }
    break;
  }
  if (notify && IsWindow(owner)) {
    SendMessage(owner, WM_UNINITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
    SendMessage(owner, WM_EXITMENULOOP, TRUE, 0);
  }
  // Lowered after the closing notifications, so their handlers cannot open another popup yet.
  --q.menuDepth;
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
  // Posted rather than sent, so the command runs after this call has returned.
  if (chosen != 0 && IsWindow(owner)) PostMessage(owner, WM_COMMAND, chosen, 0);
  return TRUE;
}

BOOL EndMenu() {
  std::shared_ptr<ThreadQueue> q = CurrentQueue();
  if (q->menuDepth == 0) return FALSE;
  q->endMenu = true;
  std::lock_guard lock(q->mutex);
  // The loop may be asleep in WaitMessage, where setting the flag alone would go unnoticed until
  // the next message.
  WakeQueue(*q);
  return TRUE;
}
