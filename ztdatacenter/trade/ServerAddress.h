// The server address of a trading or trade-configuration client: a
// "host:port" text from the global store, split and turned into a dotted
// IPv4 address once, when the client is created. Thread-safe.
#pragma once

#include <string>

#include "ztdatacenter/ZtDataCenterExport.h"

namespace zt_trade_link {

inline constexpr char kInvalidHost[] = "255.255.255.255";
inline constexpr std::size_t kMaxAddressLength = 99;
inline constexpr std::size_t kMaxHostLength = 89;
inline constexpr std::size_t kMaxPortLength = 7;

struct ServerAddress {
  std::string host;  // dotted IPv4
  std::string port;
};

// The host is the text before the first ':', the port every later character
// but ':'. A text, host or port longer than its limit is invalid: the host
// becomes 255.255.255.255 and the port empty, so every request fails on
// the link.
ZTDATACENTER_API ServerAddress ParseServerAddress(const std::string& text);

// A dotted address as it stands, else the first IPv4 address the resolver
// gives, else 255.255.255.255.
ZTDATACENTER_API std::string ResolveIPv4(const std::string& host);

}  // namespace zt_trade_link
