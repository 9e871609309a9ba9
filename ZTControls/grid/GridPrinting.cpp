// The grid's printing steps. Until printing is in place they print nothing.
#include "ZTControls/grid/GridCtrl.h"

void CGridCtrl::OnBeginPrinting(CDC*, CPrintInfo*) {}

void CGridCtrl::OnPrint(CDC*, CPrintInfo*) {}

void CGridCtrl::OnEndPrinting(CDC*, CPrintInfo*) {}

void CGridCtrl::PrintFixedRowCells(int, int, int&, CRect&, CDC*, BOOL&) {}

void CGridCtrl::PrintColumnHeadings(CDC*, CPrintInfo*) {}

void CGridCtrl::PrintHeader(CDC*, CPrintInfo*) {}

void CGridCtrl::PrintFooter(CDC*, CPrintInfo*) {}

void CGridCtrl::PrintRowButtons(CDC*, CPrintInfo*) {}
