// The trade request frame and its nineteen builders against a loopback peer
// that records every envelope: the envelope's head, the encrypted inner
// message, the local 141 and 6001 replies, and the reply dispatch.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

#include "protocol/MsgTable.h"
#include "ztdatacenter/trade/SerialNo.h"
#include "ztdatacenter/trade/TradeCrypto.h"
#include "ztdatacenter/trade/ZtTradeApi.h"
#include "ztdatacenter/trade/tests/ReplyCollector.h"
#include "ztdatacenter/trade/tests/TradeTestPeer.h"

using namespace std::chrono_literals;
using zt_test::TradeTestPeer;
using zt_test::WaitUntil;

namespace {

// Drives the trade api through its builders and compares what a loopback peer recorded with what
// the caller's callback received. A table pairs each builder call with the message id and field
// checks for its envelope; one test sends the rows with a key, another runs them without one. The
// remaining tests follow login state, callback removal, id collisions and replies that arrive
// after a key change. A builder returns its request id, or 0 when it refused to send. The api, the
// peer's answers and the decrypting checks share one key and IV, so these must agree.
const std::string kKey = "0123456789abcdef";
const std::string kIv = "fedcba9876543210";
// The envelope test expects this sender on each row, and it gets there through the Login row, not
// through a setter.
const std::string kUser = "1008600001";

// Records each request and answers it by `answer` (by default an empty
// reply under the request's id and the next message id).
class RecordingPeer {
 public:
  using Answer = std::function<ztproto::BaseMsg(const ztproto::BaseMsg&)>;

  // The script captures this and runs on the peer's side, so it relies on the mutex, the list and
  // the answer function existing before the peer starts.
  explicit RecordingPeer(Answer answer = nullptr)
      : answer_(std::move(answer)), peer_([this](int fd) {
          ztproto::BaseMsg request;
          // A request that cannot be read is not recorded, and returning false drops its
          // connection.
          if (!TradeTestPeer::ReadEnvelope(fd, request)) return false;
          {
            // The lock ends before the answer is made. Some answers wait for the test to release
            // them, and Count and At must stay usable meanwhile.
            std::lock_guard lock(mutex_);
            requests_.push_back(request);
          }
          const ztproto::BaseMsg reply = answer_ ? answer_(request) : TradeTestPeer::ReplyTo(request);
          // Partial serialization lets a test answer with an envelope that lacks required fields.
          TradeTestPeer::WriteFrame(fd, reply.SerializePartialAsString());
          return true;
        }) {}

  std::string Port() const { return peer_.Port(); }
  int Connections() const { return peer_.Connections(); }
  // Counts requests when they arrive, not when they are answered, so a reached count says nothing
  // about the callback having run.
  std::size_t Count() {
    std::lock_guard lock(mutex_);
    return requests_.size();
  }
  // Returns a copy, because the list may grow and move its elements as soon as the lock is gone.
  // An index past the end throws.
  ztproto::BaseMsg At(std::size_t i) {
    std::lock_guard lock(mutex_);
    return requests_.at(i);
  }

