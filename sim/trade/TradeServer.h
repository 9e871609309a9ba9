// The simulated trade server on the simulator's loop: a framed listener
// whose every frame goes to one TradeService, answered on the same
// connection; the client opens one connection per request and closes it
// after the reply. Loop thread only, like the loop itself.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sim/SimExport.h"
#include "sim/net/FramedServer.h"
#include "sim/trade/TradeAccounts.h"
#include "sim/trade/TradeService.h"

namespace ztsim::trade {

// The key and IV the simulated key service hands out (see sim/README.md).
inline constexpr char kDefaultKey[] = "0123456789abcdef";
inline constexpr char kDefaultIv[] = "fedcba9876543210";

// The documented test accounts.
ZTSIM_API std::vector<AccountSettings> DefaultTradeAccounts();

class ZTSIM_API TradeServer {
 public:
  TradeServer(net::EventLoop& loop, TradeService& service, net::ServerLimits limits = {});
  ~TradeServer();

  bool Listen(const std::string& host, uint16_t port, std::string& error);
  uint16_t Port() const;

 private:
  TradeService& service_;
  std::unique_ptr<net::FramedServer> server_;
};

}  // namespace ztsim::trade
