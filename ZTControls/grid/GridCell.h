// CGridCell: the ordinary cell of a CGridCtrl, storing its own text, data,
// image, format, colours, font and margin, where -1 and CLR_DEFAULT mean
// "the default cell's". CGridDefaultCell: one of the grid's four default
// cells (normal, fixed row, fixed column, corner), which holds those
// defaults, the default size and the grid's back, select and hover colours.
// UI thread only.
#pragma once

#include <memory>

#include "ZTControls/grid/GridCellBase.h"
#include "platform/mfc/String.h"

class ZTCONTROLS_API CGridCell : public CGridCellBase {
  DECLARE_DYNCREATE(CGridCell)

 public:
  CGridCell();
  ~CGridCell() override;
  using CGridCellBase::operator=;
  void operator=(const CGridCell& cell) { CGridCellBase::operator=(cell); }

  void PutText(LPCTSTR text) override { m_strText = text != nullptr ? text : L""; }
  void PutImage(int image) override { m_nImage = image; }
  void PutData(LPARAM data) override { m_lParam = data; }
  void PutFormat(DWORD format) override { m_nFormat = format; }
  void PutTextColour(COLORREF colour) override { m_crFgClr = colour; }
  void PutBackColour(COLORREF colour) override { m_crBkClr = colour; }
  void PutBackColour2(COLORREF colour) override { m_crBkClr2 = colour; }
  void PutFont(const LOGFONTW* font) override;
  void PutMargin(UINT margin) override { m_nMargin = margin; }
  void PutGrid(CGridCtrl* grid) override { m_pGrid = grid; }
  void PutPosition(int, int) override {}

  LPCTSTR ReadText() const override { return m_strText.GetString(); }
  int ReadImage() const override { return m_nImage; }
  LPARAM ReadData() const override { return m_lParam; }
  DWORD ReadFormat() const override;
  COLORREF ReadTextColour() const override { return m_crFgClr; }
  COLORREF ReadBackColour() const override { return m_crBkClr; }
  COLORREF ReadBackColour2() const override { return m_crBkClr2; }
  const LOGFONTW* ReadFont() const override;
  CFont* ReadFontObject() const override;
  CGridCtrl* ReadGrid() const override { return m_pGrid; }
  CWnd* ReadEditor() const override { return m_pEditWnd; }
  UINT ReadMargin() const override;

  BOOL TestDefaultFont() const override { return m_plfFont == nullptr; }
  BOOL TestEditing() const override { return m_bEditing; }

  // Text "", data 0, image -1, format and margin -1, colours CLR_DEFAULT,
  // the default font, state 0; the select and hover colours stay.
  void ClearCell() override;
  // The painter, then the custom row line under a fixed cell.
  BOOL Draw(CDC* pDC, int nRow, int nCol, CRect rect, BOOL bEraseBkgnd = TRUE) override;
  BOOL BeginEditor(int nRow, int nCol, CRect rect, CPoint point, UINT nID, UINT nChar) override;
  void FinishEditor() override;
  void EditorClosed() override;

  // Used by default cells only.
  virtual void PutSelectColour(COLORREF colour) { m_crSelClr = colour; }
  virtual void PutHoverColour(COLORREF colour) { m_crHoverClr = colour; }
  virtual COLORREF ReadSelectColour() const { return m_crSelClr; }
  virtual COLORREF ReadHoverColour() const { return m_crHoverClr; }

 protected:
  CString m_strText;
  LPARAM m_lParam = 0;
  int m_nImage = -1;
  DWORD m_nFormat = static_cast<DWORD>(-1);
  COLORREF m_crFgClr = CLR_DEFAULT;
  COLORREF m_crBkClr = CLR_DEFAULT;
  COLORREF m_crBkClr2 = CLR_DEFAULT;
  COLORREF m_crSelClr = CLR_DEFAULT;
  COLORREF m_crHoverClr = CLR_DEFAULT;
  std::unique_ptr<LOGFONTW> m_plfFont;  // null: the default cell's font
  UINT m_nMargin = static_cast<UINT>(-1);
  BOOL m_bEditing = FALSE;
  CGridCtrl* m_pGrid = nullptr;
  CWnd* m_pEditWnd = nullptr;  // the in-place editor while one is open; it deletes itself
};

class ZTCONTROLS_API CGridDefaultCell : public CGridCell {
  DECLARE_DYNCREATE(CGridDefaultCell)

 public:
  // Format 0x8824, colours CLR_DEFAULT, size 30 x 10, then the skin's
  // "PLUG_STDFONT", which sets the margin and the default size.
  CGridDefaultCell();
  ~CGridDefaultCell() override;
  using CGridCell::operator=;

  DWORD ReadState() const override { return m_nState | CST_READONLY; }
  DWORD ReadFormat() const override;
  UINT ReadMargin() const override;
  const LOGFONTW* ReadFont() const override { return m_plfFont.get(); }
  CFont* ReadFontObject() const override { return const_cast<CFont*>(&m_Font); }
  // Ignores null; makes the font object and measures the margin (one
  // space) and default size (" XXXXXXXXXXXX" and a space, 3/2 of the text
  // height) with it.
  void PutFont(const LOGFONTW* font) override;

  virtual int ReadSpare() const { return m_nSpare; }
  virtual void PutSpare(int spare) { m_nSpare = spare; }
  virtual int ReadWidth() const { return m_nWidth; }
  virtual int ReadHeight() const { return m_nHeight; }
  virtual void PutWidth(int width) { m_nWidth = width; }
  virtual void PutHeight(int height) { m_nHeight = height; }

 protected:
  int m_nWidth = 30;
  int m_nHeight = 10;
  CFont m_Font;
  int m_nSpare = 0;
};
