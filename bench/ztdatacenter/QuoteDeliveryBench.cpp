// The data centre's plain reply path against the simulated quote server on
// loopback: envelopes a second from the socket to the callbacks, and the
// latency from the simulator's send to the callback at a steady rate.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "protocol/push.pb.h"
#include "protocol/user.pb.h"
#include "sim/Simulator.h"
#include "ztbase/global/GlobalKeys.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztdatacenter/quote/DataCenter.h"

namespace {

using Clock = std::chrono::steady_clock;

const char* const kContracts[] = {"Au(T+D).SGE", "Ag(T+D).SGE", "mAu(T+D).SGE", "Au99.99.SGE",
                                  "Au99.95.SGE", "Au100g.SGE",  "Pt99.95.SGE",  "au2702.SHFE",
                                  "au2706.SHFE", "ag2702.SHFE", "ag2706.SHFE"};

// A simulator on free ports with a stopped clock, and the centre connected to it.
struct Setup {
  std::unique_ptr<ztsim::Simulator> sim;
  CDataCenter* dc = nullptr;

  bool Start(benchmark::State& state) {
    ztsim::SimOptions options = ztsim::InProcessOptions(ZT_SOURCE_DIR);
    options.seed = 3;
    ztsim::ParseMarketTime("2026-03-03 10:00:00", 8, options.start);
    sim = std::make_unique<ztsim::Simulator>(options);
    std::string error;
    if (!sim->Start(error)) {
      state.SkipWithError(error.c_str());
      return false;
    }
    ZtGlobal::GetInstance()->Set(zt::gkey::IpAddrTcp, "127.0.0.1:" + std::to_string(sim->QuotePort()), false);
    dc = CDataCenter::getInstance();
    return true;
  }
  ~Setup() {
    CDataCenter::DestroyDataCenter();
    sim.reset();
  }

