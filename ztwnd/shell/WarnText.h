// Small texts and colours the price-warning pages share: the contract code
// without its exchange, a number in a printf format, and the colour of a
// change. UI thread (the colours come from the loaded skin).
#pragma once

#include <cstdio>
#include <string>

#include "platform/base/Windows.h"
#include "ztbase/config/ZtCfg.h"

namespace zt::warn {

// "Au(T+D).SGE" gives "Au(T+D)". Only a known exchange is cut off: stored
// results carry the code alone, and codes hold points of their own
// ("Au99.95").
inline std::string ShortCode(const std::string& instrumentId) {
  static constexpr const char* kExchanges[] = {"SGE", "SHFE", "DCE", "CZCE", "GOLD", "FOREX", "LME", "GC", "PG", "CME"};
  const size_t dot = instrumentId.rfind('.');
  if (dot == std::string::npos) return instrumentId;
  for (const char* exchange : kExchanges) {
    if (instrumentId.compare(dot + 1, std::string::npos, exchange) == 0) return instrumentId.substr(0, dot);
  }
  return instrumentId;
}

inline std::wstring Format(const wchar_t* format, double value) {
  wchar_t buf[64];
  std::swprintf(buf, 64, format, value);
  return buf;
}

// Rises in "T3", falls in "T2", no change in "T1", as they read on the white warning windows.
inline COLORREF ChangeColour(double change) {
  ZtCfg cfg;
  if (change > 0) return cfg.GetLightColor("T3");
  if (change < 0) return cfg.GetLightColor("T2");
  return cfg.GetLightColor("T1");
}

}  // namespace zt::warn
