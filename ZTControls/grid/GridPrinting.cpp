// The grid's printing steps, its print margins, and its delimited text
// file: one line per row (fixed rows too), cells joined by a separator, in
// UTF-8 with CR LF; loading takes LF as well and lines of any length.
//
// Sections: printing / margins / save and load.
#include <algorithm>
#include <ctime>
#include <cwchar>
#include <fstream>
#include <string>
#include <vector>

#include "ZTControls/grid/GridCtrl.h"
#include "ZTControls/msgbox/ZTMessageBox.h"
#include "platform/mfc/Print.h"
#include "ztbase/text/Encoding.h"

// ==== Printing =============================================================================================

namespace {

constexpr wchar_t kAlphabet[] = L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSATUVWXYZ";

// A cell printed in its rectangle with its grid lines in black: below and
// right of it always, above and left only where a page's run of cells starts.
void PrintCell(CGridCtrl& grid, CDC* pDC, int row, int col, const CRect& rect, bool top, bool left) {
  // A missing cell prints no content but still gets its grid lines, so the page's ruling has no
  // holes.
  if (CGridCellBase* cell = grid.GetCell(row, col)) cell->PrintOut(pDC, row, col, rect);
  const int gridLines = grid.GetGridLines();
  CPen pen(PS_SOLID, 0, RGB(0, 0, 0));
  CPen* old = pDC->SelectObject(&pen);
  // Grid line style 1 draws horizontal lines, 2 vertical lines and 3 both. The rectangle is
  // inclusive and LineTo leaves out its end point, hence the + 1 on the far ends.
  if (gridLines == 1 || gridLines == 3) {
    pDC->MoveTo(rect.left, rect.bottom);
    pDC->LineTo(rect.right + 1, rect.bottom);
    // Cells lie edge to edge, so rect.top - 1 is where the cell above draws its bottom line. Only
    // a cell with nothing above it needs to draw that line itself.
    if (top) {
      pDC->MoveTo(rect.left, rect.top - 1);
      pDC->LineTo(rect.right + 1, rect.top - 1);
    }
  }
  if (gridLines == 2 || gridLines == 3) {
    pDC->MoveTo(rect.right, rect.top);
    pDC->LineTo(rect.right, rect.bottom + 1);
    if (left) {
      pDC->MoveTo(rect.left - 1, rect.top);
      pDC->LineTo(rect.left - 1, rect.bottom + 1);
    }
  }
  // The pen is a local object and has to be out of the DC before it is destroyed.
  pDC->SelectObject(old);
}

// Calls print(row) for the rows from `first` down while they fit the page,
// `rect` holding each row's top and bottom.
template <class Print>
void ForPageRows(const CGridCtrl& grid, int first, int pageHeight, CRect& rect, Print&& print) {
  // Starting at -1 puts the first row's top at 0. Rectangles are inclusive: two rows of height 20
  // give 0 to 19 and 20 to 39. Only top and bottom are set here; left and right belong to the
  // caller, whose callback reads the same rect.
  rect.bottom = -1;
  for (int row = first; row < grid.GetRowCount(); ++row) {
    rect.top = rect.bottom + 1;
    rect.bottom += grid.GetRowHeight(row);
    if (rect.bottom > pageHeight) break;
    print(row);
  }
}

// The first non-empty text of the window's parents, nearest first.
CString ParentTitle(const CWnd* wnd) {
  CString title;
  for (CWnd* parent = wnd->GetParent(); parent != nullptr && title.IsEmpty(); parent = parent->GetParent()) {
    parent->GetWindowText(title);
  }
  return title;
}

// The title stays empty when the string resource cannot be loaded, which is what makes Print fall
// back to a parent window's title.
CString AppTitle() {
  CString title;
  title.LoadString(AFX_IDS_APP_TITLE);
  return title;
}

// Selects a bold print font and transparent text for a header or footer band.
class BandText {
 public:
  // The bold font copies the given printer font and changes only its weight, so band text keeps
  // the size the page layout was measured with. The DC is borrowed and must outlive this object.
  BandText(CDC* pDC, CFont& printerFont) : dc_(pDC) {
    LOGFONTW lf{};
    printerFont.GetLogFont(&lf);
    lf.lfWeight = FW_BOLD;
    bold_.CreateFontIndirect(&lf);
    old_ = dc_->SelectObject(&bold_);
    oldMode_ = dc_->SetBkMode(TRANSPARENT);
  }
  // The old font goes back here, in the destructor's body, because bold_ is destroyed right after
  // it and must no longer be selected by then.
  ~BandText() {
    dc_->SetBkMode(oldMode_);
    dc_->SelectObject(old_);
  }
  BandText(const BandText&) = delete;
  BandText& operator=(const BandText&) = delete;

