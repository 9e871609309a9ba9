// Floods the real ztdataservice, run as a process of its own, for a bounded
// time and prints what it held: several ZeroMQ and TCP clients sending large
// requests as fast as they are answered, one client of each kind that never
// reads, requests whose replies would be too large, and a normal chart
// request every half second that must still be answered. Then, with the
// clients gone, the memory the service keeps; then 200 TCP clients that
// each send half a frame, and the threads the service runs meanwhile.
//
//   build/bench/ztdataservice_flood [seconds]     (default 8)
//
// With ZT_FLOOD_KEEP set, the service's folder and log stay in the temporary folder.
//
// Figures are printed; the program does not pass or fail.
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <zmq.hpp>

#include "indicator/tests/ChartRequest.h"
#include "indicator/tests/ServiceTestSupport.h"
#include "protocol/base.pb.h"
#include "protocol/indicator.pb.h"
#include "protocol/msgid.pb.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// What the service is started with: the default limits, a short frame
// time-out so that the half-open clients go within the run.
constexpr const char* kConfig = R"({"Net": {"Port": "0", "Tcpport": "0"}, "Limits": {"TcpFrameTimeoutMs": 2000}})";
constexpr const char* kLogConfig =
    "log4cpp.rootCategory=INFO, file\n"
    "log4cpp.appender.file=FileAppender\n"
    "log4cpp.appender.file.fileName=service.log\n"
    "log4cpp.appender.file.layout=PatternLayout\n"
    "log4cpp.appender.file.layout.ConversionPattern=%p %m%n\n";

// ---- requests

// A chart's request: all fifteen indicators over `bars` K-lines.
std::string ChartRequest(int bars, uint64_t reqId) {
  return ds_test::Envelope(reqId, ds_test::ChartIndicatorRequest(ds_test::MakeKLines(bars)));
}

// Many MA sets over few K-lines: small enough for one TCP frame, with a
// reply of megabytes.
std::string ManySets(int bars, int sets, uint64_t reqId) {
  ztproto::IndiReq req;
  *req.mutable_srcdata() = ds_test::MakeKLines(bars);
  req.add_types(ztproto::MA);
  for (int i = 0; i < sets; ++i) req.add_ma()->set_n(5 + i % 60);
  return ds_test::Envelope(reqId, req);
}

uint64_t ReplyId(const std::string& bytes) {
  ztproto::BaseMsg msg;
  return msg.ParseFromString(bytes) ? msg.head().reqid() : 0;
}

// ---- the service process and what it holds

class Service {
 public:
  Service() : dir_(fs::temp_directory_path() / ("ztflood" + std::to_string(::getpid()))) {
    fs::create_directories(dir_);
    std::ofstream(dir_ / "config.json") << kConfig;
    std::ofstream(dir_ / "dataservice_log.properties") << kLogConfig;
    pid_ = ::fork();
    if (pid_ == 0) {
      if (::chdir(dir_.c_str()) != 0) ::_exit(127);
      const int out = ::open("output.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(out, 1);
      ::dup2(out, 2);
      ::execl(ZT_DATASERVICE_PROGRAM, ZT_DATASERVICE_PROGRAM, nullptr);
      ::_exit(127);
    }
  }
  ~Service() {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    std::error_code ignored;
    if (!std::getenv("ZT_FLOOD_KEEP")) fs::remove_all(dir_, ignored);
  }

  std::string Log() const {
    std::ifstream in(dir_ / "service.log");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  size_t LogCount(const std::string& text) const {
    const std::string log = Log();
    size_t n = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
  }
  // The rest of the log line after `label`, once it is there.
  std::string Await(const std::string& label) const {
    for (auto end = Clock::now() + 10s; Clock::now() < end; std::this_thread::sleep_for(20ms)) {
      const std::string log = Log();
      const size_t at = log.find(label);
      const size_t eol = at == std::string::npos ? at : log.find('\n', at);
      if (eol != std::string::npos) return log.substr(at + label.size(), eol - at - label.size());
    }
    std::fprintf(stderr, "the service did not start:\n%s\n", Log().c_str());
    std::exit(1);
  }
  // VmRSS in KiB and the thread count, from /proc.
  std::pair<long, long> RssAndThreads() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
    long rss = 0, threads = 0;
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("VmRSS:", 0) == 0) rss = std::atol(line.c_str() + 6);
      if (line.rfind("Threads:", 0) == 0) threads = std::atol(line.c_str() + 8);
    }
    return {rss, threads};
  }

 private:
  fs::path dir_;
  pid_t pid_ = -1;
};

// Samples the service every 20 ms while it lives.
class Sampler {
 public:
  explicit Sampler(const Service& s) : service_(s), thread_([this] { Run(); }) {}
  ~Sampler() {
    stop_ = true;
    thread_.join();
  }
  void Reset() {
    std::lock_guard lock(mutex_);
    peakRss_ = peakThreads_ = 0;
  }
  std::pair<long, long> Peak() const {
    std::lock_guard lock(mutex_);
    return {peakRss_, peakThreads_};
  }