  // Waits until everything sent before now was delivered (one connection,
  // replies in order); false after 10 s.
  bool Drain() {
    auto done = std::make_shared<std::atomic<bool>>(false);
    ztproto::Request req;
    req.set_service(ztproto::ServiceDyna);
    req.set_sub(ztproto::SubNone);
    req.add_objs(kContracts[0]);
    dc->ReqQuote2(req, [done](int, google::protobuf::Message*) { *done = true; });
    const auto limit = Clock::now() + std::chrono::seconds(10);
    while (!*done) {
      if (Clock::now() > limit) return false;
      std::this_thread::yield();
    }
    return true;
  }
};

// Snapshot subscriptions on the plain path, range(0) per contract; each
// iteration moves the market one second, which pushes one snapshot per
// subscription whose contract traded, and waits until they are delivered
// (the simulator drops a client that falls too far behind).
void BM_PlainPathEnvelopesPerSecond(benchmark::State& state) {
  std::atomic<long> delivered{0};
  Setup setup;  // destroyed first: no callback outlives what it counts into
  if (!setup.Start(state)) return;
  for (int i = 0; i < state.range(0); ++i) {
    for (const char* c : kContracts) {
      ztproto::Request req;
      req.set_service(ztproto::ServiceDyna);
      req.set_sub(ztproto::SubOn);
      req.add_objs(c);
      setup.dc->ReqQuote2(req, [&](int, google::protobuf::Message*) { ++delivered; });
    }
  }
  if (!setup.Drain()) return state.SkipWithError("no answer");
  delivered = 0;
  const auto start = Clock::now();
  for (auto _ : state) {
    setup.sim->Advance(1);
    if (!setup.Drain()) return state.SkipWithError("no answer");
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  state.counters["envelopes"] = static_cast<double>(delivered.load());
  state.counters["envelopes_per_second"] = static_cast<double>(delivered.load()) / seconds;
}
BENCHMARK(BM_PlainPathEnvelopesPerSecond)->Arg(1000)->Iterations(50)->UseRealTime()->Unit(benchmark::kMillisecond);

// ---- Push latency ------------------------------------------------------------
// Pushes at range(0) a second, each carrying the moment it was handed to the
// simulator; the receiver takes the difference. The plain-socket variant is
// the baseline: what the simulator and the machine take without the centre.

double NowNs() { return std::chrono::duration<double, std::nano>(Clock::now().time_since_epoch()).count(); }

double LatencyUs(const ztproto::BaseMsg& envelope) {
  ztproto::PushData push;
  push.ParseFromString(envelope.body().msgdata());
  return (NowNs() - std::stod(push.msg())) / 1000.0;
}

void PacedPushes(benchmark::State& state, ztsim::Simulator& sim) {
  const auto period = std::chrono::nanoseconds(1000000000 / state.range(0));
  auto next = Clock::now();
  for (auto _ : state) {
    // Sleep most of the gap, spin the rest: a spinning pacer would take a
    // core from the threads being measured.
    std::this_thread::sleep_until(next - std::chrono::microseconds(60));
    while (Clock::now() < next) {
    }
    next += period;
    sim.Push(std::to_string(NowNs()));
  }
}

void ReportLatencies(benchmark::State& state, std::vector<double>& us) {
  std::sort(us.begin(), us.end());
  auto at = [&](double q) {
    return us.empty() ? 0.0 : us[static_cast<size_t>(q * static_cast<double>(us.size() - 1))];
  };
  state.counters["pushes"] = static_cast<double>(us.size());
  state.counters["p50_us"] = at(0.50);
  state.counters["p99_us"] = at(0.99);
  state.counters["max_us"] = at(1.0);
}

ztproto::UserLoginReq DemoLogin() {
  ztproto::UserLoginReq login;
  login.set_userid("demo");
  login.set_password("demo123");
  login.set_application("bench");
  login.set_apptype("pc");
  login.set_channel("bench");
  return login;
}

ztproto::PushSubReq DemoPushes() {
  ztproto::PushSubReq sub;
  sub.set_type(ztproto::PushSubReqOn);
  sub.set_uid("100001");  // the demo account's user id
  return sub;
}

void BM_PushLatency(benchmark::State& state) {
  std::atomic<bool> loggedIn{false}, subscribed{false};
  std::mutex mutex;
  std::vector<double> latenciesUs;
  latenciesUs.reserve(1 << 20);
  Setup setup;
  if (!setup.Start(state)) return;
  setup.dc->ReqUserLogin(DemoLogin(), [&](int, google::protobuf::Message*) { loggedIn = true; });
  while (!loggedIn) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  setup.dc->ReqPushData(DemoPushes(), [&](int, google::protobuf::Message* msg) {
    auto* envelope = static_cast<ztproto::BaseMsg*>(msg);
    if (envelope->head().msgid() != ztproto::Msg_PushData) {
      subscribed = true;
      return;
    }
    const double us = LatencyUs(*envelope);
    std::lock_guard<std::mutex> lock(mutex);
    latenciesUs.push_back(us);
  });
  while (!subscribed) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  PacedPushes(state, *setup.sim);
  if (!setup.Drain()) return state.SkipWithError("no answer");
  std::lock_guard<std::mutex> lock(mutex);
  ReportLatencies(state, latenciesUs);
}
BENCHMARK(BM_PushLatency)->Arg(10000)->Iterations(30000)->UseRealTime()->Unit(benchmark::kMicrosecond);

std::string Frame(std::uint64_t reqId, ztproto::EnumMsgID msgId, const google::protobuf::Message& body) {
  ztproto::BaseMsg msg;
  msg.mutable_head()->set_reqid(reqId);
  msg.mutable_head()->set_msgid(msgId);
  msg.mutable_body()->set_msgdata(body.SerializeAsString());
  const std::string envelope = msg.SerializeAsString();
  const std::uint32_t n = htonl(static_cast<std::uint32_t>(envelope.size()));
  return std::string(reinterpret_cast<const char*>(&n), 4) + envelope;
}

bool ReadEnvelope(int fd, ztproto::BaseMsg& msg) {
  std::uint32_t n = 0;
  if (recv(fd, &n, 4, MSG_WAITALL) != 4) return false;
  std::string body(ntohl(n), '\0');
  return recv(fd, body.data(), body.size(), MSG_WAITALL) == static_cast<ssize_t>(body.size()) &&
         msg.ParseFromString(body);
}

void BM_PushLatencyPlainSocket(benchmark::State& state) {
  Setup setup;
  if (!setup.Start(state)) return;
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(setup.sim->QuotePort());
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return state.SkipWithError("cannot connect");
  const std::string hello =
      Frame(1, ztproto::Msg_UserLoginReq, DemoLogin()) + Frame(2, ztproto::Msg_PushSubReq, DemoPushes());
  send(fd, hello.data(), hello.size(), MSG_NOSIGNAL);
  ztproto::BaseMsg msg;
  for (int answers = 0; answers < 2;) {
    if (!ReadEnvelope(fd, msg)) return state.SkipWithError("no answer");
    if (msg.head().msgid() == ztproto::Msg_UserLoginRsp || msg.head().msgid() == ztproto::Msg_PushSubRsp) ++answers;
  }
  std::vector<double> latenciesUs;
  latenciesUs.reserve(static_cast<size_t>(state.max_iterations));
  std::thread reader([&] {
    ztproto::BaseMsg push;
    while (latenciesUs.size() < static_cast<size_t>(state.max_iterations) && ReadEnvelope(fd, push)) {
      if (push.head().msgid() == ztproto::Msg_PushData) latenciesUs.push_back(LatencyUs(push));
    }
  });
  PacedPushes(state, *setup.sim);
  reader.join();
  close(fd);
  ReportLatencies(state, latenciesUs);
}
BENCHMARK(BM_PushLatencyPlainSocket)->Arg(10000)->Iterations(30000)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
