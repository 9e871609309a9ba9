// The simulated trade-configuration server on the simulator's loop: a framed
// listener whose every frame goes to one ConfigService, answered on the same
// connection; the client opens one connection per request and closes it
// after the reply. Loop thread only, like the loop itself.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "sim/SimExport.h"
#include "sim/net/FramedServer.h"
#include "sim/tradecfg/ConfigService.h"

namespace ztsim::tradecfg {

class ZTSIM_API ConfigServer {
 public:
  ConfigServer(net::EventLoop& loop, ConfigService& service, net::ServerLimits limits = {});
  ~ConfigServer();

  bool Listen(const std::string& host, uint16_t port, std::string& error);
  uint16_t Port() const;

 private:
  ConfigService& service_;
  std::unique_ptr<net::FramedServer> server_;
};

}  // namespace ztsim::tradecfg
