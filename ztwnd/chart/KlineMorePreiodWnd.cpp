/*
 * Shows one contract in a grid of 4, 6 or 9 chart cells that share one set of tab strips. OnCreate
 * builds the strips and cells, and SendReq then hands the contract to every cell and starts each
 * with a different period. A period click changes only the selected cell, which is chosen by
 * clicking a chart, while an indicator click goes to all cells. The strips must be placed before
 * the grid, because the cells are fitted between the period strip and the indicator strip.
 */
#include "ztwnd/chart/KlineMorePreiodWnd.h"

#include "ZTControls/ControlMessages.h"
#include "ZTControls/drawing/ImageOpt.h"
#include "ZTControls/drawing/MemDC.h"
#include "protocol/quote.pb.h"
#include "ztbase/config/ZtCfg.h"
#include "ztwnd/chart/ChartTabStrip.h"
#include "ztwnd/chartdraw/ChartColors.h"
#include "ztwnd/chartdraw/ChartText.h"
#include "ztwnd/chartdraw/DrawItem.h"
#include "ztwnd/framework/StepManager.h"

namespace {

constexpr int kF10Icon = 15;  // EmImgIcon of the F10 button

// The period tab strip: text and the wire PeriodType it gives.
struct PeriodTab {
  const wchar_t* text;
  int period;
};
// The position in this table is the tab number, and OnCreate takes the captions from here too, so
// captions and periods cannot drift apart. Period 0 is a real entry, the time-sharing chart.
constexpr PeriodTab kPeriodTabs[] = {
    {L"分时", 0},
    {L"1", ztproto::Min1},
    {L"3", ztproto::Min3},
    {L"5", ztproto::Min5},
    {L"15", ztproto::Min15},
    {L"30", ztproto::Min30},
    {L"60", ztproto::Min60},
    {L"120", ztproto::Min120},
    {L"180", ztproto::Min180},
    {L"240", ztproto::Min240},
    {L"日", ztproto::Day},
    {L"周", ztproto::Week},
    {L"月", ztproto::Month},
    {L"年", ztproto::Year},
};
constexpr int kPeriodTabCount = static_cast<int>(std::size(kPeriodTabs));

// A label of the top band: font style 5 in T1, in a 60 x 18 box.
void DrawLabel(CDC* dc, const char* utf8, int x, int y) {
  DrawElement element;
  element.m_rcBox = Gdiplus::RectF(static_cast<float>(x), static_cast<float>(y), 60.0f, 18.0f);
  const COLORREF color = GetColorT1();
  // GDI+ wants alpha and separate channels where GDI has a packed COLORREF; 255 makes the text
  // opaque.
  element.m_clrText = Gdiplus::Color::MakeARGB(255, GetRValue(color), GetGValue(color), GetBValue(color));
  element.m_font = ZtCfg().GetFontStyle(5);
  element.m_strText = utf8;
  Gdiplus::Graphics graphics(dc->GetSafeHdc());
  DrawElementText(graphics, dc->GetSafeHdc(), element);
}

// Whether the chart is set to show, also while the page itself is hidden.
bool IsShown(CWnd* chart) { return chart != nullptr && (chart->GetStyle() & WS_VISIBLE) != 0; }

}  // namespace

