// The indicator service as the client meets it: the built ztdataservice
// program, started in a folder of its own, asked over ZeroMQ on loopback.
// The round trip of one chart request (all fifteen indicators with the sets
// a chart starts with) gives p50 and p99 beside, in the same run, a bare
// DEALER/ROUTER pair moving the same request and reply bytes and the time
// the fifteen take to compute, and the ratio of the service's p50 to the
// sum of the two. In process, what a request task does for one request
// (decode, compute, pack) and the decoding alone show what the service adds
// to the computing. Several DEALER clients at once give requests per second.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <zmq.hpp>

#include "bench/indicator/ChartSets.h"
#include "indicator/indicate/Handlers.h"
#include "protocol/msgid.pb.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The program (ZT_DATASERVICE_PROGRAM in the environment names another) in a
// fresh folder with its configuration (ZeroMQ on a port of the system's
// choice, no TCP front end) and a log of info lines, stopped with an
// interrupt when the benchmark program ends.
class Service {
 public:
  Service() {
    char dir[] = "/tmp/ztdataservice-bench-XXXXXX";
    if (!::mkdtemp(dir)) std::abort();
    dir_ = dir;
    std::ofstream(dir_ + "/config.json") << R"({"Net":{"Port":"0","Tcpport":""}})";
    std::ofstream(dir_ + "/dataservice_log.properties") << "log4cpp.rootCategory=INFO, file\n"
                                                           "log4cpp.appender.file=FileAppender\n"
                                                           "log4cpp.appender.file.fileName=service.log\n"
                                                           "log4cpp.appender.file.layout=PatternLayout\n"
                                                           "log4cpp.appender.file.layout.ConversionPattern=%m%n\n";
    // Another build of the program, to set it beside this one.
    const char* program = std::getenv("ZT_DATASERVICE_PROGRAM");
    if (program == nullptr) program = ZT_DATASERVICE_PROGRAM;
    pid_ = ::fork();
    if (pid_ == 0) {
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 1);
      ::dup2(null, 2);
      if (::chdir(dir_.c_str()) != 0) ::_exit(127);
      ::execl(program, program, static_cast<char*>(nullptr));
      ::_exit(127);
    }
    const auto end = Clock::now() + std::chrono::seconds(10);
    while (endpoint_.empty() && Clock::now() < end) {
      const std::string log = ReadAll(dir_ + "/service.log");
      const size_t at = log.find("bound addr:");
      const size_t eol = at == std::string::npos ? at : log.find('\n', at);
      if (eol != std::string::npos) endpoint_ = log.substr(at + 11, eol - at - 11);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (endpoint_.empty()) std::abort();
  }
  ~Service() {
    ::kill(pid_, SIGINT);
    ::waitpid(pid_, nullptr, 0);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  const std::string& Endpoint() const { return endpoint_; }

 private:
  std::string dir_, endpoint_;
  pid_t pid_ = -1;
};

const Service& TheService() {
  static Service service;
  return service;
}

// A ROUTER that answers every message with the same reply bytes, handed to
// ZeroMQ without a copy as the service hands its replies.
class BareRouter {
 public:
  explicit BareRouter(const std::string& reply) : reply_(reply), socket_(ctx_, zmq::socket_type::router) {
    socket_.set(zmq::sockopt::linger, 0);
    socket_.bind("tcp://127.0.0.1:0");
    endpoint_ = socket_.get(zmq::sockopt::last_endpoint);
    thread_ = std::thread([this] { Run(); });
  }
  ~BareRouter() {
    stop_ = true;
    thread_.join();
  }
  const std::string& Endpoint() const { return endpoint_; }

 private:
  void Run() {
    zmq::pollitem_t item{socket_.handle(), 0, ZMQ_POLLIN, 0};
    while (!stop_) {
      if (zmq::poll(&item, 1, std::chrono::milliseconds(20)) <= 0) continue;
      zmq::message_t identity, request;
      if (!socket_.recv(identity) || !socket_.recv(request)) continue;
      socket_.send(identity, zmq::send_flags::sndmore);
      zmq::message_t bytes(const_cast<char*>(reply_.data()), reply_.size(), [](void*, void*) {});
      socket_.send(bytes, zmq::send_flags::none);
    }
  }

