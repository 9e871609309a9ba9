// The data centre against the simulator as a process that is killed with
// SIGKILL and started again on the same port: the centre reconnects, resends
// every subscription under its own id in table order, tells its K-line and
// minute subscribers, and every subscription gets data again; no partial or
// broken frame reaches a callback, counted with the simulator's frame
// numbers.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <regex>
#include <sstream>
#include <thread>

#include "platform/base/testing/TestSupport.h"
#include "ztbase/global/GlobalKeys.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztdatacenter/quote/QuoteTimings.h"
#include "ztdatacenter/quote/tests/QuoteFixtures.h"

extern char** environ;

namespace {

using zt_test::MakeRequest;
using zt_test::ReplyLog;
using zt_test::WaitUntil;

constexpr const char* kAu = "Au(T+D).SGE";

// ztsim as a child process: standard input is a pipe for its commands, its
// log goes to a file. Killed with SIGKILL when the object goes.
class SimProcess {
 public:
  SimProcess(int index, int quotePort, const std::string& speed)
      : log_(zt_test::TempDir() + "sim" + std::to_string(index) + ".log"),
        ports_(zt_test::TempDir() + "ports" + std::to_string(index) + ".json") {
    zt_test::WriteFile(zt_test::TempDir() + "market.json", zt_test::kSmallMarket);
    std::vector<std::string> args = {ZTSIM_PROGRAM,
                                     "--market",
                                     zt_test::TempDir() + "market.json",
                                     "--accounts",
                                     zt_test::SourceDir() + "sim/data/accounts.json",
                                     "--balance-port",
                                     "0",
                                     "--trade-port",
                                     "0",
                                     "--tradecfg-port",
                                     "0",
                                     "--web-port",
                                     "0",
                                     "--quote-port",
                                     std::to_string(quotePort),
                                     "--ports-file",
                                     ports_,
                                     "--always-open",
                                     "--start",
                                     "2026-03-03 10:00:00",
                                     "--speed",
                                     speed,
                                     "--interval-ms",
                                     "5",
                                     "--control",
                                     "--frame-seq",
                                     "--log-level",
                                     "debug",
                                     "--state-file",
                                     "none"};
    int in[2];
    EXPECT_EQ(::pipe2(in, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    EXPECT_EQ(posix_spawn(&pid_, ZTSIM_PROGRAM, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    stdin_ = in[1];
  }
  ~SimProcess() {
    Kill();
    ::close(stdin_);
  }

  // The quote port, once the simulator listens; 0 when it does not come up.
  int QuotePort() {
    int port = 0;
    WaitUntil(
        [&] {
          const std::string text = zt_test::ReadFile(ports_);
          const size_t at = text.find("\"quote\": ");
          if (at != std::string::npos) port = std::atoi(text.c_str() + at + 9);
          return port > 0;
        },
        std::chrono::seconds(10));
    return port;
  }
  void Command(const std::string& line) {
    const std::string text = line + "\n";
    EXPECT_EQ(::write(stdin_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  void Kill() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }
  std::string Log() const { return zt_test::ReadFile(log_); }

 private:
  std::string log_;
  std::string ports_;
  pid_t pid_ = -1;
  int stdin_ = -1;
};

// What the simulator logged receiving: whether the client information came,
// and (request id, service) of the subscriptions that followed the last one.
// Frames the link had queued for a connection that broke go out ahead of the
// client information on the next connection, so only what follows it is the
// resend.
struct Received {
  bool clientInfo = false;
  std::vector<std::pair<int, int>> requests;
};

Received ParseLog(const std::string& log) {
  Received r;
  static const std::regex info("quote: connection \\d+: message " + std::to_string(ztproto::Msg_ClientInfoSetReq) +
                               " under request");
  static const std::regex request(R"(quote: connection \d+: request (\d+): service (\d+), sub 2,)");
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (std::regex_search(line, info)) {
      r.clientInfo = true;
      r.requests.clear();
    } else if (std::regex_search(line, m, request)) {
      r.requests.emplace_back(std::stoi(m[1]), std::stoi(m[2]));
    }
  }
  return r;
}

bool IsNotice(const ztproto::BaseMsg& msg) { return !msg.has_body() && msg.head().has_error(); }

class SimRestartTest : public ::testing::Test {
 protected:
  struct Sub {
    Sub(const char* n, ztproto::Request r, bool p) : name(n), req(std::move(r)), plain(p) {}
    const char* name;
    ztproto::Request req;
    bool plain;  // replies come straight from the server, not built from the cache
    int id = -1;
    ReplyLog log;
  };

  void SetUp() override {
    TQuoteTimings t;
    t.reconnectPauseMs = 100;
    SetQuoteTimings(t);
    ztproto::Request kline = MakeRequest(ztproto::ServiceKline, ztproto::SubOn, {kAu});
    kline.set_period(ztproto::Min1);
    kline.set_start(-1);
    kline.set_count(10);
    ztproto::Request minute = MakeRequest(ztproto::ServiceMin, ztproto::SubOn, {kAu});
    minute.set_period(ztproto::Min1);
    subs.push_back(
        std::make_unique<Sub>("static codes", MakeRequest(ztproto::ServiceStaticCode, ztproto::SubOn, {"SGE"}), false));
    subs.push_back(std::make_unique<Sub>("dyna", MakeRequest(ztproto::ServiceDyna, ztproto::SubOn, {kAu}), false));
    subs.push_back(std::make_unique<Sub>("book", MakeRequest(ztproto::ServiceMmp, ztproto::SubOn, {kAu}), false));
    subs.push_back(std::make_unique<Sub>("tick", MakeRequest(ztproto::ServiceTick, ztproto::SubOn, {kAu}), true));
    subs.push_back(std::make_unique<Sub>("K-line", kline, true));
    subs.push_back(std::make_unique<Sub>("minute", minute, true));
  }
  void TearDown() override { CDataCenter::DestroyDataCenter(); }

  // Waits until every subscription has a reply with data after `counts`.
  bool AllGetData(const std::vector<size_t>& counts) {
    return WaitUntil(
        [&] {
          for (size_t i = 0; i < subs.size(); ++i) {
            bool data = false;
            const auto entries = subs[i]->log.Entries();
            for (size_t k = counts[i]; k < entries.size() && !data; ++k) data = !IsNotice(entries[k].msg);
            if (!data) return false;
          }
          return true;
        },
        std::chrono::seconds(15));
  }
  std::vector<size_t> Counts() {
    std::vector<size_t> counts;
    for (auto& s : subs) counts.push_back(s->log.Count());
    return counts;
  }
  // The notice a K-line or minute subscriber got after `count`: its code.
  std::int64_t NoticeCode(Sub& sub, size_t count) {
    const auto entries = sub.log.Entries();
    EXPECT_GT(entries.size(), count) << sub.name;
    if (entries.size() <= count) return -1;
    const ztproto::BaseMsg& first = entries[count].msg;
    EXPECT_TRUE(IsNotice(first)) << sub.name << " heard data before the notice";
    EXPECT_EQ(first.head().msgid(), ztproto::Msg_Response);
    EXPECT_EQ(entries[count].id, sub.id);
    return first.head().error().code();
  }

  void ExpectLinkNotice(Sub& sub, size_t count) {
    const std::int64_t code = NoticeCode(sub, count);
    EXPECT_TRUE(code == 140 || code == 124) << sub.name << ": " << code;
  }

  std::vector<std::unique_ptr<Sub>> subs;
};

TEST_F(SimRestartTest, KilledServerIsReconnectedAndEverySubscriptionResumes) {
  auto sim = std::make_unique<SimProcess>(1, 0, "0");
  const int port = sim->QuotePort();
  ASSERT_GT(port, 0);
  ZtGlobal::GetInstance()->Set(zt::gkey::IpAddrTcp, "127.0.0.1:" + std::to_string(port), false);
  CDataCenter* dc = CDataCenter::getInstance();
  ASSERT_TRUE(WaitUntil([&] { return dc->GetConStatus() == 0; }));
  for (auto& s : subs) {
    s->id = dc->ReqQuote(s->req, s->log.Callback());
    ASSERT_GT(s->id, 0) << s->name;
  }
  ASSERT_TRUE(AllGetData(std::vector<size_t>(subs.size(), 0)));
  sim->Command("advance 60");
  ASSERT_TRUE(WaitUntil([&] { return subs[4]->log.Count() >= 2 && subs[5]->log.Count() >= 2; }));

  // Killed while idle.
  sim->Kill();
  ASSERT_TRUE(WaitUntil([&] { return dc->GetConStatus() != 0; }));
  const std::vector<size_t> firstKill = Counts();
  std::vector<size_t> before = firstKill;
  sim = std::make_unique<SimProcess>(2, port, "300");  // back with a fast clock: a storm of pushes
  ASSERT_EQ(sim->QuotePort(), port);
  ASSERT_TRUE(AllGetData(before));
  // Closed (140), or reset (124) when the killed process had not yet read
  // what the centre last sent: the kernel then answers with a reset.
  for (int k : {4, 5}) ExpectLinkNotice(*subs[k], before[k]);

  // The client information, then the subscriptions in table order under
  // their own ids, each once.
  Received received;
  ASSERT_TRUE(WaitUntil([&] {
    received = ParseLog(sim->Log());
    return received.clientInfo && received.requests.size() >= subs.size();
  }));
  std::vector<std::pair<int, int>> expected;
  for (auto& s : subs) expected.emplace_back(s->id, s->req.service());
  EXPECT_EQ(received.requests, expected);

  // Killed again in the middle of the storm, and back once more.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  sim->Kill();
  ASSERT_TRUE(WaitUntil([&] { return dc->GetConStatus() != 0; }));
  before = Counts();
  sim = std::make_unique<SimProcess>(3, port, "0");
  ASSERT_EQ(sim->QuotePort(), port);
  ASSERT_TRUE(AllGetData(before));
  // The peer went between two frames (it closed) or inside one (reset).
  for (int k : {4, 5}) ExpectLinkNotice(*subs[k], before[k]);

  // Every envelope a callback got is whole: server frames in sequence on
  // their connection, each with its own request's data.
  for (size_t i = 0; i < subs.size(); ++i) {
    Sub* s = subs[i].get();
    SCOPED_TRACE(s->name);
    const auto entries = s->log.Entries();
    std::uint64_t last = 0;
    for (size_t k = 0; k < entries.size(); ++k) {
      const ReplyLog::Entry& e = entries[k];
      EXPECT_EQ(e.id, s->id);
      if (k == firstKill[i] || k == before[i]) last = 0;  // a new connection numbers its frames from 1
      if (IsNotice(e.msg)) continue;
      const ztproto::Response rsp = zt_test::ResponseOf(e.msg);
      EXPECT_EQ(rsp.result(), ztproto::ErrServiceOK);
      EXPECT_EQ(rsp.service(), s->req.service());
      ASSERT_GT(rsp.data_size(), 0);
      EXPECT_EQ(rsp.data(0).obj(), s->req.objs(0));
      if (s->plain) {
        EXPECT_GT(e.msg.head().replyid(), last);
        last = e.msg.head().replyid();
      }
    }
  }
}

}  // namespace
