// CGridDropTarget: the drop target of one grid, which takes drags only over
// its own grid and hands them to the grid's drag handlers. The grid owns
// one and attaches it when it is first sized. UI thread only.
#pragma once

#include "ZTControls/ZTControlsExport.h"
#include "platform/mfc/Object.h"

class CGridCtrl;

class ZTCONTROLS_API CGridDropTarget : public CObject {
  DECLARE_DYNAMIC(CGridDropTarget)

 public:
  CGridDropTarget();
  ~CGridDropTarget() override;

  // FALSE when attached already or the window is not a grid.
  BOOL AttachGrid(CGridCtrl* grid);
  void Revoke();
  BOOL IsRegistered() const { return m_bRegistered; }

 protected:
  CGridCtrl* m_pGridCtrl = nullptr;
  BOOL m_bRegistered = FALSE;
};
