// The fixture of the grid tests: a grid made in the host window with rows
// and columns of known sizes and, by choice, known colours; a subclass
// that reaches the state other sections set (hover range, wheel setting)
// and records what the grid asks of its virtual operations.
#pragma once

#include <memory>
#include <vector>

#include "ZTControls/grid/GridCtrl.h"
#include "ZTControls/tests/ControlTest.h"

namespace zt_controls_test {

class CTestGrid : public CGridCtrl {
 public:
  using CGridCtrl::CGridCtrl;
  void SetHover(const CCellRange& range) { m_HoverRange = range; }
  void SetRowsPerWheelNotch(int rows) { m_nRowsPerWheelNotch = rows; }
  int RowsPerWheelNotch() const { return m_nRowsPerWheelNotch; }
  using CGridCtrl::SendMessageToParent;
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
  // The painting tests' colours on a grid, without grid lines.
  static void Paint(CGridCtrl& grid);
  // The colour of a client pixel after the pending paints.
  static COLORREF At(CGridCtrl& grid, int x, int y) { return PixelOf(grid, x, y); }
  // Repaints the whole grid now.
  static void Repaint(CGridCtrl& grid);
};

}  // namespace zt_controls_test
