// The grid's clipboard and drag-and-drop: the guarded text change, cut,
// clear, copy as CF_TEXT in GBK (rows by CR LF, cells by Tab), paste, the
// edit commands and the four drop handlers for text, row and column drags.
//
// Sections: guarded change / copy and paste / edit commands / dragging.
#include <algorithm>
#include <cstring>
#include <cwctype>
#include <string>
#include <vector>

#include "ZTControls/ControlMessages.h"
#include "ZTControls/grid/GridCtrl.h"
#include "platform/mfc/Edit.h"
#include "ztbase/text/Encoding.h"

namespace {

// Strips white space at both ends, carriage returns included. Paste relies on that: it splits
// lines at LF alone, so the last field of a CR LF line still carries the CR.
std::wstring Trimmed(const std::wstring& text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && std::iswspace(static_cast<wint_t>(text[begin]))) ++begin;
  while (end > begin && std::iswspace(static_cast<wint_t>(text[end - 1]))) --end;
  return text.substr(begin, end - begin);
}

// Pieces of the text between separators (any of `separators`).
std::vector<std::wstring> Split(const std::wstring& text, const wchar_t* separators) {
  // There is always at least one piece, and neighbouring separators give empty ones: "a", Tab,
  // Tab, "b" becomes "a", "" and "b", which keeps later fields in their columns.
  std::vector<std::wstring> pieces;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find_first_of(separators, start);
    pieces.push_back(text.substr(start, at == std::wstring::npos ? std::wstring::npos : at - start));
    if (at == std::wstring::npos) break;
    start = at + 1;
  }
  return pieces;
}

}  // namespace

// ==== Guarded change =================================================================================

void CGridCtrl::ValidateAndModifyCellContents(int nRow, int nCol, LPCTSTR strText) {
  // Cut, clear and paste all write through here, so each cell is put to the parent on its own and
  // one refusal does not stop the others. A negative answer refuses the change, either before the
  // text is written or after it.
  if (!IsCellEditable(nRow, nCol)) return;
  if (SendMessageToParent(nRow, nCol, static_cast<int>(LVN_BEGINLABELEDITW)) < 0) return;
  // The parent may have changed the grid while it was asked.
  if (!IsValid(nRow, nCol)) return;
  const CString old = GetItemText(nRow, nCol);
  // Equal text ends here: nothing is written or marked as modified, and the parent gets no end
  // notice for the begin notice it has had.
  if (old.Compare(strText) == 0) return;
  // Read before the write, so that a refused change can put the flag back as it was.
  const BOOL wasModified = GetModified(nRow, nCol);
  SetItemText(nRow, nCol, strText);
  // The new text is already in the cell while the validation and the parent judge it, so either
  // can read it from the grid.
  if (ValidateEdit(nRow, nCol, strText) && SendMessageToParent(nRow, nCol, static_cast<int>(LVN_ENDLABELEDITW)) >= 0) {
    SetModified(TRUE, nRow, nCol);
    RedrawCell(nRow, nCol);
  } else {
    SetItemText(nRow, nCol, old);
    if (!wasModified) SetModified(FALSE, nRow, nCol);
  }
}

void CGridCtrl::CutSelectedText() {
  if (!IsEditable()) return;
  // A copy: the parent's answers may change the selection.
  const CellMap selected = m_SelectedCellMap;
  // Only the text is emptied; the cells themselves stay.
  for (const auto& [key, cell] : selected) ValidateAndModifyCellContents(cell.row, cell.col, L"");
}

void CGridCtrl::ClearCells(CCellRange range) {
  for (int row = range.GetMinRow(); row <= range.GetMaxRow(); ++row) {
    // Rows of height zero and columns of width zero are hidden and keep their text, so nothing the
    // user cannot see is cleared.
    if (GetRowHeight(row) == 0) continue;
    for (int col = range.GetMinCol(); col <= range.GetMaxCol(); ++col) {
      if (GetColumnWidth(col) != 0) ValidateAndModifyCellContents(row, col, L"");
    }
  }
  Refresh();
}

