// What the trade list area shows in its cells: the column names the trade
// skin may list for each of its three grids, which of them are
// right-aligned, the cell texts of a row, the price format by the
// contract's decimals, the floating profit of a position and the closing
// profit of a deal. Money figures are price x lots x the contract's
// trading unit, as the account books them. UI thread only (the client
// store is read).
#pragma once

#include <optional>
#include <string>
#include <vector>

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

// A money figure rounded to the cent as the account rounds it, then "%.2f".
ZTWND_API CString Money(double value);

// Today's lots still held against their open price, older ones against the
// previous settlement (closes take the older lots first), at the last
// price; none while the contract's last price or trading unit is unknown.
ZTWND_API std::optional<double> FloatingProfit(const TPositionInfo& position, const ztwnd_data::Contract& contract);
// The closing profit of each deal of the day, in the order given; none for
// an opening deal or an unknown contract. The deals are replayed in time
// order per contract and side: lots held since before today (from the
// positions) close first, against the previous settlement; today's lots
// against their average open price.
ZTWND_API std::vector<std::optional<double>> ClosingProfits(const TMatchInfo* deals, int count,
                                                            const TPositionInfo* positions, int positionCount);
// Whether the deal closes lots (its offset text is "平仓" or "强平").
ZTWND_API bool IsClosingDeal(const TMatchInfo& deal);
ZTWND_API int CancelableAmount(const TOrderInfo& order);
// Empty for an unknown column; position cells need the grid and stay with
// the list area. The closing profit cell shows `profit`: "-" for an
// opening deal, empty without a figure.
ZTWND_API CString OrderCellText(OrderColumn column, const TOrderInfo& order);
ZTWND_API CString DealCellText(DealColumn column, const TMatchInfo& deal, const std::optional<double>& profit);

}  // namespace trade_list
