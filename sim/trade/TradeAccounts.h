// The trade server's books: accounts with funds, positions, orders, deals
// and fund transfers, and the resting orders, filled against the simulated
// quote when their price allows. Orders are all-or-nothing: a buy fills at
// the ask when its price reaches it, a sell at the bid. Open orders freeze
// their margin and fee, close orders their lots.
//
// Result codes (HRspCode of the replies; the texts are in sim/README.md):
// 0 success, 1001 unknown account, 1002 wrong password, 1003 not logged in,
// 1004 wrong fund password, 2001 insufficient funds, 2002 insufficient
// position, 2003 unknown contract, 2004 invalid order, 2005 order not
// cancellable, 2006 invalid transfer, 2007 price outside the day's limits,
// 2008 a short open of a spot contract.
//
// Not thread-safe: the simulator's loop thread owns it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "sim/SimExport.h"

namespace ztsim::trade {

enum ResultCode : int64_t {
  kOk = 0,
  kUnknownAccount = 1001,
  kWrongPassword = 1002,
  kNotLoggedIn = 1003,
  kWrongFundPassword = 1004,
  kInsufficientFunds = 2001,
  kInsufficientPosition = 2002,
  kUnknownContract = 2003,
  kInvalidOrder = 2004,
  kNotCancellable = 2005,
  kInvalidTransfer = 2006,
  kPriceOutOfLimits = 2007,
  kSpotShortOpen = 2008,
};

// The text that goes with a result code (UTF-8).
ZTSIM_API const char* ResultText(int64_t code);

// What the market shows of a contract at this moment.
struct QuoteView {
  double bid = 0;
  double ask = 0;
  double last = 0;
  double unit = 1;        // trading unit: price * lots * unit is the turnover
  bool tradable = false;  // inside a trading session
  std::string exchType;
  std::string marketId;
  double upperLimit = 0;  // the day's price limits; 0 when the contract has none
  double lowerLimit = 0;
  bool spot = false;  // sold only from what is held: no short open
};
using QuoteSource = std::function<bool(const std::string& code, QuoteView& quote)>;

struct AccountSettings {
  std::string userId;
  std::string password;  // trading password, also the login password
  std::string fundPassword;
  std::string name;
  double balance = 0;
  std::string key;  // 16 bytes each: what the key service hands this account
  std::string iv;
};

struct OrderRecord {
  std::string orderNo;     // also the local order number
  std::string date, time;  // "YYYYMMDD", "HH:MM:SS"
  std::string prodCode, bs, offsetFlag, exchType, marketId;
  double price = 0;
  int64_t amount = 0;
  int64_t unmatched = 0;
  std::string status;  // "o" waiting, "c" filled, "d" cancelled
  std::string cancelTime;
  double frozen = 0;  // margin and fee held while it waits
};

struct DealRecord {
  std::string date, time, matchNo, orderNo, prodCode, bs, offsetFlag, exchType, marketId;
  double price = 0;
  int64_t amount = 0;
  double turnover = 0, fare = 0, margin = 0;
  double profit = 0;  // what a close booked, before the fee; 0 for an open
};

struct PositionSide {
  int64_t amount = 0;
  int64_t frozen = 0;  // held by waiting close orders
  int64_t dayOpen = 0, dayCover = 0;
  double openPrice = 0;  // average
  double margin = 0;
};

struct Position {
  PositionSide longSide, shortSide;
  double unit = 1;
  double lastSettle = 0;
};

struct TransferRecord {
  std::string date, serialNo, accessWay;  // "1" in, "2" out
  double amount = 0;
};

// A notice of the exchange member; the server sends title and content percent-encoded.
struct NoticeRecord {
  std::string id;
  std::string date;   // "YYYYMMDD"
  std::string title;  // plain UTF-8
  std::string content;
};

struct ZTSIM_API Account {
  AccountSettings settings;
  std::string passwordMd5, fundPasswordMd5;
  std::string token;                        // of the last login; empty before
  std::vector<std::string> replacedTokens;  // of earlier logins, newest last
  double balance = 0;
  double fare = 0;    // fees paid today
  double frozen = 0;  // held by waiting open orders
  std::vector<OrderRecord> orders;
  std::vector<DealRecord> deals;
  std::map<std::string, Position> positions;
  std::vector<TransferRecord> transfers;
  // Before the start day, answered by the history queries only.
  std::vector<OrderRecord> pastOrders;
  std::vector<DealRecord> pastDeals;
  std::vector<TransferRecord> pastTransfers;

