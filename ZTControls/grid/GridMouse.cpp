// What the grid does for the mouse. Until the mouse handling is in place a
// click on a header does nothing and no drag image is made.
#include "ZTControls/grid/GridCtrl.h"

CImageList* CGridCtrl::CreateDragImage(CPoint*) { return nullptr; }

void CGridCtrl::OnFixedColumnClick(CCellID&) {}

void CGridCtrl::OnFixedRowClick(CCellID&) {}
