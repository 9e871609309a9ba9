// ChartLayout: the margins the chart windows lay their panes out by, in
// pixels from the edges of a window's drawing area, named once so that the
// layout, the cross-hair area and the hit tests of a window agree.
//
// Threading: constants only.
#pragma once

namespace chart_layout {

// The panes of a K-line chart.
struct KlineMargins {
  int bottomBand;  // under the drawing area
  int plotLeft;    // left of the candles
  int priceAxis;   // the price scale, right of the panes
  int dateStrip;   // the dates under the lowest pane
  int legendTop;   // the main pane's legend line starts here
  int legend;      // and ends where the main pane starts
  // An indicator pane starts this far into its share of the height, under
  // its legend line of this height.
  int paneTop;
  int paneLegend;
};

// The full K-line chart; its bottom band holds the tab strips.
inline constexpr KlineMargins kKline{20, 10, 73, 25, 2, 16, 23, 14};
// Double clicks nearer the full chart's top than this leave its cross-hair alone.
inline constexpr int kKlineDoubleClickTop = 30;
// The small K-line chart of a multi-period cell.
inline constexpr KlineMargins kCellKline{10, 10, 70, 25, 2, 15, 3, 13};

// The panes of a time-share chart, full or of a cell: the price scale
// left, the percent scale right, the time axis under the panes.
struct MinLineMargins {
  int bottomBand;  // under the drawing area
  int plotSide;    // each scale
  int titleTop;    // the main pane's title line starts here
  int plotTop;     // and ends where the main pane starts
  int timeAxis;
  // An indicator pane starts this far into its share of the height, under
  // its title line of this height.
  int paneTop;
  int paneTitle;
};

inline constexpr MinLineMargins kMinLine{8, 73, 5, 20, 30, 5, 15};

}  // namespace chart_layout
