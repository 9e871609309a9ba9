// One quote request as the simulated quote server received it, kept in the
// server's journal for tests that check what a client asked. A plain value.
#pragma once

#include <cstdint>

#include "protocol/service.pb.h"

namespace ztsim::quote {

struct QuoteRequestRecord {
  uint64_t connection = 0;  // the server's number of the connection
  uint64_t reqId = 0;
  ztproto::Request request;
};

}  // namespace ztsim::quote
