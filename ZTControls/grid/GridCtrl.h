// CGridCtrl: the table control behind every list and table of the user
// interface, a child window of class "MFCGridCtrl". It holds rows and
// columns of cell objects (or, in virtual mode, asks its parent or a
// callback for each cell when needed), with fixed header rows and columns,
// four default cells, alternating row colours, select and hover colours,
// a column order and a saved column layout. The grid owns its cells and
// creates and destroys them through CreateCell and DestroyCell. It reports
// to its parent with WM_NOTIFY (NM_GRIDNOTIFY records) and the SSWM_GRIDCTRL
// messages of ControlMessages.h. UI thread only: it starts no thread and
// takes no lock.
//
// Sections (the same banners stand in the sources):
//   creation and defaults ... GridCtrl.cpp
//   cells, rows and columns . GridStorage.cpp
//   geometry and scrolling .. GridGeometry.cpp
//   painting ................ GridPaint.cpp
//   items ................... GridItems.cpp
//   focus and selection ..... GridSelection.cpp
//   keys, scrolling, timer .. GridKeyboard.cpp
//   clipboard and dragging .. GridClipboard.cpp
//   sizing .................. GridSizing.cpp
//   sorting ................. GridSort.cpp
//   mouse ................... GridMouse.cpp
//   editing ................. GridEditing.cpp
//   printing ................ GridPrinting.cpp
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "ZTControls/ZTControlsExport.h"
#include "ZTControls/grid/CellRange.h"
#include "ZTControls/grid/GridCell.h"
#include "ZTControls/grid/GridDropTarget.h"
#include "ZTControls/grid/GridItem.h"
#include "ZTControls/grid/TitleTip.h"
#include "platform/mfc/Ole.h"
#include "platform/mfc/Wnd.h"

class CPrintDialog;
class CPrintInfo;

// Asked for a cell in virtual mode: fills the record's item; the second
// argument is what SetCallbackFunc was given.
using GRIDCALLBACK = BOOL (*)(GV_DISPINFO* dispInfo, LPARAM lParam);
// Sorting: two cells (as LPARAM) and the caller's value; below 0 when the
// first sorts first.
using PFNLVCOMPARE = int (*)(LPARAM cell1, LPARAM cell2, LPARAM data);
// Virtual sorting: two row indices of the parent's data; true when the
// first sorts first.
using VIRTUALCOMPARE = bool (*)(int row1, int row2);

// The class name of the grid's window.
inline constexpr const wchar_t* kGridCtrlClassName = L"MFCGridCtrl";
// The control id of a cell's in-place editor.
inline constexpr UINT kGridInPlaceEditId = 8;
// The signature that opens a saved column layout (GetLayer, SetLayer).
inline constexpr int kGridLayerSignature = 0x5FD4E64;
// The timer that scrolls while a selection is dragged outside the grid.
inline constexpr UINT_PTR kGridSelectionTimerId = 513;

class ZTCONTROLS_API CGridCtrl : public CWnd {
  DECLARE_DYNCREATE(CGridCtrl)

 public:
  // ==== Creation and defaults ===================================================
  // The mouse modes (GetMouseMode).
  enum : int {
    kMouseNothing = 0,
    kMouseSelectAll = 1,
    kMouseSelectCol = 2,
    kMouseSelectRow = 3,
    kMouseSelectCells = 4,
    kMouseOverRowDivide = 6,
    kMouseSizingRow = 7,
    kMouseOverColDivide = 8,
    kMouseSizingCol = 9,
    kMousePrepEdit = 10,
    kMousePrepDrag = 11,
    kMouseDragging = 12,
  };

  explicit CGridCtrl(int nRows = 0, int nCols = 0, int nFixedRows = 0, int nFixedCols = 0);
  ~CGridCtrl() override;

  // The child window; every row and column then takes the default size.
  // FALSE when the window or the size arrays cannot be made.
  BOOL Create(const RECT& rect, CWnd* parent, UINT nID, DWORD dwStyle = WS_CHILD | WS_BORDER | WS_TABSTOP | WS_VISIBLE);

  // The corner, fixed-row, fixed-column or normal default cell.
  CGridCellBase* GetDefaultCell(BOOL bFixedRow, BOOL bFixedCol) const;
  // FALSE (no change) unless the class derives from CGridCellBase.
  BOOL SetDefaultCellType(CRuntimeClass* pRuntimeClass);

  // The column layout: a new[] array of 2 x columns + 2 ints (signature,
  // column count, the order, the widths) that the caller delete[]s; returns
  // its length.
  int GetLayer(int** ppLayer);
  // Restores order and widths from such an array; anything of another
  // signature or column count, an order that is not a permutation of the
  // columns or a negative width changes nothing. No repaint.
  void SetLayer(const int* pLayer);

  BOOL IsValid(int nRow, int nCol) const;
  BOOL IsValid(const CCellID& cell) const { return IsValid(cell.row, cell.col); }
  BOOL IsValid(const CCellRange& range) const;

  // Stores the flag; drawing switched on again repaints the whole window.
  void SetRedraw(BOOL bAllowDraw, BOOL bResetScrollBars = FALSE);

