// The mouse: one state machine (the mouse mode) over moves, left and right
// presses and releases and double clicks. It selects, moves the focus,
// sizes rows and columns by their header borders (an XOR line follows the
// pointer, which stays confined to the grid), starts editing and dragging,
// sorts or selects on header clicks, keeps the hover row and tells the
// parent and the owner.
//
// Sections: moves / left button / header clicks / double click / right
// button / sizing.
#include <algorithm>
#include <cstdlib>

#include "ZTControls/ControlMessages.h"
#include "ZTControls/grid/GridCtrl.h"
#include "platform/win/Input.h"

// ==== Drag image ===========================================================================================

CImageList* CGridCtrl::CreateDragImage(CPoint* pHotSpot) {
  // Makes a one-image list of the focus cell. The caller owns the list and deletes it; null comes
  // back without a DC, a cell rectangle or a list, and the DC is released on each way out.
  CDC* pDC = GetDC();
  if (pDC == nullptr) return nullptr;
  const CCellID cell = m_idCurrentCell;
  CRect rect;
  if (!GetCellRect(cell, &rect)) {
    ReleaseDC(pDC);
    return nullptr;
  }
  const int width = rect.Width() + 1;
  const int height = rect.Height() + 1;
  // The hot spot is the lower right corner of the image.
  if (pHotSpot != nullptr) *pHotSpot = CPoint(width, height);
  auto* images = new CImageList;
  if (!images->Create(width, height, ILC_MASK, 1, 1)) {
    delete images;
    ReleaseDC(pDC);
    return nullptr;
  }
  // The focus cell drawn on its own, as the drag carries it.
  CDC memDC;
  CBitmap bitmap;
  memDC.CreateCompatibleDC(pDC);
  bitmap.CreateCompatibleBitmap(pDC, width, height);
  CBitmap* old = memDC.SelectObject(&bitmap);
  memDC.SetWindowOrg(0, 0);
  if (CGridCellBase* pCell = GetCell(cell.row, cell.col)) {
    pCell->Draw(&memDC, cell.row, cell.col, CRect(0, 0, width - 1, height - 1), FALSE);
  }
  // The bitmap must be out of the DC before the image list can read it.
  memDC.SelectObject(old);
  ReleaseDC(pDC);
  // Pixels in the default cell's back colour become the transparent part of the image.
  images->Add(&bitmap, GetDefaultCell(FALSE, FALSE)->ReadBackColour());
  return images;
}

// ==== Moves ================================================================================================