 private:
  Answer answer_;
  std::mutex mutex_;
  std::vector<ztproto::BaseMsg> requests_;
  // Declared last on purpose: members are built in order and destroyed in reverse, so the peer
  // starts after the state its script uses and goes away before it.
  TradeTestPeer peer_;
};

// The same shape is expected for a refused builder and for a reply that came in after the key was
// emptied. The id is 0 in both, so a callback cannot match this error to a request by its id.
void ExpectKeyNotSet(const ztproto::BaseMsg& reply) {
  EXPECT_EQ(reply.head().error().code(), 141);
  EXPECT_EQ(reply.head().error().message(), "未设置加密密钥");
  EXPECT_EQ(reply.head().error().source(), "tradeapi");
  EXPECT_EQ(reply.head().reqid(), 0u);
  EXPECT_FALSE(reply.head().has_msgid());
  EXPECT_FALSE(reply.has_body());
}

// Uses EXPECT because ASSERT needs a function returning void; after a failed parse the caller
// still gets whatever was read. The partial parse accepts bodies whose required fields are not all
// set.
template <typename Body>
Body Decrypted(const ztproto::BaseMsg& envelope) {
  Body body;
  EXPECT_TRUE(body.ParsePartialFromString(DecryptTradeText(envelope.body().msgdata(), kKey, kIv)));
  return body;
}

using Build = std::function<std::uint64_t(zt_trade_api&, TradeReplyCallback)>;
using Check = std::function<void(const ztproto::BaseMsg&)>;

struct BuilderRow {
  const char* name;
  Build build;
  // The expected envelope id does not always follow the builder's name: PositionQuery goes out as
  // Msg_ReqPositionSplitQuery, and FundTransfer and FundTransferDigest share Msg_ReqFundTransfer.
  int msgId;
  Check check;
};

const std::string kMd5Empty = "d41d8cd98f00b204e9800998ecf8427e";

// Login has to stay the first row: it sets the user id that the envelope test then expects as
// sender and inner user of every row. New rows belong after it.
std::vector<BuilderRow> Rows() {
  using namespace ztproto;
  return {
      {"Login", [](zt_trade_api& a, auto cb) { return a.Login(kUser, "abc", cb); }, Msg_LoginReq,
       [](const BaseMsg& e) { EXPECT_EQ(Decrypted<TradeReqLogin>(e).login().userpwd(), Md5LowerHex("abc")); }},
      {"UpExchPwd", [](zt_trade_api& a, auto cb) { return a.UpExchPwd("old", "new", cb); }, Msg_ReqUpExchPwd,
       [](const BaseMsg& e) {
         // Plain auto copies the submessage. The accessor returns a reference into the temporary
         // that Decrypted gives back, so a reference here would dangle after this statement. The
         // rows below do the same.
         auto r = Decrypted<TradeReqUpExchPwd>(e).upexchpwd();
         // The builder takes the old password first and the new one second; two different inputs
         // make a swap visible.
         EXPECT_EQ(r.exchpwd(), Md5LowerHex("new"));
         EXPECT_EQ(r.oldexchpwd(), Md5LowerHex("old"));
       }},
      {"UpFundPwd", [](zt_trade_api& a, auto cb) { return a.UpFundPwd("old", "new", cb); }, Msg_ReqUpFundPwd,
       [](const BaseMsg& e) {
         auto r = Decrypted<TradeReqUpFundPwd>(e).upfundpwd();
         EXPECT_EQ(r.fundpwd(), Md5LowerHex("new"));
         EXPECT_EQ(r.oldfundpwd(), Md5LowerHex("old"));
       }},
      {"Order", [](zt_trade_api& a, auto cb) { return a.Order("Au(T+D)", "b", "0", 398.25, -1, cb); }, Msg_ReqOrder,
       [](const BaseMsg& e) {
         auto r = Decrypted<TradeReqOrder>(e).order();
         EXPECT_EQ(r.prodcode(), "Au(T+D)");
         EXPECT_EQ(r.bs(), "b");
         EXPECT_EQ(r.offsetflag(), "0");
         // An exact comparison works because 398.25 has an exact binary form and a protobuf double
         // carries it unchanged.
         EXPECT_EQ(r.entrprice(), 398.25);
         // A negative amount reaches the wire as given, so the builder does no range check of its
         // own.
         EXPECT_EQ(r.entramount(), -1);
       }},
      {"CancelOrder", [](zt_trade_api& a, auto cb) { return a.CancelOrder("Ag(T+D)", "\xb6\xa9\xb5\xa5", cb); },
       Msg_ReqCancelOrder,
       [](const BaseMsg& e) {
         auto r = Decrypted<TradeReqCancelOrder>(e).cancelorder();
         EXPECT_EQ(r.prodcode(), "Ag(T+D)");
         EXPECT_EQ(r.orderno(), "\xb6\xa9\xb5\xa5");  // bytes above 127 pass unchanged
       }},
      {"OrderQuery", [](zt_trade_api& a, auto cb) { return a.OrderQuery(20, 1, cb, "", "", ""); }, Msg_ReqOrderQuery,
       [](const BaseMsg& e) {
         auto q = Decrypted<TradeReqOrderQuery>(e).orderquery();
         EXPECT_EQ(q.paginalnum(), 20);
         EXPECT_EQ(q.currpage(), 1);
         // An unset string field also reads as "", so only the has_ checks show that an empty
         // filter is sent and not left out.
         EXPECT_TRUE(q.has_prodcode() && q.has_exchtype() && q.has_offsetflag());
         EXPECT_EQ(q.prodcode(), "");
       }},
      {"OrderHisQuery",
       [](zt_trade_api& a, auto cb) { return a.OrderHisQuery("20240101", "20240131", 50, 2, cb, "Au", "1", "0"); },
       Msg_ReqOrderHisQuery,
       [](const BaseMsg& e) {
         auto q = Decrypted<TradeReqOrderHisQuery>(e).orderhisquery();
         // Start and end, page size and page number all differ in this row, so exchanged arguments
         // would fail: 50 is the page size and 2 the page.
         EXPECT_EQ(q.startdate(), "20240101");
         EXPECT_EQ(q.enddate(), "20240131");
         EXPECT_EQ(q.paginalnum(), 50);
         EXPECT_EQ(q.currpage(), 2);
         EXPECT_EQ(q.prodcode(), "Au");
         EXPECT_EQ(q.exchtype(), "1");
         EXPECT_EQ(q.offsetflag(), "0");
       }},
      {"MatchQuery", [](zt_trade_api& a, auto cb) { return a.MatchQuery(10, 3, cb, "", "", ""); }, Msg_ReqMatchQuery,
       [](const BaseMsg& e) {
         auto q = Decrypted<TradeReqMatchQuery>(e).matchquery();
         EXPECT_EQ(q.paginalnum(), 10);
         EXPECT_EQ(q.currpage(), 3);
         EXPECT_TRUE(q.has_prodcode() && q.has_exchtype() && q.has_offsetflag());
       }},
      {"MatchHisQuery",
       [](zt_trade_api& a, auto cb) { return a.MatchHisQuery("20240101", "20240102", 5, 1, cb, "", "", "1"); },
       Msg_ReqMatchHisQuery,
       [](const BaseMsg& e) {
         auto q = Decrypted<TradeReqMatchHisQuery>(e).matchhisquery();
         EXPECT_EQ(q.startdate(), "20240101");
         EXPECT_TRUE(q.has_prodcode());
         EXPECT_EQ(q.offsetflag(), "1");
       }},
      {"FundTransfer", [](zt_trade_api& a, auto cb) { return a.FundTransfer("1", 1000.5, "", "fund", cb); },
       Msg_ReqFundTransfer,
       [](const BaseMsg& e) {
         auto r = Decrypted<TradeReqFundTransfer>(e).fundtransfer();
         EXPECT_EQ(r.accessway(), "1");
         EXPECT_EQ(r.exchbal(), 1000.5);
         // An empty trade password is hashed and sent like any other, so the field is present and
         // holds a digest.
         ASSERT_TRUE(r.has_exchpwd());
         EXPECT_EQ(r.exchpwd(), kMd5Empty);
         EXPECT_EQ(r.fundpwd(), Md5LowerHex("fund"));
       }},
      // The digest goes out as it is: the same bytes as FundTransfer of the clear text.
      {"FundTransferDigest",
       [](zt_trade_api& a, auto cb) { return a.FundTransferDigest("2", 7, Md5LowerHex("trade123"), "fund", cb); },
       Msg_ReqFundTransfer,
       [](const BaseMsg& e) {
         auto r = Decrypted<TradeReqFundTransfer>(e).fundtransfer();
         EXPECT_EQ(r.accessway(), "2");
         // A second hashing would give the digest of the digest and fail here. The fund password
         // beside it is still passed as clear text and hashed by the builder.
         EXPECT_EQ(r.exchpwd(), Md5LowerHex("trade123"));
         EXPECT_EQ(r.fundpwd(), Md5LowerHex("fund"));
       }},
      {"FundQuery", [](zt_trade_api& a, auto cb) { return a.FundQuery(cb); }, Msg_ReqFundQuery,
       [](const BaseMsg& e) { EXPECT_TRUE(Decrypted<TradeReqFundQuery>(e).has_head()); }},
      {"StorageQuery", [](zt_trade_api& a, auto cb) { return a.StorageQuery(cb); }, Msg_ReqStorageQuery,
       [](const BaseMsg& e) { EXPECT_TRUE(Decrypted<TradeReqStorageQuery>(e).has_head()); }},
      {"PositionQuery", [](zt_trade_api& a, auto cb) { return a.PositionQuery(cb); }, Msg_ReqPositionSplitQuery,
       [](const BaseMsg& e) { EXPECT_TRUE(Decrypted<TradeReqPositionQuery>(e).has_head()); }},
      {"FundDetailQuery", [](zt_trade_api& a, auto cb) { return a.FundDetailQuery(15, 1, "", cb); },
       Msg_ReqFundDetailQuery,
       [](const BaseMsg& e) {
         auto q = Decrypted<TradeReqFundDetailQuery>(e).funddetailquery();
         EXPECT_EQ(q.paginalnum(), 15);
         EXPECT_TRUE(q.has_accessway());
       }},
      {"FundDetailHisQuery",
       [](zt_trade_api& a, auto cb) { return a.FundDetailHisQuery("20240101", "20240201", 15, 4, "2", cb); },
       Msg_ReqFundDetailHisQuery,
       [](const BaseMsg& e) {
         auto q = Decrypted<TradeReqFundDetailHisQuery>(e).funddetailhisquery();
         EXPECT_EQ(q.enddate(), "20240201");
         EXPECT_EQ(q.currpage(), 4);
         EXPECT_EQ(q.accessway(), "2");
       }},
      {"NoticeQuery", [](zt_trade_api& a, auto cb) { return a.NoticeQuery("", "", "", "", cb); }, Msg_ReqNoticeQuery,
       [](const BaseMsg& e) {
         auto q = Decrypted<TradeReqNoticeQuery>(e).noticequery();
         EXPECT_TRUE(q.has_startdate() && q.has_enddate() && q.has_bulletinid() && q.has_title());
       }},
      {"RiskQuery", [](zt_trade_api& a, auto cb) { return a.RiskQuery(cb); }, Msg_ReqRiskQuery,
       [](const BaseMsg& e) { EXPECT_TRUE(Decrypted<TradeReqRiskQuery>(e).has_head()); }},
      {"ReqAccountInfoQuery", [](zt_trade_api& a, auto cb) { return a.ReqAccountInfoQuery("", "1", "", cb); },
       Msg_ReqAcctNoInfoQuery,
       [](const BaseMsg& e) {
         auto q = Decrypted<TradeReqAcctNoInfoQuery>(e).acctnoinfoquery();
         // The arguments run account number, certificate type, certificate number; the middle one
         // alone has a value, so a shifted argument shows.
         EXPECT_TRUE(q.has_acctno() && q.has_certnum());
         EXPECT_EQ(q.certtypeid(), "1");
       }},
      {"FundHistoryQuery",
       [](zt_trade_api& a, auto cb) { return a.FundHistoryQuery("20240101", "20240105", 30, 1, cb); },
       Msg_ReqFundHisQuery,
       [](const BaseMsg& e) {
         auto q = Decrypted<TradeReqFundHisQuery>(e).fundhisquery();
         EXPECT_EQ(q.startdate(), "20240101");
         EXPECT_EQ(q.paginalnum(), 30);
       }},
  };
}

}  // namespace