  // ---- Colours of the grid itself ----
  void SetGridBkColor(COLORREF clr) { m_crGridBkColour = clr; }
  COLORREF GetGridBkColor() const { return m_crGridBkColour; }
  void SetBkColor(COLORREF clr) { SetGridBkColor(clr); }
  COLORREF GetBkColor() const { return GetGridBkColor(); }
  void SetGridLineColor(COLORREF clr) { m_crGridLineColour = clr; }
  COLORREF GetGridLineColor() const { return m_crGridLineColour; }
  void SetGridColor(COLORREF clr) { SetGridLineColor(clr); }
  COLORREF GetGridColor() const { return GetGridLineColor(); }
  // The raised edges of fixed cells (CLR_DEFAULT: the system's 3D colours,
  // which stand out white on a dark skin).
  void SetFixedEdgeColors(COLORREF light, COLORREF dark) {
    m_crFixedEdgeLight = light;
    m_crFixedEdgeDark = dark;
  }
  COLORREF GetFixedEdgeLight() const;
  COLORREF GetFixedEdgeDark() const;
  BOOL HasFixedEdgeColors() const { return m_crFixedEdgeLight != CLR_DEFAULT || m_crFixedEdgeDark != CLR_DEFAULT; }
  void SetTitleTipBackClr(COLORREF clr = CLR_DEFAULT) { m_crTTipBackClr = clr; }
  COLORREF GetTitleTipBackClr() const { return m_crTTipBackClr; }
  void SetTitleTipTextClr(COLORREF clr = CLR_DEFAULT) { m_crTTipTextClr = clr; }
  COLORREF GetTitleTipTextClr() const { return m_crTTipTextClr; }

  // ---- Colours and sizes of the default cells ----
  void SetTextColor(COLORREF clr) { m_cellDefault.PutTextColour(clr); }
  COLORREF GetTextColor() const { return m_cellDefault.ReadTextColour(); }
  void SetTextBkColor1(COLORREF clr) { m_cellDefault.PutBackColour(clr); }  // odd rows
  COLORREF GetTextBkColor1() const { return m_cellDefault.ReadBackColour(); }
  void SetTextBkColor2(COLORREF clr) { m_cellDefault.PutBackColour2(clr); }  // even rows
  COLORREF GetTextBkColor2() const { return m_cellDefault.ReadBackColour2(); }
  void SetSelectColor(COLORREF clr) { m_cellDefault.PutSelectColour(clr); }
  COLORREF GetSelectColor() const { return m_cellDefault.ReadSelectColour(); }
  void SetHoverColor(COLORREF clr) { m_cellDefault.PutHoverColour(clr); }
  COLORREF GetHoverColor() const { return m_cellDefault.ReadHoverColour(); }
  void SetFixedTextColor(COLORREF clr);
  COLORREF GetFixedTextColor() const { return m_cellFixedRowDef.ReadTextColour(); }
  void SetFixedBkColor(COLORREF clr);
  COLORREF GetFixedBkColor() const { return m_cellFixedRowDef.ReadBackColour(); }
  void SetDefCellMargin(int nMargin);
  int GetDefCellMargin() const { return static_cast<int>(m_cellDefault.ReadMargin()); }
  void SetDefCellHeight(int nHeight);
  int GetDefCellHeight() const { return m_cellDefault.ReadHeight(); }
  void SetDefCellWidth(int nWidth);
  int GetDefCellWidth() const { return m_cellDefault.ReadWidth(); }
  // The cell's own text measured by the cell; (0, 0) without a cell.
  CSize GetCellTextExtent(int nRow, int nCol);

