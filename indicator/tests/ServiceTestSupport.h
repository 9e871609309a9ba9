// Peers and fixtures for the service's tests: a capture of the log, K-lines
// and request envelopes, a DEALER and a framed TCP client, and the built
// program run as a child process in a folder of its own. Test code only.
#pragma once

#include <log4cpp/AppenderSkeleton.hh>
#include <log4cpp/Category.hh>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <arpa/inet.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <zmq.hpp>

#include "indicator/tests/ChartRequest.h"
#include "indicator/utils/Log.h"
#include "platform/base/testing/TestSupport.h"
#include "protocol/base.pb.h"
#include "protocol/indicator.pb.h"
#include "protocol/msgid.pb.h"

namespace ds_test {

using namespace std::chrono_literals;

using zt_test::WaitUntil;

// Collects every line of the service's log while it lives (debug included).
class LogCapture {
 public:
  LogCapture() {
    utils::LogEnabled(utils::LogLevel::Debug);  // sets the log up first
    auto& root = log4cpp::Category::getRoot();
    root.removeAllAppenders();
    appender_ = new Appender(*this);
    root.addAppender(appender_);
    root.setPriority(log4cpp::Priority::DEBUG);
  }
  ~LogCapture() { log4cpp::Category::getRoot().removeAllAppenders(); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  size_t Count(const std::string& prefix) const {
    std::lock_guard lock(mutex_);
    return std::count_if(lines_.begin(), lines_.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
  }
  bool Has(const std::string& line) const {
    std::lock_guard lock(mutex_);
    return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
  }
  bool WaitFor(const std::string& prefix, size_t count = 1, std::chrono::milliseconds timeout = 5000ms) const {
    return WaitUntil([&] { return Count(prefix) >= count; }, timeout);
  }

 private:
  class Appender final : public log4cpp::AppenderSkeleton {
   public:
    explicit Appender(LogCapture& owner) : AppenderSkeleton("capture"), owner_(owner) {}
    bool reopen() override { return true; }
    void close() override {}
    bool requiresLayout() const override { return false; }
    void setLayout(log4cpp::Layout* layout) override { delete layout; }

   protected:
    void _append(const log4cpp::LoggingEvent& event) override {
      std::lock_guard lock(owner_.mutex_);
      owner_.lines_.push_back(event.message);
    }

   private:
    LogCapture& owner_;
  };

  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  Appender* appender_ = nullptr;
};

// n K-lines of a steady up-and-down market, minute apart.
inline ztproto::QuoteKline MakeKLines(int n, int timeCount = -1) {
  ztproto::QuoteKline k;
  for (int i = 0; i < n; ++i) {
    const double c = 400.0 + 3.0 * ((i * 7) % 11) - 0.5 * (i % 3);
    k.add_close(c);
    k.add_open(c - 0.4 + 0.1 * (i % 5));
    k.add_high(c + 1.25 + 0.2 * (i % 4));
    k.add_low(c - 1.5 - 0.1 * (i % 6));
    k.add_volume(1000 + 37 * i);
  }
  for (int i = 0; i < (timeCount < 0 ? n : timeCount); ++i) k.add_time(1700000000000 + 60000LL * i);
  return k;
}

// A request with all fifteen indicators and the parameter sets a chart starts with.
inline ztproto::IndiReq FifteenIndicators(int klines) { return ChartIndicatorRequest(MakeKLines(klines)); }

// The envelope the data centre sends: MsgID 1 and the request in the body.
inline std::string Envelope(uint64_t reqId, const std::string& body, ztproto::EnumMsgID msgId = ztproto::Msg_Request) {
  ztproto::BaseMsg msg;
  msg.mutable_head()->set_reqid(reqId);
  msg.mutable_head()->set_msgid(msgId);
  msg.mutable_body()->set_msgdata(body);
  return msg.SerializeAsString();
}
inline std::string Envelope(uint64_t reqId, const ztproto::IndiReq& req) {
  return Envelope(reqId, req.SerializeAsString());
}

// A decoded reply envelope and its body.
struct Reply {
  ztproto::BaseMsg msg;
  ztproto::IndiRsp rsp;
};
inline std::optional<Reply> DecodeReply(const std::string& bytes) {
  Reply r;
  if (!r.msg.ParseFromString(bytes) || !r.rsp.ParseFromString(r.msg.body().msgdata())) return std::nullopt;
  return r;
}

// A DEALER peer, as the data centre connects.
class Dealer {
 public:
  explicit Dealer(const std::string& endpoint) : socket_(ctx_, zmq::socket_type::dealer) {
    socket_.set(zmq::sockopt::linger, 0);
    socket_.connect(endpoint);
  }
  void Send(const std::string& bytes) { socket_.send(zmq::buffer(bytes), zmq::send_flags::none); }
  std::optional<std::string> Receive(std::chrono::milliseconds timeout = 5000ms) {
    zmq::pollitem_t item{socket_.handle(), 0, ZMQ_POLLIN, 0};
    if (zmq::poll(&item, 1, timeout) <= 0) return std::nullopt;
    zmq::message_t msg;
    if (!socket_.recv(msg, zmq::recv_flags::dontwait)) return std::nullopt;
    return msg.to_string();
  }
  zmq::socket_t& Socket() { return socket_; }

 private:
  zmq::context_t ctx_;
  zmq::socket_t socket_;
};

// A plain TCP client of the framed front end.
class TcpClient {
 public:
  // `rcvbuf` > 0 shrinks the receive buffer before connecting.
  explicit TcpClient(const std::string& hostPort, int rcvbuf = 0) {
    const size_t colon = hostPort.rfind(':');
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<uint16_t>(std::stoi(hostPort.substr(colon + 1))));
    inet_pton(AF_INET, hostPort.substr(0, colon).c_str(), &sa.sin_addr);
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (rcvbuf > 0) ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &rcvbuf, sizeof rcvbuf);
    const int one = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
  }
  ~TcpClient() { ::close(fd_); }
  TcpClient(const TcpClient&) = delete;
  TcpClient& operator=(const TcpClient&) = delete;

