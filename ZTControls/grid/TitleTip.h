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

  // Shows the text over `title` (grid client coordinates) while the pointer
  // stays in `hover`, when the text does not fit.
  virtual void ShowTip(LPCTSTR text, int offset, LPCRECT hover, const LOGFONTW* font, COLORREF textClr,
                       COLORREF backClr, LPCRECT title);
  // Hides the tip, giving back the mouse capture if it holds it.
  virtual void HideTip();
  CGridCtrl* GetParentWnd() const { return m_pParentWnd; }

 protected:
  CGridCtrl* m_pParentWnd = nullptr;  // the grid it serves
};
