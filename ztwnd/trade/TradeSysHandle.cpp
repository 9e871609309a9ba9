#include "ztwnd/trade/TradeSysHandle.h"

#include <memory>

#include "platform/win/PostedPayload.h"
#include "ztbase/text/Encoding.h"
#include "ztwnd/trade/TradeMessages.h"

std::atomic<HWND> pTradeSysWnd{nullptr};
std::atomic<bool> bTradeFundsKnown{false};

bool PostTradeNotifyError(int code, const std::string& utf8Message) {
  HWND target = pTradeSysWnd.load();
  if (target == nullptr) return false;
  // A window destroyed meanwhile fails the post, which frees the text.
  return zt::win::PostOwned(target, WM_TRADE_NOTIFY_ERROR, static_cast<WPARAM>(static_cast<unsigned>(code)),
                            std::make_unique<std::wstring>(zt::Utf8ToWide(utf8Message))) != FALSE;
}