TEST(TradeRequestTest, EveryBuilderSendsItsEncryptedBodyInTheTradeEnvelope) {
  RecordingPeer peer;
  zt_trade_api api("127.0.0.1", peer.Port(), nullptr, 3000);
  api.SetKeyAndIv(kKey, kIv);
  zt_test::ReplyCollector replies;
  const auto rows = Rows();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Rows go out one at a time, so the request recorded at this index belongs to the current row.
    const std::size_t before = peer.Count();
    const std::uint64_t id = row.build(api, replies.Callback());
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(WaitUntil([&] { return peer.Count() == before + 1; }, 3s));
    const ztproto::BaseMsg e = peer.At(before);
    const auto& head = e.head();
    EXPECT_EQ(head.reqid(), id);
    EXPECT_EQ(head.msgid(), row.msgId);
    EXPECT_EQ(head.sender(), kUser);
    // No login token yet: the encryption of the empty text.
    EXPECT_EQ(head.token(), EncryptTradeText("", kKey, kIv));
    // An assertion, because the checks below index both elements.
    ASSERT_EQ(head.extensions().elements_size(), 2);
    EXPECT_EQ(head.extensions().elements(0).key(), "source");
    EXPECT_EQ(head.extensions().elements(0).value(), "pcclient");
    EXPECT_EQ(head.extensions().elements(1).key(), "version");
    EXPECT_EQ(head.extensions().elements(1).value(), "v1.0");
    // The inner head; the body starts with it, never in clear.
    ztproto::TradeReqFundQuery inner = Decrypted<ztproto::TradeReqFundQuery>(e);
    // The body is parsed here as a fund query whatever the row sent: that message has the head,
    // and protobuf sets aside fields it does not know.
    EXPECT_EQ(inner.head().huserid(), kUser);
    EXPECT_LE(inner.head().hserialno().size(), 20u);
    // The envelope id is derived from the inner serial number, so the two must name the same
    // request.
    EXPECT_EQ(SerialToReqId(inner.head().hserialno()), id);
    // The serial stands in the inner head, so finding it in the message data would mean that the
    // body went out unencrypted.
    EXPECT_EQ(e.body().msgdata().find(inner.head().hserialno()), std::string::npos);
    row.check(e);
  }
  // The loop waited only for arrivals at the peer; this checks that the callbacks also got one
  // reply per row.
  ASSERT_TRUE(WaitUntil([&] { return replies.Count() == rows.size(); }, 3s));
}