// ==== Copy and paste ===================================================================================

COleDataSource* CGridCtrl::CopyTextFromGrid() {
  const CCellRange selection = GetSelectedCellRange();
  if (!IsValid(selection)) return nullptr;
  // In virtual mode the owner is told which range is about to be read; the hint with -1 in every
  // place, sent after the loop, says the reading is over.
  if (m_bVirtualMode) SendCacheHintToParent(selection);

  CSharedFile file(GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT, 4096);
  bool written = true;
  for (int row = selection.GetMinRow(); row <= selection.GetMaxRow() && written; ++row) {
    if (GetRowHeight(row) == 0) continue;
    // An unselected cell of the range leaves its field empty.
    std::wstring line;
    for (int col = selection.GetMinCol(); col <= selection.GetMaxCol(); ++col) {
      if (GetColumnWidth(col) == 0) continue;
      if (IsCellSelected(row, col)) line += GetItemText(row, col).GetString();
      // A field left empty still gets its Tab. With columns 1 to 3 and only 1 and 3 selected, the
      // line reads "a", Tab, Tab, "c", and a later paste puts "c" two columns along.
      if (col != selection.GetMaxCol()) line += L'\t';
    }
    if (row != selection.GetMaxRow()) line += L"\r\n";
    const std::string bytes = zt::WideToGbk(line);
    written = file.Write(bytes.data(), static_cast<UINT>(bytes.size())) != FALSE;
  }
  const char end = '\0';
  // CF_TEXT ends in a zero byte, and this one counts towards the length taken below.
  written = written && file.Write(&end, 1) != FALSE;
  if (m_bVirtualMode) SendCacheHintToParent(CCellRange(-1, -1, -1, -1));

  // Read before Detach, which hands over the memory block and resets the file.
  const SIZE_T length = static_cast<SIZE_T>(file.GetLength());
  HGLOBAL mem = file.Detach();
  if (!written || mem == nullptr) {
    // Once detached the block belongs to this method, so it has to be freed when no data source
    // takes it over.
    if (mem != nullptr) GlobalFree(mem);
    return nullptr;
  }
  // The file grows in steps of 4096 bytes, so the block may be larger than the text. If the
  // trimming fails, the old block is still valid and is used at its full size.
  HGLOBAL shrunk = GlobalReAlloc(mem, length, GMEM_DDESHARE | GMEM_ZEROINIT | GMEM_MOVEABLE);
  if (shrunk != nullptr) mem = shrunk;
  auto* source = new COleDataSource;
  // The data source owns the memory from here on. The source itself goes to the caller: OnEditCopy
  // passes it to the clipboard, OnBeginDrag deletes it after the drag.
  source->CacheGlobalData(CF_TEXT, mem);
  return source;
}

