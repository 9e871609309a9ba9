// The trade link over real loopback sockets: one request per connection,
// its failures, its time-out and the transport's pending table.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "ztdatacenter/trade/SynSocket.h"
#include "ztdatacenter/trade/ZtTradeClient.h"
#include "ztdatacenter/trade/tests/TradeTestPeer.h"

using namespace std::chrono_literals;
using zt_test::TradeTestPeer;
using zt_test::WaitUntil;
namespace tl = zt_trade_link;
using Clock = std::chrono::steady_clock;

namespace {

// Runs the socket class and the transport above it against scripted loopback peers and checks what
// their callbacks deliver. The socket tests give Request two callbacks that write into a shared
// record under its mutex, while the test thread polls that record with WaitUntil. The transport
// tests do the same with a record of delivered envelopes and the threads they came on. The
// callbacks refer to these records without owning them, so each record is declared before the
// socket or client that writes to it and is destroyed after it.
struct Reports {
  std::mutex mutex;
  std::vector<std::string> errors;
  std::vector<std::uint64_t> ids;
  int frames = 0;
  std::string body;
  Clock::time_point lastAt;

  std::size_t ErrorCount() {
    std::lock_guard lock(mutex);
    return errors.size();
  }
  int FrameCount() {
    std::lock_guard lock(mutex);
    return frames;
  }
};

// Copies by size and not up to a terminator, so zero bytes inside the body would be kept. The body
// length is taken from the same size, which keeps header and content in step.
std::shared_ptr<zt_pb_msg> FrameOf(const std::string& body) {
  auto frame = std::make_shared<zt_pb_msg>();
  frame->SetBodyLength(static_cast<std::uint32_t>(body.size()));
  std::memcpy(frame->Body(), body.data(), body.size());
  return frame;
}

// Both callbacks capture the record by reference, so it has to outlive the socket. They take its
// mutex because the test thread polls the counts while a report may be coming in.
void StartRequest(CSynSocket& socket, Reports& r, const std::string& host, const std::string& port, int delayMs,
                  std::uint64_t id = 42) {
  socket.Request(
      delayMs, id, FrameOf("request"), host, port,
      [&r](const std::shared_ptr<zt_pb_msg>& f) {
        std::lock_guard lock(r.mutex);
        ++r.frames;
        r.body.assign(reinterpret_cast<const char*>(f->Body()), f->BodyLength());
      },
      [&r](std::uint64_t reqId, const std::string& text) {
        std::lock_guard lock(r.mutex);
        r.errors.push_back(text);
        r.ids.push_back(reqId);
        // Stamped under the lock together with the text, so it holds the time of the latest
        // report, not of the first one.
        r.lastAt = Clock::now();
      });
}

// Replies a frame of `reply` raw bytes, then keeps or closes the connection.
TradeTestPeer::Script RawReply(std::string bytes, bool keepOpen) {
  // The script owns a copy of the bytes, since the peer runs it after RawReply has returned. It
  // reads the request before it answers and ignores what the request says, so the reply carries no
  // matching id unless the bytes contain one.
  return [bytes, keepOpen](int fd) {
    std::string request;
    TradeTestPeer::ReadFrame(fd, request);
    TradeTestPeer::WriteRaw(fd, bytes);
    return keepOpen;
  };
}

}  // namespace

// ---- One socket, one request ----------------------------------------------------

struct FailureCase {
  const char* name;
  TradeTestPeer::Script script;  // empty: no peer
  const char* host;
  const char* port;  // nullptr: the peer's port, "" with no peer: a refused port
  const char* text;
};

