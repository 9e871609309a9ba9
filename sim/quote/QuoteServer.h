// The simulated quote server: client information, quote logins, static
// codes, snapshots, books, ticks, K-lines, minute lines and information
// notices, each once (SubNone) or as a subscription (SubOn, ended by SubOff
// under the same request id), push subscriptions and pushes, and the market
// reset announcement. Every connection is a session of its own; a
// subscription belongs to its connection and ends with it. Data is served to
// guests too; only push subscriptions need a login.
//
// What it answers to requests it cannot serve is listed in sim/README.md.
// Loop thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "sim/SimExport.h"
#include "sim/market/Market.h"
#include "sim/net/FramedServer.h"
#include "sim/quote/Accounts.h"
#include "sim/quote/Logins.h"
#include "sim/quote/QuoteRequestRecord.h"

namespace ztsim::quote {

class QuoteSession;

class ZTSIM_API QuoteServer {
 public:
  // A login is remembered in the logins, which the web side reads too.
  QuoteServer(net::EventLoop& loop, market::Market& market, const Accounts& accounts, Logins& logins,
              net::ServerLimits limits);
  ~QuoteServer();
  QuoteServer(const QuoteServer&) = delete;
  QuoteServer& operator=(const QuoteServer&) = delete;

  bool Listen(const std::string& host, uint16_t port, std::string& error) { return server_.Listen(host, port, error); }
  uint16_t Port() const { return server_.Port(); }
  size_t SessionCount() const { return sessions_.size(); }
  // Every frame sent then carries its number on its connection (1, 2, ...)
  // in the head's ReplyID, so that a client can count what reached it.
  void SetFrameSequence(bool on) { frameSequence_ = on; }
  bool FrameSequence() const { return frameSequence_; }
  // "http://host:port" of the web server, before account picture paths.
  void SetWebRoot(std::string root) { webRoot_ = std::move(root); }
  const std::string& WebRoot() const { return webRoot_; }

  // After the market moved: one push per subscription whose data changed.
  void PushUpdates();
  // Tells every connection that the static data of the exchanges changed
  // (none: all of them), then refreshes their static-code and information
  // subscribers.
  void AnnounceMarketReset(std::vector<std::string> exchanges);
  // Pushes the text to every push subscriber (no users given) or to the
  // subscribers logged in as one of the users.
  void Push(const std::string& text, const std::vector<std::string>& userIds);

  // The newest quote requests (SubOff included), oldest first; any thread.
  std::vector<QuoteRequestRecord> Requests() const;
  void Record(uint64_t connection, uint64_t reqId, const ztproto::Request& request);

  // Encoded records shared by all subscribers of a contract, rebuilt when it changes.
  const std::string& EncodedDyna(const market::ContractMarket& contract);
  const std::string& EncodedMmp(const market::ContractMarket& contract);

  market::Market& Market() { return market_; }
  const Accounts& AccountList() const { return accounts_; }
  Logins& LoginList() { return logins_; }
  void Forget(QuoteSession* session) { sessions_.erase(session); }

 private:
  std::vector<QuoteSession*> Sessions() const;

  struct Encoded {
    uint64_t version = 0;
    std::string bytes;
  };

  market::Market& market_;
  const Accounts& accounts_;
  Logins& logins_;
  std::string webRoot_;
  std::set<QuoteSession*> sessions_;
  std::map<const market::ContractMarket*, Encoded> dyna_;
  std::map<const market::ContractMarket*, Encoded> mmp_;
  bool frameSequence_ = false;
  mutable std::mutex journalMutex_;
  std::deque<QuoteRequestRecord> journal_;
  // Last: its connections close (and their sessions go) before the rest.
  net::FramedServer server_;
};

}  // namespace ztsim::quote