BOOL CGridCtrl::PasteTextToGrid(CCellID cell, COleDataObject* pDataObject, BOOL bSelectPastedCells) {
  if (!IsValid(cell) || !IsCellEditable(cell) || pDataObject == nullptr || !pDataObject->IsDataAvailable(CF_TEXT)) {
    return FALSE;
  }
  // The block is the caller's to free, which is done as soon as its text has been converted.
  HGLOBAL mem = pDataObject->GetGlobalData(CF_TEXT);
  if (mem == nullptr) return FALSE;
  std::wstring text;
  if (const auto* bytes = static_cast<const char*>(GlobalLock(mem))) {
    // Bounded by the block: text from elsewhere need not end in a zero.
    text = zt::GbkToWide(bytes, strnlen(bytes, GlobalSize(mem)));
    GlobalUnlock(mem);
  }
  GlobalFree(mem);

  std::vector<std::wstring> lines = Split(text, L"\n");
  // A line break at the very end starts no line of its own.
  if (lines.size() > 1 && lines.back().empty()) lines.pop_back();

  int maxRow = -1;
  int maxCol = -1;
  int row = cell.row;
  for (const std::wstring& line : lines) {
    // Hidden rows and columns are passed over and not counted.
    while (row < m_nRows && GetRowHeight(row) <= 0) ++row;
    if (row >= m_nRows) break;
    int col = cell.col;
    // A comma parts fields as a Tab does. Pasting "1", Tab, "2", CR LF, "3" at row 2, column 1
    // fills (2,1), (2,2) and (3,1), when nothing there is hidden. Fields beyond the last column
    // are dropped, as are lines beyond the last row.
    for (const std::wstring& field : Split(line, L"\t,")) {
      while (col < m_nCols && GetColumnWidth(col) <= 0) ++col;
      if (col >= m_nCols) break;
      ValidateAndModifyCellContents(row, col, Trimmed(field).c_str());
      SetItemState(row, col, GetItemState(row, col) & ~CST_SELECTED);
      // The extent counts each cell the paste reached, even one whose change was refused.
      maxRow = std::max(maxRow, row);
      maxCol = std::max(maxCol, col);
      ++col;
    }
    ++row;
  }

  // OnBeginDrag reads this range after a drop on the same grid, to spare the cells just written
  // from the cut.
  m_PastedRange = CCellRange(cell.row, cell.col, maxRow, maxCol);
  if (bSelectPastedCells) {
    SetSelectedRange(cell.row, cell.col, maxRow, maxCol, TRUE, TRUE);
  } else {
    ResetSelectedRange();
    Refresh();
  }
  return TRUE;
}

// ==== Edit commands ========================================================================================

void CGridCtrl::OnEditCopy() {
  // SetClipboard takes the data source over, so it is not deleted here.
  if (COleDataSource* source = CopyTextFromGrid()) source->SetClipboard();
}

void CGridCtrl::OnEditCut() {
  if (!IsEditable()) return;
  // The copy has to come first, since cutting empties the very texts it reads.
  OnEditCopy();
  CutSelectedText();
}

void CGridCtrl::OnEditPaste() {
  if (!IsEditable()) return;
  const CCellRange selection = GetSelectedCellRange();
  // The target is the selection's top left cell, failing that the current cell, and failing that
  // the first cell outside the fixed ones.
  CCellID target = IsValid(selection) ? selection.GetTopLeft() : m_idCurrentCell;
  if (!IsValid(target)) target = GetTopleftNonFixedCell();
  if (!IsValid(target)) return;

  // An open editor of the cell takes the paste itself.
  if (IsItemEditing(target.row, target.col)) {
    CGridCellBase* cell = GetCell(target.row, target.col);
    CWnd* editor = cell != nullptr ? cell->ReadEditor() : nullptr;
    // Only an edit box understands WM_PASTE here; with any other kind of editor the paste goes on
    // into the grid.
    if (editor != nullptr && editor->IsKindOf(RUNTIME_CLASS(CEdit))) {
      editor->SendMessage(WM_PASTE, 0, 0);
      return;
    }
  }
  COleDataObject data;
  if (data.AttachClipboard()) PasteTextToGrid(target, &data, TRUE);
}

void CGridCtrl::OnEditSelectAll() {
  // The notices enclose the selection: the first names the cell last clicked, the second the cell
  // that is current afterwards.
  SendMessageToParent(m_LeftClickDownCell.row, m_LeftClickDownCell.col, static_cast<int>(LVN_ITEMCHANGING));
  SelectAllCells();
  SendMessageToParent(m_idCurrentCell.row, m_idCurrentCell.col, static_cast<int>(LVN_ITEMCHANGED));
}

void CGridCtrl::OnUpdateEditCopy(CCmdUI* pCmdUI) { pCmdUI->Enable(GetSelectedCount() > 0); }

void CGridCtrl::OnUpdateEditCut(CCmdUI* pCmdUI) { pCmdUI->Enable(IsEditable() && GetSelectedCount() > 0); }