TEST(TradeRequestTest, WithoutKeyOrIvNothingIsSentAndTheCallbackHears141AtOnce) {
  RecordingPeer peer;
  zt_trade_api api("127.0.0.1", peer.Port(), nullptr, 1000);
  // The last case has a full IV and a key one byte short, so a key of the wrong length is treated
  // like a missing one.
  const struct {
    const char* name;
    std::string key, iv;
  } cases[] = {{"neither", "", ""}, {"no iv", kKey, ""}, {"key of 15 bytes", kKey.substr(1), kIv}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    api.SetKeyAndIv(c.key, c.iv);
    zt_test::ReplyCollector replies;
    for (const auto& row : Rows()) {
      EXPECT_EQ(row.build(api, replies.Callback()), 0u) << row.name;
      // A refusal with no callback must still return 0 and must not try to call anything.
      EXPECT_EQ(row.build(api, nullptr), 0u) << row.name;
    }
    // Only the calls with a callback count, one per row. There is no wait, so each refusal must
    // have been delivered before its builder returned.
    ASSERT_EQ(replies.Count(), Rows().size());
    for (const auto& reply : replies.All()) ExpectKeyNotSet(*reply);
  }
  // Gives a request sent by mistake time to connect before the peer's count is read.
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(peer.Connections(), 0);
  // A refused login left no user id behind.
  EXPECT_TRUE(api.MakeReqHead("s")->huserid().empty());
}

