// The simulated load balancer: answers every LbReq with one item per asked
// type, in the order asked, with the configured address of the quote (0),
// trade (1) or trade-configuration (2) server; a type it does not know gets
// an item without an address. Loop thread only.
#pragma once

#include <cstdint>
#include <string>

#include "sim/SimExport.h"
#include "sim/net/FramedServer.h"

namespace ztsim::balance {

struct BalanceAddresses {
  std::string quote;  // host:port
  std::string trade;
  std::string config;
};

class ZTSIM_API BalanceServer {
 public:
  BalanceServer(net::EventLoop& loop, net::ServerLimits limits);

  bool Listen(const std::string& host, uint16_t port, std::string& error) { return server_.Listen(host, port, error); }
  uint16_t Port() const { return server_.Port(); }
  void SetAddresses(BalanceAddresses addresses) { addresses_ = std::move(addresses); }
  const BalanceAddresses& Addresses() const { return addresses_; }

 private:
  BalanceAddresses addresses_;
  net::FramedServer server_;
};

}  // namespace ztsim::balance
