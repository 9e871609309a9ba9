// Indicator requests of the data centre through the real indicator service,
// started as the client starts it: from a program folder of its own with its
// config.json and log configuration; and the centre without the service.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/testing/TestSupport.h"
#include "protocol/indicator.pb.h"
#include "ztbase/config/ZtCfg.h"
#include "ztdatacenter/quote/DataCenter.h"
#include "ztdatacenter/quote/QuoteTimings.h"
#include "ztdatacenter/quote/tests/QuoteFixtures.h"
#include "ztdatacenter/quote/tests/RouterPeer.h"
#include "ztdatacenter/quote/tests/ScriptedPeer.h"

namespace {

using zt_test::MakeEnvelope;
using zt_test::ScriptedPeer;
using zt_test::WaitUntil;
using Clock = std::chrono::steady_clock;

// The service in a folder of its own, which is its current directory;
// ports 0, so it binds free ones and logs them.
class ServiceProcess {
 public:
  ServiceProcess() : dir_(zt_test::TempDir() + "service/") {
    zt_test::WriteFile(dir_ + "config.json", R"({"Net": {"Port": "0", "Tcpport": "0"}})");
    zt_test::WriteFile(dir_ + "dataservice_log.properties",
                       "log4cpp.rootCategory=INFO, file\n"
                       "log4cpp.appender.file=FileAppender\n"
                       "log4cpp.appender.file.fileName=service.log\n"
                       "log4cpp.appender.file.layout=PatternLayout\n"
                       "log4cpp.appender.file.layout.ConversionPattern=%p %m%n\n");
    std::string program = ZT_DATASERVICE_PROGRAM;
    char* argv[] = {program.data(), nullptr};
    pid_ = fork();
    if (pid_ == 0) {
      // Only async-signal-safe calls here: the test has threads.
      if (chdir(dir_.c_str()) != 0) _exit(127);
      const int out = open("output.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(out, 1);
      dup2(out, 2);
      execv(argv[0], argv);
      _exit(127);
    }
  }
  ~ServiceProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGINT);
      if (!WaitUntil([&] { return waitpid(pid_, nullptr, WNOHANG) == pid_; }, std::chrono::seconds(10))) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
      }
    }
  }
  ServiceProcess(const ServiceProcess&) = delete;
  ServiceProcess& operator=(const ServiceProcess&) = delete;

  // The ZeroMQ port it bound, from its log line "bound addr:tcp://host:port"; 0 if none came.
  int ZmqPort() const {
    int port = 0;
    WaitUntil(
        [&] {
          const std::string log = zt_test::ReadFile(dir_ + "service.log");
          const size_t at = log.find("bound addr:");
          const size_t end = at == std::string::npos ? at : log.find('\n', at);
          if (end == std::string::npos) return false;
          const std::string endpoint = log.substr(at, end - at);
          port = std::stoi(endpoint.substr(endpoint.rfind(':') + 1));
          return true;
        },
        std::chrono::seconds(10));
    return port;
  }
  std::string Log() const { return zt_test::ReadFile(dir_ + "service.log") + zt_test::ReadFile(dir_ + "output.txt"); }

 private:
  std::string dir_;
  pid_t pid_ = -1;
};

ztproto::IndiReq MovingAverage(int n) {
  ztproto::IndiReq req;
  req.add_types(ztproto::MA);
  req.add_ma()->set_n(n);
  ztproto::QuoteKline* k = req.mutable_srcdata();
  for (int i = 0; i < 30; ++i) {
    const double close = 400.0 + (i % 7);
    k->add_time(1700000000000 + 60000LL * i);
    k->add_open(close - 0.5);
    k->add_high(close + 1);
    k->add_low(close - 1);
    k->add_close(close);
    k->add_volume(1000 + i);
  }
  return req;
}

class IndicatorServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TQuoteTimings t;
    t.connectTimeoutMs = 1000;
    t.reconnectPauseMs = 100;
    SetQuoteTimings(t);
    quote.Publish();
  }
  void TearDown() override { CDataCenter::DestroyDataCenter(); }

  // The data centre, made with the indicator service on `port`, once its
  // quote link is up; null when that failed.
  CDataCenter* StartCenter(int port) {
    zt_test::WriteFile(prog.Cfg("config.json"),
                       R"({"ZMQ": {"ip": "127.0.0.1", "port": )" + std::to_string(port) + "}}");
    ZtCfg cfg;
    if (!cfg.LoadConfigFile("config.json")) return nullptr;
    CDataCenter* dc = CDataCenter::getInstance();
    return quote.Accept() ? dc : nullptr;
  }

  zt_test::ProgramFolder prog;
  ScriptedPeer quote;
};

struct Delivery {
  int id;
  ztproto::BaseMsg msg;
};

