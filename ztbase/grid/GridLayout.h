// CGridLayout: the ordered columns of one quote-list grid. A copy shares its
// column objects with the layout it came from, so widths and sort modes
// changed through the copy are seen through the original too. UI thread only.
#pragma once

#include <memory>
#include <vector>

#include "ztbase/ZtBaseExport.h"
#include "ztbase/grid/GridColumn.h"

class ZTBASE_API CGridLayout {
 public:
  CGridLayout() = default;
  CGridLayout(const CGridLayout&) = default;
  CGridLayout& operator=(const CGridLayout&) = default;
  ~CGridLayout() = default;

  void PushBack(std::shared_ptr<CGridColumn> column) { m_columns.push_back(std::move(column)); }
  int GetSize() const { return static_cast<int>(m_columns.size()); }
  // An index outside the list gives an empty pointer.
  std::shared_ptr<CGridColumn>& operator[](int index);
  bool IsSwaped() const { return m_swapped; }

  // Moves the column at `from` so that it stands at `to` (a dragged header);
  // positions outside the list change nothing.
  void Swap(int from, int to);
  // Position of the first sorted column, or -1.
  int GetSortColumn() const;
  // Cycles the column's sort mode none -> -1 -> 1 -> none; every other
  // column goes back to its defaults and to no sort.
  void SetSortColumn(int position);
  // Columns by ascending id with their configured sizes and no sort.
  void BackDefault();

 private:
  std::vector<std::shared_ptr<CGridColumn>> m_columns;
  bool m_swapped = false;
};
