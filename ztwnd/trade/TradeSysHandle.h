// pTradeSysWnd: the open trade system window, through which every trade
// page's reply callback reports an error. The window sets it when it is
// made and clears it when it goes; any thread may read it.
#pragma once

#include <atomic>
#include <string>

#include "platform/base/Windows.h"
#include "ztwnd/ZtWndExport.h"

ZTWND_API extern std::atomic<HWND> pTradeSysWnd;
// Whether a fund reply of this trade login has arrived, so that the global
// "CurrCanUse" holds the account's usable funds: the trade system window
// clears it when it is made and when it goes, and sets it at each fund
// reply. Until then the order entry says the figures are loading.
ZTWND_API extern std::atomic<bool> bTradeFundsKnown;

// Posts WM_TRADE_NOTIFY_ERROR (code, owned wide text of the UTF-8 message)
// to the trade system window. False, with nothing left behind, when there
// is none. Any thread.
ZTWND_API bool PostTradeNotifyError(int code, const std::string& utf8Message);

// The answer code of a request the trade server no longer knows the login
// of (it restarted): the trade window says so and offers the login again.
inline constexpr int kTradeSessionUnknown = 1003;

// An order, close or cancel whose answer never came (the link failed or
// timed out): the server may have taken it. The box's text, which says so,
// and the request to the trade window to ask for the lists once the link
// answers again; nothing is sent a second time. Any thread.
ZTWND_API std::wstring OutcomeUnknownText(bool cancel, const std::string& utf8Reason);
ZTWND_API void PostTradeRecheck();