void CGridCtrl::OnUpdateEditPaste(CCmdUI* pCmdUI) {
  const CCellID cell = m_idCurrentCell;
  pCmdUI->Enable(IsValid(cell) && IsCellEditable(cell) && ::IsClipboardFormatAvailable(CF_TEXT));
}

void CGridCtrl::OnUpdateEditSelectAll(CCmdUI* pCmdUI) { pCmdUI->Enable(m_bEnableSelection); }

// ==== Dragging =============================================================================================

void CGridCtrl::OnBeginDrag() {
  // m_CurCol is the column being dragged, or -1 for none. Column drags go ahead even when drag and
  // drop is switched off; text and row drags do not.
  if (!m_bAllowDragAndDrop && m_CurCol == -1) return;
  const bool columnDrag = m_CurCol >= 0;
  // Only a drag of text may take the text away; rows and columns only move.
  const bool textDrag = !columnDrag && !m_bDragRowMode;
  // A column drag carries no data: the drop handlers work from m_CurCol, so an empty source is
  // enough to run the drag.
  COleDataSource* source = columnDrag ? new COleDataSource : CopyTextFromGrid();
  if (source == nullptr) return;

  const CCellRange selection = GetSelectedCellRange();
  SendMessageToParent(selection.GetMinRow(), selection.GetMinCol(), static_cast<int>(LVN_BEGINDRAG));
  m_MouseMode = kMouseDragging;
  m_bLMouseButtonDown = FALSE;

  // Taken before the drag, because a drop of text on this grid resets the selection in
  // PasteTextToGrid.
  const CellMap dragged = m_SelectedCellMap;
  // Cleared so that the range of an earlier paste cannot shield cells from the cut below.
  m_PastedRange = CCellRange();
  // The call returns when the drag has ended. A drop on this grid therefore runs OnDrop, and with
  // it the paste, before the next line.
  const DROPEFFECT effect = source->DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE);
  if (textDrag && effect == DROPEFFECT_MOVE) {
    // A drop on this grid cleared the selection: the dragged cells are cut,
    // except those the drop itself has just written.
    for (const auto& [key, cell] : dragged) {
      // If (1,1) and (1,2) are dragged onto (1,2), the drop writes (1,2) and (1,3). Only (1,1) is
      // then selected again and cut.
      if (IsValid(cell) && !m_PastedRange.InRange(cell)) {
        SetItemState(cell.row, cell.col, GetItemState(cell.row, cell.col) | CST_SELECTED);
      }
    }
    CutSelectedText();
  }
  delete source;
  // A drag that was not dropped leaves no column behind for the next one.
  m_CurCol = -1;
}

void CGridCtrl::SetDropHighlight(const CCellID& cell, bool on) {
  // Callers may pass the cell of a drag that is over nothing; the call then does nothing.
  if (!IsValid(cell)) return;
  const UINT state = GetItemState(cell.row, cell.col);
  SetItemState(cell.row, cell.col, on ? (state | CST_DROPTARGET) : (state & ~CST_DROPTARGET));
  RedrawCell(cell.row, cell.col);
}

