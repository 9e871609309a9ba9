// The unit on the TCP front end's queues.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace netsdk {

// NetFlag values.
enum : int32_t {
  kNetData = 0,    // a frame body
  kNetClosed = 1,  // received side: the connection of Addr has been closed
  kNetClose = 2,   // send side: close the connections of Addr instead of writing
};

struct NetData {
  std::vector<std::string> Addr;  // "address:port" of the sender, or of every receiver
  int32_t NetFlag = kNetData;
  std::string Data;
};

}  // namespace netsdk
