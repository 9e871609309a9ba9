// CGridCellBase: what every cell of a CGridCtrl is. It keeps the cell's
// state bits and the border record of the warning cell; everything else is
// virtual, so that cell classes store what they like and the grid only asks.
// Its own code is the cell painter (Draw), measuring, printing, the text and
// tip areas, the state tests and the copy of one cell into another. Cells
// belong to their grid and run on the UI thread.
#pragma once

#include "ZTControls/ZTControlsExport.h"
#include "ZTControls/grid/GridItem.h"
#include "platform/mfc/Gdi.h"
#include "platform/mfc/Object.h"
#include "platform/mfc/Rect.h"

class CGridCtrl;
class CWnd;

class ZTCONTROLS_API CGridCellBase : public CObject {
  DECLARE_DYNAMIC(CGridCellBase)

 public:
  CGridCellBase();
  ~CGridCellBase() override;

  // ---- Storing ----
  virtual void PutText(LPCTSTR text) = 0;
  virtual void PutImage(int image) = 0;
  virtual void PutData(LPARAM data) = 0;
  virtual void PutState(DWORD state) { m_nState = state; }
  virtual void PutFormat(DWORD format) = 0;
  virtual void PutTextColour(COLORREF colour) = 0;
  virtual void PutBackColour(COLORREF colour) = 0;
  virtual void PutBackColour2(COLORREF colour) = 0;
  // Copies the font; null returns to the default cell's.
  virtual void PutFont(const LOGFONTW* font) = 0;
  virtual void PutMargin(UINT margin) = 0;
  virtual void PutGrid(CGridCtrl* grid) = 0;
  // Told before every drawing and once when the grid makes the cell.
  virtual void PutPosition(int row, int col) = 0;

  // ---- Reading ----
  virtual LPCTSTR ReadText() const = 0;
  virtual LPCTSTR ReadTipText() const;
  virtual int ReadImage() const = 0;
  virtual LPARAM ReadData() const = 0;
  virtual DWORD ReadState() const { return m_nState; }
  virtual DWORD ReadFormat() const = 0;
  virtual COLORREF ReadTextColour() const = 0;
  virtual COLORREF ReadBackColour() const = 0;
  virtual COLORREF ReadBackColour2() const = 0;
  virtual const LOGFONTW* ReadFont() const = 0;
  virtual CFont* ReadFontObject() const = 0;
  virtual CGridCtrl* ReadGrid() const = 0;
  virtual CWnd* ReadEditor() const = 0;
  virtual UINT ReadMargin() const = 0;
  // The grid's default cell for this cell's kind; null without a grid.
  virtual CGridCellBase* FindDefaultCell() const;

  // ---- State tests ----
  virtual BOOL TestDefaultFont() const = 0;
  virtual BOOL TestEditing() const = 0;
  virtual BOOL TestFocused() const { return (ReadState() & CST_FOCUSED) != 0; }
  virtual BOOL TestFixed() const { return (ReadState() & CST_FIXED) != 0; }
  virtual BOOL TestFixedCol() const { return (ReadState() & CST_FIXEDCOL) != 0; }
  virtual BOOL TestFixedRow() const { return (ReadState() & CST_FIXEDROW) != 0; }
  virtual BOOL TestSelected() const { return (ReadState() & CST_SELECTED) != 0; }
  virtual BOOL TestReadOnly() const { return (ReadState() & CST_READONLY) != 0; }
  virtual BOOL TestModified() const { return (ReadState() & CST_MODIFIED) != 0; }
  virtual BOOL TestDropTarget() const { return (ReadState() & CST_DROPTARGET) != 0; }

  // ---- Copying and clearing ----
  // Takes the other's grid, text, image, data, state, format, text colour,
  // back colour 1, font and margin; nothing when copying itself.
  virtual void operator=(const CGridCellBase& cell);
  virtual void ClearCell() { m_nState = 0; }

  // ---- Painting and measuring ----
  // The cell painter: FALSE (nothing drawn) without a grid, a device
  // context, a default cell or a non-empty rectangle. The rectangle is
  // inclusive (its right and bottom are the cell's last pixels).
  virtual BOOL Draw(CDC* pDC, int nRow, int nCol, CRect rect, BOOL bEraseBkgnd = TRUE);
  // Moves the left edge past the cell's image; TRUE.
  virtual BOOL TextArea(LPRECT rect);
  virtual BOOL TipArea(LPRECT rect) { return TextArea(rect); }
  // Text plus twice the margin; the default cell's size without a text or context.
  virtual CSize MeasureText(LPCTSTR text, CDC* pDC = nullptr);
  virtual CSize MeasureCell(CDC* pDC);

  // ---- Editing ----
  virtual BOOL BeginEditor(int nRow, int nCol, CRect rect, CPoint point, UINT nID, UINT nChar);
  virtual BOOL AcceptEdit(LPCTSTR text);
  virtual void FinishEditor() = 0;
  virtual BOOL PrintOut(CDC* pDC, int nRow, int nCol, CRect rect);
  virtual void EditorClosed() = 0;

  // ---- Mouse (the grid's mouse handling calls these) ----
  virtual void MouseEntered() {}
  virtual void MouseHovered() {}
  virtual void MouseLeft() {}
  virtual void OnClick(CPoint point);
  virtual void MousePressed(CPoint point);
  virtual void RightClicked(CPoint point);
  virtual void DoubleClicked(CPoint point);
  // Sets the arrow cursor; TRUE.
  virtual BOOL ChooseCursor();

  // The frame a warning cell records when it draws with its border shown.
  struct BorderRecord {
    BOOL shown = FALSE;
    COLORREF colour = 0;
    CRect rect;
  };
  const BorderRecord& GetBorder() const { return m_border; }

 protected:
  // Draws the fixed-cell edges of the painter (also used when printing).
  void DrawFixedEdges(CDC* pDC, const CRect& rect) const;

  DWORD m_nState = 0;
  BorderRecord m_border;
};
