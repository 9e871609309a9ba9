#include "ztwnd/chart/QuoteMinInfoWnd.h"

#include "ztbase/config/ZtCfg.h"
#include "ztwnd/chart/QuoteKlineInfoWnd.h"
#include "ztwnd/chartdraw/DrawContext.h"

void FillMinInfo(lua_calculator& calc, const MinInfoRecord& minute, const std::string& script) {
  calc.SetString("Obj", minute.Obj);
  calc.SetInt64("Time", minute.time);
  calc.SetDouble("Price", minute.price);
  calc.SetInt64("Volume", minute.volume);
  calc.SetDouble("Amount", minute.amount);
  calc.SetDouble("amount1", minute.totalAmount);
  calc.SetInt64("volume1", minute.totalVolume);
  calc.SetDouble("BuyPrice1", minute.buyPrice1);
  calc.RunFile(script, {"Change", "ChangeRatio", "AveragePrice"});
}

BEGIN_MESSAGE_MAP(CQuoteMinInfoWnd, CInfoItem)
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CQuoteMinInfoWnd::CQuoteMinInfoWnd() {
  m_nDataType = DrawContext::kMinInfo;
  m_clrBack = ZtCfg().GetColor("bg8");
}

void CQuoteMinInfoWnd::SetMinInfo(const MinInfoRecord& minute) {
  const std::string script = ZtCfg().GetCfgDirectory() + "skin/modules/lua/klinemin.lua";
  RefillInfoItem(*this, [&](lua_calculator& calc) { FillMinInfo(calc, minute, script); });
}

void CQuoteMinInfoWnd::OnLButtonDown(UINT flags, CPoint point) {
  DragParentByCaption(*this, point);
  CInfoItem::OnLButtonDown(flags, point);
}