void CGridCtrl::OnMouseMove(UINT, CPoint point) {
  CRect client;
  GetClientRect(&client);
  // Moves outside the client area count only while dragging; a selection dragged outside is
  // continued by OnTimer.
  if (!client.PtInRect(point) && m_MouseMode != kMouseDragging) return;

  if (m_bLMouseButtonDown && m_MouseMode != kMouseNothing) {
    // The press hit no cell, so there is nothing to select or size; the point is still kept.
    if (!IsValid(m_LeftClickDownCell)) {
      m_LastMousePoint = point;
      return;
    }
    switch (m_MouseMode) {
      case kMouseSelectAll:
      case kMouseSelectCol:
      case kMouseSelectRow:
      case kMouseSelectCells: {
        const CCellID cell = GetCellFromPt(point);
        if (!IsValid(cell)) return;
        // Nothing is repeated while the pointer stays within the focus cell.
        if (cell != m_idCurrentCell) {
          OnSelecting(cell);
          // Dragging over the headers selects but does not move the focus there.
          if (m_MouseMode != kMouseSelectCells || (cell.row >= m_nFixedRows && cell.col >= m_nFixedCols)) {
            SetFocusCell(cell);
          }
        }
        break;
      }
      case kMouseSizingRow:
        // Inverting the same strip twice restores it, so the old line is taken back before the new
        // one is drawn. m_LastMousePoint must therefore hold the place of the line on screen.
        InvertSizingLine(false, m_LastMousePoint.y);
        InvertSizingLine(false, point.y);
        break;
      case kMouseSizingCol:
        InvertSizingLine(true, m_LastMousePoint.x);
        InvertSizingLine(true, point.x);
        break;
      case kMousePrepEdit:
      case kMousePrepDrag:
        // A move with the button down turns a waiting edit into a drag, so the release no longer
        // opens the editor.
        m_MouseMode = kMousePrepDrag;
        OnBeginDrag();
        break;
      default: break;
    }
  } else {
    TrackBorders(point);
    const CCellID cell = GetCellFromPt(point);
    CGridCellBase* pCell = IsValid(cell) ? GetCell(cell.row, cell.col) : nullptr;
    if (m_MouseMode == kMouseNothing && (!m_bVirtualMode || m_bTitleTips) && pCell != nullptr) pCell->MouseHovered();
    if (m_bHover) {
      // Over a header or outside the cells the hover range is emptied; otherwise it is a whole
      // row, set again only when the pointer leaves it.
      if (!IsValid(cell) || cell.row < m_nFixedRows) {
        SetHoverRange(-1, -1, -1, -1, TRUE);
      } else if (!m_HoverRange.InRange(cell)) {
        SetHoverRange(cell.row, 0, cell.row, m_nCols - 1, TRUE);
      }
    }
    if (m_bTitleTips && IsValid(cell) && !m_bRMouseButtonDown) {
      pCell = GetCell(cell.row, cell.col);
      CRect cellRect;
      // A tip needs a text, and a cell that is not being edited. TipArea has the last word and may
      // change tipRect, while cellRect keeps the cell's own area.
      if (pCell != nullptr && pCell->ReadTipText() != nullptr && pCell->ReadTipText()[0] != L'\0' &&
          !pCell->TestEditing() && GetCellRect(cell.row, cell.col, &cellRect)) {
        CRect tipRect = cellRect;
        if (pCell->TipArea(&tipRect)) {
          m_TitleTip.ShowTip(pCell->ReadTipText(), 0, &cellRect, pCell->ReadFont(), GetTitleTipTextClr(),
                             GetTitleTipBackClr(), &tipRect);
        }
      }
    }
  }
  m_LastMousePoint = point;
}

// Sets the mouse mode and the cursor from what lies under the pointer. Columns come before rows
// where both borders are in reach. Any mode left over is reset when no border is near, so this
// must not be called during a selection or a sizing.
void CGridCtrl::TrackBorders(CPoint point) {
  if (m_bAllowColumnResize && MouseOverColumnResizeArea(point)) {
    if (m_MouseMode != kMouseOverColDivide) {
      ::SetCursor(::LoadCursor(nullptr, IDC_SIZEWE));
      m_MouseMode = kMouseOverColDivide;
    }
  } else if (m_bAllowRowResize && MouseOverRowResizeArea(point)) {
    if (m_MouseMode != kMouseOverRowDivide) {
      ::SetCursor(::LoadCursor(nullptr, IDC_SIZENS));
      m_MouseMode = kMouseOverRowDivide;
    }
  } else if (m_MouseMode != kMouseNothing) {
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    m_MouseMode = kMouseNothing;
  }
}

// ==== Left button ============================================================================================