  bool Connected() const { return connected_; }
  int Fd() const { return fd_; }
  std::string LocalAddr() const {
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&sa), &len);
    char host[INET_ADDRSTRLEN];
    inet_ntop(AF_INET, &sa.sin_addr, host, sizeof host);
    return std::string(host) + ":" + std::to_string(ntohs(sa.sin_port));
  }

  static std::string Frame(const std::string& body) { return Header(static_cast<uint32_t>(body.size())) + body; }
  static std::string Header(uint32_t n) {
    return std::string{static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
                       static_cast<char>(n)};
  }

  bool Write(const std::string& bytes) {
    size_t put = 0;
    while (put < bytes.size()) {
      const ssize_t n = ::send(fd_, bytes.data() + put, bytes.size() - put, MSG_NOSIGNAL);
      if (n <= 0) return false;
      put += static_cast<size_t>(n);
    }
    return true;
  }

  // The next frame body; nothing on a time-out or when the peer closed.
  std::optional<std::string> ReadFrame(std::chrono::milliseconds timeout = 5000ms) {
    std::string head;
    if (!ReadExact(4, head, timeout)) return std::nullopt;
    const uint32_t n = static_cast<uint8_t>(head[0]) << 24 | static_cast<uint8_t>(head[1]) << 16 |
                       static_cast<uint8_t>(head[2]) << 8 | static_cast<uint8_t>(head[3]);
    std::string body;
    if (!ReadExact(n, body, timeout)) return std::nullopt;
    return body;
  }

  // True when the peer closed the connection within the time (data before the close is skipped).
  bool WaitClosed(std::chrono::milliseconds timeout = 5000ms) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    char buf[65536];
    while (std::chrono::steady_clock::now() < end) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
      if (n <= 0) return true;
    }
    return false;
  }

 private:
  bool ReadExact(size_t n, std::string& out, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    out.resize(n);
    size_t got = 0;
    while (got < n) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
      const ssize_t r = ::recv(fd_, out.data() + got, n - got, 0);
      if (r <= 0) return false;
      got += static_cast<size_t>(r);
    }
    return true;
  }

  int fd_ = -1;
  bool connected_ = false;
};