  double Margin() const;
  double FloatSurplus(const QuoteSource& quotes) const;
  // The floating profit of one side of a position at the last price, unrounded.
  static double SideFloat(const PositionSide& side, bool isLong, double unit, double last);
  double CanUse() const { return balance - Margin() - frozen; }
};

// The key and IV the simulated key service hands out (see sim/README.md).
inline constexpr char kDefaultKey[] = "0123456789abcdef";
inline constexpr char kDefaultIv[] = "fedcba9876543210";

// The documented test accounts.
ZTSIM_API std::vector<AccountSettings> DefaultTradeAccounts();

class ZTSIM_API TradeAccounts {
 public:
  static constexpr double kMarginRate = 0.1;
  static constexpr double kFareRate = 0.0005;
  static constexpr size_t kReplacedTokensKept = 16;

  // `now` gives the market time as UTC seconds; dates are shown in the
  // exchanges' time (UTC+8). Each account starts with the history of the
  // days before now (TradeHistory.h).
  TradeAccounts(std::vector<AccountSettings> settingsList, QuoteSource quotes, std::function<int64_t()> now);

  Account* Find(const std::string& userId);
  // Drops every login token, as a restart of the server does.
  void ForgetLogins();
  const QuoteSource& Quotes() const { return quotes_; }
  const std::vector<NoticeRecord>& Notices() const { return notices_; }
  std::string Date() const;
  std::string Time() const;

  // Passwords arrive as digests.
  int64_t Login(const std::string& userId, const std::string& passwordMd5, std::string& token);
  int64_t ChangePassword(Account& a, const std::string& oldMd5, const std::string& newMd5);
  int64_t ChangeFundPassword(Account& a, const std::string& oldMd5, const std::string& newMd5);
  // The trade-type code of an order: deferred or spot, by side and offset.
  static std::string TradeTypeCode(const std::string& code, const std::string& bs, const std::string& offset);
  // Accepts the order and fills it at once when the quote allows.
  int64_t PlaceOrder(Account& a, const std::string& code, const std::string& bs, const std::string& offset,
                     double price, int64_t amount, std::string& orderNo);
  int64_t Cancel(Account& a, const std::string& code, const std::string& orderNo);
  int64_t Transfer(Account& a, const std::string& accessWay, double amount, const std::string& exchPwdMd5,
                   const std::string& fundPwdMd5);
  // Fills every waiting order whose price the quote now allows.
  void Match();

  // What the simulator's state file keeps of the accounts (AccountState.cpp),
  // as a JSON object: the day, the number counters, and every account's
  // funds, password digests, orders, deals, positions and transfers, of
  // today and of the past. Logins are not kept: they end with the server.
  std::string StateJson() const;
  // Takes such an object over the accounts of the same ids (others in it
  // are left out); records of an earlier day go to the past, its waiting
  // orders cancelled. False with the reason, nothing changed, when the text
  // is not such an object.
  bool LoadState(const std::string& json, std::string& error);

 private:
  bool TryFill(Account& a, OrderRecord& order);
  // A new day: waiting orders cancelled, today's records moved to the past.
  void RollDay(Account& a);
  void Fill(Account& a, OrderRecord& order, double price, const QuoteView& q);

  std::map<std::string, Account> accounts_;
  std::vector<NoticeRecord> notices_;
  QuoteSource quotes_;
  std::function<int64_t()> now_;
  uint64_t nextOrder_ = 1;
  uint64_t nextDeal_ = 1;
  uint64_t nextTransfer_ = 1;
  uint64_t nextToken_ = 1;
};

}  // namespace ztsim::trade
