// CGridDropTarget: the drop target of one grid, which takes drags only over
// its own grid and hands every drag event to the grid's drag handlers. The
// grid owns one and registers it when it is first sized. UI thread only.
#pragma once

#include "ZTControls/ZTControlsExport.h"
#include "platform/mfc/Ole.h"

class CGridCtrl;

class ZTCONTROLS_API CGridDropTarget : public COleDropTarget {
  DECLARE_DYNAMIC(CGridDropTarget)

 public:
  CGridDropTarget();
  ~CGridDropTarget() override;

  // FALSE when registered already, while another registration runs, or
  // for a window that is not a grid.
  BOOL AttachGrid(CGridCtrl* grid);
  void Revoke();
  BOOL IsRegistered() const { return m_bRegistered; }

  DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
  DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
  void OnDragLeave(CWnd* pWnd) override;
  BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) override;
  DROPEFFECT OnDragScroll(CWnd* pWnd, DWORD dwKeyState, CPoint point) override;

 protected:
  // The grid when the event concerns it, else null.
  CGridCtrl* GridOf(CWnd* pWnd) const;

  CGridCtrl* m_pGridCtrl = nullptr;
  BOOL m_bRegistered = FALSE;
};
