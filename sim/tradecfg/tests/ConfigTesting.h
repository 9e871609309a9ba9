// The configuration client's side of the simulator's tests: frames as the
// client sends them and the answers read back. Test code only.
#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <string>

#include "protocol/base.pb.h"
#include "protocol/msgid.pb.h"
#include "sim/tests/SimFixture.h"
#include "sim/tests/TestClient.h"

namespace simtest {

// An envelope as the client sends it: the sender beside the head's user.
inline std::string ConfigFrame(uint64_t reqId, int msgId, const std::string& sender, const std::string& body,
                               bool withBody = true) {
  ztproto::BaseMsg msg;
  msg.mutable_head()->set_reqid(reqId);
  msg.mutable_head()->set_msgid(static_cast<ztproto::EnumMsgID>(msgId));
  msg.mutable_head()->set_sender(sender);
  msg.mutable_head()->set_token("t");
  msg.mutable_head()->set_replyto(ztproto::KORVALIND);
  if (withBody) msg.mutable_body()->set_msgdata(body);
  const std::string bytes = msg.SerializeAsString();
  const uint32_t length = htonl(static_cast<uint32_t>(bytes.size()));
  return std::string(reinterpret_cast<const char*>(&length), 4) + bytes;
}

// A configuration body with the user in its head.
template <typename Body>
std::string ConfigBody(const std::string& user, Body body) {
  body.mutable_head()->set_huserid(user);
  body.mutable_head()->set_husertoken("t");
  return body.SerializePartialAsString();
}

// The answer to a configuration request, which parses with every required field.
template <typename Rsp>
Rsp ConfigAnswer(TestClient& client, uint64_t reqId, int msgId) {
  Rsp rsp;
  auto reply = client.ReadFor(reqId, msgId + 1);
  EXPECT_TRUE(reply);
  if (reply) {
    EXPECT_TRUE(ParseInner(*reply, rsp));
  }
  return rsp;
}

}  // namespace simtest
