// CTitleTip: the small popup that shows the whole text of a grid cell too
// narrow for it, over the cell. The grid owns one and makes itself its
// parent when its window is made. UI thread only.
#pragma once

#include "ZTControls/ZTControlsExport.h"
#include "platform/mfc/Wnd.h"

class CGridCtrl;

class ZTCONTROLS_API CTitleTip : public CWnd {
  DECLARE_DYNAMIC(CTitleTip)

 public:
  CTitleTip();
  ~CTitleTip() override;

  void SetParentWnd(CGridCtrl* grid) { m_pParentWnd = grid; }
  CGridCtrl* GetParentWnd() const { return m_pParentWnd; }

 protected:
  CGridCtrl* m_pParentWnd = nullptr;  // the grid it serves
};
