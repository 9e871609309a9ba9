// Small texts and colours the price-warning pages share: the contract code
// without its exchange, a number in a printf format, and the colour of a
// change. UI thread (the colours come from the loaded skin).
#pragma once

#include <cstdio>
#include <string>

#include "platform/base/Windows.h"
#include "ztbase/config/ZtCfg.h"

namespace zt::warn {

// "Au(T+D).SGE" gives "Au(T+D)"; an id without a point stays whole.
inline std::string ShortCode(const std::string& instrumentId) {
  const size_t dot = instrumentId.rfind('.');
  return dot == std::string::npos ? instrumentId : instrumentId.substr(0, dot);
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
