// CGridColumn: one column of a quote-list layout: caption, sizes with their
// configured defaults, sort mode, and the quote fields (with their format
// names) and joining texts that make up a cell. Columns are shared between
// layouts; they are used on the UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ztbase/ZtBaseExport.h"

class ZTBASE_API CGridColumn {
 public:
  struct CGRIDFIELD {
    std::int32_t id = 0;   // the field's number in the file
    std::string field;     // quote field shown, such as "LastPrice"
    std::string fmt_func;  // format name for CDataFormatter::Format
  };

  // -1 shows "↓" behind the caption, 1 shows "↑"; which order each means is
  // the quote list's affair.
  enum EmSortMode : std::int32_t { EmSortNone = 0, EmSortDown = -1, EmSortUp = 1 };

  CGridColumn() = default;
  CGridColumn(const CGridColumn&) = default;
  CGridColumn& operator=(const CGridColumn&) = default;
  ~CGridColumn() = default;

  void SetID(std::uint32_t id) { m_id = id; }
  std::uint32_t GetID() const { return m_id; }
  void SetColumnName(const std::string& name) { m_name = name; }
  // The caption (UTF-8) with the arrow of the sort mode.
  std::string GetColumnName() const;

  void SetHeight(std::uint32_t v) { m_height = v; }
  std::uint32_t GetHeight() const { return m_height; }
  void SetDftHeight(std::uint32_t v) { m_dftHeight = v; }
  std::uint32_t GetDftHeight() const { return m_dftHeight; }
  void SetWidth(std::uint32_t v) { m_width = v; }
  std::uint32_t GetWidth() const { return m_width; }
  void SetDftWidth(std::uint32_t v) { m_dftWidth = v; }
  std::uint32_t GetDftWidth() const { return m_dftWidth; }
  void SetAlign(std::uint32_t v) { m_align = v; }
  std::uint32_t GetAlign() const { return m_align; }
  void SetDftAlign(std::uint32_t v) { m_dftAlign = v; }
  std::uint32_t GetDftAlign() const { return m_dftAlign; }
  void SetMargin(std::uint32_t v) { m_margin = v; }
  std::uint32_t GetMargin() const { return m_margin; }
  void SetDftMargin(std::uint32_t v) { m_dftMargin = v; }
  std::uint32_t GetDftMargin() const { return m_dftMargin; }

  // Getters by index give an empty field or text outside their list.
  void PushFieldVct(CGRIDFIELD field) { m_fields.push_back(std::move(field)); }
  int GetFieldSize() const { return static_cast<int>(m_fields.size()); }
  const CGRIDFIELD& GetField(unsigned index) const;
  void PushConnectorVct(const std::string& text) { m_connectors.push_back(text); }
  int GetConnectorSize() const { return static_cast<int>(m_connectors.size()); }
  std::string GetConnector(unsigned index) const;
  void PushRefFieldVct(CGRIDFIELD field) { m_refFields.push_back(std::move(field)); }
  int GetRefFieldSize() const { return static_cast<int>(m_refFields.size()); }
  const CGRIDFIELD& GetRefField(unsigned index) const;

  void EnableSort(EmSortMode mode) { m_sortMode = mode; }
  EmSortMode GetSortMode() const { return m_sortMode; }

 private:
  friend class CGridLayout;
  // Sizes back to their configured values, no sort.
  void BackDefault();

  std::uint32_t m_id = 0;
  std::string m_name;
  std::uint32_t m_height = 0;
  std::uint32_t m_dftHeight = 0;
  std::uint32_t m_width = 0;
  std::uint32_t m_dftWidth = 0;
  std::uint32_t m_align = 0;
  std::uint32_t m_dftAlign = 0;
  std::uint32_t m_margin = 0;
  std::uint32_t m_dftMargin = 0;
  EmSortMode m_sortMode = EmSortNone;
  std::vector<CGRIDFIELD> m_fields;
  std::vector<std::string> m_connectors;  // texts between the fields of a cell
  std::vector<CGRIDFIELD> m_refFields;    // what the shown value is compared with
};
