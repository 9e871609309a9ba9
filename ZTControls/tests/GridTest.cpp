/*
 * Builds the grids the tests work on, feeds them mouse and key input, and records what they tell
 * their parent. A grid is created, given uniform row and column sizes and put under the spy before
 * a test sees it. The input helpers end by running the message loop until idle, so a test can
 * check results straight after the call. Reports arrive synchronously in the parent's window
 * procedure, and the counting helpers only read that list.
 */
#include "ZTControls/tests/GridTest.h"

namespace zt_controls_test {

std::unique_ptr<CTestGrid> GridTest::MakeGrid(int rows, int cols, int fixedRows, int fixedCols, CRect rect) {
  auto grid = std::make_unique<CTestGrid>(rows, cols, fixedRows, fixedCols);
  EXPECT_TRUE(grid->Create(rect, &host, kGridId, WS_CHILD | WS_VISIBLE));
  for (int row = 0; row < rows; ++row) grid->SetRowHeight(row, kRowHeight);
  for (int col = 0; col < cols; ++col) grid->SetColumnWidth(col, kColWidth);
  spy->Watch(grid->m_hWnd);
  return grid;
}

std::unique_ptr<CTestGrid> GridTest::MakeGridIn(CGridParent& parent, int rows, int cols, int fixedRows, int fixedCols,
                                                CRect rect) {
  EXPECT_TRUE(parent.Make(host, CRect(0, 0, 400, 300)));
  auto grid = std::make_unique<CTestGrid>(rows, cols, fixedRows, fixedCols);
  EXPECT_TRUE(grid->Create(rect, &parent, kGridId, WS_CHILD | WS_VISIBLE));
  for (int row = 0; row < rows; ++row) grid->SetRowHeight(row, kRowHeight);
  for (int col = 0; col < cols; ++col) grid->SetColumnWidth(col, kColWidth);
  spy->Watch(grid->m_hWnd);
  zt::headless::RunUntilIdle();
  // Creation and sizing may already have sent reports; they are dropped once the queue has
  // drained, so a test counts only what it causes.
  parent.reports.clear();
  return grid;
}

void GridTest::Label(CGridCtrl& grid) {
  // Starts at 0, so fixed rows and columns are labelled too.
  for (int row = 0; row < grid.GetRowCount(); ++row) {
    for (int col = 0; col < grid.GetColumnCount(); ++col) {
      CString text;
      text.Format(L"%d,%d", row, col);
      grid.SetItemText(row, col, text);
    }
  }
}

void GridTest::ClickAt(CWnd& wnd, int x, int y, UINT modifier) {
  const POINT p = OnScreen(wnd, x, y);
  if (modifier != 0) zt::headless::KeyDown(modifier);
  MoveTo(p);
  Press(p);
  Release(p);
  if (modifier != 0) zt::headless::KeyUp(modifier);
  zt::headless::RunUntilIdle();
}

void GridTest::Key(CWnd& wnd, std::initializer_list<UINT> keys) {
  wnd.SetFocus();
  zt::headless::PressKeys(keys);
  zt::headless::RunUntilIdle();
}

BOOL CGridParent::Make(CWnd& host, const CRect& rect) {
  return CreateEx(0, nullptr, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect, &host, 0);
}

std::vector<int> CGridParent::Sequence() const {
  std::vector<int> ids;
  // Standard notification codes are negative as int (NM_DBLCLK is -3), so they can't be confused
  // with message ids.
  for (const Report& r : reports) ids.push_back(r.message == WM_NOTIFY ? r.code : static_cast<int>(r.message));
  return ids;
}

int CGridParent::CountOf(UINT message, int code) const {
  int n = 0;
  // The code matters for WM_NOTIFY alone; with the default 0, WM_NOTIFY counts only reports whose
  // code is 0.
  for (const Report& r : reports) n += r.message == message && (message != WM_NOTIFY || r.code == code) ? 1 : 0;
  return n;
}

LRESULT CGridParent::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY) {
    const auto* notify = reinterpret_cast<const NM_GRIDNOTIFY*>(lParam);
    const int code = static_cast<int>(notify->hdr.code);
    // Display requests and cache hints carry other records.
    const bool grid = notify->hdr.code != LVN_GETDISPINFOW && notify->hdr.code != LVN_ODCACHEHINT;
    // lParam is kept as a raw pointer, so follow it only inside onReport, while the sender's
    // record still exists.
    reports.push_back(Report{message, code, grid ? notify->iRow : -1, grid ? notify->iColumn : -1, wParam, lParam});
    // Runs before the lookup below, so a callback can still set the answer to this very
    // notification.
    if (onReport) onReport(reports.back());
    const auto answer = answers.find(code);
    if (answer != answers.end()) return answer->second;
    return 0;
  }
  // These are recorded and still go on to the base class, unlike WM_NOTIFY, which is fully
  // answered above.
  if ((message >= 2000 && message < 3000) || message == WM_COMMAND || message == WM_NEXTDLGCTL) {
    reports.push_back(Report{message, 0, 0, 0, wParam, lParam});
    if (onReport) onReport(reports.back());
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

void GridTest::Paint(CGridCtrl& grid) {
  grid.SetTextBkColor1(kBack1);
  grid.SetTextBkColor2(kBack2);
  grid.SetFixedBkColor(kFixedBack);
  grid.SetSelectColor(kSelect);
  grid.SetHoverColor(kHover);
  grid.SetGridBkColor(kGridBack);
  grid.SetGridLineColor(kLine);
  grid.SetGridLines(0);
  grid.SetFrameFocusCell(FALSE);
}

void GridTest::Repaint(CGridCtrl& grid) {
  grid.Invalidate();
  grid.UpdateWindow();
  zt::headless::RunUntilIdle();
}

}  // namespace zt_controls_test
