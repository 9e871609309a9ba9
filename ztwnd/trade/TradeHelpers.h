// Free helpers of the trade windows: splitting, numeric checks of typed
// amounts, the day of the year, the order-status and trade-type
// dictionaries and the exchange id. None keeps state; any thread.
#pragma once

#include <string>
#include <vector>

#include "ztwnd/ZtWndExport.h"

// Splits at every occurrence of the (non-empty) delimiter: "a..b" at "."
// gives a, "" and b; the empty text gives one empty piece.
ZTWND_API std::vector<std::string> SplitText(const std::string& text, const std::string& delimiter);

// Mode 1: a decimal number of digits and at most one point; mode 2: digits
// only; other modes: false. The empty text is never numeric.
ZTWND_API bool IsNumericText(int mode, const std::string& text);

// Day of the year of a date (month 1 to 12; 0 for another month).
ZTWND_API int DayOfYear(int year, int month, int day);

// The dictionaries. Their texts are UTF-8 (they never leave the process).
// An unknown status code comes back unchanged, an unknown trade type as
// "未知类型", an unknown trade-type text (and "全部") as the empty code.
ZTWND_API std::string OrderStatusText(const std::string& code);
ZTWND_API std::string TradeTypeText(const std::string& code);
ZTWND_API std::string TradeTypeCode(const std::string& text);

// Every trade contract belongs to "SGE".
ZTWND_API std::string GetExchangeId(const std::string& code);