 private:
  CDC* dc_;
  CFont bold_;
  CFont* old_;
  int oldMode_;
};

void BandLine(CDC* pDC, int left, int right, int y) {
  CPen pen(PS_SOLID, 0, RGB(0, 0, 0));
  CPen* old = pDC->SelectObject(&pen);
  pDC->MoveTo(left, y);
  pDC->LineTo(right, y);
  pDC->SelectObject(old);
}

}  // namespace

// Runs a whole print job: get a printer DC, start the document, lay out the pages, print each one,
// then end or abort. With no dialog passed in, it shows its own and returns quietly if the user
// cancels. The local CDC owns the attached handle and deletes it on every way out.
void CGridCtrl::Print(CPrintDialog* pPrntDialog) {
  CDC dc;
  if (pPrntDialog == nullptr) {
    CPrintDialog dialog(
        FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIESANDCOLLATE | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE | PD_NOSELECTION);
    if (dialog.DoModal() != IDOK) return;
    dc.Attach(dialog.GetPrinterDC());
  } else {
    dc.Attach(pPrntDialog->GetPrinterDC());
  }
  if (dc.GetSafeHdc() == nullptr) return;
  dc.m_bPrinting = TRUE;

  CString title = AppTitle();
  if (title.IsEmpty()) title = ParentTitle(this);
  DOCINFO di;
  // Only a pointer into title's buffer is stored, so title must stay alive and unchanged until
  // StartDoc has run.
  di.lpszDocName = title;
  // A document that does not start prints nothing.
  if (dc.StartDoc(&di) <= 0) return;

  CPrintInfo info;
  info.m_rectDraw.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
  // This must come before the loop: it creates the printer font and sets the page count that
  // GetMaxPage returns.
  OnBeginPrinting(&dc, &info);
  bool printed = true;
  for (UINT page = info.GetMinPage(); page <= info.GetMaxPage() && printed; ++page) {
    dc.StartPage();
    info.m_nCurPage = page;
    OnPrint(&dc, &info);
    // A page that fails to end stops the loop, and the job is then aborted instead of completed.
    printed = dc.EndPage() > 0;
  }
  OnEndPrinting(&dc, &info);
  if (printed) {
    dc.EndDoc();
  } else {
    dc.AbortDoc();
  }
}

