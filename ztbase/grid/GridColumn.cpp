/*
 * Gives a quote-list column its caption with sort arrow, range-checked reads of its field and
 * connector lists, and the reset that CGridLayout calls to undo resizing and sorting.
 */
#include "ztbase/grid/GridColumn.h"

namespace {

// Both field getters return references, so the fallback must outlive the call.
const CGridColumn::CGRIDFIELD kNoField{};

}  // namespace

std::string CGridColumn::GetColumnName() const {
  if (m_sortMode < 0) return m_name + "↓";
  if (m_sortMode > 0) return m_name + "↑";
  return m_name;
}

const CGridColumn::CGRIDFIELD& CGridColumn::GetField(unsigned index) const {
  return index < m_fields.size() ? m_fields[index] : kNoField;
}

std::string CGridColumn::GetConnector(unsigned index) const {
  return index < m_connectors.size() ? m_connectors[index] : std::string();
}

const CGridColumn::CGRIDFIELD& CGridColumn::GetRefField(unsigned index) const {
  return index < m_refFields.size() ? m_refFields[index] : kNoField;
}

void CGridColumn::BackDefault() {
  m_height = m_dftHeight;
  m_width = m_dftWidth;
  m_align = m_dftAlign;
  m_margin = m_dftMargin;
  m_sortMode = EmSortNone;
}
