/*
 * Runs a CQuoteTcpLink against a scripted server and checks what crosses the socket and what the
 * link reports. A frame is a four-byte length, highest byte first, followed by a serialised
 * envelope. Received envelopes reach the recorder's listener with status 0, and a failure arrives
 * as an event with a Winsock number or a link status. Timings and the published address have to be
 * in place before Connect, and since events come from the link's own threads, the tests wait for
 * them before checking.
 */
#include "ztdatacenter/quote/QuoteTcpLink.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/base/Paths.h"
#include "platform/base/Winsock.h"
#include "platform/base/testing/TestSupport.h"
#include "protocol/service.pb.h"
#include "protocol/user.pb.h"
#include "ztbase/global/GlobalKeys.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztbase/log/Log.h"
#include "ztdatacenter/quote/QuoteTimings.h"
#include "ztdatacenter/quote/tests/ScriptedPeer.h"

namespace {

using zt_test::LinkRecorder;
using zt_test::ScriptedPeer;
using Clock = std::chrono::steady_clock;

// A serialised envelope under the request id whose body is padded so that
// the whole takes exactly `size` bytes.
std::string EnvelopeOfSize(std::uint64_t reqId, size_t size) {
  ztproto::BaseMsg msg;
  msg.mutable_head()->set_reqid(reqId);
  msg.mutable_head()->set_msgid(ztproto::Msg_Response);
  long pad = static_cast<long>(size);
  // The overhead around the padding is not known beforehand, because protobuf length prefixes grow
  // with the content, so the pad is corrected by the measured difference. With 12 bytes of
  // overhead and a size of 1000, the first try measures 1012 and the pad becomes 988. A size next
  // to a prefix's growth step may be unreachable, hence the limit of 16 tries; the clamp at 0
  // covers sizes below the overhead.
  for (int tries = 0; tries < 16; ++tries) {
    msg.mutable_body()->set_msgdata(std::string(static_cast<size_t>(std::max(pad, 0L)), 'x'));
    long n = static_cast<long>(msg.ByteSizeLong());
    if (n == static_cast<long>(size)) return msg.SerializeAsString();
    pad += static_cast<long>(size) - n;
  }
  ADD_FAILURE() << "cannot build an envelope of " << size << " bytes";
  return {};
}

// A small valid envelope; the tests tell one from another by the request id in its head, not by
// the body.
std::string Envelope(std::uint64_t reqId) {
  ztproto::Request body;
  body.set_service(ztproto::ServiceDyna);
  body.set_sub(ztproto::SubNone);
  return zt_test::MakeEnvelope(reqId, ztproto::Msg_Response, body).SerializeAsString();
}

// The tests hold their links as locals, so a link is gone before the recorder whose listener it
// was given.
class QuoteTcpLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TQuoteTimings t;
    // Short enough for a stalled frame to end within a test; tests that move more data or need
    // other limits set their own before connecting.
    t.stallMs = 300;
    SetQuoteTimings(t);
  }

  // A link connected to the peer, the connection accepted.
  std::unique_ptr<CQuoteTcpLink> Connected() {
    // Publishing comes first because Connect takes the address from the global settings. The
    // checks are EXPECT, since an ASSERT cannot be used in a function that returns a value.
    peer.Publish();
    auto link = std::make_unique<CQuoteTcpLink>(recorder.Listener());
    EXPECT_EQ(link->Connect(), 0);
    EXPECT_TRUE(peer.Accept());
    return link;
  }

  ScriptedPeer peer;
  LinkRecorder recorder;
};