TEST_F(IndicatorServiceTest, RequestsGoToTheServiceUnderMessageIdOneAndEachIsAnsweredOnce) {
  ServiceProcess service;
  const int port = service.ZmqPort();
  ASSERT_NE(port, 0) << service.Log();
  CDataCenter* dc = StartCenter(port);
  ASSERT_NE(dc, nullptr);

  std::mutex mutex;
  std::vector<Delivery> got;
  auto callback = [&](int id, google::protobuf::Message* msg) {
    std::lock_guard<std::mutex> lock(mutex);
    got.push_back({id, *static_cast<ztproto::BaseMsg*>(msg)});
  };
  const int five = dc->ReqIndicator(MovingAverage(5), callback);
  const int ten = dc->ReqIndicator(MovingAverage(10), callback);
  ASSERT_GT(five, 0);
  ASSERT_GT(ten, five);
  ASSERT_TRUE(WaitUntil([&] {
    std::lock_guard<std::mutex> lock(mutex);
    return got.size() == 2;
  })) << service.Log();

  std::lock_guard<std::mutex> lock(mutex);
  for (const Delivery& d : got) {
    SCOPED_TRACE(d.id);
    ASSERT_TRUE(d.id == five || d.id == ten);
    EXPECT_EQ(d.msg.head().reqid(), static_cast<std::uint64_t>(d.id));
    EXPECT_EQ(d.msg.head().msgid(), ztproto::Msg_IndiRsp);
    ztproto::IndiRsp rsp;
    ASSERT_TRUE(rsp.ParseFromString(d.msg.body().msgdata()));
    ASSERT_EQ(rsp.ma_size(), 1);
    EXPECT_EQ(rsp.ma(0).errcode(), ztproto::ErrIndiOK);
    // One average per full window; the last is that of the last n closes.
    const int n = d.id == five ? 5 : 10;
    ASSERT_EQ(rsp.ma(0).ma_size(), 31 - n);
    double sum = 0;
    for (int i = 30 - n; i < 30; ++i) sum += 400.0 + (i % 7);
    EXPECT_NEAR(rsp.ma(0).ma(30 - n), sum / n, 1e-9);
  }
  EXPECT_NE(got[0].id, got[1].id);
}

// Nothing listens: requests queue until the link is full, then each is
// refused at once with -1; the centre still ends at once.
TEST_F(IndicatorServiceTest, WithoutTheServiceARequestThatCannotBeQueuedIsRefused) {
  ScriptedPeer absent(false);
  CDataCenter* dc = StartCenter(absent.Port());
  ASSERT_NE(dc, nullptr);
  std::atomic<bool> called{false};
  auto callback = [&](int, google::protobuf::Message*) { called = true; };
  const ztproto::IndiReq req = MovingAverage(5);
  int sent = 0;
  while (sent < 100000 && dc->ReqIndicator(req, callback) != -1) {
    ++sent;
  }
  EXPECT_LT(sent, 100000);
  EXPECT_GT(sent, 0);

  const auto start = Clock::now();
  CDataCenter::DestroyDataCenter();
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(1000));
  EXPECT_FALSE(called);
}

// When the service comes, every queued request reaches it and is answered,
// while the refused one was forgotten: a reply to its id reaches nobody.
TEST_F(IndicatorServiceTest, ARefusedRequestIsForgottenAndTheQueuedOnesGoWhenTheServiceComes) {
  auto absent = std::make_unique<ScriptedPeer>(false);
  const int port = absent->Port();
  CDataCenter* dc = StartCenter(port);
  ASSERT_NE(dc, nullptr);
  std::mutex mutex;
  std::vector<int> answered;
  auto callback = [&](int id, google::protobuf::Message*) {
    std::lock_guard<std::mutex> lock(mutex);
    answered.push_back(id);
  };
  const ztproto::IndiReq req = MovingAverage(5);
  std::vector<int> queued;
  for (int id; queued.size() < 100000 && (id = dc->ReqIndicator(req, callback)) != -1;) {
    queued.push_back(id);
  }
  ASSERT_FALSE(queued.empty());
  ASSERT_LT(queued.size(), 100000u);
  const int refused = queued.back() + 1;

  absent.reset();
  zt_test::RouterPeer service(port);
  std::string identity;
  for (size_t i = 0; i < queued.size(); ++i) {
    const std::vector<std::string> parts = service.Receive();
    ASSERT_EQ(parts.size(), 2u) << "after " << i << " of " << queued.size();
    identity = parts[0];
    ztproto::BaseMsg msg;
    ASSERT_TRUE(msg.ParseFromString(parts[1]));
    EXPECT_EQ(msg.head().reqid(), static_cast<std::uint64_t>(queued[i]));
  }
  // The refused id first: once the last queued one is answered, its reply was seen.
  ztproto::IndiRsp rsp;
  service.Send({identity, MakeEnvelope(refused, ztproto::Msg_IndiRsp, rsp).SerializeAsString()});
  for (int id : queued) {
    service.Send({identity, MakeEnvelope(id, ztproto::Msg_IndiRsp, rsp).SerializeAsString()});
  }
  ASSERT_TRUE(WaitUntil([&] {
    std::lock_guard<std::mutex> lock(mutex);
    return answered.size() == queued.size();
  }));
  std::lock_guard<std::mutex> lock(mutex);
  EXPECT_EQ(answered, queued);
}

