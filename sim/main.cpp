// ztsim: the simulated load-balance, quote, trade and trade-configuration
// servers over a synthetic market, and their web side, for the client to run
// against. Runs until SIGINT or SIGTERM; SIGUSR1 announces a market reset of
// every exchange.
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <boost/program_options.hpp>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include "sim/Log.h"
#include "sim/Simulator.h"

namespace po = boost::program_options;

namespace {

// The state file of a user's runs: in the product's own folder of the
// user's state folder.
std::string DefaultStateFile() {
  // Only an absolute path counts, so an XDG_STATE_HOME that is unset, empty or relative falls
  // through to HOME, which must be absolute as well.
  const char* state = std::getenv("XDG_STATE_HOME");
  std::string folder;
  if (state != nullptr && state[0] == '/') {
    folder = state;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
    folder = std::string(home) + "/.local/state";
  } else {
    // The empty result means that no folder is known. It is no error here: main refuses it only
    // after parsing, when --state-file has had its chance to replace it.
    return {};
  }
  return folder + "/Velmorinth/ztsim-state.json";
}

// Writes beside the target and renames over it, so that a script waiting for the file finds either
// the old content or the whole new one, never half a line. The temporary name lies in the same
// folder because a rename cannot cross file systems.
bool WritePortsFile(const std::string& path, const ztsim::Simulator& sim) {
  const std::string temp = path + ".tmp";
  {
    // The inner block ends the stream's life before the rename, so the file is closed by the time
    // it takes its final name.
    std::ofstream out(temp, std::ios::trunc);
    if (!out) return false;
    out << "{\"balance\": " << sim.BalancePort() << ", \"quote\": " << sim.QuotePort()
        << ", \"trade\": " << sim.TradePort() << ", \"tradecfg\": " << sim.TradeCfgPort()
        << ", \"web\": " << sim.WebPort() << "}\n";
    // Flushed by hand because the destructor would swallow a failed write, such as on a full disk,
    // and the rename would then publish a short file.
    if (!out.flush()) return false;
  }
  return std::rename(temp.c_str(), path.c_str()) == 0;
}

// Commands on standard input, one a line: "reset [EXCHANGE...]",
// "advance SECONDS", "push TEXT", "quit". Polls, so that it can be stopped.
void ReadCommands(ztsim::Simulator& sim, const std::atomic<bool>& stop) {
  // Holds the bytes after the last newline. One read may bring several commands or only part of
  // one, so a line is run once its newline has come; text left without a newline at the end of
  // input is dropped.
  std::string pending;
  char buf[4096];
  while (!stop) {
    pollfd fd{0, POLLIN, 0};
    // The 200 ms limit bounds how long a raised stop flag goes unseen while nobody types. A
    // timeout (0) and a failed poll (-1) both just go round to look at the flag again.
    if (::poll(&fd, 1, 200) <= 0) continue;
    const ssize_t n = ::read(0, buf, sizeof buf);
    if (n <= 0) return;  // end of input: the simulator keeps running
    pending.append(buf, static_cast<size_t>(n));
    for (size_t eol; (eol = pending.find('\n')) != std::string::npos;) {
      std::istringstream in(pending.substr(0, eol));
      // The line leaves the buffer before it is run, so the continue statements below cannot meet
      // the same line twice.
      pending.erase(0, eol + 1);
      std::string command;
      in >> command;
      if (command.empty()) continue;
      if (command == "reset") {
        std::vector<std::string> exchanges;
        // The rest of the line is taken as exchange ids parted by white space. With none the list
        // stays empty and is handed on like that.
        for (std::string id; in >> id;) exchanges.push_back(id);
        sim.AnnounceMarketReset(exchanges);
      } else if (command == "advance") {
        long long seconds = 0;
        // Extraction fails on a missing, non-numeric or overflowing number. Zero and negative
        // values are refused too, as market time moves forward: Market::AdvanceTo does nothing for
        // a time that is not later than its own.
        if (!(in >> seconds) || seconds <= 0) {
          std::cout << "error: advance needs a positive number of seconds" << std::endl;
          continue;
        }
        sim.Advance(seconds);
      } else if (command == "push") {
        std::string text;
        // Skipping the leading white space first takes off the blank after the command word, while
        // blanks inside the text stay as typed.
        std::getline(in >> std::ws, text);
        sim.Push(text);
      } else if (command == "quit") {
        ::kill(::getpid(), SIGTERM);
        // The signal is blocked in this thread too, so it stays pending until main's sigwait takes
        // it, and quit ends by the same path as an interrupt. Returning at once lets main's join
        // succeed; quit gets no "ok" line.
        return;
      } else {
        std::cout << "error: unknown command " << command << " (reset, advance, push, quit)" << std::endl;
        // Goes past the "ok" line below, so a refused command is answered by its error alone.
        continue;
      }
      std::cout << "ok " << command << std::endl;
    }
  }
}

// What --help tells of the web side after the options.
constexpr const char* kWebHelp = R"(
The web side (HTTP/1.1 on --web-port; sim/README.md has the details):
  POST /trade/key?token=T          trade key: {"code":0,"result":{"key":...,"ivParameter":...}} for the token
                                   of a quote or external login, else code 1 "令牌无效"; other verbs 405
  GET  /oauth/weixin|weibo|qq?...  authorisation page linking to the request's redirect_uri with the login id
  GET  /cas/weixin|weibo|qq.jsp    visiting it confirms the login id (as demo, or ?account=USER)
  POST /cas/result?sid=ID          code 1 "等待确认" until confirmed, then once code 0 with the account record
  GET  /img/user/NAME.jpg          the account pictures named by headImgUrl in the accounts file
  GET  /update/VERSION.CHANNEL     the description of the --update-version release (default 1.3.1.117,
                                   nothing new); the same + ".sig": its detached Ed25519 signature, made
                                   with the TEST-ONLY key sim/update-signing-key.test-only.pem
  GET  /update/packages/NAME       the incremental and full packages the description names
  POST /bugreport/upload           a multipart/form-data body, recorded whole: 200 "ok"; malformed: 400
  GET  /web/PAGE, /test/PAGE       the pages of the web folder; unknown paths 404
Refused input: request line over 8 KiB 414, header fields over 64 KiB 431, body over 64 MiB 413,
other broken requests 400, each followed by a close; a peer gone or stalled is just closed.
)";

}  // namespace

