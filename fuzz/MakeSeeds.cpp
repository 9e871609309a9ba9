// Writes the seed inputs of every fuzz target, made by the system's own
// code: what the simulated quote, balance-load and trade servers send to the
// data centre, the balance-load client and the trading client in a scripted
// session (kept by a relay between them; the trade-configuration server's
// replies join the trade replies),
// indicator requests over the K-lines of that session, own-scheme
// addresses and command parameters as the client writes them, and the
// shipped configuration files with those the setters rewrite.
//
//   ztfuzzseeds CORPUS_FOLDER     (the repository's fuzz/corpus)
//
// Seeds are named seed-*; existing seeds of the same name are replaced,
// regression inputs are left alone. The servers hand out fresh tokens, so
// two runs differ in those bytes only.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "fuzz/CfgFiles.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/QuoteSession.h"
#include "protocol/indicator.pb.h"
#include "protocol/msgid.pb.h"
#include "protocol/trade.pb.h"
#include "sim/Simulator.h"
#include "sim/market/Market.h"
#include "sim/trade/TradeAccounts.h"
#include "ztbase/cmd/UrlParameter.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/global/GlobalKeys.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztbase/text/Encoding.h"
#include "ztdatacenter/balance/BalanceLoad.h"
#include "ztdatacenter/trade/TradeApi.h"
#include "ztdatacenter/tradecfg/TradeCfgApi.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// ---- A relay that keeps what the server sends --------------------------------

class Relay {
 public:
  // Binds to port 0 on the loopback interface, so the system picks a free port, and getsockname
  // reads the choice back into addr. The thread starts last, once the listener and the port are
  // ready for it.
  explicit Relay(std::uint16_t upstream) : upstream_(upstream) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), len) != 0 ||
        ::listen(listener_, 16) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
      zt_fuzz::Fail("the relay cannot listen");
    }
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Run(); });
  }
  // Run looks at stop_ at least once per 20 ms poll while idle. The descriptors are closed only
  // after the join, when no other thread can still use them, which is why no lock is taken here.
  ~Relay() {
    stop_ = true;
    thread_.join();
    for (Pair& p : pairs_) {
      if (p.client >= 0) ::close(p.client);
      if (p.server >= 0) ::close(p.server);
    }
    ::close(listener_);
  }

  std::uint16_t Port() const { return port_; }
  // What the server sent on each connection, in accept order.
  std::vector<std::string> Received() {
    // Returns copies taken under the lock, because the relay thread may still be appending. A copy
    // taken during a session can end in the middle of a frame.
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const Pair& p : pairs_) out.push_back(p.received);
    return out;
  }

 private:
  // One accepted client and the connection opened for it to the server. A closed pair stays in the
  // list with both descriptors at -1, so its recording survives and the positions of later pairs
  // do not shift.
  struct Pair {
    int client = -1;
    int server = -1;
    std::string received;
  };

  // Moves what one recv returns, at most 64 KiB, and gives false when the sender has closed or
  // either side fails. The caller must have seen the descriptor ready, since recv would otherwise
  // block the relay thread.
  static bool Forward(int from, int to, std::string* keep) {
    char buffer[65536];
    const ssize_t n = ::recv(from, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    // Kept before it is passed on, so bytes the client has seen are already in the recording.
    if (keep != nullptr) keep->append(buffer, static_cast<size_t>(n));
    for (ssize_t sent = 0; sent < n;) {
      // send may take fewer bytes than offered, hence the loop. MSG_NOSIGNAL turns a closed peer
      // into an error return instead of a SIGPIPE that would end the process.
      const ssize_t w = ::send(to, buffer + sent, static_cast<size_t>(n - sent), MSG_NOSIGNAL);
      if (w <= 0) return false;
      sent += w;
    }
    return true;
  }

  void Accept() {
    const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) return;
    const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(upstream_);
    if (server < 0 || ::connect(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      zt_fuzz::Fail("the relay cannot reach the server");
    }
    // Locked only for the insertion; the connect above can take time and must not hold up
    // Received.
    std::lock_guard lock(mutex_);
    pairs_.push_back({client, server, {}});
  }

  void Run() {
    while (!stop_) {
      // Built anew each round. Entry 0 is the listener, and pair k sits at entries 1 + 2k (client)
      // and 2 + 2k (server).
      std::vector<pollfd> fds{{listener_, POLLIN, 0}};
      {
        std::lock_guard lock(mutex_);
        for (const Pair& p : pairs_) {
          fds.push_back({p.client, POLLIN, 0});
          fds.push_back({p.server, POLLIN, 0});
        }
      }
      if (::poll(fds.data(), fds.size(), 20) <= 0) continue;
      // Accept takes the mutex itself, so it has to run before the lock below; std::mutex cannot
      // be locked twice by one thread.
      if (fds[0].revents & POLLIN) Accept();
      std::lock_guard lock(mutex_);
      // Runs over the polled entries, not over pairs_: a pair accepted a moment ago has no entry
      // yet and waits for the next round. Entry 3, for example, leads to pair (3 - 1) / 2 = 1.
      for (size_t i = 1; i + 1 < fds.size(); i += 2) {
        Pair& p = pairs_[(i - 1) / 2];
        if (p.client < 0) continue;
        // A hang-up is read as well: recv first hands over what is left and then returns 0, which
        // ends the pair. Only the server's direction is recorded.
        const bool ok = (!(fds[i].revents & (POLLIN | POLLHUP)) || Forward(p.client, p.server, nullptr)) &&
                        (!(fds[i + 1].revents & (POLLIN | POLLHUP)) || Forward(p.server, p.client, &p.received));
        if (!ok) {
          ::close(p.client);
          ::close(p.server);
          // poll ignores negative descriptors, so the dead pair costs nothing more in later rounds
          // and the destructor does not close it a second time.
          p.client = p.server = -1;
        }
      }
    }
  }

  std::uint16_t upstream_;
  std::uint16_t port_ = 0;
  int listener_ = -1;
  // Set by the destroying thread and read by the relay thread without the mutex.
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<Pair> pairs_;
  std::thread thread_;
};

