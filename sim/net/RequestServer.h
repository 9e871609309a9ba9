// A framed listener for the request-reply servers (trade, trade
// configuration): every frame is one request whose reply goes back on the
// same connection; the client opens one connection per request and closes
// it after the reply. A frame the handler refuses closes the connection.
// Loop thread only, like the loop itself.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "sim/SimExport.h"
#include "sim/net/FramedServer.h"

namespace ztsim::net {

class ZTSIM_API RequestServer {
 public:
  // Fills the reply of one request; false when the frame is not an envelope.
  using Handler = std::function<bool(const std::string& request, std::string& reply)>;

  RequestServer(EventLoop& loop, std::string name, Handler handler, ServerLimits limits = {});
  ~RequestServer();

  bool Listen(const std::string& host, uint16_t port, std::string& error);
  uint16_t Port() const;

 private:
  Handler handler_;
  std::unique_ptr<FramedServer> server_;
};

}  // namespace ztsim::net
