// The simulator's own codecs against the frame format and the generated
// envelope: every prefix of a frame is incomplete, the limits of the length
// header, and the hand-written envelope and Response bytes equal what the
// generated classes write.
#include <gtest/gtest.h>

#include <string>

#include "protocol/base.pb.h"
#include "protocol/service.pb.h"
#include "sim/net/Envelope.h"
#include "sim/net/Frame.h"
#include "sim/quote/QuoteCodec.h"
#include "sim/tests/TestClient.h"

namespace {

using ztsim::net::FrameDecoder;
using Result = FrameDecoder::Result;

TEST(Frame, EveryPrefixIsIncompleteAndTheWholeFrameDecodes) {
  std::string stream;
  ztsim::net::AppendEnvelopeFrame(stream, 7, ztproto::Msg_Response, std::string("\x08\x00\x10\x01", 4));
  const std::string first = stream;
  ztsim::net::AppendFrame(stream, "second");

  for (size_t cut = 0; cut < first.size(); ++cut) {
    FrameDecoder decoder;
    decoder.Feed(first.data(), cut);
    std::string body;
    EXPECT_EQ(decoder.Next(body), Result::kNeedMore) << "prefix of " << cut << " bytes";
  }

  // Fed one byte at a time, both frames come out whole and in order.
  FrameDecoder decoder;
  std::vector<std::string> bodies;
  for (char c : stream) {
    decoder.Feed(&c, 1);
    std::string body;
    while (decoder.Next(body) == Result::kFrame) bodies.push_back(body);
  }
  ASSERT_EQ(bodies.size(), 2u);
  EXPECT_EQ(bodies[0], first.substr(4));
  EXPECT_EQ(bodies[1], "second");
  EXPECT_EQ(decoder.Buffered(), 0u);
}

TEST(Frame, LengthHeaderLimits) {
  struct Case {
    const char* header;
    Result result;
  };
  const Case cases[] = {
      {"00 00 00 00", Result::kEmpty},    // no envelope: the stream is out of step
      {"00 fd 80 00", Result::kTooLong},  // 16613376, refused by the client's receiver too
      {"ff ff ff ff", Result::kTooLong},
      {"00 fd 7f ff", Result::kNeedMore},  // one byte less is a frame still to come
  };
  for (const Case& c : cases) {
    FrameDecoder decoder;
    const std::string header = simtest::Bytes(c.header);
    decoder.Feed(header.data(), header.size());
    std::string body;
    EXPECT_EQ(decoder.Next(body), c.result) << c.header;
    // A broken stream stays broken, whatever follows.
    decoder.Feed("\0\0\0\1x", 5);
    if (c.result != Result::kNeedMore) {
      EXPECT_EQ(decoder.Next(body), c.result) << c.header;
    }
  }
}

TEST(Envelope, HandEncodingEqualsTheGeneratedEnvelope) {
  const uint64_t ids[] = {0, 1, 127, 128, 16383, 1ull << 31, 1ull << 63, ~0ull};
  const std::string bodies[] = {"", "x", std::string(200, 'b')};
  for (uint64_t id : ids) {
    for (const std::string& body : bodies) {
      ztproto::BaseMsg msg;
      msg.mutable_head()->set_reqid(id);
      msg.mutable_head()->set_msgid(ztproto::Msg_PushData);
      msg.mutable_body()->set_msgdata(body);
      std::string expected;
      ztsim::net::AppendFrame(expected, msg.SerializeAsString());

      std::string frame;
      ztsim::net::AppendEnvelopeFrame(frame, id, ztproto::Msg_PushData, body);
      EXPECT_EQ(simtest::Hex(frame), simtest::Hex(expected)) << id;
      EXPECT_EQ(ztsim::net::EnvelopeSize(id, ztproto::Msg_PushData, body.size()), frame.size() - 4);
    }
  }
  // The client-info reply written down byte by byte: head {ReqID 1, MsgID 20}, an empty MsgData.
  std::string reply;
  ztsim::net::AppendEnvelopeFrame(reply, 1, ztproto::Msg_ClientInfoSetRsp, "");
  EXPECT_EQ(simtest::Hex(reply), "00 00 00 0a 0a 04 08 01 48 14 12 02 0a 00");
}

TEST(Envelope, ResponseBytesEqualTheGeneratedResponse) {
  ztproto::QuoteData data;
  data.set_obj("Au(T+D).SGE");
  data.mutable_dynas()->add_lastprice(880.5);
  const int64_t userDatas[] = {0, 5, -1};
  for (const int64_t* userData : {static_cast<const int64_t*>(nullptr), &userDatas[0], &userDatas[1], &userDatas[2]}) {
    ztproto::Response expected;
    expected.set_result(ztproto::ErrServiceOK);
    expected.set_service(ztproto::ServiceDyna);
    if (userData != nullptr) expected.set_userdata(*userData);
    *expected.add_data() = data;
    *expected.add_data() = data;

    ztsim::quote::ResponseBytes bytes(ztproto::ErrServiceOK, ztproto::ServiceDyna, userData);
    bytes.AddEncoded(data.SerializeAsString());
    bytes.Add(data);
    EXPECT_EQ(simtest::Hex(bytes.Bytes()), simtest::Hex(expected.SerializeAsString()));
  }
}

}  // namespace