// Measures the font and paper and works out how many pages the grid needs. OnPrint relies on the
// sizes stored here, so it has to run first. Without a screen DC, 96 dots per inch is assumed.
void CGridCtrl::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) {
  if (pDC == nullptr || pInfo == nullptr) return;
  CDC* screen = GetDC();
  const int printerX = pDC->GetDeviceCaps(LOGPIXELSX);
  const int printerY = pDC->GetDeviceCaps(LOGPIXELSY);
  const int screenX = screen != nullptr ? screen->GetDeviceCaps(LOGPIXELSX) : 96;
  const int screenY = screen != nullptr ? screen->GetDeviceCaps(LOGPIXELSY) : 96;

  // A font left from an earlier job is released first, since the CFont object can hold only one
  // handle.
  m_PrinterFont.DeleteObject();
  m_PrinterFont.CreateFont(-10, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_CHARACTER_PRECIS,
                           CLIP_CHARACTER_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Arial");
  CFont* oldFont = pDC->SelectObject(&m_PrinterFont);
  // The width of 52 characters divided by 52 gives an average character width. Side margins are
  // counted in such widths; header, footer and gap are counted in character heights.
  m_CharSize = pDC->GetTextExtent(kAlphabet, 52);
  m_CharSize.cx /= 52;
  const int margins = m_CharSize.cx * (m_nLeftMargin + m_nRightMargin);

  m_PaperSize = CSize(pDC->GetDeviceCaps(HORZRES), pDC->GetDeviceCaps(VERTRES));
  if (m_bWysiwygPrinting) {
    // Paper pixels become screen pixels, then shrink to three quarters, which enlarges the print
    // by a third. For example, 4800 pixels at 600 dpi with a 96 dpi screen give 768, then 576
    // logical units.
    m_LogicalPageSize.cx = m_PaperSize.cx * screenX / printerX * 3 / 4;
    m_LogicalPageSize.cy = m_PaperSize.cy * screenY / printerY * 3 / 4;
  } else {
    // Here the logical page is as wide as the whole grid plus margins, so all columns share one
    // page and the mapping scales them to the paper. The height follows the paper's proportions:
    // width 1000 on 4800 by 6400 paper gives 1333.
    m_LogicalPageSize.cx = GetVirtualWidth() + margins;
    m_LogicalPageSize.cy = m_LogicalPageSize.cx * m_PaperSize.cy / std::max<LONG>(1, m_PaperSize.cx);
  }

  // What remains for ordinary rows once the bands, both gaps and the fixed rows, repeated on each
  // page, are taken off.
  m_nPageHeight =
      m_LogicalPageSize.cy - (m_nHeaderHeight + m_nFooterHeight + 2 * m_nGap) * m_CharSize.cy - GetFixedRowHeight();
  // A row that would overflow opens a new page and counts as its first row. With a page height of
  // 100 and five rows of 40, the sums 40, 80, 120 break at the third row and again at the fifth,
  // giving 3 pages.
  int pagesDown = 1;
  for (int row = m_nFixedRows, height = 0; row < m_nRows; ++row) {
    height += GetRowHeight(row);
    if (height > m_nPageHeight) {
      ++pagesDown;
      height = GetRowHeight(row);
    }
  }
  m_nPageWidth = m_LogicalPageSize.cx - (GetFixedColumnWidth() + margins);
  m_nPageMultiplier = 1;
  // Only this mode can spread columns over several pages, counted in the same way as the rows.
  // Otherwise the multiplier stays 1.
  if (m_bWysiwygPrinting) {
    for (int col = m_nFixedCols, width = 0; col < m_nCols; ++col) {
      width += GetColumnWidth(col);
      if (width > m_nPageWidth) {
        ++m_nPageMultiplier;
        width = GetColumnWidth(col);
      }
    }
  }
  m_nNumPages = pagesDown * m_nPageMultiplier;
  pInfo->SetMaxPage(static_cast<UINT>(m_nNumPages));
  pInfo->m_nCurPage = 1;

  if (screen != nullptr) ReleaseDC(screen);
  // m_PrinterFont must not stay selected, because OnEndPrinting deletes it. Each printing step
  // selects it again for itself.
  pDC->SelectObject(oldFont);
}

// Prints the page in m_nCurPage: header, headings, cells, footer. Its first row and column are
// found by counting from the start of the grid each time, so no page depends on an earlier one
// having been printed.
void CGridCtrl::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
  // Nothing is laid out before OnBeginPrinting.
  if (pDC == nullptr || pInfo == nullptr || m_nPageMultiplier <= 0) return;
  CFont* oldFont = pDC->SelectObject(&m_PrinterFont);
  // From here on, drawing uses logical units, and m_LogicalPageSize is stretched over the full
  // paper. The negative origin moves x = 0 right by the left margin.
  pDC->SetMapMode(MM_ANISOTROPIC);
  pDC->SetWindowExt(m_LogicalPageSize);
  pDC->SetViewportExt(m_PaperSize);
  pDC->SetWindowOrg(-m_nLeftMargin * m_CharSize.cx, 0);

  const int bandWidth = m_LogicalPageSize.cx - (m_nLeftMargin + m_nRightMargin) * m_CharSize.cx;
  pInfo->m_rectDraw.SetRect(0, 0, bandWidth, m_nHeaderHeight * m_CharSize.cy);
  PrintHeader(pDC, pInfo);
  // y = 0 now lies below the header, the gap and the fixed rows, so the page's first row starts at
  // 0 and the fixed rows take negative y values.
  pDC->OffsetWindowOrg(0, -(m_nHeaderHeight + m_nGap) * m_CharSize.cy - GetFixedRowHeight());

  // Pages run across before down: page n is vertical page ceil(n / across)
  // at position n mod across (0 meaning the last).
  const int page = static_cast<int>(pInfo->m_nCurPage);
  // With 3 pages across, page 5 is the second down and second across, and page 6 is the second
  // down and third across.
  const int pageDown = page / m_nPageMultiplier + (page % m_nPageMultiplier != 0 ? 1 : 0);
  const int pageAcross = page % m_nPageMultiplier == 0 ? m_nPageMultiplier : page % m_nPageMultiplier;

  m_nCurrPrintRow = m_nFixedRows;
  // Repeats the page breaks of OnBeginPrinting and must stay in step with them. For the first page
  // down, the loop does not run and the first ordinary row stands.
  for (int row = m_nFixedRows, height = 0, down = 1; row < m_nRows && down < pageDown; ++row) {
    height += GetRowHeight(row);
    if (height > m_nPageHeight) {
      height = GetRowHeight(row);
      if (++down == pageDown) m_nCurrPrintRow = row;
    }
  }
  m_nPrintColumn = m_nFixedCols;
  // Each pass skips one page's worth of columns. The inner break leaves m_nPrintColumn on the
  // first column that did not fit, which starts the next page across.
  for (int across = 1; across < pageAcross; ++across) {
    for (int width = 0; m_nPrintColumn < m_nCols; ++m_nPrintColumn) {
      width += GetColumnWidth(m_nPrintColumn);
      if (width > m_nPageWidth) break;
    }
  }

  // The page's columns start right of the fixed columns.
  pDC->OffsetWindowOrg(-GetFixedColumnWidth(), 0);
  // Both calls read m_nPrintColumn and m_nCurrPrintRow, so they can only follow the searches
  // above. The fixed columns are drawn at negative x.
  PrintColumnHeadings(pDC, pInfo);
  PrintRowButtons(pDC, pInfo);

  CRect rect;
  // ForPageRows sets the top and bottom of this same rect before each call, while the callback
  // restarts left and right for each row.
  ForPageRows(*this, m_nCurrPrintRow, m_nPageHeight, rect, [&](int row) {
    rect.right = -1;
    for (int col = m_nPrintColumn; col < m_nCols; ++col) {
      rect.left = rect.right + 1;
      rect.right += GetColumnWidth(col);
      if (rect.right > m_nPageWidth) break;
      PrintCell(*this, pDC, row, col, rect, row == m_nCurrPrintRow, col == m_nPrintColumn);
    }
  });

  pInfo->m_rectDraw.SetRect(0, 0, bandWidth, m_nFooterHeight * m_CharSize.cy);
  // An absolute origin replaces the offsets made for the cells and puts y = 0 at the top of the
  // footer. With a page height of 800 and a 20-unit footer, that is 780 units down.
  pDC->SetWindowOrg(-m_nLeftMargin * m_CharSize.cx, -(m_LogicalPageSize.cy - m_nFooterHeight * m_CharSize.cy));
  PrintFooter(pDC, pInfo);

  pDC->SetWindowOrg(0, 0);
  pDC->SelectObject(oldFont);
}

