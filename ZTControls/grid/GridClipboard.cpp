// The grid's clipboard and drag-and-drop operations. Until the clipboard
// and drag code is in place they change nothing and offer nothing.
#include "ZTControls/grid/GridCtrl.h"

void CGridCtrl::CutSelectedText() {}

COleDataSource* CGridCtrl::CopyTextFromGrid() { return nullptr; }

BOOL CGridCtrl::PasteTextToGrid(CCellID, COleDataObject*, BOOL) { return FALSE; }

void CGridCtrl::OnBeginDrag() {}

DROPEFFECT CGridCtrl::OnDragEnter(COleDataObject*, DWORD, CPoint) { return 0; }

DROPEFFECT CGridCtrl::OnDragOver(COleDataObject*, DWORD, CPoint) { return 0; }

void CGridCtrl::OnDragLeave() {}

BOOL CGridCtrl::OnDrop(COleDataObject*, DROPEFFECT, CPoint) { return FALSE; }

void CGridCtrl::OnEditCut() {}

void CGridCtrl::OnEditCopy() {}

void CGridCtrl::OnEditPaste() {}

void CGridCtrl::OnEditSelectAll() {}