// ---- Writing seeds ---------------------------------------------------------------

fs::path corpus;

// The target's name is its folder below corpus, which main must have set before the first call.
void Seed(const char* target, const std::string& name, const std::string& bytes) {
  const fs::path folder = corpus / target;
  fs::create_directories(folder);
  zt_fuzz::PutFile(folder / ("seed-" + name), bytes);
}

// Puts a four-byte length in network byte order before the body. The length does not count itself:
// a body of 300 bytes gets the header 00 00 01 2C.
std::string Frame(const std::string& body) {
  const std::uint32_t n = htonl(static_cast<std::uint32_t>(body.size()));
  return std::string(reinterpret_cast<const char*>(&n), 4) + body;
}

// The frames of a recorded stream, each with its header.
std::vector<std::string> Frames(const std::string& stream) {
  std::vector<std::string> out;
  for (size_t at = 0; stream.size() - at >= 4;) {
    std::uint32_t n = 0;
    std::memcpy(&n, stream.data() + at, 4);
    n = ntohl(n);
    // An incomplete last frame is left out. With 12 bytes and a first body of 3, the second header
    // stands at 7 and 5 bytes remain; if it announces 10, only 1 follows, and the result is one
    // frame. The same check keeps at within the stream, so the subtractions cannot wrap.
    if (stream.size() - at - 4 < n) break;
    out.push_back(stream.substr(at, 4 + n));
    at += 4 + n;
  }
  return out;
}