  // ---- Behaviour ----
  void SetVirtualMode(BOOL bVirtual);
  BOOL GetVirtualMode() const { return m_bVirtualMode; }
  void SetCallbackFunc(GRIDCALLBACK pCallback, LPARAM lParam) {
    m_pfnCallback = pCallback;
    m_lParam = lParam;
  }
  GRIDCALLBACK GetCallbackFunc() const { return m_pfnCallback; }
  // 0 none, 1 horizontal, 2 vertical, 3 both; repaints.
  void SetGridLines(int nWhichLines = 3);
  int GetGridLines() const { return m_nGridLines; }
  void SetGridLinesCustom(BOOL bCustom) { m_bGridLinesCustom = bCustom; }
  BOOL GetGridLinesCustom() const { return m_bGridLinesCustom; }
  void SetEditable(BOOL bEditable = TRUE) { m_bEditable = bEditable; }
  BOOL IsEditable() const { return m_bEditable; }
  void EnableDragAndDrop(BOOL bAllow = TRUE) { m_bAllowDragAndDrop = bAllow; }
  BOOL GetDragAndDrop() const { return m_bAllowDragAndDrop; }
  // Whole rows are selected; clears selection, focus and the sort column.
  void SetListMode(BOOL bEnableListMode = TRUE);
  BOOL GetListMode() const { return m_bListMode; }
  void SetSingleRowSelection(BOOL bSing = TRUE) { m_bSingleRowSelection = bSing; }
  BOOL GetSingleRowSelection() const { return m_bSingleRowSelection && m_bListMode; }
  void SetSingleColSelection(BOOL bSing = TRUE) { m_bSingleColSelection = bSing; }
  BOOL GetSingleColSelection() const { return m_bSingleColSelection; }
  void EnableSelection(BOOL bEnable = TRUE) { m_bEnableSelection = bEnable; }
  BOOL IsSelectable() const { return m_bEnableSelection; }
  void SetFixedRowSelection(BOOL bSelect) { m_bFixedRowSelection = bSelect; }
  BOOL GetFixedRowSelection() const { return m_bFixedRowSelection; }
  void SetFixedColumnSelection(BOOL bSelect) { m_bFixedColumnSelection = bSelect; }
  BOOL GetFixedColumnSelection() const { return m_bFixedColumnSelection; }
  void SetHeaderSort(BOOL bSortOnClick = TRUE) { m_bSortOnClick = bSortOnClick; }
  BOOL GetHeaderSort() const { return m_bSortOnClick; }
  void SetHandleTabKey(BOOL bHandleTab = TRUE) { m_bHandleTabKey = bHandleTab; }
  BOOL GetHandleTabKey() const { return m_bHandleTabKey; }
  void SetDoubleBuffering(BOOL bBuffer = TRUE) { m_bDoubleBuffer = bBuffer; }
  BOOL GetDoubleBuffering() const { return m_bDoubleBuffer; }
  void EnableTitleTips(BOOL bEnable = TRUE) { m_bTitleTips = bEnable; }
  BOOL GetTitleTips() const { return m_bTitleTips; }
  void EnableWysiwygPrinting(BOOL bEnable = TRUE) { m_bWysiwygPrinting = bEnable; }
  BOOL GetWysiwygPrinting() const { return m_bWysiwygPrinting; }
  void EnableHiddenColUnhide(BOOL bEnable = TRUE) { m_bHiddenColUnhide = bEnable; }
  BOOL GetHiddenColUnhide() const { return m_bHiddenColUnhide; }
  void EnableHiddenRowUnhide(BOOL bEnable = TRUE) { m_bHiddenRowUnhide = bEnable; }
  BOOL GetHiddenRowUnhide() const { return m_bHiddenRowUnhide; }
  void EnableColumnHide(BOOL bEnable = TRUE) { m_bAllowColHide = bEnable; }
  BOOL GetColumnHide() const { return m_bAllowColHide; }
  void EnableRowHide(BOOL bEnable = TRUE) { m_bAllowRowHide = bEnable; }
  BOOL GetRowHide() const { return m_bAllowRowHide; }
  void SetTrackFocusCell(BOOL bTrack) { m_bTrackFocusCell = bTrack; }
  BOOL GetTrackFocusCell() const { return m_bTrackFocusCell; }
  void SetFrameFocusCell(BOOL bFrame) { m_bFrameFocus = bFrame; }
  BOOL GetFrameFocusCell() const { return m_bFrameFocus; }
  void SetAutoSizeStyle(int nStyle = 3) { m_nAutoSizeColumnStyle = nStyle; }
  int GetAutoSizeStyle() const { return m_nAutoSizeColumnStyle; }
  void SetImageList(CImageList* pList) { m_pImageList = pList; }  // stays the caller's
  CImageList* GetImageList() const { return m_pImageList; }
  // Returns the previous mode.
  int SetMouseMode(int nMode) {
    int old = m_MouseMode;
    m_MouseMode = nMode;
    return old;
  }
  int GetMouseMode() const { return m_MouseMode; }
  void SetRowResize(BOOL bResize = TRUE) { m_bAllowRowResize = bResize; }
  BOOL GetRowResize() const { return m_bAllowRowResize; }
  void SetColumnResize(BOOL bResize = TRUE) { m_bAllowColumnResize = bResize; }
  BOOL GetColumnResize() const { return m_bAllowColumnResize; }
  void SetSortAscending(BOOL bAscending) { m_bAscending = bAscending; }
  BOOL GetSortAscending() const { return m_bAscending; }
  // Repaints the old and the new sort column's header cells.
  void SetSortColumn(int nCol);
  int GetSortColumn() const { return m_nSortColumn; }
  void SetCompareFunction(PFNLVCOMPARE pfnCompare) { m_pfnCompare = pfnCompare; }
  void SetShadedPrintOut(BOOL bEnable = TRUE) { m_bShadedPrintOut = bEnable; }
  BOOL GetShadedPrintOut() const { return m_bShadedPrintOut; }
  void EnableHover(BOOL bHover = TRUE) { m_bHover = bHover; }
  BOOL IsHoverGrid() const { return m_bHover; }
  CCellRange GetHoverCellRange() const { return m_HoverRange; }
  // With true drag and drop goes on too (and stays on after false).
  void EnableDragRowMode(bool bEnable = true) {
    m_bDragRowMode = bEnable;
    if (bEnable) m_bAllowDragAndDrop = TRUE;
  }
  void SetVirtualCompare(VIRTUALCOMPARE pfnCompare) { m_pfnVirtualCompare = pfnCompare; }
  // The stored column a virtual sort runs on, for the virtual compare.
  int GetVirtualSortColumn() const { return m_CurCol; }
  void AllowReorderColumn(bool bAllow = true) { m_AllowReorderColumn = bAllow; }
  void ForceQuitFocusOnTab(bool bQuit = true) { m_QuitFocusOnTab = bQuit; }
  void AllowSelectRowInFixedCol(bool bAllow = true) { m_AllowSelectRowInFixedCol = bAllow; }

