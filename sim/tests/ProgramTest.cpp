// The ztsim program as a process: its help names every option, it reports
// its ports in a file, obeys commands on standard input and signals, and
// stops cleanly.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/base/testing/TestSupport.h"
#include "protocol/loadbalance.pb.h"
#include "protocol/quote.pb.h"
#include "protocol/service.pb.h"
#include "protocol/config.pb.h"
#include "sim/tests/SimFixture.h"
#include "sim/tests/TestClient.h"
#include "sim/tradecfg/tests/ConfigTesting.h"

// Starts the built simulator as a child process and checks it from outside, through its exit
// codes, output, ports file and sockets. A small wrapper owns the process and its two pipes: the
// constructor spawns, reads of the output pace the test, and Wait collects the exit code. The
// tests first wait for a line of output that tells the server is up, then read the ports file,
// connect clients and send commands or signals. Reads and waits on the child block without a time
// limit, so a test goes on only when the child writes, closes its output or exits.
extern char** environ;

namespace {

// A child process with pipes on its standard input and output (its
// errors too, when asked).
class Child {
 public:
  // Takes the arguments without the program name, which is put in front here. The child runs as
  // soon as the constructor returns, but it may not be serving yet, so callers wait for its output
  // first.
  explicit Child(std::vector<std::string> args, bool withErrors = false) {
    // Index 0 of each pair is the read end and index 1 the write end: the child reads in[0] and
    // writes out[1], and this side keeps in[1] and out[0].
    int in[2], out[2];
    EXPECT_EQ(::pipe(in), 0);
    EXPECT_EQ(::pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    if (withErrors) posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    // The child drops this side's ends. If it kept in[1], it would hold a writer to its own
    // standard input and could never see the end of it.
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    args.insert(args.begin(), ZTSIM_PROGRAM);
    // The pointers refer to the strings inside args, so the program name has to be inserted before
    // they are taken and args must stay unchanged until the spawn. The list ends with a null
    // pointer, as exec requires.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Passing environ hands the test's own environment to the child, including variables that
    // decide where it keeps its files.
    EXPECT_EQ(posix_spawn(&pid_, ZTSIM_PROGRAM, &actions, nullptr, argv.data(), environ), 0);
    // The child has its copies by now, so its ends are closed here. Were out[1] left open on this
    // side, reads of stdout_ would never reach the end of output, even after the child exits.
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    stdin_ = in[1];
    stdout_ = out[0];
  }
  // Cleans up when a failed ASSERT leaves a test early: a child not yet waited for is killed and
  // reaped. After Wait, pid_ is -1 and only the pipes are closed.
  ~Child() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    ::close(stdin_);
    ::close(stdout_);
  }

  // Expects the whole text to go out in one write. Callers add the newline that ends a command.
  void Write(const std::string& text) { EXPECT_EQ(::write(stdin_, text.data(), text.size()), ssize_t(text.size())); }

