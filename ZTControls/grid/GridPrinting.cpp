// The grid's printing steps, its print margins, and its delimited text
// file: one line per row (fixed rows too), cells joined by a separator, in
// UTF-8 with CR LF; loading takes LF as well and lines of any length.
//
// Sections: printing / margins / save and load.
#include <fstream>
#include <string>
#include <vector>

#include "ZTControls/grid/GridCtrl.h"
#include "ZTControls/msgbox/ZTMessageBox.h"
#include "ztbase/text/Encoding.h"

// ==== Printing =============================================================================================

void CGridCtrl::OnBeginPrinting(CDC*, CPrintInfo*) {}

void CGridCtrl::OnPrint(CDC*, CPrintInfo*) {}

void CGridCtrl::OnEndPrinting(CDC*, CPrintInfo*) {}

void CGridCtrl::PrintFixedRowCells(int, int, int&, CRect&, CDC*, BOOL&) {}

void CGridCtrl::PrintColumnHeadings(CDC*, CPrintInfo*) {}

void CGridCtrl::PrintHeader(CDC*, CPrintInfo*) {}

void CGridCtrl::PrintFooter(CDC*, CPrintInfo*) {}

void CGridCtrl::PrintRowButtons(CDC*, CPrintInfo*) {}

// ==== Margins ===============================================================================================

void CGridCtrl::SetPrintMarginInfo(int nHeaderHeight, int nFooterHeight, int nLeftMargin, int nRightMargin,
                                   int nTopMargin, int nBottomMargin, int nGap) {
  // A negative value leaves that margin as it is.
  for (auto [value, member] : {std::pair{nHeaderHeight, &m_nHeaderHeight}, std::pair{nFooterHeight, &m_nFooterHeight},
                               std::pair{nLeftMargin, &m_nLeftMargin}, std::pair{nRightMargin, &m_nRightMargin},
                               std::pair{nTopMargin, &m_nTopMargin}, std::pair{nBottomMargin, &m_nBottomMargin},
                               std::pair{nGap, &m_nGap}}) {
    if (value >= 0) *member = value;
  }
}

void CGridCtrl::GetPrintMarginInfo(int& nHeaderHeight, int& nFooterHeight, int& nLeftMargin, int& nRightMargin,
                                   int& nTopMargin, int& nBottomMargin, int& nGap) const {
  nHeaderHeight = m_nHeaderHeight;
  nFooterHeight = m_nFooterHeight;
  nLeftMargin = m_nLeftMargin;
  nRightMargin = m_nRightMargin;
  nTopMargin = m_nTopMargin;
  nBottomMargin = m_nBottomMargin;
  nGap = m_nGap;
}

// ==== Save and load ==========================================================================================

BOOL CGridCtrl::Save(LPCTSTR filename, TCHAR chSeparator) {
  std::ofstream file(zt::WideToUtf8(filename != nullptr ? filename : L""), std::ios::binary | std::ios::trunc);
  if (!file) {
    CZTMessageBox(L"Unable to save grid list");
    return FALSE;
  }
  const wchar_t separator[2] = {chSeparator, L'\0'};
  for (int row = 0; row < m_nRows; ++row) {
    std::wstring line;
    for (int col = 0; col < m_nCols; ++col) {
      line += GetItemText(row, col).GetString();
      line += col + 1 < m_nCols ? separator : L"\r\n";
    }
    file << zt::WideToUtf8(line);
  }
  file.close();
  if (!file) {
    CZTMessageBox(L"Unable to save grid list");
    return FALSE;
  }
  return TRUE;
}

namespace {

// The fields of one line: each ends at a separator, a line break or the
// end; a separator at the very end gives no further field.
std::vector<std::wstring> Fields(const std::wstring& line, wchar_t separator) {
  std::vector<std::wstring> fields;
  size_t start = 0;
  while (start < line.size()) {
    const size_t at = line.find(separator, start);
    if (at == std::wstring::npos) {
      fields.push_back(line.substr(start));
      break;
    }
    fields.push_back(line.substr(start, at - start));
    start = at + 1;
  }
  return fields;
}

}  // namespace

BOOL CGridCtrl::Load(LPCTSTR filename, TCHAR chSeparator) {
  if (m_bVirtualMode) return FALSE;
  std::ifstream file(zt::WideToUtf8(filename != nullptr ? filename : L""), std::ios::binary);
  if (!file) {
    CZTMessageBox(L"Unable to load grid data");
    return FALSE;
  }
  DeleteAllItems();
  // Whole lines of any length; CR LF or LF.
  std::string bytes;
  int lineNumber = 0;
  while (std::getline(file, bytes)) {
    if (!bytes.empty() && bytes.back() == '\r') bytes.pop_back();
    const std::vector<std::wstring> fields = Fields(zt::Utf8ToWide(bytes), chSeparator);
    if (lineNumber == 0) {
      for (const std::wstring& field : fields) InsertColumn(field.c_str(), DT_SINGLELINE | DT_VCENTER | DT_CENTER, -1);
    } else {
      const int row = fields.empty() ? -1 : InsertRow(fields[0].c_str(), -1);
      for (size_t k = 1; row >= 0 && k < fields.size() && static_cast<int>(k) < m_nCols; ++k) {
        SetItemText(row, static_cast<int>(k), fields[k].c_str());
        SetModified(TRUE, row, static_cast<int>(k));
      }
    }
    ++lineNumber;
  }
  const bool failed = file.bad();
  AutoSizeColumns(static_cast<UINT>(GetAutoSizeStyle()));
  if (failed) {
    CZTMessageBox(L"Unable to load grid data");
    return FALSE;
  }
  return TRUE;
}