  // ==== Cells, rows and columns =================================================
  int GetRowCount() const { return m_nRows; }
  int GetColumnCount() const { return m_nCols; }
  int GetFixedRowCount() const { return m_nFixedRows; }
  int GetFixedColumnCount() const { return m_nFixedCols; }
  // FALSE when memory ran out while growing (what was built stays).
  BOOL SetRowCount(int nRows);
  BOOL SetColumnCount(int nCols);
  BOOL SetFixedRowCount(int nFixedRows);
  BOOL SetFixedColumnCount(int nFixedCols);
  // The new row's (column's) index, or -1; -1 appends. Nothing goes among
  // the fixed rows (columns).
  int InsertRow(LPCTSTR strHeading, int nRow = -1);
  int InsertColumn(LPCTSTR strHeading, UINT nFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE, int nColumn = -1);
  BOOL DeleteRow(int nRow);
  BOOL DeleteColumn(int nColumn);
  BOOL DeleteNonFixedRows();
  BOOL DeleteAllItems();
  // Null outside the grid. In virtual mode every grid hands out one shared
  // cell, filled from the display request; it is valid only until the next
  // GetCell of any grid.
  CGridCellBase* GetCell(int nRow, int nCol) const;
  // Replaces the cell by one of that class with the same contents; FALSE
  // in virtual mode, outside the grid or for a class not derived from
  // CGridCellBase.
  BOOL SetCellType(int nRow, int nCol, CRuntimeClass* pRuntimeClass);
  // Moves the row order's entry at `from` to just after `to`.
  void Reorder(int nFrom, int nTo);
  BOOL IsCellFixed(int nRow, int nCol) const { return nRow < m_nFixedRows || nCol < m_nFixedCols; }
  // Repaints the whole window when it exists and drawing is allowed.
  void Refresh();

  // ==== Geometry and scrolling ==================================================
  // -1 outside the grid.
  int GetRowHeight(int nRow) const;
  int GetColumnWidth(int nCol) const;
  // FALSE outside the grid or for a negative size; no repaint.
  BOOL SetRowHeight(int nRow, int height);
  BOOL SetColumnWidth(int nCol, int width);
  int GetFixedRowHeight() const;
  int GetFixedColumnWidth() const;
  long GetVirtualHeight() const;
  long GetVirtualWidth() const;

  // The cell under a client point; a coordinate that hits no cell is -1.
  CCellID GetCellFromPt(CPoint point, BOOL bAllowFixedCellCheck = TRUE);
  CCellID GetTopleftNonFixedCell(BOOL bForceRecalculation = FALSE);
  CCellRange GetVisibleNonFixedCellRange(LPRECT pRect = nullptr, BOOL bForceRecalculation = FALSE);
  CCellRange GetVisibleFixedCellRange(LPRECT pRect = nullptr, BOOL bForceRecalculation = FALSE);
  CCellRange GetUnobstructedNonFixedCellRange(BOOL bForceRecalculation = FALSE);
  CCellRange GetCellRange() const { return CCellRange(0, 0, m_nRows - 1, m_nCols - 1); }
  // FALSE for a cell outside the grid or scrolled out of view.
  BOOL GetCellOrigin(int nRow, int nCol, LPPOINT p);
  BOOL GetCellOrigin(const CCellID& cell, LPPOINT p) { return GetCellOrigin(cell.row, cell.col, p); }
  // Inclusive: right = left + width - 1.
  BOOL GetCellRect(int nRow, int nCol, LPRECT pRect);
  BOOL GetCellRect(const CCellID& cell, LPRECT pRect) { return GetCellRect(cell.row, cell.col, pRect); }
  BOOL GetTextRect(int nRow, int nCol, LPRECT pRect);
  BOOL GetTextRect(const CCellID& cell, LPRECT pRect) { return GetTextRect(cell.row, cell.col, pRect); }
  BOOL GetCellRangeRect(const CCellRange& cellRange, LPRECT lpRect);
  // The point relative to the cell's origin; (0, 0) when it has none.
  CPoint GetPointClicked(int nRow, int nCol, const CPoint& point);
  BOOL IsCellVisible(int nRow, int nCol);
  BOOL IsCellVisible(const CCellID& cell) { return IsCellVisible(cell.row, cell.col); }
  // Scrolls (with line scroll messages to itself) until the cell shows.
  void EnsureVisible(int nRow, int nCol);
  void EnsureVisible(const CCellID& cell) { EnsureVisible(cell.row, cell.col); }
  BOOL InvalidateCellRect(int row, int col);
  BOOL InvalidateCellRect(const CCellID& cell) { return InvalidateCellRect(cell.row, cell.col); }
  BOOL InvalidateCellRect(const CCellRange& cellRange);

  void ResetScrollBars();
  // SB_HORZ, SB_VERT or SB_BOTH.
  void EnableScrollBars(int nBar, BOOL bEnable = TRUE);
  // The tracking position while the thumb is dragged (when asked), else the
  // position; 0 when the bar cannot be read.
  int GetScrollPos32(int nBar, BOOL bGetTrackPos = FALSE);
  BOOL SetScrollPos32(int nBar, int nPos, BOOL bRedraw = TRUE);
  BOOL IsVisibleVScroll() const { return (m_nBarState & kVertBar) != 0; }
  BOOL IsVisibleHScroll() const { return (m_nBarState & kHorzBar) != 0; }

  // ==== Painting =================================================================
  BOOL RedrawCell(int nRow, int nCol, CDC* pDC = nullptr);
  BOOL RedrawCell(const CCellID& cell, CDC* pDC = nullptr) { return RedrawCell(cell.row, cell.col, pDC); }
  BOOL RedrawRow(int row);
  BOOL RedrawColumn(int col);

