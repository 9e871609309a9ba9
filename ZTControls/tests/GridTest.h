// The fixture of the grid tests: a grid made in the host window with rows
// and columns of known sizes and, by choice, known colours; a subclass
// that reaches the state other sections set (hover range, wheel setting)
// and records what the grid asks of its virtual operations; and a parent
// that records the grid's reports as they are sent and answers them.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "ZTControls/grid/GridCtrl.h"
#include "ZTControls/tests/ControlTest.h"

namespace zt_controls_test {

// A call the grid made to start editing a cell.
struct EditCall {
  int row;
  int col;
  CPoint point;
  UINT nChar;
};

class CTestGrid : public CGridCtrl {
 public:
  using CGridCtrl::CGridCtrl;
  void SetHover(const CCellRange& range) { m_HoverRange = range; }
  void SetRowsPerWheelNotch(int rows) { m_nRowsPerWheelNotch = rows; }
  int RowsPerWheelNotch() const { return m_nRowsPerWheelNotch; }
  using CGridCtrl::MouseOverColumnResizeArea;
  using CGridCtrl::MouseOverRowResizeArea;
  using CGridCtrl::SendMessageToParent;
  using CGridCtrl::ValidateAndModifyCellContents;
  int SelectionTimer() const { return static_cast<int>(m_nTimerID); }
  const std::vector<int>& ColumnOrder() const { return m_arColOrder; }

  // Editing is recorded, not started.
  std::vector<EditCall> edits;
  void OnEditCell(int nRow, int nCol, CPoint point, UINT nChar) override {
    edits.push_back(EditCall{nRow, nCol, point, nChar});
  }
};

// What the parent was told, in order: a WM_NOTIFY by its code with the
// record's row and column, any other message with its parameters.
struct Report {
  UINT message;
  int code;  // WM_NOTIFY only
  int row;
  int col;
  WPARAM wParam;
  LPARAM lParam;
};

// A child of the host that the grid reports to. WM_NOTIFY codes with an
// answer set get it back (a negative answer vetoes).
class CGridParent : public CWnd {
 public:
  BOOL Make(CWnd& host, const CRect& rect);
  std::vector<Report> reports;
  std::map<int, LRESULT> answers;
  // The codes of the WM_NOTIFY reports and the ids of the others, in order.
  std::vector<int> Sequence() const;
  int CountOf(UINT message, int code = 0) const;
  // Called for each report as it arrives (before a WM_NOTIFY is answered).
  std::function<void(const Report&)> onReport;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// Colours the painting tests tell apart.
constexpr COLORREF kBack1 = RGB(200, 40, 40);
constexpr COLORREF kBack2 = RGB(40, 200, 40);
constexpr COLORREF kFixedBack = RGB(40, 40, 200);
constexpr COLORREF kSelect = RGB(250, 220, 0);
constexpr COLORREF kHover = RGB(0, 220, 250);
constexpr COLORREF kGridBack = RGB(90, 90, 90);
constexpr COLORREF kLine = RGB(10, 10, 10);

class GridTest : public ControlTest {
 protected:
  static constexpr int kRowHeight = 20;
  static constexpr int kColWidth = 50;
  static constexpr UINT kGridId = 4711;

  // A visible grid at `rect` (host client coordinates), every row
  // kRowHeight high and every column kColWidth wide, watched by the spy.
  std::unique_ptr<CTestGrid> MakeGrid(int rows, int cols, int fixedRows, int fixedCols,
                                      CRect rect = CRect(0, 0, 300, 200));
  // As MakeGrid, in `parent` (made at the host's top left, 400 x 300).
  std::unique_ptr<CTestGrid> MakeGridIn(CGridParent& parent, int rows, int cols, int fixedRows, int fixedCols,
                                        CRect rect = CRect(0, 0, 300, 200));
  // The texts "r,c" in every non-fixed cell.
  static void Label(CGridCtrl& grid);
  // Input on a grid's client point, as a user makes it.
  static void ClickAt(CWnd& wnd, int x, int y, UINT modifier = 0);
  static void Key(CWnd& wnd, std::initializer_list<UINT> keys);
  // The painting tests' colours on a grid, without grid lines.
  static void Paint(CGridCtrl& grid);
  // The colour of a client pixel after the pending paints.
  static COLORREF At(CGridCtrl& grid, int x, int y) { return PixelOf(grid, x, y); }
  // Repaints the whole grid now.
  static void Repaint(CGridCtrl& grid);
};

}  // namespace zt_controls_test
