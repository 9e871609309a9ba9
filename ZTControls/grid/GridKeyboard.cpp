// The keys that move the focus and the selection with it, the characters
// that start editing, the in-place editor's end, the scroll bars and the
// timer that scrolls while a selection is dragged outside the grid.
//
// Sections: keys / characters / scroll bars / timer and capture.
#include <algorithm>

#include "ZTControls/ControlMessages.h"
#include "ZTControls/grid/GridCtrl.h"
#include "platform/win/Input.h"

namespace {

// The high bit says that the key is down. The low bit is the toggle state and must not count.
bool KeyHeld(int vk) { return (::GetKeyState(vk) & 0x8000) != 0; }

}  // namespace

// ==== Keys ========================================================================================

void CGridCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // Keys go to the grid while a tip shows: the tip goes.
  HideTitleTip();
  // Without a focus cell there is nothing to move from, so the base class gets the key.
  if (!IsValid(m_idCurrentCell)) {
    CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
    return;
  }
  const bool ctrl = KeyHeld(VK_CONTROL);
  const bool shift = KeyHeld(VK_SHIFT);
  // This switch does not end the handling: Ctrl+Home and Ctrl+End are finished by the second
  // switch, which tests ctrl again, and the letters reach its default case and the base class.
  if (ctrl) {
    switch (nChar) {
      case 'A': OnEditSelectAll(); break;
      case 'C':
      case VK_INSERT: OnEditCopy(); break;
      case 'V': OnEditPaste(); break;
      case 'X': OnEditCut(); break;
      case VK_ADD:
        AutoSizeColumns(static_cast<UINT>(GetAutoSizeStyle()));
        Invalidate();
        break;
      default: break;
    }
  }
  if (shift && nChar == VK_INSERT) {
    OnEditPaste();
    CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
    return;
  }

  // The next visible row below (above) or column right (left) of `from`;
  // -1 when there is none. Up and left stop at the fixed ones.
  auto rowBelow = [this](int from) {
    // Rows of height 0 are hidden and passed over. The callers keep their place on -1, so at the
    // last visible row the key changes nothing.
    for (int row = from + 1; row < m_nRows; ++row) {
      if (GetRowHeight(row) > 0) return row;
    }
    return -1;
  };
  auto rowAbove = [this](int from) {
    for (int row = from - 1; row >= m_nFixedRows; --row) {
      if (GetRowHeight(row) > 0) return row;
    }
    return -1;
  };
  auto colRight = [this](int from) {
    for (int col = from + 1; col < m_nCols; ++col) {
      if (GetColumnWidth(col) > 0) return col;
    }
    return -1;
  };
  auto colLeft = [this](int from) {
    for (int col = from - 1; col >= m_nFixedCols; --col) {
      if (GetColumnWidth(col) > 0) return col;
    }
    return -1;
  };

  // The switch below only works out the target cell in `next`; selection, focus and scrolling
  // follow in one place after it.
  CCellID next = m_idCurrentCell;
  bool tabWrapped = false;  // Tab to the next row, Shift+Tab to the previous
  switch (nChar) {
    case VK_DELETE: CutSelectedText(); break;
    case VK_F2: OnEditCell(m_idCurrentCell.row, m_idCurrentCell.col, CPoint(-1, -1), VK_LBUTTON); break;
    case VK_DOWN:
      if (const int row = rowBelow(next.row); row >= 0) next.row = row;
      break;
    case VK_UP:
      if (const int row = rowAbove(next.row); row >= 0) next.row = row;
      break;
    case VK_LEFT:
      if (const int col = colLeft(next.col); col >= 0) next.col = col;
      break;
    case VK_RIGHT:
      if (const int col = colRight(next.col); col >= 0) next.col = col;
      break;
    case VK_TAB:
      if (shift) {
        // Wraps to the end of the visible row above, when there is one.
        const int col = colLeft(next.col);
        // From the first row that is not fixed there is no row to wrap to, and the focus stays.
        const int row = next.row > m_nFixedRows ? rowAbove(next.row) : -1;
        if (col >= 0) {
          next.col = col;
        } else if (row >= 0) {
          next.row = row;
          // Looks for the last visible column of that row. If all of them are hidden, `next` ends
          // on the first column that is not fixed.
          for (int last = m_nCols - 1; last >= m_nFixedCols; --last) {
            next.col = last;
            if (GetColumnWidth(last) > 0) break;
          }
          tabWrapped = true;
        }
      } else {
        // Tab alone leaves the grid here, with the focus cell and the selection as they were;
        // Shift+Tab has been handled above and still moves between cells.
        if (m_QuitFocusOnTab) {
          if (CWnd* parent = GetParent()) parent->SendMessage(WM_NEXTDLGCTL, 0, 0);
          return;
        }
        // Wraps to the start of the visible row below, when there is one:
        // past the last row there is no cell to focus.
        const int col = colRight(next.col);
        const int row = rowBelow(next.row);
        if (col >= 0) {
          next.col = col;
        } else if (row >= 0) {
          next.row = row;
          next.col = m_nFixedCols;
          while (next.col < m_nCols - 1 && GetColumnWidth(next.col) <= 0) ++next.col;
          tabWrapped = true;
        }
      }
      // A wrapped Tab is used up by the grid and is not passed on to the base class.
      if (!tabWrapped) CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
      break;
    case VK_NEXT: {
      const CCellID before = GetTopleftNonFixedCell();
      SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
      // SendMessage returns after the scroll is done, so the new top row can be read at once. The
      // focus moves as far as the view: a top row going from 1 to 21 takes the focus from 5 to 25.
      // If the view could not move, the focus goes to the last row.
      const int moved = GetTopleftNonFixedCell().row - before.row;
      next.row = moved != 0 ? std::min(next.row + moved, m_nRows - 1) : m_nRows - 1;
      break;
    }
    case VK_PRIOR: {
      const CCellID before = GetTopleftNonFixedCell();
      SendMessage(WM_VSCROLL, SB_PAGEUP, 0);
      // Negative when the view moved up, so adding it below lowers the row; the first row that is
      // not fixed is the limit.
      const int moved = GetTopleftNonFixedCell().row - before.row;
      next.row = moved != 0 ? std::max(next.row + moved, m_nFixedRows) : m_nFixedRows;
      break;
    }
    case VK_HOME:
      if (ctrl) {
        // Ctrl adds the vertical part; Home alone stays in the row, unless that row is hidden.
        SendMessage(WM_VSCROLL, SB_TOP, 0);
        next.row = m_nFixedRows;
      }
      SendMessage(WM_HSCROLL, SB_LEFT, 0);
      next.col = m_nFixedCols;
      while (next.col < m_nCols - 1 && GetColumnWidth(next.col) <= 0) ++next.col;
      while (next.row < m_nRows - 1 && GetRowHeight(next.row) <= 0) ++next.row;
      break;
    case VK_END:
      if (ctrl) {
        SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
        next.row = m_nRows - 1;
      }
      SendMessage(WM_HSCROLL, SB_RIGHT, 0);
      next.col = m_nCols - 1;
      while (next.col > m_nFixedCols + 1 && GetColumnWidth(next.col) <= 0) --next.col;
      while (next.row > m_nFixedRows + 1 && GetRowHeight(next.row) <= 0) --next.row;
      break;
    default: CWnd::OnKeyDown(nChar, nRepCnt, nFlags); break;
  }
  // Keys that do not move the focus end here, so the parent gets no change messages for them.
  if (next == m_idCurrentCell) return;

  // Skipped while a mouse selection runs. OnTimer sends arrow keys in that state, and they must
  // move the focus without replacing the mouse mode or the anchor.
  if (m_MouseMode == kMouseNothing) {
    m_PrevSelectedCellMap.clear();
    m_MouseMode = m_bListMode ? kMouseSelectRow : kMouseSelectCells;
    // Tab moves the anchor even with Shift.
    if (!shift || nChar == VK_TAB) m_SelectionStartCell = next;
    SendMessageToParent(next.row, next.col, static_cast<int>(LVN_ITEMCHANGING));
    OnSelecting(next);
    SendMessageToParent(next.row, next.col, static_cast<int>(LVN_ITEMCHANGED));
    // The parent gets the new row and the key, but not the column.
    if (CWnd* parent = GetParent()) parent->SendMessage(SSWM_GRIDCTRL_KEYDOWN, static_cast<WPARAM>(next.row), nChar);
    m_MouseMode = kMouseNothing;
  }
  SetFocusCell(next);

  bool scrolledHorz = false;
  bool scrolledVert = false;
  if (!IsCellVisible(next)) {
    // Scrolls one line in the direction of the key; EnsureVisible then covers what one line did
    // not bring into view.
    switch (nChar) {
      case VK_LEFT:
        SendMessage(WM_HSCROLL, SB_LINELEFT, 0);
        scrolledHorz = true;
        break;
      case VK_RIGHT:
        SendMessage(WM_HSCROLL, SB_LINERIGHT, 0);
        scrolledHorz = true;
        break;
      case VK_UP:
        SendMessage(WM_VSCROLL, SB_LINEUP, 0);
        scrolledVert = true;
        break;
      case VK_DOWN:
        SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
        scrolledVert = true;
        break;
      case VK_TAB:
        if (!tabWrapped) {
          SendMessage(WM_HSCROLL, shift ? SB_LINELEFT : SB_LINERIGHT, 0);
          scrolledHorz = true;
        } else {
          SendMessage(WM_VSCROLL, shift ? SB_LINEUP : SB_LINEDOWN, 0);
          // A wrapped Tab lands at the other end of the row, so the horizontal bar jumps to its
          // start, or to its end with Shift.
          SetScrollPos32(SB_HORZ, shift ? m_nHScrollMax : 0);
          scrolledHorz = scrolledVert = true;
        }
        break;
      default: break;
    }
    EnsureVisible(next);
    Invalidate();
  }
  EnsureVisible(next);
  // ScrollBy has no case for SB_ENDSCROLL: the message moves nothing more there.
  if (scrolledHorz) SendMessage(WM_HSCROLL, SB_ENDSCROLL, 0);
  if (scrolledVert) SendMessage(WM_VSCROLL, SB_ENDSCROLL, 0);
}