TEST_F(QuoteTcpLinkTest, FramesLeaveInOrderAndOversizedBodiesAreRefused) {
  peer.Publish();
  CQuoteTcpLink link(recorder.Listener());
  // Queued while the link is down, sent right after Connect.
  EXPECT_EQ(link.SendData("one", 3), 0);
  EXPECT_EQ(link.SendData("two", 3), 0);
  ASSERT_EQ(link.Connect(), 0);
  ASSERT_TRUE(peer.Accept());

  // The slot size is an exclusive limit: a body of 16383 bytes is sent, one of 16384 is refused
  // with -1.
  std::string largest(CQuoteTcpLink::kSendSlotSize - 1, 'L');
  std::string tooLarge(CQuoteTcpLink::kSendSlotSize, 'T');
  EXPECT_EQ(link.SendData(largest.data(), static_cast<int>(largest.size())), 0);
  EXPECT_EQ(link.SendData(tooLarge.data(), static_cast<int>(tooLarge.size())), -1);
  EXPECT_EQ(link.SendData(nullptr, 3), -1);
  EXPECT_EQ(link.SendData("end", 3), 0);

  std::string bytes;
  // Each queued frame takes 7 bytes, 4 of length and 3 of body.
  ASSERT_TRUE(peer.ReadBytes(bytes, 7 + 7));
  EXPECT_EQ(bytes, ScriptedPeer::Frame("one") + ScriptedPeer::Frame("two"));
  ASSERT_TRUE(peer.ReadBytes(bytes, 4));
  // 0x3fff is 16383, the length of the largest body. The explicit count of 4 is needed because the
  // literal starts with zero bytes and would otherwise give an empty string.
  EXPECT_EQ(bytes, std::string("\x00\x00\x3f\xff", 4));
  ASSERT_TRUE(peer.ReadBytes(bytes, largest.size()));
  EXPECT_EQ(bytes, largest);
  // Nothing of the refused bodies came between.
  ASSERT_TRUE(peer.ReadBytes(bytes, 7));
  EXPECT_EQ(bytes, ScriptedPeer::Frame("end"));
  // A refused body is told to the caller through the return value alone; the listener hears
  // nothing and the link goes on.
  EXPECT_EQ(recorder.Count(), 0u);
}

TEST_F(QuoteTcpLinkTest, SocketIsSetUpWithKeepaliveAndReceiveBuffer) {
  auto link = Connected();
  int fd = link->NativeSocket();
  ASSERT_GE(fd, 0);
  auto opt = [fd](int level, int name) {
    // Starting at -1 makes a failed getsockopt show up as a mismatch.
    int v = -1;
    socklen_t len = sizeof v;
    getsockopt(fd, level, name, &v, &len);
    return v;
  };
  EXPECT_EQ(opt(SOL_SOCKET, SO_KEEPALIVE), 1);
  EXPECT_EQ(opt(IPPROTO_TCP, TCP_KEEPIDLE), 5);
  EXPECT_EQ(opt(IPPROTO_TCP, TCP_KEEPINTVL), 1);
  EXPECT_EQ(opt(IPPROTO_TCP, TCP_KEEPCNT), 10);
  // Linux reports twice the size asked for.
  EXPECT_EQ(opt(SOL_SOCKET, SO_RCVBUF), 2 * 32768);
}

TEST_F(QuoteTcpLinkTest, LargestFrameIsReadAndTheNextSizeIsRefused) {
  // Sixteen megabytes can take longer than the fixture's short stall on a busy machine.
  TQuoteTimings t = GetQuoteTimings();
  t.stallMs = 30000;
  SetQuoteTimings(t);
  auto link = Connected();
  std::string largest = EnvelopeOfSize(7, CQuoteTcpLink::kMaxRecvFrame - 1);
  // The receive limit is exclusive too: 0xFD7FFF bytes are read, and a header of 0xFD8000 is
  // refused.
  ASSERT_EQ(largest.size(), 0xFD7FFFu);
  ASSERT_TRUE(peer.WriteFrame(largest));
  ASSERT_TRUE(recorder.WaitFor(1, 20000));
  EXPECT_EQ(recorder.Events()[0].status, 0);
  EXPECT_EQ(recorder.Events()[0].msg->head().reqid(), 7u);

  // The refused header is followed by bytes that would read as a frame.
  ASSERT_TRUE(peer.Write(ScriptedPeer::Header(CQuoteTcpLink::kMaxRecvFrame) + ScriptedPeer::Frame(Envelope(8))));
  ASSERT_TRUE(recorder.WaitFor(2));
  // A reader that carried on after the refused header would decode the frame with id 8 and report
  // a third event; the pause gives it time to do so.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  auto events = recorder.Events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].status, STATUS_FRAME_TOO_LONG);
  EXPECT_FALSE(events[1].msg->has_head());
  EXPECT_EQ(link->GetStatus(), STATUS_FRAME_TOO_LONG);
}

