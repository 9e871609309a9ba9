// Where the keyboard puts a time-share chart's cross-hair: the minute and
// point under a cursor x when the arrow keys take over from the mouse, and
// the step of the point index along today's and the previous day's lines
// (across the day boundary on a two-day chart). The lines are the point
// lists the main pane painted, one segment per minute. Pure; any thread.
#pragma once

#include <vector>

#include "platform/base/Windows.h"
#include "ztwnd/ZtWndExport.h"
#include "ztwnd/chartdraw/DrawItem.h"

// The painted lines and the layout the main pane published.
struct MinCrossLines {
  const std::vector<LineRecord>* today = nullptr;  // null or empty: no line
  const std::vector<LineRecord>* previous = nullptr;
  int todayFirst = 0;  // slot of today's first minute
  int previousFirst = 0;
  float pitch = 0;      // pixels between two slots
  int sessionMins = 0;  // as stored: 376 and 752 count as 375 and 750
  int dayMode = 0;      // 1: two days

  bool HasToday() const { return today != nullptr && !today->empty(); }
  bool HasPrevious() const { return previous != nullptr && !previous->empty(); }
};

// The keyboard cross-hair: the point index in the list it is on, that
// list's length (both lists' on a two-day chart with both), the day of the
// list (0 today, 1 the previous day), the slot the painter labels and the
// point drawn.
struct MinCrossCursor {
  int index = 0;
  int pointCount = 0;
  int day = 0;
  int minute = 0;
  POINT point{0, 0};
};

// The point of index i of a line: the first start for i <= 0, the last end
// from the last index on, else the start of segment i.
ZTWND_API POINT MinLinePoint(const std::vector<LineRecord>& line, int i);

// Places the cursor at the slot under x of the plot [plotLeft, plotRight).
ZTWND_API void PlaceMinCrossAtX(const MinCrossLines& lines, int x, int plotLeft, int plotRight, MinCrossCursor& cursor);

// Settles the cursor after its index was moved by one key press.
ZTWND_API void StepMinCross(const MinCrossLines& lines, MinCrossCursor& cursor);
