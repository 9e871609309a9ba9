/*
 * Keeps the ticks of one contract and lays them out as text cells in grids side by side. SetStatic
 * empties the store and SetTicks adds to it; both end in RedrawGrid, as do resizing and the paging
 * keys. RedrawGrid works out rows and pages from the grid height, SelectRows picks the range a
 * grid shows, and Row formats a tick when first needed. The tick, row and formatted lists run in
 * parallel by index, so they must grow, shrink and empty together.
 */
#include "ztwnd/quote/QuoteTickWnd.h"

#include <algorithm>

#include "ztbase/config/ZtCfg.h"
#include "ztbase/format/DataFormatter.h"
#include "ztwnd/infolayout/InfoLayoutConfig.h"

namespace {

// References at or above this are the feeds' "no value" marks.
constexpr double kNoReference = 4294967295.0;
constexpr int kTickFont = 5;
constexpr int kNoGridLines = 0;
constexpr UINT kFirstColumnFormat = DT_LEFT | DT_VCENTER;
constexpr UINT kOtherColumnFormat = DT_RIGHT | DT_VCENTER;

// Zero, the default for a price the server left out, and negative values do not count as a
// reference either.
bool ValidReference(double price) { return price > 0 && price < kNoReference; }

struct Column {
  const wchar_t* title;
  std::wstring CQuoteTickWnd::tagGVTickRow::*text;
};

}  // namespace

IMPLEMENT_DYNAMIC(CQuoteTickWnd, CWnd)

BEGIN_MESSAGE_MAP(CQuoteTickWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_PAINT()
  ON_WM_SIZE()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CQuoteTickWnd::tagGVTickRow::tagGVTickRow() : clrPrice(ZtCfg().GetColor("T1")) {}

CQuoteTickWnd::CQuoteTickWnd(int gridCount, EmTickAlign align)
    : m_vecGrids(static_cast<size_t>(std::max(gridCount, 0)), nullptr), m_emAlign(align) {
  ZtCfg cfg;
  m_clrBack = cfg.GetColor("L3");
  m_clrRow1 = cfg.GetColor("bg1");
  m_clrRow2 = cfg.GetColor("bg8");
}

CQuoteTickWnd::~CQuoteTickWnd() {
  // Grids whose window never existed are still ours.
  for (CGridCtrlEx*& grid : m_vecGrids) {
    delete grid;
    grid = nullptr;
  }
}

int CQuoteTickWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  for (CGridCtrlEx*& grid : m_vecGrids) {
    grid = new CGridCtrlEx();
    grid->Create(CRect(0, 0, 0, 0), this, m_nNextId, WS_CHILD | WS_VISIBLE);
    grid->SetGridLines(kNoGridLines);
    grid->SetFixedRowCount(1);
    grid->SetFixedColumnCount(3);
    grid->SetTextBkColor1(m_clrRow1);
    grid->SetTextBkColor2(m_clrRow2);
    // The title row and the room under the last row take the window's
    // colours, not the control's face.
    grid->SetFixedBkColor(m_clrRow1);
    grid->SetGridBkColor(m_clrBack);
    grid->EnableSelection(FALSE);
    grid->SetRowResize(FALSE);
    grid->SetColumnResize(FALSE);
    grid->SetRowCount(1);
    ++m_nNextId;
  }
  return 0;
}

void CQuoteTickWnd::OnDestroy() {
  for (CGridCtrlEx*& grid : m_vecGrids) {
    // A grid without a window stays in its slot for the destructor; deleted ones are set to null
    // so that it does not free them twice.
    if (grid == nullptr || grid->m_hWnd == nullptr) continue;
    grid->DestroyWindow();
    delete grid;
    grid = nullptr;
  }
  CWnd::OnDestroy();
}

void CQuoteTickWnd::OnPaint() {
  CPaintDC paint(this);
  CRect rc;
  GetClientRect(&rc);
  // One fill needs no double buffer: the grids cover the rest.
  paint.FillSolidRect(&rc, m_clrBack);
}

void CQuoteTickWnd::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  if (m_vecGrids.empty()) return;
  CRect rc;
  GetClientRect(&rc);
  // The grids get equal widths with one pixel between them where the background shows: 803 wide
  // with four grids gives 200 each, at 0, 201, 402 and 603.
  const int width = rc.Width() / static_cast<int>(m_vecGrids.size());
  int x = rc.left;
  for (CGridCtrlEx* grid : m_vecGrids) {
    if (grid == nullptr || grid->m_hWnd == nullptr) continue;
    grid->MoveWindow(x, rc.top, width, rc.Height(), TRUE);
    x += width + 1;
  }
  RedrawGrid();
}