BEGIN_MESSAGE_MAP(CKlineMorePreiodWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_WM_SHOWWINDOW()
  ON_MESSAGE(WM_ZTBUTTON_UP, &CKlineMorePreiodWnd::OnButtonUp)
  ON_MESSAGE(WM_CUSTOMTAB_CLICK, &CKlineMorePreiodWnd::OnTabClick)
  ON_MESSAGE(WM_MORECHART_CLICKED, &CKlineMorePreiodWnd::OnChartClicked)
END_MESSAGE_MAP()

CKlineMorePreiodWnd::CKlineMorePreiodWnd() = default;

CKlineMorePreiodWnd::~CKlineMorePreiodWnd() = default;

// Returns -1 for a tab out of range. As 0 is a valid period, callers must test for >= 0 and not
// for non-zero.
int CKlineMorePreiodWnd::PeriodOfTab(int tab) {
  return tab >= 0 && tab < kPeriodTabCount ? kPeriodTabs[tab].period : -1;
}

// The reverse lookup. A period without a tab gives -1, and OnChartClicked then leaves the strip as
// it is.
int CKlineMorePreiodWnd::TabOfPeriod(int period) {
  for (int tab = 0; tab < kPeriodTabCount; ++tab) {
    if (kPeriodTabs[tab].period == period) return tab;
  }
  return -1;
}

// The strip is allocated here and deleted in OnDestroy. `index` is the value by which OnTabClick
// tells the strips apart.
CSSCustomTab* CKlineMorePreiodWnd::MakeTabStrip(int width, int gap, const std::vector<const wchar_t*>& tabs, int index,
                                                int font) {
  auto* strip = new CSSCustomTab(this);
  CreateChartTabStrip(*strip, this, m_nNextChildId++, tabs, index, width, gap, font);
  return strip;
}

int CKlineMorePreiodWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  SetWindowText(L"CKlineMorePreiodWnd");
  ZtCfg cfg;
  // Has to supply at least four images, since the button setup below reads entries 0 to 3 without
  // checking the size.
  AppendIconStates(m_vecImages, cfg.GetZtNewImgIcon(kF10Icon));

  m_pF10 = new CZTButton();
  m_pF10->CreateEx(WS_CHILD | WS_VISIBLE, this, m_nNextChildId++);
  m_pF10->SetImageList(m_vecImages[0], m_vecImages[1], m_vecImages[2], m_vecImages[3]);
  m_pF10->SetBackColor(cfg.GetColor("bg1"));
  m_pF10->SetIndex(kF10Index);

  std::vector<const wchar_t*> periods;
  for (const PeriodTab& tab : kPeriodTabs) periods.push_back(tab.text);
  m_pPeriodTab = MakeTabStrip(29, 1, periods, kPeriodTabIndex, 5);
  m_pGridTab = MakeTabStrip(29, 1, {L"4图", L"6图", L"9图"}, kGridTabIndex, 5);
  m_pIndicatorTab = MakeTabStrip(
      40, 0, {L"VOL", L"MACD", L"KDJ", L"RSI", L"CR", L"PSY", L"WR", L"DMA", L"TRIX", L"BIAS", L"BRAR", L"CCI", L"DMI"},
      kIndicatorTabIndex, 6);
  m_pIndicatorTab->SetBorderVisble(1);
  m_pIndicatorTab->SetBorderClr(GetColorVol1());

  // All cells are created at once with zero size; ShowMap later sizes and shows as many as the
  // grid needs. The first one starts as the selected cell.
  for (int i = 0; i < kCells; ++i) {
    auto* cell = new CMorePreiodMainWnd(i, i, i == 0);
    cell->Create(nullptr, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 0, 0), this, m_nNextChildId++);
    m_vecCells.push_back(cell);
    if (i == 0) m_nSelected = 0;
  }
  return 0;
}

void CKlineMorePreiodWnd::OnDestroy() {
  for (CWnd* child : {static_cast<CWnd*>(m_pF10), static_cast<CWnd*>(m_pIndicatorTab), static_cast<CWnd*>(m_pPeriodTab),
                      static_cast<CWnd*>(m_pGridTab)}) {
    // The window goes before its object, so that no message can reach a deleted object. The
    // pointers are then cleared, which makes OnSize and the indicator helpers return early.
    if (child != nullptr && child->GetSafeHwnd() != nullptr) child->DestroyWindow();
    delete child;
  }
  m_pF10 = nullptr;
  m_pIndicatorTab = nullptr;
  m_pPeriodTab = nullptr;
  m_pGridTab = nullptr;
  for (CMorePreiodMainWnd* cell : m_vecCells) {
    if (cell->GetSafeHwnd() != nullptr) {
      cell->ShowWindow(SW_HIDE);
      cell->DestroyWindow();
    }
    delete cell;
  }
  m_vecCells.clear();
  m_vecImages.clear();
  CWnd::OnDestroy();
}

// Cell i starts with period number i, so cell 0 shows period 0. A call before OnCreate has made
// the cells does nothing, and the contract is not kept either.
void CKlineMorePreiodWnd::SendReq(const std::string& contract) {
  if (m_vecCells.empty()) return;
  for (int i = 0; i < kCells; ++i) m_vecCells[i]->ShowCell(contract, i);
  m_strContract = contract;
  SelectShownIndicator();
  // Focus is given once only; later contract changes must not pull it away from where the user is
  // working.
  if (m_bFocusGiven) return;
  CMorePreiodMainWnd* first = m_vecCells[0];
  if (IsShown(first->GetKline())) {
    first->GetKline()->SetFocus();
  } else if (IsShown(first->GetMinLine())) {
    first->GetMinLine()->SetFocus();
  }
  m_bFocusGiven = true;
}