void CGridCtrl::OnLButtonDown(UINT nFlags, CPoint point) {
  // Takes the keyboard focus, then records the press; the release, the sizing and the double click
  // all read these fields later.
  SetFocus();
  m_LeftClickDownPoint = point;
  m_CurCol = -1;
  m_bLMouseButtonDown = TRUE;
  m_LeftClickDownCell = GetCellFromPt(point);
  if (!IsValid(m_LeftClickDownCell)) return;
  m_CurRow = m_LeftClickDownCell.row;

  // With Shift the old anchor stays, or the focus cell becomes the anchor if there is none.
  // Without it each press sets a new one.
  if (nFlags & MK_SHIFT) {
    if (!IsValid(m_SelectionStartCell)) m_SelectionStartCell = m_idCurrentCell;
  } else {
    m_SelectionStartCell = m_LeftClickDownCell;
  }
  EndEditing();
  const CCellID clicked = m_LeftClickDownCell;
  if (CGridCellBase* cell = GetCell(clicked.row, clicked.col)) {
    cell->MousePressed(GetPointClicked(clicked.row, clicked.col, point));
  }
  CRect textRect;
  const bool inText = GetTextRect(clicked.row, clicked.col, &textRect) && point.x >= textRect.left &&
                      point.x <= textRect.right && point.y >= textRect.top && point.y <= textRect.bottom;

  // A click on the focus cell's text edits when the button comes up.
  if (clicked == m_idCurrentCell && !(nFlags & MK_CONTROL) && inText && IsCellEditable(clicked)) {
    // Returns before the capture and the timer are set: the release opens the editor through this
    // mode, and a move before that starts a drag.
    m_MouseMode = kMousePrepEdit;
    return;
  }
  if (IsCellSelected(clicked)) {
    SetFocusCell(clicked);
    if (nFlags & MK_CONTROL) {
      // Ctrl takes the cells from the anchor to here out of the selection.
      SetFocusCell(clicked);
      if (m_bListMode) {
        SelectRows(clicked, TRUE, FALSE);
      } else {
        SelectCells(clicked, TRUE, FALSE);
      }
      return;
    }
    // The selection is left alone for now, since the press may begin a drag of all selected cells.
    // If no drag follows, OnLButtonUp clears it.
    if (m_bAllowDragAndDrop) m_MouseMode = kMousePrepDrag;
  } else if (m_MouseMode != kMouseOverColDivide && m_MouseMode != kMouseOverRowDivide) {
    if (clicked.row >= m_nFixedRows && clicked.col >= m_nFixedCols) {
      SetFocusCell(clicked);
    } else {
      // A press on a header leaves the grid without a focus cell; a press on a border does not
      // touch the focus.
      SetFocusCell(-1, -1);
    }
  }

  // With the capture, moves and the release reach the grid even when the pointer has left it.
  SetCapture();
  if (m_MouseMode == kMouseNothing) TrackBorders(point);

  if (m_MouseMode == kMouseOverColDivide) {
    // Nothing to size (every column to the left hidden): no line to take back later.
    m_MouseMode = BeginSizing(true, point) ? kMouseSizingCol : kMouseNothing;
  } else if (m_MouseMode == kMouseOverRowDivide) {
    m_MouseMode = BeginSizing(false, point) ? kMouseSizingRow : kMouseNothing;
  } else if (m_MouseMode != kMousePrepDrag) {
    SendMessageToParent(clicked.row, clicked.col, static_cast<int>(LVN_ITEMCHANGING));
    // With Ctrl the cells selected so far stay selected.
    m_PrevSelectedCellMap.clear();
    if (nFlags & MK_CONTROL) m_PrevSelectedCellMap = m_SelectedCellMap;

    CCellID cell = clicked;
    // Rows are tested first, so the corner cell counts as a column header; OnFixedRowClick then
    // selects everything for it.
    if (cell.row < m_nFixedRows) {
      OnFixedRowClick(cell);
      if (m_AllowReorderColumn && cell.col >= m_nFixedCols) {
        ResetSelectedRange();
        // Set after OnFixedRowClick, so it replaces the selecting mode that call may have left.
        // m_CurCol keeps the column to be moved.
        m_MouseMode = kMousePrepDrag;
        m_CurCol = cell.col;
      }
    } else if (cell.col < m_nFixedCols) {
      OnFixedColumnClick(cell);
    } else {
      m_MouseMode = m_bListMode ? kMouseSelectRow : kMouseSelectCells;
      OnSelecting(cell);
      // From here the timer extends the selection while the pointer is outside the cells; the
      // release or the loss of the capture stops it.
      m_nTimerID = SetTimer(kGridSelectionTimerId, static_cast<UINT>(m_nTimerInterval));
    }
  }
  m_LastMousePoint = point;
}

