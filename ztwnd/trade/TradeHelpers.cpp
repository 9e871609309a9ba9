/*
 * Stateless text and date helpers plus lookups over two constant tables. Each lookup scans its
 * table from the top and compares whole texts, so the first matching row wins. TradeTypeText and
 * TradeTypeCode read the same table in opposite directions, so a row added there serves both and
 * its text has to be unique to be found again.
 */
#include "ztwnd/trade/TradeHelpers.h"

std::vector<std::string> SplitText(const std::string& text, const std::string& delimiter) {
  std::vector<std::string> pieces;
  if (delimiter.empty()) return {text};
  // The added delimiter ends the last piece too, so the loop needs no tail case: "a." at "."
  // becomes "a.." and gives "a" and "".
  const std::string all = text + delimiter;
  size_t i = 0;
  while (i < all.size()) {
    size_t p = all.find(delimiter, i);
    if (p == std::string::npos) break;
    pieces.push_back(all.substr(i, p - i));
    i = p + delimiter.size();
  }
  return pieces;
}

bool IsNumericText(int mode, const std::string& text) {
  if (text.empty()) return false;
  size_t points = 0;
  for (char c : text) {
    if (c == '.') {
      ++points;
    } else if (c < '0' || c > '9') {
      return false;
    }
  }
  if (mode == 2) return points == 0;
  if (mode == 1) return points <= 1;
  return false;
}

int DayOfYear(int year, int month, int day) {
  static constexpr int kBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  if (month < 1 || month > 12) return 0;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  // The leap day counts only after February: 1 March is 1 + 59 + 1 = 61 in 2024 and 60 in 2023.
  // The day itself is not checked.
  return day + kBefore[month - 1] + (leap && month > 2 ? 1 : 0);
}

namespace {

struct Entry {
  const char* code;
  const char* text;
};

constexpr Entry kOrderStatus[] = {
    {"1", "正在申报"}, {"2", "无效"},   {"3", "部成部撤"}, {"c", "全部成交"},
    {"d", "已撤销"},   {"o", "已报入"}, {"p", "部分成交"}, {"s", "系统撤销"},
};

constexpr Entry kTradeType[] = {
    {"4011", "现货买入"},   {"4012", "现货卖出"},   {"4021", "远期开多仓"},     {"4022", "远期开空仓"},
    {"4041", "延期开多仓"}, {"4042", "延期开空仓"}, {"4043", "延期平多仓"},     {"4044", "延期平空仓"},
    {"4045", "延期收金"},   {"4046", "延期交金"},   {"4047", "延期中立仓收金"}, {"4048", "延期中立仓交金"},
};

}  // namespace

std::string OrderStatusText(const std::string& code) {
  for (const Entry& e : kOrderStatus)
    if (code == e.code) return e.text;
  return code;
}

std::string TradeTypeText(const std::string& code) {
  for (const Entry& e : kTradeType)
    if (code == e.code) return e.text;
  return "未知类型";
}

std::string TradeTypeCode(const std::string& text) {
  for (const Entry& e : kTradeType)
    if (text == e.text) return e.code;
  return "";
}

std::string GetExchangeId(const std::string&) { return "SGE"; }
