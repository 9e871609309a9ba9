/*
 * Hosts one cell of the grid: a K-line chart and a time-share chart created as children of equal
 * size, of which ShowCell shows one according to the period. The cell keeps a one-pixel ring
 * around them for itself and paints it as the selection frame, which follows the focus messages.
 * Indicator tab clicks are passed on to the K-line chart, and hiding the cell stops the visible
 * chart.
 */
#include "ztwnd/chart/MorePreiodMainWnd.h"

#include "ZTControls/ControlMessages.h"
#include "ztbase/config/ZtCfg.h"
#include "ztwnd/chartdraw/ChartColors.h"

namespace {

// Windows whose focus may move the selection frame.
bool IsGridWindow(HWND hwnd) {
  // Windows are recognised by their text, so these names must stay equal to the texts the windows
  // set. An unreadable text leaves the buffer empty and matches none.
  wchar_t text[64] = {};
  ::GetWindowText(hwnd, text, 64);
  const std::wstring name = text;
  return name == L"CMoreKlineWnd" || name == L"CMoreMinLineWnd" || name == L"CMorePreiodMainWnd";
}

}  // namespace

BEGIN_MESSAGE_MAP(CMorePreiodMainWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_WM_SHOWWINDOW()
  ON_MESSAGE(WM_CUSTOMTAB_CLICK, &CMorePreiodMainWnd::OnTabClick)
  ON_MESSAGE(WM_MORECHART_FOCUS, &CMorePreiodMainWnd::OnChartFocus)
END_MESSAGE_MAP()

CMorePreiodMainWnd::CMorePreiodMainWnd(int initialPeriod, int cellIndex, bool selected)
    : m_nInitialPeriod(initialPeriod), m_nCellIndex(cellIndex), m_bSelected(selected) {}

CMorePreiodMainWnd::~CMorePreiodMainWnd() = default;

int CMorePreiodMainWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  SetWindowText(L"CMorePreiodMainWnd");
  // Both charts start hidden and without size; OnSize places them and ShowCell makes one visible.
  m_pKline = std::make_unique<CMoreKlineWnd>(m_nInitialPeriod, m_nCellIndex, m_bSelected);
  m_pKline->Create(nullptr, L"", WS_CHILD | WS_CLIPCHILDREN, CRect(0, 0, 0, 0), this, m_nNextChildId++);
  m_pMinLine = std::make_unique<CMoreMinLineWnd>(m_nInitialPeriod, m_nCellIndex, false);
  m_pMinLine->Create(nullptr, L"", WS_CHILD | WS_CLIPCHILDREN, CRect(0, 0, 0, 0), this, m_nNextChildId++);
  return 0;
}

void CMorePreiodMainWnd::OnDestroy() {
  // The chart windows are still alive when the parent gets WM_DESTROY. They are destroyed before
  // their objects, so their own handlers still run on complete objects.
  for (CWnd* chart : {static_cast<CWnd*>(m_pKline.get()), static_cast<CWnd*>(m_pMinLine.get())}) {
    if (chart != nullptr && chart->GetSafeHwnd() != nullptr) chart->DestroyWindow();
  }
  m_pKline.reset();
  m_pMinLine.reset();
  CWnd::OnDestroy();
}

void CMorePreiodMainWnd::ShowCell(const std::string& contract, int period) {
  if (m_pKline == nullptr || m_pMinLine == nullptr) return;
  // Period 0 gives the time-share chart, 1 and above the K-line chart. The other chart is hidden
  // first, so the two never show together.
  if (period < 1) {
    m_pKline->ShowWindow(SW_HIDE);
    m_pMinLine->ShowMinLine(contract);
    m_pMinLine->ShowWindow(SW_SHOW);
  } else {
    m_pMinLine->ShowWindow(SW_HIDE);
    m_pKline->ShowObj(period, contract);
    m_pKline->ShowWindow(SW_SHOW);
  }
}

void CMorePreiodMainWnd::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  CRect client;
  GetClientRect(&client);
  // A client area of 200 by 100 leaves the charts 198 by 98.
  client.DeflateRect(1, 1);
  m_rcKline = client;
  m_rcMinLine = client;
  if (m_pKline != nullptr && m_pKline->GetSafeHwnd() != nullptr) m_pKline->MoveWindow(&m_rcKline);
  if (m_pMinLine != nullptr && m_pMinLine->GetSafeHwnd() != nullptr) m_pMinLine->MoveWindow(&m_rcMinLine);
}

void CMorePreiodMainWnd::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, m_bSelected ? GetColorBorderClr() : ZtCfg().GetColor("L1"));
  client.DeflateRect(1, 1);
  dc.FillSolidRect(&client, GetColorBg8());
}

void CMorePreiodMainWnd::OnShowWindow(BOOL show, UINT status) {
  CWnd::OnShowWindow(show, status);
  if (show) {
    SetFocus();
    return;
  }
  // WM_SHOWWINDOW arrives before the window is actually hidden, so IsWindowVisible, which also
  // checks the parents, still finds the chart in use.
  if (m_pKline != nullptr && m_pKline->GetSafeHwnd() != nullptr && m_pKline->IsWindowVisible()) {
    m_pKline->StopChart();
  }
  if (m_pMinLine != nullptr && m_pMinLine->GetSafeHwnd() != nullptr && m_pMinLine->IsWindowVisible()) {
    m_pMinLine->StopChart();
  }
}

LRESULT CMorePreiodMainWnd::OnTabClick(WPARAM wParam, LPARAM lParam) {
  if (static_cast<int>(lParam) == kMoreIndicatorTabIndex && m_pKline != nullptr) {
    // Posted even while the K-line chart is hidden.
    m_pKline->PostMessage(WM_CUSTOMTAB_CLICK, wParam, lParam);
  }
  return 0;
}

LRESULT CMorePreiodMainWnd::OnChartFocus(WPARAM wParam, LPARAM) {
  // The frame stays while the focus is outside the grid.
  HWND focus = ::GetFocus();
  // A null focus, as when another application is active, does not block the change; -1 tells the
  // sender it was refused.
  if (focus != nullptr && !IsGridWindow(focus)) return -1;
  m_bSelected = wParam != 0;
  Invalidate();
  return 0;
}

BOOL CMorePreiodMainWnd::PreTranslateMessage(MSG* msg) {
  // No chart toggle inside the grid.
  if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_F5)) return TRUE;
  return CWnd::PreTranslateMessage(msg);
}
