// Reconnection against a scripted quote server: what is resent, in which
// order and under which ids, the notices of K-line and minute subscribers,
// the error codes they carry, and shutting down while the server is away.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <latch>
#include <thread>

#include "platform/base/Winsock.h"
#include "ztdatacenter/quote/QuoteTimings.h"
#include "ztdatacenter/quote/TcpSocket.h"
#include "ztdatacenter/quote/tests/QuoteFixtures.h"

namespace {

using zt_test::MakeRequest;
using zt_test::ObjsOf;
using zt_test::ReplyLog;
using zt_test::RequestOf;
using zt_test::ScriptedPeer;
using zt_test::WaitUntil;
using Objs = std::vector<std::string>;
using Clock = std::chrono::steady_clock;

constexpr const char* kAu = "Au(T+D).SGE";

class ReconnectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TQuoteTimings t;
    t.connectTimeoutMs = 1000;
    t.stallMs = 300;
    t.reconnectPauseMs = 100;
    t.cachedPassMs = 20;
    SetQuoteTimings(t);
  }
  void TearDown() override { CDataCenter::DestroyDataCenter(); }

  ztproto::BaseMsg Next(ScriptedPeer& peer) {
    ztproto::BaseMsg msg;
    EXPECT_TRUE(peer.ReadEnvelope(msg));
    return msg;
  }
};

ztproto::Request KLineLike(ztproto::ServiceType service, ztproto::SubType sub, ztproto::PeriodType period) {
  ztproto::Request req = MakeRequest(service, sub, {kAu});
  req.set_period(period);
  req.set_start(-1);
  req.set_count(100);
  return req;
}

TEST(ReconnectCodes, LinkStatusesMapToTheErrorCodes) {
  const std::pair<std::int32_t, std::int64_t> rows[] = {
      {WSAEINTR, 101},
      {WSAEINVAL, 104},
      {WSAECONNRESET, 124},
      {WSAECONNREFUSED, 130},
      {WSAEHOSTUNREACH, 132},
      {WSAEPROCLIM, 133},
      {WSASYSNOTREADY, 134},
      {WSANOTINITIALISED, 136},
      {10094, 137},
      {WSAHOST_NOT_FOUND, 138},
      {WSATRY_AGAIN, 139},
      // Not in the list: Winsock's own WSAEDISCON, a gap, the link's own statuses.
      {WSAEDISCON, 140},
      {WSAETOOMANYREFS, 140},
      {STATUS_LINK_CLOSED, 140},
      {STATUS_FRAME_TOO_LONG, 140},
  };
  for (const auto& [status, code] : rows) {
    EXPECT_EQ(CDataCenter::ErrorCodeOfStatus(status), code) << status;
  }
}

// Retrying a vanished local server in the ephemeral port range, the kernel
// may pick the server's port for the connection itself, which then connects
// to itself; bound to that port beforehand, it always does.
TEST(ReconnectCodes, ConnectionToItselfIsRefused) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(fd, 0);
  sockaddr_in self{};
  self.sin_family = AF_INET;
  self.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof self;
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&self), sizeof self), 0);
  ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&self), &len), 0);
  EXPECT_FALSE(zt_quote::ConnectBounded(fd, self, 1000));
  EXPECT_EQ(zt_quote::LastSocketError(), WSAECONNREFUSED);
  ::close(fd);
}