TEST(SynSocketTest, EachFailureIsReportedOnceWithItsText) {
  // The rows differ in where the exchange breaks. In "closed before the body" the header announces
  // 100 bytes and only 10 follow before the hang-up. In "length above the cap" the peer keeps the
  // connection open, so the failed read cannot come from a hang-up; the announced length itself
  // has to be refused, or the first report would be the time-out.
  const FailureCase cases[] = {
      {"unresolvable", nullptr, "256.1.1.1", "x", tl::kAddressInvalid},
      {"refused", nullptr, "127.0.0.1", "", tl::kStartFailed},
      {"silent", TradeTestPeer::Silent(), "127.0.0.1", nullptr, tl::kTimeout},
      {"closed before the header", RawReply("", false), "127.0.0.1", nullptr, tl::kReadFailed},
      {"closed before the body", RawReply(TradeTestPeer::Header(100) + "0123456789", false), "127.0.0.1", nullptr,
       tl::kReadFailed},
      {"length above the cap", RawReply(TradeTestPeer::Header(0xFFFFFFF0u) + "xx", true), "127.0.0.1", nullptr,
       tl::kReadFailed},
  };
  constexpr int kDelay = 150;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<TradeTestPeer> peer;
    if (c.script) peer = std::make_unique<TradeTestPeer>(c.script);
    // Three cases in one expression: "x" is used as it stands, "" asks for a refused port, and
    // nullptr takes the peer's port. A row with a null port therefore needs a script, because
    // without one there is no peer to ask.
    const std::string port = c.port ? (*c.port ? c.port : zt_test::RefusedPort()) : peer->Port();
    Reports r;
    {
      CSynSocket socket;
      StartRequest(socket, r, c.host, port, kDelay);
      ASSERT_TRUE(WaitUntil([&] { return r.ErrorCount() >= 1; }, 3s));
      // Without a connection the time-out is never armed; after a failed
      // read it may still fire (the transport drops it).
      std::this_thread::sleep_for(std::chrono::milliseconds(kDelay * 2));
      socket.Close();
      // The second call checks that closing an already closed socket is allowed.
      socket.Close();
    }
    ASSERT_FALSE(r.errors.empty());
    // Only the rows without a peer can demand exactly one report. With a peer the timer was armed
    // and may add a time-out behind the read failure, so those rows pin just the first entry.
    if (!c.script) {
      EXPECT_EQ(r.errors.size(), 1u);
    }
    EXPECT_EQ(r.errors[0], c.text);
    EXPECT_EQ(r.ids[0], 42u);
    EXPECT_EQ(r.frames, 0);
  }
}

// A server that writes a prefix of a valid reply frame and hangs up: every
// prefix is a failed read and never a frame; the whole frame is one frame.
TEST(SynSocketTest, EveryPrefixOfAReplyIsAFailedReadAndTheWholeFrameDecodes) {
  ztproto::BaseMsg reply;
  reply.mutable_head()->set_reqid(42);
  reply.mutable_head()->set_msgid(ztproto::Msg_Response);
  reply.mutable_body()->set_msgdata("body");
  const std::string body = reply.SerializeAsString();
  const std::string frame = TradeTestPeer::Header(static_cast<std::uint32_t>(body.size())) + body;
  // The bound is inclusive: cut 0 closes without sending a byte, and cut equal to the frame size
  // sends everything. Each round has its own peer, as a script is bound to one prefix.
  for (size_t cut = 0; cut <= frame.size(); ++cut) {
    SCOPED_TRACE("prefix of " + std::to_string(cut) + " bytes");
    TradeTestPeer peer(RawReply(frame.substr(0, cut), false));
    Reports r;
    {
      CSynSocket socket;
      // The 5000 ms delay is longer than the 3 s wait below, so a time-out cannot stand in for the
      // expected failed read or add a second report.
      StartRequest(socket, r, "127.0.0.1", peer.Port(), 5000);
      // Either outcome ends the wait, so a wrong one shows up in the checks below and not as a
      // stalled round.
      ASSERT_TRUE(WaitUntil([&] { return r.ErrorCount() + static_cast<std::size_t>(r.FrameCount()) >= 1; }, 3s));
      socket.Close();
    }
    if (cut < frame.size()) {
      EXPECT_EQ(r.frames, 0);
      ASSERT_EQ(r.errors.size(), 1u);
      EXPECT_EQ(r.errors[0], tl::kReadFailed);
    } else {
      EXPECT_EQ(r.frames, 1);
      EXPECT_TRUE(r.errors.empty());
      // The socket hands over the body bytes without the header and without parsing them; decoding
      // the envelope is left to the layer above.
      EXPECT_EQ(r.body, body);
    }
  }
}

TEST(SynSocketTest, UnresolvableAddressIsReportedBeforeRequestReturns) {
  Reports r;
  CSynSocket socket;
  StartRequest(socket, r, "256.1.1.1", "x", 100);
  // There is no wait before this check, so the report must have been made inside Request itself,
  // on the calling thread.
  EXPECT_EQ(r.ErrorCount(), 1u);
}

