// CQuoteKlineInfoWnd: the K-line data window of the cross-hair dialog, an
// info item (draw type 41, the K-line data layout) showing the bar under a
// K-line chart's cross-hair: its prices, volume and amount, and its change,
// change ratio and amplitude against the bar before it. A press on it drags
// the dialog (CCrossDataWnd). UI thread only.
#pragma once

#include "ztwnd/ZtWndExport.h"
#include "ztwnd/chart/CrossDataWnd.h"
#include "ztwnd/chartdraw/CrossInfo.h"
#include "ztwnd/infolayout/LuaCalculator.h"

// The bar's values into the calculator. Change, ChangeRatio and Amplitude
// need a previous close above 0 and below the invalid mark 4294967295;
// otherwise they keep what the calculator held.
ZTWND_API void FillKlineInfo(lua_calculator& calc, const KlineInfoRecord& bar);

class ZTWND_API CQuoteKlineInfoWnd : public CCrossDataWnd {
 public:
  CQuoteKlineInfoWnd();

  // Shows the bar; the window is repainted.
  void SetKlineInfo(const KlineInfoRecord& bar);
};
