/*
 * Feeds an order book into the item's lua calculator as named values, lets the script derive four
 * more from them, and repaints. A click travels the other way, from the point through the drawn
 * boxes to the calculator's value and on to the callback. Both directions share the calculator, so
 * a cell's field name has to be one that SetData or the script filled for its exact value to be
 * found.
 */
#include "ztwnd/trade/TradeMmpWnd.h"

#include <cstdlib>

#include "ztbase/config/ZtCfg.h"

IMPLEMENT_DYNAMIC(CTradeMmpWnd, CInfoItem)

BEGIN_MESSAGE_MAP(CTradeMmpWnd, CInfoItem)
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CTradeMmpWnd::CTradeMmpWnd() {
  m_nDataType = DrawContext::kOrderBook;
  m_clrBack = ZtCfg().GetColor("bg8");
}

CTradeMmpWnd::~CTradeMmpWnd() = default;

std::string CTradeMmpWnd::ScriptPath() { return ZtCfg().GetCfgDirectory() + "skin/modules/lua/quote.lua"; }

void CTradeMmpWnd::SetData(const OrderBookData& data) {
  std::shared_ptr<lua_calculator> calc = GetCalculator();
  calc->SetString("Obj", data.Obj);
  calc->SetString("InstrumentID", data.InstrumentID);
  calc->SetString("InstrumentName", data.InstrumentName);
  calc->SetDouble("PreSettlementPrice", data.PreSettlementPrice);
  calc->SetDouble("PreClosePrice", data.PreClosePrice);
  SetLimitPrices(*calc, data.UpperLimitPrice, data.LowerLimitPrice);
  calc->SetDouble("LastPrice", data.LastPrice);
  for (int i = 0; i < 5; ++i) {
    const std::string level = std::to_string(i + 1);
    calc->SetDouble("BuyPrice" + level, data.BuyPrice[i]);
    calc->SetInt64("BuyVolume" + level, data.BuyVolume[i]);
    calc->SetDouble("SellPrice" + level, data.SellPrice[i]);
    calc->SetInt64("SellVolume" + level, data.SellVolume[i]);
  }
  calc->RunFile(ScriptPath(), {"Change", "ChangeRatio", "CommitteePoor", "CommitteeRatio"});
  SetCalculator(calc);
  if (GetSafeHwnd() != nullptr) Invalidate(TRUE);
}

void CTradeMmpWnd::OnLButtonDown(UINT flags, CPoint point) {
  const auto it = GetDrawItems().find(kInfoTextKey);
  if (it != GetDrawItems().end() && it->second != nullptr) {
    // A copy of the boxes and a shared pointer to the calculator, so a callback that replaces
    // either during the loop leaves both valid here.
    const std::vector<DrawElement> elements = it->second->m_vecBoxes;
    std::shared_ptr<lua_calculator> calc = GetCalculator();
    for (const DrawElement& e : elements) {
      if (e.m_nClickCode == 0) continue;
      const Gdiplus::RectF& r = e.m_rcBack;
      // Right and bottom edges are exclusive: with X 10 and Width 50, 59 hits and 60 belongs to
      // the next cell.
      if (point.x < r.X || point.x >= r.X + r.Width || point.y < r.Y || point.y >= r.Y + r.Height) continue;
      tagCClckInfo info;
      info.text = e.m_strText;
      info.text2 = e.m_strText2;
      // The exact value of the cell, not its rounded text.
      if (!calc->GetDouble(e.m_strField, info.value)) info.value = std::strtod(e.m_strText.c_str(), nullptr);
      if (m_fnClick) m_fnClick(info);
    }
  }
  CInfoItem::OnLButtonDown(flags, point);
}
