/*
 * Holds the shared window handle and funds flag, words the notice for an unanswered request, and
 * posts errors and recheck requests to that window from whichever thread calls.
 */
#include "ztwnd/trade/TradeSysHandle.h"

#include <memory>

#include "platform/win/Message.h"
#include "platform/win/PostedPayload.h"
#include "ztbase/text/Encoding.h"
#include "ztwnd/trade/TradeMessages.h"

std::atomic<HWND> pTradeSysWnd{nullptr};
std::atomic<bool> bTradeFundsKnown{false};

std::wstring OutcomeUnknownText(bool cancel, const std::string& utf8Reason) {
  const std::wstring reason = utf8Reason.empty() ? L"通信失败" : zt::Utf8ToWide(utf8Reason);
  return std::wstring(cancel ? L"撤单结果未知（" : L"委托结果未知（") + reason +
         (cancel ? L"），正在查询委托列表核对" : L"），正在查询委托列表核对，请勿重复下单");
}

void PostTradeRecheck() {
  // The handle is loaded once, so the test and the post use the same value even if another thread
  // clears it in between.
  if (HWND target = pTradeSysWnd.load()) ::PostMessage(target, WM_TRADE_RECHECK_LISTS, 0, 0);
}

bool PostTradeNotifyError(int code, const std::string& utf8Message) {
  HWND target = pTradeSysWnd.load();
  if (target == nullptr) return false;
  // A window destroyed meanwhile fails the post, which frees the text.
  return zt::win::PostOwned(target, WM_TRADE_NOTIFY_ERROR, static_cast<WPARAM>(static_cast<unsigned>(code)),
                            std::make_unique<std::wstring>(zt::Utf8ToWide(utf8Message))) != FALSE;
}