// The first cell that shows a K-line with an indicator decides which tab is lit. If there is none,
// the strip stays as it was.
void CKlineMorePreiodWnd::SelectShownIndicator() {
  if (m_pIndicatorTab == nullptr) return;
  for (CMorePreiodMainWnd* cell : m_vecCells) {
    if (!IsShown(cell->GetKline())) continue;
    const int shown = cell->GetKline()->ShownIndicator();
    if (shown >= 0) {
      m_pIndicatorTab->SetCurrentItem(shown);
      return;
    }
  }
}

// After a period change the cell may show another indicator than the strip. It is then sent the
// lit tab as if it had been clicked; no lit tab, or an equal one, needs no message.
void CKlineMorePreiodWnd::KeepTabIndicator(CMorePreiodMainWnd& cell) {
  CMoreKlineWnd* kline = cell.GetKline();
  if (m_pIndicatorTab == nullptr || !IsShown(kline)) return;
  const int tab = m_pIndicatorTab->GetCurrentTab();
  if (tab >= 0 && kline->ShownIndicator() != tab) kline->SendMessage(WM_CUSTOMTAB_CLICK, tab, kMoreIndicatorTabIndex);
}

void CKlineMorePreiodWnd::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  // WM_SIZE can arrive before OnCreate has made the controls, and the lines below use them
  // unchecked.
  if (m_pF10 == nullptr) return;
  CRect client;
  GetClientRect(&client);
  CRect inner = client;
  inner.bottom -= 1;
  inner.left += 1;
  inner.top += 1;
  inner.right -= 1;
  // A 29 x 18 box, 10 below the top and 35 - 29 = 6 from the right edge.
  m_rcF10 = CRect(client.right - 35, client.top + 10, client.right - 35 + 29, client.top + 10 + 18);
  m_pF10->MoveWindow(&m_rcF10);
  const int periodWidth = m_pPeriodTab->GetAllTabWidth();
  m_rcPeriodTab = CRect(inner.left + 60, inner.top + 9, inner.left + 60 + periodWidth, inner.top + 27);
  m_pPeriodTab->MoveWindow(&m_rcPeriodTab);
  // The 60 leaves room for the label that OnPaint draws at the middle, whose box is 60 wide.
  const int gridLeft = inner.left + inner.Width() / 2 + 60;
  m_rcGridTab = CRect(gridLeft, inner.top + 9, gridLeft + m_pGridTab->GetAllTabWidth(), inner.top + 27);
  m_pGridTab->MoveWindow(&m_rcGridTab);
  const int indicatorWidth = m_pIndicatorTab->GetAllTabWidth();
  const int indicatorLeft = inner.left + (inner.Width() - indicatorWidth) / 2;
  m_rcIndicatorTab = CRect(indicatorLeft, inner.bottom - 23, indicatorLeft + indicatorWidth, inner.bottom - 5);
  m_pIndicatorTab->MoveWindow(&m_rcIndicatorTab);
  // Comes last because ShowMap reads the strip rectangles set above.
  CurrentMapSwitch(m_nCellCount);
}

// Other counts leave the present grid untouched.
void CKlineMorePreiodWnd::CurrentMapSwitch(int count) {
  switch (count) {
    case 4: ShowMap(2, 2); break;
    case 6: ShowMap(2, 3); break;
    case 9: ShowMap(3, 3); break;
    default: break;
  }
}

// Fills the grid row by row, so row 1, column 0 of a 2 x 3 grid is cell 3. rows * columns must not
// exceed the number of cells.
void CKlineMorePreiodWnd::ShowMap(int rows, int columns) {
  if (m_vecCells.empty() || rows < 1 || columns < 1) return;
  CRect client;
  GetClientRect(&client);
  const int left = client.left + 1;
  const int right = client.right - 1;
  const int top = m_rcPeriodTab.bottom;
  const int bottom = m_rcIndicatorTab.top;
  const int width = (right - left) / columns;
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < columns; ++j) {
      CMorePreiodMainWnd* cell = m_vecCells[i * columns + j];
      const int x = left + j * width + 1;
      // The 7 is the gap under the period strip. With a height of 607 and two rows, the rows start
      // at 7 and 307 and each cell is 303 - 4 = 299 high, so one pixel stays free between them.
      const int y = top + i * ((bottom - top - 7) / rows) + 7;
      cell->MoveWindow(x, y, width, (bottom - top) / rows - 4);
      cell->ShowWindow(SW_SHOW);
    }
  }
  // Cells left over from a larger grid are both emptied and hidden, or they would lie over the
  // smaller one.
  for (int i = rows * columns; i < kCells; ++i) {
    m_vecCells[i]->MoveWindow(0, 0, 0, 0);
    m_vecCells[i]->ShowWindow(SW_HIDE);
  }
}

