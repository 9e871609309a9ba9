/*
 * Keeps simulated trading accounts and carries money and lots through an order's life. PlaceOrder
 * checks an order, freezes margin and fee or lots, stores it as waiting and tries TryFill at once;
 * Match later retries the orders still waiting. Fill turns the freeze into a position change and a
 * deal, while Cancel hands the freeze back. What PlaceOrder freezes must leave through exactly one
 * of these two, or usable funds and closable lots drift.
 */
#include "sim/trade/TradeAccounts.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <random>

#include "sim/trade/TradeCipher.h"
#include "sim/trade/TradeHistory.h"

namespace ztsim::trade {

std::vector<AccountSettings> DefaultTradeAccounts() {
  return {
      {"1008600001", "trade123", "fund123", "张三", 1000000, kDefaultKey, kDefaultIv},
      {"1008600002", "trade456", "fund456", "李四", 50000, kDefaultKey, kDefaultIv},
  };
}

const char* ResultText(int64_t code) {
  switch (code) {
    case kOk: return "成功";
    case kUnknownAccount: return "账户不存在";
    case kWrongPassword: return "密码错误";
    case kNotLoggedIn: return "用户未登录";
    case kWrongFundPassword: return "资金密码错误";
    case kInsufficientFunds: return "可用资金不足";
    case kInsufficientPosition: return "可平仓位不足";
    case kUnknownContract: return "合约不存在";
    case kInvalidOrder: return "委托参数无效";
    case kNotCancellable: return "委托不可撤销";
    case kInvalidTransfer: return "转账参数无效";
    case kPriceOutOfLimits: return "委托价格超出涨跌停板";
    case kSpotShortOpen: return "现货合约不能卖空开仓";
    default: return "未知错误";
  }
}

namespace {

constexpr int64_t kEast8 = 8 * 3600;

double Round2(double v) { return std::round(v * 100) / 100; }

}  // namespace

double Account::Margin() const {
  double m = 0;
  for (const auto& [code, p] : positions) m += p.longSide.margin + p.shortSide.margin;
  return m;
}

// A rise earns on a long and costs on a short: 2 lots opened at 880 with last 881 and unit 1000
// give 2000 long, -2000 short.
double Account::SideFloat(const PositionSide& side, bool isLong, double unit, double last) {
  const double move = isLong ? last - side.openPrice : side.openPrice - last;
  return move * static_cast<double>(side.amount) * unit;
}

double Account::FloatSurplus(const QuoteSource& quotes) const {
  double f = 0;
  for (const auto& [code, p] : positions) {
    QuoteView q;
    if (!quotes || !quotes(code, q) || q.last <= 0) continue;
    f += SideFloat(p.longSide, true, p.unit, q.last);
    f += SideFloat(p.shortSide, false, p.unit, q.last);
  }
  return Round2(f);
}

TradeAccounts::TradeAccounts(std::vector<AccountSettings> settingsList, QuoteSource quotes,
                             std::function<int64_t()> now)
    : quotes_(std::move(quotes)), now_(std::move(now)) {
  for (auto& settings : settingsList) {
    Account a;
    a.passwordMd5 = Md5Hex(settings.password);
    a.fundPasswordMd5 = Md5Hex(settings.fundPassword);
    a.balance = settings.balance;
    a.settings = std::move(settings);
    const std::string id = a.settings.userId;
    SeedHistory(a, now_ ? now_() : 0);
    accounts_.emplace(id, std::move(a));
  }
  notices_ = SeedNotices(now_ ? now_() : 0);
}

Account* TradeAccounts::Find(const std::string& userId) {
  auto it = accounts_.find(userId);
  return it == accounts_.end() ? nullptr : &it->second;
}

void TradeAccounts::ForgetLogins() {
  for (auto& [id, a] : accounts_) {
    a.token.clear();
    a.replacedTokens.clear();
  }
}

std::string TradeAccounts::Date() const {
  // The shift is added before gmtime_r, so the result does not depend on the host's time zone.
  // With no clock the instant is 0, which gives 19700101.
  const int64_t t = (now_ ? now_() : 0) + kEast8;
  const time_t secs = static_cast<time_t>(t);
  tm parts{};
  gmtime_r(&secs, &parts);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday);
  return buf;
}

std::string TradeAccounts::Time() const {
  const int64_t t = (now_ ? now_() : 0) + kEast8;
  const time_t secs = static_cast<time_t>(t);
  tm parts{};
  gmtime_r(&secs, &parts);
  char buf[48];
  // hhmmss digits, as the trade server writes its times.
  std::snprintf(buf, sizeof buf, "%02d%02d%02d", parts.tm_hour, parts.tm_min, parts.tm_sec);
  return buf;
}