// A service that takes requests and never answers: each request is
// answered all the same once its bound has passed, with a failure (head
// Error, no body) under its id; the stall is told once per pass, and a late
// reply reaches nobody.
TEST_F(IndicatorServiceTest, AnUnansweredRequestGetsAFailedAnswerAfterTheBound) {
  TQuoteTimings t = GetQuoteTimings();
  t.indicatorReplyMs = 300;
  SetQuoteTimings(t);
  zt_test::RouterPeer service;
  CDataCenter* dc = StartCenter(service.Port());
  ASSERT_NE(dc, nullptr);
  std::atomic<int> stalls{0};
  dc->SetIndicatorStallHandler([&] { ++stalls; });
  zt_test::ReplyLog log;
  const auto sent = Clock::now();
  const int first = dc->ReqIndicator(MovingAverage(5), log.Callback());
  const int second = dc->ReqIndicator(MovingAverage(10), log.Callback());
  ASSERT_GT(first, 0);
  std::vector<std::string> parts = service.Receive();
  ASSERT_EQ(parts.size(), 2u);
  ASSERT_EQ(service.Receive().size(), 2u);

  ASSERT_TRUE(log.WaitFor(2));
  EXPECT_GE(Clock::now() - sent, std::chrono::milliseconds(300));
  for (const auto& e : log.Entries()) {
    EXPECT_TRUE(e.id == first || e.id == second);
    EXPECT_EQ(e.msg.head().reqid(), static_cast<std::uint64_t>(e.id));
    EXPECT_EQ(e.msg.head().msgid(), ztproto::Msg_IndiRsp);
    EXPECT_TRUE(e.msg.head().has_error());
    EXPECT_FALSE(e.msg.has_body());
  }
  EXPECT_TRUE(WaitUntil([&] { return stalls.load() >= 1; }));
  EXPECT_LE(stalls.load(), 2);

  // The answer that comes at last is one too many.
  ztproto::IndiRsp rsp;
  service.Send({parts[0], MakeEnvelope(first, ztproto::Msg_IndiRsp, rsp).SerializeAsString()});
  const int third = dc->ReqIndicator(MovingAverage(5), log.Callback());
  parts = service.Receive();
  ASSERT_EQ(parts.size(), 2u);
  service.Send({parts[0], MakeEnvelope(third, ztproto::Msg_IndiRsp, rsp).SerializeAsString()});
  ASSERT_TRUE(log.WaitFor(3));
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  ASSERT_EQ(log.Count(), 3u);
  EXPECT_EQ(log.At(2).id, third);
  EXPECT_FALSE(log.At(2).msg.head().has_error());
}

// The service is known gone: what waited is answered at once with a
// failure, and that is no stall (the one who said so restarts it).
TEST_F(IndicatorServiceTest, RequestsOfAServiceThatWentAreFailedAtOnce) {
  zt_test::RouterPeer service;
  CDataCenter* dc = StartCenter(service.Port());
  ASSERT_NE(dc, nullptr);
  std::atomic<int> stalls{0};
  dc->SetIndicatorStallHandler([&] { ++stalls; });
  zt_test::ReplyLog log;
  const int id = dc->ReqIndicator(MovingAverage(5), log.Callback());
  ASSERT_EQ(service.Receive().size(), 2u);
  const auto failedAt = Clock::now();
  dc->FailIndicatorRequests();
  ASSERT_TRUE(log.WaitFor(1));
  EXPECT_LT(Clock::now() - failedAt, std::chrono::milliseconds(1000));
  EXPECT_EQ(log.At(0).id, id);
  EXPECT_TRUE(log.At(0).msg.head().has_error());
  EXPECT_EQ(stalls.load(), 0);
}

// An indicator reply says nothing about the quote link: while the quote
// server is away the link status stays that of the outage.
TEST_F(IndicatorServiceTest, IndicatorRepliesLeaveTheQuoteLinkStatusAlone) {
  // One failed attempt, then a long pause: nothing else touches the status.
  TQuoteTimings t = GetQuoteTimings();
  t.reconnectPauseMs = 60000;
  SetQuoteTimings(t);
  ServiceProcess service;
  const int port = service.ZmqPort();
  ASSERT_NE(port, 0) << service.Log();
  CDataCenter* dc = StartCenter(port);
  ASSERT_NE(dc, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return dc->GetConStatus() == 0; }));
  quote.CloseListener();
  quote.CloseConnection();
  ASSERT_TRUE(WaitUntil([&] { return dc->GetConStatus() != 0; }));
  for (int i = 0; i < 5; ++i) {
    zt_test::ReplyLog log;
    ASSERT_GT(dc->ReqIndicator(MovingAverage(5), log.Callback()), 0);
    ASSERT_TRUE(log.WaitFor(1)) << service.Log();
    EXPECT_FALSE(log.At(0).msg.head().has_error());
    EXPECT_NE(dc->GetConStatus(), 0) << "reply " << i;
  }
}

}  // namespace