void CGridCtrl::OnLButtonUp(UINT nFlags, CPoint point) {
  CWnd::OnLButtonUp(nFlags, point);
  m_bLMouseButtonDown = FALSE;
  ::ClipCursor(nullptr);
  if (::GetCapture() == m_hWnd) {
    ReleaseCapture();
    if (m_nTimerID != 0) KillTimer(m_nTimerID);
    m_nTimerID = 0;
  }

  // The focus cell may differ from the pressed one after a dragged selection, so both are kept:
  // the cell's click goes to the focus, NM_CLICK names the pressed one.
  const CCellID focus = m_idCurrentCell;
  const CPoint atFocus = GetPointClicked(focus.row, focus.col, point);
  const CCellID clicked = m_LeftClickDownCell;
  switch (m_MouseMode) {
    case kMousePrepEdit: OnEditCell(focus.row, focus.col, atFocus, VK_LBUTTON); break;
    case kMousePrepDrag: {
      // The button came up without a drag.
      if (CGridCellBase* cell = GetCell(focus.row, focus.col)) {
        // Without a cell in focus, as after a press on a header, the parent gets the pressed cell
        // instead.
        cell->OnClick(atFocus);
      } else if (CWnd* parent = GetParent()) {
        parent->SendMessage(SSWM_GRIDCTRL_CLICKUPFIXROW, static_cast<WPARAM>(clicked.row),
                            static_cast<LPARAM>(clicked.col));
      }
      SendMessageToParent(clicked.row, clicked.col, static_cast<int>(NM_CLICK));
      SendMessageToParent(clicked.row, clicked.col, static_cast<int>(LVN_ITEMCHANGING));
      // A plain click on a selected cell ends the old selection here, as the press had left it in
      // place.
      ResetSelectedRange();
      SendMessageToParent(m_idCurrentCell.row, m_idCurrentCell.col, static_cast<int>(LVN_ITEMCHANGED));
      break;
    }
    case kMouseSizingCol:
    case kMouseSizingRow:
      // Without an origin the state and cursor stay until the next move.
      if (!EndSizing(m_MouseMode == kMouseSizingCol, point)) return;
      break;
    default:
      SendMessageToParent(focus.row, focus.col, static_cast<int>(LVN_ITEMCHANGED));
      if (CGridCellBase* cell = GetCell(focus.row, focus.col)) cell->OnClick(atFocus);
      SendMessageToParent(clicked.row, clicked.col, static_cast<int>(NM_CLICK));
      break;
  }

  m_MouseMode = kMouseNothing;
  ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
  if (!IsValid(m_LeftClickDownCell)) return;
  CWnd* owner = GetOwner();
  if (owner != nullptr && ::IsWindow(owner->GetSafeHwnd())) {
    // Posted and not sent, so the owner handles it after this release is finished. The
    // notification code is 0, with the grid's control id and window.
    owner->PostMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID()), 0), reinterpret_cast<LPARAM>(m_hWnd));
  }
}

// ==== Header clicks ============================================================================================

void CGridCtrl::OnFixedRowClick(CCellID& cell) {
  if (!IsValid(cell)) return;
  if (CWnd* parent = GetParent()) {
    parent->SendMessage(SSWM_GRIDCTRL_CLICKFIXROW, static_cast<WPARAM>(cell.row), static_cast<LPARAM>(cell.col));
  }
  if (m_bSortOnClick) {
    CWaitCursor wait;
    // A second click on the sorted column turns the order round; another column starts ascending.
    SortItems(cell.col, cell.col == m_nSortColumn ? !m_bAscending : TRUE);
    Invalidate();
  }
  if (m_bFixedColumnSelection) {
    // The mode is set before OnSelecting and stays for the moves that follow, until the button
    // comes up.
    m_MouseMode = cell.col < m_nFixedCols ? kMouseSelectAll : kMouseSelectCol;
    OnSelecting(cell);
  }
}

void CGridCtrl::OnFixedColumnClick(CCellID& cell) {
  if (!IsValid(cell) || !m_bFixedRowSelection) return;
  m_MouseMode = cell.row < m_nFixedRows ? kMouseSelectAll : kMouseSelectRow;
  OnSelecting(cell);
}

// ==== Double click ==============================================================================================