TEST_F(QuoteTcpLinkTest, OversizedHeaderDumpsTheTwoLastFramesOlderFirst) {
  struct Case {
    std::vector<std::string> frames;
    std::string dump;
  };
  std::string a = Envelope(1), b = Envelope(22), c = Envelope(333);
  // The two numbers name slots that are filled in turn, not ages. With one frame, slot 2 is still
  // empty and comes first as the older one. With three, a goes to slot 1, b to slot 2 and c
  // replaces a in slot 1, so b is written before c.
  const Case cases[] = {
      {{a}, "Length2: 0\n\nLength1: " + std::to_string(a.size()) + "\n" + a + "\n"},
      {{a, b, c},
       "Length2: " + std::to_string(b.size()) + "\n" + b + "\nLength1: " + std::to_string(c.size()) + "\n" + c + "\n"},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.frames.size());
    LinkRecorder rec;
    peer.Publish();
    CQuoteTcpLink link(rec.Listener());
    ASSERT_EQ(link.Connect(), 0);
    ASSERT_TRUE(peer.Accept());
    for (const std::string& f : tc.frames) ASSERT_TRUE(peer.WriteFrame(f));
    ASSERT_TRUE(rec.WaitFor(tc.frames.size()));
    // This length is -1 when read as a signed int, so it would slip past a signed comparison with
    // the limit.
    ASSERT_TRUE(peer.Write(ScriptedPeer::Header(0xFFFFFFFF)));
    ASSERT_TRUE(rec.WaitFor(tc.frames.size() + 1));
    EXPECT_EQ(rec.Events().back().status, STATUS_FRAME_TOO_LONG);

    const std::string folder = zt::GetProductFolder();
    const std::string path = folder + "errorData.txt";
    // The file is read straight after the status event, so the dump has to be complete before the
    // link reports the failure.
    EXPECT_EQ(zt_test::ReadFile(path), tc.dump);
    struct stat st {};
    // The dump holds received frames, so file and folder must be open to their owner alone.
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
  }
}

TEST_F(QuoteTcpLinkTest, TheDumpKeepsNoCredentialOrContactOfALoginReply) {
  ztproto::UserLoginRsp login;
  login.set_code(0);
  auto* result = login.mutable_result();
  result->set_id("42");
  result->set_token("token-5f1e2d3c");
  result->set_tgt("ticket-9a8b7c6d");
  result->set_nickname("demo-nick");
  result->set_email("trader-3e4f@example.test");
  result->set_mobile("13900001234");
  auto* cookie = result->mutable_data()->add_elements();
  cookie->set_key("CASCOOKIE");
  cookie->set_value("cookie-0d0e0f");
  // The login reply is serialised inside the envelope's body and a further token sits in the head,
  // so removing the secrets from the dump means going into both levels.
  ztproto::BaseMsg reply = zt_test::MakeEnvelope(7, ztproto::Msg_UserLoginRsp, login);
  reply.mutable_head()->set_token("head-token-77");
  const std::string other = Envelope(8);
  // A byte stream fed to the reader itself: the reply, a plain frame, then
  // a refused header.
  const CQuoteTcpLink::ReadExact read =
      zt_test::ReadFrom(ScriptedPeer::Frame(reply.SerializeAsString()) + ScriptedPeer::Frame(other) +
                        ScriptedPeer::Header(CQuoteTcpLink::kMaxRecvFrame));
  LinkRecorder rec;
  CQuoteTcpLink link(rec.Listener());
  // Runs the reader on the test's own thread without a connection, so no waiting is needed. It
  // returns false at the refused header, which leaves three events: the reply, the plain frame and
  // the failure.
  while (link.ReceiveFrame(read)) {
  }
  ASSERT_EQ(rec.Events().size(), 3u);
  EXPECT_EQ(rec.Events()[0].msg->head().token(), "head-token-77");  // delivered as it came

  const std::string dump = zt_test::ReadFile(zt::GetProductFolder() + "errorData.txt");
  for (const char* secret : {"token-5f1e2d3c", "ticket-9a8b7c6d", "cookie-0d0e0f", "head-token-77",
                             "trader-3e4f@example.test", "13900001234"}) {
    EXPECT_EQ(dump.find(secret), std::string::npos) << secret;
  }
  // The rest of the reply stays readable, and each length names what follows.
  const std::string head1 = "Length1: ";
  // With two frames received, slot 1 holds the older one, so Length1 leads here, the reverse of
  // the dump after one or three frames.
  ASSERT_EQ(dump.rfind(head1, 0), 0u);
  // stoul stops at the line break after the digits. The body's end is then taken from this length
  // and not searched for, because a serialised envelope may itself contain line breaks. The length
  // must therefore describe the cleaned envelope, not the one received.
  const size_t n1 = std::stoul(dump.substr(head1.size()));
  const size_t body1 = dump.find('\n') + 1;
  ztproto::BaseMsg dumped;
  ASSERT_TRUE(dumped.ParseFromString(dump.substr(body1, n1)));
  ztproto::UserLoginRsp dumpedLogin;
  ASSERT_TRUE(dumpedLogin.ParseFromString(dumped.body().msgdata()));
  EXPECT_EQ(dumpedLogin.result().nickname(), "demo-nick");
  // The cookie's key stays while its value is gone, so an element is cleaned and not dropped.
  EXPECT_EQ(dumpedLogin.result().data().elements(0).key(), "CASCOOKIE");
  EXPECT_EQ(dump.substr(body1 + n1), "\nLength2: " + std::to_string(other.size()) + "\n" + other + "\n");
}