void CQuoteTickWnd::SetStatic(const tagGVStatic& info) {
  m_vecTicks.clear();
  m_vecRows.clear();
  m_vecFormatted.clear();
  m_strCode = info.strCode;
  m_strName = info.strName;
  m_strExchange = info.strExchange;
  m_dPreClose = info.dPreClose;
  m_dPreSettle = info.dPreSettle;
  m_strKey = m_strCode + "." + m_strExchange;
  // A new contract starts on its newest page, wherever the last one was paged.
  m_bFollow = true;
  RedrawGrid();
}

void CQuoteTickWnd::SetTicks(const std::vector<tagGVTick>& ticks) {
  m_vecTicks.insert(m_vecTicks.end(), ticks.begin(), ticks.end());
  m_vecRows.resize(m_vecTicks.size());
  m_vecFormatted.resize(m_vecTicks.size(), false);
  // Cut in steps of a tenth, so that a tick does not move every row.
  const size_t keep = kMaxNewestRows;
  // Trimming waits until the list passes 1100 rows and then cuts it back to 1000: at 1101 the
  // oldest 101 go, and the next cut comes only after another 101 ticks.
  if (m_emAlign == EmTickAlignNewest && m_vecTicks.size() > keep + keep / 10) {
    const auto drop = static_cast<std::ptrdiff_t>(m_vecTicks.size() - keep);
    m_vecTicks.erase(m_vecTicks.begin(), m_vecTicks.begin() + drop);
    m_vecRows.erase(m_vecRows.begin(), m_vecRows.begin() + drop);
    m_vecFormatted.erase(m_vecFormatted.begin(), m_vecFormatted.begin() + drop);
  }
  RedrawGrid();
}

const CQuoteTickWnd::tagGVTickRow& CQuoteTickWnd::Row(size_t index) const {
  tagGVTickRow& row = m_vecRows[index];
  if (m_vecFormatted[index]) return row;
  CDataFormatter& fmt = *CDataFormatter::GetInstance();
  fmt.SelectFmtObj(m_strKey);
  ZtCfg cfg;
  const tagGVTick& tick = m_vecTicks[index];
  row.strTime = ZtCfg::UTF8toUNICODE(fmt.Format("fmt_time", tick.Time));
  row.strPrice = ZtCfg::UTF8toUNICODE(fmt.Format("fmt_price", tick.Price));
  row.strVolume = ZtCfg::UTF8toUNICODE(fmt.Format("fmt_volume", tick.Volume));
  // The reference is the previous settlement, else the previous close, else the tick's own price.
  // With settlement 0 and close 10, a price of 10.5 takes T3 and 10 takes T2; with no reference at
  // all the price takes T2.
  const double reference =
      ValidReference(m_dPreSettle) ? m_dPreSettle : (ValidReference(m_dPreClose) ? m_dPreClose : tick.Price);
  row.clrPrice = tick.Price > reference ? cfg.GetColor("T3") : cfg.GetColor("T2");
  m_vecFormatted[index] = true;
  return row;
}

const std::vector<CQuoteTickWnd::tagGVTickRow>& CQuoteTickWnd::GetRows() const {
  for (size_t i = 0; i < m_vecTicks.size(); ++i) Row(i);
  return m_vecRows;
}

void CQuoteTickWnd::SelectRows(int grid, int dataRowsPerGrid, int dataRowsPerPage, size_t& first, size_t& count) const {
  first = 0;
  count = 0;
  // The current page starts at -1 and stays there until RedrawGrid first finds a page. The
  // newest-aligned list passes through this test too, though it does not use the page number
  // otherwise.
  if (m_nCurPage < 0 || dataRowsPerGrid <= 0) return;
  const size_t kept = m_vecTicks.size();
  const size_t perGrid = static_cast<size_t>(dataRowsPerGrid);
  if (m_emAlign == EmTickAlignNewest) {
    count = std::min(perGrid, kept);
    first = kept - count;
  } else if (m_emAlign == EmTickAlignPaged) {
    // Four grids of 20 data rows make pages of 80. On page 2 the first grid starts at 2 * 80 + 0 =
    // 160 and, with 170 ticks kept, shows ten rows; the second would start at 180, past the end,
    // and stays empty.
    const size_t start =
        static_cast<size_t>(m_nCurPage) * static_cast<size_t>(dataRowsPerPage) + static_cast<size_t>(grid) * perGrid;
    if (start < kept) {
      first = start;
      count = std::min(perGrid, kept - start);
    }
  }
}