void CGridCtrl::OnLButtonDblClk(UINT nFlags, CPoint point) {
  const CCellID cell = GetCellFromPt(point);
  if (!IsValid(cell)) return;
  // The release of the first click left the border state: find it again.
  if (m_MouseMode == kMouseNothing) TrackBorders(point);

  if (m_MouseMode == kMouseOverColDivide || m_MouseMode == kMouseOverRowDivide) {
    // The cell under the pointer need not own the border, so AutoSizeAtBorder works out which
    // column or row is meant.
    AutoSizeAtBorder(m_MouseMode == kMouseOverColDivide, point, cell);
  } else if (m_MouseMode == kMouseNothing) {
    const CPoint atCell = GetPointClicked(cell.row, cell.col, point);
    CRect textRect;
    const bool inText = GetTextRect(cell.row, cell.col, &textRect) && point.x >= textRect.left &&
                        point.x <= textRect.right && point.y >= textRect.top && point.y <= textRect.bottom;
    const bool nonFixed = cell.row >= m_nFixedRows && cell.col >= m_nFixedCols;
    // Needs text under the pointer in a cell that is not fixed. List mode does without a valid
    // pressed cell.
    if ((nonFixed && IsValid(m_LeftClickDownCell) && inText) || (m_bListMode && nonFixed && inText)) {
      OnEditCell(cell.row, cell.col, atCell, VK_LBUTTON);
    }
    if (CGridCellBase* pCell = GetCell(cell.row, cell.col)) pCell->DoubleClicked(atCell);
    SendMessageToParent(cell.row, cell.col, static_cast<int>(NM_DBLCLK));
  }
  CWnd::OnLButtonDblClk(nFlags, point);
}

void CGridCtrl::AutoSizeAtBorder(bool columns, CPoint point, const CCellID& cell) {
  CPoint start;
  if (!GetCellOrigin(cell, &start)) return;
  // Near the left (top) edge the border is the previous column's (row's).
  int index = columns ? cell.col : cell.row;
  // With a capture range of 5, a double click 3 pixels into column 4 means column 3. If 3 is
  // hidden, the next line goes on to the nearest visible column before it, and without one nothing
  // is sized.
  if ((columns ? point.x - start.x : point.y - start.y) < m_nResizeCaptureRange) --index;
  while (index >= 0 && (columns ? GetColumnWidth(index) : GetRowHeight(index)) <= 0) --index;
  if (index < 0) return;
  if (columns) {
    AutoSizeColumn(index, static_cast<UINT>(GetAutoSizeStyle()));
  } else {
    AutoSizeRow(index);
  }
  Invalidate();
}

// ==== Right button ============================================================================================

void CGridCtrl::OnRButtonDown(UINT nFlags, CPoint point) {
  CWnd::OnRButtonDown(nFlags, point);
  m_bRMouseButtonDown = TRUE;
}

void CGridCtrl::OnRButtonUp(UINT nFlags, CPoint point) {
  CWnd::OnRButtonUp(nFlags, point);
  m_bRMouseButtonDown = FALSE;
  // Ends the editor before the focus moves.
  EndEditing();
  const CCellID cell = GetCellFromPt(point);
  if (!IsValid(cell)) {
    // Row and column -1 tell the parent that the click hit no cell.
    SendMessageToParent(-1, -1, static_cast<int>(NM_RCLICK));
    return;
  }
  // A fixed cell gives the focus to the nearest cell that is not.
  SetFocusCell(-1, -1);
  // With one fixed row and column, a click on (0,3) gives the focus to (1,3). The cell's own
  // handler and the parent still get (0,3).
  SetFocusCell(std::max(cell.row, m_nFixedRows), std::max(cell.col, m_nFixedCols));
  if (CGridCellBase* pCell = GetCell(cell.row, cell.col)) {
    pCell->RightClicked(GetPointClicked(cell.row, cell.col, point));
  }
  SendMessageToParent(cell.row, cell.col, static_cast<int>(NM_RCLICK));
}

// ==== Sizing =================================================================================================

void CGridCtrl::InvertSizingLine(bool columns, int pos) {
  CRect client;
  GetClientRect(&client);
  const CRect line =
      columns ? CRect(pos, client.top, pos + 2, client.bottom) : CRect(client.left, pos, client.right, pos + 2);
  if (CDC* pDC = GetDC()) {
    // A line two pixels thick across the whole client area. A second call with the same position
    // removes it.
    pDC->InvertRect(&line);
    ReleaseDC(pDC);
  }
}