// Every kind of subscription, then the server closes: the new connection
// hears the client information and the kept subscriptions in table order,
// each under its own id; K-line and minute subscribers are told first.
TEST_F(ReconnectTest, KeptSubscriptionsAreResentInTableOrderUnderTheirOwnIds) {
  ScriptedPeer peer;
  peer.Publish();
  CDataCenter* dc = CDataCenter::getInstance();
  ASSERT_TRUE(peer.Accept());
  Next(peer);  // client information

  ReplyLog kline, minute, klineOnce, other;
  const int klineId = dc->ReqQuote(KLineLike(ztproto::ServiceKline, ztproto::SubOn, ztproto::Day), kline.Callback());
  const int tickId = dc->ReqQuote(MakeRequest(ztproto::ServiceTick, ztproto::SubOn, {kAu}), other.Callback());
  const int dynaId =
      dc->ReqQuote(MakeRequest(ztproto::ServiceDyna, ztproto::SubOn, {kAu, "au2702.SHFE"}), other.Callback());
  const int minId = dc->ReqQuote(KLineLike(ztproto::ServiceMin, ztproto::SubOn, ztproto::Min1), minute.Callback());
  const int codesId = dc->ReqQuote(MakeRequest(ztproto::ServiceStaticCode, ztproto::SubOn, {"SGE"}), other.Callback());
  const int bookId = dc->ReqQuote(MakeRequest(ztproto::ServiceMmp, ztproto::SubOn, {kAu}), other.Callback());
  ztproto::Request counted = MakeRequest(ztproto::ServiceTick, ztproto::SubOn, {kAu});
  counted.set_start(-1);
  counted.set_count(30);
  const int countedId = dc->ReqQuote(counted, other.Callback());
  // One-shot requests, a static request by exchange and a push subscription are not resent.
  dc->ReqQuote(KLineLike(ztproto::ServiceKline, ztproto::SubNone, ztproto::Day), klineOnce.Callback());
  dc->ReqQuote(MakeRequest(ztproto::ServiceDyna, ztproto::SubNone, {kAu}), other.Callback());
  dc->ReqQuote(MakeRequest(ztproto::ServiceTick, ztproto::SubNone, {kAu}), other.Callback());
  ztproto::StaticReq exchanges;
  exchanges.add_exchangeids("SGE");
  dc->ReqStatic(exchanges, other.Callback());
  ztproto::PushSubReq push;
  push.set_type(ztproto::PushSubReqOn);
  dc->ReqPushData(push, other.Callback());
  for (int i = 0; i < 12; ++i) Next(peer);

  struct Expected {
    int id;
    ztproto::ServiceType service;
    Objs objs;
  };
  const Expected resent[] = {
      {codesId, ztproto::ServiceStaticCode, {"SGE"}},
      {dynaId, ztproto::ServiceDyna, {kAu, "au2702.SHFE"}},
      {bookId, ztproto::ServiceMmp, {kAu}},
      {tickId, ztproto::ServiceTick, {kAu}},
      {countedId, ztproto::ServiceTick, {kAu}},
      {klineId, ztproto::ServiceKline, {kAu}},
      {minId, ztproto::ServiceMin, {kAu}},
  };
  auto expectResend = [&](int round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(peer.Accept());
    EXPECT_EQ(Next(peer).head().msgid(), ztproto::Msg_ClientInfoSetReq);
    for (const Expected& e : resent) {
      ztproto::BaseMsg msg = Next(peer);
      EXPECT_EQ(static_cast<int>(msg.head().reqid()), e.id);
      ztproto::Request req = RequestOf(msg);
      EXPECT_EQ(req.service(), e.service);
      EXPECT_EQ(req.sub(), ztproto::SubOn);
      EXPECT_EQ(ObjsOf(req), e.objs);
      // Start and Count only where the subscription counted its ticks.
      EXPECT_EQ(req.has_count(), e.id == countedId) << e.id;
      if (e.id == countedId) {
        EXPECT_EQ(req.start(), -1);
        EXPECT_EQ(req.count(), 30);
      }
      if (e.service == ztproto::ServiceKline) {
        EXPECT_EQ(req.period(), ztproto::Day);
      }
      if (e.service == ztproto::ServiceMin) {
        EXPECT_EQ(req.period(), ztproto::Min1);
      }
    }
    // Nothing else follows.
    ReplyLog probe;
    const int probeId = dc->ReqQuote2(MakeRequest(ztproto::ServiceDyna, ztproto::SubNone, {kAu}), probe.Callback());
    EXPECT_EQ(static_cast<int>(Next(peer).head().reqid()), probeId);
  };

  peer.CloseConnection();
  expectResend(1);
  ASSERT_TRUE(kline.WaitFor(1) && minute.WaitFor(1));
  for (ReplyLog* log : {&kline, &minute}) {
    const ReplyLog::Entry notice = log->At(0);
    EXPECT_EQ(notice.msg.head().msgid(), ztproto::Msg_Response);
    EXPECT_FALSE(notice.msg.has_body());
    ASSERT_TRUE(notice.msg.head().has_error());
    EXPECT_EQ(notice.msg.head().error().code(), 140);  // the peer closed the connection
  }
  EXPECT_EQ(kline.At(0).id, klineId);
  EXPECT_EQ(minute.At(0).id, minId);
  ASSERT_TRUE(WaitUntil([&] { return dc->GetConStatus() == 0; }));

  // Asked for while connected: the working connection goes and everything
  // is resent; with no link error the notice carries none.
  dc->resetNet();
  ASSERT_TRUE(peer.SeesEndOfStream());
  expectResend(2);
  ASSERT_TRUE(kline.WaitFor(2));
  EXPECT_FALSE(kline.At(1).msg.head().has_error());
  EXPECT_EQ(klineOnce.Count(), 0u);
}

