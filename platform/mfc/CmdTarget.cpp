/*
 * Routes commands to handlers by searching message-map tables from the most derived class towards
 * its bases, and keeps the shared wait-cursor count. OnCmdMsg splits the notification code, looks
 * up an entry and calls its thunk. CCmdUI::DoUpdate can take the same route twice, first for an
 * update handler, then just to learn whether a command handler exists.
 */
#include "platform/mfc/CmdTarget.h"

#include "platform/win/Input.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

namespace {

const AFX_MSGMAP_ENTRY* FindCommand(const AFX_MSGMAP* map, UINT message, UINT code, UINT id) {
  for (; map != nullptr; map = map->pfnGetBaseMap != nullptr ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e != nullptr && e->nSig != 0; ++e) {
      // Codes compare as 16 bits because the map macros store them as WORD: CN_UPDATE_COMMAND_UI
      // is -1 here and 0xFFFF in the table.
      if (e->nMessage == message && static_cast<WORD>(e->nCode) == static_cast<WORD>(code) && id >= e->nID &&
          id <= e->nLastID) {
        return e;
      }
    }
  }
  return nullptr;
}

// The UI thread's wait cursor: how many operations want it and the cursor
// it replaced.
struct WaitCursorState {
  int count = 0;
  HCURSOR before = nullptr;
};

WaitCursorState& WaitState() {
  static WaitCursorState state;
  return state;
}

void DoWaitCursor(int step) {
  WaitCursorState& state = WaitState();
  if (step > 0) {
    // Saved on the step from 0 to 1 alone; a nested start would save the wait cursor itself as the
    // one to restore.
    if (state.count++ == 0) state.before = ::GetCursor();
    ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
  } else if (step < 0) {
    if (state.count == 0) return;
    if (--state.count == 0) ::SetCursor(state.before);
  } else if (state.count > 0) {
    ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
  }
}

}  // namespace

CCmdTarget::CCmdTarget() = default;

CCmdTarget::~CCmdTarget() = default;

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, 0, nullptr}};
  static const AFX_MSGMAP map = {nullptr, &entries[0]};
  return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT message) const {
  return FindCommand(GetMessageMap(), message, 0, 0);
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  UINT message = WM_COMMAND;
  UINT code = static_cast<UINT>(nCode);
  // The update code is -1, whose high word 0xFFFF would pass for a message number, so it skips the
  // split. MAKELONG(0xFFFE, WM_NOTIFY) becomes message WM_NOTIFY with code 0xFFFE.
  if (nCode != CN_UPDATE_COMMAND_UI) {
    UINT high = HIWORD(static_cast<DWORD>(nCode));
    if (high != 0) message = high;
    code = LOWORD(static_cast<DWORD>(nCode));
  }
  const AFX_MSGMAP_ENTRY* e = FindCommand(GetMessageMap(), message, code, nID);
  if (e == nullptr) return FALSE;
  // A query: reports the handler without running it.
  if (pHandlerInfo != nullptr) {
    pHandlerInfo->pTarget = this;
    pHandlerInfo->pmf = e->pfn;
    return TRUE;
  }
  AFX_CALL call{message, 0, 0, nID, nCode, pExtra, 0};
  return e->pfn(this, call);
}

void CCmdTarget::BeginWaitCursor() { DoWaitCursor(1); }

void CCmdTarget::EndWaitCursor() { DoWaitCursor(-1); }

void CCmdTarget::RestoreWaitCursor() { DoWaitCursor(0); }

CWaitCursor::CWaitCursor() { DoWaitCursor(1); }

CWaitCursor::~CWaitCursor() { DoWaitCursor(-1); }

void CWaitCursor::Restore() { DoWaitCursor(0); }

void CCmdUI::Enable(BOOL on) {
  m_bEnabled = on;
  m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int check) { m_nCheck = check; }

void CCmdUI::SetText(LPCTSTR) {}

BOOL CCmdUI::DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler) {
  if (m_nID == 0 || target == nullptr) return TRUE;
  m_bEnableChanged = FALSE;
  BOOL handled = target->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
  // An update handler that returned FALSE after calling Enable has decided already, so its choice
  // stands.
  if (!handled && disableIfNoHandler && !m_bEnableChanged) {
    AFX_CMDHANDLERINFO info{};
    Enable(target->OnCmdMsg(m_nID, CN_COMMAND, this, &info));
  }
  return handled;
}