TEST_F(QuoteTcpLinkTest, EveryPrefixOfAFrameIsIncompleteAndTheWholeFrameDecodes) {
  zt_test::ExpectEveryPrefixIncomplete<CQuoteTcpLink>(Envelope(21));
}

TEST_F(QuoteTcpLinkTest, PeerCloseIsReportedOnceAndReadingStops) {
  auto link = Connected();
  peer.CloseConnection();
  ASSERT_TRUE(recorder.WaitFor(1));
  // Leaves time for a second report, which a reader still looping on the closed socket would
  // produce.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  auto events = recorder.Events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].status, STATUS_LINK_CLOSED);
  // Even a failure comes with a message object, one without a head, so a listener need not test
  // for null.
  ASSERT_NE(events[0].msg, nullptr);
  EXPECT_FALSE(events[0].msg->has_head());
  EXPECT_EQ(link->GetStatus(), STATUS_LINK_CLOSED);
}

TEST_F(QuoteTcpLinkTest, EmptyFramesAreSkippedAndUnparsableEnvelopesDropped) {
  auto link = Connected();
  // Bytes of 0xff keep the continuation bit of a protobuf varint set, so no field tag ends and
  // parsing fails. Neither this frame nor the empty ones may produce an event or end the link: the
  // envelope with id 42 must be the first thing reported.
  ASSERT_TRUE(peer.Write(ScriptedPeer::Header(0) + ScriptedPeer::Frame("\xff\xff\xff") + ScriptedPeer::Header(0) +
                         ScriptedPeer::Frame(Envelope(42))));
  ASSERT_TRUE(recorder.WaitFor(1));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  auto events = recorder.Events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].status, 0);
  EXPECT_EQ(events[0].msg->head().reqid(), 42u);
  EXPECT_EQ(link->GetStatus(), 0);
}

// A peer that sends nothing but junk: each dropped envelope is a warning,
// and the log written with the shipped configuration stays a few lines long
// while the count of the dropped ones adds up.
TEST_F(QuoteTcpLinkTest, FloodOfUnparsableFramesLeavesABoundedLog) {
  // Gives the log a program folder of its own, from which the file is read back at the end; it
  // must exist before the log is initialised.
  zt_test::ProgramFolder prog;
  prog.CopyShippedCfg();
  ASSERT_TRUE(zt_log::CLog::GetInstance().Init());
  auto link = Connected();
  constexpr int kJunk = 100000;
  std::string junk;
  for (int i = 0; i < kJunk; ++i) junk += ScriptedPeer::Frame("\xff\xff\xff\xff\xff\xff");
  // Frames are handled in order, so the event for the valid last frame shows that all the junk
  // before it has been read.
  ASSERT_TRUE(peer.Write(junk + ScriptedPeer::Frame(Envelope(7))));
  ASSERT_TRUE(recorder.WaitFor(1, 30000));
  // The link goes before the log is shut down, so none of its threads still writes, and the file
  // is read after that, when the counts are in it.
  link.reset();
  zt_log::CLog::GetInstance().UnInit();

  const std::string log = zt_test::ReadFile(prog.Path() + "log/ztwnd.log");
  EXPECT_LT(log.size(), 4096u) << log.substr(0, 2000);
  // Lines written and counts of those held back account for every frame.
  int written = 0;
  long held = 0;
  // A line without the marker stands for one frame; a line with it adds the number it names. Three
  // plain lines and a summary of 99997 give 100000. The digits after the marker are joined into
  // one number, so a summary may contain just one.
  for (size_t at = log.find("does not parse"); at != std::string::npos; at = log.find("does not parse", at + 1)) {
    const size_t end = log.find('\n', at);
    const std::string rest = log.substr(at, end - at);
    const size_t more = rest.find(" … and ");
    if (more == std::string::npos) {
      ++written;
      continue;
    }
    std::string digits;
    for (char c : rest.substr(more)) {
      if (c >= '0' && c <= '9') digits += c;
    }
    held += std::stol(digits);
  }
  EXPECT_GT(held, 0) << log.substr(0, 2000);
  EXPECT_EQ(written + held, kJunk) << log.substr(0, 2000);
}

