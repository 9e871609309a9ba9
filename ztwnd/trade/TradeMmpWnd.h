// CTradeMmpWnd: the five-level order book between the order entry and the
// lists of the trade panel: an info item (layout 43 of the info-item
// configuration) whose values are set from an OrderBookData and completed
// by "quote.lua" (change, ratio, order-volume difference and ratio). A
// click on a clickable cell (a price) reports that cell to the click
// callback, which the panel turns into the order entry's price.
// UI thread only.
#pragma once

#include <functional>
#include <string>

#include "ztwnd/ZtWndExport.h"
#include "ztwnd/chartdraw/InfoItem.h"
#include "ztwnd/trade/TradeRecords.h"

class ZTWND_API CTradeMmpWnd : public CInfoItem {
  DECLARE_DYNAMIC(CTradeMmpWnd)

 public:
  // The clicked cell: its two texts and the value it shows.
  struct tagCClckInfo {
    std::string text;
    std::string text2;
    double value = 0;
  };
  using ClickCallback = std::function<void(tagCClckInfo)>;

  CTradeMmpWnd();
  ~CTradeMmpWnd() override;

  // Replaces every value, runs the script and repaints.
  void SetData(const OrderBookData& data);
  void SetClickCallback(ClickCallback callback) { m_fnClick = std::move(callback); }

  // The path of the script the values are completed by.
  static std::string ScriptPath();

 protected:
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  ClickCallback m_fnClick;
};
