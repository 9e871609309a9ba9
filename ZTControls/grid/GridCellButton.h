// CGridCellButton: a cell that draws a centred caption over the ordinary
// cell, as the buttons of the trade grids do; the caption, its colour, two
// index values and a window are kept for the grid's owner, and a click does
// nothing of its own. CGridImageButton: a cell that draws an image at its
// own size in its middle; the image stays the caller's. UI thread only.
#pragma once

#include "ZTControls/grid/GridCell.h"
#include "platform/gdi/GdiPlus.h"

class ZTCONTROLS_API CGridCellButton : public CGridCell {
  DECLARE_DYNCREATE(CGridCellButton)

 public:
  CGridCellButton();
  ~CGridCellButton() override;
  using CGridCell::operator=;
  // The base cell, then the button's own values.
  void operator=(const CGridCellBase& cell) override;

  void SetGridCellButtonText(const CString& text) { m_strText2 = text; }
  const CString& GetGridCellButtonText() const { return m_strText2; }
  void SetGridCellButtonTextClr(COLORREF colour) { m_crText = colour; }
  COLORREF GetGridCellButtonTextClr() const { return m_crText; }
  void SetIndex(int index2, int index) {
    m_nIndex2 = index2;
    m_nIndex = index;
  }
  int GetIndex() const { return m_nIndex; }
  int GetIndex2() const { return m_nIndex2; }
  void SetParentWnd(HWND parent) { m_hParent = parent; }
  HWND GetParentWnd() const { return m_hParent; }
  // The rectangle of the last drawing.
  const CRect& GetButtonRect() const { return m_rcButton; }

  BOOL Draw(CDC* pDC, int nRow, int nCol, CRect rect, BOOL bEraseBkgnd = TRUE) override;
  void OnClick(CPoint point) override;

 protected:
  CRect m_rcButton;
  int m_nSpare = 0;
  CString m_strText2;
  COLORREF m_crText = 0;
  int m_nIndex = 0;
  int m_nIndex2 = 0;
  HWND m_hParent = nullptr;
};

class ZTCONTROLS_API CGridImageButton : public CGridCellButton {
  DECLARE_DYNCREATE(CGridImageButton)

 public:
  CGridImageButton();
  ~CGridImageButton() override;
  using CGridCellButton::operator=;
  void operator=(const CGridCellBase& cell) override;

  // Stores the image (the caller's; never freed here) and repaints the grid.
  void SetImage(Gdiplus::Image* image);
  Gdiplus::Image* GetImage() const { return m_pImage; }

  // The ordinary cell with the image at its own size in the middle;
  // nothing without one.
  BOOL Draw(CDC* pDC, int nRow, int nCol, CRect rect, BOOL bEraseBkgnd = TRUE) override;

 protected:
  Gdiplus::Image* m_pImage = nullptr;
};