void CQuoteTickWnd::RedrawGrid() {
  std::vector<Column> columns = {
      {L"时间", &tagGVTickRow::strTime}, {L"价格", &tagGVTickRow::strPrice}, {L"手数", &tagGVTickRow::strVolume}};
  // Contracts of the quote panel's second class trade without volumes.
  if (std::shared_ptr<CItemTable> table = GetInfoLayoutConfig().Find(0); table && table->GetIndex(m_strKey) == 1) {
    columns.pop_back();
  }
  const int columnCount = static_cast<int>(columns.size());
  const int gridCount = static_cast<int>(m_vecGrids.size());
  ZtCfg cfg;
  const LOGFONTW font = cfg.GetFontStyle(kTickFont);
  const COLORREF text = cfg.GetColor("T1");
  for (int g = 0; g < gridCount; ++g) {
    CGridCtrlEx* grid = m_vecGrids[static_cast<size_t>(g)];
    if (grid == nullptr || grid->m_hWnd == nullptr) continue;
    CRect rc;
    grid->GetClientRect(&rc);
    if (rc.Height() <= 0 || rc.Width() <= 0) break;

    const int rows = rc.Height() / kRowHeight;
    // One row goes to the titles: a grid 525 high has 21 rows, 20 of them for ticks. The page
    // count rounds up, so 170 ticks at 80 a page make (170 + 79) / 80 = 3 pages.
    const int dataRowsPerGrid = rows - 1;
    const int dataRowsPerPage = dataRowsPerGrid * gridCount;
    // A grid too low for a data row has no pages.
    const int pageCount = dataRowsPerPage > 0
                              ? static_cast<int>((m_vecTicks.size() + static_cast<size_t>(dataRowsPerPage) - 1) /
                                                 static_cast<size_t>(dataRowsPerPage))
                              : 0;
    if (pageCount != m_nPageCount) {
      // The first grid settles the page before it picks rows, so later grids of the same height
      // find the count unchanged and show the same page. When following with no ticks, the page
      // goes back to -1.
      m_nPageCount = pageCount;
      if (m_bFollow) m_nCurPage = pageCount - 1;
    }
    size_t first = 0;
    size_t count = 0;
    SelectRows(g, dataRowsPerGrid, dataRowsPerPage, first, count);

    grid->SetColumnCount(columnCount);
    grid->SetRowCount(rows);
    const int width = rc.Width();
    GV_ITEM item;
    item.validMask = ITM_TEXT | ITM_TEXTCOLOUR | ITM_FONT | ITM_FORMAT | ITM_MARGIN;
    item.fontSpec = font;
    for (int r = 0; r < rows; ++r) {
      // Row 0 holds the titles, so grid row r shows tick first + r - 1. Rows past the range get a
      // null pointer and are blanked, which clears text left from an earlier page.
      const tagGVTickRow* row = r > 0 && static_cast<size_t>(r - 1) < count ? &Row(first + r - 1) : nullptr;
      for (int c = 0; c < columnCount; ++c) {
        item.cellRow = r;
        item.cellColumn = c;
        item.drawFormat = c == 0 ? kFirstColumnFormat : kOtherColumnFormat;
        item.marginPx = static_cast<UINT>(c == 1 ? width / 21 : width / 13);
        item.textColour = text;
        if (r == 0) {
          item.cellText = columns[static_cast<size_t>(c)].title;
          grid->SetColumnWidth(c, width / columnCount);
        } else if (row != nullptr) {
          item.cellText = (row->*columns[static_cast<size_t>(c)].text).c_str();
          if (c == 1) item.textColour = row->clrPrice;
        } else {
          item.cellText = L"";
        }
        grid->SetItem(&item);
      }
    }
    for (int r = 0; r < rows; ++r) grid->SetRowHeight(r, kRowHeight);
    grid->Refresh();
  }
}

BOOL CQuoteTickWnd::PreTranslateMessage(MSG* msg) {
  if (msg->message != WM_KEYDOWN || !m_bKeyDown) return CWnd::PreTranslateMessage(msg);
  switch (msg->wParam) {
    // Returning TRUE ends the message here, so Return does not reach the grid.
    case VK_RETURN: return TRUE;
    case VK_PRIOR:
    case VK_UP:
      if (m_nCurPage > 0) {
        --m_nCurPage;
        // Paging up stops following, so new ticks do not pull the reader forward; paging down to
        // the last page resumes it. Of 3 pages, Up moves from 2 to 1 and Down returns to 2.
        m_bFollow = false;
      }
      break;
    case VK_NEXT:
    case VK_DOWN:
      if (m_nCurPage < m_nPageCount - 1) {
        ++m_nCurPage;
        if (m_nCurPage == m_nPageCount - 1) m_bFollow = true;
      }
      break;
    default: return CWnd::PreTranslateMessage(msg);
  }
  RedrawGrid();
  return CWnd::PreTranslateMessage(msg);
}