void CGridCtrl::OnEndPrinting(CDC*, CPrintInfo*) { m_PrinterFont.DeleteObject(); }

// Continues from rect.right and updates it, so a second call goes on where the first stopped.
// bFirst is shared in the same way: only the first cell over both calls draws a left line.
void CGridCtrl::PrintFixedRowCells(int nStartColumn, int nStopColumn, int& row, CRect& rect, CDC* pDC, BOOL& bFirst) {
  for (int col = nStartColumn; col < nStopColumn; ++col) {
    rect.left = rect.right + 1;
    rect.right += GetColumnWidth(col);
    if (rect.right > m_nPageWidth) break;
    PrintCell(*this, pDC, row, col, rect, row == 0, bFirst != FALSE);
    bFirst = FALSE;
  }
}

void CGridCtrl::PrintColumnHeadings(CDC* pDC, CPrintInfo*) {
  CFont* oldFont = pDC->SelectObject(&m_PrinterFont);
  // The fixed rows stand above the page's rows, the fixed columns left of its columns.
  CRect rect;
  // Chosen so that the last fixed row ends at -1, just above the page's rows. With a single fixed
  // row of 20, bottom starts at -21 and the row covers -20 to -1.
  rect.bottom = -GetFixedRowHeight() - 1;
  for (int row = 0; row < m_nFixedRows; ++row) {
    rect.top = rect.bottom + 1;
    rect.bottom += GetRowHeight(row);
    rect.right = -GetFixedColumnWidth() - 1;
    BOOL first = TRUE;
    PrintFixedRowCells(0, m_nFixedCols, row, rect, pDC, first);
    PrintFixedRowCells(m_nPrintColumn, m_nCols, row, rect, pDC, first);
  }
  pDC->SelectObject(oldFont);
}

void CGridCtrl::PrintRowButtons(CDC* pDC, CPrintInfo*) {
  CFont* oldFont = pDC->SelectObject(&m_PrinterFont);
  CRect rect;
  rect.right = -GetFixedColumnWidth() - 1;
  for (int col = 0; col < m_nFixedCols; ++col) {
    rect.left = rect.right + 1;
    rect.right += GetColumnWidth(col);
    // Goes column by column. ForPageRows starts again at the top for each one and leaves left and
    // right alone, so the column's position set above holds for all its rows.
    ForPageRows(*this, m_nCurrPrintRow, m_nPageHeight, rect,
                [&](int row) { PrintCell(*this, pDC, row, col, rect, row == m_nCurrPrintRow, col == 0); });
  }
  pDC->SelectObject(oldFont);
}

