/*
 * Builds outgoing frames by first computing each nested length and then writing the protobuf wire
 * bytes in one forward pass, because a length stands before the data it counts. HeadSize and
 * AppendPrefix must therefore agree byte for byte on which fields are present. Error frames and
 * parsing go through the generated classes instead.
 */
#include "sim/net/Envelope.h"

#include "sim/net/Frame.h"

namespace ztsim::net {
namespace {

// Tags of the fields the hand encoder writes.
constexpr char kTagHead = 0x0a;     // BaseMsg.Head, length-delimited
// Each tag is the field number shifted left by 3, plus the wire type: 0x12 is field 2 with type 2,
// length-delimited.
constexpr char kTagBody = 0x12;     // BaseMsg.Body, length-delimited
constexpr char kTagReqId = 0x08;    // BaseHead.ReqID, varint
constexpr char kTagReplyId = 0x20;  // BaseHead.ReplyID, varint
constexpr char kTagMsgId = 0x48;    // BaseHead.MsgID, varint
constexpr char kTagMsgData = 0x0a;  // BaseBody.MsgData, length-delimited

size_t VarintSize(uint64_t value) {
  size_t n = 1;
  while (value >= 0x80) {
    value >>= 7;
    ++n;
  }
  return n;
}

// A replyId of 0 costs no bytes, matching the test in AppendPrefix. For reqId 300, msgId 5 and no
// replyId the size is 1 + 2 + 1 + 1 = 5. A negative msgId is sign-extended to 64 bits, as protobuf
// does, and takes 10 bytes.
size_t HeadSize(uint64_t reqId, int msgId, uint64_t replyId) {
  return 1 + VarintSize(reqId) + (replyId != 0 ? 1 + VarintSize(replyId) : 0) + 1 +
         VarintSize(static_cast<uint64_t>(static_cast<int64_t>(msgId)));
}

// Writes everything of the frame up to the first byte of MsgData.
void AppendPrefix(std::string& out, uint64_t reqId, int msgId, size_t bodySize, uint64_t replyId) {
  const size_t head = HeadSize(reqId, msgId, replyId);
  const size_t body = 1 + VarintSize(bodySize) + bodySize;
  // With that 5-byte head and a bodySize of 200, body is 1 + 2 + 200 = 203 and envelope is 1 + 1 +
  // 5 + 1 + 2 + 203 = 213, the number the frame header carries.
  const size_t envelope = 1 + VarintSize(head) + head + 1 + VarintSize(body) + body;
  AppendBigEndian32(out, static_cast<uint32_t>(envelope));
  out.push_back(kTagHead);
  AppendVarint(out, head);
  out.push_back(kTagReqId);
  AppendVarint(out, reqId);
  if (replyId != 0) {
    out.push_back(kTagReplyId);
    AppendVarint(out, replyId);
  }
  out.push_back(kTagMsgId);
  AppendVarint(out, static_cast<uint64_t>(static_cast<int64_t>(msgId)));
  out.push_back(kTagBody);
  AppendVarint(out, body);
  out.push_back(kTagMsgData);
  AppendVarint(out, bodySize);
}

}  // namespace

// Repeats the arithmetic of AppendPrefix, so the two must change together. The 4-byte frame header
// is not counted.
size_t EnvelopeSize(uint64_t reqId, int msgId, size_t bodySize, uint64_t replyId) {
  const size_t head = HeadSize(reqId, msgId, replyId);
  const size_t body = 1 + VarintSize(bodySize) + bodySize;
  return 1 + VarintSize(head) + head + 1 + VarintSize(body) + body;
}

void AppendEnvelopeFrame(std::string& out, uint64_t reqId, int msgId, std::string_view body, uint64_t replyId) {
  AppendPrefix(out, reqId, msgId, body.size(), replyId);
  out.append(body);
}

void AppendEnvelopeFrame(std::string& out, uint64_t reqId, int msgId, const google::protobuf::MessageLite& body,
                         uint64_t replyId) {
  // ByteSizeLong also stores the sizes of nested messages, which the serialiser below relies on;
  // the message must not change between the two calls.
  const size_t size = body.ByteSizeLong();
  AppendPrefix(out, reqId, msgId, size, replyId);
  const size_t at = out.size();
  out.resize(at + size);
  body.SerializeWithCachedSizesToArray(reinterpret_cast<uint8_t*>(out.data() + at));
}

void AppendErrorFrame(std::string& out, uint64_t reqId, int msgId, int64_t code, const std::string& message,
                      uint64_t replyId) {
  ztproto::BaseMsg msg;
  ztproto::BaseHead* head = msg.mutable_head();
  head->set_reqid(reqId);
  if (replyId != 0) head->set_replyid(replyId);
  // An id outside the enum is left out like 0, since the generated setter accepts declared values
  // only.
  if (msgId != 0 && ztproto::EnumMsgID_IsValid(msgId)) head->set_msgid(static_cast<ztproto::EnumMsgID>(msgId));
  head->mutable_error()->set_code(code);
  if (!message.empty()) head->mutable_error()->set_message(message);
  AppendFrame(out, msg.SerializeAsString());
}

// Requests have odd ids and their reply is the next number, so 7 gives 8 if the enum has 8, and
// otherwise 0.
int ReplyMsgId(int requestMsgId) {
  if (requestMsgId % 2 == 0 || requestMsgId == ztproto::Msg_Heartbeat || requestMsgId == ztproto::Msg_Collect ||
      requestMsgId == ztproto::Msg_MarketReset || requestMsgId == ztproto::Msg_PushData) {
    return 0;
  }
  return ztproto::EnumMsgID_IsValid(requestMsgId + 1) ? requestMsgId + 1 : 0;
}

bool ParseEnvelope(const std::string& bytes, ztproto::BaseMsg& out) { return ParseBody(bytes, out); }

bool ParseBody(const std::string& data, google::protobuf::MessageLite& out) {
  return out.ParsePartialFromString(data) && out.IsInitialized();
}

}  // namespace ztsim::net