void CKlineMorePreiodWnd::OnPaint() {
  CPaintDC paint(this);
  XXXMS_MEMDC dc(&paint);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, ZtCfg().GetColor("L1"));
  CRect inner = client;
  inner.DeflateRect(1, 1);
  // Filling one pixel further in leaves the first colour visible as a border.
  dc.FillSolidRect(&inner, GetColorBg8());
  DrawLabel(&dc, "切换周期:", client.left, client.top + 11);
  DrawLabel(&dc, "同列数量:", client.left + client.Width() / 2, client.top + 11);
}

// Hiding stops both charts of every cell, whichever was on view; showing restarts only the chart
// each cell displays. The message arrives before the page is visible, so IsShown looks at the
// style bit, where IsWindowVisible would still say no.
void CKlineMorePreiodWnd::OnShowWindow(BOOL show, UINT status) {
  CWnd::OnShowWindow(show, status);
  if (m_vecCells.empty()) return;
  for (CMorePreiodMainWnd* cell : m_vecCells) {
    if (show) {
      // The chart the cell shows now, whatever it started with.
      if (IsShown(cell->GetKline())) {
        cell->GetKline()->ReqStaticCodeAgain();
      } else if (IsShown(cell->GetMinLine())) {
        cell->GetMinLine()->ReqStaticCodeAgain();
      }
    } else {
      cell->GetMinLine()->StopChart();
      cell->GetKline()->StopChart();
    }
  }
}

LRESULT CKlineMorePreiodWnd::OnButtonUp(WPARAM, LPARAM lParam) {
  if (static_cast<int>(lParam) != kF10Index) return 0;
  STEP_CONF step = AfxGetStepManager().GetCurrentStep();
  step.m_PageType = STEP_PAGE_F10;
  AfxGetStepManager().GoStep(step);
  return 0;
}

LRESULT CKlineMorePreiodWnd::OnTabClick(WPARAM wParam, LPARAM lParam) {
  const int tab = static_cast<int>(wParam);
  switch (static_cast<int>(lParam)) {
    case kPeriodTabIndex: {
      const int period = PeriodOfTab(tab);
      // Lets period 0 through but stops -1, and also a selected index for which there is no cell.
      if (period >= 0 && m_nSelected >= 0 && m_nSelected < static_cast<int>(m_vecCells.size())) {
        m_vecCells[m_nSelected]->ShowCell(m_strContract, period);
        // Runs after ShowCell, because it acts only if the cell now shows a K-line.
        KeepTabIndicator(*m_vecCells[m_nSelected]);
      }
      return 0;
    }
    case kIndicatorTabIndex:
      // Hidden cells get the message too, so a larger grid opened later shows the same indicator.
      for (CMorePreiodMainWnd* cell : m_vecCells) cell->PostMessage(WM_CUSTOMTAB_CLICK, wParam, kMoreIndicatorTabIndex);
      return 0;
    case kGridTabIndex: {
      if (tab == m_nGridChoice) return -1;
      // Tab 1 gives 6 cells, which CurrentMapSwitch lays out as 2 rows of 3.
      static constexpr int kCounts[] = {4, 6, 9};
      if (tab >= 0 && tab < 3) m_nCellCount = kCounts[tab];
      m_nGridChoice = tab;
      CurrentMapSwitch(m_nCellCount);
      Invalidate();
      return 0;
    }
    default: return 0;
  }
}

// wParam is the period of the clicked chart and lParam its cell index. The period strip then
// follows the selection, so its next click applies to this cell.
LRESULT CKlineMorePreiodWnd::OnChartClicked(WPARAM wParam, LPARAM lParam) {
  m_nSelected = static_cast<int>(lParam);
  const int tab = TabOfPeriod(static_cast<int>(wParam));
  if (tab >= 0 && m_pPeriodTab != nullptr) {
    m_pPeriodTab->SetCurrentItem(tab);
  }
  return 0;
}
