/*
 * Makes up the records an account has from before the start day, and the member's notices.
 * SeedHistory gathers the weekdays before the start and hands them, oldest first, to SeedDay,
 * which draws orders, deals and transfers from a generator seeded by user id and day and appends
 * them to the account's past lists. Seeding one account twice would therefore double its records.
 * UrlEncode is a separate helper for text.
 */
#include "sim/trade/TradeHistory.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <random>

#include "sim/market/Calendar.h"

namespace ztsim::trade {

namespace {

constexpr int64_t kEast8 = 8 * 3600;

struct Contract {
  const char* code;
  double price;
  double unit;
  bool deferred;
};
// Contracts of the market file with plausible prices; Ag(T+D) has no decimals.
const Contract kContracts[] = {
    {"Au(T+D)", 880.0, 1000, true},
    {"Ag(T+D)", 10500, 1, true},
    {"mAu(T+D)", 880.1, 100, true},
    {"Au99.99", 879.5, 10, false},
};

int StartDay(int64_t startUtc) {
  const int64_t local = startUtc + kEast8;
  // Plain division rounds toward zero; the second form rounds down, so one second before local
  // midnight of day 0 gives -1 and not 0.
  return static_cast<int>(local >= 0 ? local / 86400 : (local - 86399) / 86400);
}

bool IsWeekday(int day) { return market::Weekday(day) < 5; }

std::string Hhmmss(int seconds) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d%02d%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
  return buf;
}

double Round2(double v) { return std::round(v * 100) / 100; }

// A seed of the account and the day, so accounts differ and days stay put.
uint64_t SeedOf(const std::string& userId, int day) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : userId) h = (h ^ c) * 1099511628211ull;
  return h ^ (static_cast<uint64_t>(day) * 0x9E3779B97F4A7C15ull);
}

// Every draw shifts the ones after it, so adding, dropping or reordering rng() calls changes the
// rest of that day's records.
void SeedDay(Account& a, int day, int index) {
  std::mt19937_64 rng(SeedOf(a.settings.userId, day));
  const std::string date = market::DayText(day);
  const int orders = 1 + static_cast<int>(rng() % 3);
  for (int n = 0; n < orders; ++n) {
    const Contract& c = kContracts[rng() % std::size(kContracts)];
    OrderRecord o;
    char no[24];
    std::snprintf(no, sizeof no, "H%s%02d", date.c_str(), n + 1);
    o.orderNo = no;
    o.date = date;
    // Day sessions 09:00-11:30 and 13:30-15:30, in order through the day.
    const int second = 9 * 3600 + (n * 3 + static_cast<int>(rng() % 3)) * 2400 + static_cast<int>(rng() % 2400);
    o.time = Hhmmss(second < 11 * 3600 + 1800 ? second : second + 2 * 3600);
    o.prodCode = c.code;
    o.bs = rng() % 2 ? "b" : "s";
    // For a spot contract && stops before the draw, so the offset is 0 and one fewer number is
    // used.
    o.offsetFlag = c.deferred && rng() % 2 ? "1" : "0";
    o.exchType = TradeAccounts::TradeTypeCode(c.code, o.bs, o.offsetFlag);
    o.marketId = "SGE";
    const double step = c.price >= 1000 ? 1.0 : 0.01;
    // The draw of 0 to 400 moves the price by up to 2% either way: 10500 with a draw of 400 gives
    // 10710, already a whole step.
    o.price = std::round(c.price * (1 + (static_cast<double>(rng() % 401) - 200) / 10000) / step) * step;
    o.amount = 1 + static_cast<int64_t>(rng() % 5);
    const bool filled = rng() % 4 != 0;
    o.unmatched = filled ? 0 : o.amount;
    o.status = filled ? "c" : "d";
    if (!filled) o.cancelTime = Hhmmss(std::min(second + 600, 15 * 3600 + 1799));
    if (filled) {
      DealRecord d;
      d.date = date;
      d.time = o.time;
      std::snprintf(no, sizeof no, "HM%s%02d", date.c_str(), n + 1);
      d.matchNo = no;
      d.orderNo = o.orderNo;
      d.prodCode = o.prodCode;
      d.bs = o.bs;
      d.offsetFlag = o.offsetFlag;
      d.exchType = o.exchType;
      d.marketId = o.marketId;
      d.price = o.price;
      d.amount = o.amount;
      // 2 lots at 880 with unit 1000 turn over 1760000, for a fee of 880 and, on an open, a margin
      // of 176000.
      d.turnover = Round2(o.price * static_cast<double>(o.amount) * c.unit);
      d.fare = Round2(d.turnover * TradeAccounts::kFareRate);
      d.margin = o.offsetFlag == "0" ? Round2(d.turnover * TradeAccounts::kMarginRate) : 0;
      a.pastDeals.push_back(std::move(d));
    }
    a.pastOrders.push_back(std::move(o));
  }
  if (index % 3 == 0) {
    TransferRecord t;
    t.date = date;
    char no[24];
    std::snprintf(no, sizeof no, "HT%s", date.c_str());
    t.serialNo = no;
    // Index 0 is the last weekday before the start: 0 pays in, 3 pays out, 6 pays in.
    t.accessWay = index % 6 == 0 ? "1" : "2";
    t.amount = static_cast<double>(1 + rng() % 50) * 1000 + 0.5 * static_cast<double>(rng() % 2);
    a.pastTransfers.push_back(std::move(t));
  }
}

}  // namespace

void SeedHistory(Account& account, int64_t startUtc) {
  const int start = StartDay(startUtc);
  // Oldest first; `index` counts the weekdays back from the start day.
  std::vector<int> days;
  for (int day = start - 1; day >= start - kHistoryDays; --day)
    if (IsWeekday(day)) days.push_back(day);
  // Testing before the decrement lets the unsigned index stop at 0, and an empty list runs no
  // pass.
  for (size_t i = days.size(); i-- > 0;) SeedDay(account, days[i], static_cast<int>(i));
}

std::vector<NoticeRecord> SeedNotices(int64_t startUtc) {
  const int start = StartDay(startUtc);
  std::vector<int> days;
  // Newest first, so notice 1 gets the latest weekday. The two older notices count calendar days
  // instead and may fall on a weekend.
  for (int day = start - 1; days.size() < 3; --day)
    if (IsWeekday(day)) days.push_back(day);
  return {
      {"1", market::DayText(days[0]), "系统升级通知",
       "尊敬的会员：\n交易系统将于本周六凌晨 2:00 至 6:00 升级，期间暂停服务。\n感谢您的支持！"},
      {"2", market::DayText(days[1]), "保证金调整通知", "自下一交易日起，Au(T+D) 保证金比例调整为 9%。"},
      {"3", market::DayText(days[2]), "节假日交易安排", "节假日期间休市，节后第一个交易日恢复夜市交易。"},
      {"4", market::DayText(start - 20), "风险提示", "近期贵金属价格波动加大，请注意控制仓位。"},
      {"5", market::DayText(start - 40), "新合约上市公告", "Pt99.95 合约即日起上市交易。"},
  };
}

std::string UrlEncode(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    // The 0x80 test keeps a locale from passing bytes of multi-byte characters as letters.
    if (std::isalnum(c) != 0 && c < 0x80) {
      out += static_cast<char>(c);
    } else if (c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace ztsim::trade
