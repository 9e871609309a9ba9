/*
 * Answers the trade login message by creating a trade window on the desktop and showing it.
 * `window` is set only once Create has succeeded; on failure the object is deleted here.
 */
#include "ztwnd/trade/tests/TradeLoginTarget.h"

#include "ztwnd/framework/DispatchIds.h"
#include "ztwnd/trade/TradeSysWnd.h"

namespace zt_trade_test {

bool CTradeLoginTarget::OnTradeLogin(int) {
  auto* wnd = new CTradeSysWnd();
  if (!wnd->Create(CTradeSysWnd::kTemplateId, CWnd::GetDesktopWindow())) {
    delete wnd;
    return false;
  }
  wnd->ShowWindow(SW_SHOW);
  window = wnd;
  return true;
}

BEGIN_ZT_MSGMAP(CTradeLoginTarget, CZtCmdTarget)
  ON_ZT_MSG(ZTM_TRADE_LOGIN, &CTradeLoginTarget::OnTradeLogin)
END_ZT_MSGMAP()

}  // namespace zt_trade_test
