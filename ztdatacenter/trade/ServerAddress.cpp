/*
 * Splits an address text and turns its host into dotted IPv4. Bad input and failed lookups come
 * back as kInvalidHost, not as an exception, so the caller needs no error path of its own.
 */
#include "ztdatacenter/trade/ServerAddress.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

namespace zt_trade_link {

ServerAddress ParseServerAddress(const std::string& text) {
  ServerAddress invalid{kInvalidHost, ""};
  if (text.size() > kMaxAddressLength) return invalid;
  const std::size_t colon = text.find(':');
  std::string host = text.substr(0, colon);
  std::string port;
  if (colon != std::string::npos) {
    // Later colons are dropped and the pieces joined: "a:12:34" gives port "1234". Without a colon
    // the whole text is the host and the port stays empty.
    for (std::size_t i = colon + 1; i < text.size(); ++i) {
      if (text[i] != ':') port.push_back(text[i]);
    }
  }
  if (host.size() > kMaxHostLength || port.size() > kMaxPortLength) return invalid;
  return {ResolveIPv4(host), port};
}

std::string ResolveIPv4(const std::string& host) {
  in_addr addr{};
  if (inet_pton(AF_INET, host.c_str(), &addr) == 1) return host;
  if (host.empty()) return kInvalidHost;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  // This lookup may block on the name service; a dotted host has returned before it.
  if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) return kInvalidHost;
  char text[INET_ADDRSTRLEN] = {};
  const auto* sin = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
  const bool ok = inet_ntop(AF_INET, &sin->sin_addr, text, sizeof text) != nullptr;
  freeaddrinfo(found);
  return ok ? std::string(text) : std::string(kInvalidHost);
}

}  // namespace zt_trade_link