// The server takes the new connection and drops it again while the centre
// still resends (held up here in the K-line notice, which runs inside the
// resend): that failure must not be lost with the wake-ups of the attempts.
// A server that stops inside a frame, and one that goes silent and leaves
// the probe unanswered, are left within their bounds and connected again.
TEST_F(ReconnectTest, AStalledOrSilentServerIsLeftAndConnectedAgain) {
  TQuoteTimings t = GetQuoteTimings();
  t.idleProbeMs = 200;
  t.idleLimitMs = 600;
  SetQuoteTimings(t);
  ScriptedPeer peer;
  peer.Publish();
  CDataCenter* dc = CDataCenter::getInstance();
  ASSERT_TRUE(peer.Accept());
  Next(peer);  // client information
  ReplyLog ticks;
  const int id = dc->ReqQuote(MakeRequest(ztproto::ServiceTick, ztproto::SubOn, {kAu}), ticks.Callback());
  Next(peer);

  const std::string half =
      ScriptedPeer::Frame(
          zt_test::MakeEnvelope(id, ztproto::Msg_Response, MakeRequest(ztproto::ServiceTick, ztproto::SubOn, {kAu}))
              .SerializeAsString())
          .substr(0, 9);
  for (const std::string& bytes : {half, std::string()}) {
    SCOPED_TRACE(bytes.empty() ? "silent" : "half a frame");
    if (bytes.empty()) {
      EXPECT_EQ(Next(peer).head().msgid(), ztproto::Msg_ClientInfoSetReq);  // the probe
    } else {
      ASSERT_TRUE(peer.Write(bytes));
    }
    EXPECT_TRUE(peer.SeesEndOfStream());
    ASSERT_TRUE(peer.Accept());
    EXPECT_EQ(Next(peer).head().msgid(), ztproto::Msg_ClientInfoSetReq);
    EXPECT_EQ(static_cast<int>(Next(peer).head().reqid()), id);
  }
}

// The session's login goes out first on a new connection and its pushes
// only after the server accepted it; a refused one is told to the handler,
// brings no pushes and is not sent again. A login never accepted, or one
// forgotten, is not sent at all.
TEST_F(ReconnectTest, TheSessionLogsInAgainBeforeTheResendAndItsPushesFollowTheAcceptance) {
  ScriptedPeer peer;
  peer.Publish();
  CDataCenter* dc = CDataCenter::getInstance();
  ReplyLog relogins;
  dc->SetReloginHandler(relogins.Callback());
  ASSERT_TRUE(peer.Accept());
  Next(peer);  // client information

  auto answerLogin = [&](const ztproto::BaseMsg& login, int code) {
    ztproto::UserLoginRsp rsp;
    rsp.set_code(code);
    if (code == 0) {
      rsp.mutable_result()->set_id("100001");
      rsp.mutable_result()->set_token("token-" + std::to_string(login.head().reqid()));
      rsp.mutable_result()->set_tgt("tgt");
    } else {
      rsp.set_msg("用户名或密码错误！");
    }
    ASSERT_TRUE(peer.WriteEnvelope(zt_test::MakeEnvelope(login.head().reqid(), ztproto::Msg_UserLoginRsp, rsp)));
  };
  ztproto::UserLoginReq wrong;
  wrong.set_userid("demo");
  wrong.set_password("wrong");
  wrong.set_application("mxt");
  wrong.set_apptype("1");
  wrong.set_channel("0");
  ztproto::UserLoginReq right = wrong;
  right.set_password("demo123");
  ReplyLog logins, pushes, ticks;
  // Refused first, then accepted: the accepted one is the session's.
  for (const auto& [req, code] : {std::pair{wrong, 1}, std::pair{right, 0}}) {
    dc->ReqUserLogin(req, logins.Callback());
    answerLogin(Next(peer), code);
  }
  ASSERT_TRUE(logins.WaitFor(2));
  ztproto::PushSubReq on;
  on.set_type(ztproto::PushSubReqOn);
  on.set_uid("100001");
  const int pushId = dc->ReqPushData(on, pushes.Callback());
  Next(peer);
  const int tickId = dc->ReqQuote(MakeRequest(ztproto::ServiceTick, ztproto::SubOn, {kAu}), ticks.Callback());
  Next(peer);

  peer.CloseConnection();
  ASSERT_TRUE(peer.Accept());
  EXPECT_EQ(Next(peer).head().msgid(), ztproto::Msg_ClientInfoSetReq);
  ztproto::BaseMsg login = Next(peer);
  ASSERT_EQ(login.head().msgid(), ztproto::Msg_UserLoginReq);
  ztproto::UserLoginReq sent;
  ASSERT_TRUE(sent.ParseFromString(login.body().msgdata()));
  EXPECT_EQ(sent.SerializeAsString(), right.SerializeAsString());
  EXPECT_EQ(static_cast<int>(Next(peer).head().reqid()), tickId);
  // Nothing more until the login is answered.
  ztproto::BaseMsg early;
  EXPECT_FALSE(peer.ReadEnvelope(early, 300));
  answerLogin(login, 0);
  ztproto::BaseMsg push = Next(peer);
  EXPECT_EQ(push.head().msgid(), ztproto::Msg_PushSubReq);
  EXPECT_EQ(static_cast<int>(push.head().reqid()), pushId);
  ASSERT_TRUE(relogins.WaitFor(1));
  ztproto::UserLoginRsp told;
  ASSERT_TRUE(told.ParseFromString(relogins.At(0).msg.body().msgdata()));
  EXPECT_EQ(told.result().token(), "token-" + std::to_string(login.head().reqid()));

  // Refused after the next break: told, no pushes, and not sent a third time.
  peer.CloseConnection();
  ASSERT_TRUE(peer.Accept());
  Next(peer);
  login = Next(peer);
  ASSERT_EQ(login.head().msgid(), ztproto::Msg_UserLoginReq);
  Next(peer);  // the ticks
  answerLogin(login, 1);
  ASSERT_TRUE(relogins.WaitFor(2));
  ASSERT_TRUE(told.ParseFromString(relogins.At(1).msg.body().msgdata()));
  EXPECT_EQ(told.code(), 1);
  EXPECT_FALSE(peer.ReadEnvelope(early, 300));
  peer.CloseConnection();
  ASSERT_TRUE(peer.Accept());
  EXPECT_EQ(Next(peer).head().msgid(), ztproto::Msg_ClientInfoSetReq);
  EXPECT_EQ(static_cast<int>(Next(peer).head().reqid()), tickId);

  // Accepted again, then forgotten (a guest now): nothing is sent for it.
  dc->ReqUserLogin(right, logins.Callback());
  answerLogin(Next(peer), 0);
  ASSERT_TRUE(logins.WaitFor(3));
  dc->ForgetUserLogin();
  peer.CloseConnection();
  ASSERT_TRUE(peer.Accept());
  EXPECT_EQ(Next(peer).head().msgid(), ztproto::Msg_ClientInfoSetReq);
  EXPECT_EQ(static_cast<int>(Next(peer).head().reqid()), tickId);
  EXPECT_EQ(relogins.Count(), 2u);
}