// ==== Characters ===================================================================================

void CGridCtrl::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // Escape and Tab have the same number as character and as virtual key, so the VK_ names work
  // here. With m_bHandleTabKey, Tab moves the focus in OnKeyDown and must not open the editor as
  // well.
  if (!KeyHeld(VK_CONTROL) && m_MouseMode == kMouseNothing && nChar != VK_ESCAPE &&
      !(nChar == VK_TAB && m_bHandleTabKey)) {
    OnEditCell(m_idCurrentCell.row, m_idCurrentCell.col, CPoint(-1, -1), nChar);
  }
  CWnd::OnChar(nChar, nRepCnt, nFlags);
}

LRESULT CGridCtrl::OnImeChar(WPARAM wParam, LPARAM) {
  const UINT nChar = static_cast<UINT>(wParam);
  if (!KeyHeld(VK_CONTROL) && m_MouseMode == kMouseNothing && nChar != VK_ESCAPE) {
    OnEditCell(m_idCurrentCell.row, m_idCurrentCell.col, CPoint(-1, -1), nChar);
  }
  // The message is not passed on: the default handling would turn it into a WM_CHAR, and OnChar
  // would start editing a second time.
  return 0;
}

UINT CGridCtrl::OnGetDlgCode() {
  UINT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
  // Ctrl+Tab is left to the dialog even when the grid handles Tab.
  if (m_bHandleTabKey && !KeyHeld(VK_CONTROL)) code |= DLGC_WANTTAB;
  return code;
}