TEST(TradeRequestTest, LoginReplacesTheUserIdOnlyWhenItIsSent) {
  RecordingPeer peer;
  zt_trade_api api("127.0.0.1", peer.Port(), nullptr, 2000);
  api.SetKeyAndIv(kKey, kIv);
  ASSERT_NE(api.Login("20001", "p", nullptr), 0u);
  api.SetKeyAndIv("", "");
  // Refused for lack of a key, so 30002 must not replace 20001. The fund query sent after the key
  // is restored shows which user id was kept.
  EXPECT_EQ(api.Login("30002", "p", nullptr), 0u);
  api.SetKeyAndIv(kKey, kIv);
  ASSERT_NE(api.FundQuery(nullptr), 0u);
  ASSERT_TRUE(WaitUntil([&] { return peer.Count() == 2; }, 3s));
  EXPECT_EQ(peer.At(1).head().sender(), "20001");
}

TEST(TradeRequestTest, LoginTokenIsKeptAndSentEncryptedWithLaterRequests) {
  RecordingPeer peer([](const ztproto::BaseMsg& req) {
    ztproto::BaseMsg reply = TradeTestPeer::ReplyTo(req);
    // Only the login reply carries a token and an encrypted body; other requests get the plain
    // reply.
    if (req.head().msgid() == ztproto::Msg_LoginReq) {
      reply.mutable_head()->set_token(EncryptTradeText("tok-8841", kKey, kIv));
      ztproto::TradeRspLogin body;
      body.mutable_head()->set_hrspmsg("ok");
      body.mutable_login()->set_username("Zhang");
      reply.mutable_body()->set_msgdata(EncryptTradeText(body.SerializePartialAsString(), kKey, kIv));
    }
    return reply;
  });
  zt_trade_api api("127.0.0.1", peer.Port(), nullptr, 2000);
  api.SetKeyAndIv(kKey, kIv);
  zt_test::ReplyCollector replies;
  api.Login(kUser, "pw", replies.Callback());
  // The next request may go out only after the login reply was handled, otherwise the token might
  // not be stored yet.
  ASSERT_TRUE(WaitUntil([&] { return replies.Count() == 1; }, 3s));
  // The callback sees the body decrypted in place.
  ztproto::TradeRspLogin login;
  // Parsed directly and not through Decrypted, since decrypting a second time would spoil the
  // text.
  ASSERT_TRUE(login.ParsePartialFromString(replies.At(0)->body().msgdata()));
  EXPECT_EQ(login.login().username(), "Zhang");
  api.RiskQuery(nullptr);
  ASSERT_TRUE(WaitUntil([&] { return peer.Count() == 2; }, 3s));
  // The login itself went out before there was a token, so it carries the encrypted empty text;
  // the risk query after it carries the new one.
  EXPECT_EQ(peer.At(0).head().token(), EncryptTradeText("", kKey, kIv));
  EXPECT_EQ(peer.At(1).head().token(), EncryptTradeText("tok-8841", kKey, kIv));
}

