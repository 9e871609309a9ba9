/*
 * Keeps the column order of one grid: moves a column, cycles the sort mode of one column, and
 * restores order and sizes. Order and the moved flag belong to each layout, but sizes and sort
 * modes sit in the shared column objects, so a reset here also shows in other layouts holding
 * them.
 */
#include "ztbase/grid/GridLayout.h"

#include <algorithm>

std::shared_ptr<CGridColumn>& CGridLayout::operator[](int index) {
  if (index >= 0 && index < GetSize()) return m_columns[static_cast<size_t>(index)];
  // Handed out by reference: reset each time in case a caller wrote to it.
  thread_local std::shared_ptr<CGridColumn> none;
  none.reset();
  return none;
}

void CGridLayout::Swap(int from, int to) {
  int size = GetSize();
  // `to` counts positions after the column was taken out.
  if (from < 0 || from >= size || to < 0 || to > size - 1) return;
  // Taking the column out shifts those behind it left: with A B C D, moving 0 to 2 leaves B C D
  // and then gives B C A D.
  std::shared_ptr<CGridColumn> moved = std::move(m_columns[static_cast<size_t>(from)]);
  m_columns.erase(m_columns.begin() + from);
  m_columns.insert(m_columns.begin() + to, std::move(moved));
  m_swapped = true;
}

int CGridLayout::GetSortColumn() const {
  for (int i = 0; i < GetSize(); ++i) {
    const auto& column = m_columns[static_cast<size_t>(i)];
    if (column && column->GetSortMode() != CGridColumn::EmSortNone) return i;
  }
  return -1;
}

void CGridLayout::SetSortColumn(int position) {
  for (int i = 0; i < GetSize(); ++i) {
    const auto& column = m_columns[static_cast<size_t>(i)];
    if (!column) continue;
    // A position outside the list matches no column, so all are reset and the grid ends unsorted.
    if (i != position) {
      column->BackDefault();
      continue;
    }
    switch (column->GetSortMode()) {
      case CGridColumn::EmSortNone: column->EnableSort(CGridColumn::EmSortDown); break;
      case CGridColumn::EmSortDown: column->EnableSort(CGridColumn::EmSortUp); break;
      default: column->EnableSort(CGridColumn::EmSortNone); break;
    }
  }
}

void CGridLayout::BackDefault() {
  // The stable sort keeps columns with equal ids in their current order.
  std::stable_sort(m_columns.begin(), m_columns.end(),
                   [](const std::shared_ptr<CGridColumn>& a, const std::shared_ptr<CGridColumn>& b) {
                     // Empty pointers (only a caller can put them here) go last.
                     if (!a || !b) return a && !b;
                     return a->GetID() < b->GetID();
                   });
  for (const auto& column : m_columns) {
    if (column) column->BackDefault();
  }
  m_swapped = false;
}
