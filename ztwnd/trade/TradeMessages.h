// The private window messages of the trade windows, with their payloads.
// Numbers are private to the receiving class. A heap payload of a posted
// message travels as an owned payload (zt::win::PostOwned): the handler
// takes it with zt::win::TakeOwned, and it is freed by the layer when the
// window is gone or the handler did not take it.
#pragma once

#include <string>

#include "platform/base/Windows.h"

// ---- Trade system window (CTradeSysWnd) ------------------------------------------
// Posted by the function tree; wParam the tree type, lParam 0.
constexpr UINT WM_TRADE_TREE_CHANGE = 2024;
// Selects a tree item without a page switch; wParam the tree type.
constexpr UINT WM_TRADE_BUTTON_STATUS = 2025;
// Posted by every trade page's reply callback (PostTradeNotifyError):
// wParam the error code, lParam an owned std::wstring, the error text.
constexpr UINT WM_TRADE_NOTIFY_ERROR = 11033;
// Trade settings changed (no arguments).
constexpr UINT WM_TRADE_SETTINGS_CHANGED = 11037;
// Re-query funds and risk now and a second later (no arguments).
constexpr UINT WM_TRADE_REFRESH_MONEY = 11041;
// Query the automatic stop orders (no arguments).
constexpr UINT WM_TRADE_QUERY_AUTO_STOP_ORDER = 11044;
// Query the stored stop orders (no arguments; posted to itself).
constexpr UINT WM_TRADE_QUERY_STOP_ORDER = 11046;
// Cancel the stored stop orders of a closed position; lParam an owned OrderPick.
constexpr UINT WM_TRADE_CLOSE_CLEAR_STOP_ORDER = 11048;
// The risk degree; lParam = degree x 10000 (posted to itself).
constexpr UINT WM_TRADE_RISK_RESPONSE = 11065;
// Posted (PostTradeRecheck) after an action's answer was lost: the
// lists are asked for again at the next fund reply, which shows the link
// answers again.
constexpr UINT WM_TRADE_RECHECK_LISTS = 11073;

// ---- Pages of the trade system window ------------------------------------------------
// Sent by the trade system window to each of its pages after a fund reply;
// lParam a const FundSummary* of currency "1", valid during the call. The
// trade panel hands it to the order entry, the transfer page to its funds
// pane, so that every figure shown is the one reply's.
constexpr UINT WM_TRADE_FUNDS_UPDATED = 11072;

// ---- Main window -------------------------------------------------------------------
// The trade link needs a new login (posted by the trade system window).
constexpr UINT WM_TRADE_RELOGIN = 2224;
// The trading-account login succeeded.
constexpr UINT WM_TRADE_LOGIN_OK = 11035;
// The quote-account login succeeded.
constexpr UINT WM_USER_LOGIN_OK = 11038;

// ---- Trade panel (CTrade) and its parts --------------------------------------------
// Sent by the list area; wParam the row, lParam an OrderPick* valid during the call.
constexpr UINT WM_TRADE_POSITION_PICK = 11025;
// The stop-loss and take-profit settings of a position changed.
constexpr UINT WM_TRADE_BRACKET_CHANGED = 11026;
// Subscribe the quotes of the order entry's contract.
constexpr UINT WM_TRADE_SUBSCRIBE_CONTRACT = 11028;
// Re-query the three lists (the panel forwards it to the list area).
constexpr UINT WM_TRADE_REFRESH_LISTS = 11029;
// The order-entry panel updates its button captions.
constexpr UINT WM_VENEER_UPDATE_BUTTONS = 11030;
// A list reply for the list area; wParam = kind << 16 | count, lParam an owned record array.
constexpr UINT WM_TRADE_LIST_DATA = 11039;
// The answer of the bracket-set request of the stop-loss dialog.
constexpr UINT WM_SURPLUSLOSS_RESPONSE = 2069;

// ---- Query, transfer and notice pages -------------------------------------------
// A pane's reply; wParam the reply's message id, lParam an owned copy.
constexpr UINT WM_INOUT_DATA = 11027;
// The automatic stop page's reply; lParam an owned copy of the envelope.
constexpr UINT WM_AUTOSTOP_RESPONSE = 11040;
// The transfer's result; wParam 0 success, 1 failure, lParam an owned std::wstring, the text.
constexpr UINT WM_INOUT_TRANSFER_RESULT = 11042;
// A key of the password edit's soft keyboard.
constexpr UINT WM_PSWEDIT_KEYBOARD = 11049;
// A same-day page's reply is ready; lParam an owned parsed reply (or 0:
// repaint from the stored one).
constexpr UINT WM_DAY_INQUIRY_RESPONSE = 11064;
// The notice list's reply; lParam an owned parsed reply.
constexpr UINT WM_NOTICE_QUERY_RESPONSE = 11067;
// A history page's reply; wParam the reply id (-1: header only), lParam an owned parsed reply.
constexpr UINT WM_HISTORY_QUERY_RESPONSE = 21050;

// The contract that the list area and the trade command hand to the order entry.
struct OrderPick {
  std::string code;        // contract code (GBK)
  std::string exchange;    // "SGE"
  std::string closeSide;   // "s" or "b"; empty for none
  std::string offsetFlag;  // "0" open, "1" close
  double price = 0;        // 0 for none
  int lots = 0;
};
