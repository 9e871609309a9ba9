// CQuoteMinInfoWnd: the minute data window of the cross-hair dialog, an
// info item (draw type 42, the minute data layout) showing the minute under
// a time-share chart's cross-hair: its price, the minute's and the day's
// volume and amount, and what "klinemin.lua" derives from them (Change,
// ChangeRatio, AveragePrice) against the chart's reference price. A press
// on it drags the dialog (CCrossDataWnd). UI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "ztwnd/ZtWndExport.h"
#include "ztwnd/chart/CrossDataWnd.h"
#include "ztwnd/chartdraw/CrossInfo.h"
#include "ztwnd/infolayout/LuaCalculator.h"

// The minute's values into the calculator, then the script (a path) with
// the outputs Change, ChangeRatio and AveragePrice; what a missing or
// failing script leaves is the calculator's rule.
ZTWND_API void FillMinInfo(lua_calculator& calc, const MinInfoRecord& minute, const std::string& script);

class ZTWND_API CQuoteMinInfoWnd : public CCrossDataWnd {
 public:
  CQuoteMinInfoWnd();

  // Shows the minute with "skin/modules/lua/klinemin.lua" of the
  // configuration folder; the window is repainted.
  void SetMinInfo(const MinInfoRecord& minute);
};