// Parses and checks the options, blocks the signals, starts the simulator, then sleeps in sigwait
// until told to stop. Returns 0 after a normal stop or --help, 2 for a bad command line and 1 when
// the servers cannot start or the ports file cannot be written.
int main(int argc, char** argv) {
  // The defaults live in SimOptions: the options below pass each field's initial value as
  // default_value, so the help text and the behaviour cannot drift apart.
  ztsim::SimOptions options;
  std::string portsFile, logLevel = "info", stateFile = DefaultStateFile();
  // A double, so that fractions of a MiB can be given.
  double maxOutputMb = 16;
  po::options_description desc(
      "ztsim: the simulated load-balance, quote, trade and trade-configuration servers over a synthetic market,\n"
      "and their web side.\n"
      "Runs until interrupted (SIGINT or SIGTERM); SIGUSR1 announces a market reset of every exchange.\n\n"
      "Options");
  // clang-format off
  desc.add_options()
    ("help,h", "print this help and stop")
    ("bind", po::value(&options.bindHost)->default_value(options.bindHost), "address the servers listen on")
    ("balance-port", po::value(&options.balancePort)->default_value(options.balancePort),
     "port of the load balancer (0: any free port)")
    ("quote-port", po::value(&options.quotePort)->default_value(options.quotePort),
     "port of the quote server (0: any free port)")
    ("trade-port", po::value(&options.tradePort)->default_value(options.tradePort),
     "port of the trade server (0: any free port)")
    ("tradecfg-port", po::value(&options.tradeCfgPort)->default_value(options.tradeCfgPort),
     "port of the trade-configuration server (0: any free port)")
    ("web-port", po::value(&options.webPort)->default_value(options.webPort),
     "port of the web side: key service, external accounts, pictures, update server, upload receiver, pages "
     "(0: any free port)")
    ("quote-address", po::value(&options.quoteAddress),
     "quote address the load balancer answers, host:port (default: the quote server's own)")
    ("trade-address", po::value(&options.tradeAddress),
     "trade address the load balancer answers, host:port (default: the trade server's own)")
    ("config-address", po::value(&options.configAddress),
     "trade-configuration address the load balancer answers, host:port (default: the trade-configuration server's own)")
    ("market", po::value(&options.marketFile), "market file (default: sim/market.json beside the program)")
    ("accounts", po::value(&options.accountsFile),
     "quote accounts file (default: sim/accounts.json beside the program)")
    ("web-folder", po::value(&options.webFolder),
     "folder of the web pages (pages/) and pictures (img/) (default: sim/web/ beside the program)")
    ("update-version", po::value(&options.update.version)->default_value(options.update.version),
     "version of the release the update server describes (the client's own by default: nothing new)")
    ("update-no-partial", po::bool_switch(&options.update.noPartial),
     "the update description names no incremental package")
    ("update-chunked", po::bool_switch(&options.update.chunked), "update packages are sent chunked, without a length")
    ("update-corrupt", po::bool_switch(&options.update.corrupt),
     "update packages are sent with bytes that differ from their digests")
    ("update-key", po::value(&options.updateKeyFile),
     "the TEST-ONLY Ed25519 key the update description is signed with "
     "(default: sim/update-signing-key.test-only.pem beside the program)")
    ("seed", po::value(&options.seed)->default_value(options.seed),
     "seed of the market; the same seed gives the same market")
    ("always-open", po::bool_switch(&options.alwaysOpen),
     "keep the market open at any hour: every day trades around the clock (for demonstrations); "
     "without it the market follows the trading times")
    ("start", po::value(&options.startLocal),
     "market time at start, \"YYYY-MM-DD HH:MM:SS\" in the exchanges' time or \"@\" and UTC seconds (default: now)")
    ("speed", po::value(&options.speed)->default_value(options.speed),
     "market seconds per wall-clock second; 0 stops the clock (it then moves only by the advance command)")
    ("interval-ms", po::value(&options.intervalMs)->default_value(options.intervalMs),
     "how often the market moves on and the subscribers get their pushes, in milliseconds")
    ("max-output-mb", po::value(&maxOutputMb)->default_value(maxOutputMb),
     "unsent output after which a slow reader is dropped, in MiB")
    ("state-file", po::value(&stateFile)->default_value(stateFile),
     "where the users' settings, warnings, watch lists and trade accounts are kept across runs, written after "
     "each change; \"none\" keeps nothing (every start is fresh). Delete the file to start clean")
    ("frame-seq", po::bool_switch(&options.frameSequence),
     "number the quote server's frames per connection (1, 2, ...) in the head's ReplyID")
    ("ports-file", po::value(&portsFile),
     "write the ports in use to this file as JSON once listening (balance, quote, trade, tradecfg, web)")
    ("control", "read commands from standard input: reset [EXCHANGE...], advance SECONDS, push TEXT, quit")
    ("log-level", po::value(&logLevel)->default_value(logLevel), "error, warning, info or debug");
  // clang-format on

  po::variables_map vm;
  try {
    // store only parses; the variables bound with po::value and po::bool_switch get their values
    // in notify. Nothing bound may be read before that.
    po::store(po::parse_command_line(argc, argv, desc), vm);
    po::notify(vm);
  } catch (const std::exception& e) {
    std::cerr << "ztsim: " << e.what() << "\n" << desc << "\n";
    return 2;
  }
  // Looked at before the values are checked, so --help still works where no state folder is known.
  // A command line that does not parse has been refused already, even with --help in it.
  if (vm.count("help")) {
    std::cout << desc << kWebHelp;
    return 0;
  }
  ztsim::LogLevel level;
  if (!ztsim::ParseLogLevel(logLevel, level)) {
    std::cerr << "ztsim: --log-level takes error, warning, info or debug\n";
    return 2;
  }
  ztsim::SetLogLevel(level);
  // Speed 0 is allowed, since it stops the clock, but an output limit of 0 would leave no room for
  // unsent data.
  if (options.speed < 0 || maxOutputMb <= 0) {
    std::cerr << "ztsim: --speed must not be negative and --max-output-mb must be positive\n";
    return 2;
  }
  // MiB to bytes, cut to a whole number: 16 gives 16777216 and 0.5 gives 524288.
  options.maxPendingOutput = static_cast<size_t>(maxOutputMb * 1024 * 1024);
  if (stateFile.empty()) {
    std::cerr << "ztsim: no state folder is known (neither XDG_STATE_HOME nor HOME): give --state-file\n";
    return 2;
  }
  // The word "none" leaves options.stateFile at its initial value. A file that really has this
  // name can be given as ./none.
  if (stateFile != "none") options.stateFile = stateFile;

  // Every thread inherits the mask; the main thread takes the signals with sigwait.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGUSR1);
  // Must come before the simulator and the command thread exist. A thread started earlier would
  // keep the signals open, and one delivered to it would end the process by default action,
  // without the orderly stop at the end.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  ztsim::Simulator sim(options);
  std::string error;
  if (!sim.Start(error)) {
    std::cerr << "ztsim: " << error << "\n";
    return 1;
  }
  // The ports file is complete before anything says the servers are up.
  if (!portsFile.empty() && !WritePortsFile(portsFile, sim)) {
    std::cerr << "ztsim: cannot write " << portsFile << "\n";
    return 1;
  }
  // The numbers are asked of the simulator, not taken from the options, because an option of 0
  // means any free port and the real one is known only after Start.
  std::cout << "ztsim: load balancer on " << options.bindHost << ":" << sim.BalancePort() << "\n"
            << "ztsim: quote server on " << options.bindHost << ":" << sim.QuotePort() << "\n"
            << "ztsim: trade server on " << options.bindHost << ":" << sim.TradePort() << "\n"
            << "ztsim: trade-configuration server on " << options.bindHost << ":" << sim.TradeCfgPort() << "\n"
            << "ztsim: web server on " << options.bindHost << ":" << sim.WebPort() << std::endl;
  // Declared before the thread that holds a reference to it, and like sim it outlives that thread,
  // which is joined before main returns.
  std::atomic<bool> stopCommands{false};
  std::thread commands;
  // Without --control standard input is left alone and the thread object stays empty, which is why
  // the join below asks joinable first.
  if (vm.count("control")) commands = std::thread(ReadCommands, std::ref(sim), std::cref(stopCommands));

  for (;;) {
    int sig = 0;
    // The signal is taken in ordinary code rather than in a handler, so the calls below may lock
    // and allocate. Signals of one kind do not queue: several SIGUSR1 arriving while one is
    // pending make a single announcement.
    if (sigwait(&signals, &sig) != 0) continue;
    if (sig == SIGUSR1) {
      sim.AnnounceMarketReset();
      continue;
    }
    break;
  }
  // The order matters: the flag first, then the join, which waits for at most one poll timeout or
  // the commands already read, and Stop last, so that no command reaches a simulator that is
  // shutting down.
  stopCommands = true;
  if (commands.joinable()) commands.join();
  sim.Stop();
  std::cout << "ztsim: stopped" << std::endl;
  return 0;
}
