// The indicator service over ZeroMQ on loopback, run in this process with
// its four request tasks: the round trip of one chart request (all fifteen
// indicators with the sets a chart starts with) as p50 and p99, and the
// requests per second that several DEALER clients get at once.
#include <benchmark/benchmark.h>

#include <log4cpp/Category.hh>

#include <algorithm>
#include <chrono>
#include <vector>

#include <zmq.hpp>

#include "indicator/indicate/Indicator.h"
#include "indicator/tests/ChartRequest.h"
#include "indicator/utils/LaxFlagSet.h"
#include "indicator/utils/Log.h"
#include "protocol/base.pb.h"
#include "protocol/indicator.pb.h"
#include "protocol/msgid.pb.h"

namespace {

// The service, started once for the whole program on a port of the system's choice.
const std::string& Endpoint() {
  static indicate::Indicator* service = [] {
    utils::LogEnabled(utils::LogLevel::Info);
    log4cpp::Category::getRoot().setPriority(log4cpp::Priority::ERROR);
    utils::SetProcessArgs({"-f", R"({"Net":{"Port":"0","Tcpport":""}})"});
    auto* s = new indicate::Indicator();
    if (s->Init()) std::abort();
    return s;
  }();
  return service->Net().Endpoint();
}

std::string ChartRequest(int klines, uint64_t reqId) {
  const ztproto::IndiReq req = ds_test::ChartIndicatorRequest(ds_test::RandomWalkKLines(klines));
  ztproto::BaseMsg msg;
  msg.mutable_head()->set_reqid(reqId);
  msg.mutable_head()->set_msgid(ztproto::Msg_Request);
  msg.mutable_body()->set_msgdata(req.SerializeAsString());
  return msg.SerializeAsString();
}

struct Client {
  explicit Client(const std::string& endpoint) : socket(ctx, zmq::socket_type::dealer) {
    socket.set(zmq::sockopt::linger, 0);
    socket.connect(endpoint);
  }
  void RoundTrip(const std::string& request) {
    socket.send(zmq::buffer(request), zmq::send_flags::none);
    zmq::message_t reply;
    if (!socket.recv(reply)) std::abort();
    benchmark::DoNotOptimize(reply.size());
  }
  zmq::context_t ctx;
  zmq::socket_t socket;
};

double Percentile(std::vector<double>& v, double p) {
  const size_t at = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(at), v.end());
  return v[at];
}

void BM_RoundTrip(benchmark::State& state) {
  const std::string request = ChartRequest(static_cast<int>(state.range(0)), 1);
  Client client(Endpoint());
  for (int i = 0; i < 20; ++i) client.RoundTrip(request);
  std::vector<double> micros;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    client.RoundTrip(request);
    micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["p50_us"] = Percentile(micros, 0.50);
  state.counters["p99_us"] = Percentile(micros, 0.99);
  state.counters["request_bytes"] = static_cast<double>(request.size());
}
BENCHMARK(BM_RoundTrip)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Each benchmark thread is one DEALER client with one request in flight.
void BM_ConcurrentClients(benchmark::State& state) {
  const std::string request = ChartRequest(1000, static_cast<uint64_t>(state.thread_index()) + 1);
  Client client(Endpoint());
  client.RoundTrip(request);
  for (auto _ : state) client.RoundTrip(request);
  state.counters["requests/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ConcurrentClients)->ThreadRange(1, 8)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
