/*
 * Puts a TradeService on the network: the framed server makes a TradePeer for a connection, which
 * passes each frame's body to the service and sends back the framed reply.
 */
#include "sim/trade/TradeServer.h"

#include "sim/net/Frame.h"

namespace ztsim::trade {

namespace {

class TradePeer final : public net::Peer {
 public:
  explicit TradePeer(TradeService& service) : service_(service) {}

  void OnFrame(net::Connection& connection, const std::string& body) override {
    std::string reply;
    // A body the service does not accept ends the connection, with no reply frame appended before
    // the return.
    if (!service_.Handle(body, reply)) {
      connection.Close("not an envelope");
      return;
    }
    net::AppendFrame(connection.Output(), reply);
    connection.Commit();
  }

 private:
  TradeService& service_;
};

}  // namespace

std::vector<AccountSettings> DefaultTradeAccounts() {
  return {
      {"10086001", "trade123", "fund123", "张三", 1000000, kDefaultKey, kDefaultIv},
      {"10086002", "trade456", "fund456", "李四", 50000, kDefaultKey, kDefaultIv},
  };
}

// The peers hold a reference to the service, so it must outlive the server and its connections.
TradeServer::TradeServer(net::EventLoop& loop, TradeService& service, net::ServerLimits limits)
    : service_(service),
      server_(std::make_unique<net::FramedServer>(
          loop, "trade", [this](net::Connection&) { return std::make_unique<TradePeer>(service_); }, limits)) {}

TradeServer::~TradeServer() = default;

bool TradeServer::Listen(const std::string& host, uint16_t port, std::string& error) {
  return server_->Listen(host, port, error);
}

uint16_t TradeServer::Port() const { return server_->Port(); }

}  // namespace ztsim::trade
