// The tab strips of the chart windows: a child of the chart with its tabs,
// the first one selected, in the chart colours. UI thread only.
#pragma once

#include <vector>

#include "ZTControls/tab/SSCustomTab.h"
#include "platform/mfc/Wnd.h"
#include "ztwnd/ZtWndExport.h"

// Creates strip as child `id` of parent with the tabs (each enabled and
// shown), the tab width and gap, the font style and the control index it
// reports clicks under.
ZTWND_API void CreateChartTabStrip(CSSCustomTab& strip, CWnd* parent, UINT id, const std::vector<const wchar_t*>& tabs,
                                   int index, int width, int gap, int font);
