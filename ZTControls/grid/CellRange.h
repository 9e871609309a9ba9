// CCellID and CCellRange: a cell address of the grid (row, column) and a
// rectangle of cells with its bounds included. (-1, -1) is no cell and
// (-1, -1, -1, -1) the empty range; whether an address lies inside a given
// grid is the grid's IsValid. Plain values, any thread.
#pragma once

#include <algorithm>

#include "ZTControls/ZTControlsExport.h"

class ZTCONTROLS_API CCellID {
 public:
  explicit CCellID(int nRow = -1, int nCol = -1) : row(nRow), col(nCol) {}

  // Both coordinates non-negative (not yet checked against a grid).
  bool IsValid() const { return row >= 0 && col >= 0; }
  bool operator==(const CCellID& other) const { return row == other.row && col == other.col; }
  bool operator!=(const CCellID& other) const { return !(*this == other); }

  int row;
  int col;
};

class ZTCONTROLS_API CCellRange {
 public:
  explicit CCellRange(int nMinRow = -1, int nMinCol = -1, int nMaxRow = -1, int nMaxCol = -1) {
    Set(nMinRow, nMinCol, nMaxRow, nMaxCol);
  }

  void Set(int nMinRow = -1, int nMinCol = -1, int nMaxRow = -1, int nMaxCol = -1) {
    m_nMinRow = nMinRow;
    m_nMinCol = nMinCol;
    m_nMaxRow = nMaxRow;
    m_nMaxCol = nMaxCol;
  }

  // All four non-negative and each minimum at most its maximum.
  bool IsValid() const {
    return m_nMinRow >= 0 && m_nMinCol >= 0 && m_nMaxRow >= 0 && m_nMaxCol >= 0 && m_nMinRow <= m_nMaxRow &&
           m_nMinCol <= m_nMaxCol;
  }
  bool InRange(int row, int col) const {
    return row >= m_nMinRow && row <= m_nMaxRow && col >= m_nMinCol && col <= m_nMaxCol;
  }
  bool InRange(const CCellID& cell) const { return InRange(cell.row, cell.col); }
  CCellID GetTopLeft() const { return CCellID(m_nMinRow, m_nMinCol); }
  // The larger minimum and the smaller maximum on each side.
  CCellRange Intersect(const CCellRange& other) const {
    return CCellRange(std::max(m_nMinRow, other.m_nMinRow), std::max(m_nMinCol, other.m_nMinCol),
                      std::min(m_nMaxRow, other.m_nMaxRow), std::min(m_nMaxCol, other.m_nMaxCol));
  }

  int GetMinRow() const { return m_nMinRow; }
  int GetMinCol() const { return m_nMinCol; }
  int GetMaxRow() const { return m_nMaxRow; }
  int GetMaxCol() const { return m_nMaxCol; }
  void SetMinRow(int row) { m_nMinRow = row; }
  void SetMinCol(int col) { m_nMinCol = col; }
  void SetMaxRow(int row) { m_nMaxRow = row; }
  void SetMaxCol(int col) { m_nMaxCol = col; }

  bool operator==(const CCellRange& other) const {
    return m_nMinRow == other.m_nMinRow && m_nMinCol == other.m_nMinCol && m_nMaxRow == other.m_nMaxRow &&
           m_nMaxCol == other.m_nMaxCol;
  }
  bool operator!=(const CCellRange& other) const { return !(*this == other); }

 private:
  int m_nMinRow;
  int m_nMinCol;
  int m_nMaxRow;
  int m_nMaxCol;
};