TEST(SynSocketTest, SilentServerTimesOutCountedFromTheRequest) {
  std::optional<Clock::time_point> requestSeen;
  std::mutex m;
  // The script stores its arrival time in locals declared before the peer, so they are still there
  // while the peer is being destroyed.
  TradeTestPeer peer([&](int fd) {
    std::string body;
    TradeTestPeer::ReadFrame(fd, body);
    std::lock_guard lock(m);
    requestSeen = Clock::now();
    return true;
  });
  Reports r;
  CSynSocket socket;
  const Clock::time_point requested = Clock::now();
  StartRequest(socket, r, "127.0.0.1", peer.Port(), 200);
  ASSERT_TRUE(WaitUntil([&] { return r.ErrorCount() == 1; }, 3s));
  // The peer's thread may run late on a busy machine, so the full delay is
  // counted from the request's start and the bound above from its arrival.
  ASSERT_TRUE(WaitUntil(
      [&] {
        // The time-out report can arrive before the peer's thread has stored its time. Without
        // this second wait the dereference below could meet an empty optional.
        std::lock_guard lock(m);
        return requestSeen.has_value();
      },
      3s));
  std::lock_guard lock(m);
  using std::chrono::duration_cast;
  using std::chrono::milliseconds;
  EXPECT_GE(duration_cast<milliseconds>(r.lastAt - requested).count(), 200);
  EXPECT_LT(duration_cast<milliseconds>(r.lastAt - *requestSeen).count(), 1000);
  EXPECT_EQ(r.errors[0], tl::kTimeout);
}

