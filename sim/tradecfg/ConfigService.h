// The simulated trade-configuration server's protocol and state: one request
// envelope in, one reply envelope out, bodies in clear. It keeps, per user id
// of the body head, the base trade settings, the price warnings with the
// results they fired, the watch list (a new user's starts as the accounts
// file gives it), the per-contract bracket limits and the bracket orders,
// for the simulator's state file to keep, and it answers the active
// contracts from the market. Watch runs the warnings and bracket
// orders against the market: a warning that is met records a result and
// pushes its tip to the user; a bracket order that is met sends its closing
// order to the trade server's books and keeps that order's number.
//
// What a request gets (texts in sim/README.md):
// - an envelope that does not parse: no reply (the connection is closed);
// - a message id that is not a configuration request: a head-only envelope
//   with Error 7999 (under the reply's id when the id is a request);
// - a body that does not parse, an empty user id, a sender other than the
//   body's user, or records it cannot take: the reply body with a FAILURE
//   head, every required field of the reply set;
// - otherwise the reply body with a SUCCESS head.
// The token is neither checked nor logged. Loop thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sim/SimExport.h"
#include "sim/quote/Accounts.h"

namespace ztproto {
class BaseMsg;
}

namespace ztsim::tradecfg {

inline constexpr int64_t kUnsupportedCode = 7999;  // ErrOtherError

// What the market shows of a contract, and what trading it costs.
struct ContractView {
  std::string code;
  std::string name;          // UTF-8
  std::string exchange;      // id
  std::string exchangeName;  // UTF-8
  double tick = 0;
  int decimals = 2;
  int maxLots = 0;
  double marginRate = 0;
  double fareRate = 0;
  double last = 0;  // the previous close before the day's first trade
  double preClose = 0;
  bool tradable = false;
};

struct ConfigHooks {
  // Every contract of the market, in the market file's order.
  std::function<std::vector<ContractView>()> contracts;
  // The contract of that code on that exchange (any exchange when empty).
  std::function<bool(const std::string& code, const std::string& exchange, ContractView& view)> quote;
  // Market time, UTC seconds, and the exchanges' zone.
  std::function<int64_t()> now;
  int tzHours = 8;
  // Hands a warning tip (JSON) to the user's push subscriptions.
  std::function<void(const std::string& userId, const std::string& tip)> push;
  // The watch list a user starts with; empty when not set.
  std::function<std::vector<quote::WatchEntry>(const std::string& userId)> startingWatch;
  // Places a closing order for the trade account: 0 and its number, or the
  // trade server's refusal code.
  std::function<int64_t(const std::string& userId, const std::string& code, const std::string& bs, double price,
                        int64_t lots, std::string& orderNo)>
      closeOrder;
};

struct UserConfig;

class ZTSIM_API ConfigService {
 public:
  explicit ConfigService(ConfigHooks hooks);
  ~ConfigService();
  ConfigService(const ConfigService&) = delete;
  ConfigService& operator=(const ConfigService&) = delete;

  // False when the bytes are not an envelope: nothing can be answered.
  bool Handle(const std::string& request, std::string& reply);
  bool Handle(const ztproto::BaseMsg& request, ztproto::BaseMsg& reply);

  // Fires what the market now meets.
  void Watch();

  // Every user's configuration as a JSON object, for the state file, and
  // its reading back over what the service holds: false with the reason,
  // nothing changed, when the text is not such an object.
  std::string StateJson() const;
  bool LoadState(const std::string& json, std::string& error);

 private:
  UserConfig& User(const std::string& userId);
  void WatchWarnings(const std::string& userId, UserConfig& user);
  void WatchBracketOrders(const std::string& userId, UserConfig& user);
  std::string LocalTime() const;

  ConfigHooks hooks_;
  std::map<std::string, std::unique_ptr<UserConfig>> users_;
};

}  // namespace ztsim::tradecfg