// The header must be the first member of a GV_DISPINFO, as the cast relies on it. The editor puts
// its cell and text in the item, and the key that ended it in userData.
void CGridCtrl::OnEndInPlaceEdit(NMHDR* pNMHDR, LRESULT* pResult) {
  const GV_ITEM& item = reinterpret_cast<GV_DISPINFO*>(pNMHDR)->item;
  if (::IsWindow(m_hWnd)) OnEndEditCell(item.cellRow, item.cellColumn, item.cellText);
  // The key that ended the editor moves on and edits the next cell.
  const UINT key = static_cast<UINT>(item.userData);
  switch (key) {
    case VK_TAB:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
      OnKeyDown(key, 0, 0);
      OnEditCell(m_idCurrentCell.row, m_idCurrentCell.col, CPoint(-1, -1), key);
      break;
    default: break;
  }
  *pResult = 0;
}

// ==== Scroll bars ===================================================================================

void CGridCtrl::OnHScroll(UINT nSBCode, UINT, CScrollBar*) { ScrollBy(SB_HORZ, nSBCode); }

void CGridCtrl::OnVScroll(UINT nSBCode, UINT, CScrollBar*) { ScrollBy(SB_VERT, nSBCode); }

void CGridCtrl::HideTitleTip() { m_TitleTip.HideTip(); }