int64_t TradeAccounts::Login(const std::string& userId, const std::string& passwordMd5, std::string& token) {
  Account* a = Find(userId);
  if (!a) return kUnknownAccount;
  if (passwordMd5 != a->passwordMd5) return kWrongPassword;
  static std::mt19937_64 rng{std::random_device{}()};
  char buf[40];
  // Sixteen random hex digits and four from the counter; the counter part keeps tokens apart
  // within 65536 logins even if the random part repeats.
  std::snprintf(buf, sizeof buf, "%016llx%04llx", static_cast<unsigned long long>(rng()),
                static_cast<unsigned long long>(nextToken_++ & 0xffff));
  if (!a->token.empty()) {
    // A request under a replaced token means the account logged in elsewhere.
    a->replacedTokens.push_back(a->token);
    if (a->replacedTokens.size() > kReplacedTokensKept) a->replacedTokens.erase(a->replacedTokens.begin());
  }
  a->token = buf;
  token = a->token;
  return kOk;
}

int64_t TradeAccounts::ChangePassword(Account& a, const std::string& oldMd5, const std::string& newMd5) {
  if (oldMd5 != a.passwordMd5) return kWrongPassword;
  a.passwordMd5 = newMd5;
  return kOk;
}

int64_t TradeAccounts::ChangeFundPassword(Account& a, const std::string& oldMd5, const std::string& newMd5) {
  if (oldMd5 != a.fundPasswordMd5) return kWrongFundPassword;
  a.fundPasswordMd5 = newMd5;
  return kOk;
}

// An offset other than 0 counts as a close. A sell that closes mAu(T+D) gives 4043; for spot codes
// the offset plays no part.
std::string TradeAccounts::TradeTypeCode(const std::string& code, const std::string& bs, const std::string& offset) {
  // Deferred contracts open and close long or short; the others are spot buys and sells.
  if (code.find("(T+D)") != std::string::npos) {
    if (offset == "0") return bs == "b" ? "4041" : "4042";
    return bs == "s" ? "4043" : "4044";
  }
  return bs == "b" ? "4011" : "4012";
}

// The checks run before anything is changed, so a refused order leaves no freeze, no record and no
// used number. kOk means accepted, whether filled or still waiting.
int64_t TradeAccounts::PlaceOrder(Account& a, const std::string& code, const std::string& bs, const std::string& offset,
                                  double price, int64_t amount, std::string& orderNo) {
  QuoteView q;
  if (!quotes_ || !quotes_(code, q)) return kUnknownContract;
  if ((bs != "b" && bs != "s") || (offset != "0" && offset != "1") || amount <= 0 || !(price > 0)) {
    return kInvalidOrder;
  }
  // The exchange takes no order outside the day's limits, and sells spot
  // only from what the account holds.
  if (q.upperLimit > 0 && (price > q.upperLimit + 1e-9 || price < q.lowerLimit - 1e-9)) return kPriceOutOfLimits;
  if (q.spot && bs == "s" && offset == "0") return kSpotShortOpen;
  OrderRecord order;
  order.prodCode = code;
  order.bs = bs;
  order.offsetFlag = offset;
  order.price = price;
  order.amount = order.unmatched = amount;
  order.exchType = TradeTypeCode(code, bs, offset);
  order.marketId = q.marketId;
  const double turnover = price * static_cast<double>(amount) * q.unit;
  if (offset == "0") {
    // One lot at 880 with unit 1000 needs 88000 margin and 440 fee, 88440 in all, so an account
    // with 50000 usable is refused.
    const double need = Round2(turnover * kMarginRate + turnover * kFareRate);
    if (need > a.CanUse()) return kInsufficientFunds;
    order.frozen = need;
    a.frozen += need;
  } else {
    // Closing a buy sells the long side, and the other way round.
    auto it = a.positions.find(code);
    if (it == a.positions.end()) return kInsufficientPosition;
    PositionSide& side = bs == "s" ? it->second.longSide : it->second.shortSide;
    // Lots held by other waiting closes cannot be promised twice: with 5 held and 3 frozen, a
    // close of 3 is refused.
    if (side.amount - side.frozen < amount) return kInsufficientPosition;
    side.frozen += amount;
  }
  char no[24];
  std::snprintf(no, sizeof no, "%08llu", static_cast<unsigned long long>(nextOrder_++));
  order.orderNo = no;
  order.date = Date();
  order.time = Time();
  order.status = "o";
  a.orders.push_back(order);
  orderNo = order.orderNo;
  // The stored record is passed, not the local copy, so that a fill marks the one Cancel and Match
  // will see.
  TryFill(a, a.orders.back());
  return kOk;
}

// An empty code matches by number alone. An unknown number gives the same result as an order
// already filled or cancelled.
int64_t TradeAccounts::Cancel(Account& a, const std::string& code, const std::string& orderNo) {
  for (auto& order : a.orders) {
    if (order.orderNo != orderNo || (!code.empty() && order.prodCode != code)) continue;
    if (order.status != "o") return kNotCancellable;
    order.status = "d";
    order.cancelTime = Time();
    if (order.offsetFlag == "0") {
      a.frozen -= order.frozen;
      order.frozen = 0;
    } else {
      Position& p = a.positions[order.prodCode];
      (order.bs == "s" ? p.longSide : p.shortSide).frozen -= order.unmatched;
    }
    return kOk;
  }
  return kNotCancellable;
}