TEST_F(QuoteTcpLinkTest, BodyTrickledBeyondTheStallLimitClosesTheLink) {
  auto link = Connected();
  // Pieces within the limit make one frame.
  std::string frame = ScriptedPeer::Frame(Envelope(5));
  // Four bytes every 10 ms leave the small frame well inside the 300 ms, so arriving in pieces is
  // no fault in itself.
  for (size_t at = 0; at < frame.size(); at += 4) {
    ASSERT_TRUE(peer.Write(frame.substr(at, 4)));
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(recorder.WaitFor(1));
  EXPECT_EQ(recorder.Events()[0].status, 0);

  // One byte every 100 ms: the limit of 300 ms passes inside the body.
  frame = ScriptedPeer::Frame(Envelope(6));
  auto start = Clock::now();
  // Five bytes are the header and the first byte of the body.
  ASSERT_TRUE(peer.Write(frame.substr(0, 5)));
  // Each gap of 100 ms is shorter than the limit, so a time-out counted anew from every byte would
  // not fire. The loop ends when the second event arrives or when a write fails because the link
  // has closed.
  for (size_t at = 5; at < frame.size() && recorder.Count() == 1; ++at) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (!peer.Write(frame.substr(at, 1))) break;
  }
  ASSERT_TRUE(recorder.WaitFor(2));
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(300));
  EXPECT_EQ(recorder.Events()[1].status, WSAETIMEDOUT);
  EXPECT_TRUE(peer.SeesEndOfStream());
}

// Silence inside a frame is a stall like slow pieces: half a header, or
// a header and half its body, then nothing, with the idle limit far off.
TEST_F(QuoteTcpLinkTest, AFrameThatStopsHalfWayIsAbandonedWithinTheStallLimit) {
  TQuoteTimings t = GetQuoteTimings();
  // With the idle limit at a minute, a time-out seen here can come from the stall limit alone.
  t.idleLimitMs = 60000;
  SetQuoteTimings(t);
  const std::string frame = ScriptedPeer::Frame(Envelope(5));
  // The first cut leaves half of the four-byte header, the second a whole header and half of the
  // body it announces.
  for (size_t cut : {size_t{2}, 4 + (frame.size() - 4) / 2}) {
    SCOPED_TRACE("cut after " + std::to_string(cut) + " bytes");
    peer.Publish();
    LinkRecorder rec;
    CQuoteTcpLink link(rec.Listener());
    ASSERT_EQ(link.Connect(), 0);
    ASSERT_TRUE(peer.Accept());
    const auto start = Clock::now();
    ASSERT_TRUE(peer.Write(frame.substr(0, cut)));
    ASSERT_TRUE(rec.WaitFor(1));
    // The link's clock starts when the bytes reach it.
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(250));
    EXPECT_EQ(rec.Events()[0].status, WSAETIMEDOUT);
    EXPECT_TRUE(peer.SeesEndOfStream());
  }
}

// A server silent for the probe time is asked once: one that answers keeps
// the link however long that goes on; one that does not is left at the
// idle limit.
TEST_F(QuoteTcpLinkTest, ASilentServerIsProbedAndLeftWhenItDoesNotAnswer) {
  TQuoteTimings t = GetQuoteTimings();
  // The probe is due after 200 ms of silence and the link is given up after 600 ms.
  t.idleProbeMs = 200;
  t.idleLimitMs = 600;
  SetQuoteTimings(t);
  peer.Publish();
  CQuoteTcpLink link(recorder.Listener());
  // Atomic because the probe is called while the test's thread is busy with the peer.
  std::atomic<int> probes{0};
  link.SetIdleProbe([&] {
    ++probes;
    link.SendData("ping", 4);
  });
  ASSERT_EQ(link.Connect(), 0);
  ASSERT_TRUE(peer.Accept());
  std::string body;
  // Four rounds of at least 200 ms make 800 ms, more than the idle limit, so the link survives
  // because each answer starts the silence anew.
  for (std::uint64_t i = 1; i <= 4; ++i) {
    ASSERT_TRUE(peer.ReadFrame(body));
    EXPECT_EQ(body, "ping");
    ASSERT_TRUE(peer.WriteFrame(Envelope(i)));
    ASSERT_TRUE(recorder.WaitFor(i));
  }
  EXPECT_EQ(link.GetStatus(), 0);

  const auto start = Clock::now();
  // The fifth probe is read but left unanswered. It comes about 200 ms after the last answer and
  // the link gives up at about 600 ms; the bound of 550 allows for the clock here starting
  // slightly later.
  ASSERT_TRUE(peer.ReadFrame(body));
  ASSERT_TRUE(recorder.WaitFor(5));
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(550));
  EXPECT_EQ(recorder.Events()[4].status, WSAETIMEDOUT);
  EXPECT_TRUE(peer.SeesEndOfStream());
  // Four answered probes and one unanswered: the probe is not repeated between 200 and 600 ms of
  // the same silence.
  EXPECT_EQ(probes.load(), 5);
}

