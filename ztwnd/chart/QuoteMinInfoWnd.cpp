/*
 * Sets one minute's values in a calculator under named keys, and SetMinInfo does so inside the
 * callback it gives to Refill, with the script's path built from the configuration folder on each
 * call.
 */
#include "ztwnd/chart/QuoteMinInfoWnd.h"

#include "ztbase/config/ZtCfg.h"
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
  // Comes last, so that the script runs with this minute's values already set.
  calc.RunFile(script, {"Change", "ChangeRatio", "AveragePrice"});
}

CQuoteMinInfoWnd::CQuoteMinInfoWnd() : CCrossDataWnd(DrawContext::kMinInfo) {}

void CQuoteMinInfoWnd::SetMinInfo(const MinInfoRecord& minute) {
  const std::string script = ZtCfg().GetCfgDirectory() + "skin/modules/lua/klinemin.lua";
  Refill([&](lua_calculator& calc) { FillMinInfo(calc, minute, script); });
}
