#include "ztwnd/chart/QuoteKlineInfoWnd.h"

#include "ztwnd/chartdraw/DrawContext.h"

namespace {

// Quote fields without a value carry the 32-bit all-ones mark.
constexpr double kInvalid = 4294967295.0;

}  // namespace

void FillKlineInfo(lua_calculator& calc, const KlineInfoRecord& bar) {
  calc.SetString("Obj", bar.Obj);
  calc.SetInt64("Data", bar.time);
  calc.SetInt64("Time", bar.time);
  calc.SetDouble("Open", bar.open);
  calc.SetDouble("Close", bar.close);
  calc.SetDouble("High", bar.high);
  calc.SetDouble("Low", bar.low);
  calc.SetInt64("Volume", bar.volume);
  calc.SetDouble("Amount", bar.amount);
  calc.SetDouble("PreClose", bar.preClose);
  // No previous close to divide by: the figures of the bar shown before stay.
  if (bar.preClose <= 0 || bar.preClose >= kInvalid) return;
  const double change = bar.close - bar.preClose;
  calc.SetDouble("Change", change);
  calc.SetDouble("ChangeRatio", change * 100 / bar.preClose);
  calc.SetDouble("Amplitude", (bar.high - bar.low) * 100 / bar.preClose);
}

CQuoteKlineInfoWnd::CQuoteKlineInfoWnd() : CCrossDataWnd(DrawContext::kKlineInfo) {}

void CQuoteKlineInfoWnd::SetKlineInfo(const KlineInfoRecord& bar) {
  Refill([&](lua_calculator& calc) { FillKlineInfo(calc, bar); });
}
