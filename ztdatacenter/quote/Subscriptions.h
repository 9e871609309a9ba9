// Quote subscription requests (Sub = SubOn) as every subscriber sends them
// to CDataCenter::ReqQuote. Pure functions.
#pragma once

#include <string>
#include <vector>

#include "protocol/service.pb.h"

namespace zt_quote {

// A subscription of the service with no objects yet.
inline ztproto::Request Subscription(ztproto::ServiceType service) {
  ztproto::Request req;
  req.set_service(service);
  req.set_sub(ztproto::SubOn);
  return req;
}

inline ztproto::Request Subscription(ztproto::ServiceType service, const std::string& obj) {
  ztproto::Request req = Subscription(service);
  req.add_objs(obj);
  return req;
}

inline ztproto::Request Subscription(ztproto::ServiceType service, const std::vector<std::string>& objs) {
  ztproto::Request req = Subscription(service);
  for (const std::string& obj : objs) req.add_objs(obj);
  return req;
}

}  // namespace zt_quote