  // ==== Items ========================================================================
  // TRUE when the cell exists (and, for SetItem, outside virtual mode).
  BOOL SetItem(const GV_ITEM* pItem);
  BOOL GetItem(GV_ITEM* pItem);
  BOOL SetItemText(int nRow, int nCol, LPCTSTR str);
  BOOL SetItemTextFmt(int nRow, int nCol, LPCTSTR szFmt, ...);
  // The format comes from the string resources.
  BOOL SetItemTextFmtID(int nRow, int nCol, UINT nID, ...);
  CString GetItemText(int nRow, int nCol) const;
  BOOL SetItemData(int nRow, int nCol, LPARAM lParam);
  LPARAM GetItemData(int nRow, int nCol) const;
  BOOL SetItemImage(int nRow, int nCol, int iImage);
  int GetItemImage(int nRow, int nCol) const;
  // The selected-cell map follows (in virtual mode too, which answers FALSE).
  BOOL SetItemState(int nRow, int nCol, UINT state);
  UINT GetItemState(int nRow, int nCol) const;
  BOOL SetItemFormat(int nRow, int nCol, UINT nFormat);
  UINT GetItemFormat(int nRow, int nCol) const;
  // Back colour 1 only (SetItem with ITM_BACKCOLOUR sets both).
  BOOL SetItemBkColour(int nRow, int nCol, COLORREF cr = CLR_DEFAULT);
  COLORREF GetItemBkColour(int nRow, int nCol) const;
  BOOL SetItemFgColour(int nRow, int nCol, COLORREF cr = CLR_DEFAULT);
  COLORREF GetItemFgColour(int nRow, int nCol) const;
  BOOL SetItemFont(int nRow, int nCol, const LOGFONTW* lf);
  const LOGFONTW* GetItemFont(int nRow, int nCol);
  BOOL IsItemEditing(int nRow, int nCol);
  CSize GetTextExtent(int nRow, int nCol, LPCTSTR str);
  // A negative row or column means the whole grid; a change of the whole
  // grid or of the sort column drops the sort column.
  void SetModified(BOOL bModified = TRUE, int nRow = -1, int nCol = -1);
  BOOL GetModified(int nRow = -1, int nCol = -1);
  BOOL IsCellEditable(int nRow, int nCol) const;
  BOOL IsCellEditable(const CCellID& cell) const { return IsCellEditable(cell.row, cell.col); }
  BOOL IsCellSelected(int nRow, int nCol) const;
  BOOL IsCellSelected(const CCellID& cell) const { return IsCellSelected(cell.row, cell.col); }
  int GetSelectedCount() const { return static_cast<int>(m_SelectedCellMap.size()); }
  // (rows, columns, -1, -1), not a valid range, when nothing is selected.
  CCellRange GetSelectedCellRange() const;
  // The first cell from `cell` in the flags' direction with one of their
  // state bits; (-1, -1) when none.
  CCellID GetNextItem(const CCellID& cell, int nFlags) const;

  // ==== Focus and selection ========================================================
  CCellID GetFocusCell() const { return m_idCurrentCell; }
  // The focus never lies on a fixed cell; returns the previous focus cell.
  CCellID SetFocusCell(int nRow, int nCol);
  CCellID SetFocusCell(const CCellID& cell) { return SetFocusCell(cell.row, cell.col); }
  void SetSelectedRange(int nMinRow, int nMinCol, int nMaxRow, int nMaxCol, BOOL bForceRepaint = FALSE,
                        BOOL bSelectCells = TRUE);
  void SetSelectedRange(const CCellRange& range, BOOL bForceRepaint = FALSE, BOOL bSelectCells = TRUE) {
    SetSelectedRange(range.GetMinRow(), range.GetMinCol(), range.GetMaxRow(), range.GetMaxCol(), bForceRepaint,
                     bSelectCells);
  }
  // The hover row: only the range's first row is repainted. A range wholly
  // in the fixed rows is not stored; the empty range clears the hover.
  void SetHoverRange(int nMinRow, int nMinCol, int nMaxRow, int nMaxCol, BOOL bForceRepaint = FALSE);
  void SetHoverRange(const CCellRange& range, BOOL bForceRepaint = FALSE) {
    SetHoverRange(range.GetMinRow(), range.GetMinCol(), range.GetMaxRow(), range.GetMaxCol(), bForceRepaint);
  }

  // ==== Clipboard ==================================================================
  // Clears the text of every visible cell of the range through the guarded
  // change, then repaints.
  void ClearCells(CCellRange range);
  void OnUpdateEditCopy(CCmdUI* pCmdUI);
  void OnUpdateEditCut(CCmdUI* pCmdUI);
  void OnUpdateEditPaste(CCmdUI* pCmdUI);
  void OnUpdateEditSelectAll(CCmdUI* pCmdUI);

  // ==== Sizing ======================================================================
  // A style of 0 means the grid's own (GetAutoSizeStyle): bit 0 measures
  // the fixed rows, bit 1 the others. Hidden rows and columns keep their size.
  BOOL AutoSizeColumn(int nCol, UINT nAutoSizeStyle = 0, BOOL bResetScroll = TRUE);
  BOOL AutoSizeRow(int nRow, BOOL bResetScroll = TRUE);
  void AutoSizeColumns(UINT nAutoSizeStyle = 0);
  void AutoSizeRows();
  void AutoSize(UINT nAutoSizeStyle = 0);
  // Spread the free width (height) of the window over the visible columns
  // (rows); a negative free size takes from them.
  void ExpandColumnsToFit(BOOL bExpandFixed = TRUE);
  void ExpandRowsToFit(BOOL bExpandFixed = TRUE);
  void ExpandLastColumn();
  void ExpandToFit(BOOL bExpandFixed = TRUE);
  // As many default cells as fill the window, one fixed row and column.
  void AutoFill();

