// Opens the trade window on the trade login, as the main program does; the
// tests keep the window it opened. Test code only; UI thread.
#pragma once

#include "ztwnd/framework/ZtCmdTarget.h"

class CTradeSysWnd;

namespace zt_trade_test {

class CTradeLoginTarget : public CZtCmdTarget {
 public:
  bool OnTradeLogin(int);
  CTradeSysWnd* window = nullptr;
  DECLARE_ZT_MSGMAP()
};

}  // namespace zt_trade_test