  // Everything it writes until it closes its output.
  std::string ReadAll() {
    // Call this before Wait for a child that ends by itself: one blocked on a full pipe would
    // never exit. Text already taken by WaitFor is not returned again.
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = ::read(stdout_, buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
    return text;
  }

  // Reads its output until the text appears; false when it ends first.
  bool WaitFor(const std::string& text) {
    char buf[256];
    // The search runs over everything gathered so far, so a text split between two reads, such as
    // "quote ser" and "ver on", is still found.
    while (seen_.find(text) == std::string::npos) {
      const ssize_t n = ::read(stdout_, buf, sizeof buf);
      if (n <= 0) return false;
      seen_.append(buf, static_cast<size_t>(n));
    }
    return true;
  }

  // Use only before Wait, since afterwards pid_ no longer names the child.
  void Signal(int sig) { ::kill(pid_, sig); }

  // Returns the exit code, or -1 when a signal ended the child, so a test expecting 0 also proves
  // that SIGTERM was handled rather than fatal.
  int Wait() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  int stdin_ = -1;
  int stdout_ = -1;
  // Grows over the child's whole life and is not cut after a match: waiting again for a text that
  // was already seen returns at once.
  std::string seen_;
};

TEST(Program, HelpDocumentsEveryOption) {
  Child child({"--help"});
  const std::string help = child.ReadAll();
  EXPECT_EQ(child.Wait(), 0);
  for (const char* option : {"--help",
                             "--bind",
                             "--balance-port",
                             "--quote-port",
                             "--trade-port",
                             "--tradecfg-port",
                             "--quote-address",
                             "--trade-address",
                             "--config-address",
                             "--market",
                             "--accounts",
                             "--seed",
                             "--always-open",
                             "--start",
                             "--speed",
                             "--interval-ms",
                             "--max-output-mb",
                             "--frame-seq",
                             "--ports-file",
                             "--control",
                             "--log-level",
                             "--state-file",
                             "SIGUSR1",
                             "--web-port",
                             "--web-folder",
                             "--update-version",
                             "--update-no-partial",
                             "--update-chunked",
                             "--update-corrupt",
                             "--update-key",
                             "/trade/key",
                             "/cas/result",
                             "/img/user/",
                             "/update/",
                             "/bugreport/upload",
                             "TEST-ONLY"}) {
    EXPECT_NE(help.find(option), std::string::npos) << option;
  }

  // Exit code 2 stands for a wrong command line, 1 for a start that failed with valid options.
  Child wrong({"--no-such-option"});
  wrong.ReadAll();
  EXPECT_EQ(wrong.Wait(), 2);
  // Port 0 lets the system pick free ports, so a port in use can't be the cause of the failure.
  Child missing({"--market", zt_test::TempDir() + "missing.json", "--quote-port", "0", "--balance-port", "0",
                 "--trade-port", "0", "--tradecfg-port", "0", "--web-port", "0", "--state-file", "none"});
  missing.ReadAll();
  EXPECT_EQ(missing.Wait(), 1);
}

TEST(Program, ServesReportsItsPortsObeysCommandsAndStops) {
  const ztsim::SimOptions files = simtest::TestOptions();  // writes the test market and accounts
  const std::string ports = zt_test::TempDir() + "ports.json";
  Child child({"--market",
               files.marketFile,
               "--accounts",
               files.accountsFile,
               "--balance-port",
               "0",
               "--quote-port",
               "0",
               "--trade-port",
               "0",
               "--tradecfg-port",
               "0",
               "--web-port",
               "0",
               "--ports-file",
               ports,
               "--start",
               simtest::kTuesdayMorning,
               "--speed",
               "0",
               "--control",
               "--log-level",
               "warning",
               "--state-file",
               "none"});
  // The ports file is read only after this line has appeared, because the ports are unknown until
  // the servers listen.
  ASSERT_TRUE(child.WaitFor("quote server on"));

  rapidjson::Document doc;
  const std::string text = zt_test::ReadFile(ports);
  doc.Parse(text.c_str());
  ASSERT_TRUE(doc.IsObject() && doc.HasMember("balance") && doc.HasMember("quote") && doc.HasMember("trade") &&
              doc.HasMember("tradecfg") && doc.HasMember("web"))
      << text;
  const uint16_t balancePort = static_cast<uint16_t>(doc["balance"].GetInt());
  const uint16_t quotePort = static_cast<uint16_t>(doc["quote"].GetInt());

  simtest::TestClient balance;
  ASSERT_TRUE(balance.Connect(balancePort));
  ztproto::LbReq lb;
  lb.add_type(0);
  ASSERT_TRUE(balance.Send(1, ztproto::Msg_LbReq, lb));
  auto reply = balance.ReadFor(1, ztproto::Msg_LbRsp);
  ASSERT_TRUE(reply);
  ztproto::LbRsp rsp;
  ASSERT_TRUE(simtest::ParseInner(*reply, rsp));
  // The balance server must name the port the quote server really got, not the 0 it was given.
  EXPECT_EQ(rsp.items(0).lbvalue(), "127.0.0.1:" + std::to_string(quotePort));

  // The stopped clock moves on command; a subscriber sees the trades of that minute.
  simtest::TestClient quote;
  ASSERT_TRUE(quote.Connect(quotePort));
  ztproto::Request dyna;
  dyna.set_service(ztproto::ServiceDyna);
  dyna.set_sub(ztproto::SubOn);
  dyna.add_objs("Au(T+D).SGE");
  ASSERT_TRUE(quote.Send(2, ztproto::Msg_Request, dyna));
  // This takes the first answer to the subscription off the connection. Without it, the read after
  // the advance could be satisfied by that answer instead of by new trades, as both carry request
  // id 2.
  ASSERT_TRUE(quote.ReadFor(2, ztproto::Msg_Response));
  child.Write("advance 60\n");
  ASSERT_TRUE(child.WaitFor("ok advance"));
  EXPECT_TRUE(quote.ReadFor(2, ztproto::Msg_Response));

  // A market reset by command and by signal.
  child.Write("reset SHFE\n");
  // Id 0 marks a message that answers no request. The command names one exchange and yields one
  // market; the signal names none and yields both.
  auto reset = quote.ReadFor(0, ztproto::Msg_MarketReset);
  ASSERT_TRUE(reset);
  ztproto::MarketReset markets;
  ASSERT_TRUE(simtest::ParseInner(*reset, markets));
  EXPECT_EQ(markets.markets_size(), 1);
  child.Signal(SIGUSR1);
  reset = quote.ReadFor(0, ztproto::Msg_MarketReset);
  ASSERT_TRUE(reset);
  ASSERT_TRUE(simtest::ParseInner(*reset, markets));
  EXPECT_EQ(markets.markets_size(), 2);

  // The closing line is read before the exit code is collected, and the client must then see its
  // connection close.
  child.Signal(SIGTERM);
  EXPECT_TRUE(child.WaitFor("ztsim: stopped"));
  EXPECT_EQ(child.Wait(), 0);
  EXPECT_TRUE(quote.ClosedWithin(3000));
}

// As scripts/run.sh runs it, without --state-file: what a user saved in one
// run is there in the next, kept under XDG_STATE_HOME (each test has its
// own); a damaged file stops the next start with its name and stays.
TEST(Program, KeepsTheUsersStateAcrossRunsAndRefusesADamagedFile) {
  const ztsim::SimOptions files = simtest::TestOptions();
  const std::string ports = zt_test::TempDir() + "ports.json";
  const std::string state = zt_test::TempDir() + "Velmorinth/ztsim-state.json";
  const std::vector<std::string> args = {"--market",        files.marketFile,
                                         "--accounts",      files.accountsFile,
                                         "--balance-port",  "0",
                                         "--quote-port",    "0",
                                         "--trade-port",    "0",
                                         "--tradecfg-port", "0",
                                         "--web-port",      "0",
                                         "--ports-file",    ports,
                                         "--start",         simtest::kTuesdayMorning,
                                         "--speed",         "0"};
  // Reads the file anew for each run, since port 0 gives new ports each time. It must be called
  // after the run's "quote server on", or it could return the previous run's port. Without a
  // usable file it returns 0, and the connect fails.
  auto configPort = [&] {
    rapidjson::Document doc;
    const std::string text = zt_test::ReadFile(ports);
    doc.Parse(text.c_str());
    return doc.IsObject() && doc.HasMember("tradecfg") ? static_cast<uint16_t>(doc["tradecfg"].GetInt()) : uint16_t{0};
  };
  const std::string user = "100001";
  // The first run saves a watch list and a price warning, the second only reads them, so what it
  // finds can only come from the state file.
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    Child child(args);
    ASSERT_TRUE(child.WaitFor("quote server on"));
    simtest::TestClient config;
    ASSERT_TRUE(config.Connect(configPort()));
    if (run == 1) {
      ztproto::ReqOptionalShareSet watch;
      auto* c = watch.add_common();
      c->set_marketcode("SGE");
      c->set_contractcode("Au(T+D)");
      c->set_contractname("黄金延期");
      c->set_orderby(0);
      watch.set_modifytime(1);
      ASSERT_TRUE(config.SendRaw(
          simtest::ConfigFrame(1, ztproto::Config_ReqOptionalShareSet, user, simtest::ConfigBody(user, watch))));
      // The answer's content is not checked, but waiting for it ensures the request was handled
      // before SIGTERM arrives.
      simtest::ConfigAnswer<ztproto::RspOptionalShareSet>(config, 1, ztproto::Config_ReqOptionalShareSet);
      const auto set = simtest::PriceWarning("w1", "1", 100000);
      ASSERT_TRUE(config.SendRaw(simtest::ConfigFrame(2, ztproto::Config_ReqTradeReqGoldPriceWarningSet, user,
                                                      simtest::ConfigBody(user, set))));
      simtest::ConfigAnswer<ztproto::TradeRspGoldPriceWarningSet>(config, 2,
                                                                  ztproto::Config_ReqTradeReqGoldPriceWarningSet);
    } else {
      ASSERT_TRUE(config.SendRaw(simtest::ConfigFrame(3, ztproto::Config_ReqOptionalShareGet, user,
                                                      simtest::ConfigBody(user, ztproto::ReqOptionalShareGet()))));
      const auto watch =
          simtest::ConfigAnswer<ztproto::RspOptionalShareGet>(config, 3, ztproto::Config_ReqOptionalShareGet);
      ASSERT_EQ(watch.common_size(), 1);
      EXPECT_EQ(watch.common(0).contractcode(), "Au(T+D)");
      ASSERT_TRUE(
          config.SendRaw(simtest::ConfigFrame(4, ztproto::Config_ReqTradeReqGoldPriceWarningGet, user,
                                              simtest::ConfigBody(user, ztproto::TradeReqGoldPriceWarningGet()))));
      const auto warnings = simtest::ConfigAnswer<ztproto::TradeRspGoldPriceWarningGet>(
          config, 4, ztproto::Config_ReqTradeReqGoldPriceWarningGet);
      ASSERT_EQ(warnings.goldpricewarningget_size(), 1);
      EXPECT_EQ(warnings.goldpricewarningget(0).idnum(), "w1");
    }
    // As the script ends it when the client closes.
    child.Signal(SIGTERM);
    EXPECT_EQ(child.Wait(), 0);
    ASSERT_TRUE(zt_test::FileExists(state));
  }

  // The first 40 bytes alone no longer form a complete state. They are kept to compare with the
  // file after the refused start.
  const std::string damaged = zt_test::ReadFile(state).substr(0, 40);
  ASSERT_TRUE(zt_test::WriteFile(state, damaged));
  // Errors join the same pipe here, so the message is found whichever stream it is written to.
  Child refused(args, true);
  const std::string said = refused.ReadAll();
  EXPECT_EQ(refused.Wait(), 1);
  EXPECT_NE(said.find("ztsim: the state file " + state + " is damaged"), std::string::npos) << said;
  EXPECT_EQ(zt_test::ReadFile(state), damaged);
}

}  // namespace
