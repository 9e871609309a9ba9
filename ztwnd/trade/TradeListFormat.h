// What the trade list area shows in its cells: the column names the trade
// skin may list for each of its three grids, which of them are
// right-aligned, the cell texts of a row, the price format by the
// contract's decimals, the floating profit of a position and the closing
// profit of a deal. UI thread only (the client store is read).
#pragma once

#include <string>

#include "platform/mfc/String.h"
#include "ztwnd/ZtWndExport.h"
#include "ztwnd/framework/store/Contract.h"
#include "ztwnd/trade/TradeRecords.h"

namespace trade_list {

enum class PositionColumn { kUnknown, kContract, kDirection, kLots, kOpenPrice, kHoldPrice, kFloating, kMargin, kStop };
enum class OrderColumn { kUnknown, kContract, kPrice, kStatus, kType, kLots, kFilled, kCancelled, kCancelable, kTime };
enum class DealColumn { kUnknown, kContract, kPrice, kType, kLots, kFee, kAmount, kProfit, kTime };

ZTWND_API PositionColumn PositionColumnOf(const CString& name);
ZTWND_API OrderColumn OrderColumnOf(const CString& name);
ZTWND_API DealColumn DealColumnOf(const CString& name);
// Headers and cells of these columns are right-aligned; unknown names left.
ZTWND_API bool IsRightColumn(PositionColumn column);
ZTWND_API bool IsRightColumn(OrderColumn column);
ZTWND_API bool IsRightColumn(DealColumn column);

// The store's contract of a trade code ("Au(T+D)" is "Au(T+D).SGE"); null
// when the store does not hold it.
ZTWND_API const ztwnd_data::Contract* FindContract(const std::string& code);
// The price with the contract's decimals, two without a contract.
ZTWND_API CString Price(double price, const ztwnd_data::Contract* contract);
// hhmmss digits as "hh:mm:ss", yyyymmdd digits as "yyyy-mm-dd"; a text
// that is not all digits is shown as it came.
ZTWND_API CString TimeText(const std::string& digits);
ZTWND_API CString DateText(const std::string& digits);

// Today's and older lots against the last price, without a multiplier.
ZTWND_API double FloatingProfit(const TPositionInfo& position, const ztwnd_data::Contract& contract);
ZTWND_API int CancelableAmount(const TOrderInfo& order);
// Empty for an unknown column; position cells need the grid and stay with
// the list area.
ZTWND_API CString OrderCellText(OrderColumn column, const TOrderInfo& order);
ZTWND_API CString DealCellText(DealColumn column, const TMatchInfo& deal);

}  // namespace trade_list
