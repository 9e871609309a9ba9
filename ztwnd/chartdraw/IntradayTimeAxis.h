// The time labels under a time-share chart (kind 37): the start of the
// trading hours, the breaks between periods, chosen whole hours and the end,
// placed and written as the layout of the chart's session length says and
// centred on their slots. UI thread only, after the main pane.
#pragma once

#include <string>
#include <vector>

#include "platform/mfc/Gdi.h"
#include "ztwnd/ZtWndExport.h"
#include "ztwnd/chartdraw/DrawContext.h"
#include "ztwnd/chartdraw/SessionLayouts.h"

// False for an empty rectangle or without the kind-1 context; true
// otherwise, also for a session length no layout has (nothing drawn).
ZTWND_API bool DrawIntradayTimeAxis(DrawContextMap* contexts, const RECT* rect, CDC* dc);

// The labels a pane of the width shows for the layout's session starting at
// `start`, each a text at its slot. Where two would touch on the strip, the
// lighter gives way: first a break shortens to the time before it, then a
// label is left out; the start, the end and a day's first slot outweigh
// every break, a longer break a shorter one, and a break an hour.
struct ZTWND_API TimeAxisLabel {
  static constexpr int kEdgeWeight = 1 << 30;
  int slot;
  std::string text;
  std::string shortText;  // a break's time before it alone; empty: no shorter form
  int weight = 0;         // a break's length in minutes, 0 an hour, kEdgeWeight an edge
};
ZTWND_API std::vector<TimeAxisLabel> IntradayAxisLabels(const SessionLayout* layout, std::int64_t start, float width);
// Those of a session length (ChartSessionLayout of one day without trading times).
ZTWND_API std::vector<TimeAxisLabel> IntradayAxisLabels(int sessionMins, std::int64_t start, float width);
// Those of a time-share chart's main context.
ZTWND_API std::vector<TimeAxisLabel> IntradayAxisLabels(const DrawContext& main, float width);