TEST(SynSocketTest, ConnectThatHangsIsBoundedByTheDelay) {
  // A listener whose accept queue is full drops further handshakes, so the
  // client's connect waits for the kernel's retries.
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(listen(fd, 0), 0);
  socklen_t len = sizeof addr;
  // The bind left the port at 0 so that the kernel would pick one; this reads the chosen port back
  // for the clients.
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  std::vector<int> fillers;
  for (int i = 0; i < 3; ++i) {
    // Non-blocking, so that connect returns at once even when the queue is full and the handshake
    // cannot finish.
    const int c = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    connect(c, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    fillers.push_back(c);
  }
  // Gives the fillers time to take up the queue before the measured connect starts.
  std::this_thread::sleep_for(100ms);

  Reports r;
  const auto start = Clock::now();
  {
    CSynSocket socket;
    StartRequest(socket, r, "127.0.0.1", std::to_string(ntohs(addr.sin_port)), 300);
    ASSERT_TRUE(WaitUntil([&] { return r.ErrorCount() >= 1; }, 5s));
  }
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(r.lastAt - start).count();
  // The delay is 300 ms; the lower bound leaves 20 ms of slack for timer rounding, and the upper
  // bound is there to catch a connect left to the kernel's own retries.
  EXPECT_GE(took, 280);
  EXPECT_LT(took, 2000);
  ASSERT_EQ(r.errors.size(), 1u);
  // A connect cut off by the delay counts as a failed start, not as a time-out: the time-out text
  // belongs to requests that had a connection.
  EXPECT_EQ(r.errors[0], tl::kStartFailed);
  for (int c : fillers) close(c);
  close(fd);
}

TEST(SynSocketTest, RepliesOfAnyLengthAreReadWhole) {
  const std::string big(20000, 'z');
  // The lengths are 0, 5 and 20000. An empty body is still a complete frame, and the large one
  // checks that the read goes on until the announced length is reached.
  for (const std::string& body : {std::string(), std::string("short"), big}) {
    SCOPED_TRACE(body.size());
    // The peer keeps the connection open after writing, so the socket has to find the end of the
    // body from the header and cannot rely on a hang-up.
    TradeTestPeer peer(RawReply(TradeTestPeer::Header(body.size()) + body, true));
    Reports r;
    CSynSocket socket;
    StartRequest(socket, r, "127.0.0.1", peer.Port(), 2000);
    ASSERT_TRUE(WaitUntil([&] { return r.FrameCount() == 1; }, 3s));
    // Declared after the socket, so the lock is released before the socket is destroyed, and a
    // callback waiting for the mutex can finish.
    std::lock_guard lock(r.mutex);
    EXPECT_EQ(r.body, body);
    EXPECT_TRUE(r.errors.empty());
  }
}

// The socket does not cancel its timer when a frame arrives, so one request gives a frame and then
// an error. Filtering that late error is the transport's job, as TimeOutAfterTheReplyIsDropped
// checks.
TEST(SynSocketTest, TimeOutAfterTheReplyIsStillReported) {
  TradeTestPeer peer(RawReply(TradeTestPeer::Header(2) + "ok", true));
  Reports r;
  CSynSocket socket;
  StartRequest(socket, r, "127.0.0.1", peer.Port(), 150, 9);
  ASSERT_TRUE(WaitUntil([&] { return r.ErrorCount() == 1; }, 3s));
  std::lock_guard lock(r.mutex);
  EXPECT_EQ(r.frames, 1);
  EXPECT_EQ(r.errors[0], tl::kTimeout);
  EXPECT_EQ(r.ids[0], 9u);
}

TEST(SynSocketTest, CloseOfANeverConnectedSocketReportsNothing) {
  Reports r;
  CSynSocket socket;
  socket.Close();
  socket.Close();
  EXPECT_EQ(r.ErrorCount(), 0u);
}

TEST(SynSocketTest, GbkToUtf8SkipsInvalidBytes) {
  // "通信" in GBK, then a lone lead byte.
  EXPECT_EQ(GbkToUtf8("\xCD\xA8\xD0\xC5"), "通信");
  // A lead byte with nothing after it forms no character; it is dropped and the text before it
  // survives.
  EXPECT_EQ(GbkToUtf8("ab\x81"), "ab");
}

// ---- The transport ---------------------------------------------------------------

namespace {

// Keeps the delivering thread beside each reply, at the same index, so a test can tell a refusal
// made on the send task from an answer read off the socket.
struct Delivered {
  std::mutex mutex;
  std::vector<std::shared_ptr<ztproto::BaseMsg>> replies;
  std::vector<std::thread::id> threads;

  TradeReplyCallback Callback() {
    return [this](std::shared_ptr<ztproto::BaseMsg> msg) {
      std::lock_guard lock(mutex);
      replies.push_back(std::move(msg));
      threads.push_back(std::this_thread::get_id());
    };
  }
  std::size_t Count() {
    std::lock_guard lock(mutex);
    return replies.size();
  }
};

std::shared_ptr<ztproto::BaseMsg> Request(std::uint64_t id, int msgId = ztproto::Msg_ReqOrder) {
  auto msg = std::make_shared<ztproto::BaseMsg>();
  msg->mutable_head()->set_reqid(id);
  msg->mutable_head()->set_msgid(static_cast<ztproto::EnumMsgID>(msgId));
  return msg;
}

ztproto::BaseMsg Echo(const ztproto::BaseMsg& request) {
  ztproto::BaseMsg reply = zt_test::TradeTestPeer::ReplyTo(request);
  reply.mutable_body()->set_msgdata("answer");
  return reply;
}

// The callback points into the given record, so the record must live as long as the client. Init
// comes before the client is handed out, so the tests can send at once.
std::shared_ptr<CZtTradeClient> MakeClient(const std::string& port, Delivered& d, int delayMs) {
  auto client = std::make_shared<CZtTradeClient>("127.0.0.1", port, d.Callback(), delayMs);
  client->Init();
  return client;
}

}  // namespace

TEST(ZtTradeClientTest, ReplyUnderAnotherIdIsDroppedAndTheRequestTimesOut) {
  TradeTestPeer peer(TradeTestPeer::Answer([](const ztproto::BaseMsg& req) {
    ztproto::BaseMsg reply = Echo(req);
    // Request 7 is answered under id 8. No request is pending under 8, so the reply is dropped and
    // 7 stays pending until its 150 ms run out.
    reply.mutable_head()->set_reqid(req.head().reqid() + 1);
    return reply;
  }));
  Delivered d;
  auto client = MakeClient(peer.Port(), d, 150);
  client->Send(Request(7));
  ASSERT_TRUE(WaitUntil([&] { return d.Count() == 1; }, 3s));
  // Leaves time for a wrong second delivery to show before the count is checked again.
  std::this_thread::sleep_for(200ms);
  client->Stop();
  ASSERT_EQ(d.Count(), 1u);
  const auto& head = d.replies[0]->head();
  EXPECT_EQ(head.reqid(), 7u);
  EXPECT_EQ(head.error().code(), tl::kLinkErrorCode);
  EXPECT_EQ(head.error().message(), tl::kTimeout);
  EXPECT_EQ(head.error().source(), "socket");
  EXPECT_FALSE(head.has_msgid());
  EXPECT_FALSE(d.replies[0]->has_body());
}

TEST(ZtTradeClientTest, DuplicateIdIsRefusedOnTheSendTaskAndTheFirstGoesOn) {
  std::atomic<bool> release{false};
  TradeTestPeer peer([&](int fd) {
    ztproto::BaseMsg request;
    TradeTestPeer::ReadEnvelope(fd, request);
    // Hold the answer until the duplicate has been refused.
    WaitUntil([&] { return release.load(); }, 3s);
    TradeTestPeer::WriteFrame(fd, Echo(request).SerializePartialAsString());
    return true;
  });
  Delivered d;
  auto client = MakeClient(peer.Port(), d, 3000);
  client->Send(Request(5));
  client->Send(Request(5));
  // The peer is still holding its answer, so this first delivery can only be the refusal of the
  // second Send.
  ASSERT_TRUE(WaitUntil([&] { return d.Count() == 1; }, 3s));
  release = true;
  ASSERT_TRUE(WaitUntil([&] { return d.Count() == 2; }, 3s));
  client->Stop();

  const auto& refusal = d.replies[0]->head();
  EXPECT_EQ(refusal.reqid(), 5u);
  EXPECT_EQ(refusal.error().code(), tl::kDuplicateCode);
  EXPECT_EQ(refusal.error().message(), "通信流水号重复");
  EXPECT_EQ(refusal.error().source(), "socket");
  EXPECT_FALSE(refusal.has_msgid());
  EXPECT_FALSE(d.replies[0]->has_body());
  EXPECT_EQ(d.replies[1]->head().reqid(), 5u);
  EXPECT_FALSE(d.replies[1]->head().has_error());
  EXPECT_EQ(d.replies[1]->body().msgdata(), "answer");
  EXPECT_NE(d.threads[0], d.threads[1]);
  // One connection for two sends: the duplicate was refused before a socket was opened for it.
  EXPECT_EQ(peer.Connections(), 1);
}

TEST(ZtTradeClientTest, TimeOutAfterTheReplyIsDropped) {
  TradeTestPeer peer(TradeTestPeer::Answer(Echo));
  Delivered d;
  auto client = MakeClient(peer.Port(), d, 100);
  client->Send(Request(11));
  ASSERT_TRUE(WaitUntil([&] { return d.Count() == 1; }, 3s));
  // The sleep goes well past the 100 ms delay, so the socket's late time-out has fired and found
  // no pending entry when the count is checked.
  std::this_thread::sleep_for(250ms);
  client->Stop();
  ASSERT_EQ(d.Count(), 1u);
  EXPECT_FALSE(d.replies[0]->head().has_error());
  EXPECT_EQ(d.replies[0]->head().msgid(), ztproto::Msg_RspOrder);
}

TEST(ZtTradeClientTest, EnvelopeWithoutHeadIsAnsweredUnderIdZero) {
  // The peer answers with an empty frame, which parses as no head.
  TradeTestPeer peer(RawReply(TradeTestPeer::Header(0), true));
  Delivered d;
  auto client = MakeClient(peer.Port(), d, 2000);
  // With no head the request id reads as the protobuf default 0. The head of the empty reply reads
  // as 0 too, so the two match in the pending table.
  client->Send(std::make_shared<ztproto::BaseMsg>());
  ASSERT_TRUE(WaitUntil([&] { return d.Count() == 1; }, 3s));
  client->Stop();
  EXPECT_EQ(d.replies[0]->head().reqid(), 0u);
  EXPECT_FALSE(d.replies[0]->head().has_error());
}

TEST(ZtTradeClientTest, StopWithPendingRequestsClosesThemUnanswered) {
  TradeTestPeer peer(TradeTestPeer::Silent());
  Delivered d;
  // A 10 s delay keeps time-outs out of this test, so any delivery would have to come from Stop
  // itself.
  auto client = MakeClient(peer.Port(), d, 10000);
  for (std::uint64_t id = 1; id <= 3; ++id) client->Send(Request(id));
  // Stopping only after all three connections are up makes sure that there are open sockets to
  // close.
  ASSERT_TRUE(WaitUntil([&] { return peer.Connections() == 3; }, 3s));
  const auto start = Clock::now();
  client->Stop();
  EXPECT_LT(Clock::now() - start, 2s);
  // Every socket was closed before Stop returned.
  EXPECT_TRUE(WaitUntil([&] { return peer.Closed() == 3; }, 2s));
  EXPECT_EQ(d.Count(), 0u);
}
