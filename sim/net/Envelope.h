// The simulator's envelope codec. Replies and pushes are encoded by hand (a
// head with ReqID and MsgID, a body with MsgData) straight into a connection's
// output, so a push costs one serialisation of its inner message; received
// envelopes are parsed with the generated classes. Pure functions, any thread.
#pragma once

#include <google/protobuf/message_lite.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "protocol/base.pb.h"
#include "sim/SimExport.h"

namespace ztsim::net {

// Length of the envelope that AppendEnvelopeFrame writes for a body of that size.
ZTSIM_API size_t EnvelopeSize(uint64_t reqId, int msgId, size_t bodySize, uint64_t replyId = 0);

// Appends one frame: header, then an envelope whose head holds reqId and msgId
// and whose MsgData holds the body bytes. A replyId other than 0 goes into the
// head's ReplyID (the frame sequence a test may ask for).
ZTSIM_API void AppendEnvelopeFrame(std::string& out, uint64_t reqId, int msgId, std::string_view body,
                                   uint64_t replyId = 0);
ZTSIM_API void AppendEnvelopeFrame(std::string& out, uint64_t reqId, int msgId,
                                   const google::protobuf::MessageLite& body, uint64_t replyId = 0);

// Appends an error reply: a head with reqId, msgId (left out when 0), the
// replyId (left out when 0) and an Error with the code and the message, and
// no body.
ZTSIM_API void AppendErrorFrame(std::string& out, uint64_t reqId, int msgId, int64_t code, const std::string& message,
                                uint64_t replyId = 0);

// The message id of the reply to a request id, or 0 when the id is no
// request (a reply, an unasked message, or an id without a body).
ZTSIM_API int ReplyMsgId(int requestMsgId);

// Parses a received body; false when it is no envelope (no head, no ReqID).
ZTSIM_API bool ParseEnvelope(const std::string& bytes, ztproto::BaseMsg& out);

// Parses MsgData as the message, required fields enforced, without the
// runtime's log line for an incomplete message.
ZTSIM_API bool ParseBody(const std::string& data, google::protobuf::MessageLite& out);

}  // namespace ztsim::net
