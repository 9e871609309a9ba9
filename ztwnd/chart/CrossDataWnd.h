// CCrossDataWnd: what the two data windows of the cross-hair dialog (the
// bar's, CQuoteKlineInfoWnd, and the minute's, CQuoteMinInfoWnd) share: an
// info item of their data layout on the charts' ground ("bg8"), refilled
// from a clone of its calculator, that drags the dialog when pressed
// (WM_NCLBUTTONDOWN with HTCAPTION and the press's client point, posted to
// the parent). UI thread only.
#pragma once

#include <memory>

#include "ztwnd/ZtWndExport.h"
#include "ztwnd/chartdraw/DrawContext.h"
#include "ztwnd/chartdraw/InfoItem.h"
#include "ztwnd/infolayout/LuaCalculator.h"

class ZTWND_API CCrossDataWnd : public CInfoItem {
 public:
  // The draw type of the window's data layout.
  explicit CCrossDataWnd(DrawContext::DataType layout);

 protected:
  // New values: a clone of the calculator filled, handed back, and the
  // window repainted.
  template <typename Fill>
  void Refill(Fill fill) {
    std::shared_ptr<lua_calculator> calc = GetCalculator();
    fill(*calc);
    SetCalculator(calc);
    if (GetSafeHwnd() != nullptr) InvalidateRect(nullptr, TRUE);
  }

  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  DECLARE_MESSAGE_MAP()
};
