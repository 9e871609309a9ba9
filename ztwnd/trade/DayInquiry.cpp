/*
 * Drives a query page through virtual steps that derived pages fill in. Creation makes the grid,
 * sets up the columns and starts the first query; each response message hands its payload to
 * TakeReply and then redraws through FillGrid. Resizing also refills the grid, so a derived page
 * has to keep its last reply to draw from.
 */
#include "ztwnd/trade/DayInquiry.h"

IMPLEMENT_DYNAMIC(CDayInquiry, CTradeView)

BEGIN_MESSAGE_MAP(CDayInquiry, CTradeView)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_ERASEBKGND()
  ON_WM_DESTROY()
  ON_MESSAGE(WM_DAY_INQUIRY_RESPONSE, &CDayInquiry::OnInquiryResponse)
END_MESSAGE_MAP()

CDayInquiry::CDayInquiry() = default;
CDayInquiry::~CDayInquiry() = default;

int CDayInquiry::OnCreate(LPCREATESTRUCT cs) {
  if (CTradeView::OnCreate(cs) == -1) return -1;
  m_pGrid = trade_query::MakeListGrid(this, kGridId);
  InitColumns();
  RefreshView();
  return 0;
}

void CDayInquiry::RefreshView() {
  // Earlier requests are dropped first, so that their replies do not mix with the new query's.
  m_requests.DropAll();
  SendQuery();
}

void CDayInquiry::LayoutGrid() {
  if (!m_pGrid || m_pGrid->GetSafeHwnd() == nullptr) return;
  CRect rc;
  GetClientRect(&rc);
  m_pGrid->MoveWindow(&rc, TRUE);
  FillGrid(*m_pGrid);
}

void CDayInquiry::OnSize(UINT type, int cx, int cy) {
  CTradeView::OnSize(type, cx, cy);
  LayoutGrid();
}

BOOL CDayInquiry::OnEraseBkgnd(CDC*) { return TRUE; }

void CDayInquiry::OnDestroy() {
  m_requests.DropAll();
  CTradeView::OnDestroy();
  if (m_pGrid && m_pGrid->GetSafeHwnd() != nullptr) m_pGrid->DestroyWindow();
  m_pGrid.reset();
}

LRESULT CDayInquiry::OnInquiryResponse(WPARAM, LPARAM lParam) {
  // The reply is stored before the grid is filled from it. A bare repaint message comes through
  // here too, with a zero key.
  TakeReply(lParam);
  if (m_pGrid && m_pGrid->GetSafeHwnd() != nullptr) FillGrid(*m_pGrid);
  return 0;
}

void CDayInquiry::FillRows(CGridCtrlEx& grid, const std::vector<InquiryColumn>& columns, int records,
                           const std::function<CString(int record, int kind)>& text) {
  if (grid.GetSafeHwnd() == nullptr) return;
  const int count = static_cast<int>(columns.size());
  // Row 0 holds the titles, so record n sits in row n + 1: 5 records give 6 rows, and none leave
  // just the titles.
  const int rows = records + 1;
  grid.SetColumnCount(count);
  grid.SetRowCount(rows);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < count; ++c) {
      const InquiryColumn& column = columns[c];
      GV_ITEM item;
      item.cellRow = r;
      item.cellColumn = c;
      item.validMask = ITM_TEXT | ITM_FORMAT | ITM_TEXTCOLOUR;
      item.drawFormat = column.Format;
      item.textColour = kCellText;
      if (column.Margin != 0) {
        item.validMask |= ITM_MARGIN;
        item.marginPx = column.Margin;
      }
      item.cellText = r == 0 ? CString(column.ColumnTitle) : text(r - 1, column.ColumnKind);
      grid.SetItem(&item);
      grid.SetColumnWidth(c, column.Width);
    }
    grid.SetRowHeight(r, kRowHeight);
  }
  grid.Refresh();
}
