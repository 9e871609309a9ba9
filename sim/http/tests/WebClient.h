// The client of the web side's tests: one request and its answer over a
// fresh connection (Boost.Beast's client side), bounded by a time-out so
// that a fault fails the test rather than hanging it; raw bytes go through
// simtest::TestClient. One thread.
#pragma once

#include <cstdint>
#include <string>

#include "sim/http/WebTypes.h"

namespace simtest {

struct WebReply {
  int status = 0;  // 0: no answer
  std::string body;
  ztsim::http::HeaderList headers;
  // The first header of the name, whatever its case; empty when absent.
  std::string Header(const std::string& name) const;
};

WebReply Fetch(uint16_t port, const std::string& method, const std::string& target, const std::string& body = "",
               const ztsim::http::HeaderList& headers = {});

// The path and query of an address: "http://127.0.0.1:17080/web/a.html?x" -> "/web/a.html?x".
std::string TargetOf(const std::string& url);

}  // namespace simtest
