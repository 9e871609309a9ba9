// How the data centre puts request ids into envelopes and reads them back:
// an id travels sign-extended in the unsigned 64-bit ReqID, and replies are
// matched on its low 32 bits alone, read as signed; and whether a login was
// accepted. Pure functions.
#pragma once

#include <cstdint>
#include <memory>

#include "protocol/base.pb.h"
#include "protocol/user.pb.h"

namespace zt_quote {

inline std::uint64_t WireReqId(std::int32_t id) { return static_cast<std::uint64_t>(static_cast<std::int64_t>(id)); }

inline std::int32_t ReqIdOf(const ztproto::BaseMsg& msg) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(msg.head().reqid()));
}

// An envelope under the id and message id, the body serialised into it.
inline std::shared_ptr<ztproto::BaseMsg> NewEnvelope(std::int32_t id, ztproto::EnumMsgID msgId,
                                                     const google::protobuf::Message& body) {
  auto msg = std::make_shared<ztproto::BaseMsg>();
  msg->mutable_head()->set_reqid(WireReqId(id));
  msg->mutable_head()->set_msgid(msgId);
  body.SerializeToString(msg->mutable_body()->mutable_msgdata());
  return msg;
}

// Whether a reply is a quote login's envelope that the server accepted.
inline bool IsAcceptedLogin(const google::protobuf::Message* msg) {
  const auto* envelope = dynamic_cast<const ztproto::BaseMsg*>(msg);
  ztproto::UserLoginRsp rsp;
  return envelope != nullptr && envelope->head().msgid() == ztproto::Msg_UserLoginRsp &&
         rsp.ParseFromString(envelope->body().msgdata()) && rsp.code() == 0;
}

}  // namespace zt_quote
