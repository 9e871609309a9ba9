// ChartLayout: the margins the chart windows lay their panes out by, in
// pixels from the edges of a window's drawing area, named once so that the
// layout, the cross-hair area and the hit tests of a window agree.
//
// Threading: constants only.
#pragma once

namespace chart_layout {

// The full K-line chart; its drawing area ends above the tab strips.
namespace kline {
inline constexpr int kPlotLeft = 10;   // left of the candles
inline constexpr int kPriceAxis = 73;  // the price scale, right of the panes
inline constexpr int kDateStrip = 25;  // the dates under the lowest pane
inline constexpr int kLegendTop = 2;   // the main pane's legend line starts here
inline constexpr int kLegend = 16;     // and ends where the main pane starts
// An indicator pane starts this far into its share of the height, under
// its legend line.
inline constexpr int kPaneTop = 23;
inline constexpr int kPaneLegend = 14;
// Double clicks nearer the top than this leave the cross-hair alone.
inline constexpr int kDoubleClickTop = 30;
}  // namespace kline

// The small K-line chart of a multi-period cell.
namespace cell_kline {
inline constexpr int kBottomBand = 10;  // under the drawing area
inline constexpr int kPlotLeft = 10;
inline constexpr int kPriceAxis = 70;
inline constexpr int kDateStrip = 25;
inline constexpr int kLegendTop = 2;
inline constexpr int kLegend = 15;
inline constexpr int kPaneTop = 3;
inline constexpr int kPaneLegend = 13;
}  // namespace cell_kline

// The time-share charts, full and of a cell: price scale left, percent
// scale right, the time axis under the panes.
namespace min_line {
inline constexpr int kBottomBand = 8;  // under the drawing area
inline constexpr int kPlotSide = 73;   // each scale
inline constexpr int kTitleTop = 5;    // the main pane's title line starts here
inline constexpr int kPlotTop = 20;    // and ends where the main pane starts
inline constexpr int kTimeAxis = 30;
// An indicator pane starts this far into its share of the height, under
// its title line.
inline constexpr int kPaneTop = 5;
inline constexpr int kPaneTitle = 15;
}  // namespace min_line

}  // namespace chart_layout
