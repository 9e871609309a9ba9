// The configuration client's side of the simulator's tests: frames as the
// client sends them and the answers read back. Test code only.
#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <string>

#include "protocol/base.pb.h"
#include "protocol/config.pb.h"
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

// One price warning on Au(T+D) as the client sets it: once only, shown, active.
inline ztproto::TradeReqGoldPriceWarningSet PriceWarning(const std::string& id, const std::string& direction,
                                                         double scores,
                                                         ztproto::GoldPriceWarningSetEnum action = ztproto::INSERT) {
  ztproto::TradeReqGoldPriceWarningSet set;
  auto* w = set.add_goldpricewarningset();
  w->set_contractcode("Au(T+D)");
  w->set_scores(scores);
  w->set_warnmethod(ztproto::ONLY_ONE);
  w->set_actiontime("1");
  w->set_actionenum(action);
  w->set_isshow(true);
  w->set_currentprice(0);
  w->set_direction(direction);
  w->set_warningflag(false);
  w->set_openprice(0);
  w->set_idnum(id);
  w->set_subisactive(true);
  w->set_marketcode("SGE");
  return set;
}

}  // namespace simtest
