/*
 * Wraps menu handles in objects that forward their operations to the Win32 menu functions. An
 * object gets its handle by creating a menu or by Attach, and destroys it at the end of its life
 * unless Detach took it out first. Handles that arrive from elsewhere, such as submenus, get
 * temporary wrappers kept in a per-thread map until DeleteTempMap empties it.
 */
#include "platform/mfc/Menu.h"

#include <memory>
#include <unordered_map>

#include "platform/mfc/Wnd.h"
#include "platform/win/Menu.h"

IMPLEMENT_DYNAMIC(CMenu, CObject)

namespace {
thread_local std::unordered_map<HMENU, std::unique_ptr<CMenu>> t_tempMenus;
}  // namespace

CMenu::~CMenu() { DestroyMenu(); }

// The same handle gives the same wrapper until DeleteTempMap runs. The map owns it, so the pointer
// must not be deleted or kept past that call.
CMenu* CMenu::FromHandle(HMENU menu) {
  if (menu == nullptr) return nullptr;
  auto& temp = t_tempMenus[menu];
  if (!temp) {
    temp = std::make_unique<CMenu>();
    temp->m_hMenu = menu;
  }
  return temp.get();
}

void CMenu::DeleteTempMap() {
  // The wrappers do not own their menus: without this step their destructors, run by clear(),
  // would destroy menus still in use.
  for (auto& [h, m] : t_tempMenus) m->m_hMenu = nullptr;
  t_tempMenus.clear();
}

BOOL CMenu::CreateMenu() { return Attach(::CreateMenu()); }
BOOL CMenu::CreatePopupMenu() { return Attach(::CreatePopupMenu()); }

BOOL CMenu::Attach(HMENU menu) {
  // A null from a failed create ends here as FALSE. A handle already held has to be detached or
  // destroyed before another can be attached.
  if (menu == nullptr || m_hMenu != nullptr) return FALSE;
  m_hMenu = menu;
  return TRUE;
}

HMENU CMenu::Detach() {
  HMENU h = m_hMenu;
  m_hMenu = nullptr;
  return h;
}

BOOL CMenu::DestroyMenu() {
  if (m_hMenu == nullptr) return FALSE;
  // Detach empties m_hMenu first, so a second call, or the destructor later, finds null and does
  // nothing.
  return ::DestroyMenu(Detach());
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR id, LPCTSTR text) { return ::AppendMenu(m_hMenu, flags, id, text); }
BOOL CMenu::InsertMenu(UINT position, UINT flags, UINT_PTR id, LPCTSTR text) {
  return ::InsertMenu(m_hMenu, position, flags, id, text);
}
BOOL CMenu::ModifyMenu(UINT position, UINT flags, UINT_PTR id, LPCTSTR text) {
  return ::ModifyMenu(m_hMenu, position, flags, id, text);
}
BOOL CMenu::RemoveMenu(UINT position, UINT flags) { return ::RemoveMenu(m_hMenu, position, flags); }
BOOL CMenu::DeleteMenu(UINT position, UINT flags) { return ::DeleteMenu(m_hMenu, position, flags); }
UINT CMenu::EnableMenuItem(UINT id, UINT enable) { return ::EnableMenuItem(m_hMenu, id, enable); }
UINT CMenu::CheckMenuItem(UINT id, UINT check) { return ::CheckMenuItem(m_hMenu, id, check); }
UINT CMenu::GetMenuState(UINT id, UINT flags) const { return ::GetMenuState(m_hMenu, id, flags); }
int CMenu::GetMenuItemCount() const { return ::GetMenuItemCount(m_hMenu); }
UINT CMenu::GetMenuItemID(int position) const { return ::GetMenuItemID(m_hMenu, position); }

int CMenu::GetMenuString(UINT id, CString& text, UINT flags) const {
  // Without a buffer the call returns only the length; the second call passes n + 1 to make room
  // for the terminator.
  int n = ::GetMenuString(m_hMenu, id, nullptr, 0, flags);
  ::GetMenuString(m_hMenu, id, text.GetBufferSetLength(n), n + 1, flags);
  text.ReleaseBuffer();
  return text.GetLength();
}

CMenu* CMenu::GetSubMenu(int position) const { return FromHandle(::GetSubMenu(m_hMenu, position)); }

BOOL CMenu::SetDefaultItem(UINT item, BOOL byPosition) { return ::SetMenuDefaultItem(m_hMenu, item, byPosition); }

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* wnd, LPCRECT rect) {
  return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, AfxSafeHwnd(wnd), rect);
}
