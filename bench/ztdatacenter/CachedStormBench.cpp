// The cached path under a storm of snapshot and book pushes: many cached
// subscriptions on every contract of the simulated market while the
// simulator (a process of its own, so that only the centre's memory is
// measured) moves its market every 5 ms. Reports the process's memory over
// the storm, which must stay flat, and how often each cached subscription
// hears from the centre, which the reply thread's passes keep near ten a
// second however many replies arrive.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ztbase/global/GlobalKeys.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztdatacenter/quote/DataCenter.h"

// Starts the simulator as a child process, points the data centre at its quote port and loads it
// with cached subscriptions plus one plain one. Callbacks do nothing but raise two atomic
// counters, while the benchmark thread wakes once a second to sample this process's memory and
// check the link. The totals then become rates, peaks and a heap slope. Set-up order matters: the
// port must be known before the address is set, and the link must be up before the subscriptions
// are made.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

const char* const kContracts[] = {"Au(T+D).SGE", "Ag(T+D).SGE", "mAu(T+D).SGE", "Au99.99.SGE",
                                  "Au99.95.SGE", "Au100g.SGE",  "Pt99.95.SGE",  "au2702.SHFE",
                                  "au2706.SHFE", "ag2702.SHFE", "ag2706.SHFE"};

// A file that does not exist yet yields an empty string, which lets the start-up loop poll for the
// ports file without a separate check.
std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// ztsim with a fast clock on a free quote port; killed when the object goes.
class SimProcess {
 public:
  SimProcess() {
    // mkdtemp overwrites the X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char folder[] = "/tmp/ztstormXXXXXX";
    if (::mkdtemp(folder) == nullptr) return;
    folder_ = folder;
    const std::string ports = folder_ + "/ports.json";
    const std::string source = ZT_SOURCE_DIR;
    std::vector<std::string> args = {ZTSIM_PROGRAM,
                                     "--market",
                                     source + "/sim/data/market.json",
                                     "--accounts",
                                     source + "/sim/data/accounts.json",
                                     "--balance-port",
                                     "0",
                                     "--trade-port",
                                     "0",
                                     "--tradecfg-port",
                                     "0",
                                     "--web-port",
                                     "0",
                                     "--quote-port",
                                     "0",
                                     "--ports-file",
                                     ports,
                                     "--always-open",
                                     "--start",
                                     "2026-03-03 10:00:00",
                                     "--speed",
                                     "300",
                                     "--interval-ms",
                                     "5",
                                     "--log-level",
                                     "warning",
                                     "--state-file",
                                     "none"};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard input and output go to /dev/null, which keeps the child's output out of the
    // benchmark report; standard error is still inherited.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    // The pointers refer to the strings held in args, so args must stay alive and unchanged until
    // the spawn has returned. The list ends with a null pointer, as posix_spawn requires.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, ZTSIM_PROGRAM, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // Polls up to 1000 times with 10 ms pauses, about 10 s in all. If no port turns up, port_
    // stays 0, which the caller takes as a failed start.
    for (int i = 0; i < 1000 && pid_ > 0 && port_ == 0; ++i) {
      const std::string text = ReadText(ports);
      const size_t at = text.find("\"quote\": ");
      // The search text is 9 characters long, so the number begins at offset 9 after the match.
      // With no digits there, atoi gives 0 and the loop tries again.
      if (at != std::string::npos) port_ = std::atoi(text.c_str() + at + 9);
      if (port_ == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ~SimProcess() {
    // The check matters because kill with a pid of -1 would signal every process it may reach.
    // Waiting reaps the child and ensures it has ended before its folder is removed.
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (!folder_.empty()) {
      // rmdir removes empty folders only, so the ports file has to go first.
      std::remove((folder_ + "/ports.json").c_str());
      ::rmdir(folder_.c_str());
    }
  }
  int QuotePort() const { return port_; }

 private:
  std::string folder_;
  pid_t pid_ = -1;
  int port_ = 0;
};

// Resident set and heap in use, in MiB.
struct Memory {
  double rss = 0;
  double heap = 0;
};

Memory Sample() {
  Memory m;
  long pages = 0, resident = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    // The second field of statm is the resident set in pages: 25600 pages of 4096 bytes come to
    // 100 MiB. If the fields cannot be read, the figure is 0.
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  m.rss = static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1 << 20);
  const struct mallinfo2 info = ::mallinfo2();
  // Adds the blocks malloc has handed out from its arenas to those it mapped directly, since large
  // allocations appear only in the second figure.
  m.heap = static_cast<double>(info.uordblks + info.hblkhd) / (1 << 20);
  return m;
}

// Least-squares slope of the samples, per minute.
double SlopePerMinute(const std::vector<double>& perSecond) {
  const double n = static_cast<double>(perSecond.size());
  // One sample has no slope, and the divisor below would be 0.
  if (n < 2) return 0;
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (size_t i = 0; i < perSecond.size(); ++i) {
    const double x = static_cast<double>(i);
    sx += x;
    sy += perSecond[i];
    sxx += x * x;
    sxy += x * perSecond[i];
  }
  // The index serves as time in seconds, and 60 turns the result into a rate per minute. Samples
  // 10, 11, 12 give (3 * 35 - 3 * 33) / (3 * 5 - 3 * 3) = 1 a second, so 60.
  return (n * sxy - sx * sy) / (n * sxx - sx * sx) * 60;
}

ztproto::Request AllContracts(ztproto::ServiceType service) {
  ztproto::Request req;
  req.set_service(service);
  req.set_sub(ztproto::SubOn);
  for (const char* c : kContracts) req.add_objs(c);
  return req;
}

// range(0) seconds of storm after a warm-up of 5 s, range(1) cached
// subscriptions each for snapshots and for books, every one naming all
// contracts. One plain snapshot subscription counts what the server sends.
void BM_CachedStormMemory(benchmark::State& state) {
  const int seconds = static_cast<int>(state.range(0));
  const int perKind = static_cast<int>(state.range(1));
  // Declared before the centre because the callbacks hold references to them: locals are destroyed
  // in reverse order, so the centre goes first, then the simulator, then these.
  std::atomic<long> cached{0}, plain{0};
  SimProcess sim;
  if (sim.QuotePort() == 0) return state.SkipWithError("the simulator did not start");
  ZtGlobal::GetInstance()->Set(zt::gkey::IpAddrTcp, "127.0.0.1:" + std::to_string(sim.QuotePort()), false);
  struct Centre {
    CDataCenter* dc = CDataCenter::getInstance();
    ~Centre() { CDataCenter::DestroyDataCenter(); }  // before the counters go
  } centre;
  CDataCenter* dc = centre.dc;
  // Allows about 5 s, 100 waits of 50 ms, for the status to reach 0, the value treated here as
  // connected.
  for (int i = 0; i < 100 && dc->GetConStatus() != 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  if (dc->GetConStatus() != 0) return state.SkipWithError("no connection");

  const auto countCached = [&](int, google::protobuf::Message*) { ++cached; };
  for (int i = 0; i < perKind; ++i) {
    dc->ReqQuote(AllContracts(ztproto::ServiceDyna), countCached);
    dc->ReqQuote(AllContracts(ztproto::ServiceMmp), countCached);
  }
  dc->ReqQuote2(AllContracts(ztproto::ServiceDyna), [&](int, google::protobuf::Message*) { ++plain; });
  std::this_thread::sleep_for(std::chrono::seconds(5));

  const Memory start = Sample();
  Memory end = start, peak = start;
  std::vector<double> heapPerSecond{start.heap};
  int lostLink = 0;
  // Zeroed after the warm-up so that the rates cover the measured period alone.
  cached = 0;
  plain = 0;
  const auto began = Clock::now();
  for (auto _ : state) {
    for (int s = 1; s <= seconds; ++s) {
      // Each deadline is counted from the common start, so the time spent sampling does not add up
      // to drift. A second iteration would find its deadlines already past, hence the single
      // iteration in the registration.
      std::this_thread::sleep_until(began + std::chrono::seconds(s));
      end = Sample();
      peak.rss = std::max(peak.rss, end.rss);
      peak.heap = std::max(peak.heap, end.heap);
      heapPerSecond.push_back(end.heap);
      if (dc->GetConStatus() != 0) ++lostLink;
    }
  }
  const double elapsed = std::chrono::duration<double>(Clock::now() - began).count();
  if (lostLink != 0) state.SkipWithError("the link broke during the storm");
  state.counters["rss_start_MB"] = start.rss;
  state.counters["rss_end_MB"] = end.rss;
  state.counters["rss_peak_MB"] = peak.rss;
  state.counters["heap_start_MB"] = start.heap;
  state.counters["heap_end_MB"] = end.heap;
  state.counters["heap_peak_MB"] = peak.heap;
  // The samples are in MiB, so a slope of 0.5 is reported as 512 KiB a minute.
  state.counters["heap_slope_KB_per_min"] = SlopePerMinute(heapPerSecond) * 1024;
  state.counters["server_replies_per_s"] = static_cast<double>(plain.load()) / elapsed;
  // Divides by both kinds of subscription: with perKind 100, 120000 callbacks in 60 s are 2000 a
  // second over 200 requests, or 10 each.
  state.counters["deliveries_per_request_per_s"] = static_cast<double>(cached.load()) / elapsed / (2.0 * perKind);
}
// Runs 60 s with 100 subscriptions of each kind. Wall time is used because the benchmark thread
// mostly sleeps.
BENCHMARK(BM_CachedStormMemory)->Args({60, 100})->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace
