/*
 * Drives the quote data centre singleton over a real loopback socket, with a scripted peer in the
 * server's place, and checks both what goes out and which callbacks hear the answers. The fixture
 * shortens the timings, creates the centre and takes its opening message off the stream. A test
 * then sends requests, reads their envelopes at the peer, writes replies under chosen ids and
 * waits for the deliveries, which come on another thread. Destroying the centre after each test
 * gives the next one a new instance with ids counted from one again.
 */
#include "ztdatacenter/quote/DataCenter.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <latch>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/base/Winsock.h"
#include "platform/base/testing/TestSupport.h"
#include "protocol/clientinfo.pb.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/log/Log.h"
#include "ztdatacenter/quote/QuoteTimings.h"
#include "ztdatacenter/quote/tests/ScriptedPeer.h"

namespace {

using zt_test::MakeEnvelope;
using zt_test::ScriptedPeer;
using zt_test::WaitUntil;
using Clock = std::chrono::steady_clock;

// Collects the deliveries of one or more requests.
class Replies {
 public:
  // The callback holds a bare pointer to this object, so the object must outlive every delivery.
  // The message is copied under the lock, which lets the test thread read it after the callback
  // has returned.
  QuoteReplyCallback Callback() {
    return [this](int id, google::protobuf::Message* msg) {
      std::lock_guard<std::mutex> lock(mutex_);
      ids_.push_back(id);
      msgs_.push_back(*static_cast<ztproto::BaseMsg*>(msg));
    };
  }
  size_t Count() {
    std::lock_guard<std::mutex> lock(mutex_);
    return ids_.size();
  }
  std::vector<int> Ids() {
    std::lock_guard<std::mutex> lock(mutex_);
    return ids_;
  }
  ztproto::BaseMsg Msg(size_t i) {
    std::lock_guard<std::mutex> lock(mutex_);
    return msgs_.at(i);
  }

 private:
  // Guards both vectors, which grow together: the same index in each belongs to one delivery.
  std::mutex mutex_;
  std::vector<int> ids_;
  std::vector<ztproto::BaseMsg> msgs_;
};

// The sub type decides how long the callback is kept: SubNone asks for a single reply, SubOn for
// replies until the id is cancelled.
ztproto::Request KLine(ztproto::SubType sub) {
  ztproto::Request req;
  req.set_service(ztproto::ServiceKline);
  req.set_sub(sub);
  req.add_objs("Au(T+D).SGE");
  req.set_period(ztproto::Day);
  return req;
}

// The content is the same for every caller, so the id alone decides who receives it. It is taken
// in full 64 bits to let a test fill the upper half as well.
ztproto::BaseMsg Response(std::uint64_t reqId) {
  ztproto::Response rsp;
  rsp.set_result(ztproto::ErrServiceOK);
  rsp.set_service(ztproto::ServiceKline);
  return MakeEnvelope(reqId, ztproto::Msg_Response, rsp);
}

class DataCenterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Fields not set here keep their defaults. The timings go in before a test creates the centre,
    // because creation already makes the first connection attempt.
    TQuoteTimings t;
    t.connectTimeoutMs = 1000;
    t.stallMs = 300;
    t.loginStepMs = 50;
    t.reconnectPauseMs = 100;
    SetQuoteTimings(t);
  }
  // Also runs after tests that destroyed the centre themselves, so destroying without an instance
  // has to be harmless. The peer is a fixture member and is still alive at this point.
  void TearDown() override { CDataCenter::DestroyDataCenter(); }

  // The centre connected to the peer, its client information read.
  CDataCenter* Started() {
    // The address has to be published before getInstance, which connects at once.
    peer.Publish();
    CDataCenter* dc = CDataCenter::getInstance();
    // Non-fatal checks, since the fatal ones of GoogleTest can only be used in functions returning
    // void.
    EXPECT_TRUE(peer.Accept());
    ztproto::BaseMsg info;
    // Reading this message uses up id 1, so the first request of a test gets id 2 and is the next
    // envelope the peer reads.
    EXPECT_TRUE(peer.ReadEnvelope(info));
    EXPECT_EQ(info.head().msgid(), ztproto::Msg_ClientInfoSetReq);
    return dc;
  }

  ScriptedPeer peer;
};

TEST(QuoteTimingsTest, DefaultsAreTheSystemsOwn) {
  const TQuoteTimings t;
  EXPECT_EQ(t.connectTimeoutMs, 5000);
  EXPECT_EQ(t.stallMs, 5000);
  EXPECT_EQ(t.sendIdleWaitMs, 5000);
  EXPECT_EQ(t.loginStepMs, 1000);
  EXPECT_EQ(t.reconnectPauseMs, 5000);
  EXPECT_EQ(t.cachedPassMs, 100);
  // Reads the process-wide timings, so it holds only while nothing has called SetQuoteTimings. A
  // plain TEST is used because the fixture's SetUp would change them.
  EXPECT_EQ(GetQuoteTimings().connectTimeoutMs, 5000);
}

TEST_F(DataCenterTest, ClientInformationGoesFirstUnderIdOneForEveryNewInstance) {
  peer.Publish();
  // The second round shows that the id counter belongs to the instance: after destruction it
  // starts at 1 again.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    CDataCenter* dc = CDataCenter::getInstance();
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(CDataCenter::getInstance(), dc);
    ASSERT_TRUE(peer.Accept());
    ztproto::BaseMsg first;
    ASSERT_TRUE(peer.ReadEnvelope(first));
    EXPECT_EQ(first.head().reqid(), 1u);
    EXPECT_EQ(first.head().msgid(), ztproto::Msg_ClientInfoSetReq);
    ztproto::ClientInfoSetReq info;
    ASSERT_TRUE(info.ParseFromString(first.body().msgdata()));
    EXPECT_EQ(info.clienttype(), "pc");
    EXPECT_EQ(info.clientversion(), "1.3.1.117");

    Replies replies;
    EXPECT_EQ(dc->ReqQuote(KLine(ztproto::SubNone), replies.Callback()), 2);
    ztproto::BaseMsg second;
    ASSERT_TRUE(peer.ReadEnvelope(second));
    EXPECT_EQ(second.head().reqid(), 2u);
    EXPECT_EQ(second.head().msgid(), ztproto::Msg_Request);
    CDataCenter::DestroyDataCenter();
    CDataCenter::DestroyDataCenter();
  }
}

TEST_F(DataCenterTest, OneShotRequestGetsOneReplyAndSubscriptionsEveryReplyUntilCancelled) {
  CDataCenter* dc = Started();
  Replies once, kept, pushes;
  const int oneShot = dc->ReqQuote(KLine(ztproto::SubNone), once.Callback());
  const int sub = dc->ReqQuote(KLine(ztproto::SubOn), kept.Callback());
  ztproto::PushSubReq push;
  push.set_type(ztproto::PushSubReqOn);
  const int pushId = dc->ReqPushData(push, pushes.Callback());
  ztproto::BaseMsg sent;
  // The peer must see the requests in the order of the calls. After the loop `sent` still holds
  // the last one, the push request, which the next check examines.
  for (int id : {oneShot, sub, pushId}) {
    ASSERT_TRUE(peer.ReadEnvelope(sent));
    EXPECT_EQ(static_cast<int>(sent.head().reqid()), id);
  }
  EXPECT_EQ(sent.head().msgid(), ztproto::Msg_PushSubReq);

  // Replies are matched on the low 32 bits of ReqID alone.
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(peer.WriteEnvelope(Response(oneShot)));
    // With sub = 3 the id sent is 7 * 2^32 + 3 = 30064771075, whose low 32 bits are 3 again, so
    // the subscription must still get it.
    ASSERT_TRUE(peer.WriteEnvelope(Response((std::uint64_t{7} << 32) | static_cast<std::uint32_t>(sub))));
    ASSERT_TRUE(peer.WriteEnvelope(Response(pushId)));
  }
  // The push reply is written last in each round. Once the third has arrived, the surplus one-shot
  // replies before it on the same connection have been handled too, so the check on `once` means
  // something.
  ASSERT_TRUE(WaitUntil([&] { return kept.Count() == 3 && pushes.Count() == 3; }));
  EXPECT_EQ(once.Ids(), std::vector<int>{oneShot});
  EXPECT_EQ(kept.Ids(), std::vector<int>(3, sub));

  // Cancelling sends a request of its own under the id of the subscription, naming the service and
  // SubOff but no objects.
  dc->ReqCancel(sub, ztproto::ServiceKline);
  ASSERT_TRUE(peer.ReadEnvelope(sent));
  EXPECT_EQ(static_cast<int>(sent.head().reqid()), sub);
  EXPECT_EQ(sent.head().msgid(), ztproto::Msg_Request);
  ztproto::Request off;
  ASSERT_TRUE(off.ParseFromString(sent.body().msgdata()));
  EXPECT_EQ(off.service(), ztproto::ServiceKline);
  EXPECT_EQ(off.sub(), ztproto::SubOff);
  EXPECT_EQ(off.objs_size(), 0);

  // The reply to the cancelled id goes first and the push reply serves as a marker: when the push
  // count reaches 4, the cancelled one has already been passed over.
  ASSERT_TRUE(peer.WriteEnvelope(Response(sub)));
  ASSERT_TRUE(peer.WriteEnvelope(Response(pushId)));
  ASSERT_TRUE(WaitUntil([&] { return pushes.Count() == 4; }));
  EXPECT_EQ(kept.Count(), 3u);
  EXPECT_EQ(once.Count(), 1u);
}

TEST_F(DataCenterTest, CancelWaitsForTheRunningCallbackOfItsId) {
  CDataCenter* dc = Started();
  // `inside` tells the test that the callback is running, `leave` holds it there until the test
  // lets go.
  std::latch inside(1), leave(1);
  std::atomic<int> calls{0};
  const int sub = dc->ReqQuote(KLine(ztproto::SubOn), [&](int, google::protobuf::Message*) {
    // Only the first call blocks. A wrongly delivered second one would return at once and show up
    // in the count at the end.
    if (++calls == 1) {
      inside.count_down();
      leave.wait();
    }
  });
  ztproto::BaseMsg sent;
  ASSERT_TRUE(peer.ReadEnvelope(sent));
  ASSERT_TRUE(peer.WriteEnvelope(Response(sub)));
  inside.wait();

  std::atomic<bool> cancelled{false};
  // Needs its own thread: ReqCancel does not return before the callback does, and the callback
  // waits for this thread.
  std::thread canceller([&] {
    dc->ReqCancel(sub, ztproto::ServiceKline);
    cancelled = true;
  });
  // The off request leaves at once; the cancel itself waits.
  ASSERT_TRUE(peer.ReadEnvelope(sent));
  EXPECT_EQ(static_cast<int>(sent.head().reqid()), sub);
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_FALSE(cancelled);
  // This reply arrives while the callback is still held and the id is already being cancelled, so
  // it must not be delivered after the release.
  ASSERT_TRUE(peer.WriteEnvelope(Response(sub)));
  leave.count_down();
  canceller.join();
  EXPECT_TRUE(cancelled);

  // A later request still gets through, and the cancelled id stays silent.
  Replies later;
  const int next = dc->ReqQuote2(KLine(ztproto::SubNone), later.Callback());
  ASSERT_TRUE(peer.ReadEnvelope(sent));
  ASSERT_TRUE(peer.WriteEnvelope(Response(next)));
  ASSERT_TRUE(WaitUntil([&] { return later.Count() == 1; }));
  EXPECT_EQ(calls, 1);
}

TEST_F(DataCenterTest, CallbackMayReachTheCentreWhileItIsDestroyed) {
  CDataCenter* dc = Started();
  std::latch inside(1), leave(1);
  std::atomic<CDataCenter*> seen{nullptr};
  const int sub = dc->ReqQuote(KLine(ztproto::SubOn), [&](int, google::protobuf::Message*) {
    inside.count_down();
    leave.wait();
    // The published pointer is already null here, yet getInstance must return the centre being
    // destroyed to its own callback instead of making a new one.
    seen = CDataCenter::getInstance();
    // No request ever has the id -1, so this only checks that the call returns during destruction.
    seen.load()->ReqCancel(-1, ztproto::ServiceKline);
  });
  ztproto::BaseMsg sent;
  ASSERT_TRUE(peer.ReadEnvelope(sent));
  ASSERT_TRUE(peer.WriteEnvelope(Response(sub)));
  inside.wait();
  std::thread destroyer([] { CDataCenter::DestroyDataCenter(); });
  // The destruction has begun once the instance is no longer published.
  EXPECT_TRUE(WaitUntil([] { return CDataCenter::m_pInstance.load() == nullptr; }));
  leave.count_down();
  destroyer.join();
  EXPECT_EQ(seen, dc);
}

TEST_F(DataCenterTest, RequestTheLinkRefusesIsForgotten) {
  CDataCenter* dc = Started();
  // The body alone is grown to the size of a send slot, so the whole envelope cannot fit. SubOn
  // matters: a subscription left registered would go on receiving replies.
  ztproto::Request big = KLine(ztproto::SubOn);
  while (big.ByteSizeLong() < CQuoteTcpLink::kSendSlotSize) big.add_objs("Ag(T+D).SGE");
  Replies refused;
  EXPECT_EQ(dc->ReqQuote(big, refused.Callback()), -1);
  // A body without its required fields takes no id.
  EXPECT_EQ(dc->ReqUserLogin(ztproto::UserLoginReq(), refused.Callback()), -1);

  // Id 2 went to the refused request; a reply to it reaches nobody.
  ASSERT_TRUE(peer.WriteEnvelope(Response(2)));
  Replies ok;
  const int id = dc->ReqQuote(KLine(ztproto::SubNone), ok.Callback());
  EXPECT_EQ(id, 3);
  ztproto::BaseMsg sent;
  ASSERT_TRUE(peer.ReadEnvelope(sent));
  EXPECT_EQ(sent.head().reqid(), 3u);
  ASSERT_TRUE(peer.WriteEnvelope(Response(id)));
  // The reply to id 2 was written earlier on the same connection, so this delivery proves it was
  // dealt with before `refused` is checked.
  ASSERT_TRUE(WaitUntil([&] { return ok.Count() == 1; }));
  EXPECT_EQ(refused.Count(), 0u);
}

TEST_F(DataCenterTest, PeerCloseIsSeenAndTheCentreComesBack) {
  CDataCenter* dc = Started();
  EXPECT_EQ(dc->GetConStatus(), 0);
  // The listener goes first; otherwise a quick reconnect could still get through after the
  // connection is closed.
  peer.CloseListener();
  peer.CloseConnection();
  // Refused attempts follow the closed link.
  ASSERT_TRUE(WaitUntil([&] { return dc->GetConStatus() == WSAECONNREFUSED; }));

  ScriptedPeer next;
  // Published while the centre is running, so its reconnect attempts must take up the new address.
  // The client information has to open this connection as well.
  next.Publish();
  ASSERT_TRUE(next.Accept());
  ztproto::BaseMsg info;
  ASSERT_TRUE(next.ReadEnvelope(info));
  EXPECT_EQ(info.head().msgid(), ztproto::Msg_ClientInfoSetReq);
  ASSERT_TRUE(WaitUntil([&] { return dc->GetConStatus() == 0; }));
}

TEST_F(DataCenterTest, LoginServerWaitsWhileTheLinkIsDownAndTakesOneCallAtATime) {
  TQuoteTimings t = GetQuoteTimings();
  t.loginStepMs = 100;
  SetQuoteTimings(t);
  ScriptedPeer refusing(false);
  refusing.Publish();
  CDataCenter* dc = CDataCenter::getInstance();
  ASSERT_EQ(dc->GetConStatus(), WSAECONNREFUSED);

  // -1 stands for "not called yet"; the statuses reported here are 0 or a socket error code.
  std::atomic<int> firstStatus{-1}, secondCalls{0};
  auto start = Clock::now();
  std::atomic<long> elapsedMs{0};
  EXPECT_FALSE(dc->LoginServer([&](int status) {
    // Stored before firstStatus, on which the test waits, so the elapsed time is complete when it
    // is read.
    elapsedMs = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    firstStatus = status;
  }));
  // A call made while a wait is pending returns false and its callback is dropped, which is why
  // secondCalls stays 0 to the end.
  EXPECT_FALSE(dc->LoginServer([&](int) { ++secondCalls; }));
  ASSERT_TRUE(WaitUntil([&] { return firstStatus != -1; }));
  EXPECT_EQ(firstStatus, WSAECONNREFUSED);
  EXPECT_GE(elapsedMs, 6 * 100);  // six pauses of the shortened step

  // Still pending during the closing pause; afterwards a new wait starts.
  EXPECT_FALSE(dc->LoginServer([&](int) { ++secondCalls; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(250));
  std::atomic<int> thirdStatus{-1};
  EXPECT_FALSE(dc->LoginServer([&](int status) { thirdStatus = status; }));
  // The server comes up during this wait: the callback says so early.
  refusing.Listen();
  ASSERT_TRUE(refusing.Accept());
  ASSERT_TRUE(WaitUntil([&] { return thirdStatus != -1; }));
  EXPECT_EQ(thirdStatus, 0);
  EXPECT_EQ(secondCalls, 0);

  std::atomic<int> calls{0};
  // Retried because the previous wait may not have ended yet. With the link up and no wait
  // pending, LoginServer returns true and leaves the callback uncalled.
  EXPECT_TRUE(WaitUntil([&] { return dc->LoginServer([&](int) { ++calls; }); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(calls, 0);
}

TEST_F(DataCenterTest, FirstConnectionIsBoundedInTime) {
  // A full backlog drops the handshake, so the connect would hang.
  ScriptedPeer deaf(true, 0);
  deaf.Publish();
  std::vector<int> fillers;
  for (int i = 0; i < 4; ++i) {
    // Non-blocking, so that the test does not hang itself on the handshakes that are dropped. The
    // sockets stay open until the end to keep the backlog full.
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<std::uint16_t>(deaf.Port()));
    connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    fillers.push_back(fd);
  }
  TQuoteTimings t = GetQuoteTimings();
  t.connectTimeoutMs = 300;
  SetQuoteTimings(t);
  auto start = Clock::now();
  CDataCenter* dc = CDataCenter::getInstance();
  // The limit leaves ample room above the 300 ms timeout, yet lies below the default of 5000 ms.
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(2000));
  EXPECT_EQ(dc->GetConStatus(), WSAETIMEDOUT);
  CDataCenter::DestroyDataCenter();
  for (int fd : fillers) close(fd);
}

TEST_F(DataCenterTest, ThreadsAreLoggedAndSecretsAreNot) {
  zt_test::ProgramFolder prog;
  // The pattern puts the priority before the message, hence the "INFO " at the start of the
  // expected lines. The file must exist before Init, and Init must precede the centre, which logs
  // its threads as it creates them.
  zt_test::WriteFile(prog.Cfg("logcfg.json"), R"({"logCfg": {"categories": {"category": [
      {"name": "root", "isRoot": true, "priority": "ERROR", "appender": "FileAppender", "fileName": "root.log"},
      {"name": "ztwnd", "priority": "INFO", "appender": "FileAppender", "fileName": "ztwnd.log",
       "layout": "PatternLayout", "ConversionPattern": "%p %m"}]}}})");
  ASSERT_TRUE(zt_log::CLog::GetInstance().Init());
  CDataCenter* dc = Started();
  ztproto::UserLoginReq login;
  login.set_userid("trader");
  login.set_password("s3cr3t-pw");
  login.set_application("app");
  login.set_apptype("pc");
  login.set_channel("c");
  Replies replies;
  const int id = dc->ReqUserLogin(login, replies.Callback());
  ztproto::BaseMsg sent;
  ASSERT_TRUE(peer.ReadEnvelope(sent));
  EXPECT_EQ(sent.head().msgid(), ztproto::Msg_UserLoginReq);
  ASSERT_TRUE(peer.WriteEnvelope(Response(id)));
  // A login is answered once, so this second reply must not reach the callback.
  ASSERT_TRUE(peer.WriteEnvelope(Response(id)));
  ASSERT_TRUE(WaitUntil([&] { return replies.Count() == 1; }));
  // Destruction writes the WaitForSingleObject lines, so it comes before the log is shut down and
  // the file is read.
  CDataCenter::DestroyDataCenter();
  zt_log::CLog::GetInstance().UnInit();

  const std::string log = zt_test::ReadFile(prog.Path() + "log/ztwnd.log");
  // Only the text up to the handle is compared, as its value differs from run to run.
  for (const char* line :
       {"INFO m_hReconnetThread = CreateThread  m_hReconnetThread = ",
        "INFO m_hLoginThread = CreateThread  m_hLoginThread = ",
        "INFO m_hRecvThread = CreateThread(NULL, 0, ThreadProc, this, 0, NULL);  m_hRecvThread = ",
        "INFO m_hSendThread = CreateThread(NULL, 0, ThreadProcSend, this, 0, NULL);  m_hSendThread = ",
        "INFO WaitForSingleObject(m_hReconnetThread, INFINITE)  m_hReconnetThread = ",
        "INFO WaitForSingleObject(m_hLoginThread, INFINITE)  m_hLoginThread = ",
        "INFO WaitForSingleObject(m_hRecvThread, INFINITE)  m_hRecvThread = ",
        "INFO WaitForSingleObject(m_hSendThread, INFINITE)  m_hSendThread = "}) {
    EXPECT_NE(log.find(line), std::string::npos) << line;
  }
  EXPECT_EQ(log.find("s3cr3t-pw"), std::string::npos);
  EXPECT_EQ(replies.Count(), 1u);
}

}  // namespace
