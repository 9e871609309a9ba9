/*
 * Builds the simulated servers around one market and one clock, joins them through callbacks and
 * takes them down again. Start loads the files, creates the objects and binds the ports before the
 * loop thread and the web side begin to serve. Each tick or Advance passes through Step, which
 * moves the market, pushes quotes, matches orders, runs the configuration watches and saves.
 * Control calls such as Advance and Push reach that state through RunSync, on the loop thread. A
 * set loop_ marks a started simulator: without it Stop and the control calls do nothing.
 */
#include "sim/Simulator.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "sim/Log.h"
#include "sim/StateFile.h"
#include "sim/balance/BalanceServer.h"
#include "sim/http/HttpServer.h"
#include "sim/http/WebService.h"
#include "sim/market/Clock.h"
#include "sim/market/Market.h"
#include "sim/net/EventLoop.h"
#include "sim/net/RequestServer.h"
#include "sim/quote/Accounts.h"
#include "sim/quote/Logins.h"
#include "sim/quote/QuoteCodec.h"
#include "sim/quote/QuoteServer.h"
#include "sim/trade/TradeAccounts.h"
#include "sim/trade/TradeService.h"
#include "sim/tradecfg/ConfigService.h"

namespace ztsim {

Simulator::Simulator(SimOptions options) : options_(std::move(options)) {}

Simulator::~Simulator() { Stop(); }

std::string Simulator::ProgramFolder() {
  char path[PATH_MAX];
  // readlink writes no terminating NUL, so the string is built from the returned length. On
  // failure the working directory stands in for the program folder.
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "./";
  std::string folder(path, static_cast<size_t>(n));
  // Keeps the last slash: "/opt/sim/ztsim" gives "/opt/sim/".
  return folder.substr(0, folder.rfind('/') + 1);
}

// Until the loop proves valid, everything is held in locals, so a bad file or start time returns
// with the members untouched. Once loop_ is set, a failure must go through Release, or the next
// Start would report a running simulator.
bool Simulator::Start(std::string& error) {
  if (loop_) {
    error = "the simulator is running already";
    return false;
  }
  const std::string marketFile =
      options_.marketFile.empty() ? ProgramFolder() + "sim/market.json" : options_.marketFile;
  const std::string accountsFile =
      options_.accountsFile.empty() ? ProgramFolder() + "sim/accounts.json" : options_.accountsFile;
  market::MarketDescription desc;
  if (!market::LoadMarketFile(marketFile, desc, error) || !quote::CheckInfoBlocks(desc, error)) return false;
  auto accounts = std::make_unique<quote::Accounts>();
  if (!accounts->Load(accountsFile, error)) return false;

  int64_t start = options_.start < 0 ? static_cast<int64_t>(std::time(nullptr)) : options_.start;
  // A local start time overrides options_.start. It is read in the market file's time zone, so
  // that file has to be loaded first.
  if (!options_.startLocal.empty() && !ParseMarketTime(options_.startLocal, desc.tzHours, start)) {
    error = "the start time \"" + options_.startLocal + "\" reads neither YYYY-MM-DD HH:MM:SS nor @SECONDS";
    return false;
  }
  auto loop = std::make_unique<net::EventLoop>();
  if (!loop->Valid()) {
    error = "cannot create the event loop";
    return false;
  }
  clock_ = std::make_unique<market::MarketClock>(start, options_.speed);
  // The description is given up here; later code reads it through market_->Description().
  market_ = std::make_unique<market::Market>(std::move(desc), market::MarketOptions{options_.seed, options_.alwaysOpen},
                                             start);
  accounts_ = std::move(accounts);
  loop_ = std::move(loop);

  logins_ = std::make_unique<quote::Logins>();

  const net::ServerLimits limits{options_.maxFrameBody, options_.maxPendingOutput};
  quote_ = std::make_unique<quote::QuoteServer>(*loop_, *market_, *accounts_, *logins_, limits);
  quote_->SetFrameSequence(options_.frameSequence);
  balance_ = std::make_unique<balance::BalanceServer>(*loop_, limits);
  // These callbacks read market_ and clock_ at the time of the call, so both must outlive the
  // trade accounts. Release drops them in that order.
  tradeAccounts_ = std::make_unique<trade::TradeAccounts>(
      trade::DefaultTradeAccounts(), [this](const std::string& code, trade::QuoteView& q) { return Quote(code, q); },
      [this] { return clock_->Now(); });
  tradeService_ = std::make_unique<trade::TradeService>(*tradeAccounts_, trade::kDefaultKey, trade::kDefaultIv);
  // A request may change what the users keep: the state file follows.
  trade_ = std::make_unique<net::RequestServer>(
      *loop_, "trade",
      [this](const std::string& in, std::string& out) {
        const bool answered = tradeService_->Handle(in, out);
        SaveState();
        return answered;
      },
      limits);
  configService_ = std::make_unique<tradecfg::ConfigService>(MakeConfigHooks());
  config_ = std::make_unique<net::RequestServer>(
      *loop_, "tradecfg",
      [this](const std::string& in, std::string& out) {
        const bool answered = configService_->Handle(in, out);
        SaveState();
        return answered;
      },
      limits);
  // Loading needs both the configuration service and the trade accounts, and happens before the
  // loop thread runs, so no request meets half-restored state.
  if (!options_.stateFile.empty()) {
    state_ = std::make_unique<StateFile>(options_.stateFile);
    if (!state_->Load(*configService_, *tradeAccounts_, error)) {
      Release();
      return false;
    }
  }
  // Binding stops at the first failure, and Release then drops the servers that had already bound.
  if (!quote_->Listen(options_.bindHost, options_.quotePort, error) ||
      !balance_->Listen(options_.bindHost, options_.balancePort, error) ||
      !trade_->Listen(options_.bindHost, options_.tradePort, error) ||
      !config_->Listen(options_.bindHost, options_.tradeCfgPort, error) || !ListenWeb(error)) {
    Release();
    return false;
  }
  quotePort_ = quote_->Port();
  balancePort_ = balance_->Port();
  tradePort_ = trade_->Port();
  tradeCfgPort_ = config_->Port();
  const std::string host = ReachableHost();
  balance_->SetAddresses(balance::BalanceAddresses{
      options_.quoteAddress.empty() ? host + ":" + std::to_string(quotePort_) : options_.quoteAddress,
      options_.tradeAddress.empty() ? host + ":" + std::to_string(tradePort_) : options_.tradeAddress,
      options_.configAddress.empty() ? host + ":" + std::to_string(tradeCfgPort_) : options_.configAddress});

  // A manual clock gets no ticker, which leaves Advance as the one caller of Step. Otherwise the
  // interval is held to at least 1 ms, even if the option is zero or negative.
  if (!clock_->Manual()) {
    loop_->SetTicker(std::chrono::milliseconds(std::max(1, options_.intervalMs)), [this] { Step(); });
  }
  Log(LogLevel::kInfo,
      "load balancer on %s:%u, quote server on %s:%u, trade server on %s:%u, trade-configuration server on %s:%u, "
      "web server on %s:%u, seed %llu, %s clock%s",
      options_.bindHost.c_str(), balancePort_, options_.bindHost.c_str(), quotePort_, options_.bindHost.c_str(),
      tradePort_, options_.bindHost.c_str(), tradeCfgPort_, options_.bindHost.c_str(), webPort_,
      static_cast<unsigned long long>(options_.seed), clock_->Manual() ? "manual" : "running",
      options_.alwaysOpen ? ", market open at any hour" : "");
  // The threads start last, when the servers, hooks and addresses they use are in place.
  thread_ = std::thread([this] { loop_->Run(); });
  web_->Start();
  return true;
}

std::string Simulator::ReachableHost() const {
  // A server listening on every address is reached on loopback.
  return options_.bindHost.empty() || options_.bindHost == "0.0.0.0" ? std::string("127.0.0.1") : options_.bindHost;
}

// Checks the page folder, the update version and the signing key before it binds the port. On
// failure it returns without cleaning up: Start calls Release.
bool Simulator::ListenWeb(std::string& error) {
  std::string folder = options_.webFolder.empty() ? ProgramFolder() + "sim/web/" : options_.webFolder;
  if (folder.back() != '/') folder += '/';
  struct stat st {};
  if (::stat((folder + "pages").c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    error = "the web folder " + folder + " has no pages/";
    return false;
  }
  if (!http::UpdateRelease::ValidVersion(options_.update.version)) {
    error = "the update version \"" + options_.update.version + "\" is not digits and dots";
    return false;
  }
  const std::string keyFile = options_.updateKeyFile.empty() ? ProgramFolder() + "sim/update-signing-key.test-only.pem"
                                                             : options_.updateKeyFile;
  std::unique_ptr<http::UpdateSigner> signer = http::UpdateSigner::Load(keyFile, error);
  if (!signer) return false;

  http::HttpLimits limits;
  limits.timeoutMs = std::max(1, options_.webTimeoutMs);
  // The server is made before the service its handler calls, because the service needs the web
  // root and the port in it is known only after Listen. The handler looks up webService_ on each
  // request, and Start begins serving only after this method has set it.
  web_ =
      std::make_unique<http::HttpServer>(limits, [this](const http::WebRequest& r) { return webService_->Handle(r); });
  if (!web_->Listen(options_.bindHost, options_.webPort, error)) return false;
  webPort_ = web_->Port();
  webRoot_ = "http://" + ReachableHost() + ":" + std::to_string(webPort_);

  http::WebSetup setup;
  setup.folder = folder;
  setup.root = webRoot_;
  setup.tradeKey = trade::kDefaultKey;
  setup.tradeIv = trade::kDefaultIv;
  // The web service gets plain pointers to the accounts and logins and does not own them, so it
  // must be dropped before they are.
  setup.accounts = accounts_.get();
  setup.logins = logins_.get();
  for (const market::ExchangeDescription& e : market_->Description().exchanges) {
    for (const market::ContractDescription& c : e.contracts) {
      setup.contracts.push_back(http::ContractInfo{c.code, c.name, e.id, e.name, c.tick, c.unit, c.decimals});
    }
  }
  setup.signer = std::move(signer);
  setup.update = options_.update;
  webService_ = std::make_unique<http::WebService>(std::move(setup));
  quote_->SetWebRoot(webRoot_);
  return true;
}

// A second call, such as the destructor's after an explicit Stop, finds loop_ null and returns.
void Simulator::Stop() {
  if (!loop_) return;
  // The web side first: its requests read what the loop's servers keep.
  web_->Stop();
  loop_->Stop();
  if (thread_.joinable()) thread_.join();
  // The loop thread has been joined, so this last save from the calling thread cannot overlap one
  // made there.
  SaveState();
  Release();
}

void Simulator::SaveState() {
  if (state_) state_->Save(*configService_, *tradeAccounts_);
}

// Users go before what they use: the web server before its service, the request servers before the
// services their handlers call, then the market, clock and accounts, and the loop last because the
// servers hold references to it. Clearing loop_ also lets Start run again. The port numbers and
// web root keep their last values.
void Simulator::Release() {
  state_.reset();
  web_.reset();
  webService_.reset();
  config_.reset();
  configService_.reset();
  trade_.reset();
  tradeService_.reset();
  tradeAccounts_.reset();
  balance_.reset();
  quote_.reset();
  logins_.reset();
  market_.reset();
  clock_.reset();
  accounts_.reset();
  loop_.reset();
}

// This and the next two queries give an empty list before Start and after Stop.
std::vector<quote::QuoteRequestRecord> Simulator::QuoteRequests() const {
  return quote_ ? quote_->Requests() : std::vector<quote::QuoteRequestRecord>{};
}

std::vector<int> Simulator::TradeRequests() const {
  return tradeService_ ? tradeService_->Requests() : std::vector<int>{};
}

std::vector<http::WebRequest> Simulator::WebRequests() const {
  return web_ ? web_->Requests() : std::vector<http::WebRequest>{};
}

void Simulator::ScriptWebAnswer(http::WebScript script) {
  if (web_) web_->SetScript(std::move(script));
}

void Simulator::ClearWebScript() {
  if (web_) web_->ClearScript();
}

// Also returns false while the simulator is not running, as there is no web service to take the
// release.
bool Simulator::SetUpdate(const http::UpdateOptions& update) {
  if (!webService_ || !http::UpdateRelease::ValidVersion(update.version)) return false;
  webService_->SetUpdate(update);
  return true;
}

// Takes the first exchange that lists the code. For an unknown code it returns false and leaves
// the quote as it was.
bool Simulator::Quote(const std::string& code, trade::QuoteView& quote) const {
  for (const auto& exchange : market_->Exchanges()) {
    const market::ContractMarket* contract = exchange->Find(code);
    if (!contract) continue;
    const market::Book book = contract->CurrentBook();
    // A best price that is not positive is passed on as 0 instead of being converted.
    quote.bid = book.bid[0] > 0 ? contract->Price(book.bid[0]) : 0;
    quote.ask = book.ask[0] > 0 ? contract->Price(book.ask[0]) : 0;
    quote.last = contract->Price(contract->Snap().last);
    quote.unit = contract->Description().unit;
    quote.upperLimit = contract->UpperLimit() > 0 ? contract->Price(contract->UpperLimit()) : 0;
    quote.lowerLimit = contract->UpperLimit() > 0 ? contract->Price(contract->LowerLimit()) : 0;
    quote.spot = contract->Description().spot;
    quote.tradable = contract->StatusAt(clock_->Now()) == market::TradingStatus::kTrading;
    quote.exchType = exchange->Description().id;
    quote.marketId = exchange->Description().id;
    return true;
  }
  return false;
}

// Runs on the loop thread, from the ticker or from Advance. The market moves first because every
// later step reads its new state, and the reset of exchanges that rolled over is announced before
// the updates are pushed.
void Simulator::Step() {
  const std::vector<std::string> rolled = market_->AdvanceTo(clock_->Now());
  if (!rolled.empty()) quote_->AnnounceMarketReset(rolled);
  quote_->PushUpdates();
  // Waiting orders meet the new prices, then warnings and bracket orders do.
  tradeAccounts_->Match();
  configService_->Watch();
  SaveState();
}

bool Simulator::ViewOf(const std::string& code, const std::string& exchange, tradecfg::ContractView& view) const {
  for (const auto& e : market_->Exchanges()) {
    if (!exchange.empty() && e->Description().id != exchange) continue;
    const market::ContractMarket* c = e->Find(code);
    if (!c) continue;
    const market::ContractDescription& d = c->Description();
    view.code = d.code;
    view.name = d.name;
    view.exchange = e->Description().id;
    view.exchangeName = e->Description().name;
    view.tick = d.tick;
    view.decimals = d.decimals;
    view.maxLots = d.maxLots;
    view.marginRate = trade::TradeAccounts::kMarginRate;
    view.fareRate = trade::TradeAccounts::kFareRate;
    view.last = c->Price(c->Snap().last);
    view.preClose = c->Price(c->PreClose());
    view.tradable = c->StatusAt(clock_->Now()) == market::TradingStatus::kTrading;
    return true;
  }
  return false;
}

std::vector<tradecfg::ContractView> Simulator::ContractViews() const {
  std::vector<tradecfg::ContractView> views;
  for (const auto& e : market_->Exchanges()) {
    for (const auto& c : e->Contracts()) {
      // The exchange id goes along with the code, so a code listed on two exchanges yields a view
      // of each and not the first one twice.
      ViewOf(c->Description().code, e->Description().id, views.emplace_back());
    }
  }
  return views;
}

// The hooks capture this and use quote_, accounts_, tradeAccounts_ and market_ when called. Start
// therefore creates the configuration service after those, and Release drops it before them.
tradecfg::ConfigHooks Simulator::MakeConfigHooks() {
  tradecfg::ConfigHooks hooks;
  hooks.contracts = [this] { return ContractViews(); };
  hooks.quote = [this](const std::string& code, const std::string& exchange, tradecfg::ContractView& view) {
    return ViewOf(code, exchange, view);
  };
  hooks.now = [this] { return clock_->Now(); };
  hooks.tzHours = market_->Description().tzHours;
  // The braces make a list of one user; an empty list would push to every subscriber.
  hooks.push = [this](const std::string& userId, const std::string& tip) { quote_->Push(tip, {userId}); };
  // The accounts file's list for the quote account of that user id.
  hooks.startingWatch = [this](const std::string& userId) {
    for (const quote::Account& a : accounts_->List()) {
      if (a.id == userId) return a.watchList;
    }
    return std::vector<quote::WatchEntry>{};
  };
  // An unknown user gets kUnknownAccount and no order is placed. Otherwise the result of
  // PlaceOrder is handed back unchanged.
  hooks.closeOrder = [this](const std::string& userId, const std::string& code, const std::string& bs, double price,
                            int64_t lots, std::string& orderNo) -> int64_t {
    trade::Account* account = tradeAccounts_->Find(userId);
    if (!account) return trade::kUnknownAccount;
    return tradeAccounts_->PlaceOrder(*account, code, bs, "1", price, lots, orderNo);
  };
  return hooks;
}

// RunSync waits for the function to finish, so the lambda can write to a local by reference. The
// answer is 0 when the simulator is not running.
market::Seconds Simulator::Now() {
  market::Seconds now = 0;
  if (loop_) loop_->RunSync([&] { now = clock_->Now(); });
  return now;
}

void Simulator::Advance(market::Seconds seconds) {
  if (!loop_) return;
  loop_->RunSync([&] {
    // The clock has to move before Step, which simulates up to the time it reads from it. This
    // works with a running clock too.
    clock_->Advance(seconds);
    Step();
  });
}

void Simulator::AnnounceMarketReset(std::vector<std::string> exchanges) {
  if (!loop_) return;
  loop_->RunSync([&] { quote_->AnnounceMarketReset(exchanges); });
}

void Simulator::Push(const std::string& text, std::vector<std::string> userIds) {
  if (!loop_) return;
  loop_->RunSync([&] { quote_->Push(text, userIds); });
}

void Simulator::WithMarket(const std::function<void(market::Market&)>& fn) {
  if (!loop_) return;
  // The function occupies the loop thread, so no tick or trade request changes the market while it
  // runs.
  loop_->RunSync([&] { fn(*market_); });
}

void Simulator::WithTradeAccount(const std::string& userId,
                                 const std::function<void(const trade::Account*, const trade::QuoteSource&)>& fn) {
  if (!loop_) return;
  loop_->RunSync([&] { fn(tradeAccounts_->Find(userId), tradeAccounts_->Quotes()); });
}

void Simulator::ForgetTradeLogins() {
  if (!loop_) return;
  loop_->RunSync([&] { tradeAccounts_->ForgetLogins(); });
}

bool ParseMarketTime(const std::string& text, int tzHours, int64_t& out) {
  if (!text.empty() && text[0] == '@') {
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str() + 1, &end, 10);
    // Refuses "@" with no digits, where end has not moved, and trailing text as in "@12x".
    if (end == text.c_str() + 1 || *end != 0) return false;
    out = v;
    return true;
  }
  int y, mo, d, h, mi, s;
  char sep, tail;
  // Exactly seven conversions are wanted: six numbers and the separator. An eighth means text
  // follows the seconds, so the tail character serves to refuse it. The lower bounds on the time
  // are needed because %2d accepts a sign and would read "-5" as an hour.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d%c", &y, &mo, &d, &sep, &h, &mi, &s, &tail) != 7 ||
      (sep != ' ' && sep != 'T') || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59 || h < 0 ||
      mi < 0 || s < 0) {
    return false;
  }
  // Local time less the zone offset gives UTC. For 1970-01-02 08:00:00 at tzHours 8 that is 86400
  // + 28800 - 28800 = 86400. The 64-bit operands keep dates after 2038 from overflowing.
  out = int64_t{market::DaysFromCivil(y, mo, d)} * 86400 + h * 3600 + mi * 60 + s - int64_t{tzHours} * 3600;
  return true;
}

SimOptions InProcessOptions(const std::string& sourceFolder) {
  // Adds a slash only where one is missing: "src" and "src/" both give "src/sim/data/". An empty
  // folder gives "sim/data/", relative to the working directory.
  const std::string data = sourceFolder + (sourceFolder.empty() || sourceFolder.back() == '/' ? "" : "/") + "sim/data/";
  SimOptions options;
  options.balancePort = 0;
  options.quotePort = 0;
  options.tradePort = 0;
  options.tradeCfgPort = 0;
  options.webPort = 0;
  options.marketFile = data + "market.json";
  options.accountsFile = data + "accounts.json";
  options.webFolder = data + "../web/";
  options.updateKeyFile = data + "update-signing-key.test-only.pem";
  options.alwaysOpen = true;
  // Speed 0 makes the clock manual, but start keeps its default of -1, so market time still begins
  // at the current time unless the caller sets it.
  options.speed = 0;
  return options;
}

}  // namespace ztsim