  const std::string& reply_;
  zmq::context_t ctx_;
  zmq::socket_t socket_;
  std::string endpoint_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

struct Dealer {
  explicit Dealer(const std::string& endpoint) : socket(ctx, zmq::socket_type::dealer) {
    socket.set(zmq::sockopt::linger, 0);
    socket.connect(endpoint);
  }
  size_t RoundTrip(const std::string& request) {
    socket.send(zmq::buffer(request), zmq::send_flags::none);
    zmq::message_t reply;
    if (!socket.recv(reply)) std::abort();
    return reply.size();
  }
  zmq::context_t ctx;
  zmq::socket_t socket;
};

std::string Envelope(const ztproto::IndiReq& req, uint64_t reqId) {
  ztproto::BaseMsg msg;
  msg.mutable_head()->set_reqid(reqId);
  msg.mutable_head()->set_msgid(ztproto::Msg_Request);
  msg.mutable_body()->set_msgdata(req.SerializeAsString());
  return msg.SerializeAsString();
}

double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

double Percentile(std::vector<double> v, double p) {
  const size_t at = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(at), v.end());
  return v[at];
}

// Each iteration: one round trip to the service, one through the bare pair
// with the same bytes, and the fifteen computed once here; the three
// alternate so that a change in the machine's speed touches all alike.
void BM_RoundTrip(benchmark::State& state) {
  const ztproto::IndiReq req =
      ds_test::ChartIndicatorRequest(ds_test::RandomWalkKLines(static_cast<int>(state.range(0))));
  const std::string request = Envelope(req, 1);
  const std::string reply = *indicate::ServeRequest(request);
  BareRouter bare(reply);
  Dealer toService(TheService().Endpoint()), toBare(bare.Endpoint());
  bench_indicator::ReusedSeries out;
  for (int i = 0; i < 20; ++i) {
    if (toService.RoundTrip(request) != reply.size() || toBare.RoundTrip(request) != reply.size()) std::abort();
    bench_indicator::ComputeSets(req, 0, out);
  }
  std::vector<double> service, pair, compute;
  for (auto _ : state) {
    auto t0 = Clock::now();
    toService.RoundTrip(request);
    auto t1 = Clock::now();
    toBare.RoundTrip(request);
    auto t2 = Clock::now();
    benchmark::DoNotOptimize(bench_indicator::ComputeSets(req, 0, out));
    auto t3 = Clock::now();
    service.push_back(Micros(t1 - t0));
    pair.push_back(Micros(t2 - t1));
    compute.push_back(Micros(t3 - t2));
  }
  const double p50 = Percentile(service, 0.5), bareP50 = Percentile(pair, 0.5), computeP50 = Percentile(compute, 0.5);
  state.counters["p50_us"] = p50;
  state.counters["p99_us"] = Percentile(service, 0.99);
  state.counters["bare_p50_us"] = bareP50;
  state.counters["bare_p99_us"] = Percentile(pair, 0.99);
  state.counters["compute_us"] = computeP50;
  state.counters["p50/(bare+compute)"] = p50 / (bareP50 + computeP50);
  state.counters["request_bytes"] = static_cast<double>(request.size());
  state.counters["reply_bytes"] = static_cast<double>(reply.size());
}
BENCHMARK(BM_RoundTrip)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond)->UseRealTime();

// What a request task does for one request, in process: the envelope and
// request decoded, the fifteen computed and the reply packed, into a reply
// buffer reused as the task reuses its own. Beside it, the decoding alone.
void BM_Serve(benchmark::State& state) {
  const ztproto::IndiReq req =
      ds_test::ChartIndicatorRequest(ds_test::RandomWalkKLines(static_cast<int>(state.range(0))));
  const std::string request = Envelope(req, 1);
  indicate::ReplyPacker packer;
  std::string reply;
  packer.Serve(request, reply);
  for (auto _ : state) benchmark::DoNotOptimize(packer.Serve(request, reply));
  state.counters["reply_bytes"] = static_cast<double>(reply.size());
}
BENCHMARK(BM_Serve)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_Decode(benchmark::State& state) {
  const std::string request =
      Envelope(ds_test::ChartIndicatorRequest(ds_test::RandomWalkKLines(static_cast<int>(state.range(0)))), 1);
  ztproto::BaseMsg msg;
  ztproto::IndiReq req;
  for (auto _ : state) {
    msg.ParseFromString(request);
    benchmark::DoNotOptimize(req.ParseFromString(msg.body().msgdata()));
  }
}
BENCHMARK(BM_Decode)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

// Each benchmark thread is one DEALER client with one request in flight.
void BM_ConcurrentClients(benchmark::State& state) {
  const std::string request =
      Envelope(ds_test::ChartIndicatorRequest(ds_test::RandomWalkKLines(1000)), state.thread_index() + 1);
  Dealer client(TheService().Endpoint());
  client.RoundTrip(request);
  for (auto _ : state) client.RoundTrip(request);
  state.counters["requests/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ConcurrentClients)->ThreadRange(1, 8)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