// Reads below the source folder fixed at build time, not the scratch folder. A file that cannot be
// opened gives an empty string, which ConfigSeeds uses to pass over a file.
std::string ReadSource(const std::string& rel) {
  std::ifstream in(std::string(ZT_FUZZ_SOURCE_DIR "/") + rel, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Tests the condition on the calling thread before the first sleep, so one that already holds
// returns at once. The steady clock keeps the limit right when the system time is changed.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 5s) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

// ---- The quote session ---------------------------------------------------------------

// Whether the server has answered every request id from 1 to `last` on the
// first connection (the client may call back fewer of them).
bool AllAnswered(Relay& relay, int last) {
  // Works on the recording rather than on callbacks. Frames drops an unfinished tail, so an answer
  // counts once it has arrived whole, and messages with other ids do no harm.
  const std::vector<std::string> streams = relay.Received();
  if (streams.empty()) return false;
  std::set<std::uint64_t> ids;
  for (const std::string& frame : Frames(streams[0])) {
    ztproto::BaseMsg msg;
    // The offset of 4 skips the length header, which is not part of the protobuf message.
    if (msg.ParseFromArray(frame.data() + 4, static_cast<int>(frame.size() - 4))) ids.insert(msg.head().reqid());
  }
  for (int id = 1; id <= last; ++id) {
    if (ids.count(static_cast<std::uint64_t>(id)) == 0) return false;
  }
  return true;
}

// The K-lines of the long K-line request, for the indicator requests.
ztproto::QuoteKline QuoteSeeds(ztsim::Simulator& sim) {
  // The relay listens and its port is in the global store before the data centre is first asked
  // for, so that the client's link runs through the recording.
  Relay relay(sim.QuotePort());
  ZtGlobal::GetInstance()->Set(zt::gkey::IpAddrTcp, "127.0.0.1:" + std::to_string(relay.Port()), false);
  CDataCenter* center = CDataCenter::getInstance();
  if (!WaitFor([&] { return center->GetConStatus() == 0; })) zt_fuzz::Fail("no quote link");

  std::mutex mutex;
  int klineId = -1;
  ztproto::QuoteKline klines;
  // Serves the whole session as callback but keeps just the answer to klineId. It refers to locals
  // of this function, so the client has to be destroyed before the function returns.
  auto deliver = [&](int id, google::protobuf::Message* msg) {
    std::lock_guard lock(mutex);
    if (id == klineId) {
      ztproto::Response rsp;
      const auto* envelope = static_cast<ztproto::BaseMsg*>(msg);
      if (rsp.ParseFromString(envelope->body().msgdata()) && rsp.data_size() > 0) klines = rsp.data(0).klines();
    }
  };
  std::vector<int> oneShots;
  zt_fuzz::IssueQuoteSession(*center, deliver, oneShots);
  {
    // Held across ReqQuote and the assignment of its result: an answer arriving on another thread
    // at once waits in deliver until klineId is known, and is not missed.
    std::lock_guard lock(mutex);
    ztproto::Request req;
    req.set_service(ztproto::ServiceHistKline);
    req.set_sub(ztproto::SubNone);
    req.set_period(ztproto::Min5);
    req.set_start(-1);
    // IndicatorSeeds needs at least 60 of these 80 K-lines.
    req.set_count(80);
    req.add_objs("Au(T+D).SGE");
    klineId = center->ReqQuote(req, deliver);
  }
  // Needs both the parsed K-lines and the recorded answers, as a recorded answer may not have
  // reached deliver yet. klineId is the last id issued, so it serves as the upper bound. The
  // relay's mutex is taken inside this one; the relay never takes them the other way round.
  const auto answered = [&] {
    std::lock_guard lock(mutex);
    return klines.close_size() > 0 && AllAnswered(relay, klineId);
  };
  if (!WaitFor(answered)) zt_fuzz::Fail("the quote server did not answer the session");
  // Adds messages the server sends unasked. They come after the answers are complete, so the
  // recording holds the requested part first.
  sim.Advance(90);
  sim.Push("seed notice", {zt_fuzz::kQuoteUserId});
  sim.AnnounceMarketReset({"SHFE"});
  // Nothing reports the arrival of these messages, so a fixed pause gives the relay time to record
  // them.
  std::this_thread::sleep_for(500ms);
  CDataCenter::DestroyDataCenter();

  const std::vector<std::string> streams = relay.Received();
  if (streams.empty()) zt_fuzz::Fail("nothing recorded from the quote server");
  // Runs of whole frames of up to 4 KiB; a longer frame stands alone.
  std::string run;
  int n = 0;
  // Writes nothing for an empty run, so numbers are not used up and the final call is harmless.
  auto flush = [&] {
    if (!run.empty()) Seed("quote_stream", "session-" + std::to_string(n++), run);
    run.clear();
  };
  for (const std::string& frame : Frames(streams[0])) {
    // With 3000 bytes gathered and a frame of 1500, the sum 4500 passes 4096: the 3000 are written
    // and the frame starts the next run. A frame of 5000 is written by itself when the following
    // one arrives.
    if (!run.empty() && run.size() + frame.size() > 4096) flush();
    run += frame;
  }
  flush();
  std::lock_guard lock(mutex);
  return klines;
}

// ---- The trade session -----------------------------------------------------------------

class Reply {
 public:
  // The callback keeps a plain pointer to this object, so the Reply must stay in scope until Wait
  // has returned.
  TradeReplyCallback Callback() {
    return [this](std::shared_ptr<ztproto::BaseMsg> msg) {
      std::lock_guard lock(mutex_);
      msg_ = std::move(msg);
      cv_.notify_all();
    };
  }
  std::shared_ptr<ztproto::BaseMsg> Wait() {
    std::unique_lock lock(mutex_);
    // The condition covers a reply that came before the wait began as well as wake-ups without
    // cause. After five seconds the whole run aborts, so no seeds are made from a session with a
    // gap.
    if (!cv_.wait_for(lock, 5s, [this] { return msg_ != nullptr; })) zt_fuzz::Fail("a trade request got no reply");
    return msg_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  std::shared_ptr<ztproto::BaseMsg> msg_;
};

void TradeSeeds(ztsim::Simulator& sim) {
  std::string code;
  double ask = 0, bid = 0;
  // Takes code and prices from the running market instead of fixed values, so the two orders below
  // stand in a known relation to the current book.
  sim.WithMarket([&](ztsim::market::Market& m) {
    const auto& contract = *m.Exchanges().front()->Contracts().front();
    code = contract.Description().code;
    const auto book = contract.CurrentBook();
    ask = contract.Price(book.ask[0]);
    bid = contract.Price(book.bid[0]);
  });
  Relay relay(sim.TradePort());
  ZtGlobal::GetInstance()->Set(zt::gkey::IpAddrTrade, "127.0.0.1:" + std::to_string(relay.Port()), false);
  CTradeApi* api = AfxGetTradeApi();
  // Both ends must use the same key and iv, so the client gets the simulator's before its first
  // request.
  api->SetKeyAndIvparameter(ztsim::trade::kDefaultKey, ztsim::trade::kDefaultIv);
  // Uses a fresh Reply per request and waits for it before the next one is sent. The order of the
  // lines below is therefore the order at the server, and the queries run after the login has been
  // answered.
  auto call = [](const std::function<void(TradeReplyCallback)>& request) {
    Reply reply;
    request(reply.Callback());
    return reply.Wait();
  };
  // Wrong on purpose, so the recording also holds the answer to a failed login; the next line logs
  // in for the requests that follow.
  call([&](auto cb) { api->Login("1008600001", "wrong", cb); });
  call([&](auto cb) { api->Login("1008600001", "trade123", cb); });
  call([&](auto cb) { api->FundQuery(cb); });
  call([&](auto cb) { api->StorageQuery(cb); });
  call([&](auto cb) { api->RiskQuery(cb); });
  // Priced 1 % above the best ask so that it can trade at once and the position and match queries
  // have something to return. At an ask of 880 the order goes in at 888.8.
  call([&](auto cb) { api->Order(code, "b", "0", ask * 1.01, 2, cb); });
  // Priced 10 % below the best bid, so it is meant to stay open and be there for CancelOrder. Its
  // reply is kept because it carries the order number the cancellation needs.
  const auto resting = call([&](auto cb) { api->Order(code, "b", "0", bid * 0.9, 1, cb); });
  call([&](auto cb) { api->PositionQuery(cb); });
  call([&](auto cb) { api->OrderQuery(20, 1, cb); });
  call([&](auto cb) { api->MatchQuery(20, 1, cb); });
  ztproto::TradeRspOrder order;
  order.ParseFromString(resting->body().msgdata());
  call([&](auto cb) { api->CancelOrder(code, order.order().localorderno(), cb); });
  call([&](auto cb) { api->FundTransfer("1", 1000, "trade123", "fund123", cb); });
  call([&](auto cb) { api->FundDetailQuery(20, 1, "1", cb); });
  call([&](auto cb) { api->OrderHisQuery("20260101", "20260331", 20, 1, cb, "", "", ""); });
  call([&](auto cb) { api->MatchHisQuery("20260101", "20260331", 20, 1, cb, "", "", ""); });
  call([&](auto cb) { api->FundDetailHisQuery("20260101", "20260331", 20, 1, "1", cb); });
  call([&](auto cb) { api->FundHistoryQuery("20260101", "20260331", 20, 1, cb); });
  call([&](auto cb) { api->NoticeQuery("20260101", "20260331", "", "", cb); });
  call([&](auto cb) { api->ReqAccountInfoQuery("1008600001", "1", "110101199001011234", cb); });
  // Old and new password are the same, so the request is exercised while the account keeps its
  // password.
  call([&](auto cb) { api->UpExchPwd("trade123", "trade123", cb); });
  call([&](auto cb) { api->UpFundPwd("wrong", "fund123", cb); });
  // The client is gone before the recordings are read, so it can send no more requests that would
  // extend them.
  CTradeApi::DeleteTradeApi();

  int n = 0;
  for (const std::string& stream : relay.Received()) {
    // Writes a connection's stream uncut. Only streams with bytes take a number: if the first
    // connection stayed silent, the second one becomes reply-0.
    if (!stream.empty()) Seed("trade_reply", "reply-" + std::to_string(n++), stream);
  }
}

// The trade-configuration server's replies go through the same reader.
void TradeCfgSeeds(ztsim::Simulator& sim) {
  Relay relay(sim.TradeCfgPort());
  ZtGlobal::GetInstance()->Set(zt::gkey::IpAddrConfig, "127.0.0.1:" + std::to_string(relay.Port()), false);
  ZtCfg cfg;
  TUserInfo user;
  user.id = zt_fuzz::kQuoteUserId;
  user.token = "seed-token";
  // User and trader are set before the first request, so that the requests can be made in their
  // names.
  cfg.SetUserInfo(user);
  TradeUserInfo trader;
  trader.UserId = "1008600001";
  cfg.SetTradeUserInfo(trader);
  CTradeCfgApi* api = CTradeCfgApi::GetInstance();
  auto call = [](const std::function<std::uint64_t(TradeReplyCallback)>& request) {
    Reply reply;
    // A result of 0 means nothing was sent, and so no callback would come; stopping here names
    // that cause instead of running into the timeout of Wait.
    if (request(reply.Callback()) == 0) zt_fuzz::Fail("a trade-configuration request was not sent");
    return reply.Wait();
  };
  ztproto::CommonOptionalShare share;
  share.set_marketcode("SGE");
  share.set_contractcode("Au(T+D)");
  share.set_contractname("黄金延期");
  share.set_orderby(1);
  ztproto::TradeReqGoldPriceWarningSet_ReqGoldPriceWarningSet warning;
  warning.set_contractcode("Au(T+D)");
  warning.set_marketcode("SGE");
  warning.set_idnum("w1");
  warning.set_direction("1");
  warning.set_scores(1);
  warning.set_isshow(true);
  warning.set_warnmethod(ztproto::ONLY_ONE);
  warning.set_actionenum(ztproto::INSERT);
  warning.set_subisactive(true);
  // The setters come before the matching getters, so the replies to the getters can carry the
  // entries just stored.
  call([&](auto cb) { return api->TradeReqBaseConfigSet(false, true, false, true, false, true, cb); });
  call([&](auto cb) { return api->TradeReqBaseConfigGet(cb); });
  call([&](auto cb) { return api->CfgOptionalShareSet({share}, cb); });
  call([&](auto cb) { return api->CfgOptionalShareGet(cb); });
  call([&](auto cb) { return api->TradeReqGoldPriceWarningSet({warning}, cb); });
  call([&](auto cb) { return api->TradeReqGoldPriceWarningGet(cb); });
  // Moves the simulated market on after the warning has been set and before its results are asked
  // for.
  sim.Advance(2);
  call([&](auto cb) { return api->TradeReqWarningResultGet(cb); });
  call([&](auto cb) { return api->TradeReqBracketsSet("Au(T+D)", 1.5, 2.5, true, "SGE", cb); });
  call([&](auto cb) { return api->TradeReqBracketsGet(cb); });
  call([&](auto cb) { return api->TradeReqBracketsOrderGet("1008600001", "seed-token", cb); });
  call([&](auto cb) { return api->TradeReqActiveContractCodeGet(cb); });
  CTradeCfgApi::DestoryInstance();

  int n = 0;
  for (const std::string& stream : relay.Received()) {
    // Shares the folder of the trade replies. Both counters start at 0, and the cfg- prefix keeps
    // these files from replacing those of TradeSeeds.
    if (!stream.empty()) Seed("trade_reply", "cfg-reply-" + std::to_string(n++), stream);
  }
}

// ---- The balance-load session --------------------------------------------------------------

// The requests of the balance target, in its order (ids 1 and 2).
void BalanceSeeds(ztsim::Simulator& sim) {
  // The relay comes first because its port goes into the configuration file, which in turn must be
  // loaded before the client is created.
  Relay relay(sim.BalancePort());
  // "localhost": a balancer at 127.0.0.1 is taken for none.
  zt_fuzz::PutFile(zt_fuzz::UseScratchFolder() + "cfg/config.json",
                   R"({"BL": {"ip": "localhost", "port": )" + std::to_string(relay.Port()) + "}}");
  if (!ZtCfg().LoadConfigFile("config.json")) zt_fuzz::Fail("the balance-load configuration does not load");
  CBalanceLoad* balance = CBalanceLoad::getInstance();
  // Atomic because the callbacks may run on another thread while WaitFor reads the count. They
  // refer to this local, so the client is destroyed before the function ends.
  std::atomic<int> answers{0};
  ztproto::LbReq all;
  for (int type : {1, 2, 3}) all.add_type(type);
  ztproto::LbReq trade;
  trade.add_type(2);
  balance->ReqBalanceServerAddr(all, [&](int) { ++answers; });
  balance->ReqBalanceServerAddr(trade, [&](int) { ++answers; });
  if (!WaitFor([&] { return answers >= 2; })) zt_fuzz::Fail("the balance-load server did not answer");
  CBalanceLoad::DestroyBalanceLoad();
  const std::vector<std::string> streams = relay.Received();
  if (streams.empty() || streams[0].empty()) zt_fuzz::Fail("nothing recorded from the balance-load server");
  Seed("balance_stream", "answers", streams[0]);
}

// ---- Indicator requests -------------------------------------------------------------------

std::string IndicatorEnvelope(std::uint64_t reqId, const ztproto::IndiReq& req) {
  // The request is serialized on its own and carried as bytes in the envelope's body, so a reader
  // parses twice. Frame adds the length header outside.
  ztproto::BaseMsg msg;
  msg.mutable_head()->set_reqid(reqId);
  msg.mutable_head()->set_msgid(ztproto::Msg_Request);
  msg.mutable_body()->set_msgdata(req.SerializeAsString());
  return msg.SerializeAsString();
}

void IndicatorSeeds(const ztproto::QuoteKline& klines) {
  // QuoteSeeds asked for 80. A much shorter history stops the run here, as it would leave little
  // for the longer settings below, such as the 50 of DMA.
  if (klines.close_size() < 60) zt_fuzz::Fail("too few K-lines for the indicator requests");
  // The settings the chart windows ask for.
  using Fill = std::function<void(ztproto::IndiReq&)>;
  // Pairs a type with the function that appends its settings. The functions only add, so the same
  // one fills a request of a single type and the combined request without disturbing what is
  // there.
  const std::vector<std::pair<ztproto::IndiType, Fill>> kinds = {
      {ztproto::MA,
       [](auto& r) {
         // Two entries with one length apiece; the other kinds add a single entry holding their
         // settings.
         r.add_ma()->set_n(5);
         r.add_ma()->set_n(10);
       }},
      {ztproto::BOLL,
       [](auto& r) {
         auto* s = r.add_boll();
         s->set_n(20);
         s->set_p(2);
       }},
      {ztproto::MACD,
       [](auto& r) {
         auto* s = r.add_macd();
         s->set_short_(12);
         s->set_long_(26);
         s->set_middle(9);
       }},
      {ztproto::KDJ,
       [](auto& r) {
         auto* s = r.add_kdj();
         s->set_n(9);
         s->set_m1(3);
         s->set_m2(3);
       }},
      {ztproto::RSI,
       [](auto& r) {
         auto* s = r.add_rsi();
         s->set_n1(6);
         s->set_n2(12);
         s->set_n3(24);
       }},
      {ztproto::CR,
       [](auto& r) {
         auto* s = r.add_cr();
         s->set_n(26);
         s->set_m1(10);
         s->set_m2(20);
         s->set_m3(40);
         s->set_m4(62);
       }},
      {ztproto::PSY,
       [](auto& r) {
         auto* s = r.add_psy();
         s->set_n(12);
         s->set_m(6);
       }},
      {ztproto::WR,
       [](auto& r) {
         auto* s = r.add_wr();
         s->set_n1(10);
         s->set_n2(6);
       }},
      {ztproto::DMA,
       [](auto& r) {
         auto* s = r.add_dma();
         s->set_n1(10);
         s->set_n2(50);
         s->set_m(10);
       }},
      {ztproto::TRIX,
       [](auto& r) {
         auto* s = r.add_trix();
         s->set_n(12);
         s->set_m(9);
       }},
      {ztproto::BIAS,
       [](auto& r) {
         auto* s = r.add_bias();
         s->set_n1(6);
         s->set_n2(12);
         s->set_n3(24);
       }},
      {ztproto::BRAR, [](auto& r) { r.add_brar()->set_n(26); }},
      {ztproto::CCI, [](auto& r) { r.add_cci()->set_n(14); }},
      {ztproto::DMI,
       [](auto& r) {
         auto* s = r.add_dmi();
         s->set_m1(14);
         s->set_m2(6);
       }},
      {ztproto::VOL,
       [](auto& r) {
         auto* s = r.add_vol();
         s->set_m1(5);
         s->set_m2(10);
         s->set_m3(20);
       }},
  };
  ztproto::IndiReq all;
  *all.mutable_srcdata() = klines;
  // Raised before use: the 15 single requests get 101 to 115, the combined one 116 and the one
  // without types 117.
  std::uint64_t id = 100;
  for (const auto& [type, fill] : kinds) {
    ztproto::IndiReq one;
    *one.mutable_srcdata() = klines;
    one.add_types(type);
    fill(one);
    Seed("indicator_request", ztproto::IndiType_Name(type), Frame(IndicatorEnvelope(++id, one)));
    all.add_types(type);
    fill(all);
  }
  // Every type at once, then a second request in the same stream.
  ztproto::IndiReq none;
  *none.mutable_srcdata() = klines;
  // Built in a statement of its own, so the order of the two increments is fixed and the first
  // request in the stream has the lower id.
  const std::string first = Frame(IndicatorEnvelope(++id, all));
  Seed("indicator_request", "all-then-none", first + Frame(IndicatorEnvelope(++id, none)));
}

// ---- Addresses and command parameters ------------------------------------------------------

void AddressSeeds() {
  // The forms differ on purpose: a percent-encoded title, an inner address with [equal] in place
  // of its equals signs, a user name in raw GBK bytes, a plus sign both plain and as %2B, and an
  // address with no parameters at all.
  const std::vector<std::pair<const char*, std::string>> addresses = {
      {"browser",
       "qw://openBrowser?width=800;height=600;title=%E8%A1%8C%E6%83%85%E4%B8%AD%E5%BF%83;"
       "url=http://127.0.0.1:17080/web/news.html?id[equal]5;page[equal]2"},
      {"login", "qm://login?resize=1;user=" + zt::Utf8ToGbk("张三")},
      {"follow", "qw://follow?price=880.50;variety=Au(T+D);status=1;title=Au%2BT"},
      {"about", "qw://moreinfo?resize=0;url=http://127.0.0.1:17080/web/about.html"},
      {"fold", "qw://fold"},
  };
  for (const auto& [name, address] : addresses) Seed("own_url", name, address);
}

void ParameterSeeds() {
  CUrlParameter quote;
  quote.SetString("Obj", "Au(T+D).SGE");
  quote.SetString("Period", "5");
  quote.SetString("title", "行情 中心");
  CUrlParameter bytes;
  // Holds a zero byte, a byte that is not valid UTF-8 and the characters with a meaning of their
  // own in a parameter text. The zero byte is why the length is passed along.
  const unsigned char raw[] = {'a', 0, 0xff, '&', '=', '%', '+', ' '};
  bytes.SetBuffer("data", raw, sizeof raw);
  bytes.SetString("", "empty key");
  CUrlParameter plus(std::string(), false, true);
  // Has a space and a real plus sign in one value, which the plus form has to keep apart.
  plus.SetString("q", "a b+c");
  plus.SetString("w", "x&y=z");
  // The first byte: decoding on (1) and the plus-form encoder (2).
  Seed("url_parameter", "quote", "\x01" + quote.GetUrlParameter());
  Seed("url_parameter", "bytes", "\x01" + bytes.GetUrlParameter());
  // 3 is 1 + 2: decoding on, and the plus form that this object was built with.
  Seed("url_parameter", "plus", "\x03" + plus.GetUrlParameter());
  // The length is given because a string made from the literal alone would end at the zero byte
  // and lose the selector. The text has an empty pair, a cut-off escape, a non-hexadecimal one, a
  // value without a key and the key a twice.
  Seed("url_parameter", "undecoded", std::string("\x00", 1) + "a=1&&b=%4&c=%zz&=5&a=2");
}

// The shipped short-key file, and one whose entries go wrong one by one.
void ShortKeySeeds() {
  Seed("short_keys", "shipped", ReadSource("cfg/shortkey.json"));
  // Usual entries stand among odd ones: F2 has no desc, the cmd of F3 is null, plain is a number
  // instead of an object, and Home has neither Fn nor cmd. Commands occur both as text and as
  // objects.
  Seed("short_keys", "mixed", R"({"Ctrl+Shift+F5": {"desc": "a", "Fn": true, "cmd": " t ? a = 1 &&b=2"},
"Ctrl+Q+W": {"desc": "b", "Fn": true, "cmd": "t?k=1"}, "Ctrl+Alt": {"desc": "c", "Fn": true, "cmd": "t?k=2"},
"Alt+F9": {"desc": "d", "Fn": true, "CanGoBack": false, "cmd": {"m_PageType": 10, "m_InformationSC": {}}},
"600": {"desc": "e", "Fn": false, "cmd": {"m_PageType": 3, "m_strContract": "Au(T+D).SGE"}},
"F2": {"Fn": true, "cmd": "t?k=3"}, "F3": {"desc": "f", "Fn": true, "cmd": null}, "plain": 5,
"Ctrl+.": {"desc": "g", "Fn": true, "cmd": "t?a=1& &b=2"}, "Home": {"desc": "h"}})");
}

// ---- Configuration files -----------------------------------------------------------------------

unsigned CfgIndex(const std::string& path) {
  // The path must match the table's spelling exactly. The position found is the selector byte, for
  // example 13 for cfg/global.json. Fail does not return, so no value is needed after the loop.
  for (unsigned i = 0; i < zt_fuzz::kCfgFiles.size(); ++i) {
    if (path == zt_fuzz::kCfgFiles[i]) return i;
  }
  zt_fuzz::Fail("a file the configuration target does not read");
}

void ConfigSeeds() {
  const std::string folder = zt_fuzz::UseScratchFolder();
  for (unsigned i = 0; i < zt_fuzz::kCfgFiles.size(); ++i) {
    const std::string text = ReadSource(zt_fuzz::kCfgFiles[i]);
    if (text.empty()) continue;
    // The seed is named after the file without folder and extension, so stems in the table must
    // stay distinct or one seed replaces another. cfg/skin/style/tabstyle.json becomes
    // seed-tabstyle with first byte 3.
    Seed("cfg_json", fs::path(zt_fuzz::kCfgFiles[i]).stem().string(), std::string(1, static_cast<char>(i)) + text);
  }
  // The record reader over the files that hold records.
  Seed("cfg_json", "record-logcfg",
       std::string(1, static_cast<char>(zt_fuzz::kCfgRecord)) + ReadSource("cfg/logcfg.json"));
  Seed("cfg_json", "record-config",
       std::string(1, static_cast<char>(zt_fuzz::kCfgRecord)) + ReadSource("cfg/config.json"));
  // Damaged as files are met: nesting far beyond the readers' limit (once
  // enough to overflow a recursive parser), and a byte-order mark.
  Seed("cfg_json", "deep-config", std::string(1, '\0') + std::string(200000, '['));
  std::string deepRecord(1, static_cast<char>(zt_fuzz::kCfgRecord));
  // Adds five characters and one more open object per turn: 100000 levels in 500001 bytes,
  // selector included.
  for (int i = 0; i < 100000; ++i) deepRecord += "{\"a\":";
  Seed("cfg_json", "deep-record", deepRecord);
  // The mark follows the selector, so it is the first thing in the text the reader gets.
  Seed("cfg_json", "bom-config", std::string(1, '\0') + "\xEF\xBB\xBF" + ReadSource("cfg/config.json"));

  // The files as the setters rewrite them: protected accounts and proxy
  // password, persistent store entries.
  zt_fuzz::PutFile(folder + "cfg/config.json", ReadSource("cfg/config.json"));
  ZtCfg cfg;
  cfg.LoadConfigFile("config.json");
  TUserInfo user;
  user.mxtusername = zt_fuzz::kQuoteUser;
  user.mxtpasswad = "seed-password";
  user.token = "seed-token-0123456789";
  user.tgt = "seed-ticket";
  user.cascookie = "seed-cookie";
  user.nickName = "演示";
  cfg.SetUserInfo(user);
  TradeUserInfo trader;
  trader.UserName = "张三";
  trader.UserId = "1008600001";
  trader.HistoryNameList = {"1008600001", "1008600002"};
  cfg.SetTradeUserInfo(trader);
  TProxyInfo proxy;
  proxy.bproxy = true;
  proxy.port = 3128;
  proxy.testuser = "proxyuser";
  proxy.testpwd = "seed-proxy-password";
  cfg.SetProxyInfo(proxy);
  // Read from the scratch folder after the last setter, so the seed holds the changes of the three
  // together.
  std::ifstream in(folder + "cfg/config.json", std::ios::binary);
  Seed("cfg_json", "config-written", std::string(1, '\0') + std::string((std::istreambuf_iterator<char>(in)), {}));

  ZtGlobal* store = ZtGlobal::GetInstance();
  // One string, one integer, one boolean and one fraction, so the file shows several value types.
  // The last argument asks for a persistent entry; the relay addresses were set with false.
  store->Set(zt::gkey::QuoteCurObjID, std::string("Au(T+D).SGE"), true);
  store->Set(zt::gkey::QuoteCurKlinePreiod, 5, true);
  store->Set("IsUrlOnLineEnviroment", true, true);
  store->Set("ChartScale", 1.25, true);
  // Has to come before the file is opened below, so that the seed shows the entries just set.
  store->Save();
  std::ifstream global(folder + "cfg/global.json", std::ios::binary);
  Seed("cfg_json", "global-written",
       std::string(1, static_cast<char>(CfgIndex("cfg/global.json"))) +
           std::string((std::istreambuf_iterator<char>(global)), {}));
}

}  // namespace

// Returns 2 for a wrong call and 1 when the simulator does not start; a failed check further on
// aborts instead.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
    return 2;
  }
  corpus = argv[1];
  // Called before the simulator and the clients exist, so their lookups of the program folder
  // already find the scratch folder.
  zt_fuzz::UseScratchFolder();

  ztsim::SimOptions options = ztsim::InProcessOptions(ZT_FUZZ_SOURCE_DIR);
  // Early in the trading day, so that the day's minutes fit a small seed.
  ztsim::ParseMarketTime("2026-03-03 00:20:00", 8, options.start);
  ztsim::Simulator sim(options);
  std::string error;
  if (!sim.Start(error)) {
    std::fprintf(stderr, "the simulator does not start: %s\n", error.c_str());
    return 1;
  }
  // Runs first of the sessions, and its K-lines are kept for IndicatorSeeds.
  const ztproto::QuoteKline klines = QuoteSeeds(sim);
  TradeSeeds(sim);
  TradeCfgSeeds(sim);
  BalanceSeeds(sim);
  // The four sessions above need the servers; what follows works from the K-lines, fixed texts and
  // files.
  sim.Stop();
  IndicatorSeeds(klines);
  AddressSeeds();
  ParameterSeeds();
  ShortKeySeeds();
  // Must stay after BalanceSeeds, because both write cfg/config.json in the scratch folder and
  // BalanceSeeds needs its own version while it runs.
  ConfigSeeds();
  std::printf("seeds written to %s\n", corpus.c_str());
  return 0;
}
