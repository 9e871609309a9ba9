/*
 * Registers an OLE drop target for one grid and routes drag events to it. AttachGrid stores the
 * grid and registers its window; the event methods then look their window up through GridOf and
 * answer DROPEFFECT_NONE or FALSE when it is not that grid's. Revoke clears the registered flag,
 * so AttachGrid can run again.
 */
#include "ZTControls/grid/GridDropTarget.h"

#include "ZTControls/grid/GridCtrl.h"

IMPLEMENT_DYNAMIC(CGridDropTarget, COleDropTarget)

namespace {

// A registration runs once at a time.
bool g_bRegistering = false;

}  // namespace

CGridDropTarget::CGridDropTarget() = default;

CGridDropTarget::~CGridDropTarget() = default;

BOOL CGridDropTarget::AttachGrid(CGridCtrl* grid) {
  if (m_bRegistered || g_bRegistering || grid == nullptr || !grid->IsKindOf(RUNTIME_CLASS(CGridCtrl))) return FALSE;
  g_bRegistering = true;
  m_pGridCtrl = grid;
  m_bRegistered = Register(grid);
  g_bRegistering = false;
  return m_bRegistered;
}

void CGridDropTarget::Revoke() {
  m_bRegistered = FALSE;
  COleDropTarget::Revoke();
}

// Compares window handles rather than CWnd pointers, since MFC can represent one window by
// different CWnd objects.
CGridCtrl* CGridDropTarget::GridOf(CWnd* pWnd) const {
  return pWnd != nullptr && m_pGridCtrl != nullptr && pWnd->GetSafeHwnd() == m_pGridCtrl->GetSafeHwnd() ? m_pGridCtrl
                                                                                                        : nullptr;
}

DROPEFFECT CGridDropTarget::OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) {
  CGridCtrl* grid = GridOf(pWnd);
  return grid != nullptr ? grid->OnDragEnter(pDataObject, dwKeyState, point) : DROPEFFECT_NONE;
}

DROPEFFECT CGridDropTarget::OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) {
  CGridCtrl* grid = GridOf(pWnd);
  return grid != nullptr ? grid->OnDragOver(pDataObject, dwKeyState, point) : DROPEFFECT_NONE;
}

void CGridDropTarget::OnDragLeave(CWnd* pWnd) {
  if (CGridCtrl* grid = GridOf(pWnd)) grid->OnDragLeave();
}

BOOL CGridDropTarget::OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) {
  CGridCtrl* grid = GridOf(pWnd);
  return grid != nullptr ? grid->OnDrop(pDataObject, dropEffect, point) : FALSE;
}

// Answered here without asking the grid: MK_CONTROL in the key state means copy, anything else
// means move.
DROPEFFECT CGridDropTarget::OnDragScroll(CWnd* pWnd, DWORD dwKeyState, CPoint) {
  if (GridOf(pWnd) == nullptr) return DROPEFFECT_NONE;
  return (dwKeyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}