void CGridCtrl::ScrollBy(int nBar, UINT nSBCode) {
  // The editor and the tip belong to a cell's present place on screen, so both go before the cells
  // move.
  EndEditing();
  HideTitleTip();

  // Columns and widths for the horizontal bar, rows and heights for the
  // vertical one.
  const bool horz = nBar == SB_HORZ;
  const int count = horz ? m_nCols : m_nRows;
  const int fixedCount = horz ? m_nFixedCols : m_nFixedRows;
  const int maximum = horz ? m_nHScrollMax : m_nVScrollMax;
  auto size = [&](int i) { return horz ? GetColumnWidth(i) : GetRowHeight(i); };

  // Position and top-left cell are read before anything changes; the cases below compare with them
  // to decide whether to repaint.
  const int pos = GetScrollPos32(nBar);
  const CCellID topLeft = GetTopleftNonFixedCell();
  const int first = horz ? topLeft.col : topLeft.row;
  CRect client;
  GetClientRect(&client);
  // What moves: the client area without the fixed columns (rows).
  CRect moving = client;
  if (horz) {
    moving.left = GetFixedColumnWidth();
  } else {
    moving.top = GetFixedRowHeight();
  }
  const int page = horz ? moving.Width() : moving.Height();

  switch (nSBCode) {
    case SB_LINEUP:  // SB_LINELEFT
      // Goes back by the size of the nearest visible column or row before the first one shown. At
      // position 100 with a size of 60 before it, the new position is 40.
      if (pos > 0 && first > fixedCount) {
        int i = first - 1;
        while (i > fixedCount && size(i) <= 0) --i;
        SetScrollPos32(nBar, std::max(0, pos - size(i)));
        InvalidateRect(&moving);
      }
      break;
    case SB_LINEDOWN:  // SB_LINERIGHT
      if (pos < maximum) {
        int i = std::max(first, fixedCount);
        while (i < count - 1 && size(i) <= 0) ++i;
        SetScrollPos32(nBar, pos + std::max(size(i), 0));
        // If only hidden columns or rows are left, the step is 0 and nothing needs repainting.
        if (GetScrollPos32(nBar) != pos) InvalidateRect(&moving);
      }
      break;
    case SB_PAGEUP:
      if (pos > 0) {
        SetScrollPos32(nBar, std::max(0, pos - page));
        InvalidateRect(&moving);
      }
      break;
    case SB_PAGEDOWN:
      if (pos < maximum) {
        SetScrollPos32(nBar, std::min(maximum, pos + page));
        InvalidateRect(&moving);
      }
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
      // The message's own position is not used, since it carries only 16 bits; the bar is asked
      // instead.
      SetScrollPos32(nBar, GetScrollPos32(nBar, TRUE));
      // Drops the stored top-left cell, so that the next line compares the old one with that of
      // the new position.
      m_idTopLeftCell.row = -1;
      if (GetTopleftNonFixedCell() != topLeft) InvalidateRect(&moving);
      break;
    }
    case SB_TOP:  // SB_LEFT
      if (pos > 0) {
        SetScrollPos32(nBar, 0);
        Invalidate();
      }
      break;
    case SB_BOTTOM:  // SB_RIGHT
      if (pos < maximum) {
        SetScrollPos32(nBar, maximum);
        Invalidate();
      }
      break;
    default: break;
  }
}

// ==== Timer and capture ==============================================================================

void CGridCtrl::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != kGridSelectionTimerId) {
    CWnd::OnTimer(nIDEvent);
    return;
  }
  CPoint point;
  if (!::GetCursorPos(&point)) return;
  ScreenToClient(&point);
  CRect client;
  GetClientRect(&client);
  const int fixedRowHeight = GetFixedRowHeight();
  const int fixedColWidth = GetFixedColumnWidth();
  // Clamped for the case where the pointer has left on one side only, or on two: at x 900 over a
  // client 800 wide, the cell is looked up at 800.
  const int x = std::clamp(static_cast<int>(point.x), static_cast<int>(client.left), static_cast<int>(client.right));
  const int y = std::clamp(static_cast<int>(point.y), static_cast<int>(client.top), static_cast<int>(client.bottom));

  // Outside the cells the selection follows the scrolled focus.
  if (point.y > client.bottom) {
    // OnKeyDown runs at once and, as the mouse mode is a selecting one, moves only the focus and
    // the view. The selection is therefore extended here, from the cell now at the edge.
    SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    OnSelecting(GetCellFromPt(CPoint(x, client.bottom)));
  } else if (point.y < fixedRowHeight) {
    SendMessage(WM_KEYDOWN, VK_UP, 0);
    OnSelecting(GetCellFromPt(CPoint(x, fixedRowHeight + 1)));
  }
  // Tested apart from the vertical direction, so a pointer beyond a corner scrolls both ways.
  if (point.x > client.right) {
    SendMessage(WM_KEYDOWN, VK_RIGHT, 0);
    OnSelecting(GetCellFromPt(CPoint(client.right, y)));
  } else if (point.x < fixedColWidth) {
    SendMessage(WM_KEYDOWN, VK_LEFT, 0);
    OnSelecting(GetCellFromPt(CPoint(fixedColWidth + 1, y)));
  }
}

void CGridCtrl::OnCaptureChanged(CWnd* pWnd) {
  // The grid taking the capture again is no loss of it.
  if (pWnd != nullptr && pWnd->GetSafeHwnd() == m_hWnd) return;
  if (m_nTimerID != 0) {
    KillTimer(m_nTimerID);
    m_nTimerID = 0;
  }
  // Only a drag is dropped. OnLButtonUp releases the capture before it looks at the mouse mode, so
  // the other modes must survive this call.
  if (m_MouseMode == kMouseDragging) m_MouseMode = kMouseNothing;
}