TEST(TradeRequestTest, ReplyAfterTheKeyWasEmptiedBecomes141) {
  std::atomic<bool> release{false};
  RecordingPeer peer([&](const ztproto::BaseMsg& req) {
    WaitUntil([&] { return release.load(); }, 3s);
    ztproto::BaseMsg reply;
    reply.mutable_head()->set_reqid(req.head().reqid());
    reply.mutable_head()->set_msgid(ztproto::Msg_RspFundQuery);
    return reply;
  });
  zt_trade_api api("127.0.0.1", peer.Port(), nullptr, 3000);
  api.SetKeyAndIv(kKey, kIv);
  zt_test::ReplyCollector replies;
  ASSERT_NE(api.FundQuery(replies.Callback()), 0u);
  // The request must have left under the valid key before the key is emptied; otherwise the
  // builder itself could refuse and the late reply would not be tested.
  ASSERT_TRUE(WaitUntil([&] { return peer.Count() == 1; }, 3s));
  api.SetKeyAndIv("", "");
  release = true;
  ASSERT_TRUE(WaitUntil([&] { return replies.Count() == 1; }, 3s));
  // The peer answered with a real id and message id, yet neither reaches the caller: the whole
  // reply is replaced by the local error.
  ExpectKeyNotSet(*replies.At(0));
}