bool CGridCtrl::BeginSizing(bool columns, CPoint point) {
  // Columns (x, widths) or rows (y, heights) alike.
  const int count = columns ? m_nCols : m_nRows;
  const int last = count - 1;
  const int range = m_nResizeCaptureRange;
  const bool unhide = columns ? m_bHiddenColUnhide != FALSE : m_bHiddenRowUnhide != FALSE;
  const int at = columns ? point.x : point.y;
  auto size = [&](int i) { return columns ? GetColumnWidth(i) : GetRowHeight(i); };
  auto origin = [&](int i, CPoint* p) {
    return columns ? GetCellOrigin(m_LeftClickDownCell.row, i, p) : GetCellOrigin(i, m_LeftClickDownCell.col, p);
  };
  auto edge = [&](const CPoint& p) { return columns ? p.x : p.y; };

  int index = columns ? m_LeftClickDownCell.col : m_LeftClickDownCell.row;
  // A last column (row) thinner than the capture range is taken at the
  // far edge of the cells.
  CRect cells;
  GetVisibleNonFixedCellRange(&cells);
  // Such a column has too little width for both of its borders to be told apart, so it is chosen
  // by the distance from the end of the cells.
  if (size(last) < range && std::abs(at - (columns ? cells.right : cells.bottom)) < range) index = last;
  CPoint start;
  if (!origin(index, &start)) return false;
  // Beyond the capture range from its start, the pointer is at the cell's own far border; within
  // the range it is at the one shared with the previous cell.
  const bool farEdge = at - edge(start) >= range;

  // Hidden columns (rows) are passed over unless they may be unhidden.
  if (!unhide && !(farEdge && index == last)) {
    // The offset makes the loop look at the column that will be sized in the end. With column 2
    // hidden and the pointer 2 pixels into a wide column 3, the index goes to 2 here and to 1
    // below, so column 1 is sized. With unhiding allowed the loop is skipped and column 2 is
    // opened.
    const int offset = farEdge ? 0 : 1;
    while (index - offset >= 0 && size(index - offset) <= 0) --index;
    if (index - offset < 0) return false;
  }
  InvertSizingLine(columns, at);

  // Near the near edge the border is the previous one's.
  if (!farEdge && (index < last || size(last) >= range)) --index;
  if (index < 0 || !origin(index, &start)) return false;
  if (columns) {
    // From now on the pressed cell names the column or row being sized; EndSizing measures from
    // its origin.
    m_LeftClickDownCell.col = index;
  } else {
    m_LeftClickDownCell.row = index;
  }

  // The pointer stays over the grid, right of (below) the sized one's edge.
  CRect client;
  GetClientRect(&client);
  CRect confine = client;
  if (columns) {
    // One pixel past the edge, so the pointer cannot reach a size below 1. The right limit leaves
    // room for the client width less the fixed columns.
    confine.left = start.x + 1;
    confine.right = confine.left + client.Width() - GetFixedColumnWidth();
  } else {
    confine.top = start.y + 1;
    confine.bottom = confine.top + client.Height() - GetFixedRowHeight();
  }
  // ClipCursor takes screen coordinates. OnLButtonUp frees the pointer again.
  ClientToScreen(&confine);
  ::ClipCursor(&confine);
  return true;
}

bool CGridCtrl::EndSizing(bool columns, CPoint point) {
  // Takes back the line at the last position before anything is repainted or returned.
  InvertSizingLine(columns, columns ? m_LastMousePoint.x : m_LastMousePoint.y);
  // A press and release in one place changes nothing.
  if (point == m_LeftClickDownPoint || (point.x == 0 && point.y == 0)) return true;
  CPoint start;
  if (!GetCellOrigin(m_LeftClickDownCell, &start)) return false;
  const bool mayHide = columns ? m_bAllowColHide != FALSE : m_bAllowRowHide != FALSE;
  // The new size is the distance from the start of the column or row to the pointer. A pointer 3
  // pixels before the start gives -3, which becomes 0 where hiding is allowed and 1 where it is
  // not.
  const int size = std::max(columns ? point.x - start.x : point.y - start.y, mayHide ? 0 : 1);
  if (columns) {
    SetColumnWidth(m_LeftClickDownCell.col, size);
    if (CWnd* parent = GetParent()) {
      // The parent hears of new column widths only; a row height changes without a message from
      // here.
      parent->SendMessage(SSWM_GRIDCTRL_RESIZECOL, static_cast<WPARAM>(m_LeftClickDownCell.col), size);
    }
  } else {
    SetRowHeight(m_LeftClickDownCell.row, size);
  }
  // The total size has changed, so the scroll ranges are worked out again before the repaint.
  ResetScrollBars();
  Invalidate();
  return true;
}