DROPEFFECT CGridCtrl::OnDragEnter(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) {
  const bool columnDrag = m_CurCol >= 0;
  m_LastDragOverCell = GetCellFromPt(point, columnDrag);
  const DROPEFFECT effect = (dwKeyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
  if (!columnDrag) {
    if (!m_bAllowDragAndDrop || pDataObject == nullptr || !pDataObject->IsDataAvailable(CF_TEXT) ||
        !IsValid(m_LastDragOverCell) || !IsCellEditable(m_LastDragOverCell)) {
      return DROPEFFECT_NONE;
    }
  } else if (!IsValid(m_LastDragOverCell) || m_LastDragOverCell.row >= m_nFixedRows ||
             m_LastDragOverCell.col < m_nFixedCols) {
    // A column over anything but a movable header gets no highlight yet is not refused at this
    // point; OnDragOver judges it on the next move.
    return effect;
  }
  SetDropHighlight(m_LastDragOverCell, true);
  return effect;
}

DROPEFFECT CGridCtrl::OnDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) {
  const CCellID cell = GetCellFromPt(point);
  auto reject = [this] {
    // Removes the highlight and forgets the cell, so a rejected place does not remain as the
    // target for OnDrop.
    OnDragLeave();
    m_LastDragOverCell = CCellID();
    return DROPEFFECT_NONE;
  };
  if (m_CurCol >= 0) {
    // A column goes onto a header of another non-fixed column.
    if (!IsValid(cell) || cell.row >= m_nFixedRows || cell.col < m_nFixedCols) return reject();
  } else if (m_bDragRowMode) {
    if (!IsValid(cell) || cell.row < m_nFixedRows || cell.col < m_nFixedCols) return reject();
  } else {
    if (!m_bAllowDragAndDrop || !IsEditable() || pDataObject == nullptr || !pDataObject->IsDataAvailable(CF_TEXT)) {
      return DROPEFFECT_NONE;
    }
    if (!IsValid(cell)) return reject();
    if (!IsCellEditable(cell)) return DROPEFFECT_NONE;
  }
  // Repainting only on a change of cell keeps the many calls within one cell cheap.
  if (cell != m_LastDragOverCell) {
    SetDropHighlight(m_LastDragOverCell, false);
    m_LastDragOverCell = cell;
    SetDropHighlight(m_LastDragOverCell, true);
  }
  return (dwKeyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

void CGridCtrl::OnDragLeave() { SetDropHighlight(m_LastDragOverCell, false); }

BOOL CGridCtrl::OnDrop(COleDataObject* pDataObject, DROPEFFECT, CPoint) {
  m_MouseMode = kMouseNothing;
  // The drop goes to the cell last accepted by the drag handlers, not to the point passed in.
  const CCellID target = m_LastDragOverCell;
  if (m_CurCol == -1) {
    if (!m_bAllowDragAndDrop) return FALSE;
    if (IsEditable()) {
      // The read-only test concerns text alone; moving a row changes no cell's text.
      if (!m_bDragRowMode && (GetItemState(target.row, target.col) & CST_READONLY)) return FALSE;
    } else if (!m_bDragRowMode) {
      return FALSE;
    }
  }
  OnDragLeave();

  if (m_CurCol == -1) {
    // Pasted without selecting, so the cut that may follow in OnBeginDrag meets only the cells it
    // selects again itself.
    if (!m_bDragRowMode) return PasteTextToGrid(target, pDataObject, FALSE);
    if (m_bVirtualMode) {
      Reorder(m_CurRow, target.row);
    } else {
      MoveRow(m_CurRow, target.row);
    }
    Invalidate();
    return TRUE;
  }

  // A column onto a header of another column: its position moves there.
  if (!IsValid(target) || target.col == m_CurCol || target.row >= m_nFixedRows) return FALSE;
  const int from = m_CurCol;
  if (from < static_cast<int>(m_arColOrder.size()) && target.col < static_cast<int>(m_arColOrder.size())) {
    const int entry = m_arColOrder[static_cast<size_t>(from)];
    // Taking the entry out first makes it end up exactly at the target position. Moving 1 to 3
    // turns the order 0, 1, 2, 3 into 0, 2, 3, 1; moving 3 to 1 gives 0, 3, 1, 2.
    m_arColOrder.erase(m_arColOrder.begin() + from);
    m_arColOrder.insert(m_arColOrder.begin() + target.col, entry);
  }
  if (CWnd* parent = GetParent()) {
    // Sent after the order has changed, so a parent that reads the layout in its handler sees the
    // new one.
    parent->SendMessage(SSWM_GRIDCTRL_ONDROP, static_cast<WPARAM>(from), static_cast<LPARAM>(target.col));
  }
  m_CurCol = -1;
  Invalidate();
  return TRUE;
}
