// The simulator must not be the bottleneck of the client's benchmarks: the
// quote frames per second it sends to one subscribed client over loopback.
// Each round moves the market one second on and pushes one snapshot per
// subscription whose contract traded; a reader thread counts the frames.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "protocol/base.pb.h"
#include "protocol/clientinfo.pb.h"
#include "protocol/service.pb.h"
#include "sim/Simulator.h"

namespace {

// The client-info reply under request id 1 marks the end of a batch.
const std::string kSentinel("\x0a\x04\x08\x01\x48\x14\x12\x02\x0a\x00", 10);

std::string Frame(uint64_t reqId, int msgId, const std::string& body) {
  ztproto::BaseMsg msg;
  msg.mutable_head()->set_reqid(reqId);
  msg.mutable_head()->set_msgid(static_cast<ztproto::EnumMsgID>(msgId));
  msg.mutable_body()->set_msgdata(body);
  const std::string envelope = msg.SerializeAsString();
  const uint32_t n = htonl(static_cast<uint32_t>(envelope.size()));
  return std::string(reinterpret_cast<const char*>(&n), 4) + envelope;
}

class Reader {
 public:
  explicit Reader(int fd) : fd_(fd) {}

  // Counts frames until the sentinel arrives; returns the count without it.
  int64_t CountUntilSentinel() {
    int64_t frames = 0;
    for (;;) {
      while (buf_.size() - pos_ >= 4) {
        uint32_t n;
        std::memcpy(&n, buf_.data() + pos_, 4);
        n = ntohl(n);
        if (buf_.size() - pos_ - 4 < n) break;
        const bool sentinel = n == kSentinel.size() && buf_.compare(pos_ + 4, n, kSentinel) == 0;
        pos_ += 4 + n;
        if (sentinel) return frames;
        ++frames;
      }
      buf_.erase(0, pos_);
      pos_ = 0;
      char chunk[1 << 16];
      const ssize_t r = ::recv(fd_, chunk, sizeof chunk, 0);
      if (r <= 0) return frames;
      buf_.append(chunk, static_cast<size_t>(r));
    }
  }

 private:
  int fd_;
  std::string buf_;
  size_t pos_ = 0;
};

void BM_SnapshotPushesToOneClient(benchmark::State& state) {
  ztsim::SimOptions options = ztsim::InProcessOptions(ZTSIM_SOURCE_DIR);
  options.seed = 3;
  ztsim::ParseMarketTime("2026-03-03 10:00:00", 8, options.start);
  ztsim::Simulator sim(options);
  std::string error;
  if (!sim.Start(error)) {
    state.SkipWithError(error.c_str());
    return;
  }

  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(sim.QuotePort());
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    state.SkipWithError("cannot connect");
    return;
  }
  const std::string sentinel = Frame(1, ztproto::Msg_ClientInfoSetReq, ztproto::ClientInfoSetReq().SerializeAsString());
  const auto send = [fd](const std::string& bytes) { ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL); };

  // Subscriptions: every contract, state.range(0) times each.
  const char* contracts[] = {"Au(T+D).SGE", "Ag(T+D).SGE", "mAu(T+D).SGE", "Au99.99.SGE", "Au99.95.SGE", "Au100g.SGE",
                             "Pt99.95.SGE", "au2702.SHFE", "au2706.SHFE",  "ag2702.SHFE", "ag2706.SHFE"};
  uint64_t reqId = 100;
  std::string subscribe;
  for (int i = 0; i < state.range(0); ++i) {
    for (const char* c : contracts) {
      ztproto::Request r;
      r.set_service(ztproto::ServiceDyna);
      r.set_sub(ztproto::SubOn);
      r.add_objs(c);
      subscribe += Frame(reqId++, ztproto::Msg_Request, r.SerializeAsString());
    }
  }
  send(subscribe + sentinel);
  Reader reader(fd);
  reader.CountUntilSentinel();  // the first replies

  std::atomic<int64_t> frames{0};
  std::atomic<bool> drained{false};
  const auto started = std::chrono::steady_clock::now();
  std::thread counting([&] {
    frames = reader.CountUntilSentinel();
    drained = true;
  });
  for (auto _ : state) sim.Advance(1);
  send(sentinel);
  counting.join();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  state.counters["frames"] = static_cast<double>(frames.load());
  state.counters["frames_per_second"] = static_cast<double>(frames.load()) / seconds;
  state.counters["subscriptions"] = static_cast<double>(reqId - 100);
  ::close(fd);
}
BENCHMARK(BM_SnapshotPushesToOneClient)->Arg(1)->Arg(100)->Arg(1000)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