void CGridCtrl::PrintHeader(CDC* pDC, CPrintInfo* pInfo) {
  CRect rect(pInfo->m_rectDraw);
  {
    // The inner block restores the DC's font and background mode before the line is drawn. The
    // parent's title is centred and the application's title is right-aligned in the same band.
    BandText band(pDC, m_PrinterFont);
    const CString title = ParentTitle(this);
    if (!title.IsEmpty()) pDC->DrawText(title, &rect, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER);
    pDC->DrawText(AppTitle(), &rect, DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER);
  }
  BandLine(pDC, rect.left, rect.right, rect.bottom);
}

void CGridCtrl::PrintFooter(CDC* pDC, CPrintInfo* pInfo) {
  CRect rect(pInfo->m_rectDraw);
  BandLine(pDC, rect.left, rect.right, rect.top);
  BandText band(pDC, m_PrinterFont);
  CString page;
  page.Format(L"Page %d of %d", pInfo->m_nCurPage, pInfo->GetMaxPage());
  pDC->DrawText(page, &rect, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER);
  wchar_t now[128] = L"";
  // The clock is read for each page, so the pages of a long job can carry different times.
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  std::wcsftime(now, std::size(now), L"%c", &local);
  pDC->DrawText(now, -1, &rect, DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER);
}

// ==== Margins ===============================================================================================

void CGridCtrl::SetPrintMarginInfo(int nHeaderHeight, int nFooterHeight, int nLeftMargin, int nRightMargin,
                                   int nTopMargin, int nBottomMargin, int nGap) {
  // A negative value leaves that margin as it is.
  for (auto [value, member] :
       {std::pair{nHeaderHeight, &m_nHeaderHeight}, std::pair{nFooterHeight, &m_nFooterHeight},
        std::pair{nLeftMargin, &m_nLeftMargin}, std::pair{nRightMargin, &m_nRightMargin},
        std::pair{nTopMargin, &m_nTopMargin}, std::pair{nBottomMargin, &m_nBottomMargin}, std::pair{nGap, &m_nGap}}) {
    // Zero is a valid setting and is stored; only negative values are skipped. Each pair holds a
    // new value and the address of the member it goes to.
    if (value >= 0) *member = value;
  }
}

void CGridCtrl::GetPrintMarginInfo(int& nHeaderHeight, int& nFooterHeight, int& nLeftMargin, int& nRightMargin,
                                   int& nTopMargin, int& nBottomMargin, int& nGap) const {
  // These are the stored counts, not lengths: printing multiplies them by the measured character
  // size.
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
  // Binary mode keeps the CR LF written below from being translated. An existing file is emptied
  // as soon as it is opened.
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
      // The separator goes only between cells, and the last cell is followed by the line end. A
      // row of three cells therefore has two separators.
      line += col + 1 < m_nCols ? separator : L"\r\n";
    }
    file << zt::WideToUtf8(line);
  }
  // Closing writes out what is still buffered, so the stream is tested afterwards to catch a late
  // failure such as a full disk.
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
  // With ; as separator, "a;;b;" gives "a", an empty field and "b". An empty line gives no fields
  // at all.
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

// The first line supplies the column headings and each later non-empty line a row. Virtual mode is
// refused. The grid is cleared only once the file is open, so a failed open leaves it as it was.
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
    // getline removes only the LF, so the CR of a CR LF pair is taken off here.
    if (!bytes.empty() && bytes.back() == '\r') bytes.pop_back();
    const std::vector<std::wstring> fields = Fields(zt::Utf8ToWide(bytes), chSeparator);
    if (lineNumber == 0) {
      for (const std::wstring& field : fields) InsertColumn(field.c_str(), DT_SINGLELINE | DT_VCENTER | DT_CENTER, -1);
    } else {
      // A blank line has no fields and adds no row. The first field goes in with the row itself,
      // so the loop starts at 1; it ignores fields beyond the last column and is skipped if the
      // insert fails.
      const int row = fields.empty() ? -1 : InsertRow(fields[0].c_str(), -1);
      for (size_t k = 1; row >= 0 && k < fields.size() && static_cast<int>(k) < m_nCols; ++k) {
        SetItemText(row, static_cast<int>(k), fields[k].c_str());
        SetModified(TRUE, row, static_cast<int>(k));
      }
    }
    ++lineNumber;
  }
  // Reaching the end of the file also stops getline, but only a real read error sets bad(). Rows
  // read before such an error stay in the grid, and the columns are still sized.
  const bool failed = file.bad();
  AutoSizeColumns(static_cast<UINT>(GetAutoSizeStyle()));
  if (failed) {
    CZTMessageBox(L"Unable to load grid data");
    return FALSE;
  }
  return TRUE;
}
