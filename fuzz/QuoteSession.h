// The quote session the quote target registers before it reads and the
// seed maker plays against the simulated quote server: the same requests
// in the same order, so the request ids of recorded replies (2, 3, ...; the
// centre's client information takes 1) are those the target waits for.
// Used on one thread.
#pragma once

#include <vector>

#include "protocol/push.pb.h"
#include "protocol/service.pb.h"
#include "protocol/static.pb.h"
#include "protocol/user.pb.h"
#include "ztdatacenter/quote/DataCenter.h"

namespace zt_fuzz {

inline constexpr char kQuoteUser[] = "demo";
inline constexpr char kQuotePassword[] = "demo123";
// The id the simulated server gives that user; pushes go by it.
inline constexpr char kQuoteUserId[] = "100001";

// Issues the session's requests; `oneShots` receives the id of each request
// that is forgotten after its first reply.
inline void IssueQuoteSession(CDataCenter& center, const QuoteReplyCallback& deliver, std::vector<int>& oneShots) {
  auto quote = [&](ztproto::ServiceType service, ztproto::SubType sub, const char* obj) {
    ztproto::Request req;
    req.set_service(service);
    req.set_sub(sub);
    req.add_objs(obj);
    if (service == ztproto::ServiceKline || service == ztproto::ServiceHistKline) {
      req.set_period(ztproto::Min1);
      req.set_start(-1);
      req.set_count(8);
    }
    if (service == ztproto::ServiceTick) {
      req.set_start(-1);
      req.set_count(5);
    }
    const int id = center.ReqQuote(req, deliver);
    if (sub != ztproto::SubOn) oneShots.push_back(id);
  };
  quote(ztproto::ServiceStaticCode, ztproto::SubOn, "SHFE");
  quote(ztproto::ServiceInformation, ztproto::SubOn, "SHFE");
  quote(ztproto::ServiceDyna, ztproto::SubOn, "Au(T+D).SGE");
  quote(ztproto::ServiceMmp, ztproto::SubOn, "Au(T+D).SGE");
  quote(ztproto::ServiceTick, ztproto::SubOn, "Ag(T+D).SGE");
  quote(ztproto::ServiceMin, ztproto::SubOn, "au2702.SHFE");
  quote(ztproto::ServiceKline, ztproto::SubOn, "Au(T+D).SGE");
  quote(ztproto::ServiceHistKline, ztproto::SubNone, "ag2702.SHFE");
  quote(ztproto::ServiceDyna, ztproto::SubNone, "nothing.SGE");

  ztproto::StaticReq exchanges;
  exchanges.add_exchangeids("SHFE");
  oneShots.push_back(center.ReqStatic(exchanges, deliver));

  ztproto::UserLoginReq login;
  login.set_userid(kQuoteUser);
  login.set_password(kQuotePassword);
  login.set_application("pc");
  login.set_apptype("pc");
  login.set_channel("pc");
  oneShots.push_back(center.ReqUserLogin(login, deliver));

  ztproto::PushSubReq push;
  push.set_type(ztproto::PushSubReqOn);
  push.set_uid(kQuoteUserId);
  center.ReqPushData(push, deliver);
}

}  // namespace zt_fuzz