TEST_F(QuoteTcpLinkTest, FailedConnectionsAreReportedWithTheirWinsockNumber) {
  ScriptedPeer refusing(false);
  // One address where the connection is refused and two that cannot be used: port 111111111 lies
  // far above 65535, and the host name is 90 characters long. Both unusable ones must give the
  // same status.
  struct Case {
    std::string address;
    int status;
  } cases[] = {
      {refusing.Address(), WSAECONNREFUSED},
      {"127.0.0.1:" + std::string(9, '1'), WSAEINVAL},
      {std::string(90, 'h') + ":1", WSAEINVAL},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.address);
    // Writes the address under the key Connect reads, which takes the place of a peer's Publish.
    ZtGlobal::GetInstance()->Set(zt::gkey::IpAddrTcp, tc.address, false);
    LinkRecorder rec;
    CQuoteTcpLink link(rec.Listener());
    testing::internal::CaptureStdout();
    EXPECT_EQ(link.Connect(), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "connect failed!\n");
    ASSERT_EQ(rec.Count(), 1u);
    EXPECT_EQ(rec.Events()[0].status, tc.status);
    // The status stays readable on the link after the event, with the same number the listener
    // received.
    EXPECT_EQ(link.GetStatus(), tc.status);
  }
}

TEST_F(QuoteTcpLinkTest, ConnectToAPeerThatNeverAnswersIsBounded) {
  // A backlog that is full drops further handshakes, so connect hangs.
  ScriptedPeer deaf(true, 0);
  deaf.Publish();
  // Holds on to the links that did connect, so their connections go on occupying the backlog that
  // nobody accepts from.
  std::vector<std::unique_ptr<CQuoteTcpLink>> fillers;
  TQuoteTimings t = GetQuoteTimings();
  t.connectTimeoutMs = 300;
  SetQuoteTimings(t);
  LinkRecorder rec;
  int status = 0;
  // How many handshakes fit before the queue is full is left open; the loop stops at the first
  // link that fails.
  for (int i = 0; i < 4 && status == 0; ++i) {
    fillers.push_back(std::make_unique<CQuoteTcpLink>(rec.Listener()));
    auto start = Clock::now();
    if (fillers.back()->Connect() != 0) {
      status = rec.Events().back().status;
      // The bound is far above the 300 ms set, to allow for a slow machine, but far below the
      // system's own connect time-out.
      EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(2000));
    }
  }
  EXPECT_EQ(status, WSAETIMEDOUT);
}

TEST_F(QuoteTcpLinkTest, CloseEndsPromptlyWithoutReportAndConnectResumes) {
  TQuoteTimings t;  // the send thread waits its full 5 s on an empty queue
  SetQuoteTimings(t);
  auto link = Connected();
  auto start = Clock::now();
  // Close has to wake the waiting send thread; letting it sleep out its 5 s would break the bound
  // of one second.
  link->Close();
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(1000));
  EXPECT_TRUE(peer.SeesEndOfStream());
  // Closing from this side is no failure, so the listener hears nothing, unlike when the peer
  // closes.
  EXPECT_EQ(recorder.Count(), 0u);
  // A second Close on a link already closed must return without effect.
  link->Close();

  // Data accepted after Close waits in the queue and leaves with the next Connect; the same object
  // can send and receive again on the new connection.
  EXPECT_EQ(link->SendData("later", 5), 0);
  ASSERT_EQ(link->Connect(), 0);
  ASSERT_TRUE(peer.Accept());
  std::string frame;
  ASSERT_TRUE(peer.ReadFrame(frame));
  EXPECT_EQ(frame, "later");
  ASSERT_TRUE(peer.WriteFrame(Envelope(9)));
  ASSERT_TRUE(recorder.WaitFor(1));
  EXPECT_EQ(recorder.Events()[0].msg->head().reqid(), 9u);
}

}  // namespace