// The built program run in a folder of its own, as the client runs it: that
// folder is its current directory. Its log goes to "service.log" there.
class ServiceProcess {
 public:
  static constexpr const char* kLogConfig =
      "log4cpp.rootCategory=DEBUG, file\n"
      "log4cpp.appender.file=FileAppender\n"
      "log4cpp.appender.file.fileName=service.log\n"
      "log4cpp.appender.file.layout=PatternLayout\n"
      "log4cpp.appender.file.layout.ConversionPattern=%p %m%n\n";

  // A folder with a log configuration under the default name and, unless
  // empty, the given config.json.
  explicit ServiceProcess(const std::string& configJson = R"({"Net":{"Port":"0","Tcpport":"0"}})")
      : dir_(zt_test::TempDir() + "svc" + std::to_string(++count_) + "/") {
    zt_test::WriteFile(dir_ + "dataservice_log.properties", kLogConfig);
    if (!configJson.empty()) zt_test::WriteFile(dir_ + "config.json", configJson);
  }
  ~ServiceProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  ServiceProcess(const ServiceProcess&) = delete;
  ServiceProcess& operator=(const ServiceProcess&) = delete;

  const std::string& Dir() const { return dir_; }

  void Start(const std::vector<std::string>& args = {}) {
    std::vector<std::string> all{ZT_DATASERVICE_PROGRAM};
    all.insert(all.end(), args.begin(), args.end());
    // Only async-signal-safe calls between fork and exec: the test has threads.
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
      if (::chdir(dir_.c_str()) != 0) ::_exit(127);
      const int out = ::open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int err = ::open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(out, 1);
      ::dup2(err, 2);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
  }

  std::string Log() const { return zt_test::ReadFile(dir_ + "service.log"); }
  std::string Stdout() const { return zt_test::ReadFile(dir_ + "stdout.txt"); }
  std::string Stderr() const { return zt_test::ReadFile(dir_ + "stderr.txt"); }
  bool LogHas(const std::string& text) const { return Log().find(text) != std::string::npos; }
  bool WaitLog(const std::string& text, std::chrono::milliseconds timeout = 10000ms) const {
    return WaitUntil([&] { return LogHas(text); }, timeout);
  }
  size_t LogCount(const std::string& text) const {
    const std::string log = Log();
    size_t n = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
  }

  // The endpoints it bound, once it has; empty otherwise.
  std::string ZmqEndpoint(std::chrono::milliseconds timeout = 10000ms) const { return Capture("bound addr:", timeout); }
  std::string TcpAddr(std::chrono::milliseconds timeout = 10000ms) const { return Capture("listening on ", timeout); }

  void Signal(int sig) const { ::kill(pid_, sig); }
  // The exit status; nothing when it has not ended in time or was killed.
  std::optional<int> WaitExit(std::chrono::milliseconds timeout = 10000ms) {
    std::optional<int> status;
    WaitUntil(
        [&] {
          int st = 0;
          if (::waitpid(pid_, &st, WNOHANG) != pid_) return false;
          pid_ = -1;
          if (WIFEXITED(st)) status = WEXITSTATUS(st);
          return true;
        },
        timeout);
    return status;
  }

 private:
  // The rest of the first log line that holds `label`.
  std::string Capture(const std::string& label, std::chrono::milliseconds timeout) const {
    std::string found;
    WaitUntil(
        [&] {
          const std::string log = Log();
          const size_t at = log.find(label);
          const size_t end = at == std::string::npos ? at : log.find('\n', at);
          if (end == std::string::npos) return false;
          found = log.substr(at + label.size(), end - at - label.size());
          return true;
        },
        timeout);
    return found;
  }

  static inline int count_ = 0;  // a folder of its own for each process of a test
  std::string dir_;
  pid_t pid_ = -1;
};

}  // namespace ds_test
