// The simulated servers in one object: the load balancer, the quote server,
// the trade server and the trade-configuration server over one synthetic
// market, served by one loop thread, and the web side (key service, external
// accounts, pictures, update server, upload receiver, pages) on a thread of
// its own. Tests start it in-process on port 0 and read the chosen ports
// back; the ztsim program wraps it.
//
// Start, Stop and the control calls may be called from any thread; each
// control call runs on the loop thread and returns when its frames are queued.
// The web calls (WebRequests, the script, SetUpdate) take effect at once.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "sim/SimExport.h"
#include "sim/http/WebTypes.h"
#include "sim/market/Calendar.h"
#include "sim/net/Frame.h"
#include "sim/quote/QuoteRequestRecord.h"

namespace ztsim {

class StateFile;

namespace market {
class Market;
class MarketClock;
}  // namespace market
namespace net {
class EventLoop;
class RequestServer;
}  // namespace net
namespace quote {
class Accounts;
class Logins;
class QuoteServer;
}  // namespace quote
namespace http {
class HttpServer;
class WebService;
}  // namespace http
namespace balance {
class BalanceServer;
}  // namespace balance
namespace trade {
class TradeAccounts;
class TradeService;
struct Account;
struct QuoteView;
using QuoteSource = std::function<bool(const std::string& code, QuoteView& quote)>;
}  // namespace trade
namespace tradecfg {
class ConfigService;
struct ConfigHooks;
struct ContractView;
}  // namespace tradecfg

struct SimOptions {
  std::string bindHost = "127.0.0.1";
  uint16_t balancePort = 17000;
  uint16_t quotePort = 17001;
  uint16_t tradePort = 17002;
  uint16_t tradeCfgPort = 17003;
  uint16_t webPort = 17080;
  // What the load balancer answers; an empty quote address names the quote
  // server's own host and port.
  std::string quoteAddress;
  // Likewise an empty trade address names the trade server, an empty
  // configuration address the trade-configuration server.
  std::string tradeAddress;
  std::string configAddress;

  std::string marketFile;    // empty: sim/market.json in the program folder
  std::string accountsFile;  // empty: sim/accounts.json in the program folder
  std::string webFolder;     // pages/ and img/; empty: sim/web/ in the program folder
  // The test-only Ed25519 key the update server signs with; empty:
  // sim/update-signing-key.test-only.pem in the program folder.
  std::string updateKeyFile;
  http::UpdateOptions update;
  int webTimeoutMs = 30000;  // a web peer that stalls longer, reading or writing, is dropped
  uint64_t seed = 1;
  bool alwaysOpen = false;
  int64_t start = -1;      // market time at start, UTC seconds; -1: now
  std::string startLocal;  // or as ParseMarketTime reads it, in the market file's time zone
  double speed = 1;        // market seconds per wall second; 0: moves only by Advance
  int intervalMs = 500;    // how often the market moves and pushes go out

  // The quote server numbers its frames per connection in the head's ReplyID.
  bool frameSequence = false;

  // Where the users' configuration and trade accounts are kept across runs
  // (StateFile.h); empty: nowhere, every start is fresh.
  std::string stateFile;

  uint32_t maxFrameBody = net::kMaxFrameBody;
  size_t maxPendingOutput = size_t{16} << 20;
};

// The options of a simulator inside a test or benchmark: every server on a
// free port, the market and accounts files and the update signing key of
// sim/data/ and the pages of sim/web/ in the source folder given, trading at
// any hour, and a clock that moves only by Advance.
ZTSIM_API SimOptions InProcessOptions(const std::string& sourceFolder);

class ZTSIM_API Simulator {
 public:
  explicit Simulator(SimOptions options);
  ~Simulator();
  Simulator(const Simulator&) = delete;
  Simulator& operator=(const Simulator&) = delete;

  // Reads the files, builds the market, binds the ports and starts the loop.
  bool Start(std::string& error);
  void Stop();

  uint16_t BalancePort() const { return balancePort_; }
  uint16_t QuotePort() const { return quotePort_; }
  uint16_t TradePort() const { return tradePort_; }
  uint16_t TradeCfgPort() const { return tradeCfgPort_; }
  uint16_t WebPort() const { return webPort_; }
  // "http://host:port" of the web side.
  const std::string& WebRoot() const { return webRoot_; }
  const SimOptions& Options() const { return options_; }