TEST(TradeRequestTest, RemovedCallbackIsNeverCalled) {
  RecordingPeer peer;
  zt_trade_api api("127.0.0.1", peer.Port(), nullptr, 2000);
  api.SetKeyAndIv(kKey, kIv);
  zt_test::ReplyCollector replies;
  const auto first = api.FundQuery(replies.Callback());
  // True means that a callback was still registered under the id; the second removal at the end
  // finds none and returns false.
  EXPECT_TRUE(api.RemoveCallback(first));
  api.RiskQuery(replies.Callback());
  ASSERT_TRUE(WaitUntil([&] { return replies.Count() == 1; }, 3s));
  // The fund query is still answered by the peer, so this leaves time for its reply to reach the
  // removed callback if it were still called.
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(replies.Count(), 1u);
  EXPECT_EQ(replies.At(0)->head().msgid(), ztproto::Msg_RspRiskQuery);
  EXPECT_FALSE(api.RemoveCallback(first));
}

TEST(TradeRequestTest, CollidingIdIsRegeneratedOrRefusedToTheNewCallerOnly) {
  std::atomic<bool> release{false};
  RecordingPeer peer([&](const ztproto::BaseMsg& req) {
    WaitUntil([&] { return release.load(); }, 3s);
    ztproto::BaseMsg reply;
    reply.mutable_head()->set_reqid(req.head().reqid());
    reply.mutable_head()->set_msgid(ztproto::Msg_RspOrder);
    return reply;
  });
  zt_trade_api api("127.0.0.1", peer.Port(), nullptr, 3000);
  api.SetKeyAndIv(kKey, kIv);
  // Every serial the same until told otherwise.
  api.SetSerialMaker([](const std::string& user) { return zt_serial::ComposeSerialNo(user, 555u, 1); });
  zt_test::ReplyCollector first, second, third;
  // The peer holds its answer, so this id stays pending and the orders below can collide with it.
  const auto id1 = api.Order("Au", "b", "0", 1.0, 1, first.Callback());
  ASSERT_NE(id1, 0u);
  // Same id: refused on the spot, to the new caller.
  EXPECT_EQ(api.Order("Au", "b", "0", 1.0, 1, second.Callback()), 0u);
  ASSERT_EQ(second.Count(), 1u);
  EXPECT_EQ(second.At(0)->head().error().code(), 6001);
  EXPECT_EQ(second.At(0)->head().error().message(), "通信流水号重复");
  // A fresh serial on the next attempt: sent under a new id.
  api.SetSerialMaker([&, calls = 0](const std::string& user) mutable {
    // The counter lives in the lambda and survives between calls. Call 1 repeats the pending
    // serial and collides; call 2 gives a different one, so the order is sent under a new id.
    return ++calls == 1 ? zt_serial::ComposeSerialNo(user, 555u, 1) : zt_serial::ComposeSerialNo(user, 777u, 2);
  });
  const auto id3 = api.Order("Au", "b", "0", 1.0, 1, third.Callback());
  EXPECT_NE(id3, 0u);
  EXPECT_NE(id3, id1);
  release = true;
  ASSERT_TRUE(WaitUntil([&] { return first.Count() == 1 && third.Count() == 1; }, 3s));
  EXPECT_FALSE(first.At(0)->head().has_error());
  EXPECT_EQ(first.At(0)->head().reqid(), id1);
  // Three orders but two connections: the refused one never reached the peer.
  EXPECT_EQ(peer.Connections(), 2);
}

TEST(TradeRequestTest, UserIdWithoutDigitsStillGetsANonZeroId) {
  RecordingPeer peer;
  zt_trade_api api("127.0.0.1", peer.Port(), nullptr, 2000);
  api.SetKeyAndIv(kKey, kIv);
  zt_test::ReplyCollector replies;
  // The id is derived from a serial built on the user id, and this one has no digits and is longer
  // than the 20 characters a serial may have. An id of 0 would look like a refusal, so it has to
  // come out non-zero.
  const auto id = api.Login("trader-alice-of-the-desk", "pw", replies.Callback());
  EXPECT_NE(id, 0u);
  ASSERT_TRUE(WaitUntil([&] { return replies.Count() == 1; }, 3s));
  // The reply is matched by this id, so the fallback must be usable for dispatch as well as
  // non-zero.
  EXPECT_EQ(replies.At(0)->head().reqid(), id);
}
