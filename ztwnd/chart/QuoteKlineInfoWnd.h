// CQuoteKlineInfoWnd: the K-line data window of the cross-hair dialog, an
// info item (draw type 41, the K-line data layout) showing the bar under a
// K-line chart's cross-hair: its prices, volume and amount, and its change,
// change ratio and amplitude against the bar before it. A press on it drags
// the dialog. UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ztwnd/ZtWndExport.h"
#include "ztwnd/chartdraw/CrossInfo.h"
#include "ztwnd/chartdraw/InfoItem.h"
#include "ztwnd/infolayout/LuaCalculator.h"

// The bar's values into the calculator. Change, ChangeRatio and Amplitude
// need a previous close above 0 and below the invalid mark 4294967295;
// otherwise they keep what the calculator held.
ZTWND_API void FillKlineInfo(lua_calculator& calc, const KlineInfoRecord& bar);

class ZTWND_API CQuoteKlineInfoWnd : public CInfoItem {
 public:
  CQuoteKlineInfoWnd();

  // Shows the bar; the window is repainted.
  void SetKlineInfo(const KlineInfoRecord& bar);

 protected:
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  DECLARE_MESSAGE_MAP()
};

// A press on a data window drags its parent, the dialog: WM_NCLBUTTONDOWN
// with HTCAPTION and the press's client point is posted to the parent.
ZTWND_API void DragParentByCaption(CWnd& child, CPoint point);

// New values for a data window: a clone of its calculator filled, handed
// back, and the window repainted.
template <typename Fill>
void RefillInfoItem(CInfoItem& item, Fill fill) {
  std::shared_ptr<lua_calculator> calc = item.GetCalculator();
  fill(*calc);
  item.SetCalculator(calc);
  if (item.GetSafeHwnd() != nullptr) item.InvalidateRect(nullptr, TRUE);
}
