#include "ZTControls/grid/GridDropTarget.h"

#include "ZTControls/grid/GridCtrl.h"

IMPLEMENT_DYNAMIC(CGridDropTarget, CObject)

CGridDropTarget::CGridDropTarget() = default;

CGridDropTarget::~CGridDropTarget() = default;

BOOL CGridDropTarget::AttachGrid(CGridCtrl* grid) {
  if (m_bRegistered || grid == nullptr || !grid->IsKindOf(RUNTIME_CLASS(CGridCtrl))) return FALSE;
  m_pGridCtrl = grid;
  m_bRegistered = TRUE;
  return TRUE;
}

void CGridDropTarget::Revoke() {
  m_bRegistered = FALSE;
  m_pGridCtrl = nullptr;
}
