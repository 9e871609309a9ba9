/*
 * Gives each connection its own peer, which hands every frame body to the one shared service and
 * sends the answer back as a frame; a body the service cannot take closes the connection without a
 * reply.
 */
#include "sim/tradecfg/ConfigServer.h"

#include "sim/net/Frame.h"

namespace ztsim::tradecfg {

namespace {

class ConfigPeer final : public net::Peer {
 public:
  explicit ConfigPeer(ConfigService& service) : service_(service) {}

  void OnFrame(net::Connection& connection, const std::string& body) override {
    std::string reply;
    if (!service_.Handle(body, reply)) {
      connection.Close("not an envelope");
      return;
    }
    net::AppendFrame(connection.Output(), reply);
    connection.Commit();
  }

 private:
  ConfigService& service_;
};

}  // namespace

// The service is borrowed by the server and its peers, so it has to outlive both.
ConfigServer::ConfigServer(net::EventLoop& loop, ConfigService& service, net::ServerLimits limits)
    : service_(service),
      server_(std::make_unique<net::FramedServer>(
          loop, "tradecfg", [this](net::Connection&) { return std::make_unique<ConfigPeer>(service_); }, limits)) {}

ConfigServer::~ConfigServer() = default;

bool ConfigServer::Listen(const std::string& host, uint16_t port, std::string& error) {
  return server_->Listen(host, port, error);
}

uint16_t ConfigServer::Port() const { return server_->Port(); }

}  // namespace ztsim::tradecfg