int64_t TradeAccounts::Transfer(Account& a, const std::string& accessWay, double amount, const std::string& exchPwdMd5,
                                const std::string& fundPwdMd5) {
  if (exchPwdMd5 != a.passwordMd5) return kWrongPassword;
  if (fundPwdMd5 != a.fundPasswordMd5) return kWrongFundPassword;
  if (!(amount > 0) || (accessWay != "1" && accessWay != "2")) return kInvalidTransfer;
  // Money held as margin or for waiting orders cannot be taken out, as CanUse leaves both out.
  if (accessWay == "2" && amount > a.CanUse()) return kInsufficientFunds;
  a.balance += accessWay == "1" ? amount : -amount;
  char serial[24];
  std::snprintf(serial, sizeof serial, "T%07llu", static_cast<unsigned long long>(nextTransfer_++));
  a.transfers.push_back({Date(), serial, accessWay, amount});
  return kOk;
}

void TradeAccounts::Match() {
  for (auto& [id, a] : accounts_) {
    // TryFill writes to the order, funds, positions and deals but adds nothing to a.orders, so
    // this loop's references hold.
    for (auto& order : a.orders) {
      if (order.status == "o") TryFill(a, order);
    }
  }
}

// Fills at the quote and not at the order's price: a buy at 880 with ask 879.5 pays 879.5, while a
// buy at 879 waits. A bid or ask of 0 matches nothing.
bool TradeAccounts::TryFill(Account& a, OrderRecord& order) {
  QuoteView q;
  if (!quotes_ || !quotes_(order.prodCode, q) || !q.tradable) return false;
  if (order.bs == "b" && q.ask > 0 && order.price >= q.ask) {
    Fill(a, order, q.ask, q);
    return true;
  }
  if (order.bs == "s" && q.bid > 0 && order.price <= q.bid) {
    Fill(a, order, q.bid, q);
    return true;
  }
  return false;
}

void TradeAccounts::Fill(Account& a, OrderRecord& order, double price, const QuoteView& q) {
  const int64_t lots = order.unmatched;
  const double turnover = price * static_cast<double>(lots) * q.unit;
  const double fare = Round2(turnover * kFareRate);
  Position& p = a.positions[order.prodCode];
  p.unit = q.unit;
  if (p.lastSettle == 0) p.lastSettle = q.last;
  DealRecord deal;
  if (order.offsetFlag == "0") {
    // The freeze was reckoned at the order's price, so it is released whole and the margin worked
    // out anew at the fill price.
    a.frozen -= order.frozen;
    order.frozen = 0;
    PositionSide& side = order.bs == "b" ? p.longSide : p.shortSide;
    const double margin = Round2(turnover * kMarginRate);
    // Average weighted by lots: 2 at 880 plus 1 at 883 gives 881. This must run before side.amount
    // grows.
    side.openPrice = (side.openPrice * static_cast<double>(side.amount) + price * static_cast<double>(lots)) /
                     static_cast<double>(side.amount + lots);
    side.amount += lots;
    side.dayOpen += lots;
    side.margin += margin;
    deal.margin = margin;
  } else {
    PositionSide& side = order.bs == "s" ? p.longSide : p.shortSide;
    const double direction = order.bs == "s" ? 1.0 : -1.0;
    // A long opened at 880 and sold at 882, 3 lots with unit 1000, books 6000; a short bought back
    // at those prices books -6000.
    deal.profit = Round2((price - side.openPrice) * direction * static_cast<double>(lots) * p.unit);
    a.balance += deal.profit;
    // Margin leaves in proportion to the lots closed, 1 of 3 freeing a third, and needs the amount
    // from before the subtraction.
    const double released =
        side.amount > 0 ? side.margin * static_cast<double>(lots) / static_cast<double>(side.amount) : 0;
    side.margin -= released;
    side.amount -= lots;
    // PlaceOrder froze these lots, so they leave both counts.
    side.frozen -= lots;
    side.dayCover += lots;
    if (side.amount == 0) side.openPrice = 0;
    deal.margin = -Round2(released);
  }
  // The fee comes off the balance on opens and closes alike and is not part of deal.profit.
  a.balance -= fare;
  a.fare += fare;
  order.unmatched = 0;
  order.status = "c";
  char no[24];
  std::snprintf(no, sizeof no, "M%07llu", static_cast<unsigned long long>(nextDeal_++));
  deal.matchNo = no;
  deal.date = Date();
  deal.time = Time();
  deal.orderNo = order.orderNo;
  deal.prodCode = order.prodCode;
  deal.bs = order.bs;
  deal.offsetFlag = order.offsetFlag;
  deal.exchType = order.exchType;
  deal.marketId = order.marketId;
  deal.price = price;
  deal.amount = lots;
  deal.turnover = Round2(turnover);
  deal.fare = fare;
  a.deals.push_back(deal);
}

}  // namespace ztsim::trade
