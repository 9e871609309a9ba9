// CGridCellWarn: the ordinary cell with an optional one-pixel frame in a
// colour of its own, as price-warning lists mark a triggered row. Drawn with
// the frame, it records the frame in the cell's border record for the
// owner. UI thread only.
#pragma once

#include "ZTControls/grid/GridCell.h"

class ZTCONTROLS_API CGridCellWarn : public CGridCell {
  DECLARE_DYNCREATE(CGridCellWarn)

 public:
  CGridCellWarn();
  ~CGridCellWarn() override;
  using CGridCell::operator=;
  void operator=(const CGridCellBase& cell) override;

  // The second colour goes to the border record; the frame is drawn in the border colour.
  void ShowBorder(COLORREF second, COLORREF border, bool show) {
    m_crSecond = second;
    m_crBorder = border;
    m_bShowBorder = show;
  }

 protected:
  BOOL Draw(CDC* pDC, int nRow, int nCol, CRect rect, BOOL bEraseBkgnd = TRUE) override;

  bool m_bShowBorder = false;
  COLORREF m_crBorder = 0;
  COLORREF m_crSecond = 0;
};