 private:
  void Run() {
    while (!stop_) {
      const auto [rss, threads] = service_.RssAndThreads();
      {
        std::lock_guard lock(mutex_);
        peakRss_ = std::max(peakRss_, rss);
        peakThreads_ = std::max(peakThreads_, threads);
      }
      std::this_thread::sleep_for(20ms);
    }
  }
  const Service& service_;
  mutable std::mutex mutex_;
  long peakRss_ = 0, peakThreads_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// ---- clients

struct Dealer {
  Dealer(zmq::context_t& ctx, const std::string& endpoint, bool reads) : socket(ctx, zmq::socket_type::dealer) {
    socket.set(zmq::sockopt::linger, 0);
    if (!reads) {
      // Takes as little as it can, so that the replies pile up in the service.
      socket.set(zmq::sockopt::rcvhwm, 1);
      socket.set(zmq::sockopt::rcvbuf, 4096);
    }
    socket.connect(endpoint);
  }
  zmq::socket_t socket;
};

using ds_test::TcpClient;

// Whether the peer has closed the connection (after any data it sent).
bool Closed(const TcpClient& t) {
  char buf[4096];
  for (;;) {
    const ssize_t n = ::recv(t.Fd(), buf, sizeof buf, MSG_DONTWAIT);
    if (n > 0) continue;
    return n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
  }
}

// One request of a fresh DEALER; its round trip, or nothing after 20 s.
std::optional<double> NormalRoundTrip(zmq::context_t& ctx, const std::string& endpoint, uint64_t reqId) {
  Dealer d(ctx, endpoint, true);
  const auto start = Clock::now();
  d.socket.send(zmq::buffer(ChartRequest(500, reqId)), zmq::send_flags::none);
  zmq::pollitem_t item{d.socket.handle(), 0, ZMQ_POLLIN, 0};
  while (Clock::now() - start < 20s) {
    if (zmq::poll(&item, 1, 100ms) <= 0) continue;
    zmq::message_t reply;
    if (d.socket.recv(reply, zmq::recv_flags::dontwait) && ReplyId(reply.to_string()) == reqId) {
      return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
  }
  return std::nullopt;
}

double MiB(long kib) { return static_cast<double>(kib) / 1024.0; }

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 8;
  Service service;
  const std::string zmqEndpoint = service.Await("bound addr:");
  std::string tcpAddr = service.Await("listening on ");
  if (tcpAddr.rfind("0.0.0.0:", 0) == 0) tcpAddr = "127.0.0.1:" + tcpAddr.substr(8);
  std::this_thread::sleep_for(300ms);
  const auto [baseRss, baseThreads] = service.RssAndThreads();
  std::printf("service started: %.1f MiB, %ld threads\n", MiB(baseRss), baseThreads);

  // Large requests: 18,000 bars of all fifteen indicators (0.86 MiB in,
  // about 8.5 MiB out); for TCP, 1,200 bars of 400 MA sets in one frame.
  const std::string large = ChartRequest(18000, 1);
  const std::string tcpLarge = ManySets(1200, 400, 2);
  const std::string tooLarge = ManySets(20000, 500, 3);  // a reply of about 190 MiB: refused
  std::printf("requests: chart %zu bytes, TCP %zu bytes, refused one %zu bytes\n", large.size(), tcpLarge.size(),
              tooLarge.size());

  Sampler sampler(service);
  zmq::context_t ctx;
  std::atomic<bool> flooding{true};
  std::atomic<long> answered{0}, sent{0};
  std::vector<std::thread> clients;
  constexpr int kZmqClients = 4, kInFlight = 4;
  for (int c = 0; c < kZmqClients; ++c) {
    clients.emplace_back([&] {
      Dealer d(ctx, zmqEndpoint, true);
      int inFlight = 0;
      auto heard = Clock::now();
      zmq::pollitem_t item{d.socket.handle(), 0, ZMQ_POLLIN, 0};
      while (flooding) {
        while (inFlight < kInFlight) {
          d.socket.send(zmq::buffer(large), zmq::send_flags::none);
          ++inFlight;
          ++sent;
        }
        if (zmq::poll(&item, 1, 100ms) > 0) {
          zmq::message_t reply;
          while (d.socket.recv(reply, zmq::recv_flags::dontwait)) {
            --inFlight;
            ++answered;
            heard = Clock::now();
          }
        }
        // A reply the service refused to hold never comes: ask again.
        if (Clock::now() - heard > 3s) inFlight = 0, heard = Clock::now();
      }
    });
  }
  clients.emplace_back([&] {  // never reads
    Dealer d(ctx, zmqEndpoint, false);
    while (flooding) {
      d.socket.send(zmq::buffer(large), zmq::send_flags::dontwait);
      std::this_thread::sleep_for(20ms);
    }
  });
  clients.emplace_back([&] {  // asks for replies that are too large
    Dealer d(ctx, zmqEndpoint, true);
    while (flooding) {
      d.socket.send(zmq::buffer(tooLarge), zmq::send_flags::dontwait);
      std::this_thread::sleep_for(200ms);
    }
  });
  for (int c = 0; c < 2; ++c) {
    clients.emplace_back([&] {
      TcpClient t(tcpAddr);
      while (flooding && t.Connected()) {
        if (!t.Write(TcpClient::Header(static_cast<uint32_t>(tcpLarge.size())) + tcpLarge)) break;
        if (!t.ReadFrame(30s)) break;
        ++answered;
      }
    });
  }
  clients.emplace_back([&] {  // TCP, never reads
    TcpClient t(tcpAddr, 4096);
    while (flooding && t.Write(TcpClient::Header(static_cast<uint32_t>(tcpLarge.size())) + tcpLarge)) {
      std::this_thread::sleep_for(50ms);
    }
  });

  int normalOk = 0, normalTotal = 0;
  double worstMs = 0;
  const auto floodEnd = Clock::now() + std::chrono::seconds(seconds);
  for (uint64_t id = 100; Clock::now() < floodEnd; ++id) {
    ++normalTotal;
    if (auto ms = NormalRoundTrip(ctx, zmqEndpoint, id)) {
      ++normalOk;
      worstMs = std::max(worstMs, *ms);
    }
    std::this_thread::sleep_for(500ms);
  }
  flooding = false;
  for (auto& t : clients) t.join();
  const auto [peakRss, peakThreads] = sampler.Peak();
  std::printf("flood of %d s: %ld large ZeroMQ requests sent, %ld large requests answered\n", seconds, sent.load(),
              answered.load());
  std::printf("  normal requests answered %d of %d (slowest %.0f ms)\n", normalOk, normalTotal, worstMs);
  std::printf("  peak %.1f MiB, %ld threads\n", MiB(peakRss), peakThreads);
  std::printf(
      "  refused for their size: %zu; dropped for a peer that does not read: %zu requests or replies; slow "
      "TCP clients dropped: %zu\n",
      service.LogCount("request 3 refused: its reply could take"),
      service.LogCount("wait in ZeroMQ for it") + service.LogCount("its replies are not being read"),
      service.LogCount("send chan is full disconect"));

  // The requests queued when the clients went are worked off; then the
  // service is idle and hands back what it freed.
  std::this_thread::sleep_for(1s);
  const long soonAfter = service.RssAndThreads().first;
  std::this_thread::sleep_for(4s);
  std::printf("  1 s after: %.1f MiB; 5 s after: %.1f MiB\n", MiB(soonAfter), MiB(service.RssAndThreads().first));
  const auto after = NormalRoundTrip(ctx, zmqEndpoint, 99);
  std::this_thread::sleep_for(1s);
  const auto [finalRss, finalThreads] = service.RssAndThreads();
  std::printf("after the flood: a normal request %s; %.1f MiB, %ld threads\n",
              after ? ("answered in " + std::to_string(static_cast<int>(*after)) + " ms").c_str() : "NOT answered",
              MiB(finalRss), finalThreads);

  // Half-open clients: each sends a header and part of its frame, then waits.
  sampler.Reset();
  std::vector<std::unique_ptr<TcpClient>> halfOpen;
  for (int i = 0; i < 200; ++i) {
    auto t = std::make_unique<TcpClient>(tcpAddr);
    if (t->Connected()) t->Write(TcpClient::Header(1000) + std::string(10, 'x'));
    halfOpen.push_back(std::move(t));
  }
  std::this_thread::sleep_for(1s);
  const auto held = service.RssAndThreads();
  std::vector<bool> closed(halfOpen.size());
  for (size_t i = 0; i < halfOpen.size(); ++i) closed[i] = Closed(*halfOpen[i]);
  const size_t refused = static_cast<size_t>(std::count(closed.begin(), closed.end(), true));
  std::this_thread::sleep_for(2500ms);  // past the frame time-out of the configuration
  for (size_t i = 0; i < halfOpen.size(); ++i) closed[i] = closed[i] || Closed(*halfOpen[i]);
  std::printf(
      "200 half-open TCP clients: %ld threads while they are held (%ld at most), %zu refused at once, "
      "%zu of 200 closed after the frame time-out\n",
      held.second, sampler.Peak().second, refused, static_cast<size_t>(std::count(closed.begin(), closed.end(), true)));
  halfOpen.clear();
  const auto normal = NormalRoundTrip(ctx, zmqEndpoint, 98);
  std::printf("afterwards a normal request %s\n", normal ? "is answered" : "is NOT answered");
  return 0;
}