  // ==== Printing, save and load ==========================================================
  // Heights and the gap in lines, left and right in characters of the
  // print font; a negative value leaves that margin unchanged.
  void SetPrintMarginInfo(int nHeaderHeight, int nFooterHeight, int nLeftMargin, int nRightMargin, int nTopMargin,
                          int nBottomMargin, int nGap);
  void GetPrintMarginInfo(int& nHeaderHeight, int& nFooterHeight, int& nLeftMargin, int& nRightMargin, int& nTopMargin,
                          int& nBottomMargin, int& nGap) const;
  // Prints on the dialog's printer, or asks for one with a print dialog;
  // fixed rows and columns repeat on every page.
  void Print(CPrintDialog* pPrntDialog = nullptr);
  // Every row, fixed ones too; FALSE (after a message box) when the file
  // cannot be written.
  BOOL Save(LPCTSTR filename, TCHAR chSeparator = L',');
  // Replaces the grid by the file: the first line gives the columns and
  // row 0, nothing is fixed. FALSE in virtual mode and (after a message
  // box) when the file cannot be read; what was read before an error stays.
  BOOL Load(LPCTSTR filename, TCHAR chSeparator = L',');

  // ==== Sorting =====================================================================
  // The non-fixed rows by one column; selection and focus are cleared.
  // FALSE for a column outside the grid or fewer than two rows to sort.
  BOOL SortItems(int nCol, BOOL bAscending, LPARAM data = 0);
  BOOL SortItems(PFNLVCOMPARE pfnCompare, int nCol, BOOL bAscending, LPARAM data = 0);
  BOOL SortTextItems(int nCol, BOOL bAscending, LPARAM data = 0);
  // Two cells (CGridCellBase* as LPARAM): their texts by character value,
  // or the leading integers of their texts; 0 when either is missing.
  static int pfnCellTextCompare(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);
  static int pfnCellNumericCompare(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);

  // ==== Window ======================================================================
  void PreSubclassWindow() override;
  // Not in the message map: those messages get the default processing.
  afx_msg void OnSettingChange(UINT uFlags, LPCTSTR lpszSection);

  // The grid being sorted in virtual mode, for the virtual compare.
  static CGridCtrl* m_This;

