/*
 * Expands the shared message list into one switch from id to prototype; the factory makes its
 * object from that prototype and the parser fills the factory's object, so an id unknown to the
 * switch fails in all three.
 */
#include "protocol/MsgTable.h"

#include "protocol/clientinfo.pb.h"
#include "protocol/config.pb.h"
#include "protocol/indicator.pb.h"
#include "protocol/loadbalance.pb.h"
#include "protocol/push.pb.h"
#include "protocol/service.pb.h"
#include "protocol/static.pb.h"
#include "protocol/trade.pb.h"
#include "protocol/user.pb.h"

namespace ztproto {

const google::protobuf::Message* BodyPrototype(int msgId) {
  switch (msgId) {
// An id listed twice would not compile, as case labels must differ. The instance belongs to
// protobuf and must not be deleted.
#define ZTPROTO_BODY_CASE(id, body) \
  case id: return &body::default_instance();
    ZTPROTO_MSG_BODIES(ZTPROTO_BODY_CASE)
#undef ZTPROTO_BODY_CASE
    default: return nullptr;
  }
}

std::unique_ptr<google::protobuf::Message> NewBody(int msgId) {
  const google::protobuf::Message* prototype = BodyPrototype(msgId);
  return prototype != nullptr ? std::unique_ptr<google::protobuf::Message>(prototype->New()) : nullptr;
}

// Empty data parses, giving a body with no field set, unless the message has required fields.
std::unique_ptr<google::protobuf::Message> ParseBody(int msgId, const std::string& data) {
  std::unique_ptr<google::protobuf::Message> body = NewBody(msgId);
  // The partial parse and the separate check skip the runtime's log line.
  if (body == nullptr || !body->ParsePartialFromString(data) || !body->IsInitialized()) return nullptr;
  return body;
}

}  // namespace ztproto
