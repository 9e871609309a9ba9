/*
 * Each connection gets its own peer, which hands a frame's body to the server's one handler. A
 * filled reply is framed into the connection's output and committed, while a refusal closes the
 * connection and sends no reply.
 */
#include "sim/net/RequestServer.h"

#include "sim/net/Frame.h"

namespace ztsim::net {

namespace {

class RequestPeer final : public Peer {
 public:
  explicit RequestPeer(const RequestServer::Handler& handler) : handler_(handler) {}

  void OnFrame(Connection& connection, const std::string& body) override {
    std::string reply;
    if (!handler_(body, reply)) {
      connection.Close("not an envelope");
      return;
    }
    AppendFrame(connection.Output(), reply);
    connection.Commit();
  }

 private:
  // A reference to the server's own handler_, not a copy. handler_ is declared before server_, so
  // it is destroyed after the listener.
  const RequestServer::Handler& handler_;
};

}  // namespace

RequestServer::RequestServer(EventLoop& loop, std::string name, Handler handler, ServerLimits limits)
    : handler_(std::move(handler)),
      server_(std::make_unique<FramedServer>(
          loop, std::move(name), [this](Connection&) { return std::make_unique<RequestPeer>(handler_); }, limits)) {}

RequestServer::~RequestServer() = default;

bool RequestServer::Listen(const std::string& host, uint16_t port, std::string& error) {
  return server_->Listen(host, port, error);
}

uint16_t RequestServer::Port() const { return server_->Port(); }

}  // namespace ztsim::net