  // ==== Operations of the other sections (virtual, in slot order) ====================
  // Clipboard and dragging.
  virtual void CutSelectedText();
  virtual COleDataSource* CopyTextFromGrid();
  virtual BOOL PasteTextToGrid(CCellID cell, COleDataObject* pDataObject, BOOL bSelectPastedCells = TRUE);
  virtual void OnBeginDrag();
  virtual DROPEFFECT OnDragEnter(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
  virtual DROPEFFECT OnDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
  virtual void OnDragLeave();
  virtual BOOL OnDrop(COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point);
  virtual void OnEditCut();
  virtual void OnEditCopy();
  virtual void OnEditPaste();
  virtual void OnEditSelectAll();
  // Printing.
  virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
  virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);
  virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo);

 protected:
  virtual void PrintFixedRowCells(int nStartColumn, int nStopColumn, int& row, CRect& rect, CDC* pDC, BOOL& bFirst);
  virtual void PrintColumnHeadings(CDC* pDC, CPrintInfo* pInfo);
  virtual void PrintHeader(CDC* pDC, CPrintInfo* pInfo);
  virtual void PrintFooter(CDC* pDC, CPrintInfo* pInfo);
  virtual void PrintRowButtons(CDC* pDC, CPrintInfo* pInfo);
  // Mouse.
  virtual CImageList* CreateDragImage(CPoint* pHotSpot);
  virtual void OnFixedColumnClick(CCellID& cell);
  virtual void OnFixedRowClick(CCellID& cell);
  // Editing.
  virtual void OnEditCell(int nRow, int nCol, CPoint point, UINT nChar);
  virtual void OnEndEditCell(int nRow, int nCol, CString str);
  // The cell's AcceptEdit; TRUE without a cell.
  virtual BOOL ValidateEdit(int nRow, int nCol, LPCTSTR str);
  // Ends an open editor of the focus cell.
  virtual void EndEditing();
  // Paints everything inside the context's clip box.
  virtual void OnDraw(CDC* pDC);
  // A new cell of the default cell class for the place, or null.
  virtual CGridCellBase* CreateCell(int nRow, int nCol);
  virtual void DestroyCell(int nRow, int nCol);
  // Virtual mode: shifts the row order for `count` rows inserted (> 0) or
  // one removed (<= 0) at `row`.
  virtual void AddSubVirtualRow(int nRow, int nCount);

  // ==== Protected steps ==============================================================
  BOOL RegisterWindowClass();
  BOOL Initialise();
  void SetupDefaultCells();
  // WM_NOTIFY with an NM_GRIDNOTIFY to the parent; its answer, or 0 without windows.
  LRESULT SendMessageToParent(int nRow, int nCol, int nMessage) const;
  // LVN_GETDISPINFOW and LVN_ODCACHEHINT to the owner (else the parent).
  LRESULT SendDisplayRequestToParent(GV_DISPINFO* pDisplayInfo) const;
  LRESULT SendCacheHintToParent(const CCellRange& range) const;
  BOOL SetCell(int nRow, int nCol, CGridCellBase* pCell);
  void ResetSelectedRange();
  // The saved selection and the selected range, the focus left alone.
  void ClearSelection();
  // DestroyCell of the cell in a stored column.
  void DestroyStoredCell(int nRow, int nStoredCol);
  void EraseBkgnd(CDC* pDC);
  // Draws the rows and columns of a block from (left, top) within the clip
  // box; `beforeRow` sees each row's rectangle before its cells.
  void DrawCellBlock(CDC* pDC, const CRect& clip, int firstRow, int lastRow, int top, int firstCol, int lastCol,
                     int left, const std::function<void(int row, const CRect& rect)>& beforeRow);
  // RedrawCell of every cell of the range on one device context.
  BOOL RedrawCells(const CCellRange& range);
  // The window the display request and cache hint go to.
  HWND NotifyTarget() const;

  // ---- Selection, keys, clipboard, sizing, sorting and mouse ----
  void SelectAllCells();
  void SelectColumns(CCellID currentCell, BOOL bForceRedraw = FALSE, BOOL bSelectCells = TRUE);
  void SelectRows(CCellID currentCell, BOOL bForceRedraw = FALSE, BOOL bSelectCells = TRUE);
  void SelectCells(CCellID currentCell, BOOL bForceRedraw = FALSE, BOOL bSelectCells = TRUE);
  // Extends the selection to the cell as the mouse mode says.
  void OnSelecting(const CCellID& currentCell);
  // Every text change of the clipboard and dragging code: asks the parent
  // (LVN_BEGINLABELEDITW), lets the cell validate and the parent confirm
  // (LVN_ENDLABELEDITW), else puts the old text back.
  void ValidateAndModifyCellContents(int nRow, int nCol, LPCTSTR strText);
  BOOL MouseOverRowResizeArea(CPoint point);
  BOOL MouseOverColumnResizeArea(CPoint point);
  // Sorts the rows from low to high (-1: the last row).
  BOOL SortItems(PFNLVCOMPARE pfnCompare, int nCol, BOOL bAscending, LPARAM data, int low, int high);

  // ---- Message handlers ----
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg LRESULT OnImeChar(WPARAM wParam, LPARAM lParam);
  afx_msg UINT OnGetDlgCode();
  afx_msg void OnEndInPlaceEdit(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnCaptureChanged(CWnd* pWnd);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnSysColorChange();
  afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  afx_msg LRESULT OnSetFont(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGetFont(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

  // ==== Members ======================================================================
  static constexpr int kHorzBar = 0x1;  // bits of m_nBarState
  static constexpr int kVertBar = 0x2;
  using GridRow = std::vector<CGridCellBase*>;  // one slot per stored column; the grid owns the cells
  // Selected cells by address: row in the low and column in the high 32 bits.
  using CellMap = std::unordered_map<std::uint64_t, CCellID>;
  static std::uint64_t CellKey(int nRow, int nCol) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(nCol)) << 32) | static_cast<std::uint32_t>(nRow);
  }
  // The stored column shown at a position (the position itself without an order).
  int StoredColumn(int nCol) const {
    return nCol >= 0 && nCol < static_cast<int>(m_arColOrder.size()) ? m_arColOrder[static_cast<size_t>(nCol)] : nCol;
  }
  // Sums of the sizes of rows (columns) from `from` up to, not including, `to`.
  long RowsHeight(int from, int to) const;
  long ColumnsWidth(int from, int to) const;
  void ResetColumnOrder();
  void ResetVirtualOrder();
  // Back colours and text colour back to the default cell's.
  void ClearCellColours(CGridCellBase* cell);
  void ReadWheelScrollLines();
  // Default colours that were the system's take its new ones.
  void FollowSystemColours();

  COLORREF m_crGridBkColour;
  COLORREF m_crGridLineColour = RGB(0xC0, 0xC0, 0xC0);
  COLORREF m_crFixedEdgeLight = CLR_DEFAULT;
  COLORREF m_crFixedEdgeDark = CLR_DEFAULT;
  COLORREF m_crWindowText;  // the system colours last seen, to follow their changes
  COLORREF m_crWindowColour;
  COLORREF m_cr3DFace;
  COLORREF m_crShadow;
  COLORREF m_crTTipBackClr = CLR_DEFAULT;
  COLORREF m_crTTipTextClr = CLR_DEFAULT;
  BOOL m_bVirtualMode = FALSE;
  LPARAM m_lParam = 0;
  GRIDCALLBACK m_pfnCallback = nullptr;
  int m_nGridLines = 3;
  BOOL m_bGridLinesCustom = FALSE;
  BOOL m_bEditable = TRUE;
  BOOL m_bModified = FALSE;
  BOOL m_bAllowDragAndDrop = FALSE;
  BOOL m_bListMode = FALSE;
  BOOL m_bSingleRowSelection = FALSE;
  BOOL m_bSingleColSelection = FALSE;
  BOOL m_bAllowDraw = TRUE;
  BOOL m_bEnableSelection = TRUE;
  BOOL m_bFixedRowSelection = TRUE;
  BOOL m_bFixedColumnSelection = TRUE;
  BOOL m_bSortOnClick = FALSE;
  BOOL m_bHandleTabKey = TRUE;
  BOOL m_bDoubleBuffer = TRUE;
  BOOL m_bTitleTips = TRUE;
  int m_nBarState = 0;
  BOOL m_bWysiwygPrinting = FALSE;
  BOOL m_bHiddenColUnhide = TRUE;
  BOOL m_bHiddenRowUnhide = TRUE;
  BOOL m_bAllowColHide = TRUE;
  BOOL m_bAllowRowHide = TRUE;
  BOOL m_bTrackFocusCell = TRUE;
  BOOL m_bFrameFocus = TRUE;
  int m_nAutoSizeColumnStyle = 3;
  int m_nRows = 0;
  int m_nFixedRows = 0;
  int m_nCols = 0;
  int m_nFixedCols = 0;
  std::vector<UINT> m_arRowHeights;
  std::vector<UINT> m_arColWidths;  // by stored column
  int m_nVScrollMax = 0;
  int m_nHScrollMax = 0;
  CRuntimeClass* m_pRtcDefault;
  CGridDefaultCell m_cellDefault;
  CGridDefaultCell m_cellFixedColDef;
  CGridDefaultCell m_cellFixedRowDef;
  CGridDefaultCell m_cellFixedRowColDef;
  CFont m_PrinterFont;
  CImageList* m_pImageList = nullptr;
  std::vector<GridRow> m_RowData;  // empty in virtual mode
  int m_MouseMode = 0;
  BOOL m_bLMouseButtonDown = FALSE;
  BOOL m_bRMouseButtonDown = FALSE;
  CPoint m_LeftClickDownPoint{0, 0};
  CPoint m_LastMousePoint{0, 0};
  CCellID m_LeftClickDownCell;
  CCellID m_SelectionStartCell;
  CCellID m_idCurrentCell;
  CCellID m_idTopLeftCell;
  UINT_PTR m_nTimerID = 0;
  int m_nTimerInterval = 25;
  int m_nResizeCaptureRange = 3;
  BOOL m_bAllowRowResize = TRUE;
  BOOL m_bAllowColumnResize = TRUE;
  int m_nRowsPerWheelNotch = 3;  // -1: a page per notch
  CellMap m_SelectedCellMap;
  CellMap m_PrevSelectedCellMap;
  CTitleTip m_TitleTip;
  CCellID m_LastDragOverCell;
  CGridDropTarget m_DropTarget;
  // Print state.
  CSize m_CharSize{0, 0};
  int m_nPageHeight = 0;
  CSize m_LogicalPageSize{0, 0};
  CSize m_PaperSize{0, 0};
  int m_nPageWidth = 0;
  int m_nPrintColumn = 0;
  int m_nCurrPrintRow = 0;
  int m_nNumPages = 0;
  int m_nPageMultiplier = 0;
  BOOL m_bAscending = TRUE;
  int m_nSortColumn = -1;
  PFNLVCOMPARE m_pfnCompare = nullptr;
  BOOL m_bShadedPrintOut = TRUE;
  // Print margins: heights and the gap in lines, left and right in characters.
  int m_nHeaderHeight = 2;
  int m_nFooterHeight = 2;
  int m_nLeftMargin = 4;
  int m_nRightMargin = 4;
  int m_nTopMargin = 1;
  int m_nBottomMargin = 1;
  int m_nGap = 1;
  CCellRange m_HoverRange;
  BOOL m_bHover = FALSE;
  int m_CurCol = -1;              // the column being dragged or sorted virtually
  std::vector<int> m_arRowOrder;  // virtual mode: the parent's row shown at each row
  std::vector<int> m_arColOrder;  // the stored column shown at each position
  bool m_bDragRowMode = true;
  int m_CurRow = -1;  // the row a drop moves in drag row mode
  VIRTUALCOMPARE m_pfnVirtualCompare = nullptr;
  bool m_bInDestructor = false;
  bool m_AllowReorderColumn = false;
  bool m_QuitFocusOnTab = false;
  bool m_AllowSelectRowInFixedCol = false;

 private:
  static bool NotVirtualCompare(int row1, int row2);
  // Scrolls one bar for a scroll code (OnHScroll, OnVScroll).
  void ScrollBy(int nBar, UINT nSBCode);
  // The hover state of the mouse move and the borders' states and cursors.
  void TrackBorders(CPoint point);
  // Left button down on a border: the column (row) to size, the first
  // inverted line and the cursor confined; false when nothing can be sized.
  bool BeginSizing(bool columns, CPoint point);
  // The end of a border drag at the point (OnLButtonUp); false when the
  // sized column (row) has no origin.
  bool EndSizing(bool columns, CPoint point);
  // The 2-pixel line across the client area at a position (XOR, so drawing
  // it twice removes it).
  void InvertSizingLine(bool columns, int pos);
  // A double click on a border auto-sizes the first visible column (row)
  // it belongs to.
  void AutoSizeAtBorder(bool columns, CPoint point, const CCellID& cell);
  void SwapRows(int row1, int row2);
  // Moves a row's cells and height to just after `to`, as Reorder moves an entry.
  void MoveRow(int from, int to);
  // The drop-highlighted bit of a cell, repainted.
  void SetDropHighlight(const CCellID& cell, bool on);
  void HideTitleTip();

  CCellRange m_PastedRange;      // the cells the last paste wrote
  bool m_bInitialising = false;  // re-entry guards
  bool m_bSizing = false;
  bool m_bDropTargetAttached = false;
};