  market::Seconds Now();
  // Moves the market clock on, simulates up to it and pushes what changed.
  void Advance(market::Seconds seconds);
  // Announces a market reset of the exchanges (none: all of them).
  void AnnounceMarketReset(std::vector<std::string> exchanges = {});
  // Pushes a text to every push subscriber, or to the listed users only.
  void Push(const std::string& text, std::vector<std::string> userIds = {});
  // Runs the function on the loop thread with the market.
  void WithMarket(const std::function<void(market::Market&)>& fn);
  // Runs the function on the loop thread with the trade server's account
  // (null for an unknown user) and the quotes it fills and values against:
  // the account's own figures, for tests to hold the client's against.
  void WithTradeAccount(const std::string& userId,
                        const std::function<void(const trade::Account*, const trade::QuoteSource&)>& fn);
  // The trade server as a restart leaves it: it knows no login any more
  // (every request answers 1003 until the next login); the accounts, their
  // orders and positions stay.
  void ForgetTradeLogins();

  // The newest 1024 quote requests (SubOff included), oldest first.
  std::vector<quote::QuoteRequestRecord> QuoteRequests() const;
  // The newest requests the web side received, oldest first.
  std::vector<http::WebRequest> WebRequests() const;
  // The message ids of the newest 256 envelopes the trade server received, oldest first.
  std::vector<int> TradeRequests() const;
  // Every request for the script's path gets its answer until cleared.
  void ScriptWebAnswer(http::WebScript script);
  void ClearWebScript();
  // The release the update server describes from now on; false (and no
  // change) for a version that is not digits and dots.
  bool SetUpdate(const http::UpdateOptions& update);

  // The folder of the running program, ending in '/'.
  static std::string ProgramFolder();

 private:
  void Step();
  // What the trade server fills orders against: the contract's book now.
  bool Quote(const std::string& code, trade::QuoteView& quote) const;
  // What the configuration server watches: the contract on that exchange
  // (any when empty) as the market shows it now.
  bool ViewOf(const std::string& code, const std::string& exchange, tradecfg::ContractView& view) const;
  std::vector<tradecfg::ContractView> ContractViews() const;
  tradecfg::ConfigHooks MakeConfigHooks();
  // The bind address, or loopback for a server on every address.
  std::string ReachableHost() const;
  // Makes the web side and binds its port (not yet serving).
  bool ListenWeb(std::string& error);
  // Drops every server and the market, in the order they depend on each other.
  void Release();
  // Writes the state file when the users' state changed; loop thread.
  void SaveState();

  SimOptions options_;
  uint16_t balancePort_ = 0;
  uint16_t quotePort_ = 0;
  uint16_t tradePort_ = 0;
  uint16_t tradeCfgPort_ = 0;
  uint16_t webPort_ = 0;
  std::string webRoot_;
  std::unique_ptr<net::EventLoop> loop_;
  std::unique_ptr<market::MarketClock> clock_;
  std::unique_ptr<market::Market> market_;
  std::unique_ptr<quote::Accounts> accounts_;
  std::unique_ptr<quote::Logins> logins_;
  std::unique_ptr<quote::QuoteServer> quote_;
  std::unique_ptr<balance::BalanceServer> balance_;
  std::unique_ptr<trade::TradeAccounts> tradeAccounts_;
  std::unique_ptr<trade::TradeService> tradeService_;
  std::unique_ptr<net::RequestServer> trade_;
  std::unique_ptr<tradecfg::ConfigService> configService_;
  std::unique_ptr<net::RequestServer> config_;
  std::unique_ptr<StateFile> state_;
  std::unique_ptr<http::WebService> webService_;
  std::unique_ptr<http::HttpServer> web_;
  std::thread thread_;
};

// Parses "YYYY-MM-DD HH:MM:SS" (or "YYYY-MM-DDTHH:MM:SS") as a local time
// tzHours east of UTC, or "@" and UTC seconds; false when it is neither.
ZTSIM_API bool ParseMarketTime(const std::string& text, int tzHours, int64_t& out);

}  // namespace ztsim