TEST_F(ReconnectTest, ConnectionLostDuringTheResendIsReconnectedAgain) {
  ScriptedPeer peer;
  peer.Publish();
  CDataCenter* dc = CDataCenter::getInstance();
  ASSERT_TRUE(peer.Accept());
  Next(peer);
  std::latch noticed(1), dropped(1);
  std::atomic<int> notices{0};
  const int id = dc->ReqQuote(KLineLike(ztproto::ServiceKline, ztproto::SubOn, ztproto::Day),
                              [&](int, google::protobuf::Message* msg) {
                                if (static_cast<ztproto::BaseMsg*>(msg)->has_body() || ++notices != 1) return;
                                noticed.count_down();
                                dropped.wait();
                                // Long enough for the link to see the close.
                                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                              });
  Next(peer);

  peer.CloseConnection();
  ASSERT_TRUE(peer.Accept());
  noticed.wait();
  // Read first, so that the close is an orderly one and the one write that
  // still follows it succeeds: only the receive side reports the loss.
  EXPECT_EQ(Next(peer).head().msgid(), ztproto::Msg_ClientInfoSetReq);
  peer.CloseConnection();
  dropped.count_down();

  // Frames the dropped connection did not take go first (the link keeps its
  // queue across connections); then the resend follows.
  ASSERT_TRUE(peer.Accept());
  ztproto::BaseMsg resent;
  ASSERT_TRUE(peer.ReadEnvelopeWithMsgId(resent, ztproto::Msg_ClientInfoSetReq));
  ASSERT_TRUE(peer.ReadEnvelopeWithMsgId(resent, ztproto::Msg_Request));
  EXPECT_EQ(static_cast<int>(resent.head().reqid()), id);
  EXPECT_TRUE(WaitUntil([&] { return dc->GetConStatus() == 0; }));
  EXPECT_EQ(notices, 2);
}

TEST_F(ReconnectTest, NoticeCarriesTheFirstErrorSinceTheLastReconnection) {
  ScriptedPeer peer(false);  // refuses until it listens
  peer.Publish();
  CDataCenter* dc = CDataCenter::getInstance();
  ASSERT_EQ(dc->GetConStatus(), WSAECONNREFUSED);
  ReplyLog kline;
  const int id = dc->ReqQuote(KLineLike(ztproto::ServiceKline, ztproto::SubOn, ztproto::Min5), kline.Callback());
  ASSERT_GT(id, 0);
  peer.Listen();
  ASSERT_TRUE(peer.Accept());
  ASSERT_TRUE(kline.WaitFor(1));
  ASSERT_TRUE(kline.At(0).msg.head().has_error());
  EXPECT_EQ(kline.At(0).msg.head().error().code(), 130);
}

TEST_F(ReconnectTest, DestroyDuringTheRetryPauseReturnsWithinItsBound) {
  TQuoteTimings t = GetQuoteTimings();
  t.reconnectPauseMs = TQuoteTimings().reconnectPauseMs;  // the system's own 5 s
  SetQuoteTimings(t);
  ScriptedPeer peer(false);
  peer.Publish();
  CDataCenter* dc = CDataCenter::getInstance();
  ASSERT_EQ(dc->GetConStatus(), WSAECONNREFUSED);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the first retry failed: the pause runs
  const auto start = Clock::now();
  CDataCenter::DestroyDataCenter();
  // At most the pause and one more attempt.
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(t.reconnectPauseMs + t.connectTimeoutMs));
}

}  // namespace
