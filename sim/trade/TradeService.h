// The simulated trade server's protocol: one request envelope in, one reply
// envelope out. It finds the account by the envelope's sender, opens the
// body with that account's key and IV, checks the login token of every
// request but the login, runs the request on the accounts and seals the
// reply (and, for the login, the new token) under the same key.
//
// Failures a request can meet, and what it gets:
// - an envelope that does not parse: no reply (the connection is closed);
// - a body that does not open or parse: a head-only envelope whose Error
//   carries 7001 under the reply's message id;
// - a message id it does not serve: Error 7999, under the reply's message
//   id when the id is a request that has one;
// - business refusals (unknown account, wrong password, no login, funds,
//   positions, ...): the reply body with HRspCode and HRspMsg set.
// Never logs a password, token or key. Loop thread only, but Requests.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "sim/SimExport.h"
#include "sim/trade/TradeAccounts.h"
#include "sim/trade/TradeCipher.h"

namespace ztproto {
class BaseMsg;
}

namespace ztsim::trade {

inline constexpr int64_t kReplacedLoginCode = 7000;  // ErrUserNotLogin
inline constexpr int64_t kMalformedCode = 7001;      // ErrInfoNotOk
inline constexpr int64_t kUnsupportedCode = 7999;    // ErrOtherError
inline constexpr char kServerSource[] = "tradeserver";

class ZTSIM_API TradeService {
 public:
  // Senders without an account of their own are answered under the
  // default key and IV.
  TradeService(TradeAccounts& accounts, std::string defaultKey, std::string defaultIv);

  // False when the bytes are not an envelope: nothing can be answered.
  bool Handle(const std::string& request, std::string& reply);
  bool Handle(const ztproto::BaseMsg& request, ztproto::BaseMsg& reply);

  // The message ids of the newest envelopes received, oldest first; any thread.
  std::vector<int> Requests() const;

 private:
  TradeAccounts& accounts_;
  TradeCipher defaultCipher_;
  mutable std::mutex journalMutex_;
  std::deque<int> journal_;
};

}  // namespace ztsim::trade
